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
#include "print_output.h"
#include "wide_to_multibyte.h"

// Room for the longest multibyte form of one character.
inline constexpr int SEC_MULTIBYTE_SCRATCH = 17;

// Wide text goes one character at a time through its multibyte form; a
// character without one fails the call.
[[gnu::noinline]] inline void SecPutWideText(SecPrintOutput *out, const SecPrintDirective *d)
{
    const char *next = d->text;
    for (int i = 0; i < d->textLength && out->count >= 0; ++i, next += sizeof(wchar_t)) {
        wchar_t wc;
        memcpy(&wc, next, sizeof wc);
        char scratch[SEC_MULTIBYTE_SCRATCH] = {};
        const int length = SecWideToMultibyte(scratch, wc);
        if (length < 1) {
            out->count = -1;
            return;
        }
        SecPutText(out, scratch, length);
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
    if (d->prefixLength > 0) {
        SecPutText(out, d->prefix, d->prefixLength);
    }
    if (d->fill > 0 && (flags & (SEC_MARK_LEFT | SEC_MARK_ZERO)) == SEC_MARK_ZERO) {
        SecPutRepeated(out, '0', d->fill);
    }
    if (d->textIsWide) {
        SecPutWideText(out, d);
    } else {
        SecPutText(out, d->text, d->textLength);
    }
    if (d->fill > 0 && (flags & SEC_MARK_LEFT) && out->count >= 0) {
        SecPutRepeated(out, ' ', d->fill);
    }
}

#endif
