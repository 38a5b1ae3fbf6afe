// Integer and pointer conversions (d i u o x X p): take the argument at the
// width its marks choose, and work out the sign or radix prefix, the number
// of digits and the zeros in front of them.  The digits themselves are
// written backwards from the end of wherever they go: straight into the
// destination when the whole field fits (see print_field.h), or else into
// the conversion buffer, ending just before its last byte.
#ifndef KX_BOUNDS_OUTPUT_PRINT_INTEGER_H
#define KX_BOUNDS_OUTPUT_PRINT_INTEGER_H

#include <stdarg.h>
#include <stdint.h>
#include <string.h>

#include <array>
#include <bit>

#include "print_directive.h"

// The 17th character is the letter of the hexadecimal prefix.
inline constexpr char kSecDigitsLower[] = "0123456789abcdefx";
inline constexpr char kSecDigitsUpper[] = "0123456789ABCDEFX";

// "00" "01" ... "99": two decimal digits per step.
inline constexpr std::array<char, 200> kSecDecimalPairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

// "00" "01" ... "ff", then "00" ... "FF": two hexadecimal digits per step,
// each case in its own half.
inline constexpr std::array<char, 1024> kSecHexPairs = [] {
    std::array<char, 1024> pairs{};
    for (int half = 0; half < 2; ++half) {
        const char *digits = half == 0 ? kSecDigitsLower : kSecDigitsUpper;
        for (int i = 0; i < 256; ++i) {
            pairs[512 * half + 2 * i] = digits[i >> 4];
            pairs[512 * half + 2 * i + 1] = digits[i & 15];
        }
    }
    return pairs;
}();

[[gnu::always_inline]] inline char *SecPutDecimalPair(char *end, uint32_t pair)
{
    end -= 2;
    memcpy(end, &kSecDecimalPairs[2 * pair], 2);
    return end;
}

// Writes the four digits of g (below 10000) just before `end`.  The two
// pairs do not wait on one another: g / 100 is (g * 5243) >> 19, exact for
// every g below 43699.
[[gnu::always_inline]] inline void SecPutDecimalFour(char *end, uint32_t g)
{
    const uint32_t high = (g * 5243) >> 19;
    SecPutDecimalPair(end, g - high * 100);
    SecPutDecimalPair(end - 2, high);
}

// Writes the digits of v (at least one) backwards from `end`; returns where
// they start.  Four digits per step below the top four, each step one
// division by a constant: a value's steps wait on each other only through
// that division, not through one per pair.
[[gnu::always_inline]] inline char *SecPutDecimal32(char *end, uint32_t v)
{
    while (v >= 10000) {
        const uint32_t rest = v / 10000;
        SecPutDecimalFour(end, v - rest * 10000);
        end -= 4;
        v = rest;
    }
    if (v >= 100) {
        const uint32_t rest = (v * 5243) >> 19;
        end = SecPutDecimalPair(end, v - rest * 100);
        v = rest;
    }
    if (v >= 10) {
        return SecPutDecimalPair(end, v);
    }
    *--end = static_cast<char>('0' + v);
    return end;
}

// Wide values are cut into chunks of eight digits, so that only the cut
// itself divides in 64 bits and the four pairs of a chunk do not wait on
// one another.
[[gnu::always_inline]] inline char *SecPutDecimal(char *end, uint64_t v)
{
    while (v > UINT32_MAX) {
        const uint64_t rest = v / 100000000;
        const auto chunk = static_cast<uint32_t>(v - rest * 100000000);
        const uint32_t high = chunk / 10000;
        SecPutDecimalFour(end, chunk - high * 10000);
        SecPutDecimalFour(end - 4, high);
        end -= 8;
        v = rest;
    }
    return SecPutDecimal32(end, static_cast<uint32_t>(v));
}

// 10^0 to 10^19: the decimal digit count of v is the number of them that v
// reaches.
inline constexpr std::array<uint64_t, 20> kSecPowersOfTen = [] {
    std::array<uint64_t, 20> powers{};
    uint64_t power = 1;
    for (uint64_t &entry : powers) {
        entry = power;
        power *= 10;
    }
    return powers;
}();

