// The engine's own rules: white space and literal matching, directive
// decoding (width limit, prefixes, 'I' forms), %n, the three kinds of
// result, null destinations, and the string source under the engine.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

#include <unistd.h>

#include <cstdio>

#include "guarded_buffer.h"
#include "scan_string.h"

namespace {

// Rows whose format converts at most two ints.
struct ResultCase {
    const char *what;
    std::string input;
    const char *format;
    int result;
    int first;  // expected values; kUnset where nothing may be stored
    int second;
    std::string rest;
};

constexpr int kUnset = -777;

std::ostream &operator<<(std::ostream &out, const ResultCase &row)
{
    return out << row.what << ": \"" << row.format << '"';
}

const ResultCase kResultCases[] = {
    // Ends and results.
    {"empty format reads nothing", "12", "", 0, kUnset, kUnset, "12"},
    {"white space on empty input", "", "  ", -1, kUnset, kUnset, ""},
    {"white space matches none", "x", " \t", 0, kUnset, kUnset, "x"},
    {"white space matches a run", " \n\t x", " ", 0, kUnset, kUnset, "x"},
    {"only white space input", "   ", "%d", -1, kUnset, kUnset, ""},
    {"letters", "abc", "%d", 0, kUnset, kUnset, "abc"},
    {"second field at end", "1 ", "%d %d", 1, 1, kUnset, ""},
    {"second field missing", "1", "%d%d", 1, 1, kUnset, ""},
    {"two fields", "1,2", "%d,%d", 2, 1, 2, ""},
    {"suppressed then end", "5", "%*d%d", 0, kUnset, kUnset, ""},
    // Literals: exact bytes, read as unsigned, no white-space skip.
    {"literal matches", "a5", "a%d", 1, 5, kUnset, ""},
    {"literal mismatch is no format error", "b5", "a%d", 0, kUnset, kUnset, "b5"},
    {"literal does not skip white space", " a5", "a%d", 0, kUnset, kUnset, " a5"},
    {"literal at end of input", "", "a%d", -1, kUnset, kUnset, ""},
    {"high literal byte", "\xe9" "5", "\xe9%d", 1, 5, kUnset, ""},
    {"0xFF literal byte", "\xff" "7", "\xff%d", 1, 7, kUnset, ""},
    {"0xFF against another byte", "\xfe" "7", "\xff%d", 0, kUnset, kUnset, "\xfe" "7"},
    // %% and unknown conversions match literally, after white space.
    {"%% skips white space", "  %5", "%%%d", 1, 5, kUnset, ""},
    {"%% mismatch is a format error", "x", "%%", -2, kUnset, kUnset, "x"},
    {"%% at end of input", "", "%%", -1, kUnset, kUnset, ""},
    {"%a matches 'a' and counts nothing", "a", "%a", 0, kUnset, kUnset, ""},
    {"%k mismatch", "z", "%k", -2, kUnset, kUnset, "z"},
    {"upper-case letter written", "K", "%K", 0, kUnset, kUnset, ""},
    {"directive cut off by the format end", "x", "%", -2, kUnset, kUnset, "x"},
    {"cut off after a width", "x", "%12", -2, kUnset, kUnset, "x"},
    {"cut off never matches a zero byte", std::string("\0", 1), "%", -2, kUnset, kUnset, std::string("\0", 1)},
    // Decoding.
    {"width at the limit", "5", "%214748369d", 1, 5, kUnset, ""},
    {"width past the limit", "5", "%2147483690d", -2, kUnset, kUnset, "5"},
    {"width past the limit, no input", "", "%2147483690d", -2, kUnset, kUnset, ""},
    {"width 0 ends before reading", "5", "%0d", 0, kUnset, kUnset, "5"},
    {"width runs continue across flags", "1234567890123", "%1*2d", 0, kUnset, kUnset, "3"},
    {"F and N are ignored", "7", "%FNd", 1, 7, kUnset, ""},
    {"%Iu is a 64-bit %i and a literal u", "5u", "%Iu%d", 1, 5, kUnset, ""},
    {"I32 changes nothing", "-3", "%I32d", 1, -3, kUnset, ""},
    {"I6 alone is %i then literal 6", "7 6", "%I6", 1, 7, kUnset, " 6"},
};

class ResultTest : public ::testing::TestWithParam<ResultCase> {};

TEST_P(ResultTest, ResultValuesAndRest)
{
    const ResultCase &row = GetParam();
    // Wide enough for the 64-bit store of an 'I' directive.
    long long values[2] = {kUnset, kUnset};
    std::string rest;
    EXPECT_EQ(ScanLeaving(&rest, row.input, row.format, &values[0], &values[1]), row.result);
    EXPECT_EQ(rest, row.rest);
    EXPECT_EQ(static_cast<int>(values[0]), row.first);
    EXPECT_EQ(static_cast<int>(values[1]), row.second);
}

INSTANTIATE_TEST_SUITE_P(Rows, ResultTest, ::testing::ValuesIn(kResultCases));

TEST(ScanDirective, IFormsStoreSixtyFourBits)
{
    long long value = 0;
    EXPECT_EQ(ScanString("-5u", "%Iu", &value), 1);
    EXPECT_EQ(value, -5);
    EXPECT_EQ(ScanString("-7", "%I6", &value), 1);
    EXPECT_EQ(value, -7);
}

// A directive cut off by the end of the format must not look past the
// terminator, even when the input holds a zero byte: the format ends at an
// inaccessible page.
TEST(ScanDirective, CutOffFormatStopsAtItsTerminator)
{
    for (const char *format : {"%", "%5", "%l", "%I", "%I6", "%[", "%[a-", "%[^"}) {
        const std::size_t length = std::strlen(format) + 1;
        GuardedBuffer guarded(length);
        std::memcpy(guarded.data(), format, length);
        char text[4] = {'x', 'x', 'x', 'x'};
        EXPECT_LT(ScanBytes("\0\0", 2, guarded.chars(), text, 4u), 1) << format;
    }
}

TEST(ScanCount, StoredByItsSizeClass)
{
    int n = kUnset;
    EXPECT_EQ(ScanString("123 ", "%d%n", &n, &n), 1);
    EXPECT_EQ(n, 3);

    // After a field that ended at end of input %n still stores the count.
    int value = 0;
    n = kUnset;
    EXPECT_EQ(ScanString("  123", "%d%n", &value, &n), 1);
    EXPECT_EQ(n, 5);
    // ... and after white space in the format, which matches the end.
    n = kUnset;
    EXPECT_EQ(ScanString("123", "%d %n", &value, &n), 1);
    EXPECT_EQ(n, 3);

    // %n reads nothing and is no assignment.
    n = kUnset;
    EXPECT_EQ(ScanString("x", "%n", &n), 0);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(ScanString("ab", "a%*nb%n", &n), 0);
    EXPECT_EQ(n, 2);

    // The count is stored in exactly the width its size letter names (read
    // back in the platforms' little-endian order).
    struct CountWidth {
        const char *format;
        std::size_t bytes;
    };
    for (const CountWidth &row : {CountWidth{"abc%hhn", 1}, CountWidth{"abc%hn", 2}, CountWidth{"abc%ln", 8}}) {
        unsigned char block[9];
        std::memset(block, 0xEE, sizeof(block));
        EXPECT_EQ(ScanString("abc", row.format, block), 0) << row.format;
        uint64_t stored = 0;
        std::memcpy(&stored, block, row.bytes);
        EXPECT_EQ(stored, 3u) << row.format;
        EXPECT_EQ(block[row.bytes], 0xEE) << row.format;
    }

    // Characters given back are not counted.
    char text[8];
    EXPECT_EQ(ScanString("ab cd", "%s%n", text, 8u, &n), 1);
    EXPECT_EQ(n, 2);
}

TEST(ScanNullDestination, ErrorWithInputLeftCountAtEnd)
{
    int value = 0;
    EXPECT_EQ(ScanString("abc def", "%s", nullptr, 8u), SCAN_ERROR);
    EXPECT_EQ(ScanString("5 ", "%d", nullptr), SCAN_ERROR);
    EXPECT_EQ(ScanString("1.5 ", "%f", nullptr), SCAN_ERROR);
    EXPECT_EQ(ScanString("x", "%n", nullptr), SCAN_ERROR);
    EXPECT_EQ(ScanString("7 5 ", "%d %d", &value, nullptr), SCAN_ERROR);
    EXPECT_EQ(value, 7);
    // With the input used up, the result follows the end-of-input rule.
    EXPECT_EQ(ScanString("5", "%d", nullptr), SCAN_INPUT_END);
    EXPECT_EQ(ScanString("7 5", "%d %d", &value, nullptr), 1);
    // The destination is looked at once white space is passed and a byte of
    // the field is read: at the end of input first, the end decides.
    EXPECT_EQ(ScanString("  \t", "%s", nullptr, 8u), SCAN_INPUT_END);
    EXPECT_EQ(ScanString("  \t", "%s", nullptr, 0u), SCAN_INPUT_END);
    EXPECT_EQ(ScanString(" a", "%s", nullptr, 8u), SCAN_ERROR);
    // Suppressed directives take no pointer at all.
    EXPECT_EQ(ScanString("5 abc", "%*d %*s%d", nullptr), 0);
}

TEST(ScanStream, StringSourceAtItsEnd)
{
    // A zero byte inside the count is an ordinary character.
    char c[2] = {'x', 'x'};
    EXPECT_EQ(ScanBytes("\0z", 2, "%c%c", &c[0], 1u, &c[1], 1u), 2);
    EXPECT_EQ(c[0], '\0');
    EXPECT_EQ(c[1], 'z');

    // Each read past the end counts down further.
    SecScanStream stream = StringSource("a", 1);
    char one[4];
    char two[4];
    EXPECT_EQ(ScanRecord(&stream, "%c%c", one, 4u, two, 4u), 1);
    EXPECT_LT(stream.remaining, 0);
    const int afterFirst = stream.remaining;
    EXPECT_EQ(ScanRecord(&stream, "%c", one, 4u), SCAN_INPUT_END);
    EXPECT_LT(stream.remaining, afterFirst);

    // A record of no kind is at its end at once.
    SecScanStream none = {};
    int value = 0;
    EXPECT_EQ(ScanRecord(&none, "%d", &value), SCAN_INPUT_END);
}

TEST(ScanStream, RemainingStopsFallingAtIntMin)
{
    SecScanStream stream = StringSource("", 0);
    stream.remaining = INT_MIN + 1;
    int value = 0;
    EXPECT_EQ(ScanRecord(&stream, "%d", &value), SCAN_INPUT_END);
    EXPECT_EQ(ScanRecord(&stream, "%d", &value), SCAN_INPUT_END);
    EXPECT_EQ(stream.remaining, INT_MIN);
}

// A file record built by outside code: after the scan it holds what was
// taken, no block, and the file stands just after what the scan consumed.
TEST(ScanStream, FileRecordThroughItsStates)
{
    std::FILE *file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    std::fputs("xx12345 678", file);
    std::fseek(file, 2, SEEK_SET);
    SecScanStream stream = {};
    stream.kind = SCAN_KIND_FILE;
    stream.file = file;
    int value = 0;
    EXPECT_EQ(ScanRecord(&stream, "%d", &value), 1);
    EXPECT_EQ(value, 12345);
    EXPECT_EQ(stream.kind, SCAN_KIND_FILE | SCAN_BLOCK_LOADED);
    EXPECT_EQ(stream.taken, 5);
    EXPECT_EQ(stream.block, nullptr);
    EXPECT_EQ(std::ftell(file), 7);
    std::fclose(file);
}

// A file whose position cannot be read is read like any other: the byte
// after the field stays in it.
TEST(ScanStream, PipeRecordLeavesTheRestInThePipe)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    ASSERT_EQ(write(ends[1], "42 rest", 7), 7);
    close(ends[1]);
    std::FILE *reader = fdopen(ends[0], "r");
    ASSERT_NE(reader, nullptr);
    SecScanStream stream = {};
    stream.kind = SCAN_KIND_FILE;
    stream.file = reader;
    int value = 0;
    EXPECT_EQ(ScanRecord(&stream, "%d", &value), 1);
    EXPECT_EQ(value, 42);
    EXPECT_EQ(stream.block, nullptr);
    EXPECT_EQ(std::fgetc(reader), ' ');
    std::fclose(reader);
}

} // namespace
