// Floating-point fields: a double's digits are the library's own
// (print_float_digits.h), laid out and padded by the field writer
// (print_float_field.h); a long double's text is the C library's.
#include "print_float.h"

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <bit>

#include "print_field.h"
#include "print_float_digits.h"
#include "print_float_field.h"

namespace {

// The largest precisions, which callers see (the header states them),
// kept as the earlier formatter set them: each leaves room under one bound
// for that formatter's reserve (a field's longest integer part, sign,
// point and exponent).  Any limit below about 1.9e9 would keep a field's
// text and padding inside a 32-bit count.  A long double's result is still
// made in such a reserve, which no result of its precision can outgrow.
constexpr int SEC_DOUBLE_PRECISION_MAX = 214748011;
constexpr int SEC_LONG_DOUBLE_PRECISION_MAX = 214743388;
constexpr int SEC_LONG_DOUBLE_RESERVE = 4974;

// '%', five flags, "*.*", 'L', the letter and the terminator.
constexpr int SEC_FLOAT_DIRECTIVE_MAX = 12;

// The long double's formatter is handed a directive rebuilt from the
// decoded one, not the bytes of the format: its size letters could name
// another type than the one passed, and its digits could disagree with what
// the engine decoded ("%5-3f").  Width and precision always travel as '*'
// arguments.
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
    *to++ = 'L';
    *to++ = letter;
    *to = '\0';
    return to;
}

// The C library's text of a long double into `result`, `needed` bytes;
// returns its length, or -1 when it made none that fits.
int SecFormatLongDouble(char *result, int needed, uint32_t flags, char letter, int width, int precision,
                        long double value)
{
    char directive[SEC_FLOAT_DIRECTIVE_MAX];
    SecBuildFloatDirective(directive, flags, letter);
    const int length = snprintf(result, static_cast<size_t>(needed), directive, width, precision, value);
    return length >= 0 && length < needed ? length : -1;
}

// A result that goes to the conversion buffer or to a block of its own, and
// is put from there; apart from the common case of a result written in
// place.  A block that cannot be had, or a formatter that fails, fails the
// call: the field cannot be written.
[[gnu::noinline]] SecPrintOutput SecRenderLongDoubleApart(SecPrintOutput out, int needed, uint32_t flags,
                                                          char letter, int width, int precision, long double value)
{
    // Not cleared: only the bytes that the formatter wrote are read.
    char buffer[SEC_CONVERSION_BUFFER_SIZE];
    char *heapResult = nullptr;
    char *result = buffer;
    if (needed > SEC_CONVERSION_TEXT_MAX) {
        heapResult = static_cast<char *>(malloc(static_cast<size_t>(needed)));
        result = heapResult;
    }
    const int length =
        result != nullptr ? SecFormatLongDouble(result, needed, flags, letter, width, precision, value) : -1;
    if (length >= 0) {
        SecPutText(&out, result, static_cast<size_t>(length));
    } else {
        SecMarkOutputInvalid(&out);
    }
    free(heapResult);
    return out;
}

// Bytes reserved for a result and its terminator.  A field at least as wide
// as the reserve fills all of it, and the terminator needs one byte more: a
// width equal to the reserve needs the raise as much as a wider one.  The
// width is at most 214748369, so this stays well inside 32 bits.
constexpr int SecNeededSize(int precision, int reserve, int width)
{
    const int needed = precision + reserve;
    return width >= needed ? width + 2 : needed;
}

// A long double keeps the C library's formatter: its exact expansion
// reaches 16494 binary places (about 11500 digits), too long for a stack
// buffer of fixed size to be worth it, and its format differs by machine
// (80 bits here, 128 on the device).
[[gnu::noinline]] SecPrintOutput SecRenderLongDouble(SecPrintOutput out, uint32_t flags, int width, int precision,
                                                     char letter, va_list *ap)
{
    // Taken first: a field that fails still consumes its value.
    const long double value = va_arg(*ap, long double);
    if (precision > SEC_LONG_DOUBLE_PRECISION_MAX) {
        SecMarkOutputInvalid(&out);
        return out;
    }
    const int needed = SecNeededSize(precision, SEC_LONG_DOUBLE_RESERVE, width);
    // With room for the whole reserve the formatter writes straight into
    // the destination, with no copy and no block for a long result.  Its
    // terminator lands on the byte that the next output or the call's own
    // terminator takes; the reserve holds every result of its precision,
    // so nothing past the result is written there.
    if (out.room < needed) {
        return SecRenderLongDoubleApart(out, needed, flags, letter, width, precision, value);
    }
    const int length = SecFormatLongDouble(out.cursor, needed, flags, letter, width, precision, value);
    if (length < 0) {
        SecMarkOutputInvalid(&out);
        return out;
    }
    out.cursor += length;
    out.room -= length;
    return out;
}

