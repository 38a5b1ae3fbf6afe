// Loads and stores of 1, 2, 4, 8 and 16 bytes at any address, and the plan
// of such units that covers a small block of a given size.
//
// Every access is a fixed-size memcpy through a local integer: that is well
// defined at any alignment, and with a constant size the compiler emits one
// plain load or store (a pair of them, or one vector register, for 16 bytes)
// instead of a call.
#ifndef KX_BOUNDS_WIDE_ACCESS_H
#define KX_BOUNDS_WIDE_ACCESS_H

#include <stddef.h>
#include <stdint.h>

#include <utility>

template <unsigned Width> struct SecUnitBits;
template <> struct SecUnitBits<1> { using Type = uint8_t; };
template <> struct SecUnitBits<2> { using Type = uint16_t; };
template <> struct SecUnitBits<4> { using Type = uint32_t; };
template <> struct SecUnitBits<8> { using Type = uint64_t; };
template <> struct SecUnitBits<16> { using Type = unsigned __int128; };

template <unsigned Width> using SecUnit = typename SecUnitBits<Width>::Type;

template <unsigned Width> [[gnu::always_inline]] inline SecUnit<Width> SecLoadUnit(const unsigned char *from)
{
    SecUnit<Width> value;
    __builtin_memcpy(&value, from, Width);
    return value;
}

template <unsigned Width> [[gnu::always_inline]] inline void SecStoreUnit(unsigned char *to, SecUnit<Width> value)
{
    __builtin_memcpy(to, &value, Width);
}

// One access of a plan: `width` bytes at `offset` from the block's start.
struct SecWideUnit {
    unsigned offset;
    unsigned width;
};

// The accesses that together cover a block of one size, none of them
// reaching outside it.  Five is one more than the largest plan needs.
struct SecWidePlan {
    SecWideUnit units[5];
    unsigned count;

    // True when the plan is exactly `expected`, in order; lets each rule be
    // checked against its worked examples at compile time.
    template <size_t Length> constexpr bool Is(const SecWideUnit (&expected)[Length]) const
    {
        if (count != Length) {
            return false;
        }
        for (size_t i = 0; i < Length; ++i) {
            if (units[i].offset != expected[i].offset || units[i].width != expected[i].width) {
                return false;
            }
        }
        return true;
    }

    constexpr void Add(unsigned offset, unsigned width)
    {
        units[count] = SecWideUnit{offset, width};
        ++count;
    }
};

// Fills the block of `Plan` at `to` with a byte whose bits are all equal:
// `pattern` is all zero bits or all one bits, so each unit stores it cut to
// its own width and no byte pattern has to be built.
template <SecWidePlan Plan> [[gnu::always_inline]] inline void SecStoreByPlan(unsigned char *to, SecUnit<16> pattern)
{
    [to, pattern]<size_t... Index>(std::index_sequence<Index...>) {
        (SecStoreUnit<Plan.units[Index].width>(to + Plan.units[Index].offset,
                                               static_cast<SecUnit<Plan.units[Index].width>>(pattern)),
         ...);
    }(std::make_index_sequence<Plan.count>{});
}

// Moves the block of `Plan` from `from` to `to`; the blocks are disjoint, so
// the order of the units makes no difference.
template <SecWidePlan Plan> [[gnu::always_inline]] inline void SecMoveByPlan(unsigned char *to, const unsigned char *from)
{
    [to, from]<size_t... Index>(std::index_sequence<Index...>) {
        (SecStoreUnit<Plan.units[Index].width>(to + Plan.units[Index].offset,
                                               SecLoadUnit<Plan.units[Index].width>(from + Plan.units[Index].offset)),
         ...);
    }(std::make_index_sequence<Plan.count>{});
}

#endif
