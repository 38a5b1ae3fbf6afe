// Short decimal texts converted without the C library.  When the digits
// form an integer that the destination type holds exactly and the power of
// ten is exact in it too, one multiplication or division gives the
// correctly rounded value: the very value strtof or strtod returns.  Every
// other text goes to the C library.
#include "scan_float_exact.h"

#include <stddef.h>

namespace {

// Decimal text as a signed integer times a power of ten.
struct SecDecimal {
    bool negative;
    uint64_t mantissa;
    int exponent;
};

constexpr int SCAN_MANTISSA_DIGITS_MAX = 19; // every 19-digit integer fits in 64 bits
constexpr int SCAN_EXPONENT_CAP = 100000;    // far past every exact case

inline bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads the collected text: [-]digits[.digits][e[-]digits], where the
// exponent digits may be missing.  False when it has too many significant
// digits to be held exactly.
bool SecReadDecimal(const char *p, SecDecimal *out)
{
    out->negative = *p == '-';
    if (out->negative) {
        ++p;
    }
    uint64_t mantissa = 0;
    int digits = 0;
    int exponent = 0;
    for (; IsDigit(*p); ++p) {
        if (mantissa == 0 && *p == '0') {
            continue;
        }
        if (++digits > SCAN_MANTISSA_DIGITS_MAX) {
            return false;
        }
        mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
    }
    if (*p == '.') {
        for (++p; IsDigit(*p); ++p) {
            --exponent;
            if (mantissa == 0 && *p == '0') {
                continue;
            }
            if (++digits > SCAN_MANTISSA_DIGITS_MAX) {
                return false;
            }
            mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
        }
    }
    if (*p == 'e') {
        ++p;
        const bool negativeExponent = *p == '-';
        if (negativeExponent) {
            ++p;
        }
        int written = 0;
        for (; IsDigit(*p); ++p) {
            if (written < SCAN_EXPONENT_CAP) {
                written = written * 10 + (*p - '0');
            }
        }
        exponent += negativeExponent ? -written : written;
    }
    out->mantissa = mantissa;
    out->exponent = exponent;
    return *p == '\0';
}

// Powers of ten that float and double hold exactly, and the largest
// integers they hold exactly (2^24 and 2^53).
const float kFloatPowers[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
const double kDoublePowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr uint64_t SCAN_FLOAT_EXACT_INTEGER = 1ull << 24;
constexpr uint64_t SCAN_DOUBLE_EXACT_INTEGER = 1ull << 53;

template <typename Real, size_t PowerCount>
bool SecExactReal(const char *text, const Real (&powers)[PowerCount], uint64_t exactInteger, Real *value)
{
    constexpr int maxPower = static_cast<int>(PowerCount) - 1;
    SecDecimal d;
    if (!SecReadDecimal(text, &d)) {
        return false;
    }
    Real v;
    if (d.mantissa == 0) {
        v = 0;
    } else if (d.mantissa <= exactInteger && d.exponent >= -maxPower && d.exponent <= maxPower) {
        v = static_cast<Real>(d.mantissa);
        v = d.exponent < 0 ? v / powers[-d.exponent] : v * powers[d.exponent];
    } else {
        return false;
    }
    *value = d.negative ? -v : v;
    return true;
}

} // namespace

bool SecExactFloat(const char *text, float *value)
{
    return SecExactReal(text, kFloatPowers, SCAN_FLOAT_EXACT_INTEGER, value);
}

bool SecExactDouble(const char *text, double *value)
{
    return SecExactReal(text, kDoublePowers, SCAN_DOUBLE_EXACT_INTEGER, value);
}
