/*
 * Derives the program's identity from the build-time revision line, the build settings and the
 * executable's folder, and holds one program-wide copy of it. parseRevisionId splits the line into
 * fields, and makeIdentity turns those fields and the settings into names, paths and an HTML link.
 * initIdentity and identity() fill the shared copy under a single once_flag, so whichever runs
 * first fixes basedir for the whole run. nameApplication hands three of the values to
 * QCoreApplication.
 */
#include "app/base/identity.h"

#include "app/base/buildsettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <mutex>
#include <optional>

#ifdef Q_OS_MACOS
#include <cstdint>
#include <mach-o/dyld.h>
#include <string>
#endif

namespace keyloom {

RevisionInfo parseRevisionId(const QString &rcsId)
{
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"));
    // Fields by index: 1 is the file, 2 the version, 3 the date and 9 the release tag. "Foo.cpp,v"
    // loses everything from its last dot and becomes "Foo".
    const QStringList fields = rcsId.split(whiteSpace, Qt::SkipEmptyParts);

    RevisionInfo info;
    const QString fileField = fields.value(1);
    const qsizetype dot = fileField.lastIndexOf(QLatin1Char('.'));
    info._app_name = dot < 0 ? fileField : fileField.left(dot);
    info.version = fields.value(2);
    info._date = fields.value(3).replace(QLatin1Char('/'), QLatin1Char('-'));

    // A tag "Release1dot2" becomes "release1dot2", then "1dot2", then "1.2". An empty tag leaves
    // field 9 as the closing "$", which means the version is used instead.
    info._release = fields.value(9).toLower();
    info._release.remove(QStringLiteral("release"));
    info._release.replace(QStringLiteral("dot"), QStringLiteral("."));
    if (info._release == QLatin1String("$"))
        info._release = info.version;
    return info;
}

BuildSettings buildSettings()
{
    return {QStringLiteral(KEYLOOM_BUILD_RCS_ID), QStringLiteral(KEYLOOM_BUILD_AUTHOR),
            QStringLiteral(KEYLOOM_BUILD_DOMAIN), QStringLiteral(KEYLOOM_BUILD_MAILBOX)};
}

bool isApp(const QString &basedir)
{
    return basedir.contains(QLatin1String("Contents/MacOS"));
}

AppIdentity makeIdentity(const BuildSettings &settings, const QString &basedir)
{
    const RevisionInfo revision = parseRevisionId(settings.rcsId);
    const QLatin1Char slash('/');

    AppIdentity id;
    id.RCS_ID = settings.rcsId;
    id._app_name = revision._app_name;
    id.version = revision.version;
    id._release = revision._release;
    id._date = revision._date;
    id._author = settings.author;
    id._domain = settings.domain;
    id._email = settings.mailbox + QLatin1Char('@') + settings.domain;
    // Both %1 markers take the domain, so it serves as both the link target and the link text.
    id.URL = QStringLiteral("<a href=\"https://%1\">%1</a>").arg(settings.domain);
    id.logfile = QDir::homePath() + slash + id._app_name + QStringLiteral(".log");
    id.basedir = basedir;
    id.resourcesdir = basedir + slash + QStringLiteral("Resources");
    id._small_wordlist = id.resourcesdir + slash + id._app_name + QStringLiteral("Small.txt.xz");
    id._large_wordlist = id.resourcesdir + slash + id._app_name + QStringLiteral("Large.txt.xz");
    id._iconFile = id._app_name + QStringLiteral(".icns");
    // Inside a bundle, basedir ends in Contents/MacOS, so "../Resources" reaches the bundle's
    // Contents/Resources folder.
    if (isApp(basedir))
        id._iconFile = basedir + slash + QStringLiteral("..") + slash + QStringLiteral("Resources")
                       + slash + id._iconFile;
    return id;
}

QString executableDir()
{
    // Once the application object exists, Qt's own answer is used.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    QString executable;
#ifdef Q_OS_MACOS
    std::uint32_t size = 0;
    // The first call, with size 0, only stores the needed buffer size, terminator included, in
    // size.
    _NSGetExecutablePath(nullptr, &size);
    std::string buffer(size, '\0');
    if (_NSGetExecutablePath(buffer.data(), &size) == 0)
        executable = QFileInfo(QFile::decodeName(buffer.c_str())).canonicalFilePath();
#else
    // /proc/self/exe is a link to the running executable; canonicalFilePath resolves it, or gives
    // empty text when it cannot be read.
    executable = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
#endif
    // Without a way to find the executable, relative resource paths at least
    // work when the program is started from its own folder.
    return executable.isEmpty() ? QDir::currentPath() : QFileInfo(executable).path();
}

namespace {

std::once_flag identityOnce;
std::optional<AppIdentity> programIdentity;

} // namespace

bool initIdentity(const QString &basedir)
{
    bool initialised = false;
    // initialised is set only inside the lambda that actually runs. A call made after identity()
    // has already filled the copy therefore returns false and changes nothing.
    std::call_once(identityOnce, [&] {
        programIdentity = makeIdentity(buildSettings(), basedir);
        initialised = true;
    });
    return initialised;
}

const AppIdentity &identity()
{
    // This shares the flag with initIdentity, so the fallback from executableDir() is used only
    // when initIdentity was never called first.
    std::call_once(identityOnce, [] { programIdentity = makeIdentity(buildSettings(), executableDir()); });
    return *programIdentity;
}

bool isApp()
{
    return isApp(identity().basedir);
}

void nameApplication()
{
    const AppIdentity &id = identity();
    QCoreApplication::setOrganizationName(id._author);
    QCoreApplication::setOrganizationDomain(id._domain);
    QCoreApplication::setApplicationName(id._app_name);
}

} // namespace keyloom
