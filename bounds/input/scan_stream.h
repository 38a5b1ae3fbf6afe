// The scan stream: how the engine and its conversions read characters.
//
// Contract:
//  - SecGetChar returns the next byte as 0..255, or -1 at end of input, and
//    counts every call (end of input included) in the caller's read count.
//  - SecPutBackChar gives back the character read last, and uncounts it.
//    At most one character is given back before the next read: a file's
//    block is refilled in place, so older bytes are gone.  Giving back -1
//    only uncounts it.
//  - A string source is read inline here; files and standard input go
//    through the out-of-line readers in scan_stream.cpp.
//  - Counts are kept modulo 2^32 so that inputs over 2 GiB wrap instead of
//    overflowing; `remaining` stops falling at INT_MIN.
#ifndef KX_SCAN_STREAM_H
#define KX_SCAN_STREAM_H

#include <limits.h>

#include "kxbounds.h"

// Block size of a file source, and the buffer that holds a block: up to 3
// bytes kept from the start of the file, the block and a zero after it.
constexpr int SCAN_BLOCK_SIZE = 1024;
constexpr int SCAN_BOM_SIZE = 3;
constexpr int SCAN_BLOCK_BUFFER_SIZE = 1029;

int SecGetFileChar(SecScanStream *stream);
void SecPutBackFileChar(SecScanStream *stream, int ch);
void SecReleaseFileStream(SecScanStream *stream);

// The last step of every scan: a file source with a block is moved back to
// just after what was consumed, and its block freed.
inline void SecReleaseStream(SecScanStream *stream)
{
    if ((stream->kind & SCAN_KIND_FILE) && stream->block != nullptr) {
        SecReleaseFileStream(stream);
    }
}

inline int SecWrapIncrement(int n) { return static_cast<int>(static_cast<unsigned>(n) + 1u); }
inline int SecWrapDecrement(int n) { return static_cast<int>(static_cast<unsigned>(n) - 1u); }

// End of input seen once more: the count of available characters keeps
// falling, but never past INT_MIN.
inline void SecNoteEnd(SecScanStream *stream)
{
    if (stream->remaining != INT_MIN) {
        --stream->remaining;
    }
}

inline int SecGetChar(SecScanStream *stream, int *readCount)
{
    *readCount = SecWrapIncrement(*readCount);
    if (__builtin_expect(stream->kind == SCAN_KIND_STRING, 1)) {
        if (__builtin_expect(stream->remaining > 0, 1)) {
            --stream->remaining;
            return static_cast<unsigned char>(*stream->cursor++);
        }
        // The cursor stays one past the last byte: a pointer further on
        // would point outside the caller's string.
        SecNoteEnd(stream);
        return -1;
    }
    return SecGetFileChar(stream);
}

inline void SecPutBackChar(SecScanStream *stream, int ch, int *readCount)
{
    *readCount = SecWrapDecrement(*readCount);
    if (ch == -1) {
        return;
    }
    if (__builtin_expect(stream->kind == SCAN_KIND_STRING, 1)) {
        if (stream->cursor > stream->block) {
            --stream->cursor;
            ++stream->remaining;
        }
        return;
    }
    SecPutBackFileChar(stream, ch);
}

#endif
