// memset_s and its size-specialised variants on accepted, refused and
// borderline calls: the combined success test, then the failure order.  One
// result per row for memset_s and memset_sOptAsm, and one for memset_sOptTc,
// whose success path does not check the size limit.  Each destination ends
// at an inaccessible page.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>

#include "bounded_entries.h"
#include "guarded_buffer.h"
#include "kxbounds.h"

namespace {

constexpr unsigned char kOld = 0xEE;
constexpr size_t kPastLimit = MAX_MEM_LEN + 1;

struct FillCase {
    const char *what;
    bool nullDest;
    size_t destSize;
    int c;
    size_t count;
    int expected;   // memset_s and memset_sOptAsm
    int expectedTc; // memset_sOptTc
};

std::ostream &operator<<(std::ostream &out, const FillCase &row)
{
    return out << row.what;
}

const FillCase kFillCases[] = {
    {"count equals size", false, 16, 0x41, 16, RC_OK, RC_OK},
    {"count below size", false, 16, 0x41, 5, RC_OK, RC_OK},
    {"only the low byte of c", false, 8, 0x141, 8, RC_OK, RC_OK},
    {"negative c", false, 8, -191, 8, RC_OK, RC_OK},
    {"size 0, count 0", false, 0, 0x41, 0, RC_OK, RC_OK},
    {"size 0, count 1", false, 0, 0x41, 1, RC_RANGE, RC_RANGE},
    {"null dest, count 0", true, 10, 0x41, 0, RC_INVALID, RC_INVALID},
    {"null dest, size 0", true, 0, 0x41, 0, RC_RANGE, RC_RANGE},
    {"null dest, size past limit", true, kPastLimit, 0x41, 0, RC_RANGE, RC_RANGE},
    {"count past size fills the size with c", false, 8, 0x41, 9, RC_RANGE_CLEARED, RC_RANGE_CLEARED},
    {"count past size, c 0", false, 8, 0, 9, RC_RANGE_CLEARED, RC_RANGE_CLEARED},
    {"huge count", false, 8, 0x41, SIZE_MAX, RC_RANGE_CLEARED, RC_RANGE_CLEARED},
    {"count past size, c -191", false, 24, -191, SIZE_MAX, RC_RANGE_CLEARED, RC_RANGE_CLEARED},
    {"size at limit", false, MAX_MEM_LEN, 0x41, 16, RC_OK, RC_OK},
    {"size past limit", false, kPastLimit, 0, 16, RC_RANGE, RC_OK},
    {"size past limit, count 0", false, kPastLimit, 0x41, 0, RC_RANGE, RC_OK},
    {"size -1", false, SIZE_MAX, 0x41, 1, RC_RANGE, RC_OK},
    {"size -1, count 40", false, SIZE_MAX, 0x41, 40, RC_RANGE, RC_OK},
    {"size past limit, count above it", false, kPastLimit, 0x41, kPastLimit + 1, RC_RANGE, RC_RANGE},
};

class FillTest : public ::testing::TestWithParam<FillCase> {};

TEST_P(FillTest, ResultAndBytes)
{
    const FillCase &row = GetParam();
    // Stated sizes above 64 are only ever accepted with small counts and
    // never reset, so 64 real bytes are enough to see every write.
    const size_t allocated = row.destSize < 64 ? row.destSize : 64;
    for (const NamedFill &subject : kFills) {
        GuardedBuffer buffer(allocated);
        std::memset(buffer.data(), kOld, allocated);
        const int code = subject.checksLimit ? row.expected : row.expectedTc;
        const size_t filled = code == RC_OK ? row.count : code == RC_RANGE_CLEARED ? row.destSize : 0;

        EXPECT_EQ(subject.fill(row.nullDest ? nullptr : buffer.data(), row.destSize, row.c, row.count), code)
            << subject.name << ": " << row.what;
        const auto fill = static_cast<unsigned char>(row.c);
        for (size_t i = 0; i < allocated; ++i) {
            ASSERT_EQ(buffer.data()[i], i < filled ? fill : kOld) << subject.name << ": " << row.what << " at byte " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, FillTest, ::testing::ValuesIn(kFillCases));

} // namespace
