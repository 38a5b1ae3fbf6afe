// Integer and pointer conversions (d i u o x X p): take the argument at the
// width its marks choose, and render sign or radix prefix and digits into
// the directive record.  Digits are written backwards so that they end just
// before the last byte of the conversion buffer.
#ifndef KX_BOUNDS_OUTPUT_PRINT_INTEGER_H
#define KX_BOUNDS_OUTPUT_PRINT_INTEGER_H

#include <stdarg.h>
#include <stdint.h>
#include <string.h>

#include <array>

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

[[gnu::always_inline]] inline char *SecPutDecimalPair(char *end, uint32_t pair)
{
    end -= 2;
    memcpy(end, &kSecDecimalPairs[2 * pair], 2);
    return end;
}

// Writes the digits of v (at least one) backwards from `end`; returns where
// they start.
[[gnu::always_inline]] inline char *SecPutDecimal32(char *end, uint32_t v)
{
    while (v >= 100) {
        const uint32_t rest = v / 100;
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
        const uint32_t low = chunk - high * 10000;
        SecPutDecimalPair(end, low % 100);
        SecPutDecimalPair(end - 2, low / 100);
        SecPutDecimalPair(end - 4, high % 100);
        SecPutDecimalPair(end - 6, high / 100);
        end -= 8;
        v = rest;
    }
    return SecPutDecimal32(end, static_cast<uint32_t>(v));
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

[[gnu::always_inline]] inline void SecRenderInteger(SecPrintDirective *d, char letter, va_list *ap)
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

    uint64_t value = SecTakeIntegerArgument(d, ap);
    const bool wasZero = value == 0;
    char *const end = d->buffer + SEC_CONVERSION_TEXT_MAX;
    char *start = end;
    if (wasZero) {
        d->prefixLength = 0;
    } else if (d->radix == 10) {
        start = SecPutDecimal(end, value);
    } else if (d->radix == 8) {
        do {
            *--start = static_cast<char>('0' + (value & 7));
            value >>= 3;
        } while (value != 0);
    } else {
        do {
            *--start = d->digits[value & 15];
            value >>= 4;
        } while (value != 0);
    }

    int minimumDigits = 1;
    if (d->precision >= 0) {
        if ((d->flags & SEC_MARK_POINTER) == 0) {
            d->flags &= ~SEC_MARK_ZERO;
        }
        minimumDigits = d->precision < SEC_CONVERSION_TEXT_MAX ? d->precision : SEC_CONVERSION_TEXT_MAX;
    }
    const int digitCount = static_cast<int>(end - start);
    if (digitCount < minimumDigits) {
        start -= minimumDigits - digitCount;
        memset(start, '0', static_cast<size_t>(minimumDigits - digitCount));
    }
    // A full buffer already starts with a '0': no value has 512 digits.
    if ((d->flags & SEC_MARK_OCTAL_ALTERNATE) && (start == end || *start != '0')) {
        *--start = '0';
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
    d->text = start;
    d->textLength = static_cast<int>(end - start);
    d->textIsWide = 0;
    if (wasZero && (d->flags & SEC_MARK_POINTER)) {
        d->text = "(nil)";
        d->textLength = 5;
        d->flags &= ~SEC_MARK_ZERO;
    }
}

#endif
