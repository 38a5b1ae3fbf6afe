// Which C library's specifics the bounded library is compiled for, decided
// once, here.
//
// KX_LIBC_GLIBC is 1 on glibc, whose FILE the scan stream reads in place.
// Everywhere else, and on glibc too when the build defines KX_PORTABLE_LIBC,
// it is 0: the library then uses only standard calls, the paths that the
// device's C library compiles, so that a host build runs them as well.
#ifndef KX_C_LIBRARY_H
#define KX_C_LIBRARY_H

#include <stdio.h>

#if defined(__GLIBC__) && !defined(KX_PORTABLE_LIBC)
#define KX_LIBC_GLIBC 1
#else
#define KX_LIBC_GLIBC 0
#endif

#endif
