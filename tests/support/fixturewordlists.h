#pragma once

// Tiny word lists for windows built in tests, so that a window starts in
// milliseconds instead of reading the program's real lists.

#include "app/base/windowwordlist.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest/QtTest>

#include <string>

namespace keyloom::test {

/// The words of the small fixture list, as the window stores them.
inline const QStringList SMALL_FIXTURE_WORDS = {QStringLiteral("A"),   QStringLiteral("ACT"),
                                                QStringLiteral("AT"),  QStringLiteral("BAT"),
                                                QStringLiteral("CAT"), QStringLiteral("EXPRESS")};

/// With Large Dictionary and Words Only on, this number makes a search place
/// some 140,000 words yet complete no line: the large list spells every run
/// of its 6s many ways, and no word covers its last digit. That takes the
/// worker milliseconds; a test that needs the search to stay running holds
/// the worker process (SIGSTOP) before it starts the search.
inline const char *const LONG_SEARCH_NUMBER = "6666666665";

/// While it lives, every window built reads two fixture lists: the small one
/// holds SMALL_FIXTURE_WORDS, the large one those and every word of up to
/// eight of the letters M, N and O that the word filter takes (some 5,600).
class FixtureWordLists
{
public:
    FixtureWordLists()
    {
        QVERIFY(dir_.isValid());
        std::string small;
        for (const QString &word : SMALL_FIXTURE_WORDS)
            small += word.toLower().toStdString() + '\n';
        std::string large = small;
        std::string word;
        const auto grow = [&](const auto &self, int left) -> void {
            for (const char c : {'m', 'n', 'o'}) {
                word.push_back(c);
                large += word + '\n'; // the filter drops those without a vowel
                if (left > 1)
                    self(self, left - 1);
                word.pop_back();
            }
        };
        grow(grow, 8);
        write(smallPath(), small);
        write(largePath(), large);
        seams::setWindowWordLists(seams::WindowWordLists{smallPath(), largePath()});
    }
    ~FixtureWordLists() { seams::setWindowWordLists(std::nullopt); }
    FixtureWordLists(const FixtureWordLists &) = delete;
    FixtureWordLists &operator=(const FixtureWordLists &) = delete;

    QString smallPath() const { return dir_.filePath(QStringLiteral("small.txt")); }
    QString largePath() const { return dir_.filePath(QStringLiteral("large.txt")); }

private:
    static void write(const QString &path, const std::string &text)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(text.data(), qint64(text.size())), qint64(text.size()));
    }

    QTemporaryDir dir_;
};

} // namespace keyloom::test
