/*
 * Obtains the component's object while the wrapper is being constructed, then turns each call into
 * one on that object and each failed HRESULT into an exception. A failed load does not stop
 * construction: the reason is stored, JestBiblioteka reports it, and an operation that needs the
 * object throws it through Com. Operations on open files go through Pliki, which needs a further
 * interface of the same object. Przerwij stands apart from this path: it checks no result and
 * raises no error of its own.
 */
#include "QVSFTPWrapper.h"

#include "SysUtils.h"

using qv::PrzejmijTekstCom;

namespace {

const char16_t* W(const QString& s) { return qv::TekstCom(s); }

}  // namespace

TQVSFTPWrapper* TQVSFTPWrapper::Create(IInterface* Controller)
{
    // If the second phase throws, the count has not yet dropped to 0, so the object is deleted
    // directly; Free would run BeforeDestruction, which raises an exception while references are
    // left.
    auto* w = new TQVSFTPWrapper(Controller);
    try {
        w->AfterConstruction();
    } catch (...) {
        delete w;
        throw;
    }
    return w;
}

TQVSFTPWrapper::TQVSFTPWrapper(IInterface* Controller) : TNetWrapper(Controller) {}

// The component's object goes before the bridge that made it (the base's destructor).
TQVSFTPWrapper::~TQVSFTPWrapper() = default;

void TQVSFTPWrapper::AfterConstruction()
{
    FBladWczytywaniaDll.clear();
    void* com = nullptr;
    FIsLibraryPresent = DajInterfejsNet(IID_IQVSFTPCom, &com, FBladWczytywaniaDll);
    // The pointer received already carries a counted reference, so it is adopted; the ordinary
    // constructor would add a second one that nobody releases. When loading fails com stays null
    // and the holder is empty.
    FQVSFTPCom = qv::InterfacePtr<IQVSFTPCom>::Adopt(static_cast<IQVSFTPCom*>(com));
    void* przerwanie = nullptr;
    // This interface is optional: a component without it still loads, and Przerwij then does
    // nothing.
    if (FQVSFTPCom && FQVSFTPCom->QueryInterface(IID_IQVSFTPPrzerwanieCom, &przerwanie) == S_OK)
        FPrzerwanie = qv::InterfacePtr<IQVSFTPPrzerwanieCom>::Adopt(static_cast<IQVSFTPPrzerwanieCom*>(przerwanie));
    void* pliki = nullptr;
    // Also optional; when it is missing, only the operations on open files fail, in Pliki.
    if (FQVSFTPCom && FQVSFTPCom->QueryInterface(IID_IQVSFTPPlikiCom, &pliki) == S_OK)
        FPliki = qv::InterfacePtr<IQVSFTPPlikiCom>::Adopt(static_cast<IQVSFTPPlikiCom*>(pliki));
    // Comes last because it lowers the count to 0. Until then the initial reference keeps a
    // passing _AddRef and _Release pair from freeing a half-built object.
    TNetWrapper::AfterConstruction();
}

bool TQVSFTPWrapper::JestBiblioteka(QString& p_BladPobrania) const
{
    if (!FIsLibraryPresent) p_BladPobrania = FBladWczytywaniaDll;
    return FIsLibraryPresent;
}

QString TQVSFTPWrapper::DajKatalogBibliotek() const
{
    // The parts are joined without a separator, so the base's folder must end with a slash.
    return TNetWrapper::DajKatalogBibliotek() + QStringLiteral("NET/QVSFTP 1.2/");
}

bool TQVSFTPWrapper::GetInterface(const TGUID& iid, void** obj)
{
    if (!(iid == IID_IQVSFTP)) return TNetWrapper::GetInterface(iid, obj);
    // The reference is counted before the pointer is handed out. The cast matters because the
    // result travels as void*: it must hold the address of the IQVSFTP part, which can differ from
    // this.
    _AddRef();
    *obj = static_cast<IQVSFTP*>(this);
    return true;
}

IQVSFTPCom& TQVSFTPWrapper::Com() const
{
    if (!FQVSFTPCom) throw EInvalidOperation(FBladWczytywaniaDll);
    return *FQVSFTPCom.Get();
}

IQVSFTPPlikiCom& TQVSFTPWrapper::Pliki() const
{
    // Called for its check alone: a library that did not load is reported with its own reason, not
    // as one that is too old.
    Com();
    if (!FPliki)
        throw EInvalidOperation(
            QStringLiteral("Biblioteka SFTP nie przesyła otwartych plików: potrzebna jest jej "
                           "nowsza wersja."));
    return *FPliki.Get();
}

