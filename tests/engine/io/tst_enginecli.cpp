/*
 * Checks the command-line entry point by calling cli::main in-process, with string streams
 * standing in for standard output and error. Each table row's output text, error text and status
 * are compared against what the call produces. initTestCase builds one fixture folder for the
 * whole class. expand() replaces the $D, $USAGE and $VERSION placeholders in both the arguments
 * and the expected texts before each comparison. Separate slots cover how the version stamp is
 * split, the exact usage and version texts, and a write to output that fails. realProgram starts
 * the built program as a child process and requires it to produce exactly what the in-process run
 * produces for the same arguments.
 */
#include <sstream>
#include <string>
#include <vector>

#include <QProcess>
#include <QRegularExpression>

#include "engine/cli.h"
#include "fixtures.h"
#include "testmain.h"

namespace cli = keyloom::cli;

namespace {

// What one in-process run leaves behind: the text written to each stream and the value main
// returned.
struct Outcome {
    QString out;
    QString err;
    int status;
};

// The program name goes in as element zero because main takes a whole argument vector. Arguments
// are converted to UTF-8 and the streams are read back as UTF-8, so a non-ASCII argument comes
// back unchanged.
Outcome runInProcess(const QStringList &args)
{
    std::vector<std::string> argv{"keyloomOstrel"};
    for (const QString &arg : args)
        argv.push_back(arg.toStdString());
    std::ostringstream out;
    std::ostringstream err;
    const int status = cli::main(argv, out, err);
    return {QString::fromStdString(out.str()), QString::fromStdString(err.str()), status};
}

} // namespace

class TestEngineCli : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void identity_data();
    void identity();
    void texts();

    void commandLine_data();
    void commandLine();
    void failedOutputIsAFailure();

    void realProgram_data();
    void realProgram();

private:
    QString expand(QString text) const;
    // Every fixture lives in this folder for the lifetime of the test object, so all rows of all
    // slots share it, and it is removed when the object is destroyed.
    QTemporaryDir dir_;
};

void TestEngineCli::initTestCase()
{
    QVERIFY(dir_.isValid());
    const QDir d(dir_.path());
    // On a phone keypad 228 spells ACT, BAT and CAT. ACTS, BATS and CATS need one extra letter and
    // CATCH needs two, so only -a reaches them.
    QVERIFY(keyloom::test::write_file(d.filePath("words.txt").toStdString(),
                                      "a\nat\nact\nbat\ncat\nacts\nbats\ncats\ncatch\n"));
    QVERIFY(keyloom::test::write_file(d.filePath("empty.txt").toStdString(), ""));
    // Both lines are refused: one is all capitals and the other ends in a blank. The list
    // therefore yields no word at all.
    QVERIFY(keyloom::test::write_file(d.filePath("refused.txt").toStdString(), "CAT\ncat \n"));
    // Words no search can place, one of them taking in the whole number.
    QVERIFY(keyloom::test::write_file(d.filePath("long.txt").toStdString(),
                                      "actactactactact\nbatbatbatbatbatbat\n"));
    // cat, a line of 283 MB, dog: made of gzip members so that the line is
    // never held, and small on disk.
    QVERIFY(keyloom::test::write_file(d.filePath("longline.gz").toStdString(),
                                      keyloom::test::gzip_compress("cat\n")
                                          + keyloom::test::gzip_of_repeated("ab", 283000000)
                                          + keyloom::test::gzip_compress("\ndog\n")));
    // A folder, a link to words.txt and a link whose target never exists cover a directory given
    // as the list, a link followed to a real file, and a link that leads nowhere.
    QVERIFY(d.mkdir("folder"));
    QVERIFY(QFile::link(d.filePath("words.txt"), d.filePath("link.txt")));
    QVERIFY(QFile::link(d.filePath("gone.txt"), d.filePath("dangling.txt")));
}

// Placeholders in the table: $D is the fixture folder, $USAGE the usage text
// and its line feed, $VERSION the version text.
QString TestEngineCli::expand(QString text) const
{
    // Usage gets its line feed here. Version does not: each row that expects version adds its own
    // line feed after $VERSION.
    text.replace("$USAGE", QString::fromStdString(cli::usage_text()) + "\n");
    text.replace("$VERSION", QString::fromStdString(cli::version_text()));
    text.replace("$D", dir_.path());
    return text;
}

