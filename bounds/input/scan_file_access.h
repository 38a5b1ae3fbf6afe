// What the scan stream asks of a C library's FILE beyond the standard
// calls.  Each C library has its own file: scan_file_glibc.cpp, and
// scan_file_portable.cpp, which uses only standard calls and is the one
// that the device compiles; c_library.h chooses.
#ifndef KX_SCAN_FILE_ACCESS_H
#define KX_SCAN_FILE_ACCESS_H

#include <stdio.h>

// Gives back the byte just read from a locked file.  Returns false when the
// C library takes no more back.
bool SecFileUngetByte(FILE *file, int c);

#endif
