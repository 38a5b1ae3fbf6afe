// The scan stream's access to a glibc FILE.  The unread bytes of a glibc
// file lie in its buffer, between the read pointer and the read end, where
// glibc's own getc_unlocked macro reads them: the window is that span, read
// in place.  Only the read pointer is ever written, to hand back what the
// window consumed; a refill of the buffer, and anything that must also
// clear the end-of-file flag, goes through the C library's calls.
// Included by scan_file_access.h alone, which chooses it.
#ifndef KX_SCAN_FILE_GLIBC_H
#define KX_SCAN_FILE_GLIBC_H

#include <stdint.h>
#include <sys/single_threaded.h>
#include <wchar.h>

// Whether the window lies in the file's buffer.  The file is locked and the
// library makes no call on it while a window is open, so the buffer in use
// is still the one that the window was taken from.
inline bool SecWindowInBuffer(const SecScanStream *stream)
{
    const uintptr_t block = reinterpret_cast<uintptr_t>(stream->block);
    return stream->block != nullptr && block >= reinterpret_cast<uintptr_t>(stream->file->_IO_read_base) &&
           block <= reinterpret_cast<uintptr_t>(stream->file->_IO_read_end);
}

inline bool SecFileReturnWindow(SecScanStream *stream)
{
    if (!SecWindowInBuffer(stream)) {
        return false;
    }
    stream->file->_IO_read_ptr = stream->cursor;
    return true;
}

inline int SecFileFillWindow(SecScanStream *stream)
{
    FILE *const file = stream->file;
    (void)SecFileReturnWindow(stream);
    char *start = file->_IO_read_ptr;
    if (start >= file->_IO_read_end) {
        // The buffer is empty: glibc refills it and hands over its first
        // byte, which then lies just behind the read pointer.
        const int c = getc_unlocked(file);
        if (c == EOF) {
            return EOF;
        }
        start = file->_IO_read_ptr - 1;
        if (file->_IO_read_ptr <= file->_IO_read_base || static_cast<unsigned char>(*start) != c) {
            return SecOneByteWindow(stream, c);
        }
    }
    const intptr_t bytes = file->_IO_read_end - start;
    stream->block = start;
    stream->cursor = start + 1;
    stream->remaining = bytes > INT_MAX ? INT_MAX - 1 : static_cast<int>(bytes - 1);
    return static_cast<unsigned char>(*start);
}

inline bool SecFileLock(FILE *file)
{
    // While the process has a single thread, no other one can reach the
    // file, and glibc's own stdio then takes no lock either: the lock's two
    // atomic steps were a sixth of a short line's scan.
    if (__libc_single_threaded) {
        return false;
    }
    flockfile(file);
    return true;
}

inline bool SecFileTakesBytes(FILE *file)
{
    // Once oriented, a file keeps its orientation: only a new one is asked.
    if (file->_mode == 0) {
        return fwide(file, -1) < 0;
    }
    return file->_mode < 0;
}

#endif
