// The formatted-output engine against the C library's vsnprintf, over a few
// thousand formats drawn from a fixed seed: flags, widths and precisions
// (written and from '*'), the standard size letters and the conversions
// d i u o x X c s p, between literal text, bytes 0x80 to 0xFF and "%%".  Each
// format is also cut at drawn sizes and counts, through the engine itself,
// snprintf_truncated_s and snprintf_s, against the prefix of the reference
// text.
//
// Only what both sides define alike is drawn.  Left out, with the reason:
//
//   what                          here                        standard C
//   ----------------------------  --------------------------  -------------------------
//   %p with a precision           precision ignored           minimum digit count
//   %p with '+', ' ', '#', '0'    (no sign; zero fill kept)   undefined
//   %s of a null pointer          "(null)", cut by precision  undefined
//   %n                            invalid format, -1          stores the count
//   %a, %A                        invalid format, -1          hexadecimal floating point
//   %C, %S                        wide character / string     not in the standard
//   %lc, %ls width and precision  counted in wide characters  counted in bytes
//   size letters I I32 I64 w N    accepted                    not in the standard
//   q, Z, L on an integer         q and L as ll, Z as z       not in the standard
//     (I, I32, I64, N, q, Z and L are still checked: each drawn format is
//     also written with them in place of the standard letters they match,
//     and the engine must print the C library's text for it)
//   two size letters ("hl")       marks add up                undefined
//   width or precision > 214748369  invalid format, -1        up to INT_MAX
//   '*' magnitude > 214748360     invalid format, -1          up to INT_MAX
//   integer precision > 512       512 used                    as given
//   flag after a width, "%5-3d"   new flag, new width         undefined
//   digit after '*', "%*5d"       continues the width         undefined
//   '#' with d i u c s            no effect                   undefined
//   '0' with c s                  space fill                  undefined
//   precision with c              no effect                   undefined
//   '%' or a letter of no class   invalid format, -1          undefined
//     inside a directive, or the
//     format ends inside one
//   output that does not fit      PRINT_TRUNCATED / -1 / cut  full length returned
//                                 (compared below through
//                                 each entry point's rule)
//
// The floating-point conversions are not drawn: the C library renders them
// for the engine, so comparing them with it would prove nothing.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kxbounds.h"
#include "seeded_random.h"

