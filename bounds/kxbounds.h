/*
 * Public interface of the bounded memory and string library, which
 * libkxbounds.so.1 (and libkxbounds.a) provides on its own and
 * libkxdisplay.default.so carries.  The header is valid C (C99 and later;
 * the layout checks need C11) and C++.
 *
 * Every function here has C linkage and is exported from both libraries, so
 * any code in the process may call it; wctomb and mbtowc are the module's
 * alone.  No function writes past the destination size that its caller
 * states, logs, prints, or stops the process: the result is the only
 * report.
 *
 * Failures of the memory and string functions are classified in one order:
 *   1. destination size out of range        -> RC_RANGE   (nothing written)
 *   2. null destination                      -> RC_INVALID (nothing written)
 *   3. anything else                         -> a *_CLEARED code, after the
 *      destination has been reset as each function describes.
 *
 * Threads.  The library starts no thread and keeps no state between calls:
 * every function works only on its arguments, its own stack frame and heap
 * blocks that it frees before it returns.  Any number of threads may call
 * any function at once, provided that they do not share a destination, a
 * token context (strtok_s) or a scan record (SecInputS); what holds for a
 * FILE that several threads use is said at fscanf_s.
 *
 * Locale.  Integers, strings, the directives and white space do not depend
 * on the locale.  Floating-point fields are read with '.' as the point in
 * every locale (they are converted in the "C" locale); floating-point output
 * uses the decimal point of the current LC_NUMERIC locale, the calling
 * thread's own when it has set one with uselocale.  Wide characters are converted to and from
 * multibyte text in the current LC_CTYPE locale (wctomb, mbtowc).
 *
 * errno.  No function sets errno to report a failure: the result is the
 * only report.  The C library functions that some of them call (malloc,
 * the file functions, the long double formatter and strtod) may still change
 * errno, so its value after a call of this library means nothing either
 * way.
 *
 * The names are those of the optional bounds-checking interfaces of the C
 * standard, but these functions are not those: they need no
 * __STDC_WANT_LIB_EXT1__, use size_t and int where the standard has rsize_t
 * and errno_t, call no constraint handler, and have their own limits
 * (MAX_MEM_LEN, MAX_STR_LEN) in place of RSIZE_MAX.  memset_s, memcpy_s and
 * strncat_s take the standard's arguments but return the codes below;
 * strtok_s takes three arguments (no size of the string); snprintf_s and
 * vsnprintf_s take a character count after the size and fail (-1) where the
 * standard's truncate, which the *_truncated_s forms do instead; the scan
 * functions take the size of each %c, %s and %[ destination as an unsigned
 * int, not an rsize_t.
 */
#ifndef KXBOUNDS_H
#define KXBOUNDS_H

#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <wchar.h>

#if defined(__GNUC__)
#define KX_PUBLIC __attribute__((visibility("default")))
#else
#define KX_PUBLIC
#endif

/* The print functions take printf's format, so the compiler checks each
 * call's arguments against it (-Wformat).  It does not know the library's
 * own size letters (I64, I32, I, w, N): snprintf_s(3) gives the standard
 * spelling of each. */
#if defined(__GNUC__)
#define KX_PRINT_FORMAT(formatIndex, firstArgument) \
    __attribute__((__format__(__printf__, formatIndex, firstArgument)))
#else
#define KX_PRINT_FORMAT(formatIndex, firstArgument)
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Result codes.  A code that also says "the destination has been reset" is
 * the plain code plus 128; the plain overlap code (54) is never returned. */
enum {
    RC_OK = 0,
    RC_INVALID = 22,          /* size in range, destination null          */
    RC_RANGE = 34,            /* size 0 or above the function's limit     */
    RC_INVALID_CLEARED = 150, /* 22 + 128: bad source or unterminated dest */
    RC_RANGE_CLEARED = 162,   /* 34 + 128: the operation does not fit      */
    RC_OVERLAP_CLEARED = 182  /* 54 + 128: source and destination overlap  */
};

/* Largest accepted destination sizes; a size is valid from 1 to its limit. */
#define MAX_MEM_LEN ((size_t)0x7FFFFFFF)      /* fills and copies          */
#define MAX_STR_LEN ((size_t)0x7FFFFFFF)      /* strings and formats       */
#define MAX_WIDE_STR_LEN ((size_t)0x1FFFFFFF) /* wide destinations, in wchars */

