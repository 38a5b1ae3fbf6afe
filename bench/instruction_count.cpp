/*
 * Wraps callgrind's client requests, which act on the counters of the running program, and
 * compiles to empty functions where the header is absent.
 */
#include "instruction_count.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define KX_BENCH_HAS_CALLGRIND 1
#else
#define KX_BENCH_HAS_CALLGRIND 0
#endif

namespace kxbench {

bool canCountInstructions()
{
#if KX_BENCH_HAS_CALLGRIND
    // The macro yields a nesting depth, 0 outside Valgrind, hence the comparison.
    return RUNNING_ON_VALGRIND != 0;
#else
    return false;
#endif
}

void countFromHere()
{
#if KX_BENCH_HAS_CALLGRIND
    CALLGRIND_ZERO_STATS;
#endif
}

void writeInstructionCount(const std::string &name, benchmark::IterationCount iterations)
{
#if KX_BENCH_HAS_CALLGRIND
    // For 2000 iterations of memset_s/16 the label is "kxbench 2000 memset_s/16".
    const std::string label = "kxbench " + std::to_string(iterations) + " " + name;
    CALLGRIND_DUMP_STATS_AT(label.c_str());
#else
    (void)name;
    (void)iterations;
#endif
}

} // namespace kxbench
