// The program as assembled in Keyloom.app: the bundle holds fresh copies of
// everything the program reads, the icon is a sound ICNS file that Qt loads
// at every size, and a window whose executable lies in the bundle finds its
// icon, its word lists and its worker there.

#include "testmain.h"
#include "../window/windowfixture.h"

#include "app/base/identity.h"
#include "engine/keypad.h"

#include <QBuffer>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QLineEdit>
#include <QListWidget>
#include <QtEndian>

#include <optional>

using keyloom::test::BoxRecorder;
using keyloom::test::OutcomeCounter;
using keyloom::test::rows;
using keyloom::test::WindowProbe;
using keyloom::test::isIdle;

namespace {

// Milliseconds the search in windowFindsItsFilesInTheBundle may take to report its one outcome.
constexpr int kTimeout = 30000;

// Root folder of the built bundle, fixed when the test is built; every path checked here hangs
// below it.
QString bundleDir()
{
    return QStringLiteral(KEYLOOM_BUNDLE_DIR);
}

// Folder holding the executables, the worker and the word lists; the constructor hands it to
// initIdentity as the executable's folder.
QString bundleMacOSDir()
{
    return bundleDir() + QStringLiteral("/Contents/MacOS");
}

// Folder of the built executables and word lists that the bundle's copies must equal;
// KEYLOOM_BIN_DIR overrides the default.
QString binDir()
{
    // Test programs are built beside the executables, so run by hand they
    // find them without the variable too.
    return qEnvironmentVariable("KEYLOOM_BIN_DIR", QCoreApplication::applicationDirPath());
}

// Gives an empty array when the file can't be opened, so callers can't tell an unreadable file
// from an empty one without a check of their own.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Whether this Qt build reads ICNS at all; the QIcon checks depend on it and are skipped or left
// out without it.
bool iconPluginPresent()
{
    return QImageReader::supportedImageFormats().contains("icns");
}

// One entry of an ICNS file: its four-byte type code and the payload that follows the entry's
// eight-byte header.
struct IcnsEntry {
    QByteArray type;
    QByteArray data;
};

/// The entries of an ICNS file, or the reason why it is not one.
struct Icns {
    QList<IcnsEntry> entries;
    // Empty exactly when parsing succeeded; tests compare it with QString() so that the reason
    // shows when they fail.
    QString fault;
};

// The file must start with "icns" and a big-endian 32-bit total equal to the file size; entries
// follow, each a 4-byte type and a big-endian 32-bit length that counts its own 8 header bytes.
// Any fault returns no entries, dropping those already read.
Icns parseIcns(const QByteArray &file)
{
    Icns icns;
    if (file.size() < 8 || !file.startsWith("icns"))
        return {{}, QStringLiteral("no \"icns\" header")};
    const quint32 total = qFromBigEndian<quint32>(file.constData() + 4);
    if (total != quint32(file.size()))
        return {{}, QStringLiteral("header gives %1 bytes, file has %2").arg(total).arg(file.size())};
    // The first entry starts after the 8-byte file header.
    qsizetype at = 8;
    while (at < file.size()) {
        if (file.size() - at < 8)
            return {{}, QStringLiteral("truncated entry header at %1").arg(at)};
        const quint32 length = qFromBigEndian<quint32>(file.constData() + at + 4);
        // A length under 8 would leave at unmoved or move it back, so rejecting it makes each pass
        // advance by at least 8 and the loop end; e.g. 100 bytes left and a claimed length of 120
        // is a fault.
        if (length < 8 || length > quint64(file.size() - at))
            return {{}, QStringLiteral("entry at %1 claims %2 bytes").arg(at).arg(length)};
        // The payload is the length minus the header, so an entry of length 8 carries an empty
        // payload.
        icns.entries.append({file.mid(at, 4), file.mid(at + 8, length - 8)});
        at += length;
    }
    return icns;
}

} // namespace

