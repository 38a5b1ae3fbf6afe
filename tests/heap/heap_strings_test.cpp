// Strings of unknown length read from heap blocks of exactly their own size:
// every length from 0 to kLongest, starting at every offset into a 16-byte
// aligned block, through each call that reads a string up to its NUL (the
// print conversions and entry points, strncat_s's source, strtok_s's
// string).  Run plainly, the results and bytes are checked; run under
// valgrind's memcheck (the _memcheck test) or AddressSanitizer, a read past
// the block's end is reported, where a string in a page of its own or on
// the stack would pass unseen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "kxbounds.h"
#include "list_calls.h"

namespace {

constexpr std::size_t kLongest = 300;
constexpr std::size_t kAlignment = 16;

// A heap block of exactly `bytes` bytes after `offset` bytes of lead, so that
// what it holds ends where the block ends.  The C allocator aligns blocks to
// 16 bytes here, so the offset is where the string starts within a block.
class HeapBlock {
public:
    HeapBlock(std::size_t offset, std::size_t bytes)
        : block_(static_cast<unsigned char *>(std::malloc(offset + bytes))), at_(block_ + offset)
    {
    }
    ~HeapBlock() { std::free(block_); }
    HeapBlock(const HeapBlock &) = delete;
    HeapBlock &operator=(const HeapBlock &) = delete;

