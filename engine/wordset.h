#pragma once

#include "engine/keypad.h"
#include "engine/largearray.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace keyloom {

/// An immutable set of upper-case words of the letters A to Z.
///
/// Besides exact membership it answers "does any word begin with these
/// letters?", which lets the search skip letter strings that cannot grow into
/// a word. Cheap to move; copy it only when a second owner is really needed.
///
/// No search places a word longer than kLongestWord letters, so such a word
/// is not stored: contains() says no to it and sorted_words() leaves it out.
/// It still counts in size() and empty(), which tell how many distinct words
/// the set was built from.
class WordSet {
public:
    /// A word spans at most every digit of the longest number and every
    /// extra letter after it.
    static constexpr std::size_t kLongestWord = MAXDIGITS + MAXADD;

    WordSet(); ///< The empty set.

    bool contains(std::string_view word) const;
    /// Distinct words the set was built from, the ones too long to store included.
    std::size_t size() const { return wordCount_ + unstoredCount_; }
    bool empty() const { return size() == 0; }

    /// All stored members in ascending order.
    std::vector<std::string> sorted_words() const;

    /// A compact byte image of the set, for handing it to another process.
    std::string serialize() const;
    /// Inverse of serialize(); throws std::invalid_argument on a malformed image.
    static WordSet deserialize(std::string_view image);

    // Trie walk used by the search. Nodes are opaque indices; `root()` is the
    // empty prefix. `child` returns npos when no word continues with `letter`.
    using Node = std::uint32_t;
    static constexpr Node npos = 0xFFFFFFFFu;
    static constexpr Node root() { return 0; }
    Node child(Node node, char letter) const; ///< letter in 'A'..'Z'
    bool is_word(Node node) const;
    /// Bit i set when some word continues with letter 'A' + i.
    std::uint32_t child_mask(Node node) const;

private:
    friend class WordSetBuilder;
    // mask: bits 0-25 = child letters, bit 31 = a word ends here. Children
    // of a node are stored contiguously in letter order, so a child is found
    // by a popcount. Both fields side by side: a step down the trie touches
    // one cache line.
    struct Record {
        std::uint32_t mask;
        std::uint32_t firstChild;
    };
    detail::LargeArray<Record> nodes_;
    std::size_t wordCount_ = 0;    ///< stored words, the ones marked in nodes_
    std::size_t unstoredCount_ = 0; ///< distinct words longer than kLongestWord
};

namespace detail {

/// A set of non-zero values of a plain type with ==, open addressing; holds
/// only as much as the distinct values need.
template <typename T>
class DistinctValues {
public:
    /// False when `value` was there already.
    bool insert(const T &value);
    std::size_t size() const { return size_; }
    /// Calls `visit` with each value once, in no particular order.
    template <typename Visit>
    void for_each(Visit visit) const
    {
        for (std::size_t k = 0; k < slots_.size(); ++k)
            if (!(slots_[k] == T{}))
                visit(slots_[k]);
    }
    void clear() { *this = DistinctValues(); }

private:
    void grow();

    LargeArray<T> slots_; ///< T{} marks a free slot
    std::size_t size_ = 0;
};

/// 128 bits that identify a word too long to be stored, for counting
/// distinct ones without keeping their letters.
struct LongWordId {
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    bool operator==(const LongWordId &other) const { return high == other.high && low == other.low; }
};

} // namespace detail

/// Collects distinct words as they come, then builds the frozen set.
class WordSetBuilder {
public:
    /// `word`: one or more letters 'A'..'Z'; throws std::invalid_argument otherwise.
    /// Duplicates are allowed and count once. A word longer than
    /// WordSet::kLongestWord is only counted.
    void add(std::string_view word);

    /// A word too long to be stored, handed over in parts: ASCII letters in
    /// either case, upper and lower case taken as the same letter. It is only
    /// counted, so its letters are not kept even while it grows.
    class LongWord {
    public:
        void append(std::string_view letters);
        std::size_t size() const { return length_; }

    private:
        friend class WordSetBuilder;
        std::uint64_t first_ = 0xCBF29CE484222325u;
        std::uint64_t second_ = 0x9E3779B97F4A7C15u;
        std::size_t length_ = 0;
    };
    /// `word` must be longer than WordSet::kLongestWord.
    void add(const LongWord &word);

    WordSet build(); ///< Leaves the builder empty.

    /// The letters of a word of at most WordSet::kLongestWord letters, five
    /// bits each from the highest down ('A' is 1, 0 past the word's end): the
    /// order of the keys is the order of the words, and no key is 0.
    static std::uint64_t packWord(std::string_view word);
    /// The packed words added so far, each once, in ascending order.
    const detail::LargeArray<std::uint64_t> &sortedKeys();
    /// Lays out the trie of `count` ascending distinct keys in `set`.
    static void layOutTrie(WordSet &set, const std::uint64_t *keys, std::size_t count);
    /// Sorts keys of packed words in ascending order.
    static void sortKeys(detail::LargeArray<std::uint64_t> &keys);

private:
    class TrieLayout;
    void mergePending();

    // Keys come in batches: each batch is sorted and merged into the run of
    // distinct keys, duplicates dropped, once it holds a quarter as many keys
    // as the run (or a minimum). So the memory follows the distinct words,
    // and each key is merged a few times only. A word list mostly comes in
    // order, which makes every step a sequential pass.
    detail::LargeArray<std::uint64_t> distinct_;
    detail::LargeArray<std::uint64_t> pending_;
    detail::DistinctValues<detail::LongWordId> longWords_;
};

} // namespace keyloom
