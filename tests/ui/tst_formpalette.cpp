/*
 * Checks the palette that the main-window form puts on its window. An odd marker palette is
 * installed as the application palette before the form is built, so any colour role the form
 * leaves unset shows up as that marker brush. The tests then compare each role of each colour
 * group with a table of expected brushes, check that every role is set, and check that the window
 * is the only widget with its own palette while the central widget and all others inherit it. The
 * earlier application palette is put back when the run ends.
 */
#include "testmain.h"

#include "ui/ui_mainwindow.h"

#include <QMetaEnum>

// All tests share one window, built after the marker palette is installed.
class TestFormPalette : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void windowBrush_data();
    void windowBrush();
    void everyRoleOfEveryGroupIsSet();
    void centralWidgetFollowsWindow();
    void noOtherWidgetHasItsOwnPalette();

private:
    // The application palette from before the run, restored in cleanupTestCase so the rest of the
    // program does not keep the marker palette.
    QPalette appPaletteBefore_;
    QMainWindow window_;
    // Value-initialised so every member pointer stays null until setupUi fills it.
    Ui_MainWindow ui_{};
};

void TestFormPalette::initTestCase()
{
    // A garish application palette shows any role the form fails to set.
    appPaletteBefore_ = QApplication::palette();
    QPalette garish;
    // Every role of every group gets the same dotted near-black brush, and its Dense4Pattern style
    // is the marker that everyRoleOfEveryGroupIsSet looks for.
    for (int g = 0; g < QPalette::NColorGroups; ++g) {
        for (int r = 0; r < QPalette::NColorRoles; ++r) {
            garish.setBrush(QPalette::ColorGroup(g), QPalette::ColorRole(r),
                            QBrush(QColor(1, 2, 3), Qt::Dense4Pattern));
        }
    }
    // Installed before setupUi, so any role the form does not set resolves to the marker brush.
    QApplication::setPalette(garish);
    ui_.setupUi(&window_);
}

void TestFormPalette::cleanupTestCase()
{
    QApplication::setPalette(appPaletteBefore_);
}

void TestFormPalette::windowBrush_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<QByteArray>("roleName");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<Qt::BrushStyle>("style");

    struct Cell
    {
        QColor color;
        Qt::BrushStyle style;
    };
    const auto solid = [](int r, int g, int b, int a) { return Cell{QColor(r, g, b, a), Qt::SolidPattern}; };
    // PlaceholderText in the inactive and disabled groups is expected to have no brush at all,
    // with half-transparent black as its colour.
    const Cell hidden{QColor(0, 0, 0, 128), Qt::NoBrush};

    // Roles are named by string rather than by enum, so a role that this Qt lacks still compiles
    // and is skipped at run time.
    const struct
    {
        const char *role;
        Cell active, inactive, disabled;
    } table[] = {
        {"WindowText", solid(0, 0, 0, 216), solid(0, 0, 0, 216), solid(0, 0, 0, 193)},
        {"Button", solid(246, 246, 246, 255), solid(246, 246, 246, 255), solid(246, 246, 246, 255)},
        {"Light", solid(255, 255, 255, 255), solid(255, 255, 255, 255), solid(255, 255, 255, 255)},
        {"Midlight", solid(250, 250, 250, 255), solid(250, 250, 250, 255), solid(250, 250, 250, 255)},
        {"Dark", solid(191, 191, 191, 255), solid(191, 191, 191, 255), solid(191, 191, 191, 255)},
        {"Mid", solid(176, 176, 176, 255), solid(176, 176, 176, 255), solid(176, 176, 176, 255)},
        {"Text", solid(0, 0, 0, 216), solid(0, 0, 0, 216), solid(0, 0, 0, 193)},
        {"BrightText", solid(255, 255, 255, 255), solid(255, 255, 255, 255), solid(255, 255, 255, 255)},
        {"ButtonText", solid(0, 0, 0, 255), solid(0, 0, 0, 255), solid(154, 154, 154, 255)},
        {"Base", solid(255, 255, 255, 255), solid(255, 255, 255, 255), solid(213, 210, 201, 255)},
        {"Window", solid(213, 210, 201, 255), solid(246, 246, 246, 255), solid(213, 210, 201, 255)},
        {"Shadow", solid(0, 0, 0, 255), solid(0, 0, 0, 255), solid(0, 0, 0, 255)},
        {"Highlight", solid(164, 184, 241, 255), solid(212, 212, 212, 255), solid(212, 212, 212, 255)},
        {"HighlightedText", solid(0, 0, 0, 216), solid(0, 0, 0, 216), solid(0, 0, 0, 193)},
        {"Link", solid(9, 79, 209, 255), solid(0, 0, 255, 255), solid(0, 0, 255, 255)},
        {"LinkVisited", solid(255, 0, 255, 255), solid(255, 0, 255, 255), solid(255, 0, 255, 255)},
        {"AlternateBase", solid(250, 250, 250, 255), solid(250, 250, 250, 255), solid(250, 250, 250, 255)},
        {"ToolTipBase", solid(255, 255, 255, 255), solid(255, 255, 255, 255), solid(255, 255, 255, 255)},
        {"ToolTipText", solid(0, 0, 0, 255), solid(0, 0, 0, 255), solid(0, 0, 0, 255)},
        {"PlaceholderText", solid(0, 0, 0, 255), hidden, hidden},
        {"Accent", solid(0, 36, 213, 255), solid(0, 36, 213, 255), solid(0, 36, 213, 255)},
    };

    const struct
    {
        QPalette::ColorGroup group;
        const char *name;
    } groups[] = {{QPalette::Active, "Active"}, {QPalette::Inactive, "Inactive"}, {QPalette::Disabled, "Disabled"}};

    // Yields three rows per table entry, 63 in all, each named group/role, such as Disabled/Base,
    // and each holding the cell from that group's column.
    for (const auto &g : groups) {
        for (const auto &row : table) {
            const Cell &cell = g.group == QPalette::Active     ? row.active
                               : g.group == QPalette::Inactive ? row.inactive
                                                               : row.disabled;
            QTest::addRow("%s/%s", g.name, row.role)
                << int(g.group) << QByteArray(row.role) << cell.color << cell.style;
        }
    }
}

