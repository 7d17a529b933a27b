/*
 * Builds the help page and the About box as HTML strings from the program identity, and carries
 * out the MAKEHELP request that writes the help page to a file. makeHelpText joins fixed
 * paragraphs with the application name, coloured button labels and the escaped log path, then
 * appends the licence. _help_text and _about_text keep their results in function-local statics, so
 * identity() must be settled before their first call. writeHelpPage chains helpPageForFile,
 * writeTextFile and a confirmation line on standard output.
 */
#include "app/base/helptext.h"

#include "app/base/buildsettings.h"
#include "app/base/fdwrite.h"
#include "app/base/identity.h"
#include "engine/keypad.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace keyloom {

// coloredLabel("Go", "forestgreen") gives <code style="color: forestgreen; font-weight:
// bold;">Go</code>.
QString coloredLabel(const QString &word, const QString &color)
{
    return QStringLiteral("<code style=\"color: ") + color + QStringLiteral("; font-weight: bold;\">") + word
           + QStringLiteral("</code>");
}

QString makeHelpText(const AppIdentity &id, const QString &licence)
{
    const QString &app = id._app_name;
    const QString go = coloredLabel(QStringLiteral("Go"), id.goColor);
    const QString stop = coloredLabel(QStringLiteral("Stop"), id.stopColor);
    const QString stopping = coloredLabel(QStringLiteral("Stopping"), id.stoppingColor);
    // Names in code elements keep to one line: their blanks do not break.
    const QChar nbsp(0x00A0);
    // Separates menu names in paths such as Edit, arrow, Change Font.
    const QChar arrow(0x2192);

    QString t;
    t += QStringLiteral("<!DOCTYPE html>\n<html lang=\"en-US\">\n<head>\n<meta charset=\"utf-8\">\n<title>");
    t += app + QStringLiteral(" Help</title>\n</head>\n<body>\n");
    t += QStringLiteral("<h2>") + app + QStringLiteral(" Help</h2>\n");

    t += app + QStringLiteral(" replaces digits in a phone number with letters to form words (and residual digits). ");
    t += app + QStringLiteral(" knows about 500,000 words.\n");

    t += QStringLiteral("<p>Type a phone number into the edit box, then press the return key or click the ") + go;
    // The quoted limit is MAXDIGITS from the keypad header, so the sentence follows that constant.
    t += QStringLiteral(" button, and a list of words/phrases made from the letters will appear. The edit box will "
                        "accept up to ")
         + QString::number(MAXDIGITS) + QStringLiteral(" digits only.</p>\n");

    t += QStringLiteral("<p>While ") + app + QStringLiteral(" is processing a request, the label of the ") + go;
    t += QStringLiteral(" button changes to ") + stop + QStringLiteral(". Click ") + stop;
    t += QStringLiteral(" to stop the search. Sometimes ") + stop + QStringLiteral(" is slow to react. The ") + stop;
    // The labels appear in the order the button shows them: Go, then Stop, then Stopping, then Go
    // again.
    t += QStringLiteral(" button is disabled and changes to ") + stopping;
    t += QStringLiteral(" after it is clicked, and it stays disabled until ") + go
         + QStringLiteral(" is shown again.</p>\n");

    t += QStringLiteral("<p>The spinner <code>Minimum") + nbsp + QStringLiteral("Word") + nbsp
         + QStringLiteral("Length</code> sets the minimum length of the words ") + app;
    t += QStringLiteral(" considers, to keep very short words from cluttering the list.</p>\n");

    t += QStringLiteral("<p>The spinner Extra Letters sets how many letters ") + app;
    t += QStringLiteral(" should add to the end of the phone number when searching for words. For example, the "
                        "toll-free number 1-800-PLUMBERS spells eight letters for the seven digits after its area "
                        "code, so it has one extra letter. Extra Letters can be set to 0, 1 or 2. When the number "
                        "is dialled, the phone system ignores the extra letters.</p>\n");

    t += QStringLiteral("<p>Two extra letters slow ") + app;
    t += QStringLiteral(" down greatly: a typical update time of 30 seconds is not unusual for 2 letters with the "
                        "regular dictionary, and with the large dictionary it can be one minute or longer.</p>\n");

    t += QStringLiteral("<p>Checking the box Words Only keeps the digits 2 through 9 out of ") + app;
    t += QStringLiteral("'s output. This will likely reduce the number of results ") + app;
    t += QStringLiteral(" finds, perhaps to none; if none is found, try the large dictionary.</p>\n");

    t += QStringLiteral("<p>The check box <code>Use") + nbsp + QStringLiteral("Large") + nbsp
         + QStringLiteral("Dictionary</code> makes ") + app;
    t += QStringLiteral(" use a 499,435-word dictionary, which may give so many items in the list that the one you "
                        "want is hard to find. The default Small Dictionary has 121,509 words.</p>\n");

    t += QStringLiteral("<h3>Selecting a Font</h3>\n<p>To select a font, click the menu item <code>Edit") + arrow
         + QStringLiteral("Change") + nbsp + QStringLiteral("Font...</code> and select an application-wide font "
                                                            "family, style, weight and point size. The selection "
                                                            "is retained across runs of ")
         + app + QStringLiteral(".</p>\n");

    // A home folder may hold characters that HTML reads as markup.
    t += QStringLiteral("<h3>Log File</h3>\n<p>If an error occurs it is logged in file<br>\n\"<code>")
         + id.logfile.toHtmlEscaped() + QStringLiteral("</code>\".</p>\n");

    t += QStringLiteral("<h3>Uninstalling ") + app + QStringLiteral("</h3>\n<p>To uninstall ") + app;
    t += QStringLiteral(", click the menu item <code>Help") + arrow + QStringLiteral("Uninstall") + nbsp + app
         + QStringLiteral("...</code> and answer two questions.</p>\n");

    // The licence goes in as given. A line feed is added only when the licence is non-empty and
    // lacks one, so the closing tags start on a line of their own.
    t += licence;
    if (!licence.isEmpty() && !licence.endsWith(QLatin1Char('\n')))
        t += QLatin1Char('\n');
    t += QStringLiteral("</body>\n</html>\n");
    return t;
}

