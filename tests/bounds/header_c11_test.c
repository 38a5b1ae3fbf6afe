/* The public headers used from C: each call below goes through a C
 * declaration of the headers, and the scan record is built field by field
 * as outside C code builds it.  Exits 1 and names the first call that
 * disagrees. */
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "kx_display_device.h"
#include "kxbounds.h"

static int scan_text(const char *text, const char *format, ...)
{
    SecScanStream stream;
    va_list args;
    int result;
    memset(&stream, 0, sizeof(stream));
    stream.kind = SCAN_KIND_STRING;
    stream.remaining = (int)strlen(text);
    stream.cursor = (char *)text;
    stream.block = stream.cursor;
    va_start(args, format);
    result = SecInputS(&stream, format, args);
    va_end(args);
    return result;
}

static int fails(const char *what)
{
    fprintf(stderr, "header_c11_test: %s\n", what);
    return 1;
}

int main(void)
{
    char text[16];
    char word[4];
    int number = 0;
    unsigned short version = 0;

    if (strcmp(GetKxVantisVersion(&version), KX_BOUNDS_VERSION_TEXT) != 0 || version != KX_BOUNDS_VERSION_NUMBER) {
        return fails("GetKxVantisVersion");
    }
    if (memset_s(text, sizeof(text), 'x', sizeof(text) + 1) != RC_RANGE_CLEARED || text[sizeof(text) - 1] != 'x') {
        return fails("memset_s");
    }
    if (memcpy_s(text, sizeof(text), "abc", 4) != RC_OK || strncat_s(text, sizeof(text), "def", 2) != RC_OK ||
        strcmp(text, "abcde") != 0) {
        return fails("memcpy_s and strncat_s");
    }
    if (snprintf_s(text, sizeof(text), sizeof(text) - 1, "%5d|%s", 42, "ab") != 8 || strcmp(text, "   42|ab") != 0) {
        return fails("snprintf_s");
    }
    if (scan_text("17 long", "%d %s", &number, word, (unsigned)sizeof(word)) != 1 || number != 17 || word[0] != '\0') {
        return fails("SecInputS with a field longer than its destination");
    }
    return 0;
}
