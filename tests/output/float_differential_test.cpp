// Doubles printed by the engine against the C library's snprintf, byte for
// byte: a table of hard cases, then a million drawn ones (float_cases.h),
// then drawn ones again under each rounding mode, in a locale whose decimal
// point is ',', and in a thread of its own with such a locale set by
// uselocale while other threads print with '.'.
#include <gtest/gtest.h>

#include <cfenv>
#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <locale.h>
#include <string>
#include <thread>
#include <vector>

#include "float_cases.h"
#include "kxbounds.h"

namespace {

using floatcases::Case;

// Runs `count` drawn cases from `seed`; fails with the first few
// differences.
void ExpectDrawnCasesAgree(std::uint64_t seed, int count)
{
    SeededRandom random(seed);
    int differences = 0;
    for (int i = 0; i < count; ++i) {
        const std::string difference = floatcases::Compare(floatcases::DrawCase(random));
        if (!difference.empty() && ++differences <= 10) {
            ADD_FAILURE() << difference;
        }
    }
    EXPECT_EQ(differences, 0) << "of " << count << " cases";
}

Case Plain(const char *format, double value)
{
    Case c{};
    std::snprintf(c.format, sizeof c.format, "%s", format);
    c.value = value;
    return c;
}

// The values where a path ends or a digit is decided: ties at each
// precision (the last digit even and odd), carries that add a digit, %g's
// switch between its styles at both ends, and powers of 2 and of 10 at the
// edges of 64 and 128 bits, of 10^19 and of the double's range.
std::vector<double> HardValues()
{
    std::vector<double> values = {
        0.5, 1.5, 2.5, 3.5, 9.5, 99.5, 0.125, 0.375, 0.625, 1.0625, 2.675, 1.005, 9.9995, 9.9994999, 0.9999995,
        999999.5, 9999995.0, 99999.95, 0.00001, 0.0001, 0.000099999, 0.0000999995, 0.00009999995, 1e-5, 123456.0,
        1234567.0, 999999.0, 9999999.0, 1e15, 1e16, 1e17, 1e21, 1e22, 1e23, 1.0 / 3, 2.0 / 3, 0.1, 0.2, 0.3,
        3.14159, 1234567.891, 6.02214076e23, 1.7976931348623157e308, 2.2250738585072014e-308,
        2.2250738585072009e-308, 4.9406564584124654e-324, 9.8813129168249309e-324, 5e-324 * 3,
        // Just below a power of ten where bits * log10(2) is just below an
        // integer: the first digit's place is easy to guess one too high.
        9.9999999999999977e-206, 9.9241610332960956e-265, 9.9671949510975675e-206, 9.9999999999999979e-265,
        0.0, -0.0, HUGE_VAL, -HUGE_VAL, NAN, -NAN,
    };
    for (const int bits : {52, 53, 54, 63, 64, 65, 74, 75, 76, 116, 117, 126, 127, 128, 1023}) {
        values.push_back(std::ldexp(1.0, bits));
        values.push_back(std::nextafter(std::ldexp(1.0, bits), 0.0));
        values.push_back(std::ldexp(1.0, -bits));
        values.push_back(std::nextafter(std::ldexp(1.0, -bits), 1.0));
    }
    for (const int bits : {1022, 1074}) {
        values.push_back(std::ldexp(1.0, -bits));
    }
    for (const char *power : {"1e-20", "1e-19", "1e-18", "1e-13", "1e-12", "1e-4", "1e-3", "1e-2", "1e18", "1e19",
                              "1e20", "1e38", "1e39", "1e-300", "1e300", "1e308", "1e-308", "1e-320"}) {
        const double value = std::strtod(power, nullptr);
        values.push_back(value);
        values.push_back(std::nextafter(value, 0.0));
        values.push_back(std::nextafter(value, HUGE_VAL));
    }
    const std::size_t positive = values.size();
    for (std::size_t i = 0; i < positive; ++i) {
        values.push_back(-values[i]);
    }
    return values;
}

const char *const kHardFormats[] = {
    "%f",     "%.0f",   "%.1f",   "%.2f",    "%.3f",   "%.17f",  "%.18f",  "%.19f",  "%.20f",  "%.30f",
    "%.330f", "%.1100f", "%#.0f", "%e",      "%.0e",   "%#.0e",  "%.1e",   "%.16e",  "%.17e",  "%.18e",
    "%.19e",  "%.20e",  "%.40e",  "%.800e",  "%E",     "%g",     "%G",     "%.0g",   "%.1g",   "%.2g",
    "%.5g",   "%.6g",   "%.7g",   "%.16g",   "%.17g",  "%.18g",  "%.19g",  "%.20g",  "%.21g",  "%.800g",
    "%#g",    "%#.0g",  "%#.1g",  "%#.17g",  "%#.30G", "%F",     "%+f",    "% e",    "%+ g",   "%012.3f",
    "%-12.3e|", "%012g", "%-+12.4G|", "%#012.0e", "% 020.10f", "%40.25g",
};

// Every hard value in every hard format.
void ExpectHardCasesAgree()
{
    int differences = 0;
    for (const double value : HardValues()) {
        for (const char *format : kHardFormats) {
            const std::string difference = floatcases::Compare(Plain(format, value));
            if (!difference.empty() && ++differences <= 20) {
                ADD_FAILURE() << difference;
            }
        }
    }
    EXPECT_EQ(differences, 0);
}

// The comparer sees a difference: %a is no conversion of the engine's.
TEST(FloatDifferential, ComparerReportsADifference)
{
    EXPECT_FALSE(floatcases::Compare(Plain("%a", 1.0)).empty());
    EXPECT_TRUE(floatcases::Compare(Plain("%f", 1.0)).empty());
}

TEST(FloatDifferential, HardCases)
{
    ExpectHardCasesAgree();
}

TEST(FloatDifferential, DrawnCases)
{
    ExpectDrawnCasesAgree(0x5eed0001, 1000000);
}

// Restores the rounding mode however the test ends.
class RoundingMode {
public:
    explicit RoundingMode(int mode) : saved_(std::fegetround()) { std::fesetround(mode); }
    ~RoundingMode() { std::fesetround(saved_); }
    RoundingMode(const RoundingMode &) = delete;
    RoundingMode &operator=(const RoundingMode &) = delete;

private:
    int saved_;
};

TEST(FloatDifferential, EveryRoundingMode)
{
    const struct {
        const char *name;
        int mode;
    } modes[] = {{"upward", FE_UPWARD}, {"downward", FE_DOWNWARD}, {"toward zero", FE_TOWARDZERO},
                 {"to nearest", FE_TONEAREST}};
    for (const auto &m : modes) {
        SCOPED_TRACE(m.name);
        const RoundingMode mode(m.mode);
        ASSERT_EQ(std::fegetround(), m.mode);
        ExpectHardCasesAgree();
        ExpectDrawnCasesAgree(0x5eed0100 + static_cast<std::uint64_t>(m.mode), 100000);
    }
}

// A locale whose decimal point is ',' (built beside the tests, LOCPATH).
constexpr const char *kCommaLocale = "de_DE.UTF-8";

TEST(FloatDifferential, CommaDecimalPoint)
{
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    if (std::setlocale(LC_NUMERIC, kCommaLocale) == nullptr) {
        GTEST_SKIP() << "no " << kCommaLocale << " locale";
    }
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", 2.5);
    ASSERT_STREQ(text, "2,5");
    ExpectHardCasesAgree();
    ExpectDrawnCasesAgree(0x5eed0200, 100000);
    std::setlocale(LC_NUMERIC, saved.c_str());
}

// A point of two bytes (U+066B in UTF-8), counted as one character of the
// field's width, as the C library counts it.
TEST(FloatDifferential, MultibyteDecimalPoint)
{
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    if (std::setlocale(LC_NUMERIC, "ps_AF.UTF-8") == nullptr) {
        GTEST_SKIP() << "no ps_AF.UTF-8 locale";
    }
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", 2.5);
    ASSERT_STREQ(text, "2\xD9\xAB" "5");
    ExpectHardCasesAgree();
    ExpectDrawnCasesAgree(0x5eed0300, 20000);
    std::setlocale(LC_NUMERIC, saved.c_str());
}

// uselocale gives one thread its own point while the others keep theirs.
TEST(FloatDifferential, ThreadLocale)
{
    // A copy of the process's locale while it has the ',' point: newlocale
    // would keep a block of its search path for good, which the leak
    // checker reports.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    if (std::setlocale(LC_NUMERIC, kCommaLocale) == nullptr) {
        GTEST_SKIP() << "no " << kCommaLocale << " locale";
    }
    const locale_t comma = duplocale(LC_GLOBAL_LOCALE);
    std::setlocale(LC_NUMERIC, saved.c_str());
    ASSERT_NE(comma, static_cast<locale_t>(nullptr));
    auto printer = [](locale_t locale, const char *expected, bool *agreed) {
        if (locale != static_cast<locale_t>(nullptr)) {
            uselocale(locale);
        }
        *agreed = true;
        for (int i = 0; i < 20000 && *agreed; ++i) {
            char out[32];
            *agreed = snprintf_s(out, sizeof out, sizeof out - 1, "%.3f|%g", 2.5, 0.25) == 10 &&
                      std::string(out) == expected;
        }
        uselocale(LC_GLOBAL_LOCALE);
    };
    bool commaAgreed = false;
    bool pointAgreed = false;
    std::thread withComma(printer, comma, "2,500|0,25", &commaAgreed);
    std::thread withPoint(printer, static_cast<locale_t>(nullptr), "2.500|0.25", &pointAgreed);
    withComma.join();
    withPoint.join();
    freelocale(comma);
    EXPECT_TRUE(commaAgreed);
    EXPECT_TRUE(pointAgreed);
}

} // namespace
