// Fuzz target for the formatted-input engine.  The data gives a format, one
// control byte for each destination that the format takes, and the input.
// A plain walk of the format, written from the directive rules and kept apart
// from the library's decoder, works out what each directive takes from the
// argument list, so that every destination can be an exact-size heap block:
// a text destination holds exactly the elements its size argument states, an
// integer, float or count destination exactly the bytes of its type.  The
// format and the input sit in heap blocks of exactly their bytes (the input
// without a terminator), so a read or write one byte outside any of them is
// reported by the address sanitizer.
//
// Beyond that the scan must give a result in range, leave untouched every
// destination whose stated size it must refuse, and terminate every string
// that it counts as assigned.  When asked, the same scan is made once more
// through vfscanf_s on a stream holding the same bytes, read in blocks as a
// file or, as standard input (the stream is put in `stdin` for the call),
// one character at a time: the results must agree, and the stream must be
// left just after what the string scan consumed.
//
// The same destinations, fresh, are then emptied by SecClearDestBuf: only
// the first element of the first may change, to zero, and it must when the
// first directive is a plain %s.  The input's first characters are decoded
// by mbtowc and encoded again by wctomb, and both must agree with the C
// library's restartable conversions; the scan entry points must refuse null
// arguments.
//
// Data: byte 0 holds options (bit 0: also scan through a stream; bit 1: a
// UTF-8 locale; bit 2: put 1021 spaces in front of the input, so that fields
// cross the file's first block boundary; bits 3 and 4: the stream is a
// file in memory (0), standard input (bit 3 alone), a stream without a
// position, as a pipe (bit 4 alone), or a file with a descriptor (both);
// bit 5: the stream is
// scanned through fscanf_s rather than vfscanf_s; bit 6: SecClearDestBuf
// gets a null input when the input is empty; bit 7: the next byte numbers
// the allocation, fill or copy that fails in each scan, and also gives, for
// a pipe, the byte at which its read fails, and for a file with a
// descriptor, when it is odd, a second scan of it made wide-oriented first),
// then the format up to a zero byte, then the control bytes, then the input.
#include <algorithm>
#include <climits>
#include <clocale>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <sys/mman.h>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

#include "failing_calls.h"
#include "kxbounds.h"
#include "list_calls.h"

