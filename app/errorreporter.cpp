#include "app/base/identity.h"
#include "app/base/logger.h"
#include "app/mainwindow.h"
#include "app/messagebox.h"

#include <cstdio>

void MainWindow::show_error(const QString &s, bool exit)
{
    const QString &appName = keyloom::identity()._app_name;
    keyloom::logError(keyloom::errorReportEntry(s));

    QString boxText = QStringLiteral("<b>Error:</b><br>") + s;
    if (exit)
        boxText += QStringLiteral("<br><br>Click Ok to close ") + appName + QLatin1Char('.');
    keyloom::seams::showCritical(this, appName + QStringLiteral(" Error"), boxText);

    if (exit) {
        const QByteArray line = (QStringLiteral("Exit via ") + appName
                                 + QStringLiteral(".show_error()\n")).toLocal8Bit();
        std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
        std::fflush(stderr);
        pool->shutdown(); // no worker process may outlive the program
        keyloom::seams::exitProgram(1);
    }
}
