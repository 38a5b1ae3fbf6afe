// The scan stream: how the engine and its conversions read characters.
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
//    nothing is ever read through such a cursor.
//  - A file's block holds what was given back (see scan_stream.cpp):
//    taking a character reads the C library's buffer, inline here, unless
//    the block holds one.
//  - A file or standard input is locked from SecAcquireStream, before the
//    scan's first read, to the end of SecReleaseStream, so that a scan sees
//    the file alone and the reads inside may use the C library's unlocked
//    forms.
//  - Counts are kept modulo 2^32 so that inputs over 2 GiB wrap instead of
//    overflowing.
#ifndef KX_SCAN_STREAM_H
#define KX_SCAN_STREAM_H

#include <limits.h>
#include <stdint.h>
#include <stdio.h>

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

constexpr int SCAN_BOM_SIZE = 3;

// The kind of a file source once its first character was asked for.
constexpr int SCAN_FILE_LOADED = SCAN_KIND_FILE | SCAN_BLOCK_LOADED;

// Every byte value at its own index: a file's block points at the entry of
// the character read last, so that nothing is copied or allocated for it.
struct SecByteValues {
    char at[256];
};

constexpr SecByteValues SecMakeByteValues()
{
    SecByteValues values = {};
    for (int i = 0; i < 256; ++i) {
        values.at[i] = static_cast<char>(i);
    }
    return values;
}

inline constexpr SecByteValues kScanByteValues = SecMakeByteValues();

int SecGetFileChar(SecScanStream *stream);
int SecFileEnded(SecScanStream *stream);
void SecPutBackFileChar(SecScanStream *stream, int ch);
void SecReleaseFileStream(SecScanStream *stream);

inline bool SecLocksFile(const SecScanStream *stream)
{
    return (stream->kind & (SCAN_KIND_FILE | SCAN_KIND_STDIN)) != 0 && stream->file != nullptr;
}

// The first step of every scan.  Only a file source may become a
// standard-input source during the scan, so the release finds the same
// lock to give up.
inline void SecAcquireStream(SecScanStream *stream)
{
    if (SecLocksFile(stream)) {
        flockfile(stream->file);
#if defined(KX_THREAD_CHECKER)
        __tsan_acquire(stream->file);
#endif
    }
}

// The last step of every scan: a file source gives back what it read and
// did not consume, its block is dropped, and the file's lock is given up.
inline void SecReleaseStream(SecScanStream *stream)
{
    if ((stream->kind & SCAN_KIND_FILE) && stream->block != nullptr) {
        SecReleaseFileStream(stream);
    }
    if (SecLocksFile(stream)) {
#if defined(KX_THREAD_CHECKER)
        __tsan_release(stream->file);
#endif
        funlockfile(stream->file);
    }
}

inline int SecWrapIncrement(int n) { return static_cast<int>(static_cast<unsigned>(n) + 1u); }
inline int SecWrapDecrement(int n) { return static_cast<int>(static_cast<unsigned>(n) - 1u); }

// A take at the end of input.
inline void SecTakeEnd(SecScanStream *stream)
{
    if (stream->remaining != INT_MIN) {
        --stream->remaining;
        stream->cursor = reinterpret_cast<char *>(reinterpret_cast<uintptr_t>(stream->cursor) + 1u);
    }
}

// A character of a file source taken from the C library's buffer.  The
// block is not written: only a character given back is put there (see
// SecPutBackChar), which is all that a block is ever read again for.
inline void SecTakeFileChar(SecScanStream *stream)
{
    stream->taken = SecWrapIncrement(stream->taken);
}

// A file source gives back the character read last.  Inside bytes kept in
// the block the cursor steps back over it; otherwise the character, taken
// from the C library's buffer, becomes the block, at its entry of the
// table of byte values.
inline void SecGiveBackFileChar(SecScanStream *stream, int ch)
{
    if (stream->remaining == 0) {
        stream->block = const_cast<char *>(&kScanByteValues.at[ch]);
        stream->cursor = stream->block;
    } else {
        --stream->cursor;
    }
    ++stream->remaining;
    stream->taken = SecWrapDecrement(stream->taken);
}

inline int SecGetChar(SecScanStream *stream, int *readCount)
{
    *readCount = SecWrapIncrement(*readCount);
    if (__builtin_expect(stream->kind == SCAN_KIND_STRING, 1)) {
        if (__builtin_expect(stream->remaining > 0, 1)) {
            --stream->remaining;
            return static_cast<unsigned char>(*stream->cursor++);
        }
        SecTakeEnd(stream);
        return -1;
    }
    if (stream->kind == SCAN_FILE_LOADED) {
        if (stream->remaining > 0) {
            --stream->remaining;
            stream->taken = SecWrapIncrement(stream->taken);
            return static_cast<unsigned char>(*stream->cursor++);
        }
        if (stream->remaining == 0) {
            const int c = getc_unlocked(stream->file);
            if (__builtin_expect(c == EOF, 0)) {
                return SecFileEnded(stream);
            }
            SecTakeFileChar(stream);
            return c;
        }
    }
    return SecGetFileChar(stream);
}

inline void SecPutBackChar(SecScanStream *stream, int ch, int *readCount)
{
    *readCount = SecWrapDecrement(*readCount);
    if (ch == -1) {
        return;
    }
    if (__builtin_expect(stream->kind == SCAN_KIND_STRING, 1)) {
        if (stream->cursor > stream->block) {
            --stream->cursor;
            ++stream->remaining;
        }
        return;
    }
    if (stream->kind == SCAN_FILE_LOADED && stream->remaining >= 0) {
        SecGiveBackFileChar(stream, ch);
        return;
    }
    SecPutBackFileChar(stream, ch);
}

#endif
