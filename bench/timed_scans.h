// Timing loops of the scan rows.  The scan function arrives as a pointer the
// compiler cannot see through, with the input and the format as run-time
// values; each loop first checks one scan's result and stored fields and
// skips the benchmark with an error instead of timing a wrong answer.
#ifndef KX_BENCH_TIMED_SCANS_H
#define KX_BENCH_TIMED_SCANS_H

#include <benchmark/benchmark.h>

#include <cstddef>

#include "call_shapes.h"
#include "instruction_count.h"

namespace kxbench {

// What a string scan stores into.
struct ScanTargets {
    int number;
    char word[64];
    unsigned hex;
    float real;
};

// Ours on a string: the engine on a string source.
int scanString(const char *text, const char *format, ...);

// Times `scanOnce(scan, text, targets)`, which makes one call of `scan`
// with the case's format and destinations (with sizes for ours, without for
// the others) and must satisfy `isRight(result, targets)`.
template <typename Scan, typename ScanOnce, typename IsRight>
void timeStringScan(benchmark::State &state, Scan scan, const char *text, ScanOnce scanOnce, IsRight isRight)
{
    ScanTargets targets = {};
    benchmark::DoNotOptimize(scan);
    benchmark::DoNotOptimize(text);
    if (!isRight(scanOnce(scan, text, targets), targets)) {
        state.SkipWithError("wrong result or fields from a checked scan; not timed");
        return;
    }
    countFromHere();
    for (auto _ : state) {
        int result = scanOnce(scan, text, targets);
        benchmark::DoNotOptimize(result);
        benchmark::ClobberMemory();
    }
}

// The file that the file scans read: kNumberFileLines lines of "123 456",
// 1 MiB in all.
constexpr std::size_t kNumberFileLineLength = 8;
constexpr std::size_t kNumberFileLines = (std::size_t{1} << 20) / kNumberFileLineLength;

// One iteration scans the whole file with "%d %d" line by line, from its
// start, until the scan stops.
void timeFileScan(benchmark::State &state, FileScan scan);

} // namespace kxbench

#endif
