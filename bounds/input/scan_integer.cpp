// Integer conversions (%d %i %o %u %x %p): sign, base prefix, the digit
// loop with exact overflow detection, and the finishing rules that decide
// what an out-of-range value becomes.  Every value is accumulated as an
// unsigned 64-bit magnitude; digits are folded in as they are read.
#include <string.h>

#include "scan_run.h"

namespace {

constexpr uint64_t SCAN_ALL_ONES = ~static_cast<uint64_t>(0);
constexpr uint64_t SCAN_INT64_MAX = 0x7FFFFFFFFFFFFFFFull;
constexpr uint64_t SCAN_INT64_MIN_MAGNITUDE = 0x8000000000000000ull;
constexpr uint64_t SCAN_UINT32_MAX = 0xFFFFFFFFull;
constexpr uint64_t SCAN_UINT32_SPAN = 0x100000000ull;
constexpr uint64_t SCAN_HEX_OVERFLOW = 1ull << 60;
constexpr uint64_t SCAN_OCTAL_OVERFLOW = 1ull << 61;
constexpr uint64_t SCAN_DECIMAL_OVERFLOW = 0x1999999999999999ull;
constexpr uint64_t SCAN_DECIMAL_LAST = 0xFFFFFFFFFFFFFFFAull; // 2^64 - 6

// Value of each byte as a digit; 0xFF for no digit of any base.  A digit
// belongs to a base when its value is below the base.
constexpr unsigned char X = 0xFF;
const unsigned char kDigitValue[256] = {
    X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X,
    X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, X, X, X, X, X, X,
    X, 10, 11, 12, 13, 14, 15, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X,
    X, 10, 11, 12, 13, 14, 15, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X,
    X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X,
    X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X,
    X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X,
    X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X,
};
static_assert(sizeof(kDigitValue) == 256, "one entry per byte value");

inline unsigned DigitOf(int c)
{
    return kDigitValue[static_cast<unsigned char>(c)];
}

// Digit steps.  The overflow test comes before the step and is exact: the
// mark is set exactly when the true value passes 2^64 - 1, and the
// accumulator goes on with the wrapped value.
template <unsigned Base>
inline uint64_t SecAddDigit(uint64_t a, unsigned digit, int *overflow)
{
    if (Base == 16) {
        if (a >= SCAN_HEX_OVERFLOW) {
            *overflow = 1;
        }
        return a * 16 + digit;
    }
    if (Base == 8) {
        if (a >= SCAN_OCTAL_OVERFLOW) {
            *overflow = 1;
        }
        return a * 8 + digit;
    }
    if (a > SCAN_DECIMAL_OVERFLOW) {
        *overflow = 1;
    }
    a *= 10;
    if (a == SCAN_DECIMAL_LAST && digit > 5) {
        *overflow = 1;
    }
    return a + digit;
}

// Digits of each base that no accumulated value can overflow, leading
// zeros included: 16^16, 8^21 and 10^19 all lie below 2^64.
template <unsigned Base>
constexpr size_t SCAN_DIGITS_UNCHECKED = Base == 16 ? 16 : Base == 8 ? 21 : 19;

inline bool IsSigned(const SecScanDirective *d)
{
    return d->convWritten == 'd' || d->convWritten == 'i';
}

// Finishing for int, short and char destinations; the store later keeps
// the low bits of the result.
void SecFinishNumber(SecScanDirective *d)
{
    const uint64_t v = d->value;
    const bool o = d->overflow != 0;
    const bool toInt = d->sizeClass >= 1;
    if (IsSigned(d)) {
        if (!d->minus) {
            d->value = (o || v >= SCAN_INT64_MIN_MAGNITUDE) ? SCAN_ALL_ONES : v;
        } else {
            d->value = (o || v > SCAN_INT64_MIN_MAGNITUDE) ? 0 : 0 - v;
        }
    } else if (!d->minus) {
        d->value = o ? (toInt ? SCAN_UINT32_MAX : SCAN_ALL_ONES) : v;
    } else if (toInt) {
        d->value = (o || v > SCAN_UINT32_SPAN) ? SCAN_UINT32_MAX : 0 - v;
    } else {
        d->value = o ? SCAN_ALL_ONES : 0 - v;
    }
}

void SecFinishNumber64(SecScanDirective *d)
{
    const uint64_t v = d->value64;
    const bool o = d->overflow != 0;
    if (IsSigned(d)) {
        if (!d->minus) {
            d->value64 = (o || v > SCAN_INT64_MAX) ? SCAN_INT64_MAX : v;
        } else {
            d->value64 = (o || v > SCAN_INT64_MIN_MAGNITUDE) ? SCAN_INT64_MIN_MAGNITUDE : 0 - v;
        }
    } else if (o) {
        d->value64 = SCAN_ALL_ONES;
    } else {
        d->value64 = d->minus ? 0 - v : v;
    }
}

// The base of the digits that a conversion reads, chosen here alone: the
// integer scanner has set `conv` to 'x', 'o' or 'd' by the time it asks.
constexpr unsigned SecBaseOf(int conv)
{
    return conv == 'x' || conv == 'p' ? 16u : conv == 'o' ? 8u : 10u;
}

// What a run of digits left: the value, and the digits taken.
struct SecDigitRun {
    uint64_t value;
    size_t digits;
};

// The digits of a run past those that cannot overflow, at most `limit`,
// folded into `a` with the overflow test.  Out of line: only a field of
// more digits than the type can hold comes here.
template <unsigned Base>
[[gnu::noinline]] SecDigitRun SecTakeCheckedDigits(SecScanStream *stream, SecScanDirective *d, size_t limit,
                                                   uint64_t a)
{
    int overflow = d->overflow;
    d->current = SecGetChar(stream, &d->readCount);
    size_t more;
    (void)SecTakeRun(
        stream, d, limit,
        [&a, &overflow](int c, size_t) {
            const unsigned digit = DigitOf(c);
            if (digit >= Base) {
                return false;
            }
            a = SecAddDigit<Base>(a, digit, &overflow);
            return true;
        },
        &more);
    d->overflow = overflow;
    return {a, more};
}

// Takes the digits of `Base` that start with `current` as one run, folded
// into `accumulator`; the first ones without the overflow test that they
// cannot fail.  Returns how many were taken.
template <unsigned Base>
size_t SecTakeDigits(SecScanStream *stream, SecScanDirective *d, uint64_t *accumulator)
{
    const size_t limit = d->hasWidth ? static_cast<size_t>(d->width) : SCAN_RUN_UNLIMITED;
    uint64_t a = *accumulator;
    // As many digits as cannot overflow first, with the plain step; the
    // rest, if the run goes on, with the overflow test.
    const size_t unchecked = limit < SCAN_DIGITS_UNCHECKED<Base> ? limit : SCAN_DIGITS_UNCHECKED<Base>;
    size_t taken;
    SecRunEnd end = SecTakeRun(
        stream, d, unchecked,
        [&a](int c, size_t) {
            const unsigned digit = DigitOf(c);
            if (digit >= Base) {
                return false;
            }
            a = a * Base + digit;
            return true;
        },
        &taken);
    if (__builtin_expect(end == SCAN_RUN_FULL && taken < limit, 0)) {
        const SecDigitRun rest = SecTakeCheckedDigits<Base>(stream, d, limit - taken, a);
        a = rest.value;
        taken += rest.digits;
    }
    *accumulator = a;
    if (d->hasWidth) {
        d->width -= static_cast<int>(taken);
    }
    return taken;
}

// Reads the digits of the base in `conv`, starting with `current`.  Returns
// 0 when at least one digit was taken, -1 when none was; the finished value
// is left in the path's accumulator either way.
int SecInputNumberDigital(SecScanStream *stream, SecScanDirective *d)
{
    uint64_t *const accumulator = d->use64 ? &d->value64 : &d->value;
    size_t digits;
    switch (SecBaseOf(d->conv)) {
    case 16:
        digits = SecTakeDigits<16>(stream, d, accumulator);
        break;
    case 8:
        digits = SecTakeDigits<8>(stream, d, accumulator);
        break;
    default:
        digits = SecTakeDigits<10>(stream, d, accumulator);
        break;
    }
    // Without a '-' or an overflow, a value below 2^63 finishes as itself
    // under every rule of both paths.
    if (__builtin_expect(d->minus || d->overflow || *accumulator >= SCAN_INT64_MIN_MAGNITUDE, 0)) {
        if (d->use64) {
            SecFinishNumber64(d);
        } else {
            SecFinishNumber(d);
        }
    }
    return digits != 0 ? 0 : -1;
}

} // namespace

