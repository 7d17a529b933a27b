#pragma once

// What the window hands the worker process when it starts it.

namespace keyloom::worker {

inline constexpr int kSocketFd = 3;   ///< requests in, outcomes out
inline constexpr int kCancelFd = 4;   ///< the shared Cancel flag
inline constexpr int kProgressFd = 5; ///< the shared Progress channel
/// Followed by the window's process id, so the worker can tell whether the
/// window died before it could ask to be killed with it.
inline constexpr const char *kParentOption = "--parent";

} // namespace keyloom::worker
