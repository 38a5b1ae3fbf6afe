// Several threads scanning one shared file: each scan holds the file for
// its whole length, so every line goes whole to exactly one thread, and the
// threads together read every line.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "kxbounds.h"
#include "list_calls.h"

namespace {

constexpr int kLines = 20000;
constexpr int kThreads = 4;

struct Pair {
    int number;
    int partner;
};

// Lines "i 3i+1", i from 0.
std::FILE *NumberedLines()
{
    std::FILE *file = std::tmpfile();
    if (file != nullptr) {
        std::string text;
        for (int i = 0; i < kLines; ++i) {
            text += std::to_string(i) + " " + std::to_string(3 * i + 1) + "\n";
        }
        std::fwrite(text.data(), 1, text.size(), file);
        std::rewind(file);
    }
    return file;
}

void ExpectEveryLineOnce(const std::vector<std::vector<Pair>> &seen)
{
    std::vector<int> times(kLines, 0);
    size_t total = 0;
    for (const std::vector<Pair> &pairs : seen) {
        for (const Pair &p : pairs) {
            ASSERT_GE(p.number, 0);
            ASSERT_LT(p.number, kLines);
            ASSERT_EQ(p.partner, 3 * p.number + 1) << "a line torn between scans";
            ++times[static_cast<size_t>(p.number)];
        }
        total += pairs.size();
    }
    EXPECT_EQ(total, static_cast<size_t>(kLines));
    for (int i = 0; i < kLines; ++i) {
        ASSERT_EQ(times[static_cast<size_t>(i)], 1) << "line " << i;
    }
}

// `viaStdin`: the threads scan standard input with vscanf_s, pointed at the
// file for the length of the test; otherwise the file with fscanf_s.
void ScanFromThreads(bool viaStdin)
{
    std::FILE *file = NumberedLines();
    ASSERT_NE(file, nullptr);
    std::FILE *const savedStdin = stdin;
    if (viaStdin) {
        stdin = file;
    }
    std::vector<std::vector<Pair>> seen(kThreads);
    std::vector<std::thread> threads;
    // The threads start scanning together, so that their scans overlap.
    std::atomic<int> waiting{kThreads};
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([file, viaStdin, &waiting, &mine = seen[static_cast<size_t>(t)]] {
            waiting.fetch_sub(1);
            while (waiting.load() > 0) {
                std::this_thread::yield();
            }
            Pair p = {};
            while ((viaStdin ? CallVscanfS("%d %d", &p.number, &p.partner)
                             : fscanf_s(file, "%d %d", &p.number, &p.partner)) == 2) {
                mine.push_back(p);
            }
        });
    }
    for (std::thread &thread : threads) {
        thread.join();
    }
    stdin = savedStdin;
    std::fclose(file);
    ExpectEveryLineOnce(seen);
}

TEST(ScanFileThreads, EveryLineWholeToOneThread)
{
    ScanFromThreads(false);
}

TEST(ScanFileThreads, StandardInputToo)
{
    ScanFromThreads(true);
}

} // namespace
