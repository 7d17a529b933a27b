#include "app/mainwindow.h"

#include "app/prefs/colorscheme.h"
#include "ui/lightdarkstyles.h"

#include <QApplication>
#include <QEvent>

bool MainWindow::is_system_dark_mode() const
{
    return keyloom::seams::systemColorScheme() == keyloom::seams::ColorScheme::Dark;
}

void MainWindow::set_color_appearance()
{
    // The font sheets on the top-level widgets are their own and stay.
    qApp->setStyleSheet(QLatin1String(is_system_dark_mode() ? DARK_STYLESHEET : LIGHT_STYLESHEET));
}

// Only the main window watches for the switch; the sheet is the
// application's, so every other window follows it.
void MainWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ThemeChange)
        set_color_appearance();
    QMainWindow::changeEvent(event);
}
