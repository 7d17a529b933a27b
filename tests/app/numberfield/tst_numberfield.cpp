/*
 * Checks three pieces of the number field: DigitLimitValidator, which in the tables below admits
 * text of ASCII digits up to a limit mixed with the signs + - ( ) . and refuses everything else
 * tried; pasteIntoLineEdit, which puts repaired clipboard text into a QLineEdit; and
 * PasteAwareLineEdit, which hands paste requests to a handler it is built with. Validator cases
 * call validate, fixup and repaired directly from data tables, while typing cases set the
 * validator on a plain QLineEdit and send one key event per character. Handler cases count calls
 * from paste key bindings and from the field's context menu, which useContextMenu drives by arming
 * a timer in answerMenu before sending the context menu event. init puts 99 on the clipboard
 * before every test, so a paste by QLineEdit itself would show in the text.
 */
#include "app/numberfield/digitlimitvalidator.h"
#include "app/numberfield/pasteawarelineedit.h"
#include "app/numberfield/pasteinto.h"

#include "testmain.h"

#include <QAction>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <memory>

namespace {

// The digit limit behind most rows: row names such as "eleven digits" and expectations such as
// 1234567890 are written against 10.
constexpr int maxDigits = 10;

// Looks the text up in the "QLineEdit" translation context, the one QLineEdit's own context menu
// entries are translated in, so the entries still match under a translator; with none installed
// the source text comes back unchanged.
QString lineEditText(const char *sourceText)
{
    return QCoreApplication::translate("QLineEdit", sourceText);
}

/// What happened to one context menu that a test opened.
struct MenuVisit
{
    // A QPointer turns null once the menu is deleted, which lets contextMenusAreDeleted see the
    // deferred deletion of every menu.
    QPointer<QMenu> menu;
    bool entryFound = false;
    bool entryEnabled = false;
};

// QMenu::exec blocks until the menu closes, so the menu is answered from a
// timer that fires inside its event loop. Returning closes the menu either
// way, so a missing entry fails the test instead of hanging it.
void answerMenu(std::shared_ptr<MenuVisit> visit, QString entry, int attempts = 200)
{
    // The single shot is parented to qApp, so it fires in whichever event loop is running, here
    // the one inside QMenu::exec.
    QTimer::singleShot(5, qApp, [visit, entry, attempts] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu) {
            // Each miss rearms another 5 ms shot, so the default 200 attempts wait at least a
            // second for the popup; when they run out, visit->menu stays null and the tests'
            // QVERIFY(visit.menu) fails.
            if (attempts > 0)
                answerMenu(visit, entry, attempts - 1);
            return;
        }
        visit->menu = menu;
        QAction *chosen = nullptr;
        if (!entry.isEmpty()) {
            const auto actions = menu->actions();
            for (QAction *action : actions) {
                // A prefix match, so the entry is found even when the action's text carries more
                // after the translated label, such as a shortcut.
                if (action->text().startsWith(entry)) {
                    chosen = action;
                    break;
                }
            }
        }
        visit->entryFound = chosen != nullptr;
        visit->entryEnabled = chosen && chosen->isEnabled();
        // Return on the active action triggers it through the menu as a click would; Escape closes
        // the menu without triggering anything, so a missing or disabled entry runs no handler.
        if (visit->entryEnabled) {
            menu->setActiveAction(chosen);
            QTest::keyClick(menu, Qt::Key_Return);
        } else {
            QTest::keyClick(menu, Qt::Key_Escape);
        }
        if (menu->isVisible())
            menu->close();
    });
}

/// Opens the field's context menu and picks the entry whose text begins with
/// `entry`; an empty `entry` dismisses the menu.
MenuVisit useContextMenu(QLineEdit *le, const QString &entry)
{
    // Shared with the timer's lambda, so what the lambda records lands in the object whose copy is
    // returned below.
    auto visit = std::make_shared<MenuVisit>();
    // Armed before sending the event because sendEvent does not return until the menu's exec has
    // ended; arming it afterwards would be too late.
    answerMenu(visit, entry);
    const QPoint pos = le->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, le->mapToGlobal(pos));
    QApplication::sendEvent(le, &event);
    return *visit;
}

