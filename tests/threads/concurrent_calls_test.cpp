// Eight threads call every public function at once, each on buffers, files
// and device records of its own, and check every result.  The values that
// each call works on are drawn from the thread's number and the round, so a
// buffer, state or cache kept anywhere in the library for all callers shows
// up as a wrong result here, and as a data race under ThreadSanitizer.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <hardware/hardware.h>

#include "guarded_buffer.h"
#include "kx_display_device.h"
#include "kxbounds.h"
#include "list_calls.h"
#include "scan_string.h"
#include "seeded_random.h"

namespace {

constexpr int kThreads = 8;
constexpr int kRounds = 2000;
constexpr int kOpenFailed = -22;

// The platform log of each thread: the module's failures land in the sink
// of the thread that made the failing call.
thread_local std::vector<std::string> t_log;

} // namespace

extern "C" int __android_log_print(int, const char *, const char *fmt, ...)
{
    // Keeps the format itself, unexpanded, so Display can compare an entry with a literal. A null
    // format is replaced by a text because a std::string cannot be built from null.
    t_log.emplace_back(fmt != nullptr ? fmt : "(null format)");
    return 1;
}

namespace {

// The first failed check of one thread; a thread stops at its first.
struct Verdict {
    // Empty as long as every check has passed; the test reads it that way after the join.
    std::string failure;
    // Counts passed and failed checks alike, so the test can tell a thread that did its work from
    // one that ended early without a failure.
    long checks = 0;
};

// Usable only in a function that returns bool, since a failed check returns false from it. The
// condition is evaluated once, so it may contain the call under test. Failures are stored rather
// than raised, which leaves the googletest assertions to the main thread.
#define KX_CHECK(verdict, condition, what)                                              \
    do {                                                                                \
        ++(verdict).checks;                                                             \
        if (!(condition)) {                                                             \
            (verdict).failure = std::string(what) + ": " #condition " (line " +         \
                                std::to_string(__LINE__) + ")";                         \
            return false;                                                               \
        }                                                                               \
    } while (0)

// The reference text, made by the C library's own vsnprintf rather than by the functions under
// test. Anything beyond 255 characters would be cut.
std::string Expected(const char *format, ...)
{
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    return text;
}

// The UTF-8 form of a code point below 0x10000.
std::string Utf8(unsigned point)
{
    std::string bytes;
    if (point < 0x80) {
        bytes += static_cast<char>(point);
    } else if (point < 0x800) {
        // Two bytes: 0x471 gives 0xD1 0xB1, the upper five bits first and then the lower six.
        bytes += static_cast<char>(0xC0 | (point >> 6));
        bytes += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        // Three bytes: 0x20AC gives 0xE2 0x82 0xAC. Surrogates are not refused here, so the caller
        // has to stay clear of them.
        bytes += static_cast<char>(0xE0 | (point >> 12));
        bytes += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (point & 0x3F));
    }
    return bytes;
}

// Everything that one thread writes to, apart from its thread-local log. The workers share only
// the module descriptor. The guarded buffers cannot be copied or moved, so neither can a worker,
// and the test holds each through a unique_ptr.
struct Worker {
    int id;
    SeededRandom random;
    const hw_module_t *module;
    GuardedBuffer dest{96};
    GuardedBuffer source{96};
    FILE *file = nullptr;
    Verdict verdict;

    Worker(int number, const hw_module_t *descriptor)
        : id(number), random(0x5eed0000u + static_cast<unsigned>(number)), module(descriptor)
    {
    }

