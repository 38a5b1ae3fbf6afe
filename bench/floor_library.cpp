// An empty function with the bounded fill's four arguments, in a shared
// library of its own: calling into a separately mapped library costs more
// than calling a function of the program itself, and every function timed
// here (ours, the C library's, the peer's) lives in such a library.
#include <cstddef>

extern "C" __attribute__((visibility("default"))) int kxbench_empty_call(void *, std::size_t, int, std::size_t)
{
    return 0;
}