void typeText(QWidget *w, const QString &text)
{
    // Each character goes as its own key event with Key_unknown and the character as text, so the
    // validator judges one insertion at a time, and characters with no key code, such as
    // full-width digits, still arrive.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void deleteDeferred()
{
    // Delivers pending deleteLater requests now rather than at some later turn of the event loop,
    // so QPointers to those objects read null right after.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class TestNumberField : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void validate_data();
    void validate();
    void fixup_data();
    void fixup();
    void negativeLimitAdmitsOnlyPunctuation();
    void typing_data();
    void typing();

    void paste_data();
    void paste();

    void pasteKeyRunsHandler_data();
    void pasteKeyRunsHandler();
    void pasteKeyRunsHandlerOnceBesideWindowShortcut();
    void otherKeysReachTheField();
    void contextMenuPasteRunsHandler();
    void contextMenuPasteRepairsWithRealHandler();
    void contextMenuOtherEntries_data();
    void contextMenuOtherEntries();
    void contextMenusAreDeleted();
    void missingHandlerIsHarmless();

private:
    QClipboard *clipboard = nullptr;
};

void TestNumberField::initTestCase()
{
    // A round trip through the clipboard shows it works on this platform, since the paste and
    // context menu tests rely on it.
    clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("probe"));
    QCOMPARE(clipboard->text(), QStringLiteral("probe"));
}

void TestNumberField::init()
{
    // Text that Qt's own paste would accept, so a test sees whether it ran.
    clipboard->setText(QStringLiteral("99"));
}

void TestNumberField::validate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("limit");
    QTest::addColumn<bool>("admitted");

    QTest::newRow("empty") << QString() << maxDigits << true;
    QTest::newRow("ten digits with punctuation") << "+1.234.567.890" << maxDigits << true;
    QTest::newRow("all punctuation") << "-().+" << maxDigits << true;
    // Signs do not count toward the limit: ten digits with six signs around them are still
    // admitted.
    QTest::newRow("punctuation beyond the digit limit") << "(123)-456-7890.+" << maxDigits << true;
    QTest::newRow("eleven digits") << "12345678901" << maxDigits << false;
    QTest::newRow("blanks") << "123 456 7890" << maxDigits << false;
    QTest::newRow("full-width digits") << QString::fromUtf8("\uFF11\uFF12\uFF13") << maxDigits << false;
    QTest::newRow("Arabic-Indic digit") << QString::fromUtf8("12\u0663") << maxDigits << false;
    QTest::newRow("letter") << "12a" << maxDigits << false;
    QTest::newRow("line break") << "12\n34" << maxDigits << false;
    QTest::newRow("other punctuation") << "12/34" << maxDigits << false;
    QTest::newRow("at a limit of 3") << "1-2-3" << 3 << true;
    QTest::newRow("over a limit of 3") << "1-2-3-4" << 3 << false;
    QTest::newRow("limit 0, punctuation") << "()" << 0 << true;
    QTest::newRow("limit 0, one digit") << "1" << 0 << false;
}

void TestNumberField::validate()
{
    QFETCH(QString, text);
    QFETCH(int, limit);
    QFETCH(bool, admitted);

    const DigitLimitValidator validator(limit, nullptr);
    QString input = text;
    // An arbitrary cursor position; validate must leave both the text and the position as they
    // were, and answers only Acceptable or Invalid in these rows, never Intermediate.
    int pos = 2;
    QCOMPARE(validator.validate(input, pos),
             admitted ? QValidator::Acceptable : QValidator::Invalid);
    QCOMPARE(input, text);
    QCOMPARE(pos, 2);
}

void TestNumberField::fixup_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("admitted text unchanged") << "+1.234.567.890" << "+1.234.567.890";
    // Digits beyond the limit are dropped from the end: the first ten of the eleven remain.
    QTest::newRow("eleven digits") << "12345678901" << "1234567890";
    // The blanks and the x go, and so do the digits 1 and 2 after the tenth digit, leaving
    // (123)456-7890 with exactly ten.
    QTest::newRow("blanks, letter and extra digits") << "(123) 456-7890 x12" << "(123)456-7890";
    QTest::newRow("letters only") << "abc" << QString();
    // After the tenth digit, further digits are dropped but signs are kept: 1, 2 and 3 go, while -
    // ( ) stay.
    QTest::newRow("punctuation after the digit limit kept")
        << "123456789012-(3)" << "1234567890-()";
    QTest::newRow("full-width digits dropped")
        << QString::fromUtf8("1\uFF122\uFF133") << "123";
    QTest::newRow("line breaks dropped") << "555\r\n1234\n" << "5551234";
}

