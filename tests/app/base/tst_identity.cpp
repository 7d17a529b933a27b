/*
 * Checks how the program's identity is built. Revision lines are parsed into name, version,
 * release and date. Build settings are combined with a base folder into an AppIdentity of
 * addresses, colours and paths, and the process-wide identity can be set only once. The file also
 * checks the DBG trace, whose output is caught on standard error with StderrCapture, and the DEBUG
 * command-line switch that turns the trace on or off and removes itself from the arguments. Tests
 * that change the trace switch it back off before comparing, so later tests start with it off.
 */
#include "app/base/debugtrace.h"
#include "app/base/identity.h"
#include "stderrcapture.h"
#include "testmain.h"

#include <string>
#include <vector>

using namespace keyloom;

class TestIdentity : public QObject
{
    Q_OBJECT

private slots:
    void parseRevisionId_data();
    void parseRevisionId();
    void defaultBuildSettings();
    void derivedValues();
    void logfileFollowsHome();
    void bundlePaths_data();
    void bundlePaths();
    void programIdentityIsSetOnce();
    void debugTrace_data();
    void debugTrace();
    void debugSwitch_data();
    void debugSwitch();
};

void TestIdentity::parseRevisionId_data()
{
    QTest::addColumn<QString>("rcsId");
    QTest::addColumn<QString>("appName");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("release");
    QTest::addColumn<QString>("date");

    // The release comes from the Name tag: the word release is dropped and each dot becomes a
    // point, so release9dot32 gives 9.32.
    QTest::newRow("release tag")
        << "$Id: Keyloom.cpp,v 9.32 2026/09/05 10:37:46-04 keyloom Exp $ $Name: release9dot32 $"
        << "Keyloom" << "9.32" << "9.32" << "2026-09-05";
    // Release10Dot1 is lower-cased to release10dot1 before that rewrite, which then yields 10.1.
    QTest::newRow("mixed-case tag is lower-cased first")
        << "$Id: Keyloom.cpp,v 9.32 2026/09/05 10:37:46-04 keyloom Exp $ $Name: Release10Dot1 $"
        << "Keyloom" << "9.32" << "10.1" << "2026-09-05";
    QTest::newRow("tag without release or dot stays")
        << "$Id: Keyloom.cpp,v 9.32 2026/09/05 10:37:46-04 keyloom Exp $ $Name: beta $"
        << "Keyloom" << "9.32" << "beta" << "2026-09-05";
    // With an empty tag the release falls back to the version field, here 4.7.
    QTest::newRow("empty tag gives the version")
        << "$Id: Keyloom.cpp,v 4.7 2026/09/05 10:37:46-04 keyloom Exp $ $Name:  $"
        << "Keyloom" << "4.7" << "4.7" << "2026-09-05";
    // A date given with dashes passes unchanged, and the app name is the file name without its
    // last dot part, so Other.py gives Other.
    QTest::newRow("dashed date unchanged, other name, tabs and runs of blanks")
        << "$Id:\tOther.py,v   1.2  2025-01-31 00:00:00+00 me Exp $ $Name: release1dot2dot3 $"
        << "Other" << "1.2" << "1.2.3" << "2025-01-31";
    QTest::newRow("name with several dots loses only the last part")
        << "$Id: key.loom.cpp,v 1.0 2026/01/02 00:00:00 me Exp $ $Name: release1dot0 $"
        << "key.loom" << "1.0" << "1.0" << "2026-01-02";
    // An empty revision line yields empty strings in every field rather than failing.
    QTest::newRow("empty line reads as empty fields") << "" << "" << "" << "" << "";
}

void TestIdentity::parseRevisionId()
{
    QFETCH(QString, rcsId);
    const RevisionInfo info = keyloom::parseRevisionId(rcsId);
    QTEST(info._app_name, "appName");
    QTEST(info.version, "version");
    QTEST(info._release, "release");
    QTEST(info._date, "date");
}

void TestIdentity::defaultBuildSettings()
{
    // The "$" signs of the revision line must survive CMake and the generated header.
    const BuildSettings settings = buildSettings();
    QCOMPARE(settings.rcsId,
             QStringLiteral("$Id: Keyloom.cpp,v 9.32 2026/09/05 10:37:46-04 keyloom Exp $ $Name: release9dot32 $"));
    // Split at single blanks the line has 11 parts: $Id:, the file, version, date, time, owner,
    // Exp, $, $Name:, the tag and the closing $.
    QCOMPARE(settings.rcsId.split(QLatin1Char(' ')).size(), 11);
    QCOMPARE(settings.author, QStringLiteral("The Keyloom authors"));
    QCOMPARE(settings.domain, QStringLiteral("keyloom.example.org"));
    QCOMPARE(settings.mailbox, QStringLiteral("keyloom"));
}

