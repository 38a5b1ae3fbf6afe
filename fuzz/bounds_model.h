// What the bounded fills, copies and the concatenation ought to answer, written
// out again from their rules, plainly and separately from the library's code,
// so that the fuzz targets can hold every call against it.  The models work
// on addresses as plain numbers and form the sums that the rules state, in
// 128 bits so that no sum of an address and a size can wrap.
#ifndef KX_FUZZ_BOUNDS_MODEL_H
#define KX_FUZZ_BOUNDS_MODEL_H

#include <cstddef>
#include <cstdint>
#include <optional>

#include "kxbounds.h"

namespace kxfuzz {

// What a call does to its destination, besides its result code.
enum class Effect {
    None,   // nothing written
    Fill,   // the first `length` bytes set to the fill byte
    Copy,   // the first `length` bytes copied from the source
    Clear,  // the first `length` bytes set to 0
    Reset,  // dest[0] set to 0
    Append, // `length` source bytes written at `offset`, then a zero after them
};

struct Outcome {
    int code;
    Effect effect;
    size_t length;
    size_t offset;

    // How many bytes from dest the call may write.
    size_t writeExtent() const
    {
        switch (effect) {
        case Effect::None:
            return 0;
        case Effect::Reset:
            return 1;
        case Effect::Append:
            return offset + length + 1;
        default:
            return length;
        }
    }
};

using Wide = unsigned __int128;

inline Wide Address(const void *p)
{
    return reinterpret_cast<uintptr_t>(p);
}

// The fills.  `checksLimit` is false for the variant whose success path skips
// the comparison of destSize with MAX_MEM_LEN.
inline Outcome ModelFill(const void *dest, size_t destSize, size_t count, bool checksLimit)
{
    const bool sizeInRange = destSize >= 1 && destSize <= MAX_MEM_LEN;
    if (dest != nullptr && count <= destSize && (destSize <= MAX_MEM_LEN || !checksLimit)) {
        return {RC_OK, count == 0 ? Effect::None : Effect::Fill, count, 0};
    }
    if (!sizeInRange) {
        return {RC_RANGE, Effect::None, 0, 0};
    }
    if (dest == nullptr) {
        return {RC_INVALID, Effect::None, 0, 0};
    }
    return {RC_RANGE_CLEARED, Effect::Fill, destSize, 0};
}

// The copies, with the same meaning of `checksLimit`.
inline Outcome ModelCopy(const void *dest, size_t destSize, const void *src, size_t count, bool checksLimit)
{
    const Wide d = Address(dest);
    const Wide s = Address(src);
    const bool disjoint = (s < d && s + count <= d) || (d < s && d + count <= s);
    if (count != 0 && (destSize <= MAX_MEM_LEN || !checksLimit) && src != nullptr && dest != nullptr &&
        count <= destSize && disjoint) {
        return {RC_OK, Effect::Copy, count, 0};
    }
    if (destSize == 0 || destSize > MAX_MEM_LEN) {
        return {RC_RANGE, Effect::None, 0, 0};
    }
    if (dest == nullptr) {
        return {RC_INVALID, Effect::None, 0, 0};
    }
    if (src == nullptr) {
        return {RC_INVALID_CLEARED, Effect::Clear, destSize, 0};
    }
    if (count > destSize) {
        return {RC_RANGE_CLEARED, Effect::Clear, destSize, 0};
    }
    if ((s < d && s + count > d) || (d < s && d + count > s)) {
        return {RC_OVERLAP_CLEARED, Effect::Clear, destSize, 0};
    }
    return {RC_OK, Effect::None, 0, 0};
}

// The concatenation's checks that come before anything is read; no value
// means they all pass and the lengths decide.
inline std::optional<Outcome> ModelConcatArguments(const char *dest, size_t destSize, const char *src, size_t count)
{
    if (destSize == 0 || destSize > MAX_STR_LEN) {
        return Outcome{RC_RANGE, Effect::None, 0, 0};
    }
    if (dest == nullptr) {
        return Outcome{RC_INVALID, Effect::None, 0, 0};
    }
    if (src == nullptr) {
        return Outcome{RC_INVALID_CLEARED, Effect::Reset, 0, 0};
    }
    if (count > MAX_STR_LEN) {
        return Outcome{RC_RANGE_CLEARED, Effect::Reset, 0, 0};
    }
    return std::nullopt;
}

// The rest of the concatenation, given the two measured lengths.
inline Outcome ModelConcatLengths(const char *dest, size_t destSize, const char *src, size_t destLength,
                                  size_t srcLength)
{
    const Wide d = Address(dest);
    const Wide s = Address(src);
    const bool unterminated = destLength == destSize;
    const bool overlap = (d < s && d + destLength + srcLength >= s) || (s < d && s + srcLength >= d);
    if (overlap) {
        const bool wholeBufferBefore = d + destLength <= s;
        return {unterminated && wholeBufferBefore ? RC_INVALID_CLEARED : RC_OVERLAP_CLEARED, Effect::Reset, 0, 0};
    }
    if (d == s || destLength + srcLength >= destSize) {
        return {unterminated ? RC_INVALID_CLEARED : RC_RANGE_CLEARED, Effect::Reset, 0, 0};
    }
    return {RC_OK, Effect::Append, srcLength, destLength};
}

} // namespace kxfuzz

#endif
