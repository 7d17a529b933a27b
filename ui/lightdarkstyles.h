/*
 * Holds two Qt style sheets as raw string literals. Apart from the dark sheet's extra QRadioButton
 * indicator rules, they list the same selectors in the same order. The bare QWidget rule gives
 * every widget its background and text colour. The more specific selectors after it (edit fields,
 * the list, buttons, menus, tab bars, scroll bars and tool tips) override it, because in Qt style
 * sheets the more specific selector wins. QSpinBox::up-button and ::down-button are in the
 * edit-field group, so the spin arrows share the field background.
 */
#pragma once

// The application-wide style sheets for the system's light and dark
// appearance. Only one of them is in force at a time, set on the whole
// application, so its rules reach every window Qt draws: the main window,
// the menus, the help dialog, message boxes and tool tips. The rules for
// widgets the program does not show (tabs, tool bars, radio buttons, ...)
// keep any such widget in line with the rest.

inline constexpr char LIGHT_STYLESHEET[] = R"(
QWidget {
    background-color: #d5d2c9;
    color: #000000;
}
QLineEdit, QPlainTextEdit, QTextEdit, QSpinBox, QDoubleSpinBox, QComboBox,
QDateEdit, QTimeEdit, QDateTimeEdit, QSpinBox::up-button, QSpinBox::down-button {
    background-color: #ffffff;
    color: #000000;
    selection-background-color: #0078d7;
    selection-color: #ffffff;
    border: 1px solid #c0c0c0;
    border-radius: 3px;
}
QListWidget {
    background-color: #f5f2e9;
    color: #000000;
    selection-background-color: #0078d7;
    selection-color: #ffffff;
    border: 1px solid #c0c0c0;
    border-radius: 3px;
}
QPushButton, QToolButton {
    background-color: #efefef;
    color: #000000;
    border: 1px solid #c0c0c0;
    border-radius: 4px;
    padding: 4px 8px;
}
QPushButton:hover, QToolButton:hover {
    background-color: #f6f6f6;
}
QPushButton:pressed, QToolButton:pressed {
    background-color: #e0e0e0;
}
QMenu {
    background-color: #ffffff;
    color: #000000;
}
QMenu::item:selected {
    background-color: #0078d7;
    color: #ffffff;
}
QToolBar, QStatusBar {
    background-color: #e5e5e5;
}
QTabWidget::pane {
    border: 1px solid #c0c0c0;
}
QTabBar::tab {
    background-color: #efefef;
    color: #000000;
    padding: 4px 8px;
}
QTabBar::tab:selected {
    background-color: #ffffff;
}
QScrollBar:vertical {
    background-color: #f0f0f0;
    border: 1px solid #c0c0c0;
    margin: 10px 0 10px 0;
}
QScrollBar:horizontal {
    background-color: #f0f0f0;
    border: 1px solid #c0c0c0;
    margin: 0 10px 0 10px;
}
QScrollBar::sub-line:vertical {
    background: #d9d9d9;
    height: 10px;
    subcontrol-position: top;
    subcontrol-origin: margin;
    border: 1px solid #c0c0c0;
}
QScrollBar::add-line:vertical {
    background: #d9d9d9;
    height: 10px;
    subcontrol-position: bottom;
    subcontrol-origin: margin;
    border: 1px solid #c0c0c0;
}
QScrollBar::sub-line:horizontal {
    background: #d9d9d9;
    width: 10px;
    subcontrol-position: left;
    subcontrol-origin: margin;
    border: 1px solid #c0c0c0;
}
QScrollBar::add-line:horizontal {
    background: #d9d9d9;
    width: 10px;
    subcontrol-position: right;
    subcontrol-origin: margin;
    border: 1px solid #c0c0c0;
}
QScrollBar::handle:horizontal {
    border: 1px solid grey;
    min-width: 5px;
    background: #f0f0f0;
}
QScrollBar::handle:vertical {
    border: 1px solid grey;
    min-height: 5px;
    background: #f0f0f0;
}
QScrollBar::add-page:vertical, QScrollBar::sub-page:horizontal {
    background: #f0f0f0;
}
QToolTip {
    color: #000000;
    background-color: #ffffdd;
    border: 1px solid #c0c0c0;
}
)";