void TestNumberField::fixup()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);

    const DigitLimitValidator validator(maxDigits, nullptr);
    QString repaired = text;
    validator.fixup(repaired);
    QCOMPARE(repaired, expected);
    QCOMPARE(validator.repaired(text), expected);

    int pos = 0;
    QCOMPARE(validator.validate(repaired, pos), QValidator::Acceptable);
}

void TestNumberField::negativeLimitAdmitsOnlyPunctuation()
{
    const DigitLimitValidator validator(-1, nullptr);
    QCOMPARE(validator.max_digits, 0);
    QString text = QStringLiteral("(-)");
    int pos = 0;
    QCOMPARE(validator.validate(text, pos), QValidator::Acceptable);
    QCOMPARE(validator.repaired(QStringLiteral("(1)")), QStringLiteral("()"));
}

void TestNumberField::typing_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");

    QTest::newRow("letter") << "123" << "a" << "123";
    QTest::newRow("blank") << "123" << " " << "123";
    QTest::newRow("eleventh digit") << "1234567890" << "1" << "1234567890";
    QTest::newRow("full-width digit") << "123" << QString::fromUtf8("\uFF14") << "123";
    // Typed one character at a time: the blank and the x are refused as they come, leaving
    // (555)123-4567.
    QTest::newRow("digits and punctuation")
        << QString() << "(555) 123-4567x" << "(555)123-4567";
    QTest::newRow("punctuation beyond ten digits") << "1234567890" << ".-" << "1234567890.-";
}

void TestNumberField::typing()
{
    QFETCH(QString, start);
    QFETCH(QString, typed);
    QFETCH(QString, expected);

    QLineEdit le;
    le.setValidator(new DigitLimitValidator(maxDigits, &le));
    // setText leaves the cursor at the end, so the typed text is appended.
    le.setText(start);
    typeText(&le, typed);
    QCOMPARE(le.text(), expected);
}

void TestNumberField::paste_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<int>("selectionLength");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("expectedCursor");
    QTest::addColumn<QString>("expectedSelection");

    // In every row whose text changes, the expected cursor is the new text's length: 1234 with 555
    // pasted at 2 gives 1255534 and cursor 7, not 5 just after the insertion.
    QTest::newRow("at the cursor") << "1234" << 2 << 0 << "555" << "1255534" << 7 << QString();
    QTest::newRow("at the start") << "34" << 0 << 0 << "12" << "1234" << 4 << QString();
    QTest::newRow("over the selection")
        << "1234567890" << 3 << 3 << "(99)" << "123(99)7890" << 11 << QString();
    QTest::newRow("over a selection made backwards")
        << "1234567890" << 6 << -3 << "(99)" << "123(99)7890" << 11 << QString();
    // The paste makes eleven digits, 12534567890, and the repair drops the last one, which came
    // from the field and not from the clipboard.
    QTest::newRow("field's own last digit lost")
        << "1234567890" << 2 << 0 << "5" << "1253456789" << 10 << QString();
    // Nothing of the clipboard text survives the repair, yet the cursor still moves from 1 to the
    // end at 3; only an empty clipboard leaves the cursor and the selection as they were.
    QTest::newRow("words and a blank") << "123" << 1 << 0 << "two words" << "123" << 3 << QString();
    QTest::newRow("number with blanks")
        << QString() << 0 << 0 << "(555) 123 4567\n" << "(555)1234567" << 12 << QString();
    QTest::newRow("empty clipboard keeps the cursor")
        << "1234" << 2 << 0 << QString() << "1234" << 2 << QString();
    // The selection 456 survives; the cursor reads 6 because a forward selection ends there.
    QTest::newRow("empty clipboard keeps the selection")
        << "1234567890" << 3 << 3 << QString() << "1234567890" << 6 << "456";
}

