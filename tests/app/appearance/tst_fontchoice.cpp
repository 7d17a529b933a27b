// The font dialog with its live preview, and the font style sheet it sets
// on every window.

#include "fixturewordlists.h"
#include "testmain.h"
#include "windowprobe.h"

#include "app/base/identity.h"
#include "app/mainwindow.h"
#include "app/prefs/colorscheme.h"
#include "app/prefs/simpledialog.h"
#include "ui/lightdarkstyles.h"

#include <QDataStream>
#include <QFile>
#include <QFontDialog>
#include <QListWidget>
#include <QPointer>
#include <QSettings>

#include <memory>

using keyloom::test::WindowProbe;

namespace {

// Each decoration flag is set explicitly, so a data row states every attribute that qfont_to_css
// reads.
QFont makeFont(const QString &family, int pointSize, bool bold = false, bool italic = false,
               bool underline = false, bool strikeOut = false)
{
    QFont f(family, pointSize);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    f.setStrikeOut(strikeOut);
    return f;
}

/// A font that holds neither a point size nor a pixel size. QFont's setters
/// refuse sizes below 1, but its stream format carries both sizes as they
/// are, so the pixel size is rewritten in the stream.
QFont sizelessFont(QFont f)
{
    // The marker only has to occur once in the streamed bytes, so it can be found and overwritten;
    // the checks below fall back when it cannot.
    const qint32 marker = 54321;
    f.setPixelSize(marker); // also drops the point size to -1
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << f;
    }
    // QDataStream writes a qint32 as four bytes in its default byte order, so the pattern is the
    // marker serialised exactly as the font stream wrote it.
    QByteArray pattern;
    QDataStream(&pattern, QIODevice::WriteOnly) << marker;
    const int at = int(bytes.indexOf(pattern));
    // Exactly one match is required: with none, or a second one inside another field, the font is
    // returned still holding the marker pixel size, and the row's -1 checks in qfontToCss fail.
    if (at < 0 || bytes.indexOf(pattern, at + 1) >= 0)
        return f; // the test's precondition check reports it
    QByteArray minusOne;
    QDataStream(&minusOne, QIODevice::WriteOnly) << qint32(-1);
    // -1 is written as a qint32 too, so the replacement has the same length and no later field of
    // the stream shifts.
    bytes.replace(at, pattern.size(), minusOne);
    // Reading the edited stream back gives a QFont whose point and pixel sizes are both -1, a
    // state no setter allows.
    QFont sizeless;
    QDataStream in(bytes);
    in >> sizeless;
    return sizeless;
}

// With the family list emptied, qfont_to_css sees a font without a family; used by the rows that
// expect no font-family declaration.
QFont familyless(QFont f)
{
    f.setFamilies({});
    return f;
}

// Reads the raw settings file so a test can check that it is byte for byte unchanged; when no file
// exists, the placeholder compares equal between calls.
QByteArray storeContents()
{
    QFile file(QSettings().fileName());
    if (!file.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("<no store file>");
    return file.readAll();
}

/// Names of the top-level widgets whose own style sheet is not `css`.
QStringList windowsWithout(const QString &css)
{
    QStringList names;
    const auto windows = QApplication::topLevelWidgets();
    for (const QWidget *window : windows) {
        // Each mismatch names the widget's class and its sheet, so a failure shows which window
        // the restyling missed; an empty list means every top-level widget carries `css`.
        if (window->styleSheet() != css)
            names << QString::fromLatin1(window->metaObject()->className()) + QLatin1Char('=')
                         + window->styleSheet();
    }
    return names;
}

/// The font the dialog emits as its current one after `font` was picked in it.
QFont pick(QFontDialog *dialog, const QFont &font)
{
    // The spy is attached before setCurrentFont, so it records the currentFontChanged emissions
    // that call causes; the last one is the font the preview received. With no emission a default
    // QFont comes back, and the caller's size check fails instead of reading an empty list.
    QSignalSpy changes(dialog, &QFontDialog::currentFontChanged);
    dialog->setCurrentFont(font);
    return changes.isEmpty() ? QFont() : changes.last().at(0).value<QFont>();
}

} // namespace

class TestFontChoice : public QObject
{
    Q_OBJECT

private:
    keyloom::test::FixtureWordLists lists;
    // Held by pointer so init can build the window after seeding the settings, and cleanup can
    // destroy it before the next test.
    std::unique_ptr<MainWindow> w;
    // Seeded into the settings before each window is built; init checks that the window loaded
    // exactly this font.
    const QFont startFont = makeFont(QStringLiteral("DejaVu Serif"), 15);

    /// Opens the font dialog from the Edit menu; null if it did not open.
    QFontDialog *openFontDialog() const
    {
        QAction *entry =
            keyloom::test::findMenuEntry(*w, QStringLiteral("&Edit"), QStringLiteral("Change Fon&t..."));
        if (!entry)
            return nullptr;
        entry->trigger();
        // trigger returns while the dialog stays open, so the dialog is fetched from the window
        // afterwards.
        return WindowProbe(*w).fdialog();
    }

private slots:
    void initTestCase()
    {
        keyloom::nameApplication();
        QApplication::setStyle(QStringLiteral("Fusion"));
    }

