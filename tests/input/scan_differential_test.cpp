// The formatted-input engine against the C library's sscanf, over inputs
// drawn from a fixed seed: the integer conversions d i u o x X with the size
// letters hh h l ll j z t and an optional width, and %s, %c and %[...] with
// widths, one or two to a format, between white space, literal text (bytes
// from 0x80 included) or %%, and followed by %n (with a size letter) so that
// the characters consumed are compared as well as the result and every byte
// of each destination.  The engine reads from a string source that ends at an
// inaccessible page, so a read past the count faults.
//
// Only what both sides define alike is drawn.  Left out, with the reason:
//
//   what                              here                        the C library
//   --------------------------------  --------------------------  -------------------
//   integers beyond the destination   saturating tables, or the   undefined
//                                     low bits of the magnitude
//   a width that ends inside or just  the field fails             reads "0x", stores 0
//     after "0x" (width < sign + 3)
//   "0x" with no hexadecimal digit    the field fails             stores 0
//   %Nc with fewer than N characters  stores what there is and    input failure
//     left                            counts it
//   a field longer than its stated    empty string, scan ends     no size is given
//     size
//   a set not closed, "%[abc"         first byte set to zero      format error
//   a range after a range, "a-c-e"    the second '-' is a member  a range from c
//   a range ending at '-' before      that '-' is a member        a range from '-'
//     another byte, "!--~", "z--a"
//   a range of one byte, "a-a"        '-' and 'a' are members     the one byte 'a'
//   %% against another character      format error, -2            matching failure, count
//   %n with a size letter after a     not reached                 stored
//     field that read the end of the
//     input
//   wide destinations, %p, floats,    (their own tests)
//     size letters I I64 w q L
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "guarded_buffer.h"
#include "kxbounds.h"
#include "scan_string.h"
#include "seeded_random.h"