/* ---------------------------------------------------------------- version */

/* This release: the text and number that GetKxVantisVersion reports, and
 * the project's release as numbers, the same as its pkg-config and CMake
 * package versions.  KXDISPLAY_VERSION is major * 10000 + minor * 100 +
 * patch, for comparisons in the preprocessor. */
#define KX_BOUNDS_VERSION_TEXT "Corvane Vantis V100R001C01SPC009B003"
#define KX_BOUNDS_VERSION_NUMBER 0x0509
#define KXDISPLAY_VERSION_MAJOR 1
#define KXDISPLAY_VERSION_MINOR 0
#define KXDISPLAY_VERSION_PATCH 0
#define KXDISPLAY_VERSION \
    (KXDISPLAY_VERSION_MAJOR * 10000 + KXDISPLAY_VERSION_MINOR * 100 + KXDISPLAY_VERSION_PATCH)

/* Returns the constant, zero-terminated version text of the library (it
 * lives as long as the library; do not change or free it).  When `verNumber`
 * is not null, stores the version number 0x0509 through it as one 16-bit
 * value and writes nothing else.  Cannot fail. */
KX_PUBLIC const char *GetKxVantisVersion(unsigned short *verNumber);

/* ------------------------------------------------------------------- fill */

/* Fills the first `count` bytes at `dest` with the low byte of `c`.
 *   RC_OK            dest != NULL, destSize <= MAX_MEM_LEN, count <= destSize
 *                    (count 0 writes nothing, and then destSize may be 0).
 *   RC_RANGE         destSize 0 or > MAX_MEM_LEN; nothing written.
 *   RC_INVALID       dest NULL; nothing written.
 *   RC_RANGE_CLEARED count > destSize; all destSize bytes filled with the
 *                    low byte of `c` (the caller's value, not zero). */
KX_PUBLIC int memset_s(void *dest, size_t destSize, int c, size_t count);

/* Same arguments, results and bytes as memset_s; counts of 1 to 32 are
 * stored directly, without a call of the C library. */
KX_PUBLIC int memset_sOptAsm(void *dest, size_t destSize, int c, size_t count);

/* As memset_sOptAsm, except that the success path does not compare destSize
 * with MAX_MEM_LEN: any destSize is accepted when dest is not NULL and count
 * fits in it.  A failing call classifies exactly as memset_s (so a size above
 * MAX_MEM_LEN then gives RC_RANGE). */
KX_PUBLIC int memset_sOptTc(void *dest, size_t destSize, int c, size_t count);

/* ------------------------------------------------------------------- copy */

/* Copies `count` bytes from `src` to `dest`.
 * Failures are told apart in this order, the first that holds deciding:
 *   RC_RANGE           destSize 0 or > MAX_MEM_LEN; nothing written.
 *   RC_INVALID         dest NULL; nothing written.
 *   RC_INVALID_CLEARED src NULL (even with count 0); all destSize bytes of
 *                      dest set to 0.
 *   RC_RANGE_CLEARED   count > destSize; all destSize bytes set to 0.
 *   RC_OVERLAP_CLEARED the blocks overlap; all destSize bytes set to 0 (which
 *                      also clears the part of the source inside dest).
 * Otherwise RC_OK: count bytes copied when the blocks are disjoint (touching
 * is fine); nothing copied for count 0 or dest == src. */
KX_PUBLIC int memcpy_s(void *dest, size_t destSize, const void *src, size_t count);

/* Same arguments, results and bytes as memcpy_s; blocks of 1 to 64 bytes are
 * copied directly, without a call of the C library. */
KX_PUBLIC int memcpy_sOptAsm(void *dest, size_t destSize, const void *src, size_t count);

/* As memcpy_sOptAsm, except that the success path does not compare destSize
 * with MAX_MEM_LEN.  Any rejected call (count 0 and dest == src included)
 * classifies exactly as memcpy_s, so a size above MAX_MEM_LEN then gives
 * RC_RANGE. */
KX_PUBLIC int memcpy_sOptTc(void *dest, size_t destSize, const void *src, size_t count);

/* --------------------------------------------------------- concatenation */

