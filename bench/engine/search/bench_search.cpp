// The keypad search against its baseline, the plain walk that looks up every
// letter string in a hash set (plainwalk.h), on the same Word set and the
// same arguments. Per case it prints both times, their ratio, whether lines
// and Progress values agree, and the cost of merely producing, sorting and
// printing the result lines, which bounds what any search can reach.
// Targets: >= 100x the plain walk with add 2; the large list's set with its
// index well under 64 MB resident.
//
// Usage: bench_search [--quick] [--max-plain-seconds S] [--no-plain] [list...]

#include "engine/keypad.h"
#include "engine/ranking.h"
#include "engine/readwords.h"
#include "engine/wordset.h"
#include "plainwalk.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string procStatus(const char *field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, std::strlen(field), field) == 0)
            return line;
    return std::string(field) + " ?";
}

class CountingChannel : public keyloom::ProgressChannel {
public:
    void put(std::uint64_t value) override { last = value; }
    std::uint64_t last = 0;
};

// Progress values are 1, 2, 3, ... when right; the first value out of step
// and the count say whether two sequences are the same.
class CheckingChannel : public keyloom::ProgressChannel {
public:
    void put(std::uint64_t value) override
    {
        ++count;
        if (value != count && !outOfStep)
            outOfStep = count;
    }
    std::uint64_t count = 0;
    std::uint64_t outOfStep = 0;
};

class DeadlineFlag : public keyloom::CancelFlag {
public:
    explicit DeadlineFlag(double seconds)
        : deadline_(Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds)))
    {
    }
    bool is_set() const override { return Clock::now() > deadline_; }

private:
    Clock::time_point deadline_;
};

class NeverFlag : public keyloom::CancelFlag {
public:
    bool is_set() const override { return false; }
};

struct WordList {
    std::string name;
    keyloom::WordSet set;
    std::unordered_set<std::string> hashSet;
};

struct Case {
    const WordList *list;
    std::string number;
    int minLen;
    int add;
    bool runPlain;
};

// What the caller of any search has to pay at least: the lines as strings,
// sorted best first, written out.
double outputSeconds(const std::vector<std::string> &lines)
{
    const auto start = Clock::now();
    std::vector<std::string> copy(lines.begin(), lines.end());
    std::vector<std::pair<int, const std::string *>> keyed;
    keyed.reserve(copy.size());
    for (const std::string &line : copy)
        keyed.emplace_back(-keyloom::_line_rank(line), &line);
    std::sort(keyed.begin(), keyed.end(),
              [](const auto &a, const auto &b) { return a.first != b.first ? a.first < b.first : *a.second < *b.second; });
    std::FILE *sink = std::fopen("/dev/null", "w");
    for (const auto &entry : keyed) {
        std::fwrite(entry.second->data(), 1, entry.second->size(), sink);
        std::fputc('\n', sink);
    }
    std::fclose(sink);
    return secondsSince(start);
}

// False when the two searches disagree.
bool runCase(const Case &c, double maxPlainSeconds)
{
    // Fast search: repeated until it has run for a while, best time kept.
    const NeverFlag never;
    double fast = 1e30;
    std::vector<std::string> fastLines;
    CheckingChannel fastProgress;
    {
        const auto start = Clock::now();
        fastLines = keyloom::phone_mnemonics(c.list->set, c.number, c.minLen, false, c.add, &never, &fastProgress);
        fast = secondsSince(start);
    }
    for (int run = 0; run < 20 && run * fast < 0.3; ++run) {
        CountingChannel progress;
        const auto start = Clock::now();
        const auto lines = keyloom::phone_mnemonics(c.list->set, c.number, c.minLen, false, c.add, &never, &progress);
        fast = std::min(fast, secondsSince(start));
    }
    const double output = outputSeconds(fastLines);

    std::printf("%-5s %s %6d %3d %9zu %10llu %10.4f %8.4f %6.2f", c.list->name.c_str(), c.number.c_str(),
                c.minLen, c.add, fastLines.size(), static_cast<unsigned long long>(fastProgress.count), fast,
                output, fast / output);
    if (!c.runPlain) {
        std::printf(" %10s %9s %s\n", "-", "-", "-");
        std::fflush(stdout);
        return true;
    }

    const DeadlineFlag deadline(maxPlainSeconds);
    CheckingChannel plainProgress;
    std::optional<std::vector<std::string>> plainLines;
    const auto start = Clock::now();
    try {
        plainLines = keyloom::bench::plain_phone_mnemonics(c.list->hashSet, c.number, c.minLen, false, c.add,
                                                           &deadline, &plainProgress);
    } catch (const keyloom::SearchError &) {
    }
    const double plain = secondsSince(start);
    bool same = true;
    if (!plainLines) {
        std::printf(" %9.1f+ %8.0f+ %s\n", plain, plain / fast, "(plain walk stopped)");
    } else {
        same = *plainLines == fastLines && plainProgress.count == fastProgress.count && !plainProgress.outOfStep
               && !fastProgress.outOfStep;
        std::printf(" %10.3f %9.0f %s\n", plain, plain / fast, same ? "yes" : "NO");
    }
    std::fflush(stdout);
    return same;
}

} // namespace

