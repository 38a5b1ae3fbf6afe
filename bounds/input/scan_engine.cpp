// The formatted-input engine: walks the format, matches white space and
// literal text, decodes each directive and hands it to its conversion, then
// ends every scan the same way: wipe the float text, release the stream,
// choose the result.
#include <string.h>

#include "scan_text_bytes.h"

namespace {

// What a directive does, as its conversion letter says.  The classes that
// store take their destination from the argument list (text also its size).
enum SecDirectiveClass {
    SCAN_CLASS_LITERAL,
    SCAN_CLASS_COUNT,
    SCAN_CLASS_TEXT,
    SCAN_CLASS_INTEGER,
    SCAN_CLASS_POINTER,
    SCAN_CLASS_FLOAT,
};

// The class of each folded conversion letter; every byte not listed is
// matched literally.
struct SecClassTable {
    unsigned char of[256];
};

constexpr SecClassTable SecMakeClassTable()
{
    SecClassTable table = {};
    // Letters as written; the table holds them folded.
    const char *letters[] = {"cs[", "diouX", "p", "efg", "n"};
    const SecDirectiveClass classes[] = {SCAN_CLASS_TEXT, SCAN_CLASS_INTEGER, SCAN_CLASS_POINTER, SCAN_CLASS_FLOAT,
                                         SCAN_CLASS_COUNT};
    for (int group = 0; group < 5; ++group) {
        for (const char *p = letters[group]; *p != '\0'; ++p) {
            table.of[static_cast<unsigned char>(SecFoldConversion(*p))] = static_cast<unsigned char>(classes[group]);
        }
    }
    return table;
}

constexpr SecClassTable kClassTable = SecMakeClassTable();
constexpr int SecClassOf(unsigned char conv)
{
    return kClassTable.of[conv];
}
static_assert(SecClassOf('%') == SCAN_CLASS_LITERAL && SecClassOf('a') == SCAN_CLASS_LITERAL, "no conversions");
static_assert(SecClassOf(SecFoldConversion('[')) == SCAN_CLASS_TEXT &&
                  SecClassOf(SecFoldConversion('X')) == SCAN_CLASS_INTEGER,
              "folded");

// Decodes the directive at the '%' of state->format and leaves the format on
// its conversion character.  Returns its class, or SCAN_CONVERSION_STOP.
int SecBeginDirective(SecScanState *state)
{
    SecScanDirective *directive = &state->directive;
    SecResetDirective(directive);
    const unsigned char *const afterPercent = state->format + 1;
    // A width of up to 8 digits straight before the conversion character is
    // read here: it cannot pass the decoder's limit, and the decoder would
    // make the same of it.  Flags, prefixes and longer widths go to the
    // decoder.
    const unsigned char *const digitsEnd = afterPercent + 8;
    const unsigned char *p = afterPercent;
    int width = 0;
    unsigned digit;
    while (p != digitsEnd && (digit = static_cast<unsigned>(*p - '0')) <= 9u) {
        width = width * 10 + static_cast<int>(digit);
        ++p;
    }
    int written;
    if (!SecHasScanFlags(*p)) {
        if (p != afterPercent) {
            if (width == 0) {
                return SCAN_CONVERSION_STOP;
            }
            directive->width = width;
            directive->hasWidth = 1;
        }
        state->format = p;
        written = *p;
        directive->charKind = SecCharKindOfLetter(written);
    } else {
        const char *position = reinterpret_cast<const char *>(state->format);
        if (SecDecodeScanFlag(&position, directive) != 0) {
            state->formatError = true;
            return SCAN_CONVERSION_STOP;
        }
        state->format = reinterpret_cast<const unsigned char *>(position);
        written = *state->format;
        if (directive->charKind == SCAN_CHARS_UNDECIDED) {
            directive->charKind = SecCharKindOfLetter(written);
        }
        if (directive->hasWidth && directive->width == 0) {
            return SCAN_CONVERSION_STOP;
        }
    }
    directive->conv = SecFoldConversion(written);
    directive->convWritten = directive->conv;
    return SecClassOf(static_cast<unsigned char>(directive->conv));
}

// Runs a decoded directive of class `kind`, whose destination (unless
// suppressed) is in directive->target.  Unless the scan stops, the format
// is left on the directive's last character.
int SecRunDirective(SecScanState *state, int kind)
{
    SecScanDirective *directive = &state->directive;
    if (kind == SCAN_CLASS_COUNT) {
        if (!directive->suppressed) {
            if (directive->target == nullptr) {
                state->nullDestination = true;
                return SCAN_CONVERSION_STOP;
            }
            SecStoreUnsigned(directive->target, directive->sizeClass, false,
                             static_cast<uint64_t>(static_cast<int64_t>(directive->readCount)));
        }
        return SCAN_CONVERSION_DONE;
    }

    if (kind == SCAN_CLASS_TEXT && directive->conv == 's' && !SecIsWideKind(directive->charKind)) {
        return SecInputWord(state);
    }
    SecScanStream *stream = state->stream;
    const int c = directive->conv != 'c' && directive->conv != SCAN_CONV_SET ? SecReadPastSpace(stream, directive)
                                                                              : SecGetChar(stream, &directive->readCount);
    directive->current = c;
    if (c == -1) {
        return SCAN_CONVERSION_STOP;
    }

    switch (kind) {
    case SCAN_CLASS_TEXT:
        return SecInputText(state);
    case SCAN_CLASS_POINTER:
        directive->sizeClass = 1;
        directive->use64 = 1;
        return SecInputInteger(state);
    case SCAN_CLASS_INTEGER:
        return SecInputInteger(state);
    case SCAN_CLASS_FLOAT:
        // The float text is set up by the first floating-point field.
        if (!state->floatTextUsed) {
            state->floatTextUsed = true;
            SecInitFloatText(&state->floatText);
        }
        return SecInputFloat(state);
    default:
        break;
    }
    // Any other conversion character is matched literally, as written.  A
    // directive cut off by the end of the format has none and matches
    // nothing, so the scan never steps past the terminator.
    const int written = *state->format;
    if (written != 0 && c == written) {
        return SCAN_LITERAL_MATCHED;
    }
    SecPutBackChar(stream, c, &directive->readCount);
    state->formatError = true;
    return SCAN_CONVERSION_STOP;
}

// At the end of input, whether the format goes on with a %n, past any
// white space, which matches the end as it matches nothing.  Leaves the
// format on the '%' when it does.
bool SecOnlyCountsFollow(SecScanState *state)
{
    const unsigned char *p = state->format;
    while (SecIsScanSpace(*p)) {
        ++p;
    }
    if (p[0] != '%' || p[1] != 'n') {
        return false;
    }
    state->format = p;
    return true;
}

} // namespace

