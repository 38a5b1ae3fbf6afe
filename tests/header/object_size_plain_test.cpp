// The table of the size-check test compiled without _FORTIFY_SOURCE: the
// header adds nothing, and every call behaves as it does for a destination
// that really holds the stated size.
#include <gtest/gtest.h>

#include <cstdarg>

#include "guarded_buffer.h"
#include "object_size_rows.h"

#if defined(_FORTIFY_SOURCE)
#error "compile this test without _FORTIFY_SOURCE"
#endif

namespace {

#define STATED(n) (n)
#define RUN_PLAIN_ROW(name, objectSize, call, refused, reset, plain)                                               \
    {                                                                                                                \
        const GuardedBuffer guarded(kPlainObjectSize);                                                               \
        char *const D = guarded.chars();                                                                             \
        Prefill(D, kPlainObjectSize);                                                                                \
        EXPECT_EQ((call), plain) << name;                                                                            \
    }

void AllRows(int last, ...)
{
    va_list args;
    va_start(args, last);
    SIZE_ROWS(RUN_PLAIN_ROW)
    va_end(args);
}

TEST(ObjectSizeUnchecked, CallsBehaveAsWithoutTheHeaderChecks)
{
    AllRows(0, kText);
}

} // namespace
