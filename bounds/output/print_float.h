// Floating-point conversions (e E f F g G), whose text the C library's
// formatter makes; the engine writes it as one put, without its fill stage.
// A double with no flag but '-' may instead go through the C library's
// short formatter of one value, where there is one, and the field writer
// then pads its text to the width.
#ifndef KX_BOUNDS_OUTPUT_PRINT_FLOAT_H
#define KX_BOUNDS_OUTPUT_PRINT_FLOAT_H

#include <stdarg.h>
#include <stddef.h>

#include "print_directive.h"
#include "print_output.h"

// Formats `value` by `format` (a directive with '*' width and precision)
// into `buffer`, writing at most `bufferSize` bytes, the terminator
// included; returns what the C library's formatter returns (the full
// length, which may not have fitted).
int SecFormatFloat(char *buffer, size_t bufferSize, const char *format, int width, int precision, double value);
int SecFormatFloat(char *buffer, size_t bufferSize, const char *format, int width, int precision, long double value);

// Whether the conversion letter is one of e E f F g G.
[[gnu::always_inline]] inline bool SecIsFloatConversion(char letter)
{
    const char lower = static_cast<char>(letter | 0x20);
    return lower == 'e' || lower == 'f' || lower == 'g';
}

// Takes the value (and nothing else: '*' arguments are already taken) and
// writes its text; returns the output record after it.  The record goes in
// and out by value, so the caller's copy need not live in memory.  A
// precision past its bound or working storage that cannot be had writes
// nothing, without failing the call.
SecPrintOutput SecRenderFloat(SecPrintOutput out, uint32_t flags, int width, int precision, char letter, va_list *ap);

#endif
