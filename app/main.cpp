#include "app/base/debugtrace.h"
#include "app/base/fdwrite.h"
#include "app/base/helptext.h"
#include "app/base/identity.h"
#include "app/mainwindow.h"
#include "app/startup.h"

#include <exception>
#include <unistd.h>
#include <vector>

int main(int argc, char *argv[])
{
    keyloom::initIdentity(keyloom::executableDir());
    keyloom::_help_text();

    // The help page is written before anything else is set up: no
    // application object, settings store or log exists on this path.
    if (keyloom::isHelpPageRequest(argc, argv)) {
        try {
            keyloom::writeHelpPage();
        } catch (...) {
            keyloom::writeAll(STDERR_FILENO, keyloom::diagnosticText(std::current_exception()).toLocal8Bit());
            return 1;
        }
        return 0;
    }
    keyloom::_about_text();

    std::vector<char *> args(argv, argv + argc);
    keyloom::applyDebugSwitch(args);
    args.push_back(nullptr);

    return keyloom::runStartupBlock(int(args.size()) - 1, args.data(),
                                    [] { return std::make_unique<MainWindow>(); });
}
