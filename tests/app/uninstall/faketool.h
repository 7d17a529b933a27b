#pragma once

// Stand-ins for the removal and trash tools: shell scripts that write each
// argument they get on a line of its own to a record file.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QtTest/QtTest>

namespace keyloom::test {

class FakeTool
{
public:
    /// A script `name` in `dir` that records its arguments and then runs
    /// `ending`, by default "exit 0".
    FakeTool(const QString &dir, const QString &name, const QString &ending = QStringLiteral("exit 0"))
        : path_(QDir(dir).filePath(name)), record_(path_ + QStringLiteral(".args"))
    {
        // The script quotes the record's path in single quotes.
        Q_ASSERT(!record_.contains(QLatin1Char('\'')));
        QFile script(path_);
        if (!script.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(path_));
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\n%2\n").arg(record_, ending).toUtf8());
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    /// A tool that records and exits with `status`.
    static FakeTool exiting(const QString &dir, const QString &name, int status)
    {
        return FakeTool(dir, name, QStringLiteral("exit %1").arg(status));
    }

    QString path() const { return path_; }
    bool ran() const { return QFileInfo::exists(record_); }
    /// The arguments of the last run.
    QStringList arguments() const
    {
        QFile record(record_);
        if (!record.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(record.readAll()).split(QLatin1Char('\n'));
        lines.removeLast(); // after the last line feed
        return lines;
    }
    void forget() const { QFile::remove(record_); }

private:
    QString path_;
    QString record_;
};

} // namespace keyloom::test
