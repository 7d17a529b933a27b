// The light and dark application style sheets: their rules, and the colours
// Qt draws with them.

#include "testmain.h"

#include "ui/lightdarkstyles.h"

#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>
#include <map>

namespace {

// One parsed rule: the selectors split at commas and the declarations split at semicolons, each
// kept in written order.
struct Rule {
    QStringList selectors;
    QStringList declarations;
};

// Collapses runs of white space, newlines included, to single spaces and trims both ends, so a
// rule written over several lines compares equal to the table's one-line text.
QString simplified(const QString &text)
{
    return text.simplified();
}

/// Splits a style sheet into its rules, with selectors and declarations in
/// their written order and white space normalised.
QList<Rule> parseSheet(const char *sheet)
{
    // Comments go first, matched non-greedily across lines, so a brace or semicolon inside a
    // comment cannot split a rule; each '}' then closes one rule.
    QString text = QString::fromLatin1(sheet);
    text.remove(QRegularExpression(QStringLiteral("/\\*.*?\\*/"),
                                   QRegularExpression::DotMatchesEverythingOption));
    QList<Rule> rules;
    const QStringList blocks = text.split(QLatin1Char('}'));
    for (const QString &block : blocks) {
        // The text after the last '}' and any gap between rules hold only white space and are
        // skipped.
        if (block.trimmed().isEmpty())
            continue;
        const int brace = block.indexOf(QLatin1Char('{'));
        // A block with text but no '{' cannot be read; the empty list then fails the rule count
        // and the bounds checks.
        if (brace < 0)
            return {}; // not a sheet we can read: let the comparison fail
        Rule rule;
        for (const QString &s : block.left(brace).split(QLatin1Char(',')))
            rule.selectors << simplified(s);
        // The trailing semicolon leaves an empty piece, dropped here; the replace turns "color :
        // x" into "color: x", so the table need not match spacing before a colon.
        for (const QString &d : block.mid(brace + 1).split(QLatin1Char(';'))) {
            if (!d.trimmed().isEmpty())
                rule.declarations << simplified(d).replace(QStringLiteral(" :"), QStringLiteral(":"));
        }
        rules << rule;
    }
    return rules;
}

/// Index in the light sheet of a rule of the dark one: the light sheet has
/// no radio-button rules (7 and 8).
int lightIndex(int rule)
{
    // Numbers start at 1. Dark rules 1 to 6 share their place with the light sheet, at index rule
    // - 1; past the two missing radio rules the light index is 3 less, so dark rule 9, QMenu, is
    // light index 6.
    return rule <= 6 ? rule - 1 : rule - 3;
}

bool near(QRgb a, QColor b, int tolerance)
{
    // Compares red, green and blue separately, each within `tolerance`, and ignores alpha; with
    // tolerance 0x0c a channel may differ by up to 12.
    return std::abs(qRed(a) - b.red()) <= tolerance && std::abs(qGreen(a) - b.green()) <= tolerance
           && std::abs(qBlue(a) - b.blue()) <= tolerance;
}

/// The colours in `area` of `image`, most frequent first.
QList<QPair<int, QRgb>> colourCounts(const QImage &image, const QRect &area)
{
    // Alpha is forced to opaque before counting, so one colour drawn with different alpha values
    // is not split into several entries.
    std::map<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000u];
    QList<QPair<int, QRgb>> sorted;
    for (const auto &[colour, count] : counts)
        sorted.append({count, colour});
    // Sorted by count alone, descending, so index 0 is the area's dominant colour and index 1 the
    // next.
    std::sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    return sorted;
}

/// How many pixels of `area` lie within `tolerance` of `colour`.
int pixelsNear(const QImage &image, const QRect &area, const QColor &colour, int tolerance)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += near(image.pixel(x, y), colour, tolerance) ? 1 : 0;
    return n;
}

QFont bigBoldFont()
{
    // A 30-pixel bold font gives thick strokes, so in a row of wide letters the text colour covers
    // enough pixels to rank right after the background.
    QFont f;
    f.setPixelSize(30);
    f.setBold(true);
    return f;
}

const char *sheetNamed(const QString &name)
{
    // Any name other than "dark" selects the light sheet.
    return name == QLatin1String("dark") ? DARK_STYLESHEET : LIGHT_STYLESHEET;
}

} // namespace

