#include "bench_plan.h"

#include <utility>

namespace kxbench {

void BenchPlan::measure(const std::string &name, std::function<void(benchmark::State &)> body)
{
    if (!measured_.insert(name).second) {
        return;
    }
    benchmark::RegisterBenchmark(name.c_str(), std::move(body))->Unit(benchmark::kNanosecond);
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
