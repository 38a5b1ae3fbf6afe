// The module's functions call one another inside the module.  This program
// defines, and exports, its own functions under the names by which they
// could reach each other (the other bounded interface's scan names among
// them), each of which stops the program; it loads the module as the
// platform does and gets the right result from every public function.
// Only the fill and the copy stay open: the program's memset_s and memcpy_s
// see the device record's clear and the float scanner's growth and wipes.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

#include <hardware/hardware.h>

#include "kx_display_device.h"
#include "kxbounds.h"

namespace {

// Aborts the whole process instead of failing one test, since the wrong call arrives from inside
// the module. Because it never returns, the int functions below can end with it and need no return
// value.
[[noreturn]] void TakenFromProgram(const char *name)
{
    std::fprintf(stderr, "the module called this program's %s instead of its own\n", name);
    std::abort();
}

// The module's entries, looked up in the module itself: this program's own
// definitions would take a direct call of most of these names.
struct ModuleEntries {
    // Stays open until the process ends, because every function pointer in this struct points into
    // the mapped module.
    void *handle = nullptr;
    hw_module_t *descriptor = nullptr;
// The name list is expanded twice: here for the fields and in SetUp for the lookups, so a name
// added to the list gets both. The leading :: takes the type from the global declaration and not
// from the field of the same name.
#define KX_ENTRY(name) decltype(&::name) name = nullptr;
#define KX_ENTRIES                                                                                           \
    KX_ENTRY(GetKxVantisVersion)                                                                             \
    KX_ENTRY(memset_s)                                                                                       \
    KX_ENTRY(memset_sOptAsm)                                                                                 \
    KX_ENTRY(memset_sOptTc)                                                                                  \
    KX_ENTRY(memcpy_s)                                                                                       \
    KX_ENTRY(memcpy_sOptAsm)                                                                                 \
    KX_ENTRY(memcpy_sOptTc)                                                                                  \
    KX_ENTRY(strncat_s)                                                                                      \
    KX_ENTRY(strtok_s)                                                                                       \
    KX_ENTRY(SecVsnprintfImpl)                                                                               \
    KX_ENTRY(wctomb)                                                                                         \
    KX_ENTRY(snprintf_s)                                                                                     \
    KX_ENTRY(vsnprintf_s)                                                                                    \
    KX_ENTRY(snprintf_truncated_s)                                                                           \
    KX_ENTRY(vsnprintf_truncated_s)                                                                          \
    KX_ENTRY(SecInputS)                                                                                      \
    KX_ENTRY(SecClearDestBuf)                                                                                \
    KX_ENTRY(fscanf_s)                                                                                       \
    KX_ENTRY(vfscanf_s)                                                                                      \
    KX_ENTRY(vscanf_s)                                                                                       \
    KX_ENTRY(mbtowc)
    KX_ENTRIES
#undef KX_ENTRY
};

// Null until the environment's SetUp has run. The two forwarding functions below call through it,
// so they must not be reached before then.
ModuleEntries g_module;

// Calls of this program's fill and copy, which the module makes through
// their exported entries.
struct OpenEntryCalls {
    int fills = 0;
    int copies = 0;
    size_t lastFillSize = 0;
};
// Tests that expect an exact count assign {} first. MemoryAndStringFunctions does not, so its
// zeros also depend on no earlier test having made the module fill or copy.
OpenEntryCalls g_calls;

} // namespace

// ---- this program's definitions under the module's names

extern "C" int memset_s(void *dest, size_t destSize, int c, size_t count)
{
    ++g_calls.fills;
    // Records the destination size and not the count, which lets a test tell which object was
    // being cleared.
    g_calls.lastFillSize = destSize;
    // The work goes to the module's own entry, so the module sees the usual result. A call by
    // plain name would come straight back to this function.
    return g_module.memset_s(dest, destSize, c, count);
}

extern "C" int memcpy_s(void *dest, size_t destSize, const void *src, size_t count)
{
    ++g_calls.copies;
    return g_module.memcpy_s(dest, destSize, src, count);
}

