/*
 * Reports an error by logging it and then showing a critical box; when asked to exit, it writes a
 * note to standard error, shuts down the worker pool and ends with status 1.
 */
#include "app/base/fdwrite.h"
#include "app/base/identity.h"
#include "app/base/logger.h"
#include "app/mainwindow.h"
#include "app/messagebox.h"

#include <unistd.h>

void MainWindow::show_error(const QString &s, bool exit)
{
    const QString &appName = keyloom::identity()._app_name;
    // The entry is logged before the box, which blocks until it is closed.
    keyloom::logError(keyloom::errorReportEntry(s));

    QString boxText = QStringLiteral("<b>") + tr("Error:") + QStringLiteral("</b><br>") + s;
    if (exit)
        boxText += QStringLiteral("<br><br>") + tr("Click Ok to close %1.").arg(appName);
    keyloom::seams::showCritical(this, tr("%1 Error").arg(appName), boxText);

    if (exit) {
        keyloom::writeAll(STDERR_FILENO,
                          (QStringLiteral("Exit via ") + appName + QStringLiteral(".show_error()\n")).toLocal8Bit());
        pool->shutdown(); // no worker process may outlive the program
        keyloom::seams::exitProgram(1);
    }
}
