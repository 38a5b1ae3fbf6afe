// Drawn floating-point fields, printed by the engine and by the C library's
// snprintf, byte for byte: the shared part of the float differential test
// and of the long run (float_long_run.cpp).
//
// A case is a double and one directive around it.  The double comes from a
// random bit pattern (every exponent alike: subnormals, the largest values,
// infinities and NaNs with either sign), or from a short random decimal
// (ties and carries at the precisions drawn, which random bits almost never
// give), or from a small family of edges: powers of 2 and of 10, their
// neighbours, halves.  The directive draws its letter (e E f F g G), any
// set of the flags "-+ #0", a width and a precision, written or from '*'
// (negative ones too), and now and then a size letter that the C library
// reads as a double as well.
#ifndef KX_TESTS_OUTPUT_FLOAT_CASES_H
#define KX_TESTS_OUTPUT_FLOAT_CASES_H

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "float_reference.h"
#include "kxbounds.h"
#include "list_calls.h"
#include "seeded_random.h"

namespace floatcases {

struct Case {
    char format[40];
    double value;
    bool widthFromArgument;
    bool precisionFromArgument;
    int width;
    int precision;
};

// The largest text a case can make: a precision of 1100, 309 integer
// digits, a sign, a point, a width of at most 1200.
constexpr std::size_t kTextMax = 4096;

inline double DrawValue(SeededRandom &random)
{
    switch (random.Below(8)) {
    case 0:
    case 1:
    case 2: {
        const std::uint64_t bits = random.Next();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    case 3:
    case 4:
    case 5: {
        // d.ddd...e±x with 1 to 17 digits; half the time a small exponent.
        char text[48];
        char *at = text;
        if (random.OneIn(2)) {
            *at++ = '-';
        }
        const int digits = random.Between(1, 17);
        for (int i = 0; i < digits; ++i) {
            *at++ = static_cast<char>('0' + random.Below(10));
            if (i == 0) {
                *at++ = '.';
            }
        }
        const int exponent = random.OneIn(2) ? random.Between(-8, 22) : random.Between(-330, 310);
        std::snprintf(at, sizeof text - static_cast<std::size_t>(at - text), "e%d", exponent);
        return std::strtod(text, nullptr);
    }
    case 6: {
        // A power of 2 or of 10, or a neighbour of one.
        double value = random.OneIn(2) ? std::ldexp(1.0, random.Between(-1074, 1023))
                                       : std::strtod(("1e" + std::to_string(random.Between(-323, 308))).c_str(),
                                                     nullptr);
        switch (random.Below(3)) {
        case 0:
            value = std::nextafter(value, 0.0);
            break;
        case 1:
            value = std::nextafter(value, HUGE_VAL);
            break;
        default:
            break;
        }
        return random.OneIn(2) ? -value : value;
    }
    default: {
        // An integer or a half, a quarter or an eighth of one: exact ties.
        const double whole = static_cast<double>(random.Next() >> random.Between(11, 63));
        return whole + random.Between(0, 8) / 8.0;
    }
    }
}

inline Case DrawCase(SeededRandom &random)
{
    Case c{};
    c.value = DrawValue(random);
    char *at = c.format;
    *at++ = '%';
    for (const char flag : {'-', '+', ' ', '#', '0'}) {
        if (random.OneIn(4)) {
            *at++ = flag;
        }
    }
    switch (random.Below(4)) {
    case 0:
        break;
    case 1:
        c.widthFromArgument = true;
        c.width = random.Between(-40, 40);
        *at++ = '*';
        break;
    default: {
        const int width = random.OneIn(50) ? random.Between(40, 1200) : random.Between(1, 40);
        at += std::snprintf(at, 8, "%d", width);
        break;
    }
    }
    switch (random.Below(5)) {
    case 0:
        break;
    case 1:
        c.precisionFromArgument = true;
        c.precision = random.Between(-3, 30);
        *at++ = '.';
        *at++ = '*';
        break;
    default: {
        *at++ = '.';
        int precision = random.Between(0, 20);
        if (random.OneIn(10)) {
            precision = random.Between(0, 400);
        } else if (random.OneIn(200)) {
            precision = random.Between(400, 1100);
        }
        if (precision != 0 || random.OneIn(2)) { // "%.f" is a precision of 0 too
            at += std::snprintf(at, 8, "%d", precision);
        }
        break;
    }
    }
    if (random.OneIn(8)) {
        *at++ = 'l';
    }
    *at++ = random.PickByte("eEfFgG");
    *at = '\0';
    return c;
}

// Calls `print` (snprintf's shape) with the case's arguments.
template <typename Print>
int PrintCase(Print print, char *dest, std::size_t size, const Case &c)
{
    if (c.widthFromArgument && c.precisionFromArgument) {
        return print(dest, size, c.format, c.width, c.precision, c.value);
    }
    if (c.widthFromArgument) {
        return print(dest, size, c.format, c.width, c.value);
    }
    if (c.precisionFromArgument) {
        return print(dest, size, c.format, c.precision, c.value);
    }
    return print(dest, size, c.format, c.value);
}

inline std::string Described(const Case &c)
{
    char text[128];
    std::uint64_t bits;
    std::memcpy(&bits, &c.value, sizeof bits);
    std::snprintf(text, sizeof text, "\"%s\" of %.17g (bits %016llx)", c.format, c.value,
                  static_cast<unsigned long long>(bits));
    std::string out = text;
    if (c.widthFromArgument) {
        out += ", width argument " + std::to_string(c.width);
    }
    if (c.precisionFromArgument) {
        out += ", precision argument " + std::to_string(c.precision);
    }
    return out;
}

// The case as the engine decodes it (flags, width, precision, letter).
inline floatreference::FloatField Decoded(const Case &c)
{
    floatreference::FloatField f{};
    const char *at = c.format + 1;
    char *flag = f.flags;
    while (*at != '\0' && std::strchr("-+ #0", *at) != nullptr) {
        *flag++ = *at++;
    }
    f.width = c.widthFromArgument ? c.width : std::atoi(at);
    while (*at == '*' || (*at >= '0' && *at <= '9')) {
        ++at;
    }
    f.precision = -1;
    if (c.precisionFromArgument) {
        f.precision = c.precision < 0 ? -1 : c.precision;
    } else if (*at == '.') {
        f.precision = std::atoi(at + 1);
    }
    f.letter = c.format[std::strlen(c.format) - 1];
    f.value = c.value;
    return f;
}

// Empty when the engine prints the C library's bytes and count, else what
// differs.
inline std::string Compare(const Case &c)
{
    char expected[kTextMax];
    char actual[kTextMax];
    int expectedLength = PrintCase(std::snprintf, expected, sizeof expected, c);
    const int actualLength = PrintCase(CallSecVsnprintfImpl, actual, sizeof actual, c);
    if (expectedLength == actualLength && std::strcmp(expected, actual) == 0) {
        return {};
    }
    const floatreference::FloatField field = Decoded(c);
    if (floatreference::IsMended(field, expected)) {
        expectedLength = floatreference::MendedReference(expected, sizeof expected, field);
        if (expectedLength == actualLength && std::strcmp(expected, actual) == 0) {
            return {};
        }
    }
    return Described(c) + ": expected [" + expected + "] (" + std::to_string(expectedLength) + "), got [" +
           actual + "] (" + std::to_string(actualLength) + ")";
}

} // namespace floatcases

#endif
