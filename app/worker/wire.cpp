/*
 * Frames messages over a stream socket as a fixed Header and a payload whose length maxPayload
 * caps per kind, checked by both send and receive before any payload bytes move. send gathers the
 * header and pieces into one iovec list and loops sendmsg over partial writes; receive reads the
 * header, checks magic, kind and length, then sizes the payload and fills it through readAll.
 * PayloadWriter and PayloadReader lay out fixed-width fields in host byte order, and encodeLines
 * and decodeLines pack strings as a count followed by newline-joined text.
 */
#include "app/worker/wire.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <new>
#include <sys/socket.h>
#include <sys/uio.h>

namespace keyloom::worker::wire {

namespace {

constexpr std::uint64_t KiB = 1024;
constexpr std::uint64_t MiB = 1024 * KiB;
constexpr std::uint64_t GiB = 1024 * MiB;

// Relies on the Kind values running contiguously from Words to Taken; a value from the wire
// outside that range is rejected before it is cast to Kind.
bool knownKind(std::uint32_t kind)
{
    return kind >= static_cast<std::uint32_t>(Kind::Words) &&
           kind <= static_cast<std::uint32_t>(Kind::Taken);
}

// Loops until size bytes have arrived, retrying on EINTR; a zero return is the peer closing, and
// ECONNRESET counts as Closed too, so a peer killed mid-message reads the same as one that closed.
// Bytes already read stay in data on an early return.
IoStatus readAll(int fd, char *data, std::size_t size)
{
    while (size > 0) {
        // Large chunks keep a result of millions of lines to a few hundred calls.
        const ssize_t got = recv(fd, data, std::min<std::size_t>(size, 64 * MiB), MSG_WAITALL);
        if (got > 0) {
            data += got;
            size -= static_cast<std::size_t>(got);
        } else if (got == 0) {
            return IoStatus::Closed;
        } else if (errno != EINTR) {
            return errno == ECONNRESET ? IoStatus::Closed : IoStatus::Failed;
        }
    }
    return IoStatus::Ok;
}

} // namespace

// Taken carries no payload, so its cap is 0; the trailing return covers a value outside the
// enumerators.
std::uint64_t maxPayload(Kind kind)
{
    switch (kind) {
    case Kind::Words:
        return 1 * GiB;
    case Kind::Search:
        return 64 * KiB;
    case Kind::Lines:
        return 4 * GiB;
    case Kind::Failure:
        return 64 * KiB;
    case Kind::Taken:
        return 0;
    }
    return 0;
}

IoStatus send(int fd, Kind kind, std::initializer_list<std::string_view> pieces)
{
    // length is the sum of all pieces, so an oversized message is refused before any byte is
    // written and never leaves a partial frame on the socket.
    Header header{kMagic, static_cast<std::uint32_t>(kind), 0};
    for (std::string_view piece : pieces)
        header.length += piece.size();
    if (header.length > maxPayload(kind))
        return IoStatus::Failed;

    std::vector<iovec> parts;
    parts.push_back({&header, sizeof header});
    for (std::string_view piece : pieces) {
        // Empty pieces take no iovec entry.
        if (!piece.empty())
            parts.push_back({const_cast<char *>(piece.data()), piece.size()});
    }
    std::size_t next = 0;
    while (next < parts.size()) {
        msghdr message{};
        message.msg_iov = parts.data() + next;
        // At most IOV_MAX entries go to one call, since sendmsg rejects more.
        message.msg_iovlen = std::min<std::size_t>(parts.size() - next, IOV_MAX);
        ssize_t sent = sendmsg(fd, &message, MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR)
                continue;
            return (errno == EPIPE || errno == ECONNRESET) ? IoStatus::Closed : IoStatus::Failed;
        }
        // Drops every entry sent whole and trims the first partial one: with entries of 16, 10 and
        // 50 bytes and sent = 30, the first two go (30 - 16 - 10 = 4) and the third advances by 4,
        // leaving 46 bytes.
        while (next < parts.size() && static_cast<std::size_t>(sent) >= parts[next].iov_len) {
            sent -= static_cast<ssize_t>(parts[next].iov_len);
            ++next;
        }
        if (next < parts.size()) {
            parts[next].iov_base = static_cast<char *>(parts[next].iov_base) + sent;
            parts[next].iov_len -= static_cast<std::size_t>(sent);
        }
    }
    return IoStatus::Ok;
}

