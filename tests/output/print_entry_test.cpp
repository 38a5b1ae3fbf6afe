// The four print functions: argument tests, the size each hands the engine,
// and how its results fold into a count or -1, with what the buffer holds
// after each.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdint>
#include <cstring>

#include "guarded_buffer.h"
#include "kxbounds.h"
#include "print_rows.h"

namespace {

// A row and whether every byte after the terminator must stay unwritten
// (false where the function first fills the buffer and then empties it).
struct EntryRow {
    PrintRow row;
    bool tailUntouched;
};

#define COUNTED_ROW(tail, destSize, count, result, text, ...)                                             \
    EntryRow                                                                                               \
    {                                                                                                      \
        PrintRow{"snprintf_s count " #count ": " #__VA_ARGS__, destSize, result, text,                    \
                 [](char *dest, std::size_t n) { return snprintf_s(dest, n, count, __VA_ARGS__); }},       \
            tail                                                                                           \
    }

#define TRUNCATING_ROW(tail, destSize, result, text, ...)                                                  \
    EntryRow                                                                                               \
    {                                                                                                      \
        PrintRow{"snprintf_truncated_s: " #__VA_ARGS__, destSize, result, text,                           \
                 [](char *dest, std::size_t n) { return snprintf_truncated_s(dest, n, __VA_ARGS__); }},    \
            tail                                                                                           \
    }

template <std::size_t N> void CheckEntryRows(const EntryRow (&rows)[N])
{
    for (const EntryRow &entry : rows) {
        CheckPrintRow(entry.row, entry.tailUntouched);
    }
}

constexpr const char *kEleven = "hello world"; // 11 characters
constexpr const char *kTen = "0123456789";

// The rows include an empty format and formats that are wrong on purpose
// (%n, a lone '%', an unknown letter), which the compiler rightly flags.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat"
#pragma GCC diagnostic ignored "-Wformat-zero-length"
TEST(CountedPrint, CountAndBufferSize)
{
    const EntryRow rows[] = {
        COUNTED_ROW(true, 16, 15, 8, "   42|ab", "%5d|%s", 42, "ab"),
        // A count below the buffer size cuts quietly, and reaches no further.
        COUNTED_ROW(true, 10, 5, -1, "hello", "%s", kEleven),
        COUNTED_ROW(true, 10, 9, -1, "hello wor", "%s", kEleven),
        COUNTED_ROW(true, 10, 0, -1, "", "%s", kEleven),
        COUNTED_ROW(true, 10, 0, 0, "", "%s", ""),
        COUNTED_ROW(true, 1, 0, 0, "", ""),
        // A count that does not limit: output that does not fit empties it.
        COUNTED_ROW(false, 10, 20, -1, "", "%s", kEleven),
        COUNTED_ROW(false, 10, 10, -1, "", "%s", kTen),
        COUNTED_ROW(false, 1, 1, -1, "", "x"),
        // Output that fits both limits.
        COUNTED_ROW(true, 10, 5, 5, "hello", "%.5s", kEleven),
        COUNTED_ROW(true, 10, 9, 5, "hello", "%.5s", kEleven),
        COUNTED_ROW(true, 10, 20, 5, "hello", "%.5s", kEleven),
        COUNTED_ROW(true, 10, 2147483646, 5, "hello", "%.5s", kEleven),
        COUNTED_ROW(true, 11, 10, 10, "0123456789", "%s", kTen),
        // Counts past MAX_STR_LEN - 1 are refused before the engine runs.
        COUNTED_ROW(true, 10, 2147483647, -1, "", "%s", "ab"),
        COUNTED_ROW(true, 10, SIZE_MAX, -1, "", "%s", "ab"),
        // Invalid formats and failed conversions, with either count rule.
        COUNTED_ROW(false, 16, 15, -1, "", "ab%n"),
        COUNTED_ROW(false, 16, 20, -1, "", "ab%n"),
        COUNTED_ROW(false, 16, 15, -1, "", "%q"),
        COUNTED_ROW(false, 16, 15, -1, "", "%"),
        COUNTED_ROW(true, 16, 15, -1, "", static_cast<const char *>(nullptr)),
    };
    CheckEntryRows(rows);
}

TEST(TruncatingPrint, KeepsWhatFits)
{
    const EntryRow rows[] = {
        TRUNCATING_ROW(true, 16, 8, "   42|ab", "%5d|%s", 42, "ab"),
        TRUNCATING_ROW(true, 10, 9, "hello wor", "%s", kEleven),
        TRUNCATING_ROW(true, 10, 9, "012345678", "%s", kTen),
        TRUNCATING_ROW(true, 10, 9, "012345678", "%.9s", kTen),
        TRUNCATING_ROW(true, 1, 0, "", "%s", kTen),
        TRUNCATING_ROW(true, 1, 0, "", ""),
        TRUNCATING_ROW(true, 4, 3, "1.5", "%f", 1.5),
        TRUNCATING_ROW(false, 16, -1, "", "ab%n"),
        TRUNCATING_ROW(false, 16, -1, "", "%.*d", 214748361, 1),
        TRUNCATING_ROW(true, 16, -1, "", static_cast<const char *>(nullptr)),
    };
    CheckEntryRows(rows);
}
#pragma GCC diagnostic pop

// A buffer the functions may not touch: nothing is written, -1 returned.
TEST(PrintArguments, UnusableBufferIsNotWritten)
{
    GuardedBuffer buffer(8);
    std::memset(buffer.data(), kUnwritten, 8);
    char *const dest = buffer.chars();
    EXPECT_EQ(snprintf_s(dest, 0, 0, "x"), -1);
    EXPECT_EQ(snprintf_s(dest, MAX_STR_LEN + 1, 5, "x"), -1);
    EXPECT_EQ(snprintf_s(dest, SIZE_MAX, 5, "x"), -1);
    EXPECT_EQ(snprintf_s(nullptr, 8, 5, "x"), -1);
    EXPECT_EQ(snprintf_s(nullptr, 0, 5, nullptr), -1);
    EXPECT_EQ(snprintf_truncated_s(dest, 0, "x"), -1);
    EXPECT_EQ(snprintf_truncated_s(dest, MAX_STR_LEN + 1, "x"), -1);
    EXPECT_EQ(snprintf_truncated_s(nullptr, 8, "x"), -1);
    EXPECT_EQ(snprintf_truncated_s(nullptr, 8, nullptr), -1);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(buffer.data()[i], kUnwritten) << "byte " << i;
    }
    // The largest size is usable; only the text and terminator are written.
    EXPECT_EQ(snprintf_s(dest, MAX_STR_LEN, 5, "ab"), 2);
    EXPECT_EQ(snprintf_truncated_s(dest + 3, MAX_STR_LEN, "c"), 1);
    EXPECT_EQ(std::string(dest, 6), std::string("ab\0c\0\xEE", 6));
}

