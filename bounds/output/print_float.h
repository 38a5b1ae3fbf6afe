// Floating-point conversions (e E f F g G).  A double's digits are the
// library's own, exact in the current rounding mode, and the field writer
// pads them as it pads integers; a long double's text is the C library's
// formatter's, written as one put.
#ifndef KX_BOUNDS_OUTPUT_PRINT_FLOAT_H
#define KX_BOUNDS_OUTPUT_PRINT_FLOAT_H

#include <stdarg.h>
#include <stddef.h>

#include "print_directive.h"
#include "print_output.h"

// Whether the conversion letter is one of e E f F g G.
[[gnu::always_inline]] inline bool SecIsFloatConversion(char letter)
{
    const char lower = static_cast<char>(letter | 0x20);
    return lower == 'e' || lower == 'f' || lower == 'g';
}

// Takes the value (and nothing else: '*' arguments are already taken) and
// writes its text; returns the output record after it.  The record goes in
// and out by value, so the caller's copy need not live in memory.  A
// field that cannot be written (a precision past its bound, working
// storage for a long double that cannot be had) fails the call, as an
// invalid directive does; its value is taken all the same.
SecPrintOutput SecRenderFloat(SecPrintOutput out, uint32_t flags, int width, int precision, char letter, va_list *ap);

#endif
