// The engine proper, for the print functions of this library: arguments
// already tested (dest and format not null, size from 1 to MAX_STR_LEN),
// and arguments read from *ap, which the call consumes.  Results as
// SecVsnprintfImpl's.
#ifndef KX_BOUNDS_OUTPUT_PRINT_ENGINE_H
#define KX_BOUNDS_OUTPUT_PRINT_ENGINE_H

#include <stdarg.h>
#include <stddef.h>

int SecFormatList(char *dest, size_t size, const char *format, va_list *ap);

#endif
