// The C++ side of a package consumer: the bounded functions called from C++
// through the header and the imported target, installed or in a parent
// project.  It also converts with wctomb, so that the test can see which
// library the name binds to.
#include <kxbounds.h>

#include <cstdio>
#include <cstring>
#include <string_view>

int main()
{
    int failures = 0;
    auto check = [&failures](bool passed, const char *what) {
        if (!passed) {
            std::printf("FAIL: %s\n", what);
            ++failures;
        }
    };

    check(std::string_view(GetKxVantisVersion(nullptr)) == "Corvane Vantis V100R001C01SPC009B003",
          "GetKxVantisVersion");

    char text[8];
    check(snprintf_truncated_s(text, sizeof text, "%s", "truncated") == 7 && std::string_view(text) == "truncat",
          "snprintf_truncated_s");
    check(memset_sOptTc(text, sizeof text, 0, 4) == RC_OK && text[3] == 0 && text[4] == 'c', "memset_sOptTc");
    check(memcpy_s(text, sizeof text, text + 1, 4) == RC_OVERLAP_CLEARED && text[7] == 0, "memcpy_s overlap");
    check(strncat_s(nullptr, 0, "x", 1) == RC_RANGE, "strncat_s size 0");
    check(wctomb(text, L'A') == 1 && text[0] == 'A', "wctomb");

    if (failures != 0) {
        return 1;
    }
    std::puts("ok");
    return 0;
}
