// The console report, plus a record of each benchmark's median time per call
// for the closing ratio table.
#ifndef KX_BENCH_MEDIAN_REPORTER_H
#define KX_BENCH_MEDIAN_REPORTER_H

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kxbench {

class MedianReporter : public benchmark::ConsoleReporter {
public:
    using benchmark::ConsoleReporter::ConsoleReporter;

    void ReportRuns(const std::vector<Run> &runs) override;

    // Median wall time of one call in nanoseconds; empty when the benchmark
    // did not run (filtered out) or failed.
    std::optional<double> medianNs(const std::string &name) const;
    // The error a benchmark stopped with, or empty.
    std::string failure(const std::string &name) const;

private:
    // The "median" aggregate, present whenever a benchmark was repeated.
    std::map<std::string, double> medians_;
    // Single runs, the only results when a benchmark was not repeated.
    std::map<std::string, std::vector<double>> samples_;
    std::map<std::string, std::string> failures_;
};

} // namespace kxbench

#endif