    // The rows fix the declaration order: family, size, weight, style, then text-decoration only
    // when underline or strike-out is set. A point size is written in pt and a pixel-only size in
    // px, and a missing family or size drops just that declaration.
    void qfontToCss_data()
    {
        QTest::addColumn<QFont>("font");
        QTest::addColumn<QString>("css");

        const QString courier = QStringLiteral("Courier");
        QTest::newRow("bold, underlined and struck out")
            << makeFont(courier, 13, true, false, true, true)
            << "font-family: 'Courier'; font-size: 13pt; font-weight: bold; font-style: normal; "
               "text-decoration: underline line-through";
        QFont pixels(courier);
        pixels.setPixelSize(20);
        QTest::newRow("pixel size only")
            << pixels << "font-family: 'Courier'; font-size: 20px; font-weight: normal; font-style: normal";
        QTest::newRow("neither size") << sizelessFont(makeFont(courier, 13))
                                      << "font-family: 'Courier'; font-weight: normal; font-style: normal";
        QTest::newRow("empty family")
            << familyless(makeFont(courier, 9, true)) << "font-size: 9pt; font-weight: bold; font-style: normal";
        QTest::newRow("empty family, neither size")
            << familyless(sizelessFont(makeFont(courier, 9))) << "font-weight: normal; font-style: normal";
        QTest::newRow("only struck out")
            << makeFont(courier, 10, false, false, false, true)
            << "font-family: 'Courier'; font-size: 10pt; font-weight: normal; font-style: normal; "
               "text-decoration: line-through";
        QTest::newRow("only underlined")
            << makeFont(courier, 10, false, false, true, false)
            << "font-family: 'Courier'; font-size: 10pt; font-weight: normal; font-style: normal; "
               "text-decoration: underline";
        QTest::newRow("italic") << makeFont(QStringLiteral("DejaVu Sans"), 11, false, true)
                                << "font-family: 'DejaVu Sans'; font-size: 11pt; font-weight: normal; "
                                   "font-style: italic";
        QTest::newRow("normal") << makeFont(QStringLiteral("DejaVu Sans"), 11)
                                << "font-family: 'DejaVu Sans'; font-size: 11pt; font-weight: normal; "
                                   "font-style: normal";
    }

    void qfontToCss()
    {
        QFETCH(QFont, font);
        QFETCH(QString, css);

        // The sizeless rows rely on sizelessFont having worked, so both sizes are checked first; a
        // failed stream edit then shows up as such and not as a wrong CSS string.
        if (QByteArray(QTest::currentDataTag()).contains("neither size")) {
            QCOMPARE(font.pointSize(), -1);
            QCOMPARE(font.pixelSize(), -1);
        }
        QCOMPARE(MainWindow::qfont_to_css(font), css);
    }

    void init()
    {
        // qfontToCss tests a static function and needs no window, so it skips the settings and
        // window setup.
        if (QByteArray(QTest::currentTestFunction()) == "qfontToCss")
            return;
        keyloom::seams::setColorScheme(keyloom::seams::ColorScheme::Light);
        {
            // The inner scope destroys the QSettings object, which writes its values out, before
            // MainWindow reads the font from the settings.
            QSettings store;
            store.clear();
            store.setValue(QStringLiteral("General/fontString"), startFont.toString());
        }
        w = std::make_unique<MainWindow>();
        QCOMPARE(WindowProbe(*w).font(), startFont);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    }

    // Destroying the window also destroys any dialog still open under it; the seam and application
    // sheet are process-wide and are reset for the next test.
    void cleanup()
    {
        w.reset();
        keyloom::seams::setColorScheme(std::nullopt);
        qApp->setStyleSheet(QString());
    }

