/*
 * Checks the error log. Logger writes each entry as a local time stamp, the word ERROR and the
 * message to a file that it creates only on the first entry and appends to afterwards. When an
 * entry cannot be written, error() returns false and one line naming the file, but not the
 * message, goes to standard error, where StderrCapture catches it; the next entry tries again.
 * Other tests cover the program-wide logger at the identity's log file, the text of error and
 * failure reports, and which kinds of path may take entries. All tests share one temporary folder,
 * and started_ is reset before each.
 */
#include "app/base/identity.h"
#include "app/base/logger.h"
#include "stderrcapture.h"
#include "testmain.h"

#include <QDateTime>
#include <QRegularExpression>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace keyloom;

namespace {

// Returns an empty array when the file cannot be opened, so a missing log compares like an empty
// one.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// Splits a log text into entries at the time stamps, checking that each
/// time stamp is a local time of this test run, and returns the messages.
QStringList entryMessages(const QByteArray &log, const QDateTime &since)
{
    // Multiline mode lets ^ match at each line start, so stamps are found anywhere in the text;
    // anything before the first stamp, such as a line from an earlier run, is ignored.
    static const QRegularExpression stamp(
        QStringLiteral("^(\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d) ERROR "),
        QRegularExpression::MultilineOption);
    const QString text = QString::fromUtf8(log);
    QStringList messages;
    QList<QRegularExpressionMatch> matches;
    for (auto it = stamp.globalMatch(text); it.hasNext();)
        matches << it.next();
    for (qsizetype i = 0; i < matches.size(); ++i) {
        const QDateTime time = QDateTime::fromString(matches[i].captured(1), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // Stamps carry whole seconds, so the range allows one second before since and one second
        // after now. A stamp outside it gives a one-element list that makes the caller's
        // comparison fail and shows the stamp.
        if (time < since.addSecs(-1) || time > QDateTime::currentDateTime().addSecs(1))
            return {QStringLiteral("time stamp out of range: ") + matches[i].captured(1)};
        const qsizetype begin = matches[i].capturedEnd();
        // A message runs from the end of its stamp to the start of the next one, or to the end of
        // the text, so it keeps its trailing newline: one\n, not one.
        const qsizetype end = i + 1 < matches.size() ? matches[i + 1].capturedStart() : text.size();
        messages << text.mid(begin, end - begin);
    }
    return messages;
}

} // namespace

class TestLogger : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void programLoggerCreatesNoFileWithoutErrors();
    void programLoggerWritesTheHomeLog();
    void firstEntryCreatesLaterEntriesAppend();
    void errorReportEntryInTheFile();
    void formats_data();
    void formats();
    void unopenableFileLosesTheEntryOnly();
    void nextEntryTriesToOpenAgain();
    void movedFileIsFollowedByANewOne_data();
    void movedFileIsFollowedByANewOne();
    void unwritableFileLosesTheEntryOnly();
    void onlyARegularFileTakesEntries_data();
    void onlyARegularFileTakesEntries();
    void fileThatTakesNoMoreLosesTheEntryOnly();

private:
    QTemporaryDir dir_;
    QDateTime started_;
};

// Runs before every test function, so started_ is the start of that test, while dir_ is made once
// with the object and shared by all tests.
void TestLogger::init()
{
    started_ = QDateTime::currentDateTime();
    QVERIFY(dir_.isValid());
}

// QtTest runs slots in declaration order, so this check that no home log exists yet must come
// before programLoggerWritesTheHomeLog creates it.
void TestLogger::programLoggerCreatesNoFileWithoutErrors()
{
    Logger &log = logger();
    QCOMPARE(log.name(), QStringLiteral("Keyloom"));
    QCOMPARE(log.path(), QDir::homePath() + QStringLiteral("/Keyloom.log"));
    QCOMPARE(log.path(), identity().logfile);
    QVERIFY(!QFile::exists(log.path()));
}

void TestLogger::programLoggerWritesTheHomeLog()
{
    // logError goes to the program-wide logger, whose file is the identity's logfile.
    QVERIFY(logError(QStringLiteral("first")));
    QCOMPARE(entryMessages(readFile(identity().logfile), started_), QStringList{QStringLiteral("first\n")});
}

