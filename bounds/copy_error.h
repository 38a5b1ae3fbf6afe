#ifndef KX_BOUNDS_COPY_ERROR_H
#define KX_BOUNDS_COPY_ERROR_H

#include <stddef.h>

// Classifies a copy whose combined success test failed, applies the reset
// and returns the code.  Shared by every bounded copy so that they all fail
// identically.  It never copies: a call with nothing wrong (count 0, or dest
// equal to src within the size) gets RC_OK and no write.
extern "C" int SecMemcpyError(void *dest, size_t destSize, const void *src, size_t count);

#endif
