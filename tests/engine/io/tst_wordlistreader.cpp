/*
 * Tests reading word lists. LineReader turns plain, xz, gzip or bzip2 input into lines handed out
 * in parts, and read_words passes those lines through the word filter into a WordSet of upper-case
 * words. linesFromParts rebuilds each line from next_part() so a test can see the text, where
 * lines end, and how many were split, including across the 64 KiB chunks the reader takes. Other
 * slots cover compression chosen by file name, concatenated streams, bytes after the last member,
 * duplicates and long words counted but not stored, and the exact ReadError messages. init gives
 * every test a fresh temporary folder, so files never carry over.
 */
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "engine/linereader.h"
#include "engine/readwords.h"
#include "engine/wordset.h"
#include "fixtures.h"
#include "testmain.h"

using keyloom::Compression;
using keyloom::LineReader;
using keyloom::ReadError;
using keyloom::read_words;

Q_DECLARE_METATYPE(keyloom::Compression)

namespace {

// sorted_words fixes the order, so comparisons do not depend on the order of the lines.
QStringList wordsOf(const keyloom::WordSet &set)
{
    QStringList list;
    for (const std::string &w : set.sorted_words())
        list << QString::fromStdString(w);
    return list;
}

// The explicit size keeps embedded zero bytes.
std::string bytes(const QByteArray &a) { return std::string(a.constData(), static_cast<std::size_t>(a.size())); }

// The lines that next_part() gives, each put together again and marked with
// whether a line end followed it ("|") or not ("$"); `parted` counts the lines
// that came in more than one part.
QStringList linesFromParts(LineReader &reader, int *parted = nullptr)
{
    QStringList out;
    QByteArray line;
    std::string_view part;
    bool complete = false;
    bool ended = false;
    int parts = 0;
    while (reader.next_part(part, complete, ended)) {
        line.append(part.data(), static_cast<qsizetype>(part.size()));
        ++parts;
        if (!complete)
            continue;
        out << QString::fromLatin1(line) + (ended ? "|" : "$");
        if (parted && parts > 1)
            ++*parted;
        line.clear();
        parts = 0;
    }
    return out;
}

// `member`, a gzip member without a file name, grown to `size` bytes by giving
// it one.
QByteArray paddedGzip(QByteArray member, int size)
{
    member[3] = char(member[3] | 0x08); // FNAME
    return member.insert(10, QByteArray(size - member.size() - 1, 'n') + '\0');
}


} // namespace

class TestWordListReader : public QObject {
    Q_OBJECT

private slots:
    void init();

    void compressionByName_data();
    void compressionByName();

    void lineEnds_data();
    void lineEnds();
    void lineEndsAcrossChunks_data();
    void lineEndsAcrossChunks();
    void longLine();
    void linesPast256MiB_data();
    void linesPast256MiB();
    void rawRead();
    void fromDescriptor();

    void readsEveryFormat_data();
    void readsEveryFormat();
    void trailingBytes_data();
    void trailingBytes();
    void words_data();
    void words();
    void distinctWords_data();
    void distinctWords();
    void fileNamedDash();

    void failures_data();
    void failures();
    void unreadableFile();

private:
    // encodeName gives the bytes the file system uses for the name.
    std::string path(const char *name) const { return bytes(QFile::encodeName(dir_->filePath(name))); }
    // Held by pointer so init can replace the folder before each test.
    std::unique_ptr<QTemporaryDir> dir_;
};

void TestWordListReader::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

