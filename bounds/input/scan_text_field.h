// The field loop of a text conversion on a string source, and what it is
// built from, shared by the text conversions and by the engine, which runs
// %s into a narrow destination from a string source without the conversion
// call in between.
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

// White space by byte value: space and 0x09 to 0x0D.
struct SecSpaceTable {
    bool is[256];
};

constexpr SecSpaceTable SecMakeSpaceTable()
{
    SecSpaceTable table = {};
    for (const char *p = " \t\n\v\f\r"; *p != '\0'; ++p) {
        table.is[static_cast<unsigned char>(*p)] = true;
    }
    return table;
}

inline constexpr SecSpaceTable kScanSpaceTable = SecMakeSpaceTable();
static_assert(kScanSpaceTable.is[0x09] && kScanSpaceTable.is[0x0D] && kScanSpaceTable.is[0x20] &&
                  !kScanSpaceTable.is[0x0E] && !kScanSpaceTable.is[0xA0],
              "space and 0x09 to 0x0D only");

inline bool SecIsTextSpace(int c)
{
    return kScanSpaceTable.is[static_cast<unsigned char>(c)];
}

enum SecFieldKind { SCAN_FIELD_CHARS, SCAN_FIELD_WORD, SCAN_FIELD_SET };

template <int Kind>
inline bool SecAccepts(int c, const SecBracketSet *set)
{
    if (Kind == SCAN_FIELD_CHARS) {
        return true;
    }
    if (Kind == SCAN_FIELD_WORD) {
        return !SecIsTextSpace(c);
    }
    return SecIsMember(set, c);
}

// The field loop for a narrow destination and a string source.  The field
// starts at the byte that the engine read last, just behind the cursor, and
// the bytes after it lie in memory, so the field is measured and copied in
// one counted loop and the record is then left exactly as reading each byte
// through SecGetChar and giving back the one that ended the field would have
// left it.  Returns false when the field does not fit; *any tells whether a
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
    unsigned readCount = static_cast<unsigned>(d->readCount) + static_cast<unsigned>(k) - 1u;
    const unsigned char *cursor = field + k;
    int remaining = static_cast<int>(available - k);
    int current;
    bool fits = true;
    if (k < limit) {
        current = field[k];
        if (!suppressed && k == room && SecAccepts<Kind>(current, set)) {
            // No room for an accepted byte: it stays consumed.
            fits = false;
            ++readCount;
            ++cursor;
            --remaining;
        } else if (cursor + 1 <= reinterpret_cast<const unsigned char *>(stream->block)) {
            // Read and given back, but the record cannot step back
            // past its first byte.
            ++cursor;
            --remaining;
        }
    } else if (hasWidth && k == width) {
        current = field[k - 1];
    } else {
        // The source ran out: one more read saw its end.
        current = -1;
        remaining = -1;
    }
    // The width and the room are spent with the field: nothing reads them
    // after it, so only the end of what was stored is kept.
    stream->cursor = const_cast<char *>(reinterpret_cast<const char *>(cursor));
    stream->remaining = remaining;
    d->readCount = static_cast<int>(readCount);
    d->current = current;
    if (!suppressed) {
        d->target = out + k;
    }
    *any = k != 0;
    return fits;
}

// %s into a narrow destination from a string source, from the white space
// before the field to its terminator.  The record and the result are those
// of the engine's reads of the white space and of the field's first byte
// followed by SecInputText: the same checks of the destination in the same
// order, after the first byte was read.
inline int SecInputStringWord(SecScanState *state)
{
    SecScanStream *stream = state->stream;
    SecScanDirective *d = &state->directive;
    const int remaining = stream->remaining;
    const unsigned char *const start = reinterpret_cast<const unsigned char *>(stream->cursor);
    const unsigned char *const end = start + (remaining > 0 ? remaining : 0);
    const unsigned char *p = start;
    while (p != end && SecIsTextSpace(*p)) {
        ++p;
    }
    const int skipped = static_cast<int>(p - start);
    stream->cursor = const_cast<char *>(reinterpret_cast<const char *>(p));
    if (p == end) {
        // The read after the white space saw the end of the string.
        stream->remaining = remaining - skipped;
        SecNoteEnd(stream);
        d->readCount = static_cast<int>(static_cast<unsigned>(d->readCount) + static_cast<unsigned>(skipped) + 1u);
        d->current = -1;
        return SCAN_CONVERSION_STOP;
    }
    stream->cursor += 1;
    stream->remaining = remaining - skipped - 1;
    d->readCount = static_cast<int>(static_cast<unsigned>(d->readCount) + static_cast<unsigned>(skipped) + 1u);
    d->current = *p;

    if (!d->suppressed) {
        if (d->target == nullptr) {
            state->nullDestination = true;
            return SCAN_CONVERSION_STOP;
        }
        const size_t size = state->textSize;
        if (size == 0 || size > MAX_STR_LEN) {
            return SCAN_CONVERSION_STOP;
        }
        d->targetRoom = size - 1;
    }
    char *const first = static_cast<char *>(d->target);
    bool any = false;
    if (!SecReadNarrowString<SCAN_FIELD_WORD>(stream, d, nullptr, &any)) {
        // The field does not fit: the destination is left empty.
        *first = '\0';
        return SCAN_CONVERSION_STOP;
    }
    if (!any) {
        return SCAN_CONVERSION_STOP;
    }
    if (!d->suppressed) {
        *static_cast<char *>(d->target) = '\0';
        ++state->assigned;
    }
    return SCAN_CONVERSION_DONE;
}

#endif
