/*
 * Gives callers COM-style interfaces out of a library loaded at run time, letting them through
 * only if the runtime and library files pass their checks. Constructing a TNetWrapper runs the
 * libssh check, whose outcome is kept in GStan for all wrappers; DajInterfejsNet then checks the
 * versions of two files, loads the wrapper library, asks its exported function for an object and
 * queries that for the wanted interface. InicjujNetWrapper has to run before the first wrapper is
 * constructed. Failures on the DajInterfejsNet path come back as false with a text in p_Blad, and
 * caught exceptions are logged too.
 */
#include "NetWrapper.h"

#include "CrashReport.h"
#include "DetectLibssh.h"
#include "Exceptions.h"
#include "InterfejsQVSFTP.h"
#include "QVFunIO.h"
#include "QVFunIOLog.h"
#include "StringList.h"
#include "SysUtils.h"

#include <QFile>
#include <dlfcn.h>
#include <memory>
#include <mutex>

namespace {

// The unit's state, guarded by its lock.
struct TStanNetWrapper {
    // Guards the fields below; it is not recursive, so code running under it, such as
    // SprawdzWersjeBiblioteki, must not take it again.
    std::mutex lock;
    bool sprawdzono = false;  // the runtime check has run
    bool wynik = false;
    // Set when the runtime check fails, and handed unchanged to each later DajInterfejsNet call.
    QString blad;
    TStringList sprawdzonePliki;  // library files whose version passed
};

std::unique_ptr<TStanNetWrapper> GStan;

TStanNetWrapper& Stan()
{
    QV_ASSERT(GStan, QStringLiteral("NetWrapper: InicjujNetWrapper was not called"));
    return *GStan;
}

// The error text and its line in the log (the default file) with the exception's message.
void ZalogujBlad(const QString& blad, const std::exception& e)
{
    ZapiszWyjatekWLogu(Format(QStringLiteral("%s Treść błędu: %s"), {blad, qv::ExceptionMessage(e)}));
}

}  // namespace

void InicjujNetWrapper()
{
    // A fresh state forgets the earlier outcome, so the next wrapper constructed runs the runtime
    // check again.
    GStan = std::make_unique<TStanNetWrapper>();
    GStan->sprawdzonePliki.SetSorted(true);
    GStan->sprawdzonePliki.SetDuplicates(dupIgnore);
    GStan->sprawdzonePliki.SetCaseSensitive(false);
}

// From here on Stan() asserts, so no wrapper may be constructed or asked for an interface;
// destroying one is still possible, as the destructor does not use the state.
void FinalizujNetWrapper() { GStan.reset(); }

TNetWrapper::TNetWrapper(IInterface* Controller) : FController(Controller) { SprawdzNetFramework(); }

TNetWrapper::~TNetWrapper()
{
    // The handle belongs to this object alone. The system counts dlopen calls, so closing it
    // leaves the library loaded for other wrappers that opened it.
    if (FDllHandle) ::dlclose(FDllHandle);
}

// Lowers the count directly, since _Release would delete the object on reaching zero.
void TNetWrapper::AfterConstruction() { --FRefCount; }

void TNetWrapper::BeforeDestruction()
{
    if (FRefCount != 0) throw EInvalidOperation(QStringLiteral("invalid RefCount: ") + QString::number(FRefCount));
}

// For an owner that holds the object without counted references: a count other than zero throws
// before the delete, so the object survives.
void TNetWrapper::Free()
{
    BeforeDestruction();
    delete this;
}

HRESULT TNetWrapper::QueryInterface(const TGUID& iid, void** obj)
{
    // With a controller, identity and lifetime are the controller's: queries and counting go to
    // it, and FRefCount stays out of use in these three methods.
    if (FController) return FController->QueryInterface(iid, obj);
    if (!obj) return E_POINTER;
    if (GetInterface(iid, obj)) return S_OK;
    *obj = nullptr;
    return E_NOINTERFACE;
}

uint32_t TNetWrapper::_AddRef()
{
    if (FController) return FController->_AddRef();
    return static_cast<uint32_t>(++FRefCount);
}

uint32_t TNetWrapper::_Release()
{
    if (FController) return FController->_Release();
    const int32_t r = --FRefCount;
    if (r == 0) delete this;
    return static_cast<uint32_t>(r);
}

bool TNetWrapper::GetInterface(const TGUID& iid, void** obj)
{
    if (!(iid == IID_IInterface)) return false;
    // The reference is taken on the caller's behalf, who must release it.
    _AddRef();
    *obj = static_cast<IInterface*>(this);
    return true;
}

QString TNetWrapper::DajKatalogBibliotek() const { return DajKatalogProgramu(); }

void TNetWrapper::SprawdzNetFramework()
{
    TStanNetWrapper& stan = Stan();
    std::lock_guard<std::mutex> l(stan.lock);
    if (stan.sprawdzono) return;
    // Set before the check, so that one that fails or throws is not repeated by the next wrapper.
    // The lock is held throughout, so a wrapper constructed meanwhile on another thread waits for
    // the outcome.
    stan.sprawdzono = true;
    try {
        stan.wynik = JestParametr(QStringLiteral("NET462")) ? JestLibssh090(stan.blad, true)
                                                            : JestLibssh0100(stan.blad, true);
    } catch (const std::exception& e) {
        stan.wynik = false;
        stan.blad = QStringLiteral("Błąd sprawdzania wymagań biblioteki libssh");
        ZalogujBlad(stan.blad, e);
    }
}

