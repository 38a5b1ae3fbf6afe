// kxbench: the module's bounded entries against the C library's calls (and
// the peer bounds-checking library's, where installed), side by side in one
// run, closed by a table of median ratios against their goals.
//
// Any Google Benchmark flag may be given; these defaults come first, so a
// flag on the command line overrides them.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <vector>

#include "bench_plan.h"
#include "bench_rows.h"
#include "median_reporter.h"
#include "peer_library.h"
#include "ratio_table.h"

namespace {

// Nine repetitions give a steady median; short ones keep the whole run well
// under a minute.  Interleaving the repetitions spreads any drift of the
// machine over ours and the reference alike.
char kRepetitions[] = "--benchmark_repetitions=9";
char kMinTime[] = "--benchmark_min_time=0.03";
char kAggregatesOnly[] = "--benchmark_display_aggregates_only=true";
char kInterleave[] = "--benchmark_enable_random_interleaving=true";

} // namespace

int main(int argc, char **argv)
{
    std::vector<char *> args = {argv[0], kRepetitions, kMinTime, kAggregatesOnly, kInterleave};
    args.insert(args.end(), argv + 1, argv + argc);
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) {
        return 1;
    }

    kxbench::PeerLibrary peer = kxbench::loadPeerLibrary();
    kxbench::BenchPlan plan;
    for (const std::string &line : peer.notes) {
        plan.note(line);
    }
    kxbench::addMemoryRows(plan, peer);
    kxbench::addStringRows(plan, peer);
    kxbench::addPrintRows(plan, peer);
    kxbench::addScanRows(plan, peer);

    kxbench::MedianReporter reporter(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_Color
                                                           : benchmark::ConsoleReporter::OO_None);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::fflush(stdout);
    kxbench::printRatioTable(plan, reporter, stdout);
    benchmark::Shutdown();
    return 0;
}
