// Deliberately does not include <unistd.h>: these are the program's own
// definitions of read, lseek and lseek64, not uses of the C library's.
#include "system_call_counter.h"

#include <stddef.h>
#include <sys/types.h>

#include <atomic>

#include "next_definition.h"

namespace {

using ReadFunction = ssize_t (*)(int, void *, size_t);
using SeekFunction = off_t (*)(int, off_t, int);
using Seek64Function = off64_t (*)(int, off64_t, int);

// Starts false through constant initialization, so calls made while other statics are still being
// constructed go uncounted.
std::atomic<bool> g_counting{false};
std::atomic<unsigned long> g_reads{0};
std::atomic<unsigned long> g_seeks{0};

// Relaxed order is enough: each increment is atomic, and the counters publish no other data.
void Count(std::atomic<unsigned long> &calls)
{
    if (g_counting.load(std::memory_order_relaxed)) {
        calls.fetch_add(1, std::memory_order_relaxed);
    }
}

} // namespace

extern "C" ssize_t read(int descriptor, void *buffer, size_t count)
{
    // Looked up on the first call, counting or not, then reused.
    static const ReadFunction real = NextDefinition<ReadFunction>("read");
    // Counted before forwarding, so a failing read counts too.
    Count(g_reads);
    return real(descriptor, buffer, count);
}

extern "C" off_t lseek(int descriptor, off_t offset, int whence)
{
    static const SeekFunction real = NextDefinition<SeekFunction>("lseek");
    Count(g_seeks);
    return real(descriptor, offset, whence);
}

extern "C" off64_t lseek64(int descriptor, off64_t offset, int whence)
{
    static const Seek64Function real = NextDefinition<Seek64Function>("lseek64");
    // Shares the total with lseek: one call of each gives seeks == 2.
    Count(g_seeks);
    return real(descriptor, offset, whence);
}

void StartCountingSystemCalls()
{
    // Zeroed before the flag rises, so no newly counted call is erased.
    g_reads = 0;
    g_seeks = 0;
    g_counting = true;
}

SystemCallCounts StopCountingSystemCalls()
{
    g_counting = false;
    return SystemCallCounts{g_reads.load(), g_seeks.load()};
}
