// Character, string and set conversions (%c, %s, %[ and their wide forms).
// Each takes its destination's size in elements as a further argument and
// never writes past it: a field that does not fit leaves the destination
// empty and stops the scan.
#include <string.h>

#include "scan_directive.h"

namespace {

// A bracket set: one bit per byte value, and a mask that negates it.
struct SecBracketSet {
    unsigned char bits[32];
    unsigned char negation;
};

inline void SecAddMember(SecBracketSet *set, unsigned c)
{
    set->bits[c >> 3] = static_cast<unsigned char>(set->bits[c >> 3] | (1u << (c & 7)));
}

inline bool SecIsMember(const SecBracketSet *set, int c)
{
    return (((set->bits[c >> 3] ^ set->negation) >> (c & 7)) & 1u) != 0;
}

// Parses the set after the '[' at *format.  Returns true with *format on
// the closing ']', false when the format ends first.
bool SecParseBracketSet(const unsigned char **format, SecBracketSet *set)
{
    memset(set, 0, sizeof(*set));
    const unsigned char *p = *format + 1;
    if (*p == '^') {
        set->negation = 0xFF;
        ++p;
    }
    int previous = -1;
    if (*p == ']') {
        SecAddMember(set, ']');
        previous = ']';
        ++p;
    }
    for (;;) {
        const unsigned char c = *p;
        if (c == '\0') {
            return false;
        }
        if (c == ']') {
            *format = p;
            return true;
        }
        // A '-' between a member and another byte makes a range; before
        // ']' or the end of the format it is an ordinary member, so that
        // the terminator is never taken for the end of a range.
        if (c == '-' && previous != -1 && p[1] != ']' && p[1] != '\0') {
            const unsigned char last = p[1];
            p += 2;
            if (static_cast<unsigned>(previous) < last) {
                for (unsigned member = static_cast<unsigned>(previous); member <= last; ++member) {
                    SecAddMember(set, member);
                }
                previous = -1;
            } else {
                SecAddMember(set, '-');
                SecAddMember(set, last);
                previous = last;
            }
            continue;
        }
        SecAddMember(set, c);
        previous = c;
        ++p;
    }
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

constexpr SecSpaceTable kSpaceTable = SecMakeSpaceTable();
static_assert(kSpaceTable.is[0x09] && kSpaceTable.is[0x0D] && kSpaceTable.is[0x20] && !kSpaceTable.is[0x0E] &&
                  !kSpaceTable.is[0xA0],
              "space and 0x09 to 0x0D only");

inline bool IsScanSpace(int c)
{
    return kSpaceTable.is[static_cast<unsigned char>(c)];
}

// Sets the first element of the destination to zero: the field is empty.
void SecEmptyDestination(const SecScanDirective *directive, void *first)
{
    if (directive->charKind == 1) {
        const wchar_t zero = 0;
        memcpy(first, &zero, sizeof(zero));
    } else {
        *static_cast<char *>(first) = '\0';
    }
}

enum SecFieldKind { SCAN_FIELD_CHARS, SCAN_FIELD_WORD, SCAN_FIELD_SET };

template <int Kind>
inline bool SecAccepts(int c, const SecBracketSet *set)
{
    if (Kind == SCAN_FIELD_CHARS) {
        return true;
    }
    if (Kind == SCAN_FIELD_WORD) {
        return !IsScanSpace(c);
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
bool SecReadNarrowString(SecScanStream *stream, SecScanDirective *d, const SecBracketSet *set, bool *any)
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

// The same loop for every other source and for wide destinations.
template <int Kind>
bool SecReadField(SecScanStream *stream, SecScanDirective *d, const SecBracketSet *set, bool *any)
{
    const bool wide = d->charKind == 1;
    bool pending = true;
    *any = false;
    for (;;) {
        if (d->hasWidth) {
            if (d->width == 0) {
                break;
            }
            --d->width;
        }
        const int c = pending ? d->current : SecGetChar(stream, &d->readCount);
        pending = false;
        d->current = c;
        if (c == -1) {
            SecPutBackChar(stream, c, &d->readCount);
            break;
        }
        if (!SecAccepts<Kind>(c, set)) {
            SecPutBackChar(stream, c, &d->readCount);
            break;
        }
        if (d->suppressed) {
            *any = true;
            continue;
        }
        if (d->targetRoom == 0) {
            return false;
        }
        if (wide) {
            const wchar_t wc = SecScanWideChar(stream, d, c);
            memcpy(d->target, &wc, sizeof(wc));
            d->target = static_cast<wchar_t *>(d->target) + 1;
        } else {
            *static_cast<char *>(d->target) = static_cast<char>(c);
            d->target = static_cast<char *>(d->target) + 1;
        }
        --d->targetRoom;
        *any = true;
    }
    return true;
}

template <int Kind>
bool SecReadAny(SecScanStream *stream, SecScanDirective *d, const SecBracketSet *set, bool *any)
{
    if (stream->kind == SCAN_KIND_STRING && d->charKind != 1) {
        return SecReadNarrowString<Kind>(stream, d, set, any);
    }
    return SecReadField<Kind>(stream, d, set, any);
}

} // namespace

int SecInputText(SecScanState *state)
{
    SecScanDirective *directive = &state->directive;
    SecScanStream *stream = state->stream;
    const bool wide = directive->charKind == 1;
    const int conv = directive->conv;
    void *first = nullptr;

    if (!directive->suppressed) {
        first = directive->target;
        if (first == nullptr) {
            state->nullDestination = true;
            return SCAN_CONVERSION_STOP;
        }
        const size_t size = state->textSize;
        if (size == 0 || size > (wide ? MAX_WIDE_STR_LEN : MAX_STR_LEN)) {
            return SCAN_CONVERSION_STOP;
        }
        directive->targetRoom = conv == 'c' ? size : size - 1;
    }
    if (conv == 'c' && !directive->hasWidth) {
        // %c without a width reads exactly one character, not a whole
        // destination's worth.
        directive->hasWidth = 1;
        directive->width = 1;
    }
    SecBracketSet set;
    if (conv == '{') {
        if (*state->format == '{') {
            return SCAN_CONVERSION_STOP;
        }
        if (!SecParseBracketSet(&state->format, &set)) {
            if (!directive->suppressed) {
                SecEmptyDestination(directive, first);
            }
            return SCAN_CONVERSION_STOP;
        }
    }

    // The character that the engine read is the field's first; giving it
    // back and reading it again would change nothing.
    bool any = false;
    bool fits;
    if (conv == 'c') {
        fits = SecReadAny<SCAN_FIELD_CHARS>(stream, directive, &set, &any);
    } else if (conv == 's') {
        fits = SecReadAny<SCAN_FIELD_WORD>(stream, directive, &set, &any);
    } else {
        fits = SecReadAny<SCAN_FIELD_SET>(stream, directive, &set, &any);
    }
    if (!fits) {
        // The field does not fit: leave the destination empty, and the
        // character that did not fit consumed.
        SecEmptyDestination(directive, first);
        return SCAN_CONVERSION_STOP;
    }
    if (!any) {
        return SCAN_CONVERSION_STOP;
    }
    if (!directive->suppressed) {
        if (conv != 'c') {
            SecEmptyDestination(directive, directive->target);
        }
        ++state->assigned;
    }
    return SCAN_CONVERSION_DONE;
}
