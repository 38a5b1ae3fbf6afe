// The guard page must really catch an overrun, or every test that relies on
// it proves nothing.
#include <gtest/gtest.h>

#include "guarded_buffer.h"

TEST(GuardedBufferDeathTest, WritePastTheEndFaults)
{
    GuardedBuffer buffer(13);
    buffer.data()[12] = 1; // the last byte is usable
    EXPECT_DEATH(
        {
            volatile unsigned char *p = buffer.data();
            p[13] = 1;
        },
        "");
}
