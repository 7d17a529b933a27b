#pragma once

#include <QString>

namespace keyloom {

/// The most characters the window's word-list reader takes from one file.
inline constexpr qint64 READ_MAX = 20000000;

/// What the revision identification line says about the program.
struct RevisionInfo {
    QString _app_name; ///< file-name field without its extension
    QString version;
    QString _release;  ///< from the release tag, or the version when the tag is empty
    QString _date;     ///< year-month-day, with "-" between the parts
};

/// Takes apart a line of the form
/// "$Id: <file>,v <version> <date> <time> <login> <state> $ $Name: <tag> $".
/// Missing fields read as empty text.
RevisionInfo parseRevisionId(const QString &rcsId);

/// The values fixed when the program is built.
struct BuildSettings {
    QString rcsId;
    QString author;
    QString domain;
    QString mailbox;
};

/// The settings this program was built with.
BuildSettings buildSettings();

/// The program's fixed facts about itself, computed once at start-up.
struct AppIdentity {
    QString RCS_ID;
    QString _app_name;
    QString version;
    QString _release;
    QString _date;
    QString _author;
    QString _domain;
    QString _email;
    QString URL; ///< an HTML anchor to the web site, showing the domain
    QString logfile;
    QString goColor = QStringLiteral("forestgreen");
    QString stopColor = QStringLiteral("red");
    QString stoppingColor = QStringLiteral("coral");
    QString basedir; ///< the folder that holds the executable
    QString resourcesdir;
    QString _small_wordlist;
    QString _large_wordlist;
    QString _iconFile; ///< bare file name outside an application bundle
};

/// Whether `basedir` lies inside an application bundle ("Contents/MacOS").
bool isApp(const QString &basedir);

/// The identity for `settings` and an executable in `basedir`; the log file
/// goes to the home folder that QDir::homePath() reports now.
AppIdentity makeIdentity(const BuildSettings &settings, const QString &basedir);

/// The folder of the running executable, also before the application object
/// exists (then taken from the executable's resolved path).
QString executableDir();

/// Sets the program-wide identity from the build settings and `basedir`.
/// Only the first call has an effect; later ones return false.
bool initIdentity(const QString &basedir);

/// The program-wide identity. Before initIdentity() it is set up on first
/// use from executableDir().
const AppIdentity &identity();

/// isApp() of the program-wide identity's basedir.
bool isApp();

/// Gives the application object the organisation name, organisation domain
/// and application name that select the settings store.
void nameApplication();

} // namespace keyloom
