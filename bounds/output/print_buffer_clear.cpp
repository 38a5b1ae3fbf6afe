// The conversion buffer cleared with 32-byte stores: sixteen of them and the
// odd last byte, where the 16-byte clear takes thirty-three.
#include "print_buffer_clear.h"

#if defined(__x86_64__)
#include <immintrin.h>

static_assert(SEC_CONVERSION_BUFFER_SIZE == 16 * 32 + 1, "the wide clear covers 16 blocks and one byte");

__attribute__((target("avx2"))) void SecClearConversionBufferWide(char *buffer)
{
    const __m256i zero = _mm256_setzero_si256();
#pragma GCC unroll 16
    for (int i = 0; i < 16; ++i) {
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(buffer + 32 * i), zero);
    }
    buffer[SEC_CONVERSION_BUFFER_SIZE - 1] = 0;
}
#endif
