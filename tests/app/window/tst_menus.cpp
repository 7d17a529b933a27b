// The window's actions, its three menus and the result list's context menu:
// what each entry reads and which handler each entry, shortcut and context
// action reaches.

#include "fixturewordlists.h"
#include "testmain.h"
#include "windowfixture.h"
#include "windowprobe.h"

#include "app/base/identity.h"
#include "app/mainwindow.h"
#include "app/messagebox.h"
#include "app/prefs/simpledialog.h"

#include <QAction>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTranslator>

using keyloom::test::findEntry;
using keyloom::test::findMenu;
using keyloom::test::findMenuEntry;
using keyloom::test::BoxRecorder;
using keyloom::test::WindowProbe;

namespace {

/// A menu's or a widget's actions as they read; "|" for a separator.
QStringList entryTexts(const QWidget *widget)
{
    // Walks the actions in the order the widget holds them, which is the order a menu shows them;
    // texts keep their "&" mnemonic markers, so "Select &All" stays as written, and a separator
    // becomes "|" so that a comparison also pins where each separator sits.
    QStringList texts;
    for (const QAction *action : widget->actions())
        texts.append(action->isSeparator() ? QStringLiteral("|") : action->text());
    return texts;
}

/// Records the questions the window asks and gives a fixed answer.
class QuestionRecorder
{
public:
    explicit QuestionRecorder(QMessageBox::StandardButton answer)
    {
        // The seam replaces the window's question box with this lambda, so no modal box blocks the
        // test: each question's text is appended to texts and the fixed answer is returned at
        // once. The lambda holds this, so the recorder must outlive every question asked while it
        // is installed.
        keyloom::seams::setQuestionBox([this, answer](QWidget *, const QString &, const QString &text) {
            texts.append(text);
            return answer;
        });
    }
    // Installs an empty function on destruction so a later question cannot write into this
    // destroyed recorder's list.
    ~QuestionRecorder() { keyloom::seams::setQuestionBox({}); }
    // Copying is forbidden because the installed lambda points at this object, and a copy would
    // record nothing.
    QuestionRecorder(const QuestionRecorder &) = delete;
    QuestionRecorder &operator=(const QuestionRecorder &) = delete;

