// Benchmarks of the desktop window, each figure taken in a child process of
// its own so that times include what a user waits for and memory figures
// start clean:
//   startup  program start to main window built (both lists read), against
//            just decompressing both lists
//   fill     result_ready with 10,000 / 100,000 / 1,000,000 lines until the
//            list is filled and painted, with resident memory
//   gap      the longest pause of the window's event loop while a long search
//            runs in the worker
// Run: bench_window [runs]   (from the build's bin folder)

#include "app/base/identity.h"
#include "app/mainwindow.h"
#include "app/messagebox.h"
#include "engine/linereader.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

long statusKiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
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

    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const QString self = QString::fromLocal8Bit(argv[0]);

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