IoStatus receive(int fd, Message &message)
{
    Header header{};
    const IoStatus status = readAll(fd, reinterpret_cast<char *>(&header), sizeof header);
    if (status != IoStatus::Ok)
        return status;
    if (header.magic != kMagic || !knownKind(header.kind))
        return IoStatus::Failed;
    message.kind = static_cast<Kind>(header.kind);
    // Checked before resize, so a forged length cannot drive an allocation past the kind's cap; an
    // allowed size that still cannot be allocated becomes Failed instead of throwing.
    if (header.length > maxPayload(message.kind))
        return IoStatus::Failed;
    // Clearing first means growing the string copies no old bytes, while its capacity stays for
    // reuse.
    message.payload.clear();
    try {
        message.payload.resize(static_cast<std::size_t>(header.length));
    } catch (const std::bad_alloc &) {
        return IoStatus::Failed;
    }
    return readAll(fd, message.payload.data(), message.payload.size());
}

PayloadWriter &PayloadWriter::u32(std::uint32_t value)
{
    bytes_.append(reinterpret_cast<const char *>(&value), sizeof value);
    return *this;
}

PayloadWriter &PayloadWriter::u64(std::uint64_t value)
{
    bytes_.append(reinterpret_cast<const char *>(&value), sizeof value);
    return *this;
}

PayloadWriter &PayloadWriter::i32(std::int32_t value)
{
    bytes_.append(reinterpret_cast<const char *>(&value), sizeof value);
    return *this;
}

PayloadWriter &PayloadWriter::u8(std::uint8_t value)
{
    bytes_.push_back(static_cast<char>(value));
    return *this;
}

// All or nothing: a field longer than what remains leaves rest_ untouched and out unwritten.
bool PayloadReader::take(void *out, std::size_t size)
{
    if (rest_.size() < size)
        return false;
    std::memcpy(out, rest_.data(), size);
    rest_.remove_prefix(size);
    return true;
}

bool PayloadReader::u32(std::uint32_t &value) { return take(&value, sizeof value); }
bool PayloadReader::u64(std::uint64_t &value) { return take(&value, sizeof value); }
bool PayloadReader::i32(std::int32_t &value) { return take(&value, sizeof value); }
bool PayloadReader::u8(std::uint8_t &value) { return take(&value, sizeof value); }

void encodeLines(const std::vector<std::string> &lines, std::string &payload)
{
    // The count prefix plus each line and one separator, less the separator after the last line:
    // "ab" and "c" give 8 + 3 + 2 - 1 = 12 bytes.
    std::size_t size = sizeof(std::uint64_t);
    for (const std::string &line : lines)
        size += line.size() + 1;
    if (!lines.empty())
        --size;
    payload.resize(size);
    char *out = payload.data();
    const std::uint64_t count = lines.size();
    std::memcpy(out, &count, sizeof count);
    out += sizeof count;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i != 0)
            *out++ = '\n';
        std::memcpy(out, lines[i].data(), lines[i].size());
        out += lines[i].size();
    }
}

bool decodeLines(std::string_view payload, std::vector<std::string> &lines)
{
    PayloadReader reader(payload);
    std::uint64_t count = 0;
    if (!reader.u64(count))
        return false;
    const std::string_view text = reader.rest();
    lines.clear();
    // An empty list encodes as the count alone, so a zero count is valid only with no text; one
    // empty line is count 1 with empty text.
    if (count == 0)
        return text.empty();
    // n lines need n - 1 separators, so the text bounds what a lying count may reserve.
    if (count - 1 > text.size())
        return false;
    lines.reserve(static_cast<std::size_t>(count));
    const char *next = text.data();
    const char *const end = text.data() + text.size();
    // Splits off count - 1 lines at newlines; a missing newline means the count claims more lines
    // than the text holds.
    for (std::uint64_t i = 1; i < count; ++i) {
        const auto *newline = static_cast<const char *>(std::memchr(next, '\n', static_cast<std::size_t>(end - next)));
        if (!newline)
            return false;
        lines.emplace_back(next, static_cast<std::size_t>(newline - next));
        next = newline + 1;
    }
    // The last line takes the rest and must hold no newline, so text with more lines than the
    // count is rejected.
    if (std::memchr(next, '\n', static_cast<std::size_t>(end - next)))
        return false;
    lines.emplace_back(next, static_cast<std::size_t>(end - next));
    return true;
}

} // namespace keyloom::worker::wire

