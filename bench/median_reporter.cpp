/*
 * Passes each batch of runs to the console report, then files its times and errors by benchmark
 * name for later lookup, preferring a reported median to one worked out from single runs.
 */
#include "median_reporter.h"

#include <algorithm>

namespace kxbench {

void MedianReporter::ReportRuns(const std::vector<Run> &runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run &run : runs) {
        // run_name leaves out the "_median" kind of suffix that the console adds, so single runs
        // and aggregates of a benchmark share one key.
        const std::string name = run.run_name.str();
        if (run.error_occurred) {
            failures_[name] = run.error_message;
            continue;
        }
        // The adjusted time is per iteration in the run's own unit: 2 microseconds become 2 * 1e9
        // / 1e6 = 2000 ns.
        const double ns = run.GetAdjustedRealTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
        if (run.run_type == Run::RT_Aggregate) {
            if (run.aggregate_name == "median") {
                medians_[name] = ns;
            }
        } else {
            samples_[name].push_back(ns);
        }
    }
}

std::optional<double> MedianReporter::medianNs(const std::string &name) const
{
    if (auto found = medians_.find(name); found != medians_.end()) {
        return found->second;
    }
    auto found = samples_.find(name);
    if (found == samples_.end() || found->second.empty()) {
        return std::nullopt;
    }
    std::vector<double> sorted = found->second;
    std::sort(sorted.begin(), sorted.end());
    // Four samples 1, 2, 3, 4 give middle 2, and the median is the mean of elements 1 and 2, which
    // is 2.5.
    const std::size_t middle = sorted.size() / 2;
    return sorted.size() % 2 != 0 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

std::string MedianReporter::failure(const std::string &name) const
{
    auto found = failures_.find(name);
    return found == failures_.end() ? std::string() : found->second;
}

} // namespace kxbench