    // Question texts in the order asked; the title argument is dropped.
    QStringList texts;
};

/// Puts "XX " before every text of the context "MainWindow", and knows no
/// other context: it shows which texts pass through the window's translation.
class PrefixTranslator : public QTranslator
{
public:
    QString translate(const char *context, const char *sourceText, const char * = nullptr, int = -1) const override
    {
        // An empty result leaves a text untranslated, so texts of any other context keep their
        // source form; "&File" in context MainWindow becomes "XX &File" with its mnemonic marker
        // kept.
        if (qstrcmp(context, "MainWindow") != 0)
            return {};
        return QStringLiteral("XX ") + QString::fromUtf8(sourceText);
    }
    // The base class reports a translator with no loaded file as empty; this one loads none, yet
    // it answers every MainWindow text.
    bool isEmpty() const override { return false; }
};

/// Closes the next application-modal box once it is up, remembering its title.
void closeNextModalBox(QString *title)
{
    // The action's trigger does not return until the box is closed (the title is compared right
    // after it), so the closing must be armed beforehand as a zero-time timer that runs from the
    // box's own event loop.
    QTimer::singleShot(0, qApp, [title] {
        QWidget *box = QApplication::activeModalWidget();
        // Before the box is up, the callback re-posts itself, polling on each pass of the event
        // loop until a modal widget appears.
        if (!box) {
            closeNextModalBox(title);
            return;
        }
        *title = box->windowTitle();
        // Closing ends the box, which lets the caller's trigger return with title already written;
        // title must stay alive until then.
        box->close();
    });
}

/// Clicks the button `which` of the dialog's button box, as a user would.
void clickButton(const QDialog *dialog, QDialogButtonBox::StandardButton which)
{
    // A failed check returns from this helper only, leaving the failure recorded for the calling
    // test.
    QVERIFY(dialog);
    const auto *box = dialog->findChild<QDialogButtonBox *>();
    QVERIFY(box);
    QPushButton *button = box->button(which);
    QVERIFY(button);
    // A real mouse click goes through the button's clicked signal and the button box, the path a
    // user takes, rather than calling the dialog's accept directly.
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

// Each test function gets a new window that init builds, shows and activates after clearing the
// settings, and cleanup destroys it, so no window state passes from one test to the next.
class TestMenus : public QObject
{
    Q_OBJECT

private:
    // Built with the test object, so it exists before any window and lasts until the last test
    // function ends.
    keyloom::test::FixtureWordLists lists;
    std::unique_ptr<MainWindow> w;

private slots:
    void initTestCase()
    {
        // Runs once before the first init, whose default-constructed QSettings locates its store
        // by the application's names.
        keyloom::nameApplication();
    }

    void init()
    {
        // Clears the stored settings before the window is built, so every window starts from
        // defaults rather than from options left by an earlier test.
        QSettings().clear();
        w = std::make_unique<MainWindow>();
        w->show();
        // Shortcuts with Qt::WindowShortcut fire only while their window is active, which the
        // shortcut tests rely on.
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
    }
    void cleanup() { w.reset(); }

    // Checks the menu bar's order (File, Edit, Help and nothing else), that lookup by title finds
    // the menu at each position, and the exact entries of each menu, separators and mnemonics
    // included.
    void menusReadInOrder()
    {
        const QList<QAction *> bar = w->menuBar()->actions();
        QCOMPARE(bar.size(), 3);
        for (const QAction *title : bar)
            QVERIFY(title->menu());
        QCOMPARE(bar.at(0)->menu(), findMenu(*w, QStringLiteral("&File")));
        QCOMPARE(bar.at(1)->menu(), findMenu(*w, QStringLiteral("&Edit")));
        QCOMPARE(bar.at(2)->menu(), findMenu(*w, QStringLiteral("&Help")));
        QCOMPARE(bar.at(0)->menu()->title(), QStringLiteral("&File"));
        QCOMPARE(bar.at(1)->menu()->title(), QStringLiteral("&Edit"));
        QCOMPARE(bar.at(2)->menu()->title(), QStringLiteral("&Help"));

        QCOMPARE(entryTexts(bar.at(0)->menu()), QStringList{QStringLiteral("&Quit")});
        // The "|" marks the separator between the font entry and Clear History.
        QCOMPARE(entryTexts(bar.at(1)->menu()),
                 (QStringList{"Select &All", "&Copy", "Paste", "Change Fon&t...", "|", "Clear History"}));
        QCOMPARE(entryTexts(bar.at(2)->menu()),
                 (QStringList{"&Help", "&About Keyloom", "About &Qt",
                              "Set Keyloom settings to factory defaults. . .", "Uninstall Keyloom. . ."}));

        // With Qt::ActionsContextMenu a right-click shows the widget's own actions(), so these are
        // the list's context menu entries, here without mnemonic markers.
        QCOMPARE(entryTexts(w->listWidget), (QStringList{"Select All", "Copy"}));
        QCOMPARE(w->listWidget->contextMenuPolicy(), Qt::ActionsContextMenu);
        // The number field's Paste is an action of the combo box's line edit, found on that widget
        // rather than in a menu.
        QVERIFY(findEntry(w->comboBox->lineEdit(), QStringLiteral("Paste")));
    }

    void actionsCarryTheirTexts_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QKeySequence>("shortcut");
        QTest::addColumn<QString>("statusTip");
        QTest::addColumn<QString>("toolTip");

        // An action without a tool tip of its own shows its text without
        // the mnemonic marker.
        QTest::newRow("quit") << "&File" << "&Quit" << QKeySequence(Qt::Key_Exit)
                              << "Close the Keyloom application" << "Quit";
        // Copy's tool tip is set apart from its status tip and broken over two lines by a line
        // feed.
        QTest::newRow("copy") << "&Edit" << "&Copy" << QKeySequence(QStringLiteral("Ctrl+C"))
                              << "Copy the selected items in the list to the clipboard"
                              << "Copy the selected items in\nthe list to the clipboard";
        QTest::newRow("paste") << "&Edit" << "Paste" << QKeySequence(QStringLiteral("Ctrl+V"))
                               << "Paste the clipboard contents" << "Paste the clipboard contents";
        QTest::newRow("select all") << "&Edit" << "Select &All" << QKeySequence(QStringLiteral("Ctrl+A"))
                                    << "Selects all items in the list" << "Selects all items in the list";
        QTest::newRow("clear history") << "&Edit" << "Clear History" << QKeySequence()
                                       << "Clear the user's past & current entries" << "Clear History";
        // Qt's default tool tip drops the "&" and the trailing "...", so "Change Fon&t..." gives
        // "Change Font".
        QTest::newRow("font") << "&Edit" << "Change Fon&t..." << QKeySequence(QStringLiteral("Ctrl+T"))
                              << "Set a font family, style and point size" << "Change Font";
        QTest::newRow("help") << "&Help" << "&Help" << QKeySequence(Qt::Key_Help) << "Show Keyloom's Help box"
                              << "Help";
        QTest::newRow("about") << "&Help" << "&About Keyloom" << QKeySequence() << "Show Keyloom's About box"
                               << "About Keyloom";
        QTest::newRow("about qt") << "&Help" << "About &Qt" << QKeySequence() << "Show the Qt toolkit's About box"
                                  << "About Qt";
        // The defaults entry has a tool tip of its own, lower case and different from its status
        // tip.
        QTest::newRow("defaults") << "&Help" << "Set Keyloom settings to factory defaults. . ." << QKeySequence()
                                  << "Set to defaults" << "set to defaults";
        QTest::newRow("uninstall") << "&Help" << "Uninstall Keyloom. . ." << QKeySequence() << "Uninstall Keyloom"
                                   << "Uninstall Keyloom";
    }

    // Each row's action must sit in the named menu, be owned by the window rather than by its
    // menu, and use Qt::WindowShortcut, so its shortcut fires anywhere in the window but not from
    // other top-level windows.
    void actionsCarryTheirTexts()
    {
        QFETCH(QString, menu);
        QFETCH(QString, entry);
        QFETCH(QKeySequence, shortcut);
        QFETCH(QString, statusTip);
        QFETCH(QString, toolTip);

        QAction *a = findMenuEntry(*w, menu, entry);
        QVERIFY(a);
        QCOMPARE(a->parent(), w.get());
        // Rows with an empty QKeySequence, such as Clear History or About, require the action to
        // have no shortcut at all.
        QCOMPARE(a->shortcut(), shortcut);
        QCOMPARE(a->shortcutContext(), Qt::WindowShortcut);
        QCOMPARE(a->statusTip(), statusTip);
        QCOMPARE(a->toolTip(), toolTip);
    }

    // Copy is enabled only while the list has a selection: it starts disabled on the empty list,
    // selecting one of two rows enables both the Edit menu's Copy and the context Copy, and
    // clearing the selection disables it again.
    void copyFollowsTheSelection()
    {
        QAction *copy = findMenuEntry(*w, QStringLiteral("&Edit"), QStringLiteral("&Copy"));
        QAction *contextCopy = findEntry(w->listWidget, QStringLiteral("Copy"));
        QVERIFY(copy && contextCopy);
        QVERIFY(!copy->isEnabled());
        w->listWidget->addItems({QStringLiteral("CAT-0"), QStringLiteral("BAT-0")});
        w->listWidget->item(1)->setSelected(true);
        QVERIFY(copy->isEnabled());
        QVERIFY(contextCopy->isEnabled());
        w->listWidget->clearSelection();
        QVERIFY(!copy->isEnabled());
    }

    void shortcutsReachTheirHandlers()
    {
        const WindowProbe probe(*w);
        w->listWidget->addItems({QStringLiteral("CAT-0"), QStringLiteral("BAT-0")});
        // The list is the widget Select All acts on; QTRY waits because focus changes arrive as
        // events.
        w->listWidget->setFocus();
        QTRY_VERIFY(w->listWidget->hasFocus());
        // The key goes to the window and its window-wide shortcut reaches Select All, so both rows
        // end up selected.
        QTest::keyClick(w.get(), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(w->listWidget->selectedItems().size(), 2);

        // Ctrl+T opens the font dialog and nothing else.
        QTest::keyClick(w.get(), Qt::Key_T, Qt::ControlModifier);
        // The font dialog opens without blocking, so QTRY waits for it to appear.
        QTRY_VERIFY(probe.fdialog() && probe.fdialog()->isVisible());
        QVERIFY(!probe.help_dialog()->isVisible());
        // Rejecting closes it, after which the probe reports no font dialog.
        probe.fdialog()->reject();
        QTRY_VERIFY(!probe.fdialog());

        // The dialog took the activation; the window must be active again for its Help key
        // shortcut to fire.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QTest::keyClick(w.get(), Qt::Key_Help);
        QTRY_VERIFY(probe.help_dialog()->isVisible());
    }

    // Triggers each Help entry and checks which dialog or box it reached; the recorder answers No
    // to both questions, so neither the defaults nor the uninstall entry goes further than asking.
    void helpMenuEntriesReachTheirHandlers()
    {
        const WindowProbe probe(*w);
        const QString help = QStringLiteral("&Help");
        findMenuEntry(*w, help, QStringLiteral("&Help"))->trigger();
        QTRY_VERIFY(probe.help_dialog()->isVisible());
        clickButton(probe.help_dialog(), QDialogButtonBox::Ok);
        // The help dialog still exists after OK, only hidden.
        QVERIFY(!probe.help_dialog()->isVisible());

        QString title;
        // Armed before the trigger, which waits on the About box until the timer closes it.
        closeNextModalBox(&title);
        findMenuEntry(*w, help, QStringLiteral("&About Keyloom"))->trigger();
        // The About box's title carries the release from the identity, so the check follows any
        // change of it.
        QCOMPARE(title, QStringLiteral("About Keyloom v") + keyloom::identity()._release);

        closeNextModalBox(&title);
        findMenuEntry(*w, help, QStringLiteral("About &Qt"))->trigger();
        QCOMPARE(title, QStringLiteral("About Qt"));

        // Installed after the About boxes, so only the two questions are recorded.
        QuestionRecorder questions(QMessageBox::No);
        findMenuEntry(*w, help, QStringLiteral("Set Keyloom settings to factory defaults. . ."))->trigger();
        QCOMPARE(questions.texts.size(), 1);
        QVERIFY(questions.texts.at(0).startsWith(QStringLiteral("Do you want to change all Keyloom settings")));

        findMenuEntry(*w, help, QStringLiteral("Uninstall Keyloom. . ."))->trigger();
        // Uninstall's question is the second recorded text; the check allows more questions after
        // it.
        QVERIFY(questions.texts.size() >= 2);
        QVERIFY(questions.texts.at(1).contains(QStringLiteral("Do you want to remove Keyloom from this computer?")));
    }

    // Checks that the window's visible texts go through QTranslator under the context MainWindow,
    // while a text from elsewhere, the search's error message, passes unchanged.
    void windowTextsPassThroughTranslation()
    {
        // The old window is destroyed first because its texts were set at construction; the
        // translator must be installed before the new window is built.
        w.reset();
        PrefixTranslator translator;
        QVERIFY(QCoreApplication::installTranslator(&translator));
        // Declared after translator, the guard is destroyed first, so the translator is removed
        // before it dies, even when a failing check returns early.
        const auto uninstall = qScopeGuard([&translator] { QCoreApplication::removeTranslator(&translator); });
        w = std::make_unique<MainWindow>();
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        const WindowProbe probe(*w);

        // Menus and entries are found by their translated texts; the marker stays where the source
        // text has it.
        QAction *quit = findMenuEntry(*w, QStringLiteral("XX &File"), QStringLiteral("XX &Quit"));
        QVERIFY(quit);
        QCOMPARE(quit->text(), QStringLiteral("XX &Quit"));
        QCOMPARE(quit->statusTip(), QStringLiteral("XX Close the Keyloom application"));
        QCOMPARE(w->menuBar()->actions().at(0)->menu()->title(), QStringLiteral("XX &File"));

        findMenuEntry(*w, QStringLiteral("XX &Edit"), QStringLiteral("XX Change Fon&t..."))->trigger();
        QTRY_VERIFY(probe.fdialog() && probe.fdialog()->isVisible());
        QCOMPARE(probe.fdialog()->windowTitle(), QStringLiteral("XX Change Keyloom Font"));
        probe.fdialog()->reject();
        QTRY_VERIFY(!probe.fdialog());

        {
            QuestionRecorder questions(QMessageBox::No);
            findMenuEntry(*w, QStringLiteral("XX &Help"),
                          QStringLiteral("XX Set Keyloom settings to factory defaults. . ."))
                ->trigger();
            // Comparing the whole list proves the question was asked once and fully translated.
            QCOMPARE(questions.texts,
                     QStringList{QStringLiteral(
                         "XX Do you want to change all Keyloom settings to their factory default values?")});
        }

        // A search that fails reports its message through the window's error box.
        BoxRecorder boxes;
        // Emitted directly, as a failed search would; the box's title and its "Error:" label are
        // translated, the message itself is not.
        emit w->error_ready(QStringLiteral("Cannot read X"));
        QCOMPARE(boxes.titles, QStringList{QStringLiteral("XX Keyloom Error")});
        QCOMPARE(boxes.texts, QStringList{QStringLiteral("<b>XX Error:</b><br>Cannot read X")});

        // The Go button's label is translated where it is set and where a
        // click reads it back: a search starts, counts and stops as usual.
        // With two extra letters the large list gives millions of lines for
        // this number, which keeps the worker busy for seconds.
        QCOMPARE(w->goButton->text(), QStringLiteral("XX Go"));
        w->checkBoxLargeDict->setChecked(true);
        w->addLettersSpinBox->setValue(2);
        w->comboBox->lineEdit()->setText(QStringLiteral("6666666666"));
        QTest::mouseClick(w->goButton, Qt::LeftButton);
        // Right after the click the list holds only the translated progress row, and the button
        // shows the translated Stop label.
        QCOMPARE(w->listWidget->count(), 1);
        QCOMPARE(w->listWidget->item(0)->text(), QStringLiteral("XX Working - words found: 0"));
        QCOMPARE(w->goButton->text(), QStringLiteral("XX Stop"));
        // At least one comma group is required, so the count must reach 1,000 and carry
        // separators, e.g. "XX Working - words found: 12,345".
        const QRegularExpression counted(QStringLiteral("^XX Working - words found: \\d{1,3}(,\\d{3})+$"));
        QTRY_VERIFY_WITH_TIMEOUT(w->listWidget->count() == 1
                                     && counted.match(w->listWidget->item(0)->text()).hasMatch(),
                                 30000);
        // This click reads the button's translated label back, and "XX Stop" must be taken as Stop
        // for the search to stop.
        QTest::mouseClick(w->goButton, Qt::LeftButton);
        QCOMPARE(w->goButton->text(), QStringLiteral("XX Stopping..."));
        // The button returns to its Go label and is enabled again only once the search has
        // stopped.
        QTRY_VERIFY_WITH_TIMEOUT(w->goButton->text() == QLatin1String("XX Go") && w->goButton->isEnabled(), 30000);
        // Only the box of the emitted error exists: stopping showed none, and no exit status was
        // recorded.
        QCOMPARE(boxes.titles.size(), 1);
        QVERIFY(boxes.exitStatuses.isEmpty());
    }

    // Reaches the Edit, context and File entries through their actions' trigger and checks each
    // effect.
    void editAndFileEntriesReachTheirHandlers()
    {
        QLineEdit *number = w->comboBox->lineEdit();
        w->comboBox->addItems({QStringLiteral("2280"), QStringLiteral("5550")});
        // Clear History empties the combo box's stored numbers.
        findMenuEntry(*w, QStringLiteral("&Edit"), QStringLiteral("Clear History"))->trigger();
        QCOMPARE(w->comboBox->count(), 0);

        QApplication::clipboard()->setText(QStringLiteral("(228)-0"));
        number->clear();
        // Paste writes the clipboard text into the emptied field unchanged, punctuation included.
        findEntry(number, QStringLiteral("Paste"))->trigger();
        QCOMPARE(number->text(), QStringLiteral("(228)-0"));

        w->listWidget->addItems({QStringLiteral("CAT-0"), QStringLiteral("BAT-0")});
        // Select All acts on the widget that has the focus: the list's own
        // context menu is opened over the list.
        w->listWidget->setFocus();
        QTRY_VERIFY(w->listWidget->hasFocus());
        findEntry(w->listWidget, QStringLiteral("Select All"))->trigger();
        QCOMPARE(w->listWidget->selectedItems().size(), 2);
        findEntry(w->listWidget, QStringLiteral("Copy"))->trigger();
        // Copy puts each selected row on its own line in list order, each ending with a line feed:
        // "CAT-0\nBAT-0\n".
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("CAT-0\nBAT-0\n"));

        // Quit hides the window and the probe reports it closing; the object itself lives on until
        // cleanup resets w.
        findMenuEntry(*w, QStringLiteral("&File"), QStringLiteral("&Quit"))->trigger();
        QVERIFY(!w->isVisible());
        QVERIFY(WindowProbe(*w).closing());
    }
};

KEYLOOM_TEST_MAIN(TestMenus)
#include "tst_menus.moc"
