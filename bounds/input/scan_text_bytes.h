// Text fields stored as bytes (%c, %s, %[ into narrow destinations, and
// every suppressed text field): what each kind of field accepts, the taking
// of the destination, the field as one run, and the narrow %s conversion
// whole, which the engine runs inline in its directive step (as a call of
// its own it cost a tenth of a short %s scan).
#ifndef KX_SCAN_TEXT_BYTES_H
#define KX_SCAN_TEXT_BYTES_H

#include <stddef.h>

#include "scan_bracket_set.h"
#include "scan_run.h"

enum SecFieldKind { SCAN_FIELD_CHARS, SCAN_FIELD_WORD, SCAN_FIELD_SET };

// What each kind of field accepts.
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

// A field of bytes, stored narrow or not at all: one run, as far as the
// width and the room allow.  A byte accepted when the room is spent is
// taken too, and the field then does not fit.  Returns false when the
// field does not fit; *any tells whether a character was stored (or,
// suppressed, accepted).
template <int Kind>
inline bool SecReadBytes(SecScanStream *stream, SecScanDirective *d, const SecBracketSet *set, bool *any)
{
    const size_t width = d->hasWidth ? static_cast<size_t>(d->width) : SCAN_RUN_UNLIMITED;
    size_t taken = 0;
    if (d->suppressed) {
        (void)SecTakeRun(
            stream, d, width, [set](int c, size_t) { return SecAccepts<Kind>(c, set); }, &taken);
        *any = taken != 0;
        return true;
    }
    char *const out = static_cast<char *>(d->target);
    const size_t room = d->targetRoom;
    bool fits = true;
    if (room != 0) {
        const SecRunEnd end = SecTakeRun<true>(
            stream, d, width < room ? width : room,
            [set, out](int c, size_t n) {
                if (!SecAccepts<Kind>(c, set)) {
                    return false;
                }
                out[n] = static_cast<char>(c);
                return true;
            },
            &taken);
        if (end != SCAN_RUN_FULL || taken == width) {
            d->target = out + taken;
            *any = taken != 0;
            return true;
        }
        d->current = SecGetChar(stream, &d->readCount);
    }
    // The room is spent and the width is not: the next character decides.
    if (d->current != -1 && SecAccepts<Kind>(d->current, set)) {
        fits = false;
    } else {
        SecPutBackChar(stream, d->current, &d->readCount);
    }
    d->target = out + taken;
    *any = taken != 0;
    return fits;
}

// A text field's end, once read: one that does not fit leaves the
// destination empty (the character that did not fit stays consumed), one
// that took nothing ends the scan, and a stored one is terminated (unless
// %c) and counted.
inline int SecEndTextField(SecScanState *state, void *first, bool fits, bool any)
{
    SecScanDirective *d = &state->directive;
    if (!fits) {
        SecEmptyDestination(first, d->charKind);
        return SCAN_CONVERSION_STOP;
    }
    if (!any) {
        return SCAN_CONVERSION_STOP;
    }
    if (!d->suppressed) {
        if (d->conv != 'c') {
            SecEmptyDestination(d->target, d->charKind);
        }
        ++state->assigned;
    }
    return SCAN_CONVERSION_DONE;
}

// %s into a narrow destination, from the white space before the field:
// the same reads, checks and stores as the engine's read of the field's
// first character followed by SecInputText.  The first character is only
// looked at until the destination is known to take it, and is then taken
// with the rest of the run.
[[gnu::always_inline]] inline int SecInputWord(SecScanState *state)
{
    SecScanDirective *d = &state->directive;
    SecScanStream *stream = state->stream;
    d->current = SecReadPastSpace(stream, d);
    if (d->current == -1) {
        return SCAN_CONVERSION_STOP;
    }
    void *const first = d->target;
    if (!d->suppressed && !SecTakeTextDestination(state)) {
        return SCAN_CONVERSION_STOP;
    }
    bool any = false;
    if (!SecReadBytes<SCAN_FIELD_WORD>(stream, d, nullptr, &any)) {
        *static_cast<char *>(first) = '\0';
        return SCAN_CONVERSION_STOP;
    }
    if (!d->suppressed) {
        // A word is never empty: its first byte is no white space.
        *static_cast<char *>(d->target) = '\0';
        ++state->assigned;
    }
    return SCAN_CONVERSION_DONE;
}

#endif