// The sign part of the field: '-' for a negative value (-0 and NaNs with the
// sign bit too), else what '+' or ' ' asks for.
[[gnu::always_inline]] inline SecPrefix SecFloatSign(bool negative, uint32_t flags)
{
    if (negative) {
        return {'-', 0, 1};
    }
    if (flags & SEC_MARK_SIGN) {
        return {'+', 0, 1};
    }
    if (flags & SEC_MARK_SPACE) {
        return {' ', 0, 1};
    }
    return {0, 0, 0};
}

// What the letter asks of the digits: %f its places, %e one digit before
// them, %g its precision as significant digits.
struct SecFloatRequest {
    SecDigitRequest kind;
    int places;
};

[[gnu::always_inline]] inline SecFloatRequest SecRequestOf(char lower, int precision)
{
    if (lower == 'f') {
        return {SecDigitRequest::Fixed, precision};
    }
    return {SecDigitRequest::Significant, lower == 'e' ? precision + 1 : precision};
}

[[gnu::always_inline]] inline SecFloatText SecLayoutOf(char letter, SecDecimalDigits digits, int precision,
                                                       uint32_t flags)
{
    const bool alternate = (flags & SEC_MARK_ALTERNATE) != 0;
    const bool upper = letter < 'a';
    switch (letter | 0x20) {
    case 'f':
        return SecFixedText(digits, precision, alternate);
    case 'e':
        return SecScientificText(digits, precision, alternate, upper);
    default:
        return SecGeneralText(digits, precision, alternate, upper);
    }
}

// The exact expansion, with its buffer apart from the common path.
[[gnu::noinline]] SecPrintOutput SecRenderDoubleExact(SecPrintOutput out, uint32_t flags, int width, int precision,
                                                      char letter, SecPrefix sign, SecBinaryValue value)
{
    char buffer[SEC_EXACT_DIGITS_MAX];
    const SecFloatRequest request = SecRequestOf(static_cast<char>(letter | 0x20), precision);
    const SecDecimalDigits digits = SecExactDigits(value, request.kind, request.places, buffer);
    SecWriteFloatField(&out, flags, width, sign, SecLayoutOf(letter, digits, precision, flags));
    return out;
}

// Infinities and NaNs: their word, signed as numbers are, padded with
// spaces only.
[[gnu::noinline]] SecPrintOutput SecRenderNotFinite(SecPrintOutput out, uint32_t flags, int width, char letter,
                                                    SecPrefix sign, bool isNaN)
{
    const bool upper = letter < 'a';
    const char *word = isNaN ? (upper ? "NAN" : "nan") : (upper ? "INF" : "inf");
    const int fill = width - sign.length - 3;
    SecWriteFieldParts(&out, flags & ~SEC_MARK_ZERO, fill, sign,
                       [word](SecPrintOutput *o) { SecPutText(o, word, 3); });
    return out;
}

// Every double field but the short %f ones, out of line.
[[gnu::noinline]] SecPrintOutput SecRenderDouble(SecPrintOutput out, uint32_t flags, int width, int precision,
                                                 char letter, double value)
{
    // Past the precision that callers are told a double takes.
    if (precision > SEC_DOUBLE_PRECISION_MAX) {
        SecMarkOutputInvalid(&out);
        return out;
    }
    const uint64_t bits = std::bit_cast<uint64_t>(value);
    const SecPrefix sign = SecFloatSign((bits >> 63) != 0, flags);
    const int biased = static_cast<int>((bits >> 52) & 0x7ff);
    const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
    if (biased == 0x7ff) {
        return SecRenderNotFinite(out, flags, width, letter, sign, fraction != 0);
    }
    const SecFloatRequest request = SecRequestOf(static_cast<char>(letter | 0x20), precision);
    SecDecimalDigits digits;
    char buffer[SEC_QUICK_DIGITS_MAX];
    uint64_t mantissa = biased != 0 ? fraction | (uint64_t{1} << 52) : fraction;
    if (mantissa == 0) {
        digits = request.kind == SecDigitRequest::Fixed ? SecDecimalDigits{"", 0, 0, 0}
                                                         : SecDecimalDigits{"0", 1, request.places - 1, 0};
    } else {
        const int trailing = std::countr_zero(mantissa);
        mantissa >>= trailing;
        const SecBinaryValue binary = {mantissa, (biased != 0 ? biased - 1075 : -1074) + trailing,
                                       (bits >> 63) != 0};
        const bool quick = request.kind == SecDigitRequest::Fixed
            ? SecQuickFixedDigits(binary, request.places, buffer, &digits)
            : SecQuickSignificantDigits(binary, request.places, buffer, &digits);
        if (!quick) {
            return SecRenderDoubleExact(out, flags, width, precision, letter, sign, binary);
        }
    }
    SecWriteFloatField(&out, flags, width, sign, SecLayoutOf(letter, digits, precision, flags));
    return out;
}

