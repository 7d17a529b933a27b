/*
 * Sends every byte of the array to the descriptor, calling write() again after an interruption or
 * a partial write; a write that takes zero bytes is reported as EIO.
 */
#include "app/base/fdwrite.h"

#include <cerrno>
#include <unistd.h>

namespace keyloom {

int writeAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return written < 0 ? errno : EIO;
        data += written;
        left -= written;
    }
    return 0;
}

} // namespace keyloom
