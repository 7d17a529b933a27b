#include "app/worker/workerpool.h"

#include "app/worker/workerconnection.h"

#include <csignal>
#include <exception>
#include <sys/wait.h>
#include <system_error>
#include <utility>

namespace keyloom::worker {

WorkerPool::WorkerPool(std::string workerExecutable) : executable_(std::move(workerExecutable))
{
    thread_ = std::thread(&WorkerPool::serve, this);
}

WorkerPool::~WorkerPool()
{
    shutdown();
    if (thread_.joinable())
        thread_.join();
}

std::shared_ptr<SearchTask> WorkerPool::submit(SearchRequest request, SharedCancelFlag &cancel_event,
                                               SharedProgressChannel &progress_queue)
{
    auto task = std::make_shared<SearchTask>();
    {
        std::lock_guard lock(mutex_);
        if (!shuttingDown_) {
            queue_.push_back(Job{task, std::move(request), &cancel_event, &progress_queue});
            wake_.notify_one();
            return task;
        }
    }
    task->drop();
    return task;
}

void WorkerPool::shutdown()
{
    std::lock_guard lock(mutex_);
    shuttingDown_ = true;
    // The pool's thread reaps only after clearing workerPid_ under this lock,
    // so the id cannot belong to a reaped, reused process here.
    if (workerPid_ > 0)
        kill(workerPid_, SIGKILL);
    wake_.notify_all();
}

int WorkerPool::worker_pid() const
{
    std::lock_guard lock(mutex_);
    return workerPid_;
}

void WorkerPool::serve()
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return shuttingDown_ || !queue_.empty(); });
            if (shuttingDown_)
                break;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        try {
            runJob(job);
        } catch (const std::exception &error) {
            // Most likely memory for a huge outcome; the worker's state is
            // unknown after that, so the next search gets a fresh one.
            if (worker_)
                dropWorker();
            job.task->fail(std::string("The search outcome could not be taken: ") + error.what());
        }
    }

    std::deque<Job> dropped;
    {
        std::lock_guard lock(mutex_);
        dropped.swap(queue_);
    }
    if (worker_)
        dropWorker();
    for (Job &job : dropped)
        job.task->drop();
}

void WorkerPool::runJob(Job &job)
{
    if (!job.request.words) {
        job.task->fail("The search request has no word set.");
        return;
    }
    if (worker_ && !worker_->startedWith(*job.cancel, *job.progress))
        dropWorker();

    // A kept worker may have died while it was idle; the request never reached
    // it, so it goes to a fresh one. A worker started for this request gets no
    // such second chance: one that dies at every start ends in a failure.
    const bool kept = worker_ != nullptr;
    if (!kept && !startWorker(job))
        return;
    WorkerConnection::Outcome outcome = worker_->run(job.request);
    if (kept && outcome.kind == WorkerConnection::Outcome::Kind::Unreached) {
        dropWorker();
        if (!startWorker(job))
            return;
        outcome = worker_->run(job.request);
    }

    switch (outcome.kind) {
    case WorkerConnection::Outcome::Kind::Lines:
        job.task->succeed(std::move(outcome.lines));
        return;
    case WorkerConnection::Outcome::Kind::Failure:
        job.task->fail(std::move(outcome.message));
        return;
    case WorkerConnection::Outcome::Kind::Lost:
    case WorkerConnection::Outcome::Kind::Unreached:
        break;
    }

    const int status = dropWorker();
    bool shuttingDown;
    {
        std::lock_guard lock(mutex_);
        shuttingDown = shuttingDown_;
    }
    // A worker that sent nonsense was still alive until dropWorker() killed
    // it; one that had died on its own is reported by how it ended.
    const bool killedHere = status >= 0 && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    if (shuttingDown)
        job.task->drop();
    else if (!outcome.message.empty() && killedHere)
        job.task->fail(std::move(outcome.message));
    else
        job.task->fail(describeWorkerEnd(status));
}

bool WorkerPool::startWorker(Job &job)
{
    std::unique_ptr<WorkerConnection> worker;
    try {
        worker = std::make_unique<WorkerConnection>(executable_, *job.cancel, *job.progress);
    } catch (const std::exception &error) {
        job.task->fail(std::string("The search process could not be started: ") + error.what());
        return false;
    }
    {
        std::lock_guard lock(mutex_);
        if (!shuttingDown_) {
            workerPid_ = worker->pid();
            worker_ = std::move(worker);
            return true;
        }
    }
    // The connection's destructor kills and reaps the worker, outside the lock.
    worker.reset();
    job.task->drop();
    return false;
}

int WorkerPool::dropWorker()
{
    {
        std::lock_guard lock(mutex_);
        worker_->terminate();
        workerPid_ = -1;
    }
    const int status = worker_->reap();
    worker_.reset();
    return status;
}

} // namespace keyloom::worker
