/*
 * Checks the window word-list reader and its helpers: name normalisation by _std_file_name,
 * trailing-white-space stripping, character counting, the streaming StrippedLineMeter, thousands
 * grouping, and readWindowWordList on plain, compressed, linked, failing and standard-input
 * sources. initTestCase makes a link-resolved temporary folder the current folder and fills it
 * with files, links and environment variables that later data rows depend on. cleanupTestCase
 * restores the former current folder. readList gathers the reader's words and both of its
 * callbacks into one Outcome. The tests compare that Outcome with strings built by openOrRead,
 * truncating and used.
 */
#include "app/base/debugtrace.h"
#include "app/base/filename.h"
#include "app/base/identity.h"
#include "app/base/linemeter.h"
#include "app/base/textformat.h"
#include "app/base/windowwordlist.h"
#include "engine/isword.h"
#include "engine/linereader.h"
#include "fixtures.h"
#include "stderrcapture.h"
#include "testmain.h"

#include <QLocale>

#include <lzma.h>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <pwd.h>
#include <system_error>
#include <unistd.h>

using namespace keyloom;

namespace {

/// What one read gave: the words in order, and every message in the order it
/// came, errors as "E:" and debug lines as "D:" followed by the text.
struct Outcome {
    // Filled from WordSet::sorted_words, so the order is the set's sorted order, not the order of
    // lines in the file.
    QStringList words;
    // One list for both callbacks, so a comparison also checks which message came first.
    QStringList events;
};

// The two lambdas only prefix and append, so the callback that sent each message and its position
// survive; readMax is passed through so rows can lower the cap.
Outcome readList(const QString &name, qint64 readMax = READ_MAX)
{
    Outcome outcome;
    const WordSet words = readWindowWordList(
        name, [&](const QString &s) { outcome.events << QStringLiteral("E:") + s; },
        [&](const QString &s) { outcome.events << QStringLiteral("D:") + s; }, readMax);
    for (const std::string &word : words.sorted_words())
        outcome.words << QString::fromStdString(word);
    return outcome;
}

// Yields an empty string for a path that does not exist, which is why the ~user row checks
// existence before calling it.
QString canonical(const QString &path)
{
    return QFileInfo(path).canonicalFilePath();
}

// The same text std::generic_category gives for an errno value such as ENOENT, matched against the
// reader's "Reason:" part.
QString reason(int error)
{
    return QString::fromStdString(std::generic_category().message(error));
}

// With an empty why this ends in "Reason: .\n"; failures chops the last two characters off that to
// get the fixed head of the message.
QString openOrRead(const QString &name, const QString &why)
{
    return QStringLiteral("E:Cannot open or cannot read word list file<br>\"") + name
           + QStringLiteral("\".<br>Reason: ") + why + QStringLiteral(".\n");
}

// The caller passes total already grouped, for example "1,236", since the message shows the
// grouped number.
QString truncating(const QString &name, const QString &total)
{
    return QStringLiteral("E:File \"") + name + QStringLiteral("\" has too many characters (>") + total
           + QStringLiteral("). Truncating.");
}

// name is the normalised full path, or "-" when the source is standard input.
QString used(const QString &count, const QString &name)
{
    return QStringLiteral("D:") + count + QStringLiteral(" words used from \"") + name + QLatin1Char('"');
}

/// Points standard input at a file or folder while it lives.
class StdinFrom
{
public:
    // The old standard input is duplicated first so the destructor can put it back. The opened
    // descriptor is closed after dup2, because standard input now holds its own copy. ok_ is false
    // when any step fails.
    explicit StdinFrom(const QString &path)
    {
        saved_ = ::dup(STDIN_FILENO);
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
        ok_ = saved_ >= 0 && fd >= 0 && ::dup2(fd, STDIN_FILENO) == STDIN_FILENO;
        if (fd >= 0)
            ::close(fd);
    }
    // Restores and releases the saved descriptor only when the dup in the constructor worked.
    ~StdinFrom()
    {
        if (saved_ >= 0) {
            ::dup2(saved_, STDIN_FILENO);
            ::close(saved_);
        }
    }
    // Copying is deleted so that two objects never restore and close the same saved descriptor.
    StdinFrom(const StdinFrom &) = delete;
    StdinFrom &operator=(const StdinFrom &) = delete;
    bool ok() const { return ok_; }

private:
    int saved_ = -1;
    bool ok_ = false;
};

/// How many lines the engine hands out before it fails on `path`.
int linesBeforeFailure(const QString &path)
{
    // Counts only complete lines and returns that count once the reader throws ReadError, or -1 if
    // the source reads to its end without failing. The format is chosen from the name through
    // compression_for.
    const std::string native = QFile::encodeName(path).toStdString();
    int lines = 0;
    try {
        const auto reader = LineReader::open(native, compression_for(native));
        std::string_view part;
        bool complete = false;
        bool ended = false;
        // A part may hold only a piece of a line; complete marks the part that ends one.
        while (reader->next_part(part, complete, ended))
            lines += complete ? 1 : 0;
    } catch (const ReadError &) {
        return lines;
    }
    return -1;
}

// Output is sized by lzma_stream_buffer_bound, the worst case for this input, and compressed in
// one call with preset 6 and a CRC64 check. An empty array is returned if encoding does not give
// LZMA_OK.
QByteArray xzCompress(const QByteArray &data)
{
    QByteArray out(int(lzma_stream_buffer_bound(size_t(data.size()))), '\0');
    size_t written = 0;
    if (lzma_easy_buffer_encode(6, LZMA_CHECK_CRC64, nullptr, reinterpret_cast<const uint8_t *>(data.constData()),
                                size_t(data.size()), reinterpret_cast<uint8_t *>(out.data()), &written,
                                size_t(out.size()))
        != LZMA_OK)
        return {};
    // Cut down to the bytes the encoder actually wrote.
    out.truncate(qsizetype(written));
    return out;
}

} // namespace

