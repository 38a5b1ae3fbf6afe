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

inline bool IsScanSpace(int c)
{
    // Space and 0x09 to 0x0D in one test: 0x09 to 0x0D are the five
    // values below 5 after the shift, space is 0x17.
    const unsigned shifted = static_cast<unsigned>(c) - 0x09;
    return shifted <= 0x04 || shifted == 0x17;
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

// The field loop for a narrow destination and a string source, with the
// record's fields held in locals: every byte stored could otherwise alias
// them and force them back to memory.  It reads and gives back exactly as
// SecGetChar and SecPutBackChar do, with the field's first character (the
// one the engine read) taken before the loop.  Returns false when the
// field does not fit; *any tells whether a character was stored (or,
// suppressed, accepted).
template <int Kind>
bool SecReadNarrowString(SecScanStream *stream, SecScanDirective *d, const SecBracketSet *set, bool *any)
{
    const unsigned char *cursor = reinterpret_cast<const unsigned char *>(stream->cursor);
    const unsigned char *block = reinterpret_cast<const unsigned char *>(stream->block);
    int remaining = stream->remaining;
    unsigned readCount = static_cast<unsigned>(d->readCount);
    int width = d->width;
    const bool hasWidth = d->hasWidth != 0;
    const bool suppressed = d->suppressed != 0;
    char *const start = static_cast<char *>(d->target);
    char *out = start;
    size_t room = d->targetRoom;
    int c = d->current;
    bool accepted = false;
    bool fits = true;
    if (!hasWidth || width-- != 0) {
        for (;;) {
            if (c == -1) {
                --readCount;
                break;
            }
            if (!SecAccepts<Kind>(c, set)) {
                --readCount;
                if (cursor > block) {
                    --cursor;
                    ++remaining;
                }
                break;
            }
            if (suppressed) {
                accepted = true;
            } else if (room == 0) {
                fits = false;
                break;
            } else {
                *out++ = static_cast<char>(c);
                --room;
            }
            if (hasWidth && width-- == 0) {
                break;
            }
            ++readCount;
            if (remaining > 0) {
                --remaining;
                c = *cursor++;
            } else {
                if (remaining != INT_MIN) {
                    --remaining;
                }
                c = -1;
            }
        }
    }
    stream->cursor = const_cast<char *>(reinterpret_cast<const char *>(cursor));
    stream->remaining = remaining;
    d->readCount = static_cast<int>(readCount);
    d->width = width < 0 ? 0 : width;
    d->target = out;
    d->targetRoom = room;
    d->current = c;
    *any = suppressed ? accepted : out != start;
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
