// Bounded concatenation.  Both lengths are measured within the sizes the
// caller states before anything is written, so a refused call reads nothing
// past them and writes at most dest[0].
//
// Appended strings are mostly short, so the entry measures the first bytes
// of each itself and finishes at once when both ends are found there; only
// the argument errors and longer strings leave it, for functions of their own
// that keep it free of saved registers.
// Defines functions that kxbounds.h checks inline for its callers; the
// definitions themselves are the functions, without the checks.
#define KX_BOUNDS_NO_FORTIFY
#include <stdint.h>
#include <string.h>

#include "kxbounds.h"

namespace {

// Bytes tested inline before a scan is handed to memchr: a call of the C
// library costs more than testing this many bytes one by one.
constexpr size_t INLINE_SCAN_BYTES = 16;

// Looks for the first zero among the first `limit` bytes at `s`, within the
// inline bytes only.  Stores the length (the zero's offset, or `limit` when
// the bytes hold none) and returns true when that is decided there.  Reads
// one byte at a time up to the zero and no further: a source may end, with
// its terminator, right before an unmapped page although `count` goes on.
inline bool SecShortLength(const char *s, size_t limit, size_t &length)
{
    const size_t inlineLimit = limit < INLINE_SCAN_BYTES ? limit : INLINE_SCAN_BYTES;
    for (size_t i = 0; i < inlineLimit; ++i) {
        if (s[i] == '\0') {
            length = i;
            return true;
        }
    }
    length = limit;
    return limit == inlineLimit;
}

// The whole measure; memchr stops at the first match in the same way.
inline size_t SecBoundedLength(const char *s, size_t limit)
{
    size_t length;
    if (SecShortLength(s, limit, length)) {
        return length;
    }
    const void *zero = memchr(s + INLINE_SCAN_BYTES, '\0', limit - INLINE_SCAN_BYTES);
    return zero != nullptr ? static_cast<size_t>(static_cast<const char *>(zero) - s) : limit;
}

// The reset of a refused concatenation: the destination becomes the empty
// string and keeps every other byte.
inline int SecConcatRefused(char *dest, int code)
{
    dest[0] = '\0';
    return code;
}

// Everything after the measures: the overlap test, the room test and the
// copy, given two lengths of at most MAX_STR_LEN each (so that their sum
// cannot wrap).
inline int SecConcatMeasured(char *dest, size_t destSize, const char *src, size_t destLength, size_t srcLength)
{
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
        if (__builtin_expect(usedLength >= gap, 0)) {
            // An unterminated buffer lying wholly before the source is first
            // of all an unterminated destination.
            return SecConcatRefused(dest, unterminated && destLength <= gap ? RC_INVALID_CLEARED : RC_OVERLAP_CLEARED);
        }
    } else if (from < to) {
        // The source bytes, with the byte just after them, reach dest.
        if (__builtin_expect(srcLength >= to - from, 0)) {
            return SecConcatRefused(dest, RC_OVERLAP_CLEARED);
        }
    }

    // The result needs usedLength + 1 bytes, the terminator included.
    if (__builtin_expect(to == from || usedLength >= destSize, 0)) {
        return SecConcatRefused(dest, unterminated ? RC_INVALID_CLEARED : RC_RANGE_CLEARED);
    }

    // The terminator goes first: it lies outside both the copied bytes and
    // the source, and so nothing has to be kept across the call.
    dest[usedLength] = '\0';
    memcpy(dest + destLength, src, srcLength);
    return RC_OK;
}

// A call that fails one of the argument checks, told apart in their order.
__attribute__((noinline, cold)) int SecConcatArgumentError(char *dest, size_t destSize, const char *src)
{
    if (destSize == 0 || destSize > MAX_STR_LEN) {
        return RC_RANGE;
    }
    if (dest == nullptr) {
        return RC_INVALID;
    }
    if (src == nullptr) {
        return SecConcatRefused(dest, RC_INVALID_CLEARED);
    }
    // What is left is a count above MAX_STR_LEN.
    return SecConcatRefused(dest, RC_RANGE_CLEARED);
}

// A call with a string that goes on past the inline bytes.
__attribute__((noinline)) int SecConcatLong(char *dest, size_t destSize, const char *src, size_t count)
{
    const size_t destLength = SecBoundedLength(dest, destSize);
    const size_t srcLength = SecBoundedLength(src, count);
    return SecConcatMeasured(dest, destSize, src, destLength, srcLength);
}

} // namespace

extern "C" int strncat_s(char *dest, size_t destSize, const char *src, size_t count)
{
    // One combined test for the argument checks; destSize - 1 < MAX_STR_LEN
    // is "1 <= destSize <= MAX_STR_LEN".
    if (__builtin_expect(!(destSize - 1 < MAX_STR_LEN && dest != nullptr && src != nullptr && count <= MAX_STR_LEN),
                         0)) {
        return SecConcatArgumentError(dest, destSize, src);
    }
    size_t destLength;
    size_t srcLength;
    if (__builtin_expect(!SecShortLength(dest, destSize, destLength) || !SecShortLength(src, count, srcLength), 0)) {
        return SecConcatLong(dest, destSize, src, count);
    }
    return SecConcatMeasured(dest, destSize, src, destLength, srcLength);
}
