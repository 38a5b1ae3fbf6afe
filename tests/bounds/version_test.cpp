#include <gtest/gtest.h>

#include <cstring>

#include "kxbounds.h"

TEST(Version, TextIsConstantAndNullPointerWritesNothing)
{
    const char *text = GetKxVantisVersion(nullptr);
    EXPECT_STREQ(text, "Corvane Vantis V100R001C01SPC009B003");
    EXPECT_EQ(std::strlen(text), 36u);
    EXPECT_EQ(GetKxVantisVersion(nullptr), text);
}

TEST(Version, NumberFillsExactlyTwoBytes)
{
    unsigned short around[3] = {0xAAAA, 0xBBBB, 0xCCCC};
    GetKxVantisVersion(&around[1]);
    EXPECT_EQ(around[0], 0xAAAA);
    EXPECT_EQ(around[1], 0x0509);
    EXPECT_EQ(around[2], 0xCCCC);
}
