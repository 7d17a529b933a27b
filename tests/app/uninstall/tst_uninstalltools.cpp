/*
 * Tests the seam functions that run outside tools: runTool on its own, and removeRecursively and
 * sendToTrash with the tool paths set by setUninstallTools. Most cases use a FakeTool script that
 * records its arguments one per line; others run real programs found on the search path. cleanup
 * clears the tool setting after every case.
 */
#include "app/prefs/uninstalltools.h"
#include "faketool.h"
#include "testmain.h"

#include <QTemporaryDir>
#include <QTimer>

using keyloom::test::FakeTool;

class UninstallToolsTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { keyloom::seams::setUninstallTools({}); }

    void successIsANormalExitWithStatusZero_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<bool>("ok");
        QTest::newRow("status 0") << "exit 0" << true;
        QTest::newRow("status 1") << "exit 1" << false;
        QTest::newRow("status 74") << "exit 74" << false;
        // The script kills its own shell with SIGKILL, so it ends by a signal and sets no exit
        // status.
        QTest::newRow("killed by a signal") << "kill -9 $$" << false;
    }
    void successIsANormalExitWithStatusZero()
    {
        QFETCH(QString, ending);
        QFETCH(bool, ok);
        QTemporaryDir dir;
        const FakeTool tool(dir.path(), QStringLiteral("tool"), ending);
        QCOMPARE(keyloom::seams::runTool(tool.path(), {QStringLiteral("a")}), ok);
        // The tool ran in every row, so each false result comes from how it ended, not from a
        // failed start.
        QVERIFY(tool.ran());
    }

    void aToolThatCannotStartHasFailed_data()
    {
        QTest::addColumn<QString>("program");
        QTest::newRow("missing path") << "%1/no such tool";
        // A written file has no execute permission; its content is a valid script, so only the
        // missing permission stops it.
        QTest::newRow("not executable") << "%1/plain file";
        QTest::newRow("not on the search path") << "keyloom-no-such-tool-on-path";
    }
    void aToolThatCannotStartHasFailed()
    {
        QFETCH(QString, program);
        QTemporaryDir dir;
        QFile plain(dir.filePath(QStringLiteral("plain file")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.write("#!/bin/sh\nexit 0\n");
        plain.close();
        // The last row has no %1 and names a program that is not on the search path.
        QVERIFY(!keyloom::seams::runTool(program.arg(dir.path()), {}));
    }

    void aProgramNameIsFoundOnTheSearchPath()
    {
        // true and false are looked up on the search path and differ only in their exit status.
        QVERIFY(keyloom::seams::runTool(QStringLiteral("true"), {}));
        QVERIFY(!keyloom::seams::runTool(QStringLiteral("false"), {}));
    }

    void argumentsReachTheToolUnchanged_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::newRow("blanks") << "  two  blanks ";
        // An empty argument must arrive as an empty line, not be dropped.
        QTest::newRow("empty") << "";
        QTest::newRow("command substitution") << "$(touch %1)";
        QTest::newRow("backquotes") << "`touch %1`";
        QTest::newRow("semicolon") << "x; touch %1; y";
        QTest::newRow("redirection and pipe") << "x > %1 | cat & ";
        QTest::newRow("quotes") << "it's \"quoted\" \\'";
        QTest::newRow("variable and glob") << "$HOME * ? [a]";
        QTest::newRow("option-like") << "-rf";
        QTest::newRow("non-ASCII") << QStringLiteral("T\u00e9l\u00e9phone \u2013 \u7535\u8bdd");
    }
    void argumentsReachTheToolUnchanged()
    {
        QFETCH(QString, argument);
        QTemporaryDir dir;
        const QString canary = dir.filePath(QStringLiteral("canary"));
        if (argument.contains(QLatin1String("%1")))
            argument = argument.arg(canary);
        const FakeTool tool(dir.path(), QStringLiteral("tool"));
        // The neighbours around the argument show it was neither split nor merged with them.
        const QStringList arguments{QStringLiteral("first"), argument, QStringLiteral("last")};
        QVERIFY(keyloom::seams::runTool(tool.path(), arguments));
        QCOMPARE(tool.arguments(), arguments);
        QVERIFY(!QFileInfo::exists(canary));
    }

    void optionsEndBeforeThePaths()
    {
        QTemporaryDir dir;
        const FakeTool rm(dir.path(), QStringLiteral("rm"));
        const FakeTool trash(dir.path(), QStringLiteral("trash"));
        keyloom::seams::setUninstallTools({dir.path(), rm.path(), trash.path()});

        QVERIFY(keyloom::seams::removeRecursively(QStringLiteral("-x.app")));
        // "--" ends the options, so "-x.app" reaches rm as a path.
        QCOMPARE(rm.arguments(), QStringList({"-r", "-f", "--", "-x.app"}));
        QVERIFY(keyloom::seams::sendToTrash({QStringLiteral("-a"), QStringLiteral("b c")}));
        QCOMPARE(trash.arguments(), QStringList({"--", "-a", "b c"}));
    }

    void theRealRemovalToolTakesADashedNameAsAPath()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("-rf x.app/Contents")));
        QFile keep(dir.filePath(QStringLiteral("keep")));
        QVERIFY(keep.open(QIODevice::WriteOnly));
        keep.close();
        const QString before = QDir::currentPath();
        // The dashed name is relative, so the current folder is changed and put back before any
        // check can leave the test early.
        QVERIFY(QDir::setCurrent(dir.path()));
        const bool ok = keyloom::seams::removeRecursively(QStringLiteral("-rf x.app"));
        QDir::setCurrent(before);
        QVERIFY(ok);
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("-rf x.app"))));
        // A file next to the removed folder must survive.
        QVERIFY(keep.exists());
    }

    void noEventIsHandledWhileTheToolRuns()
    {
        QTemporaryDir dir;
        const FakeTool tool(dir.path(), QStringLiteral("tool"));
        bool delivered = false;
        // The zero-time timer is posted before runTool; if runTool processed events it would fire
        // during the call, and QTRY_VERIFY then shows it fires once events are processed.
        QTimer::singleShot(0, this, [&delivered] { delivered = true; });
        QVERIFY(keyloom::seams::runTool(tool.path(), {}));
        QVERIFY(!delivered);
        QTRY_VERIFY(delivered);
    }
};

KEYLOOM_TEST_MAIN(UninstallToolsTest)
#include "tst_uninstalltools.moc"