// QtTest runs each private slot as a test; a slot ending in _data supplies the rows for the slot
// of the same name without it.
class TestWindowWordList : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void stdFileName_data();
    void stdFileName();
    void stripTrailingWhiteSpace_data();
    void stripTrailingWhiteSpace();
    void countCharacters_data();
    void countCharacters();
    void strippedLineMeter_data();
    void strippedLineMeter();
    void withThousands_data();
    void withThousands();

    void reader_data();
    void reader();
    void symlinkEndingDecidesNothing();
    void trailingBytesIgnored_data();
    void trailingBytesIgnored();
    void failures_data();
    void failures();
    void standardInput_data();
    void standardInput();
    void defaultCapIs20Million();
    void linePast256MiB_data();
    void linePast256MiB();
    void debugLineThroughTrace();

private:
    // Writes under base_ and stops the whole run with qFatal on a short write, so a fixture that
    // is missing or half written cannot let a check pass by accident.
    QString writeFile(const QString &name, const QByteArray &content);

    // QTemporaryDir removes the folder and its contents when destroyed.
    QTemporaryDir dir_;
    QString base_; // dir_ with its links resolved; also the current folder
    // Restored by cleanupTestCase so the test leaves the process's current folder as it found it.
    QString savedCurrent_;
};

QString TestWindowWordList::writeFile(const QString &name, const QByteArray &content)
{
    const QString path = base_ + QLatin1Char('/') + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
        qFatal("cannot write fixture %s", qPrintable(path));
    return path;
}

void TestWindowWordList::initTestCase()
{
    QVERIFY(dir_.isValid());
    // Resolved so that expected paths match the link-resolved names the reader reports, even if
    // the temporary folder sits behind a link.
    base_ = canonical(dir_.path());
    savedCurrent_ = QDir::currentPath();
    // Relative names in later rows, such as "list.txt", resolve under base_ because it is the
    // current folder.
    QVERIFY(QDir::setCurrent(base_));

    QVERIFY(QDir().mkpath(base_ + QStringLiteral("/real/sub")));
    writeFile(QStringLiteral("real/words.txt"), "cat\ndog\n");
    // The target is relative, so it resolves against the folder holding "link", which is base_.
    QVERIFY(QFile::link(QStringLiteral("real/words.txt"), base_ + QStringLiteral("/link")));
    QVERIFY(QFile::link(base_ + QStringLiteral("/real/sub"), base_ + QStringLiteral("/dirlink")));
    // "loop" points at itself, so nothing under it can be resolved; the "link loop kept" row
    // relies on this.
    QVERIFY(::symlink("loop", QFile::encodeName(base_ + QStringLiteral("/loop")).constData()) == 0);

    qputenv("KEYLOOM_TEST_DIR", QFile::encodeName(base_));
    // Holds a literal "~/t" so a row can show that variables expand before ~ does.
    qputenv("KEYLOOM_TEST_TILDE", "~/t");
    // Removed so the "unset" rows never see a value left in the environment.
    qunsetenv("KEYLOOM_TEST_UNSET");
}

void TestWindowWordList::cleanupTestCase()
{
    QDir::setCurrent(savedCurrent_);
}

