// The output record of one formatted-output call and its put operations, the
// only way the engine writes apart from the terminator.
//
// Contract: `room` starts at the stated size and every attempted byte takes
// one unit of it, stored or not.  A put that does not fit stores what still
// fits, then marks the record failed: room goes negative, and stays so,
// which makes every later put store nothing.  The count of characters
// written is not kept apart: while room is not negative it is the distance
// from the destination to the cursor, and once room is negative it is -1.  The
// end of the call decides its result from room alone.
//
// Once failed, room is held at -1 instead of being charged further: only its
// sign is ever read, and charging every later attempt would let a long text
// or fill run a 32-bit room past its most negative value.  A call that
// fails for another reason than room (an invalid directive, a character
// without a multibyte form) sets room to SEC_ROOM_INVALID, and no later put
// changes it, whether or not its caller tests room first: the record keeps
// its own failure.
#ifndef KX_BOUNDS_OUTPUT_PRINT_OUTPUT_H
#define KX_BOUNDS_OUTPUT_PRINT_OUTPUT_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "wide_access.h"


struct SecPrintOutput {
    char *cursor;
    int room;
};

inline constexpr int SEC_ROOM_TRUNCATED = -1;
inline constexpr int SEC_ROOM_INVALID = INT32_MIN;

// A put that did not fit: truncation, unless the call had already failed
// for another reason, which stays what it says.
[[gnu::always_inline]] inline void SecMarkOutputFailed(SecPrintOutput *out)
{
    out->room = out->room < SEC_ROOM_TRUNCATED ? out->room : SEC_ROOM_TRUNCATED;
}

[[gnu::always_inline]] inline void SecMarkOutputInvalid(SecPrintOutput *out)
{
    out->room = SEC_ROOM_INVALID;
}


// Copies n bytes with at most two fixed-size accesses per width: for n
// between W and 2W the first W and the last W bytes, which overlap in the
// middle.  Every access lies inside [from, from + n) and [to, to + n).
[[gnu::always_inline]] inline void SecCopyBytes(char *to, const char *from, size_t n)
{
    auto *d = reinterpret_cast<unsigned char *>(to);
    const auto *s = reinterpret_cast<const unsigned char *>(from);
    if (n >= 16) {
        memcpy(d, s, n);
    } else if (n >= 8) {
        SecStoreUnit<8>(d, SecLoadUnit<8>(s));
        SecStoreUnit<8>(d + n - 8, SecLoadUnit<8>(s + n - 8));
    } else if (n >= 4) {
        SecStoreUnit<4>(d, SecLoadUnit<4>(s));
        SecStoreUnit<4>(d + n - 4, SecLoadUnit<4>(s + n - 4));
    } else if (n >= 2) {
        SecStoreUnit<2>(d, SecLoadUnit<2>(s));
        SecStoreUnit<2>(d + n - 2, SecLoadUnit<2>(s + n - 2));
    } else if (n == 1) {
        *d = *s;
    }
}

// Fields are mostly a few spaces or zeros: up to 16 bytes take two
// overlapping stores of the width that fits, as SecCopyBytes does, rather
// than a call or a loop (which the compiler would turn into a call).
[[gnu::always_inline]] inline void SecFillBytes(char *to, char byte, size_t n)
{
    auto *d = reinterpret_cast<unsigned char *>(to);
    const uint64_t pattern = UINT64_C(0x0101010101010101) * static_cast<unsigned char>(byte);
    if (n > 16) {
        memset(to, byte, n);
    } else if (n >= 8) {
        SecStoreUnit<8>(d, pattern);
        SecStoreUnit<8>(d + n - 8, pattern);
    } else if (n >= 4) {
        SecStoreUnit<4>(d, static_cast<uint32_t>(pattern));
        SecStoreUnit<4>(d + n - 4, static_cast<uint32_t>(pattern));
    } else if (n >= 2) {
        SecStoreUnit<2>(d, static_cast<uint16_t>(pattern));
        SecStoreUnit<2>(d + n - 2, static_cast<uint16_t>(pattern));
    } else if (n == 1) {
        *d = static_cast<unsigned char>(byte);
    }
}

[[gnu::always_inline]] inline void SecPutByte(SecPrintOutput *out, char byte)
{
    if (__builtin_expect(out->room >= 1, 1)) {
        *out->cursor++ = byte;
        --out->room;
        return;
    }
    SecMarkOutputFailed(out);
}

[[gnu::always_inline]] inline void SecPutText(SecPrintOutput *out, const char *text, size_t n)
{
    // n fits the room, so it fits an int too.
    if (__builtin_expect(out->room >= 0 && static_cast<size_t>(out->room) >= n, 1)) {
        SecCopyBytes(out->cursor, text, n);
        out->cursor += n;
        out->room -= static_cast<int>(n);
        return;
    }
    // The part that still fits, once per call: the C library's copy, since
    // the width dispatch of SecCopyBytes buys nothing here, and without
    // optimisation a compiler cannot see that this part is shorter than n.
    if (out->room > 0) {
        memcpy(out->cursor, text, static_cast<size_t>(out->room));
        out->cursor += out->room;
    }
    SecMarkOutputFailed(out);
}

[[gnu::always_inline]] inline void SecPutRepeated(SecPrintOutput *out, char byte, int n)
{
    if (__builtin_expect(out->room >= n, 1)) {
        SecFillBytes(out->cursor, byte, static_cast<size_t>(n));
        out->cursor += n;
        out->room -= n;
        return;
    }
    if (out->room > 0) {
        SecFillBytes(out->cursor, byte, static_cast<size_t>(out->room));
        out->cursor += out->room;
    }
    SecMarkOutputFailed(out);
}

#endif
