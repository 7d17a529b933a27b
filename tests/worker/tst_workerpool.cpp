// The worker pool: searches in a separate process, their outcome, progress and
// cancel across the boundary, a crashing or misbehaving worker, shutdown.

#include "app/worker/spawn.h"
#include "app/worker/workerfds.h"
#include "app/worker/workerpool.h"
#include "engine/keypad.h"
#include "engine/wordset.h"
#include "testmain.h"

#include <atomic>
#include <cerrno>
#include <functional>
#include <csignal>
#include <memory>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using keyloom::WordSet;
using keyloom::WordSetBuilder;
using keyloom::worker::POOL_SHUT_DOWN_MSG;
using keyloom::worker::SearchRequest;
using keyloom::worker::SearchTask;
using keyloom::worker::SharedCancelFlag;
using keyloom::worker::SharedProgressChannel;
using keyloom::worker::WorkerPool;

using Lines = std::vector<std::string>;

namespace {

// Upper bound of 120 s on every wait in these tests, used by wait_for and waitUntil; a test that
// reaches it fails instead of hanging.
constexpr std::chrono::milliseconds kDeadline(120000);

// Uses keyloomWorker from the directory in KEYLOOM_BIN_DIR when that is set and the file is
// executable, and otherwise the compile-time KEYLOOM_WORKER_FALLBACK path.
std::string workerPath()
{
    const QByteArray dir = qgetenv("KEYLOOM_BIN_DIR");
    const QString path = QString::fromLocal8Bit(dir) + QStringLiteral("/keyloomWorker");
    if (!dir.isEmpty() && QFileInfo(path).isExecutable())
        return path.toStdString();
    return KEYLOOM_WORKER_FALLBACK;
}

// Each call builds a new shared, immutable set, so two calls with the same words still give two
// distinct sets.
std::shared_ptr<const WordSet> makeWords(std::initializer_list<const char *> words)
{
    WordSetBuilder builder;
    for (const char *word : words)
        builder.add(word);
    return std::make_shared<const WordSet>(builder.build());
}

/// Every string of `from` to `to` letters A-Z: a set that makes a search
/// place words everywhere.
std::shared_ptr<const WordSet> allWords(int from, int to)
{
    WordSetBuilder builder;
    std::string word;
    // The lambda takes itself as a parameter so it can recurse. word works as a stack: a letter is
    // pushed, the rest is grown, and the letter is popped, giving 26^length words per length. For
    // 2 to 3 that is 676 + 17576 = 18252 words.
    const auto grow = [&](const auto &self, int length) -> void {
        if (static_cast<int>(word.size()) == length) {
            builder.add(word);
            return;
        }
        for (char letter = 'A'; letter <= 'Z'; ++letter) {
            word.push_back(letter);
            self(self, length);
            word.pop_back();
        }
    };
    for (int length = from; length <= to; ++length)
        grow(grow, length);
    return std::make_shared<const WordSet>(builder.build());
}

// Defaults of minLen 1, wordsOnly false and add 0, in SearchRequest's field order.
SearchRequest request(std::shared_ptr<const WordSet> words, std::string number, int minLen = 1,
                      bool wordsOnly = false, int add = 0)
{
    return SearchRequest{std::move(words), std::move(number), minLen, wordsOnly, add};
}

/// Runs long enough (add 2 on ten digits) that only a cancel or a kill ends it.
SearchRequest endlessRequest()
{
    // Static, so the large set is built once and every endless search sends the same set.
    static const std::shared_ptr<const WordSet> words = allWords(2, 3);
    return request(words, "2345678923", 1, false, 2);
}

// Counts progress values and ignores them, so the in-process run reports how many values the
// engine puts.
struct Counter final : keyloom::ProgressChannel {
    std::uint64_t count = 0;
    void put(std::uint64_t) override { ++count; }
};

/// What the same request gives without a worker process.
struct Reference {
    bool succeeded = false;
    Lines lines;
    std::string error;
    std::uint64_t progress = 0;
};

// Runs the engine in this process with the Counter as progress. A SearchError becomes the error
// text with succeeded left false; any other exception leaves the function.
Reference inProcess(const SearchRequest &r)
{
    Reference reference;
    Counter counter;
    try {
        reference.lines = keyloom::phone_mnemonics(*r.words, r.number, r.minLen, r.wordsOnly, r.add,
                                                   nullptr, &counter);
        reference.succeeded = true;
    } catch (const keyloom::SearchError &error) {
        reference.error = error.what();
    }
    reference.progress = counter.count;
    return reference;
}

// Takes every value already in the channel and stops at the first empty get_nowait, without
// waiting for more.
std::vector<std::uint64_t> drain(SharedProgressChannel &channel)
{
    std::vector<std::uint64_t> values;
    while (const std::optional<std::uint64_t> value = channel.get_nowait())
        values.push_back(*value);
    return values;
}

// Polls every 5 ms through qWait, which keeps running events meanwhile, and gives false once
// kDeadline has passed.
bool waitUntil(const std::function<bool()> &condition)
{
    const QDeadlineTimer deadline(kDeadline);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(5);
    }
    return true;
}