// For 32-bit values, one entry per highest set bit b: the values from 2^b
// to 2^(b+1) - 1 have k or k + 1 digits, k being the count of 2^b.  The
// entry is k + 1 in its upper half less 10^k when some of them reach 10^k,
// so that adding the value carries into the upper half exactly for those;
// else it is k in its upper half.
inline constexpr std::array<uint64_t, 32> kSecDigitCountSteps = [] {
    std::array<uint64_t, 32> steps{};
    for (int bit = 0; bit < 32; ++bit) {
        const uint64_t lowest = uint64_t{1} << bit;
        uint64_t count = 0;
        uint64_t power = 1;
        while (power <= lowest) {
            power *= 10;
            ++count;
        }
        steps[bit] = power < 2 * lowest ? ((count + 1) << 32) - power : count << 32;
    }
    return steps;
}();

static_assert(kSecDigitCountSteps[0] == uint64_t{1} << 32 && kSecDigitCountSteps[3] == (uint64_t{2} << 32) - 10);
static_assert(kSecDigitCountSteps[31] == uint64_t{10} << 32);

// For v of at least 1.  A 32-bit value takes one look-up from its highest
// bit and an add, with no compare waiting on the look-up.  Wider ones:
// bits * 1233 / 4096 is floor(log10(2^bits)), which is the digit count less
// one of 2^bits, or of the powers of ten below it.
[[gnu::always_inline]] inline int SecDecimalDigitCount(uint64_t v)
{
    const int bits = std::bit_width(v);
    if (v <= UINT32_MAX) {
        return static_cast<int>((v + kSecDigitCountSteps[bits - 1]) >> 32);
    }
    const int guess = (bits * 1233) >> 12;
    return guess + (v >= kSecPowersOfTen[guess] ? 1 : 0);
}

[[gnu::always_inline]] inline int SecDigitCount(uint64_t v, int radix)
{
    if (v == 0) {
        return 0;
    }
    if (radix == 10) {
        return SecDecimalDigitCount(v);
    }
    const int bits = std::bit_width(v);
    return radix == 16 ? (bits + 3) / 4 : (bits + 2) / 3;
}

// Writes the digits of v backwards from `end`; a v of 0 is written as one
// '0', so callers that want no digit for it write none.
[[gnu::always_inline]] inline void SecPutDigits(char *end, uint64_t v, int radix, const char *digits)
{
    if (radix == 10) {
        SecPutDecimal(end, v);
    } else if (radix == 8) {
        do {
            *--end = static_cast<char>('0' + (v & 7));
            v >>= 3;
        } while (v != 0);
    } else {
        // Two digits per step halves the chain of shifts that each digit
        // waits on; the case is that of the digit set given.
        const char *pairs = &kSecHexPairs[digits[10] == 'A' ? 512 : 0];
        while (v > 0xff) {
            end -= 2;
            memcpy(end, pairs + 2 * (v & 0xff), 2);
            v >>= 8;
        }
        if (v > 0xf) {
            memcpy(end - 2, pairs + 2 * v, 2);
        } else {
            end[-1] = digits[v];
        }
    }
}

// Reads the argument as the marks say; for the signed conversions also
// returns the magnitude and sets the negative mark.
[[gnu::always_inline]] inline uint64_t SecTakeIntegerArgument(SecPrintDirective *d, va_list *ap)
{
    const uint32_t flags = d->flags;
    const bool isSigned = (flags & SEC_MARK_SIGNED) != 0;
    uint64_t value;
    if (flags & (SEC_MARK_64_BIT | SEC_MARK_LONG_LONG | SEC_MARK_LONG)) {
        value = va_arg(*ap, uint64_t);
    } else if (flags & SEC_MARK_CHAR) {
        const uint32_t low = static_cast<uint32_t>(va_arg(*ap, int)) & 0xFFu;
        if (isSigned && (low & 0x80u) != 0) {
            d->flags |= SEC_MARK_NEGATIVE;
            value = 256 - low;
        } else {
            value = low;
        }
    } else if (flags & SEC_MARK_SHORT) {
        const int raw = va_arg(*ap, int);
        value = isSigned ? static_cast<uint64_t>(static_cast<int64_t>(static_cast<int16_t>(raw)))
                         : static_cast<uint16_t>(raw);
    } else if (flags & (SEC_MARK_PTRDIFF | SEC_MARK_SIZE_TYPE | SEC_MARK_INTMAX)) {
        value = va_arg(*ap, uint64_t);
    } else if (isSigned) {
        value = static_cast<uint64_t>(static_cast<int64_t>(va_arg(*ap, int)));
    } else {
        value = va_arg(*ap, unsigned int);
    }
    // The most negative 64-bit value keeps its bits: read unsigned, they are
    // its magnitude.
    if (isSigned && static_cast<int64_t>(value) < 0) {
        d->flags |= SEC_MARK_NEGATIVE;
        value = 0 - value;
    }
    if ((d->flags & SEC_MARKS_64_BIT_VALUE) == 0) {
        value &= UINT32_MAX;
    }
    return value;
}

