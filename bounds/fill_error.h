#ifndef KX_BOUNDS_FILL_ERROR_H
#define KX_BOUNDS_FILL_ERROR_H

#include <stddef.h>

// Classifies a fill whose combined success test failed, applies the reset
// and returns the code.  Shared by every bounded fill so that they all fail
// identically; `count` is known to exceed `destSize` once the size and the
// pointer have passed.
extern "C" int SecMemsetError(void *dest, size_t destSize, int c);

#endif
