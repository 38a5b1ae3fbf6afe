// Instructions per call, counted by callgrind (scripts/run-bench.sh
// --instructions): unlike times, the counts do not move with the machine's
// load.  Each timing loop zeroes the counters just before its first timed
// call, and the plan has callgrind write them out, labelled with the
// benchmark's name and its number of iterations, as soon as the loop ends.
// Outside callgrind, or built without its header, these do nothing.
#ifndef KX_BENCH_INSTRUCTION_COUNT_H
#define KX_BENCH_INSTRUCTION_COUNT_H

#include <benchmark/benchmark.h>

#include <string>

namespace kxbench {

// Whether this program can count at all: it was built with callgrind's
// header and runs under callgrind.
bool canCountInstructions();

// Called by each timing loop right before it starts.
void countFromHere();

// Writes the count since countFromHere() as callgrind's next dump, labelled
// "kxbench <iterations> <name>".
void writeInstructionCount(const std::string &name, benchmark::IterationCount iterations);

} // namespace kxbench

#endif
