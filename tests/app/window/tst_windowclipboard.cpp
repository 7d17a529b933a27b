// Copy, paste, select all and the error reporter of the real window.

#include "../base/stderrcapture.h"
#include "testmain.h"
#include "windowfixture.h"

#include "app/base/identity.h"
#include "app/numberfield/pasteawarelineedit.h"

#include <QAction>
#include <QClipboard>
#include <QListWidget>

#include <sys/stat.h>

using keyloom::test::BoxRecorder;
using keyloom::test::findEntry;
using keyloom::test::findMenuEntry;
using keyloom::test::LogTail;
using keyloom::test::OutcomeCounter;
using keyloom::test::WindowProbe;

namespace {

// The clipboard text that init sets before each test, so a data row can expect it back when
// copying must leave the clipboard alone.
const QString kUntouched = QStringLiteral("clipboard before");
// Milliseconds to wait for an outcome, which comes from work on the pool's thread rather than at
// once.
constexpr int kTimeout = 30000;

// Looks up an action of the window's Edit menu by its exact text, mnemonic ampersand included, so
// "&Copy" and "Copy" are different lookups.
QAction *editEntry(const MainWindow &w, const QString &text)
{
    return findMenuEntry(w, QStringLiteral("&Edit"), text);
}

void fillList(MainWindow &w)
{
    // Rows 0 to 2 get these texts, which the tests below expect back by index, e.g. rows {1, 2}
    // copy "CAT-0" and "BAT-0".
    w.listWidget->addItems({QStringLiteral("ACT-0"), QStringLiteral("CAT-0"), QStringLiteral("BAT-0")});
}

} // namespace

class TestWindowClipboard : public QObject
{
    Q_OBJECT

private:
    keyloom::test::FixtureWordLists lists;
    std::unique_ptr<MainWindow> w;
    // Points at the line edit inside w's combo box, so cleanup clears it before w is destroyed.
    QLineEdit *field = nullptr;

private slots:
    void init()
    {
        // Each test gets a fresh, shown and active window, and the clipboard is reset to
        // kUntouched after the window exists.
        w = std::make_unique<MainWindow>();
        field = w->comboBox->lineEdit();
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QApplication::clipboard()->setText(kUntouched);
    }
    void cleanup()
    {
        field = nullptr;
        w.reset();
    }

    void copyTakesRowsOrTheFieldSelection_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QList<int>>("selectedRows");
        QTest::addColumn<QString>("expected");

