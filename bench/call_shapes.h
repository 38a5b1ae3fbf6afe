// The shapes of the calls that the bench times: ours, the C library's and the
// peer library's.  Ours and the peer's take the same arguments in the same
// order, except the peer's tokeniser, which has the four-argument standard
// form with a remaining-length counter, and the peer's print, which has the
// standard form without a count.
#ifndef KX_BENCH_CALL_SHAPES_H
#define KX_BENCH_CALL_SHAPES_H

#include <cstddef>
#include <cstdio>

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

// Prints: ours limits by a count as well as by the buffer size; the C
// library's and the standard bounded form by the size alone.
using BoundedPrint = int (*)(char *dest, std::size_t destSize, std::size_t count, const char *format, ...);
using PlainPrint = int (*)(char *dest, std::size_t destSize, const char *format, ...);

// Scans: ours of a string (through the engine on a string source) and the
// C library's sscanf share a shape, as do the file scans; ours take a size
// after each string destination.
using StringScan = int (*)(const char *text, const char *format, ...);
using FileScan = int (*)(std::FILE *file, const char *format, ...);

} // namespace kxbench

#endif
