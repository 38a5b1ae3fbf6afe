// The shapes of the calls that the bench times: ours, the C library's and the
// peer library's.  Ours and the peer's take the same arguments in the same
// order, except the peer's tokeniser, which has the four-argument standard
// form with a remaining-length counter.
#ifndef KX_BENCH_CALL_SHAPES_H
#define KX_BENCH_CALL_SHAPES_H

#include <cstddef>

namespace kxbench {

using BoundedFill = int (*)(void *dest, std::size_t destSize, int c, std::size_t count);
using BoundedCopy = int (*)(void *dest, std::size_t destSize, const void *src, std::size_t count);
using BoundedConcat = int (*)(char *dest, std::size_t destSize, const char *src, std::size_t count);
// Ours and the C library's strtok_r share this shape.
using ContextTokeniser = char *(*)(char *str, const char *delimiters, char **context);
using CountedTokeniser = char *(*)(char *str, std::size_t *remaining, const char *delimiters, char **context);

using PlainFill = void *(*)(void *dest, int c, std::size_t count);
using PlainCopy = void *(*)(void *dest, const void *src, std::size_t count);
using PlainConcat = char *(*)(char *dest, const char *src, std::size_t count);

} // namespace kxbench

#endif
