// Times reading a word list three ways and compares the full read with its
// baseline, decompression alone:
//   (a) decompress: the reader's decompressor, bytes counted and dropped
//   (b) lines: (a) plus splitting into lines
//   (c) read_words: (b) plus the word filter and building the Word set
// Target: (c)/(a) <= 2.
//
// Without lists named, it then runs keyloomOstrel on crafted lists, made in a
// temporary folder, and prints each run's peak memory against the program's
// idle size (a run on a one-word list): a word repeated to hundreds of MB,
// and a few lines of tens of MB each. Target: under 100 MB above idle.
// --huge adds two lines of 250 MiB each and one line of 283 MB, longer than
// any buffer a reader that holds a whole line would grow; --program=PATH
// measures another build of keyloomOstrel.
//
// Usage: bench_read [runs] [--huge] [--program=PATH] [list...]

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <lzma.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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
        std::string_view part;
        bool complete;
        bool ended;
        lines = 0;
        while (reader->next_part(part, complete, ended))
            lines += complete ? 1 : 0;
    });
    const double full = medianMs(runs, [&] { words = keyloom::read_words(path).size(); });

    std::printf("%s\n", path.c_str());
    std::printf("  text %zu bytes, %zu lines, %zu words\n", bytes, lines, words);
    std::printf("  (a) decompress   %8.2f ms\n", decompress);
    std::printf("  (b) lines        %8.2f ms  (b)/(a) = %.2f\n", split, split / decompress);
    std::printf("  (c) read_words   %8.2f ms  (c)/(a) = %.2f  (target <= 2)\n", full, full / decompress);
    std::printf("  peak RSS so far  %8ld KiB\n", peakRssKiB());
}

/// Writes an xz file of the text that `next` hands out piece by piece (an
/// empty piece ends it), without holding the text.
bool writeXz(const std::string &path, const std::function<std::string_view()> &next)
{
    lzma_stream strm = LZMA_STREAM_INIT;
    if (lzma_easy_encoder(&strm, 6, LZMA_CHECK_CRC64) != LZMA_OK)
        return false;
    std::FILE *const file = std::fopen(path.c_str(), "wb");
    bool ok = file != nullptr;
    std::vector<std::uint8_t> out(1 << 16);
    std::string_view piece = ok ? next() : std::string_view();
    for (lzma_action action = LZMA_RUN; ok;) {
        if (strm.avail_in == 0 && action == LZMA_RUN) {
            if (piece.empty()) {
                action = LZMA_FINISH;
            } else {
                strm.next_in = reinterpret_cast<const std::uint8_t *>(piece.data());
                strm.avail_in = piece.size();
                piece = next();
            }
        }
        strm.next_out = out.data();
        strm.avail_out = out.size();
        const lzma_ret ret = lzma_code(&strm, action);
        ok = ret == LZMA_OK || ret == LZMA_STREAM_END;
        ok = ok && std::fwrite(out.data(), 1, out.size() - strm.avail_out, file) == out.size() - strm.avail_out;
        if (ret == LZMA_STREAM_END)
            break;
    }
    lzma_end(&strm);
    if (file && std::fclose(file) != 0)
        ok = false;
    return ok;
}

/// `lines` lines, each `unit` repeated to `bytes` bytes.
bool writeLines(const std::string &path, const std::vector<std::string> &units, std::size_t bytes)
{
    std::size_t line = 0;
    std::size_t written = 0;
    std::string block;
    return writeXz(path, [&]() -> std::string_view {
        if (line == units.size())
            return {};
        if (written == bytes) {
            ++line;
            written = 0;
            return "\n";
        }
        block.clear();
        while (block.size() + units[line].size() <= 1 << 16 && written + units[line].size() <= bytes) {
            block += units[line];
            written += units[line].size();
        }
        return block;
    });
}

/// Runs `program` on `list` as a child and returns its peak resident size in
/// KiB; -1 when it did not end with status 0.
long runAndMeasure(const char *program, const char *list)
{
    const pid_t child = fork();
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        execl(program, "keyloomOstrel", "-d", list, "2280", static_cast<char *>(nullptr));
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_maxrss;
}

