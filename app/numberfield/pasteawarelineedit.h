#pragma once

#include <QLineEdit>

#include <functional>

/// A line edit that hands every paste it receives itself, from the Paste key
/// and from its context menu, to `paste_action` instead of Qt's own paste,
/// so that the owner can repair the pasted text rather than have the
/// validator refuse it whole.
class PasteAwareLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit PasteAwareLineEdit(std::function<void()> paste_action, QWidget *parent = nullptr);

    std::function<void()> paste_action;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void runPasteAction();
};
