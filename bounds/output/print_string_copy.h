// Narrow strings of unknown length put in one pass: the string is read in
// aligned 16-byte blocks, each tested for its NUL and, when it holds none,
// stored at once; the first and the last 16 bytes are then stored from the
// string itself.  No call of the C library, and the text is read once.
//
// An aligned block lies inside one page and one memory-tag granule, so a
// block that holds a byte of the string may be read whole even where the
// string ends inside it.  Only the bytes of the text are ever stored, and
// only inside the room; a text that does not fit returns false, and the
// caller measures and puts it as usual.
// A checker of every byte read would report the bytes read past the NUL,
// so under one the caller's path is always taken.
#ifndef KX_BOUNDS_OUTPUT_PRINT_STRING_COPY_H
#define KX_BOUNDS_OUTPUT_PRINT_STRING_COPY_H

#include <stddef.h>
#include <stdint.h>

#include "byte_checker.h"
#include "print_output.h"

#if SEC_BYTE_CHECKER
#define SEC_STRING_BLOCKS 0
#elif defined(__SSE2__)
#include <emmintrin.h>
#define SEC_STRING_BLOCKS 1
#elif defined(__aarch64__)
#include <arm_neon.h>
#define SEC_STRING_BLOCKS 1
#else
#define SEC_STRING_BLOCKS 0
#endif

#if SEC_STRING_BLOCKS

#if defined(__SSE2__)
using SecStringBlock = __m128i;

[[gnu::always_inline]] inline SecStringBlock SecLoadAlignedBlock(const unsigned char *at)
{
    return _mm_load_si128(reinterpret_cast<const __m128i *>(at));
}

[[gnu::always_inline]] inline SecStringBlock SecLoadBlock(const unsigned char *at)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
}

[[gnu::always_inline]] inline void SecStoreBlock(char *at, SecStringBlock block)
{
    _mm_storeu_si128(reinterpret_cast<__m128i *>(at), block);
}

// One bit per byte of the block, set for NUL bytes; bit i is byte i.
[[gnu::always_inline]] inline uint64_t SecNulMask(SecStringBlock block)
{
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_setzero_si128())));
}

inline constexpr int SEC_NUL_MASK_BITS_PER_BYTE = 1;

// Without memory tags, four aligned blocks that lie inside one page may be
// read as a group: one test for its NUL, where four blocks take four.
// (Where tags may be on, a block past the string's own granules may carry
// another tag, so there the walk stays one block at a time.)
#define SEC_STRING_GROUPS 1
inline constexpr uintptr_t SEC_STRING_GROUP = 64;
inline constexpr uintptr_t SEC_STRING_PAGE = 4096;

// Whether the group that starts at the aligned block `at` ends in its page.
[[gnu::always_inline]] inline bool SecGroupInPage(const unsigned char *at)
{
    return (reinterpret_cast<uintptr_t>(at) & (SEC_STRING_PAGE - 1)) <= SEC_STRING_PAGE - SEC_STRING_GROUP;
}

// Whether the group at `at` holds no NUL: the least byte of the four blocks
// is 0 exactly where one of them holds one.
[[gnu::always_inline]] inline bool SecGroupHasNoNul(const unsigned char *at, SecStringBlock *blocks)
{
    for (int i = 0; i < 4; ++i) {
        blocks[i] = SecLoadAlignedBlock(at + 16 * i);
    }
    const SecStringBlock least = _mm_min_epu8(_mm_min_epu8(blocks[0], blocks[1]), _mm_min_epu8(blocks[2], blocks[3]));
    return SecNulMask(least) == 0;
}

// The offset of the first NUL in a group that holds one.
[[gnu::always_inline]] inline size_t SecGroupNulOffset(const SecStringBlock *blocks)
{
    const uint64_t mask = SecNulMask(blocks[0]) | SecNulMask(blocks[1]) << 16 | SecNulMask(blocks[2]) << 32 |
                          SecNulMask(blocks[3]) << 48;
    return static_cast<size_t>(__builtin_ctzll(mask));
}
#else
using SecStringBlock = uint8x16_t;

[[gnu::always_inline]] inline SecStringBlock SecLoadAlignedBlock(const unsigned char *at)
{
    return vld1q_u8(static_cast<const unsigned char *>(__builtin_assume_aligned(at, 16)));
}

[[gnu::always_inline]] inline SecStringBlock SecLoadBlock(const unsigned char *at)
{
    return vld1q_u8(at);
}

[[gnu::always_inline]] inline void SecStoreBlock(char *at, SecStringBlock block)
{
    vst1q_u8(reinterpret_cast<unsigned char *>(at), block);
}

