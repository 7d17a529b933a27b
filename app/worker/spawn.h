#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace keyloom::worker {

struct FdMapping {
    int source; ///< descriptor in this process
    int target; ///< number it gets in the child
};

/// Starts the program `path` with `args` after argv[0], through posix_spawn
/// (never a bare fork of this process). The child gets the mapped descriptors,
/// standard input, output and error, and nothing else that was opened
/// close-on-exec; its signal mask is empty and its handlers are the defaults.
/// Throws std::system_error when the program cannot be started.
pid_t spawnProcess(const std::string &path, const std::vector<std::string> &args,
                   const std::vector<FdMapping> &fds);

} // namespace keyloom::worker
