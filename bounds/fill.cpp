// Defines functions that kxbounds.h checks inline for its callers; the
// definitions themselves are the functions, without the checks.
#define KX_BOUNDS_NO_FORTIFY
#include <string.h>

#include "fill_error.h"
#include "kxbounds.h"

extern "C" int memset_s(void *dest, size_t destSize, int c, size_t count)
{
    // One combined test keeps a valid call at three comparisons and the fill.
    if (__builtin_expect(SecFillAccepted<true>(dest, destSize, count), 1)) {
        memset(dest, c, count);
        return RC_OK;
    }
    return SecMemsetError(dest, destSize, c);
}