void TestWindowWordList::stdFileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");

    // Canonical because the expected results are link-resolved.
    const QString home = canonical(QDir::homePath());
    const QString b = base_;
    QTest::newRow("standard input") << "-" << "-";
    QTest::newRow("home") << "~" << home;
    QTest::newRow("under home") << "~/lists/words.txt" << home + "/lists/words.txt";
    QTest::newRow("relative") << "real/words.txt" << b + "/real/words.txt";
    QTest::newRow("dot parts and double slashes") << "./real//./words.txt" << b + "/real/words.txt";
    // "nope" does not exist, yet ".." still removes it by text, and the missing parts after it are
    // kept as written.
    QTest::newRow("missing parts kept, .. removed") << "nope/../nope2/./x" << b + "/nope2/x";
    QTest::newRow("case kept") << b + "/Real/Words.TXT" << b + "/Real/Words.TXT";
    QTest::newRow("symlink resolved") << "link" << b + "/real/words.txt";
    // dirlink resolves to real/sub first, so ".." leads to real, not to base_.
    QTest::newRow(".. after a link leaves its target") << "dirlink/../words.txt" << b + "/real/words.txt";
    QTest::newRow("link loop kept") << "loop/x" << b + "/loop/x";
    QTest::newRow("$NAME") << "$KEYLOOM_TEST_DIR/real" << b + "/real";
    QTest::newRow("${NAME}") << "${KEYLOOM_TEST_DIR}/real/words.txt" << b + "/real/words.txt";
    QTest::newRow("${HOME}") << "${HOME}/x" << home + "/x";
    // The variable name takes every name character that follows, so this looks up
    // KEYLOOM_TEST_DIRx, which is unset, and the text stays literal.
    QTest::newRow("name runs to the last name character") << "$KEYLOOM_TEST_DIRx" << b + "/$KEYLOOM_TEST_DIRx";
    QTest::newRow("unset $NAME kept") << "$KEYLOOM_TEST_UNSET/x" << b + "/$KEYLOOM_TEST_UNSET/x";
    QTest::newRow("unset ${NAME} kept") << "${KEYLOOM_TEST_UNSET}/x" << b + "/${KEYLOOM_TEST_UNSET}/x";
    QTest::newRow("unclosed brace kept") << "${KEYLOOM_TEST_DIR" << b + "/${KEYLOOM_TEST_DIR";
    QTest::newRow("lone $ kept") << "a$" << b + "/a$";
    // $KEYLOOM_TEST_TILDE expands to "~/t", and that ~ then becomes the home folder.
    QTest::newRow("variables before ~") << "$KEYLOOM_TEST_TILDE" << home + "/t";
    QTest::newRow("unknown user kept") << "~no_such_user_kl/x" << b + "/~no_such_user_kl/x";
    QTest::newRow("~ inside kept") << "a/~/x" << b + "/a/~/x";
    // The ~user row is added only when the password entry has a non-empty home; a home that does
    // not exist is expected unresolved, since canonical would return empty.
    if (const passwd *me = ::getpwuid(::geteuid()); me && me->pw_dir && *me->pw_dir) {
        const QString myHome = QFile::decodeName(me->pw_dir);
        QTest::newRow("~user") << "~" + QFile::decodeName(me->pw_name) + "/x"
                               << (QFileInfo::exists(myHome) ? canonical(myHome) : myHome) + "/x";
    }
}

void TestWindowWordList::stdFileName()
{
    QFETCH(QString, name);
    QTEST(_std_file_name(name), "expected");
}