void TestWordListReader::compressionByName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Compression>("expected");

    // Only the ending after the last dot counts, in any case. So .txt.gz is gzip, .gz.txt is
    // plain, a folder named dir.xz is ignored, a trailing dot or .bz is plain, and a name that is
    // only the ending still counts.
    QTest::newRow(".xz") << "words.xz" << Compression::Xz;
    QTest::newRow(".XZ") << "WORDS.XZ" << Compression::Xz;
    QTest::newRow(".Gz") << "words.Gz" << Compression::Gzip;
    QTest::newRow(".txt.gz") << "words.txt.gz" << Compression::Gzip;
    QTest::newRow(".bz2") << "dir.xz/words.bz2" << Compression::Bzip2;
    QTest::newRow(".BZ2") << "words.BZ2" << Compression::Bzip2;
    QTest::newRow(".gz.txt") << "list.gz.txt" << Compression::Plain;
    QTest::newRow("no dot") << "wordsxz" << Compression::Plain;
    QTest::newRow("trailing dot") << "words.xz." << Compression::Plain;
    QTest::newRow(".bz") << "words.bz" << Compression::Plain;
    QTest::newRow("dash") << "-" << Compression::Plain;
    QTest::newRow("only the ending") << ".gz" << Compression::Gzip;
}

void TestWordListReader::compressionByName()
{
    QFETCH(QString, name);
    QFETCH(Compression, expected);
    QCOMPARE(keyloom::compression_for(name.toStdString()), expected);
}

void TestWordListReader::lineEnds_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("expected"); // "|" ended, "$" last line without an end

    // LF, CR LF and a lone CR each end a line. CR CR LF and LF CR are each two ends. A final line
    // without an end is marked $, empty text gives no line at all, and a trailing blank is kept.
    QTest::newRow("LF") << QByteArray("ab\ncd\n") << QStringList{"ab|", "cd|"};
    QTest::newRow("CR LF") << QByteArray("ab\r\ncd\r\n") << QStringList{"ab|", "cd|"};
    QTest::newRow("CR") << QByteArray("ab\rcd\r") << QStringList{"ab|", "cd|"};
    QTest::newRow("mixed") << QByteArray("ab\rcd\r\nef\ngh") << QStringList{"ab|", "cd|", "ef|", "gh$"};
    QTest::newRow("no final end") << QByteArray("ab\ncd") << QStringList{"ab|", "cd$"};
    QTest::newRow("empty lines") << QByteArray("\n\r\n\r") << QStringList{"|", "|", "|"};
    QTest::newRow("CR CR LF") << QByteArray("a\r\r\nb") << QStringList{"a|", "|", "b$"};
    QTest::newRow("LF CR") << QByteArray("a\n\rb") << QStringList{"a|", "|", "b$"};
    QTest::newRow("empty text") << QByteArray("") << QStringList{};
    QTest::newRow("lone CR") << QByteArray("\r") << QStringList{"|"};
    QTest::newRow("blank kept") << QByteArray("cat \n") << QStringList{"cat |"};
}

void TestWordListReader::lineEnds()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, expected);
    // Every text goes through every format, so decoding cannot change how lines are split.
    for (const Compression c : {Compression::Plain, Compression::Xz, Compression::Gzip, Compression::Bzip2}) {
        QVERIFY(keyloom::test::write_file(path("list"), keyloom::test::compress(c, bytes(text))));
        QCOMPARE(linesFromParts(*LineReader::open(path("list"), c)), expected);
    }
}

// A CR that ends one chunk and the LF that begins the next are one line end.
void TestWordListReader::lineEndsAcrossChunks_data()
{
    QTest::addColumn<Compression>("compression");
    QTest::newRow("plain") << Compression::Plain;
    QTest::newRow("xz") << Compression::Xz;
    QTest::newRow("gzip") << Compression::Gzip;
}

void TestWordListReader::lineEndsAcrossChunks()
{
    QFETCH(Compression, compression);
    // The CR moves from three bytes before to two bytes after the 64 KiB mark. For crAt 65533,
    // line feeds at 99, 199 up to 65499 give 655 lines, then 33 x's close with the CR LF, then
    // last: 657 = 65533/100 + 2.
    for (int crAt = 64 * 1024 - 3; crAt <= 64 * 1024 + 2; ++crAt) {
        std::string text(static_cast<std::size_t>(crAt), 'x');
        for (int i = 99; i < crAt; i += 100)
            text[static_cast<std::size_t>(i)] = '\n';
        text += "\r\nlast\r\n";
        QVERIFY(keyloom::test::write_file(path("list"), keyloom::test::compress(compression, text)));
        const QStringList got = linesFromParts(*LineReader::open(path("list"), compression));
        QCOMPARE(got.size(), crAt / 100 + 2);
        QCOMPARE(got.last(), QStringLiteral("last|"));
        QCOMPARE(got[got.size() - 2], QString(crAt % 100, 'x') + "|");
    }
}

