// Fills and copies: each bounded entry against the C library's call at the
// same count, and the plain bounded entries against their floors and the
// peer's.
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "bench_rows.h"
#include "kxbounds.h"
#include "timed_calls.h"

// The floors of the plain bounded fill and copy (floor_library.cpp).
extern "C" int kxbench_fill_floor(void *dest, std::size_t destSize, int c, std::size_t count);
extern "C" int kxbench_copy_floor(void *dest, std::size_t destSize, const void *src, std::size_t count);

namespace kxbench {
namespace {

// Keeps the peer's benchmarks apart from ours, which share the entry name. The plan reuses the
// first registration of a name, so without the prefix memset_s/16 would be compared with itself.
constexpr const char *kPeerPrefix = "safec:";
constexpr const char *kFloorPrefix = "floor:";

// One bounded entry with its goal and the counts to time it at. The entry's pointer type is the
// parameter, so an entry and its floor must share one signature and can run through the same
// timing loop.
template <typename Entry>
struct Series {
    const char *name;
    Entry entry;
    double goal;
    std::vector<std::size_t> counts;
    // The same contract's floor, where the entry has one: the ratio shows
    // what the entry costs beyond the least that its tests and its call can.
    Entry floor = nullptr;
};

// The small counts of the size-specialised entries: every path of the
// straight-line code, from a single byte to the largest count it takes.
const std::vector<std::size_t> kSmallFillCounts = {1, 7, 8, 13, 16, 31, 32};
const std::vector<std::size_t> kSmallCopyCounts = {8, 16, 24, 32, 40, 48, 56, 64};
const std::vector<std::size_t> kPlainFillCounts = {16, 32, 256, 4096};
// Keep zero out of this list: the copy floor refuses a count of 0 before it reaches memcpy, so its
// row would time a refusal instead of a copy.
const std::vector<std::size_t> kPlainCopyCounts = {8, 13, 64, 256, 4096};

// Builds the key that ties a comparison to its measurements, e.g. memset and 16 give memset/16.
// Both must use the same spelling, as the plan finds benchmarks by name.
std::string named(const std::string &base, std::size_t count)
{
    return base + "/" + std::to_string(count);
}

void addFillRows(BenchPlan &plan, const PeerLibrary &peer)
{
    const PlainFill reference = std::memset;
    const Series<BoundedFill> series[] = {
        {"memset_s", memset_s, kPlainCallGoal, kPlainFillCounts, kxbench_fill_floor},
        {"memset_sOptAsm", memset_sOptAsm, kSmallBlockGoal, kSmallFillCounts},
        {"memset_sOptTc", memset_sOptTc, kSmallBlockGoal, kSmallFillCounts},
    };
    for (const auto &s : series) {
        for (std::size_t count : s.counts) {
            const std::string ours = named(s.name, count);
            const std::string plain = named("memset", count);
            // Several series share a count: memset/16 is asked for by all three, but only the
            // first request registers it, and the later rows compare against that same benchmark.
            plan.measure(plain, [reference, count](benchmark::State &state) { timePlainFill(state, reference, count); });
            plan.measure(ours, [fill = s.entry, count](benchmark::State &state) { timeBoundedFill(state, fill, count); });
            // The row takes our benchmark's name as its title. The final false lets a ratio that
            // equals the goal still meet it.
            plan.compare({ours, ours, plain, "memset", s.goal, false});
            if (s.floor != nullptr) {
                const std::string floor = named(std::string(kFloorPrefix) + s.name, count);
                plan.measure(floor, [fill = s.floor, count](benchmark::State &state) { timeBoundedFill(state, fill, count); });
                // No goal here: the ratio only shows what the entry costs beyond its floor.
                plan.compare({ours, ours, floor, "fill floor", std::nullopt, false});
            }
        }
    }
    if (peer.memsetS == nullptr) {
        return;
    }
    // Our side is not measured again. These rows rely on the series above having registered
    // memset_s at the same counts, so both loops must keep using the same list.
    for (std::size_t count : kPlainFillCounts) {
        const std::string ours = named("memset_s", count);
        const std::string theirs = named(std::string(kPeerPrefix) + "memset_s", count);
        plan.measure(theirs, [fill = peer.memsetS, count](benchmark::State &state) { timeBoundedFill(state, fill, count); });
        // With a goal of 1.00 and the strict flag set, a tie with the peer misses the goal.
        plan.compare({ours, ours, theirs, "safec memset_s", kPeerGoal, true});
    }
}

void addCopyRows(BenchPlan &plan, const PeerLibrary &peer)
{
    const PlainCopy reference = std::memcpy;
    const Series<BoundedCopy> series[] = {
        {"memcpy_s", memcpy_s, kPlainCallGoal, kPlainCopyCounts, kxbench_copy_floor},
        {"memcpy_sOptAsm", memcpy_sOptAsm, kSmallBlockGoal, kSmallCopyCounts},
        {"memcpy_sOptTc", memcpy_sOptTc, kSmallBlockGoal, kSmallCopyCounts},
    };
    for (const auto &s : series) {
        for (std::size_t count : s.counts) {
            const std::string ours = named(s.name, count);
            const std::string plain = named("memcpy", count);
            // As with the fills, counts such as 8 and 64 occur in all three series and share one
            // memcpy benchmark.
            plan.measure(plain, [reference, count](benchmark::State &state) { timePlainCopy(state, reference, count); });
            plan.measure(ours, [copy = s.entry, count](benchmark::State &state) { timeBoundedCopy(state, copy, count); });
            plan.compare({ours, ours, plain, "memcpy", s.goal, false});
            if (s.floor != nullptr) {
                const std::string floor = named(std::string(kFloorPrefix) + s.name, count);
                plan.measure(floor, [copy = s.floor, count](benchmark::State &state) { timeBoundedCopy(state, copy, count); });
                plan.compare({ours, ours, floor, "copy floor", std::nullopt, false});
            }
        }
    }
    if (peer.memcpyS == nullptr) {
        return;
    }
    // Relies on memcpy_s having been measured at these same counts by the loop above.
    for (std::size_t count : kPlainCopyCounts) {
        const std::string ours = named("memcpy_s", count);
        const std::string theirs = named(std::string(kPeerPrefix) + "memcpy_s", count);
        plan.measure(theirs, [copy = peer.memcpyS, count](benchmark::State &state) { timeBoundedCopy(state, copy, count); });
        plan.compare({ours, ours, theirs, "safec memcpy_s", kPeerGoal, true});
    }
}

} // namespace

void addMemoryRows(BenchPlan &plan, const PeerLibrary &peer)
{
    // The filter for counted runs in kxbench.cpp picks this benchmark by its name, so a rename
    // must be made there too. No fill or copy row matches that filter, so those are left out when
    // instructions are counted.
    plan.measure("call_floor", timeCallFloor);
    plan.callFloor("call_floor");
    addFillRows(plan, peer);
    addCopyRows(plan, peer);
}

} // namespace kxbench