// Four bits per byte of the block, all set for NUL bytes; bits 4i to 4i+3
// are byte i.  Narrowing each 16-bit lane by four bits keeps one nibble of
// each byte's comparison.
[[gnu::always_inline]] inline uint64_t SecNulMask(SecStringBlock block)
{
    const uint8x8_t nibbles = vshrn_n_u16(vreinterpretq_u16_u8(vceqzq_u8(block)), 4);
    return vget_lane_u64(vreinterpret_u64_u8(nibbles), 0);
}

inline constexpr int SEC_NUL_MASK_BITS_PER_BYTE = 4;
#endif

// Puts the whole of `text`, up to its NUL, when it fits the room, and
// returns true.  Returns false when it does not fit, leaving the record as
// it was; bytes stored by then are the text's first ones, within the room,
// which the caller's put of the cut text writes again.
[[gnu::always_inline]] inline bool SecPutStringBlocks(SecPrintOutput *out, const char *text)
{
    if (out->room < 0) {
        return false;
    }
    const auto room = static_cast<size_t>(out->room);
    const auto *s = reinterpret_cast<const unsigned char *>(text);
    const auto misalignment = static_cast<size_t>(reinterpret_cast<uintptr_t>(s) & 15);
    const unsigned char *block = s - misalignment;
    char *const to = out->cursor;

    size_t length;
    uint64_t mask = SecNulMask(SecLoadAlignedBlock(block)) >> (misalignment * SEC_NUL_MASK_BITS_PER_BYTE);
    if (mask != 0) {
        length = static_cast<size_t>(__builtin_ctzll(mask)) / SEC_NUL_MASK_BITS_PER_BYTE;
        if (length > room) {
            return false;
        }
        SecCopyBytes(to, text, length);
    } else {
        // Blocks after the first, at `offset` from the text's start.
        size_t offset = 16 - misalignment;
        for (;;) {
            block += 16;
            const SecStringBlock bytes = SecLoadAlignedBlock(block);
            mask = SecNulMask(bytes);
            if (mask != 0) {
                length = offset + static_cast<size_t>(__builtin_ctzll(mask)) / SEC_NUL_MASK_BITS_PER_BYTE;
                break;
            }
            // A block without its NUL that passes the room: the text does
            // not fit.  The room is at most MAX_STR_LEN, so this also stops
            // the walk where the measure of a string stops.
            if (offset + 16 > room) {
                return false;
            }
            SecStoreBlock(to + offset, bytes);
            offset += 16;
#if defined(SEC_STRING_GROUPS)
            // Then whole groups while they stay in the page (a text that
            // ends in its second block is spared reading one).  The group
            // that holds the NUL gives its place at once: its blocks before
            // the NUL's are stored, and the rest of the text comes with its
            // last 16 bytes below.
            SecStringBlock group[4];
            bool found = false;
            while (SecGroupInPage(block + 16)) {
                if (!SecGroupHasNoNul(block + 16, group)) {
                    length = offset + SecGroupNulOffset(group);
                    if (length > room) {
                        return false;
                    }
                    // At most three, the fourth holding the NUL if none
                    // before it does; tests, not a loop, keep them in
                    // registers.
                    const size_t whole = (length - offset) / 16;
                    if (whole > 0) {
                        SecStoreBlock(to + offset, group[0]);
                    }
                    if (whole > 1) {
                        SecStoreBlock(to + offset + 16, group[1]);
                    }
                    if (whole > 2) {
                        SecStoreBlock(to + offset + 32, group[2]);
                    }
                    found = true;
                    break;
                }
                // As for a block above: a group without the NUL that passes
                // the room, and the text does not fit.
                if (offset + SEC_STRING_GROUP > room) {
                    return false;
                }
                for (int i = 0; i < 4; ++i) {
                    SecStoreBlock(to + offset + 16 * i, group[i]);
                }
                offset += SEC_STRING_GROUP;
                block += SEC_STRING_GROUP;
            }
            if (found) {
                break;
            }
#endif
        }
        if (length > room) {
            return false;
        }
        if (length < 16) {
            SecCopyBytes(to, text, length);
        } else {
            // Both lie inside the text.
            SecStoreBlock(to, SecLoadBlock(s));
            SecStoreBlock(to + length - 16, SecLoadBlock(s + length - 16));
        }
    }
    out->cursor = to + length;
    out->room -= static_cast<int>(length);
    return true;
}

#else

[[gnu::always_inline]] inline bool SecPutStringBlocks(SecPrintOutput *, const char *)
{
    return false;
}

#endif

#endif
