// What the test program observes of the module through the entry points
// that it defines in the module's place.
#ifndef KX_TESTS_MODULE_HOOKS_H
#define KX_TESTS_MODULE_HOOKS_H

#include <string>
#include <vector>

struct LoggedMessage {
    int priority;
    bool nullTag;
    std::string text;
};

struct ModuleHooks {
    std::vector<LoggedMessage> log;
    int dbnStatusCalls = 0;
    int dbnStatusResult = 0;
    bool failNextAllocation = false;
    int clearResultOverride = 0; // non-zero: memset_s returns it untouched
};

ModuleHooks &module_hooks();
void reset_module_hooks();

// Whether this build can make the C allocator fail on demand (it cannot
// under the sanitizers, whose allocator owns malloc).
bool allocation_failure_supported();

#endif
