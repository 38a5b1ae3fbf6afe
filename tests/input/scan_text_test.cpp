// Character, string and set conversions with their size arguments: narrow
// destinations that end exactly at an inaccessible page, wide ones under a
// UTF-8 locale, bracket-set parsing, and the library's mbtowc.
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <cwchar>
#include <string>
#include <type_traits>

#include "guarded_buffer.h"
#include "scan_string.h"

namespace {

constexpr unsigned char kSentinel = 0xEE;

struct TextCase {
    std::string input;
    const char *format;
    unsigned size;          // the stated size in bytes; the buffer is that big
    int result;
    std::string stored;     // the destination's leading bytes afterwards
    std::string rest;       // what stays unread
};

std::ostream &operator<<(std::ostream &out, const TextCase &row)
{
    return out << '"' << row.format << "\" size " << row.size << " on \"" << row.input << '"';
}

const std::string Z(1, '\0');

const TextCase kNarrowCases[] = {
    // %s: white space skipped first, then a word; one byte kept for the zero.
    {"abc def", "%s", 4, 1, "abc" + Z, " def"},
    {"  \t\nword next", "%s", 8, 1, "word" + Z, " next"},
    {"abcdef", "%5s", 3, 0, Z + "b", "def"},
    {"abc def", "%s", 3, 0, Z + "b", " def"},
    {"abcdef", "%3s", 8, 1, "abc" + Z, "def"},
    {"ab", "%s", 3, 1, "ab" + Z, ""},
    {"a\xff" "b c", "%s", 8, 1, "a\xff" "b" + Z, " c"},
    {std::string("a\0b c", 5), "%s", 8, 1, "a" + Z + "b" + Z, " c"},
    {"abc", "%s", 0, 0, "", "bc"},
    {"abc", "%s", 0x80000000u, 0, "", "bc"},
    {"   ", "%s", 4, -1, "", ""},
    // %c: as it comes, no terminator, exactly one character without a width.
    {" x", "%c", 1, 1, " ", "x"},
    {"xyz", "%c", 5, 1, "x", "yz"},
    {"abcd", "%3c", 3, 1, "abc", "d"},
    {"abcd", "%3c", 2, 0, Z + "b", "d"},
    {"ab", "%3c", 4, 1, "ab", ""},
    {Z, "%c", 1, 1, Z, ""},
    // %[: sets, negation, ranges, and ']' first.
    {"xyz]a", "%[^]a-c]", 8, 1, "xyz" + Z, "]a"},
    {"a", "%[^]a-c]", 8, 0, "", "a"},
    {"b", "%[^]a-c]", 8, 0, "", "b"},
    {"]]x", "%[]]", 8, 1, "]]" + Z, "x"},
    {"a-a-b", "%[a-]", 8, 1, "a-a-" + Z, "b"},
    {"za-b", "%[z-a]", 8, 1, "za-" + Z, "b"},
    {"abc-ed", "%[a-c-e]", 8, 1, "abc-e" + Z, "d"},
    {" b a", "%[^a]", 8, 1, " b " + Z, "a"},
    {"abcdef", "%2[a-z]", 8, 1, "ab" + Z, "cdef"},
    {"\xc3\xa9x", "%[\x80-\xff]", 8, 1, "\xc3\xa9" + Z, "x"},
    {"\xff\xfe", "%[\xff]", 8, 1, "\xff" + Z, "\xfe"},
    {"\x7f\x80", "%[^\x80-\xff]", 8, 1, "\x7f" + Z, "\x80"},
    {"abcdef", "%[a-z]", 4, 0, Z + "bc", "ef"},
    // Sets left open by the format: the destination is emptied.
    {"]x", "%[]", 4, 0, Z, "x"},
    {"ax", "%[a-", 4, 0, Z, "x"},
    {"ax", "%[^", 4, 0, Z, "x"},
    {"ax", "%[abc", 4, 0, Z, "x"},
    // '{' written as the conversion ends the scan untouched.
    {"ax", "%{a}", 4, 0, "", "x"},
};

class NarrowTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(NarrowTextTest, StoredBytesAndRest)
{
    const TextCase &row = GetParam();
    const std::size_t allocated = row.size == 0 || row.size > 64 ? 8 : row.size;
    GuardedBuffer buffer(allocated);
    std::memset(buffer.data(), kSentinel, allocated);
    std::string rest;
    EXPECT_EQ(ScanLeaving(&rest, row.input, row.format, buffer.chars(), row.size), row.result);
    EXPECT_EQ(rest, row.rest);
    ASSERT_LE(row.stored.size(), allocated);
    EXPECT_EQ(std::string(buffer.chars(), row.stored.size()), row.stored);
    for (std::size_t i = row.stored.size(); i < allocated; ++i) {
        ASSERT_EQ(buffer.data()[i], kSentinel) << "byte " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, NarrowTextTest, ::testing::ValuesIn(kNarrowCases));

TEST(TextSuppressed, ConsumesWithoutArguments)
{
    char word[8];
    EXPECT_EQ(ScanString("ab cd", "%*s %s", word, 8u), 1);
    EXPECT_STREQ(word, "cd");
    EXPECT_EQ(ScanString("xyz9", "%*c%*[yz]%s", word, 8u), 1);
    EXPECT_STREQ(word, "9");
    // Nothing accepted ends the scan even when suppressed.
    std::string rest;
    EXPECT_EQ(ScanLeaving(&rest, "9x", "%*[a-z]%s", word, 8u), 0);
    EXPECT_EQ(rest, "9x");
    // An open set under '*' has no destination to empty.
    EXPECT_EQ(ScanLeaving(&rest, "ab", "%*[a", word, 8u), 0);
}

TEST(TextFields, EarlierFieldsStayWhenALaterOneFails)
{
    char first[8];
    char second[3];
    std::memset(second, 'q', sizeof(second));
    EXPECT_EQ(ScanString("ok toolong", "%s %s", first, 8u, second, 3u), 1);
    EXPECT_STREQ(first, "ok");
    EXPECT_EQ(second[0], '\0');
    EXPECT_EQ(second[1], 'o');
}

// ---------------------------------------------------------------- record

// Narrow fields on a string source are measured and copied in counted loops
// that write the record back themselves; wide fields read one character at
// a time through the stream.  On plain ASCII text both must leave the same
// record, stored text and %n, scan after scan on the same record, at the
// end of the input as well.
struct RecordCase {
    const char *input;
    const char *format; // one text directive, and %n after it or not
    unsigned size;
};

const RecordCase kRecordCases[] = {
    {"abc", "%s%n", 8},      {"  ab cd", "%s%n", 8}, {"abcdef", "%3s%n", 8}, {"abcdef", "%s", 3},
    {"   ", "%s%n", 8},      {"", "%s%n", 8},        {"abc", "%c%n", 4},      {"abc", "%5c%n", 8},
    {"abcd", "%3c%n", 3},    {"aab", "%[a]%n", 8},   {"aaa", "%[a]%n", 8},    {"aaaa", "%[a]", 3},
    {"abc", "%2[a-c]%n", 8}, {"ab cd", "%*s%n", 8},  {"ab", "%*[ab]%n", 8},   {"a b", " %*c%n", 8},
    {" ab", "%s%n", 0},      {"ab", "%c%n", 0},
};

std::ostream &operator<<(std::ostream &out, const RecordCase &row)
{
    return out << '"' << row.format << "\" size " << row.size << " on \"" << row.input << '"';
}

// The same format with the text directive made wide by an 'l'.
std::string Widened(const char *format)
{
    std::string wide;
    for (const char *p = format; *p != '\0'; ++p) {
        wide += *p;
        if (*p != '%') {
            continue;
        }
        while (p[1] == '*' || (p[1] >= '0' && p[1] <= '9')) {
            wide += *++p;
        }
        if (p[1] == 's' || p[1] == 'c' || p[1] == '[') {
            wide += 'l';
        }
    }
    return wide;
}

struct RecordSeen {
    int result;
    long consumed; // cursor - block
    int remaining;
    int count;     // what %n stored
    std::wstring stored;
};

template <typename Element>
RecordSeen ScanAndSee(SecScanStream *stream, const char *format, const RecordCase &row, Element *dest)
{
    int count = -1;
    RecordSeen seen;
    seen.result = std::strchr(format, '*') != nullptr ? ScanRecord(stream, format, &count)
                                                      : ScanRecord(stream, format, dest, row.size, &count);
    seen.consumed = stream->cursor - stream->block;
    seen.remaining = stream->remaining;
    seen.count = count;
    for (unsigned i = 0; i < row.size; ++i) {
        seen.stored += static_cast<wchar_t>(static_cast<std::make_unsigned_t<Element>>(dest[i]));
    }
    return seen;
}

class RecordTest : public ::testing::TestWithParam<RecordCase> {};

TEST_P(RecordTest, CountedLoopsLeaveWhatOneCharacterAtATimeLeaves)
{
    const RecordCase &row = GetParam();
    const std::string wideFormat = Widened(row.format);
    const std::size_t length = std::strlen(row.input);
    SecScanStream narrowStream = StringSource(row.input, length);
    SecScanStream wideStream = StringSource(row.input, length);
    for (int scan = 0; scan < 2; ++scan) {
        std::string narrow(row.size, 'q');
        std::wstring wide(row.size, L'q');
        const RecordSeen counted = ScanAndSee(&narrowStream, row.format, row, narrow.data());
        const RecordSeen single = ScanAndSee(&wideStream, wideFormat.c_str(), row, wide.data());
        EXPECT_EQ(counted.result, single.result) << "scan " << scan;
        EXPECT_EQ(counted.consumed, single.consumed) << "scan " << scan;
        EXPECT_EQ(counted.remaining, single.remaining) << "scan " << scan;
        EXPECT_EQ(counted.count, single.count) << "scan " << scan;
        EXPECT_EQ(counted.stored, single.stored) << "scan " << scan;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, RecordTest, ::testing::ValuesIn(kRecordCases));

// ---------------------------------------------------------------- wide

class WideTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (std::setlocale(LC_ALL, "C.UTF-8") == nullptr) {
            GTEST_SKIP() << "no C.UTF-8 locale";
        }
    }
    void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

struct WideCase {
    std::string input;
    const char *format;
    unsigned size; // in wide characters; the buffer is that big
    int result;
    std::wstring stored;
    std::string rest;
};

const std::wstring WZ(1, L'\0');

const WideCase kWideCases[] = {
    {"\xc3\xa9 x", "%ls", 2, 1, L"\u00e9" + WZ, " x"},
    {"\xe2\x82\xac", "%lc", 1, 1, L"\u20ac", ""},
    {"a\xf0\x9f\x98\x80z", "%3lc", 3, 1, L"a\U0001F600z", ""},
    {"ab", "%S", 4, 1, L"ab" + WZ, ""},
    {"q", "%C", 1, 1, L"q", ""},
    {"hi", "%ws", 3, 1, L"hi" + WZ, ""},
    {"hi", "%wc", 1, 1, L"h", "i"},
    {"abc1", "%l[a-z]", 8, 1, L"abc" + WZ, "1"},
    // Room counts wide characters, one kept for the zero.
    {"ab", "%ls", 2, 0, WZ, ""},
    {"ab", "%ls", 0x20000000u, 0, L"", "b"},
    // Invalid and cut-off sequences give '?' and read no further than sense.
    {"\xc3" "A", "%ls", 4, 1, L"?A" + WZ, ""},
    {"\xc3 b", "%ls", 4, 1, L"?" + WZ, " b"},
    {"\xc3" "5", "%ls", 4, 1, L"?5" + WZ, ""},
    {"\xff" "b", "%ls", 4, 1, L"?b" + WZ, ""},
    {"\x80" "b", "%ls", 4, 1, L"?b" + WZ, ""},
    {"\xe2\x82", "%ls", 4, 1, L"?" + WZ, ""},
    {"\xe2\x82" "x", "%ls", 4, 1, L"?x" + WZ, ""},
    {std::string("\0", 1), "%lc", 1, 1, L"?", ""},
};

std::ostream &operator<<(std::ostream &out, const WideCase &row)
{
    return out << '"' << row.format << "\" size " << row.size << " on \"" << row.input << '"';
}

class WideRowsTest : public WideTextTest, public ::testing::WithParamInterface<WideCase> {};

TEST_P(WideRowsTest, StoredCharactersAndRest)
{
    const WideCase &row = GetParam();
    const std::size_t elements = row.size == 0 || row.size > 64 ? 8 : row.size;
    GuardedBuffer buffer(elements * sizeof(wchar_t));
    std::memset(buffer.data(), kSentinel, buffer.size());
    std::string rest;
    EXPECT_EQ(ScanLeaving(&rest, row.input, row.format, buffer.data(), row.size), row.result);
    EXPECT_EQ(rest, row.rest);
    ASSERT_LE(row.stored.size(), elements);
    std::wstring stored(row.stored.size(), L'\0');
    std::memcpy(stored.data(), buffer.data(), stored.size() * sizeof(wchar_t));
    EXPECT_EQ(stored, row.stored);
    for (std::size_t i = row.stored.size() * sizeof(wchar_t); i < buffer.size(); ++i) {
        ASSERT_EQ(buffer.data()[i], kSentinel) << "byte " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, WideRowsTest, ::testing::ValuesIn(kWideCases));

TEST_F(WideTextTest, PrefixesDecideTheKind)
{
    char narrow[4];
    std::memset(narrow, kSentinel, sizeof(narrow));
    EXPECT_EQ(ScanString("ab", "%hS", narrow, 4u), 1);
    EXPECT_STREQ(narrow, "ab");
    // 'l' on a set makes it wide; the set tests single bytes only.
    wchar_t wide[4];
    EXPECT_EQ(ScanString("\xc3\xa9!", "%l[\xc3]", wide, 4u), 1);
    EXPECT_EQ(wide[0], L'\u00e9');
    EXPECT_EQ(wide[1], L'\0');
}

// The engine converts with a state of its own: a character left half-way in
// the C library's hidden state by someone else does not disturb it.
TEST_F(WideTextTest, HiddenConversionStateIsNotShared)
{
    wchar_t ignored;
    ASSERT_EQ(std::mbrtowc(&ignored, "\xe2", 1, nullptr), static_cast<std::size_t>(-2));
    wchar_t wide[4];
    EXPECT_EQ(ScanString("\xc3\xa9", "%ls", wide, 4u), 1);
    EXPECT_EQ(wide[0], L'\u00e9');
    std::mbstate_t reset{};
    std::mbrtowc(nullptr, nullptr, 0, &reset);
}

TEST(WideTextOneByteLocale, HighBytesBecomeQuestionMarks)
{
    ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr);
    if (MB_CUR_MAX != 1) {
        GTEST_SKIP() << "the C locale here has multibyte characters";
    }
    wchar_t wide[4];
    EXPECT_EQ(ScanString("\xc3\xa9z", "%ls", wide, 4u), 1);
    EXPECT_EQ(wide[0], L'?');
    EXPECT_EQ(wide[1], L'?');
    EXPECT_EQ(wide[2], L'z');
    EXPECT_EQ(wide[3], L'\0');
}

// ---------------------------------------------------------------- mbtowc

TEST_F(WideTextTest, MbtowcKeepsTheStandardContract)
{
    wchar_t wc = 0;
    EXPECT_EQ(mbtowc(&wc, "\xc3\xa9z", 3), 2);
    EXPECT_EQ(wc, L'\u00e9');
    EXPECT_EQ(mbtowc(&wc, "a", 1), 1);
    EXPECT_EQ(mbtowc(nullptr, "a", 1), 1);
    EXPECT_EQ(mbtowc(&wc, "", 1), 0);
    EXPECT_EQ(mbtowc(&wc, nullptr, 0), 0); // no encoding keeps a shift state
    EXPECT_EQ(mbtowc(&wc, "\xff", 1), -1);
    EXPECT_EQ(mbtowc(&wc, "\xc3\xa9", 0), -1);
    // An incomplete sequence is -1, and leaves nothing behind for the next
    // call: a shared state would now turn 'a' into an error.
    EXPECT_EQ(mbtowc(&wc, "\xe2\x82", 2), -1);
    EXPECT_EQ(mbtowc(&wc, "a", 1), 1);
    EXPECT_EQ(wc, L'a');
}

} // namespace
