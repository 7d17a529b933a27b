#pragma once

// Helpers for driving the real main window in tests: a recorder for error
// boxes and program exits, the log's new lines, the window's outcomes.

#include "app/base/identity.h"
#include "app/mainwindow.h"
#include "app/messagebox.h"
#include "fixturewordlists.h"
#include "windowprobe.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QStringList>
#include <QTimer>
#include <QtTest/QtTest>

namespace keyloom::test {

/// Answers every critical box at once and remembers its title and text;
/// records exit requests instead of ending the test program.
class BoxRecorder
{
public:
    BoxRecorder()
    {
        seams::setCriticalBox([this](QWidget *, const QString &title, const QString &text) {
            titles.append(title);
            texts.append(text);
        });
        seams::setProgramExit([this](int status) { exitStatuses.append(status); });
    }
    ~BoxRecorder()
    {
        seams::setCriticalBox({});
        seams::setProgramExit({});
    }
    BoxRecorder(const BoxRecorder &) = delete;
    BoxRecorder &operator=(const BoxRecorder &) = delete;

    QStringList titles;
    QStringList texts;
    QList<int> exitStatuses;
};

/// What the program's log gained since the object was made. The logger keeps
/// its file open, so tests read on from where it stood instead of removing it.
class LogTail
{
public:
    LogTail() : start_(QFileInfo(identity().logfile).size()) {}
    QString text() const
    {
        QFile log(identity().logfile);
        if (!log.open(QIODevice::ReadOnly) || !log.seek(start_))
            return {};
        return QString::fromUtf8(log.readAll());
    }

private:
    qint64 start_;
};

/// Counts the window's outcomes on the GUI thread. The signals are emitted on
/// the pool's thread, where a QSignalSpy would record them unguarded.
class OutcomeCounter : public QObject
{
public:
    explicit OutcomeCounter(MainWindow &w)
    {
        connect(&w, &MainWindow::result_ready, this, [this](const QStringList &) { ++results; });
        connect(&w, &MainWindow::error_ready, this, [this](const QString &message) { errors.append(message); });
    }
    int count() const { return results + int(errors.size()); }

    int results = 0;
    QStringList errors;
};

inline bool isIdle(const MainWindow &w)
{
    return w.goButton->text() == QLatin1String("Go") && w.goButton->isEnabled()
           && w.comboBox->lineEdit()->isEnabled() && !WindowProbe(w).progressTimerActive();
}

} // namespace keyloom::test
