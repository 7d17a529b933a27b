#include "engine/isword.h"

namespace keyloom {

namespace {

bool isLower(char c) { return c >= 'a' && c <= 'z'; }
bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }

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
    if (line.empty())
        return false;

    bool hasLower = false;
    bool hasVowel = false;
    std::size_t upper = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (isLower(c))
            hasLower = true;
        else if (isUpper(c))
            ++upper;
        else
            return false;
        if (isVowel(c))
            hasVowel = true;
        if (i >= 2 && c == line[i - 1] && c == line[i - 2])
            return false;
    }
    // As _morelower() of the line with its line feed.
    return hasLower && hasVowel && line.size() + (lineFeed ? 1 : 0) > 2 * upper;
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
    out.resize(at + text.size());
    char *const to = &out[at];
    for (std::size_t k = 0; k < text.size(); ++k) {
        const char c = text[k];
        to[k] = isLower(c) ? static_cast<char>(c - 'a' + 'A') : c;
    }
}

} // namespace keyloom
