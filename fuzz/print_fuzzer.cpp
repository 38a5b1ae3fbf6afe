// Fuzz target for the formatted-output engine and the print functions.  The
// format is raw bytes of the input.  A small model of the directive grammar,
// written from the rules and kept apart from the library's code, walks it to
// learn which arguments the engine will take and of which type, and draws
// each value from the input as it goes: '*' widths and precisions (which the
// walk needs to see whether the directive stays valid), integers of the
// width their size letters imply, narrow and wide strings in heap blocks of
// exactly their size (unterminated ones exactly as long as the precision
// allows), pointers and floating-point values.  A format is cut before the
// directive that would need more argument slots than this target passes, or
// a floating-point field too large to render quickly.  Each double's field
// is also printed alone, by the engine and by the C library, in a rounding
// mode drawn from the input, and the two texts must agree byte for byte.
//
// The engine first renders the whole text into a large block; then the
// engine, snprintf_s, vsnprintf_s, snprintf_truncated_s and
// vsnprintf_truncated_s write into heap blocks of exactly the drawn size.
// AddressSanitizer reports any byte read or written outside the blocks;
// each result must leave the buffer in the state it implies, with the text a
// prefix of the whole one.  No %c value has a zero low byte, so every text
// is free of NUL bytes and its length is strlen's.
//
// Built as print_paged_fuzzer, without AddressSanitizer, the library reads
// strings in whole aligned blocks as the release build does, and every block
// of this target ends at an inaccessible page instead.
#include <fuzzer/FuzzedDataProvider.h>

#include <clocale>
#include <cfenv>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#ifdef KX_FUZZ_PAGED_BLOCKS
#include <sys/mman.h>
#include <unistd.h>
#endif

#include "float_reference.h"
#include "kxbounds.h"

namespace {

constexpr std::size_t kMaxArgs = 5;
constexpr std::size_t kWholeSize = 1 << 16;
constexpr std::size_t kLargestDest = 600;
constexpr long kLargestFloatField = 1000;
constexpr std::size_t kFormatBytes = 400;

enum class Kind { Int, Int64, Pointer, Double, LongDouble };

struct Arg {
    Kind kind;
    long long integer;
    const void *pointer;
    double real;
};

// Blocks of exactly the bytes asked for, that strings and destinations sit
// in; freed after the calls.  Under AddressSanitizer they are heap blocks,
// and a byte outside one is reported.  Built without it (the library then
// reads strings in whole aligned blocks), each block ends where an
// inaccessible page begins, so that a byte touched past its end faults.
struct Blocks {
#ifdef KX_FUZZ_PAGED_BLOCKS
    struct Mapping {
        void *start;
        std::size_t bytes;
    };
    std::vector<Mapping> owned;
    ~Blocks()
    {
        for (const Mapping &mapping : owned) {
            munmap(mapping.start, mapping.bytes);
        }
    }
    void *Take(std::size_t bytes)
    {
        static const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        const std::size_t span = (bytes + page - 1) / page * page + page;
        void *start = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (start == MAP_FAILED) {
            std::abort();
        }
        auto *guard = static_cast<unsigned char *>(start) + span - page;
        if (mprotect(guard, page, PROT_NONE) != 0) {
            std::abort();
        }
        owned.push_back({start, span});
        return guard - bytes;
    }
#else
    std::vector<void *> owned;
    ~Blocks()
    {
        for (void *block : owned) {
            std::free(block);
        }
    }
    void *Take(std::size_t bytes)
    {
        // A block of no bytes still has an address, and not one byte of it
        // may be touched.
        void *block = std::malloc(bytes);
        if (block == nullptr) {
            std::abort();
        }
        owned.push_back(block);
        return block;
    }
#endif
};

// ------------------------------------------------------ the grammar model

enum Class { kOther, kPercent, kDot, kStar, kZero, kDigit, kFlag, kSize, kConversion };
enum State { kOrdinary, kPercentState, kFlagState, kWidth, kDotState, kPrecision, kSizeState, kConversionState, kInvalid };

Class ClassOf(unsigned char c)
{
    if (c == '%') {
        return kPercent;
    }
    if (c == '.') {
        return kDot;
    }
    if (c == '*') {
        return kStar;
    }
    if (c == '0') {
        return kZero;
    }
    if (c >= '1' && c <= '9') {
        return kDigit;
    }
    if (c != 0 && std::strchr(" #+-", c) != nullptr) {
        return kFlag;
    }
    if (c != 0 && std::strchr("ILNZhjlqtwz", c) != nullptr) {
        return kSize;
    }
    if (c != 0 && std::strchr("CEFGSXcdefgiopsux", c) != nullptr) {
        return kConversion;
    }
    return kOther;
}

// Next state by class (rows) and current state (columns).
constexpr unsigned char kNext[9][9] = {
    {0, 8, 8, 8, 8, 8, 8, 0, 0}, // other
    {1, 0, 8, 8, 8, 8, 8, 1, 0}, // percent
    {0, 4, 4, 4, 8, 8, 8, 0, 0}, // dot
    {0, 3, 3, 8, 5, 8, 8, 0, 0}, // star
    {0, 2, 2, 3, 5, 5, 8, 0, 0}, // zero
    {0, 3, 3, 3, 5, 5, 8, 0, 0}, // digit
    {0, 2, 2, 2, 8, 8, 8, 0, 0}, // flag
    {0, 6, 6, 6, 6, 6, 6, 0, 0}, // size
    {0, 7, 7, 7, 7, 7, 7, 0, 0}, // conversion
};

// Size marks that decide argument types.
enum : unsigned {
    kLong = 1u << 0,
    kShort = 1u << 1,
    kChar = 1u << 2,
    kLongLong = 1u << 3,
    kLongDouble = 1u << 4,
    kWide = 1u << 5,
    kBits64 = 1u << 6,
    kOtherWide = 1u << 7, // ptrdiff, size-type, intmax
};

constexpr long kStarBound = 214748360;
constexpr long kDigitBound = 21474836;

class ArgumentDraw {
public:
    ArgumentDraw(FuzzedDataProvider &input, Blocks &blocks) : input_(input), blocks_(blocks) {}

