// The small encodings that the scan engine and its conversions share: the
// kind of a text destination's elements, the folded conversion letter, the
// emptying of a text destination, and white space.  One helper per rule, so
// that every place that decides one of them decides it the same way.
#ifndef KX_SCAN_ENCODINGS_H
#define KX_SCAN_ENCODINGS_H

#include <stdint.h>
#include <string.h>

// The directive's `charKind`: whether a text destination holds bytes or
// 32-bit wide characters.  Prefixes decide it ('h' narrow, 'l' and 'w'
// wide); otherwise the conversion letter does, once it is known.
constexpr signed char SCAN_CHARS_NARROW = -1;
constexpr signed char SCAN_CHARS_UNDECIDED = 0;
constexpr signed char SCAN_CHARS_WIDE = 1;

// The kind that a conversion letter gives when no prefix decided one: the
// upper-case text letters 'C' and 'S' are wide, every other letter narrow.
constexpr signed char SecCharKindOfLetter(int written)
{
    return (written == 'C' || written == 'S') ? SCAN_CHARS_WIDE : SCAN_CHARS_NARROW;
}

constexpr bool SecIsWideKind(signed char charKind)
{
    return charKind == SCAN_CHARS_WIDE;
}

// The directive's `conv`: the conversion letter as written with bit 0x20
// set, so that upper-case letters act like lower-case ones.  The fold also
// takes '[' to '{', which therefore stands for the set conversion.  A '{'
// written in the format folds to the same code but opens no set: the set
// conversion looks at the written byte and ends the scan on a '{', rather
// than parse a set that the format never opened.
constexpr int SCAN_CONV_FOLD_BIT = 0x20;

constexpr int SecFoldConversion(int written)
{
    return written | SCAN_CONV_FOLD_BIT;
}

constexpr int SCAN_CONV_SET = SecFoldConversion('[');
static_assert(SCAN_CONV_SET == '{', "'[' folds onto '{'");

// Empties a text destination: its first element, one byte or one wide
// character, becomes zero.
inline void SecEmptyDestination(void *first, signed char charKind)
{
    if (SecIsWideKind(charKind)) {
        const wchar_t zero = 0;
        memcpy(first, &zero, sizeof(zero));
    } else {
        *static_cast<char *>(first) = '\0';
    }
}

// Stores an integer (a converted field or the %n count) in the width that
// its destination has: 64 bits on the 64-bit path or for a long or larger
// size class, else 32 for int, 16 for short and 8 for char.
inline void SecStoreUnsigned(void *target, int sizeClass, bool use64, uint64_t value)
{
    if (__builtin_expect(!use64 && sizeClass == 1, 1)) {
        const uint32_t v = static_cast<uint32_t>(value);
        memcpy(target, &v, sizeof(v));
    } else if (use64 || sizeClass >= 2) {
        memcpy(target, &value, sizeof(value));
    } else if (sizeClass == 0) {
        const uint16_t v = static_cast<uint16_t>(value);
        memcpy(target, &v, sizeof(v));
    } else {
        const uint8_t v = static_cast<uint8_t>(value);
        memcpy(target, &v, sizeof(v));
    }
}

// White space, in the format and in the input alike: space and 0x09 to
// 0x0D, by byte value.  End of input (-1) is none.
struct SecSpaceTable {
    bool is[256];
};

constexpr SecSpaceTable SecMakeSpaceTable()
{
    SecSpaceTable table = {};
    for (const char *p = " \t\n\v\f\r"; *p != '\0'; ++p) {
        table.is[static_cast<unsigned char>(*p)] = true;
    }
    return table;
}

inline constexpr SecSpaceTable kScanSpaceTable = SecMakeSpaceTable();
static_assert(kScanSpaceTable.is[0x09] && kScanSpaceTable.is[0x0D] && kScanSpaceTable.is[0x20] &&
                  !kScanSpaceTable.is[0x0E] && !kScanSpaceTable.is[0xA0] && !kScanSpaceTable.is[0xFF],
              "space and 0x09 to 0x0D only; -1 indexes 0xFF");

constexpr bool SecIsScanSpace(int c)
{
    return kScanSpaceTable.is[static_cast<unsigned char>(c)];
}

#endif
