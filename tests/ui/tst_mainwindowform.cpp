/*
 * Checks what the generated form builds when its setupUi is applied to a plain QMainWindow. It
 * covers which members the form has and in what order, and for each object its parent, layout
 * slot, class, stretch, size policy, cursor and property values. It also checks which texts go
 * through translation under the MainWindow context, and how the number box keeps its history. One
 * shared window is built in initTestCase and looked up by object name through object(). Tests that
 * need a window built another way, under a translator or with a preset name, build their own. Most
 * checks are data-driven, with one row per object and property.
 */
#include "testmain.h"

#include "ui/ui_mainwindow.h"

#include <QLineEdit>
#include <QTranslator>

#include <cstddef>
#include <iterator>

namespace {

// Answers every lookup with the source text in brackets, so a test can see
// which texts went through translation and under which context.
class BracketingTranslator : public QTranslator
{
public:
    // One call to translate: the context, the untranslated text, and whether a disambiguation
    // string came with it.
    struct Lookup
    {
        QByteArray context;
        QString source;
        bool hasDisambiguation;
    };

    // Records the lookup and answers with the source text in brackets, so a translated text reads,
    // for example, [Go]; the plural count is ignored.
    QString translate(const char *context, const char *sourceText, const char *disambiguation,
                      int) const override
    {
        lookups.push_back({QByteArray(context), QString::fromUtf8(sourceText), disambiguation != nullptr});
        return QLatin1Char('[') + QString::fromUtf8(sourceText) + QLatin1Char(']');
    }

    // Reports itself as holding translations, since it answers every lookup without loading a
    // file.
    bool isEmpty() const override { return false; }

    // Mutable because translate is const; lookups are kept in call order, which
    // textsPassThroughTranslation compares with the form's own order.
    mutable QVector<Lookup> lookups;
};

// Tooltips that span lines or appear in more than one table are kept here once, so the tables and
// the translation check use the same text.
const QString kListTip = QStringLiteral("Phone numbers with inserted words show\nup here.");
const QString kAddLettersTip = QStringLiteral(
    "Allows up to two extra letters to be added at the end\n"
    "of each result automatically. Two letters is slow.");
const QString kLargeDictTip = QStringLiteral(
    "Use a large dictionary (500,000 words) if checked,\nelse use a 122,000 word dictionary.");

} // namespace

// Holds one window built from the form, shared by every test that does not build its own.
class TestMainWindowForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void fieldsAreTheNamedObjects();
    void fieldsInFormOrder();
    void widgetTree_data();
    void widgetTree();
    void layoutStretches_data();
    void layoutStretches();
    void creationOrder();
    void windowParts();
    void settings_data();
    void settings();
    void sizePolicies_data();
    void sizePolicies();
    void spacer();
    void cursors();
    void texts_data();
    void texts();
    void textsPassThroughTranslation();
    void windowObjectName_data();
    void windowObjectName();
    void historyHoldsTwentyNewestFirst();

private:
    QObject *object(const QString &name);

    QMainWindow window_;
    // Value-initialised so every member starts null, which lets fieldsAreTheNamedObjects notice a
    // member that setupUi never set.
    Ui_MainWindow ui_{};
};

void TestMainWindowForm::initTestCase()
{
    ui_.setupUi(&window_);
}

QObject *TestMainWindowForm::object(const QString &name)
{
    // findChild only searches descendants, so the window's own name is matched here; any other
    // name that is not found gives null.
    if (name == QLatin1String("MainWindow"))
        return &window_;
    return window_.findChild<QObject *>(name);
}