void TestIdentity::derivedValues()
{
    // The settings are given directly, so every derived value below follows from these four
    // strings and the base folder.
    const BuildSettings settings{
        QStringLiteral("$Id: Keyloom.cpp,v 9.32 2026/09/05 10:37:46-04 keyloom Exp $ $Name: release9dot32 $"),
        QStringLiteral("An Author"), QStringLiteral("example.net"), QStringLiteral("box")};
    const AppIdentity id = makeIdentity(settings, QStringLiteral("/opt/keyloom/bin"));

    QCOMPARE(id.RCS_ID, settings.rcsId);
    QCOMPARE(id._app_name, QStringLiteral("Keyloom"));
    QCOMPARE(id._release, QStringLiteral("9.32"));
    QCOMPARE(id._date, QStringLiteral("2026-09-05"));
    QCOMPARE(id._author, QStringLiteral("An Author"));
    QCOMPARE(id._domain, QStringLiteral("example.net"));
    // The mail address joins the mailbox and the domain with @, and the link points to https on
    // the same domain.
    QCOMPARE(id._email, QStringLiteral("box@example.net"));
    QCOMPARE(id.URL, QStringLiteral("<a href=\"https://example.net\">example.net</a>"));
    QCOMPARE(id.goColor, QStringLiteral("forestgreen"));
    QCOMPARE(id.stopColor, QStringLiteral("red"));
    QCOMPARE(id.stoppingColor, QStringLiteral("coral"));
    QCOMPARE(READ_MAX, qint64(20000000));
    QCOMPARE(id.basedir, QStringLiteral("/opt/keyloom/bin"));
    // Resource paths hang off the base folder: basedir plus /Resources, with the word lists inside
    // that.
    QCOMPARE(id.resourcesdir, QStringLiteral("/opt/keyloom/bin/Resources"));
    QCOMPARE(id._small_wordlist, QStringLiteral("/opt/keyloom/bin/Resources/KeyloomSmall.txt.xz"));
    QCOMPARE(id._large_wordlist, QStringLiteral("/opt/keyloom/bin/Resources/KeyloomLarge.txt.xz"));
}

void TestIdentity::logfileFollowsHome()
{
    // HOME is restored before the comparison so that a failing QCOMPARE, which returns at once,
    // cannot leave it changed for later tests.
    const QByteArray savedHome = qgetenv("HOME");
    qputenv("HOME", "/some/where/home");
    const AppIdentity id = makeIdentity(buildSettings(), QStringLiteral("/opt/keyloom"));
    qputenv("HOME", savedHome);
    // The log file is the HOME read while makeIdentity ran, plus the app name and .log, and
    // building the identity does not create it.
    QCOMPARE(id.logfile, QStringLiteral("/some/where/home/Keyloom.log"));
    QVERIFY(!QFile::exists(id.logfile));
}

void TestIdentity::bundlePaths_data()
{
    QTest::addColumn<QString>("basedir");
    QTest::addColumn<bool>("app");
    QTest::addColumn<QString>("iconFile");

    // Inside a bundle the icon lies in the sibling Resources folder, reached through ..; anywhere
    // else the bare file name is used.
    QTest::newRow("inside a bundle") << "/Applications/Keyloom.app/Contents/MacOS" << true
                                     << "/Applications/Keyloom.app/Contents/MacOS/../Resources/Keyloom.icns";
    QTest::newRow("deeper inside a bundle") << "/x/K.app/Contents/MacOS/sub" << true
                                            << "/x/K.app/Contents/MacOS/sub/../Resources/Keyloom.icns";
    QTest::newRow("plain folder") << "/usr/local/bin" << false << "Keyloom.icns";
    // A basedir that only ends in Contents, has MacOS outside Contents, or differs in case is not
    // taken as a bundle.
    QTest::newRow("Contents alone") << "/x/K.app/Contents" << false << "Keyloom.icns";
    QTest::newRow("MacOS not under Contents") << "/x/Contents/bin/MacOS" << false << "Keyloom.icns";
    QTest::newRow("case matters") << "/x/K.app/contents/macos" << false << "Keyloom.icns";
}