/// runAndMeasure() in a fresh copy of this program: a child starts with the
/// peak of the process it was forked from, and this one has read big lists
/// by now.
long programPeakKiB(const std::string &program, const std::string &list)
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        dup2(fds[1], STDOUT_FILENO);
        execl("/proc/self/exe", "bench_read", "--measure-peak", program.c_str(), list.c_str(),
              static_cast<char *>(nullptr));
        _exit(127);
    }
    ::close(fds[1]);
    char text[32] = {};
    std::size_t got = 0;
    for (ssize_t n; got + 1 < sizeof text && (n = ::read(fds[0], text + got, sizeof text - 1 - got)) > 0;)
        got += static_cast<std::size_t>(n);
    ::close(fds[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return std::atol(text);
}

bool benchCrafted(const std::string &program, bool huge)
{
    char folder[] = "/tmp/bench_read.XXXXXX";
    if (!mkdtemp(folder)) {
        std::perror("bench_read: mkdtemp");
        return false;
    }
    const std::string dir = folder;
    struct Case {
        const char *name;
        std::string path;
        std::vector<std::string> units;
        std::size_t bytes;
    };
    std::vector<Case> cases = {
        {"one word, 256 MiB", dir + "/one-word.xz", {"cat\n"}, std::size_t{256} << 20},
        {"two words in turn, 256 MiB", dir + "/two-words.xz", {"cat\ndog\n"}, std::size_t{256} << 20},
        {"4 lines of 40 MiB", dir + "/four-lines.xz", {"ab", "ba", "ac", "ca"}, std::size_t{40} << 20},
    };
    if (huge) {
        cases.push_back({"2 lines of 250 MiB", dir + "/two-lines.xz", {"ab", "ba"}, std::size_t{250} << 20});
        cases.push_back({"1 line of 283 MB", dir + "/long-line.xz", {"ab"}, 283000000});
    }
    // The units of the first two make one line; the others one line each.
    bool ok = writeLines(dir + "/idle.txt.xz", {"cat"}, 3);
    for (std::size_t k = 0; k < cases.size() && ok; ++k)
        ok = k < 2 ? writeLines(cases[k].path, {cases[k].units[0]}, cases[k].bytes)
                   : writeLines(cases[k].path, cases[k].units, cases[k].bytes);
    if (ok) {
        const long idle = programPeakKiB(program, dir + "/idle.txt.xz");
        std::printf("\n%s peak memory (target: under 100 MB above idle)\n", program.c_str());
        std::printf("  %-28s %8ld KiB\n", "idle (one-word list)", idle);
        for (const Case &c : cases) {
            const long peak = programPeakKiB(program, c.path);
            std::printf("  %-28s %8ld KiB  %+7.1f MB above idle%s\n", c.name, peak, (peak - idle) * 1024.0 / 1e6,
                        peak < 0 || (peak - idle) * 1024.0 >= 100e6 ? "  OVER TARGET" : "");
        }
    } else {
        std::fprintf(stderr, "bench_read: cannot write the crafted lists in %s\n", folder);
    }
    for (const char *name :
         {"/idle.txt.xz", "/one-word.xz", "/two-words.xz", "/four-lines.xz", "/two-lines.xz", "/long-line.xz"})
        std::remove((dir + name).c_str());
    ::rmdir(folder);
    return ok;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 4 && std::string(argv[1]) == "--measure-peak") {
        const long peak = runAndMeasure(argv[2], argv[3]);
        std::printf("%ld\n", peak);
        return peak < 0 ? 1 : 0;
    }
    int first = 1;
    int runs = 7;
    if (argc > first && std::atoi(argv[first]) > 0)
        runs = std::atoi(argv[first++]);
    bool huge = false;
    std::string program = KEYLOOM_ENGINE_PROGRAM;
    for (; argc > first && std::string(argv[first]).rfind("--", 0) == 0; ++first) {
        const std::string option = argv[first];
        if (option == "--huge")
            huge = true;
        else if (option.rfind("--program=", 0) == 0)
            program = option.substr(10);
    }
    std::vector<std::string> lists(argv + first, argv + argc);
    const bool crafted = lists.empty();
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
    std::fflush(stdout);
    return crafted && !benchCrafted(program, huge) ? 1 : 0;
}