// Runs of blanks or tabs separate the fields. The file field loses its last dot and everything
// after it, so prog.v1.cpp,v gives prog.v1. Slashes in the date become dashes with no padding
// added, and any missing field comes back empty.
void TestEngineCli::identity_data()
{
    QTest::addColumn<QString>("rcsid");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("build default") << "$Id: keyloomOstrel.cpp,v 2.35 2026/09/05 10:37:46-04 keyloom Exp $"
                                   << QStringList{"keyloomOstrel", "2.35", "2026-09-05"};
    QTest::newRow("runs of blanks") << "  $Id:\tprog.v1.cpp,v   1.0  2020/01/02 x $"
                                    << QStringList{"prog.v1", "1.0", "2020-01-02"};
    QTest::newRow("no extension") << "$Id: prog 3 2021/1/2" << QStringList{"prog", "3", "2021-1-2"};
    QTest::newRow("too few fields") << "$Id: prog" << QStringList{"prog", "", ""};
    QTest::newRow("empty") << "" << QStringList{"", "", ""};
}

void TestEngineCli::identity()
{
    QFETCH(QString, rcsid);
    QFETCH(QStringList, expected);
    const cli::Identity id = cli::parse_rcsid(rcsid.toStdString());
    QCOMPARE((QStringList{QString::fromStdString(id.app_name), QString::fromStdString(id.version),
                          QString::fromStdString(id.date)}),
             expected);
}

// Pins the usage text exactly, with no final line feed, and the four-line version text. Only the
// author line is left open: it must merely hold something after its label.
void TestEngineCli::texts()
{
    QCOMPARE(QString::fromStdString(cli::usage_text()),
             QStringLiteral("keyloomOstrel - Put words into a phone number, retaining other digits.\n"
                            "Use: keyloomOstrel [-a ADDTAIL] [-m MINLEN] [-d DICTIONARY] PhoneNumber\n"
                            "     keyloomOstrel -h|--help|v|--version\n"
                            "OPTIONS:\n"
                            "  ADDTAIL    - addtional number of letters allowed at end (1 or 2)\n"
                            "  MINLEN     - minimum acceptable word length\n"
                            "  DICTIONARY - name of user word list (with mixed case contents)\n"
                            "Option -a2 causes a longish run time."));
    const QStringList version = QString::fromStdString(cli::version_text()).split('\n');
    QCOMPARE(version.size(), 4);
    QCOMPARE(version[0], QStringLiteral("Name:    keyloomOstrel"));
    QCOMPARE(version[1], QStringLiteral("Version: 2.35"));
    QCOMPARE(version[2], QStringLiteral("Date:    2026-09-05"));
    QVERIFY(version[3].startsWith("Authors: "));
    QVERIFY(version[3].size() > 9);
}