void TestWordListReader::longLine()
{
    const std::string big(300 * 1000, 'q');
    // Long lines that end in a CR LF split by a part, and one at the end.
    const std::string text = "a\n" + big + "\nb\r\n" + std::string(32 * 1024 - 1, 'r') + "\r\n"
                             + std::string(64 * 1024, 's') + "\r" + big;
    QVERIFY(keyloom::test::write_file(path("list"), text));
    const QStringList expected{"a|", QString::fromStdString(big) + "|", "b|", QString(32 * 1024 - 1, 'r') + "|",
                               QString(64 * 1024, 's') + "|", QString::fromStdString(big) + "$"};
    int parted = 0;
    QCOMPARE(linesFromParts(*LineReader::open(path("list"), Compression::Plain), &parted), expected);
    QCOMPARE(parted, 3); // the long ones: no line is held whole
}

// In parts, a line of any length is one more line; the filter and the count
// of long words treat it as they treat a shorter one.
void TestWordListReader::linesPast256MiB_data()
{
    QTest::addColumn<bool>("lineEnd"); // the long line ends in a line end, before dog; else it is last
    QTest::addColumn<int>("count");    // the set's size: CAT, DOG and the long line if accepted

    // As many upper-case as lower-case letters: only the line feed lets
    // the line pass the filter's length test.
    QTest::newRow("AbAb with a line end") << true << 3;
    QTest::newRow("AbAb last without end") << false << 2;
}

void TestWordListReader::linesPast256MiB()
{
    QFETCH(bool, lineEnd);
    QFETCH(int, count);
    using keyloom::test::gzip_compress;
    // Members one after another: the line is never held, not even here.
    static const std::string longLine = keyloom::test::gzip_of_repeated("Ab", (std::size_t{256} << 20) + 2);
    QVERIFY(keyloom::test::write_file(path("list.gz"), lineEnd
                                                           ? gzip_compress("cat\n") + longLine + gzip_compress("\ndog\n")
                                                           : gzip_compress("cat\ndog\n") + longLine));
    // The set's size counts the long line when it is accepted, but wordsOf shows it is never
    // stored.
    const keyloom::WordSet set = read_words(path("list.gz"));
    QCOMPARE(wordsOf(set), (QStringList{"CAT", "DOG"}));
    QCOMPARE(set.size(), std::size_t(count));
}

void TestWordListReader::rawRead()
{
    std::string text;
    for (int i = 0; i < 20000; ++i)
        text += "word" + std::to_string(i) + (i % 2 ? "\r\n" : "\n");
    QVERIFY(keyloom::test::write_file(path("list.xz"), keyloom::test::xz_compress(text)));
    const auto reader = LineReader::open(path("list.xz"), Compression::Xz);
    std::string got;
    char buffer[1000];
    // read() returns 0 at the end. The raw bytes, CR LF included, come back unchanged.
    while (const std::size_t n = reader->read(buffer, sizeof buffer))
        got.append(buffer, n);
    QCOMPARE(got.size(), text.size());
    QVERIFY(got == text);
}

void TestWordListReader::fromDescriptor()
{
    int fds[2];
    QVERIFY(::pipe(fds) == 0);
    const char text[] = "cat\r\nDog\rowl";
    // The write end is closed before reading so the reader sees the end of input.
    QCOMPARE(::write(fds[1], text, sizeof text - 1), static_cast<ssize_t>(sizeof text - 1));
    ::close(fds[1]);
    {
        const auto reader = LineReader::from_fd(fds[0]);
        QCOMPARE(linesFromParts(*reader), (QStringList{"cat|", "Dog|", "owl$"}));
    }
    // close succeeds only on a descriptor that is still open.
    QVERIFY(::close(fds[0]) == 0); // still open: the reader does not own it
}