void TestWindowWordList::stripTrailingWhiteSpace_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("expected");

    // Bytes stripped here are ASCII white space, the separators 1C to 1F, and the listed Unicode
    // spaces; the rows from zero-width space onwards show what stays.
    QTest::newRow("ASCII white space") << QByteArray("cat \t\r\n\v\f") << QByteArray("cat");
    QTest::newRow("separators 1C-1F") << QByteArray("cat\x1c\x1d\x1e\x1f") << QByteArray("cat");
    QTest::newRow("leading and inner kept") << QByteArray(" a b  ") << QByteArray(" a b");
    // A line made only of white space strips to nothing.
    QTest::newRow("all white") << QByteArray(" \t\xe3\x80\x80 ") << QByteArray();
    QTest::newRow("U+0085") << QByteArray("cat\xc2\x85") << QByteArray("cat");
    QTest::newRow("U+00A0") << QByteArray("cat\xc2\xa0") << QByteArray("cat");
    QTest::newRow("U+1680") << QByteArray("cat\xe1\x9a\x80") << QByteArray("cat");
    QTest::newRow("U+2000") << QByteArray("cat\xe2\x80\x80") << QByteArray("cat");
    QTest::newRow("U+200A") << QByteArray("cat\xe2\x80\x8a") << QByteArray("cat");
    QTest::newRow("U+2028 U+2029") << QByteArray("cat\xe2\x80\xa8\xe2\x80\xa9") << QByteArray("cat");
    QTest::newRow("U+202F U+205F") << QByteArray("cat\xe2\x80\xaf\xe2\x81\x9f") << QByteArray("cat");
    QTest::newRow("U+3000 and blank mixed") << QByteArray("cat\xe3\x80\x80 \xe3\x80\x80") << QByteArray("cat");
    QTest::newRow("zero-width space kept") << QByteArray("cat\xe2\x80\x8b") << QByteArray("cat\xe2\x80\x8b");
    QTest::newRow("U+180E kept") << QByteArray("cat\xe1\xa0\x8e") << QByteArray("cat\xe1\xa0\x8e");
    // A single A0 byte is not a UTF-8 sequence, so it is not U+00A0 and is kept.
    QTest::newRow("lone A0 byte kept") << QByteArray("cat\xa0") << QByteArray("cat\xa0");
    // The stray E2 cannot start the C2 A0 that follows, so the space is stripped and the stray
    // byte stays.
    QTest::newRow("invalid byte before U+00A0") << QByteArray("cat\xe2\xc2\xa0") << QByteArray("cat\xe2");
}

void TestWindowWordList::stripTrailingWhiteSpace()
{
    QFETCH(QByteArray, line);
    const std::string_view stripped = keyloom::stripTrailingWhiteSpace(std::string_view(line.constData(), size_t(line.size())));
    QTEST(QByteArray(stripped.data(), qsizetype(stripped.size())), "expected");
}

void TestWindowWordList::countCharacters_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<qint64>("count");

    // Each valid UTF-8 sequence counts one; each byte of an invalid, cut-off, overlong, surrogate
    // or out-of-range sequence counts one on its own. For example "\xe2\x82z" counts 3: two stray
    // bytes plus z.
    QTest::newRow("empty") << QByteArray() << qint64(0);
    QTest::newRow("ASCII") << QByteArray("abc") << qint64(3);
    QTest::newRow("two-byte") << QByteArray("caf\xc3\xa9") << qint64(4);
    QTest::newRow("three-byte") << QByteArray("\xe2\x82\xac") << qint64(1);
    QTest::newRow("four-byte") << QByteArray("\xf0\x9f\x98\x80") << qint64(1);
    QTest::newRow("invalid byte") << QByteArray("a\xff") << qint64(2);
    QTest::newRow("cut-off sequence") << QByteArray("\xe2\x82") << qint64(2);
    QTest::newRow("cut-off sequence before ASCII") << QByteArray("\xe2\x82z") << qint64(3);
    QTest::newRow("overlong") << QByteArray("\xc0\xaf") << qint64(2);
    QTest::newRow("surrogate") << QByteArray("\xed\xa0\x80") << qint64(3);
    QTest::newRow("beyond U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << qint64(4);
}

void TestWindowWordList::countCharacters()
{
    QFETCH(QByteArray, text);
    QTEST(keyloom::countCharacters(std::string_view(text.constData(), size_t(text.size()))), "count");
}

// A line that comes in parts is measured as the whole line would be, wherever
// the parts split it, even inside a character.
void TestWindowWordList::strippedLineMeter_data()
{
    // Only the input is listed; strippedLineMeter works out the expected result itself from the
    // non-streaming functions.
    QTest::addColumn<QByteArray>("line");

    QTest::newRow("word") << QByteArray("cat");
    QTest::newRow("word and blanks") << QByteArray("Cat \t ");
    QTest::newRow("blank inside") << QByteArray("ca t  ");
    QTest::newRow("white space only") << QByteArray(" \t\xe3\x80\x80 ");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("as many upper as lower case") << QByteArray("AbCd");
    QTest::newRow("no lower case") << QByteArray("CAT ");
    QTest::newRow("letter three times") << QByteArray("caaat");
    QTest::newRow("thirteen letters") << QByteArray("abcdefghijklm\xc2\xa0");
    QTest::newRow("fourteen letters") << QByteArray("abcdefghijklmn \xe2\x80\x80");
    QTest::newRow("Unicode white space inside") << QByteArray("cat\xe2\x80\xa8" "dog\xe2\x80\xa9");
    QTest::newRow("two-byte letter") << QByteArray("caf\xc3\xa9 ");
    QTest::newRow("four-byte character") << QByteArray("\xf0\x9f\x98\x80x");
    QTest::newRow("cut-off sequence at the end") << QByteArray("cat\xe2\x80");
    QTest::newRow("cut-off sequence before a blank") << QByteArray("cat\xe2 ");
    QTest::newRow("invalid byte before U+00A0") << QByteArray("cat\xe2\xc2\xa0");
    QTest::newRow("surrogate") << QByteArray("\xed\xa0\x80 ");
    QTest::newRow("overlong") << QByteArray("\xc0\xaf");
    QTest::newRow("lone continuation bytes") << QByteArray("\x80\xbf\xa0 ");
    QTest::newRow("NUL") << QByteArray("ca\0t", 4);
    QTest::newRow("separators 1C-1F") << QByteArray("dog\x1c\x1d\x1e\x1f");
}

