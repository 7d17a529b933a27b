/*
 * Feeds damaged input to the word-list reader and random argument lists to the command-line entry
 * point, requiring only that each run ends in one of the defined outcomes. mutatedLists compresses
 * one fixed list per format and writes 600 randomly damaged copies. For each copy, read_words must
 * either return only upper-case words or throw ReadError with a message. randomCommandLines builds
 * 3000 argument lists from a pool and sorts each result into help, search result or failure by its
 * streams and status. Fixed seeds make every failing case repeat on every run.
 */
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <QRegularExpression>

#include "engine/cli.h"
#include "engine/linereader.h"
#include "engine/readwords.h"
#include "engine/wordset.h"
#include "fixtures.h"
#include "testmain.h"

using keyloom::Compression;

// Registering the enum lets it serve as a QTest data column type.
Q_DECLARE_METATYPE(keyloom::Compression)

// Mutated word lists and random command lines: every one must end in a
// defined outcome, never a crash, a hang or a sanitizer report.
class TestIoRobustness : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void mutatedLists_data();
    void mutatedLists();
    void randomCommandLines();

private:
    std::string file(const char *name) const { return dir_.filePath(name).toStdString(); }
    QTemporaryDir dir_;
};

namespace {

// The list mixes every kind of line end, case variants, words the filter refuses and a last line
// with no end, so a mutation can land on any path the reader takes.
const char *const kList = "a\nat\nact\r\nbat\rcat\nActs\nBATS\ncats\ncatch\nAbCd\nzzz\ncat \nna\xC3\xAFve\ndog";

// Applies one of six damages chosen by random() % 6. below(n) gives a position in [0, n) and 0 for
// an empty image, so every case also works on an empty string.
std::string mutate(std::string image, std::mt19937 &random)
{
    auto below = [&random](std::size_t n) {
        return n == 0 ? std::size_t{0} : std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    auto randomBytes = [&random](std::size_t n) {
        std::string bytes(n, '\0');
        for (char &c : bytes)
            c = static_cast<char>(random() & 0xFF);
        return bytes;
    };
    switch (random() % 6) {
    case 0: // truncated
        // below(size) is less than size, so at least one byte is cut from a non-empty image.
        image.resize(below(image.size()));
        break;
    case 1: // bits flipped
        // Flips one to three single bits; the loop stops at once on an empty image.
        for (int n = 1 + static_cast<int>(random() % 3); n > 0 && !image.empty(); --n)
            image[below(image.size())] ^= static_cast<char>(1u << (random() % 8));
        break;
    case 2: // one byte replaced
        if (!image.empty())
            image[below(image.size())] = static_cast<char>(random() & 0xFF);
        break;
    case 3: // garbage after the end
        image += randomBytes(1 + below(40));
        break;
    case 4: // bytes inserted
        // The position runs up to size inclusive, so an insertion can also append.
        image.insert(below(image.size() + 1), randomBytes(1 + below(8)));
        break;
    default: // nothing but random bytes
        // Up to 299 random bytes, possibly none.
        image = randomBytes(below(300));
        break;
    }
    return image;
}

} // namespace

void TestIoRobustness::initTestCase()
{
    QVERIFY(dir_.isValid());
    QVERIFY(keyloom::test::write_file(file("words.txt"), "a\nat\nact\nbat\ncat\nacts\ncatch\n"));
    QVERIFY(QDir(dir_.path()).mkdir("folder"));
}

void TestIoRobustness::mutatedLists_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Compression>("format");

    QTest::newRow("xz") << "list.xz" << Compression::Xz;
    QTest::newRow("gzip") << "list.gz" << Compression::Gzip;
    QTest::newRow("bzip2") << "list.bz2" << Compression::Bzip2;
    QTest::newRow("plain") << "list.txt" << Compression::Plain;
}

