// memset_s: the combined success test, then the failure order, with every
// destination ending at an inaccessible page.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "guarded_buffer.h"
#include "kxbounds.h"

namespace {

constexpr unsigned char kOld = 0xEE;

struct FillCase {
    const char *what;
    bool nullDest;
    std::size_t destSize;
    int c;
    std::size_t count;
    int expected;
    std::size_t bytesFilled; // how many leading bytes must hold the fill byte
};

// Buffers are allocated for min(destSize, 64) bytes; larger stated sizes are
// only ever accepted with small counts, and never reset.
const FillCase kFillCases[] = {
    {"size 0, count 0", false, 0, 0x41, 0, RC_OK, 0},
    {"size 0, count 1", false, 0, 0x41, 1, RC_RANGE, 0},
    {"null dest, count 0", true, 10, 0x41, 0, RC_INVALID, 0},
    {"null dest, size 0", true, 0, 0x41, 0, RC_RANGE, 0},
    {"null dest, size over limit", true, 0x80000000u, 0x41, 0, RC_RANGE, 0},
    {"count equals size", false, 16, 0x41, 16, RC_OK, 16},
    {"count below size", false, 16, 0x41, 5, RC_OK, 5},
    {"count past size fills whole size", false, 8, 0x41, 9, RC_RANGE_CLEARED, 8},
    {"huge count", false, 8, 0x41, SIZE_MAX, RC_RANGE_CLEARED, 8},
    {"size at limit", false, MAX_MEM_LEN, 0x41, 16, RC_OK, 16},
    {"size one past limit", false, 0x80000000u, 0x41, 16, RC_RANGE, 0},
    {"size -1", false, SIZE_MAX, 0x41, 1, RC_RANGE, 0},
    {"only the low byte of c", false, 8, 0x141, 8, RC_OK, 8},
    {"negative c", false, 8, -191, 8, RC_OK, 8},
};

class FillTest : public ::testing::TestWithParam<FillCase> {};

TEST_P(FillTest, ResultAndBytes)
{
    const FillCase &row = GetParam();
    const std::size_t allocated = row.destSize < 64 ? row.destSize : 64;
    GuardedBuffer buffer(allocated);
    std::memset(buffer.data(), kOld, allocated);

    void *dest = row.nullDest ? nullptr : buffer.data();
    EXPECT_EQ(memset_s(dest, row.destSize, row.c, row.count), row.expected) << row.what;

    const auto fill = static_cast<unsigned char>(row.c);
    for (std::size_t i = 0; i < allocated; ++i) {
        ASSERT_EQ(buffer.data()[i], i < row.bytesFilled ? fill : kOld) << row.what << " at byte " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, FillTest, ::testing::ValuesIn(kFillCases));

} // namespace
