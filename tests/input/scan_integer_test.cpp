// Integer conversions: every size and base, the sign and "0x" rules with
// widths, and both finishing tables at the edges of every range.  Each row
// scans one field into a 16-byte block of sentinels, checks the value by
// its width and that no byte past it changed, and checks what stays unread.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "scan_string.h"

namespace {

constexpr unsigned char kSentinel = 0xEE;

struct IntegerCase {
    const char *input;
    const char *format;
    int result;
    std::size_t width; // bytes stored; 0 when nothing may be stored
    uint64_t value;    // the stored bits (low `width` bytes)
    const char *rest;  // what the scan leaves unread
};

std::ostream &operator<<(std::ostream &out, const IntegerCase &row)
{
    return out << '"' << row.format << "\" on \"" << row.input << '"';
}

constexpr uint64_t kAllOnes = ~0ull;

const IntegerCase kCases[] = {
    // 64-bit signed: saturation at both ends.
    {"9223372036854775807", "%lld", 1, 8, 0x7FFFFFFFFFFFFFFFull, ""},
    {"9223372036854775808", "%lld", 1, 8, 0x7FFFFFFFFFFFFFFFull, ""},
    {"-9223372036854775808", "%lld", 1, 8, 0x8000000000000000ull, ""},
    {"-9223372036854775809", "%lld", 1, 8, 0x8000000000000000ull, ""},
    {"99999999999999999999999", "%lld", 1, 8, 0x7FFFFFFFFFFFFFFFull, ""},
    {"-99999999999999999999999", "%lld", 1, 8, 0x8000000000000000ull, ""},
    // 64-bit unsigned: exact overflow at 2^64, negation in two's complement.
    {"18446744073709551615", "%llu", 1, 8, kAllOnes, ""},
    {"18446744073709551616", "%llu", 1, 8, kAllOnes, ""},
    {"18446744073709551610", "%llu", 1, 8, 0xFFFFFFFFFFFFFFFAull, ""},
    {"-1", "%llu", 1, 8, kAllOnes, ""},
    {"-18446744073709551615", "%llu", 1, 8, 1, ""},
    {"-18446744073709551616", "%llu", 1, 8, kAllOnes, ""},
    {"ffffffffffffffff", "%llx", 1, 8, kAllOnes, ""},
    {"10000000000000000", "%llx", 1, 8, kAllOnes, ""},
    {"0x7fffffffffffffff", "%llx", 1, 8, 0x7FFFFFFFFFFFFFFFull, ""},
    {"1777777777777777777777", "%llo", 1, 8, kAllOnes, ""},
    {"2000000000000000000000", "%llo", 1, 8, kAllOnes, ""},
    // Every 64-bit prefix stores 64 bits.
    {"-2", "%ld", 1, 8, 0xFFFFFFFFFFFFFFFEull, ""},
    {"-2", "%jd", 1, 8, 0xFFFFFFFFFFFFFFFEull, ""},
    {"-2", "%zd", 1, 8, 0xFFFFFFFFFFFFFFFEull, ""},
    {"-2", "%qd", 1, 8, 0xFFFFFFFFFFFFFFFEull, ""},
    {"-2", "%td", 1, 8, 0xFFFFFFFFFFFFFFFEull, ""},
    {"-2", "%Ld", 1, 8, 0xFFFFFFFFFFFFFFFEull, ""},
    {"-2", "%I64d", 1, 8, 0xFFFFFFFFFFFFFFFEull, ""},
    {"-2", "%Id", 1, 8, 0xFFFFFFFFFFFFFFFEull, ""},
    {"ff", "%IX", 1, 8, 0xFF, ""},
    {"-2", "%I32d", 1, 4, 0xFFFFFFFEu, ""},
    // int: low 32 bits below 2^63, the int rules above it.
    {"2147483647", "%d", 1, 4, 0x7FFFFFFF, ""},
    {"2147483648", "%d", 1, 4, 0x80000000u, ""},
    {"4294967295", "%d", 1, 4, 0xFFFFFFFFu, ""},
    {"-2147483649", "%d", 1, 4, 0x7FFFFFFF, ""},
    {"99999999999999999999", "%d", 1, 4, 0xFFFFFFFFu, ""},
    {"9223372036854775808", "%d", 1, 4, 0xFFFFFFFFu, ""},
    {"-9223372036854775808", "%d", 1, 4, 0, ""},
    {"-9223372036854775809", "%d", 1, 4, 0, ""},
    {"4294967296", "%u", 1, 4, 0, ""},
    {"-5", "%u", 1, 4, 4294967291u, ""},
    {"-4294967296", "%u", 1, 4, 0, ""},
    {"-4294967297", "%u", 1, 4, 0xFFFFFFFFu, ""},
    {"18446744073709551616", "%u", 1, 4, 0xFFFFFFFFu, ""},
    {"123456789abc", "%x", 1, 4, 0x56789ABCu, ""},
    // short and char: low bits, all bits on overflow.
    {"70000", "%hd", 1, 2, 4464, ""},
    {"300", "%hhu", 1, 1, 44, ""},
    {"-129", "%hhd", 1, 1, 0x7F, ""},
    {"-1", "%hu", 1, 2, 0xFFFF, ""},
    {"18446744073709551616", "%hu", 1, 2, 0xFFFF, ""},
    {"-18446744073709551616", "%hhu", 1, 1, 0xFF, ""},
    {"-18446744073709551616", "%hd", 1, 2, 0, ""},
    // Bases and prefixes.
    {"0x1F", "%i", 1, 4, 31, ""},
    {"017", "%i", 1, 4, 15, ""},
    {"08", "%i", 1, 4, 0, "8"},
    {"0", "%i", 1, 4, 0, ""},
    {"-0x10", "%i", 1, 4, 0xFFFFFFF0u, ""},
    {"+12", "%i", 1, 4, 12, ""},
    {"0X1f", "%x", 1, 4, 31, ""},
    {"0xg", "%x", 0, 0, 0, "g"},
    {"0x", "%x", -1, 0, 0, ""},
    {"0x12", "%3x", 1, 4, 1, "2"},
    {"0x5", "%2x", 0, 0, 0, "5"},
    {"0x", "%2x", -1, 0, 0, ""},
    {"0x1", "%3x", 1, 4, 1, ""},
    {"012", "%x", 1, 4, 0x12, ""},
    {"777", "%o", 1, 4, 511, ""},
    {"8", "%o", 0, 0, 0, "8"},
    {"0x10", "%p", 1, 8, 0, "x10"},
    {"7fff", "%p", 1, 8, 0x7FFF, ""},
    {"DEADbeef", "%P", 1, 8, 0xDEADBEEF, ""},
    {"12", "%D", 1, 4, 12, ""},
    {"12", "%U", 1, 4, 12, ""},
    {"12", "%O", 1, 4, 10, ""},
    {"Ab", "%X", 1, 4, 0xAB, ""},
    // Widths count the sign, the prefix and every digit.
    {"-5", "%2d", 1, 4, 0xFFFFFFFBu, ""},
    {"-5", "%1d", 0, 0, 0, "5"},
    {"12345", "%3d", 1, 4, 123, "45"},
    {"00012", "%3u", 1, 4, 0, "12"},
    // No digits, and white space before the field.
    {"-x", "%d", 0, 0, 0, "x"},
    {"-", "%d", -1, 0, 0, ""},
    {"abc", "%d", 0, 0, 0, "abc"},
    {" \t\n\v\f\r42 ", "%d", 1, 4, 42, " "},
    {"", "%d", -1, 0, 0, ""},
    {"   ", "%d", -1, 0, 0, ""},
    {"12", "%*d", 0, 0, 0, ""},
    {"12 x", "%*d", 0, 0, 0, " x"},
};

class IntegerTest : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(IntegerTest, ValueWidthAndRest)
{
    const IntegerCase &row = GetParam();
    unsigned char block[16];
    std::memset(block, kSentinel, sizeof(block));
    std::string rest;
    EXPECT_EQ(ScanLeaving(&rest, row.input, row.format, block), row.result);
    EXPECT_EQ(rest, row.rest);
    uint64_t stored = 0;
    std::memcpy(&stored, block, row.width);
    EXPECT_EQ(stored, row.value);
    for (std::size_t i = row.width; i < sizeof(block); ++i) {
        ASSERT_EQ(block[i], kSentinel) << "byte " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, IntegerTest, ::testing::ValuesIn(kCases));

// The decimal overflow test is exact: every value from 2^64 - 10 to 2^64 - 1
// is kept, and every value from 2^64 to 2^64 + 9 saturates.
TEST(IntegerOverflow, ExactAtTwoToTheSixtyFour)
{
    for (int last = 0; last <= 9; ++last) {
        unsigned long long below = 0;
        unsigned long long above = 0;
        const std::string low = "1844674407370955160" + std::to_string(last);
        const std::string high = "1844674407370955162" + std::to_string(last);
        const std::string edge = "1844674407370955161" + std::to_string(last);
        unsigned long long atEdge = 0;
        ASSERT_EQ(ScanString(low.c_str(), "%llu", &below), 1);
        ASSERT_EQ(ScanString(high.c_str(), "%llu", &above), 1);
        ASSERT_EQ(ScanString(edge.c_str(), "%llu", &atEdge), 1);
        EXPECT_EQ(below, 18446744073709551600ull + last);
        EXPECT_EQ(above, kAllOnes) << high;
        EXPECT_EQ(atEdge, last <= 5 ? 18446744073709551610ull + last : kAllOnes) << edge;
    }
}

// The hexadecimal and octal tests look only at the top bits: sixteen hex
// digits or 2^64 - 1 in octal fit, one more digit does not.
TEST(IntegerOverflow, HexAndOctalByDigitCount)
{
    for (int digits = 1; digits <= 17; ++digits) {
        unsigned long long value = 0;
        const std::string text(digits, 'f');
        ASSERT_EQ(ScanString(text.c_str(), "%llx", &value), 1);
        EXPECT_EQ(value, digits <= 16 ? (kAllOnes >> (64 - 4 * digits)) : kAllOnes) << text;
    }
    unsigned long long value = 0;
    ASSERT_EQ(ScanString("17777777777777777777777", "%llo", &value), 1);
    EXPECT_EQ(value, kAllOnes);
    ASSERT_EQ(ScanString("0777777777777777777777", "%llo", &value), 1);
    EXPECT_EQ(value, 0x7FFFFFFFFFFFFFFFull);
}

// The digits of a string source are read straight from memory; a file is
// read one character at a time.  Both must store the same value and %n,
// and leave the same place: a file's position and its takes at the end
// against a string's cursor.  The rows end the digits by a width, by the
// end of the input and by a non-digit, around the digit counts past which
// the overflow test is made.
struct MemoryDigitsCase {
    const char *input;
    const char *format; // one integer directive, then %n
};

const MemoryDigitsCase kMemoryDigitsCases[] = {
    {"123", "%3d%n"},
    {"123", "%4d%n"},
    {"123 ", "%3d%n"},
    {"-12", "%3d%n"},
    {"0x1f", "%4x%n"},
    {"0x1f", "%5x%n"},
    {"0x1fz", "%3x%n"},
    {"0xz", "%x%n"},
    {"08", "%i%n"},
    {"x", "%d%n"},
    {"  42", "%d%n"},
    {"0777777777777777777777", "%llo%n"},
    {"1777777777777777777777", "%llo%n"},
    {"ffffffffffffffff0", "%llx%n"},
    {"fffffffffffffffff", "%16llx%n"},
    {"18446744073709551616", "%llu%n"},
    {"184467440737095516159", "%20llu%n"},
    {"9999999999999999999", "%lld%n"},
};

struct DigitsSeen {
    int result;
    long long value;
    int count;
};

DigitsSeen ScanDigits(SecScanStream *stream, const char *format)
{
    DigitsSeen seen = {0, 0, -1};
    seen.result = ScanRecord(stream, format, &seen.value, &seen.count);
    return seen;
}

TEST(IntegerRecord, DigitsFromMemoryMatchOneCharacterAtATime)
{
    for (const MemoryDigitsCase &row : kMemoryDigitsCases) {
        const std::size_t length = std::strlen(row.input);
        SecScanStream string = StringSource(row.input, length);
        const DigitsSeen fromMemory = ScanDigits(&string, row.format);

        std::FILE *file = TemporaryFileHolding(row.input);
        ASSERT_NE(file, nullptr);
        SecScanStream stream = FileSource(file);
        const DigitsSeen fromFile = ScanDigits(&stream, row.format);
        const long endTakes = stream.remaining < 0 ? -stream.remaining : 0;
        const long position = std::ftell(file);
        std::fclose(file);

        EXPECT_EQ(fromMemory.result, fromFile.result) << row.format << " on " << row.input;
        EXPECT_EQ(fromMemory.value, fromFile.value) << row.format << " on " << row.input;
        EXPECT_EQ(fromMemory.count, fromFile.count) << row.format << " on " << row.input;
        EXPECT_EQ(string.cursor - string.block, position + endTakes) << row.format << " on " << row.input;
        EXPECT_EQ(string.remaining, static_cast<int>(length) - position - endTakes)
            << row.format << " on " << row.input;
    }
}

} // namespace