class TestBundle : public QObject
{
    Q_OBJECT

public:
    // Before anything asks for the program's identity, so that the windows
    // built here see their executable inside the bundle.
    TestBundle() : identityInBundle_(keyloom::initIdentity(bundleMacOSDir())) {}

private slots:
    void initTestCase()
    {
        // Without the bundle every later test would fail on paths, so the run stops here and names
        // the target to build.
        QVERIFY2(QFileInfo(bundleMacOSDir()).isDir(),
                 qPrintable(bundleMacOSDir() + QStringLiteral(" is missing: build the target keyloomBundle")));
        // A constructor can't use QVERIFY, so its result waits in identityInBundle_ to be reported
        // here.
        QVERIFY2(identityInBundle_, "the program's identity was fixed before the test could place it in the bundle");
        keyloom::nameApplication();
    }

    // Each row pairs a path relative to bundleDir() with the built or source file it must equal,
    // and whether it must carry the executable bit.
    void bundleHoldsCurrentCopies_data()
    {
        QTest::addColumn<QString>("inBundle");
        QTest::addColumn<QString>("original");
        QTest::addColumn<bool>("executable");

        const QString bin = binDir();
        QTest::newRow("program") << "Contents/MacOS/Keyloom" << bin + "/Keyloom" << true;
        QTest::newRow("worker") << "Contents/MacOS/keyloomWorker" << bin + "/keyloomWorker" << true;
        QTest::newRow("small list") << "Contents/MacOS/Resources/KeyloomSmall.txt.xz"
                                    << bin + "/Resources/KeyloomSmall.txt.xz" << false;
        QTest::newRow("large list") << "Contents/MacOS/Resources/KeyloomLarge.txt.xz"
                                    << bin + "/Resources/KeyloomLarge.txt.xz" << false;
        // The icon's original is the source ICNS named at build time, not a file from binDir().
        QTest::newRow("icon") << "Contents/Resources/Keyloom.icns" << QStringLiteral(KEYLOOM_ICON_SOURCE)
                              << false;
    }

    void bundleHoldsCurrentCopies()
    {
        QFETCH(QString, inBundle);
        QFETCH(QString, original);
        QFETCH(bool, executable);

        const QFileInfo copy(bundleDir() + QLatin1Char('/') + inBundle);
        QVERIFY2(copy.isFile(), qPrintable(copy.filePath()));
        QVERIFY2(QFileInfo(original).isFile(), qPrintable(original));
        // Checked both ways: the word lists and the icon must not be executable either.
        QCOMPARE(copy.isExecutable(), executable);
        const QByteArray bytes = readAll(copy.filePath());
        // Two unreadable files would both read as empty and compare equal below, so an empty copy
        // fails here first.
        QVERIFY(!bytes.isEmpty());
        // Byte-for-byte equality: a bundle assembled before its original was last rebuilt is
        // reported stale.
        QVERIFY2(bytes == readAll(original), qPrintable(copy.filePath() + QStringLiteral(" is stale")));
    }

    // identity() reflects the constructor's initIdentity call with the bundle's MacOS folder.
    void identityPointsIntoTheBundle()
    {
        const keyloom::AppIdentity &id = keyloom::identity();
        QVERIFY(keyloom::isApp());
        // Canonical paths resolve symbolic links and dot segments, so the comparisons hold however
        // the bundle path is spelled; a missing file's canonical path is empty and fails.
        const QString canonicalBundle = QFileInfo(bundleDir()).canonicalFilePath();
        QCOMPARE(QFileInfo(id._iconFile).canonicalFilePath(),
                 canonicalBundle + QStringLiteral("/Contents/Resources/Keyloom.icns"));
        QCOMPARE(QFileInfo(id._small_wordlist).canonicalFilePath(),
                 canonicalBundle + QStringLiteral("/Contents/MacOS/Resources/KeyloomSmall.txt.xz"));
        QCOMPARE(QFileInfo(id._large_wordlist).canonicalFilePath(),
                 canonicalBundle + QStringLiteral("/Contents/MacOS/Resources/KeyloomLarge.txt.xz"));
    }

    void iconContainer()
    {
        const Icns icns = parseIcns(readAll(keyloom::identity()._iconFile));
        QCOMPARE(icns.fault, QString());
        QByteArrayList types;
        for (const IcnsEntry &entry : icns.entries)
            types.append(entry.type);
        // The order of the entries is checked too, not only the set of types.
        QCOMPARE(types, QByteArrayList({"icp4", "icp5", "icp6", "ic07", "ic08", "ic09", "ic10"}));
    }