// Usage and option errors go to standard output with status 0. Version, search messages and an
// unreadable list go to standard error with status 1.
void TestEngineCli::commandLine_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::addColumn<int>("status");

    const QString W = "$D/words.txt";
    // In 2280 the final 0 has no letters, so it stays a digit joined by a dash. With -m 2 the AT
    // from 28 also counts, which adds 2-AT-0.
    const QString r2280 = "ACT-0\nBAT-0\nCAT-0\n";
    const QString r2280m2 = "ACT-0\nBAT-0\nCAT-0\n2-AT-0\n";
    // With one tail letter, 228 grows to the four-letter words, listed before the three-letter
    // ones. -a 2 puts CATCH, which needs two extra letters, in front of them all.
    const QString r228a1 = "ACTS\nBATS\nCATS\nACT\nBAT\nCAT\n";
    const QString r228a2 = "CATCH\n" + r228a1;
    const QString addtail = "ADDTAIL must be either 1 or 2.\n\n$USAGE";
    const QString minlen = "MINLEN must be a whole number from 1 to 10.\n\n$USAGE";
    const QString missing = "Missing PhoneNumber\n\n$USAGE";
    const QString digits = "PhoneNumber must contain 2-10 digits\n";

    auto row = [](const char *tag, const QStringList &args, const QString &out, const QString &err, int status) {
        QTest::newRow(tag) << args << out << err << status;
    };

    // The exits.
    row("-h", {"-h"}, "$USAGE", "", 0);
    row("--help", {"--help"}, "$USAGE", "", 0);
    // Long options match on any unique prefix, so --he is --help and --v is --version. They are
    // recognised after an operand as well.
    row("--he prefix", {"--he", "2280"}, "$USAGE", "", 0);
    row("-v", {"-v"}, "", "$VERSION\n", 1);
    row("--version", {"--version"}, "", "$VERSION\n", 1);
    row("--v prefix", {"2280", "--v"}, "", "$VERSION\n", 1);
    // Whichever of -h and -v comes first decides, both as separate arguments and inside a group.
    row("-h -v", {"-h", "-v"}, "$USAGE", "", 0);
    row("-v -h", {"-v", "-h"}, "", "$VERSION\n", 1);
    row("-hv grouped", {"-hv"}, "$USAGE", "", 0);
    row("-vh grouped", {"-vh"}, "", "$VERSION\n", 1);

    // The parser's six messages; parsing comes before acting.
    row("-x", {"-x"}, "option -x not recognized\n\n$USAGE", "", 0);
    // Every argument is parsed before any is acted on, so an unknown option after -h gives its
    // error instead of the usage.
    row("-h -x", {"-h", "-x"}, "option -x not recognized\n\n$USAGE", "", 0);
    row("-hx grouped", {"-hx"}, "option -x not recognized\n\n$USAGE", "", 0);
    // Inside a group, a dash is taken as one more option letter.
    row("-h- grouped", {"-h-"}, "option -- not recognized\n\n$USAGE", "", 0);
    row("non-ASCII letter", {"-\u00e9"}, "option -\u00e9 not recognized\n\n$USAGE", "", 0);
    // A dash followed by digits is parsed as grouped options and fails at the first digit.
    row("number as option", {"-2280"}, "option -2 not recognized\n\n$USAGE", "", 0);
    row("-a at the end", {"2280", "-a"}, "option -a requires argument\n\n$USAGE", "", 0);
    // A value-taking letter that ends a group with no argument after it still needs a value.
    row("-ha at the end", {"-ha"}, "option -a requires argument\n\n$USAGE", "", 0);
    row("--xyz", {"--xyz"}, "option --xyz not recognized\n\n$USAGE", "", 0);
    // The message names only the option, without its =value. For --add it names the full option
    // the prefix stands for.
    row("--xyz=3", {"--xyz=3"}, "option --xyz not recognized\n\n$USAGE", "", 0);
    row("--add at the end", {"--add"}, "option --add-tail requires argument\n\n$USAGE", "", 0);
    row("--help=yes", {"--help=yes"}, "option --help must not have an argument\n\n$USAGE", "", 0);
    // An empty value after = still counts as a value.
    row("--he= empty value", {"--he="}, "option --help must not have an argument\n\n$USAGE", "", 0);
    // An empty name is a prefix of every long option, so it is never unique.
    row("--=x", {"--=x"}, "option -- not a unique prefix\n\n$USAGE", "", 0);
    // Values are checked only after the whole parse, so the parse error wins over the bad -m 0.
    row("parse error beats bad value", {"-m", "0", "--bogus"}, "option --bogus not recognized\n\n$USAGE", "", 0);

    // -a and -m values.
    row("-a2", {"-d", W, "-a2", "228"}, r228a2, "", 0);
    row("-a 2", {"-d", W, "-a", "2", "228"}, r228a2, "", 0);
    row("--add-tail=2", {"-d", W, "--add-tail=2", "228"}, r228a2, "", 0);
    row("--add-tail 2", {"-d", W, "--add-tail", "2", "228"}, r228a2, "", 0);
    row("--a 2", {"-d", W, "--a", "2", "228"}, r228a2, "", 0);
    // Blanks around the number and a plus sign are accepted. A blank between sign and digits, as
    // in the -a + 2 row, or a trailing non-digit is refused.
    row("-a blanks and sign", {"-d", W, "-a", " \t+2 ", "228"}, r228a2, "", 0);
    row("-a 1", {"-d", W, "-a", "1", "228"}, r228a1, "", 0);
    // A later -a replaces an earlier one.
    row("-a later value counts", {"-d", W, "-a", "2", "-a", "1", "228"}, r228a1, "", 0);
    row("no -a", {"-d", W, "228"}, "ACT\nBAT\nCAT\n", "", 0);
    row("-a 0", {"-a", "0", "228"}, addtail, "", 0);
    row("-a 3", {"-a", "3", "228"}, addtail, "", 0);
    row("-a x", {"-a", "x", "228"}, addtail, "", 0);
    row("-a -1", {"-a", "-1", "228"}, addtail, "", 0);
    row("-a empty", {"--add-tail=", "228"}, addtail, "", 0);
    row("-a 2x", {"-a2x", "228"}, addtail, "", 0);
    row("-a + 2", {"-a", "+ 2", "228"}, addtail, "", 0);
    // An option's argument is taken whatever it looks like, so "--" becomes the value here.
    row("-a takes --", {"-a", "--", "228"}, addtail, "", 0);
    // 10 is in range, so the failure moves to the search: four digits cannot hold a ten-letter
    // word.
    row("-m 10 accepted", {"-d", W, "-m", "10", "2280"}, "", "Not enought digits to satisfy MINLEN\n", 1);
    row("-m 11", {"-m", "11", "2280"}, minlen, "", 0);
    row("-m 0", {"-m", "0", "2280"}, minlen, "", 0);
    row("-m x", {"-m", "x", "2280"}, minlen, "", 0);
    row("-m 2.0", {"-m", "2.0", "2280"}, minlen, "", 0);
    row("-m 1_0", {"-m", "1_0", "2280"}, minlen, "", 0);
    // A value too large to convert is reported as out of range, the same as 11.
    row("-m huge", {"-m", "99999999999999999999999", "2280"}, minlen, "", 0);
    // Option values are checked in order against -h: a bad -m before -h stops with its message,
    // while -h before it wins.
    row("-m 0 -h", {"-m", "0", "-h"}, minlen, "", 0);
    row("-h -m 0", {"-h", "-m", "0"}, "$USAGE", "", 0);
    // Options after the operand still apply.
    row("-m after operand", {"-d", W, "2280", "-m", "2"}, r2280m2, "", 0);
    row("--minlen=2", {"--minlen=2", "-d", W, "2280"}, r2280m2, "", 0);
    row("--minlen 2", {"--minlen", "2", "-d", W, "2280"}, r2280m2, "", 0);
    row("-m2 leading zero", {"-m02", "-d", W, "2280"}, r2280m2, "", 0);
    row("-m 4 too few digits", {"-d", W, "-m", "4", "228"}, "", "Not enought digits to satisfy MINLEN\n", 1);

    // -d.
    row("-d", {"-d", W, "2280"}, r2280, "", 0);
    row("-dNAME", {"-d" + W, "2280"}, r2280, "", 0);
    row("--dictionary=NAME", {"--dictionary=" + W, "2280"}, r2280, "", 0);
    row("--d NAME", {"--d", W, "2280"}, r2280, "", 0);
    row("-d link", {"-d", "$D/link.txt", "2280"}, r2280, "", 0);
    row("-d missing", {"-d", "$D/none.txt", "2280"}, "Dictionary file \"$D/none.txt\" not found.\n\n$USAGE", "", 0);
    row("-d dangling link", {"-d", "$D/dangling.txt", "2280"},
        "Dictionary file \"$D/dangling.txt\" not found.\n\n$USAGE", "", 0);
    row("-d empty name", {"-d", "", "2280"}, "Dictionary file \"\" not found.\n\n$USAGE", "", 0);
    row("-d takes -h", {"-d", "-h", "2280"}, "Dictionary file \"-h\" not found.\n\n$USAGE", "", 0);
    // Each -d is checked for existence as it is parsed, so the first missing name stops the run
    // even though a good one follows.
    row("first -d decides", {"-d", "$D/none.txt", "-d", W, "2280"},
        "Dictionary file \"$D/none.txt\" not found.\n\n$USAGE", "", 0);
    // A folder exists, so it passes the parse-time check, and the later -d replaces it before any
    // read.
    row("later -d counts", {"-d", "$D/folder", "-d", W, "2280"}, r2280, "", 0);
    // A folder fails only when read, with status 1, its message on standard error and no usage.
    row("-d folder", {"-d", "$D/folder", "2280"}, "",
        "Cannot open or read word list file \"$D/folder\". Reason: Is a directory.\n\n", 1);
    row("-d empty list", {"-d", "$D/empty.txt", "2280"}, "No acceptable words in wordlist.\n\n$USAGE", "", 0);
    row("-d refused lines", {"-d", "$D/refused.txt", "2280"}, "No acceptable words in wordlist.\n\n$USAGE", "", 0);
    // Neither word fits in any ten-digit number, even with two tail letters, so the only output is
    // a line feed.
    row("-d only long words", {"-d", "$D/long.txt", "-a", "2", "2282282282"}, "\n", "", 0);
    // CAT and DOG are read on either side of the long line. 364 spells DOG, so 228364 gives both
    // words or one word with the other half kept as digits.
    row("-d a line past 256 MiB", {"-d", "$D/longline.gz", "228364"}, "CAT-DOG\n228-DOG\nCAT-364\n", "", 0);

    // Operands.
    row("no operand", {}, missing, "", 0);
    row("no operand with options", {"-d", W, "-m", "2", "-a", "1"}, missing, "", 0);
    // "--" ends the options, and with nothing after it the operand is missing.
    row("-- alone", {"-d", W, "--"}, missing, "", 0);
    // Only the first operand is used.
    row("first operand only", {"-d", W, "228", "0"}, "ACT\nBAT\nCAT\n", "", 0);
    // Characters other than digits are dropped from the operand, leaving 2280.
    row("punctuation", {"-d", W, "(22) 8-0"}, r2280, "", 0);
    row("-- then dash number", {"-d", W, "--", "-2280"}, r2280, "", 0);
    row("-- keeps options as operands", {"-d", W, "--", "2280", "-x"}, r2280, "", 0);
    // A lone dash is an operand, and having no digits it fails the digit count.
    row("dash alone is an operand", {"-d", W, "-"}, "", digits, 1);
    row("one digit", {"-d", W, "2"}, "", digits, 1);
    row("eleven digits", {"-d", W, "22802280228"}, "", digits, 1);
    row("empty operand", {"-d", W, ""}, "", digits, 1);
    // 1 and 0 have no letters, so no word fits. The output is a bare line feed with status 0.
    row("no result line", {"-d", W, "1010"}, "\n", "", 0);
    row("all results", {"-d", W, "-m", "1", "2280"},
        "ACT-0\nBAT-0\nCAT-0\nA-280\nA-AT-0\n2-AT-0\nA-A-80\n2-A-80\n", "", 0);
}

