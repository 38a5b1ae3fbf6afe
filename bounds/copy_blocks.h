// Whether two blocks of `count` bytes, at `dest` and `src`, are distinct and
// share no byte.  Blocks that only touch are disjoint; equal starts are not.
//
// The test measures the distance between the starts instead of forming
// "start + count": near the top of the address space that sum wraps to a
// small number, and a block that runs over the other would pass as disjoint.
#ifndef KX_BOUNDS_COPY_BLOCKS_H
#define KX_BOUNDS_COPY_BLOCKS_H

#include <stddef.h>
#include <stdint.h>

inline bool SecBlocksDisjoint(const void *dest, const void *src, size_t count)
{
    const uintptr_t to = reinterpret_cast<uintptr_t>(dest);
    const uintptr_t from = reinterpret_cast<uintptr_t>(src);
    if (to < from) {
        return from - to >= count;
    }
    if (from < to) {
        return to - from >= count;
    }
    return false;
}

#endif
