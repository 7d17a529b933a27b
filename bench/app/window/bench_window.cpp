// Benchmarks of the desktop window, each figure taken in a child process of
// its own so that times include what a user waits for and memory figures
// start clean:
//   startup  program start to main window built (both lists read), against
//            just decompressing both lists
//   fill     result_ready with 10,000 / 100,000 / 1,000,000 lines until the
//            list is filled and painted, with resident memory
//   gap      the longest pause of the window's event loop while a long search
//            runs in the worker
//   memory   resident memory of the window and of its worker around a search
//            of some 16 million lines (about 5 GB at its peak, and a while):
//            what both keep once a small result has replaced it
// Run: bench_window [runs] | bench_window --memory   (from the build's bin folder)

#include "app/base/identity.h"
#include "app/mainwindow.h"
#include "app/messagebox.h"
#include "engine/linereader.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

long statusKiB(const char *field, const QString &process = QStringLiteral("self"))
{
    QFile status(QStringLiteral("/proc/%1/status").arg(process));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray &line : lines)
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toLong();
    return -1;
}

int decompressBoth()
{
    const auto &id = keyloom::identity();
    std::vector<char> buffer(1 << 16);
    std::size_t total = 0;
    for (const QString &path : {id._small_wordlist, id._large_wordlist}) {
        auto reader = keyloom::LineReader::open(path.toStdString(), keyloom::compression_for(path.toStdString()));
        while (const std::size_t n = reader->read(buffer.data(), buffer.size()))
            total += n;
    }
    return total > 0 ? 0 : 1;
}

QStringList syntheticLines(int count)
{
    QStringList lines;
    lines.reserve(count);
    for (int i = 0; i < count; ++i)
        lines.append(QStringLiteral("CAT-%1-BOXES").arg(i, 7, 10, QLatin1Char('0')));
    return lines;
}

int fill(int argc, char **argv, int count)
{
    QApplication app(argc, argv);
    MainWindow w;
    w.show();
    const QStringList lines = syntheticLines(count);
    const long before = statusKiB("VmRSS:");
    QElapsedTimer timer;
    timer.start();
    emit w.result_ready(lines);
    w.listWidget->viewport()->repaint();
    const qint64 ms = timer.elapsed();
    std::printf("%d %lld %ld %ld\n", count, static_cast<long long>(ms),
                (statusKiB("VmRSS:") - before) / 1024, statusKiB("VmHWM:") / 1024);
    return 0;
}

int gap(int argc, char **argv)
{
    QApplication app(argc, argv);
    MainWindow w;
    w.show();
    w.checkBoxLargeDict->setChecked(true);
    w.addLettersSpinBox->setValue(2);
    w.comboBox->lineEdit()->setText(QStringLiteral("2222222222"));

    QElapsedTimer clock;
    qint64 last = -1;
    qint64 worst = 0;
    QTimer probe;
    probe.setInterval(1);
    QObject::connect(&probe, &QTimer::timeout, &w, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (last >= 0)
            worst = std::max(worst, now - last);
        last = now;
    });
    clock.start();
    probe.start();
    w.goButton->click();
    QTimer::singleShot(3000, &w, [&] {
        std::printf("%.1f\n", double(worst) / 1e6);
        w.goButton->click(); // Stop
        app.quit();
    });
    app.exec();
    return 0;
}

QStringList ownThreads()
{
    return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
}

// The process id of the one worker that this process started, or an empty text.
QString ownWorker()
{
    for (const QString &thread : ownThreads()) {
        QFile children(QStringLiteral("/proc/self/task/%1/children").arg(thread));
        if (children.open(QIODevice::ReadOnly)) {
            const QByteArray ids = children.readAll().trimmed();
            if (!ids.isEmpty())
                return QString::fromLatin1(ids.split(' ').first());
        }
    }
    return {};
}

// Whether the worker waits for its next request (and so has finished
// tidying up after its last answer).
bool workerIdle(const QString &worker)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(worker));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    const int state = text.lastIndexOf(')') + 2;
    return state > 1 && state < text.size() && text.at(state) == 'S';
}

void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

struct Pauses {
    double clickMs = 0; ///< the Go click, where the window empties the list of the search before
    double longestAfterMs = 0; ///< the longest pause of the event loop from then on
};

// Runs one search from the Go button; returns once its outcome is shown, the
// worker is back waiting and the window's threads are back to those it had
// before (nothing still tidies up after the search before).
Pauses search(MainWindow &w, const QString &number)
{
    w.comboBox->lineEdit()->setText(number);
    const qsizetype threads = ownThreads().size();
    Pauses pauses;
    QElapsedTimer clock;
    qint64 last = -1;
    QTimer probe;
    probe.setInterval(1);
    QObject::connect(&probe, &QTimer::timeout, &w, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (last >= 0)
            pauses.longestAfterMs = std::max(pauses.longestAfterMs, double(now - last) / 1e6);
        last = now;
    });
    clock.start();
    w.goButton->click();
    pauses.clickMs = double(clock.nsecsElapsed()) / 1e6;
    last = clock.nsecsElapsed();
    probe.start();
    while (!(w.goButton->isEnabled() && w.goButton->text() == MainWindow::tr("Go")))
        spin(20);
    const QString worker = ownWorker();
    for (int calm = 0; calm < 3; calm = workerIdle(worker) && ownThreads().size() <= threads ? calm + 1 : 0)
        spin(20);
    return pauses;
}

