// The road of a search through the real window and the real worker process.

#include "testmain.h"
#include "windowfixture.h"

#include "app/base/identity.h"
#include "app/numberfield/pasteawarelineedit.h"
#include "engine/keypad.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QSettings>
#include <QSignalSpy>

#include <cerrno>
#include <chrono>
#include <optional>
#include <csignal>
#include <thread>

using keyloom::test::BoxRecorder;
using keyloom::test::findMenu;
using keyloom::test::findMenuEntry;
using keyloom::test::isIdle;
using keyloom::test::LogTail;
using keyloom::test::numberField;
using keyloom::test::OutcomeCounter;
using keyloom::test::rows;
using keyloom::test::WindowProbe;

namespace {

// Milliseconds allowed for every wait that depends on the worker process.
constexpr int kTimeout = 30000;

/// The lines the engine finds for `number` with the window's current options.
QStringList engineLines(const MainWindow &w, const char *number)
{
    // Runs the engine directly with the word list, minimum length, Words Only flag and extra
    // letters the window holds now, so the expected lines follow the current options; call it only
    // after setting them.
    const WindowProbe probe(w);
    QStringList lines;
    for (const std::string &line :
         keyloom::phone_mnemonics(*probe.use_words(), number, probe.minLen(), probe.wordsOnly(), probe.add()))
        lines.append(QString::fromStdString(line));
    return lines;
}


/// Sets the options and the number of the long search of the fixture lists.
void prepareLongSearch(MainWindow &w)
{
    // Large list and Words Only on, with the fixture's long-search number.
    w.checkBoxLargeDict->setChecked(true);
    w.checkBoxWordsOnly->setChecked(true);
    numberField(w)->setText(QString::fromLatin1(keyloom::test::LONG_SEARCH_NUMBER));
}

/// Starts a search that places words for seconds: with two extra letters the
/// large fixture list gives millions of lines for 6666666666.
void startSearchOfManyLines(MainWindow &w)
{
    w.checkBoxLargeDict->setChecked(true);
    w.addLettersSpinBox->setValue(2);
    numberField(w)->setText(QStringLiteral("6666666666"));
    QTest::mouseClick(w.goButton, Qt::LeftButton);
}

/// The state letter /proc gives the process `pid` ('T' stopped, 'Z' a
/// zombie), or 0 once it is gone.
char processState(int pid)
{
    // Reads the Linux /proc stat line; a file that cannot be opened means the process no longer
    // exists.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    // The state follows the program name, which is in parentheses.
    const QByteArray line = stat.readAll();
    // The program name may itself hold spaces or ")", so the last ")" ends it and the state sits
    // two places on: in "4711 (worker) T 1 ..." the character after ") " is 'T'.
    const int close = line.lastIndexOf(')');
    // A line too short to hold the state gives 0 as well.
    return close > 0 && close + 2 < line.size() ? line.at(close + 2) : 0;
}

bool isStopped(int pid)
{
    // Only the letter 'T' counts; any other state or a missing process gives false.
    return processState(pid) == 'T';
}

/// Whether `pid` names a process that can still run: not gone, not a zombie.
bool isAlive(int pid)
{
    const char state = processState(pid);
    // A zombie has ended but has not been reaped, so its /proc entry still exists; it is counted
    // as dead here.
    return state != 0 && state != 'Z';
}

/// Holds the window's worker process stopped while it lives, so that the
/// search puts no progress; the window itself runs on.
class FrozenWorker
{
public:
    // Stops the worker with SIGSTOP and waits until /proc shows it stopped, as the signal takes
    // effect asynchronously. A failed check returns from the constructor only, which is why
    // callers test currentTestFailed afterwards.
    explicit FrozenWorker(const MainWindow &w) : pid_(WindowProbe(w).workerPid())
    {
        QVERIFY(pid_ > 0);
        QCOMPARE(::kill(pid_, SIGSTOP), 0);
        QTRY_VERIFY_WITH_TIMEOUT(isStopped(pid_), kTimeout);
    }
    // Destruction thaws, so resetting the optional that holds this object resumes the worker.
    ~FrozenWorker() { thaw(); }
    void thaw()
    {
        // SIGCONT goes out at most once: pid_ becomes -1 after the first call, and a non-positive
        // pid from the probe sends nothing.
        if (pid_ > 0)
            ::kill(pid_, SIGCONT);
        pid_ = -1;
    }
    // Copies are forbidden so that only one object resumes a stopped worker.
    FrozenWorker(const FrozenWorker &) = delete;
    FrozenWorker &operator=(const FrozenWorker &) = delete;

private:
    // The held worker's pid; -1 once thawed.
    int pid_;
};

// The progress row's text right after Go, before any word is counted.
const QString kWorkingZero = QStringLiteral("Working - words found: 0");

/// Starts the long search with its worker held stopped, so that the search
/// stays in progress until `held` thaws it; once thawed, it ends at its first
/// placed word if Stop was clicked. The long search on the fixture lists
/// places all its words within milliseconds, too soon to be caught running.
/// A first run of it to its end starts the worker and hands it the large list.
void startHeldSearch(MainWindow &w, std::optional<FrozenWorker> &held)
{
    // The first run ends with the single row "[nothing found]"; the worker it used is the one then
    // frozen.
    prepareLongSearch(w);
    QTest::mouseClick(w.goButton, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(isIdle(w), kTimeout);
    QCOMPARE(rows(w.listWidget), QStringList{QStringLiteral("[nothing found]")});
    // Freezes the worker inside the caller's optional; it stays stopped until the caller resets
    // held.
    held.emplace(w);
    // The second search goes to the stopped worker, so the list can show only the zero-count
    // progress row.
    QTest::mouseClick(w.goButton, Qt::LeftButton);
    QCOMPARE(rows(w.listWidget), QStringList{kWorkingZero});
}

} // namespace

// Each test builds its own MainWindow on the stack, shown only where keys, focus or closing need
// it; the fixture lists live for the whole test object.
class TestSearchControl : public QObject
{
    Q_OBJECT

