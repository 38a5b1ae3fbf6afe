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
//  - glibc: flockfile; the start position read from the FILE as ftell
//    would compute it (ftell itself when glibc does not know the offset,
//    which asks the kernel once per file: see SecFilePosition); the inline
//    getc_unlocked per character; the step back over the byte read last,
//    as ungetc takes it; funlockfile.  The only system calls are glibc's
//    reads when its buffer runs empty.
//  - the device's C library (API level 34): flockfile; ftell, which asks
//    the kernel for the offset (one lseek), as before; getc_unlocked, a
//    function there, per character; ungetc, which steps its read pointer
//    back; funlockfile.  The seek at release, which discarded the buffer
//    there, and the read that refilled it at the next scan are gone.
// A file whose position cannot be read (a pipe) falls back to one
// getc_unlocked per character for the rest of the call, exactly like
// standard input.
#include "scan_stream.h"

namespace {

// The UTF-8 byte-order mark, dropped when a file is scanned from position
// 0.  Kept bytes of a mark that breaks off are read from here.
const char kByteOrderMark[SCAN_BOM_SIZE] = {'\xEF', '\xBB', '\xBF'};

// Gives back the byte just read.  On glibc this is ungetc's own first step
// when the byte is the one before the read pointer, taken inline: the file
// is locked already, so the call and its second lock buy nothing.
bool SecUngetByte(FILE *file, int c)
{
#if defined(__GLIBC__)
    if (file->_IO_read_ptr > file->_IO_read_base && static_cast<unsigned char>(file->_IO_read_ptr[-1]) == c) {
        --file->_IO_read_ptr;
        file->_flags &= ~_IO_EOF_SEEN;
        return true;
    }
#endif
    return ungetc(c, file) != EOF;
}

// The file's position, as ftell reports it.
//
// On glibc, for a byte stream that is not reading characters pushed back
// into its side buffer and has nothing waiting to be written, ftell's
// answer is the descriptor's offset, which glibc keeps, less the bytes
// still buffered: that sum is taken here without the call.  glibc keeps
// that offset only once the file was sought; until then each ftell asks
// the kernel.  Having asked once, the offset is recorded as glibc's own
// seek would record it, so that the following scans of the file make no
// system call for their start.
#if defined(__GLIBC__)
// glibc's flag of a stream reading from its side buffer of pushed-back
// characters (_IO_IN_BACKUP), where the read pointers are the side
// buffer's.
constexpr int kGlibcReadingPushedBack = 0x100;
#endif

long SecFilePosition(FILE *file)
{
#if defined(__GLIBC__)
    const bool plainReading = file->_mode <= 0 && (file->_flags & kGlibcReadingPushedBack) == 0 &&
                              file->_IO_write_ptr == file->_IO_write_base;
    const long buffered = static_cast<long>(file->_IO_read_end - file->_IO_read_ptr);
    if (plainReading && file->_offset >= 0 && file->_offset >= buffered) {
        return static_cast<long>(file->_offset) - buffered;
    }
    const long position = ftell(file);
    if (plainReading && file->_offset == -1 && position != -1) {
        file->_offset = position + buffered;
    }
    return position;
#else
    return ftell(file);
#endif
}

// At position 0: reads the bytes that match the mark, and drops them when
// they make the whole mark.  Otherwise the byte that broke it goes back to
// the file and the matching ones (0 to 2) become the block.  Returns how
// many were kept.
int SecReadByteOrderMark(SecScanStream *stream)
{
    int matched = 0;
    int c = EOF;
    while (matched < SCAN_BOM_SIZE && (c = getc_unlocked(stream->file)) == static_cast<unsigned char>(kByteOrderMark[matched])) {
        ++matched;
    }
    if (matched == SCAN_BOM_SIZE) {
        stream->startPos = SCAN_BOM_SIZE;
        return 0;
    }
    if (c != EOF) {
        (void)SecUngetByte(stream->file, c);
    }
    stream->block = const_cast<char *>(kByteOrderMark);
    stream->cursor = stream->block;
    stream->remaining = matched;
    return matched;
}

// First read of a file source: record the start position and apply the
// byte-order-mark rule.  A file without a readable position becomes a
// standard-input source instead.
int SecFirstFileChar(SecScanStream *stream)
{
    stream->startPos = SecFilePosition(stream->file);
    if (stream->startPos == -1) {
        stream->kind = SCAN_KIND_STDIN;
        return getc_unlocked(stream->file);
    }
    stream->kind |= SCAN_BLOCK_LOADED;
    stream->block = const_cast<char *>(kScanByteValues.at);
    stream->cursor = stream->block;
    if (stream->startPos == 0 && SecReadByteOrderMark(stream) > 0) {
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
        (void)SecUngetByte(stream->file, ch);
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
    while (unread > 0 && SecUngetByte(stream->file, static_cast<unsigned char>(stream->cursor[unread - 1]))) {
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
