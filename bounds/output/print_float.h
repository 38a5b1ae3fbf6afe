// Floating-point conversions (e E f F g G), whose text the C library's
// formatter makes; the engine writes it as one put, without its fill stage.
#ifndef KX_BOUNDS_OUTPUT_PRINT_FLOAT_H
#define KX_BOUNDS_OUTPUT_PRINT_FLOAT_H

#include <stdarg.h>
#include <stddef.h>

#include "print_directive.h"
#include "print_output.h"

// Formats the arguments by `format` into `buffer`, writing at most
// `bufferSize` bytes, the terminator included; returns what the C library's
// formatter returns (the full length, which may not have fitted).
int SecFormatFloat(char *buffer, size_t bufferSize, const char *format, ...);

// Takes the value (and nothing else: '*' arguments are already taken) and
// writes its text.  A precision past its bound or working storage that
// cannot be had writes nothing, without failing the call.
// `buffer` is the conversion buffer.
void SecRenderFloat(SecPrintOutput *out, const SecPrintDirective *d, char *buffer, char letter, va_list *ap);

#endif
