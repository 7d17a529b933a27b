#pragma once

// The main window of the desktop program.
//
// Processes and threads: the window lives on the GUI thread of the program's
// process. Every search runs in a separate worker process (app/worker), at
// most one at a time, started from our own helper executable and kept for the
// next searches. The window hands it a search request through the worker pool;
// the pool's own thread sends the word set (once per dictionary), waits for
// the outcome and runs the completion handler `work_finished`, which only
// emits `result_ready` or `error_ready`; Qt queues both to the GUI thread.
// The Cancel flag and the Progress channel live in memory shared with the
// worker: the window sets and clears the flag and drains the channel every
// 100 ms, the search tests the flag and appends counts.
//
// Where each concern lives: construction in mainwindow.cpp; the error
// reporter in errorreporter.cpp; the window's word-list reader in
// wordlists.cpp; starting, stopping and showing searches in searchcontrol.cpp;
// the option controls in searchoptions.cpp; copy, paste, select all and the
// number history in clipboard.cpp. Under prefs/: the actions and menus
// (menus.cpp), the settings store (settings.cpp), the light and dark style
// sheets (appearance.cpp), the font dialog (fontchoice.cpp), the help
// dialog, About box, first start and window placement (helpdialogs.cpp) and the
// uninstall (uninstall.cpp).

#include "app/worker/sharedcancelflag.h"
#include "app/worker/sharedprogresschannel.h"
#include "app/worker/workerpool.h"
#include "engine/wordset.h"
#include "ui/ui_mainwindow.h"

#include <QFont>
#include <QIcon>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <atomic>
#include <memory>

class QAction;
class QClipboard;
class QFontDialog;
class QListWidgetItem;
class QMenu;
class QSettings;
class QTimer;
class DigitLimitValidator;
class PasteAwareLineEdit;
class SimpleDialog;

namespace keyloom::test {
class WindowProbe;
}

class MainWindow : public QMainWindow, public Ui_MainWindow
{
    Q_OBJECT
    /// Tests drive the window through its widgets, menus and seams; the probe
    /// only reads the state below.
    friend class keyloom::test::WindowProbe;

public:
    MainWindow();
    ~MainWindow() override;

    /// On a first start, centres the window, shows the help beside it and
    /// stores that the help was shown; on later starts does nothing.
    void first_start();

    /// The font as style-sheet declarations, without selector or braces.
    static QString qfont_to_css(const QFont &font);

signals:
    void result_ready(const QStringList &result);
    void error_ready(const QString &message);

public slots:
    void quit_app();

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private slots:
    void help();
    void change_app_font();
    void preview_font(const QFont &font);
    void fdialog_finished(int result);
    void show_uninstall();
    void about();
    void set_to_defaults();
    void on_goClicked();
    void update_list();
    void consume_progress();
    void showResult(const QStringList &result);
    void showError(const QString &message);
    void addLetters_changed();
    void wordsOnly_changed();
    void on_clipboardDataChanged();
    void minWordLen_changed();
    void paste_to_lineEdit();
    void set_dict_size();
    void on_selChanged();
    void clear_history();
    void selectAll();
    void copy_any_to_clipboard(QListWidgetItem *item = nullptr);

private:
    /// Logs `s` and shows it in a critical box; with `exit` the program then
    /// ends with status 1. `s` may hold HTML markup.
    void show_error(const QString &s, bool exit = false);

    using WordSetPtr = std::shared_ptr<const keyloom::WordSet>;
    WordSetPtr read_words(const QString &filename);

    /// Shows `window` normally, raised, in the middle of its screen's
    /// available area; does nothing without a window.
    void center_window(QMainWindow *window = nullptr);
    bool is_system_dark_mode() const;
    void set_color_appearance();
    void read_settings();
    void write_settings();
    void setUiEnabled(bool b);
    void setButton(const QString &goStop);
    /// Disables goButton from the moment an outcome arrives until it is shown.
    void hold_goButton_until_shown();
    void create_actions();
    void create_menus();
    void make_room_in_history();
    /// Empties the result list, the progress row with it.
    void empty_list();
    void work_finished(const keyloom::worker::SearchTask &future);
    void connect_widgets();
    void read_both_word_lists();
    void connect_option_controls();

    std::atomic_bool _closing{false};
    std::shared_ptr<keyloom::worker::SearchTask> future;
    QIcon icon;
    QClipboard *clipboard = nullptr;
    std::unique_ptr<keyloom::worker::SharedCancelFlag> cancel_event;
    std::unique_ptr<keyloom::worker::WorkerPool> pool;
    PasteAwareLineEdit *lineEdit = nullptr;
    DigitLimitValidator *validator = nullptr;
    int add = 0;
    SimpleDialog *help_dialog = nullptr;
    WordSetPtr small_words;
    WordSetPtr large_words;
    WordSetPtr use_words;
    int minLen = 3;
    bool wordsOnly = false;
    bool writePreferences = true;
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<keyloom::worker::SharedProgressChannel> progress_queue;
    QTimer *progress_timer = nullptr;
    /// Hides QWidget::font(): the chosen application font, stored in the
    /// settings and applied at the next start.
    QFont font;
    bool show_first_help = true;
    /// The open font dialog; null before the first one and once it is gone.
    QPointer<QFontDialog> fdialog;
    QListWidgetItem *progress_item = nullptr;

    QAction *exit_act = nullptr;
    QAction *copy_act = nullptr;
    QAction *paste_lineEdit_act = nullptr;
    QAction *selectAll_act = nullptr;
    QAction *clear_history_act = nullptr;
    QAction *font_act = nullptr;
    QAction *help_act = nullptr;
    QAction *about_act = nullptr;
    QAction *about_qt_act = nullptr;
    QAction *default_settings_act = nullptr;
    QAction *uninstall_qt_act = nullptr;
    QAction *context_copy_act = nullptr;
    QAction *context_paste_act = nullptr;
    QAction *context_selectAll_act = nullptr;
    QAction *menu_separator_act = nullptr;
    QMenu *fileMenu = nullptr;
    QMenu *editMenu = nullptr;
    QMenu *helpMenu = nullptr;
};
