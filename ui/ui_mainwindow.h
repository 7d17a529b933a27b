/*
 * Builds the main window's widget tree: an editable combo box on top, a list below it, two rows
 * that each pair a label with a spin box, two check boxes, and a button row with a spacer between
 * two buttons. setupUi creates every widget and stacks them in one vertical layout on the central
 * widget. It then attaches a menu bar and a status bar, calls retranslateUi for all user-visible
 * text and connects slots by object name. retranslateUi only touches widgets that setupUi has
 * already created, so it must run after setupUi; it can be called again later to reapply
 * translated text.
 */
#ifndef UI_MAINWINDOW_H
#define UI_MAINWINDOW_H

// The main window's form, kept in the shape Qt's user interface compiler
// gives a Designer form so that it reads like one and can be swapped for one.

#include "ui/formpalette.h"

#include <QtCore/QVariant>
#include <QtGui/QCursor>
#include <QtGui/QPalette>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListView>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpacerItem>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

QT_BEGIN_NAMESPACE

class Ui_MainWindow
{
public:
    // Raw pointers into the widget tree; each widget is owned by its Qt parent, and nothing here
    // deletes them.
    QWidget *centralwidget;
    QVBoxLayout *verticalLayout;
    QComboBox *comboBox;
    QListWidget *listWidget;
    QHBoxLayout *horizontalLayout;
    QLabel *minLengthLabel;
    QSpinBox *minWordLenSpinBox;
    QHBoxLayout *horizontalLayout_2;
    QLabel *addLettersLabel;
    QSpinBox *addLettersSpinBox;
    QCheckBox *checkBoxWordsOnly;
    QCheckBox *checkBoxLargeDict;
    QHBoxLayout *horizontalLayout_3;
    QPushButton *helpButton;
    QSpacerItem *horizontalSpacer;
    QPushButton *goButton;
    QMenuBar *menubar;
    QStatusBar *statusbar;

