// The closing table: one line per comparison with both medians, their ratio,
// the goal and whether the goal was met.
#ifndef KX_BENCH_RATIO_TABLE_H
#define KX_BENCH_RATIO_TABLE_H

#include <cstdio>

#include "bench_plan.h"
#include "median_reporter.h"

namespace kxbench {

// Prints the table and the plan's notes to `out`; returns the number of rows
// whose goal was missed.
int printRatioTable(const BenchPlan &plan, const MedianReporter &results, std::FILE *out);

} // namespace kxbench

#endif
