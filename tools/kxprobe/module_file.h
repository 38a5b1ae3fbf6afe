// Checks, before anything is loaded, that a path names a file that this
// host's loader can map, so that every refusal can be told in plain words
// instead of the loader's generic "cannot open shared object file".
#pragma once

#include <cstddef>

// Returns true when `path` is a regular ELF shared library built for the
// machine, word size and byte order of this program.  Otherwise writes the
// reason, a phrase that follows the path ("is a directory", "built for
// AArch64, this host is x86-64"), into `why` and returns false.
bool check_module_file(const char *path, char *why, std::size_t whySize);
