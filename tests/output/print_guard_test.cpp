// The four print functions and the engine with destinations that end at an
// inaccessible page: a byte stored at or past the stated size faults.  Each
// row also names the bytes its result promises and where the untouched part
// of the buffer starts, which must still hold the old pattern.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <string_view>

#include "guarded_buffer.h"
#include "kxbounds.h"

namespace {

using namespace std::string_view_literals;

// The byte 0xEE appears in no row's expected text, so a position that still holds it after the
// call was either left alone or rewritten with the same value.
constexpr unsigned char kOld = 0xEE;
// Sizes above MAX_STR_LEN must be refused before anything is stored, so a few real bytes are
// enough to show that the pattern survived.
constexpr std::size_t kAllocatedForHugeSizes = 16;

// Counted and Truncated take their values directly. The other three take a va_list, and that split
// decides whether CallWith makes the call itself or goes through CallList.
enum class Entry { Engine, Counted, CountedList, Truncated, TruncatedList };

// The name goes into the failure trace built by RowName. The final return covers a value outside
// the enumerators, since the switch has no default.
const char *EntryName(Entry entry)
{
    switch (entry) {
    case Entry::Engine:
        return "SecVsnprintfImpl";
    case Entry::Counted:
        return "snprintf_s";
    case Entry::CountedList:
        return "vsnprintf_s";
    case Entry::Truncated:
        return "snprintf_truncated_s";
    case Entry::TruncatedList:
        return "vsnprintf_truncated_s";
    }
    return "?";
}

// The arguments a row passes; formats take them in this order.
enum class Args { None, IntString, Int, WideChar, WideString, BadWideChar, BadWideString, NullWideString };

const wchar_t kWideText[] = L"h\u00e9llo\u20ac"; // 6 characters, 9 bytes in UTF-8
const wchar_t kBadWideText[] = {L'a', L'b', static_cast<wchar_t>(0xD800), L'c', 0};

// One call and everything it must leave behind. The format and args have to agree, because the
// values travel through C variadic calls that do not check types.
struct Row {
    const char *what;
    Entry entry;
    // Passes a null destination while the real buffer is still allocated, so the pattern check
    // runs on these rows too.
    bool nullDest;
    // Handed to the function as it stands, and also the real allocation unless it exceeds
    // MAX_STR_LEN. The first byte past it is then the guard page.
    std::size_t destSize;
    std::size_t count; // the counted forms only
    const char *format;
    Args args;
    // Engine rows tell PRINT_TRUNCATED from PRINT_ERROR, while the counted forms return -1 for
    // both. For the truncating forms a cut is a success: 8 characters into 8 bytes give 7.
    int expected;
    // Includes the terminator and any bytes left behind it, so the literals need the sv suffix to
    // keep embedded NULs. Eight characters counted into 8 bytes give "\0  42|a\0": the engine
    // filled the buffer, then the first byte was cleared.
    std::string_view bytes;   // the leading bytes the result promises
    // Bytes between the end of `bytes` and this index are not checked. For "ab%n" in 8 bytes, a
    // and b are stored and a is then overwritten by NUL, so `bytes` covers 0 and 1 and the pattern
    // must hold from 2 to 7.
    std::size_t untouchedFrom; // from here to the end, the old pattern
};

int CallList(const Row &row, char *dest, ...)
{
    va_list args;
    va_start(args, dest);
    int result = 0;
    switch (row.entry) {
    case Entry::Engine:
        result = SecVsnprintfImpl(dest, row.destSize, row.format, args);
        break;
    case Entry::CountedList:
        result = vsnprintf_s(dest, row.destSize, row.count, row.format, args);
        break;
    case Entry::TruncatedList:
        result = vsnprintf_truncated_s(dest, row.destSize, row.format, args);
        break;
    case Entry::Counted:
    case Entry::Truncated:
        ADD_FAILURE() << "not a list form";
        break;
    }
    va_end(args);
    return result;
}

// The formats come from the table; with no values after them the compiler
// cannot tell them from a string that an attacker chose.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-security"
template <typename... Values>
int CallWith(const Row &row, char *dest, Values... values)
{
    switch (row.entry) {
    case Entry::Counted:
        return snprintf_s(dest, row.destSize, row.count, row.format, values...);
    case Entry::Truncated:
        return snprintf_truncated_s(dest, row.destSize, row.format, values...);
    default:
        return CallList(row, dest, values...);
    }
}
#pragma GCC diagnostic pop

// Turns the row's run-time choice of arguments into a compile-time one: each case instantiates
// CallWith with the types its formats expect.
int Call(const Row &row, char *dest)
{
    switch (row.args) {
    case Args::None:
        return CallWith(row, dest);
    case Args::IntString:
        return CallWith(row, dest, 42, "ab");
    case Args::Int:
        return CallWith(row, dest, 42);
    case Args::WideChar:
        // %lc reads a wint_t, so the cast fixes the type passed. 0xE9 takes two bytes in UTF-8, C3
        // A9, which lets a row cut it in half.
        return CallWith(row, dest, static_cast<wint_t>(0xE9));
    case Args::WideString:
        return CallWith(row, dest, kWideText);
    case Args::BadWideChar:
        return CallWith(row, dest, static_cast<wint_t>(0xD800));
    case Args::BadWideString:
        return CallWith(row, dest, kBadWideText);
    case Args::NullWideString:
        // A bare nullptr would be deduced as nullptr_t and passed on as a void pointer. The cast
        // makes it the wide string pointer that %ls reads.
        return CallWith(row, dest, static_cast<const wchar_t *>(nullptr));
    }
    return 0;
}

// Fills the buffer with the pattern, makes the call, then compares the result, the promised bytes
// and the untouched tail. A store past the allocation faults during the call itself, before any
// comparison.
void CheckRow(const Row &row)
{
    // A stated size past the limit gets a small real buffer: nothing may be
    // written to it at all.
    const std::size_t allocated = row.destSize > MAX_STR_LEN ? kAllocatedForHugeSizes : row.destSize;
    GuardedBuffer buffer(allocated);
    std::memset(buffer.data(), kOld, allocated);
    char *dest = row.nullDest ? nullptr : buffer.chars();

    // EXPECT rather than ASSERT, so a wrong result still lets the buffer checks below run and show
    // what was written.
    EXPECT_EQ(Call(row, dest), row.expected);
    // Guards the next comparison: a row promising more bytes than were allocated would otherwise
    // make the test itself read into the guard page.
    ASSERT_LE(row.bytes.size(), allocated);
    EXPECT_EQ(std::string_view(buffer.chars(), row.bytes.size()), row.bytes);
    // Rows that must write nothing start at 0 and so check the whole buffer. The loop stops at the
    // first changed byte.
    for (std::size_t i = row.untouchedFrom; i < allocated; ++i) {
        ASSERT_EQ(buffer.data()[i], kOld) << "byte " << i << " written";
    }
}

// Labels such as "exact fit" occur in several rows, so the entry point, format and sizes are added
// to tell them apart. A null format is shown as "null" because a std::string cannot be built from
// a null pointer.
std::string RowName(const Row &row)
{
    return std::string(EntryName(row.entry)) + ": " + row.what + " (format \"" + (row.format ? row.format : "null") +
           "\", destSize " + std::to_string(row.destSize) + ", count " + std::to_string(row.count) + ")";
}

// The smallest size CheckRow treats as past the limit, so these rows test the boundary itself.
constexpr std::size_t kOverLimit = MAX_STR_LEN + 1;

// "%5d|%s" of 42 and "ab" is the 8 characters "   42|ab".
const Row kNarrowRows[] = {
    // The engine.
    {"fits with room", Entry::Engine, false, 12, 0, "%5d|%s", Args::IntString, 8, "   42|ab\0"sv, 9},
    {"exact fit", Entry::Engine, false, 9, 0, "%5d|%s", Args::IntString, 8, "   42|ab\0"sv, 9},
    {"one too long", Entry::Engine, false, 8, 0, "%5d|%s", Args::IntString, PRINT_TRUNCATED, "   42|a\0"sv, 8},
    {"size 1", Entry::Engine, false, 1, 0, "%5d|%s", Args::IntString, PRINT_TRUNCATED, "\0"sv, 1},
    {"size 1, empty output", Entry::Engine, false, 1, 0, "", Args::None, 0, "\0"sv, 1},
    {"invalid directive after text", Entry::Engine, false, 8, 0, "ab%n", Args::None, PRINT_ERROR, "\0b"sv, 2},
    {"format ends in a directive", Entry::Engine, false, 8, 0, "ab%5", Args::None, PRINT_ERROR, "\0b"sv, 2},
    {"size 0", Entry::Engine, false, 0, 0, "ab", Args::None, PRINT_ERROR, ""sv, 0},
    {"size over the limit", Entry::Engine, false, kOverLimit, 0, "ab", Args::None, PRINT_ERROR, ""sv, 0},
    {"null format", Entry::Engine, false, 8, 0, nullptr, Args::None, PRINT_ERROR, ""sv, 0},
    {"null dest", Entry::Engine, true, 8, 0, "ab", Args::None, PRINT_ERROR, ""sv, 0},

    // snprintf_s: a count below destSize cuts quietly at the count.
    {"count fits exactly", Entry::Counted, false, 16, 8, "%5d|%s", Args::IntString, 8, "   42|ab\0"sv, 9},
    {"count one short", Entry::Counted, false, 16, 7, "%5d|%s", Args::IntString, -1, "   42|a\0"sv, 8},
    {"count 0", Entry::Counted, false, 16, 0, "%5d|%s", Args::IntString, -1, "\0"sv, 1},
    {"count 0, empty output", Entry::Counted, false, 16, 0, "", Args::None, 0, "\0"sv, 1},
    {"count equals destSize, fits", Entry::Counted, false, 9, 9, "%5d|%s", Args::IntString, 8, "   42|ab\0"sv, 9},
    {"count at destSize, one too long", Entry::Counted, false, 8, 8, "%5d|%s", Args::IntString, -1,
     "\0  42|a\0"sv, 8},
    {"count above destSize, too long", Entry::Counted, false, 8, 100, "%5d|%s", Args::IntString, -1,
     "\0  42|a\0"sv, 8},
    {"count past the limit", Entry::Counted, false, 8, MAX_STR_LEN, "ab", Args::None, -1, "\0"sv, 1},
    {"largest count", Entry::Counted, false, 8, MAX_STR_LEN - 1, "ab", Args::None, 2, "ab\0"sv, 3},
    {"invalid directive", Entry::Counted, false, 8, 7, "ab%n", Args::None, -1, "\0b"sv, 2},
    {"null format", Entry::Counted, false, 8, 7, nullptr, Args::None, -1, "\0"sv, 1},
    {"destSize 0", Entry::Counted, false, 0, 0, "ab", Args::None, -1, ""sv, 0},
    {"destSize over the limit", Entry::Counted, false, kOverLimit, 5, "ab", Args::None, -1, ""sv, 0},
    {"null dest", Entry::Counted, true, 8, 7, "ab", Args::None, -1, ""sv, 0},

    {"count fits exactly", Entry::CountedList, false, 16, 4, "[%d]", Args::Int, 4, "[42]\0"sv, 5},
    {"count one short", Entry::CountedList, false, 16, 3, "[%d]", Args::Int, -1, "[42\0"sv, 4},
    {"one too long", Entry::CountedList, false, 4, 10, "[%d]", Args::Int, -1, "\0" "42\0"sv, 4},
    {"exact fit", Entry::CountedList, false, 5, 10, "[%d]", Args::Int, 4, "[42]\0"sv, 5},

    // The truncating forms keep destSize - 1 characters.
    {"exact fit", Entry::Truncated, false, 9, 0, "%5d|%s", Args::IntString, 8, "   42|ab\0"sv, 9},
    {"room left", Entry::Truncated, false, 10, 0, "%5d|%s", Args::IntString, 8, "   42|ab\0"sv, 9},
    {"one too long", Entry::Truncated, false, 8, 0, "%5d|%s", Args::IntString, 7, "   42|a\0"sv, 8},
    {"size 1", Entry::Truncated, false, 1, 0, "%5d|%s", Args::IntString, 0, "\0"sv, 1},
    {"invalid directive", Entry::Truncated, false, 8, 0, "ab%n", Args::None, -1, "\0b"sv, 2},
    {"null format", Entry::Truncated, false, 8, 0, nullptr, Args::None, -1, "\0"sv, 1},
    {"destSize 0", Entry::Truncated, false, 0, 0, "ab", Args::None, -1, ""sv, 0},
    {"destSize over the limit", Entry::Truncated, false, kOverLimit, 0, "ab", Args::None, -1, ""sv, 0},
    {"null dest", Entry::Truncated, true, 8, 0, "ab", Args::None, -1, ""sv, 0},

    {"exact fit", Entry::TruncatedList, false, 5, 0, "[%d]", Args::Int, 4, "[42]\0"sv, 5},
    {"one too long", Entry::TruncatedList, false, 4, 0, "[%d]", Args::Int, 3, "[42\0"sv, 4},
    {"null format", Entry::TruncatedList, false, 4, 0, nullptr, Args::None, -1, "\0"sv, 1},
    {"destSize 0", Entry::TruncatedList, false, 0, 0, "[%d]", Args::Int, -1, ""sv, 0},
};

// Under a UTF-8 locale "%ls" of kWideText writes h, C3 A9, l, l, o, E2 82 AC;
// width and precision count wide characters, and a cut may split a character.
const Row kWideRows[] = {
    {"character", Entry::Truncated, false, 3, 0, "%lc", Args::WideChar, 2, "\xC3\xA9\0"sv, 3},
    {"character cut", Entry::Truncated, false, 2, 0, "%lc", Args::WideChar, 1, "\xC3\0"sv, 2},
    {"width in characters", Entry::Truncated, false, 8, 0, "%3lc|", Args::WideChar, 5, "  \xC3\xA9|\0"sv, 6},
    {"left, width in characters", Entry::Engine, false, 8, 0, "%-3lc|", Args::WideChar, 5, "\xC3\xA9  |\0"sv, 6},
    {"string, exact fit", Entry::Truncated, false, 10, 0, "%ls", Args::WideString, 9,
     "h\xC3\xA9llo\xE2\x82\xAC\0"sv, 10},
    {"string, last character cut after 2 bytes", Entry::Truncated, false, 9, 0, "%ls", Args::WideString, 8,
     "h\xC3\xA9llo\xE2\x82\0"sv, 9},
    {"string, last character cut after 1 byte", Entry::Engine, false, 8, 0, "%ls", Args::WideString,
     PRINT_TRUNCATED, "h\xC3\xA9llo\xE2\0"sv, 8},
    {"precision in characters", Entry::Truncated, false, 8, 0, "%.2ls|", Args::WideString, 4, "h\xC3\xA9|\0"sv, 5},
    {"width in characters", Entry::Truncated, false, 16, 0, "%8ls", Args::WideString, 11,
     "  h\xC3\xA9llo\xE2\x82\xAC\0"sv, 12},
    {"count cuts quietly", Entry::Counted, false, 16, 4, "%ls", Args::WideString, -1, "h\xC3\xA9l\0"sv, 5},
    {"count cuts a character", Entry::Counted, false, 16, 2, "%ls", Args::WideString, -1, "h\xC3\0"sv, 3},
    {"too long for destSize", Entry::CountedList, false, 6, 20, "%ls", Args::WideString, -1, "\0"sv, 6},
    {"null string", Entry::TruncatedList, false, 8, 0, "%ls", Args::NullWideString, 6, "(null)\0"sv, 7},
    {"null string, precision", Entry::Truncated, false, 8, 0, "%.3ls", Args::NullWideString, 3, "(nu\0"sv, 4},
    {"no multibyte form", Entry::Truncated, false, 8, 0, "x%lc", Args::BadWideChar, -1, "\0"sv, 1},
    {"no multibyte form", Entry::Counted, false, 8, 7, "x%lc", Args::BadWideChar, -1, "\0"sv, 1},
    {"no multibyte form in a string", Entry::Engine, false, 8, 0, "%ls", Args::BadWideString, PRINT_ERROR,
     "\0b"sv, 2},
};

class PrintGuardNarrow : public ::testing::TestWithParam<Row> {};

TEST_P(PrintGuardNarrow, NothingAtOrPastTheSize)
{
    // Parameterized tests are numbered by default, so this trace is what names the row. It must be
    // in scope before CheckRow, where the failures are raised.
    SCOPED_TRACE(RowName(GetParam()));
    CheckRow(GetParam());
}

// The rows are copied into the generator. Their pointers and views refer to string literals, which
// outlive every test.
INSTANTIATE_TEST_SUITE_P(Rows, PrintGuardNarrow, ::testing::ValuesIn(kNarrowRows));

// The locale belongs to the whole process, so it is switched once before the first wide row and
// put back after the last, leaving other suites as they were.
class PrintGuardWide : public ::testing::TestWithParam<Row> {
protected:
    static void SetUpTestSuite()
    {
        const char *old = std::setlocale(LC_ALL, nullptr);
        // The text setlocale returns may be overwritten by the next setlocale call, so it is
        // copied before the switch below.
        savedLocale_ = old ? old : "C";
        // A failed setlocale returns null and leaves the locale unchanged. The outcome is kept for
        // each test to check.
        utf8_ = std::setlocale(LC_ALL, "C.UTF-8") != nullptr;
    }
    static void TearDownTestSuite() { std::setlocale(LC_ALL, savedLocale_.c_str()); }

