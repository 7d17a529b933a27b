#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace keyloom::worker {

class WorkerPool;

/// The failure of a task that the pool did not finish because it was shut down.
inline constexpr std::string_view POOL_SHUT_DOWN_MSG = "The search pool is shut down.";

/// The handle of one search handed to a WorkerPool. Its outcome is set once;
/// afterwards the object never changes, so the accessors need no lock.
class SearchTask {
public:
    using Handler = std::function<void(const SearchTask &)>;

    bool done() const;
    /// Valid when done().
    bool succeeded() const { return succeeded_; }
    /// The result lines, best first; valid when succeeded().
    const std::vector<std::string> &result() const { return result_; }
    /// The failure's message (keyloom::CANCEL_MSG for a cancel); valid when
    /// done() and not succeeded().
    const std::string &error() const { return error_; }
    /// Whether the pool was shut down before it finished the task; such a
    /// task failed with POOL_SHUT_DOWN_MSG and has no outcome of its own.
    bool dropped() const { return dropped_; }

    /// Runs `handler` exactly once: at once on the calling thread if the task
    /// is already done, else on the pool's thread when it finishes. A handler
    /// must not throw.
    void add_done_callback(Handler handler);

    /// Waits until done() or until `timeout` has passed; returns done().
    bool wait_for(std::chrono::milliseconds timeout) const;

private:
    friend class WorkerPool;
    void succeed(std::vector<std::string> lines);
    void fail(std::string message);
    void drop();
    void complete(bool succeeded, std::vector<std::string> lines, std::string message, bool dropped = false);

    mutable std::mutex mutex_;
    mutable std::condition_variable finished_;
    bool done_ = false;
    bool succeeded_ = false;
    bool dropped_ = false;
    std::vector<std::string> result_;
    std::string error_;
    std::vector<Handler> handlers_;
};

} // namespace keyloom::worker
