// Data modules: named containers of the program's non-visual parts. Every
// live data module is kept in a register, so that references to it by name
// are resolved when stored forms are loaded.
#pragma once

#include "Object.h"

#include <QString>
#include <functional>
#include <mutex>
#include <shared_mutex>
#include <vector>

class TDataModule : public TObject {
public:
    // Announced through qv::AddDataModule, and through qv::RemoveDataModule
    // when it goes.
    explicit TDataModule(const QString& name = QString());
    ~TDataModule() override;
    TDataModule(const TDataModule&) = delete;
    TDataModule& operator=(const TDataModule&) = delete;

    QString Name() const;
    void SetName(const QString& name);
    QString ClassName() const override { return QStringLiteral("TDataModule"); }

private:
    mutable std::mutex FLock;
    QString FName;
};

namespace qv {

// The global name space: the data-module hooks and the finders of
// components by name, read under a shared lock, changed under an exclusive one.
std::shared_mutex& GlobalNameSpace();
using DataModuleHook = std::function<void(TDataModule*)>;
extern DataModuleHook AddDataModule;
extern DataModuleHook RemoveDataModule;

// Finders asked in turn for a component of a given name (the first answer wins).
using FindGlobalComponentProc = TObject* (*)(const QString& name);
void RegisterFindGlobalComponentProc(FindGlobalComponentProc proc);
void UnregisterFindGlobalComponentProc(FindGlobalComponentProc proc);
TObject* FindGlobalComponent(const QString& name);

}  // namespace qv

// Installs its own data-module hooks in place of those it finds (which it
// does not call) and keeps the live data modules; puts the old hooks back
// when it goes. The program's one is made at start-up.
class TQVDataModuleManager {
public:
    TQVDataModuleManager();
    ~TQVDataModuleManager();
    TQVDataModuleManager(const TQVDataModuleManager&) = delete;
    TQVDataModuleManager& operator=(const TQVDataModuleManager&) = delete;

    // The live data modules, in the order they came.
    std::vector<TDataModule*> QVDataModuleList() const;
    // The first one of that name, letter case ignored; none when absent.
    TDataModule* Znajdz(const QString& nazwa) const;

private:
    qv::DataModuleHook FOldAddDataModule;
    qv::DataModuleHook FOldRemoveDataModule;
    mutable std::mutex FLock;
    std::vector<TDataModule*> FListaDM;
};

// The program's register (also a finder of components by name).
std::vector<TDataModule*> QVDataModuleList();
TDataModule* ZnajdzDataModule(const QString& nazwa);
