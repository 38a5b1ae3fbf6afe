// Ours against stbsp_snprintf on each print case.
#include <stb_sprintf.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "print_cases.h"
#include "print_rows.h"
#include "timed_prints.h"

namespace kxbench {
namespace {

using StbPrint = int (*)(char *dest, int size, const char *format, ...);

// stb_sprintf takes the buffer size as an int.
struct StbPrinter {
    StbPrint function;
    char *dest;
    std::size_t size;
    template <typename... Args>
    int operator()(const char *format, Args... args) const
    {
        return function(dest, static_cast<int>(size), format, args...);
    }
};

// stb_sprintf writes %p as 16 hex digits without the 0x prefix; everything
// else it prints as the C library does.
template <typename Case>
std::string stbExpectedText()
{
    return expectedText<Case>();
}

template <>
std::string stbExpectedText<MixedLine>()
{
    const PrintValues &v = printValues();
    char text[kPrintBufferSize];
    const int length = std::snprintf(text, sizeof text, "id=%d name=%s hex=%08x u64=%llu ptr=%016llx c=%c", v.id,
                                     v.name, v.hex, v.big,
                                     static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(v.pointer)),
                                     v.letter);
    return std::string(text, static_cast<std::size_t>(length));
}

} // namespace

void addStbPrintRows(BenchPlan &plan)
{
    forEachPrintCase([&plan]<typename Case>() {
        const std::string theirs = printBenchName<Case>("stbsp_snprintf");
        plan.measure(theirs, [expected = stbExpectedText<Case>()](benchmark::State &state) {
            timePrint(state, StbPrint{stbsp_snprintf}, expected,
                      [](StbPrint function, char *dest, std::size_t size, const PrintValues &values) {
                          return Case::print(StbPrinter{function, dest, size}, values);
                      });
        });
        plan.compare(peerPrintComparison<Case>(theirs, "stbsp_snprintf"));
    });
}

} // namespace kxbench
