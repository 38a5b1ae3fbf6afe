// The rows of one run, by family.  Each adds its benchmarks to the plan and
// the comparisons that the closing table reports.
#ifndef KX_BENCH_BENCH_ROWS_H
#define KX_BENCH_BENCH_ROWS_H

#include "bench_plan.h"
#include "peer_library.h"

namespace kxbench {

// Goals, as the largest ratio of our median to the reference's.
constexpr double kPlainCallGoal = 1.10;     // bounded call over the C library's call
constexpr double kSmallBlockGoal = 0.75;    // size-specialised call over the C library's call
constexpr double kConcatGoal = 0.80;
constexpr double kTokeniserGoal = 0.40;
constexpr double kPeerGoal = 1.00;          // ours strictly faster than the peer's

void addMemoryRows(BenchPlan &plan, const PeerLibrary &peer);
void addStringRows(BenchPlan &plan, const PeerLibrary &peer);

} // namespace kxbench

#endif
