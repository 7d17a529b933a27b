#include "app/mainwindow.h"
#include "app/prefs/simpledialog.h"

void MainWindow::help() {}

void MainWindow::about() {}

void MainWindow::center_window(QMainWindow *) {}
