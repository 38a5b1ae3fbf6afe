// The three bounded copies on the refused and the borderline calls: one
// result per row for memcpy_s and memcpy_sOptAsm, and one for memcpy_sOptTc,
// whose success path does not check the size limit.  The arena ends at an
// inaccessible page, so a reset or a copy that runs past it faults.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>

#include "copy_blocks.h"
#include "guarded_buffer.h"
#include "bounded_entries.h"
#include "kxbounds.h"

namespace {

constexpr size_t kArenaSize = 64;
constexpr long kNull = -1; // an offset that stands for a null pointer
constexpr size_t kPastLimit = MAX_MEM_LEN + 1;

struct CopyCase {
    const char *what;
    long destOffset; // into the arena, or kNull
    long srcOffset;
    size_t destSize;
    size_t count;
    int expected;    // memcpy_s and memcpy_sOptAsm
    int expectedTc;  // memcpy_sOptTc
};

std::ostream &operator<<(std::ostream &out, const CopyCase &row)
{
    return out << row.what;
}

const CopyCase kCopyCases[] = {
    {"count 0", 0, 32, 10, 0, RC_OK, RC_OK},
    {"count 0, size 0", 0, 32, 0, 0, RC_RANGE, RC_RANGE},
    {"count equals size", 48, 0, 16, 16, RC_OK, RC_OK},
    {"equal pointers within size", 8, 8, 8, 4, RC_OK, RC_OK},
    {"equal pointers, count past size", 56, 56, 8, 9, RC_RANGE_CLEARED, RC_RANGE_CLEARED},
    {"source ends where dest starts", 16, 8, 8, 8, RC_OK, RC_OK},
    {"dest ends where source starts", 8, 16, 8, 8, RC_OK, RC_OK},
    {"dest starts one byte before source end", 15, 8, 8, 8, RC_OVERLAP_CLEARED, RC_OVERLAP_CLEARED},
    {"source starts one byte before dest end", 8, 15, 8, 8, RC_OVERLAP_CLEARED, RC_OVERLAP_CLEARED},
    {"overlap clears the whole size", 32, 36, 32, 8, RC_OVERLAP_CLEARED, RC_OVERLAP_CLEARED},
    {"count past size", 56, 0, 8, 9, RC_RANGE_CLEARED, RC_RANGE_CLEARED},
    {"count past size on overlapping blocks", 56, 52, 8, 9, RC_RANGE_CLEARED, RC_RANGE_CLEARED},
    {"null source", 56, kNull, 8, 4, RC_INVALID_CLEARED, RC_INVALID_CLEARED},
    {"null source, count past size", 56, kNull, 8, 100, RC_INVALID_CLEARED, RC_INVALID_CLEARED},
    {"null source, count 0", 56, kNull, 8, 0, RC_INVALID_CLEARED, RC_INVALID_CLEARED},
    {"null dest and source", kNull, kNull, 8, 4, RC_INVALID, RC_INVALID},
    {"null dest, size 0", kNull, 0, 0, 0, RC_RANGE, RC_RANGE},
    {"size at limit", 0, 32, MAX_MEM_LEN, 16, RC_OK, RC_OK},
    {"size past limit", 0, 32, kPastLimit, 16, RC_RANGE, RC_OK},
    {"size -1", 0, 32, SIZE_MAX, 16, RC_RANGE, RC_OK},
    {"size past limit, null pointers", kNull, kNull, kPastLimit, 16, RC_RANGE, RC_RANGE},
    {"size past limit, count 0", 0, 32, kPastLimit, 0, RC_RANGE, RC_RANGE},
    {"size past limit, equal pointers", 8, 8, kPastLimit, 8, RC_RANGE, RC_RANGE},
    {"size past limit, overlap", 8, 12, kPastLimit, 8, RC_RANGE, RC_RANGE},
    // "start + count" wraps past the top of the address space here and would
    // call these blocks disjoint; the copy would then run over everything.
    {"dest block wraps round to before the source", 0, 40, SIZE_MAX, SIZE_MAX, RC_RANGE, RC_RANGE},
    {"source block wraps round to before the dest", 40, 0, SIZE_MAX, SIZE_MAX, RC_RANGE, RC_RANGE},
    {"source block wraps, size -1", 40, 0, SIZE_MAX, SIZE_MAX - 20, RC_RANGE, RC_RANGE},
};


unsigned char *At(unsigned char *arena, long offset)
{
    return offset == kNull ? nullptr : arena + offset;
}

// What the arena must hold after a call that returned `code`: the copy on
// success, the destination size zeroed on a *_CLEARED code, else as it was.
void ApplyExpected(unsigned char *arena, const CopyCase &row, int code)
{
    unsigned char *dest = At(arena, row.destOffset);
    const unsigned char *src = At(arena, row.srcOffset);
    if (code == RC_OK && row.count != 0 && dest != src) {
        unsigned char copied[kArenaSize];
        std::memcpy(copied, src, row.count);
        std::memcpy(dest, copied, row.count);
    } else if (code == RC_INVALID_CLEARED || code == RC_RANGE_CLEARED || code == RC_OVERLAP_CLEARED) {
        std::memset(dest, 0, row.destSize);
    }
}

class CopyTest : public ::testing::TestWithParam<CopyCase> {};

TEST_P(CopyTest, ResultAndArena)
{
    const CopyCase &row = GetParam();
    for (const NamedCopy &subject : kCopies) {
        GuardedBuffer arena(kArenaSize);
        unsigned char expected[kArenaSize];
        for (size_t i = 0; i < kArenaSize; ++i) {
            arena.data()[i] = static_cast<unsigned char>(i + 1); // no zero: a reset shows
        }
        std::memcpy(expected, arena.data(), kArenaSize);
        const int code = subject.checksLimit ? row.expected : row.expectedTc;
        ApplyExpected(expected, row, code);

        EXPECT_EQ(subject.copy(At(arena.data(), row.destOffset), row.destSize, At(arena.data(), row.srcOffset),
                               row.count),
                  code)
            << subject.name << ": " << row.what;
        for (size_t i = 0; i < kArenaSize; ++i) {
            ASSERT_EQ(arena.data()[i], expected[i]) << subject.name << ": " << row.what << " at arena byte " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, CopyTest, ::testing::ValuesIn(kCopyCases));

// The disjointness test on its own, at addresses no test buffer can have:
// near the top of the address space, where "start + count" wraps.
struct DisjointCase {
    uintptr_t dest;
    uintptr_t src;
    size_t count;
    bool disjoint;
};

TEST(BlocksDisjoint, MeasuresDistanceWithoutWrapping)
{
    constexpr uintptr_t kTop = UINTPTR_MAX;
    const DisjointCase cases[] = {
        {100, 200, 100, true},  // touching
        {100, 200, 101, false},
        {200, 100, 100, true},
        {200, 100, 101, false},
        {100, 100, 1, false},   // equal starts are never disjoint
        {100, 100, 0, false},
        {0x1000, 0x2000, SIZE_MAX, false},
        {0x2000, 0x1000, SIZE_MAX, false},
        {kTop - 4, kTop - 9, 10, false},  // the source ends at the very top
        {kTop - 9, kTop - 4, 10, false},
        {kTop - 9, kTop - 19, 10, true},
        {kTop - 19, kTop - 9, 10, true},
    };
    for (const DisjointCase &row : cases) {
        EXPECT_EQ(SecBlocksDisjoint(reinterpret_cast<const void *>(row.dest), reinterpret_cast<const void *>(row.src),
                                    row.count),
                  row.disjoint)
            << std::hex << "dest " << row.dest << " src " << row.src << " count " << row.count;
    }
}

} // namespace
