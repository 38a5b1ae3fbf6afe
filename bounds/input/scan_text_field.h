// What the text conversions are built from: the bracket set, what each kind
// of field accepts, the field loop for a narrow destination on a string
// source, and the taking of a destination.  Shared by the text conversions
// and by the engine's %s on a string source.
#ifndef KX_SCAN_TEXT_FIELD_H
#define KX_SCAN_TEXT_FIELD_H

#include <stddef.h>

#include "scan_string_source.h"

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

// The field loop for a narrow destination and a string source whose field
// is in memory (SecFieldIsInMemory): measured and copied in one counted
// loop.  Returns false when the field does not fit; *any tells whether a
// character was stored (or, suppressed, accepted).
template <int Kind>
inline bool SecReadNarrowString(SecScanStream *stream, SecScanDirective *d, const SecBracketSet *set, bool *any)
{
    if (d->hasWidth && d->width == 0) {
        // No character may be taken: the one read stays consumed.
        *any = false;
        return true;
    }
    const unsigned char *const field = SecStringCursor(stream) - 1;
    const size_t limit = SecRunLimit(stream, d);
    const size_t room = d->targetRoom;
    const bool suppressed = d->suppressed != 0;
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
    SecEndStringRun(stream, d, field, k, limit);
    bool fits = true;
    if (!suppressed && k < limit && k == room && SecAccepts<Kind>(d->current, set)) {
        // No room for an accepted byte: it stays consumed.
        fits = false;
        d->readCount = SecWrapIncrement(d->readCount);
        ++stream->cursor;
        --stream->remaining;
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
