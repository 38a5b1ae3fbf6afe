// Formatted input: the engine on a string source against the C library's
// sscanf, and fscanf_s against fscanf over a whole file, each also against
// the peer's entry where it has a plain one.
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "bench_rows.h"
#include "kxbounds.h"
#include "timed_scans.h"

namespace kxbench {
namespace {

// Keeps the peer's bench names apart from ours, since medians are looked up by name:
// "safec:fscanf_s/file" beside "fscanf_s/file".
constexpr const char *kPeerPrefix = "safec:";

// Each case scans its text with one format: ours with a size after each
// string destination, the others without.
struct FourFields {
    // The key ends the bench name and the label goes into the table row. The label is not used for
    // scanning, so a changed format must be changed in the label and in both scan calls.
    static constexpr const char *key = "four";
    static constexpr const char *label = "%d %s %x %f";
    static constexpr const char *text = "12345 hello 0x1f 3.5";
    static constexpr double goal = 0.45;
    static int bounded(StringScan scan, const char *input, ScanTargets &t)
    {
        // The size follows its string destination directly, and the cast matters: arguments to a
        // variadic function are not converted to a expected type, and sizeof yields a size_t,
        // which can be wider than unsigned.
        return scan(input, "%d %s %x %f", &t.number, t.word, static_cast<unsigned>(sizeof t.word), &t.hex, &t.real);
    }
    static int plain(StringScan scan, const char *input, ScanTargets &t)
    {
        return scan(input, "%d %s %x %f", &t.number, t.word, &t.hex, &t.real);
    }
    static bool isRight(int result, const ScanTargets &t)
    {
        // The result counts the stored fields, so all four must have been converted. Comparing the
        // float with == is sound here because 3.5 has an exact binary form.
        return result == 4 && t.number == 12345 && std::strcmp(t.word, "hello") == 0 && t.hex == 0x1f &&
               t.real == 3.5f;
    }
};

// With no string destination there is no size to pass, so both forms make the same call; both must
// exist because addStringScanRows names each of them.
struct OneNumber {
    static constexpr const char *key = "d";
    static constexpr const char *label = "%d";
    static constexpr const char *text = "12345";
    static constexpr double goal = 0.45;
    static int bounded(StringScan scan, const char *input, ScanTargets &t)
    {
        return scan(input, "%d", &t.number);
    }
    static int plain(StringScan scan, const char *input, ScanTargets &t)
    {
        return scan(input, "%d", &t.number);
    }
    static bool isRight(int result, const ScanTargets &t)
    {
        return result == 1 && t.number == 12345;
    }
};

// The width allows 63 characters plus a terminator, so the format needs a 64-byte destination. The
// plain form has this width as its only bound.
struct OneWord {
    static constexpr const char *key = "s63";
    static constexpr const char *label = "%63s";
    static constexpr const char *text = "hello";
    static constexpr double goal = 0.40;
    static int bounded(StringScan scan, const char *input, ScanTargets &t)
    {
        return scan(input, "%63s", t.word, static_cast<unsigned>(sizeof t.word));
    }
    static int plain(StringScan scan, const char *input, ScanTargets &t)
    {
        return scan(input, "%63s", t.word);
    }
    static bool isRight(int result, const ScanTargets &t)
    {
        return result == 1 && std::strcmp(t.word, "hello") == 0;
    }
};

// Joins library and case, giving for example "sscanf/four" or "safec:sscanf_s/d".
template <typename Case>
std::string scanBenchName(const std::string &library)
{
    return library + "/" + Case::key;
}

// Registers one case for sscanf, ours and, when present, the peer. The runs share Case::text and
// Case::isRight, so they are held to the same answer and differ only in the function and the
// argument form.
template <typename Case>
void addStringScanRows(BenchPlan &plan, const PeerLibrary &peer)
{
    const std::string row = std::string("SecInputS ") + Case::label;
    const std::string ours = scanBenchName<Case>("SecInputS");
    const std::string plain = scanBenchName<Case>("sscanf");
    const StringScan plainScan = std::sscanf;

    plan.measure(plain, [plainScan](benchmark::State &state) {
        timeStringScan(state, plainScan, Case::text, Case::plain, Case::isRight);
    });
    plan.measure(ours, [](benchmark::State &state) {
        // The SecInputS row goes through scanString, so its time includes the strlen and the
        // setting up of the stream record on each call.
        timeStringScan(state, StringScan{scanString}, Case::text, Case::bounded, Case::isRight);
    });
    plan.compare({row, ours, plain, "sscanf", Case::goal, false});

    if (peer.sscanfS != nullptr) {
        const std::string theirs = scanBenchName<Case>(std::string(kPeerPrefix) + "sscanf_s");
        plan.measure(theirs, [scan = peer.sscanfS](benchmark::State &state) {
            // The peer is given the plain form, without sizes after string destinations.
            timeStringScan(state, scan, Case::text, Case::plain, Case::isRight);
        });
        plan.compare({row, ours, theirs, "safec sscanf_s", kPeerGoal, true});
    }
}

void addFileScanRows(BenchPlan &plan, const PeerLibrary &peer)
{
    const char *row = "fscanf_s %d %d per line";
    const FileScan plainScan = std::fscanf;
    // Passed as the comparison's calls per iteration, so the table shows time per line. If a file
    // had 1000 lines and one iteration took 200000 ns, the row would read 200.00; the ratio is
    // unaffected.
    const double lines = static_cast<double>(kNumberFileLines);

    plan.measure("fscanf/file", [plainScan](benchmark::State &state) { timeFileScan(state, plainScan); });
    plan.measure("fscanf_s/file", [](benchmark::State &state) { timeFileScan(state, FileScan{fscanf_s}); });
    plan.compare({row, "fscanf_s/file", "fscanf/file", "fscanf", kFileScanGoal, false, lines});

    if (peer.fscanfS != nullptr) {
        const std::string theirs = std::string(kPeerPrefix) + "fscanf_s/file";
        plan.measure(theirs, [scan = peer.fscanfS](benchmark::State &state) { timeFileScan(state, scan); });
        // The true asks for a ratio strictly below kPeerGoal, while the row against fscanf also
        // accepts a ratio equal to its goal.
        plan.compare({row, "fscanf_s/file", theirs, "safec fscanf_s", kPeerGoal, true, lines});
    }
}

} // namespace

// The explicit template arguments are the list of string cases: a new case struct is measured only
// once it is added here, and it must supply key, label, text, goal, bounded, plain and isRight.
void addScanRows(BenchPlan &plan, const PeerLibrary &peer)
{
    addStringScanRows<FourFields>(plan, peer);
    addStringScanRows<OneNumber>(plan, peer);
    addStringScanRows<OneWord>(plan, peer);
    addFileScanRows(plan, peer);
}

} // namespace kxbench
