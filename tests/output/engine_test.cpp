// The engine's frame: the grammar and its invalid directives, flags, widths
// and precisions with their bounds, size letters and the 'I' rules, and the
// end of the call (exact fit, truncation, errors, argument tests).
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

#include "guarded_buffer.h"
#include "kxbounds.h"
#include "print_rows.h"

namespace {

TEST(EngineGrammar, OrdinaryTextAndPercent)
{
    const PrintRow rows[] = {
        ENGINE_ROW(8, 0, "", ""),
        ENGINE_ROW(8, 3, "abc", "abc"),
        ENGINE_ROW(8, 1, "%", "%%"),
        ENGINE_ROW(16, 6, "100%x5", "100%%x%d", 5),
        ENGINE_ROW(16, 3, "%%5", "%%%%%d", 5),
        // A conversion reads the next byte as ordinary text.
        ENGINE_ROW(16, 4, "7x8y", "%dx%dy", 7, 8),
        // Bytes of no class, 0x80 to 0xFF and control bytes, are text.
        ENGINE_ROW(16, 4, "\x80\xff\x01\x7f", "\x80\xff\x01\x7f"),
        ENGINE_ROW(16, 3, "\xe9" "5\xe9", "\xe9%d\xe9", 5),
        // N is accepted and changes nothing.
        ENGINE_ROW(16, 2, "42", "%Nd", 42),
    };
    CheckEngineRows(rows);
}

TEST(EngineGrammar, InvalidDirectives)
{
    const PrintRow rows[] = {
        ENGINE_ROW(16, PRINT_ERROR, "", "%n", static_cast<int *>(nullptr)),
        ENGINE_ROW(16, PRINT_ERROR, "", "%a", 1.0),
        ENGINE_ROW(16, PRINT_ERROR, "", "%A", 1.0),
        ENGINE_ROW(16, PRINT_ERROR, "", "%k"),
        ENGINE_ROW(16, PRINT_ERROR, "", "ab%n"),
        // The format ends inside a directive.
        ENGINE_ROW(16, PRINT_ERROR, "", "%"),
        ENGINE_ROW(16, PRINT_ERROR, "", "ab%"),
        ENGINE_ROW(16, PRINT_ERROR, "", "%5"),
        ENGINE_ROW(16, PRINT_ERROR, "", "%-"),
        ENGINE_ROW(16, PRINT_ERROR, "", "%."),
        ENGINE_ROW(16, PRINT_ERROR, "", "%.5"),
        ENGINE_ROW(16, PRINT_ERROR, "", "%l"),
        ENGINE_ROW(16, PRINT_ERROR, "", "%I64"),
        ENGINE_ROW(16, PRINT_ERROR, "", "%hh"),
        // '%' inside a directive, '*' after digits, a second '.', a flag
        // after the '.', and anything but a size or conversion after a size.
        ENGINE_ROW(16, PRINT_ERROR, "", "%5%"),
        ENGINE_ROW(16, PRINT_ERROR, "", "%#%"),
        ENGINE_ROW(16, PRINT_ERROR, "", "%5*d", 1, 2),
        ENGINE_ROW(16, PRINT_ERROR, "", "%.5*d", 1, 2),
        ENGINE_ROW(16, PRINT_ERROR, "", "%*.**d", 1, 2, 3),
        ENGINE_ROW(16, PRINT_ERROR, "", "%..5d", 1),
        ENGINE_ROW(16, PRINT_ERROR, "", "%.-5d", 1),
        ENGINE_ROW(16, PRINT_ERROR, "", "%l5d", 1),
        ENGINE_ROW(16, PRINT_ERROR, "", "%l.d", 1),
        ENGINE_ROW(16, PRINT_ERROR, "", "%l*d", 1, 2),
        ENGINE_ROW(16, PRINT_ERROR, "", "%l-d", 1),
        ENGINE_ROW(16, PRINT_ERROR, "", "%l%"),
    };
    CheckEngineRows(rows);
}

TEST(EngineFields, FlagsAndWidths)
{
    const PrintRow rows[] = {
        ENGINE_ROW(16, 5, "   42", "%5d", 42),
        ENGINE_ROW(16, 6, "42   |", "%-5d|", 42),
        ENGINE_ROW(16, 5, "-0042", "%05d", -42),
        ENGINE_ROW(16, 5, "-42  ", "%-05d", -42),
        ENGINE_ROW(16, 5, "-42  ", "%0-5d", -42),
        ENGINE_ROW(16, 5, "00005", "%00000005d", 5),
        ENGINE_ROW(16, 2, "42", "%1d", 42),
        ENGINE_ROW(16, 2, "+0", "%+d", 0),
        ENGINE_ROW(16, 2, " 5", "% d", 5),
        ENGINE_ROW(16, 2, "+5", "% +d", 5),
        ENGINE_ROW(16, 3, "+05", "%+03d", 5),
        ENGINE_ROW(16, 3, " 05", "% 03d", 5),
        ENGINE_ROW(16, 1, "5", "%+u", 5u),
        ENGINE_ROW(16, 3, "+42", "%--+-d", 42) /* flags repeat, in any order */,
        // A '*' width: negative is left-justified, digits after it go on.
        ENGINE_ROW(16, 7, "1      ", "%*d", -7, 1),
        ENGINE_ROW(16, 7, "      1", "%*d", 7, 1),
        ENGINE_ROW(64, 35, "                                  1", "%*5d", 3, 1),
        ENGINE_ROW(64, 35, "1                                  ", "%*5d", -3, 1),
        // A flag after a width starts a new width.
        ENGINE_ROW(16, 3, "1  ", "%5-3d", 1),
        ENGINE_ROW(16, 8, "     007", "%08.3d", 7),
        ENGINE_ROW(16, 6, "   007", "%*.*d", 6, 3, 7),
        ENGINE_ROW(16, 4, "7 ab", "%.*d %s", 1, 7, "ab"),
    };
    CheckEngineRows(rows);
}

TEST(EngineFields, WidthAndPrecisionBounds)
{
    const PrintRow rows[] = {
        // Largest widths: accepted, and then far too long for the buffer.
        ENGINE_ROW(16, PRINT_TRUNCATED, "               ", "%214748369d", 1),
        ENGINE_ROW(16, PRINT_TRUNCATED, "               ", "%*d", 214748360, 1),
        ENGINE_ROW(16, PRINT_TRUNCATED, "1              ", "%*d", -214748360, 1),
        ENGINE_ROW(16, PRINT_ERROR, "", "%214748370d", 1),
        ENGINE_ROW(16, PRINT_ERROR, "", "%1000000000d", 1),
        ENGINE_ROW(16, PRINT_ERROR, "", "%99999999999999999999d", 1),
        ENGINE_ROW(16, PRINT_ERROR, "", "%*d", 214748361, 1),
        ENGINE_ROW(16, PRINT_ERROR, "", "%*d", -214748361, 1),
        ENGINE_ROW(16, PRINT_ERROR, "", "%*d", INT_MAX, 1),
        ENGINE_ROW(16, PRINT_ERROR, "", "%*d", INT_MIN, 1),
        // Digits after a '*' width continue it and are bounded alike.
        ENGINE_ROW(16, PRINT_ERROR, "", "%*0d", 21474837, 1),
        ENGINE_ROW(16, PRINT_TRUNCATED, "               ", "%*9d", 21474836, 1),
        // The precision has the same bounds (an integer uses at most 512).
        ENGINE_ROW(16, PRINT_TRUNCATED, "000000000000000", "%.214748369d", 1),
        ENGINE_ROW(16, PRINT_TRUNCATED, "000000000000000", "%.*d", 214748360, 1),
        ENGINE_ROW(16, PRINT_ERROR, "", "%.214748370d", 1),
        ENGINE_ROW(16, PRINT_ERROR, "", "%.*d", 214748361, 1),
        ENGINE_ROW(16, PRINT_ERROR, "", "%.*d", INT_MAX, 1),
        // A negative '*' precision is no precision, and stays none whatever
        // digits follow it (they would otherwise run past the int range).
        ENGINE_ROW(16, 1, "0", "%.*d", -5, 0),
        ENGINE_ROW(16, 1, "7", "%.*99999999999d", -1, 7),
        ENGINE_ROW(16, 3, "  7", "%3.*5d", INT_MIN, 7),
    };
    CheckEngineRows(rows);
}

TEST(EngineSizes, SizeLetters)
{
    const PrintRow rows[] = {
        ENGINE_ROW(32, 6, "-25536", "%hd", 40000),
        ENGINE_ROW(32, 5, "40000", "%hu", 40000),
        ENGINE_ROW(32, 3, "-56", "%hhd", 200),
        ENGINE_ROW(32, 2, "44", "%hhu", 300),
        ENGINE_ROW(32, 4, "-128", "%hhd", -128),
        ENGINE_ROW(32, 3, "-56", "%hhhd", 200) /* char wins over short */,
        ENGINE_ROW(32, 20, "-9223372036854775808", "%lld", INT64_MIN),
        ENGINE_ROW(32, 20, "-9223372036854775808", "%ld", INT64_MIN),
        ENGINE_ROW(32, 20, "-9223372036854775808", "%qd", INT64_MIN),
        ENGINE_ROW(32, 20, "-9223372036854775808", "%Ld", INT64_MIN),
        ENGINE_ROW(32, 20, "18446744073709551615", "%llu", UINT64_MAX),
        ENGINE_ROW(32, 20, "18446744073709551615", "%ju", UINT64_MAX),
        ENGINE_ROW(32, 20, "18446744073709551615", "%zu", UINT64_MAX),
        ENGINE_ROW(32, 20, "18446744073709551615", "%Zu", UINT64_MAX),
        ENGINE_ROW(32, 2, "-1", "%td", INT64_C(-1)),
        ENGINE_ROW(32, 16, "ffffffffffffffff", "%lx", UINT64_MAX),
        // 'l' after 'h' still reads 64 bits; 'w' does not widen integers.
        ENGINE_ROW(32, 13, "1099511627776", "%hld", INT64_C(1) << 40),
        ENGINE_ROW(32, 2, "-1", "%wd", -1),
    };
    CheckEngineRows(rows);
}

TEST(EngineSizes, LetterI)
{
    const PrintRow rows[] = {
        ENGINE_ROW(32, 13, "1099511627776", "%I64d", INT64_C(1) << 40),
        ENGINE_ROW(32, 13, "1099511627776", "%Id", INT64_C(1) << 40),
        ENGINE_ROW(32, 10, "ffffffffff", "%Ix", UINT64_C(0xFFFFFFFFFF)),
        ENGINE_ROW(32, 10, "4294967295", "%I32u", UINT32_MAX),
        ENGINE_ROW(32, 2, "-1", "%I32d", -1),
        // I32 restores the marks from before it, without the 64-bit mark.
        ENGINE_ROW(32, 13, "1099511627776", "%lI32d", INT64_C(1) << 40),
        ENGINE_ROW(32, 4, "-128", "%hhI32d", 128),
        // Anything else: 'I' is text, the directive is dropped, and the next
        // byte is read as text.
        ENGINE_ROW(32, 2, "Iq", "%Iq"),
        ENGINE_ROW(32, 2, "Is", "%-5Is"),
        ENGINE_ROW(32, 1, "I", "%I"),
        ENGINE_ROW(32, 2, "I3", "%I3"),
        ENGINE_ROW(32, 3, "I6x", "%I6x"),
        ENGINE_ROW(32, 4, "I33d", "%I33d"),
        ENGINE_ROW(32, 2, "I5", "%I%d", 5),
        ENGINE_ROW(32, 3, "I%d", "%I%%d"),
        ENGINE_ROW(32, PRINT_ERROR, "", "%I64n"),
    };
    CheckEngineRows(rows);
}

TEST(EngineEnd, FitTruncationAndError)
{
    const PrintRow rows[] = {
        ENGINE_ROW(1, 0, "", ""),
        ENGINE_ROW(1, PRINT_TRUNCATED, "", "a"),
        ENGINE_ROW(1, PRINT_TRUNCATED, "", "%d", 1),
        ENGINE_ROW(4, 3, "abc", "abc"),
        ENGINE_ROW(3, PRINT_TRUNCATED, "ab", "abc"),
        ENGINE_ROW(3, PRINT_TRUNCATED, "12", "%d", 123),
        ENGINE_ROW(3, PRINT_TRUNCATED, "  ", "%5d", 1),
        ENGINE_ROW(4, PRINT_TRUNCATED, "-00", "%05d", -1),
        ENGINE_ROW(4, PRINT_TRUNCATED, "1  ", "%-5d", 1),
        ENGINE_ROW(2, PRINT_TRUNCATED, "0", "%#x", 255),
        // Whole texts of 12 bytes and more, fitting or cut.
        ENGINE_ROW(13, 12, "abcdefghijkl", "%s", "abcdefghijkl"),
        ENGINE_ROW(12, PRINT_TRUNCATED, "abcdefghijk", "%s", "abcdefghijkl"),
        ENGINE_ROW(5, PRINT_TRUNCATED, "abcd", "%s", "abcdefghijklmnopqrstuvwxyz"),
        ENGINE_ROW(27, 26, "abcdefghijklmnopqrstuvwxyz", "%s", "abcdefghijklmnopqrstuvwxyz"),
        // The walk stops at the first byte that does not fit: an invalid
        // directive after it is never read.
        ENGINE_ROW(3, PRINT_TRUNCATED, "ab", "abcdef%n"),
        ENGINE_ROW(2, PRINT_TRUNCATED, "a", "abc%"),
        // Every byte fitted, then the format ended inside a directive.
        ENGINE_ROW(3, PRINT_ERROR, "", "abc%"),
    };
    CheckEngineRows(rows);
}

// Every cut of a few fields, one size at a time: each result is the whole
// output's first size - 1 bytes and PRINT_TRUNCATED, up to the size that
// holds it all.  The fields cover the in-place and the cut writing of each
// conversion (padding on either side, zero fill after a prefix).
struct CutCase {
    const char *what;
    int (*run)(char *dest, std::size_t size);
};

#define CUT_CASE(...) \
    CutCase { #__VA_ARGS__, [](char *dest, std::size_t n) { return EngineCall(dest, n, __VA_ARGS__); } }

TEST(EngineEnd, EveryCutOfAField)
{
    const CutCase cases[] = {
        CUT_CASE("[%6d|%-6d|%06d]", -42, -42, -42),
        CUT_CASE("[%+8.3d|% x|%#10o]", 7, 255u, 8u),
        CUT_CASE("[%#012X|%llu]", 0xBEEFu, UINT64_MAX),
        CUT_CASE("[%12p|%-12p|%012p]", reinterpret_cast<void *>(std::uintptr_t{0xABC}),
                 reinterpret_cast<void *>(std::uintptr_t{0xABC}), reinterpret_cast<void *>(std::uintptr_t{0xABC})),
        CUT_CASE("[%8p|%-8p]", static_cast<void *>(nullptr), static_cast<void *>(nullptr)),
        CUT_CASE("[%5c|%-5c|%c]", 'x', 'y', 'z'),
        CUT_CASE("[%8s|%-8s|%.2s|%s]", "ab", "cd", "efgh", "a text longer than sixteen bytes"),
        CUT_CASE("[%10.3f|%-10.2e|%g]", 1.5, -2.25, 1e-5),
    };
    for (const CutCase &c : cases) {
        SCOPED_TRACE(c.what);
        char whole[256];
        const int length = c.run(whole, sizeof whole);
        ASSERT_GT(length, 0);
        for (std::size_t size = 1; size <= static_cast<std::size_t>(length) + 1; ++size) {
            GuardedBuffer buffer(size);
            const int result = c.run(buffer.chars(), size);
            if (size > static_cast<std::size_t>(length)) {
                ASSERT_EQ(result, length) << "size " << size;
            } else {
                ASSERT_EQ(result, PRINT_TRUNCATED) << "size " << size;
            }
            ASSERT_EQ(std::string(buffer.chars()), std::string(whole, std::min(size - 1, std::size_t(length))))
                << "size " << size;
        }
    }
}

// Long texts of %s at every alignment of their start within 64 bytes, whole
// and cut at sizes around the blocks the text is read in: each call keeps
// exactly the text's first size - 1 bytes.  Bytes after the NUL are not
// zero, so a read past it that were taken for text would show.
TEST(EngineEnd, LongTextsAtEveryAlignment)
{
    alignas(64) char source[64 + 256 + 64];
    for (std::size_t offset = 0; offset < 64; ++offset) {
        for (const std::size_t length : {std::size_t{15}, std::size_t{63}, std::size_t{64}, std::size_t{65},
                                         std::size_t{127}, std::size_t{128}, std::size_t{129}, std::size_t{200},
                                         std::size_t{255}}) {
            std::memset(source, 'z', sizeof source);
            for (std::size_t i = 0; i < length; ++i) {
                source[offset + i] = static_cast<char>('a' + i % 26);
            }
            source[offset + length] = '\0';
            const std::string text(source + offset, length);
            for (const std::size_t size : {length + 1, length, length - 1, std::size_t{17}, std::size_t{64},
                                           std::size_t{65}, std::size_t{80}, std::size_t{129}}) {
                if (size == 0 || size > length + 1) {
                    continue;
                }
                SCOPED_TRACE(testing::Message() << "offset " << offset << ", length " << length << ", size " << size);
                GuardedBuffer buffer(size);
                const int result = EngineCall(buffer.chars(), size, "%s", source + offset);
                ASSERT_EQ(result, size > length ? static_cast<int>(length) : PRINT_TRUNCATED);
                ASSERT_EQ(std::string(buffer.chars()), text.substr(0, size - 1));
            }
        }
    }
}

// What the print functions never pass but outside code may: nothing is
// written, and the engine says PRINT_ERROR.
TEST(EngineEnd, ArgumentsOutsideTheContract)
{
    GuardedBuffer buffer(8);
    std::memset(buffer.data(), kUnwritten, 8);
    EXPECT_EQ(EngineCall(buffer.chars() + 8, 0, "abc"), PRINT_ERROR);
    EXPECT_EQ(EngineCall(buffer.chars(), MAX_STR_LEN + 1, "abc"), PRINT_ERROR);
    EXPECT_EQ(EngineCall(buffer.chars(), SIZE_MAX, "abc"), PRINT_ERROR);
    EXPECT_EQ(EngineCall(buffer.chars(), 8, nullptr), PRINT_ERROR);
    EXPECT_EQ(EngineCall(nullptr, 8, "abc"), PRINT_ERROR);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(buffer.data()[i], kUnwritten) << "byte " << i;
    }
    // The largest size is accepted; a short text writes only itself.
    EXPECT_EQ(EngineCall(buffer.chars(), MAX_STR_LEN, "%s", "abc"), 3);
    EXPECT_STREQ(buffer.chars(), "abc");
    EXPECT_EQ(buffer.data()[4], kUnwritten);
}

// After PRINT_ERROR only dest[0] is reset: what came before the failure
// stays behind it.
TEST(EngineEnd, ErrorLeavesEarlierBytesBehindTheTerminator)
{
    GuardedBuffer buffer(8);
    std::memset(buffer.data(), kUnwritten, 8);
    EXPECT_EQ(EngineCall(buffer.chars(), 8, "abc%n"), PRINT_ERROR);
    EXPECT_EQ(std::string(buffer.chars(), 4), std::string("\0bc\xEE", 4));
}

// The engine reads from its own copy of the list: the caller's list can be
// used again afterwards.
int TwiceFromOneList(char *first, char *second, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const int a = SecVsnprintfImpl(first, 16, format, args);
    const int b = SecVsnprintfImpl(second, 16, format, args);
    va_end(args);
    return a == b ? a : -100;
}

TEST(EngineEnd, ArgumentListIsCopied)
{
    char first[16];
    char second[16];
    EXPECT_EQ(TwiceFromOneList(first, second, "%d %s", 12, "xy"), 5);
    EXPECT_STREQ(first, "12 xy");
    EXPECT_STREQ(second, "12 xy");
}

} // namespace
