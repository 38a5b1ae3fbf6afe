// Another build of the module, named with --baseline=PATH, timed beside this
// build's in the same run: a change is then judged against the tree it
// changes, both sides interleaved on the same core at the same moment,
// rather than by two runs minutes apart on a machine whose speed drifts.
// Opened into its own local scope, as the peer library is, since it exports
// the same names as the module linked into the program.
#ifndef KX_BENCH_BASELINE_MODULE_H
#define KX_BENCH_BASELINE_MODULE_H

#include <string>

#include "call_shapes.h"

namespace kxbench {

struct BaselineModule {
    // Null when no baseline was named.
    BoundedPrint snprintfS = nullptr;
};

// Opens the module at `path` and resolves its entries.  Returns false, with
// the reason in *error, when it cannot be opened or lacks an entry.
bool loadBaselineModule(const char *path, BaselineModule *baseline, std::string *error);

} // namespace kxbench

#endif
