// Definitions that take the module's calls: the platform log, the vendor
// status call, the exported fill and (outside the sanitizers) malloc.
#include "module_hooks.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstddef>

#include "kxbounds.h"
#include "sanitized_allocator.h"

ModuleHooks &module_hooks()
{
    static ModuleHooks hooks;
    return hooks;
}

void reset_module_hooks()
{
    module_hooks() = ModuleHooks{};
}

extern "C" int __android_log_print(int prio, const char *tag, const char *fmt, ...)
{
    module_hooks().log.push_back({prio, tag == nullptr, fmt != nullptr ? fmt : "(null format)"});
    return 1;
}

extern "C" int LcdSetDdicDbnStatus(void)
{
    ++module_hooks().dbnStatusCalls;
    return module_hooks().dbnStatusResult;
}

// The module clears its record through the exported memset_s; this takes
// that call and forwards it to the module's own definition unless a test
// asks for a failure.
extern "C" int memset_s(void *dest, size_t destSize, int c, size_t count)
{
    if (module_hooks().clearResultOverride != 0) {
        return module_hooks().clearResultOverride;
    }
    // Looked up on every call: each test loads the module afresh, and it may
    // come back at another address.
    using Fill = int (*)(void *, size_t, int, size_t);
    void *module = dlopen(KX_MODULE_PATH, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    auto real = reinterpret_cast<Fill>(dlsym(module, "memset_s"));
    const int result = real(dest, destSize, c, count);
    dlclose(module);
    return result;
}

#ifdef KX_SANITIZED_ALLOCATOR
bool allocation_failure_supported()
{
    return false;
}
#else
extern "C" void *__libc_malloc(size_t size);

extern "C" void *malloc(size_t size)
{
    ModuleHooks &hooks = module_hooks();
    if (hooks.failNextAllocation) {
        hooks.failNextAllocation = false;
        return nullptr;
    }
    return __libc_malloc(size);
}

bool allocation_failure_supported()
{
    return true;
}
#endif