    int StarValue()
    {
        static const int kEdges[] = {0, -1, 1, 214748360, 214748361, -214748360, -214748361, INT32_MIN, INT32_MAX};
        switch (input_.ConsumeIntegralInRange(0, 7)) {
        case 0:
            return kEdges[input_.ConsumeIntegralInRange<std::size_t>(0, sizeof kEdges / sizeof kEdges[0] - 1)];
        case 1:
            return input_.ConsumeIntegral<int>();
        default:
            return input_.ConsumeIntegralInRange(-64, 64);
        }
    }

    Arg Integer(bool wide)
    {
        if (wide) {
            return {Kind::Int64, input_.ConsumeIntegral<long long>(), nullptr, 0};
        }
        return {Kind::Int, input_.ConsumeIntegral<int>(), nullptr, 0};
    }

    Arg Character()
    {
        int value = input_.ConsumeIntegral<int>();
        if (input_.ConsumeBool()) {
            value = input_.ConsumeIntegralInRange(1, 0x10FFFF);
        }
        if ((value & 0xFF) == 0) {
            value |= 1;
        }
        return {Kind::Int, value, nullptr, 0};
    }

    Arg NarrowString(long precision)
    {
        static const char *const kOwned[] = {"", "x", "hello", "\xC3\xA9\xFF\x80 text"};
        const int choice = input_.ConsumeIntegralInRange(0, 5);
        if (choice == 0) {
            return Pointer(nullptr);
        }
        if (choice == 1) {
            return Pointer(kOwned[input_.ConsumeIntegralInRange<std::size_t>(0, 3)]);
        }
        std::size_t length = input_.ConsumeIntegralInRange<std::size_t>(0, 300);
        const bool unterminated = choice == 2 && precision > 0 && precision <= 300;
        if (unterminated) {
            length = static_cast<std::size_t>(precision);
        }
        auto *text = static_cast<char *>(blocks_.Take(length + (unterminated ? 0 : 1)));
        for (std::size_t i = 0; i < length; ++i) {
            const auto c = input_.ConsumeIntegral<char>();
            text[i] = c == 0 ? 'z' : c;
        }
        if (!unterminated) {
            text[length] = 0;
        }
        return Pointer(text);
    }

