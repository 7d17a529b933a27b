// The window follows the system's light or dark appearance through the
// colour scheme seam.

#include "testmain.h"

#include "app/base/identity.h"
#include "app/mainwindow.h"
#include "app/prefs/colorscheme.h"
#include "app/prefs/simpledialog.h"
#include "fixturewordlists.h"
#include "ui/lightdarkstyles.h"
#include "windowprobe.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QFontDialog>
#include <QListWidget>
#include <QPushButton>
#include <QTextBrowser>

using keyloom::seams::ColorScheme;
using keyloom::test::findMenuEntry;
using keyloom::test::WindowProbe;

// Registers ColorScheme with Qt's meta-type system so QTest::addColumn<ColorScheme> and QFETCH can
// carry it in data rows.
Q_DECLARE_METATYPE(ColorScheme)

namespace {

// Both sheets are compared as whole strings, so these copies come from the same macros the
// application uses, and sheetName can map the current application sheet back to a short name.
const QString kLight = QString::fromLatin1(LIGHT_STYLESHEET);
const QString kDark = QString::fromLatin1(DARK_STYLESHEET);

// Gives "light", "dark" or "other: " with the first 40 characters of the sheet, so a failing
// QCOMPARE prints a short name instead of the whole sheet text.
QString sheetName(const QString &sheet)
{
    if (sheet == kLight)
        return QStringLiteral("light");
    if (sheet == kDark)
        return QStringLiteral("dark");
    return QStringLiteral("other: ") + sheet.left(40);
}

// Delivers the event straight to the window and synchronously, so its handler has run before the
// next check. A WindowStateChange needs the QWindowStateChangeEvent subclass, which carries the
// old state; every other type goes out as a plain QEvent.
void sendChange(QWidget &w, QEvent::Type type)
{
    if (type == QEvent::WindowStateChange) {
        QWindowStateChangeEvent event(Qt::WindowNoState);
        QCoreApplication::sendEvent(&w, &event);
    } else {
        QEvent event(type);
        QCoreApplication::sendEvent(&w, &event);
    }
}

} // namespace

class TestAppearance : public QObject
{
    Q_OBJECT

    keyloom::test::FixtureWordLists lists_;

private slots:
    // Fusion gives every platform the same base style, so the palette colours read from the
    // widgets come from the sheet and not from a native style.
    void initTestCase()
    {
        keyloom::nameApplication();
        QApplication::setStyle(QStringLiteral("Fusion"));
    }
    // The colour scheme seam and the application style sheet are process-wide, so each test resets
    // both; without this, a dark scheme set by one test would carry into the next.
    void cleanup()
    {
        keyloom::seams::setColorScheme(std::nullopt);
        qApp->setStyleSheet(QString());
    }

    // Each row pairs a reported scheme with whether the dark sheet is expected; Unknown expects
    // the light sheet, as Light does.
    void constructionSetsTheSheetOfTheScheme_data()
    {
        QTest::addColumn<ColorScheme>("scheme");
        QTest::addColumn<bool>("dark");

        QTest::newRow("no scheme reported") << ColorScheme::Unknown << false;
        QTest::newRow("light") << ColorScheme::Light << false;
        QTest::newRow("dark") << ColorScheme::Dark << true;
    }

    void constructionSetsTheSheetOfTheScheme()
    {
        QFETCH(ColorScheme, scheme);
        QFETCH(bool, dark);

        // A foreign sheet is set first, so the comparison proves that constructing MainWindow
        // replaces it rather than finding the right sheet already in place.
        qApp->setStyleSheet(QStringLiteral("QWidget { color: red; }"));
        keyloom::seams::setColorScheme(scheme);
        MainWindow w;
        QCOMPARE(sheetName(qApp->styleSheet()), dark ? QStringLiteral("dark") : QStringLiteral("light"));
        // The application sheet reaches a widget's palette only once the widget is polished.
        // 0x3a3a3a and 0xf5f2e9 are the QListWidget background-color values of the dark and light
        // sheets.
        w.ensurePolished();
        QCOMPARE(w.listWidget->palette().color(QPalette::Base), dark ? QColor(0x3a3a3a) : QColor(0xf5f2e9));
    }

