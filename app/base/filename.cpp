/*
 * Turns a word-list name into a canonical absolute path in three passes. Environment references
 * are substituted first, then a leading tilde is replaced by a home folder, and the result is made
 * absolute and walked part by part. That walk resolves symbolic links, "." and ".." without
 * requiring any part to exist. Each pass takes and returns a plain string; only resolve touches
 * the file system, through lstat and readlink.
 */
#include "app/base/filename.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace keyloom {

namespace {

bool isNameChar(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
           || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_');
}

// A "$" whose name is empty, holds "=" or is not set is copied as a literal, and scanning resumes
// right after it. For example, "$HOME/x" with HOME=/h gives "/h/x", while "${A" has no closing
// brace and stays unchanged.
QString expandVariables(const QString &path)
{
    QString result;
    qsizetype i = 0;
    while (i < path.size()) {
        if (path.at(i) != QLatin1Char('$')) {
            result += path.at(i++);
            continue;
        }
        QString name;
        qsizetype end = i + 1; // one past the reference
        if (end < path.size() && path.at(end) == QLatin1Char('{')) {
            const qsizetype close = path.indexOf(QLatin1Char('}'), end + 1);
            if (close >= 0) {
                name = path.mid(end + 1, close - end - 1);
                end = close + 1;
            }
        } else {
            while (end < path.size() && isNameChar(path.at(end)))
                ++end;
            name = path.mid(i + 1, end - i - 1);
        }
        const QByteArray key = name.toLocal8Bit();
        if (!name.isEmpty() && !key.contains('=') && qEnvironmentVariableIsSet(key.constData())) {
            result += qEnvironmentVariable(key.constData());
            i = end;
        } else {
            result += path.at(i++);
        }
    }
    return result;
}

QString homeOf(const QString &user)
{
    const QByteArray name = QFile::encodeName(user);
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size_t(size > 0 ? size : 16384));
    passwd entry{};
    passwd *found = nullptr;
    // getpwnam_r answers ERANGE while the buffer is too small, so the buffer is doubled and the
    // call retried; growth stops once the buffer reaches 1 MiB.
    while (::getpwnam_r(name.constData(), &entry, buffer.data(), buffer.size(), &found) == ERANGE
           && buffer.size() < (1u << 20))
        buffer.resize(buffer.size() * 2);
    return found && found->pw_dir ? QFile::decodeName(found->pw_dir) : QString();
}

QString expandUser(const QString &path)
{
    if (!path.startsWith(QLatin1Char('~')))
        return path;
    // Without a slash, the whole rest is the user name: "~bob" gives user "bob" and an empty
    // remainder.
    qsizetype slash = path.indexOf(QLatin1Char('/'));
    if (slash < 0)
        slash = path.size();
    const QString user = path.mid(1, slash - 1);
    const QString home = user.isEmpty() ? QDir::homePath() : homeOf(user);
    if (home.isEmpty())
        return path;
    return home + path.mid(slash);
}

/// Like realpath(3), but parts that do not exist are kept instead of failing.
QString resolve(const QString &absolute)
{
    QStringList pending = absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    std::reverse(pending.begin(), pending.end()); // next part at the back
    QStringList done;
    int linksLeft = 40; // as the kernel's own limit, so a link loop ends

    while (!pending.isEmpty()) {
        const QString part = pending.takeLast();
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            // A ".." at the root stays at the root, as the kernel treats it.
            if (!done.isEmpty())
                done.removeLast();
            continue;
        }
        // This is the absolute path lstat needs: done {"usr","lib"} with part "x" gives
        // "/usr/lib/x".
        const QString candidate = QLatin1Char('/') + (done + QStringList{part}).join(QLatin1Char('/'));
        const QByteArray native = QFile::encodeName(candidate);
        struct stat info{};
        if (linksLeft > 0 && ::lstat(native.constData(), &info) == 0 && S_ISLNK(info.st_mode)) {
            // A link's st_size is its target length but can be 0, hence the fallback. A buffer
            // that readlink fills completely may hold a truncated target, so the buffer is doubled
            // until the target fits.
            std::vector<char> target(size_t(info.st_size > 0 ? info.st_size : 255) + 1);
            ssize_t length = -1;
            for (;;) {
                length = ::readlink(native.constData(), target.data(), target.size());
                if (length < 0 || size_t(length) < target.size())
                    break;
                target.resize(target.size() * 2);
            }
            if (length >= 0) {
                --linksLeft;
                const QString link = QFile::decodeName(QByteArray(target.data(), length));
                // An absolute target restarts from the root. A relative one is read against the
                // link's folder, which done still holds because part was not added. The target's
                // parts go onto the back of pending in reverse, so they are handled next.
                if (link.startsWith(QLatin1Char('/')))
                    done.clear();
                QStringList linkParts = link.split(QLatin1Char('/'), Qt::SkipEmptyParts);
                std::reverse(linkParts.begin(), linkParts.end());
                pending += linkParts;
                continue;
            }
        }
        done += part;
    }
    return QLatin1Char('/') + done.join(QLatin1Char('/'));
}

} // namespace

QString _std_file_name(const QString &fn)
{
    if (fn == QLatin1String("-"))
        return fn;
    QString path = expandUser(expandVariables(fn));
    if (!path.startsWith(QLatin1Char('/')))
        path = QDir::currentPath() + QLatin1Char('/') + path;
    return resolve(path);
}

} // namespace keyloom
