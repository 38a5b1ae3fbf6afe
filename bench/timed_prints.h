// The timing loop of the print rows, and the printers through which a case
// calls each printf-style function.  As in the other loops, the function
// arrives as a pointer the compiler cannot see through and the values as a
// copy it must assume changed; each loop first checks one call's count and
// text and skips the benchmark with an error instead of timing a wrong
// answer.
#ifndef KX_BENCH_TIMED_PRINTS_H
#define KX_BENCH_TIMED_PRINTS_H

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "call_shapes.h"
#include "instruction_count.h"
#include "print_cases.h"

namespace kxbench {

// Room for the longest case with space to spare: no row ever truncates.
constexpr std::size_t kPrintBufferSize = 512;

// Ours: the count is the whole room, so only the buffer size limits.
struct BoundedPrinter {
    BoundedPrint function;
    char *dest;
    std::size_t size;
    template <typename... Args>
    int operator()(const char *format, Args... args) const
    {
        return function(dest, size, size - 1, format, args...);
    }
};

struct PlainPrinter {
    PlainPrint function;
    char *dest;
    std::size_t size;
    template <typename... Args>
    int operator()(const char *format, Args... args) const
    {
        return function(dest, size, format, args...);
    }
};

// What the C library prints for `Case`: the text every library must match.
template <typename Case>
std::string expectedText()
{
    char text[kPrintBufferSize];
    const int length = Case::print(PlainPrinter{std::snprintf, text, sizeof text}, printValues());
    return std::string(text, length < 0 ? 0 : static_cast<std::size_t>(length));
}

// Times `printOnce(function, dest, size, values)`, which must print
// `expected`, terminated, and return its length.
template <typename Function, typename PrintOnce>
void timePrint(benchmark::State &state, Function function, const std::string &expected, PrintOnce printOnce)
{
    char buffer[kPrintBufferSize];
    std::memset(buffer, 0x55, sizeof buffer);
    char *dest = buffer;
    std::size_t size = sizeof buffer;
    PrintValues values = printValues();
    benchmark::DoNotOptimize(function);
    benchmark::DoNotOptimize(dest);
    benchmark::DoNotOptimize(size);
    benchmark::DoNotOptimize(values);

    const int length = printOnce(function, dest, size, values);
    if (length < 0 || static_cast<std::size_t>(length) != expected.size() ||
        std::memcmp(dest, expected.c_str(), expected.size() + 1) != 0) {
        state.SkipWithError("wrong count or text from a checked call; not timed");
        return;
    }
    countFromHere();
    for (auto _ : state) {
        int result = printOnce(function, dest, size, values);
        benchmark::DoNotOptimize(result);
        benchmark::ClobberMemory();
    }
}

} // namespace kxbench

#endif
