/*
 * Starts a child program through posix_spawn with chosen descriptors renumbered into it, an empty
 * signal mask and default handlers. Each source descriptor is first copied close-on-exec to 100 or
 * above, and a dup2 file action maps that copy to its target in the child, where dup2 clears
 * close-on-exec. SpawnSetup owns the spawn objects and the copies, so they are released on return
 * and on every throw.
 */
#include "app/worker/spawn.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <system_error>
#include <unistd.h>

extern char **environ;

namespace keyloom::worker {

namespace {

// Owns what posix_spawn needs, so every exit path releases it.
struct SpawnSetup {
    posix_spawn_file_actions_t actions{};
    posix_spawnattr_t attributes{};
    std::vector<int> lifted;

    SpawnSetup()
    {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup()
    {
        for (int fd : lifted)
            close(fd);
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }
    SpawnSetup(const SpawnSetup &) = delete;
    SpawnSetup &operator=(const SpawnSetup &) = delete;
};

// The posix_spawn functions return an error number instead of setting errno, so any nonzero result
// becomes std::system_error; for fcntl the caller passes errno.
void check(int error, const char *what)
{
    if (error != 0)
        throw std::system_error(error, std::generic_category(), what);
}

// Above every target number, so one dup2 can never overwrite the source of
// another, and never equal to its target (dup2 onto itself would keep
// close-on-exec set).
constexpr int kLiftedFloor = 100;

} // namespace

pid_t spawnProcess(const std::string &path, const std::vector<std::string> &args,
                   const std::vector<FdMapping> &fds)
{
    SpawnSetup setup;
    for (const FdMapping &mapping : fds) {
        // With sources 5 and 3 mapped to targets 3 and 4, the copies at 100 and 101 keep the dup2
        // onto 3 from clobbering source 3 before it reaches 4.
        const int lifted = fcntl(mapping.source, F_DUPFD_CLOEXEC, kLiftedFloor);
        if (lifted < 0)
            check(errno, "fcntl");
        // Recorded before the action is added, so the copy is closed even if the next check
        // throws.
        setup.lifted.push_back(lifted);
        check(posix_spawn_file_actions_adddup2(&setup.actions, lifted, mapping.target),
              "posix_spawn_file_actions_adddup2");
    }

    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigfillset(&defaults);
    // These two dispositions cannot be changed, so they stay out of the set reset to default.
    sigdelset(&defaults, SIGKILL);
    sigdelset(&defaults, SIGSTOP);
    check(posix_spawnattr_setsigmask(&setup.attributes, &none), "posix_spawnattr_setsigmask");
    check(posix_spawnattr_setsigdefault(&setup.attributes, &defaults),
          "posix_spawnattr_setsigdefault");
    // The mask and the default set take effect only with these flags.
    check(posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF),
          "posix_spawnattr_setflags");

    std::vector<char *> argv;
    // argv[0] is the path itself; the const_cast only fits the char *const[] parameter.
    argv.push_back(const_cast<char *>(path.c_str()));
    for (const std::string &arg : args)
        argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);

    pid_t pid = -1;
    // On failure check throws and SpawnSetup's destructor closes the lifted copies.
    check(posix_spawn(&pid, path.c_str(), &setup.actions, &setup.attributes, argv.data(), environ),
          "posix_spawn");
    return pid;
}

} // namespace keyloom::worker