void TestLogger::firstEntryCreatesLaterEntriesAppend()
{
    const QString path = dir_.filePath(QStringLiteral("first.log"));
    {
        Logger log(QStringLiteral("Keyloom"), path);
        QVERIFY(!QFile::exists(path));
        QVERIFY(log.error(QStringLiteral("one")));
        QVERIFY(QFile::exists(path));
        QCOMPARE(entryMessages(readFile(path), started_), QStringList{QStringLiteral("one\n")});
        // The inner scope ends this logger before a second one is made on the same path, as a
        // later run would.
        QVERIFY(log.error(QStringLiteral("two")));
    }
    // A later run appends after what this one left.
    Logger nextRun(QStringLiteral("Keyloom"), path);
    QVERIFY(nextRun.error(QStringLiteral("caf\u00e9")));
    const QByteArray log = readFile(path);
    // The file holds UTF-8, and the new entry is the last thing in it, ending with a newline.
    QVERIFY(log.endsWith(" ERROR caf\xc3\xa9\n"));
    QCOMPARE(entryMessages(log, started_),
             (QStringList{QStringLiteral("one\n"), QStringLiteral("two\n"), QStringLiteral("caf\u00e9\n")}));
}

void TestLogger::errorReportEntryInTheFile()
{
    const QString path = dir_.filePath(QStringLiteral("report.log"));
    Logger log(QStringLiteral("Keyloom"), path);
    QVERIFY(log.error(errorReportEntry(QStringLiteral("Cannot read X<br>here"))));

    // The entry begins with a newline, so the stamp line ends at ERROR and a blank. The file's
    // final newline leaves an empty fifth part after the split.
    const QList<QByteArray> lines = readFile(path).split('\n');
    const QByteArray dashes(79, '-');
    QCOMPARE(lines.size(), 5);
    QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d ERROR $"))
                .match(QString::fromUtf8(lines[0]))
                .hasMatch());
    QCOMPARE(lines[1], dashes);
    // The text is kept as given, markup included, after the app name and a colon.
    QCOMPARE(lines[2], QByteArray("Keyloom: Cannot read X<br>here"));
    QCOMPARE(lines[3], dashes);
    QCOMPARE(lines[4], QByteArray());
}

void TestLogger::formats_data()
{
    QTest::addColumn<QString>("produced");
    QTest::addColumn<QString>("expected");

    const QString dashes(79, QLatin1Char('-'));
    const QString equals(79, QLatin1Char('='));
    // An error entry is a newline, 79 dashes, the app name with the text, and 79 dashes, with no
    // final newline; without a name the program's name is used.
    QTest::newRow("error entry") << errorReportEntry(QStringLiteral("Cannot read X"), QStringLiteral("App"))
                                 << QLatin1Char('\n') + dashes + QStringLiteral("\nApp: Cannot read X\n") + dashes;
    QTest::newRow("error entry, empty text") << errorReportEntry(QString(), QStringLiteral("App"))
                                             << QLatin1Char('\n') + dashes + QStringLiteral("\nApp: \n") + dashes;
    QTest::newRow("error entry of the program")
        << errorReportEntry(QStringLiteral("x"))
        << QLatin1Char('\n') + dashes + QStringLiteral("\nKeyloom: x\n") + dashes;
    // A failure report uses 79 equals signs and no leading newline, and it adds a newline after
    // the diagnostic only when the diagnostic lacks one.
    QTest::newRow("failure report")
        << unexpectedFailureReport(QStringLiteral("std::runtime_error: boom\n"), QStringLiteral("App"))
        << equals + QStringLiteral("\nApp: Unexpected error: diagnostic information follows:\n"
                                   "std::runtime_error: boom\n")
               + equals;
    QTest::newRow("failure report, diagnostic without line end")
        << unexpectedFailureReport(QStringLiteral("boom"))
        << equals + QStringLiteral("\nKeyloom: Unexpected error: diagnostic information follows:\nboom\n") + equals;
}

void TestLogger::formats()
{
    QFETCH(QString, produced);
    QTEST(produced, "expected");
}