    keyloom::test::FixtureWordLists lists;

private slots:
    // Each window starts as on a first start: no options, number or history
    // left by an earlier one.
    void init() { QSettings().clear(); }

    void constructionLeavesTheWindowIdle()
    {
        MainWindow w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Keyloom v9.32"));
        // The spin boxes' maxima come from the engine's limits.
        QCOMPARE(w.minWordLenSpinBox->maximum(), keyloom::MAXDIGITS);
        QCOMPARE(w.addLettersSpinBox->maximum(), keyloom::MAXADD);
        // An empty number field lowers the minimum word length to the spin box's minimum.
        QCOMPARE(w.minWordLenSpinBox->value(), 2);
        const WindowProbe probe(w);
        // The probe's minimum length agrees with the spin box.
        QCOMPARE(probe.minLen(), 2);
        QVERIFY(isIdle(w));
        // Idle, the Go button is green and carries the tool tip for starting a search.
        QCOMPARE(w.goButton->styleSheet(), QStringLiteral("QPushButton { color: forestgreen; }"));
        QCOMPARE(w.goButton->toolTip(), QStringLiteral("Click to find words in the phone number."));
        // The progress row is refreshed every 100 ms while a search runs.
        QCOMPARE(probe.progressTimer()->interval(), 100);
        QVERIFY(!findMenuEntry(w, QStringLiteral("&Edit"), QStringLiteral("&Copy"))->isEnabled());
        QCOMPARE(w.listWidget->count(), 0);
        // With the settings cleared the large list is off, so the small list is in use.
        QVERIFY(probe.use_words() == probe.small_words());
        // Both lists the word-list seam names are read: the fixture's.
        QCOMPARE(probe.small_words()->size(), std::size_t(keyloom::test::SMALL_FIXTURE_WORDS.size()));
        QVERIFY(probe.large_words()->size() > probe.small_words()->size());
    }

    void searchOutcomeIsShown_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("digits");
        QTest::addColumn<QString>("error");

        // Punctuation is dropped before the search: "(22)8-0" searches 2280.
        QTest::newRow("punctuation is dropped") << "(22)8-0" << "2280" << QString();
        QTest::newRow("ten digits") << "7325551234" << "7325551234" << QString();
        QTest::newRow("nothing found") << "1010" << "1010" << QString();
        // An empty field and a single digit both fall outside the 2 to 10 digits a search accepts.
        QTest::newRow("empty field") << "" << "" << "PhoneNumber must contain 2-10 digits";
        QTest::newRow("one digit") << "2" << "2" << "PhoneNumber must contain 2-10 digits";
    }

