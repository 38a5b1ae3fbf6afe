#include <string.h>

#include "copy_blocks.h"
#include "copy_error.h"
#include "kxbounds.h"

extern "C" int SecMemcpyError(void *dest, size_t destSize, const void *src, size_t count)
{
    if (destSize == 0 || destSize > MAX_MEM_LEN) {
        return RC_RANGE;
    }
    if (dest == nullptr) {
        return RC_INVALID;
    }

    int code;
    if (src == nullptr) {
        code = RC_INVALID_CLEARED;
    } else if (count > destSize) {
        code = RC_RANGE_CLEARED;
    } else if (dest != src && !SecBlocksDisjoint(dest, src, count)) {
        code = RC_OVERLAP_CLEARED;
    } else {
        return RC_OK;
    }
    // The whole stated size, not just `count` bytes, so that no part of a
    // refused copy's destination keeps stale data; on an overlap this also
    // clears the part of the source inside it.
    memset(dest, 0, destSize);
    return code;
}
