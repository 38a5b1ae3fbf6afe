/* Correct calls of every checked function, through the header as C (C89 and
 * later) and C++ (C++11 and later) compile it: destinations of unknown size
 * and objects whose size fits what the call states.  Compiled in every
 * standard without a warning, and, with and without _FORTIFY_SOURCE, to
 * the same calls with no test added.  The functions' addresses are the
 * exported ones in either case. */
#include <kxbounds.h>

#include <stdarg.h>

int UnknownSizes(char *dest, size_t size, const char *text, va_list args)
{
    int total = 0;
    total += memset_s(dest, size, 0, size);
    total += memset_sOptAsm(dest, size, 1, 16);
    total += memset_sOptTc(dest, size, 2, 16);
    total += memcpy_s(dest, size, text, 8);
    total += memcpy_sOptAsm(dest, size, text, 16);
    total += memcpy_sOptTc(dest, size, text, 16);
    total += strncat_s(dest, size, text, 4);
    total += snprintf_s(dest, size, size - 1, "%s|%d", text, total);
    total += vsnprintf_s(dest, size, size - 1, "%s", args);
    total += snprintf_truncated_s(dest, size, "%d", total);
    total += vsnprintf_truncated_s(dest, size, "%s", args);
    return total;
}

int SizesThatFit(const char *text, va_list args)
{
    char object[32];
    int total = 0;
    total += memset_s(object, sizeof object, 0, sizeof object);
    total += memset_sOptAsm(object, sizeof object, 1, 16);
    total += memset_sOptTc(object, 16, 2, 16);
    total += memcpy_s(object, sizeof object, text, 8);
    total += memcpy_sOptAsm(object, sizeof object, text, 16);
    total += memcpy_sOptTc(object, 20, text, 16);
    total += strncat_s(object, sizeof object, text, 4);
    total += snprintf_s(object, sizeof object, sizeof object - 1, "%s|%d", text, total);
    total += vsnprintf_s(object, sizeof object, 8, "%s", args);
    total += snprintf_truncated_s(object, sizeof object, "%d", total);
    total += vsnprintf_truncated_s(object, 16, "%s", args);
    return total + object[3];
}

typedef int (*CopyFunction)(void *dest, size_t destSize, const void *src, size_t count);
typedef int (*PrintFunction)(char *dest, size_t destSize, size_t count, const char *format, ...);

CopyFunction ExportedCopy(void)
{
    return memcpy_s;
}

PrintFunction ExportedPrint(void)
{
    return &snprintf_s;
}
