#include "app/base/identity.h"
#include "app/mainwindow.h"
#include "app/messagebox.h"
#include "app/numberfield/digitlimitvalidator.h"
#include "app/numberfield/pasteawarelineedit.h"
#include "app/prefs/placement.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QPoint>
#include <QScreen>
#include <QSettings>
#include <QSize>

#include <algorithm>

namespace {

/// The history's texts, top entry first.
QStringList allItems(const QComboBox *comboBox)
{
    QStringList items;
    items.reserve(comboBox->count());
    for (int i = 0; i < comboBox->count(); ++i)
        items.append(comboBox->itemText(i));
    return items;
}

const QString kLarge = QStringLiteral("Large");
const QString kSmall = QStringLiteral("Small");

/// The largest size the font dialog accepts (its size field takes 1 to 512),
/// in points, or in pixels for a font sized in pixels. A stored font above it
/// was never chosen there, and its window dwarfs every screen: at 1000 points
/// some 17000 x 12700 pixels, close to a gigabyte of backing store.
constexpr qreal kLargestFontSize = 512;

bool isUsableFontSize(const QFont &font)
{
    const qreal size = font.pointSizeF() > 0 ? font.pointSizeF() : qreal(font.pixelSize());
    return size <= kLargestFontSize;
}

/// The font dialog offers no letter or word spacing and no stretch: its
/// fonts keep the typeface's own spacing and width, written as 0 (a letter
/// spacing of 100 percent and Unstretched say the same outright). A stored
/// font that spaces or stretches the letters was never chosen there, and
/// with a spacing of a million pixels one line of the window is wider than
/// any screen.
bool keepsTheTypefacesSpacing(const QFont &font)
{
    const bool ownLetterSpacing = font.letterSpacing() == 0
                                  || (font.letterSpacingType() == QFont::PercentageSpacing
                                      && font.letterSpacing() == 100);
    const bool ownWidth = font.stretch() == QFont::AnyStretch || font.stretch() == QFont::Unstretched;
    return ownLetterSpacing && font.wordSpacing() == 0 && ownWidth;
}

/// The entries a person could have typed into the number field, in their
/// order. A damaged store can hold others, such as a million digits.
QStringList typableEntries(QStringList entries, const QValidator &validator)
{
    entries.removeIf([&validator](QString entry) {
        int pos = 0;
        return validator.validate(entry, pos) != QValidator::Acceptable;
    });
    return entries;
}

/// How much of a window's top edge must lie in one screen's available area
/// for the window to count as in sight: a strip as high as a title bar (or,
/// without one, the menu bar) and wide enough to grab and drag the window
/// until its number field and Go button show. A narrower or lower window
/// needs its whole width or height of it.
constexpr QSize kGrip(100, 30);

/// Whether a window at `pos` of `size` shows the strip `kGrip` along its top
/// edge inside the available area of some screen. A window that shows only
/// a corner, or only its lower part, counts as out of sight. Computed in 64
/// bits, so that a position near the end of the coordinates cannot overflow.
bool topEdgeOnAScreen(const QPoint &pos, const QSize &size)
{
    const qint64 gripWidth = qMax(1, qMin(kGrip.width(), size.width()));
    const qint64 gripHeight = qMax(1, qMin(kGrip.height(), size.height()));
    const qint64 left = pos.x();
    const qint64 right = left + qMax(1, size.width()) - 1;
    const qint64 top = pos.y();
    const QList<QScreen *> screens = QGuiApplication::screens();
    return std::any_of(screens.cbegin(), screens.cend(), [&](const QScreen *screen) {
        const QRect area = screen->availableGeometry();
        const qint64 shownWidth = qMin<qint64>(right, area.right()) - qMax<qint64>(left, area.left()) + 1;
        return shownWidth >= gripWidth && top >= area.top() && top + gripHeight - 1 <= area.bottom();
    });
}

} // namespace

void MainWindow::read_settings()
{
    settings->beginGroup(QStringLiteral("General"));
    show_first_help = settings->value(QStringLiteral("ShowHelp"), true).toBool();

    comboBox->clear();
    comboBox->addItems(
        typableEntries(settings->value(QStringLiteral("ComboBoxItems"), QStringList()).toStringList(), *validator));

    lineEdit->setText(settings->value(QStringLiteral("LineEdit"), QString()).toString());
    lineEdit->selectAll();

    checkBoxLargeDict->setChecked(settings->value(QStringLiteral("DictSize"), kSmall).toString() == kLarge);
    // An unchanged box emits nothing, yet the word set must follow it.
    set_dict_size();

    minLen = settings->value(QStringLiteral("MinWordLength"), 3).toInt();
    minWordLenSpinBox->setValue(minLen);

    wordsOnly = settings->value(QStringLiteral("WordsOnly"), false).toBool();

    font = QFont();
    QFont storedFont = font;
    storedFont.fromString(settings->value(QStringLiteral("fontString"), font.toString()).toString());
    if (isUsableFontSize(storedFont) && keepsTheTypefacesSpacing(storedFont))
        font = storedFont;
    settings->endGroup();

    settings->beginGroup(QStringLiteral("MainWindow"));
    QPoint position = settings->value(QStringLiteral("Position"), QPoint(100, 100)).toPoint();
    // A damaged store can hold a size no screen has; the window system would
    // then be asked for a backing store of many gigabytes. It can also hold
    // a position that leaves no grip of the window on any screen, and
    // quitting would store that again.
    QSize size = settings->value(QStringLiteral("Size"), QSize(290, 400)).toSize();
    if (const QScreen *area = screen()) {
        size = size.boundedTo(area->availableVirtualSize());
        if (!topEdgeOnAScreen(position, size))
            position = keyloom::centredPosition(size, area->availableGeometry());
    }
    move(position);
    resize(size);
    settings->endGroup();
}

void MainWindow::write_settings()
{
    settings->beginGroup(QStringLiteral("General"));
    settings->setValue(QStringLiteral("ShowHelp"), show_first_help);
    settings->setValue(QStringLiteral("ComboBoxItems"), allItems(comboBox));
    settings->setValue(QStringLiteral("LineEdit"), lineEdit->text());
    settings->setValue(QStringLiteral("DictSize"), checkBoxLargeDict->isChecked() ? kLarge : kSmall);
    settings->setValue(QStringLiteral("MinWordLength"), minLen);
    settings->setValue(QStringLiteral("WordsOnly"), wordsOnly);
    settings->setValue(QStringLiteral("fontString"), font.toString());
    settings->endGroup();

    settings->beginGroup(QStringLiteral("MainWindow"));
    settings->setValue(QStringLiteral("Position"), pos());
    settings->setValue(QStringLiteral("Size"), size());
    settings->endGroup();
}

void MainWindow::set_to_defaults()
{
    const QString &appName = keyloom::identity()._app_name;
    const auto answer = keyloom::seams::askQuestion(
        this, appName, tr("Do you want to change all %1 settings to their factory default values?").arg(appName));
    if (answer != QMessageBox::Yes)
        return;

    // An organisation name under which nothing is stored: every value reads
    // as its default. Replacing the real store writes its pending changes.
    settings = std::make_unique<QSettings>(QStringLiteral("/tmp") + QLatin1Char('/')
                                           + QStringLiteral("NoSuchFile.ini"));
    read_settings();
    center_window(this);
    settings = std::make_unique<QSettings>();
    write_settings();
    checkBoxWordsOnly->setChecked(wordsOnly);
}
