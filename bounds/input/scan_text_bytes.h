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
// false when the scan ends.  NarrowWord: the field is known to be %s into
// a narrow destination, so that its kind and letter need not be read again.
template <bool NarrowWord = false>
inline bool SecTakeTextDestination(SecScanState *state)
{
    SecScanDirective *d = &state->directive;
    if (d->target == nullptr) {
        state->nullDestination = true;
        return false;
    }
    const size_t size = state->textSize;
    const bool wide = !NarrowWord && SecIsWideKind(d->charKind);
    if (size == 0 || size > (wide ? MAX_WIDE_STR_LEN : MAX_STR_LEN)) {
        return false;
    }
    d->targetRoom = !NarrowWord && d->conv == 'c' ? size : size - 1;
    return true;
}

// A field of bytes, stored narrow or not at all: one run, as far as the
// width and the room allow.  A byte accepted when the room is spent is
// taken too, and the field then does not fit.  Returns false when the
// field does not fit; *any tells whether a character was stored (or,
// suppressed, accepted).  Peeked: the field's first character, in
// `current`, was only looked at and is still the window's next byte.
template <int Kind, bool Peeked = false>
[[gnu::always_inline]] inline bool SecReadBytes(SecScanStream *stream, SecScanDirective *d, const SecBracketSet *set, bool *any)
{
    const size_t width = d->hasWidth ? static_cast<size_t>(d->width) : SCAN_RUN_UNLIMITED;
    size_t taken = 0;
    if (d->suppressed) {
        const auto accepts = [set](int c, size_t) { return SecAccepts<Kind>(c, set); };
        if constexpr (Peeked) {
            (void)SecTakeWindowRun(stream, d, width, accepts, 0, &taken);
        } else {
            (void)SecTakeRun(stream, d, width, accepts, &taken);
        }
        *any = taken != 0;
        return true;
    }
    char *const out = static_cast<char *>(d->target);
    const size_t room = d->targetRoom;
    bool fits = true;
    if (room != 0) {
        const auto store = [set, out](int c, size_t n) {
            if (!SecAccepts<Kind>(c, set)) {
                return false;
            }
            out[n] = static_cast<char>(c);
            return true;
        };
        const size_t limit = width < room ? width : room;
        SecRunEnd end;
        if constexpr (Peeked) {
            end = SecTakeWindowRun<true>(stream, d, limit, store, 0, &taken);
        } else {
            end = SecTakeRun<true>(stream, d, limit, store, &taken);
        }
        if (end != SCAN_RUN_FULL || taken == width) {
            d->target = out + taken;
            *any = taken != 0;
            return true;
        }
        d->current = SecGetChar(stream, &d->readCount);
    } else if constexpr (Peeked) {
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
    if (SecSkipSpace(stream, d) == -1) {
        // The end, read and kept.
        d->readCount = SecWrapIncrement(d->readCount);
        return SCAN_CONVERSION_STOP;
    }
    void *const first = d->target;
    if (!d->suppressed && !SecTakeTextDestination<true>(state)) {
        // The field's first character was read.
        (void)SecGetChar(stream, &d->readCount);
        return SCAN_CONVERSION_STOP;
    }
    bool any = false;
    if (!SecReadBytes<SCAN_FIELD_WORD, true>(stream, d, nullptr, &any)) {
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
