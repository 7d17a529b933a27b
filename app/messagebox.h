#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

class QWidget;

namespace keyloom {

/// Modal boxes and the program's own exit go through these seams, so that
/// tests can answer a box or see an exit without a human or a dead process.
namespace seams {

using CriticalBox = std::function<void(QWidget *parent, const QString &title, const QString &text)>;
using ProgramExit = std::function<void(int status)>;
using QuestionBox = std::function<QMessageBox::StandardButton(QWidget *parent, const QString &title,
                                                              const QString &text)>;

/// Shows a critical box with an OK button and waits until it is closed.
void showCritical(QWidget *parent, const QString &title, const QString &text);
/// An empty function restores the real box.
void setCriticalBox(CriticalBox box);

/// Asks a question with the buttons Yes and No and gives the answer.
QMessageBox::StandardButton askQuestion(QWidget *parent, const QString &title, const QString &text);
/// An empty function restores the real box.
void setQuestionBox(QuestionBox box);

/// Ends the program with `status`; does not return unless a test replaced it.
void exitProgram(int status);
/// An empty function restores the real exit.
void setProgramExit(ProgramExit exit);

} // namespace seams
} // namespace keyloom
