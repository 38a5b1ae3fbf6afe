// Short decimal fields converted without the C library.  When the digits
// form an integer that the destination type holds exactly and the power of
// ten is exact in it too, one multiplication or division gives the
// correctly rounded value: the very value strtof or strtod returns.  Every
// other text goes to the C library.
#include "scan_float_exact.h"

#include <stddef.h>

namespace {

// Powers of ten that float and double hold exactly, and the largest
// integers they hold exactly (2^24 and 2^53).
const float kFloatPowers[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
const double kDoublePowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr uint64_t SCAN_FLOAT_EXACT_INTEGER = 1ull << 24;
constexpr uint64_t SCAN_DOUBLE_EXACT_INTEGER = 1ull << 53;

template <typename Real, size_t PowerCount>
bool SecExactReal(const SecDecimal *d, const Real (&powers)[PowerCount], uint64_t exactInteger, Real *value)
{
    constexpr int maxPower = static_cast<int>(PowerCount) - 1;
    if (d->significant > SCAN_MANTISSA_DIGITS_MAX) {
        return false;
    }
    const int exponent = (d->negativeExponent ? -d->exponentWritten : d->exponentWritten) - d->fractionDigits;
    Real v;
    if (d->mantissa == 0) {
        v = 0;
    } else if (d->mantissa <= exactInteger && exponent >= -maxPower && exponent <= maxPower) {
        v = static_cast<Real>(d->mantissa);
        v = exponent < 0 ? v / powers[-exponent] : v * powers[exponent];
    } else {
        return false;
    }
    *value = d->negative ? -v : v;
    return true;
}

} // namespace

bool SecExactFloat(const SecDecimal *d, float *value)
{
    return SecExactReal(d, kFloatPowers, SCAN_FLOAT_EXACT_INTEGER, value);
}

bool SecExactDouble(const SecDecimal *d, double *value)
{
    return SecExactReal(d, kDoublePowers, SCAN_DOUBLE_EXACT_INTEGER, value);
}
