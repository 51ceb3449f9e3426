// The registry of keys and values, kept on Linux as INI-format files: the
// current user's keys under $XDG_CONFIG_HOME (default ~/.config), the
// machine's under /etc. A key "Software\A\B" is the file <root>/A/B.ini (a
// leading "Software" dropped, the other parts kept as folders) holding one
// section named after the key, whose entries are the values. Values are
// kept as text; integers as decimal text.
#pragma once

#include "Exceptions.h"
#include "IniFiles.h"
#include "Object.h"

#include <QString>
#include <memory>

enum HKEY : uint32_t {
    HKEY_CURRENT_USER = 0x80000001,
    HKEY_LOCAL_MACHINE = 0x80000002,
};

QV_DECLARE_EXCEPTION(ERegistryException, Exception);

class TRegistry : public TObject {
public:
    explicit TRegistry(HKEY root = HKEY_CURRENT_USER) : FRootKey(root) {}
    ~TRegistry() override;

    HKEY GetRootKey() const { return FRootKey; }
    void SetRootKey(HKEY root);

    // Opens the key for reading and writing; with canCreate a missing key
    // is created (its file written at once). False when it cannot be.
    bool OpenKey(const QString& key, bool canCreate);
    bool OpenKeyReadOnly(const QString& key);
    void CloseKey();
    bool KeyExists(const QString& key) const;
    const QString& CurrentPath() const { return FCurrentPath; }

    bool ValueExists(const QString& name) const;
    // A missing value reads as an empty text.
    QString ReadString(const QString& name) const;
    // A missing or non-numeric value raises ERegistryException.
    int32_t ReadInteger(const QString& name) const;
    bool ReadBool(const QString& name) const { return ReadInteger(name) != 0; }
    // Each write is saved at once; a key opened read-only, a value holding a
    // line break or a failed save raise ERegistryException.
    void WriteString(const QString& name, const QString& value);
    void WriteInteger(const QString& name, int32_t value);
    void WriteBool(const QString& name, bool value) { WriteInteger(name, value ? 1 : 0); }
    bool DeleteValue(const QString& name);

    // The file that holds the key under the root; empty when the root
    // folder is unknown (no home folder).
    static QString KeyFileName(HKEY root, const QString& key);

    QString ClassName() const override { return QStringLiteral("TRegistry"); }

private:
    void Save();

    HKEY FRootKey;
    QString FCurrentPath;
    bool FReadOnly = false;
    std::unique_ptr<TMemIniFile> FKey;
};

namespace qv {

// Root folders of the two stores (tests point them at temporary folders);
// an empty text restores the default.
void SetRegistryRoots(const QString& userRoot, const QString& machineRoot);

}  // namespace qv
