// Exact conversion of short decimal fields, the fast path in front of the C
// library's strtof and strtod.  The float scanner feeds each character that
// it collects into a SecDecimal as it goes, so the text is never read twice.
#ifndef KX_SCAN_FLOAT_EXACT_H
#define KX_SCAN_FLOAT_EXACT_H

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

// Stores the correctly rounded value of `d` when it can be had exactly;
// false, with nothing stored, for every other field.
bool SecExactFloat(const SecDecimal *d, float *value);
bool SecExactDouble(const SecDecimal *d, double *value);

#endif
