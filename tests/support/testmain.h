#pragma once

// A test main that keeps every test away from the user's real home folder,
// settings store, log file and trash: HOME and the XDG folders point into a
// fresh temporary folder for the life of the test program.

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest/QtTest>

namespace keyloom::test {

inline void isolateHome(const QTemporaryDir &dir)
{
    const QString root = dir.path();
    const char *const vars[][2] = {{"HOME", "home"},
                                   {"XDG_CONFIG_HOME", "home/.config"},
                                   {"XDG_DATA_HOME", "home/.local/share"},
                                   {"XDG_CACHE_HOME", "home/.cache"},
                                   {"XDG_STATE_HOME", "home/.local/state"},
                                   {"XDG_RUNTIME_DIR", "runtime"}};
    for (const auto &var : vars) {
        const QString path = root + QLatin1Char('/') + QLatin1String(var[1]);
        QDir().mkpath(path);
        qputenv(var[0], QFile::encodeName(path));
    }
    QFile::setPermissions(root + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace keyloom::test

/// Like QTEST_MAIN, with an isolated home folder and the offscreen platform.
#define KEYLOOM_TEST_MAIN(TestObject)                                                   \
    int main(int argc, char *argv[])                                                    \
    {                                                                                   \
        QTemporaryDir keyloomTestHome;                                                  \
        keyloom::test::isolateHome(keyloomTestHome);                                    \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))                             \
            qputenv("QT_QPA_PLATFORM", "offscreen");                                    \
        QApplication app(argc, argv);                                                   \
        TestObject tc;                                                                  \
        QTEST_SET_MAIN_SOURCE_PATH                                                      \
        return QTest::qExec(&tc, argc, argv);                                           \
    }