// Each argument is expanded separately, so a $D inside -dNAME or --dictionary=NAME is replaced
// too.
void TestEngineCli::commandLine()
{
    QFETCH(QStringList, args);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QFETCH(int, status);
    QStringList expanded;
    for (const QString &arg : args)
        expanded << expand(arg);
    const Outcome got = runInProcess(expanded);
    QCOMPARE(got.out, expand(out));
    QCOMPARE(got.err, expand(err));
    QCOMPARE(got.status, status);
}

// A stream with no buffer sets badbit on every write. Even -h, which otherwise succeeds, must then
// end with status 1 and the message on standard error.
void TestEngineCli::failedOutputIsAFailure()
{
    std::ostream out(nullptr); // every write fails, like a full disk
    std::ostringstream err;
    QCOMPARE(cli::main({"keyloomOstrel", "-h"}, out, err), 1);
    QCOMPARE(err.str(), std::string("Cannot write to standard output.\n"));
}

// Only statuses are listed; the expected texts come from an in-process run with the same
// arguments. The first row gives no -d, so the program reads its default list.
void TestEngineCli::realProgram_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");

    QTest::newRow("default list") << QStringList{"7378378"} << 0;
    QTest::newRow("-v") << QStringList{"-v"} << 1;
    QTest::newRow("one digit") << QStringList{"2"} << 1;
    QTest::newRow("missing list") << QStringList{"-d", "$D/folder", "2280"} << 1;
}

