/*
 * Runs the worker process's request loop: it reads messages from the socket, keeps word sets in
 * two slots, each tagged by a non-zero id, and answers each search with its result lines or a
 * failure message. A search is acknowledged with Taken before its slot is checked, so the window
 * learns the request arrived even when the named set is unusable. A malformed message, an unknown
 * kind or a failed send ends the loop with kBadRequest, and a closed socket ends it with 0.
 */
#include "app/worker/workerservice.h"

#include "app/worker/answerbuffer.h"
#include "app/worker/releasememory.h"
#include "app/worker/sharedprogresschannel.h"
#include "app/worker/wire.h"
#include "engine/keypad.h"
#include "engine/wordset.h"

#include <array>
#include <cstdint>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace keyloom::worker {

namespace {

// Exit status for a peer whose message could not be read or answered; 0 stays reserved for a
// closed socket.
constexpr int kBadRequest = 2;

struct HeldWords {
    std::uint64_t id = 0; ///< 0: nothing usable in this slot
    keyloom::WordSet words;
};

class Service {
public:
    Service(int socket, const keyloom::CancelFlag &cancel, SharedProgressChannel &progress)
        : socket_(socket), cancel_(cancel), progress_(progress)
    {
    }

    int run()
    {
        for (;;) {
            wire::Message message;
            switch (wire::receive(socket_, message)) {
            case wire::IoStatus::Closed:
                return 0;
            case wire::IoStatus::Failed:
                return kBadRequest;
            case wire::IoStatus::Ok:
                break;
            }
            bool understood = false;
            if (message.kind == wire::Kind::Words) {
                understood = takeWords(message.payload);
            } else if (message.kind == wire::Kind::Search) {
                understood = search(message.payload);
                // The search freed what it built, often millions of small
                // lines: an idle worker gives those pages back instead of
                // holding them until its next search. The answer is already
                // sent, so the window does not wait for this.
                releaseFreeMemory();
            }
            if (!understood)
                return kBadRequest;
        }
    }

private:
    bool takeWords(std::string_view payload)
    {
        wire::PayloadReader reader(payload);
        std::uint32_t slot = 0;
        std::uint64_t id = 0;
        // An id of 0 is refused because 0 marks an empty slot, and a slot index of 2 or more is
        // refused because only two slots exist.
        if (!reader.u32(slot) || !reader.u64(id) || slot >= held_.size() || id == 0)
            return false;
        HeldWords &held = held_[slot];
        // Clearing the slot first means a set that fails to deserialize leaves id 0, so a later
        // search naming it fails instead of running on the set held before.
        held = HeldWords{};
        try {
            held.words = keyloom::WordSet::deserialize(reader.rest());
            held.id = id;
        } catch (const std::exception &) {
            // Left empty: the search that names this set reports it.
        }
        return true;
    }

    bool search(std::string_view payload)
    {
        wire::PayloadReader reader(payload);
        std::uint32_t slot = 0;
        std::uint64_t id = 0;
        std::int32_t minLen = 0;
        std::int32_t add = 0;
        std::uint8_t wordsOnly = 0;
        if (!reader.u32(slot) || !reader.u64(id) || !reader.i32(minLen) || !reader.i32(add) ||
            !reader.u8(wordsOnly) || slot >= held_.size())
            return false;
        // Once Taken is sent, every later path answers with either Lines or Failure, so the window
        // never waits on a request that reached the worker.
        if (wire::send(socket_, wire::Kind::Taken, {}) != wire::IoStatus::Ok)
            return false;
        const HeldWords &held = held_[slot];
        // This covers an empty slot and a slot since refilled with another set: if slot 1 holds id
        // 7 and the search names id 8, the search fails.
        if (held.id == 0 || held.id != id)
            return answerFailure("The search process could not read the word set.");

        std::vector<std::string> lines;
        try {
            lines = keyloom::phone_mnemonics(held.words, reader.rest(), minLen, wordsOnly != 0, add,
                                             &cancel_, &progress_);
        } catch (const std::bad_alloc &) {
            return answerFailure("The search ran out of memory.");
        } catch (const std::exception &error) {
            return answerFailure(error.what());
        }
        return answerLines(lines);
    }

    bool answerLines(const std::vector<std::string> &lines)
    {
        try {
            wire::encodeLines(lines, answer_);
        } catch (const std::bad_alloc &) {
            // Assigning a fresh string drops the capacity of the partly grown buffer, which leaves
            // memory free for sending the failure.
            answer_ = std::string();
            return answerFailure("The search found more lines than memory can hold.");
        }
        // An answer above the Lines payload bound is replaced by a failure, and the call still
        // returns true when that failure is sent.
        const bool sent = answer_.size() > wire::maxPayload(wire::Kind::Lines)
                              ? answerFailure("The search found too many lines to return.")
                              : wire::send(socket_, wire::Kind::Lines, {answer_}) == wire::IoStatus::Ok;
        releaseIfLarge(answer_);
        return sent;
    }

    bool answerFailure(std::string_view message)
    {
        // Cutting the text to the Failure payload bound keeps any long exception message sendable.
        const std::string_view text =
            message.substr(0, static_cast<std::size_t>(wire::maxPayload(wire::Kind::Failure)));
        return wire::send(socket_, wire::Kind::Failure, {text}) == wire::IoStatus::Ok;
    }

    int socket_;
    const keyloom::CancelFlag &cancel_;
    SharedProgressChannel &progress_;
    std::array<HeldWords, 2> held_;
    // Kept between searches, up to a bound: fresh pages for a big answer cost
    // more than the copy, but an idle worker should not hold a huge one.
    std::string answer_;
};

} // namespace

int serveRequests(int socket, const keyloom::CancelFlag &cancel, SharedProgressChannel &progress)
{
    return Service(socket, cancel, progress).run();
}

} // namespace keyloom::worker