namespace {

constexpr unsigned char kFill = 0xA5;
constexpr std::size_t kDestBytes = 72;
constexpr unsigned kTextSize = 64; // stated size of a text destination
const char kSpaces[] = " \t\n\v\f\r";

enum class Kind { kInteger, kText };

// One directive and the input text drawn for it.
struct Field {
    Kind kind;
    std::string directive;
    std::string text;
    char stopper = ' '; // a byte that ends the field when it follows it
};

// ------------------------------------------------------------------ integers

struct SizeLetter {
    const char *letters;
    unsigned bits;
};

const SizeLetter kSizeLetters[] = {
    {"hh", 8}, {"h", 16}, {"", 32}, {"l", 64}, {"ll", 64}, {"j", 64}, {"z", 64}, {"t", 64},
};

std::string Digits(std::uint64_t magnitude, unsigned base, bool upper)
{
    const char *digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string out;
    do {
        out.insert(out.begin(), digits[magnitude % base]);
        magnitude /= base;
    } while (magnitude != 0);
    return out;
}

// A magnitude of at most `bits` bits, often one at an edge.
std::uint64_t DrawMagnitude(SeededRandom &random, unsigned bits)
{
    const std::uint64_t top = bits == 64 ? UINT64_MAX : (std::uint64_t{1} << bits) - 1;
    switch (random.Below(5)) {
    case 0:
        return top - random.Below(3);
    case 1:
        return random.Below(20);
    default: {
        const unsigned length = 1 + random.Below(bits);
        const std::uint64_t mask = length == 64 ? UINT64_MAX : (std::uint64_t{1} << length) - 1;
        return random.Next() & mask;
    }
    }
}

Field DrawInteger(SeededRandom &random, bool last)
{
    const char conversion = random.PickByte("diuoxX");
    const SizeLetter &size = kSizeLetters[random.Below(8)];
    const bool isSigned = conversion == 'd' || conversion == 'i';

    // An in-range value: signed within the type, unsigned within its
    // magnitude with or without a '-'.
    bool negative = random.OneIn(3);
    std::uint64_t magnitude = DrawMagnitude(random, isSigned ? size.bits - 1 : size.bits);
    if (isSigned && negative && random.OneIn(4)) {
        magnitude = std::uint64_t{1} << (size.bits - 1); // the type's minimum
    }

    unsigned base = 10;
    const char *prefix = "";
    if (conversion == 'o') {
        base = 8;
    } else if (conversion == 'x' || conversion == 'X') {
        base = 16;
        if (random.OneIn(2)) {
            prefix = random.OneIn(2) ? "0x" : "0X";
        }
    } else if (conversion == 'i') {
        switch (random.Below(3)) {
        case 0:
            base = 8;
            prefix = "0";
            break;
        case 1:
            base = 16;
            prefix = random.OneIn(2) ? "0x" : "0X";
            break;
        default:
            break;
        }
    }
    std::string sign;
    if (negative) {
        sign = "-";
    } else if (random.OneIn(4)) {
        sign = "+";
    }
    std::string zeros;
    // Leading zeros would turn an auto-base decimal into octal.
    if (!(conversion == 'i' && base == 10) && random.OneIn(4)) {
        zeros.assign(1 + random.Below(3), '0');
    }
    const std::string number = sign + prefix + zeros + Digits(magnitude, base, random.OneIn(2));

    std::string directive = "%";
    const bool hexPrefix = std::strlen(prefix) == 2;
    if (random.OneIn(3)) {
        unsigned width = 1 + random.Below(static_cast<unsigned>(number.size()) + 2);
        const unsigned shortest = static_cast<unsigned>(sign.size()) + 3;
        if (hexPrefix && width < shortest) {
            width = shortest;
        }
        directive += std::to_string(width);
    }
    directive += size.letters;
    directive += conversion;

    std::string text;
    while (random.OneIn(3)) {
        text += random.PickByte(kSpaces);
    }
    text += number;
    // What ends the number may not continue it, begin a "0x", or be a sign
    // that the next field would read.
    if (!last || !random.OneIn(3)) {
        text += random.PickByte(" \t\n,;#g");
    }
    return {Kind::kInteger, directive, text};
}

// --------------------------------------------------------------------- texts

// Bytes for words and sets: letters, digits, punctuation and bytes from 0x80.
char DrawByte(SeededRandom &random)
{
    if (random.OneIn(6)) {
        return static_cast<char>(0x80 + random.Below(0x80));
    }
    return static_cast<char>(0x21 + random.Below(0x5E));
}

// True when `set` (what stands between '[' and ']', '^' and a leading ']'
// included) holds a form that the engine reads differently from the C
// library: a '-' right after a range and before another byte, a range that
// ends at '-' before another byte, or a range from a byte to itself.
bool SetDiffers(const std::string &set)
{
    std::size_t at = 0;
    if (at < set.size() && set[at] == '^') {
        ++at;
    }
    bool havePrevious = false;
    unsigned char previous = 0;
    bool afterRange = false;
    if (at < set.size() && set[at] == ']') {
        havePrevious = true;
        previous = ']';
        ++at;
    }
    for (; at < set.size(); ++at) {
        const auto c = static_cast<unsigned char>(set[at]);
        const bool beforeByte = at + 1 < set.size();
        if (c == '-' && afterRange && beforeByte) {
            return true;
        }
        if (c == '-' && havePrevious && beforeByte) {
            const auto end = static_cast<unsigned char>(set[at + 1]);
            if (end == previous || (end == '-' && at + 2 < set.size())) {
                return true;
            }
            ++at;
            afterRange = previous < end;
            havePrevious = !afterRange;
            previous = end;
            continue;
        }
        havePrevious = true;
        previous = c;
        afterRange = false;
    }
    return false;
}

std::string DrawSet(SeededRandom &random)
{
    for (;;) {
        std::string set;
        if (random.OneIn(3)) {
            set += '^';
        }
        if (random.OneIn(6)) {
            set += ']';
        }
        const unsigned pieces = 1 + random.Below(4);
        for (unsigned i = 0; i < pieces; ++i) {
            // A '^' in front would negate the set instead.  The first byte
            // that a negated set names ends its fields, and may stand in
            // front of a number: it must not continue one.
            char c = set == "^" ? random.PickByte("!#$&*;<=>?@~") : DrawByte(random);
            while (c == ']' || (set.empty() && c == '^')) {
                c = DrawByte(random);
            }
            set += c;
            if (random.OneIn(2)) {
                char end = DrawByte(random);
                while (end == ']') {
                    end = DrawByte(random);
                }
                set += '-';
                set += end;
            }
        }
        if (random.OneIn(8)) {
            set += '-';
        }
        if (!SetDiffers(set)) {
            return set;
        }
    }
}

Field DrawText(SeededRandom &random, bool last)
{
    const unsigned kind = random.Below(3);
    std::string directive = "%";
    std::string text;
    char stopper = ' ';
    const bool hasWidth = kind == 1 || random.OneIn(2);
    const unsigned width = 1 + random.Below(12);
    if (hasWidth) {
        directive += std::to_string(width);
    }
    if (kind == 0) {
        directive += 's';
        while (random.OneIn(2)) {
            text += random.PickByte(kSpaces);
        }
        const unsigned length = 1 + random.Below(20);
        for (unsigned i = 0; i < length; ++i) {
            text += DrawByte(random);
        }
        if (!last || random.OneIn(2)) {
            text += random.PickByte(kSpaces);
        }
    } else if (kind == 1) {
        directive += 'c';
        // Never fewer characters left than the width asks for, and none
        // over before another field, where they could lengthen a number.
        const unsigned length = last ? width + random.Below(4) : width;
        // White space in front would be taken by a white-space directive
        // before the field.
        for (unsigned i = 0; i < length; ++i) {
            text += i > 0 && random.OneIn(5) ? random.PickByte(kSpaces) : DrawByte(random);
        }
    } else {
        const std::string set = DrawSet(random);
        directive += '[' + set + ']';
        // The byte after '^' is always one that the set names.
        if (set[0] == '^') {
            stopper = set[1];
        }
        // Without it the field could run on into the next field's text.
        if (!last) {
            text += stopper;
        }
        // Mostly bytes that the set names, so that fields are long.
        const unsigned length = 1 + random.Below(16);
        for (unsigned i = 0; i < length; ++i) {
            char c = random.OneIn(4) ? DrawByte(random) : set[random.Below(static_cast<unsigned>(set.size()))];
            text += c;
        }
    }
    return {Kind::kText, directive, text, stopper};
}

// -------------------------------------------------------------- the calls

struct Case {
    std::string format;
    std::string input;
    Field fields[2];
    int fieldCount;
};

Case DrawCase(SeededRandom &random, bool integers)
{
    Case drawn;
    drawn.fieldCount = 1 + random.Below(2);
    for (int i = 0; i < drawn.fieldCount; ++i) {
        const bool last = i + 1 == drawn.fieldCount;
        const bool integer = integers ? !random.OneIn(5) : random.OneIn(5);
        drawn.fields[i] = integer ? DrawInteger(random, last) : DrawText(random, last);
        if (i > 0) {
            const Field &before = drawn.fields[i - 1];
            // %% skips white space and must then match: the field before it
            // has to be one that took all of its text (%c), or one without a
            // width that white space ends.
            const bool noWidth = before.directive[1] < '0' || before.directive[1] > '9';
            const bool percentFits = before.directive.back() == 'c' ||
                                     (noWidth && std::strchr(kSpaces, before.text.back()) != nullptr);
            switch (random.Below(5)) {
            case 0:
                break;
            case 1:
                drawn.format += ' ';
                drawn.input += ' ';
                break;
            case 2: {
                // A literal byte from 0x80, which must match as unsigned.
                const char byte = static_cast<char>(0x80 + random.Below(0x80));
                drawn.format += byte;
                drawn.input += random.OneIn(6) ? static_cast<char>(byte ^ 1) : byte;
                break;
            }
            case 3:
                if (percentFits) {
                    drawn.format += "%%";
                    drawn.input += random.OneIn(2) ? " %" : "%";
                    break;
                }
                [[fallthrough]];
            default:
                drawn.format += '|';
                drawn.input += random.OneIn(6) ? '!' : '|';
                break;
            }
        }
        drawn.format += drawn.fields[i].directive;
        drawn.input += drawn.fields[i].text;
    }
    // Only a plain %n is reached after a field that read the end of the
    // input; before one with a size letter the input goes on.
    const char *countLetters = kSizeLetters[random.Below(8)].letters;
    if (countLetters[0] != 0) {
        drawn.input += drawn.fields[drawn.fieldCount - 1].stopper;
    } else if (random.OneIn(3)) {
        // White space before it matches the end of the input too.
        drawn.format += ' ';
        drawn.input.append(random.Below(3), ' ');
    }
    drawn.format += '%';
    drawn.format += countLetters;
    drawn.format += 'n';
    return drawn;
}

struct Outcome {
    int result;
    unsigned char count[8]; // %n, of the size its letters give
    unsigned char dest[2][kDestBytes];
};

int ScanOurs(const GuardedBuffer &input, std::size_t length, const char *format, ...)
{
    // The input's last byte sits against the guard page.
    SecScanStream stream = StringSource(input.chars() + input.size() - length, length);
    va_list args;
    va_start(args, format);
    const int result = SecInputS(&stream, format, args);
    va_end(args);
    return result;
}

Outcome RunOurs(const Case &drawn, const GuardedBuffer &input)
{
    Outcome out;
    std::memset(&out, kFill, sizeof out);
    std::memcpy(input.chars() + input.size() - drawn.input.size(), drawn.input.data(), drawn.input.size());
    const std::size_t length = drawn.input.size();
    const char *format = drawn.format.c_str();
    void *a = out.dest[0];
    void *b = out.dest[1];
    const bool textA = drawn.fields[0].kind == Kind::kText;
    if (drawn.fieldCount == 1) {
        out.result = textA ? ScanOurs(input, length, format, a, kTextSize, out.count)
                           : ScanOurs(input, length, format, a, out.count);
        return out;
    }
    const bool textB = drawn.fields[1].kind == Kind::kText;
    if (textA && textB) {
        out.result = ScanOurs(input, length, format, a, kTextSize, b, kTextSize, out.count);
    } else if (textA) {
        out.result = ScanOurs(input, length, format, a, kTextSize, b, out.count);
    } else if (textB) {
        out.result = ScanOurs(input, length, format, a, b, kTextSize, out.count);
    } else {
        out.result = ScanOurs(input, length, format, a, b, out.count);
    }
    return out;
}

Outcome RunReference(const Case &drawn)
{
    Outcome out;
    std::memset(&out, kFill, sizeof out);
    const char *format = drawn.format.c_str();
    if (drawn.fieldCount == 1) {
        out.result = std::sscanf(drawn.input.c_str(), format, out.dest[0], out.count);
    } else {
        out.result = std::sscanf(drawn.input.c_str(), format, out.dest[0], out.dest[1], out.count);
    }
    return out;
}

std::string Escaped(const std::string &bytes)
{
    std::string out;
    char hex[8];
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7F && u != '\\') {
            out += c;
        } else {
            std::snprintf(hex, sizeof hex, "\\x%02X", u);
            out += hex;
        }
    }
    return out;
}

