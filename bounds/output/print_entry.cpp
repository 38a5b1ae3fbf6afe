// The four bounded print functions: argument tests, the size handed to the
// engine, and the folding of its results into a count or -1.
//
// The variadic forms hand the engine the list they started themselves; the
// list forms hand it a copy, so that the caller's list is left as it was.
// Defines functions that kxbounds.h checks inline for its callers; the
// definitions themselves are the functions, without the checks.
#define KX_BOUNDS_NO_FORTIFY
#include <stdarg.h>

#include "kxbounds.h"
#include "print_engine.h"

namespace {

[[gnu::always_inline]] inline bool SecUsableDest(const char *dest, size_t destSize)
{
    // destSize - 1 wraps a size of 0 past the limit.
    return dest != nullptr && destSize - 1 < MAX_STR_LEN;
}

[[gnu::always_inline]] inline int SecCountedPrint(char *dest, size_t destSize, size_t count, const char *format,
                                                  va_list *ap)
{
    if (!SecUsableDest(dest, destSize)) {
        return -1;
    }
    if (format == nullptr) {
        dest[0] = '\0';
        return -1;
    }
    // A count below the size is below the limit too.
    if (count < destSize) {
        // Output past count is cut quietly; the engine has terminated it.
        const int result = SecFormatList(dest, count + 1, format, ap);
        if (result == PRINT_ERROR) {
            dest[0] = '\0';
        }
        return result >= 0 ? result : -1;
    }
    if (count > MAX_STR_LEN - 1) {
        dest[0] = '\0';
        return -1;
    }
    const int result = SecFormatList(dest, destSize, format, ap);
    if (result < 0) {
        dest[0] = '\0';
        return -1;
    }
    return result;
}

[[gnu::always_inline]] inline int SecTruncatingPrint(char *dest, size_t destSize, const char *format, va_list *ap)
{
    if (!SecUsableDest(dest, destSize)) {
        return -1;
    }
    if (format == nullptr) {
        dest[0] = '\0';
        return -1;
    }
    const int result = SecFormatList(dest, destSize, format, ap);
    if (result >= 0) {
        return result;
    }
    if (result == PRINT_TRUNCATED) {
        return static_cast<int>(destSize - 1);
    }
    dest[0] = '\0';
    return -1;
}

} // namespace

extern "C" KX_PUBLIC int vsnprintf_s(char *dest, size_t destSize, size_t count, const char *format, va_list args)
{
    va_list copy;
    va_copy(copy, args);
    const int result = SecCountedPrint(dest, destSize, count, format, &copy);
    va_end(copy);
    return result;
}

extern "C" KX_PUBLIC int snprintf_s(char *dest, size_t destSize, size_t count, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const int result = SecCountedPrint(dest, destSize, count, format, &args);
    va_end(args);
    return result;
}

extern "C" KX_PUBLIC int vsnprintf_truncated_s(char *dest, size_t destSize, const char *format, va_list args)
{
    va_list copy;
    va_copy(copy, args);
    const int result = SecTruncatingPrint(dest, destSize, format, &copy);
    va_end(copy);
    return result;
}

extern "C" KX_PUBLIC int snprintf_truncated_s(char *dest, size_t destSize, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const int result = SecTruncatingPrint(dest, destSize, format, &args);
    va_end(args);
    return result;
}
