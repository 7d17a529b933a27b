#pragma once

// The framing of what window and worker say to each other over their socket.
// Every message is a fixed header (magic, kind, payload length) and a payload
// whose length is bounded per kind, so a reader never trusts a size it cannot
// afford to allocate.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace keyloom::worker::wire {

enum class Kind : std::uint32_t {
    Words = 1,   ///< window to worker: slot, id, WordSet image
    Search = 2,  ///< window to worker: slot, id, minLen, add, wordsOnly, number
    Lines = 3,   ///< worker to window: line count, lines joined by '\n'
    Failure = 4, ///< worker to window: the message of the failed search
    /// worker to window, empty: the Search was read and its outcome follows.
    /// Until it arrives, a worker that is gone never had the request.
    Taken = 5,
};

inline constexpr std::uint32_t kMagic = 0x4b4c5731; // "KLW1"

struct Header {
    std::uint32_t magic;
    std::uint32_t kind;
    std::uint64_t length; ///< of the payload that follows
};

/// Largest payload accepted for each kind.
std::uint64_t maxPayload(Kind kind);

/// `Closed`: the peer is gone, even if it vanished inside a message.
/// `Failed`: any other I/O error, or data that breaks the framing.
enum class IoStatus { Ok, Closed, Failed };

/// Sends the header and the concatenation of `pieces`; never raises SIGPIPE.
IoStatus send(int fd, Kind kind, std::initializer_list<std::string_view> pieces);

struct Message {
    Kind kind{};
    std::string payload;
};

/// Reads one whole message; a payload longer than its kind allows is `Failed`.
IoStatus receive(int fd, Message &message);

/// Fixed-width fields in the byte order of this machine: both ends are the
/// same build.
class PayloadWriter {
public:
    PayloadWriter &u32(std::uint32_t value);
    PayloadWriter &u64(std::uint64_t value);
    PayloadWriter &i32(std::int32_t value);
    PayloadWriter &u8(std::uint8_t value);
    const std::string &bytes() const { return bytes_; }

private:
    std::string bytes_;
};

/// Reads fields back; every read reports whether the payload still held it.
class PayloadReader {
public:
    explicit PayloadReader(std::string_view payload) : rest_(payload) {}
    bool u32(std::uint32_t &value);
    bool u64(std::uint64_t &value);
    bool i32(std::int32_t &value);
    bool u8(std::uint8_t &value);
    std::string_view rest() const { return rest_; }

private:
    bool take(void *out, std::size_t size);
    std::string_view rest_;
};

/// Writes the payload of a Lines message into `payload`, reusing its storage.
void encodeLines(const std::vector<std::string> &lines, std::string &payload);
/// Inverse of encodeLines; false when the payload does not hold what it claims.
bool decodeLines(std::string_view payload, std::vector<std::string> &lines);

} // namespace keyloom::worker::wire
