// Conversions: integers in every base with sign, prefix, precision and zero
// rules; pointers; characters and strings, narrow and wide; wctomb.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

#include "guarded_buffer.h"
#include "kxbounds.h"
#include "print_rows.h"

namespace {

const std::string kZeros511(511, '0');

TEST(IntegerConversion, SignsPrefixesAndPrecision)
{
    static const std::string precisionCapped = kZeros511 + "1";
    static const std::string negativeCapped = "-" + kZeros511 + "1";
    static const std::string octalCapped = "0" + kZeros511.substr(1) + "1";
    const PrintRow rows[] = {
        ENGINE_ROW(32, 11, "-2147483648", "%d", INT_MIN),
        ENGINE_ROW(32, 10, "2147483647", "%i", INT_MAX),
        ENGINE_ROW(32, 10, "4294967295", "%u", -1),
        ENGINE_ROW(32, 20, "18446744073709551615", "%lu", -1L),
        ENGINE_ROW(32, 8, "ffffffff", "%x", -1),
        ENGINE_ROW(32, 6, "ABCDEF", "%X", 0xABCDEF),
        ENGINE_ROW(32, 7, "ABCDEF1", "%X", 0xABCDEF1),
        ENGINE_ROW(32, 9, "1abcdef23", "%llx", 0x1abcdef23ULL),
        ENGINE_ROW(32, 11, "37777777777", "%o", -1),
        // Zero: no digits at precision 0, and no radix prefix.
        ENGINE_ROW(32, 0, "", "%.0d", 0),
        ENGINE_ROW(32, 5, "     ", "%5.0d", 0),
        ENGINE_ROW(32, 1, "+", "%+.0d", 0),
        ENGINE_ROW(32, 0, "", "%#.0x", 0),
        ENGINE_ROW(32, 1, "0", "%#x", 0),
        ENGINE_ROW(32, 3, "000", "%#.3x", 0),
        ENGINE_ROW(32, 1, "0", "%#.0o", 0),
        ENGINE_ROW(32, 1, "0", "%#o", 0),
        // The octal '0' is added only when the text does not start with one.
        ENGINE_ROW(32, 3, "010", "%#o", 8),
        ENGINE_ROW(32, 3, "010", "%#.3o", 8),
        ENGINE_ROW(32, 5, "  010", "%#5o", 8),
        ENGINE_ROW(32, 4, "0xff", "%#x", 255),
        ENGINE_ROW(32, 4, "0XFF", "%#X", 255),
        ENGINE_ROW(32, 8, "0x0000ff", "%#08x", 255),
        ENGINE_ROW(32, 6, "0x00ff", "%#.4x", 255),
        ENGINE_ROW(32, 8, "  0x00ff", "%#8.4x", 255),
        // A precision drops the zero flag.
        ENGINE_ROW(32, 4, "+005", "%+.3d", 5),
        ENGINE_ROW(32, 10, "      -005", "%010.3d", -5),
        ENGINE_ROW(32, 5, "   ff", "%05.1x", 255),
        // '#' has no effect on d, i and u.
        ENGINE_ROW(32, 2, "42", "%#d", 42),
        // A precision above 512 is taken as 512.
        ENGINE_ROW(600, 512, precisionCapped, "%.600d", 1),
        ENGINE_ROW(600, 513, negativeCapped, "%.600d", -1),
        ENGINE_ROW(600, 512, octalCapped, "%#.600o", 1),
    };
    CheckEngineRows(rows);
}

// Every power-of-ten boundary of a 64-bit value, in the three bases, against
// the standard library: these are the places where a digit loop miscounts.
TEST(IntegerConversion, DigitCountBoundaries)
{
    std::vector<std::uint64_t> values = {0, 1, UINT32_MAX, UINT64_C(1) << 32, UINT64_MAX, UINT64_MAX - 1,
                                         static_cast<std::uint64_t>(INT64_MAX), static_cast<std::uint64_t>(INT64_MIN)};
    for (std::uint64_t power = 10; power <= UINT64_C(10000000000000000000); power *= 10) {
        values.push_back(power - 1);
        values.push_back(power);
        values.push_back(power + 1);
        if (power > UINT64_MAX / 10) {
            break;
        }
    }
    for (int shift = 1; shift < 64; ++shift) {
        values.push_back((UINT64_C(1) << shift) - 1);
    }
    char ours[64];
    char reference[64];
    for (const char *format : {"%llu", "%llo", "%llx", "%llX", "%lld", "%I64u"}) {
        const char *standard = std::strcmp(format, "%I64u") == 0 ? "%llu" : format;
        for (std::uint64_t value : values) {
            const int expected = std::snprintf(reference, sizeof reference, standard, value);
            ASSERT_EQ(snprintf_s(ours, sizeof ours, sizeof ours - 1, format, value), expected) << format << " " << value;
            ASSERT_STREQ(ours, reference) << format;
        }
    }
    for (std::int32_t value : {INT32_MIN, INT32_MIN + 1, -1000000000, -999999999, -100, -99, -10, -9, -1}) {
        const int expected = std::snprintf(reference, sizeof reference, "%d", value);
        ASSERT_EQ(snprintf_s(ours, sizeof ours, sizeof ours - 1, "%d", value), expected);
        ASSERT_STREQ(ours, reference);
    }
}

TEST(PointerConversion, NilPrefixAndPadding)
{
    const PrintRow rows[] = {
        ENGINE_ROW(32, 5, "(nil)", "%p", static_cast<void *>(nullptr)),
        ENGINE_ROW(32, 10, "     (nil)", "%10p", static_cast<void *>(nullptr)),
        ENGINE_ROW(32, 10, "     (nil)", "%010p", static_cast<void *>(nullptr)),
        ENGINE_ROW(32, 11, "(nil)     |", "%-10p|", static_cast<void *>(nullptr)),
        ENGINE_ROW(32, 6, "0x1234", "%p", reinterpret_cast<void *>(std::uintptr_t{0x1234})),
        ENGINE_ROW(32, 10, "0x00001234", "%010p", reinterpret_cast<void *>(std::uintptr_t{0x1234})),
        ENGINE_ROW(32, 10, "    0x1234", "%10p", reinterpret_cast<void *>(std::uintptr_t{0x1234})),
        // A precision has no effect, nor do the sign flags.
        ENGINE_ROW(32, 6, "0x1234", "%.10p", reinterpret_cast<void *>(std::uintptr_t{0x1234})),
        ENGINE_ROW(32, 6, "0x1234", "%+ p", reinterpret_cast<void *>(std::uintptr_t{0x1234})),
        ENGINE_ROW(32, 18, "0xffffffffffffffff", "%p", reinterpret_cast<void *>(UINTPTR_MAX)),
    };
    CheckEngineRows(rows);
}

TEST(CharacterConversion, NarrowCharacters)
{
    const PrintRow rows[] = {
        ENGINE_ROW(16, 1, "A", "%c", 'A'),
        ENGINE_ROW(16, 1, "\0"sv, "%c", 0),
        ENGINE_ROW(16, 3, "a\0b"sv, "a%cb", 0),
        ENGINE_ROW(16, 1, "A", "%c", 0x141),
        ENGINE_ROW(16, 1, "\xff", "%c", -1),
        ENGINE_ROW(16, 5, "    x", "%5c", 'x'),
        ENGINE_ROW(16, 5, "    x", "%05c", 'x'),
        ENGINE_ROW(16, 4, "x  |", "%-3c|", 'x'),
        ENGINE_ROW(16, 1, "x", "%.0c", 'x'),
        ENGINE_ROW(16, 1, "x", "%#c", 'x'),
        // 'h' keeps C narrow: the low byte of its argument.
        ENGINE_ROW(16, 1, "A", "%hC", 0x141),
        ENGINE_ROW(16, 1, "A", "%hc", 0x141),
    };
    CheckEngineRows(rows);
}

TEST(StringConversion, NarrowStrings)
{
    const PrintRow rows[] = {
        ENGINE_ROW(16, 6, "(null)", "%s", static_cast<char *>(nullptr)),
        ENGINE_ROW(16, 3, "(nu", "%.3s", static_cast<char *>(nullptr)),
        ENGINE_ROW(16, 8, "  (null)", "%8s", static_cast<char *>(nullptr)),
        ENGINE_ROW(16, 5, "   ab", "%05s", "ab"),
        ENGINE_ROW(16, 6, "ab   |", "%-5s|", "ab"),
        ENGINE_ROW(16, 0, "", "%.0s", "abc"),
        ENGINE_ROW(16, 3, "   ", "%3.0s", "abc"),
        ENGINE_ROW(16, 2, "ab", "%.2s", "abc"),
        ENGINE_ROW(16, 3, "abc", "%.9s", "abc"),
        ENGINE_ROW(16, 3, "abc", "%#s", "abc"),
        ENGINE_ROW(16, 0, "", "%s", ""),
        ENGINE_ROW(16, 3, "abc", "%hs", "abc"),
        ENGINE_ROW(16, 3, "abc", "%hS", "abc"),
        ENGINE_ROW(16, 8, "[ab][cd]", "[%s][%s]", "ab", "cd"),
    };
    CheckEngineRows(rows);
}

// A precision bounds the read: the array needs no terminator, and not one
// byte past the precision is read (the array ends at an inaccessible page).
TEST(StringConversion, PrecisionBoundsTheRead)
{
    GuardedBuffer source(10);
    std::memcpy(source.data(), "abcdefghij", 10);
    char out[32];
    EXPECT_EQ(snprintf_s(out, sizeof out, sizeof out - 1, "%.4s|%.10s", source.chars(), source.chars()), 15);
    EXPECT_STREQ(out, "abcd|abcdefghij");

    GuardedBuffer wideSource(2 * sizeof(wchar_t));
    const wchar_t letters[2] = {L'x', L'y'};
    std::memcpy(wideSource.data(), letters, sizeof letters);
    EXPECT_EQ(snprintf_s(out, sizeof out, sizeof out - 1, "%.2ls", reinterpret_cast<wchar_t *>(wideSource.data())), 2);
    EXPECT_STREQ(out, "xy");
}

// A narrow string of 2 GiB and more is measured no further than
// MAX_STR_LEN: its text cannot fit, so the call reports truncation.  (A
// length counted in 32 bits would wrap and report a cut text as success.)
// The string is one page-sized block of 'a' mapped again and again, so it
// costs little memory.
TEST(StringConversion, TwoGibibyteStringIsTruncated)
{
    const std::size_t block = std::size_t{1} << 20;
    const std::size_t blocks = 2049; // 2 GiB and 1 MiB
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t total = block * blocks + page;
    void *region = mmap(nullptr, total, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (region == MAP_FAILED) {
        GTEST_SKIP() << "no address space for a 2 GiB string";
    }
    FILE *backing = std::tmpfile();
    ASSERT_NE(backing, nullptr);
    const int fd = fileno(backing);
    const std::string letters(block, 'a');
    ASSERT_EQ(write(fd, letters.data(), block), static_cast<ssize_t>(block));
    auto *base = static_cast<char *>(region);
    for (std::size_t i = 0; i < blocks; ++i) {
        ASSERT_NE(mmap(base + i * block, block, PROT_READ, MAP_SHARED | MAP_FIXED, fd, 0), MAP_FAILED);
    }
    // The terminator: a zero page after the last block.
    ASSERT_NE(mmap(base + blocks * block, page, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0), MAP_FAILED);

    char out[16];
    EXPECT_EQ(snprintf_truncated_s(out, sizeof out, "%s", base), 15);
    EXPECT_EQ(std::string(out), std::string(15, 'a'));
    munmap(region, total);
    std::fclose(backing);
}

// Wide characters and strings, in a UTF-8 locale: widths and precisions
// count wide characters, whatever number of bytes each one yields.
class WideConversion : public testing::Test {
protected:
    void SetUp() override
    {
        saved_ = std::setlocale(LC_ALL, nullptr);
        ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr);
    }
    void TearDown() override { std::setlocale(LC_ALL, saved_.c_str()); }

private:
    std::string saved_;
};

const wchar_t kMixed[] = L"a\u00e9\u20ac"; // a, e acute, euro sign: 1, 2 and 3 bytes

TEST_F(WideConversion, CharactersAndStrings)
{
    const PrintRow rows[] = {
        ENGINE_ROW(16, 2, "\xc3\xa9", "%lc", L'\u00e9'),
        ENGINE_ROW(16, 3, "\xe2\x82\xac", "%C", L'\u20ac'),
        ENGINE_ROW(16, 3, "\xe2\x82\xac", "%wc", L'\u20ac'),
        ENGINE_ROW(16, 4, "\xf0\x9f\x98\x80", "%lC", 0x1F600),
        ENGINE_ROW(16, 1, "\0"sv, "%lc", 0),
        // The field counts characters: two spaces for one 2-byte character.
        ENGINE_ROW(16, 4, "  \xc3\xa9", "%3lc", L'\u00e9'),
        ENGINE_ROW(16, 5, "\xc3\xa9  |", "%-3lc|", L'\u00e9'),
        ENGINE_ROW(16, 6, "a\xc3\xa9\xe2\x82\xac", "%ls", kMixed),
        ENGINE_ROW(16, 6, "a\xc3\xa9\xe2\x82\xac", "%S", kMixed),
        ENGINE_ROW(16, 6, "a\xc3\xa9\xe2\x82\xac", "%wS", kMixed),
        ENGINE_ROW(16, 6, "a\xc3\xa9\xe2\x82\xac", "%ws", kMixed),
        ENGINE_ROW(16, 3, "a\xc3\xa9", "%.2ls", kMixed),
        ENGINE_ROW(16, 0, "", "%.0S", kMixed),
        ENGINE_ROW(16, 8, "  a\xc3\xa9\xe2\x82\xac", "%5ls", kMixed),
        ENGINE_ROW(16, 8, "a\xc3\xa9\xe2\x82\xac  ", "%-05S", kMixed),
        ENGINE_ROW(16, 6, "(null)", "%ls", static_cast<wchar_t *>(nullptr)),
        ENGINE_ROW(16, 3, "(nu", "%.3S", static_cast<wchar_t *>(nullptr)),
        ENGINE_ROW(16, 0, "", "%ls", L""),
        // Cut inside a character: the bytes that fit are kept.
        ENGINE_ROW(5, PRINT_TRUNCATED, "a\xc3\xa9\xe2", "%ls", kMixed),
        ENGINE_ROW(3, PRINT_TRUNCATED, "a\xc3", "%ls", kMixed),
        // No multibyte form: surrogates, and a value no encoding has.
        ENGINE_ROW(16, PRINT_ERROR, "", "%lc", 0xD800),
        ENGINE_ROW(16, PRINT_ERROR, "", "ab%C", -1),
        ENGINE_ROW(16, PRINT_ERROR, "", "%ls", L"ab\xD800"),
        ENGINE_ROW(16, PRINT_ERROR, "", "%-8ls|", L"\xDFFF"),
    };
    CheckEngineRows(rows);
}

TEST_F(WideConversion, ExportedWctomb)
{
    char out[MB_LEN_MAX + 1];
    std::memset(out, 0x55, sizeof out);
    EXPECT_EQ(wctomb(out, L'\u20ac'), 3);
    EXPECT_EQ(std::string(out, 4), "\xe2\x82\xac\x55");
    EXPECT_EQ(wctomb(out, L'a'), 1);
    EXPECT_EQ(out[0], 'a');
    EXPECT_EQ(wctomb(out, 0), 1);
    EXPECT_EQ(out[0], '\0');
    EXPECT_EQ(wctomb(out, static_cast<wchar_t>(0xD800)), -1);
    EXPECT_EQ(wctomb(out, static_cast<wchar_t>(-1)), -1);
    // A null buffer asks whether the encoding keeps a shift state: UTF-8
    // keeps none.
    EXPECT_EQ(wctomb(nullptr, L'a'), 0);
}

} // namespace
