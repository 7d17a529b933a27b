// The road of a search through the real window and the real worker process.

#include "testmain.h"
#include "windowfixture.h"

#include "app/base/identity.h"
#include "app/numberfield/pasteawarelineedit.h"
#include "engine/keypad.h"

#include <QApplication>
#include <QListWidget>
#include <QMenu>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>

using keyloom::test::BoxRecorder;
using keyloom::test::LogTail;
using keyloom::test::OutcomeCounter;
using keyloom::test::endlessWords;
using keyloom::test::isIdle;

namespace {

constexpr int kTimeout = 30000;

QStringList engineLines(const MainWindow &w, const char *number)
{
    QStringList lines;
    for (const std::string &line :
         keyloom::phone_mnemonics(*w.use_words, number, w.minLen, w.wordsOnly, w.add))
        lines.append(QString::fromStdString(line));
    return lines;
}

QStringList rows(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->item(i)->text());
    return texts;
}


/// Starts a search that runs for seconds, and waits until the worker reports
/// placed words.
void startEndlessSearch(MainWindow &w)
{
    w.use_words = endlessWords();
    w.minLen = 1;
    w.checkBoxWordsOnly->setChecked(true);
    w.lineEdit->setText(QString::fromLatin1(keyloom::test::LONG_SEARCH_NUMBER));
    QTest::mouseClick(w.goButton, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(w.listWidget->count() == 1
                                 && w.listWidget->item(0)->text()
                                        != QLatin1String("Working - words found: 0"),
                             kTimeout);
}

} // namespace

class TestSearchControl : public QObject
{
    Q_OBJECT

private slots:

    void constructionLeavesTheWindowIdle()
    {
        MainWindow w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Keyloom v9.32"));
        QCOMPARE(w.minWordLenSpinBox->maximum(), keyloom::MAXDIGITS);
        QCOMPARE(w.addLettersSpinBox->maximum(), keyloom::MAXADD);
        // An empty number field lowers the minimum word length to the spin box's minimum.
        QCOMPARE(w.minWordLenSpinBox->value(), 2);
        QCOMPARE(w.minLen, 2);
        QVERIFY(isIdle(w));
        QCOMPARE(w.goButton->styleSheet(), QStringLiteral("QPushButton { color: forestgreen; }"));
        QCOMPARE(w.goButton->toolTip(), QStringLiteral("Click to find words in the phone number."));
        QCOMPARE(w.progress_timer->interval(), 100);
        QVERIFY(!w.copy_act->isEnabled());
        QCOMPARE(w.listWidget->count(), 0);
        QVERIFY(w.use_words == w.small_words);
        QVERIFY(w.small_words->size() > 100000);
        QVERIFY(w.large_words->size() > w.small_words->size());
    }

    void searchOutcomeIsShown_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("digits");
        QTest::addColumn<QString>("error");

