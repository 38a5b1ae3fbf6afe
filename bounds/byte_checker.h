// Whether the build runs under a checker that watches every byte that the
// code reads: the address sanitizer, its hardware-assisted form (whose short
// granules report a read past an allocation's end inside its last granule),
// the memory sanitizer (which reports bytes never written) or the thread
// sanitizer (which reports a read past an allocation's end as a use after
// free where those bytes last belonged to a freed block, and as a race where
// another thread's block holds them).  Code that reads a whole aligned block
// past a terminator, which no page or memory tag forbids, takes its
// byte-wise path under them.
//   SEC_BYTE_CHECKER       1 under such a checker, else 0
//   SEC_BYTE_CHECKER_NAME  the checker's name, for messages
#ifndef KX_BOUNDS_BYTE_CHECKER_H
#define KX_BOUNDS_BYTE_CHECKER_H

#if defined(__has_feature)
#define SEC_HAS_FEATURE(name) __has_feature(name)
#else
#define SEC_HAS_FEATURE(name) 0
#endif

#if defined(__SANITIZE_ADDRESS__) || SEC_HAS_FEATURE(address_sanitizer)
#define SEC_BYTE_CHECKER 1
#define SEC_BYTE_CHECKER_NAME "AddressSanitizer"
#elif defined(__SANITIZE_HWADDRESS__) || SEC_HAS_FEATURE(hwaddress_sanitizer)
#define SEC_BYTE_CHECKER 1
#define SEC_BYTE_CHECKER_NAME "HWAddressSanitizer"
#elif SEC_HAS_FEATURE(memory_sanitizer)
#define SEC_BYTE_CHECKER 1
#define SEC_BYTE_CHECKER_NAME "MemorySanitizer"
#elif defined(__SANITIZE_THREAD__) || SEC_HAS_FEATURE(thread_sanitizer)
#define SEC_BYTE_CHECKER 1
#define SEC_BYTE_CHECKER_NAME "ThreadSanitizer"
#else
#define SEC_BYTE_CHECKER 0
#define SEC_BYTE_CHECKER_NAME "none"
#endif

#undef SEC_HAS_FEATURE

#endif
