// The long float differential: `float_long_run SEED COUNT [MODE [LOCALE]]`
// draws COUNT cases (float_cases.h) from SEED and compares each with the C
// library's snprintf, under the rounding mode MODE (nearest, upward,
// downward, towardzero; default nearest) and with LC_NUMERIC set to LOCALE
// (default "C").  Prints every difference (at most 20) and
// a last line "cases N differences D"; exits 1 when D is not 0.
// scripts/float-long-run.sh runs it on many cores with distinct seeds.
#include <cfenv>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "float_cases.h"

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s SEED COUNT [nearest|upward|downward|towardzero [LOCALE]]\n", argv[0]);
        return 2;
    }
    const unsigned long long seed = std::strtoull(argv[1], nullptr, 0);
    const unsigned long long count = std::strtoull(argv[2], nullptr, 0);
    int mode = FE_TONEAREST;
    if (argc > 3) {
        const std::string name = argv[3];
        mode = name == "upward" ? FE_UPWARD
            : name == "downward" ? FE_DOWNWARD
            : name == "towardzero" ? FE_TOWARDZERO
                                   : FE_TONEAREST;
    }
    std::fesetround(mode);
    if (argc > 4 && std::setlocale(LC_NUMERIC, argv[4]) == nullptr) {
        std::fprintf(stderr, "no locale %s\n", argv[4]);
        return 2;
    }
    SeededRandom random(seed);
    unsigned long long differences = 0;
    for (unsigned long long i = 0; i < count; ++i) {
        const floatcases::Case c = floatcases::DrawCase(random);
        const std::string difference = floatcases::Compare(c);
        if (!difference.empty()) {
            if (++differences <= 20) {
                std::printf("%s\n", difference.c_str());
            }
        }
    }
    std::printf("cases %llu differences %llu\n", count, differences);
    return differences == 0 ? 0 : 1;
}
