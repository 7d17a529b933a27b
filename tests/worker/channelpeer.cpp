// A second process for the shared-state tests: it maps the channel from fd 3
// and the flag from fd 4, as the worker does, and then
//   put-pattern   puts the values of channelpattern.h;
//   echo-flag     waits (at most 60 s) for the flag, then puts 1 and clears it.

#include "app/worker/sharedcancelflag.h"
#include "app/worker/sharedprogresschannel.h"
#include "channelpattern.h"

#include <chrono>
#include <cstring>
#include <thread>

int main(int argc, char *argv[])
{
    using namespace keyloom::worker;
    if (argc != 2)
        return 64;
    SharedProgressChannel channel = SharedProgressChannel::attach(3);
    SharedCancelFlag flag = SharedCancelFlag::attach(4);

    if (std::strcmp(argv[1], "put-pattern") == 0) {
        keyloom::test::forEachPatternValue([&](std::uint64_t value) { channel.put(value); });
        return 0;
    }
    if (std::strcmp(argv[1], "echo-flag") == 0) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!flag.is_set()) {
            if (std::chrono::steady_clock::now() > deadline)
                return 1;
            std::this_thread::yield();
        }
        channel.put(1);
        flag.clear();
        return 0;
    }
    return 64;
}
