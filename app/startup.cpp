/*
 * Runs the GUI start-up under a temporary SIGINT handler and turns any exception that escapes it
 * into a report. runStartupBlock builds the application and the factory's window, shows the window
 * and runs the event loop inside one try block. A failure goes to diagnosticText, which rethrows
 * the stored exception to learn its demangled type and message, and the report then goes to the
 * log and to standard error.
 */
#include "app/startup.h"

#include "app/base/fdwrite.h"
#include "app/base/identity.h"
#include "app/base/logger.h"
#include "app/mainwindow.h"

#include <QApplication>
#include <QFont>

#include <csignal>
#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>
#include <unistd.h>

namespace keyloom {

namespace {

extern "C" void onKeyboardInterrupt(int)
{
    static const char text[] = "\n*** User break\n";
    // A signal handler may call only async-signal-safe functions, so this uses plain write and
    // _exit: no Qt, and no exit() with its atexit handlers.
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, text, sizeof text - 1);
    ::_exit(1);
}

/// Holds the keyboard-interrupt handler while the start-up block runs.
class UserBreakHandler
{
public:
    UserBreakHandler() { previous_ = std::signal(SIGINT, onKeyboardInterrupt); }
    ~UserBreakHandler() { std::signal(SIGINT, previous_); }
    UserBreakHandler(const UserBreakHandler &) = delete;
    UserBreakHandler &operator=(const UserBreakHandler &) = delete;

private:
    void (*previous_)(int);
};

QString typeName(const std::type_info &type)
{
    int status = 0;
    char *demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    // A failed demangle leaves status nonzero or demangled null, and then the raw mangled name is
    // shown; free(nullptr) does nothing.
    const QString name = QString::fromLatin1(status == 0 && demangled ? demangled : type.name());
    std::free(demangled);
    return name;
}

void reportUnexpectedFailure(const std::exception_ptr &failure)
{
    const QString report = unexpectedFailureReport(diagnosticText(failure));
    logError(QLatin1Char('\n') + report);
    writeAll(STDERR_FILENO, (report + QLatin1Char('\n')).toLocal8Bit());
}

} // namespace

QString diagnosticText(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &e) {
        return typeName(typeid(e)) + QStringLiteral(": ") + QString::fromLocal8Bit(e.what())
               + QLatin1Char('\n');
    } catch (...) {
        // A non-std exception carries no message, so only the type of the exception being handled
        // is known.
        const std::type_info *type = abi::__cxa_current_exception_type();
        return (type ? typeName(*type) : QStringLiteral("unknown exception"))
               + QStringLiteral(": (no message)\n");
    }
}

int runStartupBlock(int argc, char **argv, const WindowFactory &makeWindow)
{
    const UserBreakHandler userBreak;
    try {
        QApplication app(argc, argv);
        nameApplication();

        // Declared after app, the window is destroyed before the application object leaves scope.
        const std::unique_ptr<MainWindow> mainWindow = makeWindow();
        mainWindow->setFont(QFont());
        QObject::connect(&app, &QCoreApplication::aboutToQuit, mainWindow.get(), &MainWindow::quit_app);
        mainWindow->showNormal();
        mainWindow->first_start();
        QApplication::setStyle(QStringLiteral("Fusion"));
        QApplication::exec();
    } catch (...) {
        reportUnexpectedFailure(std::current_exception());
        return 1;
    }
    return 0;
}

} // namespace keyloom
