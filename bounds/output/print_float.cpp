#include "print_float.h"

#include <stdio.h>
#include <stdlib.h>

namespace {

// Reserves that no result of its precision can outgrow: the longest integer
// part, sign, point and exponent of the type, plus the precision.
constexpr int SEC_DOUBLE_PRECISION_MAX = 214748011;
constexpr int SEC_DOUBLE_RESERVE = 351;
constexpr int SEC_LONG_DOUBLE_PRECISION_MAX = 214743388;
constexpr int SEC_LONG_DOUBLE_RESERVE = 4974;

// '%', five flags, "*.*", 'L', the letter and the terminator.
constexpr int SEC_FLOAT_DIRECTIVE_MAX = 12;

// The formatter is handed a directive rebuilt from the decoded one, not the
// bytes of the format: its size letters would otherwise name a type other
// than the one passed (glibc reads a long double for "ll"), and its digits
// could disagree with what the engine decoded ("%5-3f").  Width and
// precision always travel as '*' arguments.
char *SecBuildFloatDirective(char *to, uint32_t flags, char letter)
{
    *to++ = '%';
    if (flags & SEC_MARK_LEFT) {
        *to++ = '-';
    }
    if (flags & SEC_MARK_SIGN) {
        *to++ = '+';
    }
    if (flags & SEC_MARK_SPACE) {
        *to++ = ' ';
    }
    if (flags & SEC_MARK_ALTERNATE) {
        *to++ = '#';
    }
    if (flags & SEC_MARK_ZERO) {
        *to++ = '0';
    }
    *to++ = '*';
    *to++ = '.';
    *to++ = '*';
    if (flags & SEC_MARK_LONG_DOUBLE) {
        *to++ = 'L';
    }
    *to++ = letter;
    *to = '\0';
    return to;
}

} // namespace

int SecFormatFloat(char *buffer, size_t bufferSize, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const int result = vsnprintf(buffer, bufferSize, format, args);
    va_end(args);
    return result;
}

void SecRenderFloat(SecPrintOutput *out, const SecPrintDirective *d, char *buffer, char letter, va_list *ap)
{
    int precision = d->precision;
    if ((letter == 'g' || letter == 'G') && precision == 0) {
        precision = 1;
    }
    if (precision < 0) {
        precision = 6;
    }

    // The value is taken first: a skipped conversion consumes it all the
    // same, so the directives after it read their own arguments.
    const bool isLongDouble = (d->flags & SEC_MARK_LONG_DOUBLE) != 0;
    long double longValue = 0;
    double value = 0;
    int needed;
    if (isLongDouble) {
        longValue = va_arg(*ap, long double);
        if (precision > SEC_LONG_DOUBLE_PRECISION_MAX) {
            return;
        }
        needed = precision + SEC_LONG_DOUBLE_RESERVE;
    } else {
        value = va_arg(*ap, double);
        if (precision > SEC_DOUBLE_PRECISION_MAX) {
            return;
        }
        needed = precision + SEC_DOUBLE_RESERVE;
    }
    // The width is at most 214748369, so this stays well inside 32 bits.
    if (d->width > needed) {
        needed = d->width + 2;
    }

    char *result = buffer;
    char *heapResult = nullptr;
    if (needed > SEC_CONVERSION_TEXT_MAX) {
        heapResult = static_cast<char *>(malloc(static_cast<size_t>(needed)));
        if (heapResult == nullptr) {
            return;
        }
        result = heapResult;
    }

    char directive[SEC_FLOAT_DIRECTIVE_MAX];
    SecBuildFloatDirective(directive, d->flags, letter);
    const int length = isLongDouble
        ? SecFormatFloat(result, static_cast<size_t>(needed), directive, d->width, precision, longValue)
        : SecFormatFloat(result, static_cast<size_t>(needed), directive, d->width, precision, value);
    // A text that did not fit the reserve (which no formatter should make)
    // is dropped whole rather than written cut.
    if (length > 0 && length < needed) {
        SecPutText(out, result, static_cast<size_t>(length));
    }
    free(heapResult);
}
