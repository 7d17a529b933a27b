// The window's settings store: what a start reads, what each writer stores,
// what survives a file written by an earlier run, and the reset to factory
// defaults. Every window here is built on the store of the test's own home
// folder, which each test function starts without, and reads the fixture
// word lists. The store is reached as a user or the settings file would:
// written before a window is built, read after the window wrote it.

#include "fixturewordlists.h"
#include "testmain.h"
#include "windowprobe.h"

#include "app/base/identity.h"
#include "app/mainwindow.h"
#include "app/messagebox.h"
#include "app/prefs/placement.h"
#include "app/prefs/uninstalltools.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>

#include <climits>
#include <unistd.h>

using keyloom::test::findMenuEntry;
using keyloom::test::numberField;
using keyloom::test::WindowProbe;

namespace {

// Menu titles and entries exactly as the window labels them, ampersands and spaced dots included,
// for findMenuEntry to look up.
const QString kFileMenu = QStringLiteral("&File");
const QString kEditMenu = QStringLiteral("&Edit");
const QString kHelpMenu = QStringLiteral("&Help");
const QString kQuitEntry = QStringLiteral("&Quit");
const QString kResetEntry = QStringLiteral("Set Keyloom settings to factory defaults. . .");

// The path of the default QSettings store, which follows the names set by nameApplication in
// initTestCase.
QString storePath()
{
    return QSettings().fileName();
}

/// Puts `bytes` where the store lives, as if an earlier run (or someone
/// else) had written them.
void writeStoreFile(const QByteArray &bytes)
{
    const QString path = storePath();
    // The folder may not exist in a fresh home, so it is made first.
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // A short write would leave a different file from the one the test means.
    QCOMPARE(file.write(bytes), bytes.size());
}

/// QSettings objects of one process share what they have read and written.
/// A file of a new size makes the next one read it from disk again, so the
/// values come back as a new run would see them.
void rereadStoreFromDisk()
{
    QFile file(storePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    // One extra newline at the end changes the size while leaving the INI content as it was.
    writeStoreFile(bytes + '\n');
}

QVariant stored(const QString &key)
{
    // A fresh QSettings on each call, reading what the window has written so far in this process.
    return QSettings().value(key);
}

QVariantMap storedValues()
{
    // Every key with its value, so a whole store can be compared before and after a step.
    QSettings store;
    QVariantMap values;
    for (const QString &key : store.allKeys())
        values.insert(key, store.value(key));
    return values;
}

/// Triggers the entry `text` of the menu `menu` as a user would pick it;
/// false when the menu has no such entry.
bool pick(const MainWindow &w, const QString &menu, const QString &text)
{
    // Null when the menu has no entry with this text; trigger runs the action as a menu choice
    // would, without showing the menu.
    QAction *entry = findMenuEntry(w, menu, text);
    if (!entry)
        return false;
    entry->trigger();
    return true;
}

/// Quits through the File menu, which stores the window's state.
bool quit(const MainWindow &w)
{
    return pick(w, kFileMenu, kQuitEntry);
}

/// Chooses `font` in the window's font dialog and accepts it: the window's
/// font for the store, not yet the application's.
bool chooseFont(const MainWindow &w, const QFont &font)
{
    // The Edit entry opens the window's font dialog, which is reached through WindowProbe; the
    // function returns false if either the entry or the dialog is missing.
    if (!pick(w, kEditMenu, QStringLiteral("Change Fon&t...")))
        return false;
    QFontDialog *dialog = WindowProbe(w).fdialog();
    if (!dialog)
        return false;
    dialog->setCurrentFont(font);
    dialog->accept();
    return true;
}

QStringList history(const MainWindow &w)
{
    // The combo box's entries in order, top first.
    QStringList items;
    for (int i = 0; i < w.comboBox->count(); ++i)
        items.append(w.comboBox->itemText(i));
    return items;
}

/// Answers the window's Yes/No questions with the given answers in turn
/// (No once they run out) and records the questions.
class QuestionAnswerer
{
public:
    explicit QuestionAnswerer(const QList<QMessageBox::StandardButton> &answers)
    {
        // The callback takes the place of the window's Yes/No box through the seam for as long as
        // this object lives.
        keyloom::seams::setQuestionBox(
            [this, answers](QWidget *parent, const QString &title, const QString &text) {
                parents.append(parent);
                titles.append(title);
                texts.append(text);
                // The nth question gets answers[n - 1]: with {No, Yes}, the first question is
                // answered No, the second Yes, and any third No again.
                return texts.size() <= answers.size() ? answers.at(texts.size() - 1) : QMessageBox::No;
            });
    }
    // Replaces the callback, which captures this, before this object goes away.
    ~QuestionAnswerer() { keyloom::seams::setQuestionBox({}); }
    // Not copyable: the callback captures this, so a copy's lists would never be filled.
    QuestionAnswerer(const QuestionAnswerer &) = delete;
    QuestionAnswerer &operator=(const QuestionAnswerer &) = delete;

    // Filled with one entry per question, in the order the questions are asked.
    QList<QWidget *> parents;
    QStringList titles;
    QStringList texts;
};

/// While it lives, the uninstall finds no program to remove, and its trash
/// tool takes the preferences file yet leaves it in place; error boxes are
/// recorded instead of shown.
class UninstallKeepingFiles
{
public:
    UninstallKeepingFiles()
    {
        keyloom::seams::setUninstallTools({bundleFolder.path(), QStringLiteral("false"), QStringLiteral("true")});
        // Records each error text instead of showing a box, so a failed uninstall step shows up in
        // errors.
        keyloom::seams::setCriticalBox(
            [this](QWidget *, const QString &, const QString &text) { errors.append(text); });
    }
    ~UninstallKeepingFiles()
    {
        // Undone in the reverse order of the constructor.
        keyloom::seams::setCriticalBox({});
        keyloom::seams::setUninstallTools({});
    }
    UninstallKeepingFiles(const UninstallKeepingFiles &) = delete;
    UninstallKeepingFiles &operator=(const UninstallKeepingFiles &) = delete;

    // A temporary folder that is removed with this object; uninstallKeepingTheStore checks that it
    // was made.
    const QTemporaryDir bundleFolder;
    QStringList errors;
};

/// Runs the uninstall from the Help menu, declining the removal of the
/// program and sending the preferences file to the trash: from then on the
/// window no longer stores on quitting, and the store stays on disk.
void uninstallKeepingTheStore(const MainWindow &w)
{
    const UninstallKeepingFiles uninstall;
    QVERIFY(uninstall.bundleFolder.isValid());
    // Two answers for the two questions the uninstall asks; any further question would get No.
    const QuestionAnswerer answerer({QMessageBox::No, QMessageBox::Yes});
    QVERIFY(pick(w, kHelpMenu, QStringLiteral("Uninstall Keyloom. . .")));
    // Exactly two questions were asked, so both answers were used.
    QCOMPARE(answerer.texts.size(), 2);
    QCOMPARE(uninstall.errors, QStringList());
    // The window's writePreferences flag, read through WindowProbe, is now off.
    QVERIFY(!WindowProbe(w).writePreferences());
    // The file is still there, since the trash tool leaves it in place.
    QVERIFY(QFileInfo::exists(storePath()));
}

/// Window state that the store holds, as one comparable map.
QVariantMap windowState(const MainWindow &w)
{
    // Model values sit beside the widgets that show them, such as minLen and minLenShown, so a
    // mismatch between the two also shows up as a difference.
    const WindowProbe probe(w);
    return {
        {QStringLiteral("showHelp"), probe.show_first_help()},
        {QStringLiteral("history"), history(w)},
        {QStringLiteral("number"), numberField(w)->text()},
        {QStringLiteral("largeDict"), w.checkBoxLargeDict->isChecked()},
        {QStringLiteral("largeWordsInUse"), probe.use_words() == probe.large_words()},
        {QStringLiteral("minLen"), probe.minLen()},
        {QStringLiteral("minLenShown"), w.minWordLenSpinBox->value()},
        {QStringLiteral("wordsOnly"), probe.wordsOnly()},
        {QStringLiteral("wordsOnlyBox"), w.checkBoxWordsOnly->isChecked()},
        {QStringLiteral("font"), probe.font().toString()},
        {QStringLiteral("pos"), w.pos()},
        {QStringLiteral("size"), w.size()},
    };
}

/// The state of a window built on an empty store (before anything moves it).
void verifyFirstStartState(const MainWindow &w)
{
    const WindowProbe probe(w);
    QVERIFY(probe.show_first_help());
    QCOMPARE(history(w), QStringList());
    QCOMPARE(numberField(w)->text(), QString());
    QVERIFY(!w.checkBoxLargeDict->isChecked());
    QCOMPARE(probe.use_words(), probe.small_words());
    // The default 3 falls to the spin box's minimum: the number has no digit.
    QCOMPARE(w.minWordLenSpinBox->value(), 2);
    QCOMPARE(probe.minLen(), 2);
    QVERIFY(!probe.wordsOnly());
    QVERIFY(!w.checkBoxWordsOnly->isChecked());
    QCOMPARE(probe.font().toString(), QFont().toString());
    // The default position and size, before anything moves the window.
    QCOMPARE(w.pos(), QPoint(100, 100));
    QCOMPARE(w.size(), QSize(290, 400));
}

// A number of ten digits, the spin box's maximum, so a restored number never lowers the stored
// length.
const QByteArray kTenDigits = "5555555555";

/// The rectangle `widget` covers on the screen.
QRect onScreen(const QWidget *widget)
{
    // Maps the widget's top-left corner to screen coordinates and keeps its size.
    return {widget->mapToGlobal(QPoint(0, 0)), widget->size()};
}

/// Shows the window and checks that all of it, with its number field and Go
/// button, lies in its screen's available area.
void verifyShownWithinTheScreen(MainWindow &w)
{
    w.show();
    // The geometry is only final once the window is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QRect area = w.screen()->availableGeometry();
    // A rectangle within the area leaves it unchanged when joined to it.
    QCOMPARE(area.united(w.frameGeometry()), area);
    QCOMPARE(area.united(onScreen(numberField(w))), area);
    QCOMPARE(area.united(onScreen(w.goButton)), area);
}

/// What the font dialog gives when it is accepted on `font`.
QString fontFromTheDialog(const QFont &font)
{
    // What the dialog makes of the font, not the font as built, is what the window must keep.
    QFontDialog dialog(font);
    dialog.accept();
    return dialog.selectedFont().toString();
}

/// Starts a window on the stored font `storedFont` and checks that it takes
/// that font, or the default one unless `kept`, and stores the same at quit;
/// with `mustFit` the window must also lie within the screen.
void restoresFont(const QString &storedFont, bool kept, bool mustFit)
{
    // Written through QSettings before the window is built, as an earlier run would have left it.
    QSettings().setValue(QStringLiteral("General/fontString"), storedFont);
    // A refused font falls back to the string of a default QFont.
    const QString expected = kept ? storedFont : QFont().toString();
    {
        MainWindow w;
        QCOMPARE(WindowProbe(w).font().toString(), expected);
        // The window also makes its font the application's; cleanup puts the old one back.
        QCOMPARE(QApplication::font().toString(), expected);
        if (mustFit) {
            verifyShownWithinTheScreen(w);
            // A failed check inside the helper only returns from the helper, so the test checks
            // the failure flag and stops here.
            if (QTest::currentTestFailed())
                return;
        }
        QVERIFY(quit(w));
    }
    // Read as a new run would read it, not from this process's cached values.
    rereadStoreFromDisk();
    QCOMPARE(stored("General/fontString").toString(), expected);
}

} // namespace

class TestSettingsStore : public QObject
{
    Q_OBJECT

private:
    // Kept for the lifetime of the test object, across every test function.
    const keyloom::test::FixtureWordLists wordLists;
    // The application font at start, put back after each test.
    QFont appFont;

private slots:
    void initTestCase()
    {
        // Sets the names that the default QSettings store is named after.
        keyloom::nameApplication();
        appFont = QApplication::font();
        // The store must lie inside the home folder, so init never removes a file outside it.
        QVERIFY2(storePath().startsWith(QDir::homePath() + QLatin1Char('/')), qPrintable(storePath()));
    }

