// The C library's definition of a function that a test program defines
// itself in order to count the calls that bind to it.  Looked up on first
// use: static constructors may call the function before main.
#ifndef KX_TESTS_NEXT_DEFINITION_H
#define KX_TESTS_NEXT_DEFINITION_H

#include <dlfcn.h>

#include <cstdlib>

template <typename Function> Function NextDefinition(const char *name)
{
    void *found = dlsym(RTLD_NEXT, name);
    if (found == nullptr) {
        std::abort();
    }
    return reinterpret_cast<Function>(found);
}

#endif
