// Ours against fmt::format_to_n on each print case, in fmt's own syntax.
// format_to_n neither terminates nor stops at the room it is given, only
// cuts there; each call here adds the terminator, as every printf does, and
// returns the length of the whole text.
#include <fmt/format.h>

#include <string>

#include "print_cases.h"
#include "print_rows.h"
#include "timed_prints.h"

namespace kxbench {
namespace {

// Needs a size of at least 1: the subtraction below is unsigned, so a size of 0 would wrap to a
// huge limit. The format is checked against the argument types at compile time, so a case whose
// value changes type may stop building here.
template <typename... Args>
int formatTerminated(char *dest, std::size_t size, fmt::format_string<Args...> format, Args &&...args)
{
    // One byte is held back for the terminator. With a size of 8 and a text of 10 characters, 7
    // are written, out points at dest + 7 for the terminator, and the result is 10.
    const auto result = fmt::format_to_n(dest, size - 1, format, std::forward<Args>(args)...);
    *result.out = '\0';
    return static_cast<int>(result.size);
}

} // namespace

int PaddedNumber::formatTo(char *dest, std::size_t size, const PrintValues &v)
{
    return formatTerminated(dest, size, "{:5}|{}", v.small, v.shortText);
}

int MixedLine::formatTo(char *dest, std::size_t size, const PrintValues &v)
{
    // The letter is an int, which {} would print as a number; the cast to char makes it print as
    // %c does.
    return formatTerminated(dest, size, "id={} name={} hex={:08x} u64={} ptr={} c={}", v.id, v.name, v.hex, v.big,
                            fmt::ptr(v.pointer), static_cast<char>(v.letter));
}

int LongString::formatTo(char *dest, std::size_t size, const PrintValues &v)
{
    return formatTerminated(dest, size, "{}", v.longText);
}

int FourNumbers::formatTo(char *dest, std::size_t size, const PrintValues &v)
{
    return formatTerminated(dest, size, "{} {} {} {}", v.sixDigits[0], v.sixDigits[1], v.sixDigits[2],
                            v.sixDigits[3]);
}

int LargestUnsigned::formatTo(char *dest, std::size_t size, const PrintValues &v)
{
    return formatTerminated(dest, size, "{}", v.largest);
}

int FixedPoint::formatTo(char *dest, std::size_t size, const PrintValues &v)
{
    return formatTerminated(dest, size, "{:.3f}", v.real);
}

int FixedPointLarge::formatTo(char *dest, std::size_t size, const PrintValues &v)
{
    return formatTerminated(dest, size, "{:.3f}", v.realLarge);
}

int Scientific::formatTo(char *dest, std::size_t size, const PrintValues &v)
{
    return formatTerminated(dest, size, "{:e}", v.avogadro);
}

int GeneralTenth::formatTo(char *dest, std::size_t size, const PrintValues &v)
{
    return formatTerminated(dest, size, "{:g}", v.tenth);
}

int GeneralThird::formatTo(char *dest, std::size_t size, const PrintValues &v)
{
    return formatTerminated(dest, size, "{:.17g}", v.third);
}

int FloatFields::formatTo(char *dest, std::size_t size, const PrintValues &v)
{
    // Numbers align right by default, as in printf, so only the second field needs <, the
    // counterpart of the minus flag. A real of 3.14159 gives 3.1e+00, seven characters, and one
    // trailing space.
    return formatTerminated(dest, size, "{:10.2f}|{:<8.1e}", v.realLarge, v.real);
}

void addFmtPrintRows(BenchPlan &plan)
{
    using FormatTo = int (*)(char *dest, std::size_t size, const PrintValues &values);
    forEachPrintCase([&plan]<typename Case>() {
        const std::string theirs = printBenchName<Case>("fmt::format_to_n");
        plan.measure(theirs, [expected = expectedText<Case>()](benchmark::State &state) {
            // The case's function takes the values whole and picks its own fields, so this adapter
            // only passes them through. The expected text is built once, at registration, outside
            // the timed body.
            timePrint(state, FormatTo{Case::formatTo}, expected,
                      [](FormatTo function, char *dest, std::size_t size, const PrintValues &values) {
                          return function(dest, size, values);
                      });
        });
        plan.compare(peerPrintComparison<Case>(theirs, "fmt::format_to_n"));
    });
}

} // namespace kxbench
