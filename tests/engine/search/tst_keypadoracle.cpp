/*
 * Checks that phone_mnemonics over a WordSet gives the same results as
 * bench::plain_phone_mnemonics over an unordered_set of the same words. For each of eight seeds,
 * forty random trials pick a number, a word list and options. Each trial runs both searches
 * through run(), with and without a progress channel, and compares whole Outcomes: lines, error
 * text, progress values and flag-call counts. The same trial is then cancelled at up to five
 * placements taken from the full run's progress count, and both searches must stop in the same
 * way.
 */
#include "plainwalk.h"
#include "searchfixtures.h"
#include "testmain.h"

#include <algorithm>
#include <random>
#include <unordered_set>

using namespace keyloom;
using namespace keyloom::test;

namespace {

// Everything observable from one search run. Two runs agree only if they give the same lines, the
// same error text and the same progress values in the same order, and poll the cancel flag the
// same number of times.
struct Outcome {
    std::vector<std::string> lines;
    std::string error;
    std::vector<std::uint64_t> progress;
    long flagCalls = 0;

    bool operator==(const Outcome &other) const
    {
        return lines == other.lines && error == other.error && progress == other.progress
               && flagCalls == other.flagCalls;
    }
};

// Runs one search with a fresh CancelAfterCalls flag built from cancelAfter and a fresh
// RecordingChannel. Only SearchError is caught and kept as text; any other exception leaves the
// test. When withChannel is false the search gets nullptr, yet the unused channel's values are
// still recorded, so both sides are compared the same way.
template <typename Search>
Outcome run(Search &&search, long cancelAfter, bool withChannel)
{
    Outcome outcome;
    const CancelAfterCalls flag(cancelAfter);
    RecordingChannel channel;
    try {
        outcome.lines = search(&flag, withChannel ? &channel : nullptr);
    } catch (const SearchError &error) {
        outcome.error = error.what();
    }
    outcome.progress = channel.values;
    outcome.flagCalls = flag.calls;
    return outcome;
}

// One draw in eight gives 0 or 1; the rest give 2 to 9 evenly.
char randomDigit(std::mt19937 &random)
{
    // Mostly keypad digits, so that words fit, with some 0 and 1.
    return random() % 8 == 0 ? static_cast<char>('0' + random() % 2) : static_cast<char>('2' + random() % 8);
}

// A digit whose DIGIT_TO_LETTERS entry is empty gets any letter A to Z, so a word still has
// exactly one letter per digit it covers.
char randomLetterOf(std::mt19937 &random, char digit)
{
    const std::string_view letters = DIGIT_TO_LETTERS[static_cast<std::size_t>(digit - '0')];
    if (letters.empty())
        return static_cast<char>('A' + random() % 26);
    return letters[random() % letters.size()];
}

// Most words spell a stretch of the number's digits, so that lines form;
// some get extra letters at the end, and some are noise.
std::vector<std::string> randomWords(std::mt19937 &random, const std::string &digits, int count)
{
    std::vector<std::string> words;
    for (int k = 0; k < count; ++k) {
        std::string word;
        // One word in five, and every word when there are no digits, is noise of 1 to 4 random
        // letters.
        if (random() % 5 == 0 || digits.empty()) {
            const int length = 1 + static_cast<int>(random() % 4);
            for (int at = 0; at < length; ++at)
                word += static_cast<char>('A' + random() % 26);
        } else {
            const std::size_t from = random() % digits.size();
            // The span never runs past the last digit: with 5 digits and from = 3, min(4, 2) = 2,
            // so the word covers digit 3 alone or digits 3 and 4.
            const std::size_t length = 1 + random() % std::min<std::size_t>(4, digits.size() - from);
            for (std::size_t at = from; at < from + length; ++at)
                word += randomLetterOf(random, digits[at]);
            // Only a word that ends on the last digit may get 1 or 2 trailing letters, half the
            // time; this is what lets lines with extra letters appear.
            if (from + length == digits.size() && random() % 2 == 0)
                for (int tail = 1 + static_cast<int>(random() % 2); tail > 0; --tail)
                    word += static_cast<char>('A' + random() % 26);
        }
        words.push_back(word);
    }
    return words;
}

// Builds the failure message, holding every input of a trial so that a failing case can be rebuilt
// by hand.
QString describe(const std::string &number, int minLen, bool wordsOnly, int add, const std::vector<std::string> &words)
{
    QStringList list = toStringList(words);
    return QString("number %1 minLen %2 wordsOnly %3 add %4 words %5")
        .arg(QString::fromStdString(number))
        .arg(minLen)
        .arg(wordsOnly)
        .arg(add)
        .arg(list.join(' '));
}

} // namespace

class TestKeypadOracle : public QObject {
    Q_OBJECT

private slots:
    void agreesWithPlainWalk_data();
    void agreesWithPlainWalk();
};

