#pragma once

// Searches run in a separate worker process, one at a time, so that a crash or
// a runaway search never takes the window with it. The pool's own thread
// starts that process (posix_spawn of keyloomWorker), hands it the word set
// (once per set) and each request over a socket, and reads back that the
// worker took the request, then the outcome: the result lines as one buffer,
// or a failure's message. The Cancel flag and
// the Progress channel live in shared memory that both processes map, so the
// window sets and drains them without ever waiting for the worker.

#include "app/worker/searchrequest.h"
#include "app/worker/searchtask.h"
#include "app/worker/sharedcancelflag.h"
#include "app/worker/sharedprogresschannel.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <thread>


namespace keyloom::worker {

class WorkerConnection;

/// At most one worker process, which is kept for the next searches and
/// replaced by a fresh one after it crashed or was killed. A kept worker found
/// dead when a request is handed to it costs no failure: the request runs on a
/// fresh worker instead.
class WorkerPool {
public:
    /// Starts no process yet.
    explicit WorkerPool(std::string workerExecutable);
    /// shutdown(), then waits for the pool's thread; no worker process remains.
    ~WorkerPool();
    WorkerPool(const WorkerPool &) = delete;
    WorkerPool &operator=(const WorkerPool &) = delete;

    /// Queues the search and returns at once. The flag and the channel must
    /// outlive the task; a worker started with other ones is replaced. After
    /// shutdown() the task is already failed with POOL_SHUT_DOWN_MSG.
    std::shared_ptr<SearchTask> submit(SearchRequest request, SharedCancelFlag &cancel_event,
                                       SharedProgressChannel &progress_queue);

    /// Returns at once. Tasks not yet started fail with POOL_SHUT_DOWN_MSG on
    /// the pool's thread; a running search is killed and fails the same way.
    void shutdown();

    /// The current worker process id, or -1 when none runs.
    int worker_pid() const;

private:
    struct Job {
        std::shared_ptr<SearchTask> task;
        SearchRequest request;
        SharedCancelFlag *cancel;
        SharedProgressChannel *progress;
    };

    void serve();
    void runJob(Job &job);
    /// False when no worker could be started for `job`; its task is then finished.
    bool startWorker(Job &job);
    int dropWorker(); ///< returns the waitpid status, or -1

    const std::string executable_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> queue_;
    bool shuttingDown_ = false;
    pid_t workerPid_ = -1; ///< guarded by mutex_; -1 once the pool's thread starts to reap
    std::unique_ptr<WorkerConnection> worker_; ///< the pool's thread only
    std::thread thread_;
};

} // namespace keyloom::worker
