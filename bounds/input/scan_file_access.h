// All that the scan stream knows of a C library's FILE, behind a refill.
// Each C library has its own file: scan_file_glibc.h, and
// scan_file_portable.h, which uses only standard calls and is the one that
// the device compiles; c_library.h chooses, once, here.  Their functions
// are in line, so that a refill is one call.
#ifndef KX_SCAN_FILE_ACCESS_H
#define KX_SCAN_FILE_ACCESS_H

#include "c_library.h"
#include "scan_stream.h"

// Every byte value at its own index: a byte that the C library handed over
// by value becomes a window of one byte here, so that nothing is copied or
// allocated for it.
struct SecByteValues {
    char at[256];
};

constexpr SecByteValues SecMakeByteValues()
{
    SecByteValues values = {};
    for (int i = 0; i < 256; ++i) {
        values.at[i] = static_cast<char>(i);
    }
    return values;
}

inline constexpr SecByteValues kScanByteValues = SecMakeByteValues();

// Makes `c` a window of one byte, taken.
inline int SecOneByteWindow(SecScanStream *stream, int c)
{
    stream->block = const_cast<char *>(&kScanByteValues.at[c]);
    stream->cursor = stream->block + 1;
    stream->remaining = 0;
    return c;
}

// Each C library's file defines, in line:
//
// int SecFileFillWindow(SecScanStream *stream);
//   Hands back what the window consumed, then makes the file's next bytes
//   the window and takes the first.  Returns it, or EOF (end of file or a
//   read error) with the window unchanged.  The file is locked.
// bool SecFileReturnWindow(SecScanStream *stream);
//   Hands back a window that lies in the C library's own buffer: the file
//   then stands just after what was consumed.  Returns false for a window
//   of library data, whose unconsumed bytes the caller gives back with
//   ungetc.
// bool SecFileLock(FILE *file);
//   Locks `file` for a scan, unless no other thread can reach it; returns
//   whether it did, so that the scan's end unlocks it just as well.
// bool SecFileTakesBytes(FILE *file);
//   Gives `file` byte orientation unless it has one; returns whether it is
//   byte-oriented.
#if KX_LIBC_GLIBC
#include "scan_file_glibc.h"
#else
#include "scan_file_portable.h"
#endif

#endif
