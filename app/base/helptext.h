#pragma once

#include <QString>

namespace keyloom {

struct AppIdentity;

/// A button label as an HTML code element, bold, in the colour the button
/// has in that state.
QString coloredLabel(const QString &word, const QString &color);

/// The help page for `id`: a complete HTML document ending in a line feed,
/// with `licence` (HTML paragraphs) as the last part of its body.
QString makeHelpText(const AppIdentity &id, const QString &licence);

/// The About box's text for `id`: five lines, each ending in "<br>" and a
/// line feed.
QString makeAboutText(const AppIdentity &id);

/// The licence paragraphs and the author's home-folder prefix this program
/// was built with.
QString helpLicence();
QString helpHomePrefix();

/// The help page, built from identity() and helpLicence() on first use.
const QString &_help_text();
/// The About box's text, built from identity() on first use.
const QString &_about_text();

/// `page` as the MAKEHELP request writes it: the author's own home folder
/// `homePrefix` (ending in "/") becomes a placeholder for the user's name.
QString helpPageForFile(const QString &page, const QString &homePrefix);

/// Whether the first argument after the program path is exactly "MAKEHELP".
bool isHelpPageRequest(int argc, const char *const *argv);

/// The file the MAKEHELP request writes: the application name followed by
/// "Help.html", in the current folder.
QString helpPageFileName();

/// Writes `text` as UTF-8 into `fileName`, creating or emptying it.
/// Throws std::system_error, naming the file, when it cannot be written.
void writeTextFile(const QString &fileName, const QString &text);

/// Carries out the MAKEHELP request: writes helpPageForFile(_help_text(),
/// helpHomePrefix()) to helpPageFileName(), then prints the file name and
/// " written" on standard output. Throws std::system_error, printing
/// nothing, when the file cannot be written.
void writeHelpPage();

} // namespace keyloom
