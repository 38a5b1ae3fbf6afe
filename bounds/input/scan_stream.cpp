// The refill of the scan stream's window, and the file sources behind it.
//
// A file source (a file, standard input, or a file whose position cannot
// be read, such as a pipe: all read the same way) is read through the C
// library's own buffer.  On glibc the window is the unread part of that
// buffer, read in place; on other C libraries each refill takes one byte
// with getc_unlocked (scan_file_*.h).  Whatever the window holds and the
// scan did not consume goes back at release: in place by the read pointer,
// or with ungetc.  The file thus stands just after what was consumed, the
// end-of-file flag is set only when the scan itself read the end, and a
// character that the caller had pushed back is read, or kept, like any
// other.  Only when the C library takes no more back is the file moved
// (ftell and fseek) instead.
//
// One scan of a line that ends inside the file makes these calls:
//  - glibc: flockfile, once the process has a second thread (glibc's own
//    stdio locks no sooner); fwide only while the file has no orientation
//    yet; getc_unlocked only when the buffer is empty (glibc then reads the
//    file); funlockfile where it locked.  Every byte is read in place, and
//    the read pointer is written once, at release.
//  - the device's C library (API level 34): flockfile; fwide;
//    getc_unlocked, a function there, per character; ungetc for the one
//    character read past what was consumed, which steps its read pointer
//    back; funlockfile.
// A file source, not standard input, drops a UTF-8 byte-order mark at
// position 0: the position is asked for (ftell, which asks the kernel on
// the device) only when the scan's first three bytes are a whole mark.  No
// other system call is made but the C library's reads of its buffer.
#include "scan_stream.h"

#include "scan_file_access.h"

namespace {

constexpr int SCAN_BOM_SIZE = 3;

// The UTF-8 byte-order mark.  Its bytes are also the window of what a
// probe read before a read error: the source ends after them.
const char kByteOrderMark[SCAN_BOM_SIZE] = {'\xEF', '\xBB', '\xBF'};

// What the window consumed, into `taken`; the window then starts at the
// cursor, so that nothing is counted twice.
void SecFoldTaken(SecScanStream *stream)
{
    if (stream->block != nullptr) {
        stream->taken = SecWrapAdd(stream->taken, stream->cursor - stream->block);
        stream->block = stream->cursor;
    }
}

// The end of a file source: the read that gave it is the last one, and
// every refill after it is a rare one.
int SecFileEnd(SecScanStream *stream)
{
    SecTakeEnd(stream);
    stream->kind |= SCAN_FILE_RARE;
    return -1;
}

// Whether the window holds the bytes that a read error cut off.
bool SecWindowBeforeError(const SecScanStream *stream)
{
    const uintptr_t block = reinterpret_cast<uintptr_t>(stream->block);
    const uintptr_t mark = reinterpret_cast<uintptr_t>(kByteOrderMark);
    return block >= mark && block <= mark + SCAN_BOM_SIZE;
}

// Hands back what the window consumed, then makes the file's next bytes
// the window and takes the first; at the end of the file (or a read
// error) the source ends.
int SecFillOrEnd(SecScanStream *stream)
{
    const int c = SecFileFillWindow(stream);
    return c == EOF ? SecFileEnd(stream) : c;
}

// An empty window of library data: the next read refills from the file.
void SecEmptyWindow(SecScanStream *stream)
{
    stream->block = const_cast<char *>(kScanByteValues.at);
    stream->cursor = stream->block;
    stream->remaining = 0;
}

// The next byte of the file: the window's, or a refill's.
int SecNextFileByte(SecScanStream *stream)
{
    if (stream->remaining > 0) {
        --stream->remaining;
        return static_cast<unsigned char>(*stream->cursor++);
    }
    SecFoldTaken(stream);
    return SecFileFillWindow(stream);
}

// Gives back with ungetc the unconsumed bytes of a window of library
// data.  One that the C library takes no more back: the file is moved
// there instead.  Out of line, so that the release of a window in the C
// library's buffer needs no frame.
[[gnu::noinline]] void SecUngetWindow(SecScanStream *stream)
{
    int unread = stream->remaining;
    while (unread > 0 && ungetc(static_cast<unsigned char>(stream->cursor[unread - 1]), stream->file) != EOF) {
        --unread;
    }
    if (unread > 0) {
        const long at = ftell(stream->file);
        if (at != -1) {
            (void)fseek(stream->file, at - unread, SEEK_SET);
        }
    }
}

// Gives the window's unconsumed bytes back to the file: in place when the
// window lies in the C library's buffer.
inline void SecReturnWindow(SecScanStream *stream)
{
    if (!SecFileReturnWindow(stream) && stream->remaining > 0) {
        SecUngetWindow(stream);
    }
}

// The first byte of a file source's scan was 0xEF.  The bytes that follow
// it while they match the mark are read, and then all of them go back to
// the file (through ungetc, which also clears the end-of-file flag that a
// short file set), except:
//  - a whole mark read at position 0, dropped: right after it the file
//    stands at 3 exactly when the scan started at 0, so the position is
//    asked only then; a mark that breaks off gives the same bytes at any
//    position;
//  - bytes that a read error cut off: they become the window, and the
//    source ends after them.
// Returns the scan's first byte, read again.  Out of line: it is seldom
// taken, and the first refill then needs no frame.
[[gnu::noinline]] int SecProbeByteOrderMark(SecScanStream *stream)
{
    const int takenBefore = stream->taken;
    int matched = 1;
    int c = EOF;
    while (matched < SCAN_BOM_SIZE &&
           (c = SecNextFileByte(stream)) == static_cast<unsigned char>(kByteOrderMark[matched])) {
        ++matched;
    }
    const bool broken = matched < SCAN_BOM_SIZE;
    if (broken && c != EOF) {
        // The byte that broke the mark lies just behind the cursor: it goes
        // back with the window.
        --stream->cursor;
        ++stream->remaining;
    }
    // The probe's bytes are not consumed; the file gets back the window
    // first, then the bytes that went through it.
    SecReturnWindow(stream);
    SecEmptyWindow(stream);
    stream->taken = takenBefore;
    FILE *const file = stream->file;
    if (broken && c == EOF && !feof(file)) {
        stream->block = const_cast<char *>(kByteOrderMark);
        stream->cursor = stream->block + 1;
        stream->remaining = matched - 1;
        stream->kind |= SCAN_FILE_RARE;
        return static_cast<unsigned char>(kByteOrderMark[0]);
    }
    if (!broken && ftell(file) == SCAN_BOM_SIZE) {
        stream->startPos = SCAN_BOM_SIZE;
        return SecFillOrEnd(stream);
    }
    for (int i = matched - 1; i >= 0; --i) {
        (void)ungetc(static_cast<unsigned char>(kByteOrderMark[i]), file);
    }
    return SecFillOrEnd(stream);
}

// Every refill of a file but the steady one: the scan's first, which
// drops a byte-order mark; the one after the bytes that a read error cut
// off; one after the end.
inline int SecRefillFileRarely(SecScanStream *stream)
{
    // A source that reported its end reads no more.
    if (stream->remaining < 0) {
        return SecFileEnd(stream);
    }
    SecFoldTaken(stream);
    // Nor does one whose bytes before a read error were all taken (the
    // fold leaves the window among them).
    if (SecWindowBeforeError(stream)) {
        return SecFileEnd(stream);
    }
    const int c = SecFillOrEnd(stream);
    if (c == -1) {
        return -1;
    }
    stream->kind &= ~SCAN_FILE_RARE;
    if ((stream->kind & SCAN_KIND_STDIN) == 0) {
        stream->kind |= SCAN_BLOCK_LOADED;
        if (c == static_cast<unsigned char>(kByteOrderMark[0])) {
            return SecProbeByteOrderMark(stream);
        }
    }
    return c;
}

// Every refill but the steady one of an open file: the rare ones of a
// file, and those of the sources that are not files.
[[gnu::noinline]] int SecRefillRarely(SecScanStream *stream)
{
    if (stream->kind & SCAN_FILE_OPEN) {
        return SecRefillFileRarely(stream);
    }
    if (stream->kind & SCAN_KIND_STRING) {
        SecTakeEnd(stream);
        return -1;
    }
    // A record of no kind is at its end from the start.
    if (stream->remaining != INT_MIN) {
        --stream->remaining;
    }
    return -1;
}

// The steady refill of an open file.  Out of line, as the rare ones are,
// so that SecRefill only chooses and needs no frame.
[[gnu::noinline]] int SecRefillSteadily(SecScanStream *stream)
{
    SecFoldTaken(stream);
    return SecFillOrEnd(stream);
}

} // namespace

