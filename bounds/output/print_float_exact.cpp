// The two limb paths of a double's digits (print_float_digits.h): the
// scaling of a small value in binary limbs for significant digits
// (SecScaleSmallValue, at the end), and the exact decimal expansion, for
// every value and request.  A double is m * 2^e: for e >= 0 that is the
// integer N = m * 2^e, and for e < 0 it is N * 10^e with N = m * 5^-e, since
// 2^e = 5^-e * 10^e.  N is built in limbs of nine decimal digits by small
// multiplies whose carries run upwards, so every digit is exact; the digits
// are read from the top only as far as the cut, and below it only whether
// anything is not 0.
//
// Sizes: 2^1024 has 309 digits (35 limbs); m * 5^1074 with m below 2^53 has
// at most 767 (86 limbs), the longest N of any double.
#include <stdint.h>
#include <string.h>

#include "print_float_digits.h"
#include "print_integer.h"

namespace {

constexpr uint32_t kLimbBase = 1000000000;
constexpr int kLimbsMax = 90;
static_assert(SEC_EXACT_DIGITS_MAX >= kLimbsMax * 9 + 1, "a carry digit in front of every limb's digits");

// The largest factors whose product with a limb and a carry stays in 64
// bits: 2^29 and 5^13.
constexpr int kTwoStep = 29;
constexpr int kFiveStep = 13;
constexpr uint32_t kFivePowers[kFiveStep + 1] = {
    1, 5, 25, 125, 625, 3125, 15625, 78125, 390625, 1953125, 9765625, 48828125, 244140625, 1220703125,
};

// N, least significant limb first.
struct SecLimbs {
    uint32_t limb[kLimbsMax];
    int count;
};

void SecMultiplyLimbs(SecLimbs *n, uint32_t factor)
{
    uint64_t carry = 0;
    for (int i = 0; i < n->count; ++i) {
        const uint64_t product = uint64_t{n->limb[i]} * factor + carry;
        carry = product / kLimbBase;
        n->limb[i] = static_cast<uint32_t>(product - carry * kLimbBase);
    }
    // The carry is below 2^31: one limb, or two.
    while (carry != 0) {
        n->limb[n->count++] = static_cast<uint32_t>(carry % kLimbBase);
        carry /= kLimbBase;
    }
}

// N for value = N * 10^-scale.
void SecBuildLimbs(SecBinaryValue v, SecLimbs *n, int *scale)
{
    n->limb[0] = static_cast<uint32_t>(v.mantissa % kLimbBase);
    n->limb[1] = static_cast<uint32_t>(v.mantissa / kLimbBase); // m < 2^53 < 10^18
    n->count = n->limb[1] != 0 ? 2 : 1;
    if (v.exponent >= 0) {
        *scale = 0;
        int rest = v.exponent;
        for (; rest >= kTwoStep; rest -= kTwoStep) {
            SecMultiplyLimbs(n, uint32_t{1} << kTwoStep);
        }
        if (rest > 0) {
            SecMultiplyLimbs(n, uint32_t{1} << rest);
        }
        return;
    }
    *scale = -v.exponent;
    int rest = -v.exponent;
    for (; rest >= kFiveStep; rest -= kFiveStep) {
        SecMultiplyLimbs(n, kFivePowers[kFiveStep]);
    }
    if (rest > 0) {
        SecMultiplyLimbs(n, kFivePowers[rest]);
    }
}

// The nine digits of a limb below the top one, leading zeros included.
void SecPutLimb(char *at, uint32_t limb)
{
    char *const start = SecPutDecimal32(at + 9, limb);
    memset(at, '0', static_cast<size_t>(start - at));
}

// m * 5^scale in limbs of 32 bits: 53 + 2.33 * 400 bits at the most.
constexpr int kBinaryLimbsMax = 32;

} // namespace