void TestFormPalette::windowBrush()
{
    QFETCH(int, group);
    QFETCH(QByteArray, roleName);
    QFETCH(QColor, color);
    QFETCH(Qt::BrushStyle, style);

    bool known = false;
    // Turns the role name back into its enum value; known stays false when this Qt's ColorRole has
    // no such key.
    const int role = QMetaEnum::fromType<QPalette::ColorRole>().keyToValue(roleName.constData(), &known);
    if (!known)
        QSKIP("This Qt has no such colour role");

    const QBrush brush = window_.palette().brush(QPalette::ColorGroup(group), QPalette::ColorRole(role));
    QCOMPARE(brush.color(), color);
    QCOMPARE(brush.style(), style);
}

void TestFormPalette::everyRoleOfEveryGroupIsSet()
{
    const QPalette palette = window_.palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (int r = 0; r < QPalette::NColorRoles; ++r) {
            if (r == QPalette::NoRole)
                continue;
            // A role the form sets reports its brush as set, and the style check rules out a role
            // that only came through from the marker palette.
            QVERIFY2(palette.isBrushSet(group, QPalette::ColorRole(r)),
                     qPrintable(QStringLiteral("group %1 role %2").arg(group).arg(r)));
            QVERIFY(palette.brush(group, QPalette::ColorRole(r)).style() != Qt::Dense4Pattern);
        }
    }
}

void TestFormPalette::centralWidgetFollowsWindow()
{
    QWidget *central = ui_.centralwidget;
    // A zero resolve mask means the central widget sets no role of its own; with WA_SetPalette
    // also clear, all of its colours come from the window.
    QCOMPARE(central->palette().resolveMask(), QPalette::ResolveMask(0));
    QVERIFY(!central->testAttribute(Qt::WA_SetPalette));

    const QPalette own = window_.palette();
    const QPalette inherited = central->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (int r = 0; r < QPalette::NColorRoles; ++r) {
            if (r == QPalette::NoRole)
                continue;
            const auto role = QPalette::ColorRole(r);
            // Each inherited brush must match the window's exactly, in colour and in pattern.
            QCOMPARE(inherited.brush(group, role), own.brush(group, role));
        }
    }
}

void TestFormPalette::noOtherWidgetHasItsOwnPalette()
{
    // findChildren searches all descendants, not only direct children, so the widgets in layouts,
    // the menu bar and the status bar are all checked.
    const QList<QWidget *> widgets = window_.findChildren<QWidget *>();
    QVERIFY(!widgets.isEmpty());
    for (const QWidget *w : widgets)
        QVERIFY2(!w->testAttribute(Qt::WA_SetPalette), qPrintable(w->objectName()));
    // The window must hold the palette itself, because every other widget takes its colours from
    // it.
    QVERIFY(window_.testAttribute(Qt::WA_SetPalette));
}

// Runs the tests with a temporary home folder and, unless another platform is set, the offscreen
// platform.
KEYLOOM_TEST_MAIN(TestFormPalette)
#include "tst_formpalette.moc"