namespace {

enum class ArgKind { Int, Long, LongLong, Pointer };

struct Arg {
    ArgKind kind;
    long long integer;
    const void *pointer;
    int stringIndex; // -1 unless the pointer is one of kStrings
};

// 10 bytes with no terminator, which %s reads only with a precision of at
// most 10.  The sanitizer's check of the C library's call ignores the
// precision and looks for a terminator, so one follows in the same object.
const struct {
    char bytes[10];
    char after[2];
} kUnterminatedBlock = {{'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J'}, {'Z', 0}};
const char (&kUnterminated)[10] = kUnterminatedBlock.bytes;

const char *const kStrings[] = {
    "",
    "a",
    "hello",
    "with space",
    "\xC3\xA9t\xE9\xFF",
    "0123456789abcdefghijKLMNOPQRSTUVWXYZ!?",
    kUnterminated,
};
constexpr int kUnterminatedIndex = 6;

constexpr std::size_t kMaxArgs = 5;

struct Case {
    std::string format;
    std::string alias; // the same format with the engine's own size letters
    std::vector<Arg> args;
};

std::string Escaped(const char *bytes, std::size_t length)
{
    static const char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    for (std::size_t i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out + "\"";
}

std::string Described(const Case &c)
{
    std::string out = "format " + Escaped(c.format.data(), c.format.size()) + ", args (";
    for (std::size_t i = 0; i < c.args.size(); ++i) {
        const Arg &a = c.args[i];
        if (i != 0) {
            out += ", ";
        }
        switch (a.kind) {
        case ArgKind::Int:
            out += "int " + std::to_string(a.integer);
            break;
        case ArgKind::Long:
            out += "long " + std::to_string(a.integer);
            break;
        case ArgKind::LongLong:
            out += "long long " + std::to_string(a.integer);
            break;
        case ArgKind::Pointer:
            if (a.stringIndex == kUnterminatedIndex) {
                out += "10 unterminated bytes " + Escaped(kUnterminated, sizeof kUnterminated);
            } else if (a.stringIndex >= 0) {
                out += "string " + Escaped(kStrings[a.stringIndex], std::strlen(kStrings[a.stringIndex]));
            } else {
                char text[32];
                std::snprintf(text, sizeof text, "pointer %#llx",
                              static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(a.pointer)));
                out += text;
            }
            break;
        }
    }
    return out + ")";
}

// ------------------------------------------------------------ generation

long long DrawInteger(SeededRandom &random, bool wide)
{
    static const long long kEdges[] = {
        0, 1, -1, 7, 8, 9, 10, 15, 16, 99, 100, 127, 128, -128, -129, 200, 255, 256, 300,
        32767, 32768, -32768, -32769, 40000, 65535, 65536, 999999, 1000000,
        2147483647LL, -2147483647LL - 1, 4294967295LL, 4294967296LL,
        999999999999999999LL, 1000000000000000000LL, 9223372036854775807LL, -9223372036854775807LL - 1,
    };
    long long value;
    if (random.Percent(35)) {
        value = random.Pick(kEdges);
    } else {
        // Every digit count turns up: a random pattern cut to a random length.
        value = static_cast<long long>(random.Next() >> random.Below(64));
        if (random.Percent(40)) {
            value = static_cast<long long>(0ull - static_cast<unsigned long long>(value));
        }
    }
    return wide ? value : static_cast<int>(static_cast<std::uint32_t>(value));
}

const void *DrawPointer(SeededRandom &random)
{
    static const std::uintptr_t kAddresses[] = {0, 1, 0x1234, 0xdeadbeef, 0x7fffffffffffull, UINTPTR_MAX};
    if (random.Percent(50)) {
        return reinterpret_cast<const void *>(random.Pick(kAddresses));
    }
    return reinterpret_cast<const void *>(static_cast<std::uintptr_t>(random.Next() >> random.Below(64)));
}

void AppendLiteral(SeededRandom &random, std::string &format)
{
    const unsigned length = random.Below(6);
    for (unsigned i = 0; i < length; ++i) {
        if (random.Percent(8)) {
            format += static_cast<char>(0x80 + random.Below(128));
        } else {
            char c = static_cast<char>(' ' + random.Below(95));
            format += c == '%' ? '_' : c;
        }
    }
    if (random.Percent(10)) {
        format += "%%";
    }
}

// Size letters of the engine's own that take and print the value exactly as
// the standard letter does: I64, I, q and L read 64 bits, as ll, l, j, z and
// t do here; Z is z; I32 and N change nothing.
std::string AliasOf(SeededRandom &random, const std::string &size, bool integer)
{
    if (!integer) {
        return "N";
    }
    if (size == "ll") {
        static const char *const kLongLong[] = {"I64", "I", "q", "L"};
        return random.Pick(kLongLong);
    }
    if (size == "l" || size == "j" || size == "t" || size == "z") {
        static const char *const kLong[] = {"I64", "I", "Z"};
        const std::string alias = random.Pick(kLong);
        return alias == "Z" && size != "z" ? "I64" : alias;
    }
    if (size.empty()) {
        static const char *const kInt[] = {"I32", "N", "NI32"};
        return random.Pick(kInt);
    }
    return "N" + size; // hh, h
}

// One directive in standard order, with the arguments it takes; false when
// they would not fit in the remaining argument slots.
bool AppendDirective(SeededRandom &random, Case &c)
{
    static const char kConversions[] = {'d', 'i', 'u', 'o', 'x', 'X', 'd', 'u', 'x', 'c', 's', 's', 'p'};
    static const char *const kSizes[] = {"", "", "", "hh", "h", "l", "ll", "j", "z", "t"};
    const char conversion = random.Pick(kConversions);
    const bool integer = std::strchr("diuoxX", conversion) != nullptr;

    const char *allowedFlags = "-+ 0";
    if (conversion == 'o' || conversion == 'x' || conversion == 'X') {
        allowedFlags = "-+ 0#";
    } else if (conversion == 'c' || conversion == 's') {
        allowedFlags = "-+ ";
    } else if (conversion == 'p') {
        allowedFlags = "-";
    }

    std::string text = "%";
    std::vector<Arg> args;
    const unsigned flagCount = random.Percent(50) ? 0 : random.Below(4);
    for (unsigned i = 0; i < flagCount; ++i) {
        text += allowedFlags[random.Below(static_cast<unsigned>(std::strlen(allowedFlags)))];
    }

    const unsigned widthKind = random.Below(100);
    if (widthKind >= 60 && widthKind < 85) {
        text += std::to_string(random.Between(1, 40));
    } else if (widthKind >= 85) {
        text += '*';
        args.push_back({ArgKind::Int, random.Between(-40, 40), nullptr, -1});
    }

    int precision = -1;
    if (conversion != 'c' && conversion != 'p') {
        const unsigned precisionKind = random.Below(100);
        if (precisionKind >= 50 && precisionKind < 60) {
            text += '.';
            precision = 0;
        } else if (precisionKind >= 60 && precisionKind < 85) {
            precision = random.Between(0, 40);
            text += random.Percent(15) ? ".0" : ".";
            text += std::to_string(precision);
        } else if (precisionKind >= 85) {
            text += ".*";
            precision = random.Between(-10, 40);
            args.push_back({ArgKind::Int, precision, nullptr, -1});
        }
    }

    const std::string size = integer ? random.Pick(kSizes) : "";
    std::string alias = text + AliasOf(random, size, integer) + conversion;
    text += size;
    text += conversion;

    if (integer) {
        ArgKind kind = ArgKind::Int;
        if (size == "ll") {
            kind = ArgKind::LongLong;
        } else if (size == "l" || size == "j" || size == "z" || size == "t") {
            kind = ArgKind::Long; // intmax_t, size_t and ptrdiff_t are long here
        }
        args.push_back({kind, DrawInteger(random, kind != ArgKind::Int), nullptr, -1});
    } else if (conversion == 'c') {
        args.push_back({ArgKind::Int, random.Percent(70) ? random.Between(0, 255) : DrawInteger(random, false),
                        nullptr, -1});
    } else if (conversion == 's') {
        int index = static_cast<int>(random.Below(sizeof kStrings / sizeof kStrings[0]));
        if (index == kUnterminatedIndex && (precision < 0 || precision > 10)) {
            index = 2;
        }
        args.push_back({ArgKind::Pointer, 0, kStrings[index], index});
    } else {
        args.push_back({ArgKind::Pointer, 0, DrawPointer(random), -1});
    }

    if (c.args.size() + args.size() > kMaxArgs) {
        return false;
    }
    c.format += text;
    c.alias += alias;
    c.args.insert(c.args.end(), args.begin(), args.end());
    return true;
}

Case DrawCase(SeededRandom &random)
{
    Case c;
    const unsigned directives = 1 + random.Below(4);
    for (unsigned i = 0;; ++i) {
        std::string literal;
        AppendLiteral(random, literal);
        c.format += literal;
        c.alias += literal;
        if (i == directives || !AppendDirective(random, c)) {
            break;
        }
    }
    return c;
}

// ------------------------------------------------------------------ calls

enum class Entry { Reference, Engine, Aliased, Truncated, Counted };

const char *EntryName(Entry entry)
{
    switch (entry) {
    case Entry::Reference:
        return "vsnprintf";
    case Entry::Engine:
        return "SecVsnprintfImpl";
    case Entry::Aliased:
        return "SecVsnprintfImpl with the engine's size letters";
    case Entry::Truncated:
        return "snprintf_truncated_s";
    case Entry::Counted:
        return "snprintf_s";
    }
    return "?";
}

constexpr std::size_t kBufferSize = 512;
constexpr unsigned char kUntouched = 0xEE;

struct Call {
    Entry entry;
    std::size_t destSize;
    std::size_t count; // snprintf_s only
    int result;
    unsigned char bytes[kBufferSize];
};

// The C library's reference and the engine take the arguments as a list.
int CallWithList(Call &call, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    char *dest = reinterpret_cast<char *>(call.bytes);
    const int result = call.entry == Entry::Reference ? std::vsnprintf(dest, call.destSize, format, args)
                                                      : SecVsnprintfImpl(dest, call.destSize, format, args);
    va_end(args);
    return result;
}

// The formats come from the table; with no values after them the compiler
// cannot tell them from a string that an attacker chose.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-security"
template <typename... Values>
int CallOnce(Call &call, const char *format, Values... values)
{
    char *dest = reinterpret_cast<char *>(call.bytes);
    if (call.entry == Entry::Truncated) {
        return snprintf_truncated_s(dest, call.destSize, format, values...);
    }
    if (call.entry == Entry::Counted) {
        return snprintf_s(dest, call.destSize, call.count, format, values...);
    }
    return CallWithList(call, format, values...);
}
#pragma GCC diagnostic pop

// Passes the case's arguments with their exact types: one instantiation per
// sequence of kinds, up to kMaxArgs of them, each kept small because there
// are thousands.
template <typename... Values>
int RunWithArgs(const Case &c, std::size_t next, Call &call, Values... values)
{
    if constexpr (sizeof...(Values) < kMaxArgs) {
        if (next < c.args.size()) {
            const Arg &a = c.args[next];
            switch (a.kind) {
            case ArgKind::Int:
                return RunWithArgs(c, next + 1, call, values..., static_cast<int>(a.integer));
            case ArgKind::Long:
                return RunWithArgs(c, next + 1, call, values..., static_cast<long>(a.integer));
            case ArgKind::LongLong:
                return RunWithArgs(c, next + 1, call, values..., a.integer);
            case ArgKind::Pointer:
                return RunWithArgs(c, next + 1, call, values..., a.pointer);
            }
        }
    }
    return CallOnce(call, call.entry == Entry::Aliased ? c.alias.c_str() : c.format.c_str(), values...);
}

void Run(const Case &c, Call &call)
{
    std::memset(call.bytes, kUntouched, sizeof call.bytes);
    call.result = RunWithArgs(c, 0, call);
}

// ------------------------------------------------------------ expectation

struct Expected {
    int result;
    std::size_t kept;     // leading bytes of the reference text
    bool terminated;      // a NUL right after them
    std::size_t writable; // bytes from here on must be untouched
};

// What each entry point must leave for a reference text of n characters.
Expected ExpectedFor(const Call &call, std::size_t n)
{
    const std::size_t size = call.destSize;
    switch (call.entry) {
    case Entry::Reference:
        break;
    case Entry::Engine:
    case Entry::Aliased:
        if (n < size) {
            return {static_cast<int>(n), n, true, n + 1};
        }
        return {PRINT_TRUNCATED, size - 1, true, size};
    case Entry::Truncated:
        if (n < size) {
            return {static_cast<int>(n), n, true, n + 1};
        }
        return {static_cast<int>(size - 1), size - 1, true, size};
    case Entry::Counted:
        if (call.count < size) {
            if (n <= call.count) {
                return {static_cast<int>(n), n, true, n + 1};
            }
            return {-1, call.count, true, call.count + 1};
        }
        if (n < size) {
            return {static_cast<int>(n), n, true, n + 1};
        }
        // Emptied: dest[0] is NUL, the engine's cut text may stand behind it.
        return {-1, 0, true, size};
    }
    return {0, 0, false, 0};
}

std::string Compared(const Case &c, const Call &call, const std::string &reference)
{
    const Expected want = ExpectedFor(call, reference.size());
    std::string problem;
    if (call.result != want.result) {
        problem = "result " + std::to_string(call.result) + ", expected " + std::to_string(want.result);
    } else if (std::memcmp(call.bytes, reference.data(), want.kept) != 0 ||
               (want.terminated && call.bytes[want.kept] != 0)) {
        problem = "wrong bytes";
    } else {
        for (std::size_t i = want.writable; i < kBufferSize; ++i) {
            if (call.bytes[i] != kUntouched) {
                problem = "byte " + std::to_string(i) + " written";
                break;
            }
        }
    }
    if (problem.empty()) {
        return problem;
    }
    const std::size_t shown = want.writable < kBufferSize ? want.writable : kBufferSize;
    std::string expectedText = reference.substr(0, want.kept);
    if (want.terminated) {
        expectedText += '\0';
    }
    return std::string(EntryName(call.entry)) + " destSize " + std::to_string(call.destSize) +
           (call.entry == Entry::Counted ? " count " + std::to_string(call.count) : std::string()) + ": " +
           problem + "\n  " + Described(c) +
           (call.entry == Entry::Aliased ? "\n  as " + Escaped(c.alias.data(), c.alias.size()) : std::string()) +
           "\n  C library: " + Escaped(reference.data(), reference.size()) +
           " (" + std::to_string(reference.size()) + ")\n  expected:  " +
           Escaped(expectedText.data(), expectedText.size()) + " then untouched from " +
           std::to_string(want.writable) + "\n  actual:    " +
           Escaped(reinterpret_cast<const char *>(call.bytes), shown) + " (result " + std::to_string(call.result) +
           ")";
}

// One case: the reference text first, then every cut drawn for it.
std::vector<std::string> Checked(SeededRandom &random, const Case &c)
{
    std::vector<Call> calls(1);
    calls[0].entry = Entry::Reference;
    calls[0].destSize = kBufferSize;
    Run(c, calls[0]);
    const int length = calls[0].result;
    if (length < 0 || static_cast<std::size_t>(length) >= kBufferSize) {
        return {"the C library gave " + std::to_string(length) + " for " + Described(c)};
    }
    const std::string reference(reinterpret_cast<const char *>(calls[0].bytes), static_cast<std::size_t>(length));
    const auto n = static_cast<std::size_t>(length);

    // Whole, exactly fitting, one short, and a size drawn from 1 to n + 1.
    const std::size_t drawn = 1 + random.Below(static_cast<unsigned>(n + 1));
    const std::size_t sizes[] = {kBufferSize, n + 1, n == 0 ? 1 : n, drawn};
    calls.clear();
    calls.push_back({Entry::Aliased, kBufferSize, 0, 0, {}});
    for (const std::size_t size : sizes) {
        calls.push_back({Entry::Engine, size, 0, 0, {}});
        calls.push_back({Entry::Truncated, size, 0, 0, {}});
    }
    // snprintf_s: a count that cuts quietly below the buffer size, one that
    // fits exactly, and a count at or above a drawn size.
    calls.push_back({Entry::Counted, kBufferSize, random.Below(static_cast<unsigned>(n + 2)), 0, {}});
    calls.push_back({Entry::Counted, kBufferSize, n, 0, {}});
    calls.push_back({Entry::Counted, drawn, drawn + random.Below(3), 0, {}});
    std::vector<std::string> problems;
    for (Call &call : calls) {
        Run(c, call);
        std::string problem = Compared(c, call, reference);
        if (!problem.empty()) {
            problems.push_back(problem);
        }
    }
    return problems;
}

TEST(PrintDifferential, AgreesWithTheCLibraryWholeAndCut)
{
    constexpr int kCases = 4000;
    constexpr std::size_t kReported = 25;
    SeededRandom random(0x6B78646973706C79ull);
    std::size_t failures = 0;
    for (int i = 0; i < kCases; ++i) {
        const Case c = DrawCase(random);
        for (const std::string &problem : Checked(random, c)) {
            if (++failures <= kReported) {
                ADD_FAILURE() << "case " << i << ": " << problem;
            }
        }
    }
    EXPECT_EQ(failures, 0u) << "mismatches in total (the first " << kReported << " are shown)";
}

// The comparison itself must notice a wrong byte, a wrong result and a
// stray write, or a silent engine would pass.
TEST(PrintDifferential, ComparisonCatchesEachKindOfFault)
{
    const Case c{"%d", "%I32d", {{ArgKind::Int, 42, nullptr, -1}}};
    const std::string reference = "42";
    Call call{Entry::Truncated, 8, 0, 2, {}};
    std::memset(call.bytes, kUntouched, sizeof call.bytes);
    std::memcpy(call.bytes, "42", 3);
    EXPECT_EQ(Compared(c, call, reference), "");

    call.bytes[1] = '3';
    EXPECT_NE(Compared(c, call, reference), "");
    call.bytes[1] = '2';
    call.result = 3;
    EXPECT_NE(Compared(c, call, reference), "");
    call.result = 2;
    call.bytes[3] = 'x';
    EXPECT_NE(Compared(c, call, reference), "");
}

} // namespace
