/*
 * The three wrappers draw on one shared countdown, so calls to malloc, memset_s and memcpy_s are
 * numbered together in the order they happen.
 */
#include "failing_calls.h"

#include <cstddef>

#include "kxbounds.h"

namespace {

// Calls still to pass before the one that fails; negative: none fails.
int g_callsBeforeFailure = -1;

bool ThisCallFails()
{
    if (g_callsBeforeFailure < 0) {
        return false;
    }
    // After FailCall(2) the calls see 2, 1 and 0; the third fails and leaves -1, so later ones
    // pass.
    return g_callsBeforeFailure-- == 0;
}

} // namespace

void kxfuzz::FailCall(int index)
{
    // Replaces whatever remains of an earlier countdown, which would otherwise carry over.
    g_callsBeforeFailure = index;
}

extern "C" {
void *__real_malloc(size_t size);
int __real_memset_s(void *dest, size_t destSize, int c, size_t count);
int __real_memcpy_s(void *dest, size_t destSize, const void *src, size_t count);

void *__wrap_malloc(size_t size)
{
    return ThisCallFails() ? nullptr : __real_malloc(size);
}

int __wrap_memset_s(void *dest, size_t destSize, int c, size_t count)
{
    return ThisCallFails() ? RC_RANGE : __real_memset_s(dest, destSize, c, count);
}

int __wrap_memcpy_s(void *dest, size_t destSize, const void *src, size_t count)
{
    return ThisCallFails() ? RC_RANGE : __real_memcpy_s(dest, destSize, src, count);
}
}
