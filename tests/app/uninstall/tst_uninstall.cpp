#include "app/base/identity.h"
#include "app/base/logger.h"
#include "app/mainwindow.h"
#include "app/messagebox.h"
#include "app/prefs/uninstalltools.h"
#include "faketool.h"
#include "testmain.h"

#include <QCheckBox>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>
#include <optional>

#include <pwd.h>
#include <unistd.h>

using keyloom::identity;
using keyloom::test::FakeTool;
namespace seams = keyloom::seams;

namespace {

const int MISSING = -1; // a tool that cannot be started

QString questionLead()
{
    return QStringLiteral("<span style=\"font-size: 14pt;\">\n") + QString(16, QLatin1Char(' '));
}

QString removeQuestion()
{
    return questionLead() + QStringLiteral("Do you want to remove Keyloom from this computer?</span>");
}

QString prefsQuestion()
{
    return questionLead() + QStringLiteral("Do you want to send Keyloom's preferences file to the Trash?</span>");
}

bool makeFile(const QString &path)
{
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly) && file.write("x") == 1;
}

} // namespace

/// One uninstall's surroundings in a temporary folder: the bundle folder,
/// the fake tools and a settings file of its own.
struct Scene {
    explicit Scene(int removalStatus = 0, int trashStatus = 0, const QString &folderName = QStringLiteral("Applications"))
        : folder(dir.filePath(folderName)),
          app(folder + QStringLiteral("/Keyloom.app")),
          pref(folder + QStringLiteral("/Keyloom.conf"))
    {
        QDir().mkpath(folder);
        if (removalStatus != MISSING)
            removal.emplace(FakeTool::exiting(dir.path(), QStringLiteral("rm"), removalStatus));
        if (trashStatus != MISSING)
            trash.emplace(FakeTool::exiting(dir.path(), QStringLiteral("trash"), trashStatus));
        seams::setUninstallTools({folder, removal ? removal->path() : dir.filePath(QStringLiteral("no rm")),
                                  trash ? trash->path() : dir.filePath(QStringLiteral("no trash"))});
    }
    /// Points the window's store at `pref`, and writes it when `onDisk`.
    void useSettings(MainWindow &w, bool onDisk) const
    {
        w.settings = std::make_unique<QSettings>(pref, QSettings::IniFormat);
        if (onDisk) {
            w.settings->setValue(QStringLiteral("General/ShowHelp"), false);
            w.settings->sync();
        }
    }

    QTemporaryDir dir;
    QString folder;
    QString app;
    QString pref;
    std::optional<FakeTool> removal;
    std::optional<FakeTool> trash;
};

class UninstallTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<MainWindow> w;
    QWidget *parent = nullptr;
    QStringList answers;
    /// Questions and error boxes in the order they came.
    QStringList events;

    static QString asked(const QString &text) { return QStringLiteral("question Keyloom: ") + text; }
    static QString error(const QString &text)
    {
        return QStringLiteral("critical Keyloom Error: <b>Error:</b><br>") + text;
    }

    void uninstall(MainWindow &window, const QStringList &replies)
    {
        parent = &window;
        answers = replies;
        events.clear();
        window.show_uninstall();
    }

    static void ensureLogFile()
    {
        if (!QFileInfo::exists(identity().logfile))
            keyloom::logError(QStringLiteral("set-up: the log exists from here on"));
    }

