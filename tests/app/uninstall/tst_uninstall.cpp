/*
 * Drives the Help menu's uninstall entry on real MainWindow objects and checks, in order, every
 * question and error box, the arguments the removal and trash tools got and whether the window
 * still writes its preferences afterwards. initTestCase routes the question box, the critical box
 * and the program exit into the events list, answering questions from the answers list front to
 * back; uninstall() fills those and triggers the menu entry. A Scene builds a temporary
 * Applications folder with recording scripts for rm and trash, points the uninstall tools and the
 * QSettings store there, and puts the store back when it goes. The logger's file is shared by all
 * slots: once an error or ensureLogFile makes it, it stays for the rest of the run.
 */
#include "app/base/identity.h"
#include "app/base/logger.h"
#include "app/mainwindow.h"
#include "app/messagebox.h"
#include "app/prefs/uninstalltools.h"
#include "faketool.h"
#include "fixturewordlists.h"
#include "testmain.h"
#include "windowprobe.h"

#include <QCheckBox>
#include <QDirIterator>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>
#include <optional>

#include <pwd.h>
#include <unistd.h>

using keyloom::identity;
using keyloom::test::FakeTool;
using keyloom::test::findMenuEntry;
using keyloom::test::WindowProbe;
namespace seams = keyloom::seams;

namespace {

// With this status Scene makes no script for that tool, so the tool's path names a file that does
// not exist.
const int MISSING = -1; // a tool that cannot be started

QString questionLead()
{
    // Markup and 16 spaces that begin each question's text; events are compared exactly, so this
    // whitespace must match the program's text character for character.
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
    // Makes the parent folders first; true only when the single byte was written, so any failed
    // step shows up in the caller's QVERIFY.
    return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly) && file.write("x") == 1;
}

/// Makes the windows built from now on keep their store in `folder`.
void storeWindowsIn(const QString &folder)
{
    // QSettings::setPath affects QSettings objects made after the call, so it must come before a
    // window is built and before QSettings().fileName() is asked.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
}

