// The bounded fill for callers that fill many small regions: counts of up
// to 32 bytes are stored directly instead of through a call of memset.
// Defines functions that kxbounds.h checks inline for its callers; the
// definitions themselves are the functions, without the checks.
#define KX_BOUNDS_NO_FORTIFY
#include <string.h>

#include "fill_error.h"
#include "kxbounds.h"
#include "wide_access.h"

namespace {

constexpr size_t LARGEST_DIRECT_FILL = 32;

// The helpers below are forced inline: a nested call would cost about as much
// as the whole small block, so each exported variant is the checks, one
// dispatch on the count, the stores and its return.

// Wide stores for a fill of n bytes (1 to 32): two 16-byte stores for 32;
// otherwise as many units as fit of the widest of 8, 4, 2, 1 bytes not above
// n, and for a remainder one store of the narrowest power of two that covers
// it, ending at the last byte.  That store rewrites a few bytes with the same
// value and never reaches past the block.
constexpr SecWidePlan SecFillPlan(unsigned n)
{
    SecWidePlan plan{};
    if (n == 32) {
        plan.Add(0, 16);
        plan.Add(16, 16);
        return plan;
    }
    const unsigned width = n >= 8 ? 8 : n >= 4 ? 4 : n >= 2 ? 2 : 1;
    const unsigned whole = n / width;
    for (unsigned i = 0; i < whole; ++i) {
        plan.Add(i * width, width);
    }
    const unsigned rest = n - whole * width;
    if (rest != 0) {
        const unsigned tail = rest <= 1 ? 1 : rest <= 2 ? 2 : rest <= 4 ? 4 : 8;
        plan.Add(n - tail, tail);
    }
    return plan;
}

static_assert(SecFillPlan(1).Is({{0, 1}}));
static_assert(SecFillPlan(3).Is({{0, 2}, {2, 1}}));
static_assert(SecFillPlan(7).Is({{0, 4}, {3, 4}}));
static_assert(SecFillPlan(11).Is({{0, 8}, {7, 4}}));
static_assert(SecFillPlan(13).Is({{0, 8}, {5, 8}}));
static_assert(SecFillPlan(19).Is({{0, 8}, {8, 8}, {15, 4}}));
static_assert(SecFillPlan(24).Is({{0, 8}, {8, 8}, {16, 8}}));
static_assert(SecFillPlan(31).Is({{0, 8}, {8, 8}, {16, 8}, {23, 8}}));
static_assert(SecFillPlan(32).Is({{0, 16}, {16, 16}}));

// `count` is 1 to 32 and `to` a multiple of 8.
[[gnu::always_inline]] inline void SecFillWide(unsigned char *to, SecUnit<16> pattern, size_t count)
{
    switch (count) {
    case 1: SecStoreByPlan<SecFillPlan(1)>(to, pattern); break;
    case 2: SecStoreByPlan<SecFillPlan(2)>(to, pattern); break;
    case 3: SecStoreByPlan<SecFillPlan(3)>(to, pattern); break;
    case 4: SecStoreByPlan<SecFillPlan(4)>(to, pattern); break;
    case 5: SecStoreByPlan<SecFillPlan(5)>(to, pattern); break;
    case 6: SecStoreByPlan<SecFillPlan(6)>(to, pattern); break;
    case 7: SecStoreByPlan<SecFillPlan(7)>(to, pattern); break;
    case 8: SecStoreByPlan<SecFillPlan(8)>(to, pattern); break;
    case 9: SecStoreByPlan<SecFillPlan(9)>(to, pattern); break;
    case 10: SecStoreByPlan<SecFillPlan(10)>(to, pattern); break;
    case 11: SecStoreByPlan<SecFillPlan(11)>(to, pattern); break;
    case 12: SecStoreByPlan<SecFillPlan(12)>(to, pattern); break;
    case 13: SecStoreByPlan<SecFillPlan(13)>(to, pattern); break;
    case 14: SecStoreByPlan<SecFillPlan(14)>(to, pattern); break;
    case 15: SecStoreByPlan<SecFillPlan(15)>(to, pattern); break;
    case 16: SecStoreByPlan<SecFillPlan(16)>(to, pattern); break;
    case 17: SecStoreByPlan<SecFillPlan(17)>(to, pattern); break;
    case 18: SecStoreByPlan<SecFillPlan(18)>(to, pattern); break;
    case 19: SecStoreByPlan<SecFillPlan(19)>(to, pattern); break;
    case 20: SecStoreByPlan<SecFillPlan(20)>(to, pattern); break;
    case 21: SecStoreByPlan<SecFillPlan(21)>(to, pattern); break;
    case 22: SecStoreByPlan<SecFillPlan(22)>(to, pattern); break;
    case 23: SecStoreByPlan<SecFillPlan(23)>(to, pattern); break;
    case 24: SecStoreByPlan<SecFillPlan(24)>(to, pattern); break;
    case 25: SecStoreByPlan<SecFillPlan(25)>(to, pattern); break;
    case 26: SecStoreByPlan<SecFillPlan(26)>(to, pattern); break;
    case 27: SecStoreByPlan<SecFillPlan(27)>(to, pattern); break;
    case 28: SecStoreByPlan<SecFillPlan(28)>(to, pattern); break;
    case 29: SecStoreByPlan<SecFillPlan(29)>(to, pattern); break;
    case 30: SecStoreByPlan<SecFillPlan(30)>(to, pattern); break;
    case 31: SecStoreByPlan<SecFillPlan(31)>(to, pattern); break;
    case 32: SecStoreByPlan<SecFillPlan(32)>(to, pattern); break;
    default: break;
    }
}

// `count` is 1 to 32.  Entered at the case for `count`, the cases fall through
// so that exactly the last `count` stores run, first byte first, with no loop.
[[gnu::always_inline]] inline void SecFillBytes(unsigned char *to, unsigned char byte, size_t count)
{
    switch (count) {
    case 32: *to++ = byte; [[fallthrough]];
    case 31: *to++ = byte; [[fallthrough]];
    case 30: *to++ = byte; [[fallthrough]];
    case 29: *to++ = byte; [[fallthrough]];
    case 28: *to++ = byte; [[fallthrough]];
    case 27: *to++ = byte; [[fallthrough]];
    case 26: *to++ = byte; [[fallthrough]];
    case 25: *to++ = byte; [[fallthrough]];
    case 24: *to++ = byte; [[fallthrough]];
    case 23: *to++ = byte; [[fallthrough]];
    case 22: *to++ = byte; [[fallthrough]];
    case 21: *to++ = byte; [[fallthrough]];
    case 20: *to++ = byte; [[fallthrough]];
    case 19: *to++ = byte; [[fallthrough]];
    case 18: *to++ = byte; [[fallthrough]];
    case 17: *to++ = byte; [[fallthrough]];
    case 16: *to++ = byte; [[fallthrough]];
    case 15: *to++ = byte; [[fallthrough]];
    case 14: *to++ = byte; [[fallthrough]];
    case 13: *to++ = byte; [[fallthrough]];
    case 12: *to++ = byte; [[fallthrough]];
    case 11: *to++ = byte; [[fallthrough]];
    case 10: *to++ = byte; [[fallthrough]];
    case 9: *to++ = byte; [[fallthrough]];
    case 8: *to++ = byte; [[fallthrough]];
    case 7: *to++ = byte; [[fallthrough]];
    case 6: *to++ = byte; [[fallthrough]];
    case 5: *to++ = byte; [[fallthrough]];
    case 4: *to++ = byte; [[fallthrough]];
    case 3: *to++ = byte; [[fallthrough]];
    case 2: *to++ = byte; [[fallthrough]];
    case 1: *to = byte; break;
    default: break;
    }
}

// The success path shared by both variants.
[[gnu::always_inline]] inline void SecFillSmallOrLarge(void *dest, int c, size_t count)
{
    // One unsigned comparison picks out the counts 1 to 32: a count of 0
    // wraps to the largest size and joins the large ones.
    if (__builtin_expect(count - 1 < LARGEST_DIRECT_FILL, 1)) {
        unsigned char *to = static_cast<unsigned char *>(dest);
        // Only 0 and 255, as whole ints, are a byte whose bits are all equal
        // and so a constant at every width; 256 or -1 have such a low byte
        // too but take the byte way, which stores the same bytes.  Each value
        // gets its own copy of the stores so that they store a constant, and
        // clearing an aligned record, the commonest small fill, falls through.
        const uintptr_t misalignment = reinterpret_cast<uintptr_t>(dest) & 7;
        if (__builtin_expect((misalignment | static_cast<unsigned>(c)) == 0, 1)) {
            SecFillWide(to, SecUnit<16>{0}, count);
        } else if (misalignment == 0 && c == 255) {
            SecFillWide(to, ~SecUnit<16>{0}, count);
        } else {
            SecFillBytes(to, static_cast<unsigned char>(c), count);
        }
        return;
    }
    if (count != 0) {
        memset(dest, c, count);
    }
}

} // namespace

extern "C" int memset_sOptAsm(void *dest, size_t destSize, int c, size_t count)
{
    if (__builtin_expect(SecFillAccepted<true>(dest, destSize, count), 1)) {
        SecFillSmallOrLarge(dest, c, count);
        return RC_OK;
    }
    return SecMemsetError(dest, destSize, c);
}

// The same without the size limit on the success path: any size is accepted
// when the count fits in it.  A refused call still meets the limit first.
extern "C" int memset_sOptTc(void *dest, size_t destSize, int c, size_t count)
{
    if (__builtin_expect(SecFillAccepted<false>(dest, destSize, count), 1)) {
        SecFillSmallOrLarge(dest, c, count);
        return RC_OK;
    }
    return SecMemsetError(dest, destSize, c);
}
