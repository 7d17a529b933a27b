// The help page, the About text and the MAKEHELP request's pieces.

#include "testmain.h"

#include "app/base/helptext.h"
#include "app/base/identity.h"

#include <string>
#include <vector>

using namespace keyloom;

namespace {

// Characters the page uses inside code elements: the no-break space keeps a name on one line, the
// arrow joins a menu to its entry.
const QChar NBSP(0x00A0);
const QChar ARROW(0x2192);

/// An identity whose name appears nowhere else, so that every place the
/// name is inserted can be counted.
AppIdentity sampleIdentity(const QString &name, const QString &logfile)
{
    // The About text built from this identity reports version 3.5, matching the $Name part rather
    // than the 3.4 revision.
    AppIdentity id = makeIdentity(
        {QStringLiteral("$Id: ") + name + QStringLiteral(".cpp,v 3.4 2030/01/02 10:00:00-04 who Exp $ $Name: release3dot5 $"),
         QStringLiteral("Ann Author"), QStringLiteral("an.example"), QStringLiteral("box")},
        QStringLiteral("/opt/x"));
    // Set after makeIdentity so that each test picks the path the page shows.
    id.logfile = logfile;
    return id;
}

} // namespace

class TestHelpText : public QObject
{
    Q_OBJECT

private slots:
    void helpPageHolds_data();
    void helpPageHolds();
    void helpPageFrame();
    void helpPageFollowsTheName();
    void namesInCodeKeepToOneLine();
    void logFilePathIsEscaped();
    void pageForFile_data();
    void pageForFile();
    void aboutText();
    void aboutTextOfThisBuild();
    void helpPageRequest_data();
    void helpPageRequest();
};

void TestHelpText::helpPageHolds_data()
{
    QTest::addColumn<QString>("part");

    // The log-file row takes its path from the running identity, so it holds wherever the test
    // runs.
    const QString logfile = identity().logfile;
    QTest::newRow("title") << "<title>Keyloom Help</title>";
    QTest::newRow("heading") << "<h2>Keyloom Help</h2>";
    QTest::newRow("introduction") << "Keyloom replaces digits in a phone number with letters to form words";
    QTest::newRow("word count") << "Keyloom knows about 500,000 words";
    QTest::newRow("digit limit") << "will accept up to 10 digits only";
    QTest::newRow("Go label") << R"(<code style="color: forestgreen; font-weight: bold;">Go</code>)";
    QTest::newRow("Stop label") << R"(<code style="color: red; font-weight: bold;">Stop</code>)";
    QTest::newRow("Stopping label") << R"(<code style="color: coral; font-weight: bold;">Stopping</code>)";
    QTest::newRow("large dictionary") << "499,435-word dictionary";
    QTest::newRow("font heading") << "<h3>Selecting a Font</h3>";
    QTest::newRow("log heading") << "<h3>Log File</h3>";
    QTest::newRow("log file") << "If an error occurs it is logged in file<br>\n\"<code>" + logfile + "</code>\".";
    QTest::newRow("uninstall heading") << "<h3>Uninstalling Keyloom</h3>";
    QTest::newRow("licence") << helpLicence();
}

void TestHelpText::helpPageHolds()
{
    QFETCH(QString, part);
    // Each fragment is its own row, so a failure names the missing part.
    QVERIFY2(_help_text().contains(part), qPrintable(part));
}

void TestHelpText::helpPageFrame()
{
    const QString &page = _help_text();
    QVERIFY(page.startsWith(QStringLiteral("<!DOCTYPE html>\n<html lang=\"en-US\">\n<head>\n<meta charset=\"utf-8\">")));
    QVERIFY(page.endsWith(QStringLiteral("</body>\n</html>\n")));
    // The licence is the body's last part.
    QVERIFY(page.indexOf(helpLicence()) > page.indexOf(QStringLiteral("answer two questions")));
}

void TestHelpText::helpPageFollowsTheName()
{
    // The empty licence keeps licence text out, so every "Zqxv" counted comes from the name
    // inserted into the page, and no "Keyloom" may remain.
    const QString page = makeHelpText(sampleIdentity(QStringLiteral("Zqxv"), QStringLiteral("/l/log")), QString());
    QCOMPARE(page.count(QStringLiteral("Zqxv")), 15);
    QVERIFY(!page.contains(QStringLiteral("Keyloom")));
    QVERIFY(page.contains(QStringLiteral("<title>Zqxv Help</title>")));
    QVERIFY(page.contains(QStringLiteral("<h3>Uninstalling Zqxv</h3>")));
    QVERIFY(page.contains(QStringLiteral("\"<code>/l/log</code>\".")));
    QVERIFY(page.endsWith(QStringLiteral("</html>\n")));
}

void TestHelpText::namesInCodeKeepToOneLine()
{
    const QString &page = _help_text();
    const QString codes[] = {
        QStringLiteral("<code>Minimum") + NBSP + QStringLiteral("Word") + NBSP + QStringLiteral("Length</code>"),
        QStringLiteral("<code>Use") + NBSP + QStringLiteral("Large") + NBSP + QStringLiteral("Dictionary</code>"),
        QStringLiteral("<code>Edit") + ARROW + QStringLiteral("Change") + NBSP + QStringLiteral("Font...</code>"),
        QStringLiteral("<code>Help") + ARROW + QStringLiteral("Uninstall") + NBSP + QStringLiteral("Keyloom...</code>"),
    };
    for (const QString &code : codes)
        QVERIFY2(page.contains(code), qPrintable(code));
    // Names outside code elements break like any other text.
    QVERIFY(page.contains(QStringLiteral("Extra Letters")));
    QVERIFY(page.contains(QStringLiteral("Words Only")));
    // The four names above hold 2 + 2 + 1 + 1 = 6 no-break spaces, so no other text on the page
    // may have one.
    QCOMPARE(page.count(NBSP), 6);
}

