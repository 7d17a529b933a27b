#include "engine/wordset.h"

#include "engine/bits.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace keyloom {

namespace {

constexpr std::uint32_t kWordBit = 0x80000000u;
constexpr std::uint32_t kLetterBits = 0x03FFFFFFu;

constexpr std::array<char, 4> kMagic = {'K', 'L', 'W', 'S'};
constexpr std::uint32_t kImageVersion = 2;
// magic, version, node count, stored word count, count of the longer words
constexpr std::size_t kHeaderSize = 20;

using detail::countTrailingZeros;
using detail::popcount;

bool hostIsLittleEndian()
{
    const std::uint32_t probe = 1;
    unsigned char first = 0;
    std::memcpy(&first, &probe, 1);
    return first == 1;
}

void putU32(std::string &out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out += static_cast<char>((value >> shift) & 0xFFu);
}

std::uint32_t getU32(std::string_view image, std::size_t offset)
{
    std::uint32_t value = 0;
    for (int k = 3; k >= 0; --k)
        value = (value << 8) | static_cast<unsigned char>(image[offset + k]);
    return value;
}

// The image is little-endian; on such hosts a value is copied as it is.
void storeU32(char *at, std::uint32_t value, bool little)
{
    if (little) {
        std::memcpy(at, &value, 4);
        return;
    }
    for (int k = 0; k < 4; ++k)
        at[k] = static_cast<char>((value >> (8 * k)) & 0xFFu);
}

std::uint32_t loadU32(const char *at, bool little)
{
    std::uint32_t value = 0;
    if (little) {
        std::memcpy(&value, at, 4);
        return value;
    }
    for (int k = 3; k >= 0; --k)
        value = (value << 8) | static_cast<unsigned char>(at[k]);
    return value;
}

[[noreturn]] void malformed(const char *what)
{
    throw std::invalid_argument(std::string("malformed word set image: ") + what);
}

} // namespace

WordSet::WordSet() { nodes_.push_back({0, 0}); }

WordSet::Node WordSet::child(Node node, char letter) const
{
    if (letter < 'A' || letter > 'Z')
        return npos;
    const int bit = letter - 'A';
    const Record &record = nodes_[node];
    if (!(record.mask & (1u << bit)))
        return npos;
    return record.firstChild + popcount(record.mask & ((1u << bit) - 1u));
}

bool WordSet::is_word(Node node) const { return (nodes_[node].mask & kWordBit) != 0; }

std::uint32_t WordSet::child_mask(Node node) const { return nodes_[node].mask & kLetterBits; }

bool WordSet::contains(std::string_view word) const
{
    Node node = root();
    for (const char letter : word) {
        node = child(node, letter);
        if (node == npos)
            return false;
    }
    return is_word(node);
}

std::vector<std::string> WordSet::sorted_words() const
{
    // A word sorts before the words it is a prefix of, and siblings are
    // stored in letter order, so a pre-order walk yields ascending order.
    std::vector<std::string> out;
    out.reserve(wordCount_);
    std::string prefix;
    struct Frame {
        Node node;
        std::uint32_t pending; // child letters not yet visited
    };
    std::vector<Frame> stack;
    if (is_word(root()))
        out.push_back(prefix);
    stack.push_back({root(), child_mask(root())});
    while (!stack.empty()) {
        Frame &top = stack.back();
        if (top.pending == 0) {
            stack.pop_back();
            if (!prefix.empty())
                prefix.pop_back();
            continue;
        }
        const unsigned bit = countTrailingZeros(top.pending);
        top.pending &= top.pending - 1;
        const char letter = static_cast<char>('A' + bit);
        const Node next = child(top.node, letter);
        prefix += letter;
        if (is_word(next))
            out.push_back(prefix);
        stack.push_back({next, child_mask(next)});
    }
    return out;
}

std::string WordSet::serialize() const
{
    // All masks, then all first-child indices.
    const std::size_t nodeCount = nodes_.size();
    std::string image;
    image.reserve(kHeaderSize + 8 * nodeCount);
    image.append(kMagic.data(), kMagic.size());
    putU32(image, kImageVersion);
    putU32(image, static_cast<std::uint32_t>(nodeCount));
    putU32(image, static_cast<std::uint32_t>(wordCount_));
    putU32(image, static_cast<std::uint32_t>(unstoredCount_));
    image.resize(kHeaderSize + 8 * nodeCount);
    char *const masks = &image[kHeaderSize];
    char *const firsts = masks + 4 * nodeCount;
    const bool little = hostIsLittleEndian();
    for (std::size_t v = 0; v < nodeCount; ++v) {
        storeU32(masks + 4 * v, nodes_[v].mask, little);
        storeU32(firsts + 4 * v, nodes_[v].firstChild, little);
    }
    return image;
}