extern "C" int SecInputS(SecScanStream *stream, const char *format, va_list args)
{
    SecScanState state;
    state.stream = stream;
    state.directive.current = 0;
    state.directive.readCount = 0;
    state.format = reinterpret_cast<const unsigned char *>(format);
    state.assigned = 0;
    state.completed = 0;
    state.formatError = false;
    state.nullDestination = false;
    state.floatTextUsed = false;

    SecScanDirective *directive = &state.directive;
    // A string source has no file to lock or give back.
    const bool plainString = __builtin_expect(stream->kind == SCAN_KIND_STRING, 1);
    int hold = 0;
    if (!plainString && !SecOpenSource(stream, &hold)) {
        // A wide-oriented file: its bytes belong to the wide reader.
        return SCAN_INPUT_END;
    }
    // The completed count when white space in the format met the end of
    // input: the walk then goes on only to store the %n that follow, which
    // leave the result as it was.
    int completedAtSpaceEnd = -1;
    for (;;) {
        const unsigned char f = *state.format;
        // A directive first: most formats are mostly directives, and the
        // compiler then lays their path out straight.
        if (__builtin_expect(f == '%', 1)) {
            const int kind = SecBeginDirective(&state);
            if (kind == SCAN_CONVERSION_STOP) {
                break;
            }
            // Every destination is taken here, as soon as its directive is
            // decoded: the arguments are read in the same order, and no
            // later one is read after a scan stops, so taking a pointer
            // before its field is read changes nothing that can be seen.
            // Keeping va_arg in this frame leaves the caller's list uncopied.
            if (!directive->suppressed && kind != SCAN_CLASS_LITERAL) {
                directive->target = va_arg(args, void *);
                if (kind == SCAN_CLASS_TEXT) {
                    state.textSize = va_arg(args, unsigned int);
                }
            }
            const int ended = SecRunDirective(&state, kind);
            if (ended == SCAN_CONVERSION_STOP) {
                break;
            }
            ++state.format;
            if (ended == SCAN_CONVERSION_DONE) {
                ++state.completed;
            }
            // A format that ends here is the common case: it has no %n.
            if (directive->current == -1 && (*state.format == '\0' || !SecOnlyCountsFollow(&state))) {
                break;
            }
            continue;
        }
        if (f == '\0') {
            break;
        }
        if (SecIsScanSpace(f)) {
            const int c = SecSkipSpace(stream, directive);
            do {
                ++state.format;
            } while (SecIsScanSpace(*state.format));
            if (c == -1) {
                // White space never fails: at the end of input it is
                // matched all the same, and a %n after it is stored.  The
                // end read was given back, so %n does not count it.
                if (completedAtSpaceEnd < 0) {
                    completedAtSpaceEnd = state.completed;
                }
                if (!SecOnlyCountsFollow(&state)) {
                    break;
                }
            }
            continue;
        }
        // Any other byte is matched literally.
        const int c = SecGetChar(stream, &directive->readCount);
        directive->current = c;
        if (c != f) {
            SecPutBackChar(stream, c, &directive->readCount);
            break;
        }
        ++state.format;
    }

    // Only a floating-point field ever puts text in the buffers; a scan
    // without one has nothing to wipe.
    if (state.floatTextUsed && !SecWipeFloatText(&state.floatText)) {
        state.assigned = 0;
    }
    if (!plainString) {
        SecCloseSource(stream, hold);
    }
    if (completedAtSpaceEnd >= 0) {
        state.completed = completedAtSpaceEnd;
    }

    if (directive->current == -1) {
        return (state.assigned > 0 || state.completed > 0) ? state.assigned : SCAN_INPUT_END;
    }
    if (state.formatError || state.nullDestination) {
        return SCAN_ERROR;
    }
    return state.assigned;
}
