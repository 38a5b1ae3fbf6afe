// The formatted-output engine: walks the format once through the grammar
// table, copying ordinary bytes and decoding each directive into the
// directive record, then renders it and writes it in its field
// (print_field.h).
//
// The conversion buffer is never cleared.  It lives only in the paths that
// use it, out of line (a field cut by the room, the general conversions, a
// floating-point result not written in place): the walk itself then keeps
// no array, and needs no stack guard, on every call.  No path reads a byte
// of it that the same conversion did not write first: integer digits and
// their zeros are written before the text that points at them is put, a
// character is stored before its one byte (or one wide character) is read,
// and a floating-point result is read only up to the length that the
// formatter returned for the bytes it wrote.  A clear would cost every use
// stores that nothing ever reads; the output tests run clean under a
// checker of uninitialised reads to keep it so.
#include <stdarg.h>
#include <stddef.h>
#include <string.h>

#include "kxbounds.h"
#include "print_directive.h"
#include "print_engine.h"
#include "print_field.h"
#include "print_float.h"
#include "print_grammar.h"
#include "print_integer.h"
#include "print_output.h"
#include "print_plain.h"
#include "print_text.h"

namespace {

// Bounds that keep width and precision inside 32 bits: a '*' value of at
// most 214748360, and digits accepted while the value so far is at most
// 21474836, so the largest written in digits is 214748369.
constexpr int SEC_ARGUMENT_BOUND = 214748360;
constexpr int SEC_DIGITS_BOUND = 21474836;

[[gnu::always_inline]] inline void SecBeginDirective(SecPrintDirective *d)
{
    d->flags = 0;
    d->width = 0;
    d->precision = -1;
    d->widthFromArgument = 0;
    d->precisionFromArgument = 0;
    d->textLength = 0;
    d->textIsWide = 0;
    d->prefixLength = 0;
}

[[gnu::always_inline]] inline uint32_t SecFlagMark(unsigned char byte)
{
    switch (byte) {
    case '+':
        return SEC_MARK_SIGN;
    case ' ':
        return SEC_MARK_SPACE;
    case '-':
        return SEC_MARK_LEFT;
    case '#':
        return SEC_MARK_ALTERNATE;
    default: // '0'
        return SEC_MARK_ZERO;
    }
}

// Returns false when the width leaves its bounds.
[[gnu::always_inline]] inline bool SecTakeWidth(SecPrintDirective *d, unsigned char byte, size_t previousState,
                                                va_list *ap)
{
    if (byte == '*') {
        const int value = va_arg(*ap, int);
        d->widthFromArgument = 1;
        // Bounded before the magnitude is taken: INT_MIN has none in an int.
        if (value < -SEC_ARGUMENT_BOUND || value > SEC_ARGUMENT_BOUND) {
            return false;
        }
        if (value < 0) {
            d->flags |= SEC_MARK_LEFT;
            d->width = -value;
        } else {
            d->width = value;
        }
        return true;
    }
    if (previousState != SEC_STATE_WIDTH) {
        d->width = 0;
    }
    if (d->width > SEC_DIGITS_BOUND) {
        return false;
    }
    d->width = d->width * 10 + (byte - '0');
    return true;
}

[[gnu::always_inline]] inline bool SecTakePrecision(SecPrintDirective *d, unsigned char byte, va_list *ap)
{
    if (byte == '*') {
        const int value = va_arg(*ap, int);
        d->precisionFromArgument = 1;
        if (value > SEC_ARGUMENT_BOUND) {
            return false;
        }
        d->precision = value < 0 ? -1 : value;
        return true;
    }
    // Digits after a negative '*' leave the precision not given.
    if (d->precision < 0) {
        return true;
    }
    if (d->precision > SEC_DIGITS_BOUND) {
        return false;
    }
    d->precision = d->precision * 10 + (byte - '0');
    return true;
}

[[gnu::always_inline]] inline bool SecIsSized64Conversion(unsigned char byte)
{
    return byte == 'd' || byte == 'i' || byte == 'o' || byte == 'u' || byte == 'x' || byte == 'X';
}

// Decodes the size letter at *at, consuming the bytes after it that belong
// to it.  Returns false when an 'I' is not followed by 64, 32 or a sized
// integer conversion: the caller then writes the 'I' as text and drops the
// directive.
[[gnu::always_inline]] inline bool SecTakeSize(SecPrintDirective *d, const unsigned char **at)
{
    const unsigned char *p = *at;
    switch (*p) {
    case 'h':
        if (p[1] == 'h') {
            d->flags |= SEC_MARK_CHAR;
            ++*at;
        } else {
            d->flags |= SEC_MARK_SHORT;
        }
        return true;
    case 'l':
        if (p[1] == 'l') {
            d->flags |= SEC_MARK_LONG_LONG;
            ++*at;
        } else {
            d->flags |= SEC_MARK_LONG;
        }
        return true;
    case 'L':
    case 'q':
        d->flags |= SEC_MARK_LONG_LONG | SEC_MARK_LONG_DOUBLE;
        return true;
    case 'j':
        d->flags |= SEC_MARK_INTMAX;
        return true;
    case 't':
        d->flags |= SEC_MARK_PTRDIFF;
        return true;
    case 'z':
    case 'Z':
        d->flags |= SEC_MARK_SIZE_TYPE;
        return true;
    case 'w':
        d->flags |= SEC_MARK_WIDE;
        return true;
    case 'N':
        return true;
    default: { // 'I'
        const uint32_t before = d->flags;
        d->flags |= SEC_MARK_64_BIT;
        if (p[1] == '6' && p[2] == '4') {
            *at += 2;
            return true;
        }
        if (p[1] == '3' && p[2] == '2') {
            d->flags = before;
            *at += 2;
            return true;
        }
        return SecIsSized64Conversion(p[1]);
    }
    }
}

// Puts the run of text that starts at *at and moves *at past it.  From the
// ordinary state only '%' leads elsewhere (print_grammar.h proves it), so
// the run ends at the first '%' or at the terminator, and is put at once.
[[gnu::always_inline]] inline void SecPutTextRun(SecPrintOutput *out, const unsigned char **at)
{
    const unsigned char *const run = *at;
    const unsigned char *p = run + 1;
    while (*p != '\0' && *p != '%') {
        ++p;
    }
    const auto length = static_cast<size_t>(p - run);
    if (length == 1) {
        SecPutByte(out, static_cast<char>(*run));
    } else {
        SecPutText(out, reinterpret_cast<const char *>(run), length);
    }
    *at = p;
}

// Every conversion but the fast path's and the floating-point ones, out of
// line, with a conversion buffer of its own.  It is handed the decoded
// fields one by one, not the walk's directive record, and the output
// record by value, which it returns: neither of the walk's records then
// has its address taken, and both stay in registers.
[[gnu::noinline]] SecPrintOutput SecConvertGeneral(SecPrintOutput record, uint32_t flags, int width, int precision,
                                                   char letter, va_list *ap)
{
    // Not cleared: see the opening comment.
    alignas(wchar_t) char buffer[SEC_CONVERSION_BUFFER_SIZE];
    SecPrintOutput *const out = &record;
    SecPrintDirective directive = {};
    directive.flags = flags;
    directive.width = width;
    directive.precision = precision;
    SecPrintDirective *const d = &directive;
    switch (letter) {
    case 'c':
    case 'C':
        SecRenderCharacter(d, buffer, letter, ap);
        break;
    case 's':
    case 'S':
        SecRenderString(d, letter, ap);
        break;
    default: {
        SecIntegerText number;
        if (SecRenderInteger(d, letter, ap, &number)) {
            const SecPrefix prefix = {d->prefix[0], d->prefix[1], d->prefixLength};
            SecWriteIntegerField(out, d->flags, d->width, prefix, number, d->radix, d->digits);
            return record;
        }
        break;
    }
    }
    SecWriteField(out, d);
    return record;
}

// The one place a conversion letter is dispatched: the fast path when the
// directive is one of its kind, else the floating-point conversions, else
// the general ones.  The last two take the output record by value and hand
// it back, which keeps the walk's record out of memory.
[[gnu::always_inline]] inline void SecConvertDirective(SecPrintOutput *out, const SecPrintDirective *d, char letter,
                                                       va_list *ap)
{
    if (SecConvertPlain(out, d, letter, ap)) {
        return;
    }
    if (SecIsFloatConversion(letter)) {
        *out = SecRenderFloat(*out, d->flags, d->width, d->precision, letter, ap);
    } else {
        *out = SecConvertGeneral(*out, d->flags, d->width, d->precision, letter, ap);
    }
}

// Decodes the directive whose '%' is at *at and carries out the action of
// each state it passes through; leaves *at at the byte after the
// directive.  Returns the state the walk goes on from: the conversion
// state, the ordinary state ("%%" and a dropped 'I' directive), or the
// invalid state, which ends the call.
[[gnu::always_inline]] inline size_t SecWalkDirective(SecPrintOutput *out, SecPrintDirective *d,
                                                      const unsigned char **at, va_list *ap)
{
    SecBeginDirective(d);
    size_t state = SEC_STATE_PERCENT;
    // The terminator needs no test of its own: its class leads every state
    // inside a directive to the invalid one, which ends the call as a
    // format that ends inside a directive must.
    for (const unsigned char *p = *at + 1;; ++p) {
        const size_t previousState = state;
        state = SecNextPrintState(kSecPrintGrammar[*p], previousState);
        switch (state) {
        case SEC_STATE_FLAG:
            d->flags |= SecFlagMark(*p);
            break;
        case SEC_STATE_WIDTH:
            if (!SecTakeWidth(d, *p, previousState, ap)) {
                return SEC_STATE_INVALID;
            }
            break;
        case SEC_STATE_DOT:
            d->flags |= SEC_MARK_DOT;
            d->precision = 0;
            break;
        case SEC_STATE_PRECISION:
            if (!SecTakePrecision(d, *p, ap)) {
                return SEC_STATE_INVALID;
            }
            break;
        case SEC_STATE_SIZE:
            if (!SecTakeSize(d, &p)) {
                // The 'I' is text and the directive is dropped; the byte
                // after it is read as text.
                SecPutByte(out, 'I');
                *at = p + 1;
                return SEC_STATE_ORDINARY;
            }
            break;
        case SEC_STATE_CONVERSION:
            SecConvertDirective(out, d, static_cast<char>(*p), ap);
            *at = p + 1;
            return SEC_STATE_CONVERSION;
        case SEC_STATE_ORDINARY: // the second '%' of "%%"
            SecPutTextRun(out, &p);
            *at = p;
            return SEC_STATE_ORDINARY;
        case SEC_STATE_INVALID:
        case SEC_STATE_PERCENT: // no byte leads back to it
            return SEC_STATE_INVALID;
        default: // the grammar holds no other state (print_grammar.h checks it)
            __builtin_unreachable();
        }
    }
}

} // namespace

