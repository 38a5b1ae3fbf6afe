// Floating-point conversions: what is collected (sign, point, exponent,
// width), how it is converted for each destination size (by value, since
// long double differs between machines), text that outgrows the frame
// buffer, and the decimal point in a locale that writes ','.
#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

#include "scan_string.h"

namespace {

enum class Kind { Float, Double, LongDouble };

struct FloatCase {
    const char *input;
    const char *format;
    Kind kind;
    int result;
    long double value; // compared after conversion to the destination type
    const char *rest;
};

std::ostream &operator<<(std::ostream &out, const FloatCase &row)
{
    return out << '"' << row.format << "\" on \"" << row.input << '"';
}

const FloatCase kCases[] = {
    {"1.5", "%f", Kind::Float, 1, 1.5L, ""},
    {"-.5", "%lf", Kind::Double, 1, -0.5L, ""},
    {"2e3", "%Lf", Kind::LongDouble, 1, 2000.0L, ""},
    {"0.1", "%Lf", Kind::LongDouble, 1, 0.1L, ""},
    {"0.1", "%lf", Kind::Double, 1, 0.1, ""},
    {"0.1", "%f", Kind::Float, 1, 0.1f, ""},
    {"0.1", "%llf", Kind::LongDouble, 1, 0.1L, ""},
    {"0.1", "%hf", Kind::Float, 1, 0.1f, ""},
    {"+.5e-3x", "%e", Kind::Float, 1, 0.0005f, "x"},
    {"7", "%G", Kind::Float, 1, 7.0f, ""},
    {"5.", "%f", Kind::Float, 1, 5.0f, ""},
    {"1e+5", "%f", Kind::Float, 1, 100000.0f, ""},
    {"1E-2", "%lf", Kind::Double, 1, 0.01, ""},
    // An exponent letter or sign without digits stays consumed.
    {"1e ", "%f", Kind::Float, 1, 1.0f, " "},
    {"1e-x", "%f", Kind::Float, 1, 1.0f, "x"},
    // Widths count the sign, point, letter and exponent sign.
    {"12345", "%3f", Kind::Float, 1, 123.0f, "45"},
    {"-12", "%2f", Kind::Float, 1, -1.0f, "2"},
    {"1e5", "%2f", Kind::Float, 1, 1.0f, "5"},
    {"1e-5", "%3f", Kind::Float, 1, 1.0f, "5"},
    {"1e-5", "%2f", Kind::Float, 1, 1.0f, "-5"},
    {"1.25", "%3lf", Kind::Double, 1, 1.2, "5"},
    // No digit: the field fails, what was collected stays consumed.
    {". ", "%f", Kind::Float, 0, 0, " "},
    {"-.x", "%f", Kind::Float, 0, 0, "x"},
    {"-", "%f", Kind::Float, -1, 0, ""},
    {"inf", "%f", Kind::Float, 0, 0, "inf"},
    {"nan", "%lf", Kind::Double, 0, 0, "nan"},
    {"e5", "%f", Kind::Float, 0, 0, "e5"},
    {"0x1p3", "%f", Kind::Float, 1, 0.0f, "x1p3"},
    {"1,5", "%f", Kind::Float, 1, 1.0f, ",5"},
    // Converted once, to float: this is just above the midpoint between 1
    // and the next float, which a detour through double would round down.
    {"1.0000000596046447753906251", "%f", Kind::Float, 1, 1.00000011920928955078125L, ""},
};

class FloatTest : public ::testing::TestWithParam<FloatCase> {};

TEST_P(FloatTest, ValueAndRest)
{
    const FloatCase &row = GetParam();
    unsigned char block[32];
    std::memset(block, 0xEE, sizeof(block));
    std::string rest;
    EXPECT_EQ(ScanLeaving(&rest, row.input, row.format, block), row.result);
    EXPECT_EQ(rest, row.rest);
    std::size_t width = 0;
    if (row.result == 1) {
        switch (row.kind) {
        case Kind::Float: {
            float v;
            std::memcpy(&v, block, sizeof(v));
            EXPECT_EQ(v, static_cast<float>(row.value));
            width = sizeof(v);
            break;
        }
        case Kind::Double: {
            double v;
            std::memcpy(&v, block, sizeof(v));
            EXPECT_EQ(v, static_cast<double>(row.value));
            width = sizeof(v);
            break;
        }
        case Kind::LongDouble: {
            long double v;
            std::memcpy(&v, block, sizeof(v));
            EXPECT_EQ(v, row.value);
            // The x87 format fills 10 of the 16 bytes; the rest is padding
            // that a store leaves as it was.
            width = LDBL_MANT_DIG == 64 ? 10 : sizeof(v);
            break;
        }
        }
    }
    for (std::size_t i = width; i < sizeof(block); ++i) {
        ASSERT_EQ(block[i], 0xEE) << "byte " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, FloatTest, ::testing::ValuesIn(kCases));

TEST(FloatSuppressed, ConsumesWithoutArgument)
{
    int after = 0;
    EXPECT_EQ(ScanString("2.5e1 9", "%*f %d", &after), 1);
    EXPECT_EQ(after, 9);
}

// Fields longer than the frame buffer move to the heap (grown to 701 for
// 400 characters, and through several steps for 3000), are converted whole,
// and leave nothing allocated behind.  A second long field in the same call
// reuses the grown buffer.
TEST(FloatLongText, GrowsAndConvertsWhole)
{
    const std::string four = std::string(399, '0') + "7";
    double value = 0;
    EXPECT_EQ(ScanString(four.c_str(), "%lf", &value), 1);
    EXPECT_EQ(value, 7.0);

    const std::string fraction = "0." + std::string(2997, '0') + "1";
    const std::string both = std::string(2999, '0') + "3 " + fraction;
    double first = 0;
    double second = -1;
    EXPECT_EQ(ScanString(both.c_str(), "%lf %lf", &first, &second), 2);
    EXPECT_EQ(first, 3.0);
    EXPECT_EQ(second, 0.0); // 1e-2998 is below every double
}

// '.' is the point whatever the process's locale says; ',' ends the field.
// The comma locale is built for the test run (LOCPATH); without it the row
// cannot be shown and is skipped.
TEST(FloatLocale, PointIsDotInACommaLocale)
{
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) {
        GTEST_SKIP() << "no de_DE.UTF-8 locale";
    }
    ASSERT_EQ(std::strtod("1,5", nullptr), 1.5) << "the locale does not write ','";
    double value = 0;
    float single = 0;
    long double extended = 0;
    std::string rest;
    EXPECT_EQ(ScanLeaving(&rest, "1.5 2.25 3.125", "%lf %f %Lf", &value, &single, &extended), 3);
    EXPECT_EQ(value, 1.5);
    EXPECT_EQ(single, 2.25f);
    EXPECT_EQ(extended, 3.125L);
    // Texts too long for an exact short conversion reach the C library.
    const char *longer = "1.50000000000000000000000000 2.25000000000000000000000000";
    EXPECT_EQ(ScanLeaving(&rest, longer, "%lf %f", &value, &single), 2);
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(value, 1.5);
    EXPECT_EQ(single, 2.25f);
}

} // namespace