namespace {

constexpr size_t kMaxDirectives = 8;
constexpr size_t kMaxSlots = 2 * kMaxDirectives;
constexpr size_t kMaxFormat = 200;
constexpr unsigned char kFill = 0xA5;

enum class DestKind { kText, kWideText, kPlain };

// One destination that the format takes, in argument order.
struct Dest {
    DestKind kind;
    size_t plainBytes;  // kPlain: bytes of the integer, float or count
    bool assigns;       // counts in the result when stored (not %n)
    bool terminated;    // %s and %[: a stored field ends with a zero element
};

// What SecDecodeScanFlag makes of one directive.
struct Decoded {
    bool failed = false;
    size_t end = 0; // index of the conversion character
    unsigned char conv = 0;
    int width = 0;
    bool hasWidth = false;
    bool suppressed = false;
    int charKind = 0;
    int sizeClass = 1;
    bool use64 = false;
};

Decoded Decode(const std::string &format, size_t percent)
{
    Decoded d;
    const auto at = [&format](size_t i) -> unsigned char {
        return i < format.size() ? static_cast<unsigned char>(format[i]) : 0;
    };
    size_t i = percent + 1;
    for (;;) {
        const unsigned char c = at(i);
        if (c >= '0' && c <= '9') {
            if (d.width > 21474836) {
                d.failed = true;
                return d;
            }
            d.width = d.width * 10 + (c - '0');
            d.hasWidth = true;
            ++i;
            continue;
        }
        switch (c) {
        case '*':
            d.suppressed = true;
            ++i;
            continue;
        case 'F':
        case 'N':
            ++i;
            continue;
        case 'h':
            d.charKind = -1;
            --d.sizeClass;
            ++i;
            continue;
        case 'l':
            if (at(i + 1) == 'l') {
                i += 2;
                d.sizeClass = 3;
                d.use64 = true;
            } else {
                ++i;
                d.sizeClass = 2;
                d.use64 = true;
                d.charKind = 1;
            }
            continue;
        case 'L':
        case 'j':
        case 'q':
        case 't':
        case 'z':
            d.sizeClass = 3;
            d.use64 = true;
            ++i;
            continue;
        case 'w':
            d.charKind = 1;
            ++i;
            continue;
        case 'I':
            if (at(i + 1) == '6' && at(i + 2) == '4') {
                d.use64 = true;
                i += 3;
                continue;
            }
            if (at(i + 1) == '3' && at(i + 2) == '2') {
                i += 3;
                continue;
            }
            d.use64 = true;
            if (at(i + 1) != 0 && std::strchr("dioxX", at(i + 1)) != nullptr) {
                ++i;
            }
            d.end = i;
            d.conv = at(i);
            return d;
        default:
            d.end = i;
            d.conv = c;
            return d;
        }
    }
}

// The index of the ']' that closes the set opened at `open`, or 0 when the
// format ends first.
size_t SetClose(const std::string &format, size_t open)
{
    const auto at = [&format](size_t i) -> unsigned char {
        return i < format.size() ? static_cast<unsigned char>(format[i]) : 0;
    };
    size_t i = open + 1;
    if (at(i) == '^') {
        ++i;
    }
    bool havePrevious = false;
    unsigned char previous = 0;
    if (at(i) == ']') {
        havePrevious = true;
        previous = ']';
        ++i;
    }
    for (;;) {
        const unsigned char c = at(i);
        if (c == 0) {
            return 0;
        }
        if (c == ']') {
            return i;
        }
        if (c == '-' && havePrevious && at(i + 1) != ']' && at(i + 1) != 0) {
            const unsigned char end = at(i + 1);
            havePrevious = !(previous < end);
            previous = end;
            i += 2;
            continue;
        }
        havePrevious = true;
        previous = c;
        ++i;
    }
}

size_t IntegerBytes(const Decoded &d)
{
    if (d.use64) {
        return 8;
    }
    return d.sizeClass >= 1 ? 4 : d.sizeClass == 0 ? 2 : 1;
}

// Walks `format` as the engine does, assuming every directive completes, and
// lists the destinations in the order the engine takes them.  Cuts the format
// before a ninth directive.  Stops where the engine always stops.
std::vector<Dest> PlanDestinations(std::string &format)
{
    std::vector<Dest> dests;
    size_t directives = 0;
    size_t i = 0;
    while (i < format.size()) {
        if (format[i] != '%') {
            ++i;
            continue;
        }
        if (directives == kMaxDirectives) {
            format.resize(i);
            break;
        }
        ++directives;
        Decoded d = Decode(format, i);
        if (d.failed || (d.hasWidth && d.width == 0) || d.conv == 0) {
            break;
        }
        if (d.charKind == 0) {
            d.charKind = d.conv == 'C' || d.conv == 'S' ? 1 : -1;
        }
        const unsigned char conv = d.conv | 0x20;
        const DestKind text = d.charKind == 1 ? DestKind::kWideText : DestKind::kText;
        i = d.end + 1;
        switch (conv) {
        case 'c':
        case 's':
            if (!d.suppressed) {
                dests.push_back({text, 0, true, conv == 's'});
            }
            continue;
        case '{': {
            if (!d.suppressed) {
                dests.push_back({text, 0, true, true});
            }
            const size_t close = d.conv == '{' ? 0 : SetClose(format, d.end);
            if (close == 0) {
                return dests;
            }
            i = close + 1;
            continue;
        }
        case 'd':
        case 'i':
        case 'o':
        case 'u':
        case 'x':
            if (!d.suppressed) {
                dests.push_back({DestKind::kPlain, IntegerBytes(d), true, false});
            }
            continue;
        case 'p':
            if (!d.suppressed) {
                dests.push_back({DestKind::kPlain, 8, true, false});
            }
            continue;
        case 'e':
        case 'f':
        case 'g': {
            const size_t bytes = d.sizeClass == 3 ? sizeof(long double) : d.sizeClass == 2 ? sizeof(double) : sizeof(float);
            if (!d.suppressed) {
                dests.push_back({DestKind::kPlain, bytes, true, false});
            }
            continue;
        }
        case 'n': {
            const size_t bytes = d.sizeClass >= 2 ? 8 : d.sizeClass == 1 ? 4 : d.sizeClass == 0 ? 2 : 1;
            if (!d.suppressed) {
                dests.push_back({DestKind::kPlain, bytes, false, false});
            }
            continue;
        }
        default:
            continue; // a literal match
        }
    }
    return dests;
}

// A destination block and the size argument stated for it.
struct Block {
    unsigned char *data = nullptr;
    size_t bytes = 0;
    unsigned statedSize = 0; // text destinations, in elements
    bool refused = false;    // a size the engine must refuse: nothing written
};

struct Blocks {
    std::vector<Block> blocks;
    Blocks() = default;
    Blocks(Blocks &&) = default;
    Blocks(const Blocks &) = delete;
    Blocks &operator=(const Blocks &) = delete;
    ~Blocks()
    {
        for (Block &b : blocks) {
            std::free(b.data);
        }
    }
};

unsigned char *Allocate(size_t bytes)
{
    auto *p = static_cast<unsigned char *>(std::malloc(bytes == 0 ? 1 : bytes));
    if (p == nullptr) {
        std::abort();
    }
    std::memset(p, kFill, bytes);
    return p;
}

// Control byte: 0xFF a null pointer; for text destinations 0xFE a size of 0,
// 0xFD a size above the limit, 0xFC a size of 70000, anything else a size of
// 1 to 70.
void MakeBlocks(const std::vector<Dest> &dests, const std::vector<unsigned char> &controls, Blocks &out)
{
    for (size_t i = 0; i < dests.size(); ++i) {
        const Dest &dest = dests[i];
        const unsigned char control = controls[i];
        Block b;
        if (control == 0xFF) {
            out.blocks.push_back(b);
            continue;
        }
        if (dest.kind == DestKind::kPlain) {
            b.bytes = dest.plainBytes;
        } else {
            const size_t element = dest.kind == DestKind::kWideText ? sizeof(wchar_t) : 1;
            const size_t limit = dest.kind == DestKind::kWideText ? MAX_WIDE_STR_LEN : MAX_STR_LEN;
            if (control == 0xFE) {
                b.statedSize = 0;
                b.refused = true;
            } else if (control == 0xFD) {
                b.statedSize = static_cast<unsigned>(limit + 1);
                b.refused = true;
            } else if (control == 0xFC) {
                b.statedSize = 70000;
            } else {
                b.statedSize = 1 + control % 70;
            }
            // A refused size gets one element, which must stay as it is.
            b.bytes = (b.refused ? 1 : b.statedSize) * element;
        }
        b.data = Allocate(b.bytes);
        out.blocks.push_back(b);
    }
}

// The argument list: every destination's pointer, and after each text
// destination its size.  All slots are passed as pointer-sized values; on the
// little-endian LP64 targets that this runs on, the engine's read of an
// unsigned int from a slot takes the low half of what was passed.
struct Slots {
    void *value[kMaxSlots] = {};
};

Slots MakeSlots(const std::vector<Dest> &dests, const Blocks &blocks)
{
    Slots slots;
    size_t at = 0;
    for (size_t i = 0; i < dests.size(); ++i) {
        slots.value[at++] = blocks.blocks[i].data;
        if (dests[i].kind != DestKind::kPlain) {
            slots.value[at++] = reinterpret_cast<void *>(static_cast<uintptr_t>(blocks.blocks[i].statedSize));
        }
    }
    return slots;
}

int ScanString(SecScanStream *stream, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const int result = SecInputS(stream, format, args);
    va_end(args);
    return result;
}

// A stream over the input that has no position, as a pipe: reads only.
// The read at byte `failAt`, if the input reaches it, fails once.
struct PipeSource {
    const char *bytes;
    size_t size;
    size_t at;
    size_t failAt;
    bool failed;
};

ssize_t ReadPipe(void *cookie, char *to, size_t wanted)
{
    auto *source = static_cast<PipeSource *>(cookie);
    if (!source->failed && source->at == source->failAt) {
        source->failed = true;
        errno = EIO;
        return -1;
    }
    const size_t end = !source->failed && source->failAt < source->size ? source->failAt : source->size;
    const size_t left = end - source->at;
    const size_t n = wanted < left ? wanted : left;
    std::memcpy(to, source->bytes + source->at, n);
    source->at += n;
    return static_cast<ssize_t>(n);
}

FILE *OpenPipe(PipeSource *source)
{
    cookie_io_functions_t functions = {};
    functions.read = ReadPipe;
    return fopencookie(source, "r", functions);
}

// A file with a descriptor, in memory, holding the bytes; null when the
// system has no such files.  Unless `fresh`, it is being read already.
FILE *OpenDescriptorFile(const char *bytes, size_t size, bool fresh = false)
{
    const int fd = memfd_create("scan-input", 0);
    if (fd < 0) {
        return nullptr;
    }
    if (write(fd, bytes, size) != static_cast<ssize_t>(size) || lseek(fd, 0, SEEK_SET) != 0) {
        close(fd);
        return nullptr;
    }
    FILE *file = fdopen(fd, "r");
    if (file == nullptr) {
        close(fd);
        return nullptr;
    }
    if (fresh) {
        return file;
    }
    // A file being read already: its buffer is filled, its position is
    // still 0.
    const int c = std::fgetc(file);
    if (c != EOF) {
        std::ungetc(c, file);
    }
    return file;
}

#define KX_SLOTS(s)                                                                                          \
    (s).value[0], (s).value[1], (s).value[2], (s).value[3], (s).value[4], (s).value[5], (s).value[6],        \
        (s).value[7], (s).value[8], (s).value[9], (s).value[10], (s).value[11], (s).value[12], (s).value[13], \
        (s).value[14], (s).value[15]

[[noreturn]] void Fail(const char *what, const std::string &format, size_t index)
{
    std::fprintf(stderr, "scan of format \"%s\": %s (destination %zu)\n", format.c_str(), what, index);
    std::abort();
}

// The checks that need no second scan.
void CheckScan(int result, const std::vector<Dest> &dests, const Blocks &blocks, const std::string &format)
{
    int assigning = 0;
    for (const Dest &dest : dests) {
        assigning += dest.assigns ? 1 : 0;
    }
    if (result < SCAN_ERROR || result > assigning) {
        Fail("result out of range", format, 0);
    }
    // The assigned fields are the first `result` assigning destinations.
    int assigned = 0;
    for (size_t i = 0; i < dests.size(); ++i) {
        const Dest &dest = dests[i];
        const Block &b = blocks.blocks[i];
        for (size_t byte = 0; b.refused && byte < b.bytes; ++byte) {
            if (b.data[byte] != kFill) {
                Fail("a refused destination was written", format, i);
            }
        }
        if (!dest.assigns) {
            continue;
        }
        if (assigned < result && dest.terminated && b.data != nullptr) {
            bool found = false;
            if (dest.kind == DestKind::kWideText) {
                for (size_t e = 0; e < b.statedSize && !found; ++e) {
                    wchar_t w;
                    std::memcpy(&w, b.data + e * sizeof w, sizeof w);
                    found = w == 0;
                }
            } else {
                found = std::memchr(b.data, 0, b.statedSize) != nullptr;
            }
            if (!found) {
                Fail("an assigned string has no terminator", format, i);
            }
        }
        ++assigned;
    }
}

// SecClearDestBuf on fresh destinations: it may write one zero element at
// the start of the first destination and nothing else, and a plain first
// %s with a size and a pointer is always emptied.
void CheckClear(const std::vector<Dest> &dests, const std::vector<unsigned char> &controls,
                const std::string &format, const char *formatBlock, const char *input)
{
    Blocks blocks;
    MakeBlocks(dests, controls, blocks);
    const Slots slots = MakeSlots(dests, blocks);
    CallSecClearDestBuf(input, formatBlock, KX_SLOTS(slots));
    for (size_t i = 0; i < dests.size(); ++i) {
        const Block &b = blocks.blocks[i];
        size_t from = 0;
        if (i == 0 && b.data != nullptr && dests[0].kind != DestKind::kPlain) {
            const size_t element = dests[0].kind == DestKind::kWideText ? sizeof(wchar_t) : 1;
            const bool emptied = std::all_of(b.data, b.data + element, [](unsigned char c) { return c == 0; });
            if (emptied || b.data[0] == kFill) {
                from = emptied ? element : 0;
            }
            const size_t percent = format.find('%');
            const Decoded first = Decode(format, percent);
            const bool plainString = !first.failed && !first.suppressed && (first.conv == 's' || first.conv == 'S');
            if (plainString && b.statedSize != 0 && !emptied) {
                Fail("SecClearDestBuf left a first %s as it was", format, 0);
            }
        }
        for (size_t byte = from; byte < b.bytes; ++byte) {
            if (b.data[byte] != kFill) {
                Fail("SecClearDestBuf wrote past the first element of the first destination", format, i);
            }
        }
    }
}

// mbtowc and wctomb against the C library's restartable conversions, on the
// input's first characters; neither reads past the bytes it is given.
void CheckMultibyte(const char *bytes, size_t size)
{
    if (mbtowc(nullptr, nullptr, 0) != 0 || wctomb(nullptr, L'a') != 0) {
        Fail("a null string does not answer 0", "", 0);
    }
    size_t at = 0;
    for (int step = 0; step < 8 && at < size; ++step) {
        const size_t n = size - at < 4 ? size - at : 4;
        wchar_t got = L'?';
        wchar_t wanted = L'?';
        std::mbstate_t state = {};
        const size_t used = std::mbrtowc(&wanted, bytes + at, n, &state);
        const int expected = used == static_cast<size_t>(-1) || used == static_cast<size_t>(-2) ? -1 : static_cast<int>(used);
        if (mbtowc(&got, bytes + at, n) != expected || (expected >= 0 && got != wanted) ||
            mbtowc(nullptr, bytes + at, n) != expected) {
            Fail("mbtowc differs from mbrtowc", "", at);
        }
        if (expected > 0) {
            char mine[MB_LEN_MAX];
            char theirs[MB_LEN_MAX];
            std::mbstate_t encodeState = {};
            const size_t length = std::wcrtomb(theirs, got, &encodeState);
            if (wctomb(mine, got) != static_cast<int>(length) || std::memcmp(mine, theirs, length) != 0) {
                Fail("wctomb differs from wcrtomb", "", at);
            }
        }
        at += expected > 0 ? static_cast<size_t>(expected) : 1;
    }
    char out[MB_LEN_MAX];
    std::mbstate_t state = {};
    const wchar_t surrogate = static_cast<wchar_t>(0xD800 + size % 0x800);
    if (wctomb(out, surrogate) != static_cast<int>(std::wcrtomb(out, surrogate, &state))) {
        Fail("wctomb differs from wcrtomb on a character without a form", "", 0);
    }
}

// Every scan entry point refuses a null stream or format with -1 and reads
// nothing.
void CheckRefusals(const char *format)
{
    FILE *const savedStdin = stdin;
    const bool refused = fscanf_s(nullptr, format) == -1 && fscanf_s(savedStdin, nullptr) == -1 &&
                         CallVfscanfS(nullptr, format) == -1 && CallVscanfS(nullptr) == -1 &&
                         (stdin = nullptr, CallVscanfS(format) == -1);
    stdin = savedStdin;
    if (!refused) {
        Fail("a null stream or format was not refused", format, 0);
    }
}

// What one input's scans share.
struct ScanRun {
    const std::string &format;
    const char *formatBlock;
    const std::vector<Dest> &dests;
    const std::vector<unsigned char> &controls;
    int failingCall;
};

// A scan of the input's bytes from `start` to `end` through a string source.
struct StringScan {
    int result;
    Blocks blocks;
    size_t start;
    size_t consumed;   // bytes consumed from `start`
    bool untouched;    // nothing read at all
};

StringScan ScanStringAt(const ScanRun &run, char *input, size_t start, size_t end)
{
    StringScan scan;
    MakeBlocks(run.dests, run.controls, scan.blocks);
    const Slots slots = MakeSlots(run.dests, scan.blocks);
    SecScanStream stream = {};
    stream.kind = SCAN_KIND_STRING;
    stream.remaining = static_cast<int>(end - start);
    stream.cursor = input + start;
    stream.block = input + start;
    kxfuzz::FailCall(run.failingCall);
    scan.result = ScanString(&stream, run.formatBlock, KX_SLOTS(slots));
    kxfuzz::FailCall(-1);
    CheckScan(scan.result, run.dests, scan.blocks, run.format);
    // The cursor stands just after what was consumed, or at most one step
    // past the end after end of input.
    scan.start = start;
    scan.consumed = static_cast<size_t>(stream.cursor - (input + start));
    if (scan.consumed > end - start) {
        scan.consumed = end - start;
    }
    scan.untouched = stream.remaining == static_cast<int>(end - start) && scan.consumed == 0;
    return scan;
}

// The same scan through `file`, which stands where the string scan started
// (or at 0 before a byte-order mark that the string scan skips): the result
// and every stored byte must agree, and the file must be left just after
// what the string scan consumed.  A scan that reads nothing reads no block
// either, and then no mark is dropped.  A pipe's position is told by what
// is left to read of its `pipeSize` bytes.
void CompareFileScan(const ScanRun &run, FILE *file, bool variadic, const StringScan &expected, size_t pipeSize)
{
    Blocks blocks;
    MakeBlocks(run.dests, run.controls, blocks);
    const Slots slots = MakeSlots(run.dests, blocks);
    const long before = pipeSize != 0 ? 0 : std::ftell(file);
    kxfuzz::FailCall(run.failingCall);
    const int result = variadic ? fscanf_s(file, run.formatBlock, KX_SLOTS(slots))
                                : CallVfscanfS(file, run.formatBlock, KX_SLOTS(slots));
    kxfuzz::FailCall(-1);
    if (result != (expected.result < 0 ? -1 : expected.result)) {
        std::fprintf(stderr, "stream result %d, string result %d\n", result, expected.result);
        Fail("the stream scan gives another result", run.format, 0);
    }
    for (size_t i = 0; i < run.dests.size(); ++i) {
        const Block &s = expected.blocks.blocks[i];
        const Block &f = blocks.blocks[i];
        if (s.bytes != 0 && std::memcmp(s.data, f.data, s.bytes) != 0) {
            Fail("the stream scan stores other bytes", run.format, i);
        }
    }
    // Byte orientation, as the C library's byte input gives it.
    if (fwide(file, 0) >= 0) {
        Fail("the stream scan leaves the file without byte orientation", run.format, 0);
    }
    long position = std::ftell(file);
    if (pipeSize != 0) {
        // What is left, past a read failure that the scan did not meet.
        position = static_cast<long>(pipeSize);
        for (int tries = 0; tries < 2; ++tries) {
            while (std::fgetc(file) != EOF) {
                --position;
            }
            std::clearerr(file);
        }
    }
    const auto wanted = static_cast<long>(expected.start + expected.consumed);
    if (position != wanted && !(expected.untouched && position == before)) {
        std::fprintf(stderr, "stream left at %ld, string scan consumed up to %ld\n", position, wanted);
        Fail("the stream is not left after what was consumed", run.format, 0);
    }
}

// White space in the format never fails: at the end of the input it is
// matched all the same, so the %n after it counts the white space that
// the input begins with.  The result is -1 when nothing but white space
// was there to read.
void CheckSpaceThenCount(char *input, size_t size)
{
    size_t spaces = 0;
    while (spaces < size && (input[spaces] == ' ' || (input[spaces] >= '\t' && input[spaces] <= '\r'))) {
        ++spaces;
    }
    SecScanStream stream = {};
    stream.kind = SCAN_KIND_STRING;
    stream.remaining = static_cast<int>(size);
    stream.cursor = input;
    stream.block = input;
    int count = -1;
    const int result = ScanString(&stream, " %n", &count);
    if (count != static_cast<int>(spaces) || result != (spaces == size ? SCAN_INPUT_END : 0)) {
        Fail("%n after white space counts another number", " %n", 0);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1) {
        return 0;
    }
    const unsigned char options = data[0];
    size_t at = 1;
    int failingCall = -1;
    if ((options & 128) != 0 && at < size) {
        failingCall = data[at++];
    }
    std::string format;
    while (at < size && data[at] != 0 && format.size() < kMaxFormat) {
        format.push_back(static_cast<char>(data[at++]));
    }
    while (at < size && data[at] != 0) {
        ++at;
    }
    if (at < size) {
        ++at; // the zero byte
    }
    const std::vector<Dest> dests = PlanDestinations(format);
    std::vector<unsigned char> controls(dests.size(), 0);
    for (unsigned char &control : controls) {
        if (at < size) {
            control = data[at++];
        }
    }
    std::string input(reinterpret_cast<const char *>(data + at), size - at);
    if (options & 4) {
        input.insert(0, 1021, ' ');
    }

    std::setlocale(LC_ALL, (options & 2) ? "C.UTF-8" : "C");

    // The format and the input in blocks of exactly their bytes.
    char *formatBlock = static_cast<char *>(std::malloc(format.size() + 1));
    // An empty input gets a block of no bytes: not one may be read.
    char *inputBlock = static_cast<char *>(std::malloc(input.size()));
    if (formatBlock == nullptr || (inputBlock == nullptr && !input.empty())) {
        std::abort();
    }
    std::memcpy(formatBlock, format.c_str(), format.size() + 1);
    if (!input.empty()) {
        std::memcpy(inputBlock, input.data(), input.size());
    }

    // A file from position 0 drops a leading byte-order mark (standard input
    // does not); the string scan that it is compared with starts after it.
    // A stream without a position is read as standard input is.
    const bool viaStream = (options & 1) != 0;
    const bool viaStdin = (options & 24) == 8;
    const bool viaPipe = (options & 24) == 16;
    const bool viaDescriptor = (options & 24) == 24;
    const bool mark = input.size() >= 3 && std::memcmp(input.data(), "\xEF\xBB\xBF", 3) == 0;
    const size_t skipped = viaStream && !viaStdin && !viaPipe && mark ? 3 : 0;

    const ScanRun run = {format, formatBlock, dests, controls, failingCall};
    const StringScan first = ScanStringAt(run, inputBlock, skipped, input.size());

    if (viaStream && !input.empty()) {
        // A pipe whose read at some byte fails: the scan ends there, as a
        // string scan of the bytes before it ends.
        const bool failingRead = viaPipe && failingCall >= 0;
        const size_t failAt = failingRead ? static_cast<size_t>(failingCall) % (input.size() + 1) : SIZE_MAX;
        PipeSource pipe = {inputBlock, input.size(), 0, failAt, false};
        const StringScan cut = failingRead ? ScanStringAt(run, inputBlock, 0, failAt) : StringScan{};
        FILE *file = viaPipe         ? OpenPipe(&pipe)
                     : viaDescriptor ? OpenDescriptorFile(inputBlock, input.size())
                                     : fmemopen(inputBlock, input.size(), "r");
        if (file != nullptr) {
            FILE *const savedStdin = stdin;
            if (viaStdin) {
                stdin = file;
            }
            const bool variadic = (options & 32) != 0;
            CompareFileScan(run, file, variadic, failingRead ? cut : first, viaPipe ? input.size() : 0);
            stdin = savedStdin;
            // A file scanned again goes on where the first scan left it.
            const long position = std::ftell(file);
            if (viaDescriptor && position > 0 && static_cast<size_t>(position) < input.size()) {
                const StringScan second = ScanStringAt(run, inputBlock, static_cast<size_t>(position), input.size());
                CompareFileScan(run, file, variadic, second, 0);
            }
            std::fclose(file);
        }
    }

    // A wide-oriented file, its first wide character read, is refused
    // without a byte read or a field stored: what a twin file gives to the
    // wide reader next, it gives too.
    if (viaStream && viaDescriptor && failingCall >= 0 && (failingCall & 1) != 0) {
        FILE *file = OpenDescriptorFile(inputBlock, input.size(), true);
        FILE *twin = OpenDescriptorFile(inputBlock, input.size(), true);
        if (file != nullptr && twin != nullptr && fwide(file, 1) > 0 && fwide(twin, 1) > 0) {
            (void)std::fgetwc(file);
            (void)std::fgetwc(twin);
            Blocks blocks;
            MakeBlocks(dests, controls, blocks);
            Blocks untouched;
            MakeBlocks(dests, controls, untouched);
            const Slots slots = MakeSlots(dests, blocks);
            if (fscanf_s(file, formatBlock, KX_SLOTS(slots)) != -1) {
                Fail("a wide-oriented file is scanned", format, 0);
            }
            for (size_t i = 0; i < dests.size(); ++i) {
                const Block &b = blocks.blocks[i];
                if (b.bytes != 0 && std::memcmp(b.data, untouched.blocks[i].data, b.bytes) != 0) {
                    Fail("a wide-oriented file's scan stores", format, i);
                }
            }
            for (;;) {
                const wint_t got = std::fgetwc(file);
                if (got != std::fgetwc(twin)) {
                    Fail("a wide-oriented file's scan reads", format, 0);
                }
                if (got == WEOF) {
                    break;
                }
            }
        }
        for (FILE *opened : {file, twin}) {
            if (opened != nullptr) {
                std::fclose(opened);
            }
        }
    }

    CheckSpaceThenCount(inputBlock, input.size());

    // A record of no kind is at its end from the start: nothing is assigned.
    Blocks emptyBlocks;
    MakeBlocks(dests, controls, emptyBlocks);
    const Slots emptySlots = MakeSlots(dests, emptyBlocks);
    SecScanStream empty = {};
    empty.remaining = input.size() % 2 != 0 ? INT_MIN : 0;
    const int emptyResult = ScanString(&empty, formatBlock, KX_SLOTS(emptySlots));
    CheckScan(emptyResult, dests, emptyBlocks, format);
    if (emptyResult > 0) {
        Fail("a record of no kind assigned a field", format, 0);
    }

    CheckClear(dests, controls, format, formatBlock,
               !input.empty() ? inputBlock : (options & 64) != 0 ? nullptr : "");
    CheckMultibyte(inputBlock, input.size());
    CheckRefusals(formatBlock);

    std::free(formatBlock);
    std::free(inputBlock);
    return 0;
}
