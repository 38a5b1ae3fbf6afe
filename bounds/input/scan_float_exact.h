// Exact conversion of short decimal fields, the fast path in front of the C
// library's strtof and strtod.  The float scanner feeds each character that
// it collects into a SecDecimal as it goes, so the text is never read twice.
#ifndef KX_SCAN_FLOAT_EXACT_H
#define KX_SCAN_FLOAT_EXACT_H

#include <stddef.h>
#include <stdint.h>

constexpr int SCAN_MANTISSA_DIGITS_MAX = 19; // every 19-digit integer fits in 64 bits
constexpr int SCAN_EXPONENT_CAP = 100000;    // far past every exact case

// The collected text ([-]digits[.digits][e[-]digits]) as a signed integer
// times a power of ten: the significant digits (leading zeros dropped) and
// the digits written after the point and in the exponent.
struct SecDecimal {
    uint64_t mantissa;
    int significant;       // digits in the mantissa, past the leading zeros
    int fractionDigits;    // digits after the point
    int exponentWritten;   // the exponent's digits, stopping at the cap
    bool negative;
    bool negativeExponent;
};

inline void SecStartDecimal(SecDecimal *d)
{
    d->mantissa = 0;
    d->significant = 0;
    d->fractionDigits = 0;
    d->exponentWritten = 0;
    d->negative = false;
    d->negativeExponent = false;
}

// A digit before or after the point.  Past 19 significant digits the
// mantissa is no longer counted in: the count alone says it is inexact.
inline void SecAddMantissaDigit(SecDecimal *d, int c)
{
    if (d->mantissa == 0 && c == '0') {
        return;
    }
    if (++d->significant <= SCAN_MANTISSA_DIGITS_MAX) {
        d->mantissa = d->mantissa * 10 + static_cast<unsigned>(c - '0');
    }
}

inline void SecAddExponentDigit(SecDecimal *d, int c)
{
    if (d->exponentWritten < SCAN_EXPONENT_CAP) {
        d->exponentWritten = d->exponentWritten * 10 + (c - '0');
    }
}

// When the digits form an integer that the destination type holds exactly
// and the power of ten is exact in it too, one multiplication or division
// gives the correctly rounded value: the very value strtof or strtod
// returns.  Every other field goes to the C library.

// Powers of ten that float and double hold exactly, and the largest
// integers they hold exactly (2^24 and 2^53).
inline constexpr float kFloatPowers[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
inline constexpr double kDoublePowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                           1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr uint64_t SCAN_FLOAT_EXACT_INTEGER = 1ull << 24;
constexpr uint64_t SCAN_DOUBLE_EXACT_INTEGER = 1ull << 53;

template <typename Real, size_t PowerCount>
inline bool SecExactReal(const SecDecimal *d, const Real (&powers)[PowerCount], uint64_t exactInteger,
                         Real *value)
{
    constexpr int maxPower = static_cast<int>(PowerCount) - 1;
    if (d->significant > SCAN_MANTISSA_DIGITS_MAX) {
        return false;
    }
    const int exponent = (d->negativeExponent ? -d->exponentWritten : d->exponentWritten) - d->fractionDigits;
    Real v;
    if (d->mantissa == 0) {
        v = 0;
    } else if (d->mantissa <= exactInteger && exponent >= -maxPower && exponent <= maxPower) {
        v = static_cast<Real>(d->mantissa);
        v = exponent < 0 ? v / powers[-exponent] : v * powers[exponent];
    } else {
        return false;
    }
    *value = d->negative ? -v : v;
    return true;
}

// Stores the correctly rounded value of `d` when it can be had exactly;
// false, with nothing stored, for every other field.
inline bool SecExactFloat(const SecDecimal *d, float *value)
{
    return SecExactReal(d, kFloatPowers, SCAN_FLOAT_EXACT_INTEGER, value);
}

inline bool SecExactDouble(const SecDecimal *d, double *value)
{
    return SecExactReal(d, kDoublePowers, SCAN_DOUBLE_EXACT_INTEGER, value);
}

#endif