void TestNumberField::paste()
{
    QFETCH(QString, start);
    QFETCH(int, cursor);
    QFETCH(int, selectionLength);
    QFETCH(QString, pasted);
    QFETCH(QString, expected);
    QFETCH(int, expectedCursor);
    QFETCH(QString, expectedSelection);

    QLineEdit le;
    // The validator is not set on the field; it is only handed to pasteIntoLineEdit, which does
    // the repair itself.
    const DigitLimitValidator validator(maxDigits, &le);
    le.setText(start);
    if (selectionLength != 0)
        le.setSelection(cursor, selectionLength);
    else
        le.setCursorPosition(cursor);

    pasteIntoLineEdit(&le, pasted, validator);

    QCOMPARE(le.text(), expected);
    QCOMPARE(le.cursorPosition(), expectedCursor);
    QCOMPARE(le.selectedText(), expectedSelection);
}

void TestNumberField::pasteKeyRunsHandler_data()
{
    QTest::addColumn<QKeySequence>("keys");

    const auto bindings = QKeySequence::keyBindings(QKeySequence::Paste);
    // With no bindings there would be no rows, and the test would pass without running anything.
    QVERIFY(!bindings.isEmpty());
    for (const QKeySequence &keys : bindings)
        QTest::newRow(qPrintable(keys.toString())) << keys;
}

void TestNumberField::pasteKeyRunsHandler()
{
    QFETCH(QKeySequence, keys);

    int pastes = 0;
    // The handler only counts, so the text staying 12 shows that QLineEdit's own paste of the
    // clipboard's 99 did not run as well.
    PasteAwareLineEdit le([&pastes] { ++pastes; });
    le.setValidator(new DigitLimitValidator(maxDigits, &le));
    le.setText(QStringLiteral("12"));
    le.show();
    le.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&le));

    QTest::keySequence(&le, keys);

    QCOMPARE(pastes, 1);
    QCOMPARE(le.text(), QStringLiteral("12"));
}

// The window's Edit menu owns Ctrl+V as a window shortcut bound to the same
// handler; a focused field must take the key itself, or the text would be
// pasted twice.
void TestNumberField::pasteKeyRunsHandlerOnceBesideWindowShortcut()
{
    int pastes = 0;
    QWidget window;
    auto *le = new PasteAwareLineEdit([&pastes] { ++pastes; });
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(le);
    auto *pasteAct = new QAction(QStringLiteral("Paste"), &window);
    pasteAct->setShortcut(QKeySequence(QStringLiteral("Ctrl+V")));
    pasteAct->setShortcutContext(Qt::WindowShortcut);
    // The window's action bumps the same counter, so a count of 2 would mean both the field and
    // the shortcut took the key.
    connect(pasteAct, &QAction::triggered, &window, [&pastes] { ++pastes; });
    window.addAction(pasteAct);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    le->setFocus();
    QVERIFY(le->hasFocus());

    QTest::keyClick(le, Qt::Key_V, Qt::ControlModifier);

    QCOMPARE(pastes, 1);
    // Neither handler writes text, so an empty field shows that the field's own paste did not run
    // either.
    QCOMPARE(le->text(), QString());
}

void TestNumberField::otherKeysReachTheField()
{
    int pastes = 0;
    PasteAwareLineEdit le([&pastes] { ++pastes; });
    le.setText(QStringLiteral("1234"));
    le.setCursorPosition(4);

    QTest::keyClick(&le, Qt::Key_Backspace);
    QTest::keyClicks(&le, QStringLiteral("5"));
    QTest::keyClick(&le, Qt::Key_A, Qt::ControlModifier);

    // Backspace removes the 4, then 5 is typed, and Ctrl+A selects all of 1235 instead of being
    // taken for a paste.
    QCOMPARE(le.text(), QStringLiteral("1235"));
    QCOMPARE(le.selectedText(), QStringLiteral("1235"));
    QCOMPARE(pastes, 0);
}

void TestNumberField::contextMenuPasteRunsHandler()
{
    int pastes = 0;
    PasteAwareLineEdit le([&pastes] { ++pastes; });
    le.setText(QStringLiteral("12"));
    le.show();
    QVERIFY(QTest::qWaitForWindowExposed(&le));

    // The Paste entry is enabled because init left text on the clipboard.
    const MenuVisit visit = useContextMenu(&le, lineEditText("&Paste"));

    QVERIFY(visit.menu);
    QVERIFY(visit.entryFound);
    QVERIFY(visit.entryEnabled);
    QCOMPARE(pastes, 1);
    QCOMPARE(le.text(), QStringLiteral("12"));
}

