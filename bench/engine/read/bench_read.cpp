// Times reading a word list three ways and compares the full read with its
// baseline, decompression alone:
//   (a) decompress: the reader's decompressor, bytes counted and dropped
//   (b) lines: (a) plus splitting into lines
//   (c) read_words: (b) plus the word filter and building the Word set
// Target: (c)/(a) <= 2. Usage: bench_read [runs] [list...]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "engine/linereader.h"
#include "engine/readwords.h"
#include "engine/wordset.h"

namespace {

using Clock = std::chrono::steady_clock;

double medianMs(int runs, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

long peakRssKiB()
{
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void benchList(const std::string &path, int runs)
{
    const keyloom::Compression compression = keyloom::compression_for(path);
    std::size_t bytes = 0;
    std::size_t lines = 0;
    std::size_t words = 0;

    const double decompress = medianMs(runs, [&] {
        auto reader = keyloom::LineReader::open(path, compression);
        static char buffer[64 * 1024];
        bytes = 0;
        while (const std::size_t n = reader->read(buffer, sizeof buffer))
            bytes += n;
    });
    const double split = medianMs(runs, [&] {
        auto reader = keyloom::LineReader::open(path, compression);
        std::string_view line;
        bool ended;
        lines = 0;
        while (reader->next(line, ended))
            ++lines;
    });
    const double full = medianMs(runs, [&] { words = keyloom::read_words(path).size(); });

    std::printf("%s\n", path.c_str());
    std::printf("  text %zu bytes, %zu lines, %zu words\n", bytes, lines, words);
    std::printf("  (a) decompress   %8.2f ms\n", decompress);
    std::printf("  (b) lines        %8.2f ms  (b)/(a) = %.2f\n", split, split / decompress);
    std::printf("  (c) read_words   %8.2f ms  (c)/(a) = %.2f  (target <= 2)\n", full, full / decompress);
    std::printf("  peak RSS so far  %8ld KiB\n", peakRssKiB());
}

} // namespace

int main(int argc, char *argv[])
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    std::vector<std::string> lists(argv + std::min(argc, 2), argv + argc);
    if (lists.empty())
        lists = {KEYLOOM_RESOURCES_DIR "/KeyloomSmall.txt.xz", KEYLOOM_RESOURCES_DIR "/KeyloomLarge.txt.xz"};
    std::printf("median of %d runs\n", runs);
    try {
        for (const std::string &list : lists)
            benchList(list, runs);
    } catch (const keyloom::ReadError &e) {
        std::fprintf(stderr, "bench_read: %s\n", e.what());
        return 1;
    }
    return 0;
}
