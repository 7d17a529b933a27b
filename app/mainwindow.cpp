#include "app/mainwindow.h"

#include "app/base/debugtrace.h"
#include "app/base/helptext.h"
#include "app/base/identity.h"
#include "app/numberfield/digitlimitvalidator.h"
#include "app/numberfield/pasteawarelineedit.h"
#include "app/prefs/simpledialog.h"
#include "engine/keypad.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QListWidget>
#include <QSettings>
#include <QTimer>

#include <algorithm>

namespace {

QString workerExecutable()
{
    return keyloom::identity().basedir + QStringLiteral("/keyloomWorker");
}

int digitCount(const QString &text)
{
    return int(std::count_if(text.cbegin(), text.cend(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    }));
}

} // namespace

MainWindow::MainWindow()
{
    const auto &id = keyloom::identity();
    setupUi(this);

    setWindowTitle(QCoreApplication::translate(
        "MainWindow", (id._app_name + QStringLiteral(" v") + id._release).toUtf8().constData()));
    icon = QIcon(id._iconFile);
    QApplication::setWindowIcon(icon);
    clipboard = QApplication::clipboard();

    cancel_event = std::make_unique<keyloom::worker::SharedCancelFlag>();
    pool = std::make_unique<keyloom::worker::WorkerPool>(workerExecutable().toStdString());
    connect(this, &MainWindow::result_ready, this, &MainWindow::showResult);
    connect(this, &MainWindow::error_ready, this, &MainWindow::showError);

    auto *field = new PasteAwareLineEdit([this] { paste_to_lineEdit(); });
    // Must run before the combo box's own Return handling, which
    // setLineEdit connects.
    connect(field, &QLineEdit::returnPressed, this, &MainWindow::make_room_in_history);
    comboBox->setLineEdit(field);
    lineEdit = static_cast<PasteAwareLineEdit *>(comboBox->lineEdit());
    validator = new DigitLimitValidator(keyloom::MAXDIGITS, lineEdit);
    lineEdit->setValidator(validator);
    // The central widget is never narrower than its size hint, and by default
    // the history's hint measures its longest entry: one entry of a hundred
    // thousand admitted signs makes the window wider than any screen, and
    // takes seconds to measure. The hint keeps room for a number instead.
    // The history shows no icons, so it keeps no room for one either, and the
    // box keeps the height of its text.
    comboBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    comboBox->setMinimumContentsLength(keyloom::MAXDIGITS);
    comboBox->setIconSize(QSize(0, 0));
    add = 0;

    create_actions();
    create_menus();
    copy_act->setEnabled(false);
    help_dialog = new SimpleDialog(this, tr("%1 Help").arg(id._app_name), keyloom::_help_text());

    connect_widgets();
    minWordLenSpinBox->setMaximum(keyloom::MAXDIGITS);
    addLettersSpinBox->setMaximum(keyloom::MAXADD);
    addLettersSpinBox->setValue(add);
    connect_option_controls();
    listWidget->setContextMenuPolicy(Qt::ActionsContextMenu);
    // Results can run to millions of rows; equal row heights let the view lay
    // them out without measuring each one, and look the same.
    listWidget->setUniformItemSizes(true);

    read_both_word_lists();
    use_words = small_words;
    minLen = 3;
    wordsOnly = false;
    comboBox->setInsertPolicy(QComboBox::InsertAtTop);
    writePreferences = true;

    settings = std::make_unique<QSettings>();
    keyloom::DBG(QStringLiteral("settings file: \"") + settings->fileName() + QLatin1Char('"'));
    read_settings();
    write_settings();
    setButton(QStringLiteral("Go"));
    QApplication::setFont(font);
    checkBoxWordsOnly->setChecked(wordsOnly);
    set_color_appearance();
    const int digits = digitCount(lineEdit->text());
    if (minWordLenSpinBox->value() > digits)
        minWordLenSpinBox->setValue(digits);

    progress_queue = std::make_unique<keyloom::worker::SharedProgressChannel>();
    progress_timer = new QTimer(this);
    progress_timer->setInterval(100);
    connect(progress_timer, &QTimer::timeout, this, &MainWindow::consume_progress);
}

MainWindow::~MainWindow()
{
    // The pool's thread may still be about to emit into this window: end it
    // (and the worker process) before any other member goes.
    pool.reset();
}

void MainWindow::connect_widgets()
{
    connect(lineEdit, &QLineEdit::returnPressed, this, &MainWindow::on_goClicked);
    connect(goButton, &QPushButton::clicked, this, &MainWindow::on_goClicked);
    connect(lineEdit, &QLineEdit::selectionChanged, this, &MainWindow::on_selChanged);
    connect(listWidget, &QListWidget::itemDoubleClicked, this, &MainWindow::copy_any_to_clipboard);
    connect(listWidget, &QListWidget::itemSelectionChanged, this, &MainWindow::on_selChanged);
    connect(listWidget, &QListWidget::itemSelectionChanged, listWidget,
            [this] { listWidget->setFocus(); });
    connect(checkBoxLargeDict, &QCheckBox::stateChanged, this, &MainWindow::set_dict_size);
    connect(helpButton, &QPushButton::clicked, this, &MainWindow::help);
    connect(listWidget, &QListWidget::clicked, listWidget, [this] { listWidget->setFocus(); });
    connect(minWordLenSpinBox, &QSpinBox::valueChanged, this, &MainWindow::minWordLen_changed);
}

void MainWindow::connect_option_controls()
{
    connect(addLettersSpinBox, &QSpinBox::valueChanged, this, &MainWindow::addLetters_changed);
    connect(checkBoxWordsOnly, &QCheckBox::stateChanged, this, &MainWindow::wordsOnly_changed);
    connect(clipboard, &QClipboard::dataChanged, this, &MainWindow::on_clipboardDataChanged);
}
