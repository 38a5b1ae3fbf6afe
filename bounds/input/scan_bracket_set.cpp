// Parsing the set of a %[ conversion from the format.
#include "scan_bracket_set.h"

#include <string.h>

namespace {

inline void SecAddMember(SecBracketSet *set, unsigned c)
{
    set->bits[c >> 3] = static_cast<unsigned char>(set->bits[c >> 3] | (1u << (c & 7)));
}

} // namespace

bool SecParseBracketSet(const unsigned char **format, SecBracketSet *set)
{
    memset(set, 0, sizeof(*set));
    const unsigned char *p = *format + 1;
    if (*p == '^') {
        set->negation = 0xFF;
        ++p;
    }
    int previous = -1;
    if (*p == ']') {
        SecAddMember(set, ']');
        previous = ']';
        ++p;
    }
    for (;;) {
        const unsigned char c = *p;
        if (c == '\0') {
            return false;
        }
        if (c == ']') {
            *format = p;
            return true;
        }
        // A '-' between a member and another byte makes a range; before
        // ']' or the end of the format it is an ordinary member, so that
        // the terminator is never taken for the end of a range.
        if (c == '-' && previous != -1 && p[1] != ']' && p[1] != '\0') {
            const unsigned char last = p[1];
            p += 2;
            if (static_cast<unsigned>(previous) < last) {
                for (unsigned member = static_cast<unsigned>(previous); member <= last; ++member) {
                    SecAddMember(set, member);
                }
                previous = -1;
            } else {
                SecAddMember(set, '-');
                SecAddMember(set, last);
                previous = last;
            }
            continue;
        }
        SecAddMember(set, c);
        previous = c;
        ++p;
    }
}