    // Runs the three fill and the three copy functions on the same input and expects the same
    // outcome from each variant, then provokes one failure of each kind.
    bool Memory()
    {
        using Fill = int (*)(void *, size_t, int, size_t);
        using Copy = int (*)(void *, size_t, const void *, size_t);
        const Fill fills[] = {memset_s, memset_sOptAsm, memset_sOptTc};
        const Copy copies[] = {memcpy_s, memcpy_sOptAsm, memcpy_sOptTc};
        unsigned char *to = dest.data();
        unsigned char *from = source.data();
        const std::size_t size = dest.size();

        for (std::size_t i = 0; i < size; ++i) {
            from[i] = static_cast<unsigned char>(random.Next());
        }
        // 0 to 96, both included, so the empty and the completely full case are drawn too.
        const std::size_t count = random.Below(static_cast<unsigned>(size) + 1);
        // Each thread has its own range of sixteen values: thread 3 fills with 0x30 to 0x3F, so a
        // byte from another thread's fill stands out.
        const int byte = 0x10 * id + random.Below(16);
        for (Fill fill : fills) {
            KX_CHECK(verdict, fill(to, size, byte, count) == RC_OK, "fill");
            for (std::size_t i = 0; i < count; ++i) {
                KX_CHECK(verdict, to[i] == byte, "filled byte");
            }
        }
        // One byte too many is refused, but the whole buffer is still set. Using byte + 1 tells
        // this reset apart from what the fills above left behind.
        KX_CHECK(verdict, memset_s(to, size, byte + 1, size + 1) == RC_RANGE_CLEARED, "fill too long");
        KX_CHECK(verdict, to[size - 1] == byte + 1, "fill too long resets with the byte");

        for (Copy copy : copies) {
            // Marks the buffer so that the byte just after the copied range shows whether the copy
            // went too far.
            std::memset(to, 0xEE, size);
            KX_CHECK(verdict, copy(to, size, from, count) == RC_OK, "copy");
            KX_CHECK(verdict, std::memcmp(to, from, count) == 0, "copied bytes");
            // The size test comes first: with count 96, to[96] lies in the inaccessible page and
            // reading it would fault.
            KX_CHECK(verdict, count == size || to[count] == 0xEE, "copy stops at count");
        }
        // Source and destination are one byte apart and share seven of the eight bytes. The
        // failure clears all of the destination, hence the look at its first and last byte.
        KX_CHECK(verdict, memcpy_s(to, size, to + 1, 8) == RC_OVERLAP_CLEARED, "overlapping copy");
        KX_CHECK(verdict, to[0] == 0 && to[size - 1] == 0, "overlapping copy clears");
        return true;
    }

    // Covers append, tokenizing and the version query. The texts carry the thread's number and the
    // round, so another caller's data cannot pass for the right answer.
    bool Strings(int round)
    {
        char *to = dest.chars();
        const std::size_t size = dest.size();
        const std::string head = Expected("t%d-", id);
        const std::string tail = Expected("r%d", round);
        std::memcpy(to, head.c_str(), head.size() + 1);
        KX_CHECK(verdict, strncat_s(to, size, tail.c_str(), tail.size()) == RC_OK, "append");
        KX_CHECK(verdict, head + tail == to, "appended text");
        // Relies on the append before it: the buffer holds "t3-r12", say, and a stated size of 4
        // covers just "t3-r", in which there is no terminator.
        KX_CHECK(verdict, strncat_s(to, head.size() + 1, "x", 1) == RC_INVALID_CLEARED, "append without terminator");
        KX_CHECK(verdict, to[0] == '\0', "failed append clears");

        // For thread 3 in round 12 this is "a3,,b12;c15". The two commas in a row must not produce
        // an empty token. The text is cut up in place, so it has to be writable, and the position
        // between calls lives in context.
        std::string line = Expected("a%d,,b%d;c%d", id, round, id + round);
        char *context = nullptr;
        const char *token = strtok_s(line.data(), ",;", &context);
        KX_CHECK(verdict, token != nullptr && Expected("a%d", id) == token, "first token");
        token = strtok_s(nullptr, ",;", &context);
        KX_CHECK(verdict, token != nullptr && Expected("b%d", round) == token, "second token");
        token = strtok_s(nullptr, ",;", &context);
        KX_CHECK(verdict, token != nullptr && Expected("c%d", id + round) == token, "third token");
        KX_CHECK(verdict, strtok_s(nullptr, ",;", &context) == nullptr, "no fourth token");

        unsigned short number = 0;
        const char *version = GetKxVantisVersion(&number);
        KX_CHECK(verdict, version != nullptr && number == 0x0509, "version");
        return true;
    }

