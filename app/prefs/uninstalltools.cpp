#include "app/prefs/uninstalltools.h"

#include "app/base/debugtrace.h"

#include <QProcess>

namespace keyloom::seams {

namespace {

UninstallTools &tools()
{
    static UninstallTools current;
    return current;
}

} // namespace

const UninstallTools &uninstallTools()
{
    return tools();
}

void setUninstallTools(const UninstallTools &replacement)
{
    tools() = replacement;
}

bool runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    // Nothing to answer and nothing to show: a tool that asks would wait for
    // ever, and the program's own output channels are spoken for.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start();
    const bool ok = process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit
                    && process.exitCode() == 0;
    if (!ok)
        DBG(QStringLiteral("\"") + program + QStringLiteral("\" failed: ")
            + (process.error() == QProcess::UnknownError ? QStringLiteral("exit status %1").arg(process.exitCode())
                                                         : process.errorString()));
    return ok;
}

// "--" ends the options, so that a path that begins with "-" stays a path.

bool removeRecursively(const QString &path)
{
    return runTool(tools().removalTool, {QStringLiteral("-r"), QStringLiteral("-f"), QStringLiteral("--"), path});
}

bool sendToTrash(const QStringList &paths)
{
    return runTool(tools().trashTool, QStringList{QStringLiteral("--")} + paths);
}

} // namespace keyloom::seams
