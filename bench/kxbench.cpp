// kxbench: the module's bounded entries against the C library's calls (and
// the peer bounds-checking library's, where installed), side by side in one
// run, closed by a table of median ratios against their goals.
//
// Any Google Benchmark flag may be given; these defaults come first, so a
// flag on the command line overrides them.
//
// With --instructions (under callgrind, as scripts/run-bench.sh
// --instructions runs it), the print and scan rows instead run once each for
// a fixed number of calls, each writing its instruction count, and the run
// ends with the rows' pairs of benchmarks for the script to set side by side.
//
// With --baseline=PATH (anywhere among the arguments), the print rows also
// time the snprintf_s of another build of the module, PATH, beside this
// build's (see baseline_module.h).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "baseline_module.h"
#include "bench_plan.h"
#include "bench_rows.h"
#include "instruction_count.h"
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

// Counting: enough calls that a loop's start and end cost a fraction of an
// instruction per call, few enough to stay quick under callgrind.
constexpr benchmark::IterationCount kCountedCalls = 2000;
char kCountedRows[] =
    "--benchmark_filter=^(snprintf|snprintf_s|baseline:snprintf_s|SecInputS|sscanf|fscanf|fscanf_s)/|^call_floor";

// One line per row, tab-separated: the row, the reference's label, our
// benchmark, the reference's and the calls that one iteration makes.
void printCountedPairs(const kxbench::BenchPlan &plan)
{
    for (const kxbench::Comparison &c : plan.comparisons()) {
        std::printf("pair\t%s\t%s\t%s\t%s\t%.0f\n", c.row.c_str(), c.referenceLabel.c_str(), c.ours.c_str(),
                    c.reference.c_str(), c.callsPerIteration);
    }
    std::printf("floor\t%s\n", plan.callFloor().c_str());
}

constexpr const char kBaselineFlag[] = "--baseline=";

// Takes --baseline=PATH out of the arguments, which Google Benchmark would
// refuse, and returns PATH; null when it is not given.
const char *takeBaselinePath(int *argc, char **argv)
{
    const char *path = nullptr;
    int kept = 1;
    for (int i = 1; i < *argc; ++i) {
        if (std::strncmp(argv[i], kBaselineFlag, sizeof kBaselineFlag - 1) == 0) {
            path = argv[i] + sizeof kBaselineFlag - 1;
        } else {
            argv[kept++] = argv[i];
        }
    }
    *argc = kept;
    return path;
}

} // namespace

int main(int argc, char **argv)
{
    kxbench::BaselineModule baseline;
    if (const char *path = takeBaselinePath(&argc, argv)) {
        std::string error;
        if (!kxbench::loadBaselineModule(path, &baseline, &error)) {
            std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
            return 1;
        }
    }
    const bool counting = argc > 1 && std::strcmp(argv[1], "--instructions") == 0;
    if (counting) {
        if (!kxbench::canCountInstructions()) {
            std::fprintf(stderr, "%s: --instructions counts only under callgrind, with callgrind's header at build "
                                 "time (scripts/run-bench.sh --instructions)\n",
                         argv[0]);
            return 1;
        }
        --argc;
        ++argv;
    }
    std::vector<char *> args = {argv[0]};
    if (counting) {
        args.push_back(kCountedRows);
    } else {
        args.insert(args.end(), {kRepetitions, kMinTime, kAggregatesOnly, kInterleave});
    }
    args.insert(args.end(), argv + 1, argv + argc);
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) {
        return 1;
    }

    kxbench::PeerLibrary peer = kxbench::loadPeerLibrary();
    kxbench::BenchPlan plan;
    if (counting) {
        plan.countInstructions(kCountedCalls);
    }
    for (const std::string &line : peer.notes) {
        plan.note(line);
    }
    kxbench::addMemoryRows(plan, peer);
    kxbench::addStringRows(plan, peer);
    kxbench::addPrintRows(plan, peer, baseline);
    kxbench::addScanRows(plan, peer);
    plan.fixIterations();

    kxbench::MedianReporter reporter(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_Color
                                                           : benchmark::ConsoleReporter::OO_None);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::fflush(stdout);
    if (counting) {
        printCountedPairs(plan);
    } else {
        kxbench::printRatioTable(plan, reporter, stdout);
    }
    benchmark::Shutdown();
    return 0;
}
