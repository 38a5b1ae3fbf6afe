// Entries of a library opened at run time: an address from dlsym made into a
// function pointer without a cast that mixes object and function pointers.
#ifndef KX_BENCH_LOADED_FUNCTION_H
#define KX_BENCH_LOADED_FUNCTION_H

#include <cstring>

namespace kxbench {

template <typename Function>
Function asFunction(void *address)
{
    Function function = nullptr;
    static_assert(sizeof function == sizeof address);
    std::memcpy(&function, &address, sizeof function);
    return function;
}

} // namespace kxbench

#endif
