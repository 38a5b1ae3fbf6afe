/* A mismatched argument to each print function is a -Wformat warning; the
 * same calls with matching arguments are not. */
#include <kxbounds.h>

#include <stdarg.h>

int MismatchedArguments(char *dest, size_t size, va_list args)
{
    int total = 0;
    total += snprintf_s(dest, size, size - 1, "%s", 42);            /* expect-warning */
    total += snprintf_truncated_s(dest, size, "%d", "text");        /* expect-warning */
    total += snprintf_s(dest, size, size - 1, "%d %d", 42);         /* expect-warning */
    total += vsnprintf_s(dest, size, size - 1, "%q", args);         /* expect-warning */
    total += vsnprintf_truncated_s(dest, size, "%lk", args);        /* expect-warning */
    return total;
}

int MatchingArguments(char *dest, size_t size, va_list args)
{
    int total = 0;
    total += snprintf_s(dest, size, size - 1, "%s|%5d", "text", 42);
    total += snprintf_truncated_s(dest, size, "%lld %zu %p", 42LL, size, (void *)dest);
    total += vsnprintf_s(dest, size, size - 1, "%s", args);
    total += vsnprintf_truncated_s(dest, size, "%ls", args);
    return total;
}
