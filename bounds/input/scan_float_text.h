// The text of a floating-point field, collected before it is converted:
// it starts in the engine's frame and moves to the heap when it outgrows
// it.  Every buffer is wiped before it is left.
#ifndef KX_SCAN_FLOAT_TEXT_H
#define KX_SCAN_FLOAT_TEXT_H

#include <stddef.h>

constexpr size_t SCAN_FLOAT_LOCAL_SIZE = 350;
constexpr size_t SCAN_FLOAT_MAX_CAPACITY = 214748360;

struct SecFloatText {
    size_t capacity;
    size_t length;
    char local[SCAN_FLOAT_LOCAL_SIZE];
    char *text;
    char *heap;
};

// The float text: start, append, and wipe at the end of a scan.  The wipe
// returns false when a wipe did not report success.
inline void SecInitFloatText(SecFloatText *text)
{
    text->capacity = SCAN_FLOAT_LOCAL_SIZE;
    text->length = 0;
    text->text = text->local;
    text->heap = nullptr;
}
int SecUpdateFloatString(int ch, SecFloatText *text);
// SecUpdateFloatString, with the append that leaves room in the buffer done
// here: only a text that fills its buffer calls out to grow it.
inline int SecAppendFloatChar(int ch, SecFloatText *text)
{
    if (text->length + 1 < text->capacity) {
        text->text[text->length++] = static_cast<char>(ch);
        return 0;
    }
    return SecUpdateFloatString(ch, text);
}
bool SecWipeFloatText(SecFloatText *text);

#endif
