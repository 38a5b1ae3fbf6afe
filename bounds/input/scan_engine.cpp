// The formatted-input engine: walks the format, matches white space and
// literal text, decodes each directive and hands it to its conversion, then
// ends every scan the same way: wipe the float text, release the stream,
// choose the result.
#include <string.h>

#include "scan_directive.h"

namespace {

// Space and 0x09 to 0x0D, by byte value.
inline bool IsScanSpace(int c)
{
    return c == ' ' || (c >= 0x09 && c <= 0x0D);
}

// Stores the read count for %n in the width that the size class names.
void SecStoreReadCount(void *target, int sizeClass, int readCount)
{
    if (sizeClass >= 2) {
        const int64_t wide = readCount;
        memcpy(target, &wide, sizeof(wide));
    } else if (sizeClass == 1) {
        memcpy(target, &readCount, sizeof(readCount));
    } else if (sizeClass == 0) {
        const int16_t narrow = static_cast<int16_t>(readCount);
        memcpy(target, &narrow, sizeof(narrow));
    } else {
        const int8_t narrowest = static_cast<int8_t>(readCount);
        memcpy(target, &narrowest, sizeof(narrowest));
    }
}

// One directive, from the '%' at state->format.  Unless the scan stops, the
// format is left on the directive's last character.
int SecRunDirective(SecScanState *state)
{
    SecScanDirective *directive = &state->directive;
    SecResetDirective(directive);
    const char *position = reinterpret_cast<const char *>(state->format);
    if (SecDecodeScanFlag(&position, directive) != 0) {
        state->formatError = true;
        return SCAN_CONVERSION_STOP;
    }
    state->format = reinterpret_cast<const unsigned char *>(position);
    const int written = *state->format;
    if (directive->charKind == 0) {
        directive->charKind = (written == 'C' || written == 'S') ? 1 : -1;
    }
    if (directive->hasWidth && directive->width == 0) {
        return SCAN_CONVERSION_STOP;
    }
    directive->conv = written | 0x20;
    directive->convWritten = directive->conv;

    if (directive->conv == 'n') {
        if (!directive->suppressed) {
            void *target = va_arg(*state->args, void *);
            if (target == nullptr) {
                state->nullDestination = true;
                return SCAN_CONVERSION_STOP;
            }
            SecStoreReadCount(target, directive->sizeClass, directive->readCount);
        }
        return SCAN_CONVERSION_DONE;
    }

    SecScanStream *stream = state->stream;
    int c = SecGetChar(stream, &directive->readCount);
    if (directive->conv != 'c' && directive->conv != '{') {
        while (IsScanSpace(c)) {
            c = SecGetChar(stream, &directive->readCount);
        }
    }
    directive->current = c;
    if (c == -1) {
        return SCAN_CONVERSION_STOP;
    }

    switch (directive->conv) {
    case 'c':
    case 's':
    case '{':
        return SecInputText(state);
    case 'p':
        directive->sizeClass = 1;
        directive->use64 = 1;
        return SecInputInteger(state);
    case 'd':
    case 'i':
    case 'o':
    case 'u':
    case 'x':
        return SecInputInteger(state);
    case 'e':
    case 'f':
    case 'g':
        state->floatTextUsed = true;
        return SecInputFloat(state);
    default:
        break;
    }
    // Any other conversion character is matched literally, as written.  A
    // directive cut off by the end of the format has none and matches
    // nothing, so the scan never steps past the terminator.
    if (written != 0 && c == written) {
        return SCAN_LITERAL_MATCHED;
    }
    SecPutBackChar(stream, c, &directive->readCount);
    state->formatError = true;
    return SCAN_CONVERSION_STOP;
}

} // namespace

extern "C" int SecInputS(SecScanStream *stream, const char *format, va_list args)
{
    SecScanState state;
    state.stream = stream;
    state.directive.current = 0;
    state.directive.readCount = 0;
    state.format = reinterpret_cast<const unsigned char *>(format);
    va_list argsCopy;
    va_copy(argsCopy, args);
    state.args = &argsCopy;
    state.assigned = 0;
    state.completed = 0;
    state.formatError = false;
    state.nullDestination = false;
    state.floatTextUsed = false;
    SecInitFloatText(&state.floatText);

    SecScanDirective *directive = &state.directive;
    for (;;) {
        const unsigned char f = *state.format;
        if (f == '\0') {
            break;
        }
        if (IsScanSpace(f)) {
            int c;
            do {
                c = SecGetChar(stream, &directive->readCount);
            } while (IsScanSpace(c));
            directive->current = c;
            if (c == -1) {
                break;
            }
            SecPutBackChar(stream, c, &directive->readCount);
            do {
                ++state.format;
            } while (IsScanSpace(*state.format));
            continue;
        }
        if (f != '%') {
            const int c = SecGetChar(stream, &directive->readCount);
            directive->current = c;
            if (c != f) {
                SecPutBackChar(stream, c, &directive->readCount);
                break;
            }
            ++state.format;
            continue;
        }
        const int ended = SecRunDirective(&state);
        if (ended == SCAN_CONVERSION_STOP) {
            break;
        }
        ++state.format;
        if (ended == SCAN_CONVERSION_DONE) {
            ++state.completed;
        }
        if (directive->current == -1 && !(state.format[0] == '%' && state.format[1] == 'n')) {
            break;
        }
    }
    va_end(argsCopy);

    // Only a floating-point field ever puts text in the buffers; a scan
    // without one has nothing to wipe.
    if (state.floatTextUsed && !SecWipeFloatText(&state.floatText)) {
        state.assigned = 0;
    }
    SecReleaseStream(stream);

    if (directive->current == -1) {
        return (state.assigned > 0 || state.completed > 0) ? state.assigned : SCAN_INPUT_END;
    }
    if (state.formatError || state.nullDestination) {
        return SCAN_ERROR;
    }
    return state.assigned;
}