/* Appends at most `count` bytes of the string `src` to the string held in
 * `dest` and terminates the result.  Reads at most destSize bytes of dest and
 * count bytes of src, and neither past its first zero byte.  Failures are
 * told apart in this order:
 *   RC_RANGE           destSize 0 or > MAX_STR_LEN (even with null pointers);
 *                      nothing written.
 *   RC_INVALID         dest NULL; nothing written.
 *   RC_INVALID_CLEARED src NULL.
 *   RC_RANGE_CLEARED   count > MAX_STR_LEN.
 *   RC_OVERLAP_CLEARED the source overlaps what the call uses: src lies after
 *                      dest and dest's string, the appended bytes and the new
 *                      terminator reach it, or src lies before dest and its
 *                      bytes, with the one after them, reach dest.  Except:
 *                      an unterminated dest whose whole buffer lies before src
 *                      gives RC_INVALID_CLEARED.
 *   RC_INVALID_CLEARED dest == src or no room, with dest holding no zero byte
 *                      within destSize (which never leaves room).
 *   RC_RANGE_CLEARED   dest == src or no room, with dest terminated; there is
 *                      room when length(dest) + length(src) < destSize.
 *   RC_OK              appended; dest terminated.
 * Every *_CLEARED result writes a zero to dest[0] and to no other byte (where
 * that byte also belongs to the source, the source changes with it). */
KX_PUBLIC int strncat_s(char *dest, size_t destSize, const char *src, size_t count);

/* -------------------------------------------------------------- tokeniser */

/* Splits `str` (or, when NULL, the string whose position *context holds)
 * into tokens separated by runs of bytes from `delimiters`.  Returns the next
 * token, terminated in place by overwriting the one delimiter that ends it,
 * and stores where the next call starts in *context; returns NULL when no
 * token is left (then *context holds the string's terminator), and NULL
 * without touching anything when delimiters or context is NULL, or when str
 * is NULL and *context holds NULL.  Delimiters match by byte value (0x80 to
 * 0xFF included); an empty set makes the rest of the string one token. */
KX_PUBLIC char *strtok_s(char *str, const char *delimiters, char **context);

/* ------------------------------------------------------- formatted output */

/* Results of the formatted-output engine besides a character count. */
#define PRINT_ERROR (-1)     /* invalid format or a failed conversion */
#define PRINT_TRUNCATED (-2) /* the output did not fit                */

/* The formatted-output engine behind the four print functions below.
 * Writes the text that `format` and `args` describe into `dest`, using at
 * most `size` bytes, the terminator included.  The engine reads its
 * arguments from its own copy of `args`.  Returns:
 *   count            the number of characters written, terminator not
 *                    counted; dest holds them, terminated.
 *   PRINT_TRUNCATED  the output did not fit; dest holds its first size - 1
 *                    bytes, terminated.
 *   PRINT_ERROR      an invalid directive (among them %n, %a, %A, a format
 *                    ending inside a directive, a width or precision past
 *                    214748369), a wide character with no multibyte form,
 *                    or a floating-point field that cannot be written (a
 *                    precision past 214748011, or 214743388 with L; working
 *                    storage for a long double that cannot be had);
 *                    dest[0] is NUL, the bytes after it are unspecified.
 *                    Also returned, with nothing written, for a null dest or
 *                    format and for a size of 0 or above MAX_STR_LEN.
 * A double prints the digits of its exact value, correctly rounded in the
 * current rounding mode, the same bytes as the C library's printf, and
 * needs no heap; a long double is rendered by the C library's formatter. */
KX_PUBLIC int SecVsnprintfImpl(char *dest, size_t size, const char *format, va_list args);

/* The module exports its own wctomb in place of the C library's, for every
 * caller in a program that links it; loaded with RTLD_LOCAL, as the
 * platform's loader loads it, it keeps its own to its own calls, and
 * libkxbounds leaves the C library's in place.  It is declared here exactly as the C library declares it (same
 * exception marks, no attributes), so that both declarations may meet in
 * one translation unit, also when the C library supplies an inline checking
 * wrapper; the definition carries the export. */
#if defined(__THROW)
#define KX_LIBC_NOTHROW __THROW
#else
#define KX_LIBC_NOTHROW
#endif

/* Stores the multibyte form of `wc` (in the current locale) at `s`, which
 * must have room for MB_CUR_MAX bytes, and returns the number of bytes
 * stored, or -1 when `wc` has no multibyte form.  A null `s` returns 0, as
 * the standard function does when no encoding depends on a shift state.
 * Each call converts with a state of its own, so it shares nothing with
 * other threads or callers. */