void TestMainWindowForm::fieldsAreTheNamedObjects()
{
    // Each member must point at an object of its own name, and that name must occur only once
    // among the descendants, so the name lookups in the other tests cannot reach a different
    // object.
    const QList<QPair<const char *, QObject *>> fields = {
        {"centralwidget", ui_.centralwidget},         {"verticalLayout", ui_.verticalLayout},
        {"comboBox", ui_.comboBox},                   {"listWidget", ui_.listWidget},
        {"horizontalLayout", ui_.horizontalLayout},   {"minLengthLabel", ui_.minLengthLabel},
        {"minWordLenSpinBox", ui_.minWordLenSpinBox}, {"horizontalLayout_2", ui_.horizontalLayout_2},
        {"addLettersLabel", ui_.addLettersLabel},     {"addLettersSpinBox", ui_.addLettersSpinBox},
        {"checkBoxWordsOnly", ui_.checkBoxWordsOnly}, {"checkBoxLargeDict", ui_.checkBoxLargeDict},
        {"horizontalLayout_3", ui_.horizontalLayout_3}, {"helpButton", ui_.helpButton},
        {"goButton", ui_.goButton},                   {"menubar", ui_.menubar},
        {"statusbar", ui_.statusbar},
    };
    for (const auto &field : fields) {
        QVERIFY2(field.second, field.first);
        QCOMPARE(field.second->objectName(), QString::fromLatin1(field.first));
        QCOMPARE(window_.findChildren<QObject *>(QString::fromLatin1(field.first)).size(), 1);
    }
    // horizontalSpacer is a QSpacerItem, not a QObject, so it has no name to compare and only
    // needs to exist.
    QVERIFY(ui_.horizontalSpacer);
}

void TestMainWindowForm::fieldsInFormOrder()
{
    // Offsets must run 0, 1, 2 and so on, one pointer apart, and the size must equal the pointer
    // count. So the struct holds exactly these 18 members in this order, with nothing between or
    // after them; with 8-byte pointers, goButton, the 16th, sits at offset 120.
    const size_t offsets[] = {
        offsetof(Ui_MainWindow, centralwidget),      offsetof(Ui_MainWindow, verticalLayout),
        offsetof(Ui_MainWindow, comboBox),           offsetof(Ui_MainWindow, listWidget),
        offsetof(Ui_MainWindow, horizontalLayout),   offsetof(Ui_MainWindow, minLengthLabel),
        offsetof(Ui_MainWindow, minWordLenSpinBox),  offsetof(Ui_MainWindow, horizontalLayout_2),
        offsetof(Ui_MainWindow, addLettersLabel),    offsetof(Ui_MainWindow, addLettersSpinBox),
        offsetof(Ui_MainWindow, checkBoxWordsOnly),  offsetof(Ui_MainWindow, checkBoxLargeDict),
        offsetof(Ui_MainWindow, horizontalLayout_3), offsetof(Ui_MainWindow, helpButton),
        offsetof(Ui_MainWindow, horizontalSpacer),   offsetof(Ui_MainWindow, goButton),
        offsetof(Ui_MainWindow, menubar),            offsetof(Ui_MainWindow, statusbar),
    };
    for (size_t i = 0; i < std::size(offsets); ++i)
        QCOMPARE(offsets[i], i * sizeof(void *));
    QCOMPARE(sizeof(Ui_MainWindow), std::size(offsets) * sizeof(void *));
}

void TestMainWindowForm::widgetTree_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("className");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("index");

    // Adds a row named after the object; an empty layout with index -1 marks an object placed
    // straight in the window rather than in a layout slot.
    const auto row = [](const char *name, const char *cls, const char *parent, const char *layout,
                        int index) {
        QTest::newRow(name) << QString::fromLatin1(name) << QByteArray(cls) << QString::fromLatin1(parent)
                            << QString::fromLatin1(layout) << index;
    };
    row("centralwidget", "QWidget", "MainWindow", "", -1);
    row("verticalLayout", "QVBoxLayout", "centralwidget", "", -1);
    row("comboBox", "QComboBox", "centralwidget", "verticalLayout", 0);
    row("listWidget", "QListWidget", "centralwidget", "verticalLayout", 1);
    // A layout added with addLayout ends up a child of the layout that holds it.
    row("horizontalLayout", "QHBoxLayout", "verticalLayout", "verticalLayout", 2);
    // Widgets in a nested layout are still children of centralwidget, the widget the layouts
    // manage, not of the layout that holds them.
    row("minLengthLabel", "QLabel", "centralwidget", "horizontalLayout", 0);
    row("minWordLenSpinBox", "QSpinBox", "centralwidget", "horizontalLayout", 1);
    row("horizontalLayout_2", "QHBoxLayout", "verticalLayout", "verticalLayout", 3);
    row("addLettersLabel", "QLabel", "centralwidget", "horizontalLayout_2", 0);
    row("addLettersSpinBox", "QSpinBox", "centralwidget", "horizontalLayout_2", 1);
    row("checkBoxWordsOnly", "QCheckBox", "centralwidget", "verticalLayout", 4);
    row("checkBoxLargeDict", "QCheckBox", "centralwidget", "verticalLayout", 5);
    row("horizontalLayout_3", "QHBoxLayout", "verticalLayout", "verticalLayout", 6);
    row("helpButton", "QPushButton", "centralwidget", "horizontalLayout_3", 0);
    // Index 2 because the spacer between the two buttons takes index 1.
    row("goButton", "QPushButton", "centralwidget", "horizontalLayout_3", 2);
    row("menubar", "QMenuBar", "MainWindow", "", -1);
    row("statusbar", "QStatusBar", "MainWindow", "", -1);
}

