// The desktop program's start and exit, run as real processes.

#include "testmain.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <csignal>

namespace {

// Folder of the programs under test: the KEYLOOM_BIN_DIR environment variable when it is set,
// otherwise the folder this test binary runs from.
QString binDir()
{
    return qEnvironmentVariable("KEYLOOM_BIN_DIR", QCoreApplication::applicationDirPath());
}

/// A process environment with its own empty home folder.
QProcessEnvironment isolatedEnvironment(const QString &home, const QString &platform = QStringLiteral("offscreen"))
{
    // Starts from the test's own environment and overrides only the home, the three XDG folders
    // and the Qt platform, so every file the child writes under those folders lands inside `home`,
    // where the log checks below look.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    // "offscreen" lets the window be built without a display; the X server test passes "xcb" here
    // instead.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    return env;
}

// Marker counted in the debug trace: one line per word list read, so two of them mean both lists
// are loaded.
const QByteArray kWordsLine = "words used from";

/// Starts the program, waits until it has read both word lists (the debug
/// trace says so) and interrupts it from the keyboard.
void interruptAfterStart(QProcess &program)
{
    QVERIFY(program.waitForStarted());
    QByteArray err;
    // The comma expression appends whatever stderr has produced since the last poll before
    // counting, so a marker split across two reads is still found; polling goes on for up to 60 s.
    QTRY_VERIFY_WITH_TIMEOUT((err += program.readAllStandardError(), err.count(kWordsLine) == 2), 60000);
    QTest::qWait(300); // let the event loop start
    ::kill(pid_t(program.processId()), SIGINT);
    // SIGINT is what a keyboard interrupt delivers; the program must end by itself within 30 s.
    QVERIFY(program.waitForFinished(30000));
    err += program.readAllStandardError();
    // A signal's default action would give CrashExit, so a normal exit with status 1 shows the
    // program caught the interrupt; the trace must then end with the user-break line.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    QVERIFY2(err.endsWith("\n*** User break\n"), err.constData());
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    // Rows: DEBUG turns the trace on only right after the probe's mode word, and only in capitals.
    void debugSwitchIsTheFirstArgumentOnly_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("traced");
        QTest::newRow("first") << QStringList{QStringLiteral("DEBUG")} << true;
        QTest::newRow("second") << QStringList{QStringLiteral("-x"), QStringLiteral("DEBUG")} << false;
        QTest::newRow("lower case") << QStringList{QStringLiteral("debug")} << false;
    }

