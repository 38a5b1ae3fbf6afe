// The C library's text of one double field, as the reference the engine's
// own digits are held to, with the one intended difference mended.
//
// %#g whose rounding carries into a new digit and so takes the exponent
// style (999999.5 at six digits): the C library here prints "1.e+06",
// dropping the zeros that '#' keeps, where the C standard has
// "1.00000e+06", which its own %#.5e prints.  The engine prints the
// standard's text, so for such a field the reference is the C library's %e
// of the same field at one digit less.
#ifndef KX_TESTS_FLOAT_REFERENCE_H
#define KX_TESTS_FLOAT_REFERENCE_H

#include <cstddef>
#include <cstdio>
#include <cstring>

namespace floatreference {

// A field as the engine decodes it.
struct FloatField {
    char flags[8];  // any of "-+ #0"
    int width;      // negative: left-justified
    int precision;  // -1: none given
    char letter;    // e E f F g G
    double value;
};

inline int Print(char *out, std::size_t size, const char *flags, int width, int precision, char letter,
                 double value)
{
    char format[16];
    std::snprintf(format, sizeof format, "%%%s*.*%c", flags, letter);
    return std::snprintf(out, size, format, width, precision, value);
}

// The C library's text as it stands.
inline int Reference(char *out, std::size_t size, const FloatField &f)
{
    return Print(out, size, f.flags, f.width, f.precision, f.letter, f.value);
}

// Whether `reference`, the C library's text of `f`, is one of the texts
// that the engine prints differently on purpose.
inline bool IsMended(const FloatField &f, const char *reference)
{
    return (f.letter | 0x20) == 'g' && std::strchr(f.flags, '#') != nullptr &&
           std::strpbrk(reference, "eE") != nullptr;
}

// The standard's text of such a field.
inline int MendedReference(char *out, std::size_t size, const FloatField &f)
{
    int precision = f.precision < 0 ? 6 : f.precision;
    precision = precision == 0 ? 1 : precision;
    return Print(out, size, f.flags, f.width, precision - 1, f.letter == 'G' ? 'E' : 'e', f.value);
}

} // namespace floatreference

#endif
