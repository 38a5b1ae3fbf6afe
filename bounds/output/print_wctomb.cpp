// The module's wctomb, which takes the C library's place in every program
// that links the module; loaded with RTLD_LOCAL, as the platform's loader
// loads it, the module alone calls it.  libkxbounds leaves it out, so that
// a program linked against that library keeps the C library's own.
#include "kxbounds.h"
#include "wide_to_multibyte.h"

// A null `s` answers the standard question "does the encoding keep a shift
// state?": no, since every call starts from the initial state.
extern "C" KX_PUBLIC int wctomb(char *s, wchar_t wc) KX_LIBC_NOTHROW
{
    if (s == nullptr) {
        return 0;
    }
    return SecWideToMultibyte(s, wc);
}