    Arg WideString(long precision)
    {
        const int choice = input_.ConsumeIntegralInRange(0, 4);
        if (choice == 0) {
            return Pointer(nullptr);
        }
        std::size_t length = input_.ConsumeIntegralInRange<std::size_t>(0, 64);
        const bool unterminated = choice == 1 && precision > 0 && precision <= 64;
        if (unterminated) {
            length = static_cast<std::size_t>(precision);
        }
        auto *text = static_cast<wchar_t *>(blocks_.Take((length + (unterminated ? 0 : 1)) * sizeof(wchar_t)));
        for (std::size_t i = 0; i < length; ++i) {
            // Mostly characters with a UTF-8 form, now and then one without.
            wchar_t c = input_.ConsumeBool() ? static_cast<wchar_t>(input_.ConsumeIntegralInRange(1, 0x2FFFF))
                                             : static_cast<wchar_t>(input_.ConsumeIntegral<std::int32_t>());
            text[i] = c == 0 ? L'w' : c;
        }
        if (!unterminated) {
            text[length] = 0;
        }
        return Pointer(text);
    }

    Arg Address()
    {
        return Pointer(input_.ConsumeBool() ? nullptr
                                            : reinterpret_cast<const void *>(input_.ConsumeIntegral<std::uintptr_t>()));
    }