int wctomb(char *s, wchar_t wc) KX_LIBC_NOTHROW;

/* Writes at most `count` characters, and at most destSize - 1, of the text
 * that `format` describes into `dest`, and terminates it.  Returns:
 *   the number of characters written when the whole text fits both limits;
 *   -1, dest untouched:      dest NULL, or destSize 0 or > MAX_STR_LEN;
 *   -1, dest[0] NUL:         format NULL, count > MAX_STR_LEN - 1, an invalid
 *                            format or a failed conversion, or (when count
 *                            >= destSize) output that does not fit destSize;
 *   -1, the first `count` characters kept and terminated: the output is
 *                            longer than count and count < destSize.
 * Never writes at or past destSize, nor past index count. */
KX_PUBLIC int snprintf_s(char *dest, size_t destSize, size_t count, const char *format, ...)
    KX_PRINT_FORMAT(4, 5);

/* snprintf_s with the arguments in a list; `args` is copied, not consumed. */
KX_PUBLIC int vsnprintf_s(char *dest, size_t destSize, size_t count, const char *format, va_list args)
    KX_PRINT_FORMAT(4, 0);

/* Writes the text that `format` describes into `dest`, keeping as much as
 * fits in destSize - 1 characters, and terminates it.  Returns:
 *   the number of characters written when the whole text fits;
 *   destSize - 1, that many characters kept and terminated: it did not fit;
 *   -1, dest untouched:      dest NULL, or destSize 0 or > MAX_STR_LEN;
 *   -1, dest[0] NUL:         format NULL, an invalid format or a failed
 *                            conversion.
 * Never writes at or past destSize. */
KX_PUBLIC int snprintf_truncated_s(char *dest, size_t destSize, const char *format, ...) KX_PRINT_FORMAT(3, 4);

/* snprintf_truncated_s with the arguments in a list; `args` is copied. */
KX_PUBLIC int vsnprintf_truncated_s(char *dest, size_t destSize, const char *format, va_list args)
    KX_PRINT_FORMAT(3, 0);

/* ------------------------------------------------------- formatted output end */

/* -------------------------------------------------------- formatted input */

/* The record through which the formatted-input engine reads its characters.
 * Its layout is public because SecInputS is: outside code may build a
 * record of any kind and scan it.  A new record is zero in every field
 * except:
 *   string source:   kind SCAN_KIND_STRING, remaining = number of
 *                    characters, cursor and block = the first character
 *                    (a zero byte inside the count is an ordinary character);
 *   file source:     kind SCAN_KIND_FILE, file = the file (read through the
 *                    C library's buffer, left just after what the scan
 *                    consumed; a byte-order mark at position 0 is skipped,
 *                    as fscanf_s describes);
 *   standard input:  kind SCAN_KIND_STDIN, file = stdin (read the same way,
 *                    no mark skipped, nothing read ahead of the C library's
 *                    own buffer).
 * A record with none of the three kind bits yields end of input at once.
 * Bits of kind that no SCAN_ name below stands for are the caller's: a
 * call reads the record as it would without them and leaves them set.
 * Every source is read through a window of bytes: cursor, remaining and
 * block.  Inside a call a file's window lies in the C library's buffer or
 * in library data; after the call a file record holds no window (block is
 * null, remaining 0, or below 0 once the scan read the end), and what a
 * caller may read of it is kind, taken and startPos.  A record serves one
 * call of SecInputS. */
typedef struct SecScanStream {
    int kind;         /* SCAN_KIND_* bits, and SCAN_BLOCK_LOADED            */
    int remaining;    /* bytes left in the string or the window; it keeps
                         falling below 0 as end of input is re-read         */
    char *cursor;     /* next byte to read                                  */
    char *block;      /* string: its first byte; file: the window's first
                         byte during a call, null before and after it       */
    FILE *file;       /* file or standard input; unused by a string source  */
    int64_t startPos; /* file: 3 once a scan skipped a byte-order mark,
                         else left as it was built                          */
    int taken;        /* file: characters that the scan consumed, modulo
                         2^32                                               */
} SecScanStream;

#define SCAN_KIND_STRING 0x1  /* characters come from cursor              */
#define SCAN_KIND_FILE 0x2    /* a file, left after what was consumed    */
#define SCAN_KIND_STDIN 0x4   /* standard input: a file without the mark  */
#define SCAN_BLOCK_LOADED 0x8 /* state of a file source: it was read      */

