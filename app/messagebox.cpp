#include "app/messagebox.h"

#include <QMessageBox>

#include <cstdlib>
#include <utility>

namespace keyloom::seams {

namespace {
CriticalBox &criticalBox()
{
    static CriticalBox box;
    return box;
}
ProgramExit &programExit()
{
    static ProgramExit exit;
    return exit;
}
} // namespace

void showCritical(QWidget *parent, const QString &title, const QString &text)
{
    if (criticalBox())
        criticalBox()(parent, title, text);
    else
        QMessageBox::critical(parent, title, text);
}

void setCriticalBox(CriticalBox box)
{
    criticalBox() = std::move(box);
}

void exitProgram(int status)
{
    if (programExit())
        programExit()(status);
    else
        std::exit(status);
}

void setProgramExit(ProgramExit exit)
{
    programExit() = std::move(exit);
}

} // namespace keyloom::seams
