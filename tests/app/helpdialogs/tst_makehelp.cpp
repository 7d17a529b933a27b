// The MAKEHELP request, run against the built program.
//
// Every run gets a Qt platform that does not exist: a run that went on to
// create the application object would end there at once, so these tests
// never leave a window behind, and a help page written after that point
// would show up as a failed run.

#include "testmain.h"

#include "app/base/helptext.h"
#include "app/base/identity.h"

#include <QDirIterator>
#include <QProcess>

#include <sys/resource.h>
#include <unistd.h>

using namespace keyloom;

namespace {

// Name of the file the program writes in its working folder.
const QString PAGE = QStringLiteral("KeyloomHelp.html");

// The defaults, -1 and CrashExit, remain when the program could not start or ran out of time.
struct Run {
    int exitCode = -1;
    QProcess::ExitStatus exitStatus = QProcess::CrashExit;
    QByteArray out;
    QByteArray err;
};

/// Runs the program in `workDir`; with `removeWorkDir` the folder is removed
/// once the program has entered it.
Run runProgram(const QStringList &arguments, const QString &home, const QString &workDir,
               bool removeWorkDir = false)
{
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // HOME and the XDG folders point into a temporary folder, so any log or settings file the run
    // writes lands where the tests can see it.
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("nosuchplatform"));
    // The C locale keeps system error messages in English, which unwritablePage matches.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(workDir);
    // Qt ends a run without a platform with abort(); it leaves no core file.
    const QByteArray removed = removeWorkDir ? QFile::encodeName(workDir) : QByteArray();
    // Runs in the child process before the program's own code, so the core limit applies to the
    // program.
    program.setChildProcessModifier([removed] {
        const rlimit none{0, 0};
        ::setrlimit(RLIMIT_CORE, &none);
        // rmdir removes only an empty folder, which the fresh working folder is.
        if (!removed.isEmpty())
            ::rmdir(removed.constData());
    });
    program.start(qEnvironmentVariable("KEYLOOM_BIN_DIR", QCoreApplication::applicationDirPath())
                      + QStringLiteral("/Keyloom"),
                  arguments);
    Run run;
    // A run that won't start or takes over 60 seconds is killed and left with the defaults, which
    // fail every exit check.
    if (!program.waitForStarted() || !program.waitForFinished(60000)) {
        program.kill();
        program.waitForFinished();
        return run;
    }
    run.exitCode = program.exitCode();
    run.exitStatus = program.exitStatus();
    run.out = program.readAllStandardOutput();
    run.err = program.readAllStandardError();
    return run;
}

QStringList entriesUnder(const QString &dir)
{
    QStringList found;
    // Walks every subfolder and lists hidden and system entries too, leaving out "." and "..", so
    // any file the program leaves anywhere is caught.
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    return found;
}

/// The page the program writes for a user whose home folder is `home`.
QByteArray expectedPage(const QString &home)
{
    // A copy of the running identity, with the log path the program derives for that home; the
    // page then gets the same home-prefix rewriting the program applies.
    AppIdentity id = identity();
    id.logfile = home + QStringLiteral("/Keyloom.log");
    return helpPageForFile(makeHelpText(id, helpLicence()), helpHomePrefix()).toUtf8();
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // An unreadable file yields a marker, so it can't equal an expected page.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

} // namespace

class TestMakeHelp : public QObject
{
    Q_OBJECT

private slots:
    void writesThePage_data();
    void writesThePage();
    void replacesAnExistingPage();
    void otherArgumentsWriteNothing_data();
    void otherArgumentsWriteNothing();
    void unwritablePage_data();
    void unwritablePage();
};

void TestMakeHelp::writesThePage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("alone") << QStringList{"MAKEHELP"};
    QTest::newRow("before DEBUG") << QStringList{"MAKEHELP", "DEBUG"};
    // Qt's own options after MAKEHELP don't stop the page being written.
    QTest::newRow("before Qt options") << QStringList{"MAKEHELP", "-style", "Fusion"};
}