WordSet WordSet::deserialize(std::string_view image)
{
    if (image.size() < kHeaderSize)
        malformed("shorter than its header");
    if (image.substr(0, kMagic.size()) != std::string_view(kMagic.data(), kMagic.size()))
        malformed("bad magic");
    if (getU32(image, 4) != kImageVersion)
        malformed("unknown version");
    const std::uint32_t nodeCount = getU32(image, 8);
    const std::uint32_t wordCount = getU32(image, 12);
    const std::uint32_t unstoredCount = getU32(image, 16);
    if (nodeCount == 0 || nodeCount == npos)
        malformed("bad node count");
    if (image.size() - kHeaderSize != 8 * static_cast<std::uint64_t>(nodeCount))
        malformed("size does not match node count");

    WordSet set;
    set.nodes_.release();
    Record *const nodes = set.nodes_.extend(nodeCount);
    const char *const masks = image.data() + kHeaderSize;
    const char *const firsts = masks + 4 * static_cast<std::size_t>(nodeCount);
    const bool little = hostIsLittleEndian();
    for (std::uint32_t v = 0; v < nodeCount; ++v)
        nodes[v] = {loadU32(masks + 4 * static_cast<std::size_t>(v), little),
                    loadU32(firsts + 4 * static_cast<std::size_t>(v), little)};

    // The search walks these indices without bounds checks, so the image must
    // be a proper tree: every child block inside the array and after its
    // parent (no cycles), every node but the root the child of exactly one
    // parent, and every leaf a word.
    if (nodes[0].mask & kWordBit)
        malformed("the empty word is a member");
    std::vector<bool> hasParent(nodeCount, false);
    std::uint64_t words = 0;
    for (std::uint32_t v = 0; v < nodeCount; ++v) {
        const std::uint32_t mask = nodes[v].mask;
        if (mask & ~(kLetterBits | kWordBit))
            malformed("mask uses undefined bits");
        if (mask & kWordBit)
            ++words;
        const std::uint32_t letters = mask & kLetterBits;
        if (letters == 0) {
            if (v != 0 && !(mask & kWordBit))
                malformed("a branch ends without a word");
            continue;
        }
        const std::uint64_t first = nodes[v].firstChild;
        if (first <= v)
            malformed("child not after its parent");
        if (first + popcount(letters) > nodeCount)
            malformed("child block outside the node array");
        for (std::uint64_t c = first; c < first + popcount(letters); ++c) {
            if (hasParent[c])
                malformed("node with two parents");
            hasParent[c] = true;
        }
    }
    for (std::uint32_t v = 1; v < nodeCount; ++v)
        if (!hasParent[v])
            malformed("unreachable node");
    if (words != wordCount)
        malformed("word count does not match");
    set.wordCount_ = wordCount;
    set.unstoredCount_ = unstoredCount;
    return set;
}

namespace detail {

namespace {

std::size_t slotOf(const LongWordId &value, std::size_t mask)
{
    return static_cast<std::size_t>(value.high ^ (value.low >> 17)) & mask;
}

} // namespace

template <typename T>
bool DistinctValues<T>::insert(const T &value)
{
    if (2 * (size_ + 1) > slots_.size())
        grow();
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = slotOf(value, mask);; at = (at + 1) & mask) {
        if (slots_[at] == value)
            return false;
        if (slots_[at] == T{}) {
            slots_[at] = value;
            ++size_;
            return true;
        }
    }
}

template <typename T>
void DistinctValues<T>::grow()
{
    LargeArray<T> old;
    old.swap(slots_);
    const std::size_t capacity = old.size() == 0 ? 64 : 2 * old.size();
    std::fill_n(slots_.extend(capacity), capacity, T{});
    const std::size_t mask = capacity - 1;
    for (std::size_t k = 0; k < old.size(); ++k) {
        if (old[k] == T{})
            continue;
        std::size_t at = slotOf(old[k], mask);
        while (!(slots_[at] == T{}))
            at = (at + 1) & mask;
        slots_[at] = old[k];
    }
}

