#ifndef KX_BOUNDS_FILL_ERROR_H
#define KX_BOUNDS_FILL_ERROR_H

#include <stddef.h>

#include "kxbounds.h"

// Classifies a fill whose combined success test failed, applies the reset
// and returns the code.  Shared by every bounded fill so that they all fail
// identically; `count` is known to exceed `destSize` once the size and the
// pointer have passed.
extern "C" int SecMemsetError(void *dest, size_t destSize, int c);

// The combined success test of every bounded fill: `dest` set, `count`
// within `destSize`, and the size within MAX_MEM_LEN unless `CheckLimit` is
// false.  A valid call passes it and acts at once; a refused one is told
// apart afterwards.  The terms are branches, as in the copy's test: g++ and
// clang++ make the same code of them here as of the terms joined with `&`,
// and it runs as fast as a fill with the fewest tests.
template <bool CheckLimit>
[[gnu::always_inline]] inline bool SecFillAccepted(const void *dest, size_t destSize, size_t count)
{
    return dest != nullptr && (!CheckLimit || destSize <= MAX_MEM_LEN) && count <= destSize;
}

#endif
