/*
 * Finds the user's home, config, data, cache and runtime folders from environment variables.
 * Relative values are ignored, and all but the runtime folder have a fallback: the account's entry
 * for home, a path under home for the others. An empty result means no folder was found.
 */
#include "XdgFolders.h"

#include <QFile>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace qv {

namespace {

// Stops at one character so that the root "/" survives.
QString WithoutTrailingSlashes(QString folder)
{
    while (folder.size() > 1 && folder.endsWith(u'/')) folder.chop(1);
    return folder;
}

QString AbsoluteEnv(const char* name)
{
    const QString value = qEnvironmentVariable(name);
    return value.startsWith(u'/') ? value : QString();
}

QString XdgHome(const char* name, const char* underHome)
{
    QString folder = AbsoluteEnv(name);
    if (folder.isEmpty()) {
        const QString home = HomeFolder();
        if (!home.isEmpty()) folder = home + QLatin1String(underHome);
    }
    return WithoutTrailingSlashes(folder);
}

}  // namespace

QString HomeFolder()
{
    QString home = AbsoluteEnv("HOME");
    if (home.isEmpty()) {
        passwd entry;
        passwd* found = nullptr;
        // The entry's strings point into this buffer, so it must live until pw_dir is decoded.
        std::vector<char> buffer(16384);
        if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
            found->pw_dir[0] == '/')
            home = QFile::decodeName(found->pw_dir);
    }
    return WithoutTrailingSlashes(home);
}

QString XdgConfigHome() { return XdgHome("XDG_CONFIG_HOME", "/.config"); }
QString XdgDataHome() { return XdgHome("XDG_DATA_HOME", "/.local/share"); }
QString XdgCacheHome() { return XdgHome("XDG_CACHE_HOME", "/.cache"); }

QString XdgRuntimeDir()
{
    const QString folder = AbsoluteEnv("XDG_RUNTIME_DIR");
    struct stat st;
    // A missing folder, a non-directory or one owned by another user gives an empty result.
    if (folder.isEmpty() || lstat(QFile::encodeName(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode) ||
        st.st_uid != geteuid())
        return QString();
    return WithoutTrailingSlashes(folder);
}

}  // namespace qv