    bool aligned() const { return reinterpret_cast<std::uintptr_t>(block_) % kAlignment == 0; }
    char *chars() const { return reinterpret_cast<char *>(at_); }
    wchar_t *wide() const { return reinterpret_cast<wchar_t *>(at_); }

private:
    unsigned char *block_;
    unsigned char *at_;
};

std::string TextOfLength(std::size_t length)
{
    std::string text;
    for (std::size_t i = 0; i < length; ++i) {
        text.push_back(static_cast<char>('a' + i % 26));
    }
    return text;
}

// Calls check(text, copy) for every length and offset, `copy` being the
// text and its NUL in a heap block that ends right after the NUL.
template <typename Check>
void ForEachHeapString(Check check)
{
    for (std::size_t length = 0; length <= kLongest; ++length) {
        const std::string text = TextOfLength(length);
        for (std::size_t offset = 0; offset < kAlignment; ++offset) {
            SCOPED_TRACE("length " + std::to_string(length) + ", offset " + std::to_string(offset));
            const HeapBlock block(offset, length + 1);
            ASSERT_TRUE(block.aligned());
            std::memcpy(block.chars(), text.c_str(), length + 1);
            check(text, static_cast<const char *>(block.chars()));
            if (testing::Test::HasFailure()) {
                return;
            }
        }
    }
}

// Room for the longest text with something around it.
constexpr std::size_t kOutSize = kLongest + 64;

void ExpectPrinted(int result, const char *out, int wantedResult, const std::string &wanted, const char *what)
{
    EXPECT_EQ(result, wantedResult) << what;
    EXPECT_EQ(std::string(out), wanted) << what;
}

TEST(HeapStrings, PrintEntriesAndConversions)
{
    ForEachHeapString([](const std::string &text, const char *s) {
        char out[kOutSize];
        const int n = static_cast<int>(text.size());
        ExpectPrinted(snprintf_s(out, sizeof out, sizeof out - 1, "%s", s), out, n, text, "snprintf_s %s");
        ExpectPrinted(snprintf_s(out, sizeof out, sizeof out - 1, "<%-s>", s), out, n + 2, "<" + text + ">",
                      "snprintf_s <%-s>");
        ExpectPrinted(CallVsnprintfS(out, sizeof out, sizeof out - 1, "%s", s), out, n, text, "vsnprintf_s %s");
        ExpectPrinted(snprintf_truncated_s(out, sizeof out, "%s", s), out, n, text, "snprintf_truncated_s %s");
        ExpectPrinted(CallVsnprintfTruncatedS(out, sizeof out, "%s", s), out, n, text, "vsnprintf_truncated_s %s");
        ExpectPrinted(CallSecVsnprintfImpl(out, sizeof out, "%s", s), out, n, text, "SecVsnprintfImpl %s");
        ExpectPrinted(snprintf_s(out, sizeof out, sizeof out - 1, "%*s", n + 3, s), out, n + 3, "   " + text,
                      "snprintf_s %*s");
        // Precisions below, at and above the length.
        for (const int precision : {n / 2, n, n + 1}) {
            const std::string kept = text.substr(0, static_cast<std::size_t>(precision));
            ExpectPrinted(snprintf_s(out, sizeof out, sizeof out - 1, "%.*s", precision, s), out,
                          static_cast<int>(kept.size()), kept, "snprintf_s %.*s");
        }
        // Texts that do not fit: cut by the count, cut by the buffer, and
        // refused by a buffer that the count does not limit.
        const int half = n / 2;
        ExpectPrinted(snprintf_s(out, sizeof out, static_cast<std::size_t>(half), "%s", s), out, half < n ? -1 : n,
                      text.substr(0, static_cast<std::size_t>(half)), "snprintf_s %s, count of half the text");
        if (n > 0) {
            ExpectPrinted(snprintf_truncated_s(out, text.size(), "%s", s), out, n - 1, text.substr(0, text.size() - 1),
                          "snprintf_truncated_s %s, one byte short");
            ExpectPrinted(snprintf_s(out, text.size(), text.size(), "%s", s), out, -1, "",
                          "snprintf_s %s, one byte short");
        }
    });
}

// An array without a NUL, read no further than the precision.
TEST(HeapStrings, UnterminatedArraysUpToThePrecision)
{
    for (std::size_t length = 0; length <= kLongest; ++length) {
        const std::string text = TextOfLength(length);
        for (std::size_t offset = 0; offset < kAlignment; ++offset) {
            SCOPED_TRACE("length " + std::to_string(length) + ", offset " + std::to_string(offset));
            const HeapBlock block(offset, length);
            std::memcpy(block.chars(), text.data(), length);
            char out[kOutSize];
            ASSERT_EQ(snprintf_s(out, sizeof out, sizeof out - 1, "%.*s", static_cast<int>(length), block.chars()),
                      static_cast<int>(length));
            ASSERT_EQ(std::string(out), text);
        }
    }
}

// Wide strings start at every offset that keeps their characters aligned.
TEST(HeapStrings, WideStrings)
{
    for (std::size_t length = 0; length <= kLongest; ++length) {
        const std::string text = TextOfLength(length);
        for (std::size_t offset = 0; offset < kAlignment; offset += sizeof(wchar_t)) {
            SCOPED_TRACE("length " + std::to_string(length) + ", offset " + std::to_string(offset));
            const HeapBlock block(offset, (length + 1) * sizeof(wchar_t));
            for (std::size_t i = 0; i <= length; ++i) {
                block.wide()[i] = static_cast<wchar_t>(static_cast<unsigned char>(text.c_str()[i]));
            }
            const int n = static_cast<int>(length);
            char out[kOutSize];
            ExpectPrinted(snprintf_s(out, sizeof out, sizeof out - 1, "%ls", block.wide()), out, n, text,
                          "snprintf_s %ls");
            ExpectPrinted(snprintf_truncated_s(out, sizeof out, "%.*ls", n / 2, block.wide()), out, n / 2,
                          text.substr(0, length / 2), "snprintf_truncated_s %.*ls");
            if (testing::Test::HasFailure()) {
                return;
            }
        }
    }
}

TEST(HeapStrings, ConcatenationSources)
{
    ForEachHeapString([](const std::string &text, const char *s) {
        // The destination's block is longer than its stated size: a source
        // block right after it (an allocator may place it there) would be
        // within the reach of the refused append below, an overlap.
        const std::size_t size = text.size() + 3;
        const HeapBlock dest(0, size + kAlignment);
        for (const std::size_t count : {text.size(), text.size() + 1, text.size() / 2, std::size_t{MAX_STR_LEN}}) {
            std::memcpy(dest.chars(), "ab", 3);
            const std::string wanted = "ab" + text.substr(0, count);
            EXPECT_EQ(strncat_s(dest.chars(), size, s, count), RC_OK) << "count " << count;
            EXPECT_EQ(std::string(dest.chars()), wanted) << "count " << count;
        }
        // A destination one byte short for the whole text is refused after
        // both measures.
        if (!text.empty()) {
            std::memcpy(dest.chars(), "abc", 4);
            EXPECT_EQ(strncat_s(dest.chars(), size, s, text.size()), RC_RANGE_CLEARED);
            EXPECT_EQ(dest.chars()[0], '\0');
        }
    });
}

// The tokens of `text` split at any byte of `delimiters`, as strtok_s finds
// them.
std::vector<std::string> ModelTokens(const std::string &text, const std::string &delimiters)
{
    std::vector<std::string> tokens;
    std::string token;
    for (const char c : text) {
        if (delimiters.find(c) != std::string::npos) {
            if (!token.empty()) {
                tokens.push_back(token);
            }
            token.clear();
        } else {
            token.push_back(c);
        }
    }
    if (!token.empty()) {
        tokens.push_back(token);
    }
    return tokens;
}

TEST(HeapStrings, TokeniserStrings)
{
    // No delimiters, one, two and a set: each of strtok_s's ways of testing
    // a byte.  The texts' letters give tokens of up to 26 bytes.
    const char *const delimiterSets[] = {"", "a", "ak", "akuz"};
    ForEachHeapString([&delimiterSets](const std::string &text, const char *s) {
        char *const string = const_cast<char *>(s);
        for (const char *delimiters : delimiterSets) {
            std::memcpy(string, text.c_str(), text.size() + 1);
            const std::vector<std::string> wanted = ModelTokens(text, delimiters);
            std::vector<std::string> found;
            char *context = nullptr;
            for (char *token = strtok_s(string, delimiters, &context); token != nullptr;
                 token = strtok_s(nullptr, delimiters, &context)) {
                found.emplace_back(token);
            }
            EXPECT_EQ(found, wanted) << "delimiters \"" << delimiters << "\"";
            EXPECT_EQ(context, string + text.size()) << "delimiters \"" << delimiters << "\"";
        }
    });
}

} // namespace