    bool Print(int round)
    {
        char *to = dest.chars();
        const std::size_t size = dest.size();
        // The shift clears the top bit, so the value fits a long long and can be negated without
        // overflow. Odd rounds use the negative value.
        const long long wide = static_cast<long long>(random.Next() >> 1) * (round % 2 != 0 ? -1 : 1);
        const double real = static_cast<double>(id * 1000 + round) / 7.0;
        const std::string word = Expected("w%dx%d", id, round);
        const wchar_t wideWord[] = {L'W', static_cast<wchar_t>(L'0' + id), 0};
        const char *format = "%d|%-8s|%#llx|%c|%.4f|%ls|%+5.2e|%p";
        // Only printed by %p and never read through, so any number will do as an address.
        const void *pointer = reinterpret_cast<const void *>(static_cast<std::uintptr_t>(0x1000 + round));
        // The longest text these arguments give is 64 characters, which fits the 96-byte buffer;
        // the calls that are not meant to cut rely on that.
        const std::string want = Expected(format, round, word.c_str(), wide, 'A' + id, real, wideWord, real, pointer);
        const int length = static_cast<int>(want.size());

        KX_CHECK(verdict, snprintf_s(to, size, size - 1, format, round, word.c_str(), wide, 'A' + id, real,
                                     wideWord, real, pointer) == length, "snprintf_s");
        KX_CHECK(verdict, want == to, "snprintf_s text");
        // Hitting the count gives -1, yet the first five characters stay in the buffer with a
        // terminator.
        KX_CHECK(verdict, CallVsnprintfS(to, size, 5, format, round, word.c_str(), wide, 'A' + id, real, wideWord, real,
                                    pointer) == -1, "vsnprintf_s cut at count");
        KX_CHECK(verdict, want.substr(0, 5) == to, "vsnprintf_s keeps count characters");
        // Room for 12 holds 11 characters and the terminator. The result is the number stored, not
        // the full length, and the text is longer than 11 in every round.
        KX_CHECK(verdict, snprintf_truncated_s(to, 12, format, round, word.c_str(), wide, 'A' + id, real,
                                               wideWord, real, pointer) == 11, "snprintf_truncated_s");
        KX_CHECK(verdict, want.substr(0, 11) == to, "snprintf_truncated_s text");
        KX_CHECK(verdict, CallVsnprintfTruncatedS(to, size, format, round, word.c_str(), wide, 'A' + id, real, wideWord,
                                             real, pointer) == length, "vsnprintf_truncated_s");
        KX_CHECK(verdict, want == to, "vsnprintf_truncated_s text");
        KX_CHECK(verdict, CallSecVsnprintfImpl(to, size, format, round, word.c_str(), wide, 'A' + id, real, wideWord, real,
                                      pointer) == length, "SecVsnprintfImpl");
        KX_CHECK(verdict, want == to, "SecVsnprintfImpl text");
        return true;
    }

    bool Scan(int round)
    {
        const unsigned number = static_cast<unsigned>(random.Next() >> 33);
        // A multiple of a quarter, such as 12.75, is exact both in binary and with two decimals,
        // so the value read back can be compared with ==.
        const double real = static_cast<double>(round) + 0.25 * id;
        const std::string word = Expected("w%dx%d", id, round);
        const std::string text = Expected("%d %x %s %.2f [%c] rest%d\n", id - round, number, word.c_str(), real,
                                          'a' + id, round);

        // The last round left the position in mid-line. Going back to the start also allows the
        // switch from reading to writing, and the flush and second rewind allow the switch back.
        // Remains of a longer earlier line do no harm, because the scans stop before " rest".
        std::rewind(file);
        KX_CHECK(verdict, std::fputs(text.c_str(), file) >= 0 && std::fflush(file) == 0, "file written");
        std::rewind(file);
        int whole = 0;
        unsigned hex = 0;
        char field[32] = {};
        double read = 0;
        // %s takes the size of its buffer as an extra argument; the width 31 leaves one byte for
        // the terminator.
        KX_CHECK(verdict, fscanf_s(file, "%d %x %31s", &whole, &hex, field, 32u) == 3, "fscanf_s");
        KX_CHECK(verdict, whole == id - round && hex == number && word == field, "fscanf_s fields");
        char letter = 0;
        // Continues where the first scan stopped, so it also checks that the stream was left at
        // the right place.
        KX_CHECK(verdict, CallVfscanfS(file, "%lf [%c]", &read, &letter, 1u) == 2, "vfscanf_s");
        KX_CHECK(verdict, read == real && letter == 'a' + id, "vfscanf_s fields");
        const long consumed = static_cast<long>(text.find(" rest"));
        KX_CHECK(verdict, std::ftell(file) == consumed, "file left after what the scans consumed");
        // The expected result does not depend on what stdin holds, which matters because all
        // threads would share that stream.
        KX_CHECK(verdict, CallVscanfS(nullptr) == -1, "vscanf_s without a format");

        char set[16] = {};
        int count = -1;
        // Skipped fields and %n are not counted, so the result is 1. For "-9 1a2b w3x12 12.75" the
        // count is 14, where the 12.75 starts.
        KX_CHECK(verdict, ScanString(text.c_str(), "%*d %*x %15[^ ] %n", set, 16u, &count) == 1, "SecInputS");
        KX_CHECK(verdict, word == set && count == static_cast<int>(text.find(Expected("%.2f", real))),
                 "SecInputS fields");
        // With empty input only the first byte is cleared. set[1] still holds the thread's digit
        // from the scan above.
        CallSecClearDestBuf("", "%s", set, 16u);
        KX_CHECK(verdict, set[0] == '\0' && set[1] != '\0', "SecClearDestBuf empties the first field");
        return true;
    }

