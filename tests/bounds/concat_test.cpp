// strncat_s, one row per case: where the destination and the source lie,
// the stated size and count, and every byte of the arena afterwards.  The
// arena and the separate source both end at an inaccessible page, so a scan
// past destSize, past count, or past a source's terminator faults, as does a
// write past the arena.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>

#include "guarded_buffer.h"
#include "kxbounds.h"

namespace {

using namespace std::string_literals;

constexpr size_t kArenaSize = 16;
constexpr long kNull = -1; // a null pointer instead of an arena offset
constexpr long kAway = -2; // the source buffer apart from the arena
constexpr size_t kPastLimit = MAX_STR_LEN + 1;

struct ConcatCase {
    const char *what;
    std::string before; // the arena's 16 bytes
    long destOffset;
    size_t destSize;
    long srcOffset;
    std::string away; // the whole apart source buffer, terminator included if any
    size_t count;
    int expected;
    std::string after;
};

std::ostream &operator<<(std::ostream &out, const ConcatCase &row)
{
    return out << row.what;
}

const std::string kPlain = "........abc\0wxyz"s;

const ConcatCase kConcatCases[] = {
    // Appending.
    {"fills the buffer to its last byte", kPlain, 8, 8, kAway, "defg\0"s, 10, RC_OK, "........abcdefg\0"s},
    {"count cuts the source", kPlain, 8, 8, kAway, "defgh\0"s, 2, RC_OK, "........abcde\0yz"s},
    {"source unterminated within count", kPlain, 8, 8, kAway, "de"s, 2, RC_OK, "........abcde\0yz"s},
    {"count 0 rewrites the terminator", kPlain, 8, 8, kAway, "defg\0"s, 0, RC_OK, kPlain},
    {"count 0 never reads the source", kPlain, 8, 8, kAway, ""s, 0, RC_OK, kPlain},
    {"empty dest", "........\0bc\0wxyz"s, 8, 8, kAway, "defg\0"s, 10, RC_OK, "........defg\0xyz"s},
    {"count at limit, short source", kPlain, 8, 8, kAway, "de\0"s, MAX_STR_LEN, RC_OK, "........abcde\0yz"s},
    {"size at limit, terminated dest", kPlain, 8, MAX_STR_LEN, kAway, "de\0"s, 2, RC_OK, "........abcde\0yz"s},
    {"source before dest, apart", "xy\0.....ab\0....."s, 8, 8, 0, "", 8, RC_OK, "xy\0.....abxy\0..."s},
    {"dest one past the source's terminator", "ab\0cd\0.........."s, 3, 6, 0, "", 8, RC_OK,
     "ab\0cdab\0........"s},
    {"source one past the new terminator", "ab\0..cd\0........"s, 0, 16, 5, "", 8, RC_OK,
     "abcd\0cd\0........"s},

    // No room: the result and its terminator need dest + source + 1 bytes.
    {"one byte short", ".........abc\0xyz"s, 9, 7, kAway, "defg\0"s, 10, RC_RANGE_CLEARED,
     ".........\0bc\0xyz"s},
    {"2 + 3 >= 4", "............ab\0."s, 12, 4, kAway, "xyz\0"s, 10, RC_RANGE_CLEARED, "............\0b\0."s},
    {"unterminated dest", "........abcdefgh"s, 8, 8, kAway, "xy\0"s, 2, RC_INVALID_CLEARED,
     "........\0bcdefgh"s},
    {"unterminated dest, count 0", "........abcdefgh"s, 8, 8, kAway, ""s, 0, RC_INVALID_CLEARED,
     "........\0bcdefgh"s},
    {"dest equal to source", kPlain, 8, 8, 8, "", 4, RC_RANGE_CLEARED, "........\0bc\0wxyz"s},
    {"dest equal to source, unterminated", "........abcdefgh"s, 8, 8, 8, "", 4, RC_INVALID_CLEARED,
     "........\0bcdefgh"s},
    {"dest equal to source, count 0", kPlain, 8, 8, 8, "", 0, RC_RANGE_CLEARED, "........\0bc\0wxyz"s},

    // Overlap.
    {"source at the dest's terminator", kPlain, 8, 8, 11, "", 4, RC_OVERLAP_CLEARED, "........\0bc\0wxyz"s},
    {"source at the dest's terminator, count 0", kPlain, 8, 8, 11, "", 0, RC_OVERLAP_CLEARED,
     "........\0bc\0wxyz"s},
    {"source inside the dest string", kPlain, 8, 8, 9, "", 5, RC_OVERLAP_CLEARED, "........\0bc\0wxyz"s},
    {"source at the new terminator", "ab\0.cd\0........."s, 0, 16, 4, "", 8, RC_OVERLAP_CLEARED,
     "\0b\0.cd\0........."s},
    {"dest at the source's terminator", "..abc\0x\0........"s, 5, 4, 2, "", 8, RC_OVERLAP_CLEARED,
     "..abc\0x\0........"s},
    {"dest inside the source", "..abcdef\0......."s, 4, 8, 2, "", 8, RC_OVERLAP_CLEARED, "..ab\0def\0......."s},
    {"unterminated dest, source right after it", "wxyzab\0........."s, 0, 4, 4, "", 5, RC_INVALID_CLEARED,
     "\0xyzab\0........."s},
    {"unterminated dest, source at its last byte", "wxyzab\0........."s, 0, 4, 3, "", 5, RC_OVERLAP_CLEARED,
     "\0xyzab\0........."s},
    // Found as an overlap before the room test, which would refuse it too.
    {"source past the buffer, reached by the result", "ab\0.cd\0........."s, 0, 4, 4, "", 8,
     RC_OVERLAP_CLEARED, "\0b\0.cd\0........."s},

    // Arguments, in their order.
    {"size 0, null pointers", kPlain, kNull, 0, kNull, "", 4, RC_RANGE, kPlain},
    {"size 0", kPlain, 8, 0, kAway, "de\0"s, 2, RC_RANGE, kPlain},
    {"size past limit, null pointers", kPlain, kNull, kPastLimit, kNull, "", 4, RC_RANGE, kPlain},
    {"size past limit", kPlain, 8, kPastLimit, kAway, "de\0"s, 2, RC_RANGE, kPlain},
    {"size -1", kPlain, 8, SIZE_MAX, kAway, "de\0"s, 2, RC_RANGE, kPlain},
    {"null dest", kPlain, kNull, 8, kAway, "de\0"s, 2, RC_INVALID, kPlain},
    {"null dest and source", kPlain, kNull, 8, kNull, "", 2, RC_INVALID, kPlain},
    {"null source", kPlain, 8, 8, kNull, "", 2, RC_INVALID_CLEARED, "........\0bc\0wxyz"s},
    {"null source, count past limit", kPlain, 8, 8, kNull, "", kPastLimit, RC_INVALID_CLEARED,
     "........\0bc\0wxyz"s},
    {"count past limit", kPlain, 8, 8, kAway, "de\0"s, kPastLimit, RC_RANGE_CLEARED, "........\0bc\0wxyz"s},
    {"count -1", kPlain, 8, 8, kAway, "de\0"s, SIZE_MAX, RC_RANGE_CLEARED, "........\0bc\0wxyz"s},
};

class ConcatTest : public ::testing::TestWithParam<ConcatCase> {};

TEST_P(ConcatTest, ResultAndBytes)
{
    const ConcatCase &row = GetParam();
    ASSERT_EQ(row.before.size(), kArenaSize);
    ASSERT_EQ(row.after.size(), kArenaSize);

    GuardedBuffer arena(kArenaSize);
    std::memcpy(arena.data(), row.before.data(), kArenaSize);
    GuardedBuffer away(row.away.size());
    std::memcpy(away.data(), row.away.data(), row.away.size());

    char *dest = row.destOffset == kNull ? nullptr : arena.chars() + row.destOffset;
    const char *src = row.srcOffset == kNull   ? nullptr
                      : row.srcOffset == kAway ? away.chars()
                                               : arena.chars() + row.srcOffset;

    EXPECT_EQ(strncat_s(dest, row.destSize, src, row.count), row.expected);
    EXPECT_EQ(std::string(arena.chars(), kArenaSize), row.after);
    EXPECT_EQ(std::string(away.chars(), away.size()), row.away) << "the source changed";
}

INSTANTIATE_TEST_SUITE_P(Rows, ConcatTest, ::testing::ValuesIn(kConcatCases));

// Longer strings leave the inline scan for the C library's; the lengths must
// come out the same on either side of that boundary, for both strings.  Each
// pair is appended into an exact fit, then refused with one byte less.
TEST(ConcatLengths, EveryPairUpToSeventy)
{
    constexpr size_t kLongest = 70;
    GuardedBuffer destBuffer(2 * kLongest + 1);
    GuardedBuffer srcBuffer(kLongest);
    std::memset(srcBuffer.data(), 's', kLongest);
    char *const destEnd = destBuffer.chars() + destBuffer.size();

    for (size_t destLength = 0; destLength <= kLongest; ++destLength) {
        for (size_t srcLength = 0; srcLength <= kLongest; ++srcLength) {
            const size_t destSize = destLength + srcLength + 1;
            char *const dest = destEnd - destSize; // ends at the guard page
            // Unterminated: count alone ends the scan, at the guard page.
            const char *const src = srcBuffer.chars() + kLongest - srcLength;
            std::memset(dest, '#', destSize);
            std::memset(dest, 'd', destLength);
            dest[destLength] = '\0';

            ASSERT_EQ(strncat_s(dest, destSize, src, srcLength), RC_OK) << destLength << " + " << srcLength;
            const std::string appended = std::string(destLength, 'd') + std::string(srcLength, 's') + '\0';
            ASSERT_EQ(std::string(dest, destSize), appended) << destLength << " + " << srcLength;

            if (srcLength == 0) {
                continue; // one byte less would leave dest unterminated
            }
            dest[destLength] = '\0';
            const std::string kept(dest + 1, destSize - 2);
            ASSERT_EQ(strncat_s(dest, destSize - 1, src, srcLength), RC_RANGE_CLEARED)
                << destLength << " + " << srcLength;
            ASSERT_EQ(dest[0], '\0') << destLength << " + " << srcLength;
            ASSERT_EQ(std::string(dest + 1, destSize - 2), kept) << destLength << " + " << srcLength;
        }
    }
}

} // namespace