void TestWordListReader::readsEveryFormat_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Compression>("format");

    QTest::newRow("plain") << "words.txt" << Compression::Plain;
    QTest::newRow(".XZ") << "words.XZ" << Compression::Xz;
    QTest::newRow(".Gz") << "words.Gz" << Compression::Gzip;
    QTest::newRow(".bz2") << "words.txt.bz2" << Compression::Bzip2;
    QTest::newRow("list.gz.txt is plain") << "list.gz.txt" << Compression::Plain;
}

void TestWordListReader::readsEveryFormat()
{
    QFETCH(QString, name);
    QFETCH(Compression, format);
    const std::string file = path(name.toUtf8().constData());
    // COW is refused because it is all capitals.
    QVERIFY(keyloom::test::write_file(file, keyloom::test::compress(format, "cat\nDog\nCOW\n")));
    QCOMPARE(wordsOf(read_words(file)), (QStringList{"CAT", "DOG"}));

    // Several streams or members one after another make one text.
    const std::string twice = keyloom::test::compress(format, "cat\nDog\n") + keyloom::test::compress(format, "emu\n");
    QVERIFY(keyloom::test::write_file(file, twice));
    QCOMPARE(wordsOf(read_words(file)), (QStringList{"CAT", "DOG", "EMU"}));
}

// What gzip and bzip2 themselves ignore after the last whole member or
// stream, the readers ignore too.
void TestWordListReader::trailingBytes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("expected");

    const QByteArray gz = QByteArray::fromStdString(keyloom::test::gzip_compress("cat\nDog\n"));
    const QByteArray gz2 = QByteArray::fromStdString(keyloom::test::gzip_compress("emu\n"));
    const QByteArray bz = QByteArray::fromStdString(keyloom::test::bzip2_compress("cat\nDog\n"));
    const QByteArray bz2 = QByteArray::fromStdString(keyloom::test::bzip2_compress("emu\n"));
    const QByteArray zeros(16, '\0');
    const QStringList one{"CAT", "DOG"};
    const QStringList both{"CAT", "DOG", "EMU"};

    // Zero bytes and garbage after a member are ignored. Once zeros have appeared, even a whole
    // member after them is ignored.
    QTest::newRow("gz zero padding") << "w.gz" << gz + zeros << one;
    QTest::newRow("gz one zero byte") << "w.gz" << gz + QByteArray(1, '\0') << one;
    QTest::newRow("gz garbage") << "w.gz" << gz + "garbage!" << one;
    QTest::newRow("gz garbage after two members") << "w.gz" << gz + gz2 + "garbage!" << both;
    QTest::newRow("gz zero padding after two members") << "w.gz" << gz + gz2 + zeros << both;
    QTest::newRow("gz member after zeros is padding too") << "w.gz" << gz + zeros + gz2 << one;
    QTest::newRow("gz zeros then garbage") << "w.gz" << gz + QByteArray("\0\0garbage", 9) << one;
    // The reader takes the file in chunks of 64 KiB: what follows the first
    // member begins in the last byte of a chunk.
    const QByteArray chunkFull = paddedGzip(gz, 64 * 1024 - 1);
    QTest::newRow("gz member across chunks") << "w.gz" << chunkFull + gz2 << both;
    QTest::newRow("gz garbage across chunks") << "w.gz" << chunkFull + "garbage!" << one;

    QTest::newRow("bz2 zero padding") << "w.bz2" << bz + zeros << one;
    QTest::newRow("bz2 garbage") << "w.bz2" << bz + "garbage!" << one;
    QTest::newRow("bz2 one byte") << "w.bz2" << bz + "g" << one;
    QTest::newRow("bz2 garbage after two streams") << "w.bz2" << bz + bz2 + "garbage!" << both;
    QTest::newRow("bz2 stream after zeros is padding too") << "w.bz2" << bz + zeros + bz2 << one;
    // Level 0 is not a valid level, so the header is treated as garbage rather than as a new
    // stream.
    QTest::newRow("bz2 header with a bad level") << "w.bz2" << bz + "BZh0" << one;
}