class TestStyleSheets : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setStyle(QStringLiteral("Fusion")); }
    // The application sheet is process-wide; clearing it keeps one test's sheet from styling the
    // next test's widgets.
    void cleanup() { qApp->setStyleSheet(QString()); }

    // Each row names a dark-sheet rule by its 1-based place with its selectors and the
    // declarations expected in each sheet; an empty light list means the light sheet must have no
    // rule with these selectors.
    void rulesMatchTheTable_data()
    {
        QTest::addColumn<int>("rule");
        QTest::addColumn<QStringList>("selectors");
        QTest::addColumn<QStringList>("light");
        QTest::addColumn<QStringList>("dark");

        QTest::newRow("rule 1: QWidget") << 1
            << QStringList{"QWidget"}
            << QStringList{"background-color: #d5d2c9", "color: #000000"}
            << QStringList{"background-color: #353535", "color: #ffffff"};
        QTest::newRow("rule 2: QLineEdit") << 2
            << QStringList{"QLineEdit", "QPlainTextEdit", "QTextEdit", "QSpinBox", "QDoubleSpinBox", "QComboBox", "QDateEdit", "QTimeEdit", "QDateTimeEdit", "QSpinBox::up-button", "QSpinBox::down-button"}
            << QStringList{"background-color: #ffffff", "color: #000000", "selection-background-color: #0078d7", "selection-color: #ffffff", "border: 1px solid #c0c0c0", "border-radius: 3px"}
            << QStringList{"background-color: #2a2a2a", "color: #ffffff", "selection-background-color: #2a82da", "selection-color: #ffffff", "border: 1px solid #202020", "border-radius: 3px"};
        QTest::newRow("rule 3: QListWidget") << 3
            << QStringList{"QListWidget"}
            << QStringList{"background-color: #f5f2e9", "color: #000000", "selection-background-color: #0078d7", "selection-color: #ffffff", "border: 1px solid #c0c0c0", "border-radius: 3px"}
            << QStringList{"background-color: #3a3a3a", "color: #ffffff", "selection-background-color: #2a82da", "selection-color: #ffffff", "border: 1px solid #202020", "border-radius: 3px"};
        QTest::newRow("rule 4: QPushButton") << 4
            << QStringList{"QPushButton", "QToolButton"}
            << QStringList{"background-color: #efefef", "color: #000000", "border: 1px solid #c0c0c0", "border-radius: 4px", "padding: 4px 8px"}
            << QStringList{"background-color: #353535", "color: #ffffff", "border: 1px solid #808080", "border-radius: 4px", "padding: 4px 8px"};
        QTest::newRow("rule 5: QPushButton:hover") << 5
            << QStringList{"QPushButton:hover", "QToolButton:hover"}
            << QStringList{"background-color: #f6f6f6"}
            << QStringList{"background-color: #454545"};
        QTest::newRow("rule 6: QPushButton:pressed") << 6
            << QStringList{"QPushButton:pressed", "QToolButton:pressed"}
            << QStringList{"background-color: #e0e0e0"}
            << QStringList{"background-color: #2a2a2a"};
        QTest::newRow("rule 7: QRadioButton::indicator") << 7
            << QStringList{"QRadioButton::indicator"}
            << QStringList{}
            << QStringList{"width: 10px", "height: 10px", "border-radius: 5px", "border: 1px solid #a0a0a0", "background-color: #202020"};
        QTest::newRow("rule 8: QRadioButton::indicator:checked") << 8
            << QStringList{"QRadioButton::indicator:checked"}
            << QStringList{}
            << QStringList{"background-color: #f0f0f0", "border: 1px solid #f0f0f0"};
        QTest::newRow("rule 9: QMenu") << 9
            << QStringList{"QMenu"}
            << QStringList{"background-color: #ffffff", "color: #000000"}
            << QStringList{"background-color: #353535", "color: #ffffff"};
        QTest::newRow("rule 10: QMenu::item:selected") << 10
            << QStringList{"QMenu::item:selected"}
            << QStringList{"background-color: #0078d7", "color: #ffffff"}
            << QStringList{"background-color: #2a82da"};
        QTest::newRow("rule 11: QToolBar") << 11
            << QStringList{"QToolBar", "QStatusBar"}
            << QStringList{"background-color: #e5e5e5"}
            << QStringList{"background-color: #303030"};
        QTest::newRow("rule 12: QTabWidget::pane") << 12
            << QStringList{"QTabWidget::pane"}
            << QStringList{"border: 1px solid #c0c0c0"}
            << QStringList{"border: 1px solid #202020"};
        QTest::newRow("rule 13: QTabBar::tab") << 13
            << QStringList{"QTabBar::tab"}
            << QStringList{"background-color: #efefef", "color: #000000", "padding: 4px 8px"}
            << QStringList{"background-color: #353535", "color: #ffffff", "padding: 4px 8px"};
        QTest::newRow("rule 14: QTabBar::tab:selected") << 14
            << QStringList{"QTabBar::tab:selected"}
            << QStringList{"background-color: #ffffff"}
            << QStringList{"background-color: #454545"};
        QTest::newRow("rule 15: QScrollBar:vertical") << 15
            << QStringList{"QScrollBar:vertical"}
            << QStringList{"background-color: #f0f0f0", "border: 1px solid #c0c0c0", "margin: 10px 0 10px 0"}
            << QStringList{"background-color: #2a2a2a", "border: 1px solid #555555", "margin: 10px 0 10px 0"};
        QTest::newRow("rule 16: QScrollBar:horizontal") << 16
            << QStringList{"QScrollBar:horizontal"}
            << QStringList{"background-color: #f0f0f0", "border: 1px solid #c0c0c0", "margin: 0 10px 0 10px"}
            << QStringList{"background-color: #2a2a2a", "border: 1px solid #555555", "margin: 0 10px 0 10px"};
        QTest::newRow("rule 17: QScrollBar::sub-line:vertical") << 17
            << QStringList{"QScrollBar::sub-line:vertical"}
            << QStringList{"background: #d9d9d9", "height: 10px", "subcontrol-position: top", "subcontrol-origin: margin", "border: 1px solid #c0c0c0"}
            << QStringList{"background: #2a2a2a", "height: 10px", "subcontrol-position: top", "subcontrol-origin: margin", "border: 1px solid #c0c0c0"};
        QTest::newRow("rule 18: QScrollBar::add-line:vertical") << 18
            << QStringList{"QScrollBar::add-line:vertical"}
            << QStringList{"background: #d9d9d9", "height: 10px", "subcontrol-position: bottom", "subcontrol-origin: margin", "border: 1px solid #c0c0c0"}
            << QStringList{"background: #2a2a2a", "height: 10px", "subcontrol-position: bottom", "subcontrol-origin: margin", "border: 1px solid #c0c0c0"};
        QTest::newRow("rule 19: QScrollBar::sub-line:horizontal") << 19
            << QStringList{"QScrollBar::sub-line:horizontal"}
            << QStringList{"background: #d9d9d9", "width: 10px", "subcontrol-position: left", "subcontrol-origin: margin", "border: 1px solid #c0c0c0"}
            << QStringList{"background: #2a2a2a", "width: 10px", "subcontrol-position: left", "subcontrol-origin: margin", "border: 1px solid #c0c0c0"};
        QTest::newRow("rule 20: QScrollBar::add-line:horizontal") << 20
            << QStringList{"QScrollBar::add-line:horizontal"}
            << QStringList{"background: #d9d9d9", "width: 10px", "subcontrol-position: right", "subcontrol-origin: margin", "border: 1px solid #c0c0c0"}
            << QStringList{"background: #2a2a2a", "width: 10px", "subcontrol-position: right", "subcontrol-origin: margin", "border: 1px solid #c0c0c0"};
        QTest::newRow("rule 21: QScrollBar::handle:horizontal") << 21
            << QStringList{"QScrollBar::handle:horizontal"}
            << QStringList{"border: 1px solid grey", "min-width: 5px", "background: #f0f0f0"}
            << QStringList{"border: 1px solid white", "min-width: 5px", "background: #2a2a2a"};
        QTest::newRow("rule 22: QScrollBar::handle:vertical") << 22
            << QStringList{"QScrollBar::handle:vertical"}
            << QStringList{"border: 1px solid grey", "min-height: 5px", "background: #f0f0f0"}
            << QStringList{"border: 1px solid white", "min-height: 5px", "background: #2a2a2a"};
        QTest::newRow("rule 23: QScrollBar::add-page:vertical") << 23
            << QStringList{"QScrollBar::add-page:vertical", "QScrollBar::sub-page:horizontal"}
            << QStringList{"background: #f0f0f0"}
            << QStringList{"background: #2a2a2a"};
        QTest::newRow("rule 24: QToolTip") << 24
            << QStringList{"QToolTip"}
            << QStringList{"color: #000000", "background-color: #ffffdd", "border: 1px solid #c0c0c0"}
            << QStringList{"color: #ffffff", "background-color: #2a82da", "border: 1px solid #ffffff"};
    }

    void rulesMatchTheTable()
    {
        QFETCH(int, rule);
        QFETCH(QStringList, selectors);
        QFETCH(QStringList, light);
        QFETCH(QStringList, dark);

        const QList<Rule> darkRules = parseSheet(DARK_STYLESHEET);
        // Guards the index before darkRules[rule - 1] is read; an unreadable sheet parses to an
        // empty list and fails here.
        QVERIFY(rule <= darkRules.size());
        QCOMPARE(darkRules[rule - 1].selectors, selectors);
        QCOMPARE(darkRules[rule - 1].declarations, dark);

        const QList<Rule> lightRules = parseSheet(LIGHT_STYLESHEET);
        // For the dark-only rules the check is negative: no light rule may carry the same selector
        // list.
        if (light.isEmpty()) {
            for (const Rule &r : lightRules)
                QVERIFY2(r.selectors != selectors, qPrintable(selectors.join(QLatin1Char(','))));
            return;
        }
        QVERIFY(lightIndex(rule) < lightRules.size());
        // lightIndex shifts the dark number to the rule's place in the light sheet.
        QCOMPARE(lightRules[lightIndex(rule)].selectors, selectors);
        QCOMPARE(lightRules[lightIndex(rule)].declarations, light);
    }

    void sheetsHoldNoFurtherRules()
    {
        // Together with the table this pins each sheet exactly: 24 dark rules, each covered by a
        // row, and 22 light ones, the same less the two radio-button rules.
        QCOMPARE(parseSheet(LIGHT_STYLESHEET).size(), 22);
        QCOMPARE(parseSheet(DARK_STYLESHEET).size(), 24);
    }

    void qtReadsBothSheets_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
    }

    void qtReadsBothSheets()
    {
        QFETCH(QString, sheet);
        // Qt reports sheet text it cannot read with a warning about the style sheet, and
        // failOnWarning turns any such message into a failure. The sheet is applied when widgets
        // are polished and painted, so the list is shown and grabbed to force that.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("[Ss]tyle ?[Ss]heet")));
        qApp->setStyleSheet(QString::fromLatin1(sheetNamed(sheet)));
        QListWidget list;
        list.addItems({QStringLiteral("A"), QStringLiteral("B")});
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        list.grab();
    }

    void resultListColours_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QColor>("base");
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("highlight");
        QTest::addColumn<QColor>("highlightedText");

        QTest::newRow("light") << "light" << QColor(0xf5f2e9) << QColor(Qt::black) << QColor(0x0078d7)
                               << QColor(Qt::white);
        QTest::newRow("dark") << "dark" << QColor(0x3a3a3a) << QColor(Qt::white) << QColor(0x2a82da)
                              << QColor(Qt::white);
    }

    void resultListColours()
    {
        QFETCH(QString, sheet);
        QFETCH(QColor, base);
        QFETCH(QColor, text);
        QFETCH(QColor, highlight);
        QFETCH(QColor, highlightedText);

        // Row 0 is selected and drawn with Highlight, row 1 stays plain and is drawn on Base.
        qApp->setStyleSheet(QString::fromLatin1(sheetNamed(sheet)));
        QListWidget list;
        list.setFont(bigBoldFont());
        list.addItems({QStringLiteral("MWMW"), QStringLiteral("MWMW")});
        list.item(0)->setSelected(true);
        list.resize(200, 200);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));

        // These checks show the sheet's colours reached the palette; the pixel checks below show
        // they are also what gets drawn.
        const QPalette palette = list.palette();
        QCOMPARE(palette.color(QPalette::Base), base);
        QCOMPARE(palette.color(QPalette::Text), text);
        QCOMPARE(palette.color(QPalette::Highlight), highlight);
        QCOMPARE(palette.color(QPalette::HighlightedText), highlightedText);

        const QImage image = list.grab().toImage();
        // visualItemRect is in viewport coordinates while grab() covers the whole widget with its
        // frame, so each rectangle is shifted by the viewport's position.
        const QPoint offset = list.viewport()->pos();
        const QRect selectedRow = list.visualItemRect(list.item(0)).translated(offset);
        const QRect plainRow = list.visualItemRect(list.item(1)).translated(offset);
        // A 100 by 30 pixel area starting 10 pixels below the second row, in the viewport below
        // the rows in a 200 by 200 list, where only the list background should show.
        const QRect empty(offset + QPoint(10, plainRow.bottom() + 10), QSize(100, 30));

        // An unselected row: the exact colours of the sheet.
        const auto plain = colourCounts(image, plainRow);
        // In a plain row the background covers most pixels and the glyphs come second; antialiased
        // edge shades rank lower and are not checked.
        QCOMPARE(QColor(plain[0].second), base);
        QCOMPARE(QColor(plain[1].second), text);
        QCOMPARE(colourCounts(image, empty).size(), 1);
        QCOMPARE(QColor(colourCounts(image, empty)[0].second), base);

        // Fusion lays a faint gloss over a selected row, so its colours are
        // only close to the sheet's.
        const int pixels = selectedRow.width() * selectedRow.height();
        // More than half the selected row must lie within 0x1c per channel of Highlight, more than
        // a twentieth within 0x0c of HighlightedText, and no pixel within 0x0c of Base. For a row
        // of 180 by 40, 7200 pixels, the thresholds are 3600 and 360 pixels.
        QVERIFY(pixelsNear(image, selectedRow, highlight, 0x1c) > pixels / 2);
        QVERIFY(pixelsNear(image, selectedRow, highlightedText, 0x0c) > pixels / 20);
        QCOMPARE(pixelsNear(image, selectedRow, base, 0x0c), 0);
    }

    void highlightedMenuEntry_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QColor>("text");

        QTest::newRow("light") << "light" << QColor(0x0078d7) << QColor(Qt::white);
        QTest::newRow("dark") << "dark" << QColor(0x2a82da) << QColor(Qt::white);
    }

    void highlightedMenuEntry()
    {
        QFETCH(QString, sheet);
        QFETCH(QColor, background);
        QFETCH(QColor, text);

        qApp->setStyleSheet(QString::fromLatin1(sheetNamed(sheet)));
        QMenu menu;
        menu.setFont(bigBoldFont());
        QAction *active = menu.addAction(QStringLiteral("MWMW MWMW"));
        menu.addAction(QStringLiteral("Other"));
        // The menu is shown first; setActiveAction then highlights the first entry the way
        // hovering would.
        menu.popup(QPoint(0, 0));
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        menu.setActiveAction(active);

        // Only the active entry's rectangle is counted, so its highlight fills most pixels and the
        // text colour comes second.
        const auto colours = colourCounts(menu.grab().toImage(), menu.actionGeometry(active));
        QVERIFY(colours.size() >= 2);
        QCOMPARE(QColor(colours[0].second), background);
        QCOMPARE(QColor(colours[1].second), text);
        menu.hide();
    }

    void onlyTheDarkSheetDrawsRadioButtons_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<bool>("styled");

        QTest::newRow("light") << "light" << false;
        QTest::newRow("dark") << "dark" << true;
    }

    void onlyTheDarkSheetDrawsRadioButtons()
    {
        QFETCH(QString, sheet);
        QFETCH(bool, styled);

        // Read before any sheet is set, so the light case can show the indicator keeps Fusion's
        // own size.
        const int ownSize = QApplication::style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth);
        qApp->setStyleSheet(QString::fromLatin1(sheetNamed(sheet)));
        QRadioButton off(QStringLiteral("off"));
        QRadioButton on(QStringLiteral("on"));
        on.setChecked(true);
        off.show();
        on.show();
        QVERIFY(QTest::qWaitForWindowExposed(&on));

        // The indicator rectangle is measured once on the unchecked button and used for both; it
        // sits at the button's leading edge, ahead of the label.
        QStyleOptionButton option;
        option.initFrom(&off);
        const QRect indicator = off.style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, &off);
        const QRgb offCentre = off.grab().toImage().pixel(indicator.center());
        const QRgb onCentre = on.grab().toImage().pixel(indicator.center());
        // The dark sheet's rule 7 sets a 10 pixel indicator with a 1 pixel border, 12 by 12 in
        // all, filled with 0x202020 when unchecked; rule 8 fills it with 0xf0f0f0 when checked.
        // Without these rules the light sheet leaves Fusion's own indicator.
        if (styled) {
            // A 10 pixel disc inside its 1 pixel ring.
            QCOMPARE(indicator.size(), QSize(12, 12));
            QCOMPARE(QColor(offCentre), QColor(0x202020));
            QCOMPARE(QColor(onCentre), QColor(0xf0f0f0));
        } else {
            QCOMPARE(indicator.size(), QSize(ownSize, ownSize));
            QVERIFY(QColor(offCentre) != QColor(0x202020));
            QVERIFY(QColor(onCentre) != QColor(0xf0f0f0));
        }
    }
};

KEYLOOM_TEST_MAIN(TestStyleSheets)
#include "tst_stylesheets.moc"
