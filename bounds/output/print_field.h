// The fill stage: the one writer of a conversion's field, whatever the
// conversion and whichever path rendered it.  It owns the five parts and
// their order:
//   <left padding><prefix><zero padding><text><right padding>
// Left padding is spaces when neither '-' nor '0' is given, zero padding
// needs '0' without '-', right padding needs '-'.
//
// It writes into one of two sinks: the output record itself, whose puts cut
// the field where the room ends, or a bare cursor into the destination, for
// a field already known to fit the room whole, which then takes no test per
// part.  The text is a part of its own that each caller supplies: bytes to
// put, integer digits produced in place, or wide characters.
#ifndef KX_BOUNDS_OUTPUT_PRINT_FIELD_H
#define KX_BOUNDS_OUTPUT_PRINT_FIELD_H

#include <stdint.h>
#include <string.h>
#include <wchar.h>

#include "print_directive.h"
#include "print_integer.h"
#include "print_output.h"
#include "wide_to_multibyte.h"

// A sign or radix prefix: `length` (0 to 2) of the two bytes.
struct SecPrefix {
    char first;
    char second;
    int length;
};

// The sink of a field that fits whole: stores go straight to `at`.
struct SecFieldCursor {
    char *at;
};

[[gnu::always_inline]] inline void SecFieldRepeat(SecPrintOutput *out, char byte, int n)
{
    SecPutRepeated(out, byte, n);
}

[[gnu::always_inline]] inline void SecFieldRepeat(SecFieldCursor *cursor, char byte, int n)
{
    SecFillBytes(cursor->at, byte, static_cast<size_t>(n));
    cursor->at += n;
}

[[gnu::always_inline]] inline void SecFieldPrefix(SecPrintOutput *out, SecPrefix prefix)
{
    if (prefix.length > 0) {
        SecPutByte(out, prefix.first);
    }
    if (prefix.length > 1) {
        SecPutByte(out, prefix.second);
    }
}

[[gnu::always_inline]] inline void SecFieldPrefix(SecFieldCursor *cursor, SecPrefix prefix)
{
    if (prefix.length > 0) {
        cursor->at[0] = prefix.first;
    }
    if (prefix.length > 1) {
        cursor->at[1] = prefix.second;
    }
    cursor->at += prefix.length;
}

// The field in its order.  `fill` is the width less prefix and text, and
// writes nothing when it is 0 or less.  writeText(sink) writes the text.
template <typename Sink, typename WriteText>
[[gnu::always_inline]] inline void SecWriteFieldParts(Sink *sink, uint32_t flags, int fill, SecPrefix prefix,
                                                      WriteText writeText)
{
    const uint32_t padding = flags & (SEC_MARK_LEFT | SEC_MARK_ZERO);
    if (fill > 0 && padding == 0) {
        SecFieldRepeat(sink, ' ', fill);
    }
    SecFieldPrefix(sink, prefix);
    if (fill > 0 && padding == SEC_MARK_ZERO) {
        SecFieldRepeat(sink, '0', fill);
    }
    writeText(sink);
    // After a failed put the record stores nothing more, so this needs no
    // test of its own.
    if (fill > 0 && (padding & SEC_MARK_LEFT) != 0) {
        SecFieldRepeat(sink, ' ', fill);
    }
}

// Room for the longest multibyte form of one character.
inline constexpr int SEC_MULTIBYTE_SCRATCH = 17;

// Wide text goes one character at a time through its multibyte form; a
// character without one fails the call.
[[gnu::noinline]] inline void SecPutWideText(SecPrintOutput *out, const char *text, int length)
{
    const char *next = text;
    for (int i = 0; i < length && out->room >= 0; ++i, next += sizeof(wchar_t)) {
        wchar_t wc;
        memcpy(&wc, next, sizeof wc);
        char scratch[SEC_MULTIBYTE_SCRATCH] = {};
        const int length = SecWideToMultibyte(scratch, wc);
        if (length < 1) {
            SecMarkOutputInvalid(out);
            return;
        }
        SecPutText(out, scratch, static_cast<size_t>(length));
    }
}

// A field of one byte, padded with spaces only: %c drops the zero mark.
[[gnu::always_inline]] inline void SecWriteByteField(SecPrintOutput *out, uint32_t flags, int width, char byte)
{
    const int fill = width > 1 ? width - 1 : 0;
    SecWriteFieldParts(out, flags & ~SEC_MARK_ZERO, fill, SecPrefix{},
                       [byte](SecPrintOutput *o) { SecPutByte(o, byte); });
}