// Must run straight after the failed call, as it asks the component for the reason. If that gives
// no text, the code is shown as eight hex digits, for example 80004005 for E_FAIL. Any
// non-negative code passes, S_FALSE included.
void TQVSFTPWrapper::Sprawdz(HRESULT hr)
{
    if (Succeeded(hr)) return;
    QString tekst;
    char16_t* blad = nullptr;
    if (Succeeded(Com().GetErrorMessage(&blad))) tekst = PrzejmijTekstCom(blad);
    if (tekst.isEmpty())
        tekst = Format(QStringLiteral("Błąd biblioteki SFTP (kod %s)."), {IntToHex(static_cast<uint32_t>(hr), 8)});
    throw ESafecallException(tekst);
}

void TQVSFTPWrapper::Init(const QString& p_HostName, int32_t p_Port, const QString& p_sshRsa, int32_t p_PassiveMode,
                          int32_t p_ReadTimeout)
{
    Sprawdz(Com().Init(W(p_HostName), p_Port, W(p_sshRsa), p_PassiveMode, p_ReadTimeout));
}

void TQVSFTPWrapper::SetAuthWithSshHostKeyFingerprint(const QString& p_UserName, const QString& p_Password)
{
    Sprawdz(Com().SetAuthWithSshHostKeyFingerprint(W(p_UserName), W(p_Password)));
}

void TQVSFTPWrapper::SetAuthWithSshPrivateKeyPath(const QString& p_UserName, const QString& p_PrivateKeyPath,
                                                  const QString& p_PrivateKeyPassword)
{
    Sprawdz(Com().SetAuthWithSshPrivateKeyPath(W(p_UserName), W(p_PrivateKeyPath), W(p_PrivateKeyPassword)));
}

void TQVSFTPWrapper::SetProxy(int32_t p_ProxyType, const QString& p_ProxyAddress, const QString& p_ProxyUser,
                              const QString& p_ProxyPassword, int32_t p_ProxyPort)
{
    Sprawdz(Com().SetProxy(p_ProxyType, W(p_ProxyAddress), W(p_ProxyUser), W(p_ProxyPassword), p_ProxyPort));
}

bool TQVSFTPWrapper::Get(const QString& p_RemotePath, const QString& p_LocalPath)
{
    // A failed HRESULT throws before the return, so false here means that the call itself
    // succeeded and the component answered false. Put, Delete, Rename and the two operations on
    // open files work the same way.
    bool wynik = false;
    Sprawdz(Com().Get(W(p_RemotePath), W(p_LocalPath), &wynik));
    return wynik;
}

bool TQVSFTPWrapper::Put(const QString& p_LocalPath, const QString& p_RemotePath)
{
    bool wynik = false;
    Sprawdz(Com().Put(W(p_LocalPath), W(p_RemotePath), &wynik));
    return wynik;
}

bool TQVSFTPWrapper::PobierzDoPliku(const QString& p_RemotePath, int p_Fd, const QString& p_LocalPath)
{
    bool wynik = false;
    // The descriptor is passed on as a number and is not closed here.
    Sprawdz(Pliki().GetDoPliku(W(p_RemotePath), p_Fd, W(p_LocalPath), &wynik));
    return wynik;
}

bool TQVSFTPWrapper::WyslijZPliku(int p_Fd, const QString& p_LocalPath, const QString& p_RemotePath)
{
    bool wynik = false;
    Sprawdz(Pliki().PutZPliku(p_Fd, W(p_LocalPath), W(p_RemotePath), &wynik));
    return wynik;
}

QString TQVSFTPWrapper::List(const QString& p_RemotePath, const QString& p_Extensions)
{
    char16_t* wynik = nullptr;
    Sprawdz(Com().List(W(p_RemotePath), W(p_Extensions), &wynik));
    return PrzejmijTekstCom(wynik);
}

bool TQVSFTPWrapper::Delete(const QString& p_RemotePath)
{
    bool wynik = false;
    Sprawdz(Com().Delete(W(p_RemotePath), &wynik));
    return wynik;
}

bool TQVSFTPWrapper::Rename(const QString& p_OldRemotePath, const QString& p_NewRemotePath)
{
    bool wynik = false;
    Sprawdz(Com().Rename(W(p_OldRemotePath), W(p_NewRemotePath), &wynik));
    return wynik;
}

QString TQVSFTPWrapper::GetErrorMessage()
{
    char16_t* wynik = nullptr;
    // Sprawdz asks the component directly and not through this method, so a failure here ends in
    // an exception and cannot recurse.
    Sprawdz(Com().GetErrorMessage(&wynik));
    return PrzejmijTekstCom(wynik);
}

void TQVSFTPWrapper::Przerwij()
{
    // Skips Com and Sprawdz, so a missing component is ignored and the answer is dropped.
    if (FPrzerwanie) FPrzerwanie->Przerwij();
}