// The tests reach the module's versions of these names through g_module. A call that lands in one
// of the definitions below was therefore bound by name to the program's symbol.
extern "C" int vfscanf_s(FILE *, const char *, va_list) { TakenFromProgram("vfscanf_s"); }
extern "C" int vscanf_s(const char *, va_list) { TakenFromProgram("vscanf_s"); }
extern "C" int SecInputS(SecScanStream *, const char *, va_list) { TakenFromProgram("SecInputS"); }
extern "C" int SecVsnprintfImpl(char *, size_t, const char *, va_list) { TakenFromProgram("SecVsnprintfImpl"); }
extern "C" int vsnprintf_s(char *, size_t, size_t, const char *, va_list) { TakenFromProgram("vsnprintf_s"); }
// This name and mbtowc also belong to the C library, so the exception specification has to agree
// with the one in its header. Code in this program that calls either by name stops as well.
extern "C" int wctomb(char *, wchar_t) KX_LIBC_NOTHROW { TakenFromProgram("wctomb"); }
extern "C" int mbtowc(wchar_t *, const char *, size_t) KX_LIBC_NOTHROW { TakenFromProgram("mbtowc"); }

namespace {

class ModuleEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // RTLD_NOW binds the module's function references during the load, when this program's
        // exported definitions are already there to be found. A reference that cannot be resolved
        // fails here and not in the middle of a test.
        g_module.handle = dlopen(KX_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(g_module.handle, nullptr) << dlerror();
        // The symbol is the descriptor record itself, so its address is used directly, with no
        // pointer to follow.
        g_module.descriptor = static_cast<hw_module_t *>(dlsym(g_module.handle, HAL_MODULE_INFO_SYM_AS_STR));
        ASSERT_NE(g_module.descriptor, nullptr);
// A lookup through the handle searches the module and its dependencies, not this program, so the
// definitions above are not picked up. A failed assertion leaves SetUp, and googletest then runs
// none of the tests.
#define KX_ENTRY(name)                                                                                       \
    g_module.name = reinterpret_cast<decltype(&::name)>(dlsym(g_module.handle, #name));                      \
    ASSERT_NE(g_module.name, nullptr) << #name;
        KX_ENTRIES
#undef KX_ENTRY
    }
};

// Registered during static initialisation, so it is in place before the tests start. Googletest
// takes ownership of the object, and nothing here may delete it.
const ::testing::Environment *const g_environment = ::testing::AddGlobalTestEnvironment(new ModuleEnvironment);

// Builds the va_list that the entry expects from ordinary arguments. The entry is a parameter
// because vsnprintf_truncated_s and SecVsnprintfImpl share one signature.
int PrintList(decltype(&::vsnprintf_truncated_s) print, char *dest, size_t destSize, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const int result = print(dest, destSize, format, args);
    va_end(args);
    return result;
}

// Separate from PrintList because vsnprintf_s takes a character limit as well as the buffer size.
int PrintCountedList(char *dest, size_t destSize, size_t count, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const int result = g_module.vsnprintf_s(dest, destSize, count, format, args);
    va_end(args);
    return result;
}

int ScanFileList(FILE *file, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const int result = g_module.vfscanf_s(file, format, args);
    va_end(args);
    return result;
}

int ScanStdinList(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const int result = g_module.vscanf_s(format, args);
    va_end(args);
    return result;
}

// Builds the string stream by hand. Cursor and block both start at the first byte, remaining
// leaves out the terminator, and the other fields stay zero. The stream points into `input`, which
// must outlive the scan.
int ScanString(const std::string &input, const char *format, ...)
{
    SecScanStream stream = {};
    stream.kind = SCAN_KIND_STRING;
    stream.remaining = static_cast<int>(input.size());
    stream.cursor = const_cast<char *>(input.data());
    stream.block = stream.cursor;
    va_list args;
    va_start(args, format);
    const int result = g_module.SecInputS(&stream, format, args);
    va_end(args);
    return result;
}

// The entry's result is not passed on, so a caller has to look at the destination to see the
// effect.
void ClearFirst(const char *input, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    g_module.SecClearDestBuf(input, format, args);
    va_end(args);
}

// A temporary file that holds `content`, read from its start.
FILE *FileHolding(const char *content)
{
    FILE *file = std::tmpfile();
    if (file != nullptr) {
        std::fputs(content, file);
        // Going from writing to reading needs a reposition; without it the scan would begin after
        // the text. A null file is passed back for the caller to check.
        std::rewind(file);
    }
    return file;
}

TEST(InternalCalls, MemoryAndStringFunctions)
{
    unsigned short number = 0;
    EXPECT_STREQ(g_module.GetKxVantisVersion(&number), "Corvane Vantis V100R001C01SPC009B003");
    EXPECT_EQ(number, 0x0509);

    char dest[16];
    EXPECT_EQ(g_module.memset_s(dest, sizeof dest, 'a', 4), RC_OK);
    EXPECT_EQ(g_module.memset_sOptAsm(dest + 4, 12, 'b', 4), RC_OK);
    // A count of 9 in 8 bytes is reported as an error, yet the 8 bytes are still filled with 'c',
    // as the next check shows.
    EXPECT_EQ(g_module.memset_sOptTc(dest + 8, 8, 'c', 9), RC_RANGE_CLEARED);
    EXPECT_EQ(std::string(dest, sizeof dest), "aaaabbbbcccccccc");

    const char source[] = "0123456789";
    EXPECT_EQ(g_module.memcpy_s(dest, sizeof dest, source, 3), RC_OK);
    EXPECT_EQ(g_module.memcpy_sOptAsm(dest + 3, 13, source + 3, 3), RC_OK);
    // Five bytes from offset 6 are "6789" and the terminator, which the string comparison below
    // needs.
    EXPECT_EQ(g_module.memcpy_sOptTc(dest + 6, 10, source + 6, 5), RC_OK);
    EXPECT_STREQ(dest, "0123456789");
    EXPECT_EQ(g_module.memcpy_s(dest, 4, source, 5), RC_RANGE_CLEARED);

    char text[8] = "ab";
    EXPECT_EQ(g_module.strncat_s(text, sizeof text, "cdefgh", 3), RC_OK);
    EXPECT_STREQ(text, "abcde");
    // Five characters present, three more and a terminator make 9 bytes, one too many for the
    // array.
    EXPECT_EQ(g_module.strncat_s(text, sizeof text, "fgh", 3), RC_RANGE_CLEARED);

    // A writable array, because tokens are ended in place. The first call skips the space, ends
    // "one" at the comma and leaves the context on "two".
    char line[] = " one,two ";
    char *context = nullptr;
    EXPECT_STREQ(g_module.strtok_s(line, " ,", &context), "one");
    EXPECT_STREQ(g_module.strtok_s(nullptr, " ,", &context), "two");
    EXPECT_EQ(g_module.strtok_s(nullptr, " ,", &context), nullptr);

    // Called by this test, not by the module: the module's own entries.
    EXPECT_EQ(g_calls.fills, 0);
    EXPECT_EQ(g_calls.copies, 0);
}

TEST(InternalCalls, PrintFunctions)
{
    char dest[32];
    // 5 + 1 + 2 + 1 + 4 characters give 13. The wide string has to become bytes, and doing that
    // through this program's wctomb would stop the run.
    EXPECT_EQ(g_module.snprintf_s(dest, sizeof dest, 31, "%5d|%s|%ls", 42, "ab", L"wide"), 13);
    EXPECT_STREQ(dest, "   42|ab|wide");
    // The limit of 3 cuts the text and gives -1, but the first three characters are kept and
    // terminated. The truncating variant below returns the stored length instead: 5 characters in
    // 6 bytes.
    EXPECT_EQ(g_module.snprintf_s(dest, sizeof dest, 3, "%s", "abcdef"), -1);
    EXPECT_STREQ(dest, "abc");
    EXPECT_EQ(PrintCountedList(dest, sizeof dest, 31, "%x %lc", 255u, static_cast<wint_t>(L'z')), 4);
    EXPECT_STREQ(dest, "ff z");
    EXPECT_EQ(g_module.snprintf_truncated_s(dest, 6, "%s", "truncated"), 5);
    EXPECT_STREQ(dest, "trunc");
    EXPECT_EQ(PrintList(g_module.vsnprintf_truncated_s, dest, sizeof dest, "%-4s|%+d", "x", 7), 7);
    EXPECT_STREQ(dest, "x   |+7");
    EXPECT_EQ(PrintList(g_module.SecVsnprintfImpl, dest, sizeof dest, "%.3s%c", "engine", '!'), 4);
    EXPECT_STREQ(dest, "eng!");

    char bytes[8] = {};
    EXPECT_EQ(g_module.wctomb(bytes, L'A'), 1);
    EXPECT_EQ(bytes[0], 'A');
}

TEST(InternalCalls, ScanFunctions)
{
    int number = 0;
    char word[8] = {};
    FILE *file = FileHolding("12 words 34");
    ASSERT_NE(file, nullptr);
    // The string conversion takes its buffer size as an extra argument. The cast matters because
    // size_t is wider than unsigned in a 64-bit variable argument list.
    EXPECT_EQ(g_module.fscanf_s(file, "%d %s", &number, word, static_cast<unsigned>(sizeof word)), 2);
    EXPECT_EQ(number, 12);
    EXPECT_STREQ(word, "words");
    // Goes on in the same file, so it also shows that the first scan consumed nothing beyond
    // "words" that this one needs.
    EXPECT_EQ(ScanFileList(file, "%d", &number), 1);
    EXPECT_EQ(number, 34);
    std::fclose(file);

    // Standard input, reached both directly and as a file handed in.
    FILE *const saved = stdin;
    stdin = FileHolding("56 78");
    ASSERT_NE(stdin, nullptr);
    EXPECT_EQ(ScanStdinList("%d", &number), 1);
    EXPECT_EQ(number, 56);
    EXPECT_EQ(ScanFileList(stdin, "%d", &number), 1);
    EXPECT_EQ(number, 78);
    std::fclose(stdin);
    stdin = saved;

    wchar_t wide[4] = {};
    // The size counts wide characters, not bytes: "xy" and its terminator use three of the four
    // elements.
    EXPECT_EQ(ScanString("9 xy", "%d %ls", &number, wide, 4u), 2);
    EXPECT_EQ(number, 9);
    EXPECT_EQ(std::wstring(wide), L"xy");

    // Starts with text in it, so a zero first byte can only come from the clear.
    char set[4] = "abc";
    ClearFirst("", "%[a-z]", set, static_cast<unsigned>(sizeof set));
    EXPECT_EQ(set[0], '\0');

    wchar_t character = 0;
    EXPECT_EQ(g_module.mbtowc(&character, "q", 1), 1);
    EXPECT_EQ(character, L'q');
}

TEST(InternalCalls, FloatScannerGrowsAndWipesThroughTheOpenEntries)
{
    // 397 zeros and 1.5: a field of 400 characters, past the 350 bytes of
    // the local text, so the text grows once.
    const std::string field = std::string(397, '0') + "1.5";
    // Drops the counts of earlier tests, so the exact numbers below belong to this scan alone.
    g_calls = {};
    double value = 0;
    EXPECT_EQ(ScanString(field, "%lf", &value), 1);
    // An exact comparison is sound: the leading zeros add nothing and 1.5 has an exact binary
    // form.
    EXPECT_EQ(value, 1.5);
    EXPECT_EQ(g_calls.copies, 1);
    // The old local text at the growth, then the local and the heap text at
    // the end of the scan.
    EXPECT_EQ(g_calls.fills, 3);
}

TEST(InternalCalls, DeviceRecordClearedThroughTheOpenFill)
{
    g_calls = {};
    hw_device_t *device = nullptr;
    // Opens the device through the descriptor's method table, as a platform loader would. The
    // assertions stop the test before a missing device is used.
    ASSERT_EQ(g_module.descriptor->methods->open(g_module.descriptor, KX_DISPLAY_DEVICE_NAME, &device), 0);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(g_calls.fills, 1);
    // The clear must span the module's whole record, not just the hw_device_t through which the
    // test sees it.
    EXPECT_EQ(g_calls.lastFillSize, sizeof(kx_display_device_t));
    // The tag is not zero, so it must have been written after the clear.
    EXPECT_EQ(device->tag, static_cast<uint32_t>(HARDWARE_DEVICE_TAG));
    // Comes last, as the device pointer must not be used once it is closed.
    EXPECT_EQ(device->close(device), 0);
}

} // namespace