void TestMainWindowForm::widgetTree()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, className);
    QFETCH(QString, parent);
    QFETCH(QString, layout);
    QFETCH(int, index);

    QObject *obj = object(name);
    QVERIFY(obj);
    // Compares the exact class name, so a subclass in place of the expected class fails.
    QCOMPARE(QByteArray(obj->metaObject()->className()), className);
    QVERIFY(obj->parent());
    QCOMPARE(obj->parent(), object(parent));
    if (layout.isEmpty())
        return;

    auto *holder = qobject_cast<QLayout *>(object(layout));
    QVERIFY(holder);
    QLayoutItem *item = holder->itemAt(index);
    QVERIFY(item);
    // A layout item holds either a widget or a layout, and whichever matches the object's kind
    // must be this very object.
    if (auto *w = qobject_cast<QWidget *>(obj))
        QCOMPARE(item->widget(), w);
    else
        QCOMPARE(item->layout(), qobject_cast<QLayout *>(obj));
}

void TestMainWindowForm::layoutStretches_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QList<int>>("stretches");

    // Stretch factors per item in slot order; verticalLayout must hold exactly seven items, none
    // of them stretched.
    QTest::newRow("verticalLayout") << "verticalLayout" << QList<int>{0, 0, 0, 0, 0, 0, 0};
    QTest::newRow("horizontalLayout") << "horizontalLayout" << QList<int>{6, 0};
    QTest::newRow("horizontalLayout_2") << "horizontalLayout_2" << QList<int>{6, 1};
    QTest::newRow("horizontalLayout_3") << "horizontalLayout_3" << QList<int>{0, 0, 0};
}

void TestMainWindowForm::layoutStretches()
{
    QFETCH(QString, name);
    QFETCH(QList<int>, stretches);

    auto *box = qobject_cast<QBoxLayout *>(object(name));
    QVERIFY(box);
    // Comparing the count first catches surplus or missing items before stretch is read slot by
    // slot.
    QCOMPARE(box->count(), stretches.size());
    for (int i = 0; i < stretches.size(); ++i)
        QCOMPARE(box->stretch(i), stretches.at(i));
}

void TestMainWindowForm::creationOrder()
{
    QStringList widgets;
    // children() lists objects in the order they became children, which here is the order the form
    // created the widgets; the isWidgetType filter leaves out layouts.
    for (QObject *child : ui_.centralwidget->children()) {
        if (child->isWidgetType())
            widgets << child->objectName();
    }
    const QStringList expected = {"comboBox",          "listWidget",        "minLengthLabel",
                                  "minWordLenSpinBox", "addLettersLabel",   "addLettersSpinBox",
                                  "checkBoxWordsOnly", "checkBoxLargeDict", "helpButton",
                                  "goButton"};
    QCOMPARE(widgets, expected);

    // The window has other children as well, so only the relative order of these three is checked.
    const QObjectList top = window_.children();
    QVERIFY(top.indexOf(ui_.centralwidget) < top.indexOf(ui_.menubar));
    QVERIFY(top.indexOf(ui_.menubar) < top.indexOf(ui_.statusbar));
}

void TestMainWindowForm::windowParts()
{
    QCOMPARE(window_.centralWidget(), ui_.centralwidget);
    QCOMPARE(ui_.centralwidget->layout(), ui_.verticalLayout);
    QCOMPARE(window_.menuBar(), ui_.menubar);
    QCOMPARE(window_.statusBar(), ui_.statusbar);
    // The form defines no menus, so the menu bar starts with no actions.
    QVERIFY(ui_.menubar->actions().isEmpty());
}

