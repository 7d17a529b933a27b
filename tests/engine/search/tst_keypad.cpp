/*
 * Tests phone_mnemonics, which turns a phone number into lines of dictionary words, keypad digits
 * or both, against small word sets. Each case builds a WordSet with makeWordSet, runs the search
 * and compares the returned lines, the values put on a RecordingChannel and how often a CancelFlag
 * was asked. The channel is expected to receive 1, 2, 3 and so on, one value per placed word, and
 * the flag to be asked once per placement, after that placement's put. Arguments must be rejected
 * with a SearchError before any placement, while a raised flag ends the search with the CANCEL_MSG
 * error.
 */
#include "searchfixtures.h"
#include "testmain.h"

#include <stdexcept>

using namespace keyloom;
using namespace keyloom::test;

namespace {

// Most cases search "2280" over these five words, which gives eight placements and eight lines
// when no filter applies.
const QStringList kExampleWords = {"A", "AT", "ACT", "BAT", "CAT"};

// Stands for a progress receiver that fails; the search must let its exception out unchanged.
class ThrowingChannel : public ProgressChannel {
public:
    void put(std::uint64_t) override { throw std::runtime_error("channel closed"); }
};

// Stands for a cancel flag that fails when asked, so the failure must reach the caller as a plain
// std::runtime_error.
class ThrowingFlag : public CancelFlag {
public:
    bool is_set() const override { throw std::runtime_error("flag gone"); }
};

} // namespace

// Each slot ending in _data feeds rows to the slot of the same name without the suffix, through
// QFETCH.
class TestKeypad : public QObject {
    Q_OBJECT

private slots:
    void search_data();
    void search();
    void errors_data();
    void errors();
    void cancelSetBeforeCall();
    void cancelWithoutPlacement_data();
    void cancelWithoutPlacement();
    void cancelAfterPlacements_data();
    void cancelAfterPlacements();
    void cancelFlagAskedOncePerPlacement();
    void failuresOfChannelAndFlagEndTheSearch();
    void searchKeepsNoState();
};

