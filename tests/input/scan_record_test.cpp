// What a scan leaves in a record built by outside code, for a string and a
// file over the same bytes: every character taken and not given back is
// consumed, and every take at the end of input moves a string's cursor one
// step on and lowers `remaining` by one, so that `cursor - block` and
// `remaining` always add up to the string's length.  A file is left just
// after what was consumed.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "kxbounds.h"
#include "scan_string.h"

namespace {

// The destinations that a row's format takes.
enum Destinations { NONE, NUMBER, NUMBER_COUNT, COUNT, HEX, REAL, TEXT, TEXT_COUNT, SMALL_TEXT, WIDE };

struct RecordCase {
    const char *what;
    const char *input;
    const char *format;
    Destinations destinations;
    int consumed; // characters taken and not given back
    int endTakes; // takes at the end of input
};

const RecordCase kRecordCases[] = {
    {"number stops on a space", "12 x", "%d", NUMBER, 2, 0},
    {"number runs to the end", "12", "%d", NUMBER, 2, 1},
    {"number then %n at the end", "5", "%d%n", NUMBER_COUNT, 1, 1},
    {"empty input", "", "%d", NUMBER, 0, 1},
    {"white space only", "   ", " %d", NUMBER, 3, 1},
    {"word runs to the end", "abc", "%s", TEXT, 3, 1},
    {"word after white space to the end", "  abc", "%s", TEXT, 5, 1},
    {"no word before the end", "   ", "%s", TEXT, 3, 1},
    {"word ends inside by its width", "abcdef", "%3s", TEXT, 3, 0},
    {"word stops on a space", "ab cd", "%s%n", TEXT_COUNT, 2, 0},
    {"word that does not fit keeps the last byte", "abc", "%2s", SMALL_TEXT, 2, 0},
    {"set runs to the end", "abc", "%[a-c]", TEXT, 3, 1},
    {"suppressed set runs to the end", "abcd", "%*[a-d]%n", COUNT, 4, 1},
    {"set stops on a non-member", "abz", "%[a-c]", TEXT, 2, 0},
    {"characters short of the width", "a", "%2c", TEXT, 1, 1},
    {"characters, then %n", "ab", "%c%n", TEXT_COUNT, 1, 0},
    {"two numbers to the end", "1 2", "%d %d", NUMBER_COUNT, 3, 1},
    {"hexadecimal to the end", "0x1f", "%x", HEX, 4, 1},
    {"float to the end", "1.5", "%f", REAL, 3, 1},
    {"float exponent cut by the end", "2.5e", "%f", REAL, 4, 1},
    {"float stops on a letter", "2.5x", "%f", REAL, 3, 0},
    {"literal matches, then %n", "ab", "ab%n", COUNT, 2, 0},
    {"literal fails at once", "xb", "ab", NONE, 0, 0},
    {"wide word to the end", "ab", "%ls", WIDE, 2, 1},
};

int Scan(SecScanStream *stream, const char *format, Destinations destinations)
{
    char text[8] = {};
    wchar_t wide[8] = {};
    int number = 0;
    int count = 0;
    unsigned hex = 0;
    float real = 0;
    switch (destinations) {
    case NONE:
        return ScanRecord(stream, format);
    case NUMBER:
        return ScanRecord(stream, format, &number);
    case NUMBER_COUNT:
        return ScanRecord(stream, format, &number, &count);
    case COUNT:
        return ScanRecord(stream, format, &count);
    case HEX:
        return ScanRecord(stream, format, &hex);
    case REAL:
        return ScanRecord(stream, format, &real);
    case TEXT:
        return ScanRecord(stream, format, text, 8u);
    case TEXT_COUNT:
        return ScanRecord(stream, format, text, 8u, &count);
    case SMALL_TEXT:
        return ScanRecord(stream, format, text, 2u);
    case WIDE:
        return ScanRecord(stream, format, wide, 8u);
    }
    return 0;
}

class RecordAfterScan : public ::testing::TestWithParam<RecordCase> {};

TEST_P(RecordAfterScan, StringCursorAndRemainingAgree)
{
    const RecordCase &row = GetParam();
    const int length = static_cast<int>(std::strlen(row.input));
    SecScanStream stream = StringSource(row.input, static_cast<std::size_t>(length));
    Scan(&stream, row.format, row.destinations);
    EXPECT_EQ(stream.cursor - stream.block, row.consumed + row.endTakes) << row.what;
    EXPECT_EQ(stream.remaining, length - row.consumed - row.endTakes) << row.what;

    // A scan that took the end consumed everything; a second scan of the
    // record takes the end once more.
    if (row.endTakes > 0) {
        Scan(&stream, "%d", NUMBER);
        EXPECT_EQ(stream.cursor - stream.block, length + row.endTakes + 1) << row.what;
        EXPECT_EQ(stream.remaining, -row.endTakes - 1) << row.what;
    }
}

TEST_P(RecordAfterScan, FileTakenAndPositionAgree)
{
    const RecordCase &row = GetParam();
    std::FILE *file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    std::fputs(row.input, file);
    std::rewind(file);
    SecScanStream stream = {};
    stream.kind = SCAN_KIND_FILE;
    stream.file = file;
    Scan(&stream, row.format, row.destinations);
    EXPECT_EQ(stream.block, nullptr) << row.what;
    EXPECT_EQ(stream.taken, row.consumed) << row.what;
    EXPECT_EQ(std::ftell(file), row.consumed) << row.what;
    EXPECT_EQ(stream.remaining < 0 ? -stream.remaining : 0, row.endTakes) << row.what;
    std::fclose(file);
}

INSTANTIATE_TEST_SUITE_P(Rows, RecordAfterScan, ::testing::ValuesIn(kRecordCases));

} // namespace

// Bits of `kind` that no SCAN_ value names are the caller's: a scan reads
// the record as it reads one without them, and leaves them as they were.
TEST(RecordKindBits, ForeignBitsChangeNothingAndStay)
{
    const int foreign = 0x7FFFFF00;
    for (const int kind : {SCAN_KIND_FILE, 0, SCAN_KIND_STRING}) {
        std::FILE *file = std::tmpfile();
        ASSERT_NE(file, nullptr);
        std::fputs("12 34 rest", file);
        std::rewind(file);
        const char text[] = "12 34 rest";
        SecScanStream stream = {};
        stream.kind = kind | foreign;
        if (kind == SCAN_KIND_STRING) {
            stream = StringSource(text, sizeof text - 1);
            stream.kind |= foreign;
        } else {
            stream.file = kind == SCAN_KIND_FILE ? file : nullptr;
        }
        const int expected = kind == 0 ? SCAN_INPUT_END : 2;
        int first = 0;
        int second = 0;
        EXPECT_EQ(ScanRecord(&stream, "%d %d", &first, &second), expected) << kind;
        EXPECT_EQ(stream.kind & foreign, foreign) << kind;
        if (expected == 2) {
            EXPECT_EQ(first, 12);
            EXPECT_EQ(second, 34);
        }
        if (kind == SCAN_KIND_FILE) {
            EXPECT_EQ(stream.kind & ~foreign, SCAN_KIND_FILE | SCAN_BLOCK_LOADED);
            EXPECT_EQ(std::ftell(file), 5);
        }
        std::fclose(file);
    }
}
