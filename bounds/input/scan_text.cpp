// Character, string and set conversions (%c, %s, %[ and their wide forms).
// Each takes its destination's size in elements as a further argument and
// never writes past it: a field that does not fit leaves the destination
// empty and stops the scan.
#include <string.h>

#include "scan_text_bytes.h"

namespace {

// A field stored into wide characters: one character at a time, since the
// multibyte step reads on by itself.
template <int Kind>
bool SecReadWide(SecScanStream *stream, SecScanDirective *d, const SecBracketSet *set, bool *any)
{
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
        if (c == -1 || !SecAccepts<Kind>(c, set)) {
            SecPutBackChar(stream, c, &d->readCount);
            break;
        }
        if (d->targetRoom == 0) {
            return false;
        }
        const wchar_t wc = SecScanWideChar(stream, d, c);
        memcpy(d->target, &wc, sizeof(wc));
        d->target = static_cast<wchar_t *>(d->target) + 1;
        --d->targetRoom;
        *any = true;
    }
    return true;
}

template <int Kind>
bool SecReadAny(SecScanStream *stream, SecScanDirective *d, const SecBracketSet *set, bool *any)
{
    if (SecIsWideKind(d->charKind) && !d->suppressed) {
        return SecReadWide<Kind>(stream, d, set, any);
    }
    return SecReadBytes<Kind>(stream, d, set, any);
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
        fits = SecReadAny<SCAN_FIELD_CHARS>(stream, directive, nullptr, &any);
    } else if (conv == 's') {
        fits = SecReadAny<SCAN_FIELD_WORD>(stream, directive, nullptr, &any);
    } else {
        fits = SecReadAny<SCAN_FIELD_SET>(stream, directive, &set, &any);
    }
    return SecEndTextField(state, first, fits, any);
}
