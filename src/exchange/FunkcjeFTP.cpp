#include "FunkcjeFTP.h"

#include "Clock.h"
#include "CrashReport.h"
#include "Exceptions.h"
#include "NoFollow.h"
#include "QVFunIO.h"
#include "Streams.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <openssl/ssl.h>
#include <unistd.h>
#include <utility>

namespace qv {

TIdFtpProxyType RodzajProxyFTP(int p_Typ)
{
    static constexpr TIdFtpProxyType rodzaje[] = {
        fpcmUserSite,     fpcmSite,
        fpcmOpen,         fpcmUserPass,
        fpcmTransparent,  fpcmUserHostFireWallID,
        fpcmNovellBorder, fpcmHttpProxyWithFtp,
        fpcmCustomProxy,
    };
    return p_Typ >= 1 && p_Typ <= 9 ? rodzaje[p_Typ - 1] : fpcmNone;
}

}  // namespace qv

TQVFTP::TQVFTP() = default;

TQVFTP::~TQVFTP()
{
    // The TLS handler dies before the client's own destructor runs, which
    // would still close the connection through it.
    Disconnect(true);
    SetIOHandler(nullptr);
}

bool TQVFTP::Ustaw(const qv::TUstawieniaPolaczenia& p_OpcjeLogow, QString& p_Wyjatek)
{
    SetHost(p_OpcjeLogow.AdresBazy);
    SetUsername(p_OpcjeLogow.LoginBazy);
    SetPassword(p_OpcjeLogow.HasloBazy);
    if (p_OpcjeLogow.UzyjProxy) {
        const qv::TUstawieniaProxyFTP& proxy = p_OpcjeLogow.Proxy;
        ProxySettings().SetProxyType(qv::RodzajProxyFTP(proxy.Typ));
        ProxySettings().SetHost(proxy.Adres);
        ProxySettings().SetUserName(proxy.Uzytkownik);
        ProxySettings().SetPassword(proxy.Haslo);
        ProxySettings().SetPort(proxy.Port);
    }
    SetPassive(p_OpcjeLogow.TrybPasywny.value_or(true));
    SetExternalIP(p_OpcjeLogow.ZewnetrznyAdresIP);
    if (p_OpcjeLogow.UzyjSSL) {
        // OpenSSL is linked in; what can still fail is its start.
        if (OPENSSL_init_ssl(0, nullptr) != 1) {
            p_Wyjatek = TekstBrakuBibliotekSSLFTP;
            return false;
        }
        // TLS 1.2 only, the server's certificate and name checked against the
        // system's store and the extra bundle (docs/access.md).
        SetIOHandler(nullptr);  // never left pointing at a handler being replaced
        FObslugaTLS = std::make_unique<TIdSSLIOHandlerSocketOpenSSL>();
        QString plikCA = p_OpcjeLogow.PlikCA;
        if (plikCA.isEmpty()) {
            const QString obok = DajKatalogProgramu() + QLatin1String(qv::NazwaPlikuZaufanychCA);
            if (QFileInfo::exists(obok)) plikCA = obok;
        }
        FObslugaTLS->SSLOptions().RootCertFile = plikCA;
        SetIOHandler(FObslugaTLS.get());
        SetUseTLS(p_OpcjeLogow.SSLExplicit ? utUseExplicitTLS : utUseImplicitTLS);
        SetDataPortProtection(ftpdpsPrivate);
    }
    if (p_OpcjeLogow.Port != 0) SetPort(p_OpcjeLogow.Port);  // after UseTLS, which may move it to 990
    SetReadTimeout(qv::CzasOdczytuMs);
    SetMinimumDataRate(qv::MinimalneTempoTransferu);
    return true;
}

bool TQVFTP::OtwarcieSerweraFTP(const qv::TUstawieniaPolaczenia& p_OpcjeLogow, QString& p_Wyjatek, bool p_Test)
{
    p_Wyjatek.clear();
    if (qv::CzyTrybOfflineDostepu(true)) {
        p_Wyjatek = qv::TekstTrybuOffline;
        return false;
    }
    try {
        if (!Ustaw(p_OpcjeLogow, p_Wyjatek)) return false;
        for (int proba = 1;; ++proba) {
            if (FPrzerwana) {
                p_Wyjatek = qv::TekstPrzerwaniaSesji;
                return false;
            }
            try {
                Connect();
                if (p_Test) Disconnect(true);
                return true;
            } catch (const std::exception& e) {
                Disconnect(true);
                if (FPrzerwana) {
                    p_Wyjatek = qv::TekstPrzerwaniaSesji;
                    return false;
                }
                if (p_Test || proba >= qv::LiczbaProb) {
                    p_Wyjatek = qv::ExceptionMessage(e);
                    return false;
                }
            }
            qv::Clock().Sleep(qv::PrzerwaMiedzyProbamiMs);
        }
    } catch (const std::exception& e) {
        // Settings the client refuses: the engine expects a text, not an exception.
        p_Wyjatek = qv::ExceptionMessage(e);
        return false;
    }
}

void TQVFTP::DajListePlikowFTP(TStringList& p_ListaPlikow, const QString& p_Maska, bool p_CzyscListe)
{
    SprawdzPrzerwanie();
    TStringList nazwy;
    try {
        List(&nazwy, p_Maska, false);
        SprawdzPrzerwanie();  // an aborted listing is a short one
    } catch (const EIdReplyRFCError& e) {
        // The server's way of saying that no file matches.
        if (e.ErrorCode() != 550 && e.ErrorCode() != 450) throw;
        nazwy.Clear();
    }
    if (p_CzyscListe) p_ListaPlikow.Clear();
    // A server may ignore the mask (or read it its own way): only what the
    // mask matches is the engine's to fetch, and then delete.
    for (int i = 0; i < nazwy.Count(); ++i)
        if (!qv::CzyWpisKatalogu(nazwy[i]) && qv::PasujeDoMaski(nazwy[i], p_Maska)) p_ListaPlikow.Add(nazwy[i]);
}

