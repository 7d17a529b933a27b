/*
 * Table tests for two ranking helpers. The rows show _pack_digits joining dash-separated single
 * digits into one run while leaving words and double dashes alone, and pin the exact score
 * _line_rank gives each sample line.
 */
#include "engine/ranking.h"
#include "testmain.h"

using keyloom::_line_rank;
using keyloom::_pack_digits;

class TestRanking : public QObject {
    Q_OBJECT

private slots:
    void packDigits_data();
    void packDigits();
    void lineRank_data();
    void lineRank();
};

void TestRanking::packDigits_data()
{
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<QByteArray>("packed");

    // A digit next to a word stays apart from it; only digits on both sides of one dash merge, so
    // "2-A-8-0" keeps "2-A" and joins "8-0".
    QTest::newRow("digit run after a word") << QByteArray("2-A-8-0") << QByteArray("2-A-80");
    QTest::newRow("three digits after a word") << QByteArray("A-2-8-0") << QByteArray("A-280");
    QTest::newRow("zero and one") << QByteArray("CAT-0-1") << QByteArray("CAT-01");
    // Every dash between two digits goes, however long the chain: five single digits become one
    // run.
    QTest::newRow("overlapping matches need more than one pass")
        << QByteArray("1-2-3-4-5") << QByteArray("12345");
    QTest::newRow("two words") << QByteArray("BE-AT") << QByteArray("BE-AT");
    QTest::newRow("no dashes") << QByteArray("CAT") << QByteArray("CAT");
    QTest::newRow("digits on both sides of a word") << QByteArray("2-2-AT-0-1") << QByteArray("22-AT-01");
    QTest::newRow("empty") << QByteArray("") << QByteArray("");
    QTest::newRow("dash at an end") << QByteArray("-1-2-") << QByteArray("-12-");
    // An empty field between two dashes keeps the digits on either side apart.
    QTest::newRow("double dash") << QByteArray("1--2") << QByteArray("1--2");
}

void TestRanking::packDigits()
{
    QFETCH(QByteArray, raw);
    QFETCH(QByteArray, packed);
    QCOMPARE(QByteArray::fromStdString(_pack_digits(raw.toStdString())), packed);
}

void TestRanking::lineRank_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("rank");

    // In these rows, lines without a digit score from 42 to 54 and lines with one score 9 or less;
    // the rows at the end pin that order at its edge, 42 against 9.
    QTest::newRow("CATS") << QByteArray("CATS") << 54;
    QTest::newRow("BE-AT") << QByteArray("BE-AT") << 52;
    QTest::newRow("CAT-0") << QByteArray("CAT-0") << 1;
    QTest::newRow("A-280") << QByteArray("A-280") << -1;
    QTest::newRow("A-AT-0") << QByteArray("A-AT-0") << -1;
    QTest::newRow("2-AT-0") << QByteArray("2-AT-0") << -2;
    QTest::newRow("2-A-80") << QByteArray("2-A-80") << -3;
    QTest::newRow("longest line without digits is above any with one")
        << QByteArray("A-B-C-D-E-F-G-H-I-J") << 42;
    QTest::newRow("best line with a digit") << QByteArray("ABCDEFGHIJK-0") << 9;
    QTest::newRow("empty") << QByteArray("") << 50;
}

void TestRanking::lineRank()
{
    QFETCH(QByteArray, line);
    QFETCH(int, rank);
    QCOMPARE(_line_rank(line.toStdString()), rank);
}

KEYLOOM_TEST_MAIN(TestRanking)
#include "tst_ranking.moc"
