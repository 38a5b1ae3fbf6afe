// The scan entry points: build a stream on the stack, run the engine, and
// fold its two negative results into -1.  Standard input is always read
// one character at a time, even when it comes in as a file, so that an
// interactive scan never waits for a block and nothing is read ahead.
#include <stdarg.h>

#include "kxbounds.h"

namespace {

int SecScanFolded(SecScanStream *stream, const char *format, va_list args)
{
    va_list copy;
    va_copy(copy, args);
    const int result = SecInputS(stream, format, copy);
    va_end(copy);
    return result < 0 ? -1 : result;
}

} // namespace

extern "C" int vscanf_s(const char *format, va_list args)
{
    SecScanStream stream = {};
    stream.kind = SCAN_KIND_STDIN;
    stream.file = stdin;
    if (format == nullptr || stream.file == nullptr) {
        return -1;
    }
    return SecScanFolded(&stream, format, args);
}

namespace {

// A file's scan, reading `args` itself: callers that must keep their list
// pass a copy.
int SecScanFile(FILE *file, const char *format, va_list args)
{
    SecScanStream stream = {};
    stream.kind = SCAN_KIND_FILE;
    stream.file = file;
    const int result = SecInputS(&stream, format, args);
    return result < 0 ? -1 : result;
}

} // namespace

extern "C" int vfscanf_s(FILE *file, const char *format, va_list args)
{
    if (file == nullptr || format == nullptr) {
        return -1;
    }
    if (file == stdin) {
        return vscanf_s(format, args);
    }
    va_list copy;
    va_copy(copy, args);
    const int result = SecScanFile(file, format, copy);
    va_end(copy);
    return result;
}

// The list is fscanf_s's own, so the scan reads it without a copy.
extern "C" int fscanf_s(FILE *file, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    int result = -1;
    if (file != nullptr && format != nullptr) {
        result = file == stdin ? vscanf_s(format, args) : SecScanFile(file, format, args);
    }
    va_end(args);
    return result;
}
