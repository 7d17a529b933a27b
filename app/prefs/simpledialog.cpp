/*
 * Builds the help dialog: an HTML text in a read-only browser whose minimum size grows with the
 * text's length, above OK or OK and Cancel, and places it beside a window on that window's screen.
 * simpleDialogBrowserSize takes plain numbers, so its arithmetic can be checked without a screen.
 */
#include "app/prefs/simpledialog.h"

#include "app/prefs/placement.h"

#include <QDialogButtonBox>
#include <QFont>
#include <QScreen>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace keyloom {

QSize simpleDialogBrowserSize(qsizetype textLength, int sw, int sh)
{
    // Double precision throughout, in this order: a third of 1000 times 1.2
    // must stay just below 400.
    const double width = std::min(7.0 * std::floor(std::sqrt(double(textLength))), sw / 3.0);
    const double height = std::min(std::floor(width * 1.2), sh / 2.0);
    return {int(width), int(height)};
}

} // namespace keyloom

SimpleDialog::SimpleDialog(QWidget *parent, const QString &title, const QString &text, bool cancel)
    : QDialog(parent)
{
    // An explicit default font, so the dialog does not inherit the parent window's font.
    setFont(QFont());
    if (!title.isEmpty())
        setWindowTitle(title);

    buttonBox = new QDialogButtonBox(cancel ? QDialogButtonBox::Ok | QDialogButtonBox::Cancel
                                            : QDialogButtonBox::Ok);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    // Without cancel there is no Cancel button, so rejected is left unconnected.
    if (cancel)
        connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

    const QRect screenArea = screen()->availableGeometry();

    auto *textbrowser = new QTextBrowser;
    textbrowser->setOpenExternalLinks(true);
    textbrowser->setMinimumSize(
        keyloom::simpleDialogBrowserSize(text.size(), screenArea.width(), screenArea.height()));
    textbrowser->setReadOnly(true);
    textbrowser->setAutoFormatting(QTextEdit::AutoAll);
    textbrowser->setText(text);

    layout = new QVBoxLayout;
    layout->addWidget(textbrowser);
    layout->addWidget(buttonBox);
    setLayout(layout);
}

void SimpleDialog::show_beside_window(QWidget *window)
{
    if (!window) {
        show();
        move(100, 100);
        return;
    }
    const QRect scnGeo = window->screen()->availableGeometry();
    // Shown before measuring, because a window's frame geometry includes its frame only once it is
    // shown.
    showNormal();
    move(keyloom::besideWindowPosition(window->pos(), window->frameGeometry().size(), frameGeometry().size(),
                                       scnGeo));
}