void TestMainWindowForm::settings_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("expected");

    const auto row = [](const char *name, const char *property, const QVariant &expected) {
        QTest::addRow("%s.%s", name, property)
            << QString::fromLatin1(name) << QByteArray(property) << expected;
    };
    // The largest widget size Qt allows, which it treats as no limit.
    const QSize unbounded(16777215, 16777215);

    row("MainWindow", "enabled", true);
    row("MainWindow", "size", QSize(280, 461));
    row("MainWindow", "minimumSize", QSize(0, 0));
    row("MainWindow", "maximumSize", unbounded);
    row("MainWindow", "baseSize", QSize(0, 0));
    row("MainWindow", "mouseTracking", false);
    row("MainWindow", "animated", false);

    row("centralwidget", "enabled", true);

    row("comboBox", "editable", true);
    row("comboBox", "maxVisibleItems", 20);
    row("comboBox", "maxCount", 20);
    // Enum values are wrapped with fromValue so the expected variant keeps its enum type.
    row("comboBox", "insertPolicy", QVariant::fromValue(QComboBox::InsertAtTop));
    row("comboBox", "count", 0);
    row("comboBox", "currentText", QString());

    row("listWidget", "contextMenuPolicy", QVariant::fromValue(Qt::NoContextMenu));
    row("listWidget", "lineWidth", 1);
    row("listWidget", "midLineWidth", 0);
    row("listWidget", "selectionMode", QVariant::fromValue(QAbstractItemView::ExtendedSelection));
    row("listWidget", "resizeMode", QVariant::fromValue(QListView::Fixed));
    row("listWidget", "sortingEnabled", false);
    row("listWidget", "count", 0);

    // Labels are right-aligned, so their text sits next to the spin box that follows each one in
    // its row.
    const Qt::Alignment labelAlignment = Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter;
    row("minLengthLabel", "alignment", QVariant::fromValue(labelAlignment));
    row("addLettersLabel", "alignment", QVariant::fromValue(labelAlignment));

    row("minWordLenSpinBox", "readOnly", false);
    row("minWordLenSpinBox", "minimum", 2);
    row("minWordLenSpinBox", "maximum", 99);
    row("minWordLenSpinBox", "value", 3);

    row("addLettersSpinBox", "maximumSize", unbounded);
    row("addLettersSpinBox", "layoutDirection", QVariant::fromValue(Qt::LeftToRight));
    row("addLettersSpinBox", "alignment",
        QVariant::fromValue(Qt::Alignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignVCenter)));
    row("addLettersSpinBox", "minimum", 0);
    row("addLettersSpinBox", "maximum", 2);
    row("addLettersSpinBox", "value", 0);
    row("addLettersSpinBox", "prefix", QString());

    row("checkBoxWordsOnly", "checked", false);
    row("checkBoxLargeDict", "checked", false);

    row("helpButton", "autoDefault", false);

    row("menubar", "geometry", QRect(0, 0, 280, 30));
    row("statusbar", "enabled", true);
}

void TestMainWindowForm::settings()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, property);
    QFETCH(QVariant, expected);

    QObject *obj = object(name);
    QVERIFY(obj);
    // An unknown property name gives an invalid QVariant, so this check reports a misspelt name
    // rather than a confusing mismatch of values.
    const QVariant actual = obj->property(property.constData());
    QVERIFY2(actual.isValid(), property.constData());
    QCOMPARE(actual, expected);
}

void TestMainWindowForm::sizePolicies_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSizePolicy::Policy>("horizontal");
    QTest::addColumn<QSizePolicy::Policy>("vertical");
    QTest::addColumn<bool>("heightForWidth");

    // The height-for-width flag comes from a default-made widget of the same class, so the form
    // must leave that flag at the class default.
    QTest::newRow("centralwidget") << "centralwidget" << QSizePolicy::MinimumExpanding
                                   << QSizePolicy::MinimumExpanding
                                   << QWidget().sizePolicy().hasHeightForWidth();
    QTest::newRow("listWidget") << "listWidget" << QSizePolicy::Expanding << QSizePolicy::Expanding
                                << QListWidget().sizePolicy().hasHeightForWidth();
    QTest::newRow("minLengthLabel") << "minLengthLabel" << QSizePolicy::Preferred << QSizePolicy::Fixed
                                    << QLabel().sizePolicy().hasHeightForWidth();
    QTest::newRow("addLettersLabel") << "addLettersLabel" << QSizePolicy::Preferred
                                     << QSizePolicy::Fixed << QLabel().sizePolicy().hasHeightForWidth();
    QTest::newRow("addLettersSpinBox") << "addLettersSpinBox" << QSizePolicy::Minimum
                                       << QSizePolicy::Fixed
                                       << QSpinBox().sizePolicy().hasHeightForWidth();
    QTest::newRow("helpButton") << "helpButton" << QSizePolicy::Fixed << QSizePolicy::Fixed
                                << QPushButton().sizePolicy().hasHeightForWidth();
    QTest::newRow("goButton") << "goButton" << QSizePolicy::Fixed << QSizePolicy::Fixed
                              << QPushButton().sizePolicy().hasHeightForWidth();
}

