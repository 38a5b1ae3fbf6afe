// Floating-point conversions (%e %f %g): the field's characters are
// collected, as far as they form a decimal number, into a text that starts
// in the engine's frame and grows on the heap, and the text is converted by
// the C library in the "C" numeric locale, so that '.' is the point
// whatever the process's locale is.
#include <float.h>
#include <locale.h>
#include <stdlib.h>
#include <string.h>

#include "scan_directive.h"
#include "scan_float_exact.h"

namespace {

inline bool IsDigit(int c)
{
    return c >= '0' && c <= '9';
}

// The width permits one more character while it is not used up; no written
// width is -1, which never runs out.
inline bool Permits(SecScanDirective *d)
{
    if (d->width == 0) {
        return false;
    }
    --d->width;
    return true;
}

// Which part of the number a run of digits belongs to.
enum SecFloatPart { SCAN_FLOAT_INTEGER_PART, SCAN_FLOAT_FRACTION, SCAN_FLOAT_EXPONENT };

// Appends digits while the width permits, and counts each into `decimal`.
// Returns false when the text cannot grow; *digits counts what was
// appended.
template <int Part>
[[gnu::always_inline]] inline bool SecCollectDigits(SecScanStream *stream, SecScanDirective *d, SecFloatText *text,
                                                    SecDecimal *decimal, int *digits)
{
    while (IsDigit(d->current) && Permits(d)) {
        if (SecAppendFloatChar(d->current, text) != 0) {
            return false;
        }
        if (Part == SCAN_FLOAT_EXPONENT) {
            SecAddExponentDigit(decimal, d->current);
        } else {
            SecAddMantissaDigit(decimal, d->current);
            if (Part == SCAN_FLOAT_FRACTION) {
                ++decimal->fractionDigits;
            }
        }
        ++*digits;
        d->current = SecGetChar(stream, &d->readCount);
    }
    return true;
}

// Collects the field into `text` and `decimal`.  Returns 1 with at least
// one digit, 0 with none, -1 when the text could not grow (the scan stops
// at once).
int SecCollectFloat(SecScanStream *stream, SecScanDirective *d, SecFloatText *text, SecDecimal *decimal)
{
    text->length = 0;
    SecStartDecimal(decimal);
    if (d->current == '+' || d->current == '-') {
        if (d->current == '-') {
            text->text[0] = '-';
            text->length = 1;
            decimal->negative = true;
        }
        --d->width;
        d->current = SecGetChar(stream, &d->readCount);
    }
    if (!d->hasWidth) {
        d->width = -1;
    }
    int digits = 0;
    if (!SecCollectDigits<SCAN_FLOAT_INTEGER_PART>(stream, d, text, decimal, &digits)) {
        return -1;
    }
    if (d->current == '.' && Permits(d)) {
        if (SecAppendFloatChar('.', text) != 0) {
            return -1;
        }
        d->current = SecGetChar(stream, &d->readCount);
        if (!SecCollectDigits<SCAN_FLOAT_FRACTION>(stream, d, text, decimal, &digits)) {
            return -1;
        }
    }
    const int mantissaDigits = digits;
    if (mantissaDigits > 0 && (d->current == 'e' || d->current == 'E') && Permits(d)) {
        if (SecAppendFloatChar('e', text) != 0) {
            return -1;
        }
        d->current = SecGetChar(stream, &d->readCount);
        if (d->current == '+' || d->current == '-') {
            if (d->current == '-') {
                if (SecAppendFloatChar('-', text) != 0) {
                    return -1;
                }
                decimal->negativeExponent = true;
            }
            if (d->width != 0) {
                d->current = SecGetChar(stream, &d->readCount);
                --d->width;
            }
        }
        if (!SecCollectDigits<SCAN_FLOAT_EXPONENT>(stream, d, text, decimal, &digits)) {
            return -1;
        }
    }
    SecPutBackChar(stream, d->current, &d->readCount);
    text->text[text->length] = '\0';
    return mantissaDigits > 0 ? 1 : 0;
}

void SecStoreFloat(const SecScanDirective *d, const char *text, const SecDecimal *decimal, void *target)
{
    if (d->sizeClass <= 1) {
        float exact;
        if (SecExactFloat(decimal, &exact)) {
            memcpy(target, &exact, sizeof(exact));
            return;
        }
    } else if (d->sizeClass == 2) {
        double exact;
        if (SecExactDouble(decimal, &exact)) {
            memcpy(target, &exact, sizeof(exact));
            return;
        }
    }
    // "C" in every category is the C library's built-in locale object, so
    // asking for it costs no allocation; without it the process's own
    // numeric locale is the only one left to convert in.
    locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    if (d->sizeClass >= 3) {
        const long double v = c ? strtold_l(text, nullptr, c) : strtold(text, nullptr);
        // Only the bytes that hold the value: the x87 format fills 10 of
        // the 16, and the padding of the local copy is whatever the stack
        // held, which must not reach the caller.
        memcpy(target, &v, LDBL_MANT_DIG == 64 ? 10 : sizeof(v));
    } else if (d->sizeClass == 2) {
        const double v = c ? strtod_l(text, nullptr, c) : strtod(text, nullptr);
        memcpy(target, &v, sizeof(v));
    } else {
        // Converted straight to float, so it is rounded once.
        const float v = c ? strtof_l(text, nullptr, c) : strtof(text, nullptr);
        memcpy(target, &v, sizeof(v));
    }
    if (c) {
        freelocale(c);
    }
}

} // namespace

int SecInputFloat(SecScanState *state)
{
    SecScanDirective *d = &state->directive;
    SecDecimal decimal;
    const int collected = SecCollectFloat(state->stream, d, &state->floatText, &decimal);
    if (collected <= 0) {
        return SCAN_CONVERSION_STOP;
    }
    if (d->suppressed) {
        return SCAN_CONVERSION_DONE;
    }
    void *target = d->target;
    if (target == nullptr) {
        state->nullDestination = true;
        return SCAN_CONVERSION_STOP;
    }
    SecStoreFloat(d, state->floatText.text, &decimal, target);
    ++state->assigned;
    return SCAN_CONVERSION_DONE;
}
