#pragma once

#include <QString>

#include <mutex>

namespace keyloom {

/// Appends ERROR entries to one log file. The file is opened at the first
/// entry, so a run without errors never creates it, and stays open.
/// An entry that cannot be written is lost: one line on standard error says
/// so, the caller goes on, and the next entry tries to open the file again.
/// Only a regular file takes entries, and no entry waits for the file: a
/// named pipe or a device at the path loses the entry instead.
class Logger
{
public:
    Logger(const QString &name, const QString &path);
    ~Logger();
    Logger(const Logger &) = delete;
    Logger &operator=(const Logger &) = delete;

    /// "<local time> ERROR <message>\n", flushed at once. Returns whether the
    /// entry reached the file.
    bool error(const QString &message);

    QString name() const { return name_; }
    QString path() const { return path_; }

private:
    /// Opens the file into fd_ without waiting; on failure returns why.
    QString openLogFile();
    void reportLost(const QString &reason);

    QString name_;
    QString path_;
    int fd_ = -1;
    std::mutex mutex_;
};

/// The program's logger: named after the application, writing to its
/// `logfile` (both from identity()).
Logger &logger();

/// An ERROR entry in the program's log.
bool logError(const QString &message);

/// The error reporter's log message for `text`: a line feed, 79 "-", a line
/// feed, the application name, ": ", the text, a line feed and 79 "-".
QString errorReportEntry(const QString &text);
QString errorReportEntry(const QString &text, const QString &appName);

/// The report of a failure that reached the start-up block, framed by lines
/// of 79 "="; `diagnostic` is the failure's kind, message and origin.
QString unexpectedFailureReport(const QString &diagnostic);
QString unexpectedFailureReport(const QString &diagnostic, const QString &appName);

} // namespace keyloom