/* Results of SecInputS besides an assigned count. */
#define SCAN_INPUT_END (-1) /* input ended before any conversion completed */
#define SCAN_ERROR (-2)     /* format error or null destination, input left */

/* The formatted-input engine.  Walks `format`, reading characters from
 * `stream` (which must be a valid record; neither it nor format may be
 * null), and stores each converted field through the next pointer of
 * `args`.  %c, %s and %[ (and the wide forms %C, %S, %lc, %ls, %l[, %wc ...)
 * take the destination pointer and then an unsigned int size in elements
 * (bytes, or wchar_t for wide); %n stores the characters consumed so far.
 * Returns:
 *   0 or more       the number of fields assigned;
 *   SCAN_INPUT_END  the input ended before any conversion completed and
 *                   nothing was assigned;
 *   SCAN_ERROR      the scan stopped, with input left, at a format error (an
 *                   unknown conversion that does not match, a width above
 *                   214748369) or at a null destination pointer.
 * A field that does not fit its stated size leaves an empty string (first
 * element zero) in its destination and ends the scan; fields assigned before
 * a failure stay assigned.  Floating-point text is read with '.' as the
 * point whatever the locale.  A file or standard-input source is locked
 * (flockfile) from before the first read to the end of the call, so that no
 * other thread reads or moves it in between; a file source is left just
 * after the characters consumed, and its block dropped, before the call
 * returns.
 * `args` is read as vfscanf reads its list: afterwards it is spent, so a
 * caller that needs it again passes a va_copy. */
KX_PUBLIC int SecInputS(SecScanStream *stream, const char *format, va_list args);

/* Empties the destination of the first directive of `format` when it is a
 * character, string or set conversion: writes one zero element (a byte, or a
 * wchar_t for a wide destination) at the pointer that the first argument of
 * `args` holds, when the size argument after it is not 0 and the pointer is
 * not null.  %s and %S are cleared whatever `input` is; %c, %C and a closed
 * %[ set only when `input` is null or empty.  Nothing happens for a null
 * format, a format without '%', a suppressed or other first directive, or
 * an unclosed set.  `args` is copied, not consumed; no input is read. */
KX_PUBLIC void SecClearDestBuf(const char *input, const char *format, va_list args);

/* Scans `stream` as `format` describes, storing into the variable
 * arguments (character, string and set destinations each followed by an
 * unsigned int size).  The file is left positioned just after the
 * characters consumed (a character pushed back with ungetc and not consumed
 * stays pushed back); standard input is read one character at a time.
 * Returns the number of fields assigned, or -1 when stream or format is
 * null, the input ended before any conversion completed, or the scan stopped
 * at a format error or null destination.  Destinations of a failed scan are
 * not cleared.
 * Byte-order mark: when the file stands at position 0 and its first three
 * bytes are EF BB BF (the UTF-8 byte-order mark), they are skipped and
 * count as consumed; at any other position, and on standard input or a pipe
 * (which cannot report a position), they are ordinary input.
 * Threads: the file is locked (flockfile) from the first read to the end of
 * the call, as fscanf locks it, so a scan sees no read or move of the same
 * file by another thread in between, and scans of one file by several
 * threads each take whole fields.  On glibc no lock is taken while the
 * process has a single thread, as glibc's own fscanf takes none. */
KX_PUBLIC int fscanf_s(FILE *stream, const char *format, ...);

/* fscanf_s with the arguments in a list (`args` is copied, not consumed).
 * The process's standard input is scanned exactly as vscanf_s scans it. */
KX_PUBLIC int vfscanf_s(FILE *stream, const char *format, va_list args);

/* Scans standard input one character at a time, reading nothing beyond
 * what the scan consumes; results as fscanf_s (-1 also when stdin is
 * null). */
KX_PUBLIC int vscanf_s(const char *format, va_list args);

/* The module exports its own mbtowc in place of the C library's
 * (libkxbounds does not), declared exactly as the C library declares it so
 * that both declarations may meet.  Converts the multibyte character of at most `n` bytes at `s` in the
 * current locale, storing it at `pwc` when that is not null.  Returns the
 * number of bytes used, 0 for the null character, and -1 for an invalid or
 * incomplete sequence.  A null `s` returns 0 (no encoding keeps a shift
 * state) and resets nothing.  Each call converts with a state of its own, so
 * it shares nothing with other threads or callers. */