    void setupUi(QMainWindow *MainWindow)
    {
        // A name the caller set beforehand is kept; only an unnamed window gets the default.
        if (MainWindow->objectName().isEmpty())
            MainWindow->setObjectName("MainWindow");
        MainWindow->setEnabled(true);
        // The starting size is 280 by 461 pixels, and the menu bar below is given the same
        // 280-pixel width.
        MainWindow->resize(280, 461);
        MainWindow->setMinimumSize(QSize(0, 0));
        // 16777215 is Qt's widget size limit, so with a zero minimum the window can be resized
        // freely.
        MainWindow->setMaximumSize(QSize(16777215, 16777215));
        MainWindow->setBaseSize(QSize(0, 0));
        // Child widgets inherit this palette unless they set their own.
        MainWindow->setPalette(keyloom::formPalette());
        MainWindow->setMouseTracking(false);
        MainWindow->setAnimated(false);

        centralwidget = new QWidget(MainWindow);
        centralwidget->setObjectName("centralwidget");
        centralwidget->setEnabled(true);
        // MinimumExpanding lets the central widget grow past its size hint, while the
        // height-for-width flag is copied from the widget's current policy.
        QSizePolicy sizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
        sizePolicy.setHorizontalStretch(0);
        sizePolicy.setVerticalStretch(0);
        sizePolicy.setHeightForWidth(centralwidget->sizePolicy().hasHeightForWidth());
        centralwidget->setSizePolicy(sizePolicy);
        QPalette palette1;
        centralwidget->setPalette(palette1);
        verticalLayout = new QVBoxLayout(centralwidget);
        verticalLayout->setObjectName("verticalLayout");

        comboBox = new QComboBox(centralwidget);
        comboBox->setObjectName("comboBox");
#if QT_CONFIG(cursor)
        // The I-beam cursor signals that the combo box accepts typed text.
        comboBox->setCursor(QCursor(Qt::IBeamCursor));
#endif // QT_CONFIG(cursor)
        comboBox->setEditable(true);
        comboBox->setMaxVisibleItems(20);
        // The history is capped at 20 entries, and a newly entered number goes to the top.
        comboBox->setMaxCount(20);
        comboBox->setInsertPolicy(QComboBox::InsertAtTop);

        verticalLayout->addWidget(comboBox);

        listWidget = new QListWidget(centralwidget);
        listWidget->setObjectName("listWidget");
        QSizePolicy sizePolicy1(QSizePolicy::Expanding, QSizePolicy::Expanding);
        sizePolicy1.setHorizontalStretch(0);
        sizePolicy1.setVerticalStretch(0);
        sizePolicy1.setHeightForWidth(listWidget->sizePolicy().hasHeightForWidth());
        listWidget->setSizePolicy(sizePolicy1);
#if QT_CONFIG(cursor)
        // Items are drawn in the viewport, so the pointing-hand cursor is set there rather than on
        // the frame.
        listWidget->viewport()->setProperty("cursor", QVariant(QCursor(Qt::PointingHandCursor)));
#endif // QT_CONFIG(cursor)
        // Right-clicking the list shows no menu and emits no customContextMenuRequested.
        listWidget->setContextMenuPolicy(Qt::NoContextMenu);
        listWidget->setLineWidth(1);
        listWidget->setMidLineWidth(0);
        // Extended selection allows Shift and Ctrl multi-selection; selectAll in
        // selectAllQList.cpp switches to this mode while it works and then restores whatever mode
        // the list had.
        listWidget->setSelectionMode(QAbstractItemView::ExtendedSelection);
        // In Fixed mode the items are not laid out again when the list is resized.
        listWidget->setResizeMode(QListView::Fixed);
        listWidget->setSortingEnabled(false);

        verticalLayout->addWidget(listWidget);

        horizontalLayout = new QHBoxLayout();
        horizontalLayout->setObjectName("horizontalLayout");
        minLengthLabel = new QLabel(centralwidget);
        minLengthLabel->setObjectName("minLengthLabel");
        QSizePolicy sizePolicy2(QSizePolicy::Preferred, QSizePolicy::Fixed);
        sizePolicy2.setHorizontalStretch(0);
        sizePolicy2.setVerticalStretch(0);
        sizePolicy2.setHeightForWidth(minLengthLabel->sizePolicy().hasHeightForWidth());
        minLengthLabel->setSizePolicy(sizePolicy2);
        minLengthLabel->setAlignment(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);

        horizontalLayout->addWidget(minLengthLabel);

        minWordLenSpinBox = new QSpinBox(centralwidget);
        minWordLenSpinBox->setObjectName("minWordLenSpinBox");
        minWordLenSpinBox->setReadOnly(false);
        // The spin box allows lengths from 2 to 99 and starts at 3.
        minWordLenSpinBox->setMinimum(2);
        minWordLenSpinBox->setMaximum(99);
        minWordLenSpinBox->setValue(3);

        horizontalLayout->addWidget(minWordLenSpinBox);

        // With stretch 6 on the label and 0 on the spin box, the label takes all the extra width.
        horizontalLayout->setStretch(0, 6);

        verticalLayout->addLayout(horizontalLayout);

        horizontalLayout_2 = new QHBoxLayout();
        horizontalLayout_2->setObjectName("horizontalLayout_2");
        addLettersLabel = new QLabel(centralwidget);
        addLettersLabel->setObjectName("addLettersLabel");
        // The first row's policy is reused here so that both labels size the same way.
        sizePolicy2.setHeightForWidth(addLettersLabel->sizePolicy().hasHeightForWidth());
        addLettersLabel->setSizePolicy(sizePolicy2);
        addLettersLabel->setAlignment(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);

        horizontalLayout_2->addWidget(addLettersLabel);

        addLettersSpinBox = new QSpinBox(centralwidget);
        addLettersSpinBox->setObjectName("addLettersSpinBox");
        QSizePolicy sizePolicy3(QSizePolicy::Minimum, QSizePolicy::Fixed);
        sizePolicy3.setHorizontalStretch(0);
        sizePolicy3.setVerticalStretch(0);
        sizePolicy3.setHeightForWidth(addLettersSpinBox->sizePolicy().hasHeightForWidth());
        addLettersSpinBox->setSizePolicy(sizePolicy3);
        addLettersSpinBox->setMaximumSize(QSize(16777215, 16777215));
        addLettersSpinBox->setLayoutDirection(Qt::LeftToRight);
        addLettersSpinBox->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignVCenter);
        // With the default minimum of 0, the allowed range is 0 to 2, which matches the "up to
        // two" tooltip.
        addLettersSpinBox->setMaximum(2);

        horizontalLayout_2->addWidget(addLettersSpinBox);

        // The 6 to 1 stretch gives the label six parts of the spare width for each part given to
        // the spin box.
        horizontalLayout_2->setStretch(0, 6);
        horizontalLayout_2->setStretch(1, 1);

        verticalLayout->addLayout(horizontalLayout_2);

        checkBoxWordsOnly = new QCheckBox(centralwidget);
        checkBoxWordsOnly->setObjectName("checkBoxWordsOnly");

        verticalLayout->addWidget(checkBoxWordsOnly);

        checkBoxLargeDict = new QCheckBox(centralwidget);
        checkBoxLargeDict->setObjectName("checkBoxLargeDict");

        verticalLayout->addWidget(checkBoxLargeDict);

        horizontalLayout_3 = new QHBoxLayout();
        horizontalLayout_3->setObjectName("horizontalLayout_3");
        helpButton = new QPushButton(centralwidget);
        helpButton->setObjectName("helpButton");
        QSizePolicy sizePolicy4(QSizePolicy::Fixed, QSizePolicy::Fixed);
        sizePolicy4.setHorizontalStretch(0);
        sizePolicy4.setVerticalStretch(0);
        sizePolicy4.setHeightForWidth(helpButton->sizePolicy().hasHeightForWidth());
        helpButton->setSizePolicy(sizePolicy4);
#if QT_CONFIG(cursor)
        helpButton->setCursor(QCursor(Qt::PointingHandCursor));
#endif // QT_CONFIG(cursor)
        // With autoDefault off, pressing Return while focus is on a dialog does not trigger Help.
        helpButton->setAutoDefault(false);