    void changeAppFontOpensAWindowModalDialog()
    {
        QFontDialog *dialog = openFontDialog();
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->windowModality(), Qt::WindowModal);
        QCOMPARE(dialog->parentWidget(), w.get());
        QCOMPARE(dialog->windowTitle(),
                 QStringLiteral("Change ") + keyloom::identity()._app_name + QStringLiteral(" Font"));
        // With WA_DeleteOnClose each dismissal deletes the dialog, which the later tests watch
        // through a QPointer.
        QVERIFY(dialog->testAttribute(Qt::WA_DeleteOnClose));
        QCOMPARE(dialog->currentFont().family(), startFont.family());
        QCOMPARE(dialog->currentFont().pointSize(), startFont.pointSize());
        dialog->reject();
    }

    // The preview puts the candidate font's sheet on every top-level window, the dialog and help
    // dialog included, while the application colour sheet and the window's held font stay as they
    // were.
    void previewRestylesEveryWindow()
    {
        const QString appSheet = qApp->styleSheet();
        QCOMPARE(appSheet, QString::fromLatin1(LIGHT_STYLESHEET));
        QFontDialog *dialog = openFontDialog();
        QVERIFY(dialog);
        const QFont shown = pick(dialog, makeFont(QStringLiteral("DejaVu Sans Mono"), 19, true));
        QCOMPARE(shown.pointSize(), 19);

        const QString css = MainWindow::qfont_to_css(shown);
        QCOMPARE(w->styleSheet(), css);
        QCOMPARE(WindowProbe(*w).help_dialog()->styleSheet(), css);
        QCOMPARE(dialog->styleSheet(), css);
        QCOMPARE(windowsWithout(css), QStringList());
        w->listWidget->ensurePolished();
        QCOMPARE(w->listWidget->font().pointSize(), 19);
        QCOMPARE(qApp->styleSheet(), appSheet);
        QCOMPARE(WindowProbe(*w).font(), startFont);
        dialog->reject();
    }

    void rejectingRestoresTheHeldFont_data()
    {
        QTest::addColumn<bool>("byClosing");
        QTest::newRow("cancel") << false;
        QTest::newRow("window closed") << true;
    }

    // Two fonts are previewed in turn before the dialog is dismissed by Cancel or by closing it;
    // either way every window has to return to the start font's sheet, not the first previewed
    // one.
    void rejectingRestoresTheHeldFont()
    {
        QFETCH(bool, byClosing);

        const QString appSheet = qApp->styleSheet();
        QPointer<QFontDialog> dialog = openFontDialog();
        QVERIFY(dialog);
        pick(dialog, makeFont(QStringLiteral("DejaVu Sans Mono"), 19, true));
        pick(dialog, makeFont(QStringLiteral("DejaVu Sans"), 8, false, true));
        if (byClosing)
            dialog->close();
        else
            dialog->reject();

        QCOMPARE(WindowProbe(*w).font(), startFont);
        QCOMPARE(windowsWithout(MainWindow::qfont_to_css(startFont)), QStringList());
        QCOMPARE(qApp->styleSheet(), appSheet);
        // Deletion after closing is deferred, so QTRY_VERIFY spins the event loop until the
        // QPointer clears; after that the window no longer holds a dialog.
        QTRY_VERIFY(dialog.isNull());
        QCOMPARE(WindowProbe(*w).fdialog(), nullptr);
    }

    // Accepting makes the chosen font the window's held font and restyles every window, while the
    // application sheet, the application font and the settings file are left untouched.
    void acceptingKeepsTheSelectedFont()
    {
        const QString appSheet = qApp->styleSheet();
        const QFont appFont = QApplication::font();
        const QByteArray store = storeContents();

        QPointer<QFontDialog> dialog = openFontDialog();
        QVERIFY(dialog);
        pick(dialog, makeFont(QStringLiteral("DejaVu Sans Mono"), 19, true));
        const QFont chosen = dialog->currentFont();
        QCOMPARE(chosen.pointSize(), 19);
        dialog->accept();

        QCOMPARE(WindowProbe(*w).font(), chosen);
        QCOMPARE(windowsWithout(MainWindow::qfont_to_css(chosen)), QStringList());
        QCOMPARE(qApp->styleSheet(), appSheet);
        QCOMPARE(QApplication::font(), appFont);
        QCOMPARE(storeContents(), store);
        QTRY_VERIFY(dialog.isNull());
        QCOMPARE(WindowProbe(*w).fdialog(), nullptr);

        // A reopened dialog starts from the accepted font, and cancelling it keeps that font
        // rather than returning to the seeded one.
        QFontDialog *again = openFontDialog();
        QVERIFY(again);
        QCOMPARE(again->currentFont().family(), chosen.family());
        QCOMPARE(again->currentFont().pointSize(), 19);
        QCOMPARE(again->currentFont().bold(), true);
        again->reject();
        QCOMPARE(WindowProbe(*w).font(), chosen);
    }

    void aNewDialogKeepsItsPlaceWhileTheOldOneIsDeleted()
    {
        QPointer<QFontDialog> first = openFontDialog();
        QVERIFY(first);
        first->reject();
        // Opened again before the finished dialog's deferred deletion ran.
        QPointer<QFontDialog> second = openFontDialog();
        QVERIFY(second && second != first);
        QTRY_VERIFY(first.isNull());
        // The window still holds the second dialog after the first one's deferred deletion ran, so
        // tearing down the old dialog must not clear the pointer to its successor.
        QCOMPARE(WindowProbe(*w).fdialog(), second.data());

        pick(second, makeFont(QStringLiteral("DejaVu Sans"), 21));
        second->accept();
        QCOMPARE(WindowProbe(*w).font().pointSize(), 21);
        QTRY_VERIFY(second.isNull());
        QCOMPARE(WindowProbe(*w).fdialog(), nullptr);
    }

    void theWindowCanGoWhileItsDialogIsOpen()
    {
        // The dialog dies among the window's children; the sanitizer builds
        // catch any touch of the half-destroyed window.
        QPointer<QFontDialog> dialog = openFontDialog();
        QVERIFY(dialog);
        QVERIFY(dialog && dialog->isVisible());
        // The open dialog is deleted along with its parent window, at once, so the QPointer is
        // null without spinning the event loop.
        w.reset();
        QVERIFY(dialog.isNull());
    }
};

KEYLOOM_TEST_MAIN(TestFontChoice)
#include "tst_fontchoice.moc"
