// The re-entrant tokeniser.  Its whole state is the pointer the caller keeps
// in *context.  Bytes are compared as unsigned char throughout, so that
// delimiters 0x80 to 0xFF match by value whether plain char is signed or not.
#include <stdint.h>
#include <string.h>

#include "kxbounds.h"

namespace {

// Delimiter sets of one or two bytes are the usual case; they are tested
// directly.  Longer sets become a 256-bit membership map built on the stack.
struct SecOneDelimiter {
    unsigned char first;
    bool operator()(unsigned char c) const { return c == first; }
};

struct SecTwoDelimiters {
    unsigned char first;
    unsigned char second;
    bool operator()(unsigned char c) const { return c == first || c == second; }
};

struct SecDelimiterMap {
    uint64_t words[4];
    bool operator()(unsigned char c) const { return (words[c >> 6] >> (c & 63)) & 1; }
};

// Steps from `at` over the delimiters, then over the token.  `isDelimiter`
// never holds for the zero byte: the set is read up to its terminator.
template <typename IsDelimiter>
inline char *SecNextToken(unsigned char *at, char **context, IsDelimiter isDelimiter)
{
    while (isDelimiter(*at)) {
        ++at;
    }
    if (*at == '\0') {
        *context = reinterpret_cast<char *>(at);
        return nullptr;
    }
    unsigned char *const token = at;
    do {
        ++at;
    } while (*at != '\0' && !isDelimiter(*at));
    if (*at != '\0') {
        // Only the delimiter that ends the token is overwritten; any that
        // follow it are skipped by the next call.
        *at++ = '\0';
    }
    *context = reinterpret_cast<char *>(at);
    return reinterpret_cast<char *>(token);
}

} // namespace

extern "C" char *strtok_s(char *str, const char *delimiters, char **context)
{
    if (delimiters == nullptr || context == nullptr) {
        return nullptr;
    }
    unsigned char *const start = reinterpret_cast<unsigned char *>(str != nullptr ? str : *context);
    if (start == nullptr) {
        return nullptr;
    }

    const auto *set = reinterpret_cast<const unsigned char *>(delimiters);
    if (set[0] == '\0') {
        // No delimiters: the rest of the string is one token.
        unsigned char *const end = start + strlen(reinterpret_cast<char *>(start));
        *context = reinterpret_cast<char *>(end);
        return end == start ? nullptr : reinterpret_cast<char *>(start);
    }
    if (set[1] == '\0') {
        return SecNextToken(start, context, SecOneDelimiter{set[0]});
    }
    if (set[2] == '\0') {
        return SecNextToken(start, context, SecTwoDelimiters{set[0], set[1]});
    }
    SecDelimiterMap map{};
    for (; *set != '\0'; ++set) {
        map.words[*set >> 6] |= uint64_t{1} << (*set & 63);
    }
    return SecNextToken(start, context, map);
}