    bool Multibyte(int round)
    {
        // Stays within 0xA0 to 0xD09F: above ASCII, so at least two bytes, and below the
        // surrogates at 0xD800, which have no valid UTF-8 form.
        const unsigned point = 0xA0 + static_cast<unsigned>(id * 977 + round * 31) % 0xD000;
        const std::string bytes = Utf8(point);
        char stored[8] = {};
        KX_CHECK(verdict, wctomb(stored, static_cast<wchar_t>(point)) == static_cast<int>(bytes.size()), "wctomb");
        // wctomb writes no terminator, so the comparison is limited to the expected length.
        KX_CHECK(verdict, bytes == std::string(stored, bytes.size()), "wctomb bytes");
        wchar_t back = 0;
        KX_CHECK(verdict, mbtowc(&back, bytes.c_str(), bytes.size()) == static_cast<int>(bytes.size()), "mbtowc");
        KX_CHECK(verdict, back == static_cast<wchar_t>(point), "mbtowc character");
        // An incomplete sequence: refused, and it leaves no state for the next call.
        KX_CHECK(verdict, mbtowc(&back, bytes.c_str(), bytes.size() - 1) == -1,
                 "incomplete sequence");
        return true;
    }

    bool Display()
    {
        hw_device_t *device = nullptr;
        KX_CHECK(verdict, module->methods->open(module, KX_DISPLAY_DEVICE_NAME, &device) == 0, "open");
        KX_CHECK(verdict, device != nullptr && device->tag == HARDWARE_DEVICE_TAG && device->module == module,
                 "device record");
        // The cast works because the common header is the first part of the display record.
        const auto *display = reinterpret_cast<const kx_display_device_t *>(device);
        KX_CHECK(verdict, display->set_colortemperature != nullptr, "slots wired");
        // Holds only because the log belongs to this thread and is emptied at the end of each
        // round.
        KX_CHECK(verdict, t_log.empty(), "a good open logs nothing");
        KX_CHECK(verdict, device->close(device) == 0, "close");

        KX_CHECK(verdict, module->methods->open(module, KX_DISPLAY_DEVICE_NAME, nullptr) == kOpenFailed,
                 "open without an out-pointer");
        KX_CHECK(verdict, t_log.size() == 1 && t_log[0] == "NULL device on open", "the failure is logged");
        t_log.clear();
        return true;
    }

    void Run()
    {
        file = std::tmpfile();
        if (file == nullptr) {
            verdict.failure = "no temporary file";
            return;
        }
        for (int round = 0; round < kRounds; ++round) {
            // The first group that fails ends the round and the thread, so the failure text is
            // never overwritten by a later one.
            if (!Memory() || !Strings(round) || !Print(round) || !Scan(round) || !Multibyte(round) || !Display()) {
                verdict.failure = "thread " + std::to_string(id) + " round " + std::to_string(round) + ": " +
                                  verdict.failure;
                break;
            }
        }
        std::fclose(file);
    }
};

TEST(ConcurrentCalls, EveryFunctionFromEightThreads)
{
    // The locale belongs to the whole process, so it is set before any thread starts. The
    // multibyte checks need UTF-8.
    ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr);
    void *library = dlopen(KX_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto *module = static_cast<hw_module_t *>(dlsym(library, HAL_MODULE_INFO_SYM_AS_STR));
    ASSERT_NE(module, nullptr);

    std::vector<std::unique_ptr<Worker>> workers;
    for (int id = 0; id < kThreads; ++id) {
        workers.push_back(std::make_unique<Worker>(id, module));
    }
    std::vector<std::thread> threads;
    for (const std::unique_ptr<Worker> &worker : workers) {
        // Captures a reference to the vector's element, which stays valid because workers is not
        // changed again before the joins.
        threads.emplace_back([&worker] { worker->Run(); });
    }
    for (std::thread &thread : threads) {
        thread.join();
    }
    // The verdicts are read only after all threads have been joined, so they need no lock.
    for (const std::unique_ptr<Worker> &worker : workers) {
        EXPECT_EQ(worker->verdict.failure, "");
        // A full round makes 57 fixed checks plus three for each filled byte, about 200 on
        // average, so a thread that ran all its rounds clears this limit easily.
        EXPECT_GT(worker->verdict.checks, 60L * kRounds);
    }
    std::setlocale(LC_ALL, "C");
    dlclose(library);
}

} // namespace
