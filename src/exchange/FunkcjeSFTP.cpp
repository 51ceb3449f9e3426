/*
 * Runs file operations over SFTP by passing them to a TQVSFTPWrapper that OtwarcieSerweraFTP
 * creates and configures; the operations that talk to the server reach it through Wrapper(), so a
 * session has to be opened first. Transfers, renames and deletes go through PowtorzOperacje, which
 * repeats them and turns a final failure into an exception with the best error text at hand, while
 * a listing is asked for once. The current folder is kept here, in FSciezka, and put before the
 * remote names. Przerwij may come from another thread: the flag FPrzerwana and the pointer guarded
 * by FBlokada carry it to the work in progress.
 */
#include "FunkcjeSFTP.h"

#include "Clock.h"
#include "CrashReport.h"
#include "QVSFTPWrapper.h"

#include <utility>

namespace qv {

// Splits at the first colon: "serwer:2222" gives "serwer" and 2222, "serwer" alone keeps
// DomyslnyPortSFTP, and "serwer:0" or "serwer:abc" is refused with a text in p_Blad.
bool RozbierzAdresSFTP(const QString& p_Adres, QString& p_Host, int& p_Port, QString& p_Blad)
{
    p_Host = p_Adres;
    p_Port = DomyslnyPortSFTP;
    const qsizetype dwukropek = p_Adres.indexOf(u':');
    if (dwukropek >= 0 && dwukropek < p_Adres.size() - 1) {
        p_Host = p_Adres.left(dwukropek);
        bool liczba = false;
        const int port = p_Adres.mid(dwukropek + 1).toInt(&liczba);
        if (!liczba || port < 1 || port > 65535) {
            p_Blad = QStringLiteral(
                         "Nieprawidłowy port w adresie serwera SFTP \"%1\": oczekiwano liczby od 1 do 65535.")
                         .arg(p_Adres);
            return false;
        }
        p_Port = port;
    }
    // Reached by ":22" too, whose part before the colon is empty. Trimming serves the test only;
    // the host is passed on as written.
    if (p_Host.trimmed().isEmpty()) {
        p_Blad = QStringLiteral("Brak nazwy serwera w adresie SFTP \"%1\".").arg(p_Adres);
        return false;
    }
    return true;
}

QStringList NazwyZListySFTP(const QString& p_Odpowiedz)
{
    QStringList nazwy;
    // Splitting an empty text would still give one empty name.
    if (p_Odpowiedz.isEmpty()) return nazwy;
    // "in/a.txt|in/b.txt" gives "a.txt" and "b.txt". Without a "/" lastIndexOf answers -1, so
    // mid(0) keeps the whole entry.
    for (const QString& sciezka : p_Odpowiedz.split(u'|')) {
        // The component writes folder + "/" + name; a "\" left in the name
        // is part of it, and the engine refuses such a name (and says so).
        const QString nazwa = sciezka.mid(sciezka.lastIndexOf(u'/') + 1);
        if (!CzyWpisKatalogu(nazwa)) nazwy << nazwa;
    }
    return nazwy;
}

}  // namespace qv

namespace {

// The component's passive-mode argument: 0 passive, 1 active, 2 not set.
int32_t ArgumentTrybuPasywnego(const std::optional<bool>& p_TrybPasywny)
{
    if (!p_TrybPasywny) return 2;
    return *p_TrybPasywny ? 0 : 1;
}

}  // namespace

TQVSFTP::TQVSFTP() = default;

TQVSFTP::~TQVSFTP() = default;

// Throws until OtwarcieSerweraFTP has stored a wrapper. One stored by an opening that failed later
// stays, so getting past this check does not prove a working connection.
IQVSFTP& TQVSFTP::Wrapper() const
{
    if (!pomQVSFTPWrapper) throw EInvalidOperation(QStringLiteral("Brak połączenia z serwerem SFTP."));
    return *pomQVSFTPWrapper.Get();
}

// Picks the component's own text first, then p_Zastepczy, then a general sentence. With no wrapper
// the exception is swallowed here, so that the caller's text is used instead.
QString TQVSFTP::BladOperacji(const QString& p_Zastepczy) const
{
    QString tekst;
    try {
        tekst = Wrapper().GetErrorMessage();
    } catch (const std::exception&) {
    }
    if (!tekst.isEmpty()) return tekst;
    return p_Zastepczy.isEmpty() ? QStringLiteral("Operacja SFTP nie powiodła się.") : p_Zastepczy;
}

