// The text of a floating-point field: it starts in the engine's frame and
// moves to a heap buffer of twice the size plus one whenever it fills.
// Every buffer that held text is wiped through memset_s before it is left,
// and the copy goes through memcpy_s, so that neither step can run past a
// buffer.
#include <stdlib.h>

#include "scan_float_text.h"

#include "kxbounds.h"

int SecUpdateFloatString(int ch, SecFloatText *text)
{
    text->text[text->length] = static_cast<char>(ch);
    ++text->length;
    if (text->length < text->capacity) {
        return 0;
    }
    const size_t grown = 2 * text->capacity + 1;
    if (grown > SCAN_FLOAT_MAX_CAPACITY) {
        return -1;
    }
    char *bigger = static_cast<char *>(malloc(grown));
    if (bigger == nullptr) {
        return -1;
    }
    if (memcpy_s(bigger, grown, text->text, text->capacity) != RC_OK) {
        (void)memset_s(bigger, grown, 0, grown);
        free(bigger);
        return -1;
    }
    if (memset_s(text->text, text->capacity, 0, text->capacity) != RC_OK) {
        // The new buffer holds the text too: it is wiped like every other.
        (void)memset_s(bigger, grown, 0, grown);
        free(bigger);
        return -1;
    }
    free(text->heap);
    text->text = bigger;
    text->heap = bigger;
    text->capacity = grown;
    return 0;
}

bool SecWipeFloatText(SecFloatText *text)
{
    bool wiped = memset_s(text->local, SCAN_FLOAT_LOCAL_SIZE, 0, SCAN_FLOAT_LOCAL_SIZE) == RC_OK;
    if (text->heap != nullptr) {
        wiped = memset_s(text->heap, text->capacity, 0, text->capacity) == RC_OK && wiped;
        free(text->heap);
        text->heap = nullptr;
        text->text = text->local;
    }
    return wiped;
}
