// Deliberately does not include <string.h>: these are the program's own
// definitions of memcpy and memset, not uses of the library's.
#include "libc_call_counter.h"

#include <stddef.h>

#include <atomic>

#include "next_definition.h"

namespace {

using MemcpyFunction = void *(*)(void *, const void *, size_t);
using MemsetFunction = void *(*)(void *, int, size_t);

// Starts false, so calls made before the first StartCountingLibcCalls are forwarded but not
// counted.
std::atomic<bool> g_counting{false};
std::atomic<unsigned long> g_memcpyCalls{0};
std::atomic<unsigned long> g_memsetCalls{0};

} // namespace

extern "C" void *memcpy(void *dest, const void *src, size_t count)
{
    // Looked up once, on the first call, and kept for later ones; calling memcpy by name here
    // would re-enter this definition.
    static const MemcpyFunction real = NextDefinition<MemcpyFunction>("memcpy");
    if (g_counting.load(std::memory_order_relaxed)) {
        g_memcpyCalls.fetch_add(1, std::memory_order_relaxed);
    }
    return real(dest, src, count);
}

extern "C" void *memset(void *dest, int c, size_t count)
{
    static const MemsetFunction real = NextDefinition<MemsetFunction>("memset");
    if (g_counting.load(std::memory_order_relaxed)) {
        // Relaxed order is enough: the increment must be atomic, but no other data is published
        // through it.
        g_memsetCalls.fetch_add(1, std::memory_order_relaxed);
    }
    return real(dest, c, count);
}

void StartCountingLibcCalls()
{
    g_memcpyCalls = 0;
    g_memsetCalls = 0;
    // Set last, so each interval counts up from zero.
    g_counting = true;
}

LibcCallCounts StopCountingLibcCalls()
{
    // Cleared before the totals are read, so later calls on this thread stay out of them.
    g_counting = false;
    return LibcCallCounts{g_memcpyCalls.load(), g_memsetCalls.load()};
}
