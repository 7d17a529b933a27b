/*
 * Finds keypad mnemonics by brute force. PlainSearch.backtrack walks the digits left to right, and
 * at each position either keeps the digit as its own part or hands over to expand_word.
 * expand_word tries every letter string from there and looks each one up once it has minLen
 * letters. A found word joins current_parts and the walk resumes after it, and each finished line
 * goes into results joined with dashes. plain_phone_mnemonics then drops lines with no letter,
 * packs the rest and sorts them.
 */
#include "plainwalk.h"

#include "engine/ranking.h"

#include <algorithm>
#include <cstdint>

namespace keyloom::bench {

namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

std::string join(const std::vector<std::string> &parts, std::string_view separator)
{
    std::string out;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        if (k > 0)
            out += separator;
        out += parts[k];
    }
    return out;
}

// State shared across the recursion: current_parts is the line being built, and step counts found
// words so Progress values run 1, 2, 3, ...
struct PlainSearch {
    const std::unordered_set<std::string> &words;
    std::string number;
    int n;
    int minLen;
    bool wordsOnly;
    int add;
    const CancelFlag *cancel_event;
    ProgressChannel *progress_queue;

    std::vector<std::string> results;
    std::uint64_t step = 0;
    std::vector<std::string> current_parts;

    void backtrack(int i)
    {
        if (i >= n) {
            results.push_back(join(current_parts, "-"));
            return;
        }
        const char d = number[static_cast<std::size_t>(i)];
        // With wordsOnly set, only 0 and 1 may stand as plain digits. Those two never get letters,
        // so the return below ends the position there.
        if (!wordsOnly || d == '0' || d == '1') {
            current_parts.emplace_back(1, d);
            backtrack(i + 1);
            current_parts.pop_back();
        }
        if (d == '0' || d == '1')
            return;
        std::vector<std::string> current_letters;
        expand_word(i, i, current_letters);
    }

    void expand_word(int i, int pos, std::vector<std::string> &current_letters)
    {
        // The lookup comes before the bound check, so a word of exactly n + add letters is still
        // tried. When pos is past n, backtrack(pos) finishes the line at once, so extra letters
        // can only end the last word.
        if (pos - i >= minLen) {
            const std::string word = join(current_letters, "");
            if (words.count(word) > 0) {
                current_parts.push_back(word);
                if (progress_queue) {
                    ++step;
                    progress_queue->put(step);
                }
                // Cancel is checked only after a found word, once its Progress value is out.
                if (cancel_event && cancel_event->is_set())
                    throw SearchError(std::string(CANCEL_MSG));
                backtrack(pos);
                current_parts.pop_back();
            }
        }
        if (pos >= n + add)
            return;
        std::string_view letters = kAlphabet;
        // Positions past the digits, which add allows, take any of the 26 letters, while a 0 or 1
        // digit stops the word.
        if (pos < n) {
            const char d = number[static_cast<std::size_t>(pos)];
            if (d == '0' || d == '1')
                return;
            letters = DIGIT_TO_LETTERS[static_cast<std::size_t>(d - '0')];
        }
        for (const char letter : letters) {
            current_letters.emplace_back(1, letter);
            expand_word(i, pos + 1, current_letters);
            current_letters.pop_back();
        }
    }
};

bool hasLetter(const std::string &line)
{
    return std::any_of(line.begin(), line.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

} // namespace

std::vector<std::string> plain_phone_mnemonics(const std::unordered_set<std::string> &words,
                                               std::string_view number, int minLen, bool wordsOnly,
                                               int add, const CancelFlag *cancel_event,
                                               ProgressChannel *progress_queue)
{
    // The checks are the engine's own; the walk after them is the baseline.
    std::string digits = checked_digits(number, minLen, add);
    const int n = static_cast<int>(digits.size());
    PlainSearch search{words, std::move(digits), n, minLen, wordsOnly, add, cancel_event, progress_queue, {}, 0, {}};
    search.backtrack(0);

    std::vector<std::string> lines;
    for (const std::string &raw : search.results)
        if (hasLetter(raw))
            lines.push_back(_pack_digits(raw));
    // The lines are sorted alphabetically first, and the stable sort by descending rank then keeps
    // lines of equal rank in that order.
    std::sort(lines.begin(), lines.end());
    std::stable_sort(lines.begin(), lines.end(), [](const std::string &a, const std::string &b) {
        return _line_rank(a) > _line_rank(b);
    });
    return lines;
}

} // namespace keyloom::bench
