// File and standard-input sources of the scan stream.
//
// A seekable file is read through the C library's own buffer, one
// getc_unlocked per character, and the one character read past what the
// scan consumed goes back with ungetc at release.  The file is thus never
// moved: it stands just after what was consumed, the end-of-file flag is
// set only when the scan itself read the end, and a character that the
// caller had pushed back is read, or kept, like any other.  The record
// keeps its block form: a character given back becomes the block (an entry
// of a table of byte values), read again from there, and bytes of a broken
// byte-order mark are kept in a block of their own; nothing is allocated
// or copied.
//
// One scan of a line that ends inside the file makes these calls:
//  - glibc: flockfile; the inline getc_unlocked per character; the step
//    back over the byte read last, as ungetc takes it; funlockfile.
//  - the device's C library (API level 34): flockfile; getc_unlocked, a
//    function there, per character; ungetc, which steps its read pointer
//    back; funlockfile.
// The position is asked for (ftell, which asks the kernel on the device)
// only by a scan whose first three bytes are a whole byte-order mark; the
// only other system calls are the C library's reads when its buffer runs
// empty.  A file whose position cannot be read (a pipe) is read the same
// way.
#include "scan_stream.h"

#include "scan_file_access.h"

namespace {

// The UTF-8 byte-order mark, dropped when a file is scanned from position
// 0.  Kept bytes of a mark that breaks off are read from here.
const char kByteOrderMark[SCAN_BOM_SIZE] = {'\xEF', '\xBB', '\xBF'};

// Reads the bytes that match the mark.  A whole mark is dropped when the
// scan started at position 0, which holds exactly when the file stands at 3
// right after it: only then is the position asked for.  A mark that breaks
// off gives the same bytes at any position.  The byte that broke it goes
// back to the file, and the kept bytes (up to 3) become the block.  Returns
// how many were kept.
int SecReadByteOrderMark(SecScanStream *stream)
{
    int matched = 0;
    int c = EOF;
    while (matched < SCAN_BOM_SIZE && (c = getc_unlocked(stream->file)) == static_cast<unsigned char>(kByteOrderMark[matched])) {
        ++matched;
    }
    if (matched == SCAN_BOM_SIZE && ftell(stream->file) == SCAN_BOM_SIZE) {
        stream->startPos = SCAN_BOM_SIZE;
        return 0;
    }
    if (matched < SCAN_BOM_SIZE && c != EOF) {
        (void)SecFileUngetByte(stream->file, c);
    }
    stream->block = const_cast<char *>(kByteOrderMark);
    stream->cursor = stream->block;
    stream->remaining = matched;
    return matched;
}

// First read of a file source: the byte-order-mark rule.
int SecFirstFileChar(SecScanStream *stream)
{
    stream->kind |= SCAN_BLOCK_LOADED;
    stream->block = const_cast<char *>(kScanByteValues.at);
    stream->cursor = stream->block;
    if (SecReadByteOrderMark(stream) > 0) {
        --stream->remaining;
        stream->taken = SecWrapIncrement(stream->taken);
        return static_cast<unsigned char>(*stream->cursor++);
    }
    const int c = getc_unlocked(stream->file);
    if (c == EOF) {
        return SecFileEnded(stream);
    }
    SecTakeFileChar(stream);
    return c;
}

} // namespace

int SecFileEnded(SecScanStream *stream)
{
    // As a refill that read nothing: the cursor restarts at the block and
    // the take at the end steps it on.
    stream->cursor = stream->block;
    SecTakeEnd(stream);
    return -1;
}

int SecGetFileChar(SecScanStream *stream)
{
    if (stream->kind & SCAN_KIND_STDIN) {
        return getc_unlocked(stream->file);
    }
    if (stream->kind & SCAN_KIND_FILE) {
        if (stream->remaining == 0) {
            if (stream->block == nullptr) {
                return SecFirstFileChar(stream);
            }
            const int c = getc_unlocked(stream->file);
            if (c == EOF) {
                return SecFileEnded(stream);
            }
            SecTakeFileChar(stream);
            return c;
        }
        if (stream->remaining < 0) {
            SecTakeEnd(stream);
            return -1;
        }
        --stream->remaining;
        stream->taken = SecWrapIncrement(stream->taken);
        return static_cast<unsigned char>(*stream->cursor++);
    }
    if (stream->kind & SCAN_KIND_STRING) {
        if (stream->remaining <= 0) {
            SecTakeEnd(stream);
            return -1;
        }
        --stream->remaining;
        return static_cast<unsigned char>(*stream->cursor++);
    }
    // A record of no kind is at its end from the start.
    if (stream->remaining != INT_MIN) {
        --stream->remaining;
    }
    return -1;
}

void SecPutBackFileChar(SecScanStream *stream, int ch)
{
    if (stream->kind & SCAN_KIND_STDIN) {
        (void)SecFileUngetByte(stream->file, ch);
        return;
    }
    if ((stream->kind & SCAN_FILE_LOADED) == SCAN_FILE_LOADED && stream->block != nullptr && stream->remaining >= 0) {
        SecGiveBackFileChar(stream, ch);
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
    // What the block holds past the cursor was read from the file but not
    // consumed: it goes back, last byte first, and the file stands just
    // after what was consumed.  With nothing left over it stands there
    // already, at the end of the file or not.
    int unread = stream->remaining > 0 ? stream->remaining : 0;
    while (unread > 0 && SecFileUngetByte(stream->file, static_cast<unsigned char>(stream->cursor[unread - 1]))) {
        --unread;
    }
    if (unread > 0) {
        // The C library took no more back: the file is moved there instead.
        const long at = ftell(stream->file);
        if (at != -1) {
            (void)fseek(stream->file, at - unread, SEEK_SET);
        }
    }
    stream->block = nullptr;
}
