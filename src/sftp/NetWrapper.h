// The loader of a component library: checks the runtime it needs once per
// process and the versions of the component and of the bridge once per file,
// loads the bridge and obtains an interface of the component's class from it.
#pragma once

#include "QVSFTPCom.h"

#include <QString>
#include <atomic>

// The bridge's file, in the folder of the libraries.
inline constexpr char NazwaPlikuNetWrapper[] = "NetWrapper.so";

// The unit's process-wide state (the runtime check and the list of checked
// files) is created and freed by these, called by the program's start-up and end.
void InicjujNetWrapper();
void FinalizujNetWrapper();

// A loader of one component class. Without a controller it counts its own
// references: it starts at 1, the end of construction (AfterConstruction)
// brings it to 0, and it frees itself when the last reference is released.
// With a controller, the counting and interface queries go to the controller,
// and the owner frees the object with Free.
class TNetWrapper : public IInterface {
public:
    explicit TNetWrapper(IInterface* Controller);
    virtual ~TNetWrapper();

    // The second phase of construction: the count drops to 0.
    virtual void AfterConstruction();
    // Raises "invalid RefCount: N" when references are left.
    virtual void BeforeDestruction();
    // BeforeDestruction, then delete.
    void Free();

    HRESULT QueryInterface(const TGUID& iid, void** obj) override;
    uint32_t _AddRef() override;
    uint32_t _Release() override;
    int32_t RefCount() const { return FRefCount.load(); }

    // What to load: each wrapper class names its component, its file and the
    // versions it accepts.
    virtual QString DajNazweKlasy() const = 0;             // class name in the component
    virtual QString DajNazwePlikuZestawu() const = 0;      // the component's file name
    virtual int DajWersjeZestawu() const = 0;              // its required major version
    virtual int DajMinimalnaPodwersjeZestawu() const = 0;  // its minimum minor version
    virtual QString DajKatalogBibliotek() const;           // default: the program folder
    virtual int DajWersjeNetWrapper() const { return 2; }
    virtual int DajMinimalnaPodwersjeNetWrapper() const { return 0; }

protected:
    // The interfaces of this object itself (IInterface here); derived
    // classes add theirs. False when it has none of that identifier.
    virtual bool GetInterface(const TGUID& iid, void** obj);

    // The runtime check, once per process; later objects reuse its result.
    static void SprawdzNetFramework();
    static bool SprawdzWersjeBiblioteki(const QString& p_Sciezka, int p_Major, int p_Minor, QString& p_Blad);
    // Checks the files, loads the bridge and asks the component's object
    // for the interface; False and the error text when anything fails.
    bool DajInterfejsNet(const TGUID& IID, void** p_Interfejs, QString& p_Blad);
    void WczytajBiblioteke();
    bool WywolajGetInterface(const QString& p_Zestaw, const QString& p_Klasa, IInterface*& p_Obiekt, QString& p_Blad);

    void* FDllHandle = nullptr;
    std::atomic<int32_t> FRefCount{1};

private:
    IInterface* FController;
};
