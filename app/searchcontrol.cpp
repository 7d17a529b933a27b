#include "app/base/debugtrace.h"
#include "app/base/identity.h"
#include "app/base/textformat.h"
#include "app/mainwindow.h"
#include "app/numberfield/pasteawarelineedit.h"
#include "app/prefs/simpledialog.h"
#include "app/worker/releasememory.h"
#include "engine/keypad.h"

#include <QApplication>
#include <QCloseEvent>
#include <QListWidget>
#include <QMenu>
#include <QTimer>

namespace {

const QString kCancel = QString::fromLatin1(keyloom::CANCEL_MSG.data(), int(keyloom::CANCEL_MSG.size()));

QString workingRow(const QString &count)
{
    return MainWindow::tr("Working - words found: %1").arg(count);
}

QStringList toStringList(const std::vector<std::string> &lines)
{
    QStringList list;
    list.reserve(qsizetype(lines.size()));
    for (const std::string &line : lines)
        list.append(QString::fromLatin1(line.data(), qsizetype(line.size())));
    return list;
}

} // namespace

void MainWindow::empty_list()
{
    // Below this many rows what the list frees is reused by the next result;
    // above it, keeping it would leave the window gigabytes larger after a
    // huge result, for as long as it runs.
    constexpr int kRowsWorthReleasing = 100000;
    const bool many = listWidget->count() >= kRowsWorthReleasing;
    listWidget->clear();
    progress_item = nullptr;
    if (many) // giving back gigabytes takes about as long again as the clear
        keyloom::worker::releaseFreeMemoryInBackground();
}

void MainWindow::on_goClicked()
{
    if (!goButton->isEnabled())
        return;
    empty_list();
    const QString label = goButton->text();
    if (label == tr("Stop")) {
        progress_timer->stop();
        goButton->setEnabled(false);
        setButton(QStringLiteral("Stopping"));
        cancel_event->set();
    } else if (label == tr("Go")) {
        update_list();
    } else {
        show_error(tr("goButton text \"%1\" is neither Go nor Stop.").arg(label), true);
    }
}

void MainWindow::update_list()
{
    empty_list();
    QString phoneNumber;
    for (const QChar c : lineEdit->text())
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            phoneNumber.append(c);
    // Reset before setUiEnabled lets pending events run: a Stop (or a quit)
    // among them must hold for this search, not be cleared after it.
    _closing = false;
    cancel_event->clear();
    progress_queue->take_all(); // what an earlier search left behind
    setUiEnabled(false);
    // After such a Stop the button already reads "Stopping...": no progress
    // row and no count. The request still goes out, so that its one outcome
    // (the cancel, at the search's first check) ends this search as after any
    // Stop and pops the busy cursor.
    if (!cancel_event->is_set()) {
        progress_item = new QListWidgetItem(workingRow(QStringLiteral("0")));
        listWidget->addItem(progress_item);
        progress_timer->start();
    }

    keyloom::worker::SearchRequest request;
    request.words = use_words;
    request.number = phoneNumber.toStdString();
    request.minLen = minLen;
    request.wordsOnly = wordsOnly;
    request.add = add;
    // The outcome's slots let go of `future`, possibly before this call returns.
    const auto task = pool->submit(std::move(request), *cancel_event, *progress_queue);
    future = task;
    task->add_done_callback([this](const keyloom::worker::SearchTask &t) { work_finished(t); });
}

void MainWindow::consume_progress()
{
    // Only the newest count is shown; the search may have put millions since
    // the last tick, so they are taken in one step, not one by one.
    const std::optional<std::uint64_t> latest_step = progress_queue->take_all();
    if (latest_step && progress_item)
        progress_item->setText(workingRow(keyloom::withThousands(qint64(*latest_step))));
}

void MainWindow::work_finished(const keyloom::worker::SearchTask &task)
{
    if (_closing)
        return;
    if (task.succeeded()) {
        emit result_ready(toStringList(task.result()));
        return;
    }
    // Read once more: an error box is the one outcome that must not open
    // over a window whose quit began after the first read.
    if (_closing || task.dropped()) // the closing window's pool dropped it
        return;
    emit error_ready(QString::fromStdString(task.error()));
}

void MainWindow::hold_goButton_until_shown()
{
    // Filling the list with millions of lines keeps the window busy while the
    // button still reads Stop; clicks (and Returns) made meanwhile are handled
    // only when setUiEnabled lets events through, after the label turned to
    // Go. They were meant for the search that has just ended, so they must
    // find the button disabled instead of starting a new one.
    goButton->setEnabled(false);
}

void MainWindow::showResult(const QStringList &result)
{
    hold_goButton_until_shown();
    progress_timer->stop();
    empty_list();
    // The lines now live in the list; the task need not keep a second copy.
    future.reset();
    keyloom::DBG(QStringLiteral("result count is ") + keyloom::withThousands(result.size()));
    listWidget->addItems(result);
    if (listWidget->count() == 0)
        listWidget->addItem(tr("[nothing found]"));
    while (comboBox->count() > comboBox->maxCount())
        comboBox->removeItem(comboBox->count() - 1);
    comboBox->setFocus();
    setUiEnabled(true);
    goButton->setEnabled(true);
}

void MainWindow::showError(const QString &message)
{
    hold_goButton_until_shown();
    progress_timer->stop();
    empty_list();
    future.reset();
    if (!message.isEmpty() && message != kCancel)
        show_error(message);
    setUiEnabled(true);
    goButton->setEnabled(true);
}

void MainWindow::setUiEnabled(bool b)
{
    editMenu->setEnabled(b);
    helpMenu->setEnabled(b);
    addLettersSpinBox->setEnabled(b);
    minWordLenSpinBox->setEnabled(b);
    lineEdit->setEnabled(b);
    checkBoxLargeDict->setEnabled(b);
    setButton(b ? QStringLiteral("Go") : QStringLiteral("Stop"));
    if (b)
        QApplication::restoreOverrideCursor();
    else
        QApplication::setOverrideCursor(Qt::BusyCursor);
    QApplication::processEvents();
}

void MainWindow::setButton(const QString &goStop)
{
    const auto &id = keyloom::identity();
    struct State {
        const char *name;
        const char *label;
        QString color;
        const char *toolTip;
    };
    const State states[] = {
        {"Go", QT_TR_NOOP("Go"), id.goColor, QT_TR_NOOP("Click to find words in the phone number.")},
        {"Stop", QT_TR_NOOP("Stop"), id.stopColor, QT_TR_NOOP("Click to stop searching.")},
        {"Stopping", QT_TR_NOOP("Stopping..."), id.stoppingColor, QT_TR_NOOP("Stopping...")},
    };
    for (const State &state : states) {
        if (goStop == QLatin1String(state.name)) {
            goButton->setText(tr(state.label));
            goButton->setStyleSheet(QStringLiteral("QPushButton { color: ") + state.color
                                    + QStringLiteral("; }"));
            goButton->setToolTip(tr(state.toolTip));
            return;
        }
    }
    show_error(tr("setButton called with \"%1\" instead of \"Go\", \"Stop\" or \"Stopping\"").arg(goStop), true);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    pool->shutdown();
    QMainWindow::closeEvent(event);
}

void MainWindow::quit_app()
{
    keyloom::DBG(QStringLiteral("app is closing"));
    if (writePreferences)
        write_settings();
    help_dialog->close();
    _closing = true;
    cancel_event->set();
    close();
}
