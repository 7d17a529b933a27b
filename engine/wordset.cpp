#include "engine/wordset.h"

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
constexpr std::uint32_t kImageVersion = 1;
constexpr std::size_t kHeaderSize = 16; // magic, version, node count, word count

// Portable builds lack the popcount instruction, and the library call that
// __builtin_popcount falls back to costs more than these few operations.
unsigned countTrailingZeros(std::uint32_t nonZero) { return static_cast<unsigned>(__builtin_ctz(nonZero)); }

int popcount(std::uint32_t bits)
{
    bits = bits - ((bits >> 1) & 0x55555555u);
    bits = (bits & 0x33333333u) + ((bits >> 2) & 0x33333333u);
    bits = (bits + (bits >> 4)) & 0x0F0F0F0Fu;
    return static_cast<int>((bits * 0x01010101u) >> 24);
}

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
        const int bit = __builtin_ctz(top.pending);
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
    return set;
}

void WordSetBuilder::add(std::string_view word)
{
    if (word.empty())
        throw std::invalid_argument("empty word");
    // The key is packed while the word is at hand, which spares build() a
    // pass over the whole arena.
    std::uint64_t key = 0;
    std::uint32_t packed = 0;
    for (const char c : word) {
        if (c < 'A' || c > 'Z')
            throw std::invalid_argument("word has a character other than A to Z: " + std::string(word));
        if (packed < kLettersPerKey) {
            key = (key << 5) | static_cast<std::uint64_t>(c - 'A' + 1);
            ++packed;
        }
    }
    key <<= 5 * (kLettersPerKey - packed);
    if (arena_.size() + word.size() >= std::numeric_limits<std::uint32_t>::max()
        || starts_.size() + 1 >= std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("too many letters for a word set");
    entries_.push_back({key, static_cast<std::uint32_t>(starts_.size())});
    starts_.push_back(static_cast<std::uint32_t>(arena_.size()));
    arena_.append(word.data(), word.size());
}

WordSet WordSetBuilder::build()
{
    // MSD radix partition: the words of one node (which share its prefix)
    // are counted by their next letter, the end-of-word bucket first, and
    // each non-empty letter bucket becomes one child; a node's children are
    // appended as one block, so they are contiguous and in letter order.
    //
    // Each word travels with a copy of its next kLettersPerKey letters, so
    // the passes read the entries of a node one after another instead of
    // jumping through the arena; the copy is refilled every kLettersPerKey
    // levels, by the few words that get that deep together with another.
    constexpr std::uint32_t kSmallTask = 16;
    WordSet set;
    const auto wordCount = static_cast<std::uint32_t>(starts_.size());
    starts_.push_back(static_cast<std::uint32_t>(arena_.size()));

    auto fillKey = [this](Entry &entry, std::uint32_t depth) {
        const std::uint32_t end = starts_[entry.word + 1];
        std::uint32_t at = starts_[entry.word] + depth;
        std::uint64_t key = 0;
        for (std::uint32_t k = 0; k < kLettersPerKey; ++k, ++at)
            key = (key << 5) | (at < end ? static_cast<std::uint64_t>(arena_[at] - 'A' + 1) : 0u);
        entry.key = key;
    };
    auto keyAt = [](const Entry &entry, std::uint32_t depth) {
        return static_cast<unsigned>((entry.key >> (5 * (kLettersPerKey - 1 - depth % kLettersPerKey))) & 31u);
    };

    detail::LargeArray<Entry> entries;
    entries.swap(entries_);
    detail::LargeArray<Entry> scratch; // for partitions of more than kSmallTask words
    if (wordCount > kSmallTask)
        scratch.extend(wordCount);

    // A trie has at most one node per letter plus the root. Reserving that
    // bound costs address space only: pages that are never written never
    // become resident, and no growth step copies the arrays.
    set.nodes_.reserve(arena_.size() + 1);

    auto addNodes = [&set](int count) {
        const std::size_t first = set.nodes_.size();
        if (first + static_cast<std::size_t>(count) >= WordSet::npos)
            throw std::length_error("too many nodes for a word set");
        std::fill_n(set.nodes_.extend(static_cast<std::size_t>(count)), count, WordSet::Record{0, 0});
        return static_cast<WordSet::Node>(first);
    };

    struct Task {
        WordSet::Node node;
        std::uint32_t lo, hi; // the node's words: entries[lo, hi)
        std::uint32_t depth;  // letters of the node's prefix
    };
    std::vector<Task> tasks;
    if (wordCount > 0)
        tasks.push_back({WordSet::root(), 0, wordCount, 0});
    while (!tasks.empty()) {
        Task task = tasks.back();
        tasks.pop_back();

        if (task.hi - task.lo == 1) {
            // One word left: the rest of it is a chain of single children.
            const std::uint32_t w = entries[task.lo].word;
            WordSet::Node node = task.node;
            for (std::uint32_t at = starts_[w] + task.depth; at < starts_[w + 1]; ++at) {
                const WordSet::Node next = addNodes(1);
                set.nodes_[node].mask |= 1u << (arena_[at] - 'A');
                set.nodes_[node].firstChild = next;
                node = next;
            }
            set.nodes_[node].mask |= kWordBit;
            ++set.wordCount_;
            continue;
        }

        if (task.depth > 0 && task.depth % kLettersPerKey == 0)
            for (std::uint32_t k = task.lo; k < task.hi; ++k)
                fillKey(entries[k], task.depth);

        // Letters that all the node's words share become a chain of single
        // children at once, found by comparing the keys as wholes.
        const std::uint32_t pos = task.depth % kLettersPerKey;
        const std::uint64_t firstKey = entries[task.lo].key;
        std::uint64_t diff = 0;
        for (std::uint32_t k = task.lo + 1; k < task.hi; ++k)
            diff |= entries[k].key ^ firstKey;
        diff &= (std::uint64_t(1) << (5 * (kLettersPerKey - pos))) - 1;
        const std::uint32_t firstDiffering =
            diff == 0 ? kLettersPerKey
                      : kLettersPerKey - 1 - static_cast<std::uint32_t>(63 - __builtin_clzll(diff)) / 5;
        bool allEnded = false;
        for (std::uint32_t at = pos; at < firstDiffering; ++at) {
            const unsigned code = static_cast<unsigned>((firstKey >> (5 * (kLettersPerKey - 1 - at))) & 31u);
            if (code == 0) {
                allEnded = true; // the same word, more than once
                break;
            }
            const WordSet::Node next = addNodes(1);
            set.nodes_[task.node].mask |= 1u << (code - 1);
            set.nodes_[task.node].firstChild = next;
            task.node = next;
            ++task.depth;
        }
        if (allEnded) {
            set.nodes_[task.node].mask |= kWordBit;
            ++set.wordCount_;
            continue;
        }
        if (diff == 0) {
            tasks.push_back(task); // on with the next letters of the words
            continue;
        }

        // Bucket k holds the words whose next letter is 'A' + k - 1; bucket 0
        // those that end here.
        std::array<std::uint32_t, 27> begins;
        std::array<std::uint32_t, 27> ends;
        std::uint32_t present = 0; // bit k: bucket k is not empty
        if (task.hi - task.lo <= kSmallTask) {
            // Most nodes hold a handful of words; collecting them bucket by
            // bucket beats clearing and scanning 27 counters.
            std::array<std::uint8_t, kSmallTask> keys;
            bool inOrder = true;
            for (std::uint32_t k = task.lo; k < task.hi; ++k) {
                const std::uint32_t i = k - task.lo;
                keys[i] = static_cast<std::uint8_t>(keyAt(entries[k], task.depth));
                present |= 1u << keys[i];
                inOrder = inOrder && (i == 0 || keys[i - 1] <= keys[i]);
            }
            if (inOrder) {
                // Word lists mostly come sorted: the buckets are there already.
                for (std::uint32_t k = task.lo; k < task.hi; ++k) {
                    const std::uint32_t i = k - task.lo;
                    if (i == 0 || keys[i - 1] != keys[i])
                        begins[keys[i]] = k;
                    ends[keys[i]] = k + 1;
                }
            } else {
                std::array<Entry, kSmallTask> sorted;
                std::uint32_t filled = 0;
                for (std::uint32_t rest = present; rest != 0; rest &= rest - 1) {
                    const unsigned key = countTrailingZeros(rest);
                    begins[key] = task.lo + filled;
                    for (std::uint32_t k = task.lo; k < task.hi; ++k)
                        if (keys[k - task.lo] == key)
                            sorted[filled++] = entries[k];
                    ends[key] = task.lo + filled;
                }
                std::copy(sorted.begin(), sorted.begin() + filled, entries.data() + task.lo);
            }
        } else {
            std::array<std::uint32_t, 27> counts{};
            unsigned previous = 0;
            bool inOrder = true;
            for (std::uint32_t k = task.lo; k < task.hi; ++k) {
                const unsigned key = keyAt(entries[k], task.depth);
                ++counts[key];
                inOrder = inOrder && previous <= key;
                previous = key;
            }
            std::uint32_t at = task.lo;
            for (unsigned key = 0; key < 27; ++key) {
                begins[key] = at;
                at += counts[key];
                ends[key] = at;
                if (counts[key] > 0)
                    present |= 1u << key;
            }
            if (!inOrder) {
                // Stable, so that the runs of sorted words the input brings
                // stay sorted inside each bucket, for the shortcut above.
                std::array<std::uint32_t, 27> next = begins;
                for (std::uint32_t k = task.lo; k < task.hi; ++k)
                    scratch[next[keyAt(entries[k], task.depth)]++] = entries[k];
                std::copy(scratch.data() + task.lo, scratch.data() + task.hi, entries.data() + task.lo);
            }
        }

        if (present & 1u) {
            set.nodes_[task.node].mask |= kWordBit; // duplicates end here together
            ++set.wordCount_;
        }
        const std::uint32_t letters = present >> 1;
        if (letters == 0)
            continue;
        const int children = popcount(letters);
        const WordSet::Node first = addNodes(children);
        set.nodes_[task.node].mask |= letters;
        set.nodes_[task.node].firstChild = first;
        // Pushed last to first, so the first letter's subtree is laid out next.
        WordSet::Node child = first + static_cast<WordSet::Node>(children);
        for (std::uint32_t rest = letters; rest != 0;) {
            const unsigned key = 32u - static_cast<unsigned>(__builtin_clz(rest));
            rest &= ~(1u << (key - 1));
            tasks.push_back({--child, begins[key], ends[key], task.depth + 1});
        }
    }

    arena_.release();
    starts_.release();
    set.nodes_.shrink_to_fit();
    return set;
}

} // namespace keyloom