void TestNumberField::contextMenuPasteRepairsWithRealHandler()
{
    clipboard->setText(QStringLiteral("(555) 123 4567"));
    // The handler needs the field, which does not exist yet when the lambda is made, so it reads
    // it through lePtr, set right after construction.
    PasteAwareLineEdit *lePtr = nullptr;
    PasteAwareLineEdit le([&lePtr, this] {
        pasteIntoLineEdit(lePtr, clipboard->text(),
                          *lePtr->findChild<DigitLimitValidator *>());
    });
    lePtr = &le;
    le.setValidator(new DigitLimitValidator(maxDigits, &le));
    le.show();
    QVERIFY(QTest::qWaitForWindowExposed(&le));

    const MenuVisit visit = useContextMenu(&le, lineEditText("&Paste"));

    QVERIFY(visit.entryEnabled);
    QCOMPARE(le.text(), QStringLiteral("(555)1234567"));
}

void TestNumberField::contextMenuOtherEntries_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("expectedText");
    QTest::addColumn<QString>("expectedSelection");
    QTest::addColumn<QString>("expectedClipboard");

    // Each row starts from 1234 with 23 selected and init's 99 on the clipboard: Select All
    // selects 1234, Delete leaves 14, Copy puts 23 on the clipboard, and Cut does both of the last
    // two.
    QTest::newRow("select all") << lineEditText("Select All") << "1234" << "1234" << "99";
    QTest::newRow("delete") << lineEditText("Delete") << "14" << QString() << "99";
    QTest::newRow("copy") << lineEditText("&Copy") << "1234" << "23" << "23";
    QTest::newRow("cut") << lineEditText("Cu&t") << "14" << QString() << "23";
}

void TestNumberField::contextMenuOtherEntries()
{
    QFETCH(QString, entry);
    QFETCH(QString, expectedText);
    QFETCH(QString, expectedSelection);
    QFETCH(QString, expectedClipboard);

    int pastes = 0;
    PasteAwareLineEdit le([&pastes] { ++pastes; });
    le.setText(QStringLiteral("1234"));
    le.setSelection(1, 2);
    le.show();
    QVERIFY(QTest::qWaitForWindowExposed(&le));

    const MenuVisit visit = useContextMenu(&le, entry);

    QVERIFY(visit.entryEnabled);
    QCOMPARE(le.text(), expectedText);
    QCOMPARE(le.selectedText(), expectedSelection);
    QCOMPARE(clipboard->text(), expectedClipboard);
    QCOMPARE(pastes, 0);
}

void TestNumberField::contextMenusAreDeleted()
{
    int pastes = 0;
    PasteAwareLineEdit le([&pastes] { ++pastes; });
    le.setText(QStringLiteral("12"));
    le.show();
    QVERIFY(QTest::qWaitForWindowExposed(&le));

    QList<QPointer<QMenu>> menus;
    // Even visits pick Paste and odd ones dismiss the menu, so three of the six visits paste.
    for (int i = 0; i < 6; ++i) {
        const MenuVisit visit = useContextMenu(&le, i % 2 ? QString() : lineEditText("&Paste"));
        QVERIFY(visit.menu);
        menus.append(visit.menu);
    }
    QCOMPARE(pastes, 3);
    // As many distinct menus as visits: each opening made a menu of its own.
    QCOMPARE(QSet<QMenu *>(menus.begin(), menus.end()).size(), menus.size());

    deleteDeferred();

    for (const QPointer<QMenu> &menu : std::as_const(menus))
        QVERIFY(menu.isNull());
    QVERIFY(le.findChildren<QMenu *>().isEmpty());
}

void TestNumberField::missingHandlerIsHarmless()
{
    PasteAwareLineEdit le{std::function<void()>()};
    le.setText(QStringLiteral("12"));
    le.show();
    le.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&le));

    QTest::keySequence(&le, QKeySequence(QKeySequence::Paste));
    const MenuVisit visit = useContextMenu(&le, lineEditText("&Paste"));

    QVERIFY(visit.entryEnabled);
    // Nothing was pasted: without a handler the field does not fall back to its own paste of 99.
    QCOMPARE(le.text(), QStringLiteral("12"));
    deleteDeferred();
}

KEYLOOM_TEST_MAIN(TestNumberField)
#include "tst_numberfield.moc"
