// KX_SANITIZED_ALLOCATOR is defined where a sanitizer's runtime owns malloc,
// so that a test cannot put its own allocator in front of the C library's.
#ifndef KX_TESTS_SANITIZED_ALLOCATOR_H
#define KX_TESTS_SANITIZED_ALLOCATOR_H

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KX_SANITIZED_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define KX_SANITIZED_ALLOCATOR 1
#endif
#endif

#endif
