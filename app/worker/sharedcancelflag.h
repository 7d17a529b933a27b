#pragma once

#include "app/worker/sharedmemory.h"
#include "engine/keypad.h"

#include <utility>

namespace keyloom::worker {

/// A Cancel flag that lives in shared memory, so that the window sets it and
/// the search in the worker process sees it.
class SharedCancelFlag final : public keyloom::CancelFlag {
public:
    /// A new shared flag, clear; throws std::system_error on failure.
    SharedCancelFlag();
    /// The worker's view of a flag made in the window; takes over `fd` on
    /// success. Throws std::system_error or std::invalid_argument.
    static SharedCancelFlag attach(int fd);

    SharedCancelFlag(SharedCancelFlag &&) noexcept = default;
    SharedCancelFlag &operator=(SharedCancelFlag &&) noexcept = default;

    void set();
    void clear();
    bool is_set() const override;
    int fd() const { return memory_.fd(); }

private:
    explicit SharedCancelFlag(SharedMemory memory) : memory_(std::move(memory)) {}

    SharedMemory memory_;
};

} // namespace keyloom::worker
