// The block-read path of a plain %s: the string is read in aligned 16-byte
// blocks, also past its NUL.  Each string here ends at every distance from
// an inaccessible page, with every length up to a few blocks, so a block
// read that crossed into the page would fault; the destination ends at its
// own page, so a store past the room faults too.  Where a byte checker
// (or the processor) leaves the path compiled out, the test says so and
// skips itself.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "guarded_buffer.h"
#include "kxbounds.h"
#include "print_string_copy.h"

namespace {

#if SEC_STRING_BLOCKS

// Past two rounds of four blocks, whichever block the text starts in.
constexpr std::size_t kLongestText = 160;
constexpr std::size_t kMostBytesAfterNul = 16;

std::string TextOfLength(std::size_t length)
{
    std::string text;
    for (std::size_t i = 0; i < length; ++i) {
        text.push_back(static_cast<char>('a' + i % 26));
    }
    return text;
}

// The string `text`, its NUL, then `after` non-zero bytes, ending where an
// inaccessible page begins.
class StringBeforePage {
public:
    StringBeforePage(const std::string &text, std::size_t after) : buffer_(text.size() + 1 + after)
    {
        std::memset(buffer_.data(), 'z', buffer_.size());
        std::memcpy(buffer_.data(), text.c_str(), text.size() + 1);
    }
    const char *get() const { return buffer_.chars(); }

private:
    GuardedBuffer buffer_;
};

TEST(PrintStringBlocks, StringsEndingAtEveryDistanceFromAPage)
{
    std::printf("the block-read %%s path runs in this build\n");
    for (std::size_t length = 0; length <= kLongestText; ++length) {
        const std::string text = TextOfLength(length);
        for (std::size_t after = 0; after <= kMostBytesAfterNul; ++after) {
            SCOPED_TRACE("length " + std::to_string(length) + ", bytes after the NUL " + std::to_string(after));
            const StringBeforePage source(text, after);

            // Room for exactly the text and its terminator.
            GuardedBuffer exact(length + 1);
            ASSERT_EQ(snprintf_s(exact.chars(), exact.size(), length, "%s", source.get()), static_cast<int>(length));
            EXPECT_EQ(std::string(exact.chars()), text);
            ASSERT_EQ(snprintf_truncated_s(exact.chars(), exact.size(), "%-s", source.get()),
                      static_cast<int>(length));
            EXPECT_EQ(std::string(exact.chars()), text);

            // Room past the text: the blocks read on until the one that
            // holds the terminator, and no further.
            GuardedBuffer roomy(length + 1 + 64);
            ASSERT_EQ(snprintf_truncated_s(roomy.chars(), roomy.size(), "%s", source.get()),
                      static_cast<int>(length));
            EXPECT_EQ(std::string(roomy.chars()), text);

            // One byte short: the text does not fit and is cut.
            if (length > 0) {
                GuardedBuffer shorter(length);
                ASSERT_EQ(snprintf_truncated_s(shorter.chars(), shorter.size(), "%s", source.get()),
                          static_cast<int>(length - 1));
                EXPECT_EQ(std::string(shorter.chars()), text.substr(0, length - 1));
            }
        }
    }
}

#else

TEST(PrintStringBlocks, StringsEndingAtEveryDistanceFromAPage)
{
    GTEST_SKIP() << "the block-read %s path is compiled out of this build (byte checker: " << SEC_BYTE_CHECKER_NAME
                 << "); %s is measured and copied byte by byte";
}

#endif

} // namespace
