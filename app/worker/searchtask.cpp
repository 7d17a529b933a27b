/*
 * Keeps one search's outcome under a mutex. Every finishing call goes through complete, which
 * records the outcome only the first time, wakes waiters and then runs the collected handlers
 * outside the lock.
 */
#include "app/worker/searchtask.h"

#include <utility>

namespace keyloom::worker {

bool SearchTask::done() const
{
    std::lock_guard lock(mutex_);
    return done_;
}

void SearchTask::add_done_callback(Handler handler)
{
    {
        std::lock_guard lock(mutex_);
        if (!done_) {
            handlers_.push_back(std::move(handler));
            return;
        }
    }
    // Runs outside the lock, so a handler may call done() or add a callback without deadlocking.
    handler(*this);
}

bool SearchTask::wait_for(std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(mutex_);
    return finished_.wait_for(lock, timeout, [this] { return done_; });
}

void SearchTask::succeed(std::vector<std::string> lines)
{
    complete(true, std::move(lines), {});
}

void SearchTask::fail(std::string message)
{
    complete(false, {}, std::move(message));
}

void SearchTask::drop()
{
    complete(false, {}, std::string(POOL_SHUT_DOWN_MSG), true);
}

void SearchTask::complete(bool succeeded, std::vector<std::string> lines, std::string message, bool dropped)
{
    std::vector<Handler> handlers;
    {
        std::lock_guard lock(mutex_);
        if (done_)
            return;
        succeeded_ = succeeded;
        result_ = std::move(lines);
        error_ = std::move(message);
        dropped_ = dropped;
        done_ = true;
        // Swapping empties the stored list, so each handler runs once; handlers added later run at
        // once in add_done_callback.
        handlers.swap(handlers_);
    }
    finished_.notify_all();
    for (Handler &handler : handlers)
        handler(*this);
}

} // namespace keyloom::worker
