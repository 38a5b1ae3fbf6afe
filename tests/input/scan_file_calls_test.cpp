// Files scanned line by line, side by side with the C library's fscanf on
// the same bytes: the same fields and the same position after every scan,
// also when the caller reads, pushes back, asks for the position, seeks or
// writes between scans, and on a pipe.  The library makes no read or seek
// of its own, and the reads and seeks that the C library makes on its
// behalf are those that fscanf causes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "kxbounds.h"
#if KX_OWN_CALL_COUNTER
#include "system_call_counter.h"
#endif

namespace {

constexpr int kLines = 3000;

// Lines "i 3i+1", i from 0.
std::string NumberedLines(int lines)
{
    std::string text;
    for (int i = 0; i < lines; ++i) {
        text += std::to_string(i) + " " + std::to_string(3 * i + 1) + "\n";
    }
    return text;
}

// A file of its own holding `content`, opened by name as a caller opens
// one, so that the C library has never been told its offset.
class NamedFile {
public:
    NamedFile(const std::string &content, const char *mode)
    {
        char path[] = "/tmp/kx-scan-calls-XXXXXX";
        const int descriptor = mkstemp(path);
        if (descriptor >= 0) {
            const bool written = ::write(descriptor, content.data(), content.size()) ==
                                 static_cast<ssize_t>(content.size());
            close(descriptor);
            file_ = written ? std::fopen(path, mode) : nullptr;
            unlink(path);
        }
    }
    ~NamedFile()
    {
        if (file_ != nullptr) {
            std::fclose(file_);
        }
    }
    NamedFile(const NamedFile &) = delete;
    NamedFile &operator=(const NamedFile &) = delete;
    FILE *get() const { return file_; }

private:
    FILE *file_ = nullptr;
};

// The library's own calls of read and lseek, counted where the test
// program can count them.
class OwnCalls {
public:
    OwnCalls()
    {
#if KX_OWN_CALL_COUNTER
        StartCountingSystemCalls();
#endif
    }
    void ExpectNone()
    {
#if KX_OWN_CALL_COUNTER
        const SystemCallCounts counts = StopCountingSystemCalls();
        EXPECT_EQ(counts.reads, 0u);
        EXPECT_EQ(counts.seeks, 0u);
#endif
    }
};

#if KX_OWN_CALL_COUNTER
// The counter counts a call that comes through the dynamic linker.
TEST(ScanFileCalls, CounterSeesACallFromOutsideTheCLibrary)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    ASSERT_EQ(::write(ends[1], "x", 1), 1);
    char byte = 0;
    StartCountingSystemCalls();
    ASSERT_EQ(::read(ends[0], &byte, 1), 1);
    const SystemCallCounts counts = StopCountingSystemCalls();
    EXPECT_EQ(counts.reads, 1u);
    close(ends[0]);
    close(ends[1]);
}
#endif

// What the caller does to the file before scan number `line`.
enum CallerStep { NOTHING, GET_AND_UNGET, UNGET_OTHER, ASK_POSITION, SEEK_HERE, GET_ONE, SEEK_BACK, STEP_COUNT };

void TakeStep(FILE *f, int step)
{
    switch (step) {
    case GET_AND_UNGET: {
        const int c = std::fgetc(f);
        if (c != EOF) {
            std::ungetc(c, f);
        }
        break;
    }
    case UNGET_OTHER:
        if (std::fgetc(f) != EOF) {
            std::ungetc('7', f);
        }
        break;
    case ASK_POSITION: {
        // Only the asking matters.  Kept in a name: with _FORTIFY_SOURCE
        // the C library marks the result as one that must be used.
        [[maybe_unused]] const long position = std::ftell(f);
        break;
    }
    case SEEK_HERE:
        std::fseek(f, std::ftell(f), SEEK_SET);
        break;
    case GET_ONE:
        (void)std::fgetc(f);
        break;
    case SEEK_BACK:
        if (std::ftell(f) >= 3) {
            std::fseek(f, -3, SEEK_CUR);
        }
        break;
    default:
        break;
    }
}

// Scans both files line by line, the caller's step `steps(line)` before
// each scan, and compares every result, field and position.
template <typename Steps>
void ScanSideBySide(FILE *ours, FILE *theirs, Steps steps)
{
    for (int line = 0;; ++line) {
        const int step = steps(line);
        TakeStep(ours, step);
        TakeStep(theirs, step);
        int a = -1;
        int b = -1;
        int x = -1;
        int y = -1;
        const int result = fscanf_s(ours, "%d %d", &a, &b);
        ASSERT_EQ(result, std::fscanf(theirs, "%d %d", &x, &y)) << "line " << line << " step " << step;
        ASSERT_EQ(a, x) << "line " << line;
        ASSERT_EQ(b, y) << "line " << line;
        ASSERT_EQ(std::ftell(ours), std::ftell(theirs)) << "line " << line << " step " << step;
        ASSERT_EQ(std::feof(ours) != 0, std::feof(theirs) != 0) << "line " << line;
        if (result != 2) {
            break;
        }
    }
    EXPECT_EQ(std::fgetc(ours), std::fgetc(theirs));
}