void TestIoRobustness::mutatedLists()
{
    QFETCH(QString, name);
    QFETCH(Compression, format);
    const std::string path = file(name.toUtf8().constData());
    const std::string image = keyloom::test::compress(format, kList);
    // Each format gets its own sequence, and the same one on every run.
    std::mt19937 random(1234 + static_cast<unsigned>(format));

    int sets = 0;
    int errors = 0;
    constexpr int kRounds = 600;
    for (int i = 0; i < kRounds; ++i) {
        QVERIFY(keyloom::test::write_file(path, mutate(image, random)));
        try {
            const keyloom::WordSet words = keyloom::read_words(path);
            // Whatever bytes reached the reader, each stored word must be non-empty and use only A
            // to Z.
            for (const std::string &w : words.sorted_words())
                QVERIFY2(!w.empty() && w.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") == std::string::npos,
                         w.c_str());
            ++sets;
        } catch (const keyloom::ReadError &e) {
            QVERIFY(std::string(e.what()).size() > 0);
            ++errors;
        }
    }
    // Each round ends in exactly one of the two outcomes.
    QCOMPARE(sets + errors, kRounds);
    // Compressed formats must fail in more than 150 of the 600 rounds, which shows damage is
    // detected rather than read through.
    if (format == Compression::Plain)
        QCOMPARE(errors, 0); // plain text never fails to decode
    else
        QVERIFY(errors > kRounds / 4);
}

void TestIoRobustness::randomCommandLines()
{
    const std::string words = file("words.txt");
    // The pool holds option forms, values in and out of range, a list that exists, one that is
    // missing and a folder, and operands both valid and invalid.
    const std::vector<std::string> pool = {
        "-a", "-m", "-d", "-h", "-v", "-x", "-", "--", "", "=", "-a2", "-m1", "-hv", "-a 2", "--add-tail",
        "--add-tail=1", "--add", "--a=2", "--minlen", "--minlen=", "--min=3", "--dictionary", "--dict=" + words,
        "--help", "--help=", "--version", "--v=1", "--=", "--=x", "--bogus", "-d" + words, words,
        file("folder"), file("none.txt"), "1", "2", "3", "10", "+1", " 2 ", "-1", "2x", "0x2", "1e1", "\xC3\xA9",
        "-\xC3\xA9", "228", "2280", "(22) 8-0", "1010", "2", "22802280228", "28", "abc",
    };
    const QString usage = QString::fromStdString(keyloom::cli::usage_text()) + "\n";
    const QString version = QString::fromStdString(keyloom::cli::version_text()) + "\n";
    const QRegularExpression resultLines("^([A-Z0-9]+(-[A-Z0-9]+)*\n)+$");
    const QRegularExpression searchMessage("^(PhoneNumber must contain 2-10 digits|Not enought digits to satisfy MINLEN)\n$");

    int helped = 0;
    int searched = 0;
    int failed = 0;
    std::mt19937 random(99);
    for (int i = 0; i < 3000; ++i) {
        // A small list first, so that no run reads the large default one.
        std::vector<std::string> args{"keyloomOstrel", "-d", words};
        // Zero to six extra arguments per run.
        for (int n = static_cast<int>(random() % 7); n > 0; --n)
            args.push_back(pool[random() % pool.size()]);
        std::ostringstream outStream;
        std::ostringstream errStream;
        const int status = keyloom::cli::main(args, outStream, errStream);
        const QString out = QString::fromStdString(outStream.str());
        const QString err = QString::fromStdString(errStream.str());

        QStringList shown;
        for (const std::string &arg : args)
            shown << "[" + QString::fromStdString(arg) + "]";
        const QByteArray context = shown.join(' ').toUtf8();
        // Status 0 means nothing on error. The output then ends in usage (help or a parse error),
        // or is a bare line feed, or is only result lines.
        if (status == 0) {
            QVERIFY2(err.isEmpty(), context);
            const bool help = out.endsWith(usage);
            QVERIFY2(help || out == "\n" || resultLines.match(out).hasMatch(), context);
            ++(help ? helped : searched);
        } else {
            ++failed;
            QVERIFY2(status == 1, context);
            QVERIFY2(out.isEmpty(), context);
            QVERIFY2(err == version || err.startsWith("Cannot open or read word list file \"")
                         || searchMessage.match(err).hasMatch(),
                     context);
        }
    }
    // Every kind of ending must be reached often, or the test proves little.
    QVERIFY(helped > 300);
    QVERIFY(searched > 100);
    QVERIFY(failed > 100);
}

KEYLOOM_TEST_MAIN(TestIoRobustness)
#include "tst_iorobustness.moc"
