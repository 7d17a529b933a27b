#include "app/base/debugtrace.h"

#include <QByteArray>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace keyloom {

namespace {

std::atomic<bool> traceOn{false};

} // namespace

void setDebugTrace(bool on)
{
    traceOn.store(on, std::memory_order_relaxed);
}

bool debugTraceOn()
{
    return traceOn.load(std::memory_order_relaxed);
}

void writeAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return; // nowhere left to say that standard error failed
        }
        data += written;
        left -= written;
    }
}

void DBG(const QString &s)
{
    if (!debugTraceOn())
        return;
    // One write keeps the line whole when other output reaches standard
    // error at the same time; stdio's buffer could split it.
    writeAll(STDERR_FILENO, (QStringLiteral("DEBUG: ") + s + QLatin1Char('\n')).toUtf8());
}

bool applyDebugSwitch(std::vector<char *> &args)
{
    const bool on = args.size() > 1 && args[1] && std::strcmp(args[1], "DEBUG") == 0;
    if (on)
        args.erase(args.begin() + 1);
    setDebugTrace(on);
    return on;
}

} // namespace keyloom
