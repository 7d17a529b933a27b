#include "engine/keypad.h"

#include "engine/bits.h"
#include "engine/largearray.h"
#include "engine/ranking.h"
#include "engine/wordset.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace keyloom {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool staysDigit(char d) { return d == '0' || d == '1'; }

// The words that begin at a position, and the order in which the search
// places them there, do not depend on how the line reached that position. So
// each position's words are found once, by following the number's letters
// down the word set's trie, where a letter string that no word begins with
// is dropped together with all its extensions (it could never be placed).
// The line-building walk then replays these lists: every path places the
// same words in the same order, with the same Progress values and cancel
// checks, as a walk that looks up every letter string on every path.
class Search {
public:
    Search(const WordSet &words, std::string digits, int minLen, bool wordsOnly, int add,
           const CancelFlag *cancel, ProgressChannel *progress)
        : words_(words), digits_(std::move(digits)), n_(static_cast<int>(digits_.size())),
          minLen_(minLen), wordsOnly_(wordsOnly), add_(add), cancel_(cancel), progress_(progress),
          wordsAt_(digits_.size())
    {
    }

    void run()
    {
        std::string letters;
        for (int start = 0; start < n_; ++start)
            if (!staysDigit(digits_[start]))
                collectWords(start, start, WordSet::root(), letters);
        backtrack(0);
    }

    std::vector<std::string> rankedLines()
    {
        // Ranks span a few dozen values: the lines are dealt into one bucket
        // per rank, best first, and only each bucket is sorted by text.
        std::vector<std::string> out;
        if (lines_.size() == 0)
            return out;
        int best = lines_[0].rank;
        int worst = best;
        for (std::size_t k = 0; k < lines_.size(); ++k) {
            best = std::max(best, lines_[k].rank);
            worst = std::min(worst, lines_[k].rank);
        }
        std::vector<std::size_t> bucketStart(static_cast<std::size_t>(best - worst) + 2, 0);
        for (std::size_t k = 0; k < lines_.size(); ++k)
            ++bucketStart[static_cast<std::size_t>(best - lines_[k].rank) + 1];
        for (std::size_t b = 1; b < bucketStart.size(); ++b)
            bucketStart[b] += bucketStart[b - 1];
        detail::LargeArray<Line> ranked;
        ranked.extend(lines_.size());
        std::vector<std::size_t> next(bucketStart.begin(), bucketStart.end() - 1);
        for (std::size_t k = 0; k < lines_.size(); ++k)
            ranked[next[static_cast<std::size_t>(best - lines_[k].rank)]++] = lines_[k];
        lines_.release();

        const char *const arena = arena_.data();
        const auto byText = [arena](const Line &a, const Line &b) {
            if (a.head != b.head)
                return a.head < b.head;
            return std::string_view(arena + a.offset, a.length) < std::string_view(arena + b.offset, b.length);
        };
        for (std::size_t b = 0; b + 1 < bucketStart.size(); ++b)
            std::sort(ranked.data() + bucketStart[b], ranked.data() + bucketStart[b + 1], byText);

        // The result of a big search spans hundreds of megabytes; faulting it
        // in page by page costs more than filling it.
        out.reserve(ranked.size());
        detail::adviseHugePages(out.data(), out.capacity() * sizeof(std::string));
        for (std::size_t k = 0; k < ranked.size(); ++k)
            out.emplace_back(arena + ranked[k].offset, ranked[k].length);
        return out;
    }

private:
    struct Word {
        std::size_t offset; // into wordLetters_
        int length;
        int end; // the position after the word's last digit or extra letter
    };
    struct Line {
        std::uint64_t head; // the first 8 characters, big-endian, 0 past the end
        std::size_t offset; // into arena_
        std::uint32_t length;
        int rank;
    };

