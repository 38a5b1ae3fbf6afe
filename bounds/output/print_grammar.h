// The grammar of a format string: the class of every byte value and the
// state that each class leads to from each state, stored together as one
// read-only array of 337 bytes.  The engine makes two look-ups per byte
// inside a directive: grammar[byte], then grammar[256 + class * 9 + state].
#ifndef KX_BOUNDS_OUTPUT_PRINT_GRAMMAR_H
#define KX_BOUNDS_OUTPUT_PRINT_GRAMMAR_H

#include <stddef.h>

#include <array>

enum SecPrintClass : unsigned char {
    SEC_CLASS_OTHER,
    SEC_CLASS_PERCENT,
    SEC_CLASS_DOT,
    SEC_CLASS_STAR,
    SEC_CLASS_ZERO,
    SEC_CLASS_DIGIT,
    SEC_CLASS_FLAG,
    SEC_CLASS_SIZE,
    SEC_CLASS_CONVERSION,
    SEC_CLASS_COUNT
};

enum SecPrintState : unsigned char {
    SEC_STATE_ORDINARY,
    SEC_STATE_PERCENT,
    SEC_STATE_FLAG,
    SEC_STATE_WIDTH,
    SEC_STATE_DOT,
    SEC_STATE_PRECISION,
    SEC_STATE_SIZE,
    SEC_STATE_CONVERSION,
    SEC_STATE_INVALID,
    SEC_STATE_COUNT
};

inline constexpr int SEC_GRAMMAR_CLASSES = 256;
inline constexpr int SEC_GRAMMAR_SIZE = SEC_GRAMMAR_CLASSES + int{SEC_CLASS_COUNT} * int{SEC_STATE_COUNT};

namespace sec_grammar_source {

// Bytes of every class but "other", which takes all the rest (control
// bytes, 0x7F to 0xFF, and printable characters such as 'a', 'A' and 'n').
struct ClassMembers {
    SecPrintClass cls;
    const char *bytes;
};
inline constexpr ClassMembers kClassMembers[] = {
    {SEC_CLASS_PERCENT, "%"},
    {SEC_CLASS_DOT, "."},
    {SEC_CLASS_STAR, "*"},
    {SEC_CLASS_ZERO, "0"},
    {SEC_CLASS_DIGIT, "123456789"},
    {SEC_CLASS_FLAG, " #+-"},
    {SEC_CLASS_SIZE, "ILNZhjlqtwz"},
    {SEC_CLASS_CONVERSION, "CEFGSXcdefgiopsux"},
};

// Next state, by the class of the byte (row) and the current state (column).
// The conversion state reads the next byte as the ordinary state does, so
// text may follow a conversion directly.
inline constexpr unsigned char kTransitions[SEC_CLASS_COUNT][SEC_STATE_COUNT] = {
    //                ord pct flg wid dot pre siz cnv inv
    /* other      */ {0,  8,  8,  8,  8,  8,  8,  0,  0},
    /* percent    */ {1,  0,  8,  8,  8,  8,  8,  1,  0},
    /* dot        */ {0,  4,  4,  4,  8,  8,  8,  0,  0},
    /* star       */ {0,  3,  3,  8,  5,  8,  8,  0,  0},
    /* zero       */ {0,  2,  2,  3,  5,  5,  8,  0,  0},
    /* digit      */ {0,  3,  3,  3,  5,  5,  8,  0,  0},
    /* flag       */ {0,  2,  2,  2,  8,  8,  8,  0,  0},
    /* size       */ {0,  6,  6,  6,  6,  6,  6,  0,  0},
    /* conversion */ {0,  7,  7,  7,  7,  7,  7,  0,  0},
};

consteval std::array<unsigned char, SEC_GRAMMAR_SIZE> Build()
{
    std::array<unsigned char, SEC_GRAMMAR_SIZE> grammar{};
    for (const ClassMembers &members : kClassMembers) {
        for (const char *byte = members.bytes; *byte != '\0'; ++byte) {
            grammar[static_cast<unsigned char>(*byte)] = members.cls;
        }
    }
    for (int cls = 0; cls < SEC_CLASS_COUNT; ++cls) {
        for (int state = 0; state < SEC_STATE_COUNT; ++state) {
            grammar[SEC_GRAMMAR_CLASSES + cls * SEC_STATE_COUNT + state] = kTransitions[cls][state];
        }
    }
    return grammar;
}

} // namespace sec_grammar_source