        horizontalLayout_3->addWidget(helpButton);

        // The expanding spacer pushes Help to the left edge and Go to the right.
        horizontalSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);

        horizontalLayout_3->addItem(horizontalSpacer);

        goButton = new QPushButton(centralwidget);
        goButton->setObjectName("goButton");
        sizePolicy4.setHeightForWidth(goButton->sizePolicy().hasHeightForWidth());
        goButton->setSizePolicy(sizePolicy4);

        horizontalLayout_3->addWidget(goButton);

        verticalLayout->addLayout(horizontalLayout_3);

        MainWindow->setCentralWidget(centralwidget);
        menubar = new QMenuBar(MainWindow);
        menubar->setObjectName("menubar");
        // This geometry only applies until setMenuBar hands the bar over to the main window's own
        // layout.
        menubar->setGeometry(QRect(0, 0, 280, 30));
        MainWindow->setMenuBar(menubar);
        statusbar = new QStatusBar(MainWindow);
        statusbar->setObjectName("statusbar");
        statusbar->setEnabled(true);
        MainWindow->setStatusBar(statusbar);

        // Text is applied only after all widgets exist, because retranslateUi dereferences every
        // member it touches.
        retranslateUi(MainWindow);

        // This connects slots on MainWindow named on_<objectName>_<signal>, which is why every
        // widget above is given an object name.
        QMetaObject::connectSlotsByName(MainWindow);
    } // setupUi

    void retranslateUi(QMainWindow *MainWindow)
    {
        // The "MainWindow" context must match the context in the translation files, or the text
        // stays in English.
        MainWindow->setWindowTitle(QCoreApplication::translate("MainWindow", "Keyloom", nullptr));
#if QT_CONFIG(tooltip)
        comboBox->setToolTip(QCoreApplication::translate("MainWindow", "Type in a phone number and press Return/Enter.", nullptr));
#endif // QT_CONFIG(tooltip)
#if QT_CONFIG(tooltip)
        listWidget->setToolTip(QCoreApplication::translate("MainWindow", "Phone numbers with inserted words show\n"
"up here.", nullptr));
#endif // QT_CONFIG(tooltip)
#if QT_CONFIG(tooltip)
        minLengthLabel->setToolTip(QCoreApplication::translate("MainWindow", "Allow words this long or longer (reduce clutter).", nullptr));
#endif // QT_CONFIG(tooltip)
        minLengthLabel->setText(QCoreApplication::translate("MainWindow", "Minimum Word Length", nullptr));
#if QT_CONFIG(tooltip)
        minWordLenSpinBox->setToolTip(QCoreApplication::translate("MainWindow", "Allow words this long and longer (reduce clutter).", nullptr));
#endif // QT_CONFIG(tooltip)
#if QT_CONFIG(tooltip)
        addLettersLabel->setToolTip(QCoreApplication::translate("MainWindow", "Allows up to two extra letters to be added at the end\n"
"of each result automatically. Two letters is slow.", nullptr));
#endif // QT_CONFIG(tooltip)
        addLettersLabel->setText(QCoreApplication::translate("MainWindow", "Extra Letters", nullptr));
#if QT_CONFIG(tooltip)
        addLettersSpinBox->setToolTip(QCoreApplication::translate("MainWindow", "Allows up to two extra letters to be added at the end\n"
"of each result automatically. Two letters is slow.", nullptr));
#endif // QT_CONFIG(tooltip)
        // An explicitly empty prefix, so the spin box shows only the number.
        addLettersSpinBox->setPrefix(QString());
        checkBoxWordsOnly->setText(QCoreApplication::translate("MainWindow", "Words Only", nullptr));
#if QT_CONFIG(tooltip)
        // Two tooltip literals separated only by a line break are concatenated into one string.
        checkBoxLargeDict->setToolTip(QCoreApplication::translate("MainWindow", "Use a large dictionary (500,000 words) if checked,\n"
"else use a 122,000 word dictionary.", nullptr));
#endif // QT_CONFIG(tooltip)
        checkBoxLargeDict->setText(QCoreApplication::translate("MainWindow", "Use Large Dictionary", nullptr));
#if QT_CONFIG(tooltip)
        helpButton->setToolTip(QCoreApplication::translate("MainWindow", "Click for help", nullptr));
#endif // QT_CONFIG(tooltip)
        helpButton->setText(QCoreApplication::translate("MainWindow", "Help", nullptr));
#if QT_CONFIG(tooltip)
        goButton->setToolTip(QCoreApplication::translate("MainWindow", "Generate words.", nullptr));
#endif // QT_CONFIG(tooltip)
        goButton->setText(QCoreApplication::translate("MainWindow", "Go", nullptr));
    } // retranslateUi
};

namespace Ui {
    // An empty subclass that puts the form under the usual Ui namespace without adding any
    // members.
    class MainWindow: public Ui_MainWindow {};
} // namespace Ui

// Closes the Qt namespace macro opened above the class, which is empty unless Qt is built with a
// namespace.
QT_END_NAMESPACE

#endif // UI_MAINWINDOW_H