    void init()
    {
        const QString path = storePath();
        // Permissions are restored first, because the unreadable row may leave a write-only file
        // behind.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // Only one of the two removals applies, depending on whether a folder or a file stands at
        // the path.
        QDir(path).removeRecursively();
        QFile::remove(path);
        QVERIFY(!QFileInfo::exists(path));
    }

    void cleanup()
    {
        // Each window makes its font the application's.
        QApplication::setFont(appFont);
    }

    void firstStartStoresEveryDefaultAtOnce()
    {
        const MainWindow w;
        verifyFirstStartState(w);

        QSettings store;
        QStringList keys = store.allKeys();
        // Sorted, so the comparison does not depend on the order in which QSettings lists the
        // keys.
        keys.sort();
        // Nine keys, all written by merely building the window.
        QCOMPARE(keys, (QStringList{"General/ComboBoxItems", "General/DictSize", "General/LineEdit",
                                    "General/MinWordLength", "General/ShowHelp", "General/WordsOnly",
                                    "General/fontString", "MainWindow/Position", "MainWindow/Size"}));
        QCOMPARE(store.value("General/ShowHelp").toBool(), true);
        QCOMPARE(store.value("General/ComboBoxItems").toStringList(), QStringList());
        QCOMPARE(store.value("General/LineEdit").toString(), QString());
        QCOMPARE(store.value("General/DictSize").toString(), QStringLiteral("Small"));
        // Written before the empty number lowered the length.
        QCOMPARE(store.value("General/MinWordLength").toInt(), 3);
        QCOMPARE(store.value("General/WordsOnly").toBool(), false);
        QCOMPARE(store.value("General/fontString").toString(), QFont().toString());
        QCOMPARE(store.value("MainWindow/Position").toPoint(), QPoint(100, 100));
        QCOMPARE(store.value("MainWindow/Size").toSize(), QSize(290, 400));
    }

