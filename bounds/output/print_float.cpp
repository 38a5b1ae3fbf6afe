// The C library's short formatter of one double, where it has one.
#if defined(__GLIBC__) && !defined(__STDC_WANT_IEC_60559_BFP_EXT__)
#define __STDC_WANT_IEC_60559_BFP_EXT__ 1
#endif

#include "print_float.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "c_library.h"
#include "print_field.h"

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
// than the one passed (a C library may read a long double for "ll"), and
// its digits could disagree with what the engine decoded ("%5-3f").  Width
// and precision always travel as '*' arguments.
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

// Directives without flags, as constants: the formatter scans its format
// with wide loads, which would stall on a directive just stored byte by
// byte.
const char *SecPlainFloatDirective(uint32_t flags, char letter)
{
    constexpr uint32_t kFlagMarks = SEC_MARK_LEFT | SEC_MARK_SIGN | SEC_MARK_SPACE | SEC_MARK_ALTERNATE | SEC_MARK_ZERO;
    if (flags & kFlagMarks) {
        return nullptr;
    }
    const bool isLongDouble = (flags & SEC_MARK_LONG_DOUBLE) != 0;
    switch (letter) {
    case 'e':
        return isLongDouble ? "%*.*Le" : "%*.*e";
    case 'E':
        return isLongDouble ? "%*.*LE" : "%*.*E";
    case 'f':
        return isLongDouble ? "%*.*Lf" : "%*.*f";
    case 'F':
        return isLongDouble ? "%*.*LF" : "%*.*F";
    case 'g':
        return isLongDouble ? "%*.*Lg" : "%*.*g";
    default: // 'G'
        return isLongDouble ? "%*.*LG" : "%*.*G";
    }
}

} // namespace

// The bounded formatter with the arguments passed on as they are: the same
// as gathering them into a list for vsnprintf, one call shorter.
int SecFormatFloat(char *buffer, size_t bufferSize, const char *format, int width, int precision, double value)
{
    return snprintf(buffer, bufferSize, format, width, precision, value);
}

int SecFormatFloat(char *buffer, size_t bufferSize, const char *format, int width, int precision, long double value)
{
    return snprintf(buffer, bufferSize, format, width, precision, value);
}

