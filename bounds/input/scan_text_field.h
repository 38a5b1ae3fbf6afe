// What the text conversions are built from: the bracket set, what each kind
// of field accepts, the field loop for a narrow destination on a string
// source, and the taking of a destination.  Shared by the text conversions
// and by the engine's %s on a string source.
#ifndef KX_SCAN_TEXT_FIELD_H
#define KX_SCAN_TEXT_FIELD_H

#include <stddef.h>

#include "scan_directive.h"

// A bracket set: one bit per byte value, and a mask that negates it.
struct SecBracketSet {
    unsigned char bits[32];
    unsigned char negation;
};

inline bool SecIsMember(const SecBracketSet *set, int c)
{
    return (((set->bits[c >> 3] ^ set->negation) >> (c & 7)) & 1u) != 0;
}

enum SecFieldKind { SCAN_FIELD_CHARS, SCAN_FIELD_WORD, SCAN_FIELD_SET };

template <int Kind>
inline bool SecAccepts(int c, const SecBracketSet *set)
{
    if (Kind == SCAN_FIELD_CHARS) {
        return true;
    }
    if (Kind == SCAN_FIELD_WORD) {
        return !SecIsScanSpace(c);
    }
    return SecIsMember(set, c);
}

// The field loop for a narrow destination and a string source.  The field
// starts at the byte that the engine read last, just behind the cursor, and
// the bytes after it lie in memory, so the field is measured and copied in
// one counted loop and the record is then left exactly as reading each byte
// through SecGetChar and giving back the one that ended the field would have
// left it; a field that runs to the end of the source makes that last read
// through SecGetChar itself.  Returns false when the field does not fit; *any tells whether a
// character was stored (or, suppressed, accepted).
template <int Kind>
inline bool SecReadNarrowString(SecScanStream *stream, SecScanDirective *d, const SecBracketSet *set, bool *any)
{
    const bool hasWidth = d->hasWidth != 0;
    const bool suppressed = d->suppressed != 0;
    if (hasWidth && d->width == 0) {
        // No character may be taken: the one read stays consumed.
        *any = false;
        return true;
    }
    // The engine's last read returned a byte, so `remaining` is 0 or more.
    const unsigned char *const field = reinterpret_cast<const unsigned char *>(stream->cursor) - 1;
    const size_t available = static_cast<size_t>(stream->remaining) + 1;
    const size_t width = static_cast<size_t>(d->width);
    const size_t limit = hasWidth && width < available ? width : available;
    const size_t room = d->targetRoom;
    char *const out = static_cast<char *>(d->target);

    size_t k = 0;
    if (suppressed) {
        while (k < limit && SecAccepts<Kind>(field[k], set)) {
            ++k;
        }
    } else {
        const size_t storeLimit = limit < room ? limit : room;
        while (k < storeLimit) {
            const unsigned char c = field[k];
            if (!SecAccepts<Kind>(c, set)) {
                break;
            }
            out[k] = static_cast<char>(c);
            ++k;
        }
    }

    // Bytes read after the first, and the record's position after them.
    stream->cursor = const_cast<char *>(reinterpret_cast<const char *>(field + k));
    stream->remaining = static_cast<int>(available - k);
    d->readCount = static_cast<int>(static_cast<unsigned>(d->readCount) + static_cast<unsigned>(k) - 1u);
    bool fits = true;
    if (k < limit) {
        // The byte after the field was read too.
        d->current = field[k];
        if (!suppressed && k == room && SecAccepts<Kind>(d->current, set)) {
            // No room for an accepted byte: it stays consumed.
            fits = false;
            d->readCount = SecWrapIncrement(d->readCount);
            ++stream->cursor;
            --stream->remaining;
        } else if (field + k + 1 <= reinterpret_cast<const unsigned char *>(stream->block)) {
            // Read and given back, but the record cannot step back
            // past its first byte.
            ++stream->cursor;
            --stream->remaining;
        }
    } else if (hasWidth && k == width) {
        d->current = field[k - 1];
    } else {
        // The source ran out: the read after the field sees its end and
        // gives it back, through the stream's own steps, so that the
        // record notes the end as any read there does.
        d->current = SecGetChar(stream, &d->readCount);
        SecPutBackChar(stream, d->current, &d->readCount);
    }
    // The width and the room are spent with the field: nothing reads them
    // after it, so only the end of what was stored is kept.
    if (!suppressed) {
        d->target = out + k;
    }
    *any = k != 0;
    return fits;
}

// Takes the destination of a text field that is not suppressed, after the
// field's first character was read.  A null pointer sets the
// null-destination mark; a size of 0 or past the limit of the destination's
// kind ends the scan without one.  Otherwise `targetRoom` is the size, less
// the element kept for the terminator unless the field is %c.  Returns
// false when the scan ends.
inline bool SecTakeTextDestination(SecScanState *state)
{
    SecScanDirective *d = &state->directive;
    if (d->target == nullptr) {
        state->nullDestination = true;
        return false;
    }
    const size_t size = state->textSize;
    if (size == 0 || size > (SecIsWideKind(d->charKind) ? MAX_WIDE_STR_LEN : MAX_STR_LEN)) {
        return false;
    }
    d->targetRoom = d->conv == 'c' ? size : size - 1;
    return true;
}

#endif