int SecRefill(SecScanStream *stream)
{
    if (__builtin_expect((stream->kind & SCAN_CALL_BITS) == SCAN_FILE_OPEN, 1)) {
        return SecRefillSteadily(stream);
    }
    return SecRefillRarely(stream);
}

namespace {

// What SecCloseSource undoes, beside the caller's bits of the call (which
// the hold keeps in their places): whether the record reads a file, and
// whether the scan locked it.
constexpr int SCAN_HOLD_FILE = 1;
constexpr int SCAN_HOLD_LOCKED = 2;
static_assert(((SCAN_HOLD_FILE | SCAN_HOLD_LOCKED) & SCAN_CALL_BITS) == 0, "the hold keeps all three");

// Whether the record reads a file (or standard input), which is locked and
// given back what it did not consume.
bool SecReadsFile(const SecScanStream *stream)
{
    return (stream->kind & (SCAN_KIND_FILE | SCAN_KIND_STDIN)) != 0 && stream->file != nullptr;
}

} // namespace

bool SecOpenSource(SecScanStream *stream, int *hold)
{
    const int callerBits = stream->kind & SCAN_CALL_BITS;
    if (!SecReadsFile(stream)) {
        *hold = callerBits;
        stream->kind &= ~SCAN_CALL_BITS;
        return true;
    }
    *hold = callerBits | SCAN_HOLD_FILE | (SecFileLock(stream->file) ? SCAN_HOLD_LOCKED : 0);
    stream->kind |= SCAN_CALL_BITS;
#if defined(KX_THREAD_CHECKER)
    __tsan_acquire(stream->file);
#endif
    if (!SecFileTakesBytes(stream->file)) {
        SecCloseSource(stream, *hold);
        return false;
    }
    return true;
}

void SecCloseSource(SecScanStream *stream, int hold)
{
    if ((hold & SCAN_HOLD_FILE) == 0) {
        stream->kind |= hold & SCAN_CALL_BITS;
        return;
    }
    if (stream->block != nullptr && stream->remaining >= 0) {
        SecFoldTaken(stream);
        SecReturnWindow(stream);
        stream->remaining = 0;
    }
    stream->block = nullptr;
    stream->kind = (stream->kind & ~SCAN_CALL_BITS) | (hold & SCAN_CALL_BITS);
#if defined(KX_THREAD_CHECKER)
    __tsan_release(stream->file);
#endif
    if (hold & SCAN_HOLD_LOCKED) {
        funlockfile(stream->file);
    }
}
