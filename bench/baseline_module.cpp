/*
 * Opens another build of the module with dlopen and turns its snprintf_s into a typed pointer for
 * the print rows.
 */
#include "baseline_module.h"

#include <dlfcn.h>

#include "loaded_function.h"

namespace kxbench {

bool loadBaselineModule(const char *path, BaselineModule *baseline, std::string *error)
{
    // RTLD_LOCAL: the module linked into the program keeps its own names.
    void *handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        // dlerror may return null, and appending a null char pointer to a std::string is
        // undefined, so the path stands in for the reason.
        const char *reason = dlerror();
        *error = std::string("cannot open the baseline module: ") + (reason != nullptr ? reason : path);
        return false;
    }
    void *print = dlsym(handle, "snprintf_s");
    if (print == nullptr) {
        *error = std::string(path) + " exports no snprintf_s";
        return false;
    }
    // The handle is left open, because the pointer is valid only while the library stays mapped.
    baseline->snprintfS = asFunction<BoundedPrint>(print);
    return true;
}

} // namespace kxbench
