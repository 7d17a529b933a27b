/*
 * Lets the user pick the application font in a window-modal font dialog, previewing each change by
 * putting a CSS font sheet on every top-level window. qfont_to_css turns a QFont into that sheet;
 * change_app_font opens the dialog, preview_font follows its current font, and fdialog_finished
 * keeps the chosen font or puts the stored one back.
 */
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
    // A font sized in pixels reports a point size of -1, so only then does the pixel branch run. A
    // bold 12-point font of family Sans gives "font-family: 'Sans'; font-size: 12pt; font-weight:
    // bold; font-style: normal".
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
    // The dialog deletes itself once closed; the guarded field then turns null.
    fdialog = new QFontDialog(font, this);
    fdialog->setWindowTitle(tr("Change %1 Font").arg(keyloom::identity()._app_name));
    fdialog->setAttribute(Qt::WA_DeleteOnClose, true);
    connect(fdialog, &QFontDialog::currentFontChanged, this, &MainWindow::preview_font);
    connect(fdialog, &QDialog::finished, this, &MainWindow::fdialog_finished);
    fdialog->open();
}

void MainWindow::preview_font(const QFont &font)
{
    setSheetOnEveryWindow(qfont_to_css(font));
}

void MainWindow::fdialog_finished(int result)
{
    if (result == QDialog::Accepted && fdialog)
        font = fdialog->selectedFont();
    // Runs on cancel too, restoring the sheet for the unchanged font and so undoing the preview.
    setSheetOnEveryWindow(qfont_to_css(font));
}
