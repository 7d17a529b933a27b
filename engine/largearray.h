#pragma once

#include <algorithm>
#include <cstddef>
#include <type_traits>
#include <utility>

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

/// Asks for huge pages on the whole huge pages inside a block that someone
/// else allocated. Only a hint: where there are none, nothing changes.
void adviseHugePages(void *block, std::size_t bytes) noexcept;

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

} // namespace keyloom