// The numbered lines, opened twice by name, scanned side by side.
template <typename Steps>
void ScanNamedFilesSideBySide(Steps steps)
{
    const std::string content = NumberedLines(kLines);
    NamedFile ours(content, "r");
    NamedFile theirs(content, "r");
    ASSERT_NE(ours.get(), nullptr);
    ASSERT_NE(theirs.get(), nullptr);
    OwnCalls calls;
    ScanSideBySide(ours.get(), theirs.get(), steps);
    calls.ExpectNone();
}

TEST(ScanFileCalls, LineByLineAsFscanf)
{
    ScanNamedFilesSideBySide([](int) { return NOTHING; });
}

TEST(ScanFileCalls, CallerStepsBetweenScans)
{
    ScanNamedFilesSideBySide([](int line) { return line % STEP_COUNT; });
}

// A byte-order mark at position 0 is skipped: the lines after it scan as
// fscanf scans them without the mark, three bytes further on.
TEST(ScanFileCalls, ByteOrderMarkThenLines)
{
    const std::string content = NumberedLines(kLines);
    NamedFile ours("\xEF\xBB\xBF" + content, "r");
    NamedFile theirs(content, "r");
    ASSERT_NE(ours.get(), nullptr);
    ASSERT_NE(theirs.get(), nullptr);
    for (int line = 0; line < kLines; ++line) {
        int a = -1;
        int b = -1;
        ASSERT_EQ(fscanf_s(ours.get(), "%d %d", &a, &b), 2) << line;
        ASSERT_EQ(std::fscanf(theirs.get(), "%*d %*d"), 0) << line;
        ASSERT_EQ(a, line);
        ASSERT_EQ(b, 3 * line + 1);
        ASSERT_EQ(std::ftell(ours.get()), std::ftell(theirs.get()) + 3) << line;
    }
}

// Opened for reading and writing: the caller overwrites the line after the
// one just scanned, moves back onto it, and the next scan reads what was
// written, not what the buffer held before.
TEST(ScanFileCalls, WrittenBetweenScans)
{
    char line[32];
    std::string content;
    for (int i = 0; i < 200; ++i) {
        std::snprintf(line, sizeof line, "%05d %05d\n", i, 3 * i + 1);
        content += line;
    }
    NamedFile ours(content, "r+");
    NamedFile theirs(content, "r+");
    ASSERT_NE(ours.get(), nullptr);
    ASSERT_NE(theirs.get(), nullptr);
    int a = -1;
    int b = -1;
    int x = -1;
    int y = -1;
    ASSERT_EQ(fscanf_s(ours.get(), "%d %d", &a, &b), 2);
    ASSERT_EQ(std::fscanf(theirs.get(), "%d %d", &x, &y), 2);
    // Line i was scanned last.
    for (int i = 0; i + 2 < 200; i += 2) {
        for (FILE *f : {ours.get(), theirs.get()}) {
            // Past the newline of line i, then over line i + 1.
            std::fseek(f, 0, SEEK_CUR);
            ASSERT_EQ(std::fgetc(f), '\n');
            std::fseek(f, 0, SEEK_CUR);
            std::snprintf(line, sizeof line, "%05d %05d\n", 90000 + i, 80000 + i);
            std::fputs(line, f);
            std::fseek(f, -12, SEEK_CUR);
        }
        ASSERT_EQ(fscanf_s(ours.get(), "%d %d", &a, &b), 2) << i;
        ASSERT_EQ(std::fscanf(theirs.get(), "%d %d", &x, &y), 2) << i;
        EXPECT_EQ(a, 90000 + i);
        EXPECT_EQ(b, 80000 + i);
        EXPECT_EQ(x, a);
        EXPECT_EQ(y, b);
        ASSERT_EQ(std::ftell(ours.get()), std::ftell(theirs.get())) << i;
        // Line i + 2 as it stands.
        ASSERT_EQ(fscanf_s(ours.get(), "%d %d", &a, &b), 2) << i;
        ASSERT_EQ(std::fscanf(theirs.get(), "%d %d", &x, &y), 2) << i;
        EXPECT_EQ(a, x);
        EXPECT_EQ(b, y);
        ASSERT_EQ(std::ftell(ours.get()), std::ftell(theirs.get())) << i;
    }
}