bool TQVSFTP::OtwarcieSerweraFTP(const qv::TUstawieniaPolaczenia& p_OpcjeLogow, QString& p_Wyjatek, bool p_Test)
{
    p_Wyjatek.clear();
    try {
        TQVSFTPWrapper* wrapper = TQVSFTPWrapper::Create(nullptr);
        {
            // Replacing the reference may release an earlier wrapper that FDoPrzerwania still
            // points to; under the lock Przerwij sees the two change together.
            std::lock_guard g(FBlokada);
            pomQVSFTPWrapper = qv::InterfacePtr<IQVSFTP>(wrapper);
            FDoPrzerwania = wrapper;
        }
        // Catches a Przerwij that came before the pointer was set and so had nothing to stop.
        if (FPrzerwana) wrapper->Przerwij();
        if (!wrapper->JestBiblioteka(p_Wyjatek)) return false;
        if (qv::CzyTrybOfflineDostepu(true)) {
            p_Wyjatek = qv::TekstTrybuOffline;
            return false;
        }
        QString host;
        int port = 0;
        if (!qv::RozbierzAdresSFTP(p_OpcjeLogow.AdresBazy, host, port, p_Wyjatek)) return false;

        qv::TUstawieniaProxyFTP proxy;
        // Without UzyjProxy the default-constructed settings are still handed to SetProxy.
        if (p_OpcjeLogow.UzyjProxy) proxy = p_OpcjeLogow.Proxy;
        const int32_t trybPasywny = ArgumentTrybuPasywnego(p_OpcjeLogow.TrybPasywny);

        // A test gets one try, other openings up to LiczbaProb with a pause after each failure but
        // the last. Every try repeats the whole setup from Init on.
        for (int proba = 1;; ++proba) {
            if (FPrzerwana) {
                p_Wyjatek = qv::TekstPrzerwaniaSesji;
                return false;
            }
            try {
                wrapper->Init(host, port, p_OpcjeLogow.SshRsa, trybPasywny, qv::CzasOdczytuMs);
                wrapper->SetProxy(proxy.Typ, proxy.Adres, proxy.Uzytkownik, proxy.Haslo, proxy.Port);
                // The login goes with the key's path and password, or else with HasloBazy.
                if (p_OpcjeLogow.CzyKluczPrywatny)
                    wrapper->SetAuthWithSshPrivateKeyPath(p_OpcjeLogow.LoginBazy, p_OpcjeLogow.KluczPrywatny,
                                                          p_OpcjeLogow.HasloKluczPrywatny);
                else
                    wrapper->SetAuthWithSshHostKeyFingerprint(p_OpcjeLogow.LoginBazy, p_OpcjeLogow.HasloBazy);
                return true;
            } catch (const std::exception& e) {
                if (p_Test) {
                    p_Wyjatek = qv::ExceptionMessage(e);
                    return false;
                }
                if (proba >= qv::LiczbaProb) {
                    p_Wyjatek = qv::ExceptionMessage(e) + u'\r' + qv::CurrentCallStackText();
                    return false;
                }
            }
            qv::Clock().Sleep(qv::PrzerwaMiedzyProbamiMs);
        }
    } catch (const std::exception& e) {
        p_Wyjatek = qv::ExceptionMessage(e);
        return false;
    }
}

void TQVSFTP::Przerwij()
{
    // The flag is set before the lock is taken, while the opening stores the pointer before it
    // reads the flag. Whichever thread comes first, at least one of them stops the wrapper.
    FPrzerwana = true;
    std::lock_guard g(FBlokada);
    if (FDoPrzerwania) FDoPrzerwania->Przerwij();
}

void TQVSFTP::SprawdzPrzerwanie() const
{
    if (FPrzerwana) throw qv::EPrzerwanieSesji(qv::TekstPrzerwaniaSesji);
}

// An operation fails by answering false or by throwing. After false there is no exception text, so
// BladOperacji starts from an empty one.
void TQVSFTP::PowtorzOperacje(const std::function<bool()>& p_Operacja)
{
    QString blad;
    try {
        if (qv::PowtarzajProby(
                [&] {
                    SprawdzPrzerwanie();
                    const bool wynik = p_Operacja();
                    // what an abandoned operation answers is not to be trusted
                    SprawdzPrzerwanie();
                    return wynik;
                },
                // abandoned meanwhile: no pause before giving up
                [this] {
                    SprawdzPrzerwanie();
                    return true;
                }))
            return;
    } catch (const qv::EPrzerwanieSesji&) {
        // Passed on with its own type, so the caller can tell an abandoned session from a failed
        // operation.
        throw;
    } catch (const std::exception& e) {
        blad = qv::ExceptionMessage(e);
    }
    throw Exception(BladOperacji(blad));
}

