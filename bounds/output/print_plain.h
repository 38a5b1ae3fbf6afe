// The fast path for the directives most formats are made of: d i u o x X
// p, c and s with at most '-', '0', a width and 'l'-like sizes, and no
// precision.  It renders exactly what the general conversions would, with
// a fraction of their decisions; every other directive returns false here
// before any argument is taken.
#ifndef KX_BOUNDS_OUTPUT_PRINT_PLAIN_H
#define KX_BOUNDS_OUTPUT_PRINT_PLAIN_H

#include <stdarg.h>
#include <stdint.h>
#include <string.h>

#include "kxbounds.h"
#include "print_directive.h"
#include "print_integer.h"
#include "print_output.h"
#include "print_string_copy.h"
#include "print_text.h"

// Marks that need the general conversions.
inline constexpr uint32_t SEC_MARKS_NOT_PLAIN = SEC_MARK_SIGN | SEC_MARK_SPACE | SEC_MARK_ALTERNATE | SEC_MARK_SHORT |
                                               SEC_MARK_CHAR | SEC_MARK_WIDE | SEC_MARK_LONG_DOUBLE;

// A sign or radix prefix: `length` (0 to 2) of the two bytes.
struct SecPlainPrefix {
    char first;
    char second;
    int length;
};

// <left padding><prefix><zero padding><digits><right padding>, written in
// place when the field fits whole, and through the puts when it does not.
[[gnu::always_inline]] inline void SecWritePlainInteger(SecPrintOutput *out, uint32_t flags, int width,
                                                        SecPlainPrefix prefix, uint64_t value, int radix,
                                                        const char *digits, char *buffer)
{
    const int digitCount = value == 0 ? 1 : SecDigitCount(value, radix);
    const int length = digitCount + prefix.length;
    const int fill = width > length ? width - length : 0;
    const uint32_t padding = flags & (SEC_MARK_LEFT | SEC_MARK_ZERO);
    if (__builtin_expect(out->room >= fill + length, 1)) {
        char *at = out->cursor;
        if (padding == 0) {
            SecFillBytes(at, ' ', static_cast<size_t>(fill));
            at += fill;
        }
        if (prefix.length > 0) {
            at[0] = prefix.first;
        }
        if (prefix.length > 1) {
            at[1] = prefix.second;
        }
        at += prefix.length;
        if (padding == SEC_MARK_ZERO) {
            SecFillBytes(at, '0', static_cast<size_t>(fill));
            at += fill;
        }
        at += digitCount;
        at[-1] = '0'; // the digit of 0; any other value writes over it
        SecPutDigits(at, value, radix, digits);
        if (padding & SEC_MARK_LEFT) {
            SecFillBytes(at, ' ', static_cast<size_t>(fill));
            at += fill;
        }
        out->room -= static_cast<int>(at - out->cursor);
        out->cursor = at;
        return;
    }
    char *const end = buffer + SEC_CONVERSION_TEXT_MAX;
    end[-1] = '0';
    SecPutDigits(end, value, radix, digits);
    if (padding == 0) {
        SecPutRepeated(out, ' ', fill);
    }
    if (prefix.length > 0) {
        SecPutByte(out, prefix.first);
    }
    if (prefix.length > 1) {
        SecPutByte(out, prefix.second);
    }
    if (padding == SEC_MARK_ZERO) {
        SecPutRepeated(out, '0', fill);
    }
    SecPutText(out, end - digitCount, static_cast<size_t>(digitCount));
    if ((padding & SEC_MARK_LEFT) && out->room >= 0) {
        SecPutRepeated(out, ' ', fill);
    }
}

// <left padding><text><right padding>, always with spaces.
[[gnu::always_inline]] inline void SecWritePlainText(SecPrintOutput *out, uint32_t flags, int width, const char *text,
                                                     size_t length)
{
    const int fill = static_cast<size_t>(width) > length ? width - static_cast<int>(length) : 0;
    if (fill > 0 && (flags & SEC_MARK_LEFT) == 0) {
        SecPutRepeated(out, ' ', fill);
    }
    SecPutText(out, text, length);
    if (fill > 0 && (flags & SEC_MARK_LEFT) && out->room >= 0) {
        SecPutRepeated(out, ' ', fill);
    }
}

[[gnu::always_inline]] inline bool SecConvertPlain(SecPrintOutput *out, const SecPrintDirective *d, char *buffer,
                                                   char letter, va_list *ap)
{
    const uint32_t flags = d->flags;
    if ((flags & SEC_MARKS_NOT_PLAIN) != 0 || d->precision >= 0) {
        return false;
    }
    const bool wideValue = (flags & SEC_MARKS_64_BIT_VALUE) != 0;
    // Branches rather than a jump table: each letter's test is predicted
    // on its own.
    if (letter == 'd' || letter == 'i') {
        // An int apart: its magnitude is known to fit 32 bits, which spares
        // the digits the test for a wide value.
        if (!wideValue) {
            const int value = va_arg(*ap, int);
            const bool negative = value < 0;
            const uint32_t magnitude = negative ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
            const SecPlainPrefix sign = {'-', 0, negative ? 1 : 0};
            SecWritePlainInteger(out, flags, d->width, sign, magnitude, 10, kSecDigitsLower, buffer);
            return true;
        }
        const int64_t value = va_arg(*ap, int64_t);
        const bool negative = value < 0;
        const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
        const SecPlainPrefix sign = {'-', 0, negative ? 1 : 0};
        SecWritePlainInteger(out, flags, d->width, sign, magnitude, 10, kSecDigitsLower, buffer);
        return true;
    }
    if (letter == 's') {
        if (flags & SEC_MARK_LONG) {
            return false;
        }
        const char *text = va_arg(*ap, const char *);
        if (text == nullptr) {
            text = kSecNullText;
        }
        // Text first: the measure is then also the copy.
        const int width = d->width;
        const char *const before = out->cursor;
        if ((width == 0 || (flags & SEC_MARK_LEFT)) && SecPutStringBlocks(out, text)) {
            const int fill = width - static_cast<int>(out->cursor - before);
            if (fill > 0) {
                SecPutRepeated(out, ' ', fill);
            }
            return true;
        }
        // Measured no further than MAX_STR_LEN, as in the general conversion.
        SecWritePlainText(out, flags, d->width, text, strnlen(text, MAX_STR_LEN));
        return true;
    }
    if (letter == 'u' || letter == 'x' || letter == 'X' || letter == 'o') {
        const uint64_t value = wideValue ? va_arg(*ap, uint64_t) : va_arg(*ap, unsigned int);
        const int radix = letter == 'u' ? 10 : letter == 'o' ? 8 : 16;
        const char *digits = letter == 'X' ? kSecDigitsUpper : kSecDigitsLower;
        SecWritePlainInteger(out, flags, d->width, SecPlainPrefix{}, value, radix, digits, buffer);
        return true;
    }
    if (letter == 'p') {
        const auto value = reinterpret_cast<uintptr_t>(va_arg(*ap, void *));
        if (value == 0) {
            SecWritePlainText(out, flags, d->width, "(nil)", 5);
        } else {
            SecWritePlainInteger(out, flags, d->width, SecPlainPrefix{'0', 'x', 2}, value, 16, kSecDigitsLower,
                                 buffer);
        }
        return true;
    }
    if (letter == 'c' && (flags & SEC_MARK_LONG) == 0) {
        buffer[0] = static_cast<char>(va_arg(*ap, int));
        SecWritePlainText(out, flags, d->width, buffer, 1);
        return true;
    }
    return false;
}

#endif
