#pragma once

#include <cstddef>

namespace keyloom::worker {

/// A block of memory that another process can map through the descriptor
/// `fd()`: the window creates it and hands the descriptor to the worker.
/// The descriptor is close-on-exec; a child gets it only by an explicit dup2.
class SharedMemory {
public:
    SharedMemory() = default;
    /// A new zero-filled block of `size` bytes; throws std::system_error.
    static SharedMemory create(std::size_t size);
    /// Maps a block made by create() in another process and takes over `fd`.
    /// Throws std::system_error, or std::invalid_argument when the block is
    /// smaller than `size`.
    static SharedMemory attach(int fd, std::size_t size);

    SharedMemory(SharedMemory &&other) noexcept;
    SharedMemory &operator=(SharedMemory &&other) noexcept;
    SharedMemory(const SharedMemory &) = delete;
    SharedMemory &operator=(const SharedMemory &) = delete;
    ~SharedMemory();

    void *data() const { return data_; }
    std::size_t size() const { return size_; }
    int fd() const { return fd_; }

private:
    SharedMemory(int fd, void *data, std::size_t size) : fd_(fd), data_(data), size_(size) {}
    void release() noexcept;

    int fd_ = -1;
    void *data_ = nullptr;
    std::size_t size_ = 0;
};

} // namespace keyloom::worker