int SecInputInteger(SecScanState *state)
{
    SecScanDirective *d = &state->directive;
    SecScanStream *stream = state->stream;
    // `current` holds the field's first character; giving it back and
    // reading it again would change nothing.
    if (d->current == '+' || d->current == '-') {
        d->minus = d->current == '-';
        if (d->hasWidth && --d->width == 0) {
            return SCAN_CONVERSION_STOP;
        }
        d->current = SecGetChar(stream, &d->readCount);
    }
    if (d->convWritten == 'x' || d->convWritten == 'i') {
        if (d->convWritten == 'i') {
            d->conv = 'd';
        }
        if (d->current == '0') {
            const int next = SecGetChar(stream, &d->readCount);
            if (next == 'x' || next == 'X') {
                d->conv = 'x';
                d->current = SecGetChar(stream, &d->readCount);
                if (d->hasWidth && d->width < 3) {
                    // Only the "0x" stays consumed.
                    SecPutBackChar(stream, d->current, &d->readCount);
                    return SCAN_CONVERSION_STOP;
                }
                d->width -= 2;
            } else {
                if (d->convWritten == 'i') {
                    d->conv = 'o';
                }
                SecPutBackChar(stream, next, &d->readCount);
                d->current = '0';
            }
        }
    }
    if (SecInputNumberDigital(stream, d) != 0) {
        return SCAN_CONVERSION_STOP;
    }
    if (__builtin_expect(d->suppressed, 0)) {
        return SCAN_CONVERSION_DONE;
    }
    void *target = d->target;
    if (__builtin_expect(target == nullptr, 0)) {
        state->nullDestination = true;
        return SCAN_CONVERSION_STOP;
    }
    SecStoreUnsigned(target, d->sizeClass, d->use64 != 0, d->use64 ? d->value64 : d->value);
    ++state->assigned;
    return SCAN_CONVERSION_DONE;
}