int main(int argc, char *argv[])
{
    bool quick = false;
    bool noPlain = false;
    double maxPlainSeconds = -1;
    std::vector<std::string> paths;
    for (int k = 1; k < argc; ++k) {
        const std::string arg = argv[k];
        if (arg == "--quick")
            quick = true;
        else if (arg == "--no-plain")
            noPlain = true;
        else if (arg == "--max-plain-seconds" && k + 1 < argc)
            maxPlainSeconds = std::atof(argv[++k]);
        else if (arg.rfind("--", 0) == 0) {
            std::fprintf(stderr, "usage: bench_search [--quick] [--max-plain-seconds S] [--no-plain] [list...]\n");
            return 2;
        } else
            paths.push_back(arg);
    }
    if (maxPlainSeconds < 0)
        maxPlainSeconds = quick ? 3 : 120;
    if (paths.empty()) {
        paths.push_back(KEYLOOM_RESOURCES_DIR "/KeyloomSmall.txt.xz");
        if (!quick)
            paths.push_back(KEYLOOM_RESOURCES_DIR "/KeyloomLarge.txt.xz");
    }

    std::vector<std::unique_ptr<WordList>> lists;
    try {
        for (const std::string &path : paths) {
            auto list = std::make_unique<WordList>();
            list->name = path.find("Large") != std::string::npos ? "large"
                         : path.find("Small") != std::string::npos ? "small"
                                                                   : "list" + std::to_string(lists.size() + 1);
            const auto readStart = Clock::now();
            list->set = keyloom::read_words(path);
            std::printf("%s: %zu words, read_words %.1f ms\n", path.c_str(), list->set.size(),
                        secondsSince(readStart) * 1e3);
            lists.push_back(std::move(list));
        }
        // Nothing else is held yet: this is what the program itself needs.
        std::printf("after loading the lists: %s peak, %s now\n", procStatus("VmHWM:").c_str() + 6,
                    procStatus("VmRSS:").c_str() + 6);

        for (const auto &list : lists) {
            // The set alone, rebuilt from its words: the part of reading that
            // the trie adds on top of decompressing and filtering.
            const std::vector<std::string> words = list->set.sorted_words();
            double buildSeconds = 1e30;
            for (int run = 0; run < 5; ++run) {
                keyloom::WordSetBuilder builder;
                for (auto word = words.rbegin(); word != words.rend(); ++word)
                    builder.add(*word);
                const auto buildStart = Clock::now();
                const keyloom::WordSet rebuilt = builder.build();
                buildSeconds = std::min(buildSeconds, secondsSince(buildStart));
                if (rebuilt.sorted_words() != words) {
                    std::fprintf(stderr, "bench_search: rebuilt set differs\n");
                    return 1;
                }
            }
            const std::string image = list->set.serialize();
            const auto loadStart = Clock::now();
            const keyloom::WordSet loaded = keyloom::WordSet::deserialize(image);
            const double deserializeSeconds = secondsSince(loadStart);
            std::printf("%s: build the set %.1f ms (best of 5); image %.1f MB, deserialize %.1f ms\n",
                        list->name.c_str(), buildSeconds * 1e3, image.size() / 1e6, deserializeSeconds * 1e3);
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_search: %s\n", e.what());
        return 1;
    }
    if (!noPlain)
        for (auto &list : lists)
            for (const std::string &word : list->set.sorted_words())
                list->hashSet.insert(word);

    const std::vector<std::string> numbers =
        quick ? std::vector<std::string>{"2668437247", "8005551234"}
              : std::vector<std::string>{"2668437247", "7864234766", "9453386342", "8005551234", "2120437789"};
    const std::vector<int> minLens = quick ? std::vector<int>{3} : std::vector<int>{2, 3};
    const std::vector<int> adds = quick ? std::vector<int>{0, 1} : std::vector<int>{0, 1, 2};

    std::vector<Case> cases;
    for (const auto &list : lists)
        for (std::size_t k = 0; k < numbers.size(); ++k)
            for (const int minLen : minLens)
                for (const int add : adds) {
                    // The plain walk with two extra letters takes minutes:
                    // a few such cases are enough for the ratio.
                    const bool plain = !noPlain && (add < 2 || (k < 2 && minLen == 3) || k == 3);
                    cases.push_back({list.get(), numbers[k], minLen, add, plain});
                }

    std::printf("\ntimes in seconds; fast = best of several runs; output = produce, sort and print the lines; "
                "plain stops after %.0f s\n",
                maxPlainSeconds);
    std::printf("%-5s %-10s %6s %3s %9s %10s %10s %8s %6s %10s %9s %s\n", "list", "number", "minLen", "add",
                "lines", "placed", "fast", "output", "f/out", "plain", "plain/f", "identical");
    bool allSame = true;
    for (const Case &c : cases)
        allSame = runCase(c, maxPlainSeconds) && allSame;
    return allSame ? 0 : 1;
}
