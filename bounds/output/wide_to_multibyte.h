// One wide character to its multibyte form in the current locale, with a
// conversion state of the caller's own.
#ifndef KX_BOUNDS_OUTPUT_WIDE_TO_MULTIBYTE_H
#define KX_BOUNDS_OUTPUT_WIDE_TO_MULTIBYTE_H

#include <wchar.h>

// Stores the form of `wc` at `to` (room for MB_LEN_MAX bytes) and returns
// its length in bytes, or -1 when `wc` has none.
int SecWideToMultibyte(char *to, wchar_t wc);

#endif
