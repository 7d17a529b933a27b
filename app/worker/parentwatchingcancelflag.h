#pragma once

#include "engine/keypad.h"

#include <cstdint>
#include <sys/types.h>

namespace keyloom::worker {

/// The worker's Cancel flag: set when `inner` is set, and for good once the
/// process that started the worker is gone. Only Linux kills an orphaned
/// worker outright; elsewhere this ends its search at the next placed word,
/// after which the worker finds its socket closed and exits.
/// `inner` must outlive this flag. is_set is for one thread at a time.
class ParentWatchingCancelFlag final : public keyloom::CancelFlag {
public:
    /// is_set asks the system for the parent on its first call and then once
    /// per this many calls: the search calls it once per placed word.
    static constexpr std::uint32_t kParentCheckInterval = 4096;

    ParentWatchingCancelFlag(const keyloom::CancelFlag &inner, pid_t parent)
        : inner_(inner), parent_(parent)
    {
    }

    bool is_set() const override;

private:
    const keyloom::CancelFlag &inner_;
    pid_t parent_;
    mutable std::uint32_t callsUntilCheck_ = 0;
    mutable bool orphaned_ = false;
};

} // namespace keyloom::worker
