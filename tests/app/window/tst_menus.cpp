// The window's actions, its three menus and the result list's context menu:
// what each entry reads and which handler each entry, shortcut and context
// action reaches.

#include "testmain.h"
#include "windowfixture.h"

#include "app/base/identity.h"
#include "app/prefs/simpledialog.h"

#include <QAction>
#include <QClipboard>
#include <QFontDialog>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSettings>
#include <QTranslator>

using keyloom::test::BoxRecorder;

namespace {

/// A menu's or a widget's actions as they read; "|" for a separator.
QStringList entryTexts(const QWidget *widget)
{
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
        keyloom::seams::setQuestionBox([this, answer](QWidget *, const QString &, const QString &text) {
            texts.append(text);
            return answer;
        });
    }
    ~QuestionRecorder() { keyloom::seams::setQuestionBox({}); }
    QuestionRecorder(const QuestionRecorder &) = delete;
    QuestionRecorder &operator=(const QuestionRecorder &) = delete;

    QStringList texts;
};

/// Puts "XX " before every text of the context "MainWindow", and knows no
/// other context: it shows which texts pass through the window's translation.
class PrefixTranslator : public QTranslator
{
public:
    QString translate(const char *context, const char *sourceText, const char * = nullptr, int = -1) const override
    {
        if (qstrcmp(context, "MainWindow") != 0)
            return {};
        return QStringLiteral("XX ") + QString::fromUtf8(sourceText);
    }
    bool isEmpty() const override { return false; }
};

/// Closes the next application-modal box once it is up, remembering its title.
void closeNextModalBox(QString *title)
{
    QTimer::singleShot(0, qApp, [title] {
        QWidget *box = QApplication::activeModalWidget();
        if (!box) {
            closeNextModalBox(title);
            return;
        }
        *title = box->windowTitle();
        box->close();
    });
}

} // namespace

class TestMenus : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<MainWindow> w;

    QAction *action(const QString &field) const
    {
        const QHash<QString, QAction *> actions{
            {QStringLiteral("exit_act"), w->exit_act},
            {QStringLiteral("copy_act"), w->copy_act},
            {QStringLiteral("paste_lineEdit_act"), w->paste_lineEdit_act},
            {QStringLiteral("selectAll_act"), w->selectAll_act},
            {QStringLiteral("clear_history_act"), w->clear_history_act},
            {QStringLiteral("font_act"), w->font_act},
            {QStringLiteral("help_act"), w->help_act},
            {QStringLiteral("about_act"), w->about_act},
            {QStringLiteral("about_qt_act"), w->about_qt_act},
            {QStringLiteral("default_settings_act"), w->default_settings_act},
            {QStringLiteral("uninstall_qt_act"), w->uninstall_qt_act},
        };
        return actions.value(field);
    }