void TestWindowWordList::strippedLineMeter()
{
    QFETCH(QByteArray, line);
    const std::string_view whole(line.constData(), size_t(line.size()));
    // Expected values come from stripTrailingWhiteSpace, isenglishword and append_upper_ascii on
    // the whole line, so the meter is checked against that path rather than against fixed answers.
    const std::string_view stripped = keyloom::stripTrailingWhiteSpace(whole);
    WordSetBuilder expectedBuilder;
    if (isenglishword(stripped)) {
        std::string upper;
        append_upper_ascii(upper, stripped);
        expectedBuilder.add(upper);
    }
    const WordSet expected = expectedBuilder.build();

    // Every cut into two parts, and one byte a part.
    for (int cut = 0; cut <= line.size() + 1; ++cut) {
        StrippedLineMeter meter;
        if (cut <= line.size()) {
            meter.feed(whole.substr(0, size_t(cut)));
            meter.feed(whole.substr(size_t(cut)));
        } else {
            for (char c : whole)
                meter.feed(std::string_view(&c, 1));
        }
        // Every run calls finish after the last feed and before any of the queries.
        meter.finish();
        QCOMPARE(meter.characters(), keyloom::countCharacters(stripped));
        QCOMPARE(meter.accepted(), isenglishword(stripped));
        WordSetBuilder builder;
        // addTo is called only for an accepted line, as the reader would; a rejected line must
        // leave the set empty.
        if (meter.accepted())
            meter.addTo(builder);
        const WordSet got = builder.build();
        QCOMPARE(got.sorted_words(), expected.sorted_words());
        // Size is compared as well as the words, so a count that differs from the listed words
        // would show.
        QCOMPARE(got.size(), expected.size());
    }
}

void TestWindowWordList::withThousands_data()
{
    QTest::addColumn<qint64>("n");
    QTest::addColumn<QString>("expected");

    QTest::newRow("0") << qint64(0) << "0";
    QTest::newRow("999") << qint64(999) << "999";
    QTest::newRow("1000") << qint64(1000) << "1,000";
    QTest::newRow("12345") << qint64(12345) << "12,345";
    QTest::newRow("20000006") << qint64(20000006) << "20,000,006";
    QTest::newRow("-1234") << qint64(-1234) << "-1,234";
    QTest::newRow("-123") << qint64(-123) << "-123";
    // Its magnitude cannot be negated within qint64, so this row checks the edge of the range.
    QTest::newRow("smallest") << qint64(LLONG_MIN) << "-9,223,372,036,854,775,808";
}

void TestWindowWordList::withThousands()
{
    QFETCH(qint64, n);
    const QLocale saved;
    // The default locale is set to one that groups with '.', while the expected text uses ',', so
    // the grouping must not follow the default locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); // groups with "."
    const QString text = keyloom::withThousands(n);
    // Restored before QTEST, which returns at once on a mismatch and would otherwise leave the
    // German default for later tests.
    QLocale::setDefault(saved);
    QTEST(text, "expected");
}