std::string Describe(const Outcome &out, int fieldCount)
{
    std::string text = "result " + std::to_string(out.result) + ", %n ";
    char hex[4];
    for (const unsigned char byte : out.count) {
        std::snprintf(hex, sizeof hex, "%02X", byte);
        text += hex;
    }
    for (int i = 0; i < fieldCount; ++i) {
        text += ", dest" + std::to_string(i) + " ";
        for (std::size_t j = 0; j < 24; ++j) {
            std::snprintf(hex, sizeof hex, "%02X", out.dest[i][j]);
            text += hex;
        }
    }
    return text;
}

// Whether two scans agree: the result, every byte of the %n count and every
// byte of both destinations, past the stored text included.
bool SameOutcome(const Outcome &ours, const Outcome &reference)
{
    return ours.result == reference.result && std::memcmp(ours.count, reference.count, sizeof ours.count) == 0 &&
           std::memcmp(ours.dest, reference.dest, sizeof ours.dest) == 0;
}

void Compare(bool integers, std::uint64_t seed, int cases)
{
    SeededRandom random(seed);
    GuardedBuffer input(512);
    int mismatches = 0;
    for (int i = 0; i < cases && mismatches < 10; ++i) {
        const Case drawn = DrawCase(random, integers);
        const Outcome ours = RunOurs(drawn, input);
        const Outcome reference = RunReference(drawn);
        if (!SameOutcome(ours, reference)) {
            ++mismatches;
            ADD_FAILURE() << "case " << i << ": format \"" << Escaped(drawn.format) << "\", input \""
                          << Escaped(drawn.input) << "\"\n  ours:    " << Describe(ours, drawn.fieldCount)
                          << "\n  sscanf:  " << Describe(reference, drawn.fieldCount);
        }
    }
}

