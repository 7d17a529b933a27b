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
using keyloom::test::LogTail;

namespace {

const QString kUntouched = QStringLiteral("clipboard before");

void fillList(MainWindow &w)
{
    w.listWidget->addItems({QStringLiteral("ACT-0"), QStringLiteral("CAT-0"), QStringLiteral("BAT-0")});
}


} // namespace

class TestWindowClipboard : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<MainWindow> w;

private slots:
    void init()
    {
        w = std::make_unique<MainWindow>();
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QApplication::clipboard()->setText(kUntouched);
    }
    void cleanup() { w.reset(); }

    void copyTakesRowsOrTheFieldSelection_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QList<int>>("selectedRows");
        QTest::addColumn<QString>("expected");

        QTest::newRow("two rows") << "list" << QList<int>{1, 2} << "CAT-0\nBAT-0\n";
        QTest::newRow("one row") << "list" << QList<int>{1} << "CAT-0";
        QTest::newRow("list without selection") << "list" << QList<int>{} << kUntouched;
        QTest::newRow("field selection") << "field" << QList<int>{1} << "228";
        QTest::newRow("field without selection") << "field" << QList<int>{} << kUntouched;
    }

    void copyTakesRowsOrTheFieldSelection()
    {
        QFETCH(QString, focus);
        QFETCH(QList<int>, selectedRows);
        QFETCH(QString, expected);

        fillList(*w);
        w->lineEdit->setText(QStringLiteral("2280"));
        if (focus == QLatin1String("list")) {
            for (int row : selectedRows)
                w->listWidget->item(row)->setSelected(true);
            w->listWidget->setFocus();
            w->lineEdit->setSelection(0, 3);
        } else {
            w->lineEdit->setFocus();
            if (!selectedRows.isEmpty())
                w->lineEdit->setSelection(0, 3);
            else
                w->lineEdit->deselect();
        }
        QTRY_VERIFY(focus == QLatin1String("list") ? w->listWidget->hasFocus() : w->lineEdit->hasFocus());
        w->copy_act->setEnabled(true);
        w->copy_act->trigger();
        QCOMPARE(QApplication::clipboard()->text(), expected);
    }

    void doubleClickCopiesOneRow()
    {
        fillList(*w);
        w->listWidget->item(0)->setSelected(true);
        w->listWidget->item(2)->setSelected(true);
        emit w->listWidget->itemDoubleClicked(w->listWidget->item(1));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("CAT-0"));
    }

    void copyActionsFollowTheSelection()
    {
        fillList(*w);
        QVERIFY(!w->copy_act->isEnabled());
        w->listWidget->item(0)->setSelected(true);
        QVERIFY(w->copy_act->isEnabled());
        QVERIFY(w->context_copy_act->isEnabled());
        w->listWidget->clearSelection();
        QVERIFY(!w->copy_act->isEnabled());
        QVERIFY(!w->context_copy_act->isEnabled());

        w->lineEdit->setText(QStringLiteral("2280"));
        w->lineEdit->selectAll();
        QVERIFY(w->copy_act->isEnabled());
        w->lineEdit->deselect();
        QVERIFY(!w->copy_act->isEnabled());
    }

    void pasteActionFollowsTheClipboard()
    {
        QApplication::clipboard()->clear();
        QVERIFY(!w->paste_lineEdit_act->isEnabled());
        QApplication::clipboard()->setText(QStringLiteral("555"));
        QVERIFY(w->paste_lineEdit_act->isEnabled());
        QApplication::clipboard()->setImage(QImage(4, 4, QImage::Format_RGB32));
        QVERIFY(!w->paste_lineEdit_act->isEnabled());
    }

    void editPasteFillsTheFieldWhileTheListHasFocus()
    {
        fillList(*w);
        w->lineEdit->setText(QStringLiteral("12"));
        w->listWidget->setFocus();
        QApplication::clipboard()->setText(QStringLiteral("(34) 5x"));
        w->paste_lineEdit_act->trigger();
        QCOMPARE(w->lineEdit->text(), QStringLiteral("12(34)5"));
    }

    void selectAllFollowsTheFocus()
    {
        fillList(*w);
        w->lineEdit->setText(QStringLiteral("2280"));
        w->listWidget->setFocus();
        QTRY_VERIFY(w->listWidget->hasFocus());
        w->selectAll_act->trigger();
        QCOMPARE(w->listWidget->selectedItems().size(), 3);
        QVERIFY(w->copy_act->isEnabled());

        w->listWidget->clearSelection();
        w->lineEdit->setFocus();
        QTRY_VERIFY(w->lineEdit->hasFocus());
        w->selectAll_act->trigger();
        QCOMPARE(w->lineEdit->selectedText(), QStringLiteral("2280"));
        QCOMPARE(w->listWidget->selectedItems().size(), 0);
    }

    void clearHistoryEmptiesTheComboBox()
    {
        w->comboBox->addItems({QStringLiteral("2280"), QStringLiteral("1234")});
        w->clear_history_act->trigger();
        QCOMPARE(w->comboBox->count(), 0);
    }

    void unreadableWordListIsReportedAndGivesNoWords()
    {
        BoxRecorder boxes;
        const LogTail log;
        const QString missing = QDir::temp().filePath(QStringLiteral("no-such-folder/list.txt.xz"));
        const auto words = w->read_words(missing);
        QVERIFY(words && words->empty());
        QCOMPARE(boxes.texts.size(), 1);
        const QString message = QStringLiteral("Cannot open or cannot read word list file<br>\"") + missing
                                + QStringLiteral("\".<br>Reason: ");
        QVERIFY2(boxes.texts.first().startsWith(QStringLiteral("<b>Error:</b><br>") + message),
                 qPrintable(boxes.texts.first()));
        QVERIFY(log.text().contains(QStringLiteral("Keyloom: ") + message));
        QVERIFY(boxes.exitStatuses.isEmpty());
    }

    void errorReporterLogsShowsAndMayEnd()
    {
        BoxRecorder boxes;
        const LogTail log;
        w->show_error(QStringLiteral("Cannot read X<br>twice"));
        QCOMPARE(boxes.titles, QStringList{QStringLiteral("Keyloom Error")});
        QCOMPARE(boxes.texts, QStringList{QStringLiteral("<b>Error:</b><br>Cannot read X<br>twice")});
        QVERIFY(boxes.exitStatuses.isEmpty());

        const QString dashes(79, QLatin1Char('-'));
        const QStringList lines = log.text().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 5);
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d ERROR $"))
                    .match(lines[0]).hasMatch());
        QCOMPARE(lines[1], dashes);
        QCOMPARE(lines[2], QStringLiteral("Keyloom: Cannot read X<br>twice"));
        QCOMPARE(lines[3], dashes);
        QCOMPARE(lines[4], QString());

        w->show_error(QStringLiteral("fatal"), true);
        QCOMPARE(boxes.texts.last(),
                 QStringLiteral("<b>Error:</b><br>fatal<br><br>Click Ok to close Keyloom."));
        QCOMPARE(boxes.exitStatuses, QList<int>{1});
    }

    void errorBoxShownWhenTheLogIsAPipeNobodyReads()
    {
        const QString logfile = keyloom::identity().logfile;
        const QString aside = logfile + QStringLiteral(".aside");
        const bool hadLog = QFile::exists(logfile);
        QVERIFY(!hadLog || QFile::rename(logfile, aside));
        QCOMPARE(::mkfifo(QFile::encodeName(logfile).constData(), 0600), 0);

        BoxRecorder boxes;
        keyloom::test::StderrCapture capture;
        w->show_error(QStringLiteral("Cannot read X"));
        const QByteArray diagnostics = capture.text();
        const bool removed = QFile::remove(logfile);
        const bool restored = !hadLog || QFile::rename(aside, logfile);

        QVERIFY(removed);
        QVERIFY(restored);
        QCOMPARE(boxes.titles, QStringList{QStringLiteral("Keyloom Error")});
        QCOMPARE(boxes.texts, QStringList{QStringLiteral("<b>Error:</b><br>Cannot read X")});
        QCOMPARE(diagnostics, QByteArray("Keyloom: log entry lost, cannot write \"") + QFile::encodeName(logfile)
                                  + QByteArray("\": Not a regular file\n"));
    }
};

KEYLOOM_TEST_MAIN(TestWindowClipboard)
#include "tst_windowclipboard.moc"