// The common %f: a normal value whose integer part fits 64 bits (at least
// 2^-11 below 2^64), at most 19 places, in a field that fits the room whole.
// With m * 2^-shift the value (m the 53-bit mantissa, shift below 64), the
// integer part is m's high bits; the places are the low bits times
// 10^places, whose product fits 128 bits, shifted down, and the bits
// shifted out are the exact part cut off.  Integer part and places are
// written straight into the destination by the integer digit writer.
// Answers false, having written nothing, for any other field.
[[gnu::always_inline]] inline bool SecRenderShortFixed(SecPrintOutput *out, uint32_t flags, int width, int precision,
                                                       double value)
{
    const uint64_t bits = std::bit_cast<uint64_t>(value);
    const int biased = static_cast<int>((bits >> 52) & 0x7ff);
    // 2^-11 <= value < 2^64; shift = 1075 - biased from 1 to 63, or the
    // value an integer (shift 0 or less, down to -11).
    const int shift = 1075 - biased;
    if (precision > 19 || shift > 63 || shift < -11) {
        return false;
    }
    const uint64_t mantissa = (bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52);
    const bool negative = (bits >> 63) != 0;
    uint64_t integer;
    uint64_t places = 0;
    if (shift <= 0) {
        integer = mantissa << -shift;
    } else {
        integer = mantissa >> shift;
        const uint64_t mask = (uint64_t{1} << shift) - 1;
        const uint64_t unit = kSecPowersOfTen[static_cast<size_t>(precision)];
        // (m & mask) * unit is below 2^(shift + 64): its bits below the
        // shift are in the low word, the places in both.
        const SecWide scaled = static_cast<SecWide>(mantissa & mask) * unit;
        const auto low = static_cast<uint64_t>(scaled);
        const auto high = static_cast<uint64_t>(scaled >> 64);
        places = (low >> shift) | (high << 1 << (63 - shift));
        const uint64_t rest = low & mask;
        if (rest != 0) {
            const uint64_t oneHalf = uint64_t{1} << (shift - 1);
            const SecHalf half = rest > oneHalf ? SecHalf::Above : (rest == oneHalf ? SecHalf::Tie : SecHalf::Below);
            const bool lastOdd = ((precision > 0 ? places : integer) & 1) != 0;
            if (SecRoundsUp(half, true, lastOdd, negative) && ++places == unit) {
                places = 0;
                ++integer;
            }
        }
    }
    const SecPrefix sign = SecFloatSign(negative, flags);
    const bool point = precision > 0 || (flags & SEC_MARK_ALTERNATE) != 0;
    const SecDecimalPoint pointText = point ? SecLocaleDecimalPoint() : SecDecimalPoint{".", 0};
    const int integerDigits = SecDecimalDigitCount(integer | (integer == 0));
    const int length = sign.length + integerDigits + pointText.length + precision;
    const int fill = SecFloatFill(width, length, point, pointText);
    if (out->room < fill + length) {
        return false;
    }
    SecFieldCursor cursor = {out->cursor};
    SecWriteFieldParts(&cursor, flags, fill, sign, [=](SecFieldCursor *c) {
        c->at += integerDigits;
        SecPutDecimal(c->at, integer);
        SecCopyBytes(c->at, pointText.text, static_cast<size_t>(pointText.length));
        c->at += pointText.length;
        if (precision > 0) {
            char *const end = c->at + precision;
            char *const digits = SecPutDecimal(end, places);
            SecFillBytes(c->at, '0', static_cast<size_t>(digits - c->at));
            c->at = end;
        }
    });
    out->room -= static_cast<int>(cursor.at - out->cursor);
    out->cursor = cursor.at;
    return true;
}

} // namespace

SecPrintOutput SecRenderFloat(SecPrintOutput out, uint32_t flags, int width, int precision, char letter, va_list *ap)
{
    if ((letter == 'g' || letter == 'G') && precision == 0) {
        precision = 1;
    }
    if (precision < 0) {
        precision = 6;
    }
    // Long doubles apart: their value travels on the x87 stack.
    if (flags & SEC_MARK_LONG_DOUBLE) {
        return SecRenderLongDouble(out, flags, width, precision, letter, ap);
    }
    const double value = va_arg(*ap, double);
    if ((letter | 0x20) == 'f' && SecRenderShortFixed(&out, flags, width, precision, value)) {
        return out;
    }
    return SecRenderDouble(out, flags, width, precision, letter, value);
}
