// The cost of the timing loop itself: an empty function with the bounded
// fill's four arguments, in a shared library like every timed entry, called
// exactly as they are.  No library function can beat it, so a goal whose
// target lies below it cannot be met on this machine whatever the entry does.
#include "timed_calls.h"

extern "C" int kxbench_empty_call(void *, std::size_t, int, std::size_t);

namespace kxbench {

void timeCallFloor(benchmark::State &state)
{
    BoundedFill nothing = kxbench_empty_call;
    void *dest = nullptr;
    std::size_t destSize = 0;
    int c = 0;
    std::size_t count = 0;
    benchmark::DoNotOptimize(nothing);
    benchmark::DoNotOptimize(dest);
    benchmark::DoNotOptimize(destSize);
    benchmark::DoNotOptimize(c);
    benchmark::DoNotOptimize(count);
    countFromHere();
    for (auto _ : state) {
        int result = nothing(dest, destSize, c, count);
        benchmark::DoNotOptimize(result);
        benchmark::ClobberMemory();
    }
}

} // namespace kxbench
