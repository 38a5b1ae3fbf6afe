// The functions that take a va_list, called with plain variable arguments:
// each wrapper starts the list, makes the one call and ends the list.
#ifndef KX_TESTS_LIST_CALLS_H
#define KX_TESTS_LIST_CALLS_H

#include <cstdarg>
#include <cstddef>
#include <cstdio>

#include "kxbounds.h"

// The call is pasted in as text, so it can name args, which exists only inside the expansion. The
// result is kept first because va_end has to run before the return. It declares locals and
// returns, so it must be a wrapper's last statement.
#define KX_LIST_CALL(type, call, last)   \
    va_list args;                        \
    va_start(args, last);                \
    const type result = call;            \
    va_end(args);                        \
    return result

inline int CallVsnprintfS(char *dest, std::size_t size, std::size_t count, const char *format, ...)
{
    KX_LIST_CALL(int, vsnprintf_s(dest, size, count, format, args), format);
}

inline int CallVsnprintfTruncatedS(char *dest, std::size_t size, const char *format, ...)
{
    KX_LIST_CALL(int, vsnprintf_truncated_s(dest, size, format, args), format);
}

inline int CallSecVsnprintfImpl(char *dest, std::size_t size, const char *format, ...)
{
    KX_LIST_CALL(int, SecVsnprintfImpl(dest, size, format, args), format);
}

inline int CallVfscanfS(FILE *file, const char *format, ...)
{
    KX_LIST_CALL(int, vfscanf_s(file, format, args), format);
}

inline int CallVscanfS(const char *format, ...)
{
    KX_LIST_CALL(int, vscanf_s(format, args), format);
}

// Written out by hand: the call yields no value that the macro could keep in its result.
inline void CallSecClearDestBuf(const char *input, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    // The list is good for this one call; a second use would need a new va_start.
    SecClearDestBuf(input, format, args);
    va_end(args);
}

#undef KX_LIST_CALL

#endif
