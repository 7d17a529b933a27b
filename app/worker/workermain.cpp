// keyloomWorker: the process in which the desktop program runs its searches.
// It is started by WorkerPool with the descriptors of workerfds.h and ends
// when the window closes its socket, or dies with the window.

#include "app/worker/parentwatchingcancelflag.h"
#include "app/worker/sharedcancelflag.h"
#include "app/worker/sharedprogresschannel.h"
#include "app/worker/workerfds.h"
#include "app/worker/workerservice.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace {

constexpr int kUsage = 64;
constexpr int kOrphaned = 65;
constexpr int kNoSharedMemory = 66;

long parentFromArguments(int argc, char *argv[])
{
    if (argc != 3 || std::strcmp(argv[1], keyloom::worker::kParentOption) != 0)
        return -1;
    char *end = nullptr;
    const long parent = std::strtol(argv[2], &end, 10);
    return (end && *end == '\0' && parent > 0) ? parent : -1;
}

} // namespace

int main(int argc, char *argv[])
{
    using namespace keyloom::worker;

    const long parent = parentFromArguments(argc, argv);
    if (parent < 0) {
        std::fprintf(stderr, "keyloomWorker is started by the Keyloom desktop program only.\n");
        return kUsage;
    }
#ifdef __linux__
    // The signal comes when the thread that started us ends: the pool's
    // thread, which lives as long as the window's pool. It is armed only now;
    // a window that died before this point left us with another parent already.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
    if (getppid() != static_cast<pid_t>(parent))
        return kOrphaned;
    // A window that goes away mid-answer must cost an EPIPE, not the process.
    std::signal(SIGPIPE, SIG_IGN);

    try {
        const SharedCancelFlag windowCancel = SharedCancelFlag::attach(kCancelFd);
        // Where no death signal exists, this ends a dead window's search early.
        const ParentWatchingCancelFlag cancel(windowCancel, static_cast<pid_t>(parent));
        SharedProgressChannel progress = SharedProgressChannel::attach(kProgressFd);
        return serveRequests(kSocketFd, cancel, progress);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "keyloomWorker: %s\n", error.what());
        return kNoSharedMemory;
    }
}
