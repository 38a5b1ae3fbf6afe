// Calls that state a destination size larger than the object they write
// to, one or more for each checked function, as one table that both the
// fortified and the plain test expand.
//
// SIZE_ROWS(ROW) calls ROW(name, objectSize, call, refused, reset, plain):
//   name        the row, for failure messages;
//   objectSize  the bytes of the object that the call writes to, named D;
//   call        the call, its stated size written STATED(n); `args` is a
//               va_list that holds kText once, for the v forms' "%s";
//   refused     the result when the header checks the size;
//   reset       what the refusal leaves in the object: FillAll(byte),
//               ZeroAll, FirstByte (first byte 0, the rest as before) or
//               Untouched;
//   plain       the result without the check, on an object of 64 bytes.
#ifndef KX_TESTS_HEADER_OBJECT_SIZE_ROWS_H
#define KX_TESTS_HEADER_OBJECT_SIZE_ROWS_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "kxbounds.h"

// 20 characters: longer than the objects, shorter than the plain one.
constexpr const char *kText = "0123456789abcdefghij";
constexpr unsigned char kSource[64] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
constexpr std::size_t kPlainObjectSize = 64;
constexpr std::size_t kAboveMemLimit = 0x80000000u;

enum class Reset { FillAll, ZeroAll, FirstByte, Untouched };
struct Expected {
    Reset reset;
    unsigned char byte;
};
constexpr Expected FillAll(unsigned char byte) { return {Reset::FillAll, byte}; }
constexpr Expected ZeroAll{Reset::ZeroAll, 0};
constexpr Expected FirstByte{Reset::FirstByte, 0};
constexpr Expected Untouched{Reset::Untouched, 0};

// clang-format off
#define SIZE_ROWS(ROW)                                                                                                 \
    ROW("memset_s, count above the object", 8, memset_s(D, STATED(64), 'f', 40),                                     \
        RC_RANGE_CLEARED, FillAll('f'), RC_OK)                                                                         \
    ROW("memset_s, count inside the object", 8, memset_s(D, STATED(64), 'f', 4),                                      \
        RC_RANGE_CLEARED, FillAll('f'), RC_OK)                                                                         \
    ROW("memset_s, size one above", 8, memset_s(D, STATED(9), 0x141, 9),                                              \
        RC_RANGE_CLEARED, FillAll(0x41), RC_OK)                                                                        \
    ROW("memset_sOptAsm", 8, memset_sOptAsm(D, STATED(16), 0, 16),                                                    \
        RC_RANGE_CLEARED, FillAll(0), RC_OK)                                                                           \
    ROW("memset_sOptTc, size past the limit", 8, memset_sOptTc(D, STATED(kAboveMemLimit), 0xFF, 16),                  \
        RC_RANGE_CLEARED, FillAll(0xFF), RC_OK)                                                                        \
    ROW("memcpy_s, 64 stated for 8", 8, memcpy_s(D, STATED(64), kSource, 40),                                         \
        RC_RANGE_CLEARED, ZeroAll, RC_OK)                                                                              \
    ROW("memcpy_s, null source", 8, memcpy_s(D, STATED(64), nullptr, 4),                                              \
        RC_RANGE_CLEARED, ZeroAll, RC_INVALID_CLEARED)                                                                 \
    ROW("memcpy_s, size past the limit", 8, memcpy_s(D, STATED(SIZE_MAX), kSource, 4),                                \
        RC_RANGE_CLEARED, ZeroAll, RC_RANGE)                                                                           \
    ROW("memcpy_s, one-byte object", 1, memcpy_s(D, STATED(2), kSource, 1),                                           \
        RC_RANGE_CLEARED, ZeroAll, RC_OK)                                                                              \
    ROW("memcpy_sOptAsm", 8, memcpy_sOptAsm(D, STATED(9), kSource, 9),                                                \
        RC_RANGE_CLEARED, ZeroAll, RC_OK)                                                                              \
    ROW("memcpy_sOptTc, size past the limit", 8, memcpy_sOptTc(D, STATED(kAboveMemLimit), kSource, 16),               \
        RC_RANGE_CLEARED, ZeroAll, RC_OK)                                                                              \
    ROW("strncat_s", 8, strncat_s(D, STATED(64), kText, 40),                                                          \
        RC_RANGE_CLEARED, FirstByte, RC_OK)                                                                            \
    ROW("strncat_s, short source", 8, strncat_s(D, STATED(9), "x", 1),                                                \
        RC_RANGE_CLEARED, FirstByte, RC_OK)                                                                            \
    ROW("snprintf_s", 8, snprintf_s(D, STATED(64), 63, "%s", kText),                                                  \
        -1, Untouched, 20)                                                                                             \
    ROW("snprintf_s, output that fits", 8, snprintf_s(D, STATED(16), 15, "%d", 7),                                    \
        -1, Untouched, 1)                                                                                              \
    ROW("snprintf_s, one-byte object", 1, snprintf_s(D, STATED(2), 1, "%s", ""),                                      \
        -1, Untouched, 0)                                                                                              \
    ROW("vsnprintf_s", 8, vsnprintf_s(D, STATED(64), 63, "%s", args),                                                 \
        -1, Untouched, 20)                                                                                             \
    ROW("snprintf_truncated_s", 8, snprintf_truncated_s(D, STATED(9), "%s", kText),                                   \
        -1, Untouched, 8)                                                                                              \
    ROW("vsnprintf_truncated_s", 8, vsnprintf_truncated_s(D, STATED(64), "%s", args),                                 \
        -1, Untouched, 20)
// clang-format on

// What every object holds before its call: a terminated string "abc" and
// bytes after it that a reset of the first byte alone must leave.
inline void Prefill(char *object, std::size_t size)
{
    static const char kPattern[] = "abc\0pqrstuvwxyz";
    for (std::size_t i = 0; i < size; ++i) {
        object[i] = kPattern[i % (sizeof kPattern - 1)];
    }
}

#endif