// value * 10^scale = m * 5^scale / 2^(shift - scale): the product in binary
// limbs, multiplied up by 5^13 at a time (a limb times 5^13 and a carry stay
// in 64 bits), then read at the shift: its 64 bits above it are the
// integer part, the bit just below it and whether any bit under that is
// set say how the fraction compares with one half.  Every step is exact.
bool SecScaleSmallValue(SecBinaryValue v, int scale, SecScaledValue *out)
{
    const int shift = v.exponent < 0 ? -v.exponent : 0;
    if (scale < 0 || scale > SEC_SCALE_MAX || shift < scale) {
        return false;
    }
    uint32_t limb[kBinaryLimbsMax + 3] = {};
    limb[0] = static_cast<uint32_t>(v.mantissa);
    limb[1] = static_cast<uint32_t>(v.mantissa >> 32);
    int count = limb[1] != 0 ? 2 : 1;
    for (int rest = scale; rest > 0; rest -= kFiveStep) {
        const uint32_t factor = kFivePowers[rest < kFiveStep ? rest : kFiveStep];
        uint64_t carry = 0;
        for (int i = 0; i < count; ++i) {
            const uint64_t product = uint64_t{limb[i]} * factor + carry;
            limb[i] = static_cast<uint32_t>(product);
            carry = product >> 32;
        }
        if (carry != 0) {
            limb[count++] = static_cast<uint32_t>(carry);
        }
    }
    const int down = shift - scale;
    const int bits = 32 * (count - 1) + (32 - __builtin_clz(limb[count - 1]));
    if (bits - down > 64) {
        return false;
    }
    // The 64 bits from `down` up; the limbs past `count` are 0.
    const int at = down / 32;
    const int offset = down % 32;
    if (at >= count) {
        out->whole = 0;
    } else {
        const SecWide window = (static_cast<SecWide>(limb[at + 2]) << 64) | (uint64_t{limb[at + 1]} << 32) | limb[at];
        out->whole = static_cast<uint64_t>(window >> offset);
    }
    bool halfBit = false;
    bool lowerNotZero = false;
    if (down > 0) {
        const int half = down - 1;
        halfBit = half / 32 < count && ((limb[half / 32] >> (half % 32)) & 1) != 0;
        for (int i = 0; i < half / 32 && i < count && !lowerNotZero; ++i) {
            lowerNotZero = limb[i] != 0;
        }
        if (!lowerNotZero && half / 32 < count) {
            lowerNotZero = (limb[half / 32] & ((uint32_t{1} << (half % 32)) - 1)) != 0;
        }
    }
    out->fraction = halfBit ? (lowerNotZero ? SecHalf::Above : SecHalf::Tie) : SecHalf::Below;
    out->fractionNotZero = halfBit || lowerNotZero;
    return true;
}

SecDecimalDigits SecExactDigits(SecBinaryValue v, SecDigitRequest request, int places, char *buffer)
{
    SecLimbs n;
    int scale;
    SecBuildLimbs(v, &n, &scale);

    // The digits start one byte in, leaving room for a carry.
    char *const digits = buffer + 1;
    const uint32_t top = n.limb[n.count - 1];
    const int topLength = SecDecimalDigitCount(top);
    SecPutDecimal32(digits + topLength, top);
    const int length = topLength + 9 * (n.count - 1);
    const int exponent = length - 1 - scale; // of the first digit

    // The digits kept are those before index `cut`.  A fixed request may
    // keep none (cut 0 or less): the value is then below 10^-places.
    const int cut = request == SecDigitRequest::Fixed ? exponent + places + 1 : places;
    if (cut >= length) {
        // Nothing is cut off: every digit of N, then zeros.
        for (int limb = n.count - 2, at = topLength; limb >= 0; --limb, at += 9) {
            SecPutLimb(digits + at, n.limb[limb]);
        }
        return {digits, length, cut - length, exponent};
    }

    // Digits down to the one at `cut`; below them only whether any is not 0.
    int written = topLength;
    int limb = n.count - 2;
    for (; written <= cut && limb >= 0; --limb, written += 9) {
        SecPutLimb(digits + written, n.limb[limb]);
    }
    bool restNotZero = false;
    for (; limb >= 0 && !restNotZero; --limb) {
        restNotZero = n.limb[limb] != 0;
    }
    SecHalf half = SecHalf::Below;
    bool inexact = true; // N is not 0, so a cut before its first digit loses it
    if (cut >= 0) {
        for (int i = cut + 1; i < written && !restNotZero; ++i) {
            restNotZero = digits[i] != '0';
        }
        const char first = digits[cut];
        if (first > '5' || (first == '5' && restNotZero)) {
            half = SecHalf::Above;
        } else if (first == '5') {
            half = SecHalf::Tie;
        }
        inexact = first != '0' || restNotZero;
    }
    const int kept = cut > 0 ? cut : 0;
    const bool lastOdd = kept > 0 && (digits[kept - 1] & 1) != 0;
    if (!SecRoundsUp(half, inexact, lastOdd, v.negative)) {
        return {digits, kept, 0, exponent};
    }
    if (kept == 0) {
        // Up from nothing: one unit of the last place asked for.
        digits[0] = '1';
        return {digits, 1, 0, exponent + 1};
    }
    char *const start = SecIncrementDigits(digits, digits + kept);
    if (start == digits) {
        return {digits, kept, 0, exponent};
    }
    // A carry out of the first digit: "99.9" became "100.0".  A fixed
    // request keeps its places and gains a digit; a significant one keeps
    // its count, the last of them a 0 that drops.
    if (request == SecDigitRequest::Fixed) {
        return {start, kept + 1, 0, exponent + 1};
    }
    return {start, kept, 0, exponent + 1};
}
