#include <gtest/gtest.h>

#include <cstdio>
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

// The header's version macros describe this build: the text and number
// that the library reports, and the release that the build declares (the
// version of the pkg-config file and of the CMake package).
TEST(Version, HeaderMacrosMatchTheLibraryAndTheBuild)
{
    unsigned short number = 0;
    EXPECT_STREQ(GetKxVantisVersion(&number), KX_BOUNDS_VERSION_TEXT);
    EXPECT_EQ(number, KX_BOUNDS_VERSION_NUMBER);

    char release[32];
    std::snprintf(release, sizeof(release), "%d.%d.%d", KXDISPLAY_VERSION_MAJOR, KXDISPLAY_VERSION_MINOR,
                  KXDISPLAY_VERSION_PATCH);
    EXPECT_STREQ(release, KX_BUILD_VERSION);
    EXPECT_EQ(KXDISPLAY_VERSION, KX_BUILD_VERSION_MAJOR * 10000 + KX_BUILD_VERSION_MINOR * 100 + KX_BUILD_VERSION_PATCH);
}
