// The scan stream's access to a FILE through standard calls only: the form
// that the device's C library compiles (its FILE is opaque, getc_unlocked a
// function), and that a portable build runs on the host.  Each refill takes
// one byte with getc_unlocked and makes it a window of one byte.
// Included by scan_file_access.h alone, which chooses it.
#ifndef KX_SCAN_FILE_PORTABLE_H
#define KX_SCAN_FILE_PORTABLE_H

#include <wchar.h>

inline int SecFileFillWindow(SecScanStream *stream)
{
    const int c = getc_unlocked(stream->file);
    return c == EOF ? EOF : SecOneByteWindow(stream, c);
}

inline bool SecFileReturnWindow(SecScanStream *)
{
    return false;
}

inline bool SecFileLock(FILE *file)
{
    flockfile(file);
    return true;
}

inline bool SecFileTakesBytes(FILE *file)
{
    return fwide(file, -1) < 0;
}

#endif