namespace {

// A directive with flags, built on the stack; apart from the plain ones, so
// that their path keeps no array and needs no stack guard.
template <typename Value>
[[gnu::noinline]] int SecFormatWithFlags(char *result, int needed, uint32_t flags, char letter, int width,
                                         int precision, Value value)
{
    char built[SEC_FLOAT_DIRECTIVE_MAX];
    SecBuildFloatDirective(built, flags, letter);
    return SecFormatFloat(result, static_cast<size_t>(needed), built, width, precision, value);
}

// Where a result of `needed` bytes is made: the conversion buffer, or a
// block of its own for a longer one, stored in *heapResult for the caller to
// free; null when that block cannot be had.
char *SecResultSpace(char *buffer, int needed, char **heapResult)
{
    if (needed <= SEC_CONVERSION_TEXT_MAX) {
        return buffer;
    }
    *heapResult = static_cast<char *>(malloc(static_cast<size_t>(needed)));
    return *heapResult;
}

// A result that goes to the conversion buffer or to a block of its own, and
// is put from there; apart from the common case of a result written in
// place.
template <typename Value>
[[gnu::noinline]] SecPrintOutput SecRenderFloatApart(SecPrintOutput out, int needed, uint32_t flags, char letter,
                                                     int width, int precision, Value value)
{
    // Not cleared: only the bytes that the formatter wrote are read.
    char buffer[SEC_CONVERSION_BUFFER_SIZE];
    char *heapResult = nullptr;
    char *result = SecResultSpace(buffer, needed, &heapResult);
    if (result == nullptr) {
        return out;
    }
    const char *directive = SecPlainFloatDirective(flags, letter);
    const int length = directive != nullptr
        ? SecFormatFloat(result, static_cast<size_t>(needed), directive, width, precision, value)
        : SecFormatWithFlags(result, needed, flags, letter, width, precision, value);
    // A text that did not fit the reserve (which no formatter should make)
    // is dropped whole rather than written cut.
    if (length > 0 && length < needed) {
        SecPutText(&out, result, static_cast<size_t>(length));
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

// The value is taken by the caller first: a skipped conversion consumes it
// all the same, so the directives after it read their own arguments.
template <typename Value, int PrecisionMax, int Reserve>
[[gnu::always_inline]] inline SecPrintOutput SecRenderFloatValue(SecPrintOutput out, uint32_t flags, int width,
                                                                 int precision, char letter, Value value)
{
    if (precision > PrecisionMax) {
        return out;
    }
    const int needed = SecNeededSize(precision, Reserve, width);
    // With room for the whole reserve the formatter writes straight into
    // the destination: the result is then in place, with no copy to wait
    // on the formatter's byte stores, and no block for a long one.  Its
    // terminator lands on the byte that the next output or the call's own
    // terminator takes.  The reserve holds every result of its precision,
    // so nothing past the result is written there.
    if (__builtin_expect(out.room < needed, 0)) {
        return SecRenderFloatApart(out, needed, flags, letter, width, precision, value);
    }
    const char *directive = SecPlainFloatDirective(flags, letter);
    const int length = directive != nullptr
        ? SecFormatFloat(out.cursor, static_cast<size_t>(needed), directive, width, precision, value)
        : SecFormatWithFlags(out.cursor, needed, flags, letter, width, precision, value);
    if (length > 0 && length < needed) {
        out.cursor += length;
        out.room -= length;
    }
    return out;
}

#if KX_LIBC_GLIBC
// '%', '.', the nine digits of the largest precision, the letter and the
// terminator.
constexpr int SEC_PRECISION_DIRECTIVE_MAX = 13;

// The directive of the short formatter: precision and letter only, which is
// all its grammar has.
void SecBuildPrecisionDirective(char *to, int precision, char letter)
{
    to[0] = '%';
    to[1] = '.';
    if (precision < 10) {
        to[2] = static_cast<char>('0' + precision);
        to[3] = letter;
        to[4] = '\0';
        return;
    }
    char digits[10];
    int count = 0;
    for (int rest = precision; rest > 0; rest /= 10) {
        digits[count++] = static_cast<char>('0' + rest % 10);
    }
    char *next = to + 2;
    while (count > 0) {
        *next++ = digits[--count];
    }
    *next++ = letter;
    *next = '\0';
}

// The short formatter's text without room for its whole field: made in the
// conversion buffer or a block of its own, which need hold the text only,
// and put with its padding through the record, which cuts the field where
// the room ends.
[[gnu::noinline]] SecPrintOutput SecRenderDoubleShortApart(SecPrintOutput out, uint32_t flags, int width,
                                                           int precision, char letter, double value)
{
    const int needed = precision + SEC_DOUBLE_RESERVE;
    char buffer[SEC_CONVERSION_BUFFER_SIZE];
    char *heapResult = nullptr;
    char *result = SecResultSpace(buffer, needed, &heapResult);
    if (result == nullptr) {
        return out;
    }
    char directive[SEC_PRECISION_DIRECTIVE_MAX];
    SecBuildPrecisionDirective(directive, precision, letter);
    const int length = strfromd(result, static_cast<size_t>(needed), directive, value);
    if (length > 0 && length < needed) {
        SecWriteFieldParts(&out, flags & SEC_MARK_LEFT, width - length, SecPrefix{},
                           [result, length](SecPrintOutput *o) { SecPutText(o, result, static_cast<size_t>(length)); });
    }
    free(heapResult);
    return out;
}

// A double with no flag but '-': the short formatter, which skips the format
// parse of the full one and shares its digit conversion, makes the text,
// and the field writer pads it to the width.  With room for the whole
// reserve the text is made in place.  Answers false, having done nothing,
// for any other field.
[[gnu::always_inline]] inline bool SecRenderDoubleShort(SecPrintOutput *out, uint32_t flags, int width,
                                                        int precision, char letter, double value)
{
    constexpr uint32_t kFlagMarks = SEC_MARK_SIGN | SEC_MARK_SPACE | SEC_MARK_ALTERNATE | SEC_MARK_ZERO;
    if ((flags & kFlagMarks) != 0 || precision > SEC_DOUBLE_PRECISION_MAX) {
        return false;
    }
    const int needed = SecNeededSize(precision, SEC_DOUBLE_RESERVE, width);
    if (__builtin_expect(out->room < needed, 0)) {
        *out = SecRenderDoubleShortApart(*out, flags, width, precision, letter, value);
        return true;
    }
    char directive[SEC_PRECISION_DIRECTIVE_MAX];
    SecBuildPrecisionDirective(directive, precision, letter);
    const int length = strfromd(out->cursor, static_cast<size_t>(needed), directive, value);
    if (length <= 0 || length >= needed) {
        return true;
    }
    // Text and padding together stay below the needed size, which the room
    // holds.
    const int fill = width - length;
    if (fill > 0 && (flags & SEC_MARK_LEFT) == 0) {
        memmove(out->cursor + fill, out->cursor, static_cast<size_t>(length));
    }
    SecFieldCursor field{out->cursor};
    SecWriteFieldParts(&field, flags & SEC_MARK_LEFT, fill, SecPrefix{},
                       [length](SecFieldCursor *text) { text->at += length; });
    const int written = static_cast<int>(field.at - out->cursor);
    out->cursor += written;
    out->room -= written;
    return true;
}
#endif

[[gnu::noinline]] SecPrintOutput SecRenderLongDouble(SecPrintOutput out, uint32_t flags, int width, int precision,
                                                     char letter, va_list *ap)
{
    const long double value = va_arg(*ap, long double);
    return SecRenderFloatValue<long double, SEC_LONG_DOUBLE_PRECISION_MAX, SEC_LONG_DOUBLE_RESERVE>(
        out, flags, width, precision, letter, value);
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
#if KX_LIBC_GLIBC
    if (SecRenderDoubleShort(&out, flags, width, precision, letter, value)) {
        return out;
    }
#endif
    return SecRenderFloatValue<double, SEC_DOUBLE_PRECISION_MAX, SEC_DOUBLE_RESERVE>(out, flags, width, precision,
                                                                                     letter, value);
}
