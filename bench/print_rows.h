// The names and comparisons that every print row shares, whichever file
// registers it: the rows of the peers built into the program (stb_sprintf,
// fmt) are registered by files of their own, compiled only when the peer is
// installed.
#ifndef KX_BENCH_PRINT_ROWS_H
#define KX_BENCH_PRINT_ROWS_H

#include <string>

#include "bench_plan.h"
#include "bench_rows.h"

namespace kxbench {

// "snprintf_s/pad", "stbsp_snprintf/pad", ...
template <typename Case>
std::string printBenchName(const char *library)
{
    return std::string(library) + "/" + Case::key;
}

// Ours against a peer's print of the same case: strictly faster where the
// case says so, otherwise the ratio alone.
template <typename Case>
Comparison peerPrintComparison(const std::string &reference, const char *referenceLabel)
{
    return {std::string("snprintf_s ") + Case::label, printBenchName<Case>("snprintf_s"), reference, referenceLabel,
            Case::beatsPeers ? std::optional<double>(kPeerGoal) : std::nullopt, true};
}

void addStbPrintRows(BenchPlan &plan);
void addFmtPrintRows(BenchPlan &plan);

} // namespace kxbench

#endif
