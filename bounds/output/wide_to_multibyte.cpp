#include "wide_to_multibyte.h"

int SecWideToMultibyte(char *to, wchar_t wc)
{
    // A state of our own for every character: the C library's hidden state
    // belongs to the whole process, and a conversion elsewhere that stopped
    // half-way must not change what the engine writes.
    mbstate_t state = {};
    const size_t length = wcrtomb(to, wc, &state);
    return length == static_cast<size_t>(-1) ? -1 : static_cast<int>(length);
}
