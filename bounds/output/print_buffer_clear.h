// The clear of the conversion buffer, once per call, with the widest
// stores the processor has.  Each store is a slot in the store queue that
// the rest of the call also needs, so 32-byte stores, where the processor
// has them, halve what the clear takes from it.
#ifndef KX_BOUNDS_OUTPUT_PRINT_BUFFER_CLEAR_H
#define KX_BOUNDS_OUTPUT_PRINT_BUFFER_CLEAR_H

#include "print_directive.h"
#include "print_output.h"

#if defined(__x86_64__)
// The library is built for the base instruction set, so the wide clear is a
// function of its own that carries its own target; it cannot be inlined
// into a caller built without it.
void SecClearConversionBufferWide(char *buffer);
#endif

[[gnu::always_inline]] inline void SecClearConversionBuffer(char *buffer)
{
#if defined(__x86_64__)
    // A test of a flag the compiler's runtime sets before any constructor of
    // ours runs; were it still unset, the narrow clear below is as correct.
    if (__builtin_expect(__builtin_cpu_supports("avx2"), 1)) {
        SecClearConversionBufferWide(buffer);
        return;
    }
#endif
    SecClearRecord(buffer, SEC_CONVERSION_BUFFER_SIZE);
}

#endif
