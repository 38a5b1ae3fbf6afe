// What one run measures: the benchmarks registered with Google Benchmark and
// the comparisons between them that the closing table reports.
#ifndef KX_BENCH_BENCH_PLAN_H
#define KX_BENCH_BENCH_PLAN_H

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kxbench {

// One row of the closing table: ours against a reference, median to median.
struct Comparison {
    std::string row;            // what the row shows, e.g. "memset_s/16"
    std::string ours;           // benchmark name of our call
    std::string reference;      // benchmark name of the reference call
    std::string referenceLabel; // the reference as the table names it, e.g. "memset"
    std::optional<double> goal; // largest acceptable ratio ours / reference; none: ratio only
    bool strictlyBelow;         // the ratio must stay under the goal, not reach it
    // Calls that one iteration of both sides makes, e.g. the lines of a
    // file scanned whole: the table shows the time of one of them.
    double callsPerIteration = 1;
};

class BenchPlan {
public:
    // Registers `body` under `name` once; a second call with the same name
    // reuses the first registration, so rows may share a reference.
    void measure(const std::string &name, std::function<void(benchmark::State &)> body);
    void compare(Comparison comparison);
    // A line printed with the table, e.g. why some rows are missing.
    void note(std::string line);
    // Names the benchmark whose median is the least any timed call can cost.
    void callFloor(std::string name) { callFloor_ = std::move(name); }
    // Counting instructions instead of timing: set before any row is
    // measured.  Each benchmark then runs once, for about `calls` calls, and
    // writes its instruction count when it ends.
    void countInstructions(benchmark::IterationCount calls) { countedCalls_ = calls; }
    // When counting: fixes the iterations of each benchmark from the calls
    // that one iteration makes (a whole file scan is many); after every row
    // is added.
    void fixIterations();

    const std::vector<Comparison> &comparisons() const { return comparisons_; }
    const std::vector<std::string> &notes() const { return notes_; }
    const std::string &callFloor() const { return callFloor_; }

private:
    std::map<std::string, benchmark::internal::Benchmark *> measured_;
    benchmark::IterationCount countedCalls_ = 0;
    std::vector<Comparison> comparisons_;
    std::vector<std::string> notes_;
    std::string callFloor_;
};

} // namespace kxbench

#endif
