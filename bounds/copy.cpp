// Defines functions that kxbounds.h checks inline for its callers; the
// definitions themselves are the functions, without the checks.
#define KX_BOUNDS_NO_FORTIFY
#include <string.h>

#include "copy_blocks.h"
#include "copy_error.h"
#include "kxbounds.h"

extern "C" int memcpy_s(void *dest, size_t destSize, const void *src, size_t count)
{
    // One combined test keeps a valid call at these comparisons and the copy;
    // every refusal is told apart afresh by the classifier.
    if (__builtin_expect(SecCopyAccepted<true>(dest, destSize, src, count), 1)) {
        memcpy(dest, src, count);
        return RC_OK;
    }
    return SecMemcpyError(dest, destSize, src, count);
}