void TestWindowWordList::reader_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<qint64>("readMax");
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QString>("total"); // in the truncation message; empty: no truncation

    const QStringList none;
    // Lines equal after upper-casing give one word, and trailing blanks and "\r" do not block
    // acceptance.
    QTest::newRow("case and trailing blanks")
        << QByteArray("Cat\ncat  \nCAT\nAbCd\ndog\t \r\n") << READ_MAX << QStringList{"CAT", "DOG"} << "";
    QTest::newRow("Unicode trailing white space") << QByteArray("cat\xc2\xa0\xe3\x80\x80\n") << READ_MAX
                                                  << QStringList{"CAT"} << "";
    QTest::newRow("as many upper as lower case, no line end") << QByteArray("AbCd") << READ_MAX << none << "";
    QTest::newRow("as many upper as lower case, line end") << QByteArray("Ab\nAAbb\n") << READ_MAX << none << "";
    QTest::newRow("text that is not UTF-8 is refused, reading goes on")
        << QByteArray("caf\xe9\nbad\xff\ndog\n") << READ_MAX << QStringList{"DOG"} << "";
    QTest::newRow("no accepted line") << QByteArray("CAT\n123\n\nab-c\n") << READ_MAX << none << "";
    QTest::newRow("empty file") << QByteArray() << READ_MAX << none << "";
    // Counted characters: cat 3 + do 2 + pie 3 = 8, equal to the cap; trailing blanks and line
    // ends add nothing.
    QTest::newRow("exactly at the cap") << QByteArray("cat  \ndo\npie\n") << qint64(8)
                                        << QStringList{"CAT", "DO", "PIE"} << "";
    // With a cap of 7, pie raises the total to 8, so pie is dropped and 8 is reported.
    QTest::newRow("one over the cap") << QByteArray("cat  \ndo\npie\n") << qint64(7) << QStringList{"CAT", "DO"}
                                      << "8";
    // cat and do reach exactly 5; pie takes the total to 8 and stops reading, so zoo never counts
    // and the total is 8, not 11.
    QTest::newRow("nothing after the cap is read") << QByteArray("cat\ndo\npie\nzoo\n") << qint64(5)
                                                   << QStringList{"CAT", "DO"} << "8";
    // The first line alone (3) passes the cap of 2, so no word is kept at all.
    QTest::newRow("first line over the cap") << QByteArray("cat\n") << qint64(2) << none << "3";
    QTest::newRow("line ends, blanks and empty lines count nothing")
        << QByteArray("cat \n\n   \n\r\n\xe3\x80\x80\ndo\r\n") << qint64(5) << QStringList{"CAT", "DO"} << "";
    // café is 5 bytes but 4 characters, so 4 + 2 = 6 fits a cap of 6.
    QTest::newRow("characters, not bytes, at the cap")
        << QByteArray("caf\xc3\xa9\ndo\n") << qint64(6) << QStringList{"DO"} << "";
    QTest::newRow("characters, not bytes, over the cap")
        << QByteArray("caf\xc3\xa9\ndo\n") << qint64(5) << none << "6";
    // Two invalid bytes count 2, and 2 + 2 = 4 fits the cap.
    QTest::newRow("invalid bytes count one each") << QByteArray("\xff\xfe\ndo\n") << qint64(4)
                                                  << QStringList{"DO"} << "";
    QTest::newRow("invalid bytes over the cap") << QByteArray("\xff\xfe\ndo\n") << qint64(3) << none << "4";
    // 2 + 1234 = 1236 passes 1000, and the message shows the total grouped as "1,236".
    QTest::newRow("thousands in the running total")
        << QByteArray("do\n") + QByteArray(1234, 'x') + "\n" << qint64(1000) << QStringList{"DO"} << "1,236";
}

void TestWindowWordList::reader()
{
    QFETCH(QByteArray, content);
    QFETCH(qint64, readMax);
    QFETCH(QStringList, words);
    QFETCH(QString, total);

    const QString path = writeFile(QStringLiteral("list.txt"), content);
    // Read by the relative name, while the expected messages use the full path from writeFile, so
    // the reports must carry the normalised name.
    const Outcome outcome = readList(QStringLiteral("list.txt"), readMax);

    QStringList events;
    // A truncation message, when there is one, must come before the debug count.
    if (!total.isEmpty())
        events << truncating(path, total);
    events << used(QString::number(words.size()), path);
    QCOMPARE(outcome.words, words);
    QCOMPARE(outcome.events, events);
}

void TestWindowWordList::symlinkEndingDecidesNothing()
{
    // The link's own ending would choose xz; its target is plain text.
    writeFile(QStringLiteral("plain.txt"), "cat\ndog\n");
    // QFile::link fails if words.xz already exists, so any older entry is removed first.
    QFile::remove(base_ + QStringLiteral("/words.xz"));
    QVERIFY(QFile::link(QStringLiteral("plain.txt"), base_ + QStringLiteral("/words.xz")));
    const Outcome outcome = readList(QStringLiteral("words.xz"));
    // The text is read as plain, so the format follows the resolved target, and the count names
    // plain.txt.
    QCOMPARE(outcome.words, (QStringList{"CAT", "DOG"}));
    QCOMPARE(outcome.events, QStringList{used("2", base_ + QStringLiteral("/plain.txt"))});
}