void TestIdentity::bundlePaths()
{
    QFETCH(QString, basedir);
    QTEST(isApp(basedir), "app");
    QTEST(makeIdentity(buildSettings(), basedir)._iconFile, "iconFile");
}

void TestIdentity::programIdentityIsSetOnce()
{
    const QString bundle = QStringLiteral("/Applications/Keyloom.app/Contents/MacOS");
    // The first call stores the identity and reports true; the second reports false and leaves the
    // stored basedir untouched, as the next comparison checks.
    QVERIFY(initIdentity(bundle));
    QVERIFY(!initIdentity(QStringLiteral("/elsewhere")));
    QCOMPARE(identity().basedir, bundle);
    QCOMPARE(identity()._app_name, QStringLiteral("Keyloom"));
    QCOMPARE(identity().logfile, QDir::homePath() + QStringLiteral("/Keyloom.log"));
    // Without an argument isApp judges the stored basedir, here a bundle path.
    QVERIFY(isApp());
    QCOMPARE(identity()._small_wordlist, bundle + QStringLiteral("/Resources/KeyloomSmall.txt.xz"));
}

void TestIdentity::debugTrace_data()
{
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("written");

    // When on, DBG writes the prefix DEBUG:, the text encoded as UTF-8 and a newline; when off it
    // writes nothing.
    QTest::newRow("on") << true << "abc" << QByteArray("DEBUG: abc\n");
    QTest::newRow("on, UTF-8") << true << QStringLiteral("caf\u00e9 \u2713") << QByteArray("DEBUG: caf\xc3\xa9 \xe2\x9c\x93\n");
    QTest::newRow("on, empty text") << true << "" << QByteArray("DEBUG: \n");
    QTest::newRow("off") << false << "abc" << QByteArray();
}

void TestIdentity::debugTrace()
{
    QFETCH(bool, on);
    QFETCH(QString, text);
    setDebugTrace(on);
    // The capture starts after the switch is set, and text() ends it before the switch is reset,
    // so only the DBG output itself is collected.
    test::StderrCapture capture;
    DBG(text);
    const QByteArray written = capture.text();
    setDebugTrace(false);
    QTEST(written, "written");
}

void TestIdentity::debugSwitch_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("on");
    QTest::addColumn<QStringList>("remaining");

    const QString prog = QStringLiteral("Keyloom");
    // Only an exact, upper-case DEBUG as the first argument after the program name counts: it is
    // removed and the result is true. Otherwise the arguments stay as they were.
    QTest::newRow("DEBUG first") << QStringList{prog, "DEBUG", "-style", "x"} << true
                                 << QStringList{prog, "-style", "x"};
    QTest::newRow("DEBUG alone") << QStringList{prog, "DEBUG"} << true << QStringList{prog};
    QTest::newRow("DEBUG then MAKEHELP") << QStringList{prog, "DEBUG", "MAKEHELP"} << true
                                         << QStringList{prog, "MAKEHELP"};
    QTest::newRow("DEBUG second") << QStringList{prog, "x", "DEBUG"} << false
                                  << QStringList{prog, "x", "DEBUG"};
    QTest::newRow("lower case") << QStringList{prog, "debug"} << false << QStringList{prog, "debug"};
    QTest::newRow("longer word") << QStringList{prog, "DEBUGX"} << false << QStringList{prog, "DEBUGX"};
    QTest::newRow("no arguments") << QStringList{prog} << false << QStringList{prog};
}

void TestIdentity::debugSwitch()
{
    QFETCH(QStringList, arguments);
    // The strings in storage must outlive args, whose char pointers point into them;
    // applyDebugSwitch works on these C-style arguments and may remove entries.
    std::vector<std::string> storage;
    for (const QString &argument : arguments)
        storage.push_back(argument.toStdString());
    std::vector<char *> args;
    for (std::string &argument : storage)
        args.push_back(argument.data());

    setDebugTrace(true); // the switch must also turn a trace off
    const bool on = applyDebugSwitch(args);
    QStringList remaining;
    for (const char *argument : args)
        remaining << QString::fromLocal8Bit(argument);
    const bool traceOn = debugTraceOn();
    setDebugTrace(false);

    QTEST(on, "on");
    // Both the return value and the trace state must match the same on column, since the switch
    // sets the trace either way.
    QTEST(traceOn, "on");
    QTEST(remaining, "remaining");
}

KEYLOOM_TEST_MAIN(TestIdentity)
#include "tst_identity.moc"
