// Stands in for keyloomWorker to show how the pool takes a worker that
// misbehaves or dies. It reads requests like the real worker and, as
// KEYLOOM_FAKE_MODE says when it starts:
//   exit-at-start   exits with status 3 before it reads anything;
//   once-then-leave answers the first search, exits at the second before
//                   taking it;
//   once-then-die   answers the first search, takes the second and dies of
//                   SIGKILL while "searching" it;
//   no-taken        answers without first taking the request;
//   any other mode  takes the first search and answers it with that fault.

#include "app/worker/wire.h"
#include "app/worker/workerfds.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace keyloom::worker;

void sendHeader(std::uint32_t magic, std::uint32_t kind, std::uint64_t length)
{
    const wire::Header header{magic, kind, length};
    [[maybe_unused]] const ssize_t written = write(kSocketFd, &header, sizeof header);
}

void answerCat()
{
    const std::vector<std::string> lines{"CAT"};
    std::string payload;
    wire::encodeLines(lines, payload);
    wire::send(kSocketFd, wire::Kind::Lines, {payload});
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
    if (want == "exit-at-start")
        return 3;
    const bool once = want == "once-then-leave" || want == "once-then-die";

    for (int search = 1;; ++search) {
        wire::Message message;
        do {
            switch (wire::receive(kSocketFd, message)) {
            case wire::IoStatus::Ok:
                break;
            case wire::IoStatus::Closed:
                return 0;
            case wire::IoStatus::Failed:
                return 64;
            }
        } while (message.kind != wire::Kind::Search);

        if (want == "once-then-leave" && search == 2)
            return 0;
        if (want != "no-taken")
            wire::send(kSocketFd, wire::Kind::Taken, {});
        if (!once || search > 1)
            break;
        answerCat();
    }

    const auto lines = static_cast<std::uint32_t>(wire::Kind::Lines);
    if (want == "once-then-die") {
        raise(SIGKILL);
    } else if (want == "no-taken") {
        answerCat();
    } else if (want == "bad-magic") {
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