// The built program writes to the real streams exactly what the in-process
// run writes to its string streams.
void TestEngineCli::realProgram()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    for (QString &arg : args)
        arg = expand(arg);

    // The program's folder comes from an environment variable. If it is unset the path is just
    // /keyloomOstrel, the executable check fails, and that path is shown.
    const QString program = qEnvironmentVariable("KEYLOOM_BIN_DIR") + "/keyloomOstrel";
    QVERIFY2(QFileInfo(program).isExecutable(), qPrintable(program));
    QProcess process;
    process.start(program, args);
    // Sixty seconds leaves room for reading the default list.
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), status);

    const Outcome expected = runInProcess(args);
    // Checking this as well makes the table, the in-process run and the real process all agree.
    QCOMPARE(expected.status, status);
    QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()), expected.out);
    QCOMPARE(QString::fromUtf8(process.readAllStandardError()), expected.err);
    // A successful run here must print more than ten lines, each made of capitals and digits
    // joined by single dashes.
    if (status == 0) {
        const QStringList lines = expected.out.split('\n', Qt::SkipEmptyParts);
        QVERIFY(lines.size() > 10);
        const QRegularExpression resultLine("^[A-Z0-9]+(-[A-Z0-9]+)*$");
        for (const QString &line : lines)
            QVERIFY2(resultLine.match(line).hasMatch(), qPrintable(line));
    }
}

KEYLOOM_TEST_MAIN(TestEngineCli)
#include "tst_enginecli.moc"
