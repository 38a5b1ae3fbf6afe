#include "ratio_table.h"

#include <string>

namespace kxbench {
namespace {

void printRule(std::FILE *out)
{
    std::fprintf(out, "%s\n", std::string(84, '-').c_str());
}

// Why a row has no ratio: a side failed its check, or was not run at all.
std::string whyUnmeasured(const Comparison &row, const MedianReporter &results)
{
    for (const std::string *side : {&row.ours, &row.reference}) {
        if (std::string error = results.failure(*side); !error.empty()) {
            return *side + ": " + error;
        }
    }
    return "not run (filtered out)";
}

} // namespace

int printRatioTable(const BenchPlan &plan, const MedianReporter &results, std::FILE *out)
{
    int met = 0;
    int missed = 0;
    int unmeasured = 0;
    // 0 when the floor was not measured.
    const double floorNs = plan.callFloor().empty() ? 0.0 : results.medianNs(plan.callFloor()).value_or(0.0);

    std::fprintf(out, "\nMedian time per call, ours against the reference\n");
    printRule(out);
    std::fprintf(out, "%-22s %-16s %10s %10s %7s %8s  %s\n", "row", "reference", "ours ns", "ref ns", "ratio", "goal",
                 "result");
    printRule(out);
    for (const Comparison &row : plan.comparisons()) {
        const auto ours = row.ours.empty() ? std::nullopt : results.medianNs(row.ours);
        const auto reference = results.medianNs(row.reference);
        if (!ours || !reference || *reference <= 0) {
            ++unmeasured;
            std::fprintf(out, "%-22s %-16s %10s %10s %7s %8s  %s\n", row.row.c_str(), row.referenceLabel.c_str(),
                         "-", "-", "-", "-", whyUnmeasured(row, results).c_str());
            continue;
        }
        const double ratio = *ours / *reference;
        const bool pass = row.strictlyBelow ? ratio < row.goal : ratio <= row.goal;
        (pass ? met : missed) += 1;
        char goal[16];
        std::snprintf(goal, sizeof goal, "%s%.2f", row.strictlyBelow ? "<" : "<=", row.goal);
        // A target below the cost of an empty call is out of reach for any
        // called function; say so, as that miss is the machine's, not ours.
        const bool belowFloor = row.goal * *reference < floorNs;
        std::fprintf(out, "%-22s %-16s %10.2f %10.2f %7.3f %8s  %s\n", row.row.c_str(), row.referenceLabel.c_str(),
                     *ours, *reference, ratio, goal,
                     pass ? "PASS" : belowFloor ? "MISS (target below the call floor)" : "MISS");
    }
    printRule(out);
    std::fprintf(out, "goals: %d met, %d missed, %d not measured\n", met, missed, unmeasured);
    if (floorNs > 0) {
        std::fprintf(out, "call floor: %.2f ns per call of an empty four-argument library function through the same loop\n",
                     floorNs);
    }
    for (const std::string &line : plan.notes()) {
        std::fprintf(out, "note: %s\n", line.c_str());
    }
    return missed;
}

} // namespace kxbench
