#pragma once

#include <QString>
#include <QStringList>

namespace keyloom::seams {

/// Where the uninstall looks for the application bundle and which tools it
/// runs; tests point these at a temporary folder and fake tools.
struct UninstallTools {
    QString bundleFolder = QStringLiteral("/Applications");
    QString removalTool = QStringLiteral("rm");   ///< program name (found on the search path) or path
    QString trashTool = QStringLiteral("trash");  ///< program name (found on the search path) or path
};

const UninstallTools &uninstallTools();
/// A default-constructed value restores the real folder and tools.
void setUninstallTools(const UninstallTools &tools);

/// Runs `program` as a child process without a shell, each of `arguments`
/// reaching it unchanged as one argument, and waits for it to end without
/// handling events. The child reads nothing and its output is discarded.
/// True only when it started and exited normally with status 0.
bool runTool(const QString &program, const QStringList &arguments);

/// Removes `path` and everything below it with the removal tool.
bool removeRecursively(const QString &path);
/// Sends `paths` to the Trash with the trash tool.
bool sendToTrash(const QStringList &paths);

} // namespace keyloom::seams
