// strtok_s as sequences of calls: after each call the token's position and
// the position held in the context; after the last, every byte of the
// string.  The string's terminator is its buffer's last byte, right before
// an inaccessible page, so a scan past it faults.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "guarded_buffer.h"
#include "kxbounds.h"

namespace {

using namespace std::string_literals;

constexpr long kNoToken = -1;

struct TokenStep {
    const char *delimiters;
    long token;   // offset of the returned token, or kNoToken
    long context; // offset held in the context afterwards
};

struct TokenCase {
    const char *what;
    std::string text; // without its terminator
    std::vector<TokenStep> steps;
    std::string after; // the text's bytes after the last step
};

std::ostream &operator<<(std::ostream &out, const TokenCase &row)
{
    return out << row.what;
}

const TokenCase kTokenCases[] = {
    {"runs of spaces", " a b  c ",
     {{" ", 1, 3}, {" ", 3, 5}, {" ", 6, 8}, {" ", kNoToken, 8}, {" ", kNoToken, 8}},
     " a\0b\0 c\0"s},
    {"empty string", "", {{" ", kNoToken, 0}, {" ", kNoToken, 0}}, ""},
    {"only delimiters", "   ", {{" ", kNoToken, 3}}, "   "},
    {"doubled delimiter", "a,,b", {{",", 0, 2}, {",", 3, 4}, {",", kNoToken, 4}}, "a\0,b"s},
    {"token ends at the terminator", "abc", {{",", 0, 3}, {",", kNoToken, 3}}, "abc"},
    {"one delimiter at the end", "ab;", {{";", 0, 3}, {";", kNoToken, 3}}, "ab\0"s},
    {"empty delimiter set", " a,b ", {{"", 0, 5}, {"", kNoToken, 5}}, " a,b "},
    {"empty delimiter set, empty string", "", {{"", kNoToken, 0}}, ""},
    {"two delimiters", "-x_-y__z-",
     {{"-_", 1, 3}, {"-_", 4, 6}, {"-_", 7, 9}, {"-_", kNoToken, 9}}, "-x\0-y\0_z\0"s},
    {"many delimiters", "\t(a; b)\n",
     {{" \t\n;()", 2, 4}, {" \t\n;()", 5, 7}, {" \t\n;()", kNoToken, 8}}, "\t(a\0 b\0\n"s},
    {"delimiter set changes between calls", "a,b c,d",
     {{",", 0, 2}, {" ", 2, 4}, {" ", 4, 7}, {",", kNoToken, 7}}, "a\0b\0c,d"s},
    // Bytes above 0x7F match by value, and only by value: 0xC1 and 0x01 sit
    // in other words of the membership map at the same bit as 0x41.
    {"high delimiter alone", "\xe9x\xe9\xe9y", {{"\xe9", 1, 3}, {"\xe9", 4, 5}}, "\xe9x\0\xe9y"s},
    {"two high delimiters", "\x80x\xff\xffy\x80",
     {{"\xff\x80", 1, 3}, {"\xff\x80", 4, 6}, {"\xff\x80", kNoToken, 6}}, "\x80x\0\xffy\0"s},
    {"high delimiters in a map", "\x01\xc1" "A\xa0z\x81" "B",
     {{"A\xa0\x81", 0, 3}, {"A\xa0\x81", 4, 6}, {"A\xa0\x81", 6, 7}, {"A\xa0\x81", kNoToken, 7}}, "\x01\xc1\0\xa0z\0B"s},
};

class TokeniseTest : public ::testing::TestWithParam<TokenCase> {};

TEST_P(TokeniseTest, TokensContextAndBytes)
{
    const TokenCase &row = GetParam();
    GuardedBuffer buffer(row.text.size() + 1);
    char *const text = buffer.chars();
    std::memcpy(text, row.text.c_str(), row.text.size() + 1);

    // Whatever the context holds before the first call is ignored.
    char stale = 'x';
    char *context = &stale;
    for (size_t i = 0; i < row.steps.size(); ++i) {
        const TokenStep &step = row.steps[i];
        char *token = strtok_s(i == 0 ? text : nullptr, step.delimiters, &context);
        if (step.token == kNoToken) {
            EXPECT_EQ(token, nullptr) << "call " << i;
        } else {
            EXPECT_EQ(token, text + step.token) << "call " << i;
        }
        EXPECT_EQ(context, text + step.context) << "call " << i;
    }
    EXPECT_EQ(std::string(text, row.text.size() + 1), row.after + '\0');
}

INSTANTIATE_TEST_SUITE_P(Rows, TokeniseTest, ::testing::ValuesIn(kTokenCases));

TEST(TokeniseNulls, TouchNothing)
{
    char text[] = "a b";
    char other = 'o';
    char *context = &other;

    EXPECT_EQ(strtok_s(text, nullptr, &context), nullptr);
    EXPECT_EQ(context, &other);
    EXPECT_EQ(strtok_s(text, " ", nullptr), nullptr);
    EXPECT_EQ(std::string(text, sizeof text), "a b\0"s);

    context = nullptr;
    EXPECT_EQ(strtok_s(nullptr, " ", &context), nullptr);
    EXPECT_EQ(context, nullptr);
}

// The state lives in the caller's variable only, so two strings can be split
// turn about.
TEST(TokeniseContexts, InterleaveIndependently)
{
    char first[] = "a b";
    char second[] = "x,y";
    char *firstContext = nullptr;
    char *secondContext = nullptr;
    EXPECT_EQ(strtok_s(first, " ", &firstContext), first);
    EXPECT_EQ(strtok_s(second, ",", &secondContext), second);
    EXPECT_EQ(strtok_s(nullptr, " ", &firstContext), first + 2);
    EXPECT_EQ(strtok_s(nullptr, ",", &secondContext), second + 2);
    EXPECT_EQ(firstContext, first + 3);
    EXPECT_EQ(secondContext, second + 3);
}

} // namespace