        QTest::newRow("punctuation is dropped") << "(22)8-0" << "2280" << QString();
        QTest::newRow("ten digits") << "7325551234" << "7325551234" << QString();
        QTest::newRow("nothing found") << "1010" << "1010" << QString();
        QTest::newRow("empty field") << "" << "" << "PhoneNumber must contain 2-10 digits";
        QTest::newRow("one digit") << "2" << "2" << "PhoneNumber must contain 2-10 digits";
    }

    void searchOutcomeIsShown()
    {
        QFETCH(QString, field);
        QFETCH(QString, digits);
        QFETCH(QString, error);

        BoxRecorder boxes;
        const LogTail log;
        MainWindow w;
        const OutcomeCounter outcomes(w);
        w.lineEdit->setText(field);
        QTest::mouseClick(w.goButton, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(outcomes.count(), 1, kTimeout);
        QTRY_VERIFY(isIdle(w));
        QCOMPARE(QApplication::overrideCursor(), nullptr);

        if (error.isEmpty()) {
            QStringList expected = engineLines(w, digits.toLatin1().constData());
            if (expected.isEmpty())
                expected = QStringList{QStringLiteral("[nothing found]")};
            QCOMPARE(rows(w.listWidget), expected);
            QVERIFY(boxes.texts.isEmpty());
        } else {
            QCOMPARE(w.listWidget->count(), 0);
            QCOMPARE(boxes.texts, QStringList{QStringLiteral("<b>Error:</b><br>") + error});
            QCOMPARE(boxes.titles, QStringList{QStringLiteral("Keyloom Error")});
            QVERIFY(log.text().contains(QStringLiteral("\nKeyloom: ") + error + QLatin1Char('\n')));
        }
    }

    void searchDisablesInputsUntilItsOutcome()
    {
        BoxRecorder boxes;
        MainWindow w;
        startEndlessSearch(w);

        for (QWidget *input : {static_cast<QWidget *>(w.addLettersSpinBox),
                               static_cast<QWidget *>(w.minWordLenSpinBox),
                               static_cast<QWidget *>(w.lineEdit),
                               static_cast<QWidget *>(w.checkBoxLargeDict)})
            QVERIFY2(!input->isEnabled(), qPrintable(input->objectName()));
        QVERIFY(!w.editMenu->isEnabled());
        QVERIFY(!w.helpMenu->isEnabled());
        QVERIFY(w.fileMenu->isEnabled());
        QVERIFY(w.checkBoxWordsOnly->isEnabled());
        QCOMPARE(w.goButton->text(), QStringLiteral("Stop"));
        QVERIFY(w.goButton->isEnabled());
        QVERIFY(QApplication::overrideCursor());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
        QVERIFY(w.progress_timer->isActive());

        QTest::mouseClick(w.goButton, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(isIdle(w), kTimeout);
        QVERIFY(w.editMenu->isEnabled());
        QVERIFY(w.checkBoxLargeDict->isEnabled());
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }

    void stopAnswersAtOnceAndShowsNothing()
    {
        BoxRecorder boxes;
        const LogTail log;
        MainWindow w;
        startEndlessSearch(w);
        const OutcomeCounter outcomes(w);

        QTest::mouseClick(w.goButton, Qt::LeftButton);
        QCOMPARE(w.listWidget->count(), 0);
        QCOMPARE(w.goButton->text(), QStringLiteral("Stopping..."));
        QCOMPARE(w.goButton->styleSheet(), QStringLiteral("QPushButton { color: coral; }"));
        QVERIFY(!w.goButton->isEnabled());
        QVERIFY(!w.progress_timer->isActive());
        QVERIFY(w.cancel_event->is_set());

        QTRY_VERIFY_WITH_TIMEOUT(isIdle(w), kTimeout);
        // The counter's queued call may come after the window's own.
        QTRY_COMPARE(outcomes.errors, QStringList{QStringLiteral("subprocess canceled")});
        QCOMPARE(outcomes.results, 0);
        QVERIFY(boxes.texts.isEmpty());
        QCOMPARE(w.listWidget->count(), 0);
        QVERIFY(log.text().isEmpty());
    }

    void stopHandledWhileTheSearchStartsEndsIt()
    {
        BoxRecorder boxes;
        MainWindow w;
        const OutcomeCounter outcomes(w);
        w.use_words = endlessWords();
        w.minLen = 1;
        w.checkBoxWordsOnly->setChecked(true);
        w.lineEdit->setText(QString::fromLatin1(keyloom::test::LONG_SEARCH_NUMBER));

        // The second click of a quick double click waits in the queue and
        // runs as Stop while the start lets pending events through.
        QMetaObject::invokeMethod(w.goButton, "click", Qt::QueuedConnection);
        w.goButton->click();
        QCOMPARE(w.goButton->text(), QStringLiteral("Stopping..."));
        QVERIFY(!w.goButton->isEnabled());
        QVERIFY(!w.progress_timer->isActive());
        QCOMPARE(w.listWidget->count(), 0);

        QTRY_VERIFY_WITH_TIMEOUT(isIdle(w), kTimeout);
        QTRY_COMPARE(outcomes.errors, QStringList{QStringLiteral("subprocess canceled")});
        QCOMPARE(outcomes.results, 0);
        QCOMPARE(w.listWidget->count(), 0);
        QVERIFY(boxes.texts.isEmpty());
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }

    void stopAfterTheSearchFinishedStillShowsItsResults()
    {
        BoxRecorder boxes;
        MainWindow w;
        w.lineEdit->setText(QStringLiteral("2280"));
        QTest::mouseClick(w.goButton, Qt::LeftButton);
        QCOMPARE(w.goButton->text(), QStringLiteral("Stop"));
        // Let the worker finish without letting the window take the outcome.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!w.future->done() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        QVERIFY(w.future->done());

        QTest::mouseClick(w.goButton, Qt::LeftButton);
        QCOMPARE(w.goButton->text(), QStringLiteral("Stopping..."));
        QTRY_VERIFY_WITH_TIMEOUT(isIdle(w), kTimeout);
        QCOMPARE(rows(w.listWidget), engineLines(w, "2280"));
        QVERIFY(boxes.texts.isEmpty());
    }

    void staleProgressIsNeverShown()
    {
        MainWindow w;
        for (std::uint64_t v = 999990; v <= 999999; ++v)
            w.progress_queue->put(v);
        w.lineEdit->setText(QStringLiteral("2280"));
        QTest::mouseClick(w.goButton, Qt::LeftButton);
        QCOMPARE(rows(w.listWidget), QStringList{QStringLiteral("Working - words found: 0")});
        w.consume_progress();
        QVERIFY(!w.listWidget->item(0)->text().contains(QStringLiteral("999,99")));
        QTRY_VERIFY_WITH_TIMEOUT(isIdle(w), kTimeout);
    }

    void progressRowShowsTheLatestCountWithSeparators()
    {
        MainWindow w;
        w.progress_item = new QListWidgetItem(QStringLiteral("Working - words found: 0"));
        w.listWidget->addItem(w.progress_item);

        w.consume_progress();
        QCOMPARE(w.progress_item->text(), QStringLiteral("Working - words found: 0"));
        w.progress_queue->put(999);
        w.progress_queue->put(1000);
        w.consume_progress();
        QCOMPARE(w.progress_item->text(), QStringLiteral("Working - words found: 1,000"));
        w.consume_progress();
        QCOMPARE(w.progress_item->text(), QStringLiteral("Working - words found: 1,000"));
    }

    void historyKeepsTheNewestNumbers()
    {
        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const int total = w.comboBox->maxCount() + 3;
        for (int i = 0; i < total; ++i) {
            w.lineEdit->setText(QStringLiteral("22%1").arg(i, 2, 10, QLatin1Char('0')));
            QTest::keyClick(w.lineEdit, Qt::Key_Return);
            QTRY_VERIFY_WITH_TIMEOUT(isIdle(w), kTimeout);
        }
        QCOMPARE(w.comboBox->count(), w.comboBox->maxCount());
        QCOMPARE(w.comboBox->itemText(0), QStringLiteral("22%1").arg(total - 1));
    }

    void returnSearchesAndStoresTheTypedNumber_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("downs");
        QTest::addColumn<QString>("lastDigits");

        // The history holds 2280000, 2280001, ... top first; Down recalls
        // older entries, whose last two digits are then typed anew.
        QTest::newRow("recalled oldest, full history") << 20 << 19 << "99";
        QTest::newRow("recalled middle, full history") << 20 << 9 << "99";
        QTest::newRow("typed number already in the history") << 20 << 19 << "05";
        QTest::newRow("recalled oldest, history not full") << 5 << 4 << "99";
    }

    void returnSearchesAndStoresTheTypedNumber()
    {
        QFETCH(int, stored);
        QFETCH(int, downs);
        QFETCH(QString, lastDigits);

        MainWindow w;
        // Earlier windows may have stored Words Only, which finds nothing here.
        w.checkBoxWordsOnly->setChecked(false);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.comboBox->maxCount(), 20);
        QStringList history;
        for (int i = 0; i < stored; ++i)
            history.append(QStringLiteral("22800%1").arg(i, 2, 10, QLatin1Char('0')));
        w.comboBox->addItems(history);
        for (int i = 0; i < downs; ++i)
            QTest::keyClick(w.lineEdit, Qt::Key_Down);
        QCOMPARE(w.lineEdit->text(), history.at(downs));
        QTest::keyClick(w.lineEdit, Qt::Key_End);
        QTest::keyClick(w.lineEdit, Qt::Key_Backspace);
        QTest::keyClick(w.lineEdit, Qt::Key_Backspace);
        QTest::keyClicks(w.lineEdit, lastDigits);
        const QString typed = history.at(downs).chopped(2) + lastDigits;

        QTest::keyClick(w.lineEdit, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(isIdle(w), kTimeout);
        const QStringList expected = engineLines(w, typed.toLatin1().constData());
        QVERIFY(!expected.isEmpty());
        QCOMPARE(rows(w.listWidget), expected);
        QCOMPARE(w.lineEdit->text(), typed);

        QStringList items;
        for (int i = 0; i < w.comboBox->count(); ++i)
            items.append(w.comboBox->itemText(i));
        if (!history.contains(typed)) {
            // The newest goes on top; a full history loses its oldest.
            history.prepend(typed);
            history = history.mid(0, w.comboBox->maxCount());
        }
        QCOMPARE(items, history);
    }

    void goButtonLeavesTheHistoryAlone()
    {
        MainWindow w;
        w.lineEdit->setText(QStringLiteral("2280"));
        QTest::mouseClick(w.goButton, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(isIdle(w), kTimeout);
        QCOMPARE(w.comboBox->count(), 0);
    }

    void wordsOnlyChangesDuringASearchWaitForTheNext()
    {
        MainWindow w;
        startEndlessSearch(w);
        QTest::mouseClick(w.checkBoxWordsOnly, Qt::LeftButton);
        QVERIFY(!w.wordsOnly);
        QCOMPARE(w.listWidget->count(), 1);
        QVERIFY(w.listWidget->item(0)->text().startsWith(QStringLiteral("Working - words found: ")));
        QVERIFY(w.progress_timer->isActive());
        QTest::mouseClick(w.goButton, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(isIdle(w), kTimeout);

        w.use_words = w.small_words;
        w.lineEdit->setText(QStringLiteral("2280"));
        QTest::mouseClick(w.goButton, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(isIdle(w), kTimeout);
        QCOMPARE(rows(w.listWidget), engineLines(w, "2280"));
        QVERIFY(rows(w.listWidget).contains(QStringLiteral("2-AT-0")));
    }

    void aKilledWorkerGivesAnErrorAndTheNextSearchWorks()
    {
        BoxRecorder boxes;
        MainWindow w;
        startEndlessSearch(w);
        const int pid = w.pool->worker_pid();
        QVERIFY(pid > 0);
        QVERIFY(pid != QCoreApplication::applicationPid());
        QCOMPARE(::kill(pid, SIGKILL), 0);

        QTRY_VERIFY_WITH_TIMEOUT(isIdle(w), kTimeout);
        QCOMPARE(boxes.texts.size(), 1);
        QVERIFY2(boxes.texts.first().contains(QStringLiteral("ended unexpectedly")),
                 qPrintable(boxes.texts.first()));
        QCOMPARE(w.listWidget->count(), 0);
        QCOMPARE(QApplication::overrideCursor(), nullptr);

        w.use_words = w.small_words;
        w.lineEdit->setText(QStringLiteral("2280"));
        QTest::mouseClick(w.goButton, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(isIdle(w), kTimeout);
        QCOMPARE(rows(w.listWidget), engineLines(w, "2280"));
        QCOMPARE(boxes.texts.size(), 1);
    }

    void quittingDuringASearchShowsNothingAndLeavesNoWorker()
    {
        BoxRecorder boxes;
        MainWindow w;
        w.show();
        startEndlessSearch(w);
        const int pid = w.pool->worker_pid();
        const OutcomeCounter outcomes(w);

        w.quit_app();
        QVERIFY(!w.isVisible());
        QVERIFY(w._closing);
        QVERIFY(w.cancel_event->is_set());
        QTRY_VERIFY_WITH_TIMEOUT(::kill(pid, 0) == -1 && errno == ESRCH, kTimeout);
        QTest::qWait(200);
        QCOMPARE(outcomes.count(), 0);
        QVERIFY(boxes.texts.isEmpty());
        QApplication::restoreOverrideCursor();
    }

    void closingTheWindowDuringASearchShowsNothing()
    {
        BoxRecorder boxes;
        MainWindow w;
        w.show();
        startEndlessSearch(w);
        const int pid = w.pool->worker_pid();
        const OutcomeCounter outcomes(w);

        QVERIFY(w.close());
        QTRY_VERIFY_WITH_TIMEOUT(::kill(pid, 0) == -1 && errno == ESRCH, kTimeout);
        QVERIFY(w.future->wait_for(std::chrono::seconds(30)));
        QCoreApplication::processEvents();
        QCOMPARE(outcomes.count(), 0);
        QVERIFY(boxes.texts.isEmpty());
        QApplication::restoreOverrideCursor();
    }

    void wrongButtonStatesEndTheProgram_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("message");
        QTest::newRow("setButton") << "setButton"
                                   << "setButton called with \"Run\" instead of \"Go\", \"Stop\" or \"Stopping\"";
        QTest::newRow("go label") << "label" << "goButton text \"Run\" is neither Go nor Stop.";
    }

    void wrongButtonStatesEndTheProgram()
    {
        QFETCH(QString, call);
        QFETCH(QString, message);
        BoxRecorder boxes;
        const LogTail log;
        MainWindow w;
        if (call == QLatin1String("setButton")) {
            w.setButton(QStringLiteral("Run"));
        } else {
            w.goButton->setText(QStringLiteral("Run"));
            w.on_goClicked();
        }
        QCOMPARE(boxes.texts, QStringList{QStringLiteral("<b>Error:</b><br>") + message
                                          + QStringLiteral("<br><br>Click Ok to close Keyloom.")});
        QCOMPARE(boxes.exitStatuses, QList<int>{1});
        QVERIFY(log.text().contains(QStringLiteral("Keyloom: ") + message));
    }
};

KEYLOOM_TEST_MAIN(TestSearchControl)
#include "tst_searchcontrol.moc"
