#include "timed_scans.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>

namespace kxbench {
namespace {

constexpr char kNumberLine[] = "123 456\n";
static_assert(sizeof kNumberLine - 1 == kNumberFileLineLength);
constexpr long long kLineSum = 123 + 456;

// Made once and shared by every file row; each starts from the beginning.
// Opened for reading only, as a file to be scanned usually is: the C
// library handles the seeks of a stream open for writing as well more
// slowly, which would charge the scans for how the file was made.  Null
// when no temporary file can be made.
std::FILE *numberFile()
{
    static std::FILE *const file = [] {
        char path[] = "/tmp/kxbench-numbers-XXXXXX";
        const int descriptor = mkstemp(path);
        if (descriptor < 0) {
            return static_cast<std::FILE *>(nullptr);
        }
        std::FILE *writer = fdopen(descriptor, "w");
        bool written = writer != nullptr;
        for (std::size_t line = 0; written && line < kNumberFileLines; ++line) {
            written = std::fputs(kNumberLine, writer) != EOF;
        }
        if (writer != nullptr) {
            written = std::fclose(writer) == 0 && written;
        } else {
            close(descriptor);
        }
        std::FILE *reader = written ? std::fopen(path, "r") : nullptr;
        // The open handle keeps the file alive; nothing is left behind.
        unlink(path);
        return reader;
    }();
    return file;
}

struct WholeFile {
    std::size_t lines;
    long long sum;
};

WholeFile scanWholeFile(FileScan scan, std::FILE *file, const char *format)
{
    std::rewind(file);
    WholeFile seen = {0, 0};
    int first = 0;
    int second = 0;
    while (scan(file, format, &first, &second) == 2) {
        ++seen.lines;
        seen.sum += first + second;
    }
    return seen;
}

} // namespace

void timeFileScan(benchmark::State &state, FileScan scan)
{
    std::FILE *file = numberFile();
    if (file == nullptr) {
        state.SkipWithError("no temporary file for the scans; not timed");
        return;
    }
    const char *format = "%d %d";
    benchmark::DoNotOptimize(scan);
    benchmark::DoNotOptimize(file);
    benchmark::DoNotOptimize(format);
    const WholeFile checked = scanWholeFile(scan, file, format);
    if (checked.lines != kNumberFileLines || checked.sum != kLineSum * static_cast<long long>(kNumberFileLines)) {
        state.SkipWithError("wrong lines or numbers from a checked scan of the file; not timed");
        return;
    }
    countFromHere();
    for (auto _ : state) {
        WholeFile seen = scanWholeFile(scan, file, format);
        benchmark::DoNotOptimize(seen);
    }
}

} // namespace kxbench
