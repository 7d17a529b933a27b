#include "app/base/logger.h"

#include "app/base/fdwrite.h"
#include "app/base/identity.h"

#include <QDateTime>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace keyloom {

namespace {

QString systemText(int error)
{
    return QString::fromStdString(std::generic_category().message(error));
}

QString notRegular()
{
    return QStringLiteral("Not a regular file");
}

bool namesOpenFile(const QString &path, int fd)
{
    struct stat named {};
    struct stat open {};
    return ::stat(QFile::encodeName(path).constData(), &named) == 0 && ::fstat(fd, &open) == 0
           && named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

} // namespace

Logger::Logger(const QString &name, const QString &path) : name_(name), path_(path) {}

Logger::~Logger()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool Logger::error(const QString &message)
{
    const QByteArray entry = (QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                              + QStringLiteral(" ERROR ") + message + QLatin1Char('\n'))
                                 .toUtf8();
    const std::lock_guard<std::mutex> lock(mutex_);
    // The file may have been moved away (the uninstall sends it to the
    // trash): later entries belong in a new file under the same name.
    if (fd_ >= 0 && !namesOpenFile(path_, fd_)) {
        ::close(fd_);
        fd_ = -1;
    }
    if (fd_ < 0) {
        const QString failure = openLogFile();
        if (!failure.isEmpty()) {
            reportLost(failure);
            return false;
        }
    }
    // Unbuffered: the entry is in the file as soon as write() returns.
    if (const int error = writeAll(fd_, entry)) {
        ::close(fd_);
        fd_ = -1;
        reportLost(systemText(error));
        return false;
    }
    return true;
}

QString Logger::openLogFile()
{
    // The error reporter runs on the GUI thread: opening must not wait. A
    // named pipe without a reader would block a plain open() for good, so the
    // open does not wait, and anything but a regular file is refused before a
    // byte goes to it. Symbolic links are followed, as for any file.
    int fd;
    do
        fd = ::open(QFile::encodeName(path_).constData(),
                    O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
    while (fd < 0 && errno == EINTR);
    // ENXIO: a pipe that nobody reads, or a device that is not there.
    if (fd < 0)
        return errno == ENXIO ? notRegular() : systemText(errno);
    struct stat opened {};
    if (::fstat(fd, &opened) != 0) {
        const int error = errno;
        ::close(fd);
        return systemText(error);
    }
    if (!S_ISREG(opened.st_mode)) {
        ::close(fd);
        return notRegular();
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    fd_ = fd;
    return {};
}

void Logger::reportLost(const QString &reason)
{
    writeAll(STDERR_FILENO, (name_ + QStringLiteral(": log entry lost, cannot write \"") + path_
                             + QStringLiteral("\": ") + reason + QLatin1Char('\n'))
                                .toUtf8());
}

Logger &logger()
{
    static Logger programLogger(identity()._app_name, identity().logfile);
    return programLogger;
}

bool logError(const QString &message)
{
    return logger().error(message);
}

QString errorReportEntry(const QString &text)
{
    return errorReportEntry(text, identity()._app_name);
}

QString errorReportEntry(const QString &text, const QString &appName)
{
    const QString rule(79, QLatin1Char('-'));
    return QLatin1Char('\n') + rule + QLatin1Char('\n') + appName + QStringLiteral(": ") + text
           + QLatin1Char('\n') + rule;
}

QString unexpectedFailureReport(const QString &diagnostic)
{
    return unexpectedFailureReport(diagnostic, identity()._app_name);
}

QString unexpectedFailureReport(const QString &diagnostic, const QString &appName)
{
    const QString rule(79, QLatin1Char('='));
    QString report = rule + QLatin1Char('\n') + appName
                     + QStringLiteral(": Unexpected error: diagnostic information follows:\n") + diagnostic;
    if (!report.endsWith(QLatin1Char('\n')))
        report += QLatin1Char('\n');
    return report + rule;
}

} // namespace keyloom