// What an integer conversion renders: `zeros` '0' characters, then the
// `digitCount` digits of `value` (none for 0).  Together they are the
// directive's text; the prefix is in the directive.
struct SecIntegerText {
    uint64_t value;
    int digitCount;
    int zeros;
};

// Sets up the directive and the text for the letter; returns false for the
// pointer conversion of a null pointer, whose text "(nil)" is then already
// the directive's text.
[[gnu::always_inline]] inline bool SecRenderInteger(SecPrintDirective *d, char letter, va_list *ap,
                                                    SecIntegerText *number)
{
    d->digits = kSecDigitsLower;
    d->radix = 16;
    switch (letter) {
    case 'd':
    case 'i':
        d->radix = 10;
        d->flags |= SEC_MARK_SIGNED;
        break;
    case 'u':
        d->radix = 10;
        break;
    case 'o':
        d->radix = 8;
        if (d->flags & SEC_MARK_ALTERNATE) {
            d->flags |= SEC_MARK_OCTAL_ALTERNATE;
        }
        break;
    case 'X':
        d->digits = kSecDigitsUpper;
        [[fallthrough]];
    case 'x':
        if (d->flags & SEC_MARK_ALTERNATE) {
            d->prefix[0] = '0';
            d->prefix[1] = d->digits[16];
            d->prefixLength = 2;
        }
        break;
    default: // 'p'
        d->precision = 0;
        d->flags |= SEC_MARK_POINTER | SEC_MARK_64_BIT | SEC_MARK_ALTERNATE;
        d->prefix[0] = '0';
        d->prefix[1] = 'x';
        d->prefixLength = 2;
        break;
    }

    const uint64_t value = SecTakeIntegerArgument(d, ap);
    if (value == 0) {
        d->prefixLength = 0;
    }
    const int digitCount = SecDigitCount(value, d->radix);
    int minimumDigits = 1;
    if (d->precision >= 0) {
        if ((d->flags & SEC_MARK_POINTER) == 0) {
            d->flags &= ~SEC_MARK_ZERO;
        }
        minimumDigits = d->precision < SEC_CONVERSION_TEXT_MAX ? d->precision : SEC_CONVERSION_TEXT_MAX;
    }
    int zeros = digitCount < minimumDigits ? minimumDigits - digitCount : 0;
    // The first digit of a value is never '0', so the octal '0' is needed
    // unless zeros already lead.  At 512 characters some always do: no value
    // has that many digits, so the text never outgrows the buffer.
    if ((d->flags & SEC_MARK_OCTAL_ALTERNATE) && zeros == 0) {
        zeros = 1;
    }
    if (d->flags & SEC_MARK_SIGNED) {
        if (d->flags & SEC_MARK_NEGATIVE) {
            d->prefix[0] = '-';
            d->prefixLength = 1;
        } else if (d->flags & SEC_MARK_SIGN) {
            d->prefix[0] = '+';
            d->prefixLength = 1;
        } else if (d->flags & SEC_MARK_SPACE) {
            d->prefix[0] = ' ';
            d->prefixLength = 1;
        }
    }
    d->textIsWide = 0;
    if (value == 0 && (d->flags & SEC_MARK_POINTER)) {
        d->text = "(nil)";
        d->textLength = 5;
        d->flags &= ~SEC_MARK_ZERO;
        return false;
    }
    number->value = value;
    number->digitCount = digitCount;
    number->zeros = zeros;
    d->textLength = zeros + digitCount;
    return true;
}

// Renders the text into the conversion buffer, for fields that do not fit
// whole and are written through the puts; returns where it starts.
[[gnu::noinline]] inline const char *SecRenderIntegerInBuffer(char *buffer, SecIntegerText number, int radix,
                                                              const char *digits)
{
    char *const end = buffer + SEC_CONVERSION_TEXT_MAX;
    if (number.digitCount > 0) {
        SecPutDigits(end, number.value, radix, digits);
    }
    char *const start = end - number.digitCount - number.zeros;
    memset(start, '0', static_cast<size_t>(number.zeros));
    return start;
}

#endif