    // Mostly to nearest, the C library's default.
    int RoundingMode()
    {
        static const int kModes[] = {FE_TONEAREST, FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
        return kModes[input_.ConsumeIntegralInRange<std::size_t>(0, 4)];
    }

    Arg Real(bool longDouble)
    {
        const auto bits = input_.ConsumeIntegral<std::uint64_t>();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return {longDouble ? Kind::LongDouble : Kind::Double, 0, nullptr, value};
    }

private:
    static Arg Pointer(const void *p) { return {Kind::Pointer, 0, p, 0}; }

    FuzzedDataProvider &input_;
    Blocks &blocks_;
};

// A double's field alone, as the engine decodes it, printed by the engine
// and by the C library: the digits are the library's own, so every one is
// held to the C library's (float_reference.h lists the one difference).
void CheckFloatField(const std::string &flags, long width, long precision, char letter, double value, int mode)
{
    // The mode is the process's: set for this check only.
    std::fesetround(mode);
    floatreference::FloatField field{};
    std::snprintf(field.flags, sizeof field.flags, "%s", flags.substr(0, sizeof field.flags - 1).c_str());
    // '-' also from a negative '*' width: the C library reads it as a flag.
    field.width = static_cast<int>(width);
    field.precision = static_cast<int>(precision);
    field.letter = letter;
    field.value = value;
    char format[16];
    std::snprintf(format, sizeof format, "%%%s*.*%c", field.flags, letter);
    static char expected[4 * kLargestFloatField];
    static char actual[4 * kLargestFloatField];
    int expectedLength = floatreference::Reference(expected, sizeof expected, field);
    const int actualLength = snprintf_s(actual, sizeof actual, sizeof actual - 1, format, field.width,
                                        field.precision, value);
    if (floatreference::IsMended(field, expected)) {
        expectedLength = floatreference::MendedReference(expected, sizeof expected, field);
    }
    if (expectedLength != actualLength || std::strcmp(expected, actual) != 0) {
        std::uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        std::fprintf(stderr, "float field \"%s\" width %d precision %d of %.17g (bits %016llx), rounding mode %d: "
                     "C library [%s] (%d), engine [%s] (%d)\n", format, field.width, field.precision, value,
                     static_cast<unsigned long long>(bits), mode, expected, expectedLength, actual, actualLength);
        std::abort();
    }
    std::fesetround(FE_TONEAREST);
}

// Walks `format` as the engine does and fills `args` with what it will take.
// Returns the length to keep: the whole format, or the offset of the '%'
// that begins the first directive this target does not pass.
std::size_t Walk(const std::string &format, ArgumentDraw &draw, std::vector<Arg> &args)
{
    unsigned state = kOrdinary;
    std::size_t directiveStart = 0;
    std::size_t argsAtStart = 0;
    long width = 0;
    long precision = -1;
    unsigned marks = 0;
    std::string flags; // of this directive, a negative '*' width as '-'
    const std::size_t length = format.size();
    // Every argument is taken before the engine can stop at the directive,
    // so one that does not fit in the slots cuts the format before it.
    const auto fits = [&] { return args.size() < kMaxArgs; };

    for (std::size_t i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(format[i]);
        const unsigned previous = state;
        const Class cls = ClassOf(c);
        state = kNext[cls][state];
        switch (state) {
        case kInvalid:
            return length; // the call ends here; nothing more is taken
        case kPercentState:
            directiveStart = i;
            argsAtStart = args.size();
            width = 0;
            precision = -1;
            marks = 0;
            flags.clear();
            break;
        case kFlagState:
            if (flags.find(static_cast<char>(c)) == std::string::npos) {
                flags += static_cast<char>(c);
            }
            break;
        case kWidth:
            if (c == '*') {
                if (!fits()) {
                    args.resize(argsAtStart);
                    return directiveStart;
                }
                const int value = draw.StarValue();
                args.push_back({Kind::Int, value, nullptr, 0});
                const long magnitude = value < 0 ? -static_cast<long>(value) : value;
                if (magnitude > kStarBound) {
                    return length;
                }
                if (value < 0 && flags.find('-') == std::string::npos) {
                    flags += '-';
                }
                width = magnitude;
            } else {
                if (previous != kWidth) {
                    width = 0;
                }
                if (width > kDigitBound) {
                    return length;
                }
                width = width * 10 + (c - '0');
            }
            break;
        case kDotState:
            precision = 0;
            break;
        case kPrecision:
            if (c == '*') {
                if (!fits()) {
                    args.resize(argsAtStart);
                    return directiveStart;
                }
                const int value = draw.StarValue();
                args.push_back({Kind::Int, value, nullptr, 0});
                if (value > kStarBound) {
                    return length;
                }
                precision = value < 0 ? -1 : value;
            } else if (precision >= 0) {
                if (precision > kDigitBound) {
                    return length;
                }
                precision = precision * 10 + (c - '0');
            }
            break;
        case kSizeState:
            switch (c) {
            case 'h':
                if (i + 1 < length && format[i + 1] == 'h') {
                    ++i;
                    marks |= kChar;
                } else {
                    marks |= kShort;
                }
                break;
            case 'l':
                if (i + 1 < length && format[i + 1] == 'l') {
                    ++i;
                    marks |= kLongLong;
                } else {
                    marks |= kLong;
                }
                break;
            case 'L':
            case 'q':
                marks |= kLongLong | kLongDouble;
                break;
            case 'j':
            case 't':
            case 'z':
            case 'Z':
                marks |= kOtherWide;
                break;
            case 'w':
                marks |= kWide;
                break;
            case 'I': {
                const unsigned before = marks;
                marks |= kBits64;
                const char next = i + 1 < length ? format[i + 1] : '\0';
                const char after = i + 2 < length ? format[i + 2] : '\0';
                if (next == '6' && after == '4') {
                    i += 2;
                } else if (next == '3' && after == '2') {
                    i += 2;
                    marks = before;
                } else if (next == 0 || std::strchr("diouxX", next) == nullptr) {
                    state = kOrdinary; // 'I' is text, the directive is dropped
                }
                break;
            }
            default:
                break; // N
            }
            break;
        case kConversionState: {
            if (!fits()) {
                args.resize(argsAtStart);
                return directiveStart;
            }
            if (std::strchr("EFGefg", c) != nullptr) {
                if (width > kLargestFloatField || precision > kLargestFloatField) {
                    args.resize(argsAtStart);
                    return directiveStart;
                }
                args.push_back(draw.Real((marks & kLongDouble) != 0));
                if ((marks & kLongDouble) == 0) {
                    CheckFloatField(flags, width, precision, static_cast<char>(c), args.back().real,
                                    draw.RoundingMode());
                }
            } else if (c == 'c' || c == 'C') {
                args.push_back(draw.Character());
            } else if (c == 's' || c == 'S') {
                bool wide = (marks & (kLong | kWide)) != 0;
                if (c == 'S' && (marks & (kShort | kLong | kWide)) == 0) {
                    wide = true;
                }
                args.push_back(wide ? draw.WideString(precision) : draw.NarrowString(precision));
            } else if (c == 'p') {
                args.push_back(draw.Address());
            } else {
                const bool wide = (marks & (kBits64 | kLongLong | kLong)) != 0 ||
                                  ((marks & (kChar | kShort)) == 0 && (marks & kOtherWide) != 0);
                args.push_back(draw.Integer(wide));
            }
            break;
        }
        default:
            break;
        }
    }
    return length;
}

// ----------------------------------------------------------------- calls

struct Calls {
    const char *format;
    char *whole;
    int wholeResult;
    std::size_t destSize;
    std::size_t count;
    char *engineDest;
    int engineResult;
    char *countedDest;
    int countedResult;
    char *countedListDest;
    int countedListResult;
    char *truncatedDest;
    int truncatedResult;
    char *truncatedListDest;
    int truncatedListResult;
};

void CallLists(Calls *callsPointer, ...)
{
    Calls &calls = *callsPointer;
    va_list args;
    va_start(args, callsPointer);
    va_list copy;
    va_copy(copy, args);
    calls.wholeResult = SecVsnprintfImpl(calls.whole, kWholeSize, calls.format, copy);
    va_end(copy);
    va_copy(copy, args);
    calls.engineResult = SecVsnprintfImpl(calls.engineDest, calls.destSize, calls.format, copy);
    va_end(copy);
    va_copy(copy, args);
    calls.countedListResult = vsnprintf_s(calls.countedListDest, calls.destSize, calls.count, calls.format, copy);
    va_end(copy);
    calls.truncatedListResult = vsnprintf_truncated_s(calls.truncatedListDest, calls.destSize, calls.format, args);
    va_end(args);
}

// The format is the fuzzer's input; with no values after it the compiler
// cannot tell it from a string that an attacker chose.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-security"
template <typename... Values>
void CallAll(Calls &calls, Values... values)
{
    CallLists(&calls, values...);
    calls.countedResult = snprintf_s(calls.countedDest, calls.destSize, calls.count, calls.format, values...);
    calls.truncatedResult = snprintf_truncated_s(calls.truncatedDest, calls.destSize, calls.format, values...);
}
#pragma GCC diagnostic pop

template <typename... Values>
void PassArgs(Calls &calls, const std::vector<Arg> &args, std::size_t next, Values... values)
{
    if constexpr (sizeof...(Values) < kMaxArgs) {
        if (next < args.size()) {
            const Arg &a = args[next];
            switch (a.kind) {
            case Kind::Int:
                return PassArgs(calls, args, next + 1, values..., static_cast<int>(a.integer));
            case Kind::Int64:
                return PassArgs(calls, args, next + 1, values..., a.integer);
            case Kind::Pointer:
                return PassArgs(calls, args, next + 1, values..., a.pointer);
            case Kind::Double:
                return PassArgs(calls, args, next + 1, values..., a.real);
            case Kind::LongDouble:
                return PassArgs(calls, args, next + 1, values..., static_cast<long double>(a.real));
            }
        }
    }
    CallAll(calls, values...);
}

// ---------------------------------------------------------------- checks

[[noreturn]] void Fail(const Calls &calls, const char *entry, int result, const char *what)
{
    std::fprintf(stderr, "%s: %s (result %d, destSize %zu, count %zu, whole result %d)\nformat: ", entry, what, result,
                 calls.destSize, calls.count, calls.wholeResult);
    for (const char *p = calls.format; *p != 0; ++p) {
        std::fprintf(stderr, "\\x%02x", static_cast<unsigned char>(*p));
    }
    std::fprintf(stderr, "\n");
    std::abort();
}

// The whole text as far as the large block holds it.
struct Whole {
    int result;
    std::size_t known; // leading bytes of the text that are known
};

constexpr char kUnwritten = 0x5A;

bool UntouchedFrom(const char *dest, std::size_t from, std::size_t size)
{
    for (std::size_t i = from; i < size; ++i) {
        if (dest[i] != kUnwritten) {
            return false;
        }
    }
    return true;
}

// A result of r characters: r bytes of the whole text, then the terminator.
bool HoldsPrefix(const char *dest, std::size_t r, const char *whole, const Whole &w)
{
    if (r > w.known) {
        return false;
    }
    return std::memcmp(dest, whole, r) == 0 && dest[r] == 0;
}

// What the engine must leave with a size of `size`, given the whole text.
void CheckEngineLike(const Calls &calls, const char *entry, const char *dest, std::size_t size, int result,
                     const Whole &w)
{
    if (result >= 0) {
        if (w.result < 0 || static_cast<std::size_t>(result) >= size || !HoldsPrefix(dest, result, calls.whole, w) ||
            static_cast<std::size_t>(result) != w.known) {
            Fail(calls, entry, result, "a count that does not match the whole text");
        }
        if (!UntouchedFrom(dest, static_cast<std::size_t>(result) + 1, size)) {
            Fail(calls, entry, result, "a byte written after the terminator");
        }
        return;
    }
    if (result == PRINT_TRUNCATED) {
        if (w.result >= 0 && static_cast<std::size_t>(w.result) < size) {
            Fail(calls, entry, result, "cut, although the whole text fits");
        }
        if (w.result == PRINT_ERROR) {
            // The call stopped at the cut before reaching the error.
            if (std::strlen(dest) != size - 1) {
                Fail(calls, entry, result, "cut text not size - 1 characters");
            }
        } else if (!HoldsPrefix(dest, size - 1, calls.whole, w)) {
            Fail(calls, entry, result, "cut text not the whole text's first size - 1 characters");
        }
        return;
    }
    if (result != PRINT_ERROR || w.result != PRINT_ERROR || dest[0] != 0) {
        Fail(calls, entry, result, "an error the whole text does not have, or dest[0] not NUL");
    }
}

void Check(const Calls &calls)
{
    const char *whole = calls.whole;
    if (calls.wholeResult >= 0 && whole[calls.wholeResult] != 0) {
        Fail(calls, "whole", calls.wholeResult, "not terminated after the count");
    }
    Whole w{calls.wholeResult, 0};
    if (calls.wholeResult >= 0) {
        w.known = static_cast<std::size_t>(calls.wholeResult);
        if (std::strlen(whole) != w.known) {
            Fail(calls, "whole", calls.wholeResult, "strlen differs from the count");
        }
    } else if (calls.wholeResult == PRINT_TRUNCATED) {
        w.known = kWholeSize - 1;
        if (std::strlen(whole) != w.known) {
            Fail(calls, "whole", calls.wholeResult, "cut text not size - 1 characters");
        }
    } else if (calls.wholeResult != PRINT_ERROR || whole[0] != 0) {
        Fail(calls, "whole", calls.wholeResult, "not a result of the engine");
    }

    const std::size_t size = calls.destSize;
    const bool sizeValid = size >= 1 && size <= MAX_STR_LEN;
    if (!sizeValid) {
        // Nothing may be written: the blocks are exactly 0 bytes long.
        if (calls.engineResult != PRINT_ERROR || calls.countedResult != -1 || calls.countedListResult != -1 ||
            calls.truncatedResult != -1 || calls.truncatedListResult != -1) {
            Fail(calls, "all", calls.engineResult, "a size out of range accepted");
        }
        return;
    }

    CheckEngineLike(calls, "SecVsnprintfImpl", calls.engineDest, size, calls.engineResult, w);

    // The truncating forms: the engine's result with a cut folded into size - 1.
    const struct {
        const char *entry;
        const char *dest;
        int result;
    } truncating[] = {{"snprintf_truncated_s", calls.truncatedDest, calls.truncatedResult},
                      {"vsnprintf_truncated_s", calls.truncatedListDest, calls.truncatedListResult}};
    for (const auto &t : truncating) {
        if (t.result < -1) {
            Fail(calls, t.entry, t.result, "neither a count nor -1");
        }
        int asEngine = t.result;
        if (t.result == static_cast<int>(size - 1) && !(w.result >= 0 && static_cast<std::size_t>(w.result) < size)) {
            asEngine = PRINT_TRUNCATED;
        } else if (t.result == -1) {
            asEngine = PRINT_ERROR;
        }
        CheckEngineLike(calls, t.entry, t.dest, size, asEngine, w);
    }

    const struct {
        const char *entry;
        const char *dest;
        int result;
    } counted[] = {{"snprintf_s", calls.countedDest, calls.countedResult},
                   {"vsnprintf_s", calls.countedListDest, calls.countedListResult}};
    for (const auto &c : counted) {
        if (calls.count > MAX_STR_LEN - 1) {
            if (c.result != -1 || c.dest[0] != 0 || !UntouchedFrom(c.dest, 1, size)) {
                Fail(calls, c.entry, c.result, "a count past the limit not refused with only dest[0] NUL");
            }
            continue;
        }
        // A count below destSize limits the engine to count + 1 bytes.
        if (calls.count < size && !UntouchedFrom(c.dest, calls.count + 1, size)) {
            Fail(calls, c.entry, c.result, "a byte written past index count");
        }
        if (c.result >= 0) {
            const auto r = static_cast<std::size_t>(c.result);
            if (r > calls.count || r >= size || w.result < 0 || r != w.known || !HoldsPrefix(c.dest, r, whole, w)) {
                Fail(calls, c.entry, c.result, "a count that does not match the whole text");
            }
            if (!UntouchedFrom(c.dest, r + 1, size)) {
                Fail(calls, c.entry, c.result, "a byte written after the terminator");
            }
            continue;
        }
        if (c.result != -1) {
            Fail(calls, c.entry, c.result, "neither a count nor -1");
        }
        const bool wholeFits = w.result >= 0 && w.known <= calls.count && w.known < size;
        if (wholeFits) {
            Fail(calls, c.entry, c.result, "-1 although the whole text fits");
        }
        if (c.dest[0] == 0) {
            // Emptied: an error, or a cut that the count does not limit.
            const bool emptiedRightly = w.result == PRINT_ERROR || calls.count >= size || calls.count == 0;
            if (!emptiedRightly) {
                Fail(calls, c.entry, c.result, "emptied although the count cuts below destSize");
            }
            continue;
        }
        // Cut quietly at the count, below destSize.
        if (calls.count >= size) {
            Fail(calls, c.entry, c.result, "text left although the count does not cut below destSize");
        }
        if (w.result == PRINT_ERROR) {
            if (std::strlen(c.dest) != calls.count) {
                Fail(calls, c.entry, c.result, "cut text not count characters");
            }
        } else if (!HoldsPrefix(c.dest, calls.count, whole, w)) {
            Fail(calls, c.entry, c.result, "cut text not the whole text's first count characters");
        }
    }
}

std::size_t DrawCount(FuzzedDataProvider &input, std::size_t destSize)
{
    switch (input.ConsumeIntegralInRange(0, 5)) {
    case 0:
        return MAX_STR_LEN;
    case 1:
        return MAX_STR_LEN - 1;
    case 2:
        return destSize;
    default:
        return input.ConsumeIntegralInRange<std::size_t>(0, 2 * destSize + 2);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Wide text needs a multibyte encoding that can write it.
    std::setlocale(LC_ALL, "C.UTF-8");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const std::size_t destSize = input.ConsumeIntegralInRange<std::size_t>(0, kLargestDest);
    const std::size_t count = DrawCount(input, destSize);
    std::string format = input.ConsumeRandomLengthString(kFormatBytes);
    format.resize(std::strlen(format.c_str()));

    Blocks blocks;
    ArgumentDraw draw(input, blocks);
    std::vector<Arg> args;
    format.resize(Walk(format, draw, args));

    // Exact-size destinations: 0 bytes for a size out of range, which must
    // not be written at all.
    const std::size_t allocated = destSize;
    Calls calls{};
    calls.format = format.c_str();
    calls.whole = static_cast<char *>(blocks.Take(kWholeSize));
    calls.destSize = destSize;
    calls.count = count;
    char **const dests[] = {&calls.engineDest, &calls.countedDest, &calls.countedListDest, &calls.truncatedDest,
                            &calls.truncatedListDest};
    for (char **dest : dests) {
        *dest = static_cast<char *>(blocks.Take(allocated));
        std::memset(*dest, kUnwritten, allocated);
    }

    PassArgs(calls, args, 0);
    Check(calls);
    return 0;
}
