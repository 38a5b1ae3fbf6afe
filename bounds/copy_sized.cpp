// The bounded copy for callers that copy many small blocks: blocks of up to
// 64 bytes are moved directly instead of through a call of memcpy.
// Defines functions that kxbounds.h checks inline for its callers; the
// definitions themselves are the functions, without the checks.
#define KX_BOUNDS_NO_FORTIFY
#include <string.h>

#include "copy_blocks.h"
#include "copy_error.h"
#include "kxbounds.h"
#include "wide_access.h"

namespace {

constexpr size_t LARGEST_DIRECT_COPY = 64;

// The helpers below are forced inline: a nested call would cost about as much
// as the whole small block, so each exported variant is the checks, one
// dispatch on the count, the stores and its return.

// Wide units for a copy of n bytes (1 to 64).  The head is the largest
// multiple of 16 not above n, in 16-byte units, or below 16 the largest power
// of two not above n, as one unit.  A remainder of 1, 2, 4 or 8 bytes is one
// unit of that width right after the head; any other remainder is one unit
// of the narrowest of 4, 8, 16 bytes that covers it, ending at the last
// byte, which moves a few bytes twice with the same value and never reaches
// outside the block.
constexpr SecWidePlan SecCopyPlan(unsigned n)
{
    SecWidePlan plan{};
    unsigned head;
    if (n >= 16) {
        head = n / 16 * 16;
        for (unsigned offset = 0; offset < head; offset += 16) {
            plan.Add(offset, 16);
        }
    } else {
        head = n >= 8 ? 8 : n >= 4 ? 4 : n >= 2 ? 2 : 1;
        plan.Add(0, head);
    }
    const unsigned rest = n - head;
    if (rest == 1 || rest == 2 || rest == 4 || rest == 8) {
        plan.Add(head, rest);
    } else if (rest != 0) {
        const unsigned tail = rest <= 4 ? 4 : rest <= 8 ? 8 : 16;
        plan.Add(n - tail, tail);
    }
    return plan;
}

static_assert(SecCopyPlan(1).Is({{0, 1}}));
static_assert(SecCopyPlan(3).Is({{0, 2}, {2, 1}}));
static_assert(SecCopyPlan(7).Is({{0, 4}, {3, 4}}));
static_assert(SecCopyPlan(11).Is({{0, 8}, {7, 4}}));
static_assert(SecCopyPlan(13).Is({{0, 8}, {5, 8}}));
static_assert(SecCopyPlan(19).Is({{0, 16}, {15, 4}}));
static_assert(SecCopyPlan(25).Is({{0, 16}, {9, 16}}));
static_assert(SecCopyPlan(40).Is({{0, 16}, {16, 16}, {32, 8}}));
static_assert(SecCopyPlan(51).Is({{0, 16}, {16, 16}, {32, 16}, {47, 4}}));
static_assert(SecCopyPlan(63).Is({{0, 16}, {16, 16}, {32, 16}, {47, 16}}));
static_assert(SecCopyPlan(64).Is({{0, 16}, {16, 16}, {32, 16}, {48, 16}}));

// `count` is 1 to 64 and both addresses are multiples of 8.
[[gnu::always_inline]] inline void SecCopyWide(unsigned char *to, const unsigned char *from, size_t count)
{
    switch (count) {
    case 1: SecMoveByPlan<SecCopyPlan(1)>(to, from); break;
    case 2: SecMoveByPlan<SecCopyPlan(2)>(to, from); break;
    case 3: SecMoveByPlan<SecCopyPlan(3)>(to, from); break;
    case 4: SecMoveByPlan<SecCopyPlan(4)>(to, from); break;
    case 5: SecMoveByPlan<SecCopyPlan(5)>(to, from); break;
    case 6: SecMoveByPlan<SecCopyPlan(6)>(to, from); break;
    case 7: SecMoveByPlan<SecCopyPlan(7)>(to, from); break;
    case 8: SecMoveByPlan<SecCopyPlan(8)>(to, from); break;
    case 9: SecMoveByPlan<SecCopyPlan(9)>(to, from); break;
    case 10: SecMoveByPlan<SecCopyPlan(10)>(to, from); break;
    case 11: SecMoveByPlan<SecCopyPlan(11)>(to, from); break;
    case 12: SecMoveByPlan<SecCopyPlan(12)>(to, from); break;
    case 13: SecMoveByPlan<SecCopyPlan(13)>(to, from); break;
    case 14: SecMoveByPlan<SecCopyPlan(14)>(to, from); break;
    case 15: SecMoveByPlan<SecCopyPlan(15)>(to, from); break;
    case 16: SecMoveByPlan<SecCopyPlan(16)>(to, from); break;
    case 17: SecMoveByPlan<SecCopyPlan(17)>(to, from); break;
    case 18: SecMoveByPlan<SecCopyPlan(18)>(to, from); break;
    case 19: SecMoveByPlan<SecCopyPlan(19)>(to, from); break;
    case 20: SecMoveByPlan<SecCopyPlan(20)>(to, from); break;
    case 21: SecMoveByPlan<SecCopyPlan(21)>(to, from); break;
    case 22: SecMoveByPlan<SecCopyPlan(22)>(to, from); break;
    case 23: SecMoveByPlan<SecCopyPlan(23)>(to, from); break;
    case 24: SecMoveByPlan<SecCopyPlan(24)>(to, from); break;
    case 25: SecMoveByPlan<SecCopyPlan(25)>(to, from); break;
    case 26: SecMoveByPlan<SecCopyPlan(26)>(to, from); break;
    case 27: SecMoveByPlan<SecCopyPlan(27)>(to, from); break;
    case 28: SecMoveByPlan<SecCopyPlan(28)>(to, from); break;
    case 29: SecMoveByPlan<SecCopyPlan(29)>(to, from); break;
    case 30: SecMoveByPlan<SecCopyPlan(30)>(to, from); break;
    case 31: SecMoveByPlan<SecCopyPlan(31)>(to, from); break;
    case 32: SecMoveByPlan<SecCopyPlan(32)>(to, from); break;
    case 33: SecMoveByPlan<SecCopyPlan(33)>(to, from); break;
    case 34: SecMoveByPlan<SecCopyPlan(34)>(to, from); break;
    case 35: SecMoveByPlan<SecCopyPlan(35)>(to, from); break;
    case 36: SecMoveByPlan<SecCopyPlan(36)>(to, from); break;
    case 37: SecMoveByPlan<SecCopyPlan(37)>(to, from); break;
    case 38: SecMoveByPlan<SecCopyPlan(38)>(to, from); break;
    case 39: SecMoveByPlan<SecCopyPlan(39)>(to, from); break;
    case 40: SecMoveByPlan<SecCopyPlan(40)>(to, from); break;
    case 41: SecMoveByPlan<SecCopyPlan(41)>(to, from); break;
    case 42: SecMoveByPlan<SecCopyPlan(42)>(to, from); break;
    case 43: SecMoveByPlan<SecCopyPlan(43)>(to, from); break;
    case 44: SecMoveByPlan<SecCopyPlan(44)>(to, from); break;
    case 45: SecMoveByPlan<SecCopyPlan(45)>(to, from); break;
    case 46: SecMoveByPlan<SecCopyPlan(46)>(to, from); break;
    case 47: SecMoveByPlan<SecCopyPlan(47)>(to, from); break;
    case 48: SecMoveByPlan<SecCopyPlan(48)>(to, from); break;
    case 49: SecMoveByPlan<SecCopyPlan(49)>(to, from); break;
    case 50: SecMoveByPlan<SecCopyPlan(50)>(to, from); break;
    case 51: SecMoveByPlan<SecCopyPlan(51)>(to, from); break;
    case 52: SecMoveByPlan<SecCopyPlan(52)>(to, from); break;
    case 53: SecMoveByPlan<SecCopyPlan(53)>(to, from); break;
    case 54: SecMoveByPlan<SecCopyPlan(54)>(to, from); break;
    case 55: SecMoveByPlan<SecCopyPlan(55)>(to, from); break;
    case 56: SecMoveByPlan<SecCopyPlan(56)>(to, from); break;
    case 57: SecMoveByPlan<SecCopyPlan(57)>(to, from); break;
    case 58: SecMoveByPlan<SecCopyPlan(58)>(to, from); break;
    case 59: SecMoveByPlan<SecCopyPlan(59)>(to, from); break;
    case 60: SecMoveByPlan<SecCopyPlan(60)>(to, from); break;
    case 61: SecMoveByPlan<SecCopyPlan(61)>(to, from); break;
    case 62: SecMoveByPlan<SecCopyPlan(62)>(to, from); break;
    case 63: SecMoveByPlan<SecCopyPlan(63)>(to, from); break;
    case 64: SecMoveByPlan<SecCopyPlan(64)>(to, from); break;
    default: break;
    }
}

// `count` is 1 to 64.  Entered at the case for `count`, the cases fall through
// so that exactly the last `count` byte moves run, first byte first, with no
// loop.
[[gnu::always_inline]] inline void SecCopyBytes(unsigned char *to, const unsigned char *from, size_t count)
{
    switch (count) {
    case 64: *to++ = *from++; [[fallthrough]];
    case 63: *to++ = *from++; [[fallthrough]];
    case 62: *to++ = *from++; [[fallthrough]];
    case 61: *to++ = *from++; [[fallthrough]];
    case 60: *to++ = *from++; [[fallthrough]];
    case 59: *to++ = *from++; [[fallthrough]];
    case 58: *to++ = *from++; [[fallthrough]];
    case 57: *to++ = *from++; [[fallthrough]];
    case 56: *to++ = *from++; [[fallthrough]];
    case 55: *to++ = *from++; [[fallthrough]];
    case 54: *to++ = *from++; [[fallthrough]];
    case 53: *to++ = *from++; [[fallthrough]];
    case 52: *to++ = *from++; [[fallthrough]];
    case 51: *to++ = *from++; [[fallthrough]];
    case 50: *to++ = *from++; [[fallthrough]];
    case 49: *to++ = *from++; [[fallthrough]];
    case 48: *to++ = *from++; [[fallthrough]];
    case 47: *to++ = *from++; [[fallthrough]];
    case 46: *to++ = *from++; [[fallthrough]];
    case 45: *to++ = *from++; [[fallthrough]];
    case 44: *to++ = *from++; [[fallthrough]];
    case 43: *to++ = *from++; [[fallthrough]];
    case 42: *to++ = *from++; [[fallthrough]];
    case 41: *to++ = *from++; [[fallthrough]];
    case 40: *to++ = *from++; [[fallthrough]];
    case 39: *to++ = *from++; [[fallthrough]];
    case 38: *to++ = *from++; [[fallthrough]];
    case 37: *to++ = *from++; [[fallthrough]];
    case 36: *to++ = *from++; [[fallthrough]];
    case 35: *to++ = *from++; [[fallthrough]];
    case 34: *to++ = *from++; [[fallthrough]];
    case 33: *to++ = *from++; [[fallthrough]];
    case 32: *to++ = *from++; [[fallthrough]];
    case 31: *to++ = *from++; [[fallthrough]];
    case 30: *to++ = *from++; [[fallthrough]];
    case 29: *to++ = *from++; [[fallthrough]];
    case 28: *to++ = *from++; [[fallthrough]];
    case 27: *to++ = *from++; [[fallthrough]];
    case 26: *to++ = *from++; [[fallthrough]];
    case 25: *to++ = *from++; [[fallthrough]];
    case 24: *to++ = *from++; [[fallthrough]];
    case 23: *to++ = *from++; [[fallthrough]];
    case 22: *to++ = *from++; [[fallthrough]];
    case 21: *to++ = *from++; [[fallthrough]];
    case 20: *to++ = *from++; [[fallthrough]];
    case 19: *to++ = *from++; [[fallthrough]];
    case 18: *to++ = *from++; [[fallthrough]];
    case 17: *to++ = *from++; [[fallthrough]];
    case 16: *to++ = *from++; [[fallthrough]];
    case 15: *to++ = *from++; [[fallthrough]];
    case 14: *to++ = *from++; [[fallthrough]];
    case 13: *to++ = *from++; [[fallthrough]];
    case 12: *to++ = *from++; [[fallthrough]];
    case 11: *to++ = *from++; [[fallthrough]];
    case 10: *to++ = *from++; [[fallthrough]];
    case 9: *to++ = *from++; [[fallthrough]];
    case 8: *to++ = *from++; [[fallthrough]];
    case 7: *to++ = *from++; [[fallthrough]];
    case 6: *to++ = *from++; [[fallthrough]];
    case 5: *to++ = *from++; [[fallthrough]];
    case 4: *to++ = *from++; [[fallthrough]];
    case 3: *to++ = *from++; [[fallthrough]];
    case 2: *to++ = *from++; [[fallthrough]];
    case 1: *to = *from; break;
    default: break;
    }
}

// The success path shared by both variants; `count` is at least 1.
[[gnu::always_inline]] inline void SecCopySmallOrLarge(void *dest, const void *src, size_t count)
{
    if (count > LARGEST_DIRECT_COPY) {
        memcpy(dest, src, count);
        return;
    }
    unsigned char *to = static_cast<unsigned char *>(dest);
    const unsigned char *from = static_cast<const unsigned char *>(src);
    if (((reinterpret_cast<uintptr_t>(dest) | reinterpret_cast<uintptr_t>(src)) & 7) == 0) {
        SecCopyWide(to, from, count);
        return;
    }
    SecCopyBytes(to, from, count);
}

} // namespace

extern "C" int memcpy_sOptAsm(void *dest, size_t destSize, const void *src, size_t count)
{
    if (__builtin_expect(SecCopyAccepted<true>(dest, destSize, src, count), 1)) {
        SecCopySmallOrLarge(dest, src, count);
        return RC_OK;
    }
    return SecMemcpyError(dest, destSize, src, count);
}

// The same without the size limit on the success path.  A refused call still
// meets the limit first in the classifier, so an oversize destSize then gives
// RC_RANGE even for count 0 or equal pointers.
extern "C" int memcpy_sOptTc(void *dest, size_t destSize, const void *src, size_t count)
{
    if (__builtin_expect(SecCopyAccepted<false>(dest, destSize, src, count), 1)) {
        SecCopySmallOrLarge(dest, src, count);
        return RC_OK;
    }
    return SecMemcpyError(dest, destSize, src, count);
}
