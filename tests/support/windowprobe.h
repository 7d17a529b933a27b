#pragma once

// Read-only access to the main window's inner state, for the few checks that
// a user could not make through the window itself. Tests drive the window
// through its widgets, actions and the program's seams; this only reads.

#include "app/mainwindow.h"
#include "app/prefs/simpledialog.h"

#include <QAction>
#include <QFontDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QtTest/QtTest>

namespace keyloom::test {

class WindowProbe
{
public:
    explicit WindowProbe(const MainWindow &window) : w_(window) {}

    const WordSet *use_words() const { return w_.use_words.get(); }
    const WordSet *small_words() const { return w_.small_words.get(); }
    const WordSet *large_words() const { return w_.large_words.get(); }
    int minLen() const { return w_.minLen; }
    bool wordsOnly() const { return w_.wordsOnly; }
    int add() const { return w_.add; }
    QFont font() const { return w_.font; }
    bool writePreferences() const { return w_.writePreferences; }
    bool show_first_help() const { return w_.show_first_help; }
    bool closing() const { return w_._closing; }
    bool cancelIsSet() const { return w_.cancel_event->is_set(); }
    bool progressTimerActive() const { return w_.progress_timer->isActive(); }
    /// The timer whose ticks show the search's progress; for its interval,
    /// or for a QSignalSpy on its ticks.
    const QTimer *progressTimer() const { return w_.progress_timer; }
    /// Whether the search the window last started has its outcome, though
    /// the window may not have taken it yet; false when it holds no search.
    bool searchDone() const { return w_.future && w_.future->done(); }
    /// The worker process's id, or -1 when none runs.
    int workerPid() const { return w_.pool->worker_pid(); }
    const SimpleDialog *help_dialog() const { return w_.help_dialog; }
    /// The open font dialog, or null.
    QFontDialog *fdialog() const { return w_.fdialog; }
    QString settingsFile() const { return w_.settings->fileName(); }

private:
    const MainWindow &w_;
};

/// The number field, as the user types into it.
inline QLineEdit *numberField(const MainWindow &window)
{
    return window.comboBox->lineEdit();
}

/// The texts of the list's rows, top first.
inline QStringList rows(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->item(i)->text());
    return texts;
}

/// The menu of the window's menu bar titled `title` (such as "&Edit"), or null.
inline QMenu *findMenu(const MainWindow &window, const QString &title)
{
    for (QAction *action : window.menuBar()->actions())
        if (action->menu() && action->text() == title)
            return action->menu();
    qWarning("no menu %s", qPrintable(title));
    return nullptr;
}

/// The entry `text` of the action list of a menu or of a widget's context
/// menu, as the user finds it there, or null.
inline QAction *findEntry(const QWidget *owner, const QString &text)
{
    if (owner)
        for (QAction *action : owner->actions())
            if (action->text() == text)
                return action;
    qWarning("no entry %s", qPrintable(text));
    return nullptr;
}

/// The entry `text` of the menu titled `menuTitle`, or null.
inline QAction *findMenuEntry(const MainWindow &window, const QString &menuTitle, const QString &text)
{
    return findEntry(findMenu(window, menuTitle), text);
}

} // namespace keyloom::test
