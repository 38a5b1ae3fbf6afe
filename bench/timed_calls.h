// Timing loops, one per kind of call.  Each loop makes the same real call on
// every iteration: the function arrives as a pointer the compiler cannot see
// through, the count is a run-time value, and the destination is declared
// observed after each call, so neither side can be inlined, folded or hoisted.
// Each loop of ours (and the peer's) first checks one call's result and bytes,
// and skips the benchmark with an error instead of timing a wrong answer.
#ifndef KX_BENCH_TIMED_CALLS_H
#define KX_BENCH_TIMED_CALLS_H

#include <benchmark/benchmark.h>

#include <cstddef>

#include "call_shapes.h"
#include "instruction_count.h"

namespace kxbench {

// Fills of `count` zero bytes at a 64-byte aligned destination.
void timeBoundedFill(benchmark::State &state, BoundedFill fill, std::size_t count);
void timePlainFill(benchmark::State &state, PlainFill fill, std::size_t count);

// Copies of `count` bytes between two disjoint 64-byte aligned blocks.
void timeBoundedCopy(benchmark::State &state, BoundedCopy copy, std::size_t count);
void timePlainCopy(benchmark::State &state, PlainCopy copy, std::size_t count);

// "defg" appended to "abc" in a 64-byte buffer, the terminator after "abc"
// restored before every call.
void timeBoundedConcat(benchmark::State &state, BoundedConcat concat);
void timePlainConcat(benchmark::State &state, PlainConcat concat);

// "a b c d e f g h" split at spaces by the whole sequence of calls until
// null, the text restored from a template before every sequence.
void timeContextTokeniser(benchmark::State &state, ContextTokeniser tokenise);
void timeCountedTokeniser(benchmark::State &state, CountedTokeniser tokenise);

// An empty call of the fill's shape: the floor under every timed call.
void timeCallFloor(benchmark::State &state);

} // namespace kxbench

#endif
