/*
 * Drives one worker process from the window side: the constructor spawns it with a socket end and
 * the shared cancel and progress descriptors at fixed numbers, and run() sends one search and
 * waits for its outcome. Word sets cross once into one of two slots and are then named by slot and
 * id; slotHolding finds a set already held, and sendWords replaces the least recently used slot.
 * run() waits for a Taken acknowledgement before the reply, which separates a worker that never
 * got the request (Unreached) from one that did (Lost). terminate() and reap() end the process,
 * and the destructor calls both when reap() has not run.
 */
#include "app/worker/workerconnection.h"

#include "app/worker/answerbuffer.h"

#include "app/worker/sharedcancelflag.h"
#include "app/worker/sharedprogresschannel.h"
#include "app/worker/spawn.h"
#include "app/worker/wire.h"
#include "app/worker/workerfds.h"

#include <cerrno>
#include <csignal>
#include <string_view>
#include <sys/socket.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

namespace keyloom::worker {

namespace {

WorkerConnection::Outcome lost(std::string why = {})
{
    WorkerConnection::Outcome outcome;
    outcome.kind = WorkerConnection::Outcome::Kind::Lost;
    outcome.message = std::move(why);
    return outcome;
}

WorkerConnection::Outcome unreached()
{
    WorkerConnection::Outcome outcome;
    outcome.kind = WorkerConnection::Outcome::Kind::Unreached;
    return outcome;
}

WorkerConnection::Outcome failure(std::string message)
{
    WorkerConnection::Outcome outcome;
    outcome.kind = WorkerConnection::Outcome::Kind::Failure;
    outcome.message = std::move(message);
    return outcome;
}

} // namespace

// Records the flag, the channel and their descriptors as they were at start, for startedWith to
// compare later.
WorkerConnection::WorkerConnection(const std::string &executable, const SharedCancelFlag &cancel,
                                   const SharedProgressChannel &progress)
    : cancel_(&cancel), progress_(&progress), cancelFd_(cancel.fd()), progressFd_(progress.fd())
{
    int ends[2];
    // Close-on-exec keeps both ends out of the child except ends[1], which spawnProcess maps in as
    // kSocketFd.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        throw std::system_error(errno, std::generic_category(), "socketpair");
    try {
        pid_ = spawnProcess(executable, {kParentOption, std::to_string(getpid())},
                            {{ends[1], kSocketFd}, {cancelFd_, kCancelFd}, {progressFd_, kProgressFd}});
    } catch (...) {
        close(ends[0]);
        close(ends[1]);
        throw;
    }
    // The window drops its copy of the child's end, so when the worker exits the window's reads
    // see the socket closed instead of waiting.
    close(ends[1]);
    socket_ = ends[0];
}

WorkerConnection::~WorkerConnection()
{
    if (pid_ > 0) {
        terminate();
        reap();
    }
}

bool WorkerConnection::startedWith(const SharedCancelFlag &cancel,
                                   const SharedProgressChannel &progress) const
{
    // Matches addresses and descriptors both: an object at the same address that now holds another
    // descriptor no longer backs this worker.
    return &cancel == cancel_ && &progress == progress_ && cancel.fd() == cancelFd_ &&
           progress.fd() == progressFd_;
}

int WorkerConnection::slotHolding(const std::shared_ptr<const keyloom::WordSet> &words) const
{
    for (std::size_t slot = 0; slot < held_.size(); ++slot) {
        // Identity is the owner and the address together, and only while the
        // set is alive: a set freed and another made at its address, or an
        // aliasing pointer into the same owner, is a different set.
        const HeldWords &held = held_[slot];
        const std::shared_ptr<const keyloom::WordSet> alive = held.words.lock();
        // owner_before false both ways means the two pointers share one owner.
        if (alive && alive.get() == words.get() && !alive.owner_before(words) &&
            !words.owner_before(alive))
            return static_cast<int>(slot);
    }
    return -1;
}

bool WorkerConnection::sendWords(const std::shared_ptr<const keyloom::WordSet> &words, int &slot)
{
    // Picks the least recently used slot; the tie at start picks slot 0, and after one run
    // (lastUse 1 against 0) the next new set goes to slot 1.
    slot = held_[0].lastUse <= held_[1].lastUse ? 0 : 1;
    HeldWords &held = held_[static_cast<std::size_t>(slot)];
    // Forget the slot first: if the send fails half-way the worker holds nothing usable.
    held = HeldWords{};
    // Each image gets a fresh id, which the Search sends along with the slot.
    const std::uint64_t id = nextId_++;
    const std::string image = words->serialize();
    wire::PayloadWriter prefix;
    prefix.u32(static_cast<std::uint32_t>(slot)).u64(id);
    if (wire::send(socket_, wire::Kind::Words, {prefix.bytes(), image}) != wire::IoStatus::Ok)
        return false;
    // The slot is recorded only once the whole image was sent.
    held.words = words;
    held.id = id;
    return true;
}

WorkerConnection::Outcome WorkerConnection::run(const SearchRequest &request)
{
    int slot = slotHolding(request.words);
    if (slot < 0) {
        try {
            if (!sendWords(request.words, slot))
                return unreached();
        } catch (const std::bad_alloc &) {
            return failure("There is not enough memory to hand the word set to the search process.");
        }
    }
    HeldWords &held = held_[static_cast<std::size_t>(slot)];
    // Marks this slot most recently used, so the next new set replaces the other one.
    held.lastUse = ++uses_;

    wire::PayloadWriter fields;
    fields.u32(static_cast<std::uint32_t>(slot))
        .u64(held.id)
        .i32(request.minLen)
        .i32(request.add)
        .u8(request.wordsOnly ? 1 : 0);
    // Checked here so an overlong number gives a Failure and the worker stays usable, instead of
    // send returning Failed, which would read as Unreached.
    if (fields.bytes().size() + request.number.size() > wire::maxPayload(wire::Kind::Search))
        return failure("The phone number is too long.");
    if (wire::send(socket_, wire::Kind::Search, {fields.bytes(), request.number}) != wire::IoStatus::Ok)
        return unreached();

    // A send into a worker that was killed a moment ago may still succeed;
    // only its acknowledgement tells that it is alive and has the request.
    wire::Message taken;
    switch (wire::receive(socket_, taken)) {
    case wire::IoStatus::Closed:
        return unreached();
    case wire::IoStatus::Failed:
        return lost("The search process sent a malformed reply.");
    case wire::IoStatus::Ok:
        if (taken.kind != wire::Kind::Taken)
            return lost("The search process sent a malformed reply.");
        break;
    }

    wire::Message reply;
    // The payload borrows replyBuffer_'s storage so receive can reuse its capacity; keepBuffer
    // returns it only when at most kKeptBufferBytes, so one huge reply is not held between
    // searches.
    reply.payload.swap(replyBuffer_);
    const wire::IoStatus status = wire::receive(socket_, reply);
    const auto keepBuffer = [&] {
        if (reply.payload.capacity() <= kKeptBufferBytes)
            replyBuffer_.swap(reply.payload);
    };
    // Closed after Taken means the worker had the request and ended, so Lost, not Unreached.
    if (status == wire::IoStatus::Closed)
        return lost();
    if (status != wire::IoStatus::Ok)
        return lost("The search process sent a malformed reply.");
    switch (reply.kind) {
    case wire::Kind::Lines: {
        Outcome outcome;
        outcome.kind = Outcome::Kind::Lines;
        if (!wire::decodeLines(reply.payload, outcome.lines))
            return lost("The search process sent a malformed reply.");
        keepBuffer();
        return outcome;
    }
    case wire::Kind::Failure:
        // The worker's Failure payload becomes the message text as it is.
        return failure(std::move(reply.payload));
    default:
        return lost("The search process sent a malformed reply.");
    }
}

// Only reads pid_; once reap() sets it to -1 no signal is sent.
void WorkerConnection::terminate() const
{
    if (pid_ > 0)
        kill(pid_, SIGKILL);
}

int WorkerConnection::reap()
{
    // Closing the socket first lets a worker still alive see its input end and exit, so the
    // blocking waitpid below can return.
    if (socket_ >= 0) {
        close(socket_);
        socket_ = -1;
    }
    if (pid_ <= 0)
        return -1;
    int status = 0;
    pid_t result;
    do {
        // Retries when a signal interrupts the wait; pid_ is cleared either way, so a later reap()
        // or the destructor waits for nothing.
        result = waitpid(pid_, &status, 0);
    } while (result < 0 && errno == EINTR);
    pid_ = -1;
    return result < 0 ? -1 : status;
}

std::string describeWorkerEnd(int status)
{
    // -1 and any status that is neither a signal nor an exit get the generic text.
    if (status < 0)
        return "The search process ended unexpectedly.";
    if (WIFSIGNALED(status))
        return "The search process ended unexpectedly (signal " + std::to_string(WTERMSIG(status)) + ").";
    if (WIFEXITED(status))
        return "The search process ended unexpectedly (exit status " +
               std::to_string(WEXITSTATUS(status)) + ").";
    return "The search process ended unexpectedly.";
}

} // namespace keyloom::worker
