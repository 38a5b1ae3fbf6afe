// Reading a string source straight from memory.  A string source's bytes
// all lie in memory, so a run of them (white space, a text field, digits)
// can be measured in one counted loop instead of one SecGetChar each.  The
// record is then written back exactly as reading each byte and giving back
// the one that ended the run would have left it; a run that meets the end
// of the source notes the end with the stream's own SecTakeEnd, as a read
// there and the give-back of its -1 would.
#ifndef KX_SCAN_STRING_SOURCE_H
#define KX_SCAN_STRING_SOURCE_H

#include <stddef.h>

#include "scan_directive.h"

// Whether the field's first character, in `current`, is the byte just
// behind the cursor of a string source, read last and not given back, with
// the bytes after it in memory.
inline bool SecFieldIsInMemory(const SecScanStream *stream, const SecScanDirective *d)
{
    return stream->kind == SCAN_KIND_STRING && stream->remaining >= 0 && stream->cursor > stream->block &&
           d->current == static_cast<unsigned char>(stream->cursor[-1]);
}

inline const unsigned char *SecStringCursor(const SecScanStream *stream)
{
    return reinterpret_cast<const unsigned char *>(stream->cursor);
}

inline void SecSetStringCursor(SecScanStream *stream, const unsigned char *cursor)
{
    stream->cursor = const_cast<char *>(reinterpret_cast<const char *>(cursor));
}

// Bytes of the field that a run may look at: the first and the ones still
// in the source, no more than a written width allows.
inline size_t SecRunLimit(const SecScanStream *stream, const SecScanDirective *d)
{
    const size_t available = static_cast<size_t>(stream->remaining) + 1;
    const size_t width = static_cast<size_t>(d->width);
    return d->hasWidth && width < available ? width : available;
}

// The record after a run that took `taken` bytes from `field` (the field's
// first byte, at the cursor when SecFieldIsInMemory held) and stopped at a
// byte that it rejected, at the end of a written width (still unspent in
// `width`), or at the end of the source.  Leaves in `current` the last
// character read.
inline void SecEndStringRun(SecScanStream *stream, SecScanDirective *d, const unsigned char *field, size_t taken,
                            size_t limit)
{
    const int available = stream->remaining + 1;
    SecSetStringCursor(stream, field + taken);
    stream->remaining = available - static_cast<int>(taken);
    d->readCount = static_cast<int>(static_cast<unsigned>(d->readCount) + static_cast<unsigned>(taken) - 1u);
    if (taken < limit) {
        // The byte after the run was read and given back.
        d->current = field[taken];
    } else if (d->hasWidth && taken == static_cast<size_t>(d->width)) {
        d->current = field[taken - 1];
    } else {
        // The end of the source, read and given back: only the take counts.
        SecTakeEnd(stream);
        d->current = -1;
    }
}

// A read of a string source at its end, the character kept.
inline int SecReadStringEnd(SecScanStream *stream, int *readCount)
{
    *readCount = SecWrapIncrement(*readCount);
    SecTakeEnd(stream);
    return -1;
}

// Skips the white space at the cursor of a string source, as reading each
// white-space byte would.  The caller reads the next character.
inline void SecSkipStringSpace(SecScanStream *stream, int *readCount)
{
    const int remaining = stream->remaining;
    const unsigned char *const start = SecStringCursor(stream);
    const unsigned char *const end = start + (remaining > 0 ? remaining : 0);
    const unsigned char *p = start;
    while (p != end && SecIsScanSpace(*p)) {
        ++p;
    }
    const int skipped = static_cast<int>(p - start);
    SecSetStringCursor(stream, p);
    stream->remaining = remaining - skipped;
    *readCount = static_cast<int>(static_cast<unsigned>(*readCount) + static_cast<unsigned>(skipped));
}

// White space in the format, on a string source whose cursor does not lie
// before its first byte: the input's white space is skipped in memory, and
// the character after it, which the match reads and gives back, is only
// looked at.  Returns that character, or -1 when the source ended (that
// read kept, as the engine keeps it).
inline int SecMatchStringSpace(SecScanStream *stream, int *readCount)
{
    SecSkipStringSpace(stream, readCount);
    if (stream->remaining > 0) {
        return *SecStringCursor(stream);
    }
    return SecReadStringEnd(stream, readCount);
}

#endif
