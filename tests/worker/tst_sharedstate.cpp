// The Cancel flag and the Progress channel in shared memory: their semantics
// in one process, and what crosses to a second process.

#include "app/worker/sharedcancelflag.h"
#include "app/worker/sharedprogresschannel.h"
#include "app/worker/spawn.h"
#include "channelpattern.h"
#include "testmain.h"

#include <cerrno>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

Q_DECLARE_METATYPE(std::vector<std::uint64_t>)

using keyloom::worker::SharedCancelFlag;
using keyloom::worker::SharedProgressChannel;

namespace {

constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

std::vector<std::uint64_t> drain(SharedProgressChannel &channel)
{
    std::vector<std::uint64_t> values;
    while (const std::optional<std::uint64_t> value = channel.get_nowait())
        values.push_back(*value);
    return values;
}

pid_t startPeer(const char *mode, const SharedProgressChannel &channel, const SharedCancelFlag &flag)
{
    return keyloom::worker::spawnProcess(KEYLOOM_CHANNEL_PEER, {mode},
                                         {{channel.fd(), 3}, {flag.fd(), 4}});
}

int exitStatusOf(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

class TestSharedState : public QObject {
    Q_OBJECT

private slots:
    void flagSetAndClear();
    void flagCrossesProcesses();

    void channelKeepsOrder_data();
    void channelKeepsOrder();
    void channelTakesWhileRunGrows();
    void channelTenMillionPutsWithoutTaking();
    void channelFullDropsNewRunsOnly();
    void channelTakeAll();
    void channelCrossesProcessesInOrder();
    void attachRejectsTooSmallBlock();
};

void TestSharedState::flagSetAndClear()
{
    SharedCancelFlag flag;
    QVERIFY(!flag.is_set());
    flag.set();
    flag.set();
    QVERIFY(flag.is_set());
    flag.clear();
    QVERIFY(!flag.is_set());
}

void TestSharedState::flagCrossesProcesses()
{
    // The peer waits for our set(), answers through the channel and clears
    // the flag: each direction of both objects crosses once.
    SharedProgressChannel channel;
    SharedCancelFlag flag;
    const pid_t peer = startPeer("echo-flag", channel, flag);
    flag.set();
    QCOMPARE(exitStatusOf(peer), 0);
    QCOMPARE(drain(channel), std::vector<std::uint64_t>{1});
    QVERIFY(!flag.is_set());
}

void TestSharedState::channelKeepsOrder_data()
{
    using Values = std::vector<std::uint64_t>;
    QTest::addColumn<Values>("values");
    QTest::newRow("empty") << Values{};
    QTest::newRow("one search") << Values{1, 2, 3, 4, 5};
    QTest::newRow("two searches") << Values{1, 2, 3, 1, 2};
    QTest::newRow("repeats") << Values{5, 5, 5};
    QTest::newRow("descending") << Values{3, 2, 1, 0};
    QTest::newRow("gaps") << Values{1, 2, 4, 5, 9};
    QTest::newRow("zero first") << Values{0, 1, 2};
    // The run that ends at the largest value must not take 0 as its successor.
    QTest::newRow("top of range") << Values{kMax - 1, kMax, 0, 1};
}

void TestSharedState::channelKeepsOrder()
{
    QFETCH(std::vector<std::uint64_t>, values);
    SharedProgressChannel channel;
    QVERIFY(!channel.get_nowait());
    for (std::uint64_t value : values)
        channel.put(value);
    QCOMPARE(drain(channel), values);
    QVERIFY(!channel.get_nowait());
    QCOMPARE(channel.dropped(), std::uint64_t{0});
}

void TestSharedState::channelTakesWhileRunGrows()
{
    // The consumer empties the newest run, the producer then grows it: the
    // new values must come out, and nothing twice.
    SharedProgressChannel channel;
    channel.put(1);
    channel.put(2);
    QCOMPARE(drain(channel), (std::vector<std::uint64_t>{1, 2}));
    channel.put(3);
    QCOMPARE(channel.get_nowait(), std::optional<std::uint64_t>(3));
    channel.put(4);
    channel.put(10);
    channel.put(11);
    QCOMPARE(drain(channel), (std::vector<std::uint64_t>{4, 10, 11}));
}

void TestSharedState::channelTenMillionPutsWithoutTaking()
{
    constexpr std::uint64_t count = 10'000'000;
    SharedProgressChannel channel;
    for (std::uint64_t value = 1; value <= count; ++value)
        channel.put(value);
    QCOMPARE(channel.dropped(), std::uint64_t{0});

    std::uint64_t taken = 0;
    std::uint64_t previous = 0;
    while (const std::optional<std::uint64_t> value = channel.get_nowait()) {
        if (*value != previous + 1)
            QFAIL(qPrintable(QStringLiteral("value %1 after %2").arg(*value).arg(previous)));
        previous = *value;
        ++taken;
    }
    QCOMPARE(taken, count);
    QCOMPARE(previous, count);
}

void TestSharedState::channelFullDropsNewRunsOnly()
{
    constexpr std::uint64_t capacity = SharedProgressChannel::kRunCapacity;
    SharedProgressChannel channel;
    std::vector<std::uint64_t> kept;
    for (std::uint64_t run = 0; run < capacity; ++run) {
        channel.put(run * 10);
        kept.push_back(run * 10);
    }
    // Full: a value that needs a new run is dropped, one that grows the
    // newest run still fits.
    channel.put(7);
    channel.put(3);
    QCOMPARE(channel.dropped(), std::uint64_t{2});
    channel.put((capacity - 1) * 10 + 1);
    kept.push_back((capacity - 1) * 10 + 1);

    // Taking the oldest run frees its slot for the next new run.
    QCOMPARE(channel.get_nowait(), std::optional<std::uint64_t>(0));
    QCOMPARE(channel.get_nowait(), std::optional<std::uint64_t>(10));
    channel.put(5);
    kept.push_back(5);
    std::vector<std::uint64_t> rest(kept.begin() + 2, kept.end());
    QCOMPARE(drain(channel), rest);
    QCOMPARE(channel.dropped(), std::uint64_t{2});
}

void TestSharedState::channelTakeAll()
{
    SharedProgressChannel channel;
    QCOMPARE(channel.take_all(), std::nullopt);
    for (std::uint64_t value = 1; value <= 1000; ++value)
        channel.put(value);
    channel.put(1);
    channel.put(2);
    QCOMPARE(channel.take_all(), std::optional<std::uint64_t>(2));
    QVERIFY(!channel.get_nowait());
    QCOMPARE(channel.take_all(), std::nullopt);
    channel.put(3); // grows the taken run: only the new value is pending
    channel.put(1);
    QCOMPARE(drain(channel), (std::vector<std::uint64_t>{3, 1}));
    QCOMPARE(channel.take_all(), std::nullopt);

    // A run partly taken by get_nowait() gives the rest at once.
    for (std::uint64_t value = 2; value <= 5; ++value)
        channel.put(value);
    QCOMPARE(channel.get_nowait(), std::optional<std::uint64_t>(2));
    QCOMPARE(channel.take_all(), std::optional<std::uint64_t>(5));
    QCOMPARE(channel.take_all(), std::nullopt);
}

void TestSharedState::channelCrossesProcessesInOrder()
{
    std::vector<std::uint64_t> expected;
    keyloom::test::forEachPatternValue([&](std::uint64_t value) { expected.push_back(value); });

    SharedProgressChannel channel;
    SharedCancelFlag flag;
    const pid_t peer = startPeer("put-pattern", channel, flag);
    // Take while the peer puts: the two processes really share the ring.
    std::vector<std::uint64_t> taken;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            for (auto values = drain(channel); !values.empty(); values = drain(channel))
                taken.insert(taken.end(), values.begin(), values.end());
            return taken.size() >= expected.size();
        }(),
        60000);
    QCOMPARE(exitStatusOf(peer), 0);
    const std::vector<std::uint64_t> late = drain(channel);
    taken.insert(taken.end(), late.begin(), late.end());
    QCOMPARE(taken.size(), expected.size());
    QVERIFY(taken == expected);
    QCOMPARE(channel.dropped(), std::uint64_t{0});
}

void TestSharedState::attachRejectsTooSmallBlock()
{
    SharedCancelFlag flag;
    const int copy = dup(flag.fd());
    QVERIFY(copy >= 0);
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, SharedProgressChannel::attach(copy));
    close(copy);
}

KEYLOOM_TEST_MAIN(TestSharedState)
#include "tst_sharedstate.moc"
