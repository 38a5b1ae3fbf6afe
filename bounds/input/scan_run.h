// Runs of accepted bytes (white space, words, sets, digits), taken from the
// stream's window in place: one counted loop over the bytes that the window
// holds, and a read through SecGetChar only where the window runs dry.  The
// record and the read count end exactly as reading each byte and giving
// back the one that ended the run would leave them, for every source.
#ifndef KX_SCAN_RUN_H
#define KX_SCAN_RUN_H

#include <stddef.h>

#include "scan_directive.h"

// How a run ended: at a byte that it did not take (read and given back, in
// `current`), after as many bytes as it may take (nothing read past them),
// or at the end of input (read and given back; `current` is -1).
enum SecRunEnd { SCAN_RUN_REJECTED, SCAN_RUN_FULL, SCAN_RUN_END };

constexpr size_t SCAN_RUN_UNLIMITED = ~static_cast<size_t>(0);

// A read where the window is dry, as SecGetChar reads.  Where each refill
// of a file gives a window of one byte, a run reads on through the refills
// alone, straight away; where a file's window is the C library's buffer,
// this is seldom reached, and the plain read keeps the code of the runs
// around it as small as it is.
inline int SecReadDry(SecScanStream *stream, int *readCount)
{
    if constexpr (kScanFileWindowsOfOneByte) {
        *readCount = SecWrapIncrement(*readCount);
        return SecRefill(stream);
    } else {
        return SecGetChar(stream, readCount);
    }
}

// Gives back what SecReadDry read: a refill's byte lies just behind the
// cursor.
inline void SecGiveBackDry(SecScanStream *stream, int c, int *readCount)
{
    if constexpr (kScanFileWindowsOfOneByte) {
        *readCount = SecWrapDecrement(*readCount);
        if (c != -1) {
            --stream->cursor;
            ++stream->remaining;
        }
    } else {
        SecPutBackChar(stream, c, readCount);
    }
}

template <bool Unrolled, typename Take>
SecRunEnd SecTakeRefilledRun(SecScanStream *stream, SecScanDirective *d, size_t limit, Take take, size_t n,
                             size_t *taken);

// Goes on with a run of which `n` bytes (fewer than `limit`) were taken,
// the last of them read already (in `current`, when n is not 0): the bytes
// that the window holds are taken in place, and only where it runs dry is
// the next one read.  `take(c, n)` is given each byte c and the number n
// taken before it, and returns whether it took c; it does nothing with a
// byte that it refuses.  Leaves in `current` the last character read, and
// in *taken the bytes of the run.  A run that copies its bytes (Unrolled)
// goes on out of line where its window runs dry (Refilling false): a
// string never comes there and a file in the C library's buffer seldom,
// and the conversion's own code then stays small.
template <bool Unrolled = false, bool Refilling = !Unrolled, typename Take>
[[gnu::always_inline]] inline SecRunEnd SecTakeWindowRun(SecScanStream *stream, SecScanDirective *d, size_t limit,
                                                         Take take, size_t n, size_t *taken)
{
    SecRunEnd end;
    int c = d->current;
    for (;;) {
        const unsigned char *const window = reinterpret_cast<const unsigned char *>(stream->cursor);
        const size_t held = stream->remaining > 0 ? static_cast<size_t>(stream->remaining) : 0;
        const size_t span = limit - n < held ? limit - n : held;
        size_t k = 0;
        if constexpr (Unrolled) {
            // A word copied to its destination: unrolled, so that a short
            // one costs few taken branches.
#pragma GCC unroll 4
            while (k < span) {
                if (!take(window[k], n + k)) {
                    break;
                }
                ++k;
            }
        } else {
            while (k < span && take(window[k], n + k)) {
                ++k;
            }
        }
        const int left = stream->remaining - static_cast<int>(k);
        d->readCount = SecWrapAdd(d->readCount, static_cast<long long>(k));
        n += k;
        if (k < span) {
            // The byte after the run, read and given back.
            stream->cursor = const_cast<char *>(reinterpret_cast<const char *>(window + k));
            stream->remaining = left;
            c = window[k];
            end = SCAN_RUN_REJECTED;
            break;
        }
        if (k != 0) {
            c = window[k - 1];
        }
        if (n == limit) {
            stream->cursor = const_cast<char *>(reinterpret_cast<const char *>(window + k));
            stream->remaining = left;
            end = SCAN_RUN_FULL;
            break;
        }
        if (stream->kind == SCAN_KIND_STRING) {
            // A string's end follows its window: read and given back.
            const bool stopped = left == INT_MIN;
            stream->cursor = const_cast<char *>(reinterpret_cast<const char *>(window + k + (stopped ? 0 : 1)));
            stream->remaining = stopped ? left : left - 1;
            c = -1;
            end = SCAN_RUN_END;
            break;
        }
        stream->cursor = const_cast<char *>(reinterpret_cast<const char *>(window + k));
        stream->remaining = left;
        if constexpr (!Refilling) {
            return SecTakeRefilledRun<Unrolled>(stream, d, limit, take, n, taken);
        }
        // Refills, each of which gives a byte; while they leave the window
        // empty (a C library that hands over one byte at a time), the next
        // is asked for at once.
        bool windowHolds = false;
        do {
            c = SecReadDry(stream, &d->readCount);
            if (c == -1 || !take(c, n)) {
                SecGiveBackDry(stream, c, &d->readCount);
                end = c == -1 ? SCAN_RUN_END : SCAN_RUN_REJECTED;
                break;
            }
            if (++n == limit) {
                end = SCAN_RUN_FULL;
                break;
            }
            windowHolds = stream->remaining > 0;
        } while (!windowHolds);
        if (!windowHolds) {
            break;
        }
    }
    d->current = c;
    *taken = n;
    return end;
}

