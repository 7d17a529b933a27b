// The help dialog, the About box and the placement of windows.

#include "testmain.h"

#include "app/base/helptext.h"
#include "app/base/identity.h"
#include "app/mainwindow.h"
#include "app/prefs/placement.h"
#include "app/prefs/simpledialog.h"
#include "fixturewordlists.h"
#include "windowprobe.h"

#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <memory>

using namespace keyloom;
using keyloom::test::findMenuEntry;
using keyloom::test::WindowProbe;

namespace {

// The part of the widget's screen open to windows; the placement functions take it as their
// bounds.
QRect availableArea(const QWidget &w)
{
    return w.screen()->availableGeometry();
}

/// Calls `act` once the next modal box is up, then takes it down with `answer`.
template <typename Act>
void whenModalBoxShows(QObject *context, Act act)
{
    // Polling is needed because the trigger that opens a modal box returns only once the box
    // closes; the timer is a child of context, so it goes with it if no box ever shows.
    auto *poll = new QTimer(context);
    QObject::connect(poll, &QTimer::timeout, context, [poll, act] {
        if (QWidget *box = QApplication::activeModalWidget()) {
            // Stopped and scheduled for deletion before act runs, so act runs once even if it
            // leaves another modal widget up.
            poll->stop();
            poll->deleteLater();
            act(box);
        }
    });
    poll->start(10);
}

/// The help dialog as the user finds it on the screen: the top-level window
/// of that title. The user moves and minimises it through the window system.
QWidget *helpWindowOnScreen()
{
    // Returns the first top-level widget with exactly this title, or null when there is none.
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->windowTitle() == QLatin1String("Keyloom Help"))
            return window;
    return nullptr;
}

} // namespace

class TestHelpDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void browserSize_data();
    void browserSize();
    void dialogSizesItsBrowserForItsScreen();
    void titleOnlyWhenGiven_data();
    void titleOnlyWhenGiven();
    void buttonsEndTheDialog_data();
    void buttonsEndTheDialog();

    void besideWindow_data();
    void besideWindow();
    void centred_data();
    void centred();
    void floorHalf_data();
    void floorHalf();

    void showBesideNoWindow();
    void helpPlacesBesideThenKeepsPlace();
    void helpRestoresMinimisedDialog();
    void firstStartRestoresMinimisedWindow();
    void aboutBox();

private:
    std::unique_ptr<MainWindow> makeWindow();
    static void showHelp(const MainWindow &w);

    keyloom::test::FixtureWordLists lists_;
};

void TestHelpDialogs::initTestCase()
{
    nameApplication();
}

// Settings are cleared first so that no saved position or state from an earlier test changes where
// the window or its help appear.
std::unique_ptr<MainWindow> TestHelpDialogs::makeWindow()
{
    QSettings().clear();
    return std::make_unique<MainWindow>();
}

void TestHelpDialogs::showHelp(const MainWindow &w)
{
    // Goes through the menu entry, as a user would.
    findMenuEntry(w, QStringLiteral("&Help"), QStringLiteral("&Help"))->trigger();
}

void TestHelpDialogs::browserSize_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("sw");
    QTest::addColumn<int>("sh");
    QTest::addColumn<QSize>("size");

    // The rows agree with: width is seven times the square root of the length rounded down, at
    // most a third of the screen width; height is 1.2 times the width rounded down, at most half
    // the screen height. E.g. 2500 gives 7 × 50 = 350 by 420.
    QTest::newRow("short page") << 2500 << 1440 << 875 << QSize(350, 420);
    // 40000 gives 7 × 200 = 1400, cut to 1440 / 3 = 480; then 480 × 1.2 = 576, cut to 875 / 2 =
    // 437.
    QTest::newRow("long page, wide screen") << 40000 << 1440 << 875 << QSize(480, 437);
    QTest::newRow("third of the width just under 400") << 40000 << 1000 << 875 << QSize(333, 399);
    QTest::newRow("default text") << 19 << 1440 << 875 << QSize(28, 33);
    QTest::newRow("empty text") << 0 << 1440 << 875 << QSize(0, 0);
    // The square root of 2499 rounds down to 49, so 343 by 411 rather than 350 by 420.
    QTest::newRow("length just below a square") << 2499 << 1440 << 875 << QSize(343, 411);
    // With no screen area both limits are zero.
    QTest::newRow("no screen area") << 2500 << 0 << 0 << QSize(0, 0);
}

