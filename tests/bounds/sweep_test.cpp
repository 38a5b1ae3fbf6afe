// Every fill and copy against a plain expected buffer, over every count from
// 0 to 70 (both sides of the direct-store limits 32 and 64) and every
// offset from 0 to 15 of an aligned base, so that the wide and the byte way
// are taken at each count.  The whole arena is compared, so a stray store on
// either side of the block, or into the source, shows.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "kxbounds.h"

namespace {

using FillFunction = int (*)(void *, size_t, int, size_t);
using CopyFunction = int (*)(void *, size_t, const void *, size_t);

// Exactly one of `fill` and `copy` is set.
struct Subject {
    const char *name;
    FillFunction fill;
    CopyFunction copy;
};

const Subject kSubjects[] = {
    {"memset_s", memset_s, nullptr},
    {"memset_sOptAsm", memset_sOptAsm, nullptr},
    {"memset_sOptTc", memset_sOptTc, nullptr},
    {"memcpy_s", nullptr, memcpy_s},
    {"memcpy_sOptAsm", nullptr, memcpy_sOptAsm},
    {"memcpy_sOptTc", nullptr, memcpy_sOptTc},
};

constexpr size_t kGuard = 16;
constexpr size_t kOffsets = 16;
constexpr size_t kMaxCount = 70;
constexpr size_t kArenaSize = kGuard + kOffsets + kMaxCount + kGuard;
constexpr unsigned char kOld = 0xEE; // never a fill value or a source byte

// Fill values: the two that allow wide stores, one that never does, and two
// whose low byte is 0 or 0xFF but which as ints must take the byte way.
constexpr int kFillValues[] = {0, 255, 0x5A, 0x100, -1};

struct Arena {
    alignas(16) unsigned char bytes[kArenaSize];
    unsigned char *Base() { return bytes + kGuard; } // a multiple of 16
};

// Reports the first byte where `actual` and `expected` differ, relative to
// the block's start, or nothing when they agree.
::testing::AssertionResult SameBytes(const Arena &actual, const Arena &expected, size_t blockStart)
{
    for (size_t i = 0; i < kArenaSize; ++i) {
        if (actual.bytes[i] != expected.bytes[i]) {
            return ::testing::AssertionFailure()
                   << "byte " << static_cast<long>(i) - static_cast<long>(blockStart) << " from the block's start is "
                   << int{actual.bytes[i]} << ", expected " << int{expected.bytes[i]};
        }
    }
    return ::testing::AssertionSuccess();
}

// The comparison itself must notice one changed byte anywhere in the arena,
// in the guard bytes on either side as in the block, and place it relative
// to the block, or a stray store would pass unseen.
TEST(SweepComparison, NoticesOneChangedByte)
{
    Arena expected;
    std::memset(expected.bytes, kOld, kArenaSize);
    Arena actual = expected;
    EXPECT_TRUE(SameBytes(actual, expected, kGuard));
    for (const size_t i : {size_t{0}, kGuard - 1, kGuard, kArenaSize - 1}) {
        actual = expected;
        actual.bytes[i] = 0;
        const ::testing::AssertionResult same = SameBytes(actual, expected, kGuard);
        EXPECT_FALSE(same) << "byte " << i << " changed";
        const std::string where = "byte " + std::to_string(static_cast<long>(i) - static_cast<long>(kGuard)) + " ";
        EXPECT_EQ(std::string(same.message()).rfind(where, 0), 0u) << same.message();
    }
}

// A source whose bytes all differ from each other and from kOld, so that a
// byte copied from the wrong place shows.
void FillSource(Arena &source)
{
    for (size_t i = 0; i < kArenaSize; ++i) {
        source.bytes[i] = static_cast<unsigned char>(i * 13 % 127 + 1);
    }
}

void SweepFill(const Subject &subject)
{
    Arena actual;
    Arena expected;
    for (const int c : kFillValues) {
        for (size_t offset = 0; offset < kOffsets; ++offset) {
            for (size_t count = 0; count <= kMaxCount; ++count) {
                std::memset(actual.bytes, kOld, kArenaSize);
                std::memset(expected.bytes, kOld, kArenaSize);
                std::memset(expected.Base() + offset, static_cast<unsigned char>(c), count);

                const int result = subject.fill(actual.Base() + offset, count, c, count);
                ASSERT_EQ(result, RC_OK) << subject.name << " c " << c << " offset " << offset << " count " << count;
                ASSERT_TRUE(SameBytes(actual, expected, kGuard + offset))
                    << subject.name << " c " << c << " offset " << offset << " count " << count;
            }
        }
    }
}

void SweepCopy(const Subject &subject)
{
    Arena source;
    Arena pristineSource;
    Arena actual;
    Arena expected;
    FillSource(pristineSource);
    for (size_t destOffset = 0; destOffset < kOffsets; ++destOffset) {
        for (size_t srcOffset = 0; srcOffset < kOffsets; ++srcOffset) {
            for (size_t count = 0; count <= kMaxCount; ++count) {
                source = pristineSource;
                std::memset(actual.bytes, kOld, kArenaSize);
                std::memset(expected.bytes, kOld, kArenaSize);
                std::memcpy(expected.Base() + destOffset, pristineSource.Base() + srcOffset, count);

                // A size of 0 is out of range for a copy even with nothing to copy.
                const size_t destSize = count == 0 ? 1 : count;
                const int result =
                    subject.copy(actual.Base() + destOffset, destSize, source.Base() + srcOffset, count);
                ASSERT_EQ(result, RC_OK) << subject.name << " offsets " << destOffset << "/" << srcOffset
                                         << " count " << count;
                ASSERT_TRUE(SameBytes(actual, expected, kGuard + destOffset))
                    << subject.name << " offsets " << destOffset << "/" << srcOffset << " count " << count;
                ASSERT_TRUE(SameBytes(source, pristineSource, kGuard + srcOffset))
                    << subject.name << " wrote its source; offsets " << destOffset << "/" << srcOffset << " count "
                    << count;
            }
        }
    }
}

class SweepTest : public ::testing::TestWithParam<Subject> {};

TEST_P(SweepTest, EveryCountAtEveryOffset)
{
    const Subject &subject = GetParam();
    if (subject.fill != nullptr) {
        SweepFill(subject);
    } else {
        SweepCopy(subject);
    }
}

INSTANTIATE_TEST_SUITE_P(AllFillsAndCopies, SweepTest, ::testing::ValuesIn(kSubjects),
                         [](const ::testing::TestParamInfo<Subject> &info) { return std::string(info.param.name); });

} // namespace
