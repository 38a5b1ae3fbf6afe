// Fuzz target for the bounded fills, copies and the concatenation.  The input
// chooses the function, the stated sizes, the count, the pointers (null,
// apart, or inside one shared heap block) and the bytes; every call is then
// held against the model: its result code, and every byte of every block
// involved.  Blocks are heap blocks of exactly the bytes that the call may
// touch, so AddressSanitizer reports any read or write beyond them.  A call
// whose rules would let it touch more than this target allocates is skipped.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bounds_model.h"
#include "kxbounds.h"

namespace {

using kxfuzz::Effect;
using kxfuzz::Outcome;

using FillFunction = int (*)(void *, size_t, int, size_t);
using CopyFunction = int (*)(void *, size_t, const void *, size_t);

constexpr size_t kLargestBlock = 4096;
constexpr size_t kLargestSmall = 300;

struct NamedFill {
    const char *name;
    FillFunction fill;
    bool checksLimit;
};

struct NamedCopy {
    const char *name;
    CopyFunction copy;
    bool checksLimit;
};

const NamedFill kFills[] = {
    {"memset_s", memset_s, true},
    {"memset_sOptAsm", memset_sOptAsm, true},
    {"memset_sOptTc", memset_sOptTc, false},
};

const NamedCopy kCopies[] = {
    {"memcpy_s", memcpy_s, true},
    {"memcpy_sOptAsm", memcpy_sOptAsm, true},
    {"memcpy_sOptTc", memcpy_sOptTc, false},
};

// A heap block of exactly `size` bytes, and a copy of what it held before
// the call, from which the expected bytes are made.
class HeapBlock {
public:
    explicit HeapBlock(size_t size) : size_(size), bytes_(static_cast<unsigned char *>(std::malloc(size)))
    {
        if (bytes_ == nullptr && size != 0) {
            std::abort();
        }
    }
    ~HeapBlock() { std::free(bytes_); }
    HeapBlock(const HeapBlock &) = delete;
    HeapBlock &operator=(const HeapBlock &) = delete;

    unsigned char *data() const { return bytes_; }
    size_t size() const { return size_; }

