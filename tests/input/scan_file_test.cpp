// The scan entry points on real files, pipes and standard input: where a file
// is left after a scan, the byte-order mark, fields around odd offsets and
// the C library's buffer ends, pipes, and standard input read no further
// than the scan consumed.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "kxbounds.h"
#include "list_calls.h"

namespace {

constexpr int kUntouched = -7;
const std::string kMark = "\xEF\xBB\xBF";

// A temporary file holding `content`, positioned at `start`.
class TempFile {
public:
    explicit TempFile(const std::string &content, long start = 0) : file_(std::tmpfile())
    {
        if (file_ != nullptr) {
            std::fwrite(content.data(), 1, content.size(), file_);
            std::fflush(file_);
            std::fseek(file_, start, SEEK_SET);
        }
    }
    ~TempFile()
    {
        if (file_ != nullptr) {
            std::fclose(file_);
        }
    }
    TempFile(const TempFile &) = delete;
    TempFile &operator=(const TempFile &) = delete;

    FILE *get() const { return file_; }

private:
    FILE *file_;
};

// Everything still unread in `f`, through the C library's own reads.
std::string RestOf(FILE *f, size_t limit = SIZE_MAX)
{
    std::string rest;
    int c = 0;
    while (rest.size() < limit && (c = std::fgetc(f)) != EOF) {
        rest.push_back(static_cast<char>(c));
    }
    return rest;
}

// ------------------------------------------------------ position after a scan

// Every format here takes at most two int destinations, `value` and then
// `count`.  `next` is what fgetc reads after the scan (EOF: nothing left).
struct PositionCase {
    const char *what;
    std::string content;
    long start;
    const char *format;
    int result;
    int value;
    int count;
    long position;
    int next;
};

const PositionCase kPositionCases[] = {
    {"number then text", "12345 678", 0, "%d", 1, 12345, kUntouched, 5, ' '},
    {"white space skipped, %n", "  42abc", 0, "%d%n", 1, 42, 4, 4, 'a'},
    {"two numbers to the end", "7 8", 0, "%d %d", 2, 7, 8, 3, EOF},
    {"second field fails on a letter", "12 ab", 0, "%d%d", 1, 12, kUntouched, 3, 'a'},
    {"letters: nothing consumed", "abc", 0, "%d", 0, kUntouched, kUntouched, 0, 'a'},
    {"format error folds to -1", "abc", 0, "%y", -1, kUntouched, kUntouched, 0, 'a'},
    {"width stops inside the number", "123456", 0, "%4d%n", 1, 1234, 4, 4, '5'},
    {"empty file, one conversion", "", 0, "%d", -1, kUntouched, kUntouched, 0, EOF},
    {"empty file, empty format", "", 0, "", 0, kUntouched, kUntouched, 0, EOF},
    {"started after 0", "x 17 y", 2, "%d", 1, 17, kUntouched, 4, ' '},
    {"mark dropped at 0", kMark + "12345 6", 0, "%d%n", 1, 12345, 5, 8, ' '},
    {"mark alone", kMark, 0, "%d", -1, kUntouched, kUntouched, 3, EOF},
    {"mark then white space", kMark + " ", 0, "%d", -1, kUntouched, kUntouched, 4, EOF},
    {"mark after 0 is delivered", "1" + kMark + "23", 1, "%d", 0, kUntouched, kUntouched, 1, 0xEF},
    {"one mark byte is delivered", "\xEF", 0, "%d", 0, kUntouched, kUntouched, 0, 0xEF},
    {"two mark bytes are delivered", "\xEF\xBB", 0, "%d", 0, kUntouched, kUntouched, 0, 0xEF},
    {"other third byte is delivered", "\xEF\xBB\xBE" "7", 0, "%d", 0, kUntouched, kUntouched, 0, 0xEF},
    {"mark bytes reach a %c", "\xEF\xBB" "9", 0, "%*2c%d", 1, 9, kUntouched, 3, EOF},
};

class ScanFilePosition : public ::testing::TestWithParam<PositionCase> {};

TEST_P(ScanFilePosition, ResultValueAndPosition)
{
    const PositionCase &row = GetParam();
    TempFile file(row.content, row.start);
    ASSERT_NE(file.get(), nullptr);
    int value = kUntouched;
    int count = kUntouched;
    EXPECT_EQ(fscanf_s(file.get(), row.format, &value, &count), row.result) << row.what;
    EXPECT_EQ(value, row.value) << row.what;
    EXPECT_EQ(count, row.count) << row.what;
    EXPECT_EQ(std::ftell(file.get()), row.position) << row.what;
    EXPECT_EQ(std::fgetc(file.get()), row.next) << row.what;
}

INSTANTIATE_TEST_SUITE_P(Rows, ScanFilePosition, ::testing::ValuesIn(kPositionCases));

TEST(ScanFile, ListFormBehavesAsVariadic)
{
    TempFile file("  -31 rest");
    int value = kUntouched;
    EXPECT_EQ(CallVfscanfS(file.get(), "%d", &value), 1);
    EXPECT_EQ(value, -31);
    EXPECT_EQ(RestOf(file.get()), " rest");
}

TEST(ScanFile, NullArgumentsReadNothing)
{
    TempFile file("42");
    int value = kUntouched;
    EXPECT_EQ(fscanf_s(nullptr, "%d", &value), -1);
    EXPECT_EQ(fscanf_s(file.get(), nullptr, &value), -1);
    EXPECT_EQ(CallVfscanfS(nullptr, "%d", &value), -1);
    EXPECT_EQ(CallVscanfS(nullptr, &value), -1);
    // No standard input at all.
    FILE *const saved = stdin;
    stdin = nullptr;
    const int withoutStdin = CallVscanfS("%d", &value);
    stdin = saved;
    EXPECT_EQ(withoutStdin, -1);
    EXPECT_EQ(value, kUntouched);
    EXPECT_EQ(std::ftell(file.get()), 0);
    EXPECT_EQ(RestOf(file.get()), "42");
}

// A scan that read the file to its end leaves it there, with the end-of-file
// indicator that the last read set; one that stopped before the end leaves
// the indicator clear.
TEST(ScanFile, EndOfFileLeftWithoutSeek)
{
    TempFile toEnd("42");
    int value = kUntouched;
    EXPECT_EQ(fscanf_s(toEnd.get(), "%d", &value), 1);
    EXPECT_EQ(value, 42);
    EXPECT_NE(std::feof(toEnd.get()), 0);
    EXPECT_EQ(std::ftell(toEnd.get()), 2);

    TempFile before("42 ");
    EXPECT_EQ(fscanf_s(before.get(), "%d", &value), 1);
    EXPECT_EQ(std::feof(before.get()), 0);
    EXPECT_EQ(std::ftell(before.get()), 2);
    EXPECT_EQ(std::fgetc(before.get()), ' ');
}

// A character that the caller pushed back with ungetc, one the file holds
// there or another, is read by the scan like the file's own, and stays
// pushed back when the scan does not consume it: as with fscanf.
TEST(ScanFile, CallersPushedBackCharacterKept)
{
    struct Row {
        const char *ours;
        const char *theirs; // the same scan without the size argument
    };
    const Row rows[] = {{"%d", "%d"}, {"%s", "%s"}, {"%c", "%c"}, {"ab", "ab"}, {"%d%d", "%d%d"}};
    for (const Row &row : rows) {
        for (const int pushed : {'x', '1', ' '}) {
            TempFile ours("1 ab");
            TempFile theirs("1 ab");
            int oursResult = 0;
            int theirsResult = 0;
            char oursField[8] = {};
            char theirsField[8] = {};
            int oursNumbers[2] = {kUntouched, kUntouched};
            int theirsNumbers[2] = {kUntouched, kUntouched};
            for (FILE *f : {ours.get(), theirs.get()}) {
                ASSERT_EQ(std::fgetc(f), '1');
                ASSERT_EQ(std::ungetc(pushed, f), pushed);
            }
            const std::string format = row.ours;
            if (format == "%s" || format == "%c") {
                oursResult = fscanf_s(ours.get(), row.ours, oursField, 8u);
                theirsResult = std::fscanf(theirs.get(), row.theirs, theirsField);
            } else {
                oursResult = fscanf_s(ours.get(), row.ours, &oursNumbers[0], &oursNumbers[1]);
                theirsResult = std::fscanf(theirs.get(), row.theirs, &theirsNumbers[0], &theirsNumbers[1]);
            }
            const std::string what = std::string(row.ours) + " after ungetc of '" + static_cast<char>(pushed) + "'";
            EXPECT_EQ(oursResult, theirsResult) << what;
            EXPECT_STREQ(oursField, theirsField) << what;
            EXPECT_EQ(oursNumbers[0], theirsNumbers[0]) << what;
            EXPECT_EQ(oursNumbers[1], theirsNumbers[1]) << what;
            EXPECT_EQ(std::ftell(ours.get()), std::ftell(theirs.get())) << what;
            EXPECT_EQ(RestOf(ours.get()), RestOf(theirs.get())) << what;
        }
    }
}

// A scan that consumes more than 2^31 bytes leaves the file just after
// them: 3 GiB of a sparse file, then "b".  Scanning that much one byte at
// a time takes seconds natively and minutes under emulation or a
// sanitizer, so only the native plain build runs it.
TEST(ScanFile, PositionAfterThreeGibibytes)
{
#if !KX_LARGE_SCANS
    GTEST_SKIP() << "a 3 GiB scan is left to the optimised native build without sanitizers";
#else
    const long size = 3L << 30;
    FILE *f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    if (ftruncate(fileno(f), size) != 0) {
        std::fclose(f);
        GTEST_SKIP() << "the temporary directory's file system refuses a sparse file of 3 GiB";
    }
    ASSERT_EQ(std::fseek(f, size, SEEK_SET), 0);
    ASSERT_EQ(std::fputc('b', f), 'b');
    std::rewind(f);
    // A large buffer spares the kernel most of the reads of zero pages.
    std::vector<char> buffer(std::size_t{1} << 20);
    ASSERT_EQ(std::setvbuf(f, buffer.data(), _IOFBF, buffer.size()), 0);
    int count = kUntouched;
    EXPECT_EQ(fscanf_s(f, "%*[^b]%n", &count), 0);
    EXPECT_EQ(count, static_cast<int>(static_cast<unsigned>(size)));
    EXPECT_EQ(std::ftell(f), size);
    EXPECT_EQ(std::fgetc(f), 'b');
    std::fclose(f);
#endif
}

// ------------------------------------------------------- fields at odd offsets

// Fields around the 1024th byte that a scan reads: after the three bytes of
// a byte-order mark and 1024 more from position 0, after 1024 bytes from
// anywhere else.
struct BoundaryCase {
    const char *what;
    std::string lead; // bytes before the run of spaces, read past by `start`
    long start;
    long boundary; // file offset of the 1025th byte that the scan reads
};

const BoundaryCase kBoundaryCases[] = {
    {"from 0, plain", "", 0, 1027},
    {"from 0, after a mark", kMark, 0, 1027},
    {"from 1", "#", 1, 1025},
};

TEST(ScanFile, FieldAcrossThe1024thByte)
{
    for (const BoundaryCase &row : kBoundaryCases) {
        for (long offset = -10; offset <= 1; ++offset) {
            // The nine digits start `offset` bytes from the boundary: at -9
            // the space after them is the byte at the boundary.
            const long fieldAt = row.boundary + offset;
            std::string content = row.lead;
            content.append(static_cast<size_t>(fieldAt) - content.size(), ' ');
            content += "123456789 tail";
            TempFile file(content, row.start);
            int value = kUntouched;
            int count = kUntouched;
            ASSERT_EQ(fscanf_s(file.get(), "%d%n", &value, &count), 1) << row.what << " " << offset;
            EXPECT_EQ(value, 123456789) << row.what << " " << offset;
            const long consumedFrom = row.lead == kMark ? 3 : row.start;
            EXPECT_EQ(count, fieldAt + 9 - consumedFrom) << row.what << " " << offset;
            EXPECT_EQ(std::ftell(file.get()), fieldAt + 9) << row.what << " " << offset;
            EXPECT_EQ(RestOf(file.get()), " tail") << row.what << " " << offset;
        }
    }
}

// A multibyte character across the same places is still one wide
// character.
TEST(ScanFile, WideCharacterAcrossThe1024thByte)
{
    const std::string saved = std::setlocale(LC_CTYPE, nullptr);
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    // From position 0 the boundary is at offset 1027.
    for (long at = 1023; at <= 1027; ++at) {
        std::string content(static_cast<size_t>(at), ' ');
        content += "\xE2\x82\xAC\xC3\xA9z rest"; // U+20AC U+00E9 'z'
        TempFile file(content);
        wchar_t dest[8];
        std::wmemset(dest, L'#', 8);
        EXPECT_EQ(fscanf_s(file.get(), "%ls", dest, 8u), 1) << at;
        EXPECT_EQ(dest[0], L'\x20AC') << at;
        EXPECT_EQ(dest[1], L'\xE9') << at;
        EXPECT_EQ(dest[2], L'z') << at;
        EXPECT_EQ(dest[3], L'\0') << at;
        EXPECT_EQ(RestOf(file.get()), " rest") << at;
    }
    std::setlocale(LC_CTYPE, saved.c_str());
}

// A word of 2500 bytes, read into a destination of its size.
TEST(ScanFile, WordOfThousandsOfBytes)
{
    std::string word;
    for (int i = 0; i < 2500; ++i) {
        word.push_back(static_cast<char>('a' + i % 26));
    }
    TempFile file("  " + word + "\nnext");
    std::vector<char> dest(word.size() + 1, 'Z');
    EXPECT_EQ(fscanf_s(file.get(), "%s", dest.data(), static_cast<unsigned>(dest.size())), 1);
    EXPECT_EQ(std::string(dest.data()), word);
    EXPECT_EQ(std::ftell(file.get()), static_cast<long>(word.size() + 2));
    EXPECT_EQ(RestOf(file.get()), "\nnext");
}

// A C library buffer of a few bytes (0: the default one), refilled at odd
// places inside fields; and a byte given back with ungetc that the file
// does not hold.  Every field, and the
// position left after each scan, must be as from one unbroken stream.
TEST(ScanFile, LibraryBufferOfAFewBytes)
{
    char path[] = "/tmp/kx-scan-buffer-XXXXXX";
    const int descriptor = mkstemp(path);
    ASSERT_GE(descriptor, 0);
    const std::string content = "  12 abcdefghijklmnopqrstuvwxyz 345678 x\n9";
    ASSERT_EQ(::write(descriptor, content.data(), content.size()), static_cast<ssize_t>(content.size()));
    close(descriptor);
    for (size_t bufferSize : {0, 1, 2, 3, 5, 7, 64}) {
        FILE *f = std::fopen(path, "r");
        ASSERT_NE(f, nullptr);
        std::vector<char> buffer(bufferSize + 1);
        if (bufferSize != 0) {
            ASSERT_EQ(std::setvbuf(f, buffer.data(), _IOFBF, bufferSize), 0);
        }
        int a = kUntouched;
        int b = kUntouched;
        char word[32] = {};
        ASSERT_EQ(fscanf_s(f, "%d %s %d", &a, word, 32u, &b), 3) << bufferSize;
        EXPECT_EQ(a, 12) << bufferSize;
        EXPECT_STREQ(word, "abcdefghijklmnopqrstuvwxyz") << bufferSize;
        EXPECT_EQ(b, 345678) << bufferSize;
        EXPECT_EQ(std::ftell(f), 38) << bufferSize;
        EXPECT_EQ(std::fgetc(f), ' ') << bufferSize;
        ASSERT_EQ(std::ungetc('7', f), '7');
        ASSERT_EQ(fscanf_s(f, "%d%s", &a, word, 32u), 2) << bufferSize;
        EXPECT_EQ(a, 7) << bufferSize;
        EXPECT_STREQ(word, "x") << bufferSize;
        EXPECT_EQ(RestOf(f), "\n9") << bufferSize;
        std::fclose(f);
    }
    unlink(path);
}

// Line by line through a file of several kilobytes: every call must leave
// the file just after its last number.
TEST(ScanFile, RepeatedScansLeaveEachLineEnd)
{
    for (const std::string &lead : {std::string(), kMark}) {
        std::string content = lead;
        std::vector<long> ends;
        for (int i = 0; i < 400; ++i) {
            content += std::to_string(i * 37) + " " + std::to_string(i * 1013 + 5);
            ends.push_back(static_cast<long>(content.size()));
            content += i % 3 == 0 ? "\r\n" : "\n";
        }
        TempFile file(content);
        for (int i = 0; i < 400; ++i) {
            int a = kUntouched;
            int b = kUntouched;
            ASSERT_EQ(fscanf_s(file.get(), "%d %d", &a, &b), 2) << "line " << i;
            ASSERT_EQ(a, i * 37) << "line " << i;
            ASSERT_EQ(b, i * 1013 + 5) << "line " << i;
            ASSERT_EQ(std::ftell(file.get()), ends[static_cast<size_t>(i)]) << "line " << i;
        }
        int a = kUntouched;
        EXPECT_EQ(fscanf_s(file.get(), "%d", &a), -1);
        EXPECT_EQ(a, kUntouched);
        EXPECT_EQ(std::ftell(file.get()), static_cast<long>(content.size()));
    }
}

// ----------------------------------------------------------------------- pipes

struct Pipe {
    int read = -1;
    int write = -1;
    Pipe()
    {
        int ends[2];
        if (pipe(ends) == 0) {
            read = ends[0];
            write = ends[1];
        }
    }
    ~Pipe()
    {
        CloseWrite();
        if (read >= 0) {
            close(read);
        }
    }
    Pipe(const Pipe &) = delete;
    Pipe &operator=(const Pipe &) = delete;
    void Put(const std::string &bytes) const
    {
        ASSERT_EQ(::write(write, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    void CloseWrite()
    {
        if (write >= 0) {
            close(write);
            write = -1;
        }
    }
};

// A pipe has no position: a byte-order mark is no mark there, and the
// character that ended a field is given back to the stream.
TEST(ScanPipe, CharacterAfterTheFieldGivenBack)
{
    Pipe channel;
    ASSERT_GE(channel.read, 0);
    channel.Put(kMark + "123 456 rest");
    channel.CloseWrite();
    FILE *f = fdopen(channel.read, "r");
    ASSERT_NE(f, nullptr);
    channel.read = -1;

    // No position, so no mark is dropped either.
    int value = kUntouched;
    EXPECT_EQ(fscanf_s(f, "%d", &value), 0);
    EXPECT_EQ(std::fgetc(f), 0xEF);
    EXPECT_EQ(fscanf_s(f, "%*2c%d", &value), 1);
    EXPECT_EQ(value, 123);
    EXPECT_EQ(std::fgetc(f), ' ');
    EXPECT_EQ(fscanf_s(f, "%d", &value), 1);
    EXPECT_EQ(value, 456);
    EXPECT_EQ(RestOf(f), " rest");
    std::fclose(f);
}

// With the writer still open and nothing more to come, a scan that stops at
// a delimiter must return without waiting for a block to fill.  The pipe
// does not block, so a read ahead would fail instead of hanging the test.
TEST(ScanPipe, DoesNotWaitForMore)
{
    Pipe channel;
    ASSERT_GE(channel.read, 0);
    ASSERT_EQ(fcntl(channel.read, F_SETFL, O_NONBLOCK), 0);
    channel.Put("7 ");
    FILE *f = fdopen(channel.read, "r");
    ASSERT_NE(f, nullptr);
    channel.read = -1;
    int value = kUntouched;
    EXPECT_EQ(fscanf_s(f, "%d", &value), 1);
    EXPECT_EQ(value, 7);
    EXPECT_EQ(std::fgetc(f), ' ');
    std::fclose(f);
}

// --------------------------------------------------------------- standard input
//
// The entry points take standard input to be the handle that `stdin` holds
// when they are called, so each case points `stdin` at a pipe or a file of
// its own for the length of the scan and then reads what the scan left in
// that stream.  (The process's real descriptor 0 is never touched.  A forked
// child with its descriptor 0 replaced would show the same, but a forked
// process never gets past fork under the user-mode emulator of the Arm
// build.)

// What one scan of standard input left behind.
struct StdinReport {
    int result;
    int value;
    int count;
    char word[16];
    long position; // ftell of standard input after the scan (-1 for a pipe)
    std::string rest;
};

enum class StdinSource { kClosedPipe, kOpenPipe, kFile };
enum class Shape { kIntCount, kWordCount };

struct StdinCase {
    const char *what;
    StdinSource source;
    std::string content;
    const char *format;
    Shape shape;
    int result;
    int value;
    int count;
    const char *word;
    long position; // for a file source
    std::string rest;
};

const StdinCase kStdinCases[] = {
    {"pipe, number", StdinSource::kClosedPipe, "123 456", "%d%n", Shape::kIntCount, 1, 123, 3, "", -1, " 456"},
    {"file, number", StdinSource::kFile, "123 456", "%d%n", Shape::kIntCount, 1, 123, 3, "", 3, " 456"},
    {"file, mark is input", StdinSource::kFile, kMark + "12", "%d", Shape::kIntCount, 0, kUntouched, kUntouched,
     "", 0, kMark + "12"},
    {"pipe, empty", StdinSource::kClosedPipe, "", "%d", Shape::kIntCount, -1, kUntouched, kUntouched, "", -1, ""},
    {"pipe, letter after space", StdinSource::kClosedPipe, "  x", "%d", Shape::kIntCount, 0, kUntouched,
     kUntouched, "", -1, "x"},
    {"file, width", StdinSource::kFile, "12345", "%3d%n", Shape::kIntCount, 1, 123, 3, "", 3, "45"},
    {"file, to the end", StdinSource::kFile, "12345", "%d%n", Shape::kIntCount, 1, 12345, 5, "", 5, ""},
    {"pipe, word", StdinSource::kClosedPipe, "hello world", "%s%n", Shape::kWordCount, 1, kUntouched, 5, "hello",
     -1, " world"},
    {"file, format error", StdinSource::kFile, "q1", "%y", Shape::kIntCount, -1, kUntouched, kUntouched, "", 0,
     "q1"},
    // The writer stays open and the pipe does not block: a read ahead
    // would fail rather than wait, and lose the characters after the field.
    {"open pipe, number", StdinSource::kOpenPipe, "7 8", "%d%n", Shape::kIntCount, 1, 7, 1, "", -1, " 8"},
};

using StdinScan = int (*)(const StdinCase &row, StdinReport &report);

int ScanWithVscanf(const StdinCase &row, StdinReport &report)
{
    if (row.shape == Shape::kWordCount) {
        return CallVscanfS(row.format, report.word, static_cast<unsigned>(sizeof report.word), &report.count);
    }
    return CallVscanfS(row.format, &report.value, &report.count);
}

int ScanWithVfscanf(const StdinCase &row, StdinReport &report)
{
    if (row.shape == Shape::kWordCount) {
        return CallVfscanfS(stdin, row.format, report.word, static_cast<unsigned>(sizeof report.word),
                            &report.count);
    }
    return CallVfscanfS(stdin, row.format, &report.value, &report.count);
}

// Runs `scan` with `stdin` holding a stream over `row`'s source, and returns
// what the scan stored and left unread.
StdinReport RunOnStdin(const StdinCase &row, StdinScan scan)
{
    StdinReport report{};
    report.value = kUntouched;
    report.count = kUntouched;
    Pipe input;
    FILE *source = nullptr;
    if (row.source == StdinSource::kFile) {
        source = std::tmpfile();
        if (source != nullptr) {
            std::fwrite(row.content.data(), 1, row.content.size(), source);
            std::fflush(source);
            std::rewind(source);
        }
    } else {
        if (row.source == StdinSource::kOpenPipe) {
            fcntl(input.read, F_SETFL, O_NONBLOCK);
        }
        input.Put(row.content);
        if (row.source == StdinSource::kClosedPipe) {
            input.CloseWrite();
        }
        source = fdopen(input.read, "r");
        if (source != nullptr) {
            input.read = -1;
        }
    }
    if (source == nullptr) {
        report.result = -100;
        return report;
    }
    FILE *const saved = stdin;
    stdin = source;
    report.result = scan(row, report);
    report.position = std::ftell(stdin);
    report.rest = RestOf(stdin, row.source == StdinSource::kOpenPipe ? row.rest.size() : SIZE_MAX);
    stdin = saved;
    std::fclose(source);
    return report;
}

void ExpectReport(const StdinCase &row, const StdinReport &report, const char *entry)
{
    EXPECT_EQ(report.result, row.result) << entry << ", " << row.what;
    EXPECT_EQ(report.value, row.value) << entry << ", " << row.what;
    EXPECT_EQ(report.count, row.count) << entry << ", " << row.what;
    EXPECT_STREQ(report.word, row.word) << entry << ", " << row.what;
    if (row.source == StdinSource::kFile) {
        EXPECT_EQ(report.position, row.position) << entry << ", " << row.what;
    }
    EXPECT_EQ(report.rest, row.rest) << entry << ", " << row.what;
}

class ScanStdin : public ::testing::TestWithParam<StdinCase> {};

// vfscanf_s given the standard input handle scans exactly as vscanf_s: one
// character at a time, no mark dropped, nothing read beyond the scan.
TEST_P(ScanStdin, BothEntriesReadOnlyWhatTheyConsume)
{
    const StdinCase &row = GetParam();
    ExpectReport(row, RunOnStdin(row, ScanWithVscanf), "vscanf_s");
    ExpectReport(row, RunOnStdin(row, ScanWithVfscanf), "vfscanf_s");
}

INSTANTIATE_TEST_SUITE_P(Rows, ScanStdin, ::testing::ValuesIn(kStdinCases));

} // namespace
