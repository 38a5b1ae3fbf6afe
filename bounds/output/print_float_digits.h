// The decimal digits of a double, exact and rounded at one place in the
// current rounding mode: the digits that %f, %e and %g print.
//
// A double is m * 2^e with an integer m below 2^53.  Its decimal expansion
// is finite, and a request names where to cut it:
//   fixed:       at 10^-n, n digits after the point (%f);
//   significant: after n digits counted from the first that is not 0 (%e).
// The answer is a run of digit characters followed by a count of '0'
// digits that are not stored (a precision of a million costs no million
// bytes): the digits of the rounded value, an integer R read as
//   fixed:       R * 10^-n, all of R's digits, none before its first;
//   significant: d.ddd * 10^exponent, exactly n digits.
//
// Three ways to the same digits.  The quick ones in this header work in
// 64- and 128-bit integers, where the value and the part cut off are both
// exact: an integer below 2^64, or the value times a power of ten up to
// 10^19 with the fraction that remains, whose size against one half is an
// exact test of the bits shifted out.  They multiply, shift and compare in
// 128 bits, and divide only in 64.  Significant digits (%e, %g) of a value
// below about 1e-13 scale it by m * 5^scale in limbs of 32 bits instead
// (SecScaleSmallValue, print_float_exact.cpp).  Anything else (very large
// values, fixed digits of very small ones, long requests) takes the exact
// expansion in limbs of nine digits (print_float_exact.cpp), which handles
// every value and every request.
#ifndef KX_BOUNDS_OUTPUT_PRINT_FLOAT_DIGITS_H
#define KX_BOUNDS_OUTPUT_PRINT_FLOAT_DIGITS_H

#include <fenv.h>
#include <stdint.h>
#include <string.h>

#include <bit>

#include "print_integer.h"
#include "print_rounding_mode.h"

struct SecDecimalDigits {
    const char *digits;
    int count;    // characters at `digits`
    int zeros;    // '0' digits after them, not stored
    int exponent; // significant requests: the power of ten of the first digit
};

// The double's magnitude as m * 2^e, m not 0, with m's trailing zero bits
// moved into e (fewer steps for the exact expansion, a smaller product for
// the quick one).
struct SecBinaryValue {
    uint64_t mantissa;
    int exponent;
    bool negative;
};

enum class SecDigitRequest { Fixed, Significant };

// How the part cut off compares with one half of the last digit kept.
enum class SecHalf { Below, Tie, Above };

// Whether the kept digits go up by one, by the rounding mode in force, as
// the C library's own formatter decides it.  `inexact`: the part cut off is
// not 0 (a Tie is inexact too).
[[gnu::always_inline]] inline bool SecRoundsUp(SecHalf half, bool inexact, bool lastOdd, bool negative)
{
    if (!inexact) {
        return false;
    }
    switch (SecRoundingMode()) {
    case FE_UPWARD:
        return !negative;
    case FE_DOWNWARD:
        return negative;
    case FE_TOWARDZERO:
        return false;
    default: // to nearest, ties to an even last digit
        return half == SecHalf::Above || (half == SecHalf::Tie && lastOdd);
    }
}

// Room for every answer of the exact expansion: its limbs' digits and one
// more in front for a carry.  See print_float_exact.cpp.
inline constexpr int SEC_EXACT_DIGITS_MAX = 90 * 9 + 2;

// Every value and request; the digits go to `buffer` (SEC_EXACT_DIGITS_MAX
// bytes).  `count` is the precision for Fixed, at least 1 for Significant.
SecDecimalDigits SecExactDigits(SecBinaryValue value, SecDigitRequest request, int count, char *buffer);

// A value times a power of ten: its integer part and what is left of it,
// against one half.
struct SecScaledValue {
    uint64_t whole;
    SecHalf fraction;
    bool fractionNotZero;
};

// value * 10^scale for a value below 1 that needs a larger scale than 10^19
// (from 1e-13 down to the subnormals): m * 5^scale in limbs of 32 bits,
// shifted down by shift - scale bits.  False when the shift is smaller
// than the scale, the scale is past SEC_SCALE_MAX, or the integer part is
// past 64 bits.  See print_float_exact.cpp.
inline constexpr int SEC_SCALE_MAX = 400;
bool SecScaleSmallValue(SecBinaryValue v, int scale, SecScaledValue *out);

// Room for every answer of the quick paths: 20 digits of a 64-bit value
// and one for a carry.
inline constexpr int SEC_QUICK_DIGITS_MAX = 24;

using SecWide = unsigned __int128;

// The digits of v (at least one) written to end at `end`; returns their
// count.
[[gnu::always_inline]] inline int SecPutDecimalCounted(char *end, uint64_t v)
{
    return static_cast<int>(end - SecPutDecimal(end, v));
}

// One more in the last digit of the `count` digits ending at `end`, whose
// first is at `start`; a carry out of the first writes a '1' just before it
// and returns the new start.
[[gnu::always_inline]] inline char *SecIncrementDigits(char *start, char *end)
{
    char *at = end;
    while (at > start) {
        --at;
        if (*at != '9') {
            ++*at;
            return start;
        }
        *at = '0';
    }
    *--start = '1';
    return start;
}