void storeWindowsInTheTestHome()
{
    // Puts the store back in the writable generic config folder, where windows keep it outside a
    // Scene.
    storeWindowsIn(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

/// A window whose settings file `pref` is on disk or, without `onDisk`, gone
/// again. The window writes its store as it is built, and the store reaches
/// the disk only on a later turn of the event loop: it is waited for, so that
/// it cannot land on the disk in the middle of an uninstall.
std::unique_ptr<MainWindow> openWindow(const QString &pref, bool onDisk)
{
    // Removing the file first means the file waited for below can only be the one this window
    // wrote.
    QFile::remove(pref);
    auto window = std::make_unique<MainWindow>();
    // Another store path means the settings path was not set up as expected; nullptr makes the
    // caller's QVERIFY fail.
    if (WindowProbe(*window).settingsFile() != pref) {
        qWarning("the window's store is %s", qPrintable(WindowProbe(*window).settingsFile()));
        return nullptr;
    }
    // The store asks for its write by a posted event: mostly this turn does it.
    QCoreApplication::processEvents();
    // qWaitFor keeps processing events and polling for up to its default 5 s, in case the first
    // turn did not write.
    if (!QTest::qWaitFor([&] { return QFileInfo::exists(pref); }))
        return nullptr;
    if (!onDisk)
        QFile::remove(pref);
    return window;
}

/// Whether the trash in `trashDir` holds a file that came from `path`,
/// by the original places its entries record.
bool trashHolds(const QString &trashDir, const QString &path)
{
    // A trash info file records "Path=" plus the percent-encoded original path with '/' left as
    // is, so "/h/a b" gives "Path=/h/a%20b"; whole lines are compared, so a longer path sharing
    // the prefix does not match.
    const QByteArray record = "Path=" + QUrl::toPercentEncoding(path, "/");
    // Only info files matching Keyloom*.trashinfo are read.
    QDirIterator entries(trashDir + QStringLiteral("/info"), {QStringLiteral("Keyloom*.trashinfo")}, QDir::Files);
    while (entries.hasNext()) {
        QFile entry(entries.next());
        if (entry.open(QIODevice::ReadOnly) && entry.readAll().split('\n').contains(record))
            return true;
    }
    return false;
}

} // namespace

/// One uninstall's surroundings in a temporary folder: the bundle folder,
/// the fake tools and, inside the bundle folder, the settings file of the
/// windows built while the scene lives.
struct Scene {
    // removalStatus and trashStatus are each recording script's exit status, or MISSING for no
    // script; folderName names the bundle folder inside the temporary folder.
    explicit Scene(int removalStatus = 0, int trashStatus = 0, const QString &folderName = QStringLiteral("Applications"))
        : folder(dir.filePath(folderName)),
          app(folder + QStringLiteral("/Keyloom.app"))
    {
        QDir().mkpath(folder);
        // Without a script the tool path is "no rm" inside dir, which is never made, so the tool
        // cannot start.
        if (removalStatus != MISSING)
            removal.emplace(FakeTool::exiting(dir.path(), QStringLiteral("rm"), removalStatus));
        if (trashStatus != MISSING)
            trash.emplace(FakeTool::exiting(dir.path(), QStringLiteral("trash"), trashStatus));
        seams::setUninstallTools({folder, removal ? removal->path() : dir.filePath(QStringLiteral("no rm")),
                                  trash ? trash->path() : dir.filePath(QStringLiteral("no trash"))});
        // The store path is set before QSettings() is asked, so pref names the file the windows
        // built later will use, inside folder.
        storeWindowsIn(folder);
        pref = QSettings().fileName();
    }
    // The store path is process-wide, so it is reset even when a test ends early.
    ~Scene() { storeWindowsInTheTestHome(); }
    Scene(const Scene &) = delete;
    Scene &operator=(const Scene &) = delete;

    std::unique_ptr<MainWindow> openWindow(bool onDisk) const { return ::openWindow(pref, onDisk); }

    // Declared before folder and app, so it is already made when their initializers call
    // dir.filePath.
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

    keyloom::test::FixtureWordLists lists_;
    // The window of the latest uninstall; the seams mark boxes with any other parent by "wrong
    // parent: ".
    QWidget *parent = nullptr;
    // Replies the question seam takes front to back, "Yes" or anything else for No.
    QStringList answers;
    /// Questions and error boxes in the order they came.
    QStringList events;

    // Builds an event in the form the question seam records, for comparison with events.
    static QString asked(const QString &text) { return QStringLiteral("question Keyloom: ") + text; }
    static QString error(const QString &text)
    {
        return QStringLiteral("critical Keyloom Error: <b>Error:</b><br>") + text;
    }

    // events is cleared before the trigger, so each call's list holds only its own boxes; the
    // checks right after the call expect the action to have finished inside trigger().
    void uninstall(MainWindow &window, const QStringList &replies)
    {
        parent = &window;
        answers = replies;
        events.clear();
        findMenuEntry(window, QStringLiteral("&Help"), QStringLiteral("Uninstall Keyloom. . ."))->trigger();
    }

    // Logs one error when there is no log file yet, so the trash always gets the log file as its
    // last argument and the "cannot trash" text can name it.
    static void ensureLogFile()
    {
        if (!QFileInfo::exists(identity().logfile))
            keyloom::logError(QStringLiteral("set-up: the log exists from here on"));
    }

private slots:
    void initTestCase()
    {
        // Sets up the identity whose name, log file path and settings the program's texts use.
        keyloom::nameApplication();
        QCOMPARE(identity()._app_name, QStringLiteral("Keyloom"));

        seams::setQuestionBox([this](QWidget *p, const QString &title, const QString &text) {
            events.append((p == parent ? QString() : QStringLiteral("wrong parent: ")) + QStringLiteral("question ")
                          + title + QStringLiteral(": ") + text);
            // Once the replies run out, "no answer left" is recorded and No returned, so an
            // unexpected extra question makes the events comparison fail.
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
        // An exit request is recorded instead of ending the test process.
        seams::setProgramExit([this](int status) { events.append(QStringLiteral("exit %1").arg(status)); });
    }

    void cleanupTestCase()
    {
        seams::setQuestionBox({});
        seams::setCriticalBox({});
        seams::setProgramExit({});
        seams::setUninstallTools({});
    }

    void cleanup()
    {
        // Runs after every test, so a test that fails midway leaves neither its tools nor its
        // store path to the next one.
        seams::setUninstallTools({});
        storeWindowsInTheTestHome();
    }

    // First: it needs a run in which nothing was logged yet, and the logger
    // keeps its file open, so it cannot be made to vanish again later.
    void logFileGoesToTheTrashOnceItExists()
    {
        const QString logfile = identity().logfile;
        QVERIFY2(!QFileInfo::exists(logfile), "must run before anything is logged");
        Scene scene;
        auto w = scene.openWindow(true);
        QVERIFY(w);

        // No to removal, Yes to the preferences: with no log file yet, the trash gets only the
        // settings file, and the window stops writing preferences.
        uninstall(*w, {"No", "Yes"});
        QCOMPARE(events, QStringList({asked(removeQuestion()), asked(prefsQuestion())}));
        QCOMPARE(scene.trash->arguments(), QStringList({"--", scene.pref}));
        QVERIFY(!WindowProbe(*w).writePreferences());

        // The not-found error writes the first log entry before the second
        // question, so the log file is there to be trashed.
        w = scene.openWindow(true);
        QVERIFY(w);
        QVERIFY(WindowProbe(*w).writePreferences());
        // Yes to removal finds no bundle in the folder; that error is the first entry written to
        // the log.
        uninstall(*w, {"Yes", "Yes"});
        QCOMPARE(events, QStringList({asked(removeQuestion()),
                                      error(QStringLiteral("Keyloom.app was not found in ") + scene.folder + "."),
                                      asked(prefsQuestion())}));
        QVERIFY(QFileInfo::exists(logfile));
        // Now that the log exists the trash gets both files, settings file first.
        QCOMPARE(scene.trash->arguments(), QStringList({"--", scene.pref, logfile}));
        QVERIFY(!WindowProbe(*w).writePreferences());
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

        // Short keys; the test body maps them to the full texts.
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
        // A plain file named Keyloom.app counts as found and goes to the removal tool.
        QTest::newRow("bundle is a file") << QStringList{"Yes", "No"} << "file" << 0 << 0 << true
            << both << true << false << true;
        QTest::newRow("no bundle, No") << QStringList{"Yes", "No"} << "" << 0 << 0 << true
            << QStringList{"remove?", "not found", "prefs?"} << false << false << true;
        QTest::newRow("no bundle, Yes") << QStringList{"Yes", "Yes"} << "" << 0 << 0 << true
            << QStringList{"remove?", "not found", "prefs?"} << false << true << false;
        // writePreferences is false exactly in the rows where the trash tool ran and succeeded; a
        // failing or missing tool leaves it true.
        QTest::newRow("removal fails") << QStringList{"Yes", "No"} << "folder" << 1 << 0 << true
            << QStringList{"remove?", "cannot remove", "prefs?"} << true << false << true;
        QTest::newRow("removal cannot start") << QStringList{"Yes", "No"} << "folder" << MISSING << 0 << true
            << QStringList{"remove?", "cannot remove", "prefs?"} << false << false << true;
        // Any non-zero status counts as failure, as "both fail" shows with 2 and 1.
        QTest::newRow("trash fails") << QStringList{"No", "Yes"} << "folder" << 0 << 74 << true
            << QStringList{"remove?", "prefs?", "cannot trash"} << false << true << true;
        QTest::newRow("trash cannot start") << QStringList{"No", "Yes"} << "folder" << 0 << MISSING << true
            << QStringList{"remove?", "prefs?", "cannot trash"} << false << false << true;
        QTest::newRow("both fail") << QStringList{"Yes", "Yes"} << "folder" << 2 << 1 << true
            << QStringList{"remove?", "cannot remove", "prefs?", "cannot trash"} << true << true << true;
        // With no settings file on disk the preferences question is not asked at all.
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

        // Makes sure the log exists, so the trash arguments and the "cannot trash" text include
        // it.
        ensureLogFile();
        const QString logfile = identity().logfile;
        Scene scene(removalStatus, trashStatus);
        // "folder" makes Keyloom.app a folder holding an executable path, "file" a plain file, and
        // an empty value no bundle.
        if (bundle == QLatin1String("folder"))
            QVERIFY(makeFile(scene.app + QStringLiteral("/Contents/MacOS/Keyloom")));
        else if (bundle == QLatin1String("file"))
            QVERIFY(makeFile(scene.app));
        const auto w = scene.openWindow(settingsFile);
        QVERIFY(w);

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

        // ran() is checked only when a script exists; with MISSING the optional is empty.
        if (scene.removal)
            QCOMPARE(scene.removal->ran(), removalRan);
        // All rows with removalRan true have a removal script, so removal is set here.
        if (removalRan)
            QCOMPARE(scene.removal->arguments(), QStringList({"-r", "-f", "--", scene.app}));
        if (scene.trash)
            QCOMPARE(scene.trash->ran(), trashRan);
        if (trashRan)
            QCOMPARE(scene.trash->arguments(), QStringList({"--", scene.pref, logfile}));
        QCOMPARE(WindowProbe(*w).writePreferences(), writePreferences);
        // Only the tools act on files; the fakes act on none.
        QCOMPARE(QFileInfo::exists(scene.app), !bundle.isEmpty());
        QCOMPARE(QFileInfo::exists(scene.pref), settingsFile);
    }

    void notFoundNamesTheApplicationsFolder()
    {
        // A real bundle there would be found, and the not-found error would not appear.
        if (QFileInfo::exists(QStringLiteral("/Applications/Keyloom.app")))
            QSKIP("this machine has a real /Applications/Keyloom.app");
        Scene scene;
        // The scene's scripts stay, but the folder searched becomes /Applications, which the error
        // must name.
        seams::setUninstallTools({QStringLiteral("/Applications"), scene.removal->path(), scene.trash->path()});
        const auto w = scene.openWindow(false);
        QVERIFY(w);

        uninstall(*w, {"Yes"});
        QCOMPARE(events, QStringList({asked(removeQuestion()),
                                      error(QStringLiteral("Keyloom.app was not found in /Applications."))}));
        // Nothing found means the removal tool never runs.
        QVERIFY(!scene.removal->ran());
    }

    void awkwardPathsReachTheToolsAsOneArgument_data()
    {
        QTest::addColumn<QString>("folderName");
        QTest::newRow("blanks") << " Program  Files ";
        // %1 becomes a canary path; if a shell read the folder name, touch would create the
        // canary.
        QTest::newRow("command substitution") << "$(touch %1)";
        QTest::newRow("backquotes") << "`touch %1`";
        QTest::newRow("semicolons") << "a; touch %1; b";
        QTest::newRow("redirection and pipe") << "a > %1 | b &";
        QTest::newRow("quotes") << "it's \"quoted\" \\'";
        QTest::newRow("variable and glob") << "$HOME * ? [a]";
        // A name like an option checks that "--" comes before the path.
        QTest::newRow("leading dash") << "-rf";
    }
    void awkwardPathsReachTheToolsAsOneArgument()
    {
        QFETCH(QString, folderName);
        ensureLogFile();
        QTemporaryDir canaryDir;
        const QString canary = canaryDir.filePath(QStringLiteral("canary"));
        // The folder name is substituted before the Scene builds its paths from it.
        Scene scene(0, 0, folderName.contains(QLatin1String("%1")) ? folderName.arg(canary) : folderName);
        // A file inside Contents makes the bundle a folder for the tools to get.
        QVERIFY(makeFile(scene.app + QStringLiteral("/Contents/Info.plist")));
        const auto w = scene.openWindow(true);
        QVERIFY(w);

        uninstall(*w, {"Yes", "Yes"});
        QCOMPARE(events, QStringList({asked(removeQuestion()), asked(prefsQuestion())}));
        QCOMPARE(scene.removal->arguments(), QStringList({"-r", "-f", "--", scene.app}));
        QCOMPARE(scene.trash->arguments(), QStringList({"--", scene.pref, identity().logfile}));
        // No canary means no shell interpreted the paths.
        QVERIFY(!QFileInfo::exists(canary));
    }

    // Same awkward folder names, now given to the system's rm.
    void realRemovalToolRemovesTheBundleAlone_data() { awkwardPathsReachTheToolsAsOneArgument_data(); }
    void realRemovalToolRemovesTheBundleAlone()
    {
        QFETCH(QString, folderName);
        QTemporaryDir canaryDir;
        const QString canary = canaryDir.filePath(QStringLiteral("canary"));
        Scene scene(0, 0, folderName.contains(QLatin1String("%1")) ? folderName.arg(canary) : folderName);
        // "rm" by name is found on the search path; the trash script is kept.
        seams::setUninstallTools({scene.folder, QStringLiteral("rm"), scene.trash->path()});
        QVERIFY(makeFile(scene.app + QStringLiteral("/Contents/MacOS/Keyloom")));
        // A sibling bundle in the same folder must survive the removal.
        QVERIFY(makeFile(scene.folder + QStringLiteral("/Other.app/Contents/MacOS/Other")));
        // A read-only file inside: rm -f removes it without asking.
        QVERIFY(QFile::setPermissions(scene.app + QStringLiteral("/Contents/MacOS/Keyloom"), QFileDevice::ReadOwner));
        // Without a settings file only the removal question comes, as checked below.
        const auto w = scene.openWindow(false);
        QVERIFY(w);

        uninstall(*w, {"Yes"});
        QCOMPARE(events, QStringList({asked(removeQuestion())}));
        QVERIFY(!QFileInfo::exists(scene.app));
        QVERIFY(QFileInfo::exists(scene.folder + QStringLiteral("/Other.app/Contents/MacOS/Other")));
        QVERIFY(!QFileInfo::exists(canary));
    }

    // Rows: after the trash took the settings file, quitting alone must not write it again, while
    // clearing the history or toggling Words Only first writes it again.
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
        // The removal is answered No, so the folder and the "no rm" path are never used.
        seams::setUninstallTools({dir.filePath(QStringLiteral("Applications")), dir.filePath(QStringLiteral("no rm")),
                                  trash.path()});

        // After cleanup the store is back in the test's config folder, which must lie under the
        // home.
        const QString pref = QSettings().fileName();
        QVERIFY(pref.startsWith(QDir::homePath() + QLatin1Char('/')));
        auto window = openWindow(pref, true);
        QVERIFY(window);
        QVERIFY(QFileInfo::exists(pref));

        uninstall(*window, {"No", "Yes"});
        QCOMPARE(events, QStringList({asked(removeQuestion()), asked(prefsQuestion())}));
        QVERIFY(!WindowProbe(*window).writePreferences());
        QVERIFY(!QFileInfo::exists(pref));

        // Each action is done after the trash, on the window that stopped writing preferences.
        if (before == QLatin1String("clear history"))
            findMenuEntry(*window, QStringLiteral("&Edit"), QStringLiteral("Clear History"))->trigger();
        else if (before == QLatin1String("words only"))
            window->checkBoxWordsOnly->toggle();
        window->quit_app();
        window.reset(); // the store reaches the disk at the latest here
        // The file is back only when an action before quitting asked for a write.
        QCOMPARE(QFileInfo::exists(pref), settingsFileAfter);
    }

    // Last: it moves the log file, which the logger keeps open, into the Trash.
    void realTrashToolUsesTheTrashInTheTestHome()
    {
        // Skipped when no trash program is on the search path.
        if (QStandardPaths::findExecutable(QStringLiteral("trash")).isEmpty())
            QSKIP("no trash tool on the search path");
        // getpwuid reads the account's home from the user database, not from HOME, so it gives the
        // real home the test must not touch.
        const struct passwd *account = getpwuid(getuid());
        QVERIFY(account);
        const QString realHome = QString::fromLocal8Bit(account->pw_dir);
        const QString testHome = QDir::homePath();
        QVERIFY(testHome != realHome);
        const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
        // With XDG_DATA_HOME inside the test home, the trash expected is dataHome/Trash.
        QVERIFY(dataHome.startsWith(testHome + QLatin1Char('/')));

        ensureLogFile();
        const QString logfile = identity().logfile;
        QVERIFY(logfile.startsWith(testHome + QLatin1Char('/')));
        // A folder named with this process's id gives a settings path that no other run uses.
        storeWindowsIn(testHome + QStringLiteral("/.config/Keyloom uninstall probe %1").arg(QCoreApplication::applicationPid()));
        const QString pref = QSettings().fileName();
        QVERIFY(pref.startsWith(testHome + QLatin1Char('/')));
        QTemporaryDir dir;
        const FakeTool removal(dir.path(), QStringLiteral("rm"));
        // "trash" by name is found on the search path; the removal script is never run because
        // removal is answered No.
        seams::setUninstallTools({dir.filePath(QStringLiteral("Applications")), removal.path(), QStringLiteral("trash")});
        const auto w = openWindow(pref, true);
        QVERIFY(w);

        uninstall(*w, {"No", "Yes"});
        QCOMPARE(events, QStringList({asked(removeQuestion()), asked(prefsQuestion())}));
        QVERIFY(!WindowProbe(*w).writePreferences());
        QVERIFY(!QFileInfo::exists(pref));
        QVERIFY(!QFileInfo::exists(logfile));
        // The trash moves files into its files folder under their own names.
        const QString trashed = dataHome + QStringLiteral("/Trash/files/");
        QVERIFY(QFileInfo::exists(trashed + QFileInfo(pref).fileName()));
        QVERIFY(QFileInfo::exists(trashed + QFileInfo(logfile).fileName()));
        // The settings file's name is the same in every home; its recorded
        // place tells whose it is.
        QVERIFY(trashHolds(dataHome + QStringLiteral("/Trash"), pref));
        // The same file must not have gone to the real home's trash.
        QVERIFY(!trashHolds(realHome + QStringLiteral("/.local/share/Trash"), pref));
    }
};

KEYLOOM_TEST_MAIN(UninstallTest)
#include "tst_uninstall.moc"