// Signal 0 only checks that the pid exists; an unreaped zombie still exists, so "gone" means ended
// and reaped.
bool processGone(pid_t pid)
{
    return kill(pid, 0) != 0 && errno == ESRCH;
}

/// Whether this process has no child process, running or unreaped.
bool noChildProcess()
{
    // WNOHANG and WNOWAIT look without blocking or reaping; ECHILD comes only when there is no
    // child at all, so an unreaped zombie makes this false.
    siginfo_t info{};
    return waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) != 0 && errno == ECHILD;
}

/// Whether `pid` has ended but is not yet reaped.
bool isZombie(pid_t pid)
{
    // A pid with no stat file, because it was reaped or never existed, counts as no zombie.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    // The state follows the command name, which is in parentheses and may hold any byte.
    const qsizetype close = line.lastIndexOf(')');
    // The state letter is two bytes past the last ')' (a space sits between); the last ')' is used
    // because the name itself may hold one.
    return close >= 0 && line.mid(close + 2, 1) == "Z";
}

} // namespace

// flag_ and channel_ are shared by all tests here; init resets them before each.
class TestWorkerPool : public QObject {
    Q_OBJECT

private slots:
    void runsInWorkerProcessWithProgress();
    void outcomesMatchTheEngine_data();
    void outcomesMatchTheEngine();
    void wordSetIdentity();
    void cancelEndsLongSearch();
    void killedWorkerFailsThenNextTaskGetsFreshWorker();
    void idleWorkerDeathIsNoSearchFailure_data();
    void idleWorkerDeathIsNoSearchFailure();
    void otherFlagAndChannelGetNewWorker();
    void handlerRunsExactlyOnce();
    void shutdownDuringSearch();
    void destructorLeavesNoWorker();
    void bigOutcomeArrivesIntact();
    void misbehavingWorker_data();
    void misbehavingWorker();
    void workerLostAroundTheNextRequest_data();
    void workerLostAroundTheNextRequest();
    void requestsThatCannotRun();
    void workerProgramEndsWithItsWindow_data();
    void workerProgramEndsWithItsWindow();

    void init();

private:
    /// Waits until the worker placed a word of the running search.
    bool searchIsPlacingWords()
    {
        // A value in the channel shows the worker is running the search; waiting consumes that
        // value.
        return waitUntil([this] { return channel_.get_nowait().has_value(); });
    }

    SharedCancelFlag flag_;
    SharedProgressChannel channel_;
};

void TestWorkerPool::init()
{
    // Before each test function runs, a flag left set by an earlier test is cleared and its
    // leftover progress discarded, so every test starts from a clear flag and an empty channel.
    flag_.clear();
    channel_.take_all();
}