// The quick answer to a fixed request: answers false, having written
// nothing, when the value or the rounded digits are past 64 bits, or the
// precision past 19.  `buffer` holds SEC_QUICK_DIGITS_MAX bytes.
[[gnu::always_inline]] inline bool SecQuickFixedDigits(SecBinaryValue v, int precision, char *buffer,
                                                       SecDecimalDigits *out)
{
    char *const end = buffer + SEC_QUICK_DIGITS_MAX;
    if (v.exponent >= 0) {
        // An integer below 2^64: its digits, then `precision` zeros.
        if (v.exponent > 63 - 52) {
            return false;
        }
        const int count = SecPutDecimalCounted(end, v.mantissa << v.exponent);
        *out = {end - count, count, precision, 0};
        return true;
    }
    if (precision > 19) {
        return false;
    }
    // value * 10^precision = m * 10^precision / 2^shift, below 2^117: its
    // integer part and the exact fraction shifted out.  A shift of 128 or
    // more leaves a fraction below 2^117 / 2^128: not 0, below one half.
    const int shift = -v.exponent;
    const SecWide scaled = static_cast<SecWide>(v.mantissa) * kSecPowersOfTen[static_cast<size_t>(precision)];
    SecWide whole = 0;
    SecHalf half = SecHalf::Below;
    bool inexact = true;
    if (shift < 128) {
        whole = scaled >> shift;
        const SecWide rest = scaled - (whole << shift);
        const SecWide oneHalf = static_cast<SecWide>(1) << (shift - 1);
        half = rest > oneHalf ? SecHalf::Above : (rest == oneHalf ? SecHalf::Tie : SecHalf::Below);
        inexact = rest != 0;
    }
    // One below the largest, so that rounding up stays in 64 bits.
    if (whole >= UINT64_MAX) {
        return false;
    }
    auto kept = static_cast<uint64_t>(whole);
    if (SecRoundsUp(half, inexact, (kept & 1) != 0, v.negative)) {
        ++kept;
    }
    if (kept == 0) {
        *out = {end, 0, 0, 0};
        return true;
    }
    const int count = SecPutDecimalCounted(end, kept);
    *out = {end - count, count, 0, 0};
    return true;
}

// The quick answer to a significant request of at most 19 digits, for a
// value with a fraction (an integer takes the exact expansion, which for
// one below 2^128 is a few steps): the value scaled by a power of ten in
// 128 bits, or for a small one in limbs (SecScaleSmallValue); false, having
// written nothing, past either.
[[gnu::always_inline]] inline bool SecQuickSignificantDigits(SecBinaryValue v, int count, char *buffer,
                                                             SecDecimalDigits *out)
{
    if (count > 19 || v.exponent >= 0) {
        return false;
    }
    // 2^(bits - 1) <= value < 2^bits: the first digit's place is
    // floor((bits - 1) * log10(2)) or one above it.  1233 / 4096 is log10(2)
    // rounded down, off by less than 0.005 over every double's bits, so its
    // floor is that one or the one below for a positive bits - 1, and that
    // one or the one above for a negative one, which the -1 takes back: the
    // first digit is at 10^guess to 10^(guess + 2).  Scaled so that `whole`
    // has from `count` to `count` + 2 digits, below 10^21 (past 64 bits only
    // for 18 digits or more, which the exact expansion then takes); or not
    // scaled, a value whose integer part has `count` digits or more, below
    // 2^53.
    const int bits = std::bit_width(v.mantissa) + v.exponent;
    const int guess = (((bits - 1) * 1233) >> 12) - (bits - 1 < 0 ? 1 : 0);
    int scale = count - 1 - guess;
    if (scale < 0) {
        scale = 0;
    }
    const int shift = -v.exponent;
    SecScaledValue scaledValue;
    if (scale > 19 || shift >= 128) {
        if (!SecScaleSmallValue(v, scale, &scaledValue)) {
            return false;
        }
    } else {
        const SecWide scaled = static_cast<SecWide>(v.mantissa) * kSecPowersOfTen[static_cast<size_t>(scale)];
        const SecWide wide = scaled >> shift;
        const SecWide fractionBits = scaled - (wide << shift);
        const SecWide oneHalf = static_cast<SecWide>(1) << (shift - 1);
        if (wide > UINT64_MAX) {
            return false; // not for a double: kept for the bound above
        }
        scaledValue.whole = static_cast<uint64_t>(wide);
        scaledValue.fraction =
            fractionBits > oneHalf ? SecHalf::Above : (fractionBits == oneHalf ? SecHalf::Tie : SecHalf::Below);
        scaledValue.fractionNotZero = fractionBits != 0;
    }
    const uint64_t whole = scaledValue.whole;
    const SecHalf fraction = scaledValue.fraction;
    const bool fractionNotZero = scaledValue.fractionNotZero;

    char *const end = buffer + SEC_QUICK_DIGITS_MAX;
    const int length = SecPutDecimalCounted(end, whole);
    char *const start = end - length;
    const int exponent = length - 1 - scale;
    if (length < count || whole == 0) {
        return false; // digits would be lost: the exact expansion decides
    }
    // Digits past the count are cut off with the fraction below them: their
    // value against half of the last digit kept.
    const int cut = length - count;
    SecHalf half = fraction;
    bool inexact = fractionNotZero;
    if (cut > 0) {
        const uint64_t unit = kSecPowersOfTen[static_cast<size_t>(cut)];
        const uint64_t rest = whole % unit;
        const uint64_t halfUnit = unit / 2;
        half = rest > halfUnit ? SecHalf::Above : SecHalf::Below;
        if (rest == halfUnit) {
            half = fractionNotZero ? SecHalf::Above : SecHalf::Tie;
        }
        inexact = rest != 0 || fractionNotZero;
    }
    char *const last = start + count;
    if (SecRoundsUp(half, inexact, (last[-1] & 1) != 0, v.negative)) {
        char *const raised = SecIncrementDigits(start, last);
        if (raised != start) {
            // 99.9 up to 100: the count from the new first digit, the last
            // of them a 0 that drops.
            *out = {raised, count, 0, exponent + 1};
            return true;
        }
    }
    *out = {start, count, 0, exponent};
    return true;
}

#endif
