// Concatenation and tokenising: ours against the C library's nearest call,
// and against the peer's bounded entries.
#include <cstring>
#include <string>

#include "bench_rows.h"
#include "kxbounds.h"
#include "timed_calls.h"

namespace kxbench {

void addStringRows(BenchPlan &plan, const PeerLibrary &peer)
{
    const PlainConcat plainConcat = std::strncat;
    // strtok_r is a POSIX function, not part of the C++ library, hence the global qualifier. It
    // has the same shape as our strtok_s, so one timing function serves both.
    const ContextTokeniser plainTokeniser = ::strtok_r;

    plan.measure("strncat", [plainConcat](benchmark::State &state) { timePlainConcat(state, plainConcat); });
    plan.measure("strncat_s", [](benchmark::State &state) { timeBoundedConcat(state, strncat_s); });
    // The first string is the table's row name, the next two are bench names that must match those
    // given to measure, and the fourth is the reference's label.
    plan.compare({"strncat_s", "strncat_s", "strncat", "strncat", kConcatGoal, false});

    plan.measure("strtok_r", [plainTokeniser](benchmark::State &state) { timeContextTokeniser(state, plainTokeniser); });
    plan.measure("strtok_s", [](benchmark::State &state) { timeContextTokeniser(state, strtok_s); });
    plan.compare({"strtok_s", "strtok_s", "strtok_r", "strtok_r", kTokeniserGoal, false});

    if (peer.strncatS != nullptr) {
        plan.measure("safec:strncat_s", [concat = peer.strncatS](benchmark::State &state) { timeBoundedConcat(state, concat); });
        plan.compare({"strncat_s", "strncat_s", "safec:strncat_s", "safec strncat_s",
                      kPeerGoal, true});
    }
    // The peer's strtok_s also takes a pointer to a remaining count, so it needs
    // timeCountedTokeniser instead of the loop used for ours.
    if (peer.strtokS != nullptr) {
        plan.measure("safec:strtok_s", [tokenise = peer.strtokS](benchmark::State &state) { timeCountedTokeniser(state, tokenise); });
        plan.compare({"strtok_s", "strtok_s", "safec:strtok_s", "safec strtok_s",
                      kPeerGoal, true});
    }
}

} // namespace kxbench
