// File and standard-input sources of the scan stream.  A seekable file is
// read in blocks of 1024 bytes; at release it is moved back to just after
// the characters that the scan consumed, so the read-ahead is invisible.
// A file whose position cannot be read (a pipe) falls back to one fgetc per
// character for the rest of the call, exactly like standard input.
#include <stdlib.h>
#if defined(__BIONIC__)
#include <stdio_ext.h>
#endif

#include "scan_stream.h"

namespace {

// The UTF-8 byte-order mark, dropped when a file is scanned from position 0.
const unsigned char kByteOrderMark[SCAN_BOM_SIZE] = {0xEF, 0xBB, 0xBF};

// First read of a file source: record the start position and get the
// buffer.  Returns false when the buffer cannot be had (the next read tries
// again); a file without a readable position becomes a standard-input
// source instead.
bool SecStartBlocks(SecScanStream *stream)
{
    stream->startPos = ftell(stream->file);
    if (stream->startPos == -1) {
        stream->kind = SCAN_KIND_STDIN;
        return true;
    }
    char *block = static_cast<char *>(malloc(SCAN_BLOCK_BUFFER_SIZE));
    if (block == nullptr) {
        return false;
    }
    stream->block = block;
    stream->cursor = block;
    if (stream->startPos == 0) {
        size_t kept = fread(block, 1, SCAN_BOM_SIZE, stream->file);
        stream->remaining = static_cast<int>(kept);
        if (kept == SCAN_BOM_SIZE && static_cast<unsigned char>(block[0]) == kByteOrderMark[0] &&
            static_cast<unsigned char>(block[1]) == kByteOrderMark[1] &&
            static_cast<unsigned char>(block[2]) == kByteOrderMark[2]) {
            stream->remaining = 0;
            stream->startPos = SCAN_BOM_SIZE;
        }
    }
    return true;
}

// Bytes that the C library already holds for `file` past its read
// position, or 0 when it cannot tell.
size_t SecBufferedAhead(FILE *file)
{
#if defined(__GLIBC__)
    return file->_IO_read_end > file->_IO_read_ptr ? static_cast<size_t>(file->_IO_read_end - file->_IO_read_ptr) : 0;
#elif defined(__BIONIC__) && __ANDROID_API__ >= 34
    return __freadahead(file);
#else
    (void)file;
    return 0;
#endif
}

void SecRefill(SecScanStream *stream)
{
    // A block that stops where the C library's buffer ends: reading past it
    // would refill that buffer, and the seek back at release would then
    // throw the refill away and read the same bytes again.  An empty buffer
    // gives a whole block, read through one refill of the buffer.
    size_t want = SCAN_BLOCK_SIZE;
    const size_t ahead = SecBufferedAhead(stream->file);
    if (ahead != 0 && ahead < want) {
        want = ahead;
    }
    // `remaining` is 0 here, or the 1 to 3 bytes kept from the start of the
    // file, so the block and its terminator stay inside the 1029 bytes.
    size_t got = fread(stream->block + stream->remaining, 1, want, stream->file);
    stream->kind |= SCAN_BLOCK_LOADED;
    stream->cursor = stream->block;
    stream->remaining += static_cast<int>(got);
    stream->block[stream->remaining] = '\0';
}

} // namespace

int SecGetFileChar(SecScanStream *stream)
{
    if (stream->kind & SCAN_KIND_STDIN) {
        return fgetc(stream->file);
    }
    if (!(stream->kind & SCAN_KIND_FILE)) {
        if (!(stream->kind & SCAN_KIND_STRING) || stream->remaining <= 0) {
            SecNoteEnd(stream);
            return -1;
        }
        --stream->remaining;
        return static_cast<unsigned char>(*stream->cursor++);
    }
    if (stream->remaining == 0) {
        if (stream->block == nullptr) {
            if (!SecStartBlocks(stream)) {
                return -1;
            }
            if (stream->kind == SCAN_KIND_STDIN) {
                return fgetc(stream->file);
            }
        }
        SecRefill(stream);
    }
    if (stream->remaining <= 0) {
        SecNoteEnd(stream);
        return -1;
    }
    --stream->remaining;
    stream->taken = SecWrapIncrement(stream->taken);
    return static_cast<unsigned char>(*stream->cursor++);
}

void SecPutBackFileChar(SecScanStream *stream, int ch)
{
    if (stream->kind & SCAN_KIND_STDIN) {
        ungetc(ch, stream->file);
        return;
    }
    if ((stream->kind & (SCAN_KIND_STRING | SCAN_BLOCK_LOADED)) && stream->cursor > stream->block) {
        --stream->cursor;
        ++stream->remaining;
    }
    if ((stream->kind & SCAN_KIND_FILE) && stream->block != nullptr) {
        stream->taken = SecWrapDecrement(stream->taken);
    }
}

void SecReleaseFileStream(SecScanStream *stream)
{
    // Everything read was consumed and the file is at its end already.
    if (!(stream->remaining <= 0 && feof(stream->file))) {
        // One seek lands where the two-step move (start, then start plus
        // what was taken) would: the first step is only ever a way there.
        long target = static_cast<long>(stream->startPos);
        if (stream->taken >= 1) {
            target += stream->taken;
        }
        (void)fseek(stream->file, target, SEEK_SET);
    }
    free(stream->block);
    stream->block = nullptr;
}
