// Bounded concatenation.  Both lengths are measured within the sizes the
// caller states before anything is written, so a refused call reads nothing
// past them and writes at most dest[0].
#include <stdint.h>
#include <string.h>

#include "kxbounds.h"

namespace {

// Strings appended in practice are short, and a call of the C library costs
// more than testing a handful of bytes, so this many bytes are tested inline
// before the rest of the scan is handed to memchr.
constexpr size_t INLINE_SCAN_BYTES = 16;

// Bytes before the first zero among the first `limit` bytes at `s`, or
// `limit` when they hold none.  Reads one byte at a time up to the zero and
// no further: a source may legitimately end, with its terminator, right
// before an unmapped page although `count` goes beyond it.  memchr stops at
// the first match in the same way.
inline size_t SecBoundedLength(const char *s, size_t limit)
{
    const size_t inlineLimit = limit < INLINE_SCAN_BYTES ? limit : INLINE_SCAN_BYTES;
    for (size_t i = 0; i < inlineLimit; ++i) {
        if (s[i] == '\0') {
            return i;
        }
    }
    if (limit == inlineLimit) {
        return limit;
    }
    const void *zero = memchr(s + inlineLimit, '\0', limit - inlineLimit);
    return zero != nullptr ? static_cast<size_t>(static_cast<const char *>(zero) - s) : limit;
}

// The reset of a refused concatenation: the destination becomes the empty
// string and keeps every other byte.
inline int SecConcatRefused(char *dest, int code)
{
    dest[0] = '\0';
    return code;
}

} // namespace

extern "C" int strncat_s(char *dest, size_t destSize, const char *src, size_t count)
{
    // One combined test for the argument checks lets a valid call pass with
    // four comparisons; a failing one is then told apart in its order.
    // destSize - 1 < MAX_STR_LEN is "1 <= destSize <= MAX_STR_LEN".
    if (__builtin_expect(!(destSize - 1 < MAX_STR_LEN && dest != nullptr && src != nullptr && count <= MAX_STR_LEN),
                         0)) {
        if (destSize == 0 || destSize > MAX_STR_LEN) {
            return RC_RANGE;
        }
        if (dest == nullptr) {
            return RC_INVALID;
        }
        if (src == nullptr) {
            return SecConcatRefused(dest, RC_INVALID_CLEARED);
        }
        return SecConcatRefused(dest, RC_RANGE_CLEARED);
    }

    const size_t destLength = SecBoundedLength(dest, destSize);
    const size_t srcLength = SecBoundedLength(src, count);
    // Both lengths are at most MAX_STR_LEN, so their sum cannot wrap.
    const size_t usedLength = destLength + srcLength;
    const bool unterminated = destLength == destSize;

    // The overlap test compares distances between the starts rather than
    // forming "start + length", which near the top of the address space
    // wraps to a small address and would let an overlap pass.
    const uintptr_t to = reinterpret_cast<uintptr_t>(dest);
    const uintptr_t from = reinterpret_cast<uintptr_t>(src);
    if (to < from) {
        // The destination string, the appended bytes and the new terminator
        // reach the source's first byte.
        const uintptr_t gap = from - to;
        if (usedLength >= gap) {
            // An unterminated buffer lying wholly before the source is first
            // of all an unterminated destination.
            return SecConcatRefused(dest, unterminated && destLength <= gap ? RC_INVALID_CLEARED : RC_OVERLAP_CLEARED);
        }
    } else if (from < to) {
        // The source bytes, with the byte just after them, reach dest.
        if (srcLength >= to - from) {
            return SecConcatRefused(dest, RC_OVERLAP_CLEARED);
        }
    }

    // The result needs usedLength + 1 bytes, the terminator included.
    if (__builtin_expect(to == from || usedLength >= destSize, 0)) {
        return SecConcatRefused(dest, unterminated ? RC_INVALID_CLEARED : RC_RANGE_CLEARED);
    }

    memcpy(dest + destLength, src, srcLength);
    dest[usedLength] = '\0';
    return RC_OK;
}
