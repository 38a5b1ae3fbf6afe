#include <string.h>

#include "fill_error.h"
#include "kxbounds.h"

extern "C" int SecMemsetError(void *dest, size_t destSize, int c)
{
    if (destSize == 0 || destSize > MAX_MEM_LEN) {
        return RC_RANGE;
    }
    if (dest == nullptr) {
        return RC_INVALID;
    }
    // The only failure left: count > destSize.  Fill the whole stated size
    // with the caller's byte.
    memset(dest, c, destSize);
    return RC_RANGE_CLEARED;
}
