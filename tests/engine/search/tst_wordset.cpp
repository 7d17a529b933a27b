/*
 * Tests WordSet, a letter trie over words of A to Z, and WordSetBuilder, which collects words,
 * collapses duplicates and builds the set. Words longer than WordSet::kLongestWord are counted in
 * size() but not stored, and that count travels through serialize() and deserialize(). Random
 * tests compare the set with std::set and check that any input order gives a byte-identical image.
 * A hand-written image pins the serialized format, and the rejection rows then alter one field or
 * node at a time to show deserialize() refusing each malformed image with std::invalid_argument.
 */
#include "searchfixtures.h"
#include "testmain.h"

#include <algorithm>
#include <random>
#include <set>
#include <stdexcept>

using keyloom::WordSet;
using keyloom::WordSetBuilder;
using keyloom::test::makeWordSet;
using keyloom::test::toStringList;

namespace {

// Top bit of a node mask: the path to this node spells a word. kSmallTree uses it, and the rows
// with mask bits 26 and 30 show the bits between the letters and this flag must stay clear.
constexpr std::uint32_t kWord = 0x80000000u;

// Bit 0 for A through bit 25 for Z; callers pass only capitals, since other characters would shift
// outside the letter bits.
std::uint32_t bit(char letter) { return 1u << (letter - 'A'); }

// One node as the image stores it. Its children sit in one contiguous block from firstChild, one
// per set letter bit, in letter order. In kSmallTree the root's A and B children are nodes 1 and
// 2, and childless nodes carry 0.
struct RawNode {
    std::uint32_t mask;
    std::uint32_t firstChild;
};

// Little-endian: 0x01020304 is written as the bytes 04 03 02 01.
void appendU32(QByteArray &out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.append(static_cast<char>((value >> shift) & 0xFFu));
}

// An image written by hand, in the byte layout that serialize() writes.
QByteArray image(const std::vector<RawNode> &nodes, std::uint32_t wordCount,
                 std::uint32_t nodeCount = 0xFFFFFFFFu, const QByteArray &magic = "KLWS",
                 std::uint32_t version = 2, std::uint32_t longWordCount = 0)
{
    // A 20-byte header (magic, version, node count, word count, long-word count) followed by every
    // mask and then every firstChild. kSmallTree gives 20 + 16 + 16 = 52 bytes. A nodeCount of
    // 0xFFFFFFFF means the real node count, so rows can pass a false one.
    QByteArray out = magic;
    appendU32(out, version);
    appendU32(out, nodeCount == 0xFFFFFFFFu ? static_cast<std::uint32_t>(nodes.size()) : nodeCount);
    appendU32(out, wordCount);
    appendU32(out, longWordCount);
    for (const RawNode &node : nodes)
        appendU32(out, node.mask);
    for (const RawNode &node : nodes)
        appendU32(out, node.firstChild);
    return out;
}

// {A, AB, B}: root; A (a word, continues with B); B (a word); AB (a word).
const std::vector<RawNode> kSmallTree = {
    {bit('A') | bit('B'), 1}, {kWord | bit('B'), 3}, {kWord, 0}, {kWord, 0}};

// Passes the bytes with their explicit length, so an embedded NUL or a truncation is seen as it
// is.
WordSet deserialize(const QByteArray &bytes)
{
    return WordSet::deserialize(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

} // namespace

class TestWordSet : public QObject {
    Q_OBJECT

private slots:
    void membership_data();
    void membership();
    void duplicatesCountOnce();
    void duplicatesCollapseAsAdded();
    void longWordsAreCountedNotStored_data();
    void longWordsAreCountedNotStored();
    void longWordInParts();
    void sortedWords();
    void builderRejects_data();
    void builderRejects();
    void builderIsReusable();
    void trieWalk();
    void emptySet();
    void matchesReferenceSet();
    void layoutIgnoresInputOrder_data();
    void layoutIgnoresInputOrder();
    void copiesOfALargeSet();
    void serializeRoundTrip_data();
    void serializeRoundTrip();
    void handWrittenImageIsAccepted();
    void deserializeRejects_data();
    void deserializeRejects();
};

// Probes outside A to Z must answer false rather than throw: '[' comes right after 'Z' in ASCII,
// '@' right before 'A', and the last row holds bytes above 0x7F.
void TestWordSet::membership_data()
{
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QByteArray>("probe");
    QTest::addColumn<bool>("member");

    const QStringList words = {"CAT", "CATS", "A", "DOG", "ZZZ"};
    QTest::newRow("member") << words << QByteArray("CAT") << true;
    QTest::newRow("longer member") << words << QByteArray("CATS") << true;
    QTest::newRow("one letter") << words << QByteArray("A") << true;
    QTest::newRow("last letter of the alphabet") << words << QByteArray("ZZZ") << true;
    QTest::newRow("prefix of a member") << words << QByteArray("CA") << false;
    QTest::newRow("prefix of a member that is one letter") << words << QByteArray("D") << false;
    QTest::newRow("extension of a member") << words << QByteArray("CATSS") << false;
    QTest::newRow("empty text") << words << QByteArray("") << false;
    QTest::newRow("lower case") << words << QByteArray("cat") << false;
    QTest::newRow("character after Z") << words << QByteArray("CA[") << false;
    QTest::newRow("character before A") << words << QByteArray("@") << false;
    QTest::newRow("high byte") << words << QByteArray("C\xC3\x81T") << false;
}

void TestWordSet::membership()
{
    QFETCH(QStringList, words);
    QFETCH(QByteArray, probe);
    QFETCH(bool, member);
    QCOMPARE(makeWordSet(words).contains(probe.toStdString()), member);
}

void TestWordSet::duplicatesCountOnce()
{
    // size() counts distinct words, not calls to add().
    const WordSet set = makeWordSet({"CAT", "A", "CAT", "CATS", "A", "CAT"});
    QCOMPARE(set.size(), std::size_t(3));
    QCOMPARE(toStringList(set.sorted_words()), QStringList({"A", "CAT", "CATS"}));
}

void TestWordSet::duplicatesCollapseAsAdded()
{
    // Many more copies than one batch of the builder holds, never adjacent.
    WordSetBuilder builder;
    // 300000 adds cycle through three words, so the same word never arrives twice in a row and
    // collapsing cannot rely on neighbours.
    for (int k = 0; k < 300000; ++k)
        builder.add(k % 3 == 0 ? "CAT" : k % 3 == 1 ? "A" : "ZEBRA");
    // Before build(), the builder's keys already hold one packed key per distinct word, in the
    // same order as the words sort.
    const auto &keys = builder.sortedKeys();
    QCOMPARE(keys.size(), std::size_t(3));
    QCOMPARE(keys[0], WordSetBuilder::packWord("A"));
    QCOMPARE(keys[1], WordSetBuilder::packWord("CAT"));
    QCOMPARE(keys[2], WordSetBuilder::packWord("ZEBRA"));
    QCOMPARE(toStringList(builder.build().sorted_words()), QStringList({"A", "CAT", "ZEBRA"}));
}

void TestWordSet::longWordsAreCountedNotStored_data()
{
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<int>("count");

    // These rows pin the stored limit at twelve letters: twelve are stored, thirteen only counted.
    const QString twelve = "ABCDEFGHIJKL";
    const QString thirteen = twelve + "M";
    QTest::newRow("twelve letters are stored") << QStringList{twelve} << QStringList{twelve} << 1;
    QTest::newRow("thirteen letters are counted only") << QStringList{thirteen} << QStringList{} << 1;
    QTest::newRow("long duplicates count once") << QStringList{thirteen, "CAT", thirteen} << QStringList{"CAT"} << 2;
    // Long words differing only in their last letter count twice, so long duplicates are told
    // apart by every letter.
    QTest::newRow("long words apart in the last letter")
        << QStringList{thirteen, twelve + "N"} << QStringList{} << 2;
    QTest::newRow("a long word and its extension") << QStringList{thirteen, thirteen + "S"} << QStringList{} << 2;
    // Fourteen and sixteen letters of the same repeated pattern are still two words.
    QTest::newRow("one pattern at two lengths")
        << QStringList{QString("AB").repeated(7), QString("AB").repeated(8)} << QStringList{} << 2;
    QTest::newRow("a stored word and a long one it begins")
        << QStringList{twelve, thirteen} << QStringList{twelve} << 2;
}

void TestWordSet::longWordsAreCountedNotStored()
{
    QFETCH(QStringList, words);
    QFETCH(QStringList, stored);
    QFETCH(int, count);
    const WordSet set = makeWordSet(words);
    QCOMPARE(toStringList(set.sorted_words()), stored);
    QCOMPARE(set.size(), std::size_t(count));
    QVERIFY(!set.empty());
    // contains() is false for every counted-only word and true for every stored one.
    for (const QString &word : words)
        QCOMPARE(set.contains(word.toStdString()), stored.contains(word));
    // The worker gets the set as an image: the count travels with it.
    QCOMPARE(WordSet::deserialize(set.serialize()).size(), std::size_t(count));
}

// The LongWord is the first word again, split across parts and in lower case, so it collapses with
// it. other differs only in its last letter, giving 2. LongWord parts take lower case, which add()
// of a plain string refuses.
void TestWordSet::longWordInParts()
{
    WordSetBuilder builder;
    builder.add("ABCDEFGHIJKLMN");
    WordSetBuilder::LongWord word;
    word.append("abcdefg");
    word.append("HIJ");
    word.append("klmn");
    builder.add(word); // the same word, in other parts and case
    WordSetBuilder::LongWord other;
    other.append("abcdefghijklmo");
    builder.add(other);
    QCOMPARE(builder.build().size(), std::size_t(2));
}

void TestWordSet::sortedWords()
{
    // Order is by byte, a word before its extensions: "A", "AB", "ABC", then "AZ".
    const WordSet set = makeWordSet({"Z", "BA", "ABC", "B", "A", "AB", "ZY", "AZ"});
    QCOMPARE(toStringList(set.sorted_words()), QStringList({"A", "AB", "ABC", "AZ", "B", "BA", "Z", "ZY"}));
}

void TestWordSet::builderRejects_data()
{
    QTest::addColumn<QByteArray>("word");
    // Anything but a capital A to Z is refused, the empty word included.
    QTest::newRow("empty") << QByteArray("");
    QTest::newRow("lower case") << QByteArray("cat");
    QTest::newRow("blank inside") << QByteArray("CA T");
    QTest::newRow("dash") << QByteArray("A-B");
    QTest::newRow("line feed") << QByteArray("CAT\n");
    QTest::newRow("digit") << QByteArray("A1");
    QTest::newRow("accented letter") << QByteArray("CAF\xC3\x89");
    QTest::newRow("NUL byte") << QByteArray("CA\0T", 4);
}

void TestWordSet::builderRejects()
{
    QFETCH(QByteArray, word);
    WordSetBuilder builder;
    builder.add("CAT");
    // The refused add() throws std::invalid_argument and leaves the builder as it was, with only
    // CAT.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             builder.add(std::string_view(word.constData(), static_cast<std::size_t>(word.size()))));
    // The refused word left nothing behind.
    const WordSet set = builder.build();
    QCOMPARE(toStringList(set.sorted_words()), QStringList({"CAT"}));
}

// build() empties the builder: the second set holds DOG alone, and the first set is untouched by
// later adds.
void TestWordSet::builderIsReusable()
{
    WordSetBuilder builder;
    builder.add("CAT");
    const WordSet first = builder.build();
    builder.add("DOG");
    const WordSet second = builder.build();
    QCOMPARE(toStringList(first.sorted_words()), QStringList({"CAT"}));
    QCOMPARE(toStringList(second.sorted_words()), QStringList({"DOG"}));
}

void TestWordSet::trieWalk()
{
    // child() returns npos for a missing letter and for any character outside A to Z; child_mask()
    // gives the letter bits of a node's children; is_word() tells a whole word from a mere prefix.
    const WordSet set = makeWordSet({"CAT", "CAR", "COT", "DOG", "CARS"});
    const WordSet::Node root = WordSet::root();
    QCOMPARE(set.child_mask(root), bit('C') | bit('D'));
    QVERIFY(!set.is_word(root));
    QCOMPARE(set.child(root, 'B'), WordSet::npos);
    QCOMPARE(set.child(root, 'a'), WordSet::npos);
    QCOMPARE(set.child(root, '-'), WordSet::npos);

    const WordSet::Node c = set.child(root, 'C');
    const WordSet::Node d = set.child(root, 'D');
    QVERIFY(c != WordSet::npos && d != WordSet::npos && c != d);
    QCOMPARE(set.child_mask(c), bit('A') | bit('O'));

    const WordSet::Node ca = set.child(c, 'A');
    QVERIFY(ca != WordSet::npos);
    QVERIFY(!set.is_word(ca));
    QCOMPARE(set.child_mask(ca), bit('R') | bit('T'));

    const WordSet::Node car = set.child(ca, 'R');
    const WordSet::Node cat = set.child(ca, 'T');
    QVERIFY(set.is_word(car));
    QVERIFY(set.is_word(cat));
    QCOMPARE(set.child_mask(car), bit('S'));
    // A leaf that is a word has an empty mask.
    QCOMPARE(set.child_mask(cat), 0u);
    QVERIFY(set.is_word(set.child(car, 'S')));

    const WordSet::Node dog = set.child(set.child(d, 'O'), 'G');
    QVERIFY(dog != WordSet::npos);
    QVERIFY(set.is_word(dog));
    QCOMPARE(set.child(set.child(d, 'O'), 'T'), WordSet::npos);
}

void TestWordSet::emptySet()
{
    // A default-constructed set and one built from no words must behave alike. Both survive
    // serialize() and deserialize(), though a bare header with no nodes is refused below, so an
    // empty set's image must differ from that.
    for (const WordSet &set : {WordSet(), WordSetBuilder().build()}) {
        QVERIFY(set.empty());
        QCOMPARE(set.size(), std::size_t(0));
        QVERIFY(!set.contains(""));
        QVERIFY(!set.contains("A"));
        QCOMPARE(set.child_mask(WordSet::root()), 0u);
        QCOMPARE(set.child(WordSet::root(), 'A'), WordSet::npos);
        QVERIFY(set.sorted_words().empty());
        const WordSet copy = WordSet::deserialize(set.serialize());
        QVERIFY(copy.empty());
    }
}

void TestWordSet::matchesReferenceSet()
{
    // Many words with shared prefixes, duplicates and very long chains
    // exercise every branch of the radix build.
    std::mt19937 random(20240905u);
    std::set<std::string> reference;
    WordSetBuilder builder;
    for (int k = 0; k < 20000; ++k) {
        // Every hundredth word has up to 60 letters, past the stored limit; the rest have 1 to 8.
        const int length = 1 + static_cast<int>(random() % (k % 100 == 0 ? 60 : 8));
        std::string word;
        for (int at = 0; at < length; ++at)
            word += static_cast<char>('A' + random() % (at < 2 ? 4 : 26));
        reference.insert(word);
        builder.add(word);
        // Every seventh word is added again right away, an adjacent duplicate.
        if (k % 7 == 0)
            builder.add(word);
    }
    // Long words that part only after 11, 12, 13, 24 or more shared letters,
    // and long duplicates.
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // For lengths 10 to 40, three words share all but their last letter, which is A, Q or Z, and
    // each is added twice.
    for (std::size_t length = 10; length <= 40; ++length) {
        std::string word = alphabet.substr(0, length);
        for (const char last : {'A', 'Q', 'Z'}) {
            word.back() = last;
            reference.insert(word);
            builder.add(word);
            builder.add(word);
        }
    }
    const WordSet set = builder.build();
    // size() counts long words too, so it matches the whole reference set.
    QCOMPARE(set.size(), reference.size());
    std::vector<std::string> expected;
    for (const std::string &word : reference)
        if (word.size() <= WordSet::kLongestWord)
            expected.push_back(word);
    QVERIFY(set.sorted_words() == expected);
    for (const std::string &word : reference) {
        QCOMPARE(set.contains(word), word.size() <= WordSet::kLongestWord);
        // word + "Q" is a member only if it is short enough to be stored and the reference holds
        // it.
        QVERIFY(set.contains(word + "Q")
                == (word.size() < WordSet::kLongestWord && reference.count(word + "Q") > 0));
    }
}

// Enough words that the builder's arrays outgrow small blocks and move to
// (and grow inside) mapped ones.
std::vector<std::string> manyWords(std::size_t count, std::uint32_t seed)
{
    // The same seed always gives the same list, so each test row is reproducible.
    std::mt19937 random(seed);
    std::vector<std::string> words;
    words.reserve(count);
    for (std::size_t k = 0; k < count; ++k) {
        // Every five-hundredth word has up to 30 letters; the first three letters come from A to E
        // to force shared prefixes.
        const int length = 1 + static_cast<int>(random() % (k % 500 == 0 ? 30 : 9));
        std::string word;
        for (int at = 0; at < length; ++at)
            word += static_cast<char>('A' + random() % (at < 3 ? 5 : 26));
        words.push_back(word);
        // Every eleventh word is pushed twice in a row.
        if (k % 11 == 0)
            words.push_back(word); // a duplicate, for once right after the word
    }
    return words;
}

void TestWordSet::layoutIgnoresInputOrder_data()
{
    // The builder takes shortcuts for words that arrive in order; every
    // order of the same words must give the same set, byte for byte.
    QTest::addColumn<QString>("order");
    QTest::addColumn<int>("count");
    // Three sizes by five orders give fifteen rows; 120000 words reach the largest builder arrays.
    for (const int count : {20, 200, 120000}) {
        for (const char *order : {"sorted", "reversed", "shuffled", "two sorted runs", "nearly sorted"})
            QTest::newRow(qPrintable(QStringLiteral("%1 words, %2").arg(count).arg(order))) << QString(order)
                                                                                           << count;
    }
}

void TestWordSet::layoutIgnoresInputOrder()
{
    QFETCH(QString, order);
    QFETCH(int, count);
    // The seed depends on count, so each size has its own word list, shared by all five orders.
    std::vector<std::string> words = manyWords(static_cast<std::size_t>(count), 7u + static_cast<std::uint32_t>(count));
    std::vector<std::string> sorted = words;
    std::sort(sorted.begin(), sorted.end());

    std::mt19937 random(99u);
    if (order == "sorted") {
        words = sorted;
    } else if (order == "reversed") {
        words.assign(sorted.rbegin(), sorted.rend());
    } else if (order == "two sorted runs") {
        // As a byte-sorted list with capitalised and lower-case words gives
        // once upper-cased: two interleaved sorted halves.
        std::vector<std::string> first, second;
        for (std::size_t k = 0; k < sorted.size(); ++k)
            (random() % 3 == 0 ? first : second).push_back(sorted[k]);
        words = first;
        words.insert(words.end(), second.begin(), second.end());
    } else if (order == "nearly sorted") {
        words = sorted;
        // Swaps at steps of 1 to 50 with a random position, leaving most words in place.
        for (std::size_t k = 0; k + 1 < words.size(); k += 1 + random() % 50)
            std::swap(words[k], words[random() % words.size()]);
    } else {
        std::shuffle(words.begin(), words.end(), random);
    }

    // The reference builder gets the same words in sorted order.
    WordSetBuilder reference;
    for (const std::string &word : sorted)
        reference.add(word);
    WordSetBuilder builder;
    for (const std::string &word : words)
        builder.add(word);
    const WordSet expected = reference.build();
    const WordSet set = builder.build();

    // After collapsing duplicates, size() must match the distinct count, long words included.
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    QCOMPARE(set.size(), sorted.size());
    // sorted_words() leaves out words over the stored limit, so these are dropped before
    // comparing.
    sorted.erase(std::remove_if(sorted.begin(), sorted.end(),
                                [](const std::string &word) { return word.size() > WordSet::kLongestWord; }),
                 sorted.end());
    QVERIFY(set.sorted_words() == sorted);
    // Same bytes, not only the same words: input order must not change node layout.
    QVERIFY(set.serialize() == expected.serialize());
}

void TestWordSet::copiesOfALargeSet()
{
    WordSetBuilder builder;
    for (const std::string &word : manyWords(120000, 5u))
        builder.add(word);
    WordSet original = builder.build();
    const std::string image = original.serialize();

    // Checks the copy constructor, copy assignment over a non-empty set, move construction, and
    // assigning a new set to the moved-from object.
    WordSet copy = original;
    WordSet assigned = makeWordSet({"CAT"});
    assigned = copy;
    const WordSet moved = std::move(original);
    original = makeWordSet({"DOG"});

    // Each copy keeps the full large set, byte for byte.
    QVERIFY(copy.serialize() == image);
    QVERIFY(assigned.serialize() == image);
    QVERIFY(moved.serialize() == image);
    QVERIFY(WordSet::deserialize(image).serialize() == image);
    QCOMPARE(toStringList(original.sorted_words()), QStringList({"DOG"}));
}

void TestWordSet::serializeRoundTrip_data()
{
    QTest::addColumn<QStringList>("words");
    QTest::newRow("empty") << QStringList();
    QTest::newRow("one word") << QStringList({"A"});
    QTest::newRow("shared prefixes") << QStringList({"CAT", "CATS", "CAR", "A", "ZEBRA", "ZEBRAS", "ZOO"});
    QTest::newRow("whole alphabet") << QStringList({"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L",
                                                    "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X",
                                                    "Y", "Z"});
}

void TestWordSet::serializeRoundTrip()
{
    QFETCH(QStringList, words);
    const WordSet set = makeWordSet(words);
    const std::string image = set.serialize();
    const WordSet copy = WordSet::deserialize(image);
    QCOMPARE(copy.size(), set.size());
    QVERIFY(copy.sorted_words() == set.sorted_words());
    for (const QString &word : words)
        QVERIFY(copy.contains(word.toStdString()));
    // deserialize() then serialize() gives back the very same bytes.
    QCOMPARE(copy.serialize(), image);
}

void TestWordSet::handWrittenImageIsAccepted()
{
    // Pins the byte layout the rejection rows below rely on.
    const WordSet set = deserialize(image(kSmallTree, 3, 0xFFFFFFFFu, "KLWS", 2, 5));
    QCOMPARE(toStringList(set.sorted_words()), QStringList({"A", "AB", "B"}));
    QCOMPARE(set.size(), std::size_t(8));
}

void TestWordSet::deserializeRejects_data()
{
    QTest::addColumn<QByteArray>("bytes");

    // The valid 52-byte image each row below starts from, with word count 3.
    const QByteArray good = image(kSmallTree, 3);
    // Returns a copy of the nodes with one node replaced, so each row breaks a single rule.
    auto with = [](std::vector<RawNode> nodes, std::size_t at, RawNode node) {
        nodes[at] = node;
        return nodes;
    };

    QTest::newRow("empty") << QByteArray();
    // 10 bytes stop inside the 20-byte header; 20 bytes hold the header and no nodes.
    QTest::newRow("truncated header") << good.left(10);
    QTest::newRow("header only") << good.left(20);
    QTest::newRow("truncated body") << good.chopped(1);
    QTest::newRow("trailing byte") << good + '\0';
    QTest::newRow("bad magic") << image(kSmallTree, 3, 0xFFFFFFFFu, "KLWX");
    QTest::newRow("unknown version") << image(kSmallTree, 3, 0xFFFFFFFFu, "KLWS", 3);
    // Version 1 is refused even though it once lacked the long-word field.
    QTest::newRow("former version without the long-word count") << image(kSmallTree, 3, 0xFFFFFFFFu, "KLWS", 1);
    QTest::newRow("no nodes") << image({}, 0);
    QTest::newRow("node count larger than the data") << image(kSmallTree, 3, 5);
    QTest::newRow("node count smaller than the data") << image(kSmallTree, 3, 3);
    QTest::newRow("huge node count") << image(kSmallTree, 3, 0x20000001u);
    // Bits 26 to 30 lie between Z and the word flag and must be clear.
    QTest::newRow("mask bit 26") << image(with(kSmallTree, 2, {kWord | (1u << 26), 3}), 3);
    QTest::newRow("mask bit 30") << image(with(kSmallTree, 3, {kWord | (1u << 30), 0}), 3);
    // The root marked as a word would put the empty word in the set; the word count is raised to 4
    // so that only the flag is wrong.
    QTest::newRow("root is a word") << image(with(kSmallTree, 0, {kWord | bit('A') | bit('B'), 1}), 4);
    // Index 4 equals the node count of 4.
    QTest::newRow("child index out of range") << image(with(kSmallTree, 1, {kWord | bit('B'), 4}), 3);
    QTest::newRow("child index npos") << image(with(kSmallTree, 1, {kWord | bit('B'), 0xFFFFFFFFu}), 3);
    // Two children from index 3 would need nodes 3 and 4, past the last node.
    QTest::newRow("child block past the end") << image(with(kSmallTree, 0, {bit('A') | bit('B'), 3}), 3);
    QTest::newRow("child is its own parent") << image(with(kSmallTree, 1, {kWord | bit('B'), 1}), 3);
    QTest::newRow("child before its parent") << image(with(kSmallTree, 1, {kWord | bit('B'), 0}), 3);
    // Node 2 gets child A at index 3, the node that node 1 already owns.
    QTest::newRow("two parents share a child")
        << image(with(kSmallTree, 2, {kWord | bit('A'), 3}), 3);
    // The root reaches only node 1, leaving node 2 unreachable.
    QTest::newRow("unreachable node") << image({{bit('A'), 1}, {kWord, 0}, {kWord, 0}}, 2);
    // A childless node without the word flag ends a path that spells no word; the count is lowered
    // to 2 to match the flags left.
    QTest::newRow("branch that ends without a word") << image(with(kSmallTree, 3, {0, 0}), 2);
    // The image has three word flags, so a word count of 4 or 2 is refused.
    QTest::newRow("word count too high") << image(kSmallTree, 4);
    QTest::newRow("word count too low") << image(kSmallTree, 2);
}

void TestWordSet::deserializeRejects()
{
    QFETCH(QByteArray, bytes);
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, deserialize(bytes));
}

KEYLOOM_TEST_MAIN(TestWordSet)
#include "tst_wordset.moc"
