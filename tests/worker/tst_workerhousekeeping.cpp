// What the worker process does for itself between and during searches: it
// notices that the window is gone, and it does not keep a huge answer buffer.

#include "app/worker/answerbuffer.h"
#include "app/worker/parentwatchingcancelflag.h"
#include "app/worker/sharedcancelflag.h"
#include "testmain.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using keyloom::worker::kKeptBufferBytes;
using keyloom::worker::ParentWatchingCancelFlag;
using keyloom::worker::releaseIfLarge;
using keyloom::worker::SharedCancelFlag;

namespace {

constexpr long kInterval = ParentWatchingCancelFlag::kParentCheckInterval;

struct PlainFlag final : keyloom::CancelFlag {
    bool is_set() const override { return false; }
};

/// Calls `flag.is_set()` until it answers true, at most `limit` times; the
/// number of calls, or -1 if it stayed false.
long callsUntilSet(const keyloom::CancelFlag &flag, long limit)
{
    for (long calls = 1; calls <= limit; ++calls) {
        if (flag.is_set())
            return calls;
    }
    return -1;
}

enum OrphanFailure : long { FlagSetTooEarly = -2, ParentNeverLeft = -3 };

/// Runs in the grandchild: watches its parent through `callsBefore` calls,
/// lets it exit, and returns how many calls the flag then needed to notice.
long watchParentDie(long callsBefore, int letParentExit)
{
    const pid_t parent = getppid();
    const PlainFlag inner;
    const ParentWatchingCancelFlag flag(inner, parent);
    if (callsUntilSet(flag, callsBefore) != -1)
        return FlagSetTooEarly;
    close(letParentExit);
    for (int waited = 0; getppid() == parent; ++waited) {
        if (waited == 30000)
            return ParentNeverLeft;
        usleep(1000);
    }
    return callsUntilSet(flag, 3 * kInterval);
}

bool readAll(int fd, void *data, std::size_t size)
{
    auto *out = static_cast<char *>(data);
    while (size > 0) {
        const ssize_t got = read(fd, out, size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        out += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

} // namespace

class TestWorkerHousekeeping : public QObject {
    Q_OBJECT

private slots:
    void livingParentFollowsSharedFlag();
    void foreignParentSetsFlagAndStays();
    void parentDyingMidSearchSetsFlag_data();
    void parentDyingMidSearchSetsFlag();

    void answerBufferKeptUpToBound_data();
    void answerBufferKeptUpToBound();
};

void TestWorkerHousekeeping::livingParentFollowsSharedFlag()
{
    SharedCancelFlag shared;
    const ParentWatchingCancelFlag flag(shared, getppid());
    QCOMPARE(callsUntilSet(flag, 3 * kInterval), -1L);
    shared.set();
    QVERIFY(flag.is_set());
    shared.clear();
    QCOMPARE(callsUntilSet(flag, 3 * kInterval), -1L);
}

void TestWorkerHousekeeping::foreignParentSetsFlagAndStays()
{
    // Our own pid is never our parent's.
    SharedCancelFlag shared;
    const ParentWatchingCancelFlag flag(shared, getpid());
    const long calls = callsUntilSet(flag, 3 * kInterval);
    QVERIFY2(calls >= 1 && calls <= kInterval, qPrintable(QString::number(calls)));
    // A search that runs on after the window died must end too, not only the
    // call that happened to ask.
    QCOMPARE(callsUntilSet(flag, 1), 1L);
    QCOMPARE(callsUntilSet(flag, 1), 1L);
}

void TestWorkerHousekeeping::parentDyingMidSearchSetsFlag_data()
{
    QTest::addColumn<long>("callsBefore");
    QTest::newRow("before the first call") << 0L;
    QTest::newRow("after the first check") << 1L;
    QTest::newRow("just before a check") << kInterval - 1;
    QTest::newRow("just after a check") << kInterval + 1;
    QTest::newRow("several intervals in") << 5 * kInterval + 17;
}

void TestWorkerHousekeeping::parentDyingMidSearchSetsFlag()
{
    // A child that exits when told stands in for the window, its child for
    // the worker; we hear from the orphan through a pipe.
    QFETCH(long, callsBefore);
    int report[2];
    int letExit[2];
    QVERIFY(pipe(report) == 0);
    QVERIFY(pipe(letExit) == 0);
    const pid_t window = fork();
    QVERIFY(window >= 0);
    if (window == 0) {
        close(report[0]);
        const pid_t worker = fork();
        if (worker == 0) {
            close(letExit[0]);
            const long calls = watchParentDie(callsBefore, letExit[1]);
            const bool written = write(report[1], &calls, sizeof calls) == sizeof calls;
            _exit(written ? 0 : 1);
        }
        close(report[1]);
        close(letExit[1]);
        char ignored;
        while (read(letExit[0], &ignored, 1) < 0 && errno == EINTR) {
        }
        _exit(worker > 0 ? 0 : 1);
    }
    close(report[1]);
    close(letExit[0]);
    close(letExit[1]);

    long calls = 0;
    const bool reported = readAll(report[0], &calls, sizeof calls);
    close(report[0]);
    int status = 0;
    while (waitpid(window, &status, 0) < 0 && errno == EINTR) {
    }
    QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    QVERIFY(reported);
    QVERIFY2(calls != FlagSetTooEarly, "the flag was set while the parent lived");
    QVERIFY2(calls != ParentNeverLeft, "the parent did not exit");
    QVERIFY2(calls >= 1 && calls <= kInterval, qPrintable(QString::number(calls)));
}

void TestWorkerHousekeeping::answerBufferKeptUpToBound_data()
{
    QTest::addColumn<std::size_t>("capacity");
    QTest::addColumn<bool>("kept");
    QTest::newRow("small") << std::size_t{4096} << true;
    QTest::newRow("at the bound") << kKeptBufferBytes << true;
    QTest::newRow("one byte over") << kKeptBufferBytes + 1 << false;
    QTest::newRow("far over") << 4 * kKeptBufferBytes << false;
    // Kept, it would leave an idle worker that much above its size at start.
    QTest::newRow("answer of some 2.5 million lines") << std::size_t{40} * 1024 * 1024 << false;
}

void TestWorkerHousekeeping::answerBufferKeptUpToBound()
{
    QFETCH(std::size_t, capacity);
    QFETCH(bool, kept);
    // Only reserved: the pages of the big rows are never touched.
    std::string buffer = "answer";
    buffer.reserve(capacity);
    QCOMPARE(buffer.capacity(), capacity);
    releaseIfLarge(buffer);
    if (kept) {
        QCOMPARE(buffer.capacity(), capacity);
        QCOMPARE(buffer, std::string("answer"));
    } else {
        QCOMPARE(buffer.capacity(), std::string().capacity());
    }
}

KEYLOOM_TEST_MAIN(TestWorkerHousekeeping)
#include "tst_workerhousekeeping.moc"
