/*
 * Collects the registered benchmarks and the rows that compare them. When instructions are
 * counted, measure wraps each body at registration, so the counting mode must be set before the
 * first call to it. fixIterations reads the finished comparisons, so it has to come after the last
 * compare.
 */
#include "bench_plan.h"

#include <algorithm>
#include <utility>

#include "instruction_count.h"

namespace kxbench {

void BenchPlan::measure(const std::string &name, std::function<void(benchmark::State &)> body)
{
    if (measured_.count(name) != 0) {
        return;
    }
    if (countedCalls_ > 0) {
        body = [name, body = std::move(body)](benchmark::State &state) {
            body(state);
            writeInstructionCount(name, state.iterations());
        };
    }
    measured_[name] = benchmark::RegisterBenchmark(name.c_str(), std::move(body))->Unit(benchmark::kNanosecond);
}

void BenchPlan::fixIterations()
{
    if (countedCalls_ == 0) {
        return;
    }
    for (const auto &[name, benchmark] : measured_) {
        double callsPerIteration = 1;
        // A benchmark may stand in several comparisons, as a shared reference does; the largest
        // call count among them decides.
        for (const Comparison &c : comparisons_) {
            if (c.ours == name || c.reference == name) {
                callsPerIteration = std::max(callsPerIteration, c.callsPerIteration);
            }
        }
        // With 2000 counted calls and 300 calls per iteration, 6.67 is cut to 6 iterations. One
        // iteration of more than 2000 calls would give 0, which the next line raises to 1.
        const auto iterations = static_cast<benchmark::IterationCount>(static_cast<double>(countedCalls_) /
                                                                        callsPerIteration);
        benchmark->Iterations(std::max<benchmark::IterationCount>(iterations, 1));
    }
}

void BenchPlan::compare(Comparison comparison)
{
    comparisons_.push_back(std::move(comparison));
}

void BenchPlan::note(std::string line)
{
    notes_.push_back(std::move(line));
}

} // namespace kxbench
