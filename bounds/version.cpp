#include "kxbounds.h"

namespace {
constexpr char kVersionText[] = "Corvane Vantis V100R001C01SPC009B003";
constexpr unsigned short kVersionNumber = 0x0509;
static_assert(sizeof(kVersionText) == 36 + 1);
} // namespace

extern "C" const char *GetKxVantisVersion(unsigned short *verNumber)
{
    if (verNumber != nullptr) {
        *verNumber = kVersionNumber;
    }
    return kVersionText;
}