template class DistinctValues<LongWordId>;

} // namespace detail

namespace {

constexpr unsigned kLetterCodeBits = 5;
static_assert(WordSet::kLongestWord * kLetterCodeBits <= 64, "a packed word fits a key");

/// The code of the letter at `depth` of a packed word: 1 for 'A', 0 past its end.
unsigned letterCode(std::uint64_t key, std::size_t depth)
{
    if (depth >= WordSet::kLongestWord)
        return 0;
    return static_cast<unsigned>(key >> (kLetterCodeBits * (WordSet::kLongestWord - 1 - depth))) & 31u;
}

void checkLetters(std::string_view word)
{
    if (word.empty())
        throw std::invalid_argument("empty word");
    for (const char c : word)
        if (c < 'A' || c > 'Z')
            throw std::invalid_argument("word has a character other than A to Z: " + std::string(word));
}

} // namespace

std::uint64_t WordSetBuilder::packWord(std::string_view word)
{
    std::uint64_t key = 0;
    for (const char c : word)
        key = (key << kLetterCodeBits) | static_cast<std::uint64_t>(c - 'A' + 1);
    return key << (kLetterCodeBits * (WordSet::kLongestWord - word.size()));
}

void WordSetBuilder::add(std::string_view word)
{
    checkLetters(word);
    if (word.size() <= WordSet::kLongestWord) {
        constexpr std::size_t kMinBatch = std::size_t{1} << 16;
        const std::uint64_t key = packWord(word);
        // Cat, cat: the same word often comes twice in a row.
        if (pending_.size() > 0 && pending_[pending_.size() - 1] == key)
            return;
        pending_.push_back(key);
        if (pending_.size() >= std::max(kMinBatch, distinct_.size() / 4))
            mergePending();
        return;
    }
    LongWord longWord;
    longWord.append(word);
    add(longWord);
}

void WordSetBuilder::LongWord::append(std::string_view letters)
{
    // Two independent byte-wise hashes: FNV-1a, and a multiply-rotate one.
    for (const char c : letters) {
        const auto letter = static_cast<std::uint64_t>(static_cast<unsigned char>(c) & ~0x20u);
        first_ = (first_ ^ letter) * 0x100000001B3u;
        second_ = (second_ + letter + 1) * 0xC2B2AE3D27D4EB4Fu;
        second_ = (second_ << 31) | (second_ >> 33);
    }
    length_ += letters.size();
}

void WordSetBuilder::add(const LongWord &word)
{
    // The length goes in at the end, so words of one repeated pattern but
    // different lengths stay apart; the low bit keeps every id non-zero.
    std::uint64_t high = word.first_ ^ (word.length_ * 0x9E3779B97F4A7C15u);
    high ^= high >> 29;
    std::uint64_t low = word.second_ ^ word.length_;
    low ^= low >> 32;
    longWords_.insert({high, low | 1u});
}

void WordSetBuilder::sortKeys(detail::LargeArray<std::uint64_t> &keys)
{
    if (keys.size() < 256) {
        std::sort(keys.data(), keys.data() + keys.size());
        return;
    }
    // Least significant digit first, 12 bits a pass: five stable passes over
    // the 60 bits of a key.
    constexpr unsigned kDigitBits = 12;
    constexpr std::size_t kBuckets = std::size_t{1} << kDigitBits;
    constexpr unsigned kKeyBits = kLetterCodeBits * WordSet::kLongestWord;
    detail::LargeArray<std::uint64_t> scratch;
    scratch.extend(keys.size());
    std::vector<std::size_t> counts(kBuckets);
    for (unsigned shift = 0; shift < kKeyBits; shift += kDigitBits) {
        std::fill(counts.begin(), counts.end(), 0);
        for (std::size_t k = 0; k < keys.size(); ++k)
            ++counts[(keys[k] >> shift) & (kBuckets - 1)];
        std::size_t at = 0;
        for (std::size_t &count : counts) {
            const std::size_t here = count;
            count = at;
            at += here;
        }
        for (std::size_t k = 0; k < keys.size(); ++k)
            scratch[counts[(keys[k] >> shift) & (kBuckets - 1)]++] = keys[k];
        keys.swap(scratch);
    }
}

