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

#include "kxbounds.h"

[[gnu::always_inline]] inline bool SecBlocksDisjoint(const void *dest, const void *src, size_t count)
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

// The combined success test of every bounded copy: `count` from 1 to
// `destSize`, the size within MAX_MEM_LEN unless `CheckLimit` is false, both
// pointers set, and the blocks distinct and disjoint.  The terms are joined
// with `&` rather than `&&` so that a valid call costs one well-predicted
// branch instead of one per term; each term is cheap and none can fault.
//
// "count - 1 < destSize" wraps a count of 0 to the largest size, so it
// refuses 0 and anything above destSize in one comparison.  With count at
// least 1, "distance >= count" also refuses equal starts.
template <bool CheckLimit>
[[gnu::always_inline]] inline bool SecCopyAccepted(const void *dest, size_t destSize, const void *src, size_t count)
{
    const uintptr_t to = reinterpret_cast<uintptr_t>(dest);
    const uintptr_t from = reinterpret_cast<uintptr_t>(src);
    const uintptr_t distance = to < from ? from - to : to - from;
    const bool sizeInLimit = !CheckLimit || destSize <= MAX_MEM_LEN;
    return (count - 1 < destSize) & sizeInLimit & (to != 0) & (from != 0) & (distance >= count);
}

#endif
