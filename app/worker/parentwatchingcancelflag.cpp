#include "app/worker/parentwatchingcancelflag.h"

#include <unistd.h>

namespace keyloom::worker {

bool ParentWatchingCancelFlag::is_set() const
{
    if (inner_.is_set() || orphaned_)
        return true;
    if (callsUntilCheck_ == 0) {
        callsUntilCheck_ = kParentCheckInterval;
        // A dead parent's children go to a reaper that is alive, so its pid
        // can never be the parent's again.
        orphaned_ = getppid() != parent_;
    }
    --callsUntilCheck_;
    return orphaned_;
}

} // namespace keyloom::worker
