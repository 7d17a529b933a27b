// The first start of the real program on an empty home folder: the help is
// shown once, and the store remembers that it was.

#include "testmain.h"

#include <QDirIterator>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

namespace {

QString binDir()
{
    return qEnvironmentVariable("KEYLOOM_BIN_DIR", QCoreApplication::applicationDirPath());
}

/// Runs the start-up block with the program's own window, which ends the
/// event loop at once, in a home folder of its own.
void runProgram(const QString &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(binDir() + QStringLiteral("/startupprobe"), {QStringLiteral("quit")});
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(program.readAllStandardOutput(), QByteArray()); // no error box
}

/// The one settings file the program keeps under `home`.
QString storeFile(const QString &home)
{
    QStringList files;
    QDirIterator it(home + QStringLiteral("/.config"), {QStringLiteral("*.conf")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    return files.size() == 1 ? files.first() : QString();
}

/// Reads `key` from a copy of `file`: QSettings objects of one process share
/// what they read, and both runs write the same path.
QVariant storedValue(const QString &file, const QString &key)
{
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("copy.conf"));
    if (!QFile::copy(file, copy))
        return {};
    return QSettings(copy, QSettings::IniFormat).value(key);
}

} // namespace

class TestFirstStart : public QObject
{
    Q_OBJECT

private slots:
    void theHelpIsShownOnlyOnTheFirstStart()
    {
        QTemporaryDir home;
        runProgram(home.path());
        const QString file = storeFile(home.path());
        QVERIFY2(!file.isEmpty(), "expected exactly one settings file");
        QCOMPARE(storedValue(file, QStringLiteral("General/ShowHelp")).toString(), QStringLiteral("false"));
        // The first start's write came after the empty number lowered the length.
        QCOMPARE(storedValue(file, QStringLiteral("General/MinWordLength")).toInt(), 2);

        runProgram(home.path());
        QCOMPARE(storeFile(home.path()), file);
        QCOMPARE(storedValue(file, QStringLiteral("General/ShowHelp")).toString(), QStringLiteral("false"));
    }
};

KEYLOOM_TEST_MAIN(TestFirstStart)
#include "tst_firststart.moc"