void TestWorkerPool::runsInWorkerProcessWithProgress()
{
    const SearchRequest r = request(makeWords({"A", "AT", "ACT", "BAT", "CAT"}), "2280");
    const Reference reference = inProcess(r);
    // Nonzero, so the progress comparison below checks something.
    QVERIFY(reference.progress > 0);

    WorkerPool pool(workerPath());
    QCOMPARE(pool.worker_pid(), -1); // no process before the first search
    const auto task = pool.submit(r, flag_, channel_);
    QVERIFY(task->wait_for(kDeadline));
    QVERIFY(task->succeeded());
    QCOMPARE(task->result(), (Lines{"ACT-0", "BAT-0", "CAT-0", "A-280", "A-AT-0", "2-AT-0", "A-A-80", "2-A-80"}));

    const int worker = pool.worker_pid();
    QVERIFY(worker > 0);
    // A pid other than ours shows the search ran in another process.
    QVERIFY(worker != getpid());
    // Every value is put before the outcome is sent, so all are here now.
    std::vector<std::uint64_t> expected;
    // The worker must put the counts 1, 2, up to the total the engine put in process, in that
    // order.
    for (std::uint64_t value = 1; value <= reference.progress; ++value)
        expected.push_back(value);
    QVERIFY(drain(channel_) == expected);

    // The worker is kept for the next search.
    const auto again = pool.submit(r, flag_, channel_);
    QVERIFY(again->wait_for(kDeadline));
    QCOMPARE(again->result(), task->result());
    // The same pid shows the kept worker served the second search.
    QCOMPARE(pool.worker_pid(), worker);
}

// Valid requests and invalid ones; error is the engine's exact text, empty when the search
// succeeds.
void TestWorkerPool::outcomesMatchTheEngine_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<int>("minLen");
    QTest::addColumn<bool>("wordsOnly");
    QTest::addColumn<int>("add");
    QTest::addColumn<QString>("error");
    QTest::newRow("words only") << "2280" << 1 << true << 0 << "";
    QTest::newRow("extra letters") << "228" << 3 << false << 1 << "";
    QTest::newRow("punctuation dropped") << "(228) 0-" << 2 << false << 0 << "";
    QTest::newRow("nothing found") << "1010" << 1 << false << 0 << "";
    QTest::newRow("one digit") << "2" << 1 << false << 0 << "PhoneNumber must contain 2-10 digits";
    QTest::newRow("empty") << "" << 1 << false << 0 << "PhoneNumber must contain 2-10 digits";
    QTest::newRow("minLen 0") << "2280" << 0 << false << 0 << "MINLEN must be between 1 and 10 inclusive";
    QTest::newRow("add 3") << "2280" << 1 << false << 3 << "ADDTAIL must be between 0 and 2 inclusive";
}

void TestWorkerPool::outcomesMatchTheEngine()
{
    QFETCH(QString, number);
    QFETCH(int, minLen);
    QFETCH(bool, wordsOnly);
    QFETCH(int, add);
    QFETCH(QString, error);
    const SearchRequest r = request(makeWords({"A", "AT", "ACT", "BAT", "CAT", "ACTS", "CATS"}),
                                    number.toStdString(), minLen, wordsOnly, add);
    const Reference reference = inProcess(r);
    // The engine is first held to the expected error, so matching the worker to it checks a known
    // outcome.
    QCOMPARE(QString::fromStdString(reference.error), error);

    WorkerPool pool(workerPath());
    const auto task = pool.submit(r, flag_, channel_);
    QVERIFY(task->wait_for(kDeadline));
    QCOMPARE(task->succeeded(), reference.succeeded);
    QCOMPARE(task->result(), reference.lines);
    QCOMPARE(task->error(), reference.error);
    // Only the number of progress values is compared with the engine's count.
    QCOMPARE(drain(channel_).size(), std::size_t(reference.progress));
}