void WordSetBuilder::mergePending()
{
    if (pending_.size() == 0)
        return;
    sortKeys(pending_);
    detail::LargeArray<std::uint64_t> merged;
    merged.reserve(distinct_.size() + pending_.size());
    const std::uint64_t *a = distinct_.data();
    const std::uint64_t *const aEnd = a + distinct_.size();
    const std::uint64_t *b = pending_.data();
    const std::uint64_t *const bEnd = b + pending_.size();
    std::uint64_t last = 0; // no key is 0
    while (a != aEnd || b != bEnd) {
        const std::uint64_t next = b == bEnd || (a != aEnd && *a <= *b) ? *a++ : *b++;
        if (next != last)
            merged.push_back(next);
        last = next;
    }
    distinct_.swap(merged);
    pending_.release();
}

const detail::LargeArray<std::uint64_t> &WordSetBuilder::sortedKeys()
{
    mergePending();
    return distinct_;
}

/// Lays out the trie of sorted distinct keys in pre-order: a node's children
/// are appended as one block, in letter order, when the node is visited, and
/// each child's subtree is laid out before its next sibling's. The keys of a
/// node share its first `depth` letters.
class WordSetBuilder::TrieLayout {
public:
    using Record = WordSet::Record;

    explicit TrieLayout(detail::LargeArray<Record> &nodes) : nodes_(nodes) {}

    std::size_t words() const { return words_; }

    void visit(WordSet::Node node, const std::uint64_t *lo, const std::uint64_t *hi, std::size_t depth)
    {
        // Only the shortest key can end here: two that both did would be equal.
        if (letterCode(*lo, depth) == 0) {
            nodes_[node].mask |= kWordBit;
            ++words_;
            if (++lo == hi)
                return;
        }
        // Runs of keys with the same next letter, one child each.
        std::array<const std::uint64_t *, 27> runStart;
        std::uint32_t letters = 0;
        for (const std::uint64_t *key = lo; key != hi; ++key) {
            const unsigned code = letterCode(*key, depth);
            if (!(letters & (1u << (code - 1)))) {
                letters |= 1u << (code - 1);
                runStart[code] = key;
            }
        }
        const int children = popcount(letters);
        const WordSet::Node first = addNodes(children);
        nodes_[node].mask |= letters;
        nodes_[node].firstChild = first;
        WordSet::Node child = first;
        for (std::uint32_t rest = letters; rest != 0; rest &= rest - 1, ++child) {
            const unsigned code = countTrailingZeros(rest) + 1;
            const std::uint32_t later = rest & (rest - 1);
            const std::uint64_t *const end = later == 0 ? hi : runStart[countTrailingZeros(later) + 1];
            visit(child, runStart[code], end, depth + 1);
        }
    }

private:
    WordSet::Node addNodes(int count)
    {
        const std::size_t first = nodes_.size();
        if (first + static_cast<std::size_t>(count) >= WordSet::npos)
            throw std::length_error("too many nodes for a word set");
        std::fill_n(nodes_.extend(static_cast<std::size_t>(count)), count, Record{0, 0});
        return static_cast<WordSet::Node>(first);
    }

    detail::LargeArray<Record> &nodes_;
    std::size_t words_ = 0;
};

void WordSetBuilder::layOutTrie(WordSet &set, const std::uint64_t *keys, std::size_t count)
{
    set.nodes_.release();
    set.nodes_.push_back({0, 0});
    // A trie has at most one node per letter plus the root. Reserving that
    // bound costs address space only: pages that are never written never
    // become resident, and no growth step copies the array.
    set.nodes_.reserve(1 + count * WordSet::kLongestWord);
    TrieLayout layout(set.nodes_);
    if (count > 0)
        layout.visit(WordSet::root(), keys, keys + count, 0);
    set.nodes_.shrink_to_fit();
    set.wordCount_ = layout.words();
}

WordSet WordSetBuilder::build()
{
    WordSet set;
    const detail::LargeArray<std::uint64_t> &keys = sortedKeys();
    layOutTrie(set, keys.data(), keys.size());
    distinct_.release();
    set.unstoredCount_ = longWords_.size();
    longWords_.clear();
    return set;
}

} // namespace keyloom
