// The output record on its own: a failure it records stays what it is,
// whatever puts follow and whether or not their callers test room first.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "print_output.h"

namespace {

struct Put {
    const char *what;
    void (*run)(SecPrintOutput *out);
};

const Put kPuts[] = {
    {"byte", [](SecPrintOutput *out) { SecPutByte(out, 'x'); }},
    {"text", [](SecPrintOutput *out) { SecPutText(out, "abcdefghijklmnopqrst", 20); }},
    {"empty text", [](SecPrintOutput *out) { SecPutText(out, "", 0); }},
    {"fill", [](SecPrintOutput *out) { SecPutRepeated(out, ' ', 40); }},
    {"empty fill", [](SecPrintOutput *out) { SecPutRepeated(out, ' ', 0); }},
};

TEST(OutputRecord, PutsAfterAFailureStoreNothingAndKeepIt)
{
    for (const int failure : {SEC_ROOM_INVALID, SEC_ROOM_TRUNCATED}) {
        for (const Put &put : kPuts) {
            SCOPED_TRACE(testing::Message() << put.what << " after room " << failure);
            char buffer[64];
            std::memset(buffer, 0xEE, sizeof buffer);
            SecPrintOutput out = {buffer, failure};
            put.run(&out);
            EXPECT_EQ(out.room, failure);
            EXPECT_EQ(out.cursor, buffer);
            EXPECT_EQ(static_cast<unsigned char>(buffer[0]), 0xEE);
        }
    }
}

// A put that does not fit stores what fits and then reads as truncation.
TEST(OutputRecord, PutThatDoesNotFitStoresWhatFits)
{
    for (const Put &put : kPuts) {
        SCOPED_TRACE(put.what);
        char buffer[64];
        std::memset(buffer, 0xEE, sizeof buffer);
        SecPrintOutput out = {buffer, 0};
        put.run(&out);
        EXPECT_EQ(out.cursor, buffer);
        const bool empty = std::strncmp(put.what, "empty", 5) == 0;
        EXPECT_EQ(out.room, empty ? 0 : SEC_ROOM_TRUNCATED);
    }
    char buffer[8];
    SecPrintOutput out = {buffer, 3};
    SecPutText(&out, "abcdef", 6);
    EXPECT_EQ(out.room, SEC_ROOM_TRUNCATED);
    EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(out.cursor - buffer)), "abc");
}

} // namespace
