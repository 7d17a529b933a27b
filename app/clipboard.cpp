#include "app/mainwindow.h"
#include "app/numberfield/pasteawarelineedit.h"
#include "app/numberfield/pasteinto.h"
#include "ui/selectAllQList.h"

#include <QAction>
#include <QClipboard>
#include <QListWidget>

void MainWindow::copy_any_to_clipboard(QListWidgetItem *item)
{
    QString text;
    if (item) {
        text = item->text();
    } else if (listWidget->hasFocus()) {
        QStringList rows;
        for (const QListWidgetItem *row : listWidget->selectedItems())
            rows.append(row->text());
        text = rows.join(QLatin1Char('\n')) + QLatin1Char('\n');
        if (text.count(QLatin1Char('\n')) == 1)
            text.remove(QLatin1Char('\n'));
    } else {
        text = lineEdit->selectedText();
    }
    if (text.isEmpty())
        return;
    clipboard->clear();
    clipboard->setText(text);
}

void MainWindow::on_selChanged()
{
    const bool t = !listWidget->selectedItems().isEmpty() || !lineEdit->selectedText().isEmpty();
    copy_act->setEnabled(t);
    context_copy_act->setEnabled(t);
}

void MainWindow::on_clipboardDataChanged()
{
    paste_lineEdit_act->setEnabled(!clipboard->text().isEmpty());
}

void MainWindow::selectAll()
{
    if (listWidget->hasFocus()) {
        ::selectAll(listWidget);
        on_selChanged();
    } else if (lineEdit->hasFocus()) {
        lineEdit->selectAll();
    }
}

void MainWindow::make_room_in_history()
{
    // A full QComboBox refuses new entries, which would keep the oldest
    // numbers and lose the newest; drop the oldest so the new one goes on top.
    const QString text = lineEdit->text();
    if (!text.isEmpty() && comboBox->count() >= comboBox->maxCount()
        && comboBox->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0) {
        comboBox->removeItem(comboBox->count() - 1);
        // When the oldest entry was the one recalled and edited, removing it
        // makes another entry current, and the combo box copies that entry's
        // text over what the user typed.
        if (lineEdit->text() != text)
            lineEdit->setText(text);
    }
}

void MainWindow::clear_history()
{
    comboBox->clear();
    write_settings();
}

void MainWindow::paste_to_lineEdit()
{
    pasteIntoLineEdit(lineEdit, clipboard->text(), *validator);
}