    // Static because each row gets a new fixture object, while the suite's set-up and tear-down
    // share one saved state.
    static inline std::string savedLocale_;
    static inline bool utf8_ = false;
};

TEST_P(PrintGuardWide, NothingAtOrPastTheSize)
{
    // A missing locale fails the row instead of skipping it, since the expected bytes hold only
    // for UTF-8 conversion.
    ASSERT_TRUE(utf8_) << "the C.UTF-8 locale is missing";
    SCOPED_TRACE(RowName(GetParam()));
    CheckRow(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Rows, PrintGuardWide, ::testing::ValuesIn(kWideRows));

// A precision bounds the read as well: text that ends at the guard page with
// no terminator is read no further than the precision lets it.
TEST(PrintGuardRead, PrecisionStopsTheReadOfUnterminatedText)
{
    // Exactly ten letters and no terminator: looking for an eleventh byte would touch the guard
    // page.
    GuardedBuffer narrow(10);
    std::memcpy(narrow.data(), "ABCDEFGHIJ", 10);
    const wchar_t wideText[3] = {L'x', L'y', L'z'};
    GuardedBuffer wide(sizeof wideText);
    std::memcpy(wide.data(), wideText, sizeof wideText);
    // The block ends on a page boundary and its size is a multiple of wchar_t, so its start is
    // suitably aligned.
    const auto *wideAtGuard = reinterpret_cast<const wchar_t *>(wide.data());

    char dest[32];
    // The first precision stops inside the text, while the other two end exactly at its last
    // character. The result is 4 + 1 + 10 + 1 + 3 = 19, well within 32 bytes, so truncation plays
    // no part.
    EXPECT_EQ(snprintf_truncated_s(dest, sizeof dest, "%.4s|%.10s|%.3ls", narrow.chars(), narrow.chars(), wideAtGuard),
              19);
    EXPECT_STREQ(dest, "ABCD|ABCDEFGHIJ|xyz");
}

} // namespace

// Strings are read in aligned blocks where that is safe: text that ends
// with its terminator as the last byte before the guard page, at every
// length over a few blocks (so at every alignment of its start), is put
// whole when it fits and cut when it does not, into destinations that end
// at a guard page too, with a width on either side.
TEST(PrintGuardRead, TerminatedTextEndingAtTheGuardPage)
{
    for (std::size_t length = 0; length <= 70; ++length) {
        // One byte more than the text puts the terminator last before the guard page. Each longer
        // length moves the start back by one byte.
        GuardedBuffer source(length + 1);
        for (std::size_t i = 0; i < length; ++i) {
            // The letters repeat only every 26 positions, so a block copied to the wrong offset or
            // copied twice shows up in the comparison.
            source.data()[i] = static_cast<unsigned char>('a' + i % 26);
        }
        source.data()[length] = '\0';
        const std::string text(source.chars(), length);
        // For length 10 these are 12, 11, 10, 6 and 1, and "%s" keeps 10, 10, 9, 5 and 0
        // characters: a spare byte, an exact fit, one short, about half, and the terminator alone.
        for (const std::size_t size : {length + 2, length + 1, length, length / 2 + 1, std::size_t{1}}) {
            // Happens when length is 0. Without the skip, size - 1 below would wrap to the largest
            // value and the buffer would have no room for a terminator.
            if (size == 0) {
                continue;
            }
            // The width pads only texts shorter than 3, so "a" becomes "a  |" or "  a|". The bar
            // shows where the text was taken to end.
            for (const char *format : {"%s", "%-3s|", "%3s|"}) {
                SCOPED_TRACE(std::string(format) + " of " + std::to_string(length) + " bytes into " +
                             std::to_string(size));
                char whole[128];
                // The C library supplies the expected output and its full length. The longest is
                // 70 letters and a bar, so 128 bytes hold it uncut.
                const int wholeLength = std::snprintf(whole, sizeof whole, format, source.chars());
                GuardedBuffer dest(size);
                std::memset(dest.data(), 0x55, size);
                const int result = snprintf_truncated_s(dest.chars(), size, format, source.chars());
                // The expected cut: 11 characters into 10 bytes keep 9, and into 12 bytes keep all
                // 11.
                const auto kept = std::min(static_cast<std::size_t>(wholeLength), size - 1);
                EXPECT_EQ(result, static_cast<int>(kept));
                // Building the string from dest reads up to its first NUL, so a match also proves
                // the terminator sits at index `kept`. With no NUL in the buffer the read would
                // run into the guard page.
                EXPECT_EQ(std::string(dest.chars()), std::string(whole, kept));
                // After a cut or an exact fit the terminator is the last byte and nothing is left
                // to check. The loop has work for "%s" into length + 2, where one byte must still
                // be 0x55.
                for (std::size_t i = kept + 1; i < size; ++i) {
                    EXPECT_EQ(dest.data()[i], 0x55) << "byte " << i << " written after the terminator";
                }
            }
        }
    }
}
