#include "app/messagebox.h"

#include <QMessageBox>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace keyloom::seams {

namespace {
CriticalBox &criticalBox()
{
    static CriticalBox box;
    return box;
}
QuestionBox &questionBox()
{
    static QuestionBox box;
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

QMessageBox::StandardButton askQuestion(QWidget *parent, const QString &title, const QString &text)
{
    if (questionBox())
        return questionBox()(parent, title, text);
    return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No);
}

void setQuestionBox(QuestionBox box)
{
    questionBox() = std::move(box);
}

void exitProgram(int status)
{
    if (programExit()) {
        programExit()(status);
        return;
    }
    // Called from inside a slot with the window, its pool's thread and the
    // application still alive: ending at once, without running static
    // destructors under their feet, is the only safe way out from here.
    std::fflush(nullptr);
    std::_Exit(status);
}

void setProgramExit(ProgramExit exit)
{
    programExit() = std::move(exit);
}

} // namespace keyloom::seams