void TestMainWindowForm::sizePolicies()
{
    QFETCH(QString, name);
    QFETCH(QSizePolicy::Policy, horizontal);
    QFETCH(QSizePolicy::Policy, vertical);
    QFETCH(bool, heightForWidth);

    auto *w = qobject_cast<QWidget *>(object(name));
    QVERIFY(w);
    const QSizePolicy policy = w->sizePolicy();
    QCOMPARE(policy.horizontalPolicy(), horizontal);
    QCOMPARE(policy.verticalPolicy(), vertical);
    // Every listed widget must also keep both stretch factors at zero.
    QCOMPARE(policy.horizontalStretch(), 0);
    QCOMPARE(policy.verticalStretch(), 0);
    QCOMPARE(policy.hasHeightForWidth(), heightForWidth);
}

void TestMainWindowForm::spacer()
{
    // Slot 1 of the button row, between helpButton and goButton.
    QSpacerItem *spacer = ui_.horizontalLayout_3->itemAt(1)->spacerItem();
    QCOMPARE(spacer, ui_.horizontalSpacer);
    QCOMPARE(spacer->sizeHint(), QSize(40, 20));
    // All stretches in this row are zero, so the expanding spacer takes the spare width and pushes
    // the two fixed-size buttons to opposite ends.
    QCOMPARE(spacer->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    QCOMPARE(spacer->sizePolicy().verticalPolicy(), QSizePolicy::Minimum);
}

void TestMainWindowForm::cursors()
{
    QVERIFY(ui_.comboBox->testAttribute(Qt::WA_SetCursor));
    QCOMPARE(ui_.comboBox->cursor().shape(), Qt::IBeamCursor);
    // An item view shows the cursor of its viewport, so the list's pointing-hand cursor is checked
    // there.
    QVERIFY(ui_.listWidget->viewport()->testAttribute(Qt::WA_SetCursor));
    QCOMPARE(ui_.listWidget->viewport()->cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(ui_.helpButton->testAttribute(Qt::WA_SetCursor));
    QCOMPARE(ui_.helpButton->cursor().shape(), Qt::PointingHandCursor);
    // The Go button must keep the default cursor rather than have one set.
    QVERIFY(!ui_.goButton->testAttribute(Qt::WA_SetCursor));
}

void TestMainWindowForm::texts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QString>("expected");

    // Each row reads one string property; an empty expected string asserts that the object has no
    // such text.
    const auto row = [](const char *name, const char *property, const QString &expected) {
        QTest::addRow("%s.%s", name, property)
            << QString::fromLatin1(name) << QByteArray(property) << expected;
    };
    row("MainWindow", "windowTitle", "Keyloom");
    row("comboBox", "toolTip", "Type in a phone number and press Return/Enter.");
    row("listWidget", "toolTip", kListTip);
    row("minLengthLabel", "toolTip", "Allow words this long or longer (reduce clutter).");
    row("minLengthLabel", "text", "Minimum Word Length");
    row("minWordLenSpinBox", "toolTip", "Allow words this long and longer (reduce clutter).");
    row("addLettersLabel", "toolTip", kAddLettersTip);
    row("addLettersLabel", "text", "Extra Letters");
    row("addLettersSpinBox", "toolTip", kAddLettersTip);
    row("addLettersSpinBox", "prefix", QString());
    row("checkBoxWordsOnly", "text", "Words Only");
    row("checkBoxWordsOnly", "toolTip", QString());
    row("checkBoxLargeDict", "toolTip", kLargeDictTip);
    row("checkBoxLargeDict", "text", "Use Large Dictionary");
    row("helpButton", "toolTip", "Click for help");
    row("helpButton", "text", "Help");
    row("goButton", "toolTip", "Generate words.");
    row("goButton", "text", "Go");
    row("centralwidget", "toolTip", QString());
    row("menubar", "toolTip", QString());
    row("statusbar", "toolTip", QString());
}

void TestMainWindowForm::texts()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, property);
    QFETCH(QString, expected);

    QObject *obj = object(name);
    QVERIFY(obj);
    QCOMPARE(obj->property(property.constData()).toString(), expected);
}