void TestWorkerPool::wordSetIdentity()
{
    // The worker keeps the sets it was sent; a different set must never be
    // mistaken for one of them, even at the same address or with the same owner.
    WorkerPool pool(workerPath());
    const auto run = [&](std::shared_ptr<const WordSet> words) {
        const auto task = pool.submit(request(std::move(words), "228"), flag_, channel_);
        // Any failure becomes Lines{"failed"}, so a mismatch shows in the comparison.
        return task->wait_for(kDeadline) && task->succeeded() ? task->result() : Lines{"failed"};
    };
    auto cat = makeWords({"CAT"});
    const auto bat = makeWords({"BAT"});
    QCOMPARE(run(cat), Lines{"CAT"});
    QCOMPARE(run(bat), Lines{"BAT"});
    QCOMPARE(run(cat), Lines{"CAT"});

    // The only owner lets go, so the freed set's memory may be reused by the sets made next.
    cat.reset();
    for (int i = 0; i < 4; ++i) { // likely lands where the freed set was
        const auto act = makeWords({"ACT"});
        QCOMPARE(run(act), Lines{"ACT"});
    }

    // Two sets in one allocation: the aliasing shared_ptrs below share one control block but point
    // to different sets, so one owner stands behind two different word sets.
    struct Both {
        WordSet first;
        WordSet second;
    };
    WordSetBuilder abt;
    abt.add("ABT");
    WordSetBuilder acu;
    acu.add("ACU");
    const auto both = std::make_shared<const Both>(Both{abt.build(), acu.build()});
    QCOMPARE(run(std::shared_ptr<const WordSet>(both, &both->first)), Lines{"ABT"});
    QCOMPARE(run(std::shared_ptr<const WordSet>(both, &both->second)), Lines{"ACU"});
}

void TestWorkerPool::cancelEndsLongSearch()
{
    WorkerPool pool(workerPath());
    const auto task = pool.submit(endlessRequest(), flag_, channel_);
    // The cancel is set only once the search is running in the worker, so it ends a search and not
    // a request still in transit.
    QVERIFY(searchIsPlacingWords());
    QVERIFY(!task->done());
    flag_.set();
    QVERIFY(task->wait_for(kDeadline));
    QVERIFY(!task->succeeded());
    QCOMPARE(task->error(), std::string(keyloom::CANCEL_MSG));

    // The same worker serves the next search once the flag is cleared.
    const int worker = pool.worker_pid();
    // Cleared first: a flag still set would also end the next search.
    flag_.clear();
    const auto next = pool.submit(request(makeWords({"CAT"}), "228"), flag_, channel_);
    QVERIFY(next->wait_for(kDeadline));
    QCOMPARE(next->result(), Lines{"CAT"});
    QCOMPARE(pool.worker_pid(), worker);
}

void TestWorkerPool::killedWorkerFailsThenNextTaskGetsFreshWorker()
{
    WorkerPool pool(workerPath());
    const auto task = pool.submit(endlessRequest(), flag_, channel_);
    QVERIFY(searchIsPlacingWords());
    const int victim = pool.worker_pid();
    QVERIFY(victim > 0);
    QCOMPARE(kill(victim, SIGKILL), 0);

    QVERIFY(task->wait_for(kDeadline));
    QVERIFY(!task->succeeded());
    QCOMPARE(task->error(), std::string("The search process ended unexpectedly (signal 9)."));
    // dropped() stays false: this task was run and failed, unlike the tasks a shutdown ends.
    QVERIFY(!task->dropped());
    // Gone means reaped too, so the pool has collected the killed worker.
    QVERIFY(processGone(victim));

    const auto next = pool.submit(request(makeWords({"CAT"}), "228"), flag_, channel_);
    QVERIFY(next->wait_for(kDeadline));
    QVERIFY(next->succeeded());
    QCOMPARE(next->result(), Lines{"CAT"});
    QVERIFY(pool.worker_pid() > 0);
    QVERIFY(pool.worker_pid() != victim);
}