int memory(int argc, char **argv)
{
    QApplication app(argc, argv);
    MainWindow w;
    w.show();
    w.checkBoxLargeDict->setChecked(true);
    w.minWordLenSpinBox->setValue(2);
    w.addLettersSpinBox->setValue(2);
    const QString small = QStringLiteral("2280");

    // The first search starts the worker and hands it the large word set.
    search(w, small);
    const QString worker = ownWorker();
    const long windowBefore = statusKiB("VmRSS:");
    const long workerStart = statusKiB("VmRSS:", worker);

    search(w, QStringLiteral("2222222222"));
    const int hugeLines = w.listWidget->count();
    const long windowPeak = statusKiB("VmHWM:");
    const long windowHuge = statusKiB("VmRSS:");
    const long workerPeak = statusKiB("VmHWM:", worker);
    const long workerAfterHuge = statusKiB("VmRSS:", worker);

    const Pauses pauses = search(w, small);
    const long windowAfter = statusKiB("VmRSS:");
    const long workerAfter = statusKiB("VmRSS:", worker);
    std::printf("%d %ld %ld %ld %ld %ld %ld %ld %ld %.1f %.1f\n", hugeLines, windowBefore / 1024,
                windowPeak / 1024, windowHuge / 1024, windowAfter / 1024, workerStart / 1024,
                workerPeak / 1024, workerAfterHuge / 1024, workerAfter / 1024, pauses.clickMs,
                pauses.longestAfterMs);
    return 0;
}

int construct(int argc, char **argv)
{
    QApplication app(argc, argv);
    // A list that cannot be read is reported in an error box.
    bool failed = false;
    keyloom::seams::setCriticalBox([&failed](QWidget *, const QString &, const QString &) { failed = true; });
    const MainWindow w;
    return failed ? 1 : 0;
}

double medianMs(const QString &self, const QStringList &args, int runs, QByteArray *output = nullptr)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QProcess child;
        QElapsedTimer timer;
        timer.start();
        child.start(self, args);
        child.waitForFinished(-1);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (output)
            *output = child.readAllStandardOutput();
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void reportMemory(const QString &self)
{
    QByteArray out;
    medianMs(self, {QStringLiteral("--memory-run")}, 1, &out);
    const QList<QByteArray> f = out.trimmed().split(' ');
    if (f.size() != 11) {
        std::printf("resident memory around a huge search: the run failed\n");
        return;
    }
    const auto mb = [&f](int i) { return f[i].toLong(); };
    const auto verdict = [](long grown, long limit) { return grown <= limit ? "PASS" : "FAIL"; };
    std::printf("resident memory around a search of %s lines (2222222222, large list, length 2, 2 extra letters)\n",
                f[0].constData());
    std::printf("  window   before %5ld MB  peak %5ld MB  with the result %5ld MB  after a small result %5ld MB"
                "   +%ld MB (target <= 300) %s\n",
                mb(1), mb(2), mb(3), mb(4), mb(4) - mb(1), verdict(mb(4) - mb(1), 300));
    std::printf("  worker   at start %5ld MB  peak %5ld MB  idle after it %5ld MB  after a small search %5ld MB"
                "   +%ld MB (target <= 50) %s\n",
                mb(5), mb(6), mb(7), mb(8), mb(7) - mb(5), verdict(mb(7) - mb(5), 50));
    // Emptying the list is Qt's work; what the memory given back adds shows
    // in both figures, as the window may wait for the allocator meanwhile.
    std::printf("  Go after the huge result: list emptied and small search handed over in %s ms,"
                " then the longest event-loop pause %s ms\n",
                f[9].constData(), f[10].constData());
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (mode == "--construct")
        return construct(argc, argv);
    if (mode == "--decompress")
        return decompressBoth();
    if (mode == "--fill")
        return fill(argc, argv, std::atoi(argv[2]));
    if (mode == "--gap")
        return gap(argc, argv);
    if (mode == "--memory-run")
        return memory(argc, argv);

    const QString self = QString::fromLocal8Bit(argv[0]);
    if (mode == "--memory") {
        reportMemory(self);
        return 0;
    }
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

    const double floor = medianMs(self, {QStringLiteral("--decompress")}, runs);
    const double start = medianMs(self, {QStringLiteral("--construct")}, runs);
    std::printf("start-up (median of %d, whole process)\n", runs);
    std::printf("  decompress both lists   %8.1f ms\n", floor);
    std::printf("  main window built       %8.1f ms   ratio %.2f (target <= 3)\n\n", start, start / floor);

    std::printf("result list (median of %d): lines, outcome to list filled and painted, RSS growth, peak RSS\n", runs);
    for (const int count : {10000, 100000, 1000000}) {
        QByteArray out;
        const double wall = medianMs(self, {QStringLiteral("--fill"), QString::number(count)}, runs, &out);
        const QList<QByteArray> f = out.trimmed().split(' ');
        if (f.size() == 4)
            std::printf("  %9d lines  %6s ms  +%5s MB  peak %5s MB   (process %.0f ms)\n", count,
                        f[1].constData(), f[2].constData(), f[3].constData(), wall);
    }

    QByteArray out;
    medianMs(self, {QStringLiteral("--gap")}, 1, &out);
    std::printf("\nlongest event-loop pause during a long search: %s ms (target < 50)\n",
                out.trimmed().constData());
    return 0;
}