void TestHelpDialogs::browserSize()
{
    QFETCH(int, length);
    QFETCH(int, sw);
    QFETCH(int, sh);
    QTEST(simpleDialogBrowserSize(length, sw, sh), "size");
}

void TestHelpDialogs::dialogSizesItsBrowserForItsScreen()
{
    // The markup adds seven characters, so the size is computed for 2500 characters, the markup's
    // length, not for the 2493 visible ones.
    const QString text = QStringLiteral("<p>") + QString(2493, QLatin1Char('a')) + QStringLiteral("</p>");
    SimpleDialog dialog(nullptr, QStringLiteral("T"), text);
    auto *browser = dialog.findChild<QTextBrowser *>();
    QVERIFY(browser);
    const QRect area = availableArea(dialog);
    // The minimum size follows the dialog's own screen area, not fixed numbers.
    QCOMPARE(browser->minimumSize(), simpleDialogBrowserSize(text.size(), area.width(), area.height()));
    QVERIFY(browser->isReadOnly());
    QVERIFY(browser->openExternalLinks());
    QCOMPARE(browser->autoFormatting(), QTextEdit::AutoAll);
    QCOMPARE(browser->toPlainText(), QString(2493, QLatin1Char('a')));
    // The browser comes first and the button box second; the public layout member must also be the
    // layout installed on the widget.
    QCOMPARE(dialog.layout->indexOf(browser), 0);
    QCOMPARE(dialog.layout->indexOf(dialog.buttonBox), 1);
    QCOMPARE(static_cast<QLayout *>(dialog.layout), dialog.QWidget::layout());
    QVERIFY(!dialog.isVisible());

    // A default-built dialog shows a fixed placeholder text.
    SimpleDialog plain;
    QCOMPARE(plain.findChild<QTextBrowser *>()->toPlainText(), QStringLiteral("Text not specified."));
}

void TestHelpDialogs::titleOnlyWhenGiven_data()
{
    QTest::addColumn<QString>("title");
    QTest::newRow("missing") << QString();
    QTest::newRow("empty") << QStringLiteral("");
    QTest::newRow("given") << QStringLiteral("Keyloom Help");
}

void TestHelpDialogs::titleOnlyWhenGiven()
{
    QFETCH(QString, title);
    QWidget parent;
    parent.setWindowTitle(QStringLiteral("parent"));
    SimpleDialog dialog(&parent, title);
    // A null or empty title leaves the window title empty; the dialog does not take the parent's
    // title.
    QCOMPARE(dialog.windowTitle(), title.isEmpty() ? QString() : title);
}

void TestHelpDialogs::buttonsEndTheDialog_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QDialogButtonBox::StandardButton>("pressed");
    QTest::addColumn<int>("result");

    QTest::newRow("OK alone") << false << QDialogButtonBox::Ok << int(QDialog::Accepted);
    QTest::newRow("OK beside Cancel") << true << QDialogButtonBox::Ok << int(QDialog::Accepted);
    QTest::newRow("Cancel") << true << QDialogButtonBox::Cancel << int(QDialog::Rejected);
}

