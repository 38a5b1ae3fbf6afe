// The bounded fills and copies that the tests drive through one table each,
// the plain entry first and then its two size-specialised variants.
// `checksLimit` is false for the OptTc variants, whose success path does not
// compare the size with MAX_MEM_LEN.
#ifndef KX_TESTS_BOUNDED_ENTRIES_H
#define KX_TESTS_BOUNDED_ENTRIES_H

#include <cstddef>
#include <span>

#include "kxbounds.h"

using FillFunction = int (*)(void *, size_t, int, size_t);
using CopyFunction = int (*)(void *, size_t, const void *, size_t);

struct NamedFill {
    const char *name;
    FillFunction fill;
    bool checksLimit;
};

struct NamedCopy {
    const char *name;
    CopyFunction copy;
    bool checksLimit;
};

inline const NamedFill kFills[] = {
    {"memset_s", memset_s, true},
    {"memset_sOptAsm", memset_sOptAsm, true},
    {"memset_sOptTc", memset_sOptTc, false},
};

inline const NamedCopy kCopies[] = {
    {"memcpy_s", memcpy_s, true},
    {"memcpy_sOptAsm", memcpy_sOptAsm, true},
    {"memcpy_sOptTc", memcpy_sOptTc, false},
};

// The size-specialised variants alone: every row but the plain entry.
inline const std::span<const NamedFill> kSizedFills = std::span(kFills).subspan(1);
inline const std::span<const NamedCopy> kSizedCopies = std::span(kCopies).subspan(1);

#endif
