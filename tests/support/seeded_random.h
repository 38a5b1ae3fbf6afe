// Drawn test cases that are the same on every run, compiler and standard
// library: splitmix64 from a fixed seed, with the few draws the generated
// tests need.
#ifndef KX_TESTS_SEEDED_RANDOM_H
#define KX_TESTS_SEEDED_RANDOM_H

#include <cstddef>
#include <cstdint>
#include <cstring>

class SeededRandom {
public:
    explicit SeededRandom(std::uint64_t seed) : state_(seed) {}

    std::uint64_t Next()
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 to bound - 1.
    unsigned Below(unsigned bound) { return static_cast<unsigned>(Next() % bound); }
    // low to high, both included.
    int Between(int low, int high) { return low + static_cast<int>(Below(static_cast<unsigned>(high - low + 1))); }
    bool OneIn(unsigned n) { return Below(n) == 0; }
    bool Percent(unsigned chance) { return Below(100) < chance; }
    // One byte of a zero-terminated text of choices.
    char PickByte(const char *choices) { return choices[Below(static_cast<unsigned>(std::strlen(choices)))]; }
    // One element of an array (a text's terminator included: see PickByte).
    template <typename T, std::size_t N> const T &Pick(const T (&items)[N]) { return items[Below(N)]; }

private:
    std::uint64_t state_;
};

#endif
