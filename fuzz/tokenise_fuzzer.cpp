// Fuzz target for the tokeniser.  The input gives two delimiter sets, the
// order in which the calls use them, and the text, which sits in a heap
// block of exactly its bytes and its terminator.  A plain model, written from
// the rules and kept apart from the library's code, splits a copy of the same
// text; after every call the token, the context and every byte of the block
// must agree with it.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kxbounds.h"

namespace {

// Offsets into the text stand for pointers, so that the model's state and the
// library's can be compared directly; a negative offset is a null pointer.
struct ModelStep {
    long token;
    long context;
};

bool IsDelimiter(unsigned char c, const std::string &delimiters)
{
    for (const char d : delimiters) {
        if (c == static_cast<unsigned char>(d)) {
            return true;
        }
    }
    return false;
}

// One call, on the model's own copy of the text.  `delimiters` holds the
// bytes before the set's terminator.
ModelStep ModelCall(std::vector<unsigned char> &text, long &context, const std::string &delimiters)
{
    long at = context;
    while (text[at] != 0 && IsDelimiter(text[at], delimiters)) {
        ++at;
    }
    if (text[at] == 0) {
        context = at;
        return {-1, context};
    }
    const long token = at;
    while (text[at] != 0 && !IsDelimiter(text[at], delimiters)) {
        ++at;
    }
    if (text[at] != 0) {
        text[at] = 0;
        ++at;
    }
    context = at;
    return {token, context};
}

[[noreturn]] void Fail(size_t call, const char *what, long got, long want)
{
    std::fprintf(stderr, "strtok_s call %zu: %s is %ld, expected %ld\n", call, what, got, want);
    std::abort();
}

long OffsetOf(const char *p, const char *text)
{
    return p == nullptr ? -1 : static_cast<long>(p - text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider in(data, size);
    // Sets as the caller passes them: up to their first zero byte.
    const std::string sets[2] = {
        in.ConsumeRandomLengthString(8).c_str(),
        in.ConsumeRandomLengthString(8).c_str(),
    };
    const uint32_t order = in.ConsumeIntegral<uint32_t>();
    const std::vector<unsigned char> input = in.ConsumeRemainingBytes<unsigned char>();
    const size_t textLength = std::find(input.begin(), input.end(), 0) - input.begin();

    char *const text = static_cast<char *>(std::malloc(textLength + 1));
    if (text == nullptr) {
        std::abort();
    }
    std::copy(input.begin(), input.begin() + textLength, text);
    text[textLength] = '\0';
    std::vector<unsigned char> model(input.begin(), input.begin() + textLength);
    model.push_back(0);

    // Null delimiters or context, or a null string with nothing to resume:
    // null, and nothing touched.
    char *context = nullptr;
    if (strtok_s(text, nullptr, &context) != nullptr || strtok_s(text, sets[0].c_str(), nullptr) != nullptr ||
        strtok_s(nullptr, sets[0].c_str(), &context) != nullptr || context != nullptr ||
        std::memcmp(model.data(), text, model.size()) != 0) {
        std::fprintf(stderr, "strtok_s with a null argument returned a token or changed something\n");
        std::abort();
    }
    long modelContext = 0;
    // Every call but the first ends a token or finds none; one more call
    // after the first null checks that the end is stable.
    bool ended = false;
    for (size_t call = 0; call <= textLength + 1; ++call) {
        const std::string &delimiters = sets[(order >> (call % 32)) & 1];
        char *token = strtok_s(call == 0 ? text : nullptr, delimiters.c_str(), &context);
        const ModelStep want = ModelCall(model, modelContext, delimiters);
        if (OffsetOf(token, text) != want.token) {
            Fail(call, "token offset", OffsetOf(token, text), want.token);
        }
        if (OffsetOf(context, text) != want.context) {
            Fail(call, "context offset", OffsetOf(context, text), want.context);
        }
        for (size_t i = 0; i <= textLength; ++i) {
            if (static_cast<unsigned char>(text[i]) != model[i]) {
                std::fprintf(stderr, "strtok_s call %zu: text byte %zu is 0x%02x, expected 0x%02x\n", call, i,
                             static_cast<unsigned char>(text[i]), model[i]);
                std::abort();
            }
        }
        if (token == nullptr) {
            if (ended) {
                break;
            }
            ended = true;
        }
    }
    std::free(text);
    return 0;
}