    // Each type code with the edge length in pixels its PNG must have.
    void iconSize_data()
    {
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<int>("size");
        QTest::newRow("16") << QByteArray("icp4") << 16;
        QTest::newRow("32") << QByteArray("icp5") << 32;
        QTest::newRow("64") << QByteArray("icp6") << 64;
        QTest::newRow("128") << QByteArray("ic07") << 128;
        QTest::newRow("256") << QByteArray("ic08") << 256;
        QTest::newRow("512") << QByteArray("ic09") << 512;
        QTest::newRow("1024") << QByteArray("ic10") << 1024;
    }

    void iconSize()
    {
        QFETCH(QByteArray, type);
        QFETCH(int, size);
        const QString iconFile = keyloom::identity()._iconFile;

        const Icns icns = parseIcns(readAll(iconFile));
        QCOMPARE(icns.fault, QString());
        std::optional<QByteArray> png;
        // Should a type occur twice, the last entry of that type is the one checked.
        for (const IcnsEntry &entry : icns.entries) {
            if (entry.type == type)
                png = entry.data;
        }
        QVERIFY2(png, type.constData());
        // The entry must hold PNG data, beginning with the PNG signature.
        QVERIFY(png->startsWith("\x89PNG\r\n\x1a\n"));
        const QImage picture = QImage::fromData(*png, "PNG");
        QCOMPARE(picture.size(), QSize(size, size));
        // The keypad's body covers the middle; a blank drawing would not.
        QCOMPARE(picture.pixelColor(size / 2, size / 2).alpha(), 255);

        // The container and PNG checks above run even without the plugin; only loading through
        // QIcon is skipped.
        if (!iconPluginPresent())
            QSKIP("Qt has no ICNS image plugin here (Debian: qt6-image-formats-plugins)");
        const QIcon icon(iconFile);
        // QIcon must list this size and give back the very pixels of the embedded PNG.
        QVERIFY(icon.availableSizes().contains(QSize(size, size)));
        const QImage loaded = icon.pixmap(QSize(size, size)).toImage();
        QCOMPARE(loaded.size(), QSize(size, size));
        // Pixmaps keep premultiplied colours, so compare in that form.
        QCOMPARE(loaded.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                 picture.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }

    void windowFindsItsFilesInTheBundle()
    {
        // Cleared so that settings left by earlier runs can't change how the window starts.
        QSettings().clear();
        BoxRecorder boxes;
        MainWindow w;
        const WindowProbe probe(w);

        // The recorder must hold no texts, both once the window is built and after the search.
        QCOMPARE(boxes.texts, QStringList());
        // Both word lists must have loaded, from the bundle paths checked in
        // identityPointsIntoTheBundle.
        QVERIFY(!probe.small_words()->empty());
        QVERIFY(!probe.large_words()->empty());
        // Only the ic10 entry gives 1024, so this shows the application icon was loaded from the
        // bundle's ICNS file.
        if (iconPluginPresent())
            QVERIFY(QApplication::windowIcon().availableSizes().contains(QSize(1024, 1024)));

        // The search runs in the bundle's own worker.
        OutcomeCounter outcomes(w);
        w.comboBox->lineEdit()->setText(QStringLiteral("5397"));
        w.goButton->click();
        // Waits for exactly one outcome, then for the window to go idle before its list is read.
        QTRY_COMPARE_WITH_TIMEOUT(outcomes.count(), 1, kTimeout);
        QTRY_VERIFY(isIdle(w));
        QCOMPARE(outcomes.errors, QStringList());
        QCOMPARE(boxes.texts, QStringList());
        // The expected rows come from calling the engine directly with the word list and options
        // the window uses, so the test needs no fixed list of results.
        QStringList expected;
        for (const std::string &line : keyloom::phone_mnemonics(*probe.use_words(), "5397", probe.minLen(),
                                                                  probe.wordsOnly(), probe.add()))
            expected.append(QString::fromStdString(line));
        // Makes sure the words really took part: 5397 must yield a row made of a word.
        QVERIFY(expected.contains(QStringLiteral("KEY-7")));
        QCOMPARE(rows(w.listWidget), expected);
    }

private:
    // Result of initIdWhentity in the constructor, set before any slot runs and checked in
    // initTestCase.
    bool identityInBundle_;
};

KEYLOOM_TEST_MAIN(TestBundle)
#include "tst_bundle.moc"
