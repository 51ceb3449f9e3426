/*
 * Keeps registry keys as INI files: a root and a key become a file name, opening a key loads that
 * file, and later reads and writes go to the loaded copy. One object has one key open at a time,
 * and the key's path doubles as the section name for its values. Opening starts by closing, so a
 * failed open leaves nothing open. Writes and deletions are saved at once. The root overrides are
 * shared by the whole process and guarded by a lock.
 */
#include "Registry.h"

#include "SysUtils.h"
#include "XdgFolders.h"

#include <QDir>
#include <QFileInfo>
#include <mutex>

namespace {

std::mutex GRootsLock;
QString GUserRoot;
QString GMachineRoot;

QString RootFolder(HKEY root)
{
    {
        // The text is copied out while the lock is held, since SetRegistryRoots may replace it at
        // any moment.
        std::lock_guard lock(GRootsLock);
        const QString& set = root == HKEY_LOCAL_MACHINE ? GMachineRoot : GUserRoot;
        if (!set.isEmpty()) return set;
    }
    if (root == HKEY_LOCAL_MACHINE) return QStringLiteral("/etc");
    if (root != HKEY_CURRENT_USER) return QString();
    return qv::XdgConfigHome();
}

QString ErrorText(const char* what, const QString& name)
{
    return QStringLiteral("%1 '%2'").arg(QLatin1String(what), name);
}

}  // namespace

namespace qv {

void SetRegistryRoots(const QString& userRoot, const QString& machineRoot)
{
    std::lock_guard lock(GRootsLock);
    GUserRoot = userRoot;
    GMachineRoot = machineRoot;
}

}  // namespace qv

TRegistry::~TRegistry() = default;

void TRegistry::SetRootKey(HKEY root)
{
    // The open key belongs to the old root, so it is closed first.
    CloseKey();
    FRootKey = root;
}

QString TRegistry::KeyFileName(HKEY root, const QString& key)
{
    const QString folder = RootFolder(root);
    QStringList parts = key.split(u'\\', Qt::SkipEmptyParts);
    if (folder.isEmpty() || parts.isEmpty()) return QString();
    // Refusing dot parts and slashes keeps the file below the root folder; callers take the empty
    // name as a failure.
    for (const QString& part : parts)
        if (part == QLatin1String(".") || part == QLatin1String("..") || part.contains(u'/')) return QString();
    // A leading Software is dropped only when something follows it: Software\A gives A.ini, while
    // Software alone gives Software.ini.
    if (parts.size() > 1 && parts.first().compare(QLatin1String("Software"), Qt::CaseInsensitive) == 0)
        parts.removeFirst();
    return folder + u'/' + parts.join(u'/') + QStringLiteral(".ini");
}

bool TRegistry::KeyExists(const QString& key) const
{
    const QString file = KeyFileName(FRootKey, key);
    return !file.isEmpty() && QFileInfo(file).isFile();
}

bool TRegistry::OpenKey(const QString& key, bool canCreate)
{
    CloseKey();
    const QString file = KeyFileName(FRootKey, key);
    if (file.isEmpty()) return false;
    const bool exists = QFileInfo(file).isFile();
    if (!exists && !canCreate) return false;
    try {
        auto ini = std::make_unique<TMemIniFile>(file);
        if (!exists) {
            if (!QDir().mkpath(QFileInfo(file).path())) return false;
            // an empty section, so that the file names its key
            ini->WriteString(key, QString(), QString());
            ini->DeleteKey(key, QString());
            ini->UpdateFile();
        }
        // The loaded file is taken over only after a new key's first save worked, so a failure
        // leaves no key open.
        FKey = std::move(ini);
    } catch (const Exception&) {
        return false;
    }
    FCurrentPath = key;
    FReadOnly = false;
    return true;
}

bool TRegistry::OpenKeyReadOnly(const QString& key)
{
    CloseKey();
    const QString file = KeyFileName(FRootKey, key);
    if (file.isEmpty() || !QFileInfo(file).isFile()) return false;
    try {
        FKey = std::make_unique<TMemIniFile>(file);
    } catch (const Exception&) {
        return false;
    }
    FCurrentPath = key;
    FReadOnly = true;
    return true;
}

void TRegistry::CloseKey()
{
    // Drops the loaded file without saving; WriteString and DeleteValue have already saved their
    // changes.
    FKey.reset();
    FCurrentPath.clear();
    FReadOnly = false;
}

bool TRegistry::ValueExists(const QString& name) const { return FKey && FKey->ValueExists(FCurrentPath, name); }

QString TRegistry::ReadString(const QString& name) const
{
    return FKey ? FKey->ReadString(FCurrentPath, name, QString()) : QString();
}

int32_t TRegistry::ReadInteger(const QString& name) const
{
    int32_t value;
    // Without an open key the value counts as missing, so this raises too.
    if (!ValueExists(name) || !TryStrToInt(ReadString(name), value))
        throw ERegistryException(ErrorText("Invalid data type for", name));
    return value;
}

void TRegistry::WriteString(const QString& name, const QString& value)
{
    // An entry is one line of the form name=value, so a line break in either part, or an equals
    // sign in the name, would read back as something else.
    if (!FKey || FReadOnly || value.contains(u'\r') || value.contains(u'\n') || name.contains(u'=') ||
        name.contains(u'\r') || name.contains(u'\n'))
        throw ERegistryException(ErrorText("Failed to set data for", name));
    FKey->WriteString(FCurrentPath, name, value);
    Save();
}

void TRegistry::WriteInteger(const QString& name, int32_t value) { WriteString(name, IntToStr(value)); }

bool TRegistry::DeleteValue(const QString& name)
{
    // A read-only key answers false here, where WriteString raises; a failed save still raises.
    if (!ValueExists(name) || FReadOnly) return false;
    FKey->DeleteKey(FCurrentPath, name);
    Save();
    return true;
}

// Needs an open key: both callers test FKey before they get here.
void TRegistry::Save()
{
    try {
        FKey->UpdateFile();
    } catch (const Exception& e) {
        throw ERegistryException(ErrorText("Failed to set data for", FCurrentPath) + u' ' + e.Message());
    }
}