QString makeAboutText(const AppIdentity &id)
{
    const QString br = QStringLiteral("<br>\n");
    // The mail link's subject is the application name and the release joined by "%20", an encoded
    // blank. The link text shows the bare address.
    return id._app_name + QStringLiteral(" is by ") + id._author + QLatin1Char('.') + br
           + QStringLiteral("Email: <a href=\"mailto:") + id._email + QStringLiteral("?subject=") + id._app_name
           + QStringLiteral("%20") + id._release + QStringLiteral("\">") + id._email + QStringLiteral("</a>") + br
           + QStringLiteral("Version: ") + id._release + br
           + QStringLiteral("Date: ") + id._date + br
           + QStringLiteral("Updates: ") + id.URL + br;
}

QString helpLicence()
{
    return QStringLiteral(KEYLOOM_BUILD_HELP_LICENCE);
}

QString helpHomePrefix()
{
    return QStringLiteral(KEYLOOM_BUILD_HELP_HOME_PREFIX);
}

const QString &_help_text()
{
    // Built on the first call only; every later call returns the same string, whatever identity()
    // holds by then.
    static const QString text = makeHelpText(identity(), helpLicence());
    return text;
}

const QString &_about_text()
{
    static const QString text = makeAboutText(identity());
    return text;
}

QString helpPageForFile(const QString &page, const QString &homePrefix)
{
    // With no prefix, the page is written exactly as built.
    if (homePrefix.isEmpty())
        return page;
    // The page holds the log file's path HTML-escaped.
    QString written = page;
    // The prefix is escaped before the search because the page holds the log path escaped. For
    // example, "/Users/a&b/" is sought as "/Users/a&amp;b/". Every occurrence is replaced.
    written.replace(homePrefix.toHtmlEscaped(), QStringLiteral("/Users/&lt;your name&gt;/"));
    return written;
}

bool isHelpPageRequest(int argc, const char *const *argv)
{
    // The null check keeps qstrcmp off a missing argument.
    return argc > 1 && argv[1] && qstrcmp(argv[1], "MAKEHELP") == 0;
}

QString helpPageFileName()
{
    return identity()._app_name + QStringLiteral("Help.html");
}

void writeTextFile(const QString &fileName, const QString &text)
{
    const QByteArray name = QFile::encodeName(fileName);
    // O_TRUNC empties an existing file, the umask narrows mode 0666, and O_CLOEXEC keeps the
    // descriptor out of child processes.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        throw std::system_error(errno, std::generic_category(), name.toStdString());
    int error = writeAll(fd, text.toUtf8());
    // The close result is checked as well, since a write error may only surface there. The first
    // error wins, and the descriptor is always closed before any throw.
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0)
        throw std::system_error(error, std::generic_category(), name.toStdString());
}

void writeHelpPage()
{
    const QString fileName = helpPageFileName();
    writeTextFile(fileName, helpPageForFile(_help_text(), helpHomePrefix()));
    // The confirmation is written only after writeTextFile returned, and the result of this write
    // is ignored.
    writeAll(STDOUT_FILENO, (fileName + QStringLiteral(" written\n")).toLocal8Bit());
}

} // namespace keyloom