// The dark sheet mirrors the light one with dark colours, with a few differences. Selected menu
// items set only a background, so they keep the white text of the QMenu rule. The scroll-bar
// arrows keep the light sheet's #c0c0c0 border, and the handles have a white border against a
// #2a2a2a track. In both sheets, the 10px margin at each end of a bar holds the 10px sub-line and
// add-line arrows, which are placed with subcontrol-origin: margin. Changing one of these sizes
// without the other leaves the arrows overlapping the bar or leaves a gap.
inline constexpr char DARK_STYLESHEET[] = R"(
QWidget {
    background-color: #353535;
    color: #ffffff;
}
QLineEdit, QPlainTextEdit, QTextEdit, QSpinBox, QDoubleSpinBox, QComboBox,
QDateEdit, QTimeEdit, QDateTimeEdit, QSpinBox::up-button, QSpinBox::down-button {
    background-color: #2a2a2a;
    color: #ffffff;
    selection-background-color: #2a82da;
    selection-color: #ffffff;
    border: 1px solid #202020;
    border-radius: 3px;
}
QListWidget {
    background-color: #3a3a3a;
    color: #ffffff;
    selection-background-color: #2a82da;
    selection-color: #ffffff;
    border: 1px solid #202020;
    border-radius: 3px;
}
QPushButton, QToolButton {
    background-color: #353535;
    color: #ffffff;
    border: 1px solid #808080;
    border-radius: 4px;
    padding: 4px 8px;
}
QPushButton:hover, QToolButton:hover {
    background-color: #454545;
}
QPushButton:pressed, QToolButton:pressed {
    background-color: #2a2a2a;
}
QRadioButton::indicator {
    width: 10px;
    height: 10px;
    border-radius: 5px;
    border: 1px solid #a0a0a0;
    background-color: #202020;
}
QRadioButton::indicator:checked {
    background-color: #f0f0f0;
    border: 1px solid #f0f0f0;
}
QMenu {
    background-color: #353535;
    color: #ffffff;
}
QMenu::item:selected {
    background-color: #2a82da;
}
QToolBar, QStatusBar {
    background-color: #303030;
}
QTabWidget::pane {
    border: 1px solid #202020;
}
QTabBar::tab {
    background-color: #353535;
    color: #ffffff;
    padding: 4px 8px;
}
QTabBar::tab:selected {
    background-color: #454545;
}
QScrollBar:vertical {
    background-color: #2a2a2a;
    border: 1px solid #555555;
    margin: 10px 0 10px 0;
}
QScrollBar:horizontal {
    background-color: #2a2a2a;
    border: 1px solid #555555;
    margin: 0 10px 0 10px;
}
QScrollBar::sub-line:vertical {
    background: #2a2a2a;
    height: 10px;
    subcontrol-position: top;
    subcontrol-origin: margin;
    border: 1px solid #c0c0c0;
}
QScrollBar::add-line:vertical {
    background: #2a2a2a;
    height: 10px;
    subcontrol-position: bottom;
    subcontrol-origin: margin;
    border: 1px solid #c0c0c0;
}
QScrollBar::sub-line:horizontal {
    background: #2a2a2a;
    width: 10px;
    subcontrol-position: left;
    subcontrol-origin: margin;
    border: 1px solid #c0c0c0;
}
QScrollBar::add-line:horizontal {
    background: #2a2a2a;
    width: 10px;
    subcontrol-position: right;
    subcontrol-origin: margin;
    border: 1px solid #c0c0c0;
}
QScrollBar::handle:horizontal {
    border: 1px solid white;
    min-width: 5px;
    background: #2a2a2a;
}
QScrollBar::handle:vertical {
    border: 1px solid white;
    min-height: 5px;
    background: #2a2a2a;
}
QScrollBar::add-page:vertical, QScrollBar::sub-page:horizontal {
    background: #2a2a2a;
}
QToolTip {
    color: #ffffff;
    background-color: #2a82da;
    border: 1px solid #ffffff;
}
)";
