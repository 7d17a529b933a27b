#pragma once

#include <QString>

#include <exception>
#include <functional>
#include <memory>

class MainWindow;

namespace keyloom {

using WindowFactory = std::function<std::unique_ptr<MainWindow>()>;

/// Creates the application object and the main window, shows it, runs the
/// event loop and gives the program's exit status: 0 once the loop returns,
/// 1 after an interrupt from the keyboard or an unexpected failure (reported
/// on standard error and in the log). `argv` holds the program path first.
int runStartupBlock(int argc, char **argv, const WindowFactory &makeWindow);

/// The failure's kind and message, ending in a line feed.
QString diagnosticText(const std::exception_ptr &failure);

} // namespace keyloom
