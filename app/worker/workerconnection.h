#pragma once

#include "app/worker/searchrequest.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace keyloom::worker {

class SharedCancelFlag;
class SharedProgressChannel;

/// The window's side of one running worker process: its socket, the word
/// sets it already holds, and the process to kill and reap. Used from one
/// thread; only terminate() may be called from another.
class WorkerConnection {
public:
    /// Starts the worker with the flag and the channel; throws std::system_error.
    WorkerConnection(const std::string &executable, const SharedCancelFlag &cancel,
                     const SharedProgressChannel &progress);
    /// Kills and reaps the process unless reap() already did.
    ~WorkerConnection();
    WorkerConnection(const WorkerConnection &) = delete;
    WorkerConnection &operator=(const WorkerConnection &) = delete;

    pid_t pid() const { return pid_; }
    bool startedWith(const SharedCancelFlag &cancel, const SharedProgressChannel &progress) const;

    struct Outcome {
        enum class Kind { Lines, Failure, Lost, Unreached } kind = Kind::Lost;
        std::vector<std::string> lines;
        std::string message; ///< Failure: the search's message; Lost: why, if known
    };
    /// Hands one search to the worker and waits for its outcome. `Lost` and
    /// `Unreached` mean the worker can no longer be used: terminate() and
    /// reap() it. `Unreached`: it was gone before it took the request, so the
    /// request may go to another worker; `Lost`: it took the request, or it
    /// answered with something that is no reply.
    Outcome run(const SearchRequest &request);

    /// Sends SIGKILL unless the process was reaped; safe from any thread
    /// while the owner has not yet called reap().
    void terminate() const;
    /// Closes the socket and waits for the process; returns its waitpid
    /// status, or -1 when there was none to wait for.
    int reap();

private:
    struct HeldWords {
        std::weak_ptr<const keyloom::WordSet> words;
        std::uint64_t id = 0;
        std::uint64_t lastUse = 0;
    };
    int slotHolding(const std::shared_ptr<const keyloom::WordSet> &words) const;
    bool sendWords(const std::shared_ptr<const keyloom::WordSet> &words, int &slot);

    pid_t pid_ = -1;
    int socket_ = -1;
    const SharedCancelFlag *cancel_;
    const SharedProgressChannel *progress_;
    int cancelFd_;
    int progressFd_;
    // Two slots: the window switches between its small and large sets, and
    // neither should cross the process boundary again on every switch.
    std::array<HeldWords, 2> held_{};
    std::uint64_t uses_ = 0;
    std::uint64_t nextId_ = 1;
    // Kept between searches, like the worker's answer buffer, unless very large.
    std::string replyBuffer_;
};

/// The failure message for a worker that ended with waitpid `status` (-1: unknown).
std::string describeWorkerEnd(int status);

} // namespace keyloom::worker
