#include "app/mainwindow.h"

void MainWindow::show_uninstall() {}
