#pragma once

// Word-list fixtures made at test time: compressed images come from the
// compression libraries themselves, so no binary file is kept in the tree.

#include <string>
#include <string_view>

#include "engine/linereader.h"

namespace keyloom::test {

std::string xz_compress(std::string_view text);
std::string gzip_compress(std::string_view text);
std::string bzip2_compress(std::string_view text);
/// `text` in the format of `compression` (Plain gives it unchanged).
std::string compress(Compression compression, std::string_view text);

/// A valid .xz image of `text` whose block header asks for a dictionary of
/// 1 GiB, as a hostile file would.
std::string xz_with_huge_dictionary(std::string_view text);

/// A gzip image of `count` bytes of `unit` repeated (the last copy may be
/// cut short), made without holding them all.
std::string gzip_of_repeated(std::string_view unit, std::size_t count);

/// Writes `bytes` to `path`, replacing it; returns false on failure.
bool write_file(const std::string &path, std::string_view bytes);

} // namespace keyloom::test