    void loweredLengthReachesTheStoreWithTheNextWrite()
    {
        MainWindow w;
        // Building the window wrote 3, before the empty number lowered the length to 2.
        QCOMPARE(stored("General/MinWordLength").toInt(), 3);
        QVERIFY(quit(w));
        // Quitting writes the whole store, now with 2.
        QCOMPARE(stored("General/MinWordLength").toInt(), 2);
    }

    void roundTripRestoresTheWindow_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::newRow("empty history") << QStringList();
        QTest::newRow("one entry") << QStringList{"5551234"};
        QTest::newRow("three entries, top first") << QStringList{"8005550100", "+(800)555-0100", "555.0100"};
    }

    void roundTripRestoresTheWindow()
    {
        QFETCH(QStringList, items);
        QVariantMap saved;
        {
            MainWindow w;
            // The first start shows the help once and stores that it did.
            w.first_start();
            QVERIFY(!WindowProbe(w).show_first_help());
            // Added straight to the combo box, in order, top first.
            w.comboBox->addItems(items);
            // Ten digits among signs, so the restored number keeps the length at 4.
            numberField(w)->setText(QStringLiteral("(800) 555-0100"));
            w.checkBoxLargeDict->setChecked(true);
            w.minWordLenSpinBox->setValue(4);
            w.checkBoxWordsOnly->setChecked(true);
            // A chosen font, checked below to differ from the default so that its restore is
            // visible.
            QVERIFY(chooseFont(w, QFont(QStringLiteral("DejaVu Serif"), 15, QFont::Bold, true)));
            QVERIFY(WindowProbe(w).font().toString() != QFont().toString());
            w.move(150, 160);
            w.resize(330, 420);
            // Quit stores the state, and saved is taken after it, so saved is what the store
            // holds.
            QVERIFY(quit(w));
            saved = windowState(w);
        }
        // 4 survives because the number holds ten digits, the spin box's maximum.
        QCOMPARE(saved.value("minLen").toInt(), 4);
        QCOMPARE(saved.value("largeWordsInUse").toBool(), true);
        rereadStoreFromDisk();

        const MainWindow w;
        QCOMPARE(windowState(w), saved);
        QCOMPARE(history(w), items);
        // The restored number comes back selected, so Copy is enabled from the start.
        QCOMPARE(numberField(w)->selectedText(), QStringLiteral("(800) 555-0100"));
        QVERIFY(findMenuEntry(w, kEditMenu, QStringLiteral("&Copy"))->isEnabled());
    }