// What gzip and bzip2 ignore after the compressed data, this reader ignores.
void TestWindowWordList::trailingBytesIgnored_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");

    // Zero padding after a gzip stream and text after a bzip2 stream must both leave the words
    // unchanged and raise no error.
    QTest::newRow("gz zero padding") << "padded.gz"
                                     << QByteArray::fromStdString(test::gzip_compress("cat\ndog\n"))
                                            + QByteArray(16, '\0');
    QTest::newRow("bz2 garbage") << "padded.bz2"
                                 << QByteArray::fromStdString(test::bzip2_compress("cat\ndog\n")) + "garbage!";
}

void TestWindowWordList::trailingBytesIgnored()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    const QString path = writeFile(name, content);
    const Outcome outcome = readList(name);
    QCOMPARE(outcome.words, (QStringList{"CAT", "DOG"}));
    QCOMPARE(outcome.events, QStringList{used("2", path)});
}

void TestWindowWordList::failures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason"); // empty: the decompressor's own text

    // Words that compress badly, so that half of the .xz file still holds many.
    QByteArray many;
    // A linear congruential generator: each step's top byte mod 26 picks a letter, giving 50,000
    // six-letter lines of about 350,000 bytes that compress poorly.
    quint32 state = 1;
    for (int i = 0; i < 50000; ++i) {
        for (int letter = 0; letter < 6; ++letter) {
            state = state * 1664525u + 1013904223u;
            many += char('a' + (state >> 24) % 26);
        }
        many += '\n';
    }
    const QByteArray xz = xzCompress(many);
    // Only the first half of the stream is kept, so decoding yields many lines and then fails.
    writeFile(QStringLiteral("cut.xz"), xz.left(xz.size() / 2));
    // Plain text under a .xz name, so the decompressor rejects it and gives its own reason.
    writeFile(QStringLiteral("fake.xz"), "cat\ndog\n");
    QVERIFY(QDir().mkpath(base_ + QStringLiteral("/folder")));

    QTest::newRow("missing file") << "missing.txt" << reason(ENOENT);
    QTest::newRow("folder") << "folder" << reason(EISDIR);
    QTest::newRow("plain text named .xz") << "fake.xz" << "";
    QTest::newRow("cut-off .xz: words before the failure dropped") << "cut.xz" << "";
}

void TestWindowWordList::failures()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);

    const QString path = base_ + QLatin1Char('/') + name;
    // First makes sure the engine really hands out lines before failing, so an empty word list
    // shows those lines were dropped rather than never read.
    if (name == QLatin1String("cut.xz"))
        QVERIFY(linesBeforeFailure(path) > 0);

    const Outcome outcome = readList(name);
    QVERIFY(outcome.words.isEmpty());
    // A failure gives exactly one event, the error, and no debug count.
    QCOMPARE(outcome.events.size(), 1);
    if (!reason.isEmpty()) {
        QCOMPARE(outcome.events.first(), openOrRead(path, reason));
    } else {
        // chopped(2) leaves the head ending in "Reason: "; the following checks require some
        // reason text between it and the closing ".\n".
        const QString head = openOrRead(path, QString()).chopped(2);
        QVERIFY2(outcome.events.first().startsWith(head), qPrintable(outcome.events.first()));
        QVERIFY(outcome.events.first().size() > head.size() + 2); // a reason is given
        QVERIFY(outcome.events.first().endsWith(QStringLiteral(".\n")));
    }
}

void TestWindowWordList::standardInput_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<qint64>("readMax");
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QStringList>("events");

    writeFile(QStringLiteral("input.txt"), "cat\ndo\n");
    // A real file named "-" in the current folder; the expected words never include ZOO, so "-"
    // must mean standard input, not this file.
    writeFile(QStringLiteral("-"), "zoo\n"); // "-" is never a file name here
    QTest::newRow("reads standard input") << "input.txt" << READ_MAX << QStringList{"CAT", "DO"}
                                          << QStringList{used("2", "-")};
    // cat 3 + do 2 = 5 passes the cap of 4; the truncation message names "<stdin>" while the debug
    // count names "-".
    QTest::newRow("cap names <stdin>") << "input.txt" << qint64(4) << QStringList{"CAT"}
                                       << QStringList{truncating("<stdin>", "5"), used("1", "-")};
    // Standard input is pointed at the folder "real", so reading fails with EISDIR.
    QTest::newRow("failure names <stdin>") << "real" << READ_MAX << QStringList()
                                           << QStringList{openOrRead("<stdin>", reason(EISDIR))};
}

