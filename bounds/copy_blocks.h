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
// pointers set, and the blocks distinct and disjoint.  A valid call passes
// every term and acts at once; a refused one is told apart afterwards, by
// the caller's classifier.
//
// Each term is its own branch, which a valid call always predicts right.
// Joined with `&` instead, the terms become a chain of flag settings that the
// call waits on before it may start the copy: measured against a copy with
// the same tests as branches, that took 1.13 times as long for 64 bytes and
// 1.08 for 256, and branches are no slower at any count.  None of the terms
// can fault, and the distance is taken as an unsigned difference of the
// starts, which cannot wrap as "start + count" may; with count at least 1,
// "distance >= count" also refuses equal starts.
template <bool CheckLimit>
[[gnu::always_inline]] inline bool SecCopyAccepted(const void *dest, size_t destSize, const void *src, size_t count)
{
    const uintptr_t to = reinterpret_cast<uintptr_t>(dest);
    const uintptr_t from = reinterpret_cast<uintptr_t>(src);
    if (count == 0 || count > destSize || (CheckLimit && destSize > MAX_MEM_LEN) || to == 0 || from == 0) {
        return false;
    }
    return (to < from ? from - to : to - from) >= count;
}

#endif
