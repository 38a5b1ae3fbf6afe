// The module's mbtowc, which takes the C library's place in every program
// that links the module; loaded with RTLD_LOCAL, as the platform's loader
// loads it, the module alone calls it (libkxbounds leaves it out).  It keeps the standard
// contract, but converts with a state of its own on every call instead of
// one hidden state shared by every caller: no encoding of the C library
// keeps a shift state, so nothing is lost, and an incomplete sequence handed
// in by one caller can no longer leave the next caller's character
// half-decoded.
#include <string.h>
#include <wchar.h>

#include "kxbounds.h"

extern "C" KX_PUBLIC int mbtowc(wchar_t *pwc, const char *s, size_t n) KX_LIBC_NOTHROW
{
    if (s == nullptr) {
        return 0;
    }
    mbstate_t state;
    memset(&state, 0, sizeof(state));
    const size_t used = mbrtowc(pwc, s, n, &state);
    if (used == static_cast<size_t>(-1) || used == static_cast<size_t>(-2)) {
        return -1;
    }
    return static_cast<int>(used);
}
