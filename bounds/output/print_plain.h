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
#include "print_field.h"
#include "print_integer.h"
#include "print_output.h"
#include "print_string_copy.h"
#include "print_text.h"

// Marks that need the general conversions.
inline constexpr uint32_t SEC_MARKS_NOT_PLAIN = SEC_MARK_SIGN | SEC_MARK_SPACE | SEC_MARK_ALTERNATE | SEC_MARK_SHORT |
                                               SEC_MARK_CHAR | SEC_MARK_WIDE | SEC_MARK_LONG_DOUBLE | SEC_MARK_DOT;

// A plain integer: its digits, a value of 0 as the one digit '0'.  Without
// a precision no zeros lead, which the field then knows without a test.
// Setting the lowest bit changes no count: an even value is never one less
// than a power of the radix.
[[gnu::always_inline]] inline SecIntegerText SecPlainNumber(uint64_t value, int radix)
{
    return SecIntegerText{value, SecDigitCount(value | 1, radix), 0};
}

// d and i.  An int apart: its magnitude is known to fit 32 bits, which
// spares the digits the test for a wide value.
[[gnu::always_inline]] inline void SecConvertPlainSigned(SecPrintOutput *out, uint32_t flags, int width,
                                                         va_list *ap)
{
    if ((flags & SEC_MARKS_64_BIT_VALUE) == 0) {
        const int value = va_arg(*ap, int);
        const bool negative = value < 0;
        const uint32_t magnitude = negative ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
        const SecPrefix sign = {'-', 0, negative ? 1 : 0};
        SecWriteIntegerField(out, flags, width, sign, SecPlainNumber(magnitude, 10), 10, kSecDigitsLower);
        return;
    }
    const int64_t value = va_arg(*ap, int64_t);
    const bool negative = value < 0;
    const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    const SecPrefix sign = {'-', 0, negative ? 1 : 0};
    SecWriteIntegerField(out, flags, width, sign, SecPlainNumber(magnitude, 10), 10, kSecDigitsLower);
}

[[gnu::always_inline]] inline bool SecConvertPlain(SecPrintOutput *out, const SecPrintDirective *d, char letter,
                                                   va_list *ap)
{
    const uint32_t flags = d->flags;
    // A precision is given only after a '.'.
    if ((flags & SEC_MARKS_NOT_PLAIN) != 0) {
        return false;
    }
    const bool wideValue = (flags & SEC_MARKS_64_BIT_VALUE) != 0;
    // Branches rather than a jump table: each letter's test is predicted
    // on its own, and the rare 'i' is tested last.
    if (letter == 'd') {
        SecConvertPlainSigned(out, flags, d->width, ap);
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
            SecFinishTextInPlace(out, flags, width, static_cast<size_t>(out->cursor - before));
            return true;
        }
        // Measured no further than MAX_STR_LEN, as in the general conversion.
        SecWriteTextField(out, flags, width, text, strnlen(text, MAX_STR_LEN));
        return true;
    }
    if (letter == 'u' || letter == 'x' || letter == 'X' || letter == 'o') {
        const uint64_t value = wideValue ? va_arg(*ap, uint64_t) : va_arg(*ap, unsigned int);
        const int radix = letter == 'u' ? 10 : letter == 'o' ? 8 : 16;
        const char *digits = letter == 'X' ? kSecDigitsUpper : kSecDigitsLower;
        SecWriteIntegerField(out, flags, d->width, SecPrefix{}, SecPlainNumber(value, radix), radix, digits);
        return true;
    }
    if (letter == 'p') {
        const auto value = reinterpret_cast<uintptr_t>(va_arg(*ap, void *));
        if (value == 0) {
            SecWriteTextField(out, flags, d->width, "(nil)", 5);
        } else {
            SecWriteIntegerField(out, flags, d->width, SecPrefix{'0', 'x', 2}, SecPlainNumber(value, 16), 16,
                                 kSecDigitsLower);
        }
        return true;
    }
    if (letter == 'c' && (flags & SEC_MARK_LONG) == 0) {
        SecWriteByteField(out, flags, d->width, static_cast<char>(va_arg(*ap, int)));
        return true;
    }
    if (letter == 'i') {
        SecConvertPlainSigned(out, flags, d->width, ap);
        return true;
    }
    return false;
}

#endif
