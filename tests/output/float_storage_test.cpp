// Working storage of floating-point fields, with the allocator made to
// fail: a long double whose result needs a block of its own fails the call
// when the block cannot be had, and no double field, of any width or
// precision, asks the allocator for anything.  The allocator is this
// program's own malloc, in front of the C library's; under the sanitizers,
// whose runtime owns malloc, the tests report themselves skipped.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <string>

#include "kxbounds.h"
#include "sanitized_allocator.h"

namespace {

// While set, every allocation fails; counted either way.
bool gAllocationsFail = false;
int gAllocations = 0;

} // namespace

#ifndef KX_SANITIZED_ALLOCATOR
extern "C" void *__libc_malloc(std::size_t size);

extern "C" void *malloc(std::size_t size)
{
    ++gAllocations;
    return gAllocationsFail ? nullptr : __libc_malloc(size);
}
#endif

namespace {

class FailingAllocator : public testing::Test {
protected:
    void SetUp() override
    {
#ifdef KX_SANITIZED_ALLOCATOR
        GTEST_SKIP() << "the sanitizer's runtime owns malloc";
#endif
    }

    // Runs `call` with every allocation failing; returns its result and
    // how many allocations it asked for.
    template <typename Call>
    static int WithoutAllocator(Call call, int *allocations)
    {
        gAllocations = 0;
        gAllocationsFail = true;
        const int result = call();
        gAllocationsFail = false;
        *allocations = gAllocations;
        return result;
    }
};

// A long double's result needs a block when the room is short of its
// reserve (precision + 4974 bytes): without one, the call fails as an
// invalid directive does, whichever entry point, and only dest[0] is set.
TEST_F(FailingAllocator, LongDoubleWithoutStorageFailsTheCall)
{
    char out[64];
    int allocations = 0;
    EXPECT_EQ(WithoutAllocator([&] { return snprintf_s(out, sizeof out, sizeof out - 1, "[%Lf]", 1.5L); },
                               &allocations),
              -1);
    EXPECT_EQ(out[0], '\0');
    EXPECT_EQ(allocations, 1);
    EXPECT_EQ(WithoutAllocator([&] { return snprintf_truncated_s(out, sizeof out, "%d %Lf", 7, 1.5L); },
                               &allocations),
              -1);
    EXPECT_EQ(out[0], '\0');
    // With the allocator back, the same call prints.
    EXPECT_EQ(snprintf_s(out, sizeof out, sizeof out - 1, "[%Lf]", 1.5L), 10);
    EXPECT_STREQ(out, "[1.500000]");
}

// Doubles take no storage but the stack: long precisions, wide fields,
// the extremes, cut or whole.
TEST_F(FailingAllocator, DoublesNeedNoAllocation)
{
    struct Case {
        const char *format;
        double value;
    };
    const Case cases[] = {
        {"%.1100f", 1.7976931348623157e308}, {"%.1074e", 4.9406564584124654e-324}, {"%-1500.3g|", -0.1},
        {"%.800g", 1.0 / 3}, {"%0900.200f", 2.5},
    };
    std::string out(4096, '\0');
    for (const Case &c : cases) {
        std::string expected(4096, '\0');
        const int length = std::snprintf(expected.data(), expected.size(), c.format, c.value);
        int allocations = 0;
        const int result = WithoutAllocator(
            [&] { return snprintf_truncated_s(out.data(), out.size(), c.format, c.value); }, &allocations);
        EXPECT_EQ(allocations, 0) << c.format;
        const auto kept = static_cast<std::size_t>(length) < out.size() ? static_cast<std::size_t>(length)
                                                                         : out.size() - 1;
        EXPECT_EQ(result, static_cast<int>(kept)) << c.format;
        EXPECT_EQ(std::string(out.c_str()), expected.substr(0, kept)) << c.format;
    }
    // Fields of 200 million bytes, cut to the buffer.
    int allocations = 0;
    EXPECT_EQ(WithoutAllocator([&] { return snprintf_truncated_s(out.data(), out.size(), "%.214748011f", 0.25); },
                               &allocations),
              4095);
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(std::string(out.c_str()), "0.25" + std::string(4091, '0'));
    EXPECT_EQ(WithoutAllocator([&] { return snprintf_truncated_s(out.data(), out.size(), "%214748000.1e", 1.0); },
                               &allocations),
              4095);
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(std::string(out.c_str()), std::string(4095, ' '));
}

} // namespace
