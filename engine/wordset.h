#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace keyloom {

namespace detail {

// Blocks of 1 MiB and more come straight from the system: in huge pages
// where the system offers them, since faulting in a fresh array page by page
// costs more than filling it, and grown by moving pages instead of copying.
// `bytes` is rounded up to what was really reserved.
void *largeAllocate(std::size_t &bytes);
void *largeReallocate(void *block, std::size_t oldBytes, std::size_t &newBytes, std::size_t keepBytes);
void largeFree(void *block, std::size_t bytes) noexcept;
/// Gives back what lies beyond `keepBytes`.
void *largeShrink(void *block, std::size_t &bytes, std::size_t keepBytes);

/// A growable array of plain values on such blocks. New elements are not
/// initialised.
template <typename T>
class LargeArray {
    static_assert(std::is_trivially_copyable_v<T>, "LargeArray holds plain values only");

public:
    LargeArray() = default;
    LargeArray(const LargeArray &other) { append(other.data_, other.size_); }
    LargeArray(LargeArray &&other) noexcept { swap(other); }
    LargeArray &operator=(LargeArray other) noexcept
    {
        swap(other);
        return *this;
    }
    ~LargeArray() { largeFree(data_, bytes_); }

    void swap(LargeArray &other) noexcept
    {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(capacity_, other.capacity_);
        std::swap(bytes_, other.bytes_);
    }

    T *data() { return data_; }
    const T *data() const { return data_; }
    std::size_t size() const { return size_; }
    T &operator[](std::size_t at) { return data_[at]; }
    const T &operator[](std::size_t at) const { return data_[at]; }

    void reserve(std::size_t capacity)
    {
        if (capacity <= capacity_)
            return;
        std::size_t bytes = capacity * sizeof(T);
        data_ = static_cast<T *>(largeReallocate(data_, bytes_, bytes, size_ * sizeof(T)));
        bytes_ = bytes;
        capacity_ = bytes / sizeof(T);
    }
    /// Makes room for `count` more elements and returns the first of them.
    T *extend(std::size_t count)
    {
        if (capacity_ - size_ < count)
            reserve(std::max(size_ + count, 2 * capacity_ + 16));
        T *const first = data_ + size_;
        size_ += count;
        return first;
    }
    void push_back(const T &value) { *extend(1) = value; }
    void append(const T *values, std::size_t count)
    {
        if (count > 0)
            std::copy(values, values + count, extend(count));
    }
    /// Gives back the memory beyond size().
    void shrink_to_fit()
    {
        data_ = static_cast<T *>(largeShrink(data_, bytes_, size_ * sizeof(T)));
        capacity_ = bytes_ / sizeof(T);
    }
    void release() noexcept { LargeArray().swap(*this); }

private:
    T *data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    std::size_t bytes_ = 0;
};

} // namespace detail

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
