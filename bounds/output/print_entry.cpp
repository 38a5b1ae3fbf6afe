// The four bounded print functions: argument tests, the size handed to the
// engine, and the folding of its results into a count or -1.
#include <stdarg.h>

#include "kxbounds.h"

namespace {

[[gnu::always_inline]] inline bool SecUsableDest(const char *dest, size_t destSize)
{
    return dest != nullptr && destSize - 1 < MAX_STR_LEN;
}

} // namespace

extern "C" KX_PUBLIC int vsnprintf_s(char *dest, size_t destSize, size_t count, const char *format, va_list args)
{
    if (!SecUsableDest(dest, destSize)) {
        return -1;
    }
    if (format == nullptr || count > MAX_STR_LEN - 1) {
        dest[0] = '\0';
        return -1;
    }
    if (count < destSize) {
        // Output past count is cut quietly; the engine has terminated it.
        const int result = SecVsnprintfImpl(dest, count + 1, format, args);
        if (result == PRINT_ERROR) {
            dest[0] = '\0';
        }
        return result >= 0 ? result : -1;
    }
    const int result = SecVsnprintfImpl(dest, destSize, format, args);
    if (result < 0) {
        dest[0] = '\0';
        return -1;
    }
    return result;
}

extern "C" KX_PUBLIC int snprintf_s(char *dest, size_t destSize, size_t count, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const int result = vsnprintf_s(dest, destSize, count, format, args);
    va_end(args);
    return result;
}

extern "C" KX_PUBLIC int vsnprintf_truncated_s(char *dest, size_t destSize, const char *format, va_list args)
{
    if (!SecUsableDest(dest, destSize)) {
        return -1;
    }
    if (format == nullptr) {
        dest[0] = '\0';
        return -1;
    }
    const int result = SecVsnprintfImpl(dest, destSize, format, args);
    if (result >= 0) {
        return result;
    }
    if (result == PRINT_TRUNCATED) {
        return static_cast<int>(destSize - 1);
    }
    dest[0] = '\0';
    return -1;
}

extern "C" KX_PUBLIC int snprintf_truncated_s(char *dest, size_t destSize, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const int result = vsnprintf_truncated_s(dest, destSize, format, args);
    va_end(args);
    return result;
}
