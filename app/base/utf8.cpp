/*
 * Measures the multi-byte Unicode white-space character, if any, that ends a UTF-8 byte string;
 * two-byte forms are checked before three-byte ones.
 */
#include "app/base/utf8.h"

namespace keyloom::utf8 {

std::size_t trailingUnicodeWhiteSpace(std::string_view text)
{
    const auto endsWith = [&](std::string_view suffix) {
        return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
    };
    if (endsWith("\xC2\x85") || endsWith("\xC2\xA0"))
        return 2;
    if (text.size() < 3)
        return 0;
    const std::string_view last = text.substr(text.size() - 3);
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(last[i]); };
    // All of U+2000 to U+200A (third byte 0x80 to 0x8A), U+2028, U+2029 and U+202F begin with the
    // bytes E2 80.
    const bool generalSpace = b(0) == 0xE2 && b(1) == 0x80
                              && ((b(2) >= 0x80 && b(2) <= 0x8A) || b(2) == 0xA8 || b(2) == 0xA9 || b(2) == 0xAF);
    if (generalSpace || last == "\xE1\x9A\x80" || last == "\xE2\x81\x9F" || last == "\xE3\x80\x80")
        return 3;
    return 0;
}

} // namespace keyloom::utf8
