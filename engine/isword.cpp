/*
 * Decides whether a word-list line is accepted by feeding it through a LineFilter, which keeps
 * counts and flags across parts and judges them once at the end. isenglishword() first strips one
 * final line feed and passes on whether it was there, so that the length test can still count it.
 */
#include "engine/isword.h"

namespace keyloom {

namespace {

bool isLower(char c) { return c >= 'a' && c <= 'z'; }
bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }

// Y counts as a vowel in both cases, as in the vowel class of WORD_PATTERN.
bool isVowel(char c)
{
    switch (c) {
    case 'A': case 'E': case 'I': case 'O': case 'U': case 'Y':
    case 'a': case 'e': case 'i': case 'o': case 'u': case 'y':
        return true;
    default:
        return false;
    }
}

} // namespace

bool isenglishword(std::string_view w)
{
    const bool lineFeed = !w.empty() && w.back() == '\n';
    if (lineFeed)
        w.remove_suffix(1);
    return isenglishword_line(w, lineFeed);
}

bool isenglishword_line(std::string_view line, bool lineFeed)
{
    LineFilter filter;
    filter.feed(line);
    return filter.accepts(lineFeed);
}

void LineFilter::feed(std::string_view part)
{
    // Worked on in locals: the characters are chars, which may alias the
    // members, so the compiler would store them back at every step.
    std::size_t length = length_;
    std::size_t upper = upper_;
    bool hasLower = hasLower_;
    bool hasVowel = hasVowel_;
    bool refused = refused_;
    char last = last_;
    char beforeLast = beforeLast_;
    // Stops at the first refused character, and a refused filter skips every later part without
    // looking at it.
    for (std::size_t k = 0; k < part.size() && !refused; ++k) {
        const char c = part[k];
        if (isLower(c))
            hasLower = true;
        else if (isUpper(c))
            ++upper;
        else
            refused = true;
        hasVowel = hasVowel || isVowel(c);
        // A triple needs two earlier characters, hence length >= 2; for "AAA" the third A matches
        // both last and beforeLast and refuses.
        refused = refused || (length >= 2 && c == last && c == beforeLast);
        beforeLast = last;
        last = c;
        ++length;
    }
    length_ = length;
    upper_ = upper;
    hasLower_ = hasLower;
    hasVowel_ = hasVowel;
    refused_ = refused;
    last_ = last;
    beforeLast_ = beforeLast;
}

// Example: "Abc" has length 3 and one upper-case letter, and 3 > 2 passes. "ABcd" gives 4 > 4 and
// fails, but with its line feed it gives 5 > 4 and passes.
bool LineFilter::accepts(bool lineFeed) const
{
    // The length test is _morelower() of the line with its line feed.
    return !refused_ && length_ > 0 && hasLower_ && hasVowel_ && length_ + (lineFeed ? 1 : 0) > 2 * upper_;
}

bool _morelower(std::string_view s)
{
    std::size_t upper = 0;
    for (const char c : s)
        upper += isUpper(c) ? 1 : 0;
    return s.size() > 2 * upper;
}

void append_upper_ascii(std::string &out, std::string_view text)
{
    const std::size_t at = out.size();
    // The pointer is taken only after the resize, because the resize may move the buffer.
    out.resize(at + text.size());
    char *const to = &out[at];
    for (std::size_t k = 0; k < text.size(); ++k) {
        const char c = text[k];
        to[k] = isLower(c) ? static_cast<char>(c - 'a' + 'A') : c;
    }
}

} // namespace keyloom