TEST(ScanDifferential, IntegersAgreeWithSscanf) { Compare(true, 0x5CA11AB1E5EED001ull, 20000); }

TEST(ScanDifferential, TextsAgreeWithSscanf) { Compare(false, 0x5CA11AB1E5EED002ull, 20000); }

// The comparison itself must notice a wrong result, a wrong count and a
// stray byte in either destination, or a silent engine would pass.
TEST(ScanDifferential, ComparisonCatchesEachKindOfFault)
{
    const Case drawn = {"%d|%2c%n", "42|ab", {{Kind::kInteger, "%d", "42", ' '}, {Kind::kText, "%2c", "ab", ' '}}, 2};
    GuardedBuffer input(512);
    const Outcome reference = RunReference(drawn);
    ASSERT_EQ(reference.result, 2);
    ASSERT_TRUE(SameOutcome(RunOurs(drawn, input), reference));

    Outcome wrong = reference;
    wrong.result = 1;
    EXPECT_FALSE(SameOutcome(wrong, reference));
    wrong = reference;
    wrong.count[0] ^= 1;
    EXPECT_FALSE(SameOutcome(wrong, reference));
    wrong = reference;
    wrong.dest[0][0] ^= 1;
    EXPECT_FALSE(SameOutcome(wrong, reference));
    wrong = reference;
    wrong.dest[1][kDestBytes - 1] ^= 1;
    EXPECT_FALSE(SameOutcome(wrong, reference));
}

} // namespace
