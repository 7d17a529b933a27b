#include "app/numberfield/pasteawarelineedit.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>

#include <utility>

PasteAwareLineEdit::PasteAwareLineEdit(std::function<void()> paste_action, QWidget *parent)
    : QLineEdit(parent)
    , paste_action(std::move(paste_action))
{
}

void PasteAwareLineEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Paste)) {
        runPasteAction();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void PasteAwareLineEdit::contextMenuEvent(QContextMenuEvent *event)
{
    // A handler that destroys the field while the menu runs its own event
    // loop takes the menu with it, so the menu is watched, not trusted.
    QPointer<QMenu> menu = createStandardContextMenu();
    // Qt names its entry in the current translation, with the shortcut
    // appended after a tab.
    const QString paste_text = QCoreApplication::translate("QLineEdit", "&Paste");
    const auto actions = menu->actions();
    for (QAction *action : actions) {
        if (action->text().startsWith(paste_text)) {
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this, &PasteAwareLineEdit::runPasteAction);
            break;
        }
    }
    const QPoint globalPos = event->globalPos();
    menu->exec(globalPos);
    if (menu)
        menu->deleteLater();
}

void PasteAwareLineEdit::runPasteAction()
{
    // An owner that has not set a handler gets no paste rather than a crash.
    if (paste_action)
        paste_action();
}
