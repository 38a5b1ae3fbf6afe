// The rows of one run, by family.  Each adds its benchmarks to the plan and
// the comparisons that the closing table reports.
#ifndef KX_BENCH_BENCH_ROWS_H
#define KX_BENCH_BENCH_ROWS_H

#include "baseline_module.h"
#include "bench_plan.h"
#include "peer_library.h"

namespace kxbench {

// Goals, as the largest ratio of our median to the reference's.
constexpr double kPlainCallGoal = 1.10;     // bounded call over the C library's call
constexpr double kSmallBlockGoal = 0.75;    // size-specialised call over the C library's call
constexpr double kConcatGoal = 0.80;
constexpr double kTokeniserGoal = 0.40;
constexpr double kPeerGoal = 1.00;          // ours strictly faster than the peer's
// fscanf_s over fscanf, per line of a whole file: on glibc the file is read
// in place from its buffer; a portable build (or another C library) takes a
// byte a refill through getc_unlocked.
#if defined(__GLIBC__) && !defined(KX_PORTABLE_LIBC)
constexpr double kFileScanGoal = 0.50;
#else
constexpr double kFileScanGoal = 1.00;
#endif

void addMemoryRows(BenchPlan &plan, const PeerLibrary &peer);
void addStringRows(BenchPlan &plan, const PeerLibrary &peer);
// The print rows' goals are per case, beside the cases (print_cases.h); the
// string scans' beside theirs (scan_rows.cpp).  With a baseline module, each
// print case also sets ours against the baseline's, a ratio without a goal.
void addPrintRows(BenchPlan &plan, const PeerLibrary &peer, const BaselineModule &baseline);
void addScanRows(BenchPlan &plan, const PeerLibrary &peer);

} // namespace kxbench

#endif
