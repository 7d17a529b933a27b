#include "app/prefs/simpledialog.h"

SimpleDialog::SimpleDialog(QWidget *parent, const QString &, const QString &, bool) : QDialog(parent) {}

void SimpleDialog::show_beside_window(QWidget *) {}
