// The text of a floating-point field and its writing through the one field
// writer (print_field.h).  The rounded digits (print_float_digits.h) are
// read as one string of digit characters followed by a count of '0's, and
// the text is laid out over it in parts:
//   %f  <integer digits or "0"><point><zeros><fraction digits>
//   %e  <first digit><point><further digits><exponent>
// %g takes the one or the other, and without '#' drops the fraction's
// trailing zeros, and the point with them when no fraction is left.  Runs
// of '0' are written as runs, never built first: a precision of 200
// million costs no memory.
#ifndef KX_BOUNDS_OUTPUT_PRINT_FLOAT_FIELD_H
#define KX_BOUNDS_OUTPUT_PRINT_FLOAT_FIELD_H

#include <stdint.h>

#include "print_decimal_point.h"
#include "print_field.h"
#include "print_float_digits.h"
#include "print_output.h"

struct SecFloatText {
    SecDecimalDigits digits;
    int integerEnd;   // digits before the point; 0: the integer part is "0"
    int leadingZeros; // '0's after the point, before the digits from integerEnd
    int fractionEnd;  // end of the digits after the point
    bool point;
    char exponent[6]; // 'e', sign, two or three digits
    int exponentLength;
};

// Total digits, stored and counted.
[[gnu::always_inline]] inline int SecDigitsLength(const SecDecimalDigits &d)
{
    return d.count + d.zeros;
}

// %f with `precision` places, from a fixed answer.
[[gnu::always_inline]] inline SecFloatText SecFixedText(SecDecimalDigits d, int precision, bool alternate)
{
    const int total = SecDigitsLength(d);
    SecFloatText text{};
    text.digits = d;
    text.integerEnd = total > precision ? total - precision : 0;
    text.leadingZeros = total > precision ? 0 : precision - total;
    text.fractionEnd = total;
    text.point = precision > 0 || alternate;
    return text;
}

// %e with `precision` places, from a significant answer of precision + 1
// digits.
[[gnu::always_inline]] inline SecFloatText SecScientificText(SecDecimalDigits d, int precision, bool alternate,
                                                             bool upper)
{
    SecFloatText text{};
    text.digits = d;
    text.integerEnd = 1;
    text.fractionEnd = SecDigitsLength(d);
    text.point = precision > 0 || alternate;
    int exponent = d.exponent;
    char *e = text.exponent;
    *e++ = upper ? 'E' : 'e';
    *e++ = exponent < 0 ? '-' : '+';
    exponent = exponent < 0 ? -exponent : exponent;
    if (exponent >= 100) {
        *e++ = static_cast<char>('0' + exponent / 100);
        exponent %= 100;
    }
    *e++ = static_cast<char>('0' + exponent / 10);
    *e++ = static_cast<char>('0' + exponent % 10);
    text.exponentLength = static_cast<int>(e - text.exponent);
    return text;
}

// The digit at `index` of the string the answer stands for.
[[gnu::always_inline]] inline char SecDigitAt(const SecDecimalDigits &d, int index)
{
    return index < d.count ? d.digits[index] : '0';
}

// %g with `precision` (at least 1) significant digits, from a significant
// answer of that many: the style that its exponent chooses, and without
// '#' no trailing zeros after the point.
[[gnu::always_inline]] inline SecFloatText SecGeneralText(SecDecimalDigits d, int precision, bool alternate,
                                                          bool upper)
{
    const int exponent = d.exponent;
    SecFloatText text = exponent < -4 || exponent >= precision
        ? SecScientificText(d, precision - 1, alternate, upper)
        // The same digits, read as R * 10^-(precision - 1 - exponent).
        : SecFixedText(d, precision - 1 - exponent, alternate);
    if (alternate) {
        return text;
    }
    const int integerEnd = text.integerEnd > 0 ? text.integerEnd : 0;
    int end = text.fractionEnd;
    if (end > d.count) {
        end = d.count > integerEnd ? d.count : integerEnd;
    }
    while (end > integerEnd && d.digits[end - 1] == '0') {
        --end;
    }
    text.fractionEnd = end;
    if (end == integerEnd) {
        text.leadingZeros = 0;
        text.point = false;
    }
    return text;
}

