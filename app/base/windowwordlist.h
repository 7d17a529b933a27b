#pragma once

#include "app/base/identity.h"
#include "engine/wordset.h"

#include <QString>

#include <functional>
#include <optional>
#include <string_view>

namespace keyloom {

using MessageSink = std::function<void(const QString &)>;

/// Reads one word list for the window: "-" is standard input, any other name
/// is made canonical first (_std_file_name) and decompressed by the ending of
/// the canonical name. Each line loses its trailing white space; its
/// characters count toward `readMax`, and while the running total stays
/// within it, the line is taken in upper case when isenglishword() accepts it.
///
/// A line of any length is read in parts, never held whole; the one that
/// passes `readMax` is still read to its end, since the message gives the
/// total with that whole line.
///
/// Never fails: when the total passes `readMax`, `showError` gets the
/// truncation message and the words before that line are returned; when the
/// source cannot be opened or read, `showError` gets the open-or-read
/// message and the empty set is returned. After a read that did not fail,
/// `dbg` gets the count line.
WordSet readWindowWordList(const QString &filename, const MessageSink &showError, const MessageSink &dbg,
                           qint64 readMax = READ_MAX);

/// `line` without its trailing white space: ASCII and Unicode white-space
/// characters, read as UTF-8.
std::string_view stripTrailingWhiteSpace(std::string_view line);

/// The number of characters of UTF-8 text; a byte that is not part of a
/// valid sequence counts as one character.
qint64 countCharacters(std::string_view text);

namespace seams {

/// The two word lists the main window reads when it is built.
struct WindowWordLists {
    QString small;
    QString large;
};

/// The program's own lists in its resources folder, unless a test set others.
WindowWordLists windowWordLists();

/// Makes windows built from now on read `lists` (tests hand in tiny ones);
/// std::nullopt restores the program's own lists.
void setWindowWordLists(std::optional<WindowWordLists> lists);

} // namespace seams

} // namespace keyloom
