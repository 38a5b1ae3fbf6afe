// The module's bounded entries as the bench sees them.  memset_s, which the
// module has always carried, is referenced as usual: that strong reference
// keeps the module among the program's needed libraries, which weak
// references alone would not under --as-needed.  Every other entry is
// referenced weakly, so the program links against whatever the module
// exports today: an entry the module does not carry resolves to null, and its
// rows report that instead of failing the build.  The prototypes themselves
// come from the public header, so a signature change still breaks the build.
#ifndef KX_BENCH_MODULE_ENTRIES_H
#define KX_BENCH_MODULE_ENTRIES_H

#include "kxbounds.h"

extern "C" {
__attribute__((weak)) int memset_sOptAsm(void *dest, size_t destSize, int c, size_t count);
__attribute__((weak)) int memset_sOptTc(void *dest, size_t destSize, int c, size_t count);
__attribute__((weak)) int memcpy_s(void *dest, size_t destSize, const void *src, size_t count);
__attribute__((weak)) int memcpy_sOptAsm(void *dest, size_t destSize, const void *src, size_t count);
__attribute__((weak)) int memcpy_sOptTc(void *dest, size_t destSize, const void *src, size_t count);
__attribute__((weak)) int strncat_s(char *dest, size_t destSize, const char *src, size_t count);
__attribute__((weak)) char *strtok_s(char *str, const char *delimiters, char **context);
}

#endif
