#pragma once

#include <QByteArray>

namespace keyloom {

/// Writes all of `bytes` to the descriptor with as few write calls as the
/// system allows (one, unless it is interrupted or takes part of the bytes).
/// Returns 0, or the errno of the write that failed.
int writeAll(int fd, const QByteArray &bytes);

} // namespace keyloom