void TestWorkerPool::idleWorkerDeathIsNoSearchFailure_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("newWords");
    QTest::addColumn<bool>("settled");
    // Settled: the worker has fully ended before the next request, so sending
    // it fails. Unsettled: it may still be ending while the request goes out.
    QTest::newRow("killed, search sent to it") << SIGKILL << false << true;
    QTest::newRow("killed, word set sent to it") << SIGKILL << true << true;
    QTest::newRow("terminated, search sent to it") << SIGTERM << false << true;
    QTest::newRow("killed just before the request") << SIGKILL << false << false;
    QTest::newRow("killed just before a new word set") << SIGKILL << true << false;
}

void TestWorkerPool::idleWorkerDeathIsNoSearchFailure()
{
    QFETCH(int, signal);
    QFETCH(bool, newWords);
    QFETCH(bool, settled);
    WorkerPool pool(workerPath());
    const auto cat = makeWords({"CAT"});
    const auto first = pool.submit(request(cat, "228"), flag_, channel_);
    QVERIFY(first->wait_for(kDeadline));
    QVERIFY(first->succeeded());
    const int victim = pool.worker_pid();
    QVERIFY(victim > 0);

    QCOMPARE(kill(victim, signal), 0);
    // Settled rows wait until the worker has ended but is not yet reaped, so sending to it must
    // fail; the other rows race the kill against the request.
    if (settled)
        QVERIFY(waitUntil([victim] { return isZombie(victim); }));
    // A new set makes the pool send a word set before the search; otherwise the set the dead
    // worker already had is reused.
    const auto next = pool.submit(request(newWords ? makeWords({"BAT"}) : cat, "228"), flag_, channel_);
    QVERIFY(next->wait_for(kDeadline));
    // The idle worker's death must not fail the search: a fresh worker runs it and the result is
    // still right.
    QVERIFY2(next->succeeded(), next->error().c_str());
    QCOMPARE(next->result(), newWords ? Lines{"BAT"} : Lines{"CAT"});
    QVERIFY(pool.worker_pid() > 0);
    QVERIFY(pool.worker_pid() != victim);
    QVERIFY(processGone(victim));
}

void TestWorkerPool::otherFlagAndChannelGetNewWorker()
{
    WorkerPool pool(workerPath());
    const SearchRequest r = request(makeWords({"CAT"}), "228");
    QVERIFY(pool.submit(r, flag_, channel_)->wait_for(kDeadline));
    const int first = pool.worker_pid();
    drain(channel_);

    // The flag and channel reach a worker as descriptors at its start, so a search with others
    // must get a new worker and the old one must end.
    SharedCancelFlag otherFlag;
    SharedProgressChannel otherChannel;
    const auto task = pool.submit(r, otherFlag, otherChannel);
    QVERIFY(task->wait_for(kDeadline));
    QCOMPARE(task->result(), Lines{"CAT"});
    QVERIFY(pool.worker_pid() != first);
    QVERIFY(processGone(first));
    // The search's single progress value arrives on the new channel and none on the old, which was
    // drained first.
    QCOMPARE(drain(otherChannel), std::vector<std::uint64_t>{1});
    QVERIFY(drain(channel_).empty());
}

