#pragma once

#include <cstddef>
#include <string_view>

// The rules of UTF-8 and of white space by which the window's reader counts
// and strips the characters of a line.
namespace keyloom::utf8 {

/// The length of the sequence that `lead` begins; 0 for a byte that begins
/// none (a continuation byte, an overlong or out-of-range lead).
inline std::size_t sequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

/// Whether `c` may stand at index `at` (1 or more) of a sequence begun by
/// `lead`; the second byte's range also rules out overlong forms,
/// surrogates and code points beyond U+10FFFF.
inline bool continues(unsigned char lead, std::size_t at, unsigned char c)
{
    unsigned char low = 0x80, high = 0xBF;
    if (at == 1) {
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
        else if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    }
    return c >= low && c <= high;
}

inline bool isAsciiWhiteSpace(unsigned char c)
{
    return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20);
}

/// The length in bytes of the white-space character beyond ASCII that ends
/// `text` (U+0085, U+00A0, U+1680, U+2000 to U+200A, U+2028, U+2029,
/// U+202F, U+205F, U+3000), 0 when none does.
std::size_t trailingUnicodeWhiteSpace(std::string_view text);

} // namespace keyloom::utf8