    void fillFrom(FuzzedDataProvider &in)
    {
        const std::vector<unsigned char> bytes = in.ConsumeBytes<unsigned char>(size_);
        for (size_t i = 0; i < size_; ++i) {
            bytes_[i] = i < bytes.size() ? bytes[i] : static_cast<unsigned char>(0xA5 ^ i);
        }
    }
    std::vector<unsigned char> snapshot() const { return std::vector<unsigned char>(bytes_, bytes_ + size_); }

private:
    size_t size_;
    unsigned char *bytes_;
};

struct Call {
    const char *name;
    size_t destSize;
    size_t count;
};

[[noreturn]] void Fail(const Call &call, const char *what, size_t index, int got, int want)
{
    std::fprintf(stderr, "%s(destSize %zu, count %zu): %s %zu is %d, expected %d\n", call.name, call.destSize,
                 call.count, what, index, got, want);
    std::abort();
}

void ExpectCode(const Call &call, int got, int want)
{
    if (got != want) {
        Fail(call, "result of call", 0, got, want);
    }
}

void ExpectBytes(const Call &call, const HeapBlock &block, const std::vector<unsigned char> &expected)
{
    for (size_t i = 0; i < block.size(); ++i) {
        if (block.data()[i] != expected[i]) {
            Fail(call, "block byte", i, block.data()[i], expected[i]);
        }
    }
}

// Writes the outcome's effect into `expected`, the bytes of dest's block as
// they should be, given where dest lies in it and what the source held.
void Apply(const Outcome &outcome, std::vector<unsigned char> &expected, size_t destOffset,
           const unsigned char *srcBefore, unsigned char fill)
{
    if (outcome.effect == Effect::None) {
        return;
    }
    unsigned char *dest = expected.data() + destOffset;
    switch (outcome.effect) {
    case Effect::None:
        break;
    case Effect::Fill:
        std::memset(dest, fill, outcome.length);
        break;
    case Effect::Copy: // never 0 bytes
        std::memcpy(dest, srcBefore, outcome.length);
        break;
    case Effect::Clear:
        std::memset(dest, 0, outcome.length);
        break;
    case Effect::Reset:
        dest[0] = 0;
        break;
    case Effect::Append:
        if (outcome.length != 0) { // the source may be an empty block
            std::memcpy(dest + outcome.offset, srcBefore, outcome.length);
        }
        dest[outcome.offset + outcome.length] = 0;
        break;
    }
}

// Sizes near the limits and near the other argument, and small ones.
size_t PickSize(FuzzedDataProvider &in, size_t near)
{
    switch (in.ConsumeIntegralInRange<int>(0, 15)) {
    case 0:
        return 0;
    case 1:
        return MAX_MEM_LEN;
    case 2:
        return MAX_MEM_LEN + 1;
    case 3:
        return SIZE_MAX;
    case 4:
        return in.ConsumeIntegral<size_t>();
    case 5:
        return near;
    case 6:
        return near + 1;
    case 7:
        return near == 0 ? 0 : near - 1;
    default:
        return in.ConsumeIntegralInRange<size_t>(0, kLargestSmall);
    }
}

int PickFillValue(FuzzedDataProvider &in)
{
    static const int kTelling[] = {0, 255, -1, 256, 0x141, -191};
    const size_t pick = in.ConsumeIntegralInRange<size_t>(0, sizeof kTelling / sizeof kTelling[0]);
    return pick < sizeof kTelling / sizeof kTelling[0] ? kTelling[pick] : in.ConsumeIntegral<int>();
}

bool PickNull(FuzzedDataProvider &in)
{
    return in.ConsumeIntegralInRange<int>(0, 15) == 0;
}

// Room for `size` stated bytes, or, for a size too large to allocate, for
// `fallback` bytes.
size_t AllocationFor(size_t size, size_t fallback)
{
    return size <= kLargestBlock ? size : (fallback < kLargestBlock ? fallback : kLargestBlock);
}

void FuzzFill(FuzzedDataProvider &in, const NamedFill &fill)
{
    const size_t destSize = PickSize(in, kLargestSmall);
    const size_t count = PickSize(in, destSize);
    const bool nullDest = PickNull(in);
    const size_t misalign = in.ConsumeIntegralInRange<size_t>(0, 15);
    const int c = PickFillValue(in);

    HeapBlock block(misalign + AllocationFor(destSize, count));
    block.fillFrom(in);
    unsigned char *dest = nullDest ? nullptr : block.data() + misalign;
    const Outcome outcome = kxfuzz::ModelFill(dest, destSize, count, fill.checksLimit);
    if (outcome.writeExtent() > block.size() - misalign) {
        return;
    }

    std::vector<unsigned char> expected = block.snapshot();
    Apply(outcome, expected, misalign, nullptr, static_cast<unsigned char>(c));
    const Call call{fill.name, destSize, count};
    ExpectCode(call, fill.fill(dest, destSize, c, count), outcome.code);
    ExpectBytes(call, block, expected);
}

// Two blocks from separate allocations.
void FuzzCopyApart(FuzzedDataProvider &in, const NamedCopy &copy)
{
    const size_t destSize = PickSize(in, kLargestSmall);
    const size_t count = PickSize(in, destSize);
    const bool nullDest = PickNull(in);
    const bool nullSrc = PickNull(in);
    const size_t destMisalign = in.ConsumeIntegralInRange<size_t>(0, 15);
    const size_t srcMisalign = in.ConsumeIntegralInRange<size_t>(0, 15);

    HeapBlock destBlock(destMisalign + AllocationFor(destSize, count));
    HeapBlock srcBlock(srcMisalign + AllocationFor(count, kLargestSmall));
    destBlock.fillFrom(in);
    srcBlock.fillFrom(in);
    unsigned char *dest = nullDest ? nullptr : destBlock.data() + destMisalign;
    const unsigned char *src = nullSrc ? nullptr : srcBlock.data() + srcMisalign;
    const Outcome outcome = kxfuzz::ModelCopy(dest, destSize, src, count, copy.checksLimit);
    if (outcome.writeExtent() > destBlock.size() - destMisalign ||
        (outcome.effect == Effect::Copy && count > srcBlock.size() - srcMisalign)) {
        return;
    }

    std::vector<unsigned char> expectedDest = destBlock.snapshot();
    const std::vector<unsigned char> expectedSrc = srcBlock.snapshot();
    Apply(outcome, expectedDest, destMisalign, expectedSrc.data() + srcMisalign, 0);
    const Call call{copy.name, destSize, count};
    ExpectCode(call, copy.copy(dest, destSize, src, count), outcome.code);
    ExpectBytes(call, destBlock, expectedDest);
    ExpectBytes(call, srcBlock, expectedSrc);
}

// Both pointers inside one block, overlapping or not.
void FuzzCopyShared(FuzzedDataProvider &in, const NamedCopy &copy)
{
    HeapBlock block(in.ConsumeIntegralInRange<size_t>(1, 2 * kLargestSmall));
    const size_t destOffset = in.ConsumeIntegralInRange<size_t>(0, block.size());
    const size_t srcOffset = in.ConsumeIntegralInRange<size_t>(0, block.size());
    const size_t destSize = PickSize(in, block.size() - destOffset);
    const size_t count = PickSize(in, in.ConsumeBool() ? destSize : block.size() - srcOffset);
    const bool nullDest = PickNull(in);
    const bool nullSrc = PickNull(in);
    block.fillFrom(in);

    unsigned char *dest = nullDest ? nullptr : block.data() + destOffset;
    const unsigned char *src = nullSrc ? nullptr : block.data() + srcOffset;
    const Outcome outcome = kxfuzz::ModelCopy(dest, destSize, src, count, copy.checksLimit);
    if (outcome.writeExtent() > block.size() - destOffset ||
        (outcome.effect == Effect::Copy && count > block.size() - srcOffset)) {
        return;
    }

    const std::vector<unsigned char> before = block.snapshot();
    std::vector<unsigned char> expected = before;
    Apply(outcome, expected, destOffset, before.data() + srcOffset, 0);
    const Call call{copy.name, destSize, count};
    ExpectCode(call, copy.copy(dest, destSize, src, count), outcome.code);
    ExpectBytes(call, block, expected);
}

// Bytes before the first zero among the first `limit` at `s`, or no value
// when `available` bytes run out first: the call would then read beyond what
// this target allocated, which its rules allow.
bool MeasureWithin(const unsigned char *s, size_t limit, size_t available, size_t &length)
{
    const size_t readable = limit < available ? limit : available;
    for (length = 0; length < readable; ++length) {
        if (s[length] == 0) {
            return true;
        }
    }
    return readable == limit;
}

// Gives the block a zero byte at a chosen place, now and then, so that
// terminated strings of every length come up.
void MaybeTerminate(FuzzedDataProvider &in, HeapBlock &block, size_t from, bool always)
{
    if (block.size() > from && (always || in.ConsumeBool())) {
        block.data()[in.ConsumeIntegralInRange<size_t>(from, block.size() - 1)] = 0;
    }
}

void CheckConcat(const Call &call, char *dest, const char *src, HeapBlock &destBlock, size_t destOffset,
                 const HeapBlock *srcBlock, size_t srcOffset)
{
    std::optional<Outcome> outcome = kxfuzz::ModelConcatArguments(dest, call.destSize, src, call.count);
    if (!outcome) {
        size_t destLength = 0;
        size_t srcLength = 0;
        const HeapBlock &sourceBlock = srcBlock != nullptr ? *srcBlock : destBlock;
        if (!MeasureWithin(destBlock.data() + destOffset, call.destSize, destBlock.size() - destOffset, destLength) ||
            !MeasureWithin(sourceBlock.data() + srcOffset, call.count, sourceBlock.size() - srcOffset, srcLength)) {
            return;
        }
        outcome = kxfuzz::ModelConcatLengths(dest, call.destSize, src, destLength, srcLength);
    }
    if (dest != nullptr && outcome->writeExtent() > destBlock.size() - destOffset) {
        return;
    }

    const std::vector<unsigned char> destBefore = destBlock.snapshot();
    const std::vector<unsigned char> srcBefore = srcBlock != nullptr ? srcBlock->snapshot() : destBefore;
    std::vector<unsigned char> expected = destBefore;
    Apply(*outcome, expected, destOffset, srcBefore.data() + srcOffset, 0);
    ExpectCode(call, strncat_s(dest, call.destSize, src, call.count), outcome->code);
    ExpectBytes(call, destBlock, expected);
    if (srcBlock != nullptr) {
        ExpectBytes(call, *srcBlock, srcBefore);
    }
}

void FuzzConcatApart(FuzzedDataProvider &in)
{
    const size_t destSize = PickSize(in, kLargestSmall);
    const size_t count = PickSize(in, kLargestSmall);
    const bool nullDest = PickNull(in);
    const bool nullSrc = PickNull(in);

    // A stated size too large to allocate comes with a terminated string.
    HeapBlock destBlock(AllocationFor(destSize, in.ConsumeIntegralInRange<size_t>(1, kLargestSmall)));
    destBlock.fillFrom(in);
    MaybeTerminate(in, destBlock, 0, destBlock.size() < destSize);
    // The source block holds `count` bytes, or a shorter terminated string.
    const size_t srcLength = in.ConsumeIntegralInRange<size_t>(0, kLargestSmall);
    HeapBlock srcBlock(count <= srcLength ? count : srcLength + 1);
    srcBlock.fillFrom(in);
    MaybeTerminate(in, srcBlock, 0, false);
    if (count > srcLength) {
        srcBlock.data()[srcLength] = 0;
    }

    char *dest = nullDest ? nullptr : reinterpret_cast<char *>(destBlock.data());
    const char *src = nullSrc ? nullptr : reinterpret_cast<const char *>(srcBlock.data());
    CheckConcat(Call{"strncat_s", destSize, count}, dest, src, destBlock, 0, &srcBlock, 0);
}

void FuzzConcatShared(FuzzedDataProvider &in)
{
    HeapBlock block(in.ConsumeIntegralInRange<size_t>(1, 2 * kLargestSmall));
    const size_t destOffset = in.ConsumeIntegralInRange<size_t>(0, block.size() - 1);
    const size_t srcOffset = in.ConsumeIntegralInRange<size_t>(0, block.size());
    const size_t destSize = PickSize(in, block.size() - destOffset);
    const size_t count = PickSize(in, block.size() - srcOffset);
    const bool nullDest = PickNull(in);
    const bool nullSrc = PickNull(in);
    block.fillFrom(in);
    MaybeTerminate(in, block, destOffset, false);
    MaybeTerminate(in, block, srcOffset, false);

    char *dest = nullDest ? nullptr : reinterpret_cast<char *>(block.data() + destOffset);
    const char *src = nullSrc ? nullptr : reinterpret_cast<const char *>(block.data() + srcOffset);
    CheckConcat(Call{"strncat_s", destSize, count}, dest, src, block, destOffset, nullptr, srcOffset);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const int function = in.ConsumeIntegralInRange<int>(0, 6);
    const bool shared = in.ConsumeBool();
    if (function < 3) {
        FuzzFill(in, kFills[function]);
    } else if (function < 6) {
        const NamedCopy &copy = kCopies[function - 3];
        shared ? FuzzCopyShared(in, copy) : FuzzCopyApart(in, copy);
    } else {
        shared ? FuzzConcatShared(in) : FuzzConcatApart(in);
    }
    return 0;
}
