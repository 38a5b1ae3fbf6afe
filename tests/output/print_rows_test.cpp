// The row checker itself must fail a row whose call misbehaves in any way it
// checks: a wrong result, a wrong byte of text, a missing terminator and a
// byte written after the terminator.  Otherwise a silent engine would pass
// every row.  The calls are stand-ins that write into the guarded buffer as
// a faulty print would.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstring>

#include "print_rows.h"

namespace {

PrintRow FaultyRow(const char *call, int (*run)(char *, std::size_t))
{
    return {call, 8, 2, "ab", run};
}

// Rows are static: a fatal failure's check may not name locals.
const PrintRow kRight = FaultyRow("writes ab", [](char *dest, std::size_t) {
    std::memcpy(dest, "ab", 3);
    return 2;
});
const PrintRow kWrongResult = FaultyRow("returns 3", [](char *dest, std::size_t) {
    std::memcpy(dest, "ab", 3);
    return 3;
});
const PrintRow kWrongText = FaultyRow("writes ac", [](char *dest, std::size_t) {
    std::memcpy(dest, "ac", 3);
    return 2;
});
const PrintRow kNoTerminator = FaultyRow("leaves no terminator", [](char *dest, std::size_t) {
    std::memcpy(dest, "abc", 3);
    return 2;
});
const PrintRow kStrayByte = FaultyRow("writes past its terminator", [](char *dest, std::size_t size) {
    std::memcpy(dest, "ab", 3);
    dest[size - 1] = 'x';
    return 2;
});

TEST(PrintRowCheck, FailsEachKindOfFault)
{
    CheckPrintRow(kRight, true);
    EXPECT_FATAL_FAILURE(CheckPrintRow(kWrongResult, true), "returns 3");
    EXPECT_NONFATAL_FAILURE(CheckPrintRow(kWrongText, true), "writes ac");
    EXPECT_NONFATAL_FAILURE(CheckPrintRow(kNoTerminator, true), "no terminator after the text");
    EXPECT_FATAL_FAILURE(CheckPrintRow(kStrayByte, true), "byte 7 written after the terminator");
    // A failed format may leave bytes behind the terminator.
    CheckPrintRow(kStrayByte, false);
}

} // namespace
