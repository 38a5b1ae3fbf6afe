/*
 * Returns a pointer to the static version text and, through a non-null argument, also stores the
 * version number.
 */
#include "kxbounds.h"

namespace {
constexpr char kVersionText[] = KX_BOUNDS_VERSION_TEXT;
constexpr unsigned short kVersionNumber = KX_BOUNDS_VERSION_NUMBER;
static_assert(sizeof(kVersionText) == 36 + 1);
} // namespace

extern "C" const char *GetKxVantisVersion(unsigned short *verNumber)
{
    if (verNumber != nullptr) {
        *verNumber = kVersionNumber;
    }
    return kVersionText;
}
