// Which definition a call of wctomb or mbtowc by name reaches.  The module
// exports both under the C library's names.  Built two ways from this file:
//   KX_LINKS_MODULE      the program links the module, which comes before
//                        the C library in the lookup order: every call by
//                        name in the process reaches the module's;
//   otherwise            the program loads the module as the platform's
//                        loader does (RTLD_LOCAL): only the module's own
//                        calls reach its definitions, everyone else keeps
//                        the C library's, even once the module is global.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>

#include "kxbounds.h"

namespace {

// The file that defines the code at `address`, or "" when none does.
std::string DefiningFile(const void *address)
{
    Dl_info info{};
    if (address == nullptr || dladdr(address, &info) == 0 || info.dli_fname == nullptr) {
        return "";
    }
    return info.dli_fname;
}

bool IsModule(const std::string &file)
{
    return file.ends_with("/libkxdisplay.default.so");
}

// The definition that a lookup by name in the global scope finds: what a
// program or library that calls the name, without binding it itself, gets.
std::string GlobalDefinition(const char *name)
{
    return DefiningFile(dlsym(RTLD_DEFAULT, name));
}

#if defined(KX_LINKS_MODULE)

TEST(LibcNames, LinkedModuleAnswersEveryCallByName)
{
#if KX_SANITIZER_RUNTIME
    GTEST_SKIP() << "the sanitizer runtime in the program answers these names first";
#endif
    ASSERT_TRUE(IsModule(DefiningFile(reinterpret_cast<const void *>(&GetKxVantisVersion))));
    for (const char *name : {"wctomb", "mbtowc"}) {
        EXPECT_TRUE(IsModule(GlobalDefinition(name))) << name << " is " << GlobalDefinition(name);
    }
    EXPECT_TRUE(IsModule(DefiningFile(reinterpret_cast<const void *>(&wctomb))));
    EXPECT_TRUE(IsModule(DefiningFile(reinterpret_cast<const void *>(&mbtowc))));
}

#else

TEST(LibcNames, LoadedModuleServesOnlyItsOwnCalls)
{
    void *module = dlopen(KX_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    for (const char *name : {"wctomb", "mbtowc"}) {
        EXPECT_TRUE(IsModule(DefiningFile(dlsym(module, name)))) << name;
        EXPECT_FALSE(IsModule(GlobalDefinition(name))) << name << " is " << GlobalDefinition(name);
    }

    // Made global, the module comes after the C library in the lookup
    // order, which was loaded with the program.
    ASSERT_EQ(dlopen(KX_MODULE_PATH, RTLD_NOW | RTLD_NOLOAD | RTLD_GLOBAL), module);
    for (const char *name : {"wctomb", "mbtowc"}) {
        EXPECT_FALSE(IsModule(GlobalDefinition(name))) << name << " is " << GlobalDefinition(name);
    }

    dlclose(module);
    dlclose(module);
}

#endif

} // namespace