        // Several rows are expected one per line, each with its newline, while a single row is
        // expected without one.
        QTest::newRow("two rows") << "list" << QList<int>{1, 2} << "CAT-0\nBAT-0\n";
        QTest::newRow("one row") << "list" << QList<int>{1} << "CAT-0";
        QTest::newRow("list without selection") << "list" << QList<int>{} << kUntouched;
        // Selection (0, 3) of "2280" covers the first three characters, hence "228".
        QTest::newRow("field selection") << "field" << QList<int>{1} << "228";
        QTest::newRow("field without selection") << "field" << QList<int>{} << kUntouched;
    }

    void copyTakesRowsOrTheFieldSelection()
    {
        QFETCH(QString, focus);
        QFETCH(QList<int>, selectedRows);
        QFETCH(QString, expected);

        fillList(*w);
        field->setText(QStringLiteral("2280"));
        if (focus == QLatin1String("list")) {
            for (int row : selectedRows)
                w->listWidget->item(row)->setSelected(true);
            w->listWidget->setFocus();
            // The field also gets a selection while the list has focus, so the list rows must win
            // over it.
            field->setSelection(0, 3);
        } else {
            field->setFocus();
            if (!selectedRows.isEmpty())
                field->setSelection(0, 3);
            else
                field->deselect();
        }
        // Focus changes arrive through the event loop, so the test polls until the intended widget
        // has it.
        QTRY_VERIFY(focus == QLatin1String("list") ? w->listWidget->hasFocus() : field->hasFocus());
        // Also without a selection, where the user finds it disabled.
        QAction *copy = editEntry(*w, QStringLiteral("&Copy"));
        // QAction::trigger does nothing on a disabled action, so the action is enabled by hand to
        // reach its handler in the rows without a selection.
        copy->setEnabled(true);
        copy->trigger();
        QCOMPARE(QApplication::clipboard()->text(), expected);
    }

    void doubleClickCopiesOneRow()
    {
        fillList(*w);
        w->listWidget->item(0)->setSelected(true);
        w->listWidget->item(2)->setSelected(true);
        // Rows 0 and 2 stay selected while row 1 is double-clicked, so only the clicked row, not
        // the selection, must reach the clipboard.
        emit w->listWidget->itemDoubleClicked(w->listWidget->item(1));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("CAT-0"));
    }

    void copyActionsFollowTheSelection()
    {
        const QAction *copy = editEntry(*w, QStringLiteral("&Copy"));
        const QAction *contextCopy = findEntry(w->listWidget, QStringLiteral("Copy"));
        fillList(*w);
        // Copy starts disabled because the window begins with nothing selected, although the list
        // is filled.
        QVERIFY(!copy->isEnabled());
        w->listWidget->item(0)->setSelected(true);
        QVERIFY(copy->isEnabled());
        QVERIFY(contextCopy->isEnabled());
        w->listWidget->clearSelection();
        QVERIFY(!copy->isEnabled());
        QVERIFY(!contextCopy->isEnabled());

        field->setText(QStringLiteral("2280"));
        field->selectAll();
        QVERIFY(copy->isEnabled());
        field->deselect();
        QVERIFY(!copy->isEnabled());
    }

    void pasteActionFollowsTheClipboard()
    {
        const QAction *paste = editEntry(*w, QStringLiteral("Paste"));
        // Paste is expected enabled only while the clipboard holds text; setting an image replaces
        // the text and must disable it again.
        QApplication::clipboard()->clear();
        QVERIFY(!paste->isEnabled());
        QApplication::clipboard()->setText(QStringLiteral("555"));
        QVERIFY(paste->isEnabled());
        QApplication::clipboard()->setImage(QImage(4, 4, QImage::Format_RGB32));
        QVERIFY(!paste->isEnabled());
    }

    void editPasteFillsTheFieldWhileTheListHasFocus()
    {
        fillList(*w);
        field->setText(QStringLiteral("12"));
        w->listWidget->setFocus();
        // The field holds "12" with its cursor at the end, so the pasted "(34) 5x" is expected to
        // lose its space and letter and land after "12".
        QApplication::clipboard()->setText(QStringLiteral("(34) 5x"));
        editEntry(*w, QStringLiteral("Paste"))->trigger();
        QCOMPARE(field->text(), QStringLiteral("12(34)5"));
    }

    void selectAllFollowsTheFocus()
    {
        fillList(*w);
        field->setText(QStringLiteral("2280"));
        w->listWidget->setFocus();
        QTRY_VERIFY(w->listWidget->hasFocus());
        editEntry(*w, QStringLiteral("Select &All"))->trigger();
        // All three rows become selected when the list has focus, and Copy follows that selection.
        QCOMPARE(w->listWidget->selectedItems().size(), 3);
        QVERIFY(editEntry(*w, QStringLiteral("&Copy"))->isEnabled());

        w->listWidget->clearSelection();
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        // With the field focused, Select All selects its text instead; the list was cleared first,
        // so the list count of 0 shows the action did not select rows as well.
        editEntry(*w, QStringLiteral("Select &All"))->trigger();
        QCOMPARE(field->selectedText(), QStringLiteral("2280"));
        QCOMPARE(w->listWidget->selectedItems().size(), 0);
    }

    void clearHistoryEmptiesTheComboBox()
    {
        w->comboBox->addItems({QStringLiteral("2280"), QStringLiteral("1234")});
        editEntry(*w, QStringLiteral("Clear History"))->trigger();
        QCOMPARE(w->comboBox->count(), 0);
    }

    void unreadableWordListIsReportedAndGivesNoWords()
    {
        BoxRecorder boxes;
        const LogTail log;
        const QString missing = QDir::temp().filePath(QStringLiteral("no-such-folder/list.txt.xz"));
        // The missing path is in force only while `unread` is built, and the fixture lists are put
        // back at once so later windows load normally.
        keyloom::seams::setWindowWordLists(keyloom::seams::WindowWordLists{missing, lists.largePath()});
        const MainWindow unread;
        keyloom::seams::setWindowWordLists(keyloom::seams::WindowWordLists{lists.smallPath(), lists.largePath()});
        const keyloom::WordSet *words = WindowProbe(unread).small_words();
        // A failed load still leaves a word set, empty rather than null.
        QVERIFY(words && words->empty());
        QCOMPARE(boxes.texts.size(), 1);
        // Only the start is compared, because the reason that follows comes from the system.
        const QString message = QStringLiteral("Cannot open or cannot read word list file<br>\"") + missing
                                + QStringLiteral("\".<br>Reason: ");
        QVERIFY2(boxes.texts.first().startsWith(QStringLiteral("<b>Error:</b><br>") + message),
                 qPrintable(boxes.texts.first()));
        QVERIFY(log.text().contains(QStringLiteral("Keyloom: ") + message));
        // A failed word list is reported but must not end the program.
        QVERIFY(boxes.exitStatuses.isEmpty());
    }

    void errorReporterLogsShowsAndMayEnd()
    {
        BoxRecorder boxes;
        const LogTail log;
        // Go with an empty number: the engine's error goes to the reporter.
        const OutcomeCounter outcomes(*w);
        // An empty number makes the engine report an error, which must reach the reporter once as
        // a box and once in the log.
        field->clear();
        QTest::mouseClick(w->goButton, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(outcomes.count(), 1, kTimeout);
        QTRY_COMPARE(boxes.texts.size(), 1);
        QCOMPARE(boxes.titles, QStringList{QStringLiteral("Keyloom Error")});
        QCOMPARE(boxes.texts, QStringList{QStringLiteral("<b>Error:</b><br>PhoneNumber must contain 2-10 digits")});
        QVERIFY(boxes.exitStatuses.isEmpty());

        const QString dashes(79, QLatin1Char('-'));
        const QStringList lines = log.text().split(QLatin1Char('\n'));
        // The new log text is one entry: a timestamp line ending in "ERROR " with its trailing
        // space, a rule of 79 dashes, the message, a second rule, and an empty last piece because
        // the entry ends with a newline.
        QCOMPARE(lines.size(), 5);
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d ERROR $"))
                    .match(lines[0]).hasMatch());
        QCOMPARE(lines[1], dashes);
        QCOMPARE(lines[2], QStringLiteral("Keyloom: PhoneNumber must contain 2-10 digits"));
        QCOMPARE(lines[3], dashes);
        QCOMPARE(lines[4], QString());

        // A Go button that reads neither Go nor Stop ends the program.
        w->goButton->setText(QStringLiteral("Run"));
        // The box text ends by asking the user to close, and the recorder takes exit status 1
        // instead of the test program ending.
        QTest::mouseClick(w->goButton, Qt::LeftButton);
        QCOMPARE(boxes.texts.last(), QStringLiteral("<b>Error:</b><br>goButton text \"Run\" is neither Go nor "
                                                    "Stop.<br><br>Click Ok to close Keyloom."));
        QCOMPARE(boxes.exitStatuses, QList<int>{1});
    }

    void errorBoxShownWhenTheLogIsAPipeNobodyReads()
    {
        const QString logfile = keyloom::identity().logfile;
        const QString aside = logfile + QStringLiteral(".aside");
        const bool hadLog = QFile::exists(logfile);
        // Any existing log is moved aside so a FIFO can take its path; nothing reads the FIFO.
        QVERIFY(!hadLog || QFile::rename(logfile, aside));
        QCOMPARE(::mkfifo(QFile::encodeName(logfile).constData(), 0600), 0);

        BoxRecorder boxes;
        const OutcomeCounter outcomes(*w);
        keyloom::test::StderrCapture capture;
        field->clear();
        QTest::mouseClick(w->goButton, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(outcomes.count(), 1, kTimeout);
        QTRY_COMPARE(boxes.texts.size(), 1);
        // Diagnostics are taken and the FIFO removed before any check, because a failing QVERIFY
        // returns at once and would leave the FIFO in place of the log.
        const QByteArray diagnostics = capture.text();
        const bool removed = QFile::remove(logfile);
        const bool restored = !hadLog || QFile::rename(aside, logfile);

        QVERIFY(removed);
        QVERIFY(restored);
        QCOMPARE(boxes.titles, QStringList{QStringLiteral("Keyloom Error")});
        QCOMPARE(boxes.texts, QStringList{QStringLiteral("<b>Error:</b><br>PhoneNumber must contain 2-10 digits")});
        // The lost log entry must be reported on stderr while the box still shows.
        QCOMPARE(diagnostics, QByteArray("Keyloom: log entry lost, cannot write \"") + QFile::encodeName(logfile)
                                  + QByteArray("\": Not a regular file\n"));
    }
};

KEYLOOM_TEST_MAIN(TestWindowClipboard)
#include "tst_windowclipboard.moc"
