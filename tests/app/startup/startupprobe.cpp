// Runs the program's start-up block, after the program's own debug switch,
// with a main window that fails while it is built ("fail") or that ends the
// event loop with status 3 at once ("quit"), so that tests see the exit
// statuses and reports of both ends. Error boxes are answered at once and
// their texts written to standard output, one per line.

#include "app/base/debugtrace.h"
#include "app/mainwindow.h"
#include "app/messagebox.h"
#include "app/startup.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

int main(int argc, char *argv[])
{
    const bool fail = argc > 1 && std::strcmp(argv[1], "fail") == 0;
    std::vector<char *> args{argv[0]};
    args.insert(args.end(), argv + std::min(argc, 2), argv + argc);
    keyloom::applyDebugSwitch(args);
    args.push_back(nullptr);

    keyloom::seams::setCriticalBox([](QWidget *, const QString &title, const QString &text) {
        std::printf("%s|%s\n", qPrintable(title), qPrintable(text));
        std::fflush(stdout);
    });
    return keyloom::runStartupBlock(int(args.size()) - 1, args.data(), [fail]() -> std::unique_ptr<MainWindow> {
        if (fail)
            throw std::runtime_error("construction failed on purpose");
        auto window = std::make_unique<MainWindow>();
        QTimer::singleShot(0, window.get(), [] { QCoreApplication::exit(3); });
        return window;
    });
}