// A field of narrow text through the puts, padded with spaces only: the
// character and string conversions drop the zero mark.
[[gnu::always_inline]] inline void SecWriteTextField(SecPrintOutput *out, uint32_t flags, int width, const char *text,
                                                     size_t length)
{
    const int fill = static_cast<size_t>(width) > length ? width - static_cast<int>(length) : 0;
    SecWriteFieldParts(out, flags & ~SEC_MARK_ZERO, fill, SecPrefix{},
                       [text, length](SecPrintOutput *o) { SecPutText(o, text, length); });
}

// The field of a narrow text that is already in place, stored by the read
// that measured it: only its right padding is left to write, which the
// caller ensures by taking this path only for a left-justified field or
// one without a width.
[[gnu::always_inline]] inline void SecFinishTextInPlace(SecPrintOutput *out, uint32_t flags, int width,
                                                        size_t length)
{
    const int fill = static_cast<size_t>(width) > length ? width - static_cast<int>(length) : 0;
    SecWriteFieldParts(out, flags & SEC_MARK_LEFT, fill, SecPrefix{}, [](SecPrintOutput *) {});
}

// An integer field that does not fit the room whole: its text is rendered
// into a conversion buffer of its own and cut by the puts.  Out of line,
// with the record by value, so that the walk keeps no buffer and its
// record stays in registers.
[[gnu::noinline]] inline SecPrintOutput SecPutIntegerCut(SecPrintOutput record, uint32_t flags, int fill,
                                                         SecPrefix prefix, SecIntegerText number, int radix,
                                                         const char *digits)
{
    char buffer[SEC_CONVERSION_BUFFER_SIZE];
    const char *text = SecRenderIntegerInBuffer(buffer, number, radix, digits);
    const int textLength = number.zeros + number.digitCount;
    SecWriteFieldParts(&record, flags, fill, prefix, [text, textLength](SecPrintOutput *o) {
        SecPutText(o, text, static_cast<size_t>(textLength));
    });
    return record;
}

// An integer field: `number.zeros` '0' characters and the digits are its
// text.  One that fits the room whole is written in place, its digits
// produced straight into the destination; one that does not is cut by the
// puts (SecPutIntegerCut).  The bytes are the same either way.
[[gnu::always_inline]] inline void SecWriteIntegerField(SecPrintOutput *out, uint32_t flags, int width,
                                                        SecPrefix prefix, SecIntegerText number, int radix,
                                                        const char *digits)
{
    // The text is at most 512 characters, so nothing below overflows.
    const int textLength = number.zeros + number.digitCount;
    const int length = prefix.length + textLength;
    const int fill = width > length ? width - length : 0;
    if (__builtin_expect(out->room >= fill + length, 1)) {
        SecFieldCursor cursor = {out->cursor};
        SecWriteFieldParts(&cursor, flags, fill, prefix, [number, radix, digits](SecFieldCursor *c) {
            // Zeros are rare outside a value of 0 or a precision.
            if (number.zeros > 0) {
                SecFillBytes(c->at, '0', static_cast<size_t>(number.zeros));
            }
            c->at += number.zeros + number.digitCount;
            if (number.digitCount > 0) {
                SecPutDigits(c->at, number.value, radix, digits);
            }
        });
        out->room -= static_cast<int>(cursor.at - out->cursor);
        out->cursor = cursor.at;
        return;
    }
    *out = SecPutIntegerCut(*out, flags, fill, prefix, number, radix, digits);
}

// The field of the general conversions, from the directive record.
[[gnu::always_inline]] inline void SecWriteField(SecPrintOutput *out, const SecPrintDirective *d)
{
    // The text may be MAX_STR_LEN long: subtract in 64 bits.  The
    // difference fits 32 bits, the width being at most 214748369.
    const int fill = static_cast<int>(static_cast<int64_t>(d->width) - d->prefixLength - d->textLength);
    const SecPrefix prefix = {d->prefix[0], d->prefix[1], d->prefixLength};
    const char *text = d->text;
    const int length = d->textLength;
    if (d->textIsWide) {
        SecWriteFieldParts(out, d->flags, fill, prefix,
                           [text, length](SecPrintOutput *o) { SecPutWideText(o, text, length); });
    } else {
        SecWriteFieldParts(out, d->flags, fill, prefix, [text, length](SecPrintOutput *o) {
            SecPutText(o, text, static_cast<size_t>(length));
        });
    }
}

#endif