void TestKeypad::search_data()
{
    QTest::addColumn<QByteArray>("number");
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<int>("minLen");
    QTest::addColumn<bool>("wordsOnly");
    QTest::addColumn<int>("add");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("placements");

    // In these lines, words and leftover digits are joined by "-", so "A-280" covers only the
    // first 2 with A and keeps "280" as digits, and "2-AT-0" keeps the first 2 as a digit.
    const QStringList all2280 = {"ACT-0", "BAT-0", "CAT-0", "A-280", "A-AT-0", "2-AT-0", "A-A-80", "2-A-80"};
    QTest::newRow("2280") << QByteArray("2280") << kExampleWords << 1 << false << 0 << all2280 << 8;
    QTest::newRow("notation is ignored") << QByteArray("(228) 0-") << kExampleWords << 1 << false << 0
                                         << all2280 << 8;
    QTest::newRow("other-script and superscript digits are dropped")
        << QByteArray("2\xD9\xA3" "2\xC2\xB2" "8\xEF\xBC\x95" "0") << kExampleWords << 1 << false << 0
        << all2280 << 8;
    // With minLen 2 only the lines whose words all have two or more letters remain, so the four
    // lines holding a lone A are dropped.
    QTest::newRow("minLen 2") << QByteArray("2280") << kExampleWords << 2 << false << 0
                              << QStringList({"ACT-0", "BAT-0", "CAT-0", "2-AT-0"}) << 4;
    // Only lines whose every letter digit is covered by words remain, yet the channel still counts
    // 6 placements, two more than the four lines.
    QTest::newRow("wordsOnly counts placements without a line")
        << QByteArray("2280") << kExampleWords << 1 << true << 0
        << QStringList({"ACT-0", "BAT-0", "CAT-0", "A-AT-0"}) << 6;
    QTest::newRow("ending in 0 ignores add 1") << QByteArray("2280") << kExampleWords << 1 << false << 1
                                               << all2280 << 8;
    QTest::newRow("ending in 0 ignores add 2") << QByteArray("2280") << kExampleWords << 1 << false << 2
                                               << all2280 << 8;
    // A final 1, like a final 0, keeps add from growing the last word, so the eight lines only
    // swap their trailing 0 for 1.
    QTest::newRow("ending in 1 ignores add 2")
        << QByteArray("2281") << kExampleWords << 1 << false << 2
        << QStringList({"ACT-1", "BAT-1", "CAT-1", "A-281", "A-AT-1", "2-AT-1", "A-A-81", "2-A-81"}) << 8;

    const QStringList cats = {"ACT", "BAT", "CAT", "ACTS", "BATS", "CATS"};
    // With add 1 each three-letter word may also take one letter past the last digit, and the
    // grown forms ACTS, BATS and CATS come before the plain words.
    QTest::newRow("one extra letter") << QByteArray("228") << cats << 3 << false << 1
                                      << QStringList({"ACTS", "BATS", "CATS", "ACT", "BAT", "CAT"}) << 6;
    QTest::newRow("no extra letter") << QByteArray("228") << cats << 3 << false << 0
                                     << QStringList({"ACT", "BAT", "CAT"}) << 3;
    QTest::newRow("minLen equal to the digit count") << QByteArray("228") << cats << 3 << true << 0
                                                     << QStringList({"ACT", "BAT", "CAT"}) << 3;

    // Extra letters follow only a word that reaches the last digit: A at the
    // first digit is not grown into AX, while AT is grown into ATE.
    QTest::newRow("extra letters only at the end")
        << QByteArray("28") << QStringList({"A", "AT", "ATE", "AX", "TA"}) << 1 << false << 1
        << QStringList({"ATE", "AT", "A-TA", "2-TA", "A-8"}) << 5;
    // Extra letters count toward minLen (C alone is too short, A with an
    // extra B is not); no word begins after the last digit.
    QTest::newRow("two extra letters")
        << QByteArray("22") << QStringList({"AB", "ABC", "ABCD", "BA", "C"}) << 2 << false << 2
        << QStringList({"ABCD", "ABC", "AB", "BA", "2-ABC", "2-AB", "2-BA"}) << 7;

    // 0 and 1 have no letters, so they stay as "10" between two A words; AA never fits because the
    // two 2s are not adjacent.
    QTest::newRow("0 and 1 stay digits") << QByteArray("2102") << QStringList({"A", "AA"}) << 1 << true << 0
                                         << QStringList({"A-10-A"}) << 2;
    // A number without a letter digit places nothing and yields no lines, whatever add is.
    QTest::newRow("only 0 and 1") << QByteArray("1010") << kExampleWords << 1 << false << 2 << QStringList()
                                  << 0;
    QTest::newRow("only 0 and 1, wordsOnly") << QByteArray("1010") << kExampleWords << 1 << true << 0
                                             << QStringList() << 0;
    QTest::newRow("empty word set") << QByteArray("2280") << QStringList() << 1 << false << 2 << QStringList()
                                    << 0;
    // A and B can cover the 2s but not the 8, so wordsOnly leaves no line although six placements
    // are still counted.
    QTest::newRow("no word covers the 8") << QByteArray("2280") << QStringList({"A", "B"}) << 1 << true << 0
                                          << QStringList() << 6;
    // Ten digits is the upper limit, and minLen 10 needs a single ten-letter word spanning them
    // all.
    QTest::newRow("ten digits") << QByteArray("2222222222") << QStringList({"AAAAAAAAAA"}) << 10 << true << 0
                                << QStringList({"AAAAAAAAAA"}) << 1;
}

void TestKeypad::search()
{
    QFETCH(QByteArray, number);
    QFETCH(QStringList, words);
    QFETCH(int, minLen);
    QFETCH(bool, wordsOnly);
    QFETCH(int, add);
    QFETCH(QStringList, lines);
    QFETCH(int, placements);

    const WordSet set = makeWordSet(words);
    RecordingChannel channel;
    const std::string text = number.toStdString();
    // No cancel flag is given here; the channel must then hold exactly 1 to placements.
    QCOMPARE(toStringList(phone_mnemonics(set, text, minLen, wordsOnly, add, nullptr, &channel)), lines);
    QVERIFY(channel.values == oneToN(static_cast<std::uint64_t>(placements)));

    // Without a channel nothing is counted, and the lines are the same.
    QCOMPARE(toStringList(phone_mnemonics(set, text, minLen, wordsOnly, add)), lines);
}

