// Times one search of more than a million result lines in this process and
// through the worker pool, and prints what the round trip adds: starting the
// worker, handing it the word set, the request, and the lines coming back.
// Target: under 0.5 s added. Baseline: the same search in-process.
//
// Usage: bench_worker_roundtrip [path of keyloomWorker]

#include "app/worker/workerpool.h"
#include "engine/keypad.h"
#include "engine/wordset.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Every two- and three-letter string: 2222222222 then makes 1,361,421 lines.
std::shared_ptr<const keyloom::WordSet> shortWords()
{
    keyloom::WordSetBuilder builder;
    for (int length = 2; length <= 3; ++length) {
        std::string word(static_cast<std::size_t>(length), 'A');
        for (;;) {
            builder.add(word);
            int i = length - 1;
            while (i >= 0 && word[static_cast<std::size_t>(i)] == 'Z')
                word[static_cast<std::size_t>(i--)] = 'A';
            if (i < 0)
                break;
            ++word[static_cast<std::size_t>(i)];
        }
    }
    return std::make_shared<const keyloom::WordSet>(builder.build());
}

struct Counter final : keyloom::ProgressChannel {
    std::uint64_t count = 0;
    void put(std::uint64_t) override { ++count; }
};

} // namespace

int main(int argc, char *argv[])
{
    using namespace keyloom::worker;
    const std::string worker = argc > 1 ? argv[1] : KEYLOOM_WORKER_PATH;
    const auto words = shortWords();
    const std::string number = "2222222222";

    // Best of several runs each, as the machine may be busy with other work.
    constexpr int kRuns = 3;

    // The in-process run puts its progress through a virtual call too, as the
    // worker does, so only the crossing differs.
    // The first run of each side pays for fresh memory pages (here: a fresh
    // heap; there: a fresh process), so first runs and later runs are
    // compared separately.
    std::vector<std::string> lines;
    double inProcessFirst = 0;
    double inProcess = 1e9;
    for (int run = 0; run <= kRuns; ++run) {
        lines.clear();
        Counter counter;
        const auto start = Clock::now();
        auto found = keyloom::phone_mnemonics(*words, number, 1, false, 0, nullptr, &counter);
        const double seconds = secondsSince(start);
        lines.swap(found);
        if (run == 0)
            inProcessFirst = seconds;
        else
            inProcess = std::min(inProcess, seconds);
    }

    SharedCancelFlag flag;
    SharedProgressChannel progress;
    WorkerPool pool(worker);
    double cold = 0;
    double warm = 1e9;
    for (int run = 0; run <= kRuns; ++run) {
        progress.take_all();
        const auto start = Clock::now();
        const auto task = pool.submit({words, number, 1, false, 0}, flag, progress);
        task->wait_for(std::chrono::minutes(10));
        const double seconds = secondsSince(start);
        if (!task->succeeded() || task->result() != lines) {
            std::fprintf(stderr, "the pool's outcome differs: %s\n", task->error().c_str());
            return 1;
        }
        if (run == 0)
            cold = seconds;
        else
            warm = std::min(warm, seconds);
    }

    std::printf("result lines: %zu\n", lines.size());
    std::printf("first run:  in-process %.3f s, pool %.3f s (spawn, word set, fresh worker): %+.3f s\n",
                inProcessFirst, cold, cold - inProcessFirst);
    std::printf("later runs: in-process %.3f s, pool %.3f s (best of %d each): %+.3f s\n", inProcess,
                warm, kRuns, warm - inProcess);
    std::printf("target: under +0.500 s; %s\n", warm - inProcess < 0.5 ? "met" : "MISSED");
    return 0;
}
