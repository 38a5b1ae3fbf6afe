// The size-specialised fills and copies must store small blocks themselves:
// no C library call for fills of 1 to 32 bytes and copies of 1 to 64, at any
// alignment, and exactly one call just above those counts.  The counter is
// first shown to see the module's calls at all, or every zero below would
// prove nothing.
#include <gtest/gtest.h>

#include <cstdint>

#include "bounded_entries.h"
#include "kxbounds.h"
#include "libc_call_counter.h"

namespace {

alignas(16) unsigned char g_dest[96];
alignas(16) unsigned char g_src[96];

TEST(LibcCallCounter, SeesTheModulesCalls)
{
    StartCountingLibcCalls();
    int fillResult = memset_s(g_dest, 8, 0, 8);
    LibcCallCounts counts = StopCountingLibcCalls();
    EXPECT_EQ(fillResult, RC_OK);
    EXPECT_EQ(counts.memsetCalls, 1u);
    EXPECT_EQ(counts.memcpyCalls, 0u);

    StartCountingLibcCalls();
    int copyResult = memcpy_s(g_dest, 8, g_src, 1);
    counts = StopCountingLibcCalls();
    EXPECT_EQ(copyResult, RC_OK);
    EXPECT_EQ(counts.memcpyCalls, 1u);
    EXPECT_EQ(counts.memsetCalls, 0u);
}

// Counts the calls of one fill at every offset from 0 to 15 of an aligned
// base, so that both the wide and the byte way are taken.
LibcCallCounts CountFillCalls(FillFunction fill, int c, size_t count)
{
    LibcCallCounts total{0, 0};
    for (size_t offset = 0; offset < 16; ++offset) {
        StartCountingLibcCalls();
        const int result = fill(g_dest + offset, count, c, count);
        const LibcCallCounts counts = StopCountingLibcCalls();
        EXPECT_EQ(result, RC_OK);
        total.memcpyCalls += counts.memcpyCalls;
        total.memsetCalls += counts.memsetCalls;
    }
    return total;
}

TEST(DirectPath, FillsUpTo32BytesMakeNoCall)
{
    for (const NamedFill &subject : kSizedFills) {
        for (const int c : {0, 255, 0x5A, -1}) {
            for (size_t count = 1; count <= 32; ++count) {
                const LibcCallCounts counts = CountFillCalls(subject.fill, c, count);
                EXPECT_EQ(counts.memsetCalls + counts.memcpyCalls, 0u)
                    << subject.name << " c " << c << " count " << count;
            }
            const LibcCallCounts above = CountFillCalls(subject.fill, c, 33);
            EXPECT_EQ(above.memsetCalls, 16u) << subject.name << " c " << c << ": one call per fill of 33";
            EXPECT_EQ(above.memcpyCalls, 0u) << subject.name;
        }
    }
}

TEST(DirectPath, CopiesUpTo64BytesMakeNoCall)
{
    for (const NamedCopy &subject : kSizedCopies) {
        for (const size_t destOffset : {0, 1, 3, 8}) {
            for (const size_t srcOffset : {0, 5, 8}) {
                for (size_t count = 1; count <= 65; ++count) {
                    StartCountingLibcCalls();
                    const int result = subject.copy(g_dest + destOffset, count, g_src + srcOffset, count);
                    const LibcCallCounts counts = StopCountingLibcCalls();
                    EXPECT_EQ(result, RC_OK);
                    EXPECT_EQ(counts.memcpyCalls, count <= 64 ? 0u : 1u)
                        << subject.name << " count " << count << " offsets " << destOffset << "/" << srcOffset;
                    EXPECT_EQ(counts.memsetCalls, 0u) << subject.name;
                }
            }
        }
    }
}

// A refusal resets through the shared classifier: one memset, no copy.
TEST(DirectPath, RefusedCopyResetsWithOneFill)
{
    for (const NamedCopy &subject : kSizedCopies) {
        StartCountingLibcCalls();
        const int result = subject.copy(g_dest, 8, g_src, 9);
        const LibcCallCounts counts = StopCountingLibcCalls();
        EXPECT_EQ(result, RC_RANGE_CLEARED) << subject.name;
        EXPECT_EQ(counts.memsetCalls, 1u) << subject.name;
        EXPECT_EQ(counts.memcpyCalls, 0u) << subject.name;
    }
}

} // namespace
