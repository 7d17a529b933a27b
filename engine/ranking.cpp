#include "engine/ranking.h"

namespace keyloom {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

} // namespace

std::string _pack_digits(std::string_view line)
{
    // Only dashes are removed, and only those with digits as neighbours, so a
    // kept dash never loses a neighbour: one pass over the original
    // neighbours gives the same text as repeating the replacement until it
    // stops changing.
    std::string packed;
    packed.reserve(line.size());
    for (std::size_t k = 0; k < line.size(); ++k) {
        const bool joinsDigits = line[k] == '-' && k > 0 && k + 1 < line.size()
                                 && isDigit(line[k - 1]) && isDigit(line[k + 1]);
        if (!joinsDigits)
            packed += line[k];
    }
    return packed;
}

int _line_rank(std::string_view line)
{
    int letters = 0;
    int dashes = 0;
    int digits = 0;
    for (const char c : line) {
        if (isLetter(c))
            ++letters;
        else if (c == '-')
            ++dashes;
        else if (isDigit(c))
            ++digits;
    }
    return (digits == 0 ? 50 : 0) + letters - 2 * dashes;
}

} // namespace keyloom
