/*
 * Builds the main window's actions and menus: create_actions makes each QAction, parented to the
 * window, and connects it to its slot; create_menus then places them on the File, Edit and Help
 * menus and adds the context actions to the list and the number field. create_menus reads the
 * action pointers, so it must run after create_actions, and listWidget and lineEdit must already
 * exist. The menu entries and the context entries share their slots, so a paste by either route
 * reaches paste_to_lineEdit.
 */
#include "app/base/identity.h"
#include "app/mainwindow.h"
#include "app/numberfield/pasteawarelineedit.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>

namespace {

// An empty shortcut or tip is left unset, so callers pass {} for whatever an action lacks.
QAction *makeAction(MainWindow *window, const QString &text, const QKeySequence &shortcut,
                    const QString &statusTip, const QString &toolTip)
{
    auto *action = new QAction(text, window);
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    if (!statusTip.isEmpty())
        action->setStatusTip(statusTip);
    if (!toolTip.isEmpty())
        action->setToolTip(toolTip);
    return action;
}

} // namespace

void MainWindow::create_actions()
{
    const QString &appName = keyloom::identity()._app_name;

    exit_act = makeAction(this, tr("&Quit"), QKeySequence(Qt::Key_Exit), tr("Close the %1 application").arg(appName),
                          {});
    connect(exit_act, &QAction::triggered, this, &MainWindow::quit_app);

    copy_act = makeAction(this, tr("&Copy"), QKeySequence(QStringLiteral("Ctrl+C")),
                          tr("Copy the selected items in the list to the clipboard"),
                          tr("Copy the selected items in\nthe list to the clipboard"));
    // WindowShortcut makes Ctrl+C fire while any widget of the main window has focus, not only the
    // widget holding the action.
    copy_act->setShortcutContext(Qt::WindowShortcut);
    // The lambda calls copy_any_to_clipboard with no arguments, dropping the checked flag that
    // triggered carries.
    connect(copy_act, &QAction::triggered, this, [this] { copy_any_to_clipboard(); });

    // paste_to_lineEdit serves both this menu entry and the context entry further down.
    paste_lineEdit_act = makeAction(this, tr("Paste"), QKeySequence(QStringLiteral("Ctrl+V")),
                                    tr("Paste the clipboard contents"), tr("Paste the clipboard contents"));
    paste_lineEdit_act->setShortcutContext(Qt::WindowShortcut);
    connect(paste_lineEdit_act, &QAction::triggered, this, &MainWindow::paste_to_lineEdit);

    selectAll_act = makeAction(this, tr("Select &All"), QKeySequence(QStringLiteral("Ctrl+A")),
                               tr("Selects all items in the list"), tr("Selects all items in the list"));
    selectAll_act->setShortcutContext(Qt::WindowShortcut);
    connect(selectAll_act, &QAction::triggered, this, &MainWindow::selectAll);

    clear_history_act =
        makeAction(this, tr("Clear History"), {}, tr("Clear the user's past & current entries"), {});
    connect(clear_history_act, &QAction::triggered, this, &MainWindow::clear_history);

    font_act = makeAction(this, tr("Change Fon&t..."), QKeySequence(QStringLiteral("Ctrl+T")),
                          tr("Set a font family, style and point size"), {});
    connect(font_act, &QAction::triggered, this, &MainWindow::change_app_font);

    help_act = makeAction(this, tr("&Help"), QKeySequence(Qt::Key_Help), tr("Show %1's Help box").arg(appName), {});
    connect(help_act, &QAction::triggered, this, &MainWindow::help);

    about_act = makeAction(this, tr("&About %1").arg(appName), {}, tr("Show %1's About box").arg(appName), {});
    connect(about_act, &QAction::triggered, this, &MainWindow::about);

    about_qt_act = makeAction(this, tr("About &Qt"), {}, tr("Show the Qt toolkit's About box"), {});
    // qApp is the context object here; QApplication::aboutQt shows Qt's own box and needs no slot
    // in the window.
    connect(about_qt_act, &QAction::triggered, qApp, &QApplication::aboutQt);

    default_settings_act = makeAction(this, tr("Set %1 settings to factory defaults. . .").arg(appName), {},
                                      tr("Set to defaults"), tr("set to defaults"));
    connect(default_settings_act, &QAction::triggered, this, &MainWindow::set_to_defaults);

    const QString uninstallTip = tr("Uninstall %1").arg(appName);
    uninstall_qt_act = makeAction(this, tr("Uninstall %1. . .").arg(appName), {}, uninstallTip, uninstallTip);
    connect(uninstall_qt_act, &QAction::triggered, this, &MainWindow::show_uninstall);

    // These carry no shortcuts or tips; their keys are already served by the menu actions above.
    context_copy_act = new QAction(tr("Copy"), this);
    connect(context_copy_act, &QAction::triggered, this, [this] { copy_any_to_clipboard(); });
    context_paste_act = new QAction(tr("Paste"), this);
    connect(context_paste_act, &QAction::triggered, this, &MainWindow::paste_to_lineEdit);
    context_selectAll_act = new QAction(tr("Select All"), this);
    connect(context_selectAll_act, &QAction::triggered, this, &MainWindow::selectAll);

    // A separator is an action like any other, so it can be added to a menu; here it divides the
    // font entry from Clear History.
    menu_separator_act = new QAction(this);
    menu_separator_act->setSeparator(true);
}

void MainWindow::create_menus()
{
    fileMenu = menuBar()->addMenu(tr("&File"));
    fileMenu->addAction(exit_act);

    editMenu = menuBar()->addMenu(tr("&Edit"));
    editMenu->addAction(selectAll_act);
    editMenu->addAction(copy_act);
    editMenu->addAction(paste_lineEdit_act);
    editMenu->addAction(font_act);
    editMenu->addAction(menu_separator_act);
    editMenu->addAction(clear_history_act);

    helpMenu = menuBar()->addMenu(tr("&Help"));
    helpMenu->addAction(help_act);
    helpMenu->addAction(about_act);
    helpMenu->addAction(about_qt_act);
    helpMenu->addAction(default_settings_act);
    helpMenu->addAction(uninstall_qt_act);

    // Added to the widgets, not to a menu: they make up those widgets' context menus when the
    // widgets use the actions context-menu policy.
    listWidget->addAction(context_selectAll_act);
    listWidget->addAction(context_copy_act);
    // Only Paste goes on the number field, and it reaches paste_to_lineEdit just as the Edit menu
    // entry does.
    lineEdit->addAction(context_paste_act);
}