void TestWordListReader::trailingBytes()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    const std::string file = path(name.toUtf8().constData());
    QVERIFY(keyloom::test::write_file(file, bytes(content)));
    // QTEST reads the expected column by name.
    QTEST(wordsOf(read_words(file)), "expected");
}

void TestWordListReader::words_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("expected");

    // Case variants fold to one word. A trailing blank or tab refuses a line, an invalid UTF-8
    // line is skipped without failing the read, and a byte order mark or a NUL refuses the line it
    // is on.
    QTest::newRow("case variants") << QByteArray("Cat\ncat\nCAT\n") << QStringList{"CAT"};
    QTest::newRow("LF") << QByteArray("cat\nDog\nowl\n") << QStringList{"CAT", "DOG", "OWL"};
    QTest::newRow("CR LF") << QByteArray("cat\r\nDog\r\nowl\r\n") << QStringList{"CAT", "DOG", "OWL"};
    QTest::newRow("CR") << QByteArray("cat\rDog\rowl\r") << QStringList{"CAT", "DOG", "OWL"};
    QTest::newRow("AbCd with line end") << QByteArray("AbCd\n") << QStringList{"ABCD"};
    QTest::newRow("AbCd with CR LF") << QByteArray("AbCd\r\n") << QStringList{"ABCD"};
    // Without its line end, AbCd has two capitals against two lower-case letters and fails the
    // balance.
    QTest::newRow("AbCd last without end") << QByteArray("cat\nAbCd") << QStringList{"CAT"};
    QTest::newRow("cat last without end") << QByteArray("Dog\ncat") << QStringList{"CAT", "DOG"};
    QTest::newRow("trailing blank") << QByteArray("cat \ndog\t\n") << QStringList{};
    QTest::newRow("empty") << QByteArray("") << QStringList{};
    QTest::newRow("refused only") << QByteArray("CAT\naaa\ntsk\n\n") << QStringList{};
    QTest::newRow("invalid UTF-8 skipped")
        << QByteArray("caf\xC3\ncat\n\xFF\xFE" "dog\nemu\x80\nowl") << QStringList{"CAT", "OWL"};
    QTest::newRow("valid UTF-8 refused") << QByteArray("na\xC3\xAFve\ncat\n") << QStringList{"CAT"};
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF" "cat\ndog\n") << QStringList{"DOG"};
    QTest::newRow("NUL") << QByteArray("ca\0t\ndog\n", 9) << QStringList{"DOG"};
}

void TestWordListReader::words()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, expected);
    QVERIFY(keyloom::test::write_file(path("list.txt"), bytes(text)));
    QCOMPARE(wordsOf(read_words(path("list.txt"))), expected);
}

