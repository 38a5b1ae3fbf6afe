// Character, string and set conversions (%c, %s, %[ and their wide forms).
// Each takes its destination's size in elements as a further argument and
// never writes past it: a field that does not fit leaves the destination
// empty and stops the scan.
#include <string.h>

#include "scan_text_field.h"

namespace {

inline void SecAddMember(SecBracketSet *set, unsigned c)
{
    set->bits[c >> 3] = static_cast<unsigned char>(set->bits[c >> 3] | (1u << (c & 7)));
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

// The same loop for every other source and for wide destinations.
template <int Kind>
bool SecReadField(SecScanStream *stream, SecScanDirective *d, const SecBracketSet *set, bool *any)
{
    const bool wide = SecIsWideKind(d->charKind);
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
    if (!SecIsWideKind(d->charKind) && SecFieldIsInMemory(stream, d)) {
        return SecReadNarrowString<Kind>(stream, d, set, any);
    }
    return SecReadField<Kind>(stream, d, set, any);
}

} // namespace

int SecInputText(SecScanState *state)
{
    SecScanDirective *directive = &state->directive;
    SecScanStream *stream = state->stream;
    const int conv = directive->conv;
    void *const first = directive->target;

    if (!directive->suppressed && !SecTakeTextDestination(state)) {
        return SCAN_CONVERSION_STOP;
    }
    if (conv == 'c' && !directive->hasWidth) {
        // %c without a width reads exactly one character, not a whole
        // destination's worth.
        directive->hasWidth = 1;
        directive->width = 1;
    }
    SecBracketSet set;
    if (conv == SCAN_CONV_SET) {
        // Only a written '[' opens a set; a written '{' shares its folded
        // code and is refused.
        if (*state->format != '[') {
            return SCAN_CONVERSION_STOP;
        }
        if (!SecParseBracketSet(&state->format, &set)) {
            if (!directive->suppressed) {
                SecEmptyDestination(first, directive->charKind);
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
        SecEmptyDestination(first, directive->charKind);
        return SCAN_CONVERSION_STOP;
    }
    if (!any) {
        return SCAN_CONVERSION_STOP;
    }
    if (!directive->suppressed) {
        if (conv != 'c') {
            SecEmptyDestination(directive->target, directive->charKind);
        }
        ++state->assigned;
    }
    return SCAN_CONVERSION_DONE;
}