void TestMainWindowForm::textsPassThroughTranslation()
{
    // A fresh window is built while the bracketing translator is installed, so every text setupUi
    // asks for is recorded in order and comes back in brackets.
    BracketingTranslator translator;
    QVERIFY(QCoreApplication::installTranslator(&translator));
    QMainWindow window;
    Ui_MainWindow ui{};
    ui.setupUi(&window);
    // Removed before the stack-allocated translator goes out of scope, so the application keeps no
    // pointer to it.
    QCoreApplication::removeTranslator(&translator);

    QStringList sources;
    for (const auto &lookup : translator.lookups) {
        // Lookups under any other context do not come from the form's texts.
        if (lookup.context != "MainWindow")
            continue;
        QVERIFY2(!lookup.hasDisambiguation, qPrintable(lookup.source));
        sources << lookup.source;
    }
    // The form's texts in the order setupUi sets them; kAddLettersTip appears twice because the
    // label and the spin box each carry it, and empty texts such as the spin box prefix are not
    // looked up.
    const QStringList expected = {"Keyloom",
                                  "Type in a phone number and press Return/Enter.",
                                  kListTip,
                                  "Allow words this long or longer (reduce clutter).",
                                  "Minimum Word Length",
                                  "Allow words this long and longer (reduce clutter).",
                                  kAddLettersTip,
                                  "Extra Letters",
                                  kAddLettersTip,
                                  "Words Only",
                                  kLargeDictTip,
                                  "Use Large Dictionary",
                                  "Click for help",
                                  "Help",
                                  "Generate words.",
                                  "Go"};
    QCOMPARE(sources, expected);

    QCOMPARE(window.windowTitle(), QStringLiteral("[Keyloom]"));
    QCOMPARE(ui.goButton->text(), QStringLiteral("[Go]"));
    QCOMPARE(ui.listWidget->toolTip(), QLatin1Char('[') + kListTip + QLatin1Char(']'));
    // The prefix stays empty rather than becoming [], so the empty prefix did not go through
    // translation.
    QCOMPARE(ui.addLettersSpinBox->prefix(), QString());
}

void TestMainWindowForm::windowObjectName_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");

    // setupUi names the window MainWindow only when it has no name yet.
    QTest::newRow("unnamed window is named") << QString() << "MainWindow";
    QTest::newRow("named window keeps its name") << "keyloomMain" << "keyloomMain";
}

void TestMainWindowForm::windowObjectName()
{
    QFETCH(QString, before);
    QFETCH(QString, after);

    QMainWindow window;
    window.setObjectName(before);
    Ui_MainWindow ui{};
    ui.setupUi(&window);
    QCOMPARE(window.objectName(), after);
}

void TestMainWindowForm::historyHoldsTwentyNewestFirst()
{
    QMainWindow window;
    Ui_MainWindow ui{};
    ui.setupUi(&window);
    QComboBox *box = ui.comboBox;
    // Adding items to an editable box with none makes the first one current and puts its text in
    // the line edit, so the edit is cleared before typing to leave the typed number on its own.
    box->addItems({"5550001", "5550002"});

    QLineEdit *edit = box->lineEdit();
    QVERIFY(edit);
    edit->clear();
    QTest::keyClicks(edit, "5550003");
    // Return commits the typed text, and the InsertAtTop policy puts it at index 0, ahead of the
    // two older numbers.
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(box->count(), 3);
    QCOMPARE(box->itemText(0), QStringLiteral("5550003"));

    // Thirty more numbers against a maxCount of 20: QComboBox stops adding once the count reaches
    // maxCount, so only 17 get in (3 + 17 = 20) and the rest are dropped.
    for (int i = 0; i < 30; ++i)
        box->addItem(QString::number(8000 + i));
    QCOMPARE(box->count(), 20);
    // maxVisibleItems only limits how many rows the popup shows at once; it matches the cap on
    // stored items, so the whole history fits in the popup.
    QCOMPARE(box->maxVisibleItems(), 20);
}

// Runs under a temporary home folder and, unless another platform is set, the offscreen platform.
KEYLOOM_TEST_MAIN(TestMainWindowForm)
#include "tst_mainwindowform.moc"
