// The multibyte step of wide text destinations.  Each character is
// converted with a state of its own, never the C library's hidden one, so
// that no other caller can leave the engine half-way through a character.
// More bytes are read only while the bytes so far are an incomplete
// character; end of input or an invalid sequence gives '?'.
#include <stdlib.h>
#include <string.h>

#include "scan_directive.h"

namespace {

constexpr wchar_t SCAN_REPLACEMENT_CHAR = L'?';
constexpr size_t SCAN_MULTIBYTE_MAX = 6;

} // namespace

wchar_t SecScanWideChar(SecScanStream *stream, SecScanDirective *directive, int first)
{
    char bytes[SCAN_MULTIBYTE_MAX + 1];
    bytes[0] = static_cast<char>(first);
    wchar_t wc = 0;
    mbstate_t conversion;
    memset(&conversion, 0, sizeof(conversion));
    if (first < 0x80) {
        const size_t used = mbrtowc(&wc, bytes, 1, &conversion);
        return used == 1 ? wc : SCAN_REPLACEMENT_CHAR;
    }
    size_t limit = MB_CUR_MAX;
    if (limit > SCAN_MULTIBYTE_MAX) {
        limit = SCAN_MULTIBYTE_MAX;
    }
    if (limit <= 1) {
        return SCAN_REPLACEMENT_CHAR;
    }
    size_t length = 1;
    for (;;) {
        memset(&conversion, 0, sizeof(conversion));
        const size_t used = mbrtowc(&wc, bytes, length, &conversion);
        if (used != static_cast<size_t>(-2)) {
            if (used == static_cast<size_t>(-1) || used == 0) {
                // Invalid: the byte that made it so may begin the next
                // character, unless it is the field's own first byte.
                if (length > 1) {
                    SecPutBackChar(stream, static_cast<unsigned char>(bytes[length - 1]), &directive->readCount);
                }
                return SCAN_REPLACEMENT_CHAR;
            }
            return wc;
        }
        if (length >= limit) {
            return SCAN_REPLACEMENT_CHAR;
        }
        const int next = SecGetChar(stream, &directive->readCount);
        if (next == -1) {
            SecPutBackChar(stream, next, &directive->readCount);
            return SCAN_REPLACEMENT_CHAR;
        }
        bytes[length++] = static_cast<char>(next);
    }
}
