#include "app/mainwindow.h"

void MainWindow::read_settings() {}

void MainWindow::write_settings() {}

void MainWindow::set_to_defaults() {}