void TestWorkerPool::handlerRunsExactlyOnce()
{
    // Atomic because the early handler runs on the pool's thread while this thread reads the
    // counts.
    std::atomic<int> early{0};
    std::atomic<int> late{0};
    std::thread::id earlyThread;
    std::thread::id lateThread;
    // The task the handler was given, compared later with the queued task itself.
    std::atomic<const SearchTask *> handed{nullptr};
    // Declared outside the block so the task can be checked after the pool is destroyed.
    std::shared_ptr<SearchTask> queued;
    {
        // Queued behind an endless search, so its handler is attached long
        // before it finishes. The blocker has a Cancel flag of its own: the
        // pool starts the queued search the moment the blocker ends, so a
        // shared flag would still be set then and cancel it too.
        SharedCancelFlag blockerFlag;
        // Declared before the pool, so they outlive it when the block ends.
        SharedProgressChannel blockerChannel;
        WorkerPool pool(workerPath());
        const auto blocker = pool.submit(endlessRequest(), blockerFlag, blockerChannel);
        queued = pool.submit(request(makeWords({"CAT"}), "228"), flag_, channel_);
        queued->add_done_callback([&](const SearchTask &task) {
            earlyThread = std::this_thread::get_id();
            handed = &task;
            ++early;
        });
        // Progress on the blocker's channel shows it is running, so the queued search is still
        // waiting.
        QVERIFY(waitUntil([&] { return blockerChannel.get_nowait().has_value(); }));
        QVERIFY(!queued->done());
        blockerFlag.set();
        QVERIFY(blocker->wait_for(kDeadline));
        QCOMPARE(blocker->error(), std::string(keyloom::CANCEL_MSG));
        QVERIFY(queued->wait_for(kDeadline));

        // Attached after the task is done, so it runs at once, on this thread, before
        // add_done_callback returns.
        queued->add_done_callback([&](const SearchTask &) {
            lateThread = std::this_thread::get_id();
            ++late;
        });
        QCOMPARE(late.load(), 1); // ran before add_done_callback returned
        QCOMPARE(lateThread, std::this_thread::get_id());
    }
    // The pool's thread is joined: no handler can run any more.
    QCOMPARE(early.load(), 1);
    // The handler attached before completion ran on the pool's thread.
    QVERIFY(earlyThread != std::this_thread::get_id());
    QCOMPARE(handed.load(), queued.get());
    QCOMPARE(late.load(), 1);
    QVERIFY(queued->succeeded());
}

void TestWorkerPool::shutdownDuringSearch()
{
    WorkerPool pool(workerPath());
    const auto running = pool.submit(endlessRequest(), flag_, channel_);
    const auto waiting = pool.submit(request(makeWords({"CAT"}), "228"), flag_, channel_);
    QVERIFY(searchIsPlacingWords());
    const int worker = pool.worker_pid();

    // The flag stays clear: only the shutdown itself may end the search.
    pool.shutdown();
    // With the flag never set, the running and the waiting search both end only through the
    // shutdown, with POOL_SHUT_DOWN_MSG and dropped set.
    QVERIFY(running->wait_for(kDeadline));
    QVERIFY(waiting->wait_for(kDeadline));
    QCOMPARE(running->error(), std::string(POOL_SHUT_DOWN_MSG));
    QCOMPARE(waiting->error(), std::string(POOL_SHUT_DOWN_MSG));
    QVERIFY(running->dropped());
    QVERIFY(waiting->dropped());
    // Polled, since the worker may still be ending when the tasks report done.
    QVERIFY(waitUntil([worker] { return processGone(worker); }));
    QCOMPARE(pool.worker_pid(), -1);

    // A submit after shutdown gives a task that is already done and dropped, without starting a
    // worker.
    const auto after = pool.submit(request(makeWords({"CAT"}), "228"), flag_, channel_);
    QVERIFY(after->done());
    QCOMPARE(after->error(), std::string(POOL_SHUT_DOWN_MSG));
    QVERIFY(after->dropped());
    pool.shutdown(); // repeating it changes nothing
}

// The task outlives the pool; once the pool is destroyed its worker must be gone and the task done
// with POOL_SHUT_DOWN_MSG.
void TestWorkerPool::destructorLeavesNoWorker()
{
    int worker = -1;
    std::shared_ptr<SearchTask> task;
    {
        WorkerPool pool(workerPath());
        task = pool.submit(endlessRequest(), flag_, channel_);
        QVERIFY(searchIsPlacingWords());
        worker = pool.worker_pid();
    }
    QVERIFY(processGone(worker));
    QVERIFY(task->done());
    QCOMPARE(task->error(), std::string(POOL_SHUT_DOWN_MSG));
}

