// Emptying the destination of a format's first text directive, for callers
// of the engine that must leave it empty after a failed scan.
#include <string.h>

#include "scan_directive.h"

namespace {

// A set after '[' is closed when, after an optional '^' and an optional
// first ']', another ']' follows before the end of the format.
bool SecSetIsClosed(const char *afterBracket)
{
    const char *p = afterBracket;
    if (*p == '^') {
        ++p;
    }
    if (*p == ']') {
        ++p;
    }
    return strchr(p, ']') != nullptr;
}

} // namespace

extern "C" void SecClearDestBuf(const char *input, const char *format, va_list args)
{
    if (format == nullptr) {
        return;
    }
    const char *position = strchr(format, '%');
    if (position == nullptr) {
        return;
    }
    SecScanDirective directive;
    memset(&directive, 0, sizeof(directive));
    SecResetDirective(&directive);
    if (SecDecodeScanFlag(&position, &directive) != 0) {
        return;
    }
    const unsigned char written = static_cast<unsigned char>(*position);
    if (directive.charKind == SCAN_CHARS_UNDECIDED) {
        directive.charKind = SecCharKindOfLetter(written);
    }
    if (directive.suppressed) {
        return;
    }
    const int conv = SecFoldConversion(written);
    if (conv != 'c' && conv != 's' && !(written == '[' && SecSetIsClosed(position + 1))) {
        return;
    }
    if (input != nullptr && input[0] != '\0' && conv != 's') {
        return;
    }
    va_list copy;
    va_copy(copy, args);
    void *target = va_arg(copy, void *);
    const unsigned int size = va_arg(copy, unsigned int);
    va_end(copy);
    if (size == 0 || target == nullptr) {
        return;
    }
    SecEmptyDestination(target, directive.charKind);
}
