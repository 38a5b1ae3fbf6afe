// The print cases: each prints the same values the same way through every
// library, the printf-style ones with one format and fmt with the nearest
// format of its own syntax.  A case is a type, so that a call of a variadic
// print keeps its true argument list in every library's row.
#ifndef KX_BENCH_PRINT_CASES_H
#define KX_BENCH_PRINT_CASES_H

#include <cstddef>
#include <optional>

namespace kxbench {

// Every value that some case prints.  The timing loops read them from a
// copy that the compiler must assume changed, so no call can be folded.
struct PrintValues {
    int small;
    const char *shortText;
    int id;
    const char *name;
    unsigned hex;
    unsigned long long big;
    const void *pointer;
    int letter;
    const char *longText; // kLongTextLength bytes
    int sixDigits[4];
    unsigned long long largest;
    double real;      // a few digits either side of the point
    double realLarge; // seven digits before it
    double avogadro;  // 6.02214076e23, past 2^64
    double tenth;     // 0.1, which has no short exact form
    double third;     // 1/3
};

constexpr std::size_t kLongTextLength = 200;

// The same values on every call.
const PrintValues &printValues();

// Goals of ours against the C library's snprintf; where `beatsPeers`, ours
// must also be faster than every installed peer.
struct PaddedNumber {
    static constexpr const char *key = "pad";
    static constexpr const char *label = "%5d|%s";
    static constexpr std::optional<double> goal = 0.35;
    static constexpr bool beatsPeers = true;
    template <typename Print>
    static int print(const Print &out, const PrintValues &v)
    {
        return out("%5d|%s", v.small, v.shortText);
    }
    static int formatTo(char *dest, std::size_t size, const PrintValues &v);
};

struct MixedLine {
    static constexpr const char *key = "mixed";
    static constexpr const char *label = "mixed line";
    static constexpr std::optional<double> goal = 0.40;
    static constexpr bool beatsPeers = true;
    template <typename Print>
    static int print(const Print &out, const PrintValues &v)
    {
        return out("id=%d name=%s hex=%08x u64=%llu ptr=%p c=%c", v.id, v.name, v.hex, v.big, v.pointer, v.letter);
    }
    static int formatTo(char *dest, std::size_t size, const PrintValues &v);
};

struct LongString {
    static constexpr const char *key = "s200";
    static constexpr const char *label = "%s of 200 bytes";
    static constexpr std::optional<double> goal = 0.35;
    static constexpr bool beatsPeers = true;
    template <typename Print>
    static int print(const Print &out, const PrintValues &v)
    {
        return out("%s", v.longText);
    }
    static int formatTo(char *dest, std::size_t size, const PrintValues &v);
};

struct FourNumbers {
    static constexpr const char *key = "d4";
    static constexpr const char *label = "four 6-digit %d";
    static constexpr std::optional<double> goal = 0.30;
    static constexpr bool beatsPeers = true;
    template <typename Print>
    static int print(const Print &out, const PrintValues &v)
    {
        return out("%d %d %d %d", v.sixDigits[0], v.sixDigits[1], v.sixDigits[2], v.sixDigits[3]);
    }
    static int formatTo(char *dest, std::size_t size, const PrintValues &v);
};

struct LargestUnsigned {
    static constexpr const char *key = "llumax";
    static constexpr const char *label = "%llu UINT64_MAX";
    static constexpr std::optional<double> goal = 0.28;
    static constexpr bool beatsPeers = true;
    template <typename Print>
    static int print(const Print &out, const PrintValues &v)
    {
        return out("%llu", v.largest);
    }
    static int formatTo(char *dest, std::size_t size, const PrintValues &v);
};

// Floating point: the digits are our own, exact like the C library's.
struct FixedPoint {
    static constexpr const char *key = "f3";
    static constexpr const char *label = "%.3f 3.14159";
    static constexpr std::optional<double> goal = 0.40;
    static constexpr bool beatsPeers = true;
    template <typename Print>
    static int print(const Print &out, const PrintValues &v)
    {
        return out("%.3f", v.real);
    }
    static int formatTo(char *dest, std::size_t size, const PrintValues &v);
};

struct FixedPointLarge {
    static constexpr const char *key = "f3large";
    static constexpr const char *label = "%.3f 1234567.891";
    static constexpr std::optional<double> goal = 0.40;
    static constexpr bool beatsPeers = true;
    template <typename Print>
    static int print(const Print &out, const PrintValues &v)
    {
        return out("%.3f", v.realLarge);
    }
    static int formatTo(char *dest, std::size_t size, const PrintValues &v);
};

struct Scientific {
    static constexpr const char *key = "e";
    static constexpr const char *label = "%e 6.02214076e23";
    static constexpr std::optional<double> goal = 0.60;
    static constexpr bool beatsPeers = false;
    template <typename Print>
    static int print(const Print &out, const PrintValues &v)
    {
        return out("%e", v.avogadro);
    }
    static int formatTo(char *dest, std::size_t size, const PrintValues &v);
};

struct GeneralTenth {
    static constexpr const char *key = "g";
    static constexpr const char *label = "%g 0.1";
    static constexpr std::optional<double> goal = 0.60;
    static constexpr bool beatsPeers = false;
    template <typename Print>
    static int print(const Print &out, const PrintValues &v)
    {
        return out("%g", v.tenth);
    }
    static int formatTo(char *dest, std::size_t size, const PrintValues &v);
};

struct GeneralThird {
    static constexpr const char *key = "g17";
    static constexpr const char *label = "%.17g 1/3";
    static constexpr std::optional<double> goal = 0.60;
    static constexpr bool beatsPeers = false;
    template <typename Print>
    static int print(const Print &out, const PrintValues &v)
    {
        return out("%.17g", v.third);
    }
    static int formatTo(char *dest, std::size_t size, const PrintValues &v);
};

struct FloatFields {
    static constexpr const char *key = "floats";
    static constexpr const char *label = "%10.2f|%-8.1e";
    static constexpr std::optional<double> goal = 0.60;
    static constexpr bool beatsPeers = false;
    template <typename Print>
    static int print(const Print &out, const PrintValues &v)
    {
        return out("%10.2f|%-8.1e", v.realLarge, v.real);
    }
    static int formatTo(char *dest, std::size_t size, const PrintValues &v);
};

// Calls `visit.template operator()<Case>()` for every case, in table order.
template <typename Visit>
void forEachPrintCase(Visit &&visit)
{
    visit.template operator()<PaddedNumber>();
    visit.template operator()<MixedLine>();
    visit.template operator()<LongString>();
    visit.template operator()<FourNumbers>();
    visit.template operator()<LargestUnsigned>();
    visit.template operator()<FixedPoint>();
    visit.template operator()<FixedPointLarge>();
    visit.template operator()<Scientific>();
    visit.template operator()<GeneralTenth>();
    visit.template operator()<GeneralThird>();
    visit.template operator()<FloatFields>();
}

} // namespace kxbench

#endif