void TestLogger::unopenableFileLosesTheEntryOnly()
{
    // A home folder whose parent is a regular file cannot hold a log, even for root.
    QFile blocker(dir_.filePath(QStringLiteral("blocker")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString path = blocker.fileName() + QStringLiteral("/home/Keyloom.log");

    Logger log(QStringLiteral("Keyloom"), path);
    test::StderrCapture capture;
    const bool first = log.error(QStringLiteral("secret-one"));
    const bool second = log.error(QStringLiteral("secret-two"));
    const QByteArray diagnostics = capture.text();

    QVERIFY(!first);
    QVERIFY(!second);
    QCOMPARE(diagnostics.count('\n'), 2); // one line per lost entry
    QVERIFY(diagnostics.startsWith("Keyloom: "));
    QVERIFY(diagnostics.contains(QFile::encodeName(path)));
    // The message text never appears in the diagnostic; only the app name and the path do.
    QVERIFY(!diagnostics.contains("secret"));
}

void TestLogger::nextEntryTriesToOpenAgain()
{
    const QString folder = dir_.filePath(QStringLiteral("later"));
    const QString path = folder + QStringLiteral("/Keyloom.log");
    Logger log(QStringLiteral("Keyloom"), path);
    {
        test::StderrCapture capture;
        // The folder does not exist yet, so the entry is lost with one diagnostic line.
        QVERIFY(!log.error(QStringLiteral("lost")));
        QCOMPARE(capture.text().count('\n'), 1);
    }
    QVERIFY(QDir().mkpath(folder));
    // Once the folder exists the next entry succeeds. The lost entry was not kept for later, so
    // the file holds only kept.
    QVERIFY(log.error(QStringLiteral("kept")));
    QCOMPARE(entryMessages(readFile(path), started_), QStringList{QStringLiteral("kept\n")});
}

void TestLogger::movedFileIsFollowedByANewOne_data()
{
    QTest::addColumn<bool>("removed");
    QTest::newRow("moved away") << false;
    QTest::newRow("removed") << true;
}

void TestLogger::movedFileIsFollowedByANewOne()
{
    QFETCH(bool, removed);
    const QString path = dir_.filePath(QStringLiteral("moving.log"));
    const QString moved = dir_.filePath(QStringLiteral("trashed.log"));
    // Both rows share dir_, so files left by the previous row are removed first.
    QFile::remove(path);
    QFile::remove(moved);
    Logger log(QStringLiteral("Keyloom"), path);
    QVERIFY(log.error(QStringLiteral("before")));
    QVERIFY(removed ? QFile::remove(path) : QFile::rename(path, moved));
    // After a rename or removal, the next entry goes to a new file at the original path, not to
    // the moved or deleted one.
    QVERIFY(log.error(QStringLiteral("after")));
    QCOMPARE(entryMessages(readFile(path), started_), QStringList{QStringLiteral("after\n")});
    if (!removed)
        QCOMPARE(entryMessages(readFile(moved), started_), QStringList{QStringLiteral("before\n")});
}

void TestLogger::unwritableFileLosesTheEntryOnly()
{
    if (!QFile::exists(QStringLiteral("/dev/full")))
        QSKIP("needs /dev/full, where every write fails");
    // Each lost entry yields its own diagnostic line naming the device.
    Logger log(QStringLiteral("Keyloom"), QStringLiteral("/dev/full"));
    test::StderrCapture capture;
    QVERIFY(!log.error(QStringLiteral("lost")));
    QVERIFY(!log.error(QStringLiteral("lost again")));
    const QByteArray diagnostics = capture.text();
    QCOMPARE(diagnostics.count('\n'), 2);
    QVERIFY(diagnostics.contains("/dev/full"));
}

void TestLogger::onlyARegularFileTakesEntries_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("kept");

    // Without a reader, a plain open() of a pipe waits for one for good.
    QTest::newRow("named pipe nobody reads") << "fifo" << false;
    QTest::newRow("named pipe with a reader") << "fifo with reader" << false;
    QTest::newRow("folder") << "folder" << false;
    QTest::newRow("device") << "device" << false;
    QTest::newRow("regular file") << "file" << true;
    QTest::newRow("link to a regular file") << "link" << true;
}

void TestLogger::onlyARegularFileTakesEntries()
{
    QFETCH(QString, kind);
    QFETCH(bool, kept);

    const QString target = dir_.filePath(kind + QStringLiteral(".target"));
    QString path = dir_.filePath(kind + QStringLiteral(".log"));
    int reader = -1;
    // A named pipe is made. For the reader row, a non-blocking read end is opened first, so
    // opening the pipe for writing would not wait.
    if (kind.startsWith(QLatin1String("fifo"))) {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        if (kind == QLatin1String("fifo with reader")) {
            reader = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            QVERIFY(reader >= 0);
        }
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(path));
    } else if (kind == QLatin1String("device")) {
        // The device row uses an existing character device instead of something in dir_.
        path = QStringLiteral("/dev/null");
    } else {
        // The regular-file and link rows start with an earlier line so that appending, not
        // truncating, can be checked. For the link row the content goes into target, and path
        // becomes a symbolic link to it.
        QFile earlier(kind == QLatin1String("link") ? target : path);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier run\n");
        earlier.close();
        if (kind == QLatin1String("link"))
            QVERIFY(QFile::link(target, path));
    }

    Logger log(QStringLiteral("Keyloom"), path);
    test::StderrCapture capture;
    const bool written = log.error(QStringLiteral("entry"));
    const QByteArray diagnostics = capture.text();

    QCOMPARE(written, kept);
    if (kept) {
        QVERIFY(diagnostics.isEmpty());
        const QByteArray text = readFile(kind == QLatin1String("link") ? target : path);
        QVERIFY(text.startsWith("earlier run\n"));
        QCOMPARE(entryMessages(text, started_), QStringList{QStringLiteral("entry\n")});
        // The link is followed, not replaced: path is still a symbolic link afterwards.
        QVERIFY(QFileInfo(path).isSymLink() == (kind == QLatin1String("link")));
    } else {
        QCOMPARE(diagnostics.count('\n'), 1);
        // Every refused kind gives exactly one line that starts with the app name and the quoted
        // path.
        QVERIFY(diagnostics.startsWith("Keyloom: log entry lost, cannot write \"" + QFile::encodeName(path)));
    }
    // If a writing end were still open, the non-blocking read would fail instead of returning 0.
    if (reader >= 0) {
        char byte;
        // End of file: nothing went into the pipe, and no writing end was kept.
        QCOMPARE(::read(reader, &byte, 1), ssize_t(0));
        ::close(reader);
    }
}