    void collectWords(int start, int pos, WordSet::Node node, std::string &letters)
    {
        if (pos - start >= minLen_ && words_.is_word(node)) {
            wordsAt_[static_cast<std::size_t>(start)].push_back(
                {wordLetters_.size(), static_cast<int>(letters.size()), pos});
            wordLetters_ += letters;
        }
        if (pos >= n_ + add_)
            return;
        if (pos < n_) {
            const char d = digits_[static_cast<std::size_t>(pos)];
            if (staysDigit(d))
                return;
            for (const char letter : DIGIT_TO_LETTERS[static_cast<std::size_t>(d - '0')])
                tryLetter(start, pos, node, letter, letters);
        } else {
            for (std::uint32_t rest = words_.child_mask(node); rest != 0; rest &= rest - 1)
                tryLetter(start, pos, node, static_cast<char>('A' + detail::countTrailingZeros(rest)), letters);
        }
    }

    void tryLetter(int start, int pos, WordSet::Node node, char letter, std::string &letters)
    {
        const WordSet::Node next = words_.child(node, letter);
        if (next == WordSet::npos)
            return;
        letters += letter;
        collectWords(start, pos + 1, next, letters);
        letters.pop_back();
    }

    // current_ holds the line built so far already packed: a kept digit that
    // follows a kept digit is appended without a dash.
    void backtrack(int i)
    {
        if (i >= n_) {
            completeLine();
            return;
        }
        const char d = digits_[static_cast<std::size_t>(i)];
        const std::size_t mark = current_.size();
        if (!wordsOnly_ || staysDigit(d)) {
            if (!current_.empty() && !isDigit(current_.back()))
                current_ += '-';
            current_ += d;
            backtrack(i + 1);
            current_.resize(mark);
        }
        if (staysDigit(d))
            return;
        if (!current_.empty())
            current_ += '-';
        const std::size_t wordAt = current_.size();
        ++wordsInLine_;
        for (const Word &word : wordsAt_[static_cast<std::size_t>(i)]) {
            if (progress_)
                progress_->put(++step_);
            if (cancel_ && cancel_->is_set())
                throw SearchError(std::string(CANCEL_MSG));
            current_.append(wordLetters_, word.offset, static_cast<std::size_t>(word.length));
            backtrack(word.end);
            current_.resize(wordAt);
        }
        --wordsInLine_;
        current_.resize(mark);
    }

    void completeLine()
    {
        if (wordsInLine_ == 0)
            return;
        std::uint64_t head = 0;
        for (std::size_t k = 0; k < 8; ++k)
            head = (head << 8) | (k < current_.size() ? static_cast<unsigned char>(current_[k]) : 0u);
        lines_.push_back({head, arena_.size(), static_cast<std::uint32_t>(current_.size()), _line_rank(current_)});
        arena_.append(current_.data(), current_.size());
    }

    const WordSet &words_;
    const std::string digits_;
    const int n_;
    const int minLen_;
    const bool wordsOnly_;
    const int add_;
    const CancelFlag *const cancel_;
    ProgressChannel *const progress_;

    std::vector<std::vector<Word>> wordsAt_; // by start position, in placing order
    std::string wordLetters_;

    std::uint64_t step_ = 0;
    std::string current_;
    int wordsInLine_ = 0;
    detail::LargeArray<char> arena_; // completed lines, back to back
    detail::LargeArray<Line> lines_;
};

} // namespace

std::string checked_digits(std::string_view number, int minLen, int add)
{
    std::string digits;
    for (const char c : number)
        if (isDigit(c))
            digits += c;
    if (digits.size() < 2 || digits.size() > static_cast<std::size_t>(MAXDIGITS))
        throw SearchError("PhoneNumber must contain 2-" + std::to_string(MAXDIGITS) + " digits");
    if (minLen < 1 || minLen > MAXDIGITS)
        throw SearchError("MINLEN must be between 1 and " + std::to_string(MAXDIGITS) + " inclusive");
    if (add < 0 || add > MAXADD)
        throw SearchError("ADDTAIL must be between 0 and 2 inclusive");
    if (static_cast<int>(digits.size()) < minLen)
        throw SearchError("Not enought digits to satisfy MINLEN");
    return digits;
}

std::vector<std::string> phone_mnemonics(const WordSet &words, std::string_view number, int minLen,
                                         bool wordsOnly, int add, const CancelFlag *cancel_event,
                                         ProgressChannel *progress_queue)
{
    Search search(words, checked_digits(number, minLen, add), minLen, wordsOnly, add, cancel_event,
                  progress_queue);
    search.run();
    return search.rankedLines();
}

} // namespace keyloom
