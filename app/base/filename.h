#pragma once

#include <QString>

namespace keyloom {

/// The canonical form of a word-list name: "-" (standard input) unchanged;
/// any other name with $NAME and ${NAME} replaced by set environment
/// variables, a leading "~" or "~user" replaced by the home folder, made
/// absolute against the current folder, every symbolic link resolved and
/// ".", ".." and repeated "/" removed. Parts that do not exist are kept as
/// they are. Letter case is left alone, as the file systems of Linux and
/// macOS expect.
QString _std_file_name(const QString &fn);

} // namespace keyloom
