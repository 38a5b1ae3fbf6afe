// The scan stream's access to a FILE through standard calls only: the form
// that the device's C library compiles (its FILE is opaque, getc_unlocked a
// function), and that a portable build runs on the host.  Each refill takes
// one byte with getc_unlocked and makes it a window of one byte.
#include "c_library.h"
#if !KX_LIBC_GLIBC

#include <wchar.h>

#include "scan_file_access.h"

int SecFileFillWindow(SecScanStream *stream)
{
    const int c = getc_unlocked(stream->file);
    return c == EOF ? EOF : SecOneByteWindow(stream, c);
}

bool SecFileReturnWindow(SecScanStream *)
{
    return false;
}

bool SecFileLock(FILE *file)
{
    flockfile(file);
    return true;
}

bool SecFileTakesBytes(FILE *file)
{
    return fwide(file, -1) < 0;
}

#endif
