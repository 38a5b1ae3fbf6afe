// Rows of print cases: a call of one print function on a guarded buffer of
// a stated size, the result it must return and the text the buffer must
// then hold.  A row's call is a lambda made by the macros below, so each row
// passes arguments of its own types.
#ifndef KX_TESTS_OUTPUT_PRINT_ROWS_H
#define KX_TESTS_OUTPUT_PRINT_ROWS_H

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "guarded_buffer.h"
#include "kxbounds.h"

using namespace std::string_view_literals;

struct PrintRow {
    const char *call;  // the call as written, for the failure message
    std::size_t size;  // bytes the buffer has, ending at an inaccessible page
    int result;
    // The buffer's text up to its terminator: the whole output on success,
    // what was kept on truncation, "" when only dest[0] must be NUL.
    std::string_view text;
    int (*run)(char *dest, std::size_t size);
};

inline int EngineCall(char *dest, std::size_t size, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const int result = SecVsnprintfImpl(dest, size, format, args);
    va_end(args);
    return result;
}

// The engine with `size` as its size.
#define ENGINE_ROW(size, result, text, ...)                                                                   \
    PrintRow                                                                                                  \
    {                                                                                                         \
        #__VA_ARGS__, size, result, text, [](char *dest, std::size_t n) { return EngineCall(dest, n, __VA_ARGS__); } \
    }

constexpr unsigned char kUnwritten = 0xEE;

// Runs `call` (taking the destination and its size) into a guarded buffer
// of `size` bytes, all kUnwritten before the call, and checks its result and
// the text before the terminator.  When `tailUntouched` is set, every byte
// after the terminator must still be kUnwritten: the call wrote its text and
// terminator and nothing else.
template <typename Call>
void CheckPrintCall(std::string_view described, std::size_t size, int result, std::string_view text,
                    bool tailUntouched, Call call)
{
    SCOPED_TRACE(testing::Message() << described << " into " << size << " bytes");
    GuardedBuffer buffer(size);
    std::memset(buffer.data(), kUnwritten, size);
    ASSERT_EQ(call(buffer.chars(), size), result);
    ASSERT_LT(text.size(), size) << "row's text does not fit its buffer";
    EXPECT_EQ(std::string_view(buffer.chars(), text.size()), text);
    EXPECT_EQ(buffer.chars()[text.size()], '\0') << "no terminator after the text";
    if (tailUntouched) {
        for (std::size_t i = text.size() + 1; i < size; ++i) {
            ASSERT_EQ(buffer.data()[i], kUnwritten) << "byte " << i << " written after the terminator";
        }
    }
}

inline void CheckPrintRow(const PrintRow &row, bool tailUntouched)
{
    CheckPrintCall(row.call, row.size, row.result, row.text, tailUntouched, row.run);
}

// Engine rows: only a failed format may leave bytes behind the terminator.
inline void CheckEngineRows(const PrintRow *rows, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        CheckPrintRow(rows[i], rows[i].result != PRINT_ERROR);
    }
}

template <std::size_t N> void CheckEngineRows(const PrintRow (&rows)[N])
{
    CheckEngineRows(rows, N);
}

#endif