inline constexpr std::array<unsigned char, SEC_GRAMMAR_SIZE> kSecPrintGrammar = sec_grammar_source::Build();

// The state is the one input that a byte's look-up waits on, so it is added
// last, as a full-width index: the step from one state to the next is then
// one load.
constexpr unsigned char SecNextPrintState(unsigned char cls, size_t state)
{
    return kSecPrintGrammar[SEC_GRAMMAR_CLASSES + size_t{cls} * SEC_STATE_COUNT + state];
}

static_assert(sizeof(kSecPrintGrammar) == 337);
// Every transition names a state: the walk's switch relies on it.
static_assert([] {
    for (int i = SEC_GRAMMAR_CLASSES; i < SEC_GRAMMAR_SIZE; ++i) {
        if (kSecPrintGrammar[i] >= SEC_STATE_COUNT) {
            return false;
        }
    }
    return true;
}());
static_assert(kSecPrintGrammar['%'] == SEC_CLASS_PERCENT && kSecPrintGrammar['n'] == SEC_CLASS_OTHER);
static_assert(kSecPrintGrammar['0'] == SEC_CLASS_ZERO && kSecPrintGrammar['9'] == SEC_CLASS_DIGIT);
static_assert(kSecPrintGrammar['I'] == SEC_CLASS_SIZE && kSecPrintGrammar['p'] == SEC_CLASS_CONVERSION);
static_assert(kSecPrintGrammar[0xFF] == SEC_CLASS_OTHER && kSecPrintGrammar['a'] == SEC_CLASS_OTHER);
// Outside a directive, in the ordinary and the conversion state, every byte
// but '%' is text and '%' begins a directive: the walk finds text and
// directives by that byte alone.
static_assert([] {
    for (int byte = 0; byte < SEC_GRAMMAR_CLASSES; ++byte) {
        const unsigned char cls = kSecPrintGrammar[byte];
        const size_t expected = byte == '%' ? SEC_STATE_PERCENT : SEC_STATE_ORDINARY;
        if (SecNextPrintState(cls, SEC_STATE_ORDINARY) != expected ||
            SecNextPrintState(cls, SEC_STATE_CONVERSION) != expected) {
            return false;
        }
    }
    return true;
}());
// "%%" prints one '%'; a '%' after a conversion starts the next directive.
static_assert(SecNextPrintState(SEC_CLASS_PERCENT, SEC_STATE_PERCENT) == SEC_STATE_ORDINARY);
static_assert(SecNextPrintState(SEC_CLASS_PERCENT, SEC_STATE_CONVERSION) == SEC_STATE_PERCENT);
// '*' after width digits, a second '.', and a digit after a size letter.
static_assert(SecNextPrintState(SEC_CLASS_STAR, SEC_STATE_WIDTH) == SEC_STATE_INVALID);
static_assert(SecNextPrintState(SEC_CLASS_DOT, SEC_STATE_PRECISION) == SEC_STATE_INVALID);
static_assert(SecNextPrintState(SEC_CLASS_DIGIT, SEC_STATE_SIZE) == SEC_STATE_INVALID);
// The '0' of "%05d" is a flag, the one of "%50d" a width digit.
static_assert(SecNextPrintState(SEC_CLASS_ZERO, SEC_STATE_PERCENT) == SEC_STATE_FLAG);
static_assert(SecNextPrintState(SEC_CLASS_ZERO, SEC_STATE_WIDTH) == SEC_STATE_WIDTH);

#endif
