#include "app/mainwindow.h"

#include <QListWidget>

void MainWindow::set_dict_size()
{
    use_words = checkBoxLargeDict->isChecked() ? large_words : small_words;
    listWidget->clear();
}

void MainWindow::minWordLen_changed()
{
    listWidget->clear();
    minLen = minWordLenSpinBox->value();
}

void MainWindow::addLetters_changed()
{
    listWidget->clear();
    add = addLettersSpinBox->value();
}

void MainWindow::wordsOnly_changed()
{
    wordsOnly = checkBoxWordsOnly->isChecked();
}
