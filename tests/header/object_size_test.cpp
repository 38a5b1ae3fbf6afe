// The size checks of kxbounds.h, compiled as a caller with _FORTIFY_SOURCE
// compiles them: every call of the table states more than its object holds
// and is refused, leaves the documented reset inside the object and writes
// nothing past it.  Each row runs on an object of static, automatic and
// malloc'ed storage, and on a block that ends at an inaccessible page (the
// sanitizers watch the other three), once with the stated size a constant
// and once with a size that the compiler cannot see.
// The constant sizes also draw the compile-time warning, which the compile
// checks look for; here the calls must build to run.  (g++ reports it inside
// the header, so this comes before it.)
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wuser-defined-warnings"
#else
#pragma GCC diagnostic ignored "-Wattribute-warning"
#endif

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdlib>
#include <memory>

#include "guarded_buffer.h"
#include "object_size_rows.h"

#if !defined(_FORTIFY_SOURCE) || _FORTIFY_SOURCE < 1 || !defined(__OPTIMIZE__)
#error "compile this test with optimisation and _FORTIFY_SOURCE"
#endif

namespace {

// A guarded block whose size the compiler learns from the call, as it
// learns that of a block from malloc.
__attribute__((noinline, alloc_size(2))) char *Exposed(const GuardedBuffer &buffer, std::size_t size)
{
    return size == buffer.size() ? buffer.chars() : nullptr;
}

// Stated sizes: written in the call, or passed where the optimiser cannot
// follow them.
struct ConstantSizes {
    static constexpr std::size_t Stated(std::size_t n) { return n; }
};
struct HiddenSizes {
    __attribute__((noinline)) static std::size_t Stated(std::size_t n)
    {
        __asm__ volatile("" : "+r"(n));
        return n;
    }
};

void CheckRow(const char *name, const char *storage, const char *object, std::size_t size, int result,
              int refused, Expected reset)
{
    SCOPED_TRACE(testing::Message() << name << ", " << storage << " object of " << size);
    EXPECT_EQ(result, refused);
    char before[8];
    Prefill(before, sizeof before);
    for (std::size_t i = 0; i < size; ++i) {
        const unsigned char byte = static_cast<unsigned char>(object[i]);
        switch (reset.reset) {
        case Reset::FillAll:
            EXPECT_EQ(byte, reset.byte) << "byte " << i;
            break;
        case Reset::ZeroAll:
            EXPECT_EQ(byte, 0) << "byte " << i;
            break;
        case Reset::FirstByte:
            EXPECT_EQ(byte, i == 0 ? 0 : static_cast<unsigned char>(before[i])) << "byte " << i;
            break;
        case Reset::Untouched:
            EXPECT_EQ(byte, static_cast<unsigned char>(before[i])) << "byte " << i;
            break;
        }
    }
}

struct Free {
    void operator()(char *block) const { std::free(block); }
};

#define STATED(n) Sizes::Stated(n)
#define RUN_ROW(name, objectSize, call, refused, reset, plain)                                                     \
    {                                                                                                                \
        OBJECT(objectSize)                                                                                           \
        Prefill(D, objectSize);                                                                                      \
        const int result = (call);                                                                                   \
        CheckRow(name, storage, D, objectSize, result, refused, reset);                                              \
    }
// A function that runs every row on objects that OBJECT(size) declares as
// D; its variable arguments are the rows' `args`.
#define ROWS_ON(function, storageName)                                                                               \
    template <typename Sizes> void function(int last, ...)                                                           \
    {                                                                                                                \
        const char *const storage = storageName;                                                                     \
        va_list args;                                                                                                \
        va_start(args, last);                                                                                        \
        SIZE_ROWS(RUN_ROW)                                                                                           \
        va_end(args);                                                                                                \
    }

#define OBJECT(size)                                                                                                 \
    static char object[size];                                                                                        \
    char *const D = object;
ROWS_ON(OnStaticObjects, "static")
#undef OBJECT

#define OBJECT(size)                                                                                                 \
    char object[size];                                                                                               \
    char *const D = object;
ROWS_ON(OnAutomaticObjects, "automatic")
#undef OBJECT

#define OBJECT(size)                                                                                                 \
    const std::unique_ptr<char, Free> block(static_cast<char *>(std::malloc(size)));                                \
    char *const D = block.get();
ROWS_ON(OnMallocObjects, "malloc'ed")
#undef OBJECT

#define OBJECT(size)                                                                                                 \
    const GuardedBuffer guarded(size);                                                                               \
    char *const D = Exposed(guarded, size);
ROWS_ON(OnGuardedObjects, "guarded")
#undef OBJECT

// Every row on every kind of object, with the stated size a constant and
// hidden.
TEST(ObjectSize, StatedAboveTheObjectIsRefused)
{
    void (*const runs[])(int, ...) = {
        OnStaticObjects<ConstantSizes>,    OnStaticObjects<HiddenSizes>,  OnAutomaticObjects<ConstantSizes>,
        OnAutomaticObjects<HiddenSizes>,   OnMallocObjects<ConstantSizes>, OnMallocObjects<HiddenSizes>,
        OnGuardedObjects<ConstantSizes>,   OnGuardedObjects<HiddenSizes>,
    };
    for (const auto run : runs) {
        run(0, kText);
    }
}

// A size that fits the object is handed on unchanged: the calls do what
// they do without the check.
TEST(ObjectSize, SizesThatFitPassUnchanged)
{
    char object[8];
    EXPECT_EQ(memset_s(object, sizeof object, 'a', 8), RC_OK);
    EXPECT_EQ(memcpy_s(object, sizeof object, kSource, 8), RC_OK);
    EXPECT_EQ(std::memcmp(object, kSource, 8), 0);
    EXPECT_EQ(memcpy_s(object, 4, kSource, 5), RC_RANGE_CLEARED);
    EXPECT_EQ(snprintf_s(object, sizeof object, 7, "%s", "abc"), 3);
    EXPECT_EQ(strncat_s(object, sizeof object, "defg", 4), RC_OK);
    EXPECT_STREQ(object, "abcdefg");
    EXPECT_EQ(snprintf_truncated_s(object, HiddenSizes::Stated(8), "%s", kText), 7);
    EXPECT_STREQ(object, "0123456");
}

// Each argument is evaluated once, also where the compiler knows the size
// of what an allocating call returns.
int allocations = 0;
char allocationPool[8];
__attribute__((noinline, alloc_size(1))) char *Allocate(std::size_t size)
{
    ++allocations;
    return size <= sizeof allocationPool ? allocationPool : nullptr;
}

TEST(ObjectSize, ArgumentsAreEvaluatedOnce)
{
    std::size_t stated = 8;
    EXPECT_EQ(strncat_s(Allocate(8), stated--, "x", 1), RC_OK);
    EXPECT_EQ(snprintf_s(Allocate(8), stated--, 6, "%s", "abc"), 3);
    EXPECT_EQ(snprintf_truncated_s(Allocate(8), stated--, "%s", kText), 5);
    EXPECT_EQ(memcpy_s(Allocate(8), stated--, kSource, 4), RC_OK);
    EXPECT_EQ(allocations, 4);
    EXPECT_EQ(stated, 4u);
}

// The size of a member, from level 2, is that of the member alone for the
// strings and print functions, and the rest of the record for the fills.
TEST(ObjectSize, MembersOfARecord)
{
    struct {
        char name[8];
        char rest[8];
    } record;
    std::memset(&record, 'r', sizeof record);
    EXPECT_EQ(memset_s(record.name, 16, 0, 16), RC_OK);
    std::memset(&record, 'r', sizeof record);
#if _FORTIFY_SOURCE > 1
    EXPECT_EQ(snprintf_s(record.name, 16, 15, "%s", kText), -1);
    EXPECT_EQ(record.name[0], 'r');
    EXPECT_EQ(strncat_s(record.name, 16, "x", 1), RC_RANGE_CLEARED);
    EXPECT_EQ(record.name[0], 0);
    EXPECT_EQ(record.rest[0], 'r');
#endif
}

} // namespace
