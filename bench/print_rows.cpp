// Bounded printing: ours against the C library's snprintf on each case, and
// against every installed peer.
#include "print_rows.h"

#include <cstdio>
#include <string>

#include "kxbounds.h"
#include "print_cases.h"
#include "timed_prints.h"

namespace kxbench {
namespace {

// A status line of the display path at its longest: words and spaces,
// kLongTextLength bytes of them.
const char *longText()
{
    // Built on the first call and kept for the life of the program, so the pointer that
    // printValues() stores in its own static stays valid.
    static const std::string text = [] {
        const std::string words = "panel mode gamma colour temperature backlight frame rate ";
        std::string made;
        while (made.size() < kLongTextLength) {
            made += words;
        }
        // The loop adds whole phrases and so may overshoot; the cut makes the length exactly
        // kLongTextLength, even if that ends the text inside a word.
        made.resize(kLongTextLength);
        return made;
    }();
    return text.c_str();
}

const int kPointee = 0;

} // namespace

const PrintValues &printValues()
{
    // expectedText() prints from this one set and timePrint() copies it, so the expected and the
    // timed text, the pointer's digits included, come from equal values. Designated initialisers
    // must keep the order in which PrintValues declares its fields.
    static const PrintValues values = {
        .small = 42,
        .shortText = "ab",
        .id = 7031,
        .name = "panel0",
        .hex = 0xbeefu,
        .big = 1234567890123456789ull,
        .pointer = &kPointee,
        .letter = 'Z',
        .longText = longText(),
        .sixDigits = {123456, 654321, 100000, 999999},
        .largest = 18446744073709551615ull,
        .real = 3.14159,
        .realLarge = 1234567.891,
        .avogadro = 6.02214076e23,
        .tenth = 0.1,
        .third = 1.0 / 3.0,
    };
    return values;
}

void addPrintRows(BenchPlan &plan, const PeerLibrary &peer, const BaselineModule &baseline)
{
    forEachPrintCase([&plan, &peer, &baseline]<typename Case>() {
        // Computed once per case while the rows are being registered; each closure below captures
        // its own copy, because this local ends with the lambda's call.
        const std::string expected = expectedText<Case>();
        const std::string plain = printBenchName<Case>("snprintf");
        const std::string ours = printBenchName<Case>("snprintf_s");
        auto printPlain = [](PlainPrint function, char *dest, std::size_t size, const PrintValues &values) {
            return Case::print(PlainPrinter{function, dest, size}, values);
        };
        // BoundedPrinter also passes a count of size - 1, so a 512-byte buffer gives a count of
        // 511.
        auto printBounded = [](BoundedPrint function, char *dest, std::size_t size, const PrintValues &values) {
            return Case::print(BoundedPrinter{function, dest, size}, values);
        };
        plan.measure(plain, [expected, printPlain](benchmark::State &state) {
            timePrint(state, PlainPrint{std::snprintf}, expected, printPlain);
        });
        plan.measure(ours, [expected, printBounded](benchmark::State &state) {
            timePrint(state, BoundedPrint{snprintf_s}, expected, printBounded);
        });
        plan.compare({std::string("snprintf_s ") + Case::label, ours, plain, "snprintf", Case::goal, false});

        // A null pointer here leaves out both the row and its comparison. The baseline takes the
        // same arguments as ours, count included, so printBounded serves it too.
        if (baseline.snprintfS != nullptr) {
            const std::string before = printBenchName<Case>("baseline:snprintf_s");
            plan.measure(before, [expected, printBounded, function = baseline.snprintfS](benchmark::State &state) {
                timePrint(state, function, expected, printBounded);
            });
            // No goal is set against the baseline: only the ratio is of interest.
            plan.compare({std::string("snprintf_s ") + Case::label, ours, before, "baseline", std::nullopt, false});
        }

        if (peer.snprintfS != nullptr) {
            const std::string theirs = printBenchName<Case>("safec:snprintf_s");
            // This peer's function takes no separate count, hence printPlain despite the _s in its
            // name. The init-capture copies the pointer, so the closure keeps no reference to
            // `peer`.
            plan.measure(theirs, [expected, printPlain, function = peer.snprintfS](benchmark::State &state) {
                timePrint(state, function, expected, printPlain);
            });
            plan.compare(peerPrintComparison<Case>(theirs, "safec snprintf_s"));
        }
    });

#if KX_BENCH_WITH_STB
    // The function's file is compiled only when the peer is installed, so an unconditional call
    // would fail to link.
    addStbPrintRows(plan);
#else
    plan.note("stb_sprintf.h (libstb-dev) was not found when the bench was configured: the stbsp_snprintf rows are "
              "skipped");
#endif
#if KX_BENCH_WITH_FMT
    addFmtPrintRows(plan);
#else
    plan.note("fmt (libfmt-dev) was not found when the bench was configured: the fmt::format_to_n rows are skipped");
#endif
}

} // namespace kxbench
