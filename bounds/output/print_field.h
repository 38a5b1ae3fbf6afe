// The fill stage: writes the rendered text of a conversion in its field.
//   <left padding><prefix><zero padding><text><right padding>
// Left padding is spaces when neither '-' nor '0' is given, zero padding
// needs '0' without '-', right padding needs '-'.
#ifndef KX_BOUNDS_OUTPUT_PRINT_FIELD_H
#define KX_BOUNDS_OUTPUT_PRINT_FIELD_H

#include <stdint.h>
#include <string.h>
#include <wchar.h>

#include "print_directive.h"
#include "print_integer.h"
#include "print_output.h"
#include "wide_to_multibyte.h"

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

[[gnu::always_inline]] inline void SecWriteField(SecPrintOutput *out, SecPrintDirective *d)
{
    // The text may be MAX_STR_LEN long: add in 64 bits.  The difference
    // fits 32 bits, the width being at most 214748369.
    d->fill = static_cast<int>(static_cast<int64_t>(d->width) - d->prefixLength - d->textLength);
    const uint32_t flags = d->flags;
    if (d->fill > 0 && (flags & (SEC_MARK_LEFT | SEC_MARK_ZERO)) == 0) {
        SecPutRepeated(out, ' ', d->fill);
    }
    // Byte by byte, with constant indices: no pointer into the record.
    if (d->prefixLength > 0) {
        SecPutByte(out, d->prefix[0]);
    }
    if (d->prefixLength > 1) {
        SecPutByte(out, d->prefix[1]);
    }
    if (d->fill > 0 && (flags & (SEC_MARK_LEFT | SEC_MARK_ZERO)) == SEC_MARK_ZERO) {
        SecPutRepeated(out, '0', d->fill);
    }
    if (d->textIsWide) {
        SecPutWideText(out, d->text, d->textLength);
    } else {
        SecPutText(out, d->text, static_cast<size_t>(d->textLength));
    }
    if (d->fill > 0 && (flags & SEC_MARK_LEFT) && out->room >= 0) {
        SecPutRepeated(out, ' ', d->fill);
    }
}

// An integer field that fits the room whole is written in place, its
// digits produced straight into the destination; one that does not is
// rendered into the conversion buffer and cut by the puts.  The bytes are
// the same either way.
[[gnu::always_inline]] inline void SecWriteIntegerField(SecPrintOutput *out, SecPrintDirective *d, char *buffer,
                                                        const SecIntegerText *number)
{
    // The text is at most 512 characters here, so nothing below overflows.
    d->fill = d->width - d->prefixLength - d->textLength;
    const int fill = d->fill > 0 ? d->fill : 0;
    const int total = fill + d->prefixLength + d->textLength;
    if (__builtin_expect(out->room < total, 0)) {
        d->text = SecRenderIntegerInBuffer(buffer, *number, d->radix, d->digits);
        SecWriteField(out, d);
        return;
    }
    const uint32_t padding = d->flags & (SEC_MARK_LEFT | SEC_MARK_ZERO);
    char *at = out->cursor;
    if (padding == 0) {
        SecFillBytes(at, ' ', static_cast<size_t>(fill));
        at += fill;
    }
    if (d->prefixLength > 0) {
        at[0] = d->prefix[0];
        if (d->prefixLength > 1) {
            at[1] = d->prefix[1];
        }
        at += d->prefixLength;
    }
    if (padding == SEC_MARK_ZERO) {
        SecFillBytes(at, '0', static_cast<size_t>(fill));
        at += fill;
    }
    SecFillBytes(at, '0', static_cast<size_t>(number->zeros));
    at += number->zeros + number->digitCount;
    SecPutDigits(at, number->value, d->radix, d->digits);
    if (padding & SEC_MARK_LEFT) {
        SecFillBytes(at, ' ', static_cast<size_t>(fill));
        at += fill;
    }
    out->cursor = at;
    out->room -= total;
}

#endif