void TestWorkerPool::bigOutcomeArrivesIntact()
{
    // Ten 2s with every two- and three-letter word give at least a million lines, checked against
    // the engine, so the reply is large.
    const SearchRequest r = request(allWords(2, 3), "2222222222");
    const Reference reference = inProcess(r);
    QVERIFY2(reference.lines.size() >= 1'000'000, qPrintable(QString::number(reference.lines.size())));

    WorkerPool pool(workerPath());
    const auto task = pool.submit(r, flag_, channel_);
    QVERIFY(task->wait_for(kDeadline));
    QVERIFY(task->succeeded());
    QCOMPARE(task->result().size(), reference.lines.size());
    // The size is compared first, so a mismatch reports the counts before the full comparison.
    QVERIFY(task->result() == reference.lines);
}

// Each mode makes fakeworker break the reply in one way; the error is the exact text the task must
// report.
void TestWorkerPool::misbehavingWorker_data()
{
    QTest::addColumn<QByteArray>("mode");
    QTest::addColumn<QString>("error");
    const QString malformed = QStringLiteral("The search process sent a malformed reply.");
    QTest::newRow("bad magic") << QByteArray("bad-magic") << malformed;
    QTest::newRow("unknown kind") << QByteArray("unknown-kind") << malformed;
    QTest::newRow("huge length") << QByteArray("huge-length") << malformed;
    QTest::newRow("fewer lines than counted") << QByteArray("too-few-lines") << malformed;
    QTest::newRow("request instead of reply") << QByteArray("request-kind") << malformed;
    QTest::newRow("dies mid-reply")
        << QByteArray("truncated-exit") << QStringLiteral("The search process ended unexpectedly (exit status 7).");
    QTest::newRow("aborts") << QByteArray("abort")
                            << QStringLiteral("The search process ended unexpectedly (signal 6).");
    QTest::newRow("answers without taking the request") << QByteArray("no-taken") << malformed;
    QTest::newRow("dies at start")
        << QByteArray("exit-at-start") << QStringLiteral("The search process ended unexpectedly (exit status 3).");
}

void TestWorkerPool::misbehavingWorker()
{
    QFETCH(QByteArray, mode);
    QFETCH(QString, error);
    // Set in this process and inherited by the worker the pool starts, which reads it once at its
    // start.
    qputenv("KEYLOOM_FAKE_MODE", mode);
    WorkerPool pool(KEYLOOM_FAKE_WORKER);
    const auto task = pool.submit(request(makeWords({"CAT"}), "228"), flag_, channel_);
    QVERIFY(task->wait_for(kDeadline));
    QVERIFY(!task->succeeded());
    QCOMPARE(QString::fromStdString(task->error()), error);
    // After any of these faults the pool holds no worker, and no child of ours is left running or
    // unreaped.
    QCOMPARE(pool.worker_pid(), -1);
    QVERIFY(noChildProcess());
}

void TestWorkerPool::workerLostAroundTheNextRequest_data()
{
    QTest::addColumn<QByteArray>("mode");
    QTest::addColumn<QByteArray>("laterMode"); // of workers started after the first search
    QTest::addColumn<QString>("error");        // empty: the search succeeds
    QTest::newRow("leaves before taking it") << QByteArray("once-then-leave") << QByteArray() << QString();
    QTest::newRow("dies while searching it")
        << QByteArray("once-then-die") << QByteArray()
        << QStringLiteral("The search process ended unexpectedly (signal 9).");
    QTest::newRow("leaves, and every fresh worker dies at start")
        << QByteArray("once-then-leave") << QByteArray("exit-at-start")
        << QStringLiteral("The search process ended unexpectedly (exit status 3).");
}