void TestKeypad::errors_data()
{
    QTest::addColumn<QByteArray>("number");
    QTest::addColumn<int>("minLen");
    QTest::addColumn<int>("add");
    QTest::addColumn<QString>("message");

    // The message texts are compared verbatim, so they must match the SearchError text exactly.
    const QString digits = "PhoneNumber must contain 2-10 digits";
    const QString minLen = "MINLEN must be between 1 and 10 inclusive";
    const QString addTail = "ADDTAIL must be between 0 and 2 inclusive";
    const QString short_ = "Not enought digits to satisfy MINLEN";

    QTest::newRow("one digit") << QByteArray("2") << 1 << 0 << digits;
    QTest::newRow("eleven digits") << QByteArray("22345678901") << 1 << 0 << digits;
    QTest::newRow("empty number") << QByteArray("") << 1 << 0 << digits;
    QTest::newRow("no ASCII digit") << QByteArray("abc-\xD9\xA2\xD9\xA3") << 1 << 0 << digits;
    QTest::newRow("eleven digits in notation") << QByteArray("+1 (234) 567-8901") << 1 << 0 << digits;
    QTest::newRow("minLen 0") << QByteArray("2280") << 0 << 0 << minLen;
    QTest::newRow("minLen 11") << QByteArray("2280") << 11 << 0 << minLen;
    QTest::newRow("minLen negative") << QByteArray("2280") << -5 << 0 << minLen;
    QTest::newRow("add 3") << QByteArray("2280") << 1 << 3 << addTail;
    QTest::newRow("add -1") << QByteArray("2280") << 1 << -1 << addTail;
    QTest::newRow("minLen above the digit count") << QByteArray("228") << 4 << 0 << short_;
    QTest::newRow("extra letters do not count") << QByteArray("228") << 4 << 2 << short_;
    // The last five rows fix the order of checks: digit count, then minLen range, then add range,
    // then minLen against the digit count.
    QTest::newRow("number before add") << QByteArray("2") << 1 << 3 << digits;
    QTest::newRow("number before minLen") << QByteArray("") << 0 << 0 << digits;
    QTest::newRow("minLen before add") << QByteArray("228") << 11 << 3 << minLen;
    QTest::newRow("add before digit count") << QByteArray("228") << 4 << 3 << addTail;
    QTest::newRow("minLen range before digit count") << QByteArray("228") << 11 << 0 << minLen;
}

void TestKeypad::errors()
{
    QFETCH(QByteArray, number);
    QFETCH(int, minLen);
    QFETCH(int, add);
    QFETCH(QString, message);

    // The arguments are checked before any placement, so a set Cancel flag
    // does not hide the message.
    const WordSet set = makeWordSet(kExampleWords);
    // CancelAfterCalls(0) is true at the first question, so any placement would end the search
    // with the cancel message instead.
    const CancelAfterCalls cancel(0);
    RecordingChannel channel;
    const std::string text = number.toStdString();
    QCOMPARE(QString::fromStdString(errorOf([&] { phone_mnemonics(set, text, minLen, false, add, &cancel, &channel); })),
             message);
    QVERIFY(channel.values.empty());
    // Zero calls proves the flag was not asked before the arguments were rejected.
    QCOMPARE(cancel.calls, 0L);
}

void TestKeypad::cancelSetBeforeCall()
{
    const WordSet set = makeWordSet(kExampleWords);
    // The flag is already up when the call begins, yet the first placement still puts 1 before the
    // flag is asked once and the search stops.
    const CancelAfterCalls cancel(0);
    RecordingChannel channel;
    QCOMPARE(errorOf([&] { phone_mnemonics(set, "2280", 1, false, 0, &cancel, &channel); }),
             std::string(CANCEL_MSG));
    QVERIFY(channel.values == oneToN(1));
    QCOMPARE(cancel.calls, 1L);
}

void TestKeypad::cancelWithoutPlacement_data()
{
    QTest::addColumn<QByteArray>("number");
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("only 0 and 1") << QByteArray("1010") << kExampleWords << QStringList();
    QTest::newRow("empty word set") << QByteArray("2280") << QStringList() << QStringList();
    QTest::newRow("no word fits") << QByteArray("99") << kExampleWords << QStringList();
}

void TestKeypad::cancelWithoutPlacement()
{
    QFETCH(QByteArray, number);
    QFETCH(QStringList, words);
    QFETCH(QStringList, lines);

    const WordSet set = makeWordSet(words);
    const CancelAfterCalls cancel(0);
    RecordingChannel channel;
    // With nothing to place, the raised flag is never asked and the search returns normally with
    // no lines, even with add 2.
    QCOMPARE(toStringList(phone_mnemonics(set, number.toStdString(), 1, false, 2, &cancel, &channel)), lines);
    QCOMPARE(cancel.calls, 0L);
    QVERIFY(channel.values.empty());
}

