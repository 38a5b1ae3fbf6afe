// The engine on a string source, built as any caller of the engine builds
// one: the module's counterpart of sscanf, which the module itself does not
// carry.  The count of characters is taken here, as sscanf takes it.
#include <cstdarg>
#include <cstring>

#include "kxbounds.h"
#include "timed_scans.h"

namespace kxbench {

int scanString(const char *text, const char *format, ...)
{
    SecScanStream stream = {};
    stream.kind = SCAN_KIND_STRING;
    stream.remaining = static_cast<int>(std::strlen(text));
    // The engine only reads through the record; its fields are not const
    // because a file source's block is the engine's own.
    stream.cursor = const_cast<char *>(text);
    stream.block = stream.cursor;
    va_list args;
    va_start(args, format);
    const int result = SecInputS(&stream, format, args);
    va_end(args);
    return result;
}

} // namespace kxbench