void TestHelpDialogs::buttonsEndTheDialog()
{
    QFETCH(bool, cancel);
    QFETCH(QDialogButtonBox::StandardButton, pressed);
    SimpleDialog dialog(nullptr, QStringLiteral("T"), QStringLiteral("text"), cancel);
    // Cancel is there only when asked for; OK always is.
    QCOMPARE(dialog.buttonBox->standardButtons(),
             cancel ? QDialogButtonBox::Ok | QDialogButtonBox::Cancel : QDialogButtonBox::StandardButtons(QDialogButtonBox::Ok));
    // Queued with zero delay, so the click lands once exec's event loop runs; exec then returns
    // the result the button sets.
    QTimer::singleShot(0, &dialog, [&dialog, pressed] {
        QTest::mouseClick(dialog.buttonBox->button(pressed), Qt::LeftButton);
    });
    QTEST(dialog.exec(), "result");
}

void TestHelpDialogs::besideWindow_data()
{
    QTest::addColumn<QPoint>("windowPos");
    QTest::addColumn<QSize>("windowFrame");
    QTest::addColumn<QSize>("dialogFrame");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QPoint>("placed");

    // right() 1439, bottom() 899
    const QRect laptop(0, 25, 1440, 875);
    // right() 3359, bottom() 1079
    const QRect second(1440, 0, 1920, 1080);

    // The rows agree with: x is the window's x plus its frame width plus one when the dialog then
    // ends before right(), else the window's x minus the dialog width minus one, and never left of
    // the area. Here 100 + 300 + 1 = 401 and y = 100 + (400 - 300) / 2 = 150.
    QTest::newRow("right of the window") << QPoint(100, 100) << QSize(300, 400) << QSize(200, 300) << laptop
                                         << QPoint(401, 150);
    // No room on the right, so 1000 - 200 - 1 = 799.
    QTest::newRow("near the right edge: left of the window")
        << QPoint(1000, 100) << QSize(300, 400) << QSize(200, 300) << laptop << QPoint(799, 150);
    // 500 + 538 + 1 = 1039 and 1039 + 400 = 1439 equals right(), which counts as no room, so x is
    // 500 - 400 - 1 = 99; one column narrower, 1038 + 400 = 1438 fits.
    QTest::newRow("reaching right() counts as no room")
        << QPoint(500, 100) << QSize(538, 400) << QSize(400, 300) << laptop << QPoint(99, 150);
    QTest::newRow("one column short of right() fits")
        << QPoint(500, 100) << QSize(537, 400) << QSize(400, 300) << laptop << QPoint(1038, 150);
    // The right side would end past right(), and the left gives 100 - 400 - 1 = -301, before the
    // area's left edge 0.
    QTest::newRow("no room on either side: over the window at the left edge")
        << QPoint(100, 100) << QSize(1300, 400) << QSize(400, 300) << laptop << QPoint(0, 150);
    // y is 200 + floorHalf(400 - 405) = 200 - 3 = 197.
    QTest::newRow("taller dialog starts above by the larger half")
        << QPoint(100, 200) << QSize(300, 400) << QSize(200, 405) << laptop << QPoint(401, 197);
    // 25 + floorHalf(100 - 300) = -75 is raised to the area's top, 25.
    QTest::newRow("kept below the area's top")
        << QPoint(100, 25) << QSize(300, 100) << QSize(200, 300) << laptop << QPoint(401, 25);
    // y is 700 - 50 = 650, and 650 + 300 passes bottom() 899, so y becomes 899 - 300 = 599.
    QTest::newRow("frame would pass bottom(): ends on the row above it")
        << QPoint(100, 700) << QSize(300, 200) << QSize(200, 300) << laptop << QPoint(401, 599);
    // 649 - 49 = 600, and 600 + 298 = 898 stays short of bottom().
    QTest::newRow("frame ending two rows above bottom() stays")
        << QPoint(100, 649) << QSize(300, 200) << QSize(200, 298) << laptop << QPoint(401, 600);
    // 651 - 49 = 602, and 602 + 298 = 900 passes bottom(), so y is 899 - 298 = 601.
    QTest::newRow("frame reaching bottom() ends on the row above it")
        << QPoint(100, 651) << QSize(300, 200) << QSize(200, 298) << laptop << QPoint(401, 601);
    // 100 - 300 = -200 is first raised to the top, 25; 25 + 1000 then passes bottom(), giving 899
    // - 1000 = -101, so the bottom rule wins.
    QTest::newRow("dialog taller than the area: top above the area")
        << QPoint(100, 100) << QSize(300, 400) << QSize(200, 1000) << laptop << QPoint(401, -101);
    QTest::newRow("second screen") << QPoint(1500, 100) << QSize(300, 400) << QSize(200, 300) << second
                                   << QPoint(1801, 150);
    // 1450 + 1750 + 1 leaves no room on the right, and 1450 - 200 - 1 = 1249 lies left of the
    // screen's edge 1440.
    QTest::newRow("second screen, no room: its left edge")
        << QPoint(1450, 100) << QSize(1750, 400) << QSize(200, 300) << second << QPoint(1440, 150);
}

