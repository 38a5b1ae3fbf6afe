// %s into a narrow destination from a string source, run by the engine from
// the white space before the field to its terminator, without the reads of
// the white space one by one and the text conversion call in between.  It
// is inline in the engine's directive step: as a call of its own it cost a
// tenth of a short %s scan.
#ifndef KX_SCAN_TEXT_WORD_H
#define KX_SCAN_TEXT_WORD_H

#include "scan_text_field.h"

// The record after the field's first byte at `field` was read, behind
// `skipped` bytes of white space, and `taken` bytes from it were accepted;
// the byte after them, if the source holds one, was read and given back.
inline void SecEndWord(SecScanStream *stream, SecScanDirective *d, const unsigned char *field, int available,
                       size_t taken, int skipped)
{
    SecSetStringCursor(stream, field + taken);
    stream->remaining = available - static_cast<int>(taken);
    d->readCount = static_cast<int>(static_cast<unsigned>(d->readCount) + static_cast<unsigned>(skipped) +
                                    static_cast<unsigned>(taken));
}

// The record and the result are those of the engine's reads of the white
// space and of the field's first byte followed by SecInputText: the same
// checks of the destination in the same order, after the first byte was
// read.  The engine calls this only for a record whose cursor does not lie
// before its first byte, so a byte read can always be given back.
inline int SecInputStringWord(SecScanState *state)
{
    SecScanStream *stream = state->stream;
    SecScanDirective *d = &state->directive;
    const unsigned char *const start = SecStringCursor(stream);
    const int remaining = stream->remaining;
    const unsigned char *const end = start + (remaining > 0 ? remaining : 0);
    const unsigned char *field = start;
    while (field != end && SecIsScanSpace(*field)) {
        ++field;
    }
    const int skipped = static_cast<int>(field - start);
    if (field == end) {
        // The read after the white space sees the end of the source.
        SecEndWord(stream, d, field, remaining - skipped, 0, skipped);
        d->current = SecReadStringEnd(stream, &d->readCount);
        return SCAN_CONVERSION_STOP;
    }
    // The field's first byte is read: it is no white space.
    const int available = remaining - skipped;
    d->current = *field;
    const bool suppressed = d->suppressed != 0;
    if (!suppressed && !SecTakeTextDestination(state)) {
        SecEndWord(stream, d, field, available, 1, skipped);
        return SCAN_CONVERSION_STOP;
    }
    // A written width is never 0 here: the engine ends the scan on one.
    const size_t width = static_cast<size_t>(d->width);
    const size_t bytes = static_cast<size_t>(available);
    const bool widthBound = d->hasWidth && width <= bytes;
    const size_t limit = widthBound ? width : bytes;
    char *const out = static_cast<char *>(d->target);
    const size_t room = suppressed ? limit : d->targetRoom;
    const size_t storeLimit = limit < room ? limit : room;

    size_t k = 0;
    if (suppressed) {
        while (k < storeLimit && !SecIsScanSpace(field[k])) {
            ++k;
        }
    } else {
        // Unrolled, so that a short word costs few taken branches.
#pragma GCC unroll 4
        while (k < storeLimit) {
            const unsigned char c = field[k];
            if (SecIsScanSpace(c)) {
                break;
            }
            out[k] = static_cast<char>(c);
            ++k;
        }
    }
    if (k < limit) {
        // The byte after the stored ones was read.
        d->current = field[k];
        if (!SecIsScanSpace(field[k])) {
            // No room for it: it stays consumed, and the field does not
            // fit, so the destination is left empty.
            SecEndWord(stream, d, field, available, k + 1, skipped);
            *out = '\0';
            return SCAN_CONVERSION_STOP;
        }
        // White space: given back.
        SecEndWord(stream, d, field, available, k, skipped);
    } else if (widthBound) {
        d->current = field[k - 1];
        SecEndWord(stream, d, field, available, k, skipped);
    } else {
        // The source ran out: the read after the field sees its end and
        // gives its -1 back, which leaves only the take.
        SecEndWord(stream, d, field, available, k, skipped);
        SecTakeEnd(stream);
        d->current = -1;
    }
    if (!suppressed) {
        out[k] = '\0';
        d->target = out + k;
        ++state->assigned;
    }
    return SCAN_CONVERSION_DONE;
}

#endif
