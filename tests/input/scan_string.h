// Scanning a counted string through the engine, as outside code does: a
// string-source record on the stack and SecInputS called with a va_list.
#ifndef KX_TESTS_SCAN_STRING_H
#define KX_TESTS_SCAN_STRING_H

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "kxbounds.h"

// A new string source over the first `length` bytes at `text`.
inline SecScanStream StringSource(const char *text, std::size_t length)
{
    SecScanStream stream = {};
    stream.kind = SCAN_KIND_STRING;
    stream.remaining = static_cast<int>(length);
    stream.cursor = const_cast<char *>(text);
    stream.block = const_cast<char *>(text);
    return stream;
}

// A temporary file that holds `text`, positioned at its start, or null.
inline std::FILE *TemporaryFileHolding(const char *text)
{
    std::FILE *file = std::tmpfile();
    if (file != nullptr) {
        std::fputs(text, file);
        std::rewind(file);
    }
    return file;
}

// A new file source over `file`.
inline SecScanStream FileSource(std::FILE *file)
{
    SecScanStream stream = {};
    stream.kind = SCAN_KIND_FILE;
    stream.file = file;
    return stream;
}

// Scans from a record that the caller keeps, so that it can be looked at
// afterwards or scanned again.
inline int ScanRecord(SecScanStream *stream, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const int result = SecInputS(stream, format, args);
    va_end(args);
    return result;
}

// Scans `length` bytes at `input` (zero bytes included) with `format`.
inline int ScanBytes(const char *input, std::size_t length, const char *format, ...)
{
    SecScanStream stream = StringSource(input, length);
    va_list args;
    va_start(args, format);
    const int result = SecInputS(&stream, format, args);
    va_end(args);
    return result;
}

// Scans the zero-terminated `input` (its terminator not included).
inline int ScanString(const char *input, const char *format, ...)
{
    SecScanStream stream = StringSource(input, std::strlen(input));
    va_list args;
    va_start(args, format);
    const int result = SecInputS(&stream, format, args);
    va_end(args);
    return result;
}

// Scans `input` (zero bytes included) and reports in *rest what the scan
// left unread.
inline int ScanLeaving(std::string *rest, const std::string &input, const char *format, ...)
{
    SecScanStream stream = StringSource(input.data(), input.size());
    va_list args;
    va_start(args, format);
    const int result = SecInputS(&stream, format, args);
    va_end(args);
    rest->assign(stream.cursor, stream.remaining > 0 ? static_cast<std::size_t>(stream.remaining) : 0);
    return result;
}

#endif