// The first search runs on a fake worker that answers it; the second meets the behaviour the mode
// sets for that worker's next request.
void TestWorkerPool::workerLostAroundTheNextRequest()
{
    QFETCH(QByteArray, mode);
    QFETCH(QByteArray, laterMode);
    QFETCH(QString, error);
    qputenv("KEYLOOM_FAKE_MODE", mode);
    WorkerPool pool(KEYLOOM_FAKE_WORKER);
    const SearchRequest r = request(makeWords({"CAT"}), "228");
    const auto first = pool.submit(r, flag_, channel_);
    QVERIFY(first->wait_for(kDeadline));
    QCOMPARE(first->result(), Lines{"CAT"});
    const int kept = pool.worker_pid();
    QVERIFY(kept > 0);

    // Only workers started from now on read the new mode; the kept worker already read its own.
    if (!laterMode.isEmpty())
        qputenv("KEYLOOM_FAKE_MODE", laterMode);
    const auto next = pool.submit(r, flag_, channel_);
    QVERIFY(next->wait_for(kDeadline));
    QVERIFY(processGone(kept));
    // An empty error means the pool recovered on a fresh worker; otherwise that worker failed too,
    // and its failure is what the task reports.
    if (error.isEmpty()) {
        QVERIFY2(next->succeeded(), next->error().c_str());
        QCOMPARE(next->result(), Lines{"CAT"});
        QVERIFY(pool.worker_pid() > 0);
        QVERIFY(pool.worker_pid() != kept);
    } else {
        QVERIFY(!next->succeeded());
        QCOMPARE(QString::fromStdString(next->error()), error);
        QCOMPARE(pool.worker_pid(), -1);
        QVERIFY(noChildProcess());
    }
}

void TestWorkerPool::requestsThatCannotRun()
{
    // A program that does not exist must fail the task with the start error, not throw, and leave
    // no worker.
    WorkerPool missing("/nonexistent/keyloomWorker");
    const auto task = missing.submit(request(makeWords({"CAT"}), "228"), flag_, channel_);
    QVERIFY(task->wait_for(kDeadline));
    QVERIFY(!task->succeeded());
    // rfind at 0 tests only that the error starts with the prefix; the rest is the system's
    // reason.
    QVERIFY2(task->error().rfind("The search process could not be started: ", 0) == 0, task->error().c_str());
    QCOMPARE(missing.worker_pid(), -1);

    WorkerPool pool(workerPath());
    // A request with a null word set fails with its own message.
    const auto noWords = pool.submit(request(nullptr, "228"), flag_, channel_);
    QVERIFY(noWords->wait_for(kDeadline));
    QVERIFY(!noWords->succeeded());
    QCOMPARE(noWords->error(), std::string("The search request has no word set."));
}

// ownParent passes our pid, which is the worker's true parent; otherwise it passes our parent's
// pid, which is not the worker's parent.
void TestWorkerPool::workerProgramEndsWithItsWindow_data()
{
    QTest::addColumn<bool>("ownParent");
    QTest::addColumn<int>("exitStatus");
    QTest::newRow("socket closed") << true << 0;
    // Started on behalf of a process that is not its parent (any more).
    QTest::newRow("orphaned at start") << false << 65;
}

void TestWorkerPool::workerProgramEndsWithItsWindow()
{
    QFETCH(bool, ownParent);
    QFETCH(int, exitStatus);
    int ends[2];
    // SOCK_CLOEXEC keeps our end out of the worker; if the worker also held it, closing ours would
    // not close the socket.
    QCOMPARE(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    const std::string parent = std::to_string(ownParent ? getpid() : getppid());
    const pid_t worker = keyloom::worker::spawnProcess(
        workerPath(), {keyloom::worker::kParentOption, parent},
        {{ends[1], keyloom::worker::kSocketFd},
         {flag_.fd(), keyloom::worker::kCancelFd},
         {channel_.fd(), keyloom::worker::kProgressFd}});
    // With both our ends closed, the worker's end is the only one left, so the worker sees the
    // socket closed.
    close(ends[1]);
    close(ends[0]);
    int status = 0;
    // Retries a wait cut short by a signal, so the status is the worker's real exit.
    while (waitpid(worker, &status, 0) < 0 && errno == EINTR) {
    }
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), exitStatus);
}

KEYLOOM_TEST_MAIN(TestWorkerPool)
#include "tst_workerpool.moc"
