// The directive record of the formatted-output engine: what the format said
// about the current '%' directive, and what its conversion rendered.
#ifndef KX_BOUNDS_OUTPUT_PRINT_DIRECTIVE_H
#define KX_BOUNDS_OUTPUT_PRINT_DIRECTIVE_H

#include <stdint.h>
#include <wchar.h>

// Marks, one bit each in SecPrintDirective::flags.
enum : uint32_t {
    SEC_MARK_SIGN = 1u << 0,            // '+'
    SEC_MARK_SPACE = 1u << 1,           // ' '
    SEC_MARK_LEFT = 1u << 2,            // '-', or a negative '*' width
    SEC_MARK_ZERO = 1u << 3,            // '0'
    SEC_MARK_LONG = 1u << 4,            // 'l'
    SEC_MARK_SHORT = 1u << 5,           // 'h'
    SEC_MARK_SIGNED = 1u << 6,          // d, i
    SEC_MARK_ALTERNATE = 1u << 7,       // '#', p
    SEC_MARK_NEGATIVE = 1u << 8,        // a signed value below zero
    SEC_MARK_OCTAL_ALTERNATE = 1u << 9, // o with '#'
    SEC_MARK_LONG_DOUBLE = 1u << 10,    // 'L', 'q'
    SEC_MARK_WIDE = 1u << 11,           // 'w'; C and S without h, l or w
    SEC_MARK_LONG_LONG = 1u << 12,      // 'll', 'L', 'q'
    SEC_MARK_CHAR = 1u << 13,           // 'hh'
    SEC_MARK_POINTER = 1u << 14,        // p
    SEC_MARK_64_BIT = 1u << 15,         // 'I', 'I64'; p
    SEC_MARK_PTRDIFF = 1u << 16,        // 't'
    SEC_MARK_SIZE_TYPE = 1u << 17,      // 'z', 'Z'
    SEC_MARK_INTMAX = 1u << 18,         // 'j'
    // Not a mark of the format's own: the directive has a '.', so a
    // precision may be given.  It lets the fast path refuse such a
    // directive with the one test of its marks.
    SEC_MARK_DOT = 1u << 31,
};

// Integers whose argument is read as a full 64-bit value.
inline constexpr uint32_t SEC_MARKS_64_BIT_VALUE =
    SEC_MARK_LONG | SEC_MARK_LONG_LONG | SEC_MARK_64_BIT | SEC_MARK_PTRDIFF | SEC_MARK_SIZE_TYPE | SEC_MARK_INTMAX;

// Largest text of one conversion.  The conversion buffer that holds it
// (integer digits ending just before its last byte, a single character, or
// a floating-point result) has one byte more.  It lives apart from the
// record, in the out-of-line paths that use it: the record's fields can
// then stay in registers, since no pointer into the record is ever formed.
inline constexpr int SEC_CONVERSION_TEXT_MAX = 512;
inline constexpr int SEC_CONVERSION_BUFFER_SIZE = SEC_CONVERSION_TEXT_MAX + 1;

struct SecPrintDirective {
    uint32_t flags;
    int width;
    int precision; // -1: not given
    int widthFromArgument;
    int precisionFromArgument;
    int radix;
    const char *digits;
    const char *text; // narrow bytes, or wchar_t when textIsWide
    int textLength;   // in characters of the text
    int textIsWide;
    char prefix[2];
    int prefixLength;
};

#endif
