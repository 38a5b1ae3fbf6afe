/* A C11 program that uses the bounded library the way a consumer does: built
 * against the installed packages through pkg-config (the module, and
 * libkxbounds shared and static), and inside a parent project that adds this
 * one with add_subdirectory.  It prints "ok" and the release number of the
 * header it was built with, and exits 0, when every call answers as
 * documented.  It also converts with wctomb, so that the test can see which
 * library the name binds to. */
#include <kxbounds.h>

#include <stdio.h>
#include <string.h>

static int failures;

static void check(int passed, const char *what)
{
    if (!passed) {
        printf("FAIL: %s\n", what);
        ++failures;
    }
}

int main(void)
{
    unsigned short number = 0;
    const char *version = GetKxVantisVersion(&number);
    check(number == 0x0509 && strcmp(version, "Corvane Vantis V100R001C01SPC009B003") == 0, "GetKxVantisVersion");

    char text[16];
    check(memset_s(text, sizeof text, '#', sizeof text) == RC_OK && text[15] == '#', "memset_s");
    check(memcpy_s(text, 4, "too long", 8) == RC_RANGE_CLEARED && text[0] == 0 && text[3] == 0 && text[4] == '#',
          "memcpy_s of a count above the size");

    check(snprintf_s(text, sizeof text, sizeof text - 1, "%5d|%s", 42, "ab") == 8 && strcmp(text, "   42|ab") == 0,
          "snprintf_s");
    check(strncat_s(text, sizeof text, "+cd", 3) == RC_OK && strcmp(text, "   42|ab+cd") == 0, "strncat_s");

    char narrow[8];
    check(wctomb(narrow, L'A') == 1 && narrow[0] == 'A', "wctomb");

    char *context = NULL;
    char words[] = "one two";
    const char *first = strtok_s(words, " ", &context);
    check(first != NULL && strcmp(first, "one") == 0, "strtok_s");

    FILE *input = tmpfile();
    check(input != NULL, "tmpfile");
    if (input != NULL) {
        fputs("7 seven", input);
        rewind(input);
        int value = 0;
        char word[8];
        check(fscanf_s(input, "%d %s", &value, word, (unsigned)sizeof word) == 2 && value == 7 &&
                  strcmp(word, "seven") == 0,
              "fscanf_s");
        fclose(input);
    }

    if (failures != 0) {
        return 1;
    }
    printf("ok %d\n", KXDISPLAY_VERSION);
    return 0;
}
