// Stands in for keyloomWorker to show how the pool takes a worker that
// misbehaves. It reads requests like the real worker until the first search,
// then answers as KEYLOOM_FAKE_MODE says.

#include "app/worker/wire.h"
#include "app/worker/workerfds.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

using namespace keyloom::worker;

void sendHeader(std::uint32_t magic, std::uint32_t kind, std::uint64_t length)
{
    const wire::Header header{magic, kind, length};
    [[maybe_unused]] const ssize_t written = write(kSocketFd, &header, sizeof header);
}

// Waits for the pool to give up on us; it kills us, or closes the socket.
int waitForEnd()
{
    char byte;
    while (read(kSocketFd, &byte, 1) > 0) {
    }
    return 0;
}

} // namespace

int main()
{
    const char *mode = std::getenv("KEYLOOM_FAKE_MODE");
    const std::string want = mode ? mode : "";
    wire::Message message;
    do {
        if (wire::receive(kSocketFd, message) != wire::IoStatus::Ok)
            return 64;
    } while (message.kind != wire::Kind::Search);

    const auto lines = static_cast<std::uint32_t>(wire::Kind::Lines);
    if (want == "bad-magic") {
        sendHeader(0xdeadbeef, lines, 4);
    } else if (want == "unknown-kind") {
        sendHeader(wire::kMagic, 99, 0);
    } else if (want == "huge-length") {
        sendHeader(wire::kMagic, lines, std::uint64_t{1} << 62);
    } else if (want == "too-few-lines") {
        wire::PayloadWriter payload;
        payload.u64(5);
        wire::send(kSocketFd, wire::Kind::Lines, {payload.bytes(), "CAT\nBAT"});
    } else if (want == "request-kind") {
        wire::send(kSocketFd, wire::Kind::Search, {"x"});
    } else if (want == "truncated-exit") {
        sendHeader(wire::kMagic, lines, 1000);
        [[maybe_unused]] const ssize_t written = write(kSocketFd, "CAT\nBAT\nAC", 10);
        return 7;
    } else if (want == "abort") {
        std::abort();
    } else {
        return 65;
    }
    return waitForEnd();
}