bool TNetWrapper::SprawdzWersjeBiblioteki(const QString& p_Sciezka, int p_Major, int p_Minor, QString& p_Blad)
{
    try {
        if (!QFile::exists(p_Sciezka)) {
            p_Blad = Format(QStringLiteral("Brak biblioteki %s"), {p_Sciezka});
            return false;
        }
        uint16_t major = 0, minor = 0, wydanie = 0, kompilacja = 0;
        if (!DajWersjePliku(p_Sciezka, major, minor, wydanie, kompilacja)) {
            p_Blad = Format(QStringLiteral("Błąd odczytu wersji pliku %s."), {p_Sciezka});
            return false;
        }
        // The major number must be equal and the minor at least the required one: for a required
        // 2.3, versions 2.3 and 2.7 pass, while 2.2 and 3.0 are refused. The other two numbers are
        // not compared.
        if (major == p_Major && minor >= p_Minor) return true;
        p_Blad = Format(QStringLiteral("Plik %s nie jest obsługiwany. Proszę pobrać i zainstalować najnowszą wersję "
                                       "programu."),
                        {p_Sciezka});
        return false;
    } catch (const std::exception& e) {
        p_Blad = Format(QStringLiteral("Błąd sprawdzania pliku %s."), {p_Sciezka});
        ZalogujBlad(p_Blad, e);
        return false;
    }
}

// On success the caller owns one reference in p_Interfejs; on failure the pointer is null and
// p_Blad holds the reason.
bool TNetWrapper::DajInterfejsNet(const TGUID& IID, void** p_Interfejs, QString& p_Blad)
{
    *p_Interfejs = nullptr;
    TStanNetWrapper& stan = Stan();
    {
        std::lock_guard<std::mutex> l(stan.lock);
        if (!stan.wynik) {
            p_Blad = stan.blad;
            return false;
        }
    }
    const QString klasa = DajNazweKlasy();
    try {
        const QString folder = DajKatalogBibliotek();
        const QString zestaw = folder + DajNazwePlikuZestawu();
        const struct {
            QString plik;
            int major, minor;
        } pliki[] = {
            {zestaw, DajWersjeZestawu(), DajMinimalnaPodwersjeZestawu()},
            {folder + QString::fromLatin1(NazwaPlikuNetWrapper), DajWersjeNetWrapper(),
             DajMinimalnaPodwersjeNetWrapper()},
        };
        {
            // Taken again for the list of passed files, and held during the checks so that two
            // threads do not check and add the same file at once.
            std::lock_guard<std::mutex> l(stan.lock);
            for (const auto& p : pliki) {
                if (stan.sprawdzonePliki.IndexOf(p.plik) >= 0) continue;
                if (!SprawdzWersjeBiblioteki(p.plik, p.major, p.minor, p_Blad)) return false;
                // Only a passed file is remembered. One that was absent or too old is checked
                // afresh on the next call, so replacing it on disk takes effect without a restart.
                stan.sprawdzonePliki.Add(p.plik);
            }
        }

        IInterface* obiekt = nullptr;
        if (!WywolajGetInterface(zestaw, klasa, obiekt, p_Blad)) return false;
        // Holds the object's own reference until the function returns, on the failure path too;
        // the caller's reference comes separately from QueryInterface.
        const auto trzymany = qv::InterfacePtr<IInterface>::Adopt(obiekt);
        // A null object after a reported success, or S_OK with a null interface, counts as a
        // failure too.
        if (!obiekt || obiekt->QueryInterface(IID, p_Interfejs) != S_OK || !*p_Interfejs) {
            *p_Interfejs = nullptr;
            p_Blad = Format(QStringLiteral("Brak dostępu do interfejsu NET: %s"), {klasa});
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        p_Blad = Format(QStringLiteral("Brak dostępu do interfejsu NET: %s"), {klasa});
        ZalogujBlad(p_Blad, e);
        return false;
    }
}

void TNetWrapper::WczytajBiblioteke()
{
    if (FDllHandle) return;
    const QString sciezka = DajKatalogBibliotek() + QString::fromLatin1(NazwaPlikuNetWrapper);
    // RTLD_NOW makes unresolved functions fail here rather than at a later call, and RTLD_LOCAL
    // keeps the library's symbols from resolving those of libraries loaded afterwards.
    FDllHandle = ::dlopen(QFile::encodeName(sciezka).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!FDllHandle) {
        // Read once and kept, because dlerror clears its message when called and may return null.
        const char* e = ::dlerror();
        throw Exception(Format(QStringLiteral("Nie można wczytać biblioteki %s: %s"),
                               {sciezka, QString::fromLocal8Bit(e ? e : "")}));
    }
}

bool TNetWrapper::WywolajGetInterface(const QString& p_Zestaw, const QString& p_Klasa, IInterface*& p_Obiekt,
                                      QString& p_Blad)
{
    p_Obiekt = nullptr;
    // A failed load, like a missing export below, throws; DajInterfejsNet turns that into its
    // general access error and logs the details.
    WczytajBiblioteke();
    auto getInterface = reinterpret_cast<TGetInterface>(::dlsym(FDllHandle, NazwaEksportuGetInterface));
    if (!getInterface)
        throw Exception(
            Format(QStringLiteral("Brak metody %s w pliku %s"),
                   {QString::fromLatin1(NazwaEksportuGetInterface), QString::fromLatin1(NazwaPlikuNetWrapper)}));
    char16_t* blad = nullptr;
    const bool ok = getInterface(qv::TekstCom(p_Zestaw), qv::TekstCom(p_Klasa), &p_Obiekt, &blad);
    // Taken over before the result is tested, so the text is dealt with on success as well.
    const QString tekst = qv::PrzejmijTekstCom(blad);
    if (ok) return true;
    p_Obiekt = nullptr;
    // The library's own explanation is preferred; the general text stands in when it gave none.
    p_Blad = tekst.isEmpty() ? Format(QStringLiteral("Brak dostępu do interfejsu NET: %s"), {p_Klasa}) : tekst;
    return false;
}