    void onlyTheExactTextLargeChoosesTheLargeList_data()
    {
        QTest::addColumn<QByteArray>("dictSize");
        QTest::addColumn<bool>("large");
        QTest::newRow("Large") << QByteArray("Large") << true;
        QTest::newRow("large") << QByteArray("large") << false;
        QTest::newRow("LARGE") << QByteArray("LARGE") << false;
        QTest::newRow("Small") << QByteArray("Small") << false;
        QTest::newRow("empty") << QByteArray("") << false;
        QTest::newRow("Huge") << QByteArray("Huge") << false;
        // QSettings reads "Large, Large" as a list, not as the text Large, so it chooses the small
        // list.
        QTest::newRow("a list") << QByteArray("Large, Large") << false;
    }

    void onlyTheExactTextLargeChoosesTheLargeList()
    {
        QFETCH(QByteArray, dictSize);
        QFETCH(bool, large);
        writeStoreFile("[%General]\nDictSize=" + dictSize + "\n");
        const MainWindow w;
        const WindowProbe probe(w);
        QCOMPARE(w.checkBoxLargeDict->isChecked(), large);
        QCOMPARE(probe.use_words(), large ? probe.large_words() : probe.small_words());
        // The two lists are distinct; otherwise the comparison above would prove nothing.
        QVERIFY(probe.large_words() != probe.small_words());
    }

