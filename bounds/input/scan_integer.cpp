// Integer conversions (%d %i %o %u %x %p): sign, base prefix, the digit
// loop with exact overflow detection, and the finishing rules that decide
// what an out-of-range value becomes.  Every value is accumulated as an
// unsigned 64-bit magnitude; digits are folded in as they are read.
#include <string.h>

#include "scan_string_source.h"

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

template <unsigned Base, uint64_t SecScanDirective::*Accumulator>
void SecDecodeNumber(SecScanDirective *d)
{
    d->*Accumulator = SecAddDigit<Base>(d->*Accumulator, DigitOf(d->current), &d->overflow);
}

// The step functions of each base, on `value` and on `value64`.
constexpr auto SecDecodeNumberHex = SecDecodeNumber<16, &SecScanDirective::value>;
constexpr auto SecDecodeNumber64Hex = SecDecodeNumber<16, &SecScanDirective::value64>;
constexpr auto SecDecodeNumberOctal = SecDecodeNumber<8, &SecScanDirective::value>;
constexpr auto SecDecodeNumber64Octal = SecDecodeNumber<8, &SecScanDirective::value64>;
constexpr auto SecDecodeNumberDecimal = SecDecodeNumber<10, &SecScanDirective::value>;
constexpr auto SecDecodeNumber64Decimal = SecDecodeNumber<10, &SecScanDirective::value64>;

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

using SecNumberStep = void (*)(SecScanDirective *);

// Index 2 * step + use64: step 0 finish, 1 hexadecimal, 2 octal and 3
// decimal digit; even entries work on `value`, odd ones on `value64`.
const SecNumberStep SecNumberStepTable[8] = {
    SecFinishNumber,     SecFinishNumber64,      SecDecodeNumberHex,     SecDecodeNumber64Hex,
    SecDecodeNumberOctal, SecDecodeNumber64Octal, SecDecodeNumberDecimal, SecDecodeNumber64Decimal,
};

enum { SCAN_STEP_FINISH = 0, SCAN_STEP_HEX = 1, SCAN_STEP_OCTAL = 2, SCAN_STEP_DECIMAL = 3 };

// The digits of a string source whose field is in memory
// (SecFieldIsInMemory), folded in with the same steps, the first ones
// without the overflow test that they cannot fail.
template <unsigned Base>
[[gnu::always_inline]] inline bool SecReadStringDigits(SecScanStream *stream, SecScanDirective *d,
                                                       uint64_t *accumulator)
{
    const unsigned char *const field = SecStringCursor(stream) - 1;
    const size_t limit = SecRunLimit(stream, d);
    const size_t unchecked = limit < SCAN_DIGITS_UNCHECKED<Base> ? limit : SCAN_DIGITS_UNCHECKED<Base>;
    uint64_t a = *accumulator;
    size_t k = 0;
    unsigned digit;
    while (k < unchecked && (digit = DigitOf(field[k])) < Base) {
        a = a * Base + digit;
        ++k;
    }
    if (k == unchecked) {
        while (k < limit && (digit = DigitOf(field[k])) < Base) {
            a = SecAddDigit<Base>(a, digit, &d->overflow);
            ++k;
        }
    }
    *accumulator = a;
    if (k == 0) {
        // No digit: `current` is given back.
        SecPutBackChar(stream, d->current, &d->readCount);
        return false;
    }
    SecEndStringRun(stream, d, field, k, limit);
    if (d->hasWidth) {
        d->width -= static_cast<int>(k);
    }
    return true;
}

// The digit loop for one step function, which the compiler folds in, so
// that a digit costs no call.  Returns whether any digit was taken.
template <SecNumberStep AddDigit, unsigned Base>
bool SecReadDigits(SecScanStream *stream, SecScanDirective *d)
{
    bool anyDigit = false;
    for (;;) {
        const int c = d->current;
        if (c == -1 || DigitOf(c) >= Base) {
            SecPutBackChar(stream, c, &d->readCount);
            return anyDigit;
        }
        AddDigit(d);
        anyDigit = true;
        if (d->hasWidth && --d->width == 0) {
            return anyDigit;
        }
        d->current = SecGetChar(stream, &d->readCount);
    }
}

using SecDigitLoop = bool (*)(SecScanStream *, SecScanDirective *);

// The digit loops, by the index of their step in SecNumberStepTable.
const SecDigitLoop SecDigitLoopTable[8] = {
    nullptr,
    nullptr,
    SecReadDigits<SecDecodeNumberHex, 16>,
    SecReadDigits<SecDecodeNumber64Hex, 16>,
    SecReadDigits<SecDecodeNumberOctal, 8>,
    SecReadDigits<SecDecodeNumber64Octal, 8>,
    SecReadDigits<SecDecodeNumberDecimal, 10>,
    SecReadDigits<SecDecodeNumber64Decimal, 10>,
};

// Reads the digits of the base in `conv`, starting with `current`.  Returns
// 0 when at least one digit was taken, -1 when none was; the finished value
// is left in the path's accumulator either way.
int SecInputNumberDigital(SecScanStream *stream, SecScanDirective *d)
{
    int step = SCAN_STEP_DECIMAL;
    if (d->conv == 'x' || d->conv == 'p') {
        step = SCAN_STEP_HEX;
    } else if (d->conv == 'o') {
        step = SCAN_STEP_OCTAL;
    }
    bool anyDigit;
    if (SecFieldIsInMemory(stream, d)) {
        // A field in memory is read from there, by the same steps.
        uint64_t *const accumulator = d->use64 ? &d->value64 : &d->value;
        if (step == SCAN_STEP_HEX) {
            anyDigit = SecReadStringDigits<16>(stream, d, accumulator);
        } else if (step == SCAN_STEP_OCTAL) {
            anyDigit = SecReadStringDigits<8>(stream, d, accumulator);
        } else {
            anyDigit = SecReadStringDigits<10>(stream, d, accumulator);
        }
    } else {
        anyDigit = SecDigitLoopTable[2 * step + d->use64](stream, d);
    }
    // Without a '-' or an overflow, a value below 2^63 finishes as itself
    // under every rule of both tables.
    const uint64_t v = d->use64 ? d->value64 : d->value;
    if (__builtin_expect(d->minus || d->overflow || v >= SCAN_INT64_MIN_MAGNITUDE, 0)) {
        SecNumberStepTable[2 * SCAN_STEP_FINISH + d->use64](d);
    }
    return anyDigit ? 0 : -1;
}

void SecStoreInteger(const SecScanDirective *d, void *target)
{
    if (__builtin_expect(!d->use64 && d->sizeClass >= 1, 1)) {
        const uint32_t v = static_cast<uint32_t>(d->value);
        memcpy(target, &v, sizeof(v));
    } else if (d->use64) {
        memcpy(target, &d->value64, sizeof(d->value64));
    } else if (d->sizeClass == 0) {
        const uint16_t v = static_cast<uint16_t>(d->value);
        memcpy(target, &v, sizeof(v));
    } else {
        const uint8_t v = static_cast<uint8_t>(d->value);
        memcpy(target, &v, sizeof(v));
    }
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
    SecStoreInteger(d, target);
    ++state->assigned;
    return SCAN_CONVERSION_DONE;
}
