/*
 * Offers to remove the application bundle and then, separately, to send the preferences file and
 * any log file to the Trash. Each step asks first, and the second step runs whether the first was
 * accepted, declined or failed. Sending the files away clears writePreferences.
 */
#include "app/base/identity.h"
#include "app/mainwindow.h"
#include "app/messagebox.h"
#include "app/prefs/uninstalltools.h"

#include <QFileInfo>
#include <QSettings>

namespace {

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

void MainWindow::show_uninstall()
{
    const auto &id = keyloom::identity();
    const QString &name = id._app_name;
    const QString folder = keyloom::seams::uninstallTools().bundleFolder;
    // The bundle path is the bundle folder, a slash, the app name and ".app": folder F and name N
    // give F/N.app.
    const QString app = folder + QLatin1Char('/') + name + QStringLiteral(".app");
    const QString pref = settings->fileName();
    // Sets each question in 14-point type behind sixteen spaces of lead.
    const QString lead = QStringLiteral("<span style=\"font-size: 14pt;\">\n") + QString(16, QLatin1Char(' '));
    const QString _uninstall_text =
        lead + tr("Do you want to remove %1 from this computer?").arg(name) + QStringLiteral("</span>");
    const QString _prefs_text =
        lead + tr("Do you want to send %1's preferences file to the Trash?").arg(name) + QStringLiteral("</span>");

    if (keyloom::seams::askQuestion(this, name, _uninstall_text) == QMessageBox::Yes) {
        if (QFileInfo::exists(app)) {
            if (!keyloom::seams::removeRecursively(app))
                show_error(tr("Cannot remove file %1.").arg(quoted(app)));
        } else {
            show_error(tr("%1.app was not found in %2.").arg(name, folder));
        }
    }

    // Without a preferences file there is no second question; a declined first question still
    // reaches this point.
    if (!QFileInfo::exists(pref))
        return;
    if (keyloom::seams::askQuestion(this, name, _prefs_text) != QMessageBox::Yes)
        return;
    // Trash tools refuse a path that does not exist, and the log file exists
    // only once an error was logged. Looked at only now: an error above may
    // just have created it.
    QStringList files{pref};
    if (QFileInfo::exists(id.logfile))
        files.append(id.logfile);
    if (keyloom::seams::sendToTrash(files))
        writePreferences = false;
    else
        show_error(tr("Cannot send files %1 and %2 to the Trash.").arg(quoted(pref), quoted(id.logfile)));
}