// The sinks of print_field.h, for text parts.
[[gnu::always_inline]] inline void SecFieldText(SecPrintOutput *out, const char *text, int n)
{
    SecPutText(out, text, static_cast<size_t>(n));
}

[[gnu::always_inline]] inline void SecFieldText(SecFieldCursor *cursor, const char *text, int n)
{
    SecCopyBytes(cursor->at, text, static_cast<size_t>(n));
    cursor->at += n;
}

// Digits [from, to) of the answer: stored ones, then counted zeros.
template <typename Sink>
[[gnu::always_inline]] inline void SecWriteDigitRange(Sink *sink, const SecDecimalDigits &d, int from, int to)
{
    const int storedEnd = to < d.count ? to : d.count;
    if (storedEnd > from) {
        SecFieldText(sink, d.digits + from, storedEnd - from);
    }
    const int zerosFrom = from > d.count ? from : d.count;
    if (to > zerosFrom) {
        SecFieldRepeat(sink, '0', to - zerosFrom);
    }
}

[[gnu::always_inline]] inline int SecFloatTextLength(const SecFloatText &t, SecDecimalPoint point)
{
    const int integer = t.integerEnd > 0 ? t.integerEnd : 1;
    const int fraction = t.fractionEnd - (t.integerEnd > 0 ? t.integerEnd : 0);
    return integer + (t.point ? point.length : 0) + t.leadingZeros + fraction + t.exponentLength;
}

template <typename Sink>
[[gnu::always_inline]] inline void SecWriteFloatText(Sink *sink, const SecFloatText &t, SecDecimalPoint point)
{
    const int integerEnd = t.integerEnd > 0 ? t.integerEnd : 0;
    if (integerEnd > 0) {
        SecWriteDigitRange(sink, t.digits, 0, integerEnd);
    } else {
        SecFieldText(sink, "0", 1);
    }
    if (t.point) {
        SecFieldText(sink, point.text, point.length);
    }
    if (t.leadingZeros > 0) {
        SecFieldRepeat(sink, '0', t.leadingZeros);
    }
    SecWriteDigitRange(sink, t.digits, integerEnd, t.fractionEnd);
    if (t.exponentLength > 0) {
        SecFieldText(sink, t.exponent, t.exponentLength);
    }
}

// The fill before (or after) a float field of `length` bytes in `width`:
// a point of several bytes counts as one character of the width, as the C
// library's formatter counts it.
inline int SecFloatFill(int width, int length, bool point, SecDecimalPoint pointText)
{
    const int counted = length - (point ? pointText.length - 1 : 0);
    return width > counted ? width - counted : 0;
}

// The whole field: straight into the destination when it fits the room,
// else through the puts, which cut it where the room ends.
[[gnu::always_inline]] inline void SecWriteFloatField(SecPrintOutput *out, uint32_t flags, int width,
                                                      SecPrefix sign, const SecFloatText &text)
{
    const SecDecimalPoint point = text.point ? SecLocaleDecimalPoint() : SecDecimalPoint{".", 1};
    const int length = sign.length + SecFloatTextLength(text, point);
    const int fill = SecFloatFill(width, length, text.point, point);
    if (__builtin_expect(out->room >= fill + length, 1)) {
        SecFieldCursor cursor = {out->cursor};
        SecWriteFieldParts(&cursor, flags, fill, sign,
                           [&text, point](SecFieldCursor *c) { SecWriteFloatText(c, text, point); });
        out->room -= static_cast<int>(cursor.at - out->cursor);
        out->cursor = cursor.at;
        return;
    }
    SecWriteFieldParts(out, flags, fill, sign,
                       [&text, point](SecPrintOutput *o) { SecWriteFloatText(o, text, point); });
}

#endif