void TestWindowWordList::standardInput()
{
    QFETCH(QString, source);
    QFETCH(qint64, readMax);

    Outcome outcome;
    {
        StdinFrom redirect(base_ + QLatin1Char('/') + source);
        QVERIFY(redirect.ok());
        outcome = readList(QStringLiteral("-"), readMax);
    }
    QTEST(outcome.words, "words");
    QTEST(outcome.events, "events");
}

void TestWindowWordList::defaultCapIs20Million()
{
    // 3 + 19,999,997 = 20,000,000 characters: all used.
    QByteArray content = QByteArray("cat\n") + QByteArray(19999997, 'x') + '\n';
    QString path = writeFile(QStringLiteral("big.txt"), content);
    Outcome outcome = readList(path);
    QCOMPARE(outcome.words, QStringList{"CAT"});
    QCOMPARE(outcome.events, QStringList{used("1", path)});

    content += "do\n";
    path = writeFile(QStringLiteral("big.txt"), content);
    // Adding "do" makes 20,000,002 counted characters, two past the default cap, so do is dropped.
    outcome = readList(path);
    QCOMPARE(outcome.words, QStringList{"CAT"});
    QCOMPARE(outcome.events, (QStringList{truncating(path, "20,000,002"), used("1", path)}));
}

// cat, a line longer than 256 MiB, dog: the long line is one more line,
// though no word.
void TestWindowWordList::linePast256MiB_data()
{
    QTest::addColumn<qint64>("readMax");
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<qint64>("total"); // in the truncation message

    // 256 MiB plus one: 268,435,457 letters on one line.
    const qint64 letters = (qint64(256) << 20) + 1;
    // The message gives the total with the whole line, not where it passed.
    QTest::newRow("past the cap") << READ_MAX << QStringList{"CAT"} << 3 + letters;
    // Its trailing white space counts nothing, so the line fits; dog does not.
    QTest::newRow("within the cap") << 3 + letters + 2 << QStringList{"CAT"} << 3 + letters + 3;
}

void TestWindowWordList::linePast256MiB()
{
    QFETCH(qint64, readMax);
    QFETCH(QStringList, words);
    QFETCH(qint64, total);

    // The same length as in the data rows.
    const qint64 letters = (qint64(256) << 20) + 1;
    // Members one after another: the line is never held, not even here.
    static const QString path = writeFile(
        QStringLiteral("long.gz"),
        QByteArray::fromStdString(test::gzip_compress("cat\n") + test::gzip_of_repeated("a", size_t(letters))
                                  + test::gzip_of_repeated(" \t", 40000) + test::gzip_compress("\ndog\n")));
    // path is static, so the large gzip fixture is built and written on the first row only and
    // reused by the second.
    const Outcome outcome = readList(path, readMax);
    QCOMPARE(outcome.words, words);
    // The truncation message comes first and carries the row's total, grouped the same way the
    // reader groups it.
    QCOMPARE(outcome.events, (QStringList{truncating(path, keyloom::withThousands(total)), used("1", path)}));
}

void TestWindowWordList::debugLineThroughTrace()
{
    // Twenty consonants, so each of the four letter pairs below is one base-20 digit of i.
    static const char consonants[] = "bcdfghjklmnpqrstvwxz";
    QByteArray content;
    for (int i = 0; i < 12345; ++i) {
        content += 'k';
        // Each line is "k" followed by four consonant+"a" pairs, lowest digit first; for example i
        // = 21 gives "kcacababa". 20^4 = 160,000 exceeds 12,345, so every line is different.
        for (int n = i, digits = 0; digits < 4; n /= 20, ++digits) {
            content += consonants[n % 20];
            content += 'a';
        }
        content += '\n';
    }
    const QString path = writeFile(QStringLiteral("many.txt"), content);

    // Tracing is on only around the read, and the captured text is taken before it is turned off.
    setDebugTrace(true);
    test::StderrCapture capture;
    const WordSet words = readWindowWordList(
        QStringLiteral("many.txt"), [](const QString &) { QFAIL("no error expected"); },
        [](const QString &s) { DBG(s); });
    const QByteArray written = capture.text();
    setDebugTrace(false);

    QCOMPARE(words.size(), std::size_t(12345));
    // All 12,345 lines are kept, and the count in the debug line is grouped.
    QCOMPARE(written, "DEBUG: 12,345 words used from \"" + QFile::encodeName(path) + "\"\n");
}

KEYLOOM_TEST_MAIN(TestWindowWordList)
#include "tst_windowwordlist.moc"