int SecFormatList(char *dest, size_t size, const char *format, va_list *ap)
{
    SecPrintOutput out = {dest, static_cast<int>(size)};
    SecPrintDirective d = {};
    d.radix = 10;
    d.digits = kSecDigitsUpper;

    // Text and directives in turn.  From the ordinary and the conversion
    // state only a '%' leads elsewhere, to the percent state (print_grammar.h
    // proves it), so text takes a plain branch and only the inside of a
    // directive goes through the grammar and the switch over its states.
    const unsigned char *p = reinterpret_cast<const unsigned char *>(format);
    while (*p != '\0' && out.room >= 0) {
        if (*p != '%') {
            SecPutTextRun(&out, &p);
            // The run ends at the terminator or at the '%' of a directive.
            if (*p == '\0' || out.room < 0) {
                break;
            }
        }
        if (SecWalkDirective(&out, &d, &p, ap) == SEC_STATE_INVALID) {
            SecMarkOutputInvalid(&out);
            break;
        }
    }

    if (out.room > 0) {
        *out.cursor = '\0';
        return static_cast<int>(out.cursor - dest);
    }
    // room 0: every byte used and none left for the terminator.
    if (out.room != SEC_ROOM_INVALID) {
        dest[size - 1] = '\0';
        return PRINT_TRUNCATED;
    }
    dest[0] = '\0';
    return PRINT_ERROR;
}

extern "C" KX_PUBLIC int SecVsnprintfImpl(char *dest, size_t size, const char *format, va_list args)
{
    // Exported, so outside code may pass what the print functions never do.
    if (dest == nullptr || format == nullptr || size == 0 || size > MAX_STR_LEN) {
        return PRINT_ERROR;
    }
    va_list ap;
    va_copy(ap, args);
    const int result = SecFormatList(dest, size, format, &ap);
    va_end(ap);
    return result;
}
