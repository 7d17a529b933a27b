#pragma once

#include <QDialog>
#include <QSize>
#include <QString>

class QDialogButtonBox;
class QVBoxLayout;

/// An HTML text in a read-only browser above an OK (and perhaps a Cancel)
/// button; the program's help dialog.
class SimpleDialog : public QDialog
{
    Q_OBJECT

public:
    explicit SimpleDialog(QWidget *parent = nullptr, const QString &title = {},
                          const QString &text = QStringLiteral("Text not specified."), bool cancel = false);

    /// Shows the dialog beside `window`, vertically centred on it, inside the
    /// window's screen; without a window at (100, 100).
    void show_beside_window(QWidget *window);

    QDialogButtonBox *buttonBox = nullptr;
    /// Hides QWidget::layout(): the browser above the buttons.
    QVBoxLayout *layout = nullptr;
};

namespace keyloom {

/// The text browser's minimum size for a text of `textLength` characters
/// (markup included) on a screen whose available area is `sw` x `sh`: about
/// square in the text's length, at most a third of the width and half the
/// height of the screen.
QSize simpleDialogBrowserSize(qsizetype textLength, int sw, int sh);

} // namespace keyloom