void TestLogger::fileThatTakesNoMoreLosesTheEntryOnly()
{
    // A file size limit makes the write itself fail, as a full disk would.
    const QString path = dir_.filePath(QStringLiteral("full.log"));
    QFile earlier(path);
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    // 4095 bytes and a newline make the file exactly 4096 bytes long, equal to the limit set
    // below, so any appended byte exceeds it.
    earlier.write(QByteArray(4095, 'x') + '\n');
    earlier.close();

    Logger log(QStringLiteral("Keyloom"), path);
    rlimit saved {};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit limited = saved;
    limited.rlim_cur = 4096;
    // Ignoring SIGXFSZ makes an oversize write fail with an error instead of ending the process.
    const auto savedSignal = std::signal(SIGXFSZ, SIG_IGN);
    // The capture's own file is opened before the limit is set, and its short diagnostic stays
    // under the limit.
    test::StderrCapture capture;
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    const bool written = log.error(QStringLiteral("lost"));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedSignal);
    const QByteArray diagnostics = capture.text();

    QVERIFY(!written);
    QCOMPARE(diagnostics.count('\n'), 1);
    QVERIFY(diagnostics.contains(QFile::encodeName(path)));
    // The size is still 4096, so no part of the lost entry reached the file.
    QCOMPARE(QFileInfo(path).size(), 4096);
    // The next entry opens the file again and, with room, is kept.
    QVERIFY(log.error(QStringLiteral("kept")));
    // The 4095-byte line has no stamp and entryMessages ignores it, so only the kept entry shows.
    QCOMPARE(entryMessages(readFile(path), started_), QStringList{QStringLiteral("kept\n")});
}

KEYLOOM_TEST_MAIN(TestLogger)
#include "tst_logger.moc"