    // The help dialog is opened first, so one theme change is seen to restyle a second top-level
    // window as well. Its browser's Base starts white, the light sheet's text-edit background, and
    // should become 0x2a2a2a, the dark one's.
    void themeChangeSwapsTheSheetOnEveryWindow()
    {
        keyloom::seams::setColorScheme(ColorScheme::Light);
        MainWindow w;
        w.show();
        findMenuEntry(w, QStringLiteral("&Help"), QStringLiteral("&Help"))->trigger();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const SimpleDialog *help = WindowProbe(w).help_dialog();
        QVERIFY(help->isVisible());
        auto *browser = help->findChild<QTextBrowser *>();
        QVERIFY(browser);
        QCOMPARE(w.listWidget->palette().color(QPalette::Base), QColor(0xf5f2e9));
        QCOMPARE(browser->palette().color(QPalette::Base), QColor(Qt::white));

        // The seam is changed and then the event sent; as otherChangeEventsLeaveTheSheet checks,
        // changing the seam alone restyles nothing.
        keyloom::seams::setColorScheme(ColorScheme::Dark);
        sendChange(w, QEvent::ThemeChange);
        QCOMPARE(sheetName(qApp->styleSheet()), QStringLiteral("dark"));
        QCOMPARE(w.listWidget->palette().color(QPalette::Base), QColor(0x3a3a3a));
        QCOMPARE(browser->palette().color(QPalette::Base), QColor(0x2a2a2a));

        // Unknown after Dark has to return to the light sheet rather than keep the last one
        // applied.
        keyloom::seams::setColorScheme(ColorScheme::Unknown);
        sendChange(w, QEvent::ThemeChange);
        QCOMPARE(sheetName(qApp->styleSheet()), QStringLiteral("light"));
        QCOMPARE(w.listWidget->palette().color(QPalette::Base), QColor(0xf5f2e9));
        QTest::mouseClick(help->buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
        QVERIFY(!help->isVisible());
    }

    // The type travels as an int because QEvent::Type is not registered here as a meta-type; it is
    // cast back in the test.
    void otherChangeEventsLeaveTheSheet_data()
    {
        QTest::addColumn<int>("type");

        QTest::newRow("window state") << int(QEvent::WindowStateChange);
        QTest::newRow("palette") << int(QEvent::PaletteChange);
        QTest::newRow("style") << int(QEvent::StyleChange);
        QTest::newRow("activation") << int(QEvent::ActivationChange);
    }

    // The scheme turns dark after construction, so a handler that re-read the scheme on any of
    // these events would switch to the dark sheet; the sheet has to stay light.
    void otherChangeEventsLeaveTheSheet()
    {
        QFETCH(int, type);

        keyloom::seams::setColorScheme(ColorScheme::Light);
        MainWindow w;
        keyloom::seams::setColorScheme(ColorScheme::Dark);
        sendChange(w, QEvent::Type(type));
        QCOMPARE(sheetName(qApp->styleSheet()), QStringLiteral("light"));
    }

    // Three identical ThemeChange events must leave exactly the sheet and palette that one would:
    // the handler must neither stack sheets nor toggle between them.
    void repeatedThemeChangesGiveTheSameSheet()
    {
        keyloom::seams::setColorScheme(ColorScheme::Light);
        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        keyloom::seams::setColorScheme(ColorScheme::Dark);
        for (int i = 0; i < 3; ++i)
            sendChange(w, QEvent::ThemeChange);
        QCOMPARE(sheetName(qApp->styleSheet()), QStringLiteral("dark"));
        QCOMPARE(w.listWidget->palette().color(QPalette::Base), QColor(0x3a3a3a));
        // 0x2a82da is the selection-background-color of the dark sheet's QListWidget rule.
        QCOMPARE(w.listWidget->palette().color(QPalette::Highlight), QColor(0x2a82da));
    }

    // The main window and help dialog carry their own font sheet, separate from the
    // application-wide colour sheet; a theme change replaces only the latter, and the list
    // resolves both, showing point size 17 on the dark background.
    void fontSheetsOfWindowsStayBesideTheApplicationSheet()
    {
        keyloom::seams::setColorScheme(ColorScheme::Light);
        MainWindow w;
        // The font dialog puts the chosen font's sheet on every window.
        findMenuEntry(w, QStringLiteral("&Edit"), QStringLiteral("Change Fon&t..."))->trigger();
        QFontDialog *fonts = WindowProbe(w).fdialog();
        QVERIFY(fonts);
        fonts->setCurrentFont(QFont(QStringLiteral("DejaVu Sans"), 17));
        // The dialog settles on a style of the family it finds.
        QCOMPARE(fonts->currentFont().pointSize(), 17);
        // The expected sheet is built from the font the dialog settled on rather than from the one
        // requested.
        const QString fontSheet = MainWindow::qfont_to_css(fonts->currentFont());
        fonts->accept();
        QCOMPARE(w.styleSheet(), fontSheet);
        keyloom::seams::setColorScheme(ColorScheme::Dark);
        sendChange(w, QEvent::ThemeChange);
        QCOMPARE(sheetName(qApp->styleSheet()), QStringLiteral("dark"));
        QCOMPARE(w.styleSheet(), fontSheet);
        QCOMPARE(WindowProbe(w).help_dialog()->styleSheet(), fontSheet);
        w.ensurePolished();
        QCOMPARE(w.listWidget->font().pointSize(), 17);
        QCOMPARE(w.listWidget->palette().color(QPalette::Base), QColor(0x3a3a3a));
    }
};

KEYLOOM_TEST_MAIN(TestAppearance)
#include "tst_appearance.moc"
