#pragma once

namespace keyloom {
class CancelFlag;
}

namespace keyloom::worker {

class SharedProgressChannel;

/// The worker process's loop: takes word sets and searches from `socket`,
/// runs each search, and answers with its lines or its failure. Returns the
/// exit status: 0 when the window closed the socket, non-zero when it sent
/// something the worker cannot read.
int serveRequests(int socket, const keyloom::CancelFlag &cancel, SharedProgressChannel &progress);

} // namespace keyloom::worker
