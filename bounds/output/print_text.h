// Character and string conversions (c C s S): take the argument and point
// the directive's text at what is to be written, narrow or wide.
#ifndef KX_BOUNDS_OUTPUT_PRINT_TEXT_H
#define KX_BOUNDS_OUTPUT_PRINT_TEXT_H

#include <stdarg.h>
#include <string.h>
#include <wchar.h>

#include "kxbounds.h"
#include "print_directive.h"

inline constexpr char kSecNullText[] = "(null)";
inline constexpr wchar_t kSecNullWideText[] = L"(null)";

inline constexpr uint32_t SEC_MARKS_CHARACTER_WIDTH = SEC_MARK_SHORT | SEC_MARK_LONG | SEC_MARK_WIDE;

[[gnu::always_inline]] inline void SecRenderCharacter(SecPrintDirective *d, char *buffer, char letter, va_list *ap)
{
    if (letter == 'C' && (d->flags & SEC_MARKS_CHARACTER_WIDTH) == 0) {
        d->flags |= SEC_MARK_WIDE;
    }
    const int value = va_arg(*ap, int);
    d->flags &= ~SEC_MARK_ZERO;
    d->text = buffer;
    d->textLength = 1;
    if (d->flags & (SEC_MARK_LONG | SEC_MARK_WIDE)) {
        const auto wide = static_cast<wchar_t>(value);
        memcpy(buffer, &wide, sizeof wide);
        d->textIsWide = 1;
    } else {
        buffer[0] = static_cast<char>(value);
        d->textIsWide = 0;
    }
}

// Lengths are measured no further than the precision, or than MAX_STR_LEN
// characters without one: a longer text could never fit a destination, so
// the call reports truncation instead of a length that wrapped, and a
// precision lets the text be an array without a terminator.
[[gnu::always_inline]] inline void SecRenderString(SecPrintDirective *d, char letter, va_list *ap)
{
    if (letter == 'S' && (d->flags & SEC_MARKS_CHARACTER_WIDTH) == 0) {
        d->flags |= SEC_MARK_WIDE;
    }
    const void *pointer = va_arg(*ap, const void *);
    d->flags &= ~SEC_MARK_ZERO;
    const size_t limit = d->precision >= 0 ? static_cast<size_t>(d->precision) : MAX_STR_LEN;
    if (d->flags & (SEC_MARK_LONG | SEC_MARK_WIDE)) {
        const auto *wide = pointer != nullptr ? static_cast<const wchar_t *>(pointer) : kSecNullWideText;
        d->text = reinterpret_cast<const char *>(wide);
        d->textLength = static_cast<int>(wcsnlen(wide, limit));
        d->textIsWide = 1;
    } else {
        const char *narrow = pointer != nullptr ? static_cast<const char *>(pointer) : kSecNullText;
        d->text = narrow;
        d->textLength = static_cast<int>(strnlen(narrow, limit));
        d->textIsWide = 0;
    }
}

#endif