void TQVFTP::Przerwij()
{
    FPrzerwana = true;
    Cut();
}

void TQVFTP::SprawdzPrzerwanie() const
{
    if (FPrzerwana) throw qv::EPrzerwanieSesji(qv::TekstPrzerwaniaSesji);
}

void TQVFTP::Powtarzaj(const std::function<bool()>& p_Proba)
{
    // After a failed try: an abandoned session raises EPrzerwanieSesji at
    // once, and a connection that is gone makes every later try fail (no try
    // connects again), so the error that ended it passes on.
    qv::PowtarzajProby(p_Proba, [this] {
        SprawdzPrzerwanie();
        return Connected();
    });
}

void TQVFTP::PobierzZFTP(const QString& p_PlikZrodlowy, const QString& p_PlikDocelowy, TIdFTPTransferType p_Tryb)
{
    SprawdzPrzerwanie();
    SetTransferType(p_Tryb);
    const std::string sciezka = QFile::encodeName(p_PlikDocelowy).toStdString();
    Powtarzaj([&] {
        SprawdzPrzerwanie();
        // Created anew, never through a link planted under the name; what a
        // failed try leaves of it is ours and goes.
        qv::sys::UniqueFd fd;
        if (const int kod = qv::sys::CreateNew(sciezka, 0666, fd))
            throw EFCreateError(
                QStringLiteral("Cannot create file \"%1\". %2").arg(p_PlikDocelowy, SysErrorMessage(kod)));
        try {
            THandleStream strumien(fd.Get());
            Get(p_PlikZrodlowy, strumien, false);
            // An aborted transfer returns quietly, with part of the file.
            SprawdzPrzerwanie();
        } catch (...) {
            fd.Reset();
            qv::sys::RemoveOwnRegular(sciezka);
            throw;
        }
        if (const int kod = fd.Close())
            throw EWriteError(QStringLiteral("Stream write error: %1").arg(SysErrorMessage(kod)));
        return true;
    });
}

void TQVFTP::PobierzZFTP(const QString& p_PlikZrodlowy, const qv::TPlikWFolderze& p_PlikDocelowy,
                         TIdFTPTransferType p_Tryb, qv::sys::UniqueFd& p_Plik)
{
    SprawdzPrzerwanie();
    SetTransferType(p_Tryb);
    qv::TPlikPobierany plik(p_PlikDocelowy);
    bool pierwsza = true;
    Powtarzaj([&] {
        SprawdzPrzerwanie();
        if (!std::exchange(pierwsza, false)) plik.OdNowa();
        THandleStream strumien(plik.Fd());
        Get(p_PlikZrodlowy, strumien, false);
        // An aborted transfer returns quietly, with part of the file.
        SprawdzPrzerwanie();
        return true;
    });
    plik.Oddaj(p_Plik);
}

void TQVFTP::WyslijNaFTP(const QString& p_PlikZrodlowy, const QString& p_PlikDocelowy, TIdFTPTransferType p_Tryb)
{
    SprawdzPrzerwanie();
    SetTransferType(p_Tryb);
    Powtarzaj([&] {
        SprawdzPrzerwanie();
        qv::sys::UniqueFd fd;
        qv::OtworzPlikDoWyslania(p_PlikZrodlowy, fd);
        THandleStream strumien(fd.Get());
        Put(strumien, p_PlikDocelowy, false);
        // An aborted upload returns quietly, with part of the file sent.
        SprawdzPrzerwanie();
        return true;
    });
}

void TQVFTP::WyslijNaFTP(int p_Plik, const QString& p_Sciezka, const QString& p_PlikDocelowy, TIdFTPTransferType p_Tryb)
{
    SprawdzPrzerwanie();
    SetTransferType(p_Tryb);
    Powtarzaj([&] {
        SprawdzPrzerwanie();
        // every try sends the whole file
        if (::lseek(p_Plik, 0, SEEK_SET) != 0)
            throw EReadError(QStringLiteral("Nie można odczytać pliku %1: %2").arg(p_Sciezka, SysErrorMessage(errno)));
        THandleStream strumien(p_Plik);
        Put(strumien, p_PlikDocelowy, false);
        // An aborted upload returns quietly, with part of the file sent.
        SprawdzPrzerwanie();
        return true;
    });
}

void TQVFTP::ZmienKatalogNaFTP(const QString& p_NazwaKatalogu)
{
    Powtarzaj([&] {
        SprawdzPrzerwanie();
        ChangeDir(p_NazwaKatalogu);
        return true;
    });
}

void TQVFTP::ZmienNazweNaFTP(const QString& p_PlikZrodlowy, const QString& p_PlikDocelowy)
{
    Powtarzaj([&] {
        SprawdzPrzerwanie();
        try {
            Delete(p_PlikDocelowy);
        } catch (const std::exception&) {
            // Mostly: there is no such file yet.
        }
        Rename(p_PlikZrodlowy, p_PlikDocelowy);
        return true;
    });
}

void TQVFTP::UsunPlikNaFTP(const QString& p_Plik)
{
    Powtarzaj([&] {
        SprawdzPrzerwanie();
        try {
            Delete(p_Plik);
        } catch (const EIdReplyRFCError& e) {
            if (e.ErrorCode() != 550) throw;  // 550: not there, which is what was wanted
        }
        return true;
    });
}
