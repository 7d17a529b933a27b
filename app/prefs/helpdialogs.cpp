/*
 * Shows the help dialog and the About box; on the first start it centres the main window and opens
 * help once, then records in the settings that it was shown.
 */
#include "app/base/helptext.h"
#include "app/base/identity.h"
#include "app/mainwindow.h"
#include "app/prefs/placement.h"
#include "app/prefs/simpledialog.h"

#include <QMessageBox>
#include <QScreen>

void MainWindow::help()
{
    // A minimized or maximized dialog is restored where it is; only a hidden one is placed beside
    // the main window again.
    if (help_dialog->isVisible() || help_dialog->isMinimized() || help_dialog->isMaximized()) {
        help_dialog->showNormal();
        help_dialog->raise();
    } else {
        help_dialog->show_beside_window(this);
    }
}

void MainWindow::first_start()
{
    if (!show_first_help)
        return;
    center_window(this);
    help();
    show_first_help = false;
    write_settings();
}

void MainWindow::about()
{
    const auto &id = keyloom::identity();
    QMessageBox::about(this, tr("About %1 v%2").arg(id._app_name, id._release), keyloom::_about_text());
}

void MainWindow::center_window(QMainWindow *window)
{
    if (!window)
        return;
    const QRect scn_geo = window->screen()->availableGeometry();
    window->showNormal();
    window->raise();
    window->move(keyloom::centredPosition(window->size(), scn_geo));
}
