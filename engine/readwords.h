#pragma once

#include <string>

#include "engine/wordset.h"

namespace keyloom {

/// The Word set of a word list file, named exactly as given ("-" is a file of
/// that name), decompressed by the ending of its name. Each line goes to
/// isenglishword() with its line feed when a line end followed it; accepted
/// lines are taken in upper case. Lines that are not valid UTF-8 cannot be
/// words and are refused like any other. The set may be empty.
/// Throws ReadError (engine/linereader.h) when the file cannot be opened or
/// read; nothing read so far is returned then.
WordSet read_words(const std::string &filename);

} // namespace keyloom