int CountedFromList(char *dest, std::size_t destSize, std::size_t count, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const int first = vsnprintf_s(dest, destSize, count, format, args);
    // The list is copied, not consumed: a second call sees the same values.
    const int second = vsnprintf_s(dest, destSize, count, format, args);
    va_end(args);
    return first == second ? first : -100;
}

int TruncatingFromList(char *dest, std::size_t destSize, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const int first = vsnprintf_truncated_s(dest, destSize, format, args);
    const int second = vsnprintf_truncated_s(dest, destSize, format, args);
    va_end(args);
    return first == second ? first : -100;
}

TEST(PrintArguments, ListForms)
{
    char out[16];
    EXPECT_EQ(CountedFromList(out, sizeof out, 15, "%d-%s", 12, "ab"), 5);
    EXPECT_STREQ(out, "12-ab");
    EXPECT_EQ(CountedFromList(out, sizeof out, 3, "%d-%s", 12, "ab"), -1);
    EXPECT_STREQ(out, "12-");
    EXPECT_EQ(TruncatingFromList(out, 4, "%d-%s", 12, "ab"), 3);
    EXPECT_STREQ(out, "12-");
    EXPECT_EQ(TruncatingFromList(out, sizeof out, "%d%n", 1), -1);
    EXPECT_EQ(out[0], '\0');
}

} // namespace
