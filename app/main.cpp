#include "app/base/debugtrace.h"
#include "app/base/identity.h"
#include "app/mainwindow.h"
#include "app/startup.h"

#include <string>
#include <vector>

int main(int argc, char *argv[])
{
    keyloom::initIdentity(keyloom::executableDir());

    std::vector<char *> args(argv, argv + argc);
    keyloom::applyDebugSwitch(args);
    args.push_back(nullptr);

    return keyloom::runStartupBlock(int(args.size()) - 1, args.data(),
                                    [] { return std::make_unique<MainWindow>(); });
}
