#pragma once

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
class WordSet {
public:
    WordSet(); ///< The empty set.

    bool contains(std::string_view word) const;
    std::size_t size() const { return wordCount_; }
    bool empty() const { return wordCount_ == 0; }

    /// All members in ascending order.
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
    std::size_t wordCount_ = 0;
};

/// Collects words, then builds the frozen set in one pass.
class WordSetBuilder {
public:
    /// `word`: one or more letters 'A'..'Z'; throws std::invalid_argument otherwise.
    /// Duplicates are allowed and count once.
    void add(std::string_view word);
    WordSet build(); ///< Leaves the builder empty.

private:
    static constexpr std::uint32_t kLettersPerKey = 12;
    /// A word with its next kLettersPerKey letters packed into `key`, five
    /// bits each (0 past the word's end), the first letter highest.
    struct Entry {
        std::uint64_t key;
        std::uint32_t word;
    };

    detail::LargeArray<char> arena_;
    detail::LargeArray<std::uint32_t> starts_;
    detail::LargeArray<Entry> entries_; ///< keys of the first letters
};

} // namespace keyloom