#ifndef KX_LIBC_NOTHROW
#if defined(__THROW)
#define KX_LIBC_NOTHROW __THROW
#else
#define KX_LIBC_NOTHROW
#endif
#endif
int mbtowc(wchar_t *pwc, const char *s, size_t n) KX_LIBC_NOTHROW;

/* The scan record's layout is fixed byte for byte, since outside code
 * builds it; checked in C++ and in C from C11 on. */
#if defined(__cplusplus)
#define KX_LAYOUT_CHECK(condition, text) static_assert(condition, text)
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define KX_LAYOUT_CHECK(condition, text) _Static_assert(condition, text)
#endif
#if defined(KX_LAYOUT_CHECK)
KX_LAYOUT_CHECK(sizeof(SecScanStream) == 48, "SecScanStream is 48 bytes");
KX_LAYOUT_CHECK(offsetof(SecScanStream, remaining) == 4, "remaining at 4");
KX_LAYOUT_CHECK(offsetof(SecScanStream, cursor) == 8, "cursor at 8");
KX_LAYOUT_CHECK(offsetof(SecScanStream, block) == 16, "block at 16");
KX_LAYOUT_CHECK(offsetof(SecScanStream, file) == 24, "file at 24");
KX_LAYOUT_CHECK(offsetof(SecScanStream, startPos) == 32, "startPos at 32");
KX_LAYOUT_CHECK(offsetof(SecScanStream, taken) == 40, "taken at 40");
#undef KX_LAYOUT_CHECK
#endif

/* -------------------------------------------------------- formatted input end */

/* ------------------------------------------------------------ size checks */

/* Under _FORTIFY_SOURCE (1 or more, with optimisation, as the C library's
 * own checks need), the fill, copy, concatenation and print functions check
 * the stated size against the size of the destination object wherever the
 * compiler can see it: an array, a variable, a block from malloc or from any
 * function marked alloc_size.  A stated size larger than the object is
 * refused, and nothing past the object is written:
 *   fills              RC_RANGE_CLEARED, every byte of the object set to the
 *                      fill byte, as for a count above the object's size;
 *   copies             RC_RANGE_CLEARED, every byte of the object set to 0,
 *                      likewise;
 *   strncat_s          RC_RANGE_CLEARED, the object's first byte set to 0;
 *   print functions    -1, nothing written, as for a size above MAX_STR_LEN;
 * an object of 0 bytes, or one larger than the function's limit, gives
 * RC_RANGE with nothing written.  Where both sizes are constants the
 * compiler also warns (an error under -Werror).  Where the object's size is
 * unknown the checks fold away and the call is what it is without them.
 * The checks are inline code in the caller over the same exported
 * functions; the library exports nothing for them.  The fills, copies and
 * strncat_s are inline definitions of the same names, the print functions
 * macros of the same names, since only a macro hands on a variable argument
 * list without a further call; (snprintf_s)(...) calls a print function
 * without the check.  KX_BOUNDS_NO_FORTIFY, defined before the header,
 * leaves the checks out. */
#if defined(_FORTIFY_SOURCE) && _FORTIFY_SOURCE > 0 && defined(__OPTIMIZE__) && defined(__GNUC__) && \
    !defined(KX_BOUNDS_NO_FORTIFY)

/* The object's size as the C library's own checks take it: at run time
 * where the compiler can follow it there (a block of malloc(n)), else only
 * where it is a constant.  Fills and copies take the whole object from the
 * pointer on; strings and print functions, from level 2, the innermost
 * member that holds it, as the C library's string functions do. */
#if defined(__has_builtin)
#if __has_builtin(__builtin_dynamic_object_size)
#define KX_OBJECT_SIZE(pointer, type) __builtin_dynamic_object_size(pointer, type)
#endif
#endif
#if !defined(KX_OBJECT_SIZE)
#define KX_OBJECT_SIZE(pointer, type) __builtin_object_size(pointer, type)
#endif
#if _FORTIFY_SOURCE > 1
#define KX_STRING_OBJECT_SIZE(pointer) KX_OBJECT_SIZE(pointer, 1)
#else
#define KX_STRING_OBJECT_SIZE(pointer) KX_OBJECT_SIZE(pointer, 0)
#endif
#define KX_UNKNOWN_SIZE ((size_t)-1)