namespace {

// Short texts are converted without the C library where that is exact;
// every value, the sign of zero included, must be the bits that strtof and
// strtod give.  Texts drawn from a fixed seed cover both sides of every
// limit of that path (digit counts, powers of ten, integers past 2^24 and
// 2^53).
TEST(FloatConversion, AgreesBitForBitWithTheCLibrary)
{
    unsigned long long seed = 0x9E3779B97F4A7C15ull;
    auto next = [&seed](unsigned bound) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<unsigned>((seed >> 33) % bound);
    };
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        if (next(3) == 0) {
            text += '-';
        }
        const unsigned integerDigits = next(21);
        const unsigned fractionDigits = next(8);
        for (unsigned k = 0; k < integerDigits; ++k) {
            text += static_cast<char>('0' + (next(4) == 0 ? 0 : next(10)));
        }
        if (fractionDigits > 0 || integerDigits == 0) {
            text += '.';
            for (unsigned k = 0; k < fractionDigits + (integerDigits == 0 ? 1 : 0); ++k) {
                text += static_cast<char>('0' + next(10));
            }
        }
        if (next(2) == 0) {
            text += 'e';
            if (next(2) == 0) {
                text += '-';
            }
            text += std::to_string(next(30));
        }
        float single = 0;
        double twice = 0;
        ASSERT_EQ(ScanString(text.c_str(), "%f", &single), 1) << text;
        ASSERT_EQ(ScanString(text.c_str(), "%lf", &twice), 1) << text;
        const float expectedSingle = std::strtof(text.c_str(), nullptr);
        const double expectedTwice = std::strtod(text.c_str(), nullptr);
        ASSERT_EQ(std::memcmp(&single, &expectedSingle, sizeof(single)), 0) << text;
        ASSERT_EQ(std::memcmp(&twice, &expectedTwice, sizeof(twice)), 0) << text;
    }
}

} // namespace
