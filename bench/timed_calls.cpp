/*
 * Times fills, copies, appends and tokenisers through function pointers, so that ours, the C
 * library's and a peer's run in like loops. The bounded calls and both tokeniser forms are first
 * run once against a known answer, and a wrong one skips the benchmark with an error before its
 * loop starts. Fills and copies share two static arenas, while appends and tokenisers work in
 * local buffers. Work that changes its own input has that input restored inside the loop.
 */
#include "timed_calls.h"

#include <cstring>

#include "kxbounds.h"

namespace kxbench {
namespace {

// Our RC_OK and the standard's success code are both 0, so one check serves
// ours and the peer's.
static_assert(RC_OK == 0);
constexpr int kSuccess = 0;

// Large enough for the biggest count plus one byte to watch past it.
constexpr std::size_t kArenaSize = 4096 + 64;
// Equal 64-byte alignment of source and destination keeps the placement of the buffers from
// differing between the functions compared.
alignas(64) unsigned char gDestArena[kArenaSize];
alignas(64) unsigned char gSrcArena[kArenaSize];
constexpr unsigned char kUntouched = 0xEE;

constexpr std::size_t kConcatBufferSize = 64;
constexpr char kConcatHead[] = "abc";
constexpr char kConcatTail[] = "defg";
// More than the tail's length, as callers usually pass, so the tail's own
// terminator ends the append.
constexpr std::size_t kConcatCount = 10;

constexpr char kTokenText[] = "a b c d e f g h";
constexpr char kTokenDelimiters[] = " ";
// Must equal the number of letters in kTokenText, as tokensAreRight expects null straight after
// that many tokens.
constexpr int kTokenCount = 8;

const char *const kWrongAnswer = "wrong result or bytes from a checked call; not timed";

// Accepts a fill that reports success, zeroes all count bytes and leaves the next one alone. count
// must be below kArenaSize, because the byte at index count is written and read too.
bool fillIsRight(BoundedFill fill, std::size_t count)
{
    // The marker is not zero, so a fill that reports success without writing fails the loop below.
    std::memset(gDestArena, kUntouched, count + 1);
    if (fill(gDestArena, kArenaSize, 0, count) != kSuccess) {
        return false;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (gDestArena[i] != 0) {
            return false;
        }
    }
    return gDestArena[count] == kUntouched;
}

bool copyIsRight(BoundedCopy copy, std::size_t count)
{
    for (std::size_t i = 0; i < kArenaSize; ++i) {
        // The bytes run 1, 8, 15 and so on modulo 256. As 7 is odd, no value returns within 256
        // bytes, so a copy taken from a slightly wrong offset does not compare equal.
        gSrcArena[i] = static_cast<unsigned char>(i * 7 + 1);
    }
    std::memset(gDestArena, kUntouched, count + 1);
    // The status is tested first, then the contents, then the marker just past the end, which
    // catches a copy that wrote one byte too many of another value.
    return copy(gDestArena, kArenaSize, gSrcArena, count) == kSuccess &&
           std::memcmp(gDestArena, gSrcArena, count) == 0 && gDestArena[count] == kUntouched;
}

bool concatIsRight(BoundedConcat concat)
{
    char dest[kConcatBufferSize] = {};
    // sizeof counts the terminator, so four bytes are copied and dest is a proper string for the
    // append.
    std::memcpy(dest, kConcatHead, sizeof kConcatHead);
    return concat(dest, sizeof dest, kConcatTail, kConcatCount) == kSuccess && std::strcmp(dest, "abcdefg") == 0;
}

// True when `next` yields the single-letter tokens a to h and then null.
template <typename NextToken>
bool tokensAreRight(NextToken next)
{
    // The argument is true on the first call alone, telling the caller's lambda to pass the text;
    // later calls pass null and continue from the saved context.
    for (int i = 0; i < kTokenCount; ++i) {
        const char *token = next(i == 0);
        if (token == nullptr || token[0] != 'a' + i || token[1] != '\0') {
            return false;
        }
    }
    // One further call, the ninth, has to report the end.
    return next(false) == nullptr;
}

} // namespace

// Checks the function once and then times it. The destination size given is the whole arena, not
// count, so the bounds check is passed on each call and the success path is what gets timed.
void timeBoundedFill(benchmark::State &state, BoundedFill fill, std::size_t count)
{
    if (!fillIsRight(fill, count)) {
        state.SkipWithError(kWrongAnswer);
        return;
    }
    void *dest = gDestArena;
    std::size_t destSize = kArenaSize;
    int c = 0;
    // Hiding the pointer and the arguments from the optimiser stops it from turning the call into
    // a direct or inlined one specialised for known values. In the loop, ClobberMemory keeps the
    // stores from being dropped as unread.
    benchmark::DoNotOptimize(fill);
    benchmark::DoNotOptimize(dest);
    benchmark::DoNotOptimize(destSize);
    benchmark::DoNotOptimize(c);
    benchmark::DoNotOptimize(count);
    countFromHere();
    for (auto _ : state) {
        int result = fill(dest, destSize, c, count);
        benchmark::DoNotOptimize(result);
        benchmark::ClobberMemory();
    }
}

// Same loop as timeBoundedFill without a destination size. There is no check beforehand, and the
// result is a pointer instead of a status.
void timePlainFill(benchmark::State &state, PlainFill fill, std::size_t count)
{
    void *dest = gDestArena;
    int c = 0;
    benchmark::DoNotOptimize(fill);
    benchmark::DoNotOptimize(dest);
    benchmark::DoNotOptimize(c);
    benchmark::DoNotOptimize(count);
    countFromHere();
    for (auto _ : state) {
        void *result = fill(dest, c, count);
        benchmark::DoNotOptimize(result);
        benchmark::ClobberMemory();
    }
}

// copyIsRight also fills the source arena, so the timed copies read its pattern. count must be
// below kArenaSize, as for the fill.
void timeBoundedCopy(benchmark::State &state, BoundedCopy copy, std::size_t count)
{
    if (!copyIsRight(copy, count)) {
        state.SkipWithError(kWrongAnswer);
        return;
    }
    void *dest = gDestArena;
    const void *src = gSrcArena;
    std::size_t destSize = kArenaSize;
    benchmark::DoNotOptimize(copy);
    benchmark::DoNotOptimize(dest);
    benchmark::DoNotOptimize(src);
    benchmark::DoNotOptimize(destSize);
    benchmark::DoNotOptimize(count);
    countFromHere();
    for (auto _ : state) {
        int result = copy(dest, destSize, src, count);
        benchmark::DoNotOptimize(result);
        benchmark::ClobberMemory();
    }
}

void timePlainCopy(benchmark::State &state, PlainCopy copy, std::size_t count)
{
    void *dest = gDestArena;
    const void *src = gSrcArena;
    benchmark::DoNotOptimize(copy);
    benchmark::DoNotOptimize(dest);
    benchmark::DoNotOptimize(src);
    benchmark::DoNotOptimize(count);
    countFromHere();
    for (auto _ : state) {
        void *result = copy(dest, src, count);
        benchmark::DoNotOptimize(result);
        benchmark::ClobberMemory();
    }
}

void timeBoundedConcat(benchmark::State &state, BoundedConcat concat)
{
    if (!concatIsRight(concat)) {
        state.SkipWithError(kWrongAnswer);
        return;
    }
    char buffer[kConcatBufferSize] = {};
    std::memcpy(buffer, kConcatHead, sizeof kConcatHead);
    char *dest = buffer;
    const char *src = kConcatTail;
    std::size_t destSize = sizeof buffer;
    std::size_t count = kConcatCount;
    benchmark::DoNotOptimize(concat);
    benchmark::DoNotOptimize(dest);
    benchmark::DoNotOptimize(src);
    benchmark::DoNotOptimize(destSize);
    benchmark::DoNotOptimize(count);
    countFromHere();
    for (auto _ : state) {
        // Cuts the string back to "abc", whose length is 3, so that each append starts from the
        // same place. Otherwise it would grow by four characters a pass and fill the 64 bytes
        // after fifteen: 3 + 15 * 4 + 1 = 64.
        dest[3] = '\0';
        int result = concat(dest, destSize, src, count);
        benchmark::DoNotOptimize(result);
        benchmark::ClobberMemory();
    }
}

// Mirrors timeBoundedConcat, including the store that resets the string, so that this cost falls
// on both sides of the ratio.
void timePlainConcat(benchmark::State &state, PlainConcat concat)
{
    char buffer[kConcatBufferSize] = {};
    std::memcpy(buffer, kConcatHead, sizeof kConcatHead);
    char *dest = buffer;
    const char *src = kConcatTail;
    std::size_t count = kConcatCount;
    benchmark::DoNotOptimize(concat);
    benchmark::DoNotOptimize(dest);
    benchmark::DoNotOptimize(src);
    benchmark::DoNotOptimize(count);
    countFromHere();
    for (auto _ : state) {
        // More than a matter of equal work here: this call gets no destination size, so without
        // the reset the sixteenth append would run past the buffer.
        dest[3] = '\0';
        char *result = concat(dest, src, count);
        benchmark::DoNotOptimize(result);
        benchmark::ClobberMemory();
    }
}

void timeContextTokeniser(benchmark::State &state, ContextTokeniser tokenise)
{
    // Tokenising writes terminators over the delimiters, so it works on this local copy and not on
    // the constant text.
    char text[sizeof kTokenText];
    const char *source = kTokenText;
    const char *delimiters = kTokenDelimiters;
    char *context = nullptr;

    std::memcpy(text, kTokenText, sizeof text);
    if (!tokensAreRight([&](bool first) { return tokenise(first ? text : nullptr, delimiters, &context); })) {
        state.SkipWithError(kWrongAnswer);
        return;
    }
    benchmark::DoNotOptimize(tokenise);
    benchmark::DoNotOptimize(source);
    benchmark::DoNotOptimize(delimiters);
    countFromHere();
    for (auto _ : state) {
        // A finished pass leaves the text cut into one-letter strings, and a second pass over it
        // would find just "a". The copy is timed, equally for each tokeniser.
        std::memcpy(text, source, sizeof text);
        // One iteration covers the whole text: eight calls that return a token and a ninth that
        // returns null.
        for (char *token = tokenise(text, delimiters, &context); token != nullptr;
             token = tokenise(nullptr, delimiters, &context)) {
            benchmark::DoNotOptimize(token);
        }
        benchmark::ClobberMemory();
    }
}

// Serves tokenisers that keep a remaining count besides the context. The loop otherwise matches
// timeContextTokeniser, so the two can be compared per pass over the text.
void timeCountedTokeniser(benchmark::State &state, CountedTokeniser tokenise)
{
    char text[sizeof kTokenText];
    const char *source = kTokenText;
    const char *delimiters = kTokenDelimiters;
    char *context = nullptr;
    // The standard form counts down the characters still to examine; it
    // starts at the whole array, terminator included.
    std::size_t remaining = sizeof text;

    std::memcpy(text, kTokenText, sizeof text);
    if (!tokensAreRight([&](bool first) { return tokenise(first ? text : nullptr, &remaining, delimiters, &context); })) {
        state.SkipWithError(kWrongAnswer);
        return;
    }
    benchmark::DoNotOptimize(tokenise);
    benchmark::DoNotOptimize(source);
    benchmark::DoNotOptimize(delimiters);
    countFromHere();
    for (auto _ : state) {
        std::memcpy(text, source, sizeof text);
        // The earlier pass, or the check before the loop, has counted this down, so it goes back
        // to 16, for 15 characters and the terminator, along with the restored text.
        remaining = sizeof text;
        for (char *token = tokenise(text, &remaining, delimiters, &context); token != nullptr;
             token = tokenise(nullptr, &remaining, delimiters, &context)) {
            benchmark::DoNotOptimize(token);
        }
        benchmark::ClobberMemory();
    }
}

} // namespace kxbench