// A pipe has no position: the scans and the caller's own reads and
// pushed-back characters between them take the bytes as fscanf does.
TEST(ScanFileCalls, PipeWithCallerStepsBetweenScans)
{
    const std::string content = NumberedLines(1500);
    FILE *pipes[2] = {};
    for (FILE *&f : pipes) {
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        ASSERT_EQ(::write(ends[1], content.data(), content.size()), static_cast<ssize_t>(content.size()));
        close(ends[1]);
        f = fdopen(ends[0], "r");
        ASSERT_NE(f, nullptr);
    }
    OwnCalls calls;
    for (int line = 0;; ++line) {
        const int step = line % 3 == 0 ? GET_AND_UNGET : (line % 3 == 1 ? UNGET_OTHER : NOTHING);
        TakeStep(pipes[0], step);
        TakeStep(pipes[1], step);
        int a = -1;
        int b = -1;
        int x = -1;
        int y = -1;
        const int result = fscanf_s(pipes[0], "%d %d", &a, &b);
        ASSERT_EQ(result, std::fscanf(pipes[1], "%d %d", &x, &y)) << line;
        ASSERT_EQ(a, x) << line;
        ASSERT_EQ(b, y) << line;
        ASSERT_EQ(std::fgetc(pipes[0]), std::fgetc(pipes[1])) << line;
        if (result != 2) {
            break;
        }
    }
    calls.ExpectNone();
    std::fclose(pipes[0]);
    std::fclose(pipes[1]);
}

// ------------------------------------------- the C library's calls, counted

// A file whose reads and seeks are the test's own functions: glibc calls
// them exactly where it would make a read or lseek on a descriptor.
struct CountedBytes {
    std::string bytes;
    long at = 0;
    int reads = 0;
    int seeks = 0;
};

ssize_t CountedRead(void *cookie, char *buffer, size_t size)
{
    CountedBytes *counted = static_cast<CountedBytes *>(cookie);
    ++counted->reads;
    const size_t left = counted->bytes.size() - static_cast<size_t>(counted->at);
    const size_t n = size < left ? size : left;
    std::memcpy(buffer, counted->bytes.data() + counted->at, n);
    counted->at += static_cast<long>(n);
    return static_cast<ssize_t>(n);
}

int CountedSeek(void *cookie, off64_t *offset, int whence)
{
    CountedBytes *counted = static_cast<CountedBytes *>(cookie);
    ++counted->seeks;
    const long base = whence == SEEK_SET ? 0 : (whence == SEEK_CUR ? counted->at : static_cast<long>(counted->bytes.size()));
    counted->at = base + static_cast<long>(*offset);
    *offset = counted->at;
    return 0;
}

FILE *OpenCounted(CountedBytes *counted)
{
    cookie_io_functions_t functions = {};
    functions.read = CountedRead;
    functions.seek = CountedSeek;
    return fopencookie(counted, "r", functions);
}

// Scans both counted files line by line, the caller's step `steps(line)`
// before each scan, and compares the fields and the calls made for them.
template <typename Steps>
void CountSideBySide(Steps steps)
{
    CountedBytes ours;
    CountedBytes theirs;
    ours.bytes = theirs.bytes = NumberedLines(kLines);
    FILE *oursFile = OpenCounted(&ours);
    FILE *theirsFile = OpenCounted(&theirs);
    ASSERT_NE(oursFile, nullptr);
    ASSERT_NE(theirsFile, nullptr);
    int lines = 0;
    for (;; ++lines) {
        TakeStep(oursFile, steps(lines));
        TakeStep(theirsFile, steps(lines));
        int a = -1;
        int b = -1;
        int x = -1;
        int y = -1;
        const int result = fscanf_s(oursFile, "%d %d", &a, &b);
        ASSERT_EQ(result, std::fscanf(theirsFile, "%d %d", &x, &y)) << lines;
        ASSERT_EQ(a, x);
        ASSERT_EQ(b, y);
        if (result != 2) {
            break;
        }
    }
    EXPECT_EQ(lines, kLines);
    // The scans read as many buffers as fscanf's; the seeks allowed are
    // the first scans' questions for the start position.
    EXPECT_EQ(ours.reads, theirs.reads);
    EXPECT_LE(ours.seeks, theirs.seeks + 2);
    EXPECT_EQ(ours.at, theirs.at);
    std::fclose(oursFile);
    std::fclose(theirsFile);
}

TEST(ScanFileCalls, ReadsAndSeeksAsFscanf)
{
    CountSideBySide([](int) { return NOTHING; });
}

// The caller's fgetc and ungetc between scans, after one ungetc of another
// character, which glibc keeps in a side buffer and which leaves the main
// buffer's read pointers elsewhere for good.  (On such a file every ftell
// seeks, by glibc's design; on a descriptor it does not, so a scan that
// starts on the side buffer makes no system call there either.)
TEST(ScanFileCalls, ReadsAndSeeksAsFscanfWithPushedBackCharacters)
{
    CountSideBySide([](int line) { return line == 0 ? UNGET_OTHER : GET_AND_UNGET; });
}

} // namespace