void TestHelpDialogs::besideWindow()
{
    QFETCH(QPoint, windowPos);
    QFETCH(QSize, windowFrame);
    QFETCH(QSize, dialogFrame);
    QFETCH(QRect, area);
    QTEST(besideWindowPosition(windowPos, windowFrame, dialogFrame, area), "placed");
}

void TestHelpDialogs::centred_data()
{
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QPoint>("placed");

    const QRect laptop(0, 25, 1440, 875);
    // The rows agree with halves measured from the origin, not from the area's corner: x = (1440 -
    // 290) / 2 = 575 and y = (875 - 400) / 2 = 237, though the area starts at y 25.
    QTest::newRow("centred from the origin") << QSize(290, 400) << laptop << QPoint(575, 237);
    // (1440 - 1500) / 2 = -30, and -30 + 1500 passes right(), so x is set to 100.
    QTest::newRow("too wide: x 100") << QSize(1500, 400) << laptop << QPoint(100, 237);
    // (875 - 940) / 2 = -32, and -32 + 940 passes bottom() 899, so y is set to 100.
    QTest::newRow("too tall: y 100") << QSize(290, 940) << laptop << QPoint(575, 100);
    // (875 - 900) / 2 = -12, and -12 + 900 = 888 stays short of bottom(), so y is only raised to
    // the top, 25.
    QTest::newRow("a little too tall: only kept below the top") << QSize(290, 900) << laptop << QPoint(575, 25);
    // y is set to 100 for being too tall, then raised to the area's top, 150.
    QTest::newRow("too tall, area top below 100") << QSize(290, 1200) << QRect(0, 150, 1440, 875)
                                                  << QPoint(575, 150);
    // (1000 - 998) / 2 = 1, and 1 + 998 = 999 equals right(), which counts as too wide; y is (800
    // - 400) / 2 = 200.
    QTest::newRow("reaching right() counts as too wide") << QSize(998, 400) << QRect(0, 0, 1000, 800)
                                                         << QPoint(100, 200);
    QTest::newRow("one column short of right() fits") << QSize(997, 400) << QRect(0, 0, 1000, 800)
                                                      << QPoint(1, 200);
    // (1920 - 400) / 2 = 760 lies left of the screen's edge, so x is raised to 1440; y is (1080 -
    // 300) / 2 = 390.
    QTest::newRow("second screen: at its left edge") << QSize(400, 300) << QRect(1440, 0, 1920, 1080)
                                                     << QPoint(1440, 390);
}

void TestHelpDialogs::centred()
{
    QFETCH(QSize, window);
    QFETCH(QRect, area);
    QTEST(centredPosition(window, area), "placed");
}

void TestHelpDialogs::floorHalf_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("half");
    // Halving rounds toward minus infinity, not toward zero: -5 gives -3, where integer division
    // gives -2.
    QTest::newRow("-5") << -5 << -3;
    QTest::newRow("-4") << -4 << -2;
    QTest::newRow("-1") << -1 << -1;
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("5") << 5 << 2;
}

void TestHelpDialogs::floorHalf()
{
    QFETCH(int, value);
    QTEST(keyloom::floorHalf(value), "half");
}

