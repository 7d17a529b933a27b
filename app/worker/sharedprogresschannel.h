#pragma once

#include "app/worker/sharedmemory.h"
#include "engine/keypad.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

namespace keyloom::worker {

/// A Progress channel in shared memory: the search in the worker process puts,
/// the window takes. One producer and one consumer at a time; neither side
/// ever waits for the other.
///
/// The values are kept as a ring of runs of consecutive values, so the
/// 1, 2, 3, ... of a search costs one run however long it counts. Only values
/// that break a run take a new slot; when all `kRunCapacity` slots hold runs the
/// window has not finished taking, `put` drops the value that would need a new
/// run and counts it in `dropped()`. What was kept stays in its order.
class SharedProgressChannel final : public keyloom::ProgressChannel {
public:
    static constexpr std::size_t kRunCapacity = 4096;

    /// A new shared channel, empty; throws std::system_error on failure.
    SharedProgressChannel();
    /// The worker's view of a channel made in the window; takes over `fd` on
    /// success. Throws std::system_error or std::invalid_argument.
    static SharedProgressChannel attach(int fd);

    SharedProgressChannel(SharedProgressChannel &&) noexcept = default;
    SharedProgressChannel &operator=(SharedProgressChannel &&) noexcept = default;

    /// Never blocks.
    void put(std::uint64_t value) override;
    /// The oldest value not yet taken, or std::nullopt when there is none.
    /// Never blocks.
    std::optional<std::uint64_t> get_nowait();
    /// Takes every value put so far at once, however many they are, and
    /// gives the last of them (std::nullopt when none was pending): what
    /// calling get_nowait() until it is empty would give last, in O(1).
    std::optional<std::uint64_t> take_all();
    /// Values that `put` dropped because the ring of runs was full.
    std::uint64_t dropped() const;
    int fd() const { return memory_.fd(); }

private:
    explicit SharedProgressChannel(SharedMemory memory) : memory_(std::move(memory)) {}

    SharedMemory memory_;
};

} // namespace keyloom::worker
