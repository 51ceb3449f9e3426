/*
 * Keeps a register of the live data modules and answers look-ups by name from it. A module calls
 * the global hooks from its constructor and destructor; a manager has put its own lambdas there,
 * which add the pointer to its list or take it off. FindGlobalComponent reaches the register
 * through a finder registered at start-up. Locks are taken in the order global name space,
 * manager, module name, and code added here has to keep that order.
 */
#include "QVDataModuleManager.h"

#include <algorithm>

namespace qv {

std::shared_mutex& GlobalNameSpace()
{
    static std::shared_mutex lock;
    return lock;
}

DataModuleHook AddDataModule;
DataModuleHook RemoveDataModule;

namespace {
std::vector<FindGlobalComponentProc> GFinders;

void CallHook(const DataModuleHook& hook, TDataModule* module)
{
    // Held while the hook runs, so the hook can't be replaced under the call; a hook must
    // therefore not register finders or make a manager, which need this lock exclusively.
    std::shared_lock lock(GlobalNameSpace());
    if (hook) hook(module);
}
}  // namespace

void RegisterFindGlobalComponentProc(FindGlobalComponentProc proc)
{
    std::unique_lock lock(GlobalNameSpace());
    if (std::find(GFinders.begin(), GFinders.end(), proc) == GFinders.end()) GFinders.push_back(proc);
}

void UnregisterFindGlobalComponentProc(FindGlobalComponentProc proc)
{
    std::unique_lock lock(GlobalNameSpace());
    std::erase(GFinders, proc);
}

TObject* FindGlobalComponent(const QString& name)
{
    std::shared_lock lock(GlobalNameSpace());
    for (FindGlobalComponentProc finder : GFinders)
        if (TObject* found = finder(name)) return found;
    return nullptr;
}

}  // namespace qv

// ---------------------------------------------------------------- TDataModule

TDataModule::TDataModule(const QString& name) : FName(name) { qv::CallHook(qv::AddDataModule, this); }

TDataModule::~TDataModule() { qv::CallHook(qv::RemoveDataModule, this); }

QString TDataModule::Name() const
{
    std::lock_guard lock(FLock);
    return FName;
}

void TDataModule::SetName(const QString& name)
{
    std::lock_guard lock(FLock);
    FName = name;
}

// ---------------------------------------------------------------- TQVDataModuleManager

TQVDataModuleManager::TQVDataModuleManager()
{
    std::unique_lock lock(qv::GlobalNameSpace());
    FOldAddDataModule = std::move(qv::AddDataModule);
    FOldRemoveDataModule = std::move(qv::RemoveDataModule);
    qv::AddDataModule = [this](TDataModule* m) {
        std::lock_guard guard(FLock);
        FListaDM.push_back(m);
    };
    qv::RemoveDataModule = [this](TDataModule* m) {
        std::lock_guard guard(FLock);
        // A module made before this manager is not in the list; erasing it then changes nothing.
        std::erase(FListaDM, m);
    };
}

TQVDataModuleManager::~TQVDataModuleManager()
{
    std::unique_lock lock(qv::GlobalNameSpace());
    qv::AddDataModule = std::move(FOldAddDataModule);
    qv::RemoveDataModule = std::move(FOldRemoveDataModule);
}

std::vector<TDataModule*> TQVDataModuleManager::QVDataModuleList() const
{
    std::lock_guard lock(FLock);
    return FListaDM;
}

TDataModule* TQVDataModuleManager::Znajdz(const QString& nazwa) const
{
    // Held for the whole walk: a module being destroyed waits for this lock in its remove hook,
    // while its name can still be read.
    std::lock_guard lock(FLock);
    for (TDataModule* m : FListaDM)
        if (m->Name().compare(nazwa, Qt::CaseInsensitive) == 0) return m;
    return nullptr;
}

// ---------------------------------------------------------------- the program's register

namespace {

TObject* ZnajdzKomponentDataModule(const QString& nazwa) { return ZnajdzDataModule(nazwa); }

// Made with the other globals of this file, before the program's data
// modules; gone after them.
struct RejestrDataModule {
    // Built before the constructor body registers the finder and destroyed after the destructor
    // body takes it away, so a finder call can't meet a dead manager.
    TQVDataModuleManager manager;
    RejestrDataModule() { qv::RegisterFindGlobalComponentProc(ZnajdzKomponentDataModule); }
    ~RejestrDataModule() { qv::UnregisterFindGlobalComponentProc(ZnajdzKomponentDataModule); }
} GRejestr;

}  // namespace

std::vector<TDataModule*> QVDataModuleList() { return GRejestr.manager.QVDataModuleList(); }

TDataModule* ZnajdzDataModule(const QString& nazwa) { return GRejestr.manager.Znajdz(nazwa); }
