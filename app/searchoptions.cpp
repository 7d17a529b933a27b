/*
 * Option slots copy their control's value into the field that update_list puts in the next
 * request; all but the words-only slot also empty the shown list.
 */
#include "app/mainwindow.h"

#include <QListWidget>

void MainWindow::set_dict_size()
{
    use_words = checkBoxLargeDict->isChecked() ? large_words : small_words;
    empty_list();
}

void MainWindow::minWordLen_changed()
{
    empty_list();
    minLen = minWordLenSpinBox->value();
}

void MainWindow::addLetters_changed()
{
    empty_list();
    add = addLettersSpinBox->value();
}

void MainWindow::wordsOnly_changed()
{
    wordsOnly = checkBoxWordsOnly->isChecked();
    write_settings();
}