/* The exported function under a second name: the symbol `name` (ELF
 * symbols carry no prefix). */
#define KX_SYMBOL(name) __asm__(name)

#if defined(__has_attribute)
#if __has_attribute(__artificial__)
#define KX_CHECK_ARTIFICIAL __attribute__((__artificial__))
#endif
#endif
#if !defined(KX_CHECK_ARTIFICIAL)
#define KX_CHECK_ARTIFICIAL
#endif
/* The checked definitions are inline only and never emitted, so the
 * exported function stays the one definition of its name, with the exported
 * address.  g++ and gcc take them as inline definitions of the same
 * functions.  clang will not inline a definition that calls its own symbol,
 * so there they are overloads of the same names that take the object's size
 * from the caller, which clang prefers to the plain declarations. */
#if defined(__clang__)
#define KX_CHECK_INLINE static __inline__ __attribute__((__always_inline__, __overloadable__)) KX_CHECK_ARTIFICIAL
#if __has_attribute(__pass_dynamic_object_size__)
#define KX_OBJECT_PARAMETER(type) __attribute__((__pass_dynamic_object_size__(type)))
#else
#define KX_OBJECT_PARAMETER(type) __attribute__((__pass_object_size__(type)))
#endif
#else
#define KX_CHECK_INLINE \
    extern __inline__ __attribute__((__always_inline__, __gnu_inline__)) KX_CHECK_ARTIFICIAL
#define KX_OBJECT_PARAMETER(type)
#endif

/* clang's own attributes, which -pedantic would call extensions. */
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wgcc-compat"
#endif

/* The compile-time warning.  clang tests the condition at the call itself;
 * gcc warns at a call of the exported function under a name that carries
 * the warning, made only where both sizes are constants. */
#if defined(__clang__)
#define KX_WARN_IF(condition, text) __attribute__((__diagnose_if__(condition, text, "warning")))
#define KX_WARNING_NAME(declaration, text)
#define KX_REFUSE(stated, object, warned, plain) (plain)
#else
#define KX_WARN_IF(condition, text)
#define KX_WARNING_NAME(declaration, text) declaration __attribute__((__warning__(text)));
#define KX_REFUSE(stated, object, warned, plain) \
    (__builtin_constant_p(stated) && __builtin_constant_p(object) ? (warned) : (plain))
#endif

#define KX_ABOVE_OBJECT_TEXT(name) name ": the stated size is larger than the destination object"

/* One checked fill or copy.  `Type` is the type of the fill value or
 * source argument, `sourceName` its name, and `refusedSource` what the
 * refusal passes for it (the fill value itself; for a copy any source that
 * is not null, so that the refusal is told apart by its count alone). */
