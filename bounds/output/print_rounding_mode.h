// The rounding mode in force, as the C library's fegetround reports it, read
// from the floating-point unit itself so that the library needs no maths
// library: x86-64 keeps it in the x87 control word (which fegetround reads
// there, fesetround setting it and the SSE one together), 64-bit Arm in the
// FPCR.  Other machines ask fegetround.
#ifndef KX_BOUNDS_OUTPUT_PRINT_ROUNDING_MODE_H
#define KX_BOUNDS_OUTPUT_PRINT_ROUNDING_MODE_H

#include <fenv.h>
#include <stdint.h>

[[gnu::always_inline]] inline int SecRoundingMode()
{
#if defined(__x86_64__)
    uint16_t control;
    __asm__ volatile("fnstcw %0" : "=m"(control));
    return control & (FE_UPWARD | FE_DOWNWARD | FE_TOWARDZERO);
#elif defined(__aarch64__)
    uint64_t control;
    __asm__ volatile("mrs %0, fpcr" : "=r"(control));
    return static_cast<int>(control & (FE_UPWARD | FE_DOWNWARD | FE_TOWARDZERO));
#else
    return fegetround();
#endif
}

#endif