void TestWordListReader::distinctWords_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<int>("count");

    // Two hundred thousand copies still make one word.
    QTest::newRow("one word many times") << QByteArray("cat\nCat\n").repeated(100000) + "dog\n"
                                         << QStringList{"CAT", "DOG"} << 2;
    // Twelve letters are stored; a thirteen-letter word is counted in size but not stored.
    QTest::newRow("twelve letters") << QByteArray("abcdefghijkl\n") << QStringList{"ABCDEFGHIJKL"} << 1;
    QTest::newRow("thirteen letters") << QByteArray("abcdefghijklm\n") << QStringList{} << 1;
    // The long word in two cases counts once, so the size is 2 with CAT.
    QTest::newRow("long word in two cases")
        << QByteArray("Abcdefghijklm\nabcdefghijklm\ncat\n") << QStringList{"CAT"} << 2;
    // Seven of each case plus the line feed passes, but fourteen letters are too many to store.
    QTest::newRow("long AbAb with line end") << QByteArray("AbAbAbAbAbAbAb\n") << QStringList{} << 1;
    QTest::newRow("long AbAb last without end") << QByteArray("cat\nAbAbAbAbAbAbAb") << QStringList{"CAT"} << 1;
    // The two equal lines count once and the ba line once, even at these lengths.
    QTest::newRow("long lines of one word")
        << QByteArray("ab").repeated(300000) + "\n" + QByteArray("ab").repeated(300000) + "\n"
               + QByteArray("ba").repeated(300000)
        << QStringList{} << 2;
    // Lines long enough to come in parts, decided by what only a later part shows.
    QTest::newRow("long line refused late")
        << QByteArray("ab").repeated(100000) + "aaa\ncat\n" << QStringList{"CAT"} << 1;
    QTest::newRow("long line with an upper-case letter late")
        << QByteArray("cat\n") + QByteArray("ab").repeated(100000) + "C\n" << QStringList{"CAT"} << 2;
    QTest::newRow("long AbAb in parts with line end") << QByteArray("Ab").repeated(100000) + "\n" << QStringList{} << 1;
    QTest::newRow("long AbAb in parts last without end")
        << QByteArray("cat\n") + QByteArray("Ab").repeated(100000) << QStringList{"CAT"} << 1;
}

void TestWordListReader::distinctWords()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, stored);
    QFETCH(int, count);
    QVERIFY(keyloom::test::write_file(path("list.txt"), bytes(text)));
    const keyloom::WordSet set = read_words(path("list.txt"));
    QCOMPARE(wordsOf(set), stored);
    QCOMPARE(set.size(), std::size_t(count));
}

void TestWordListReader::fileNamedDash()
{
    // The file is named - and read from the current folder as a file. The catch lets the folder be
    // restored before the compare, which then fails on the empty list.
    QVERIFY(keyloom::test::write_file(path("-"), "cat\n"));
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir_->path()));
    QStringList got;
    try {
        got = wordsOf(read_words("-"));
    } catch (...) {
    }
    QDir::setCurrent(previous);
    QCOMPARE(got, QStringList{"CAT"});
}

