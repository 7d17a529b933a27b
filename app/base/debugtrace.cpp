#include "app/base/debugtrace.h"

#include "app/base/fdwrite.h"

#include <atomic>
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