void TestHelpText::logFilePathIsEscaped()
{
    // A log path with &, < and > must appear HTML-escaped inside the code element.
    const QString page = makeHelpText(sampleIdentity(QStringLiteral("K"), QStringLiteral("/home/a&b<c>/K.log")), {});
    QVERIFY(page.contains(QStringLiteral("<code>/home/a&amp;b&lt;c&gt;/K.log</code>")));
    // The prefix is given raw, yet it must still be matched in the escaped path and swapped for
    // the placeholder home exactly once.
    QCOMPARE(helpPageForFile(page, QStringLiteral("/home/a&b<c>/")).count(QStringLiteral("/Users/&lt;your name&gt;/K.log")),
             1);
}

void TestHelpText::pageForFile_data()
{
    QTest::addColumn<QString>("logfile");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("shown");

    // Only a path starting with the whole prefix, trailing slash included, is rewritten;
    // "keyloomer" shares the letters but not the slash, and an empty prefix changes nothing.
    QTest::newRow("author's home") << "/Users/keyloom/Keyloom.log" << "/Users/keyloom/"
                                   << "/Users/&lt;your name&gt;/Keyloom.log";
    QTest::newRow("other home") << "/Users/ann/Keyloom.log" << "/Users/keyloom/" << "/Users/ann/Keyloom.log";
    QTest::newRow("longer name") << "/Users/keyloomer/Keyloom.log" << "/Users/keyloom/"
                                 << "/Users/keyloomer/Keyloom.log";
    QTest::newRow("no prefix") << "/Users/keyloom/Keyloom.log" << "" << "/Users/keyloom/Keyloom.log";
}

void TestHelpText::pageForFile()
{
    QFETCH(QString, logfile);
    QFETCH(QString, prefix);
    QFETCH(QString, shown);
    const QString page = makeHelpText(sampleIdentity(QStringLiteral("Keyloom"), logfile), helpLicence());
    const QString written = helpPageForFile(page, prefix);
    QVERIFY(written.contains(QStringLiteral("<code>") + shown + QStringLiteral("</code>")));
    // Nothing but the path changes.
    QCOMPARE(QString(written).replace(shown, logfile), page);
}

void TestHelpText::aboutText()
{
    const QString text = makeAboutText(sampleIdentity(QStringLiteral("Zqxv"), QStringLiteral("/l/log")));
    const QStringList lines = text.split(QLatin1Char('\n'));
    // Five lines ending in <br> and an empty sixth, so the text ends with a newline.
    QCOMPARE(lines.size(), 6);
    QCOMPARE(lines[0], QStringLiteral("Zqxv is by Ann Author.<br>"));
    // The mail subject carries the name and the version, with the space written as %20.
    QCOMPARE(lines[1], QStringLiteral("Email: <a href=\"mailto:box@an.example?subject=Zqxv%203.5\">box@an.example</a><br>"));
    QCOMPARE(lines[2], QStringLiteral("Version: 3.5<br>"));
    QCOMPARE(lines[3], QStringLiteral("Date: 2030-01-02<br>"));
    QCOMPARE(lines[4], QStringLiteral("Updates: <a href=\"https://an.example\">an.example</a><br>"));
    QCOMPARE(lines[5], QString());
}

void TestHelpText::aboutTextOfThisBuild()
{
    const QString &text = _about_text();
    // The author comes from identity(), while version and date are those of this build.
    QVERIFY(text.startsWith(QStringLiteral("Keyloom is by ") + identity()._author + QStringLiteral(".<br>\n")));
    QVERIFY(text.contains(QStringLiteral("?subject=Keyloom%209.32\">")));
    QVERIFY(text.contains(QStringLiteral("Version: 9.32<br>\nDate: 2026-09-05<br>\n")));
}

void TestHelpText::helpPageRequest_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("request");

    // Only an exact MAKEHELP as the first argument after the program name counts; case, length and
    // position all matter, and no argument means no request.
    QTest::newRow("first") << QStringList{"Keyloom", "MAKEHELP"} << true;
    QTest::newRow("first of two") << QStringList{"Keyloom", "MAKEHELP", "DEBUG"} << true;
    QTest::newRow("second") << QStringList{"Keyloom", "DEBUG", "MAKEHELP"} << false;
    QTest::newRow("lower case") << QStringList{"Keyloom", "makehelp"} << false;
    QTest::newRow("longer word") << QStringList{"Keyloom", "MAKEHELPS"} << false;
    QTest::newRow("shorter word") << QStringList{"Keyloom", "MAKEHEL"} << false;
    QTest::newRow("no arguments") << QStringList{"Keyloom"} << false;
}

void TestHelpText::helpPageRequest()
{
    QFETCH(QStringList, arguments);
    // The strings stay in storage for the whole call, since argv holds pointers into them.
    std::vector<std::string> storage;
    for (const QString &argument : arguments)
        storage.push_back(argument.toStdString());
    std::vector<const char *> argv;
    for (const std::string &s : storage)
        argv.push_back(s.c_str());
    // A null entry follows the last argument, as in the argv a program is started with; the count
    // passed leaves it out.
    argv.push_back(nullptr);
    QTEST(isHelpPageRequest(int(storage.size()), argv.data()), "request");
}

KEYLOOM_TEST_MAIN(TestHelpText)
#include "tst_helptext.moc"