void TestKeypadOracle::agreesWithPlainWalk_data()
{
    QTest::addColumn<unsigned>("seed");
    // Eight seeds, each giving its own reproducible sequence of forty trials.
    for (unsigned seed = 1; seed <= 8; ++seed)
        QTest::addRow("seed %u", seed) << seed;
}

void TestKeypadOracle::agreesWithPlainWalk()
{
    QFETCH(unsigned, seed);
    std::mt19937 random(seed);
    int withLines = 0;
    int withExtraLetters = 0;
    for (int trial = 0; trial < 40; ++trial) {
        const bool wordsOnly = random() % 2 == 0;
        const int add = static_cast<int>(random() % 3);
        // The plain walk tries 702 tails per letter string with two extra
        // letters; shorter numbers keep it quick. A few bad arguments check
        // that both raise the same error.
        int length = 2 + static_cast<int>(random() % (add == 2 ? 3 : 5));
        // One trial in 25 takes length 1 or 11, outside the 2 to 6 range drawn above.
        if (random() % 25 == 0)
            length = random() % 2 == 0 ? 1 : 11;
        int minLen = 1 + static_cast<int>(random() % std::min(4, length));
        // One trial in 25 asks for a minimum longer than the number itself.
        if (random() % 25 == 0)
            minLen = length + 1;
        std::string digits;
        for (int k = 0; k < length; ++k)
            digits += randomDigit(random);
        std::string number = digits;
        // One number in four gets "-(" in its middle, so "2345" becomes "23-(45". digits keeps the
        // bare digits, which the word generator and the extra-letter count below use.
        if (random() % 4 == 0)
            number.insert(number.size() / 2, "-(");

        const std::vector<std::string> words = randomWords(random, digits, 3 + static_cast<int>(random() % 30));
        WordSetBuilder builder;
        for (const std::string &word : words)
            builder.add(word);
        const WordSet set = builder.build();
        const std::unordered_set<std::string> hashSet(words.begin(), words.end());

        const QString what = describe(number, minLen, wordsOnly, add, words);

        auto fast = [&](const CancelFlag *flag, ProgressChannel *channel) {
            return phone_mnemonics(set, number, minLen, wordsOnly, add, flag, channel);
        };
        auto plain = [&](const CancelFlag *flag, ProgressChannel *channel) {
            return bench::plain_phone_mnemonics(hashSet, number, minLen, wordsOnly, add, flag, channel);
        };

        // The plain walk, with a limit of 2^40 flag calls and a channel, is the reference run. Its
        // progress count also sets the cancel placements below.
        const Outcome full = run(plain, 1L << 40, true);
        if (!full.lines.empty()) {
            ++withLines;
            // A line has extra letters when its length without dashes exceeds the digit count:
            // digits "228" and line "CAT-X" give 5 - 1 = 4 > 3.
            const auto hasExtraLetters = [&digits](const std::string &line) {
                return line.size() - static_cast<std::size_t>(std::count(line.begin(), line.end(), '-'))
                       > digits.size();
            };
            if (std::any_of(full.lines.begin(), full.lines.end(), hasExtraLetters))
                ++withExtraLetters;
        }
        // The fast search must match the reference in all four fields, flag calls included.
        QVERIFY2(run(fast, 1L << 40, true) == full, qPrintable(what));
        QVERIFY2(run(fast, 1L << 40, false) == run(plain, 1L << 40, false), qPrintable(what));

        // Cancel at several placements, the first and the last among them.
        const long placements = static_cast<long>(full.progress.size());
        // With 9 placements, k takes 0, 1, 3, 4 and 8. With none, only k = 0 passes the check
        // below (three times), and -1 is skipped.
        for (const long k : {0L, 1L, placements / 3, placements / 2, placements - 1}) {
            if (k < 0 || k >= std::max(placements, 1L))
                continue;
            const Outcome expected = run(plain, k, true);
            // A cancel placed within the run must end the plain walk with CANCEL_MSG; only a run
            // with no placements may finish normally.
            QVERIFY2(expected.error == std::string(CANCEL_MSG) || placements == 0, qPrintable(what));
            QVERIFY2(run(fast, k, true) == expected, qPrintable(what + QString(" cancel after %1").arg(k)));
            QVERIFY2(run(fast, k, false) == run(plain, k, false),
                     qPrintable(what + QString(" cancel after %1, no channel").arg(k)));
        }
    }
    // Guards the generator: agreement on empty results would prove little.
    QVERIFY2(withLines >= 15 && withExtraLetters >= 5,
             qPrintable(QString("%1 trials with lines, %2 with extra letters").arg(withLines).arg(withExtraLetters)));
}

KEYLOOM_TEST_MAIN(TestKeypadOracle)
#include "tst_keypadoracle.moc"