void TestWordListReader::failures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content"); // written unless the row is "missing" or "folder"
    QTest::addColumn<QString>("reason");

    const std::string text = "cat\nDog\nowl\nemu\n";
    const QByteArray xz = QByteArray::fromStdString(keyloom::test::xz_compress(text));
    const QByteArray gz = QByteArray::fromStdString(keyloom::test::gzip_compress(text));
    const QByteArray bz = QByteArray::fromStdString(keyloom::test::bzip2_compress(text));
    // XOR with 0x55 always changes the middle byte.
    auto flipped = [](QByteArray a) {
        a[a.size() / 2] = static_cast<char>(a[a.size() / 2] ^ 0x55);
        return a;
    };
    const QString corrupt = "Compressed data is corrupt";
    const QString truncated = "Compressed data is truncated";

    QTest::newRow("missing") << "missing.txt" << QByteArray() << "No such file or directory";
    QTest::newRow("folder") << "folder" << QByteArray() << "Is a directory";
    QTest::newRow("folder.xz") << "folder.xz" << QByteArray() << "Is a directory";

    QTest::newRow("xz truncated") << "w.xz" << xz.left(xz.size() - 5) << truncated;
    QTest::newRow("xz half") << "w.xz" << xz.left(xz.size() / 2) << truncated;
    QTest::newRow("xz empty") << "w.xz" << QByteArray() << truncated;
    QTest::newRow("xz corrupt") << "w.xz" << flipped(xz) << corrupt;
    // Garbage long enough to be read as a further stream header is corrupt; the seven-byte form
    // below is too short and counts as truncated.
    QTest::newRow("xz trailing garbage") << "w.xz" << xz + "garbage after the stream" << corrupt;
    // Too short to be the header of a further stream.
    QTest::newRow("xz short trailing garbage") << "w.xz" << xz + "garbage" << truncated;
    QTest::newRow("xz not xz") << "w.xz" << QByteArray("cat\ndog\nowl\nemu\nfox\n")
                               << "Compressed data is not in the xz format";
    QTest::newRow("xz huge dictionary")
        << "w.xz" << QByteArray::fromStdString(keyloom::test::xz_with_huge_dictionary(text))
        << "xz data needs more memory than the limit of 128 MiB";

    QTest::newRow("gz truncated") << "w.gz" << gz.left(gz.size() - 3) << truncated;
    QTest::newRow("gz header only") << "w.gz" << gz.left(10) << truncated;
    QTest::newRow("gz empty") << "w.gz" << QByteArray() << truncated;
    // Overwrites the four bytes before the length field, the CRC-32 in the gzip trailer.
    QTest::newRow("gz bad check") << "w.gz" << gz.left(gz.size() - 8) + "\x01\x02\x03\x04" + gz.right(4)
                                  << corrupt + " (incorrect data check)";
    // Bytes after a whole member that gzip itself does not ignore.
    QTest::newRow("gz second member truncated") << "w.gz" << gz + gz.left(gz.size() - 3) << truncated;
    QTest::newRow("gz magic alone after a member") << "w.gz" << gz + "\x1f\x8b" << truncated;
    QTest::newRow("gz one byte after a member") << "w.gz" << gz + "g" << truncated;
    QTest::newRow("gz magic then garbage") << "w.gz" << gz + "\x1f\x8bgarbage"
                                           << corrupt + " (unknown compression method)";
    QTest::newRow("gz compress (LZW) magic after a member") << "w.gz" << gz + "\x1f\x9d\x90garbage"
                                                            << corrupt + " (incorrect header check)";
    QTest::newRow("gz not gzip") << "w.gz" << QByteArray("cat\ndog\n") << corrupt + " (incorrect header check)";

    QTest::newRow("bz2 truncated") << "w.bz2" << bz.left(bz.size() - 4) << truncated;
    QTest::newRow("bz2 empty") << "w.bz2" << QByteArray() << truncated;
    QTest::newRow("bz2 corrupt") << "w.bz2" << flipped(bz) << corrupt;
    // Bytes after a whole stream that bzip2 itself does not ignore.
    QTest::newRow("bz2 second stream truncated") << "w.bz2" << bz + bz.left(bz.size() - 4) << truncated;
    QTest::newRow("bz2 magic cut short after a stream") << "w.bz2" << bz + "BZ" << truncated;
    QTest::newRow("bz2 header then garbage") << "w.bz2" << bz + "BZh9garbage!" << corrupt;
    QTest::newRow("bz2 not bzip2") << "w.bz2" << QByteArray("cat\ndog\n")
                                   << "Compressed data is not in the bzip2 format";
}

void TestWordListReader::failures()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    const std::string file = path(name.toUtf8().constData());
    // Folder rows make a directory; the missing row writes nothing.
    if (name.startsWith("folder"))
        QVERIFY(QDir(dir_->path()).mkdir(name));
    else if (name != "missing.txt")
        QVERIFY(keyloom::test::write_file(file, bytes(content)));
    try {
        read_words(file);
        QFAIL("no ReadError");
    } catch (const ReadError &e) {
        QCOMPARE(QString::fromUtf8(e.what()), reason);
    }
}

void TestWordListReader::unreadableFile()
{
    // Root ignores the permission bits, so the read would succeed.
    if (::geteuid() == 0)
        QSKIP("root reads every file");
    QVERIFY(keyloom::test::write_file(path("secret.txt"), "cat\n"));
    // Mode 0 removes every permission, including the owner's read permission.
    QVERIFY(::chmod(path("secret.txt").c_str(), 0) == 0);
    try {
        read_words(path("secret.txt"));
        QFAIL("no ReadError");
    } catch (const ReadError &e) {
        QCOMPARE(e.what(), "Permission denied");
    }
}

KEYLOOM_TEST_MAIN(TestWordListReader)
#include "tst_wordlistreader.moc"
