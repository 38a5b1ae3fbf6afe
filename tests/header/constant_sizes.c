/* Calls whose stated size and object size are both constants: with
 * _FORTIFY_SOURCE, each call that states more than its object holds is a
 * compile-time warning (an error under -Werror); calls that fit, and calls
 * on destinations of unknown or run-time size, are not.  Without it, no
 * call warns. */
#include <kxbounds.h>

#include <stdarg.h>
#include <stdlib.h>

static char global[8];

int StatedAboveTheObject(const char *text, va_list args)
{
    char object[8];
    int total = 0;
    total += memset_s(object, 64, 0, 8);                          /* expect-warning */
    total += memset_sOptAsm(object, 9, 0, 9);                     /* expect-warning */
    total += memset_sOptTc(global, 0x80000000u, 0, 16);           /* expect-warning */
    total += memcpy_s(object, 64, text, 40);                      /* expect-warning */
    total += memcpy_sOptAsm(global, 16, text, 16);                /* expect-warning */
    total += memcpy_sOptTc(object, 9, text, 9);                   /* expect-warning */
    total += strncat_s(global, 16, text, 4);                      /* expect-warning */
    total += snprintf_s(object, 64, 63, "%s", text);              /* expect-warning */
    total += vsnprintf_s(object, 9, 8, "%s", args);               /* expect-warning */
    total += snprintf_truncated_s(global, 16, "%d", total);       /* expect-warning */
    total += vsnprintf_truncated_s(object, 64, "%s", args);       /* expect-warning */
    return total + object[1];
}

int SizesThatFitOrAreUnknown(char *unknown, size_t size, const char *text)
{
    char object[8];
    char *block = (char *)malloc(size);
    int total = 0;
    total += memset_s(object, sizeof object, 0, sizeof object);
    total += memcpy_s(object, 8, text, 8);
    total += strncat_s(global, sizeof global, text, 4);
    total += snprintf_s(object, sizeof object, 7, "%s", text);
    total += memcpy_s(unknown, 64, text, 40);
    total += snprintf_s(unknown, 64, 63, "%s", text);
    if (block != NULL) {
        total += memset_s(block, 64, 0, 8);
        total += snprintf_truncated_s(block, 64, "%s", text);
        free(block);
    }
    return total + object[1];
}