// A run whose window ran dry after `n` of its bytes, fewer than `limit`,
// on a source that refills, out of line.
template <bool Unrolled, typename Take>
[[gnu::noinline]] SecRunEnd SecTakeRefilledRun(SecScanStream *stream, SecScanDirective *d, size_t limit, Take take,
                                               size_t n, size_t *taken)
{
    return SecTakeWindowRun<Unrolled, true>(stream, d, limit, take, n, taken);
}

// Takes the run that starts with `current`, read already, for as long as
// `take` accepts its bytes and at most `limit` (at least 1) of them.
// Unrolled suits a run that copies each byte.
template <bool Unrolled = false, typename Take>
[[gnu::always_inline]] inline SecRunEnd SecTakeRun(SecScanStream *stream, SecScanDirective *d, size_t limit, Take take,
                                                   size_t *taken)
{
    const int c = d->current;
    *taken = 0;
    if (c == -1 || !take(c, 0)) {
        SecPutBackChar(stream, c, &d->readCount);
        return c == -1 ? SCAN_RUN_END : SCAN_RUN_REJECTED;
    }
    *taken = 1;
    if (limit == 1) {
        return SCAN_RUN_FULL;
    }
    return SecTakeWindowRun<Unrolled>(stream, d, limit, take, 1, taken);
}

// Skips the white space that comes next, as a run: the first other
// character is read and given back (it is left in `current`), or the end of
// input is (`current` is -1).
inline int SecSkipSpace(SecScanStream *stream, SecScanDirective *d)
{
    if (stream->remaining > 0 && !SecIsScanSpace(*stream->cursor)) {
        d->current = static_cast<unsigned char>(*stream->cursor);
        return d->current;
    }
    size_t skipped;
    (void)SecTakeWindowRun(
        stream, d, SCAN_RUN_UNLIMITED, [](int b, size_t) { return SecIsScanSpace(b); }, 0, &skipped);
    return d->current;
}

// Reads the next character that is not white space.  Returns it, or -1 at
// the end of input (that read kept).
inline int SecReadPastSpace(SecScanStream *stream, SecScanDirective *d)
{
    const int c = SecGetChar(stream, &d->readCount);
    if (!SecIsScanSpace(c)) {
        return c;
    }
    if (SecSkipSpace(stream, d) == -1) {
        d->readCount = SecWrapIncrement(d->readCount);
        return -1;
    }
    return SecGetChar(stream, &d->readCount);
}

#endif