    void outOfRangeMinWordLengthShowsTheNearestBound_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("expected");
        // The spin box runs from 2 to 10: stored values below it go to 2, values above it go to
        // 10.
        QTest::newRow("0") << QByteArray("0") << 2;
        QTest::newRow("1") << QByteArray("1") << 2;
        QTest::newRow("2") << QByteArray("2") << 2;
        QTest::newRow("10") << QByteArray("10") << 10;
        QTest::newRow("11") << QByteArray("11") << 10;
        QTest::newRow("99") << QByteArray("99") << 10;
        QTest::newRow("-5") << QByteArray("-5") << 2;
        // Text that is no number ends at the lower bound as well.
        QTest::newRow("text") << QByteArray("abc") << 2;
    }

    void outOfRangeMinWordLengthShowsTheNearestBound()
    {
        QFETCH(QByteArray, stored);
        QFETCH(int, expected);
        // Ten digits, so the number does not lower the length.
        writeStoreFile("[%General]\nLineEdit=" + kTenDigits + "\nMinWordLength=" + stored + "\n");
        const MainWindow w;
        QCOMPARE(w.minWordLenSpinBox->value(), expected);
        QCOMPARE(WindowProbe(w).minLen(), expected);
    }

    void restoredNumberCapsTheMinimumLength_data()
    {
        QTest::addColumn<QByteArray>("number");
        QTest::addColumn<QByteArray>("storedLength");
        QTest::addColumn<int>("expected");
        // The length is capped at the number's digit count: five digits bring 7 down to 5 but
        // leave 3 alone.
        QTest::newRow("five digits, 7") << QByteArray("55555") << QByteArray("7") << 5;
        QTest::newRow("five digits, 3") << QByteArray("55555") << QByteArray("3") << 3;
        QTest::newRow("five digits among signs, 7") << QByteArray("(55) 5-55") << QByteArray("7") << 5;
        // The cap never goes below the spin box's minimum of 2, even for one digit or none.
        QTest::newRow("one digit, 2") << QByteArray("5") << QByteArray("2") << 2;
        QTest::newRow("no digit, 3") << QByteArray("") << QByteArray("3") << 2;
    }

    void restoredNumberCapsTheMinimumLength()
    {
        QFETCH(QByteArray, number);
        QFETCH(QByteArray, storedLength);
        QFETCH(int, expected);
        writeStoreFile("[%General]\nLineEdit=" + number + "\nMinWordLength=" + storedLength + "\n");
        const MainWindow w;
        QCOMPARE(numberField(w)->text(), QString::fromLatin1(number));
        QCOMPARE(w.minWordLenSpinBox->value(), expected);
        QCOMPARE(WindowProbe(w).minLen(), expected);
    }

    void storedWordsOnlySetsTheBox_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("checked");
        QTest::newRow("true") << QByteArray("true") << true;
        QTest::newRow("false") << QByteArray("false") << false;
    }

    void storedWordsOnlySetsTheBox()
    {
        QFETCH(QByteArray, stored);
        QFETCH(bool, checked);
        writeStoreFile("[%General]\nWordsOnly=" + stored + "\n");
        const MainWindow w;
        QCOMPARE(w.checkBoxWordsOnly->isChecked(), checked);
        QCOMPARE(WindowProbe(w).wordsOnly(), checked);
        // The global function, since the column named stored shadows it here.
        QCOMPARE(::stored("General/WordsOnly").toBool(), checked);
    }

    void wrongTypesGiveQtsConversion_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("expected");

        const QByteArray general = "[%General]\nLineEdit=" + kTenDigits + "\n";
        // A single value comes back as a one-entry list.
        QTest::newRow("history as plain text")
            << general + "ComboBoxItems=5551234\n" << "history" << QVariant(QStringList{"5551234"});
        QTest::newRow("history as a point")
            << general + "ComboBoxItems=@Point(1 2)\n" << "history" << QVariant(QStringList());
        // This row has no ten digits: LineEdit=1, 2 reads as a list, which leaves the number
        // empty.
        QTest::newRow("number as a list") << QByteArray("[%General]\nLineEdit=1, 2\n") << "number" << QVariant(QString());
        // A length that reads as a list ends at the spin box's minimum of 2.
        QTest::newRow("length as a list")
            << general + "MinWordLength=4, 5\n" << "minLen" << QVariant(2);
        QTest::newRow("font as a point")
            << general + "fontString=@Point(1 2)\n" << "font" << QVariant(QFont().toString());
        QTest::newRow("font as nonsense")
            << general + "fontString=,,,\n" << "font" << QVariant(QFont().toString());
        // A text that is no point or size reads as Qt's null point or size;
        // a size that small is bounded to the window's minimum.
        QTest::newRow("position as text")
            << QByteArray("[MainWindow]\nPosition=garbage\n") << "pos" << QVariant(QPoint(0, 0));
        QTest::newRow("position as a size")
            << QByteArray("[MainWindow]\nPosition=@Size(3 4)\n") << "pos" << QVariant(QPoint(0, 0));
        // A size larger than any screen is bounded to the primary screen's available virtual size.
        QTest::newRow("size beyond every screen")
            << QByteArray("[MainWindow]\nSize=@Size(100000 100000)\n") << "size"
            << QVariant(QGuiApplication::primaryScreen()->availableVirtualSize());
        QTest::newRow("size as text")
            << QByteArray("[MainWindow]\nSize=garbage\n") << "size" << QVariant(QSize(0, 0));
    }

    void wrongTypesGiveQtsConversion()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, field);
        QFETCH(QVariant, expected);
        writeStoreFile(ini);
        MainWindow w;
        QCOMPARE(windowState(w).value(field), expected);

        // The window stays usable and stores sound values again.
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.width() > 0 && w.height() > 0);
        // Clicking the box writes the whole store, so the window's current size is stored too.
        w.checkBoxWordsOnly->click();
        QCOMPARE(stored("General/WordsOnly").toBool(), true);
        QCOMPARE(stored("MainWindow/Size").toSize(), w.size());
    }

    void fontTooLargeForAnyWindowGivesTheDefault_data()
    {
        QTest::addColumn<QString>("storedFont");
        QTest::addColumn<bool>("kept");

        // A serif font at the given point size, as the store would hold it.
        const auto sized = [](qreal points) {
            QFont font(QStringLiteral("Serif"));
            font.setPointSizeF(points);
            return font.toString();
        };
        QFont pixels(QStringLiteral("Serif"));
        pixels.setPixelSize(100000);
        QTest::newRow("72 points") << sized(72) << true;
        // 512 points is kept, while 512.5 already falls back to the default.
        QTest::newRow("512 points, the font dialog's largest") << sized(512) << true;
        QTest::newRow("512.5 points") << sized(512.5) << false;
        QTest::newRow("3000 points") << sized(3000) << false;
        QTest::newRow("100000 points") << sized(100000) << false;
        QTest::newRow("100000 pixels") << pixels.toString() << false;
    }

    void fontTooLargeForAnyWindowGivesTheDefault()
    {
        QFETCH(QString, storedFont);
        QFETCH(bool, kept);
        // A large font the dialog offers makes a window larger than this
        // screen; it is kept all the same.
        restoresFont(storedFont, kept, false);
    }

    void historyKeepsWhatCanBeTyped_data()
    {
        QTest::addColumn<QStringList>("storedItems");
        QTest::addColumn<QStringList>("kept");

        // A million digits is far past the ten-digit limit.
        const QString millionDigits(1000000, QLatin1Char('5'));
        QString signs;
        // 100000 characters of admitted signs, with no digit.
        for (int i = 0; i < 50000; ++i)
            signs += QStringLiteral("(-");
        QTest::newRow("a million digits") << QStringList{millionDigits} << QStringList();
        QTest::newRow("a long run of admitted signs")
            << QStringList{"5551234", signs, "2280"} << QStringList{"5551234", signs, "2280"};
        // Kept entries must pass the number field's validator: eleven digits, a blank, letters and
        // full-width digits are refused, while +(800)555-0100 holds exactly ten digits.
        QTest::newRow("refused entries among admitted ones")
            << QStringList{"5551234", millionDigits, "+(800)555-0100", "+1(800)555-0100", "12345678901",
                           "555 1234", "CALL-ME", QStringLiteral("\uff15\uff15\uff15"), "(555)", "2280"}
            << QStringList{"5551234", "+(800)555-0100", "(555)", "2280"};
    }

    void historyKeepsWhatCanBeTyped()
    {
        QFETCH(QStringList, storedItems);
        QFETCH(QStringList, kept);
        QSettings().setValue(QStringLiteral("General/ComboBoxItems"), storedItems);
        QSize shownSize;
        {
            MainWindow w;
            QCOMPARE(history(w), kept);
            // Long kept entries must not widen the window past the screen.
            verifyShownWithinTheScreen(w);
            if (QTest::currentTestFailed())
                return;
            shownSize = w.size();
            QVERIFY(quit(w));
        }
        rereadStoreFromDisk();
        // Refused entries are gone from the store for good.
        QCOMPARE(stored("General/ComboBoxItems").toStringList(), kept);
        QCOMPARE(stored("MainWindow/Size").toSize(), shownSize);

        // A third start shows the same history.
        const MainWindow w;
        QCOMPARE(history(w), kept);
    }

    void fontTheDialogCannotGiveGivesTheDefault_data()
    {
        QTest::addColumn<QString>("storedFont");
        QTest::addColumn<bool>("kept");

        const auto spaced = [](QFont::SpacingType type, qreal letters, qreal words) {
            QFont font(QStringLiteral("Sans Serif"), 9);
            font.setLetterSpacing(type, letters);
            font.setWordSpacing(words);
            return font.toString();
        };
        const auto stretched = [](int stretch) {
            QFont font(QStringLiteral("Sans Serif"), 9);
            font.setStretch(stretch);
            return font.toString();
        };
        QTest::newRow("absurd spacing and stretch")
            << QStringLiteral("Sans Serif,9,-1,5,400,0,0,0,0,0,0,1,1000000,1000000,4000,1") << false;
        QTest::newRow("letters a million pixels apart") << spaced(QFont::AbsoluteSpacing, 1000000, 0) << false;
        // Even small departures from the typeface's own spacing or width are refused, not only
        // absurd ones.
        QTest::newRow("letters 2 pixels closer") << spaced(QFont::AbsoluteSpacing, -2, 0) << false;
        QTest::newRow("letters at 1000 percent") << spaced(QFont::PercentageSpacing, 1000, 0) << false;
        QTest::newRow("letters at 50 percent") << spaced(QFont::PercentageSpacing, 50, 0) << false;
        QTest::newRow("words a million pixels apart") << spaced(QFont::PercentageSpacing, 0, 1000000) << false;
        QTest::newRow("stretched to 4000 percent") << stretched(4000) << false;
        QTest::newRow("condensed to 75 percent") << stretched(QFont::Condensed) << false;
        // The same spacing and width as the typeface's own, said outright.
        QTest::newRow("letters at 100 percent") << spaced(QFont::PercentageSpacing, 100, 0) << true;
        QTest::newRow("no letter spacing in pixels") << spaced(QFont::AbsoluteSpacing, 0, 0) << true;
        QTest::newRow("unstretched") << stretched(QFont::Unstretched) << true;

        // Every style of every family, as the font dialog gives it.
        for (const QString &family : QFontDatabase::families())
            for (const QString &style : QFontDatabase::styles(family))
                QTest::addRow("dialog: %s, %s", qPrintable(family), qPrintable(style))
                    << fontFromTheDialog(QFontDatabase::font(family, style, 11)) << true;
        QFont decorated(QStringLiteral("DejaVu Serif"), 15, QFont::Bold, true);
        decorated.setUnderline(true);
        decorated.setStrikeOut(true);
        // Underline and strike-out are kept.
        QTest::newRow("dialog: underlined and struck out") << fontFromTheDialog(decorated) << true;
    }

    void fontTheDialogCannotGiveGivesTheDefault()
    {
        QFETCH(QString, storedFont);
        QFETCH(bool, kept);
        // Unlike the large-font rows, the window must also fit on the screen.
        restoresFont(storedFont, kept, true);
    }

    void positionOutOfSightIsCentred_data()
    {
        QTest::addColumn<QPoint>("storedPosition");
        QTest::addColumn<bool>("kept");

        // The window is 290 x 400 on the 800 x 800 screen of the offscreen
        // platform. A strip of 100 x 30 pixels along its top edge on the
        // screen, enough to drag it by, keeps the stored position.
        QTest::newRow("on the screen") << QPoint(150, 160) << true;
        QTest::newRow("in the bottom right corner") << QPoint(510, 400) << true;
        QTest::newRow("partly off the screen, top edge on it") << QPoint(-150, 300) << true;
        QTest::newRow("partly off the screen, top edge above it") << QPoint(-200, -300) << false;
        QTest::newRow("one column on the screen") << QPoint(799, 100) << false;
        QTest::newRow("one row on the screen") << QPoint(100, -399) << false;
        QTest::newRow("one pixel on the screen") << QPoint(799, 799) << false;
        // At x = 700 the 290-pixel window covers columns 700 to 989, and 700 to 799, 100 columns,
        // are on the screen; at 701 only 99 are.
        QTest::newRow("100 columns at the right edge") << QPoint(700, 100) << true;
        QTest::newRow("99 columns at the right edge") << QPoint(701, 100) << false;
        // At x = -190 the window covers columns -190 to 99, so columns 0 to 99 are on the screen;
        // at -191 there is one fewer.
        QTest::newRow("100 columns at the left edge") << QPoint(-190, 100) << true;
        QTest::newRow("99 columns at the left edge") << QPoint(-191, 100) << false;
        // At y = 770 rows 770 to 799, 30 of them, are on the screen; at 771 only 29 are.
        QTest::newRow("30 rows at the bottom") << QPoint(100, 770) << true;
        QTest::newRow("29 rows at the bottom") << QPoint(100, 771) << false;
        QTest::newRow("top edge on the first row") << QPoint(100, 0) << true;
        // A top edge above the screen is refused, even though most of the window is on it.
        QTest::newRow("top edge one row above the screen") << QPoint(100, -1) << false;
        QTest::newRow("just right of the screen") << QPoint(800, 100) << false;
        QTest::newRow("just above the screen") << QPoint(100, -400) << false;
        QTest::newRow("far outside every screen") << QPoint(-100000, -100000) << false;
        QTest::newRow("at the end of the coordinates") << QPoint(INT_MAX, INT_MAX) << false;
    }

    void positionOutOfSightIsCentred()
    {
        QFETCH(QPoint, storedPosition);
        QFETCH(bool, kept);
        // The rows assume the single 800 x 800 screen of the offscreen platform.
        QCOMPARE(QGuiApplication::screens().size(), 1);
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QCOMPARE(area, QRect(0, 0, 800, 800));
        QSettings().setValue(QStringLiteral("MainWindow/Position"), storedPosition);

        // A refused position is replaced by the window centred on the available area.
        const QPoint expected = kept ? storedPosition : keyloom::centredPosition(QSize(290, 400), area);
        {
            MainWindow w;
            QCOMPARE(w.size(), QSize(290, 400));
            QCOMPARE(w.pos(), expected);
            if (!kept) {
                verifyShownWithinTheScreen(w);
                if (QTest::currentTestFailed())
                    return;
                // Showing the window must not move it from the centred position.
                QCOMPARE(w.pos(), expected);
            }
            QVERIFY(quit(w));
        }
        rereadStoreFromDisk();
        // Quitting stores the kept or centred position.
        QCOMPARE(stored("MainWindow/Position").toPoint(), expected);
    }

    void unreadableStoreGivesDefaults_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("binary file") << "binary";
        QTest::newRow("a folder in its place") << "folder";
        QTest::newRow("no read permission") << "unreadable";
    }

    void unreadableStoreGivesDefaults()
    {
        QFETCH(QString, kind);
        const QString path = storePath();
        // Written for the unreadable row; its window must show none of these values and must leave
        // these bytes in place.
        const QByteArray kept = "[%General]\nShowHelp=false\nLineEdit=" + kTenDigits + "\n";
        if (kind == QLatin1String("binary")) {
            QByteArray bytes("\0\xff\xfe[\x01]\n\x80=\x81\n\r\r=\n[", 16);
            for (int i = 0; i < 4096; ++i)
                bytes.append(char((i * 7919) % 256));
            writeStoreFile(bytes);
        } else if (kind == QLatin1String("folder")) {
            // A folder stands where the store file should be.
            QVERIFY(QDir().mkpath(path));
        } else {
            // The superuser reads files regardless of permissions, so this row cannot be tested as
            // root.
            if (::geteuid() == 0)
                QSKIP("permissions do not keep the superuser from reading");
            writeStoreFile(kept);
            // The owner may write the file but not read it.
            QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
        }

        {
            const MainWindow w;
            // Each kind of unreadable store gives the first-start state.
            verifyFirstStartState(w);
        }

        if (kind == QLatin1String("unreadable")) {
            // Writing back would replace values it could not read.
            QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            // Byte for byte what was written, so the window replaced nothing it could not read.
            QCOMPARE(file.readAll(), kept);
        }
    }

    void writersOfTheStore_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<bool>("writePreferences");
        QTest::addColumn<bool>("written");
        // After the uninstall, quitting writes nothing, while the Words Only box and Clear History
        // still write the whole store.
        QTest::newRow("quit") << "quit" << true << true;
        QTest::newRow("quit after the uninstall") << "quit" << false << false;
        QTest::newRow("words only") << "wordsOnly" << true << true;
        QTest::newRow("words only after the uninstall") << "wordsOnly" << false << true;
        QTest::newRow("clear history") << "clearHistory" << true << true;
        QTest::newRow("clear history after the uninstall") << "clearHistory" << false << true;
    }

    void writersOfTheStore()
    {
        QFETCH(QString, writer);
        QFETCH(bool, writePreferences);
        QFETCH(bool, written);
        // Two history entries, so Clear History has something to remove.
        writeStoreFile("[%General]\nComboBoxItems=5551234, 2255\n");
        MainWindow w;
        if (!writePreferences)
            uninstallKeepingTheStore(w);
        // A failure inside uninstallKeepingTheStore only returned from that helper, so the test
        // stops here.
        if (QTest::currentTestFailed())
            return;
        // Nothing stores a move by itself: the stored position shows whether
        // the writer wrote the whole store.
        const QPoint marker(123, 45);
        w.move(marker);
        // The first-start write made while building the window stored 100, 100; the move alone
        // changed nothing.
        QCOMPARE(stored("MainWindow/Position").toPoint(), QPoint(100, 100));

        if (writer == QLatin1String("quit")) {
            QVERIFY(quit(w));
            QVERIFY(!w.isVisible());
        } else if (writer == QLatin1String("wordsOnly")) {
            w.checkBoxWordsOnly->click();
            QVERIFY(WindowProbe(w).wordsOnly());
            QCOMPARE(stored("General/WordsOnly").toBool(), true);
        } else {
            QVERIFY(pick(w, kEditMenu, QStringLiteral("Clear History")));
            QCOMPARE(w.comboBox->count(), 0);
            QCOMPARE(stored("General/ComboBoxItems").toStringList(), QStringList());
        }
        // The marker reaches the store only when the writer wrote the whole store.
        QCOMPARE(stored("MainWindow/Position").toPoint(), written ? marker : QPoint(100, 100));
    }

    void clearedHistoryIsEmptyAfterARestart()
    {
        writeStoreFile("[%General]\nComboBoxItems=5551234, 2255\n");
        {
            MainWindow w;
            QCOMPARE(history(w), (QStringList{"5551234", "2255"}));
            // Clear History writes the emptied list at once.
            QVERIFY(pick(w, kEditMenu, QStringLiteral("Clear History")));
            // The quit must not be what stored it.
            uninstallKeepingTheStore(w);
            if (QTest::currentTestFailed())
                return;
            w.quit_app();
        }
        rereadStoreFromDisk();
        const MainWindow w;
        // Read as a new run would read it, the cleared history stays empty.
        QCOMPARE(history(w), QStringList());
    }

    void resetAnsweredNoChangesNothing()
    {
        writeStoreFile("[%General]\nShowHelp=false\nComboBoxItems=5551234, 2255\nLineEdit=2255\n"
                       "DictSize=Large\nMinWordLength=4\nWordsOnly=true\n"
                       "[MainWindow]\nPosition=@Point(20 30)\nSize=@Size(350 450)\n");
        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Snapshots of the window and of the store, taken with the window shown.
        const QVariantMap window = windowState(w);
        const QVariantMap store = storedValues();
        QCOMPARE(window.value("wordsOnlyBox").toBool(), true);

        const QuestionAnswerer answerer({QMessageBox::No});
        QVERIFY(pick(w, kHelpMenu, kResetEntry));
        // The question, its title and its parent window, as recorded by the answerer.
        QCOMPARE(answerer.texts,
                 QStringList{"Do you want to change all Keyloom settings to their factory default values?"});
        QCOMPARE(answerer.titles, QStringList{"Keyloom"});
        QCOMPARE(answerer.parents, QList<QWidget *>{&w});
        // Answering No leaves both the window and the store as they were.
        QCOMPARE(windowState(w), window);
        QCOMPARE(storedValues(), store);
    }

    void resetAnsweredYesStoresTheDefaults()
    {
        writeStoreFile("[%General]\nShowHelp=false\nComboBoxItems=5551234, 2255\nLineEdit=2255\n"
                       "DictSize=Large\nMinWordLength=4\nWordsOnly=true\n"
                       "[MainWindow]\nPosition=@Point(20 30)\nSize=@Size(350 450)\n");
        // Given a single string, QSettings takes it as an organisation name, so this names a store
        // under the home folder, not the file in /tmp.
        const QString strayStore = QSettings(QStringLiteral("/tmp/NoSuchFile.ini")).fileName();
        QVERIFY2(strayStore.startsWith(QDir::homePath() + QLatin1Char('/')), qPrintable(strayStore));
        // Whether a real file was there beforehand, so the check at the end only asks that the
        // reset neither made nor removed it.
        const bool tmpFileExisted = QFileInfo::exists(QStringLiteral("/tmp/NoSuchFile.ini"));

        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // A font chosen in this run but not applied to the application.
        QVERIFY(chooseFont(w, QFont(QStringLiteral("DejaVu Serif"), 21)));
        QVERIFY(WindowProbe(w).font().toString() != QApplication::font().toString());
        // Minimised, so the test can see that the reset shows the window normally again.
        w.showMinimized();
        QVERIFY(w.checkBoxWordsOnly->isChecked());
        // The stored Large and WordsOnly=true values were applied, so the reset has something to
        // undo.
        QVERIFY(WindowProbe(w).use_words() == WindowProbe(w).large_words());

        const QuestionAnswerer answerer({QMessageBox::Yes});
        QVERIFY(pick(w, kHelpMenu, kResetEntry));
        QCOMPARE(answerer.texts.size(), 1);

        const WindowProbe probe(w);
        QCOMPARE(history(w), QStringList());
        QCOMPARE(numberField(w)->text(), QString());
        QVERIFY(!w.checkBoxLargeDict->isChecked());
        QCOMPARE(probe.use_words(), probe.small_words());
        // Unlike a first start, the reset leaves the length at 3 with an empty number.
        QCOMPARE(probe.minLen(), 3);
        QCOMPARE(w.minWordLenSpinBox->value(), 3);
        QVERIFY(!probe.wordsOnly());
        QVERIFY(!w.checkBoxWordsOnly->isChecked());
        QVERIFY(probe.show_first_help());
        // The reset font is the application's, not the one chosen in this run.
        QCOMPARE(probe.font().toString(), QApplication::font().toString());
        QVERIFY(w.isVisible());
        QVERIFY(!w.isMinimized());
        // A shown window is no smaller than its layout allows.
        const QSize defaultSize = QSize(290, 400).expandedTo(w.minimumSize());
        QCOMPARE(w.size(), defaultSize);
        const QPoint centred = keyloom::centredPosition(w.size(), w.screen()->availableGeometry());
        // Centred on the screen's available area at the default size.
        QCOMPARE(w.pos(), centred);

        // The reset writes every default to the store at once.
        QSettings store;
        QCOMPARE(store.value("General/ShowHelp").toBool(), true);
        QCOMPARE(store.value("General/ComboBoxItems").toStringList(), QStringList());
        QCOMPARE(store.value("General/LineEdit").toString(), QString());
        QCOMPARE(store.value("General/DictSize").toString(), QStringLiteral("Small"));
        QCOMPARE(store.value("General/MinWordLength").toInt(), 3);
        QCOMPARE(store.value("General/WordsOnly").toBool(), false);
        QCOMPARE(store.value("General/fontString").toString(), QApplication::font().toString());
        QCOMPARE(store.value("MainWindow/Position").toPoint(), centred);
        QCOMPARE(store.value("MainWindow/Size").toSize(), defaultSize);

        // The empty store it read the defaults through left nothing behind.
        QVERIFY(!QFileInfo::exists(strayStore));
        QCOMPARE(QFileInfo::exists(QStringLiteral("/tmp/NoSuchFile.ini")), tmpFileExisted);
    }

    void resetEmptiesTheResultsAndKeepsTheRealStore()
    {
        // Neither the dictionary box nor the length changes here, yet the
        // shown results belong to the old options.
        writeStoreFile("[%General]\nShowHelp=false\nComboBoxItems=2255\nLineEdit=" + kTenDigits + "\n");
        MainWindow w;
        // Ten digits keep the length at its default of 3.
        QCOMPARE(w.minWordLenSpinBox->value(), 3);
        QVERIFY(!w.checkBoxWordsOnly->isChecked());
        // Results placed as if an earlier search had produced them.
        w.listWidget->addItems({QStringLiteral("CAT-0"), QStringLiteral("BAT-0")});

        const QuestionAnswerer answerer({QMessageBox::Yes});
        QVERIFY(pick(w, kHelpMenu, kResetEntry));
        // The reset empties the results even though no option that would redo the search changed.
        QCOMPARE(w.listWidget->count(), 0);
        QCOMPARE(WindowProbe(w).use_words(), WindowProbe(w).small_words());
        // Stored by the reset itself: the Words Only box did not change.
        QCOMPARE(stored("General/ShowHelp").toBool(), true);
        QCOMPARE(stored("General/ComboBoxItems").toStringList(), QStringList());

        // The window still writes to the real store, not to the empty one it read the defaults
        // through.
        QCOMPARE(WindowProbe(w).settingsFile(), storePath());
        w.checkBoxWordsOnly->click();
        // A later writer still reaches that real store.
        QCOMPARE(stored("General/WordsOnly").toBool(), true);
    }
};

KEYLOOM_TEST_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
