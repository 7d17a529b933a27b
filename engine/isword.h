#pragma once

#include <string>
#include <string_view>

namespace keyloom {

/// The word pattern, as a regular expression in ECMAScript syntax where "$"
/// is the very end of the text. isenglishword() checks the same conditions
/// directly, character by character; tests hold the two against each other.
inline constexpr std::string_view WORD_PATTERN =
    "^(?=.*[AEIOUYaeiouy])(?!.*(.)\\1\\1)[a-zA-Z]*[a-z][a-zA-Z]*\\n?$";

/// Whether a word-list line is taken into a Word set: ASCII letters only
/// (optionally one final line feed), a lower-case letter, a vowel, no
/// character three times in a row, and _morelower().
bool isenglishword(std::string_view w);

/// isenglishword() of `line` followed by a line feed when `lineFeed` is set,
/// without making that copy.
bool isenglishword_line(std::string_view line, bool lineFeed);

/// isenglishword_line() of a line that comes in parts, so that a long line
/// need not be held whole.
class LineFilter {
public:
    void feed(std::string_view part);
    bool accepts(bool lineFeed) const;
    /// True once no later part can make the line a word.
    bool refused() const { return refused_; }

private:
    std::size_t length_ = 0;
    std::size_t upper_ = 0;
    bool hasLower_ = false;
    bool hasVowel_ = false;
    bool refused_ = false;
    char last_ = 0;
    char beforeLast_ = 0;
};

/// Whether `s` is longer than twice its count of upper-case letters (a final
/// line feed counts in the length).
bool _morelower(std::string_view s);

/// Appends `text` to `out` with a to z turned into A to Z and every other
/// byte as it is: the form in which an accepted line enters a Word set.
/// `text` must not lie inside `out`.
void append_upper_ascii(std::string &out, std::string_view text);

} // namespace keyloom