void TestMakeHelp::writesThePage()
{
    QFETCH(QStringList, arguments);
    QTemporaryDir home;
    QTemporaryDir work;

    const Run run = runProgram(arguments, home.path(), work.path());

    QCOMPARE(run.exitStatus, QProcess::NormalExit);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QByteArray("KeyloomHelp.html written\n"));
    QCOMPARE(run.err, QByteArray());
    const QByteArray page = readAll(work.filePath(PAGE));
    QCOMPARE(page, expectedPage(home.path()));
    // UTF-8: the non-breaking space and the arrow.
    QVERIFY(page.contains("<code>Edit\xe2\x86\x92" "Change\xc2\xa0" "Font...</code>"));
    // The page is the only entry in the working folder.
    QCOMPARE(entriesUnder(work.path()), QStringList{work.filePath(PAGE)});
    // No log file, no settings store, nothing else in the home folder.
    QCOMPARE(entriesUnder(home.path()), QStringList());
}

void TestMakeHelp::replacesAnExistingPage()
{
    QTemporaryDir home;
    QTemporaryDir work;
    QFile old(work.filePath(PAGE));
    QVERIFY(old.open(QIODevice::WriteOnly));
    // A large old file: had it been written over without truncating, any part past the new page
    // would remain and fail the comparison below.
    old.write(QByteArray(200000, 'x'));
    old.close();

    const Run run = runProgram({QStringLiteral("MAKEHELP")}, home.path(), work.path());

    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QByteArray("KeyloomHelp.html written\n"));
    QCOMPARE(readAll(work.filePath(PAGE)), expectedPage(home.path()));
}

void TestMakeHelp::otherArgumentsWriteNothing_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("lower case") << QStringList{"makehelp"};
    QTest::newRow("second argument") << QStringList{"-x", "MAKEHELP"};
    QTest::newRow("after DEBUG") << QStringList{"DEBUG", "MAKEHELP"};
    QTest::newRow("longer word") << QStringList{"MAKEHELPX"};
}

void TestMakeHelp::otherArgumentsWriteNothing()
{
    QFETCH(QStringList, arguments);
    QTemporaryDir home;
    QTemporaryDir work;

    const Run run = runProgram(arguments, home.path(), work.path());

    // The program went on to create its application object, which the
    // missing platform ends.
    QVERIFY(run.exitStatus == QProcess::CrashExit || run.exitCode != 0);
    // The error output must name the platform, showing that the run ended at application start.
    QVERIFY2(run.err.contains("nosuchplatform"), run.err.constData());
    QVERIFY(!run.out.contains("written"));
    // Nothing at all is written in the working folder.
    QCOMPARE(entriesUnder(work.path()), QStringList());
}

void TestMakeHelp::unwritablePage_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QByteArray>("reason");
    // Each row blocks the page one way; the error must name the file and give the system's reason.
    QTest::newRow("name taken by a folder") << "taken" << QByteArray("KeyloomHelp.html: Is a directory");
    QTest::newRow("removed folder") << "removed" << QByteArray("KeyloomHelp.html: No such file or directory");
    QTest::newRow("read-only folder") << "read-only" << QByteArray("KeyloomHelp.html: Permission denied");
}

void TestMakeHelp::unwritablePage()
{
    QFETCH(QString, folder);
    QFETCH(QByteArray, reason);
    const bool readOnly = folder == QLatin1String("read-only");
    // Decided before any temporary folder is made.
    if (readOnly && ::geteuid() == 0)
        QSKIP("the super-user may write into a read-only folder");
    QTemporaryDir home;
    QTemporaryDir work;
    // The owner may read and enter the folder but not write in it, so creating the page fails.
    if (readOnly)
        QVERIFY(QFile::setPermissions(work.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    else if (folder == QLatin1String("taken"))
        QVERIFY(QDir(work.path()).mkdir(PAGE));

    // For "removed", the child deletes the empty working folder before the program writes.
    const Run run = runProgram({QStringLiteral("MAKEHELP")}, home.path(), work.path(),
                               folder == QLatin1String("removed"));

    // Write permission comes back before any check, since a failed check returns at once and the
    // temporary folder must still be removable.
    if (readOnly)
        QFile::setPermissions(work.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QCOMPARE(run.exitStatus, QProcess::NormalExit);
    // A failed write exits with code 1 and prints nothing on standard output.
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QByteArray());
    QVERIFY2(run.err.contains(reason), run.err.constData());
    QVERIFY(run.err.endsWith('\n'));
    // Exactly one line of error output, ending in a newline.
    QCOMPARE(run.err.count('\n'), 1);
    // Even a failed write leaves nothing in the home folder.
    QCOMPARE(entriesUnder(home.path()), QStringList());
}

KEYLOOM_TEST_MAIN(TestMakeHelp)
#include "tst_makehelp.moc"
