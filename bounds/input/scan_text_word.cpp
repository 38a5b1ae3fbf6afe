// %s into a narrow destination from a string source, run by the engine from
// the white space before the field to its terminator, without the reads of
// the white space one by one and the text conversion call in between.
#include "scan_text_field.h"

// The record and the result are those of the engine's reads of the white
// space and of the field's first byte followed by SecInputText: the same
// checks of the destination in the same order, after the first byte was
// read.
int SecInputStringWord(SecScanState *state)
{
    SecScanStream *stream = state->stream;
    SecScanDirective *d = &state->directive;
    const int remaining = stream->remaining;
    const unsigned char *const start = reinterpret_cast<const unsigned char *>(stream->cursor);
    const unsigned char *const end = start + (remaining > 0 ? remaining : 0);
    const unsigned char *p = start;
    while (p != end && SecIsScanSpace(*p)) {
        ++p;
    }
    // The white space was read; the read after it, the field's first byte
    // or the end of the source, goes through the stream's own step.
    stream->cursor = const_cast<char *>(reinterpret_cast<const char *>(p));
    stream->remaining = remaining - static_cast<int>(p - start);
    d->readCount = static_cast<int>(static_cast<unsigned>(d->readCount) + static_cast<unsigned>(p - start));
    d->current = SecGetChar(stream, &d->readCount);
    if (d->current == -1) {
        return SCAN_CONVERSION_STOP;
    }

    if (!d->suppressed && !SecTakeTextDestination(state)) {
        return SCAN_CONVERSION_STOP;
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