void TQVSFTP::DajListePlikowFTP(TStringList& p_ListaPlikow, const QString& p_Maska, bool p_CzyscListe)
{
    SprawdzPrzerwanie();
    // Cleared before the server is asked, so a listing that fails leaves the list empty.
    if (p_CzyscListe) p_ListaPlikow.Clear();
    const QString odpowiedz = Wrapper().List(FSciezka, p_Maska);
    // An abandoned listing must not be taken for a folder without files.
    SprawdzPrzerwanie();
    if (odpowiedz.isEmpty()) {
        // Empty with an error text: the listing failed; without: no files.
        const QString blad = Wrapper().GetErrorMessage();
        if (!blad.isEmpty()) throw Exception(blad);
        return;
    }
    for (const QString& nazwa : qv::NazwyZListySFTP(odpowiedz)) p_ListaPlikow.Add(nazwa);
}

void TQVSFTP::PobierzZFTP(const QString& p_PlikZrodlowy, const QString& p_PlikDocelowy, TIdFTPTransferType)
{
    PowtorzOperacje([&] { return Wrapper().Get(FSciezka + p_PlikZrodlowy, p_PlikDocelowy); });
}

void TQVSFTP::WyslijNaFTP(const QString& p_PlikZrodlowy, const QString& p_PlikDocelowy, TIdFTPTransferType)
{
    PowtorzOperacje([&] { return Wrapper().Put(p_PlikZrodlowy, FSciezka + p_PlikDocelowy); });
}

void TQVSFTP::PobierzZFTP(const QString& p_PlikZrodlowy, const qv::TPlikWFolderze& p_PlikDocelowy, TIdFTPTransferType,
                          qv::sys::UniqueFd& p_Plik)
{
    SprawdzPrzerwanie();
    Wrapper();  // no session: no file made either
    qv::TPlikPobierany plik(p_PlikDocelowy);
    bool pierwsza = true;
    PowtorzOperacje([&] {
        // The file is made once, before the first try; each later try calls OdNowa before writing
        // to it again.
        if (!std::exchange(pierwsza, false)) plik.OdNowa();
        return Wrapper().PobierzDoPliku(FSciezka + p_PlikZrodlowy, plik.Fd(), p_PlikDocelowy.Sciezka);
    });
    // Reached only after a successful try, since PowtorzOperacje throws otherwise; p_Plik is not
    // touched on failure.
    plik.Oddaj(p_Plik);
}

void TQVSFTP::WyslijNaFTP(int p_Plik, const QString& p_Sciezka, const QString& p_PlikDocelowy, TIdFTPTransferType)
{
    PowtorzOperacje([&] { return Wrapper().WyslijZPliku(p_Plik, p_Sciezka, FSciezka + p_PlikDocelowy); });
}

void TQVSFTP::ZmienKatalogNaFTP(const QString& p_NazwaKatalogu)
{
    // Nothing is sent to the server, so a wrong folder shows only in the next operation. The name
    // replaces the previous folder and is not appended to it: "in" becomes "in/", and "a.txt" is
    // then asked for as "in/a.txt".
    FSciezka = p_NazwaKatalogu;
    // An empty name keeps the folder after login (a lone "/" would be the root).
    if (!FSciezka.isEmpty() && !FSciezka.endsWith(u'/')) FSciezka += u'/';
}

void TQVSFTP::ZmienNazweNaFTP(const QString& p_PlikZrodlowy, const QString& p_PlikDocelowy)
{
    // SFTP refuses to rename onto an existing name: the target goes first.
    PowtorzOperacje([&] {
        // A target that cannot be deleted, usually because it does not exist, does not end the
        // try; the answer of Rename decides.
        try {
            Wrapper().Delete(FSciezka + p_PlikDocelowy);
        } catch (const std::exception&) {
        }
        return Wrapper().Rename(FSciezka + p_PlikZrodlowy, FSciezka + p_PlikDocelowy);
    });
}

void TQVSFTP::UsunPlikNaFTP(const QString& p_Plik)
{
    PowtorzOperacje([&] { return Wrapper().Delete(FSciezka + p_Plik); });
}