void TestHelpDialogs::showBesideNoWindow()
{
    SimpleDialog dialog;
    // With no window to stand beside, the dialog is shown at (100, 100).
    dialog.show_beside_window(nullptr);
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.pos(), QPoint(100, 100));
}

void TestHelpDialogs::helpPlacesBesideThenKeepsPlace()
{
    const auto w = makeWindow();
    w->showNormal();
    w->move(40, 60);
    showHelp(*w);
    const SimpleDialog *dialog = WindowProbe(*w).help_dialog();
    QVERIFY(dialog->isVisible());
    // Computed with the same function from the window's geometry at the moment Help was chosen.
    const QPoint beside = besideWindowPosition(w->pos(), w->frameGeometry().size(),
                                               dialog->frameGeometry().size(), availableArea(*w));
    QCOMPARE(dialog->pos(), beside);

    // Moving the window and asking again while the dialog is up leaves the dialog where it was.
    w->move(10, 20);
    showHelp(*w);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->pos(), beside);

    // OK only hides the dialog; the next Help places it afresh.
    QTest::mouseClick(dialog->buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
    QVERIFY(!dialog->isVisible());
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    showHelp(*w);
    QVERIFY(dialog->isVisible());
    // Once hidden, the dialog is placed again from the window's new place, (10, 20), so it lands
    // elsewhere than the first time.
    QCOMPARE(dialog->pos(), besideWindowPosition(w->pos(), w->frameGeometry().size(),
                                                 dialog->frameGeometry().size(), availableArea(*w)));
    QVERIFY(dialog->pos() != beside);
}

void TestHelpDialogs::helpRestoresMinimisedDialog()
{
    const auto w = makeWindow();
    w->showNormal();
    showHelp(*w);
    // Found by title among the top-level widgets, then checked to be the window's own help dialog.
    QWidget *dialog = helpWindowOnScreen();
    QCOMPARE(dialog, static_cast<const QWidget *>(WindowProbe(*w).help_dialog()));
    dialog->move(30, 30);
    const QPoint kept = dialog->pos();
    // Help must bring the dialog back at the place the user moved it to, not put it beside the
    // window again.
    dialog->showMinimized();
    QVERIFY(dialog->isMinimized());
    showHelp(*w);
    QVERIFY(!dialog->isMinimized());
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->pos(), kept);
}

// A first start centres the window even when it came up minimised.
void TestHelpDialogs::firstStartRestoresMinimisedWindow()
{
    const auto w = makeWindow();
    w->showMinimized();
    QVERIFY(w->isMinimized());
    w->first_start();
    QVERIFY(!w->isMinimized());
    QVERIFY(w->isVisible());
    // Centred by the same function, from the window's size and its screen's area.
    QCOMPARE(w->pos(), centredPosition(w->size(), availableArea(*w)));
}

void TestHelpDialogs::aboutBox()
{
    const auto w = makeWindow();
    w->showNormal();
    // Filled in by the callback while the About box is up and compared once the trigger returns.
    QString title;
    QString text;
    QWidget *parent = nullptr;
    // Armed before the trigger, because the About box is modal: the trigger returns only after the
    // callback closes it.
    whenModalBoxShows(this, [&](QWidget *box) {
        title = box->windowTitle();
        // Text and parent are read only from a QMessageBox; any other box leaves them empty and
        // null, and the checks fail.
        if (auto *message = qobject_cast<QMessageBox *>(box)) {
            text = message->text();
            parent = message->parentWidget();
        }
        box->close();
    });
    findMenuEntry(*w, QStringLiteral("&Help"), QStringLiteral("&About Keyloom"))->trigger();
    QCOMPARE(title, QStringLiteral("About Keyloom v9.32"));
    QCOMPARE(text, _about_text());
    QCOMPARE(parent, static_cast<QWidget *>(w.get()));
}

KEYLOOM_TEST_MAIN(TestHelpDialogs)
#include "tst_helpdialogs.moc"
