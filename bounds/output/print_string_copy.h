// Narrow strings of unknown length put in one pass: the string is read in
// aligned 16-byte blocks, each tested for its NUL and, when it holds none,
// stored at once; the first and the last 16 bytes are then stored from the
// string itself.  No call of the C library, and the text is read once.
//
// An aligned block lies inside one page and one memory-tag granule, so a
// block that holds a byte of the string may be read whole even where the
// string ends inside it.  No block is read before the one ahead of it has
// shown no NUL, so every block read holds a byte of the string, and none
// lies wholly past the allocation that holds it: a checker that accepts an
// aligned load partly inside a heap block (valgrind's memcheck does, by
// default) sees nothing to report.  Only the bytes of the text are ever
// stored, and only inside the room; a text that does not fit returns false,
// and the caller measures and puts it as usual.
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

// Bytes of the blocks that one room test covers.
inline constexpr size_t SEC_STRING_ROUND = 64;

// Whether the block read at `offset` from the text's start holds its NUL;
// if so, sets *length to the text's length.
[[gnu::always_inline]] inline bool SecBlockEndsText(SecStringBlock bytes, size_t offset, size_t *length)
{
    const uint64_t mask = SecNulMask(bytes);
    if (mask != 0) {
        *length = offset + static_cast<size_t>(__builtin_ctzll(mask)) / SEC_NUL_MASK_BITS_PER_BYTE;
        return true;
    }
    return false;
}

// Reads the aligned block at `block`, which holds a byte of the text, and
// stores it at `to` + `offset` unless it ends the text (as above).  The
// caller has found the whole block inside the room.
[[gnu::always_inline]] inline bool SecTakeBlock(const unsigned char *block, char *to, size_t offset, size_t *length)
{
    const SecStringBlock bytes = SecLoadAlignedBlock(block);
    if (SecBlockEndsText(bytes, offset, length)) {
        return true;
    }
    SecStoreBlock(to + offset, bytes);
    return false;
}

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
        // Blocks after the first, at `offset` from the text's start: one,
        // then rounds of four while four more fit the room, with one room
        // test a round (a short text that ends in the next block is spared
        // it).  Each block is still read only after the one before it.
        size_t offset = 16 - misalignment;
        block += 16;
        for (;;) {
            if (offset + 16 > room) {
                // The room ends inside this block: the text fits only if it
                // ends here too.  The room is at most MAX_STR_LEN, so this
                // also stops the walk where the measure of a string stops.
                if (!SecBlockEndsText(SecLoadAlignedBlock(block), offset, &length)) {
                    return false;
                }
                break;
            }
            if (SecTakeBlock(block, to, offset, &length)) {
                break;
            }
            offset += 16;
            block += 16;
            bool ended = false;
            while (offset + SEC_STRING_ROUND <= room) {
                if (SecTakeBlock(block, to, offset, &length) || SecTakeBlock(block + 16, to, offset + 16, &length) ||
                    SecTakeBlock(block + 32, to, offset + 32, &length) ||
                    SecTakeBlock(block + 48, to, offset + 48, &length)) {
                    ended = true;
                    break;
                }
                offset += SEC_STRING_ROUND;
                block += SEC_STRING_ROUND;
            }
            if (ended) {
                break;
            }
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
