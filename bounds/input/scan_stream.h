// The scan stream: how the engine and its conversions read characters.
//
// Every source is read through one window of bytes in memory: `cursor` is
// the next byte, `remaining` the bytes after it in the window, `block` the
// window's first byte.  A character is taken by stepping the cursor on and
// given back by stepping it back; only when the window runs dry does the
// source refill it (SecRefill).  A string source is one window whose refill
// reports the end.  A file refills from the C library (scan_stream.cpp).
//
// Contract:
//  - SecGetChar returns the next byte as 0..255, or -1 at end of input, and
//    counts every call (end of input included) in the caller's read count.
//  - SecPutBackChar gives back the character read last, and uncounts it.
//    At most one character is given back before the next read.  Giving
//    back -1 only uncounts it.
//  - A take at the end of input lowers `remaining` by one and moves
//    `cursor` one step on, for a string source and a file alike, so that
//    `cursor - block` and `remaining` keep agreeing with what was taken;
//    both stop at INT_MIN.  A step past the end is address arithmetic only:
//    nothing is ever read through such a cursor.  Once a source reported
//    its end it reads no more.
//  - A file or standard input is locked from SecOpenSource, before the
//    scan's first read, to the end of SecCloseSource, so that a scan sees
//    the file alone and the refills may use the C library's unlocked forms.
//  - Counts are kept modulo 2^32 so that inputs over 2 GiB wrap instead of
//    overflowing.
#ifndef KX_SCAN_STREAM_H
#define KX_SCAN_STREAM_H

#include <limits.h>
#include <stdint.h>
#include <stdio.h>

#include "c_library.h"
#include "kxbounds.h"

// The thread checker does not see the C library's file lock: the lock is
// told to it, so that the reads of the file's buffer inside the lock are
// ordered as the lock orders them.
#if defined(__SANITIZE_THREAD__)
#define KX_THREAD_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define KX_THREAD_CHECKER 1
#endif
#endif
#if defined(KX_THREAD_CHECKER)
#include <sanitizer/tsan_interface.h>
#endif

inline int SecWrapIncrement(int n) { return static_cast<int>(static_cast<unsigned>(n) + 1u); }
inline int SecWrapDecrement(int n) { return static_cast<int>(static_cast<unsigned>(n) - 1u); }
inline int SecWrapAdd(int n, long long add) { return static_cast<int>(static_cast<unsigned>(n) + static_cast<unsigned>(add)); }

// A take at the end of input.
inline void SecTakeEnd(SecScanStream *stream)
{
    if (stream->remaining != INT_MIN) {
        --stream->remaining;
        stream->cursor = reinterpret_cast<char *>(reinterpret_cast<uintptr_t>(stream->cursor) + 1u);
    }
}

// Bits of `kind` that a scan of a file keeps for itself during the call:
// the record reads back without them, and whatever a caller had left there
// is set aside for the call and given back after it.
//  - SCAN_FILE_OPEN: the scan reads a file, locked and given byte
//    orientation;
//  - SCAN_FILE_RARE: its next refill is not a plain one: the scan's first,
//    the one after the bytes that a read error cut off, or one after the
//    end.
// A refill with OPEN alone set is the steady case, told by one test.
constexpr int SCAN_FILE_OPEN = 0x100;
constexpr int SCAN_FILE_RARE = 0x200;
constexpr int SCAN_CALL_BITS = SCAN_FILE_OPEN | SCAN_FILE_RARE;

// The window ran dry (remaining 0 or less): refills it and takes its first
// byte, or reports the end.
int SecRefill(SecScanStream *stream);

// Whether each refill of a file gives a window of one byte: where the
// library cannot read the C library's FILE buffer in place, and so takes
// one byte a refill (scan_file_portable.h).
inline constexpr bool kScanFileWindowsOfOneByte = !KX_LIBC_GLIBC;

inline int SecGetChar(SecScanStream *stream, int *readCount)
{
    *readCount = SecWrapIncrement(*readCount);
    if (__builtin_expect(stream->remaining > 0, 1)) {
        --stream->remaining;
        return static_cast<unsigned char>(*stream->cursor++);
    }
    // A string's window ends with the string: no refill to ask for.
    if (__builtin_expect(stream->kind == SCAN_KIND_STRING, 1)) {
        SecTakeEnd(stream);
        return -1;
    }
    return SecRefill(stream);
}

inline void SecPutBackChar(SecScanStream *stream, int ch, int *readCount)
{
    *readCount = SecWrapDecrement(*readCount);
    if (ch != -1 && stream->cursor > stream->block) {
        --stream->cursor;
        ++stream->remaining;
    }
}

// The first step of the scan of every record but a plain string.  A file
// (or standard input) is locked (on glibc, not while the process has a
// single thread) and given byte orientation, as the C library's byte input
// functions do, and the record's kind gains the bits of the call; from any
// other record the caller's bits where the call keeps its are set aside,
// so that its refills do not take it for a file.  *hold keeps what
// SecCloseSource undoes.  Returns false, the file untouched, when the file
// is wide-oriented: its bytes are the wide reader's, the scan reads none,
// and the record is closed already.
bool SecOpenSource(SecScanStream *stream, int *hold);

// The last step of the scan of every record that SecOpenSource opened: a
// file is given back what the window holds and the scan did not consume,
// and its lock, if taken, is given up; the record's kind is as the caller
// left it.
void SecCloseSource(SecScanStream *stream, int hold);

#endif
