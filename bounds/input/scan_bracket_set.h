// The set of a %[ conversion: one bit per byte value, and a mask that
// negates it.
#ifndef KX_SCAN_BRACKET_SET_H
#define KX_SCAN_BRACKET_SET_H

struct SecBracketSet {
    unsigned char bits[32];
    unsigned char negation;
};

inline bool SecIsMember(const SecBracketSet *set, int c)
{
    return (((set->bits[c >> 3] ^ set->negation) >> (c & 7)) & 1u) != 0;
}

// Parses the set after the '[' at *format.  Returns true with *format on
// the closing ']', false when the format ends first.
bool SecParseBracketSet(const unsigned char **format, SecBracketSet *set);

#endif