private slots:
    void initTestCase()
    {
        keyloom::nameApplication();
    }

    void init()
    {
        QSettings().clear();
        w = std::make_unique<MainWindow>();
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
    }
    void cleanup() { w.reset(); }

    void menusReadInOrder()
    {
        const QList<QAction *> bar = w->menuBar()->actions();
        QCOMPARE(bar.size(), 3);
        QCOMPARE(bar.at(0)->menu(), w->fileMenu);
        QCOMPARE(bar.at(1)->menu(), w->editMenu);
        QCOMPARE(bar.at(2)->menu(), w->helpMenu);
        QCOMPARE(w->fileMenu->title(), QStringLiteral("&File"));
        QCOMPARE(w->editMenu->title(), QStringLiteral("&Edit"));
        QCOMPARE(w->helpMenu->title(), QStringLiteral("&Help"));

        QCOMPARE(entryTexts(w->fileMenu), QStringList{QStringLiteral("&Quit")});
        QCOMPARE(entryTexts(w->editMenu),
                 (QStringList{"Select &All", "&Copy", "Paste", "Change Fon&t...", "|", "Clear History"}));
        QCOMPARE(entryTexts(w->helpMenu),
                 (QStringList{"&Help", "&About Keyloom", "About &Qt",
                              "Set Keyloom settings to factory defaults. . .", "Uninstall Keyloom. . ."}));

        QCOMPARE(entryTexts(w->listWidget), (QStringList{"Select All", "Copy"}));
        QCOMPARE(w->listWidget->contextMenuPolicy(), Qt::ActionsContextMenu);
        QVERIFY(w->lineEdit->actions().contains(w->context_paste_act));
    }

    void actionsCarryTheirTexts_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QKeySequence>("shortcut");
        QTest::addColumn<QString>("statusTip");
        QTest::addColumn<QString>("toolTip");

        // An action without a tool tip of its own shows its text without
        // the mnemonic marker.
        QTest::newRow("quit") << "exit_act" << QKeySequence(Qt::Key_Exit)
                              << "Close the Keyloom application" << "Quit";
        QTest::newRow("copy") << "copy_act" << QKeySequence(QStringLiteral("Ctrl+C"))
                              << "Copy the selected items in the list to the clipboard"
                              << "Copy the selected items in\nthe list to the clipboard";
        QTest::newRow("paste") << "paste_lineEdit_act" << QKeySequence(QStringLiteral("Ctrl+V"))
                               << "Paste the clipboard contents" << "Paste the clipboard contents";
        QTest::newRow("select all") << "selectAll_act" << QKeySequence(QStringLiteral("Ctrl+A"))
                                    << "Selects all items in the list" << "Selects all items in the list";
        QTest::newRow("clear history") << "clear_history_act" << QKeySequence()
                                       << "Clear the user's past & current entries" << "Clear History";
        QTest::newRow("font") << "font_act" << QKeySequence(QStringLiteral("Ctrl+T"))
                              << "Set a font family, style and point size" << "Change Font";
        QTest::newRow("help") << "help_act" << QKeySequence(Qt::Key_Help) << "Show Keyloom's Help box"
                              << "Help";
        QTest::newRow("about") << "about_act" << QKeySequence() << "Show Keyloom's About box"
                               << "About Keyloom";
        QTest::newRow("about qt") << "about_qt_act" << QKeySequence() << "Show the Qt toolkit's About box"
                                  << "About Qt";
        QTest::newRow("defaults") << "default_settings_act" << QKeySequence() << "Set to defaults"
                                  << "set to defaults";
        QTest::newRow("uninstall") << "uninstall_qt_act" << QKeySequence() << "Uninstall Keyloom"
                                   << "Uninstall Keyloom";
    }

    void actionsCarryTheirTexts()
    {
        QFETCH(QString, field);
        QFETCH(QKeySequence, shortcut);
        QFETCH(QString, statusTip);
        QFETCH(QString, toolTip);

        QAction *a = action(field);
        QVERIFY(a);
        QCOMPARE(a->parent(), w.get());
        QCOMPARE(a->shortcut(), shortcut);
        QCOMPARE(a->shortcutContext(), Qt::WindowShortcut);
        QCOMPARE(a->statusTip(), statusTip);
        QCOMPARE(a->toolTip(), toolTip);
    }

    void copyFollowsTheSelection()
    {
        QVERIFY(!w->copy_act->isEnabled());
        w->listWidget->addItems({QStringLiteral("CAT-0"), QStringLiteral("BAT-0")});
        w->listWidget->item(1)->setSelected(true);
        QVERIFY(w->copy_act->isEnabled());
        QVERIFY(w->context_copy_act->isEnabled());
        w->listWidget->clearSelection();
        QVERIFY(!w->copy_act->isEnabled());
    }

    void shortcutsReachTheirHandlers()
    {
        w->listWidget->addItems({QStringLiteral("CAT-0"), QStringLiteral("BAT-0")});
        w->listWidget->setFocus();
        QTRY_VERIFY(w->listWidget->hasFocus());
        QTest::keyClick(w.get(), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(w->listWidget->selectedItems().size(), 2);

        // Ctrl+T opens the font dialog and nothing else.
        QTest::keyClick(w.get(), Qt::Key_T, Qt::ControlModifier);
        QTRY_VERIFY(w->fdialog && w->fdialog->isVisible());
        QVERIFY(!w->help_dialog->isVisible());
        w->fdialog->reject();
        QTRY_VERIFY(!w->fdialog);

        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QTest::keyClick(w.get(), Qt::Key_Help);
        QTRY_VERIFY(w->help_dialog->isVisible());
    }

    void helpMenuEntriesReachTheirHandlers()
    {
        w->help_act->trigger();
        QTRY_VERIFY(w->help_dialog->isVisible());
        w->help_dialog->accept();

        QString title;
        closeNextModalBox(&title);
        w->about_act->trigger();
        QCOMPARE(title, QStringLiteral("About Keyloom v") + keyloom::identity()._release);

        closeNextModalBox(&title);
        w->about_qt_act->trigger();
        QCOMPARE(title, QStringLiteral("About Qt"));

        QuestionRecorder questions(QMessageBox::No);
        w->default_settings_act->trigger();
        QCOMPARE(questions.texts.size(), 1);
        QVERIFY(questions.texts.at(0).startsWith(QStringLiteral("Do you want to change all Keyloom settings")));

        w->uninstall_qt_act->trigger();
        QVERIFY(questions.texts.size() >= 2);
        QVERIFY(questions.texts.at(1).contains(QStringLiteral("Do you want to remove Keyloom from this computer?")));
    }

    void windowTextsPassThroughTranslation()
    {
        w.reset();
        PrefixTranslator translator;
        QVERIFY(QCoreApplication::installTranslator(&translator));
        const auto uninstall = qScopeGuard([&translator] { QCoreApplication::removeTranslator(&translator); });
        w = std::make_unique<MainWindow>();
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));

        QCOMPARE(w->exit_act->text(), QStringLiteral("XX &Quit"));
        QCOMPARE(w->exit_act->statusTip(), QStringLiteral("XX Close the Keyloom application"));
        QCOMPARE(w->fileMenu->title(), QStringLiteral("XX &File"));

        w->font_act->trigger();
        QTRY_VERIFY(w->fdialog && w->fdialog->isVisible());
        QCOMPARE(w->fdialog->windowTitle(), QStringLiteral("XX Change Keyloom Font"));
        w->fdialog->reject();
        QTRY_VERIFY(!w->fdialog);

        {
            QuestionRecorder questions(QMessageBox::No);
            w->default_settings_act->trigger();
            QCOMPARE(questions.texts,
                     QStringList{QStringLiteral(
                         "XX Do you want to change all Keyloom settings to their factory default values?")});
        }

        BoxRecorder boxes;
        w->show_error(QStringLiteral("Cannot read X"));
        QCOMPARE(boxes.titles, QStringList{QStringLiteral("XX Keyloom Error")});
        QCOMPARE(boxes.texts, QStringList{QStringLiteral("<b>XX Error:</b><br>Cannot read X")});

        // The Go button's label is translated where it is set and where a
        // click reads it back: a search starts, and stops, as usual.
        QCOMPARE(w->goButton->text(), QStringLiteral("XX Go"));
        w->use_words = keyloom::test::endlessWords();
        w->minLen = 1;
        w->checkBoxWordsOnly->setChecked(true);
        w->lineEdit->setText(QString::fromLatin1(keyloom::test::LONG_SEARCH_NUMBER));
        QTest::mouseClick(w->goButton, Qt::LeftButton);
        const QLatin1String working("XX Working - words found: ");
        QTRY_VERIFY_WITH_TIMEOUT(w->listWidget->count() == 1 && w->listWidget->item(0)->text().startsWith(working)
                                     && w->listWidget->item(0)->text() != working + QLatin1Char('0'),
                                 30000);
        QCOMPARE(w->goButton->text(), QStringLiteral("XX Stop"));
        QTest::mouseClick(w->goButton, Qt::LeftButton);
        QCOMPARE(w->goButton->text(), QStringLiteral("XX Stopping..."));
        QTRY_VERIFY_WITH_TIMEOUT(w->goButton->text() == QLatin1String("XX Go") && w->goButton->isEnabled(), 30000);
        QCOMPARE(boxes.titles.size(), 1);
        QVERIFY(boxes.exitStatuses.isEmpty());
    }

    void editAndFileEntriesReachTheirHandlers()
    {
        w->comboBox->addItems({QStringLiteral("2280"), QStringLiteral("5550")});
        w->clear_history_act->trigger();
        QCOMPARE(w->comboBox->count(), 0);

        QApplication::clipboard()->setText(QStringLiteral("(228)-0"));
        w->lineEdit->clear();
        w->context_paste_act->trigger();
        QCOMPARE(w->lineEdit->text(), QStringLiteral("(228)-0"));

        w->listWidget->addItems({QStringLiteral("CAT-0"), QStringLiteral("BAT-0")});
        // Select All acts on the widget that has the focus: the list's own
        // context menu is opened over the list.
        w->listWidget->setFocus();
        QTRY_VERIFY(w->listWidget->hasFocus());
        w->context_selectAll_act->trigger();
        QCOMPARE(w->listWidget->selectedItems().size(), 2);
        w->context_copy_act->trigger();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("CAT-0\nBAT-0\n"));

        w->exit_act->trigger();
        QVERIFY(!w->isVisible());
        QVERIFY(w->_closing);
    }
};

KEYLOOM_TEST_MAIN(TestMenus)
#include "tst_menus.moc"