    void debugSwitchIsTheFirstArgumentOnly()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, traced);
        QTemporaryDir home;
        QProcess program;
        program.setProcessEnvironment(isolatedEnvironment(home.path()));
        // "quit" is put before each row's arguments, so the row "first" runs the probe with quit,
        // DEBUG and the row "second" with quit, -x, DEBUG.
        program.start(binDir() + QStringLiteral("/startupprobe"), QStringList{QStringLiteral("quit")} + arguments);
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitCode(), 0);
        const QByteArray err = program.readAllStandardError();
        // Four trace lines when traced (the settings file, the two word lists and the closing
        // line, each checked below), none otherwise.
        QCOMPARE(err.count("DEBUG: "), traced ? 4 : 0);
        if (traced) {
            // The settings file must lie under the isolated home's .config folder, which shows
            // XDG_CONFIG_HOME from the environment is used.
            QVERIFY2(err.contains("DEBUG: settings file: \"" + home.path().toUtf8() + "/.config/"), err);
            QVERIFY(err.contains("DEBUG: 129,513 words used from \""));
            QVERIFY(err.contains("DEBUG: 485,728 words used from \""));
            QVERIFY(err.contains("DEBUG: app is closing\n"));
        }
    }

    void missingWordListsAreReportedInOrderAndTheWindowStarts()
    {
        // A copy of the program without its Resources folder.
        QTemporaryDir home;
        QTemporaryDir bin;
        // The probe and the worker program are copied into an empty temporary folder, so no
        // Resources folder sits beside them.
        for (const char *name : {"startupprobe", "keyloomWorker"})
            QVERIFY(QFile::copy(binDir() + QLatin1Char('/') + QLatin1String(name), bin.filePath(QLatin1String(name))));
        QProcess program;
        program.setProcessEnvironment(isolatedEnvironment(home.path()));
        program.start(bin.filePath(QStringLiteral("startupprobe")), {QStringLiteral("quit"), QStringLiteral("DEBUG")});
        QVERIFY(program.waitForFinished(60000));
        // Missing word lists do not stop the program: it still ends with status 0.
        QCOMPARE(program.exitCode(), 0);

        // The probe prints each message box on stdout as one title|text line; empty lines are
        // dropped before the count of two.
        const QStringList boxes = QString::fromUtf8(program.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(boxes.size(), 2);
        // canonicalFilePath resolves any symbolic links in the temporary folder's path, matching
        // the path the program reports.
        const QString resources = QFileInfo(bin.path()).canonicalFilePath() + QStringLiteral("/Resources/");
        const QString prefix = QStringLiteral("Keyloom Error|<b>Error:</b><br>Cannot open or cannot read word list file<br>\"");
        // The small list is reported before the large one; the system's reason after "Reason: " is
        // not compared.
        QVERIFY2(boxes[0].startsWith(prefix + resources + QStringLiteral("KeyloomSmall.txt.xz\".<br>Reason: ")), qPrintable(boxes[0]));
        QVERIFY2(boxes[1].startsWith(prefix + resources + QStringLiteral("KeyloomLarge.txt.xz\".<br>Reason: ")), qPrintable(boxes[1]));
        // Neither list was read, so the trace has no "words used from" line.
        QVERIFY(!program.readAllStandardError().contains("words used from"));

        QFile log(home.filePath(QStringLiteral("Keyloom.log")));
        QVERIFY(log.open(QIODevice::ReadOnly));
        // Each of the two errors leaves one " ERROR " entry in Keyloom.log at the home's root.
        QCOMPARE(log.readAll().count(" ERROR \n"), 2);
    }

    void theEventLoopsValueIsIgnored()
    {
        QTemporaryDir home;
        QProcess program;
        program.setProcessEnvironment(isolatedEnvironment(home.path()));
        // In quit mode the run must end normally with status 0 and must leave no log file.
        program.start(binDir() + QStringLiteral("/startupprobe"), {QStringLiteral("quit")});
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QVERIFY(!QFile::exists(home.filePath(QStringLiteral("Keyloom.log"))));
    }

    void aFailureWhileBuildingTheWindowIsReported()
    {
        QTemporaryDir home;
        QProcess program;
        program.setProcessEnvironment(isolatedEnvironment(home.path()));
        // In "fail" mode building the window throws a std::runtime_error; the program must end
        // with status 1 and print a framed report.
        program.start(binDir() + QStringLiteral("/startupprobe"), {QStringLiteral("fail")});
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitCode(), 1);

        // The report is framed above and below by a rule of 79 '=' characters.
        const QByteArray rule(79, '=');
        const QByteArray report = rule
                                  + "\nKeyloom: Unexpected error: diagnostic information follows:\n"
                                    "std::runtime_error: construction failed on purpose\n"
                                  + rule;
        // stderr must hold the report and nothing else, ending with one line feed.
        QCOMPARE(program.readAllStandardError(), report + '\n');

        QFile log(home.filePath(QStringLiteral("Keyloom.log")));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray entry = log.readAll();
        // The log entry's header ends in " ERROR " and the same report follows; exactly two rules
        // in the log mean the report was logged once.
        QVERIFY2(entry.endsWith(" ERROR \n" + report + '\n'), entry.constData());
        QCOMPARE(entry.count(rule), 2);
    }

    void keyboardInterruptEndsWithUserBreak()
    {
        QTemporaryDir home;
        QProcess program;
        program.setProcessEnvironment(isolatedEnvironment(home.path()));
        // The real program is started with DEBUG so its trace tells when both word lists are read.
        program.start(binDir() + QStringLiteral("/Keyloom"), {QStringLiteral("DEBUG")});
        interruptAfterStart(program);
        // An interrupt is not logged as an error: no log file is written.
        QVERIFY(!QFile::exists(home.filePath(QStringLiteral("Keyloom.log"))));
    }

    void startsUnderARealXServer()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        // Without Xvfb the case is skipped rather than failed.
        if (xvfb.isEmpty())
            QSKIP("Xvfb is not installed");
        // The server picks a free display and names it on its output.
        QProcess server;
        // "-displayfd 1" makes the server write the display number it chose to file descriptor 1,
        // its stdout; "-nolisten tcp" keeps it to local connections.
        server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                            QStringLiteral("tcp")});
        QVERIFY(server.waitForStarted());
        QByteArray display;
        // The number ends with a line feed; reads are appended until it arrives, for up to 20 s.
        QTRY_VERIFY_WITH_TIMEOUT((display += server.readAllStandardOutput(), display.endsWith('\n')), 20000);

        QTemporaryDir home;
        QProcessEnvironment env = isolatedEnvironment(home.path(), QStringLiteral("xcb"));
        // DISPLAY is ':' plus the number without its line feed, so an output of "5\n" gives ":5".
        env.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + QString::fromLatin1(display.trimmed()));
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(binDir() + QStringLiteral("/Keyloom"), {QStringLiteral("DEBUG")});
        interruptAfterStart(program);

        // terminate sends SIGTERM; waitForFinished then waits with its default 30 s limit.
        server.terminate();
        server.waitForFinished();
    }
};

KEYLOOM_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
