// The scan stream's access to a FILE through standard calls only: the form
// that the device's C library compiles, and that a portable build runs on
// the host.
#include "c_library.h"
#if !KX_LIBC_GLIBC

#include "scan_file_access.h"

bool SecFileUngetByte(FILE *file, int c)
{
    return ungetc(c, file) != EOF;
}

#endif
