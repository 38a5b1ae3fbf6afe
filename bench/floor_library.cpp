// The floors of the timed calls, in a shared library of their own: calling
// into a separately mapped library costs more than calling a function of the
// program itself, and every function timed here (ours, the C library's, the
// peer's) lives in such a library.
#include <cstddef>
#include <cstdint>
#include <cstring>

#define KX_FLOOR_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The bounded library's largest destination size.
constexpr std::size_t kLargestSize = 0x7fffffff;
constexpr int kRefused = -1;

} // namespace

// An empty function with the bounded fill's four arguments.
KX_FLOOR_EXPORT int kxbench_empty_call(void *, std::size_t, int, std::size_t)
{
    return 0;
}

// A bounded fill and copy with the fewest tests that their contracts allow,
// each its own branch, then one call of the C library: what any bounded fill
// or copy of a whole block must at least do.  A refusal is only reported,
// never told apart, as no timed call is refused.
KX_FLOOR_EXPORT int kxbench_fill_floor(void *dest, std::size_t destSize, int c, std::size_t count)
{
    if (dest == nullptr || destSize > kLargestSize || count > destSize) {
        return kRefused;
    }
    std::memset(dest, c, count);
    return 0;
}

KX_FLOOR_EXPORT int kxbench_copy_floor(void *dest, std::size_t destSize, const void *src, std::size_t count)
{
    const auto to = reinterpret_cast<std::uintptr_t>(dest);
    const auto from = reinterpret_cast<std::uintptr_t>(src);
    if (count == 0 || count > destSize || destSize > kLargestSize || to == 0 || from == 0 ||
        (to < from ? from - to : to - from) < count) {
        return kRefused;
    }
    std::memcpy(dest, src, count);
    return 0;
}