#define KX_CHECKED_BLOCK_FUNCTION(name, Type, sourceName, refusedSource)                                       \
    extern int SecExported_##name(void *dest, size_t destSize, Type sourceName, size_t count) KX_SYMBOL(#name); \
    KX_WARNING_NAME(extern int SecAboveObject_##name(void *dest, size_t destSize, Type sourceName, size_t count) \
                        KX_SYMBOL(#name),                                                                      \
                    KX_ABOVE_OBJECT_TEXT(#name))                                                               \
    KX_CHECK_INLINE int name(void *const dest KX_OBJECT_PARAMETER(0), size_t destSize, Type sourceName,       \
                             size_t count)                                                                     \
        KX_WARN_IF(destSize > __builtin_object_size(dest, 0), KX_ABOVE_OBJECT_TEXT(#name))                    \
    {                                                                                                          \
        const size_t object = KX_OBJECT_SIZE(dest, 0);                                                         \
        if (destSize > object) {                                                                               \
            return KX_REFUSE(destSize, object, SecAboveObject_##name(dest, object, refusedSource, object + 1),   \
                             SecExported_##name(dest, object, refusedSource, object + 1));                      \
        }                                                                                                      \
        return SecExported_##name(dest, destSize, sourceName, count);                                           \
    }

KX_CHECKED_BLOCK_FUNCTION(memset_s, int, c, c)
KX_CHECKED_BLOCK_FUNCTION(memset_sOptAsm, int, c, c)
KX_CHECKED_BLOCK_FUNCTION(memset_sOptTc, int, c, c)
KX_CHECKED_BLOCK_FUNCTION(memcpy_s, const void *, src, "")
KX_CHECKED_BLOCK_FUNCTION(memcpy_sOptAsm, const void *, src, "")
KX_CHECKED_BLOCK_FUNCTION(memcpy_sOptTc, const void *, src, "")

/* The refusal is a count above MAX_STR_LEN, which is refused before either
 * string is read. */
extern int SecExported_strncat_s(char *dest, size_t destSize, const char *src, size_t count)
    KX_SYMBOL("strncat_s");
KX_WARNING_NAME(extern int SecAboveObject_strncat_s(char *dest, size_t destSize, const char *src, size_t count)
                    KX_SYMBOL("strncat_s"),
                KX_ABOVE_OBJECT_TEXT("strncat_s"))
KX_CHECK_INLINE int strncat_s(char *const dest KX_OBJECT_PARAMETER(_FORTIFY_SOURCE > 1), size_t destSize,
                              const char *src, size_t count)
    KX_WARN_IF(destSize > __builtin_object_size(dest, _FORTIFY_SOURCE > 1), KX_ABOVE_OBJECT_TEXT("strncat_s"))
{
    const size_t object = KX_STRING_OBJECT_SIZE(dest);
    if (destSize > object) {
        return KX_REFUSE(destSize, object, SecAboveObject_strncat_s(dest, object, "", KX_UNKNOWN_SIZE),
                         SecExported_strncat_s(dest, object, "", KX_UNKNOWN_SIZE));
    }
    return SecExported_strncat_s(dest, destSize, src, count);
}

/* The print functions: the size handed on is the stated one, or 0 when
 * that is larger than the object, which every print function refuses (-1)
 * without writing, as it refuses any size out of range.  A macro can change
 * the size argument alone if it is to evaluate every argument once and keep
 * the shape of the call (::snprintf_s(...) in C++). */
#if !defined(__clang__)
static __attribute__((__noinline__, __unused__,
                      __warning__("a print function's stated size is larger than the destination object"))) void
SecPrintSizeAboveObject(void)
{
    __asm__ __volatile__("");
}
#define KX_PRINT_WARN(stated, object)                                 \
    if (__builtin_constant_p(stated) && __builtin_constant_p(object)) { \
        SecPrintSizeAboveObject();                                    \
    }
#else
#define KX_PRINT_WARN(stated, object)
#endif
static __inline__ __attribute__((__always_inline__)) KX_CHECK_ARTIFICIAL size_t SecPrintDestSize(size_t destSize,
                                                                                                 size_t object)
    KX_WARN_IF(destSize > object, "a print function's stated size is larger than the destination object")
{
    if (destSize > object) {
        KX_PRINT_WARN(destSize, object)
        return 0;
    }
    return destSize;
}
#define KX_PRINT_DEST_SIZE(dest, destSize) SecPrintDestSize((destSize), KX_STRING_OBJECT_SIZE(dest))

/* Variable arguments in a macro are C99's; C89 callers get them as gcc and
 * clang offer them there. */
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wvariadic-macros"
#endif
#define snprintf_s(dest, destSize, ...) snprintf_s(dest, KX_PRINT_DEST_SIZE(dest, destSize), __VA_ARGS__)
#define vsnprintf_s(dest, destSize, ...) vsnprintf_s(dest, KX_PRINT_DEST_SIZE(dest, destSize), __VA_ARGS__)
#define snprintf_truncated_s(dest, destSize, ...) \
    snprintf_truncated_s(dest, KX_PRINT_DEST_SIZE(dest, destSize), __VA_ARGS__)
#define vsnprintf_truncated_s(dest, destSize, ...) \
    vsnprintf_truncated_s(dest, KX_PRINT_DEST_SIZE(dest, destSize), __VA_ARGS__)
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#undef KX_CHECKED_BLOCK_FUNCTION
#undef KX_ABOVE_OBJECT_TEXT
#undef KX_PRINT_WARN
#undef KX_REFUSE
#undef KX_WARNING_NAME
#undef KX_WARN_IF
#undef KX_OBJECT_PARAMETER
#undef KX_CHECK_INLINE
#undef KX_CHECK_ARTIFICIAL
#undef KX_SYMBOL
#undef KX_UNKNOWN_SIZE

#if defined(__clang__)
#pragma clang diagnostic pop
#endif

#endif /* size checks */

#ifdef __cplusplus
}
#endif

#endif /* KXBOUNDS_H */
