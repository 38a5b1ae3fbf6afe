// SecClearDestBuf: which first directives empty their destination, for
// which inputs, and that nothing else is ever written.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstring>

#include "kxbounds.h"

namespace {

// Each row hands SecClearDestBuf an 8-byte block filled with a sentinel, then checks every byte,
// so a missing clear and a stray write both fail. A last test checks that the caller's argument
// list stays where it was.
constexpr unsigned char kSentinel = 0xEE;

struct ClearCase {
    const char *input; // null stands for no input
    const char *format;
    unsigned size;
    bool nullTarget;
    std::size_t cleared; // leading zero bytes expected; the rest untouched
};

std::ostream &operator<<(std::ostream &out, const ClearCase &row)
{
    return out << '"' << (row.format ? row.format : "(null)") << "\" input \"" << (row.input ? row.input : "(null)")
               << '"';
}

// Turns the target and size into the va_list that the function takes.
void Clear(const char *input, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    SecClearDestBuf(input, format, args);
    va_end(args);
}

// A %s target is emptied whatever the input, %c and sets only when the input is empty or null. A
// ']' right after '[' or '^' is a member, so "%[^]]" is closed but "%[]" is not. Wide targets lose
// one 4-byte character, and the 'h' in "%hS" makes it narrow again.
const ClearCase kCases[] = {
    {"abc", "%s", 8, false, 1},
    {nullptr, "%s", 8, false, 1},
    {"x", "%5s", 8, false, 1},
    {"x", "lead %s", 8, false, 1},
    {"abc", "%c", 8, false, 0},
    {"", "%c", 8, false, 1},
    {nullptr, "%c", 8, false, 1},
    {"abc", "%[a-z]", 8, false, 0},
    {"", "%[a-z]", 8, false, 1},
    {nullptr, "%[^]]", 8, false, 1},
    {nullptr, "%[]", 8, false, 0},
    {nullptr, "%[abc", 8, false, 0},
    {nullptr, "%{abc}", 8, false, 0},
    {"x", "%ls", 8, false, 4},
    {"x", "%S", 8, false, 4},
    {"", "%lc", 8, false, 4},
    {"", "%hS", 8, false, 1},
    {"x", "%d %s", 8, false, 0},
    {"x", "%*s %s", 8, false, 0},
    {"x", "%% %s", 8, false, 0},
    {"x", "plain text", 8, false, 0},
    {"x", "%2147483690s", 8, false, 0},
    {"x", "%s", 0, false, 0},
    {"x", "%s", 8, true, 0},
    {"x", nullptr, 8, false, 0},
};

class ClearTest : public ::testing::TestWithParam<ClearCase> {};

TEST_P(ClearTest, ClearsOnlyWhatItShould)
{
    const ClearCase &row = GetParam();
    unsigned char block[8];
    std::memset(block, kSentinel, sizeof(block));
    Clear(row.input, row.format, row.nullTarget ? nullptr : block, row.size);
    for (std::size_t i = 0; i < sizeof(block); ++i) {
        // With cleared at 4, bytes 0 to 3 must be zero and 4 to 7 still 0xEE.
        ASSERT_EQ(block[i], i < row.cleared ? 0 : kSentinel) << "byte " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, ClearTest, ::testing::ValuesIn(kCases));

// The caller's list is copied, not consumed.
TEST(ClearArguments, ListIsNotAdvanced)
{
    char first[4] = {'a', 'a', 'a', 0};
    char second[4] = {'b', 'b', 'b', 0};
    // Had the first call advanced the list, the second would fetch the next pair and empty the
    // other buffer.
    auto twice = [](const char *format, ...) {
        va_list args;
        va_start(args, format);
        SecClearDestBuf("", format, args);
        SecClearDestBuf("", format, args);
        va_end(args);
    };
    twice("%s", first, 4u, second, 4u);
    EXPECT_EQ(first[0], '\0');
    EXPECT_EQ(second[0], 'b');
}

} // namespace