void TestKeypad::cancelAfterPlacements_data()
{
    QTest::addColumn<int>("k");
    // k runs through all eight placements that "2280" produces, so the last row cancels at the
    // very last one.
    for (int k = 1; k <= 8; ++k)
        QTest::addRow("stop after %d", k) << k;
}

void TestKeypad::cancelAfterPlacements()
{
    // The flag goes up as soon as k values were put: the search must see it
    // at the k-th placement, after that placement's put and before any other.
    QFETCH(int, k);
    const WordSet set = makeWordSet(kExampleWords);
    RecordingChannel channel;
    // The flag reads the channel, so it first turns true on the question that follows the k-th
    // put.
    const CancelWhen cancel([&channel, k] { return channel.values.size() >= static_cast<std::size_t>(k); });
    QCOMPARE(errorOf([&] { phone_mnemonics(set, "2280", 1, false, 0, &cancel, &channel); }),
             std::string(CANCEL_MSG));
    QVERIFY(channel.values == oneToN(static_cast<std::uint64_t>(k)));
}

void TestKeypad::cancelFlagAskedOncePerPlacement()
{
    // A flag that never goes up is asked once per placed word, with and
    // without a channel, and the search returns all its lines.
    const WordSet set = makeWordSet(kExampleWords);
    // A limit of 1000 is never reached here, so this flag stays down for the whole search.
    const CancelAfterCalls withChannelFlag(1000);
    RecordingChannel channel;
    const auto withChannel = phone_mnemonics(set, "2280", 1, true, 0, &withChannelFlag, &channel);
    // Six calls match the six placements that wordsOnly counts for "2280".
    QCOMPARE(withChannelFlag.calls, 6L);
    QCOMPARE(channel.values.size(), std::size_t(6));

    const CancelAfterCalls aloneFlag(1000);
    const auto alone = phone_mnemonics(set, "2280", 1, true, 0, &aloneFlag, nullptr);
    QCOMPARE(aloneFlag.calls, 6L);
    QCOMPARE(toStringList(alone), toStringList(withChannel));
    QCOMPARE(toStringList(alone), QStringList({"ACT-0", "BAT-0", "CAT-0", "A-AT-0"}));

    // The last placement is the one a late flag catches.
    const CancelAfterCalls late(5);
    // Five false answers let five placements pass, and the sixth question, at the final placement,
    // still cancels instead of letting the lines return.
    QCOMPARE(errorOf([&] { phone_mnemonics(set, "2280", 1, true, 0, &late, nullptr); }), std::string(CANCEL_MSG));
    QCOMPARE(late.calls, 6L);
}

void TestKeypad::failuresOfChannelAndFlagEndTheSearch()
{
    const WordSet set = makeWordSet(kExampleWords);
    ThrowingChannel channel;
    // A null flag with a throwing channel, then a null channel with a throwing flag, so each
    // failure is seen on its own.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, phone_mnemonics(set, "2280", 1, false, 0, nullptr, &channel));
    const ThrowingFlag flag;
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, phone_mnemonics(set, "2280", 1, false, 0, &flag, nullptr));
    // ...and not as a SearchError that a caller could take for a bad argument.
    QCOMPARE(errorOf([&] {
                 // A SearchError is rethrown so errorOf returns its message, while any other
                 // std::exception is swallowed, making the expected empty text mean the failure
                 // was not wrapped.
                 try {
                     phone_mnemonics(set, "2280", 1, false, 0, &flag, nullptr);
                 } catch (const SearchError &) {
                     throw;
                 } catch (const std::exception &) {
                 }
             }),
             std::string());
}

void TestKeypad::searchKeepsNoState()
{
    // A cancelled search leaves nothing behind for the next one.
    const WordSet set = makeWordSet(kExampleWords);
    // Two false answers cancel the first search at its third placement.
    const CancelAfterCalls cancel(2);
    RecordingChannel first;
    QCOMPARE(errorOf([&] { phone_mnemonics(set, "2280", 1, false, 0, &cancel, &first); }), std::string(CANCEL_MSG));
    RecordingChannel second;
    // The second search, without a flag, must give all eight lines and count 1 to 8 from the start
    // on a new channel.
    QCOMPARE(phone_mnemonics(set, "2280", 1, false, 0, nullptr, &second).size(), std::size_t(8));
    QVERIFY(second.values == oneToN(8));
}

// Supplies the test runner's main function for TestKeypad; the moc include that follows is needed
// because the class uses Q_OBJECT in this source file.
KEYLOOM_TEST_MAIN(TestKeypad)
#include "tst_keypad.moc"