    void searchOutcomeIsShown()
    {
        QFETCH(QString, field);
        QFETCH(QString, digits);
        QFETCH(QString, error);

        // The recorders are made before the window, so they catch every box and log line from its
        // construction on.
        BoxRecorder boxes;
        const LogTail log;
        MainWindow w;
        const OutcomeCounter outcomes(w);
        numberField(w)->setText(field);
        QTest::mouseClick(w.goButton, Qt::LeftButton);
        // Exactly one outcome per click, either results or an error, before the window turns idle.
        QTRY_COMPARE_WITH_TIMEOUT(outcomes.count(), 1, kTimeout);
        QTRY_VERIFY(isIdle(w));
        // No busy cursor is left on the stack after either kind of outcome.
        QCOMPARE(QApplication::overrideCursor(), nullptr);

        if (error.isEmpty()) {
            QStringList expected = engineLines(w, digits.toLatin1().constData());
            // A search that finds no line shows the single row "[nothing found]".
            if (expected.isEmpty())
                expected = QStringList{QStringLiteral("[nothing found]")};
            QCOMPARE(rows(w.listWidget), expected);
            QVERIFY(boxes.texts.isEmpty());
        } else {
            QCOMPARE(w.listWidget->count(), 0);
            // The error reaches both the box, as HTML with a bold "Error:" label, and the log.
            QCOMPARE(boxes.texts, QStringList{QStringLiteral("<b>Error:</b><br>") + error});
            QCOMPARE(boxes.titles, QStringList{QStringLiteral("Keyloom Error")});
            // The leading line feed pins the message to the start of a log line.
            QVERIFY(log.text().contains(QStringLiteral("\nKeyloom: ") + error + QLatin1Char('\n')));
        }
    }

    // While a search runs, the inputs that shape a search and the Edit and Help menus are
    // disabled; File stays enabled so Quit works, and Words Only stays enabled.
    void searchDisablesInputsUntilItsOutcome()
    {
        BoxRecorder boxes;
        MainWindow w;
        std::optional<FrozenWorker> held;
        startHeldSearch(w, held);
        // A failed check inside startHeldSearch returns from it only; this return stops the test
        // before it acts on a search that never started.
        if (QTest::currentTestFailed())
            return;

        // The casts give the list a single element type; each failure names the widget by its
        // object name.
        for (QWidget *input : {static_cast<QWidget *>(w.addLettersSpinBox),
                               static_cast<QWidget *>(w.minWordLenSpinBox),
                               static_cast<QWidget *>(numberField(w)),
                               static_cast<QWidget *>(w.checkBoxLargeDict)})
            QVERIFY2(!input->isEnabled(), qPrintable(input->objectName()));
        QVERIFY(!findMenu(w, QStringLiteral("&Edit"))->isEnabled());
        QVERIFY(!findMenu(w, QStringLiteral("&Help"))->isEnabled());
        QVERIFY(findMenu(w, QStringLiteral("&File"))->isEnabled());
        // Words Only may change during a search; wordsOnlyChangesDuringASearchWaitForTheNext
        // checks that the change waits for the next search.
        QVERIFY(w.checkBoxWordsOnly->isEnabled());
        QCOMPARE(w.goButton->text(), QStringLiteral("Stop"));
        QVERIFY(w.goButton->isEnabled());
        // The busy cursor is pushed for the length of the search.
        QVERIFY(QApplication::overrideCursor());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
        QVERIFY(WindowProbe(w).progressTimerActive());

        // Stop comes while the worker is still held, so the search is surely in progress at the
        // click; only then is the worker resumed.
        QTest::mouseClick(w.goButton, Qt::LeftButton);
        held.reset();
        QTRY_VERIFY_WITH_TIMEOUT(isIdle(w), kTimeout);
        QVERIFY(findMenu(w, QStringLiteral("&Edit"))->isEnabled());
        QVERIFY(w.checkBoxLargeDict->isEnabled());
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }

    // Stop acts on the window at once, before the held worker can answer: the list empties, the
    // button reads Stopping... in coral and is disabled, the progress timer stops and the cancel
    // flag is set.
    void stopAnswersAtOnceAndShowsNothing()
    {
        BoxRecorder boxes;
        const LogTail log;
        MainWindow w;
        std::optional<FrozenWorker> held;
        startHeldSearch(w, held);
        if (QTest::currentTestFailed())
            return;
        // Made after startHeldSearch so the first run's outcome is not counted.
        const OutcomeCounter outcomes(w);

        QTest::mouseClick(w.goButton, Qt::LeftButton);
        QCOMPARE(w.listWidget->count(), 0);
        QCOMPARE(w.goButton->text(), QStringLiteral("Stopping..."));
        QCOMPARE(w.goButton->styleSheet(), QStringLiteral("QPushButton { color: coral; }"));
        QVERIFY(!w.goButton->isEnabled());
        QVERIFY(!WindowProbe(w).progressTimerActive());
        QVERIFY(WindowProbe(w).cancelIsSet());

        // Once thawed, the search ends as canceled: an error outcome with no box, no rows and
        // nothing logged.
        held.reset();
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
        prepareLongSearch(w);

        // The second click of a quick double click waits in the queue and
        // runs as Stop while the start lets pending events through.
        QMetaObject::invokeMethod(w.goButton, "click", Qt::QueuedConnection);
        // The queued click was posted before this direct one, so it runs inside the start while
        // pending events are let through, and the search is already stopping when click returns.
        w.goButton->click();
        QCOMPARE(w.goButton->text(), QStringLiteral("Stopping..."));
        QVERIFY(!w.goButton->isEnabled());
        QVERIFY(!WindowProbe(w).progressTimerActive());
        QCOMPARE(w.listWidget->count(), 0);

        QTRY_VERIFY_WITH_TIMEOUT(isIdle(w), kTimeout);
        // The same canceled outcome as a Stop during the search.
        QTRY_COMPARE(outcomes.errors, QStringList{QStringLiteral("subprocess canceled")});
        QCOMPARE(outcomes.results, 0);
        QCOMPARE(w.listWidget->count(), 0);
        QVERIFY(boxes.texts.isEmpty());
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }

    // A Stop that comes after the worker finished, but before the window took the outcome, still
    // shows the found lines.
    void stopAfterTheSearchFinishedStillShowsItsResults()
    {
        BoxRecorder boxes;
        MainWindow w;
        numberField(w)->setText(QStringLiteral("2280"));
        QTest::mouseClick(w.goButton, Qt::LeftButton);
        QCOMPARE(w.goButton->text(), QStringLiteral("Stop"));
        // Let the worker finish without letting the window take the outcome.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Yields without processing events, so the finished outcome stays queued while searchDone
        // is polled for up to 30 seconds.
        while (!WindowProbe(w).searchDone() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        QVERIFY(WindowProbe(w).searchDone());

        // The click is handled as Stop, yet the finished results are shown.
        QTest::mouseClick(w.goButton, Qt::LeftButton);
        QCOMPARE(w.goButton->text(), QStringLiteral("Stopping..."));
        QTRY_VERIFY_WITH_TIMEOUT(isIdle(w), kTimeout);
        QCOMPARE(rows(w.listWidget), engineLines(w, "2280"));
        QVERIFY(boxes.texts.isEmpty());
    }

    void inputQueuedWhileTheListFillsStartsNoSearch_data()
    {
        QTest::addColumn<bool>("returnKey");

        QTest::newRow("click on Stop") << false;
        QTest::newRow("Return in the number field") << true;
    }

    // Input that arrives while the result rows go in must neither stop the search nor start
    // another.
    void inputQueuedWhileTheListFillsStartsNoSearch()
    {
        QFETCH(bool, returnKey);

        BoxRecorder boxes;
        MainWindow w;
        const OutcomeCounter outcomes(w);
        numberField(w)->setText(QStringLiteral("2280"));
        // The user's input comes while the rows go in, as during the long
        // fill of a huge result; a posted call behind it sees what it did.
        bool posted = false;
        bool looked = false;
        QString buttonAfterInput;
        QStringList rowsAfterInput;
        // Context object of the connection; declared after w, it is destroyed first, which drops
        // the connection before the locals the lambda captures go away.
        QObject probe;
        connect(w.listWidget->model(), &QAbstractItemModel::rowsInserted, &probe, [&] {
            // The first rows that go in are the progress row's.
            if (posted || w.listWidget->count() < 2)
                return;
            // Posts the input only once, on the first insertion that leaves two or more rows.
            posted = true;
            if (returnKey) {
                // Posted events queue in order, so the key press and release are handled before
                // the call posted after them.
                QCoreApplication::postEvent(numberField(w),
                                            new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
                QCoreApplication::postEvent(numberField(w),
                                            new QKeyEvent(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier));
            } else {
                // Press and release at the button's centre with its global position, as a real
                // click; the release reports NoButton as the buttons still down.
                const QPointF at = QRectF(w.goButton->rect()).center();
                const QPointF global = w.goButton->mapToGlobal(at);
                QCoreApplication::postEvent(w.goButton, new QMouseEvent(QEvent::MouseButtonPress, at, global,
                                                                        Qt::LeftButton, Qt::LeftButton,
                                                                        Qt::NoModifier));
                QCoreApplication::postEvent(w.goButton, new QMouseEvent(QEvent::MouseButtonRelease, at, global,
                                                                        Qt::LeftButton, Qt::NoButton,
                                                                        Qt::NoModifier));
            }
            // Queued behind the posted input, this call sees the button and rows as they are once
            // that input has been handled.
            QMetaObject::invokeMethod(&probe, [&] {
                looked = true;
                buttonAfterInput = w.goButton->text();
                rowsAfterInput = rows(w.listWidget);
            }, Qt::QueuedConnection);
        });

        QTest::mouseClick(w.goButton, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(looked, kTimeout);
        const QStringList expected = engineLines(w, "2280");
        // 2280 has to give at least two lines for the check of the rows to mean anything.
        QVERIFY(expected.size() >= 2);
        // After the input the button reads Go and every line is in: the posted click or Return was
        // taken neither as Stop nor as a new start.
        QCOMPARE(buttonAfterInput, QStringLiteral("Go"));
        QCOMPARE(rowsAfterInput, expected);
        QTRY_VERIFY(isIdle(w));
        QCOMPARE(rows(w.listWidget), expected);
        // One result outcome in all.
        QCOMPARE(outcomes.results, 1);
        QVERIFY(outcomes.errors.isEmpty());
        QVERIFY(boxes.texts.isEmpty());
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }

    // A count that the canceled search puts after the window's last read must not show in the next
    // search's progress row.
    void staleProgressIsNeverShown()
    {
        BoxRecorder boxes;
        MainWindow w;
        // The stopped search puts its count of placed words after the
        // window's last look at the counts.
        std::optional<FrozenWorker> held;
        startHeldSearch(w, held);
        if (QTest::currentTestFailed())
            return;
        QTest::mouseClick(w.goButton, Qt::LeftButton);
        // The thawed worker ends the canceled search and can now put its count.
        held.reset();
        QTRY_VERIFY_WITH_TIMEOUT(isIdle(w), kTimeout);

        w.checkBoxLargeDict->setChecked(false);
        w.checkBoxWordsOnly->setChecked(false);
        numberField(w)->setText(QStringLiteral("2280"));
        // The next search puts nothing while its worker is held, so what
        // the progress row shows could only be left over.
        held.emplace(w);
        QTest::mouseClick(w.goButton, Qt::LeftButton);
        QCOMPARE(rows(w.listWidget), QStringList{kWorkingZero});
        // Two ticks let at least one full refresh pass while the new search, held, puts nothing.
        QSignalSpy ticks(WindowProbe(w).progressTimer(), &QTimer::timeout);
        QTRY_VERIFY_WITH_TIMEOUT(ticks.count() >= 2, kTimeout);
        // Still zero: the count left by the canceled search was not shown.
        QCOMPARE(rows(w.listWidget), QStringList{kWorkingZero});
        held.reset();
        QTRY_VERIFY_WITH_TIMEOUT(isIdle(w), kTimeout);
        QCOMPARE(rows(w.listWidget), engineLines(w, "2280"));
        QVERIFY(boxes.texts.isEmpty());
    }

    // With no new count the progress row keeps its text and the timer keeps running.
    void progressRowKeepsItsCountWhileNothingNewCame()
    {
        MainWindow w;
        std::optional<FrozenWorker> held;
        startHeldSearch(w, held);
        if (QTest::currentTestFailed())
            return;
        QSignalSpy ticks(WindowProbe(w).progressTimer(), &QTimer::timeout);
        QTRY_VERIFY_WITH_TIMEOUT(ticks.count() >= 2, kTimeout);
        QCOMPARE(rows(w.listWidget), QStringList{kWorkingZero});
        QVERIFY(WindowProbe(w).progressTimerActive());
        // Stop, then thaw, so the worker is not left stopped.
        QTest::mouseClick(w.goButton, Qt::LeftButton);
        held.reset();
        QTRY_VERIFY_WITH_TIMEOUT(isIdle(w), kTimeout);
    }

    void progressRowShowsTheLatestCountWithSeparators()
    {
        BoxRecorder boxes;
        MainWindow w;
        startSearchOfManyLines(w);
        // At least one comma group is required, so the count has passed 1,000 with separators,
        // e.g. "Working - words found: 1,234,567".
        const QRegularExpression counted(QStringLiteral("^Working - words found: \\d{1,3}(,\\d{3})+$"));
        QTRY_VERIFY_WITH_TIMEOUT(w.listWidget->count() == 1
                                     && counted.match(w.listWidget->item(0)->text()).hasMatch(),
                                 kTimeout);
        QTest::mouseClick(w.goButton, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(isIdle(w), kTimeout);
        // Stopping this search empties the list and shows no box.
        QCOMPARE(w.listWidget->count(), 0);
        QVERIFY(boxes.texts.isEmpty());
    }

    // Searches three more numbers than the history holds, each with Return; with maxCount 20 that
    // is 23 searches, "2200" to "2222", and the newest, "2222", ends on top of a full history.
    void historyKeepsTheNewestNumbers()
    {
        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const int total = w.comboBox->maxCount() + 3;
        for (int i = 0; i < total; ++i) {
            // Two digits padded with '0': i = 5 gives "2205".
            numberField(w)->setText(QStringLiteral("22%1").arg(i, 2, 10, QLatin1Char('0')));
            QTest::keyClick(numberField(w), Qt::Key_Return);
            // Each search ends before the next number is typed.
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
        // "05" after 19 Downs types "2280005", already stored, so the history stays as it is.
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
        // The data rows marked "full history" count on 20 entries.
        QCOMPARE(w.comboBox->maxCount(), 20);
        QStringList history;
        for (int i = 0; i < stored; ++i)
            history.append(QStringLiteral("22800%1").arg(i, 2, 10, QLatin1Char('0')));
        w.comboBox->addItems(history);
        for (int i = 0; i < downs; ++i)
            QTest::keyClick(numberField(w), Qt::Key_Down);
        // After n Down presses the field shows history entry n.
        QCOMPARE(numberField(w)->text(), history.at(downs));
        QTest::keyClick(numberField(w), Qt::Key_End);
        QTest::keyClick(numberField(w), Qt::Key_Backspace);
        QTest::keyClick(numberField(w), Qt::Key_Backspace);
        QTest::keyClicks(numberField(w), lastDigits);
        // E.g. 19 Downs and "99": "2280019" chopped to "22800", plus "99", gives "2280099".
        const QString typed = history.at(downs).chopped(2) + lastDigits;

        QTest::keyClick(numberField(w), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(isIdle(w), kTimeout);
        const QStringList expected = engineLines(w, typed.toLatin1().constData());
        // A non-empty result keeps the comparison from passing on an empty list.
        QVERIFY(!expected.isEmpty());
        QCOMPARE(rows(w.listWidget), expected);
        QCOMPARE(numberField(w)->text(), typed);

        QStringList items;
        for (int i = 0; i < w.comboBox->count(); ++i)
            items.append(w.comboBox->itemText(i));
        if (!history.contains(typed)) {
            // The newest goes on top; a full history loses its oldest.
            history.prepend(typed);
            // For a full history of 20 the prepend makes 21 entries and the oldest, "2280019", is
            // cut.
            history = history.mid(0, w.comboBox->maxCount());
        }
        QCOMPARE(items, history);
    }

    // A search started with the Go button adds nothing to the history; only Return stores the
    // number.
    void goButtonLeavesTheHistoryAlone()
    {
        MainWindow w;
        numberField(w)->setText(QStringLiteral("2280"));
        QTest::mouseClick(w.goButton, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(isIdle(w), kTimeout);
        QCOMPARE(w.comboBox->count(), 0);
    }

    // Unchecking Words Only during a search changes the window's setting at once but leaves the
    // running search and its progress row alone.
    void wordsOnlyChangesDuringASearchWaitForTheNext()
    {
        MainWindow w;
        std::optional<FrozenWorker> held;
        startHeldSearch(w, held);
        if (QTest::currentTestFailed())
            return;
        QTest::mouseClick(w.checkBoxWordsOnly, Qt::LeftButton);
        // The setting is already off, while the search started with it on keeps running.
        QVERIFY(!WindowProbe(w).wordsOnly());
        QCOMPARE(w.listWidget->count(), 1);
        QVERIFY(w.listWidget->item(0)->text().startsWith(QStringLiteral("Working - words found: ")));
        QVERIFY(WindowProbe(w).progressTimerActive());
        QTest::mouseClick(w.goButton, Qt::LeftButton);
        held.reset();
        QTRY_VERIFY_WITH_TIMEOUT(isIdle(w), kTimeout);

        w.checkBoxLargeDict->setChecked(false);
        w.addLettersSpinBox->setValue(0);
        numberField(w)->setText(QStringLiteral("2280"));
        QTest::mouseClick(w.goButton, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(isIdle(w), kTimeout);
        QCOMPARE(rows(w.listWidget), engineLines(w, "2280"));
        // A line that keeps digits, 2-AT-0, shows the next search ran with Words Only off.
        QVERIFY(rows(w.listWidget).contains(QStringLiteral("2-AT-0")));
    }

    // A worker killed mid-search ends the search with one error box and an empty list, and the
    // next search still gives its lines.
    void aKilledWorkerGivesAnErrorAndTheNextSearchWorks()
    {
        BoxRecorder boxes;
        MainWindow w;
        // A worker that has placed words took the request; one killed before
        // that would have the request run again on a fresh worker.
        startSearchOfManyLines(w);
        // A count other than 0 shows the worker took the request before it is killed.
        QTRY_VERIFY_WITH_TIMEOUT(w.listWidget->count() == 1 && w.listWidget->item(0)->text() != kWorkingZero,
                                 kTimeout);
        const int pid = WindowProbe(w).workerPid();
        QVERIFY(pid > 0);
        // Keeps the test from killing its own process if the probe reported that pid.
        QVERIFY(pid != QCoreApplication::applicationPid());
        QCOMPARE(::kill(pid, SIGKILL), 0);

        QTRY_VERIFY_WITH_TIMEOUT(isIdle(w), kTimeout);
        QCOMPARE(boxes.texts.size(), 1);
        // The message is printed with a failure.
        QVERIFY2(boxes.texts.first().contains(QStringLiteral("ended unexpectedly")),
                 qPrintable(boxes.texts.first()));
        QCOMPARE(w.listWidget->count(), 0);
        QCOMPARE(QApplication::overrideCursor(), nullptr);

        w.checkBoxLargeDict->setChecked(false);
        w.addLettersSpinBox->setValue(0);
        numberField(w)->setText(QStringLiteral("2280"));
        QTest::mouseClick(w.goButton, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(isIdle(w), kTimeout);
        QCOMPARE(rows(w.listWidget), engineLines(w, "2280"));
        // The next search adds no box.
        QCOMPARE(boxes.texts.size(), 1);
    }

    // A worker killed between searches costs nothing: the next search gives the same lines with no
    // box and no log, on another worker.
    void aWorkerKilledWhileIdleCostsTheNextSearchNothing()
    {
        BoxRecorder boxes;
        const LogTail log;
        MainWindow w;
        numberField(w)->setText(QStringLiteral("2280"));
        QTest::mouseClick(w.goButton, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(isIdle(w), kTimeout);
        const QStringList expected = rows(w.listWidget);
        QCOMPARE(expected, engineLines(w, "2280"));
        const int pid = WindowProbe(w).workerPid();
        QVERIFY(pid > 0);
        QCOMPARE(::kill(pid, SIGKILL), 0);
        // Dead, whether or not the pool has reaped it yet.
        QTRY_VERIFY_WITH_TIMEOUT(!isAlive(pid), kTimeout);

        QTest::mouseClick(w.goButton, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(isIdle(w), kTimeout);
        QCOMPARE(rows(w.listWidget), expected);
        QVERIFY(boxes.texts.isEmpty());
        QCOMPARE(log.text(), QString());
        // Another worker ran the second search.
        QVERIFY(WindowProbe(w).workerPid() != pid);
    }

    // Quitting while the held search runs hides the window, sets the cancel flag, ends the worker
    // process and delivers no outcome.
    void quittingDuringASearchShowsNothingAndLeavesNoWorker()
    {
        BoxRecorder boxes;
        MainWindow w;
        w.show();
        std::optional<FrozenWorker> held;
        startHeldSearch(w, held);
        if (QTest::currentTestFailed())
            return;
        const int pid = WindowProbe(w).workerPid();
        const OutcomeCounter outcomes(w);

        w.quit_app();
        QVERIFY(!w.isVisible());
        QVERIFY(WindowProbe(w).closing());
        QVERIFY(WindowProbe(w).cancelIsSet());
        // kill with signal 0 fails with ESRCH only once the process is gone and reaped.
        QTRY_VERIFY_WITH_TIMEOUT(::kill(pid, 0) == -1 && errno == ESRCH, kTimeout);
        // Leaves 200 ms for any late outcome to arrive before counting.
        QTest::qWait(200);
        QCOMPARE(outcomes.count(), 0);
        QVERIFY(boxes.texts.isEmpty());
        // Pops the busy cursor the held search pushed, which stays after quitting; later tests
        // expect no override cursor.
        QApplication::restoreOverrideCursor();
    }

    // Closing the window during a search ends the worker process and shows nothing.
    void closingTheWindowDuringASearchShowsNothing()
    {
        BoxRecorder boxes;
        MainWindow w;
        w.show();
        std::optional<FrozenWorker> held;
        startHeldSearch(w, held);
        if (QTest::currentTestFailed())
            return;
        const int pid = WindowProbe(w).workerPid();
        const OutcomeCounter outcomes(w);

        QVERIFY(w.close());
        QTRY_VERIFY_WITH_TIMEOUT(::kill(pid, 0) == -1 && errno == ESRCH, kTimeout);
        // Waits for searchDone; processEvents then delivers anything still queued before the
        // outcomes are counted.
        QTRY_VERIFY_WITH_TIMEOUT(WindowProbe(w).searchDone(), kTimeout);
        QCoreApplication::processEvents();
        QCOMPARE(outcomes.count(), 0);
        QVERIFY(boxes.texts.isEmpty());
        QApplication::restoreOverrideCursor();
    }

    void wrongButtonStatesEndTheProgram_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("message");
        // "Run" is neither label the click handler knows.
        QTest::newRow("go label") << "Run" << "goButton text \"Run\" is neither Go nor Stop.";
    }

    // A click while the button reads anything other than Go or Stop is a fatal error: one box
    // whose text ends with the line that Ok closes Keyloom, the message logged, and exit status 1
    // taken by the recorder in place of the program ending.
    void wrongButtonStatesEndTheProgram()
    {
        QFETCH(QString, label);
        QFETCH(QString, message);
        BoxRecorder boxes;
        const LogTail log;
        MainWindow w;
        w.goButton->setText(label);
        QTest::mouseClick(w.goButton, Qt::LeftButton);
        QCOMPARE(boxes.texts, QStringList{QStringLiteral("<b>Error:</b><br>") + message
                                          + QStringLiteral("<br><br>Click Ok to close Keyloom.")});
        QCOMPARE(boxes.exitStatuses, QList<int>{1});
        QVERIFY(log.text().contains(QStringLiteral("Keyloom: ") + message));
    }
};

KEYLOOM_TEST_MAIN(TestSearchControl)
#include "tst_searchcontrol.moc"
