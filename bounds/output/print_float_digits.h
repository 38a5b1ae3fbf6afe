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
// Two ways to the same digits.  The quick ones in this header work in 64-
// and 128-bit integers, where the value and the part cut off are both
// exact: a value below 2^128 that is an integer, or the value times a power
// of ten up to 10^19 with the fraction that remains, whose size against
// one half is an exact test of the bits shifted out.  Anything else (very
// large or very small values, long requests) takes the exact expansion in
// limbs of nine digits (print_float_exact.cpp), which handles every value
// and every request.
#ifndef KX_BOUNDS_OUTPUT_PRINT_FLOAT_DIGITS_H
#define KX_BOUNDS_OUTPUT_PRINT_FLOAT_DIGITS_H

#include <fenv.h>
#include <stdint.h>
#include <string.h>

#include <bit>

#include "print_integer.h"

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
    switch (fegetround()) {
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

// Room for every answer of the quick paths: 39 digits of a 128-bit value
// and one for a carry.
inline constexpr int SEC_QUICK_DIGITS_MAX = 40;

using SecWide = unsigned __int128;

// The digits of v (at least one, v below 2^127) written to end at `end`;
// returns their count.
[[gnu::always_inline]] inline int SecPutWideDecimal(char *end, SecWide v)
{
    if (v <= UINT64_MAX) {
        const auto narrow = static_cast<uint64_t>(v);
        return static_cast<int>(end - SecPutDecimal(end, narrow));
    }
    constexpr uint64_t kChunk = 10000000000000000000u; // 10^19
    const SecWide high = v / kChunk;
    const auto low = static_cast<uint64_t>(v - high * kChunk);
    char *const lowStart = end - 19;
    char *const lowDigits = SecPutDecimal(end, low);
    memset(lowStart, '0', static_cast<size_t>(lowDigits - lowStart));
    // 2^127 / 10^19 is below 2^64.
    return 19 + static_cast<int>(lowStart - SecPutDecimal(lowStart, static_cast<uint64_t>(high)));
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
// nothing, when the value or the precision is past what 128 bits hold
// exactly.  `buffer` holds SEC_QUICK_DIGITS_MAX bytes.
[[gnu::always_inline]] inline bool SecQuickFixedDigits(SecBinaryValue v, int precision, char *buffer,
                                                       SecDecimalDigits *out)
{
    char *const end = buffer + SEC_QUICK_DIGITS_MAX;
    if (v.exponent >= 0) {
        // An integer: its digits, then `precision` zeros.  Below 2^127.
        if (v.exponent > 127 - 53) {
            return false;
        }
        const int count = SecPutWideDecimal(end, static_cast<SecWide>(v.mantissa) << v.exponent);
        *out = {end - count, count, precision, 0};
        return true;
    }
    if (precision > 19) {
        return false;
    }
    // value * 10^precision = m * 10^precision / 2^shift, below 2^117: its
    // integer part and the exact fraction shifted out.
    const int shift = -v.exponent;
    const SecWide scaled = static_cast<SecWide>(v.mantissa) * kSecPowersOfTen[static_cast<size_t>(precision)];
    SecWide kept = 0;
    SecHalf half = SecHalf::Below; // a fraction below 2^117 of 2^128 and more
    if (shift < 128) {
        kept = scaled >> shift;
        const SecWide rest = scaled - (kept << shift);
        const SecWide oneHalf = static_cast<SecWide>(1) << (shift - 1);
        half = rest > oneHalf ? SecHalf::Above : (rest == oneHalf ? SecHalf::Tie : SecHalf::Below);
        if (rest == 0) {
            // Exact: nothing is cut off.
            half = SecHalf::Below;
            if (kept == 0) {
                *out = {end, 0, 0, 0};
                return true;
            }
            const int count = SecPutWideDecimal(end, kept);
            *out = {end - count, count, 0, 0};
            return true;
        }
    }
    if (SecRoundsUp(half, true, (kept & 1) != 0, v.negative)) {
        ++kept;
    }
    if (kept == 0) {
        *out = {end, 0, 0, 0};
        return true;
    }
    const int count = SecPutWideDecimal(end, kept);
    *out = {end - count, count, 0, 0};
    return true;
}

// 10^0 to 10^38 as 128-bit values.
inline constexpr auto kSecWidePowersOfTen = [] {
    struct {
        SecWide power[39];
    } table{};
    SecWide power = 1;
    for (SecWide &entry : table.power) {
        entry = power;
        power *= 10;
    }
    return table;
}();

// The quick answer to a significant request of at most 19 digits; false,
// having written nothing, outside what 128 bits hold exactly.
[[gnu::always_inline]] inline bool SecQuickSignificantDigits(SecBinaryValue v, int count, char *buffer,
                                                             SecDecimalDigits *out)
{
    if (count > 19) {
        return false;
    }
    SecWide whole;
    int scale = 0;       // the value times 10^scale is `whole` and a fraction
    SecHalf fraction = SecHalf::Below; // that fraction against one half
    bool fractionNotZero = false;
    if (v.exponent >= 0) {
        if (v.exponent > 127 - 53) {
            return false;
        }
        whole = static_cast<SecWide>(v.mantissa) << v.exponent;
    } else {
        // 2^(bits - 1) <= value < 2^bits, so the first digit is at 10^guess
        // or 10^(guess + 2) (1233 / 4096 is log10(2) rounded down, which
        // can put the guess one lower): scaled so that `whole` has from
        // `count` to `count` + 2 digits, below 10^21.
        const int bits = std::bit_width(v.mantissa) + v.exponent;
        const int guess = ((bits - 1) * 1233) >> 12;
        scale = count - 1 - guess;
        if (scale < 0) {
            scale = 0;
        }
        if (scale > 19) {
            return false;
        }
        const int shift = -v.exponent;
        // scale > 0 needs guess < count - 1 <= 18: a value below 10^19,
        // whose shift is then at most 127 for the scale to stay within 19.
        if (shift >= 128) {
            return false;
        }
        const SecWide scaled = static_cast<SecWide>(v.mantissa) * kSecPowersOfTen[static_cast<size_t>(scale)];
        whole = scaled >> shift;
        const SecWide rest = scaled - (whole << shift);
        const SecWide oneHalf = static_cast<SecWide>(1) << (shift - 1);
        fraction = rest > oneHalf ? SecHalf::Above : (rest == oneHalf ? SecHalf::Tie : SecHalf::Below);
        fractionNotZero = rest != 0;
    }
    char *const end = buffer + SEC_QUICK_DIGITS_MAX;
    int length = SecPutWideDecimal(end, whole);
    char *start = end - length;
    const int exponent = length - 1 - scale;
    if (length <= count) {
        // Every digit is kept, with nothing but the fraction cut off.
        // Fewer digits than asked come only from an integer, whose
        // fraction is 0; any other would have lost digits.
        if (length < count && fractionNotZero) {
            return false;
        }
        char *last = end;
        if (SecRoundsUp(fraction, fractionNotZero, (end[-1] & 1) != 0, v.negative)) {
            char *const raised = SecIncrementDigits(start, end);
            if (raised != start) {
                // 99.9 up to 100: one digit more, and one too many.
                start = raised;
                if (end - start > count) {
                    --last;
                }
                *out = {start, static_cast<int>(last - start), count - static_cast<int>(last - start),
                        exponent + 1};
                return true;
            }
        }
        *out = {start, length, count - length, exponent};
        return true;
    }
    // Digits past the count are cut off too: their value against half of
    // the last one kept, and the fraction below them.
    const int cut = length - count;
    const SecWide unit = kSecWidePowersOfTen.power[cut];
    const SecWide kept = whole / unit;
    const SecWide rest = whole - kept * unit;
    const SecWide oneHalf = unit / 2;
    SecHalf half = rest > oneHalf ? SecHalf::Above : SecHalf::Below;
    if (rest == oneHalf) {
        half = fractionNotZero ? SecHalf::Above : SecHalf::Tie;
    }
    char *last = start + count;
    const bool inexact = rest != 0 || fractionNotZero;
    if (SecRoundsUp(half, inexact, (last[-1] & 1) != 0, v.negative)) {
        char *const raised = SecIncrementDigits(start, last);
        if (raised != start) {
            *out = {raised, count, 0, exponent + 1};
            return true;
        }
    }
    *out = {start, count, 0, exponent};
    return true;
}

#endif
