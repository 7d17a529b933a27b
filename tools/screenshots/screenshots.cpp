// keyloomScreenshots OUTPUT-FOLDER [NUMBER]
//
// Builds the real main window, runs one search in each colour scheme and
// saves the window as OUTPUT-FOLDER/screenshot-light.png and
// screenshot-dark.png. It writes the settings store like the program does,
// so run it with a throw-away home folder (tools/screenshots.sh does).

#include "app/base/identity.h"
#include "app/mainwindow.h"
#include "app/messagebox.h"
#include "app/prefs/colorscheme.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QSpinBox>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

using keyloom::seams::ColorScheme;

constexpr int kSearchTimeoutMs = 60000;

bool waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

bool searchFinished(const MainWindow &w)
{
    return w.goButton->text() == QLatin1String("Go") && w.goButton->isEnabled() && w.listWidget->count() > 0
           && !w.listWidget->item(0)->text().startsWith(QLatin1String("Working"));
}

bool takeScreenshot(MainWindow &w, ColorScheme scheme, const QString &number, const QString &file)
{
    keyloom::seams::setColorScheme(scheme);
    QEvent themeChange(QEvent::ThemeChange);
    QApplication::sendEvent(&w, &themeChange);

    w.comboBox->lineEdit()->setText(number);
    w.goButton->click();
    if (!waitUntil([&w] { return searchFinished(w); }, kSearchTimeoutMs)) {
        std::fprintf(stderr, "keyloomScreenshots: the search for %s did not finish\n", qPrintable(number));
        return false;
    }
    // Let the list and the restyled widgets settle before the grab.
    waitUntil([] { return false; }, 300);

    if (!w.grab().save(file, "PNG")) {
        std::fprintf(stderr, "keyloomScreenshots: cannot write %s\n", qPrintable(file));
        return false;
    }
    std::printf("%s written\n", qPrintable(QDir::toNativeSeparators(file)));
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 2 || args.size() > 3) {
        std::fprintf(stderr, "usage: keyloomScreenshots OUTPUT-FOLDER [NUMBER]\n");
        return 2;
    }
    const QDir out(args.at(1));
    const QString number = args.value(2, QStringLiteral("3569377"));

    keyloom::nameApplication();
    QApplication::setStyle(QStringLiteral("Fusion"));

    // A box would wait for a click that never comes.
    keyloom::seams::setCriticalBox([](QWidget *, const QString &, const QString &text) {
        std::fprintf(stderr, "keyloomScreenshots: %s\n", qPrintable(text));
        std::exit(1);
    });

    MainWindow w;
    w.setFont(QFont());
    w.minWordLenSpinBox->setValue(3);
    w.showNormal();
    if (!waitUntil([&w] { return w.isVisible(); }, 5000))
        return 1;

    const bool ok = takeScreenshot(w, ColorScheme::Light, number, out.filePath(QStringLiteral("screenshot-light.png")))
                    && takeScreenshot(w, ColorScheme::Dark, number, out.filePath(QStringLiteral("screenshot-dark.png")));
    w.close();
    return ok ? 0 : 1;
}