private slots:
    void initTestCase()
    {
        keyloom::nameApplication();
        QCOMPARE(identity()._app_name, QStringLiteral("Keyloom"));

        seams::setQuestionBox([this](QWidget *p, const QString &title, const QString &text) {
            events.append((p == parent ? QString() : QStringLiteral("wrong parent: ")) + QStringLiteral("question ")
                          + title + QStringLiteral(": ") + text);
            if (answers.isEmpty()) {
                events.append(QStringLiteral("no answer left"));
                return QMessageBox::No;
            }
            return answers.takeFirst() == QLatin1String("Yes") ? QMessageBox::Yes : QMessageBox::No;
        });
        seams::setCriticalBox([this](QWidget *p, const QString &title, const QString &text) {
            events.append((p == parent ? QString() : QStringLiteral("wrong parent: ")) + QStringLiteral("critical ")
                          + title + QStringLiteral(": ") + text);
        });
        seams::setProgramExit([this](int status) { events.append(QStringLiteral("exit %1").arg(status)); });

        w = std::make_unique<MainWindow>();
        w->settings->sync();
    }

    void cleanupTestCase()
    {
        w.reset();
        seams::setQuestionBox({});
        seams::setCriticalBox({});
        seams::setProgramExit({});
        seams::setUninstallTools({});
    }

    void cleanup()
    {
        seams::setUninstallTools({});
        if (w) {
            w->settings = std::make_unique<QSettings>();
            w->writePreferences = true;
        }
    }

    // First: it needs a run in which nothing was logged yet, and the logger
    // keeps its file open, so it cannot be made to vanish again later.
    void logFileGoesToTheTrashOnceItExists()
    {
        const QString logfile = identity().logfile;
        QVERIFY2(!QFileInfo::exists(logfile), "must run before anything is logged");
        Scene scene;
        scene.useSettings(*w, true);

        uninstall(*w, {"No", "Yes"});
        QCOMPARE(events, QStringList({asked(removeQuestion()), asked(prefsQuestion())}));
        QCOMPARE(scene.trash->arguments(), QStringList({"--", scene.pref}));
        QVERIFY(!w->writePreferences);

        // The not-found error writes the first log entry before the second
        // question, so the log file is there to be trashed.
        w->writePreferences = true;
        uninstall(*w, {"Yes", "Yes"});
        QCOMPARE(events, QStringList({asked(removeQuestion()),
                                      error(QStringLiteral("Keyloom.app was not found in ") + scene.folder + "."),
                                      asked(prefsQuestion())}));
        QVERIFY(QFileInfo::exists(logfile));
        QCOMPARE(scene.trash->arguments(), QStringList({"--", scene.pref, logfile}));
        QVERIFY(!w->writePreferences);
    }

    void answersAndFailures_data()
    {
        QTest::addColumn<QStringList>("replies");
        QTest::addColumn<QString>("bundle");
        QTest::addColumn<int>("removalStatus");
        QTest::addColumn<int>("trashStatus");
        QTest::addColumn<bool>("settingsFile");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("removalRan");
        QTest::addColumn<bool>("trashRan");
        QTest::addColumn<bool>("writePreferences");

        const QStringList both{"remove?", "prefs?"};
        // clang-format off
        QTest::newRow("No, No") << QStringList{"No", "No"} << "folder" << 0 << 0 << true
            << both << false << false << true;
        QTest::newRow("No, Yes") << QStringList{"No", "Yes"} << "folder" << 0 << 0 << true
            << both << false << true << false;
        QTest::newRow("Yes, No") << QStringList{"Yes", "No"} << "folder" << 0 << 0 << true
            << both << true << false << true;
        QTest::newRow("Yes, Yes") << QStringList{"Yes", "Yes"} << "folder" << 0 << 0 << true
            << both << true << true << false;
        QTest::newRow("bundle is a file") << QStringList{"Yes", "No"} << "file" << 0 << 0 << true
            << both << true << false << true;
        QTest::newRow("no bundle, No") << QStringList{"Yes", "No"} << "" << 0 << 0 << true
            << QStringList{"remove?", "not found", "prefs?"} << false << false << true;
        QTest::newRow("no bundle, Yes") << QStringList{"Yes", "Yes"} << "" << 0 << 0 << true
            << QStringList{"remove?", "not found", "prefs?"} << false << true << false;
        QTest::newRow("removal fails") << QStringList{"Yes", "No"} << "folder" << 1 << 0 << true
            << QStringList{"remove?", "cannot remove", "prefs?"} << true << false << true;
        QTest::newRow("removal cannot start") << QStringList{"Yes", "No"} << "folder" << MISSING << 0 << true
            << QStringList{"remove?", "cannot remove", "prefs?"} << false << false << true;
        QTest::newRow("trash fails") << QStringList{"No", "Yes"} << "folder" << 0 << 74 << true
            << QStringList{"remove?", "prefs?", "cannot trash"} << false << true << true;
        QTest::newRow("trash cannot start") << QStringList{"No", "Yes"} << "folder" << 0 << MISSING << true
            << QStringList{"remove?", "prefs?", "cannot trash"} << false << false << true;
        QTest::newRow("both fail") << QStringList{"Yes", "Yes"} << "folder" << 2 << 1 << true
            << QStringList{"remove?", "cannot remove", "prefs?", "cannot trash"} << true << true << true;
        QTest::newRow("no settings file, No") << QStringList{"No"} << "folder" << 0 << 0 << false
            << QStringList{"remove?"} << false << false << true;
        QTest::newRow("no settings file, Yes") << QStringList{"Yes"} << "folder" << 0 << 0 << false
            << QStringList{"remove?"} << true << false << true;
        QTest::newRow("no settings file, no bundle") << QStringList{"Yes"} << "" << 0 << 0 << false
            << QStringList{"remove?", "not found"} << false << false << true;
        // clang-format on
    }
    void answersAndFailures()
    {
        QFETCH(QStringList, replies);
        QFETCH(QString, bundle);
        QFETCH(int, removalStatus);
        QFETCH(int, trashStatus);
        QFETCH(bool, settingsFile);
        QFETCH(QStringList, expected);
        QFETCH(bool, removalRan);
        QFETCH(bool, trashRan);
        QFETCH(bool, writePreferences);

        ensureLogFile();
        const QString logfile = identity().logfile;
        Scene scene(removalStatus, trashStatus);
        if (bundle == QLatin1String("folder"))
            QVERIFY(makeFile(scene.app + QStringLiteral("/Contents/MacOS/Keyloom")));
        else if (bundle == QLatin1String("file"))
            QVERIFY(makeFile(scene.app));
        scene.useSettings(*w, settingsFile);

        uninstall(*w, replies);

        const QHash<QString, QString> texts{
            {"remove?", asked(removeQuestion())},
            {"prefs?", asked(prefsQuestion())},
            {"not found", error(QStringLiteral("Keyloom.app was not found in ") + scene.folder + ".")},
            {"cannot remove", error(QStringLiteral("Cannot remove file \"") + scene.app + "\".")},
            {"cannot trash", error(QStringLiteral("Cannot send files \"") + scene.pref + "\" and \"" + logfile
                                   + "\" to the Trash.")},
        };
        QStringList expectedEvents;
        for (const QString &key : expected)
            expectedEvents.append(texts.value(key));
        QCOMPARE(events, expectedEvents);

        if (scene.removal)
            QCOMPARE(scene.removal->ran(), removalRan);
        if (removalRan)
            QCOMPARE(scene.removal->arguments(), QStringList({"-r", "-f", "--", scene.app}));
        if (scene.trash)
            QCOMPARE(scene.trash->ran(), trashRan);
        if (trashRan)
            QCOMPARE(scene.trash->arguments(), QStringList({"--", scene.pref, logfile}));
        QCOMPARE(w->writePreferences, writePreferences);
        // Only the tools act on files; the fakes act on none.
        QCOMPARE(QFileInfo::exists(scene.app), !bundle.isEmpty());
        QCOMPARE(QFileInfo::exists(scene.pref), settingsFile);
    }

    void notFoundNamesTheApplicationsFolder()
    {
        if (QFileInfo::exists(QStringLiteral("/Applications/Keyloom.app")))
            QSKIP("this machine has a real /Applications/Keyloom.app");
        Scene scene;
        seams::setUninstallTools({QStringLiteral("/Applications"), scene.removal->path(), scene.trash->path()});
        scene.useSettings(*w, false);

        uninstall(*w, {"Yes"});
        QCOMPARE(events, QStringList({asked(removeQuestion()),
                                      error(QStringLiteral("Keyloom.app was not found in /Applications."))}));
        QVERIFY(!scene.removal->ran());
    }

    void awkwardPathsReachTheToolsAsOneArgument_data()
    {
        QTest::addColumn<QString>("folderName");
        QTest::newRow("blanks") << " Program  Files ";
        QTest::newRow("command substitution") << "$(touch %1)";
        QTest::newRow("backquotes") << "`touch %1`";
        QTest::newRow("semicolons") << "a; touch %1; b";
        QTest::newRow("redirection and pipe") << "a > %1 | b &";
        QTest::newRow("quotes") << "it's \"quoted\" \\'";
        QTest::newRow("variable and glob") << "$HOME * ? [a]";
        QTest::newRow("leading dash") << "-rf";
    }
    void awkwardPathsReachTheToolsAsOneArgument()
    {
        QFETCH(QString, folderName);
        ensureLogFile();
        QTemporaryDir canaryDir;
        const QString canary = canaryDir.filePath(QStringLiteral("canary"));
        Scene scene(0, 0, folderName.contains(QLatin1String("%1")) ? folderName.arg(canary) : folderName);
        QVERIFY(makeFile(scene.app + QStringLiteral("/Contents/Info.plist")));
        scene.useSettings(*w, true);

        uninstall(*w, {"Yes", "Yes"});
        QCOMPARE(events, QStringList({asked(removeQuestion()), asked(prefsQuestion())}));
        QCOMPARE(scene.removal->arguments(), QStringList({"-r", "-f", "--", scene.app}));
        QCOMPARE(scene.trash->arguments(), QStringList({"--", scene.pref, identity().logfile}));
        QVERIFY(!QFileInfo::exists(canary));
    }

    void realRemovalToolRemovesTheBundleAlone_data() { awkwardPathsReachTheToolsAsOneArgument_data(); }
    void realRemovalToolRemovesTheBundleAlone()
    {
        QFETCH(QString, folderName);
        QTemporaryDir canaryDir;
        const QString canary = canaryDir.filePath(QStringLiteral("canary"));
        Scene scene(0, 0, folderName.contains(QLatin1String("%1")) ? folderName.arg(canary) : folderName);
        seams::setUninstallTools({scene.folder, QStringLiteral("rm"), scene.trash->path()});
        QVERIFY(makeFile(scene.app + QStringLiteral("/Contents/MacOS/Keyloom")));
        QVERIFY(makeFile(scene.folder + QStringLiteral("/Other.app/Contents/MacOS/Other")));
        QVERIFY(QFile::setPermissions(scene.app + QStringLiteral("/Contents/MacOS/Keyloom"), QFileDevice::ReadOwner));
        scene.useSettings(*w, false);

        uninstall(*w, {"Yes"});
        QCOMPARE(events, QStringList({asked(removeQuestion())}));
        QVERIFY(!QFileInfo::exists(scene.app));
        QVERIFY(QFileInfo::exists(scene.folder + QStringLiteral("/Other.app/Contents/MacOS/Other")));
        QVERIFY(!QFileInfo::exists(canary));
    }

    void onlyQuitSkipsTheSettingsAfterTheTrash_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("settingsFileAfter");
        QTest::newRow("quit") << "" << false;
        QTest::newRow("clear history, quit") << "clear history" << true;
        QTest::newRow("toggle Words Only, quit") << "words only" << true;
    }
    void onlyQuitSkipsTheSettingsAfterTheTrash()
    {
        QFETCH(QString, before);
        QFETCH(bool, settingsFileAfter);
        QTemporaryDir dir;
        // Takes the settings file away as a real trash tool would. The log
        // file stays: the logger keeps it open for the tests after this one.
        const FakeTool trash(dir.path(), QStringLiteral("trash"), QStringLiteral("exec rm -f -- \"$2\""));
        seams::setUninstallTools({dir.filePath(QStringLiteral("Applications")), dir.filePath(QStringLiteral("no rm")),
                                  trash.path()});

        auto window = std::make_unique<MainWindow>();
        const QString pref = window->settings->fileName();
        QVERIFY(pref.startsWith(QDir::homePath() + QLatin1Char('/')));
        window->settings->setValue(QStringLiteral("General/ShowHelp"), false);
        window->settings->sync();
        QVERIFY(QFileInfo::exists(pref));

        uninstall(*window, {"No", "Yes"});
        QCOMPARE(events, QStringList({asked(removeQuestion()), asked(prefsQuestion())}));
        QVERIFY(!window->writePreferences);
        QVERIFY(!QFileInfo::exists(pref));

        if (before == QLatin1String("clear history"))
            window->clear_history();
        else if (before == QLatin1String("words only"))
            window->checkBoxWordsOnly->toggle();
        window->quit_app();
        window.reset(); // the store reaches the disk at the latest here
        QCOMPARE(QFileInfo::exists(pref), settingsFileAfter);
    }

    // Last: it moves the log file, which the logger keeps open, into the Trash.
    void realTrashToolUsesTheTrashInTheTestHome()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("trash")).isEmpty())
            QSKIP("no trash tool on the search path");
        const struct passwd *account = getpwuid(getuid());
        QVERIFY(account);
        const QString realHome = QString::fromLocal8Bit(account->pw_dir);
        const QString testHome = QDir::homePath();
        QVERIFY(testHome != realHome);
        const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
        QVERIFY(dataHome.startsWith(testHome + QLatin1Char('/')));

        ensureLogFile();
        const QString logfile = identity().logfile;
        QVERIFY(logfile.startsWith(testHome + QLatin1Char('/')));
        const QString prefName = QStringLiteral("Keyloom uninstall probe %1.conf").arg(QCoreApplication::applicationPid());
        const QString pref = testHome + QStringLiteral("/.config/") + prefName;
        QTemporaryDir dir;
        const FakeTool removal(dir.path(), QStringLiteral("rm"));
        seams::setUninstallTools({dir.filePath(QStringLiteral("Applications")), removal.path(), QStringLiteral("trash")});
        w->settings = std::make_unique<QSettings>(pref, QSettings::IniFormat);
        w->settings->setValue(QStringLiteral("General/ShowHelp"), false);
        w->settings->sync();

        uninstall(*w, {"No", "Yes"});
        QCOMPARE(events, QStringList({asked(removeQuestion()), asked(prefsQuestion())}));
        QVERIFY(!w->writePreferences);
        QVERIFY(!QFileInfo::exists(pref));
        QVERIFY(!QFileInfo::exists(logfile));
        const QString trashed = dataHome + QStringLiteral("/Trash/files/");
        QVERIFY(QFileInfo::exists(trashed + prefName));
        QVERIFY(QFileInfo::exists(trashed + QFileInfo(logfile).fileName()));
        QVERIFY(!QFileInfo::exists(realHome + QStringLiteral("/.local/share/Trash/files/") + prefName));
    }
};

KEYLOOM_TEST_MAIN(UninstallTest)
#include "tst_uninstall.moc"
