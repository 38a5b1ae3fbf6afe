/*
 * Turns the plan's comparisons and the collected medians into a text table, followed by totals,
 * the call floor and the notes. For each comparison it looks up both medians by bench name, then
 * prints either the reason there is no ratio or the times, the ratio and the verdict. Each row
 * lands in one of four counters, and the missed one is returned to the caller. The medians must
 * therefore be complete before the table is printed.
 */
#include "ratio_table.h"

#include <string>

namespace kxbench {
namespace {

// Wide enough for "snprintf_s %.3f 1234567.891" and "fmt::format_to_n".
constexpr const char *kRowFormat = "%-27s %-18s %10s %10s %7s %8s  %s\n";
// The columns before the result take 27+1+18+1+10+1+10+1+7+1+8+2 = 87 characters, and four more
// cover PASS or MISS. Change it together with kRowFormat.
constexpr std::size_t kRuleWidth = 91;

void printRule(std::FILE *out)
{
    std::fprintf(out, "%s\n", std::string(kRuleWidth, '-').c_str());
}

// Why a row has no ratio: a side failed its check, or was not run at all.
std::string whyUnmeasured(const Comparison &row, const MedianReporter &results)
{
    // Ours is asked first, so when both sides failed the row names ours.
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
    int ungoaled = 0;
    // 0 when the floor was not measured.
    const double floorNs = plan.callFloor().empty() ? 0.0 : results.medianNs(plan.callFloor()).value_or(0.0);

    std::fprintf(out, "\nMedian time per call, ours against the reference\n");
    printRule(out);
    std::fprintf(out, kRowFormat, "row", "reference", "ours ns", "ref ns", "ratio", "goal", "result");
    printRule(out);
    for (const Comparison &row : plan.comparisons()) {
        const auto ours = results.medianNs(row.ours);
        const auto reference = results.medianNs(row.reference);
        // A reference of zero would make the division below meaningless, so it is treated like a
        // missing median.
        if (!ours || !reference || *reference <= 0) {
            ++unmeasured;
            std::fprintf(out, kRowFormat, row.row.c_str(), row.referenceLabel.c_str(), "-", "-", "-", "-",
                         whyUnmeasured(row, results).c_str());
            continue;
        }
        const double oursPerCall = *ours / row.callsPerIteration;
        const double referencePerCall = *reference / row.callsPerIteration;
        // The ratio needs no per-call scaling, because the same divisor applies to both sides and
        // cancels out.
        const double ratio = *ours / *reference;
        char oursText[16];
        char referenceText[16];
        char ratioText[16];
        std::snprintf(oursText, sizeof oursText, "%.2f", oursPerCall);
        std::snprintf(referenceText, sizeof referenceText, "%.2f", referencePerCall);
        std::snprintf(ratioText, sizeof ratioText, "%.3f", ratio);
        // A row without a goal still shows its times and ratio, but leaves before the verdict, so
        // it is neither met nor missed.
        if (!row.goal) {
            ++ungoaled;
            std::fprintf(out, kRowFormat, row.row.c_str(), row.referenceLabel.c_str(), oursText, referenceText,
                         ratioText, "-", "-");
            continue;
        }
        const double goal = *row.goal;
        // With a goal of 0.50, a ratio of exactly 0.50 passes an inclusive row and misses a strict
        // one.
        const bool pass = row.strictlyBelow ? ratio < goal : ratio <= goal;
        (pass ? met : missed) += 1;
        char goalText[16];
        std::snprintf(goalText, sizeof goalText, "%s%.2f", row.strictlyBelow ? "<" : "<=", goal);
        // A target below the cost of an empty call is out of reach for any
        // called function; say so, as that miss is the machine's, not ours.
        const bool belowFloor = goal * referencePerCall < floorNs;
        // For example, a goal of 0.45 against a 2.00 ns reference asks for 0.90 ns; with a floor
        // of 1.20 ns a miss gets the longer text. It still counts as missed.
        std::fprintf(out, kRowFormat, row.row.c_str(), row.referenceLabel.c_str(), oursText, referenceText,
                     ratioText, goalText, pass ? "PASS" : belowFloor ? "MISS (target below the call floor)" : "MISS");
    }
    printRule(out);
    std::fprintf(out, "goals: %d met, %d missed, %d not measured, %d rows without a goal\n", met, missed, unmeasured,
                 ungoaled);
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
