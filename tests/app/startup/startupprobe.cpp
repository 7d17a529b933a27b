// Runs the program's start-up block with a main window that fails while it is
// built ("fail") or that ends the event loop with status 3 at once ("quit"),
// so tests can see the exit statuses and reports of both ends.

#include "app/mainwindow.h"
#include "app/startup.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstring>
#include <stdexcept>

int main(int argc, char *argv[])
{
    const bool fail = argc > 1 && std::strcmp(argv[1], "fail") == 0;
    return keyloom::runStartupBlock(1, argv, [fail]() -> std::unique_ptr<MainWindow> {
        if (fail)
            throw std::runtime_error("construction failed on purpose");
        auto window = std::make_unique<MainWindow>();
        QTimer::singleShot(0, window.get(), [] { QCoreApplication::exit(3); });
        return window;
    });
}
