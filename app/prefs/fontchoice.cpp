#include "app/mainwindow.h"

#include "app/base/identity.h"

#include <QApplication>
#include <QFontDialog>
#include <QStringList>

namespace {

void setSheetOnEveryWindow(const QString &css)
{
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows)
        window->setStyleSheet(css);
}

} // namespace

QString MainWindow::qfont_to_css(const QFont &font)
{
    QStringList parts;
    const QString fam = font.family();
    if (!fam.isEmpty())
        parts << QStringLiteral("font-family: '") + fam + QLatin1Char('\'');
    if (font.pointSize() > 0)
        parts << QStringLiteral("font-size: %1pt").arg(font.pointSize());
    else if (font.pixelSize() > 0)
        parts << QStringLiteral("font-size: %1px").arg(font.pixelSize());
    parts << (font.bold() ? QStringLiteral("font-weight: bold") : QStringLiteral("font-weight: normal"));
    parts << (font.italic() ? QStringLiteral("font-style: italic") : QStringLiteral("font-style: normal"));
    QStringList deco;
    if (font.underline())
        deco << QStringLiteral("underline");
    if (font.strikeOut())
        deco << QStringLiteral("line-through");
    if (!deco.isEmpty())
        parts << QStringLiteral("text-decoration: ") + deco.join(QLatin1Char(' '));
    return parts.join(QStringLiteral("; "));
}

void MainWindow::change_app_font()
{
    auto *dialog = new QFontDialog(font, this);
    fdialog = dialog;
    dialog->setWindowTitle(tr("Change %1 Font").arg(keyloom::identity()._app_name));
    dialog->setAttribute(Qt::WA_DeleteOnClose, true);
    // A finished dialog is deleted only later, when a newer one may hold the
    // field. And a dialog still open when the window goes is deleted with the
    // window's children, after the MainWindow part is gone: the cast fails then.
    QObject *window = this;
    connect(dialog, &QObject::destroyed, this, [window, dialog] {
        auto *self = qobject_cast<MainWindow *>(window);
        if (self && self->fdialog == dialog)
            self->fdialog = nullptr;
    });
    connect(dialog, &QFontDialog::currentFontChanged, this, &MainWindow::preview_font);
    connect(dialog, &QDialog::finished, this, &MainWindow::fdialog_finished);
    dialog->open();
}

void MainWindow::preview_font(const QFont &font)
{
    setSheetOnEveryWindow(qfont_to_css(font));
}

void MainWindow::fdialog_finished(int result)
{
    if (result == QDialog::Accepted && fdialog)
        font = fdialog->selectedFont();
    setSheetOnEveryWindow(qfont_to_css(font));
}
