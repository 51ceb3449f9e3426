/*
 * Downloads a file by way of a cache file, reads the proxy from the environment, and holds the
 * program-wide offline flag and the installed download window. PobierzZInternetu asks the flag
 * first, then hands the job to the window, or without one to PobierzPlikPrzezCache. That function
 * tries one or two addresses in turn, each with a new cache name and one PobierzDoPliku call, and
 * copies to the target only after a transfer that ended with CURLE_OK. The flag and the window
 * pointer are atomics, since the setters in qv may run on another thread than a download.
 */
#include "QVFunInternet.h"

#include "PolaczenieHTTP.h"
#include "PrzesylaczPliku.h"
#include "QVFunIO.h"
#include "QVFunStale.h"
#include "QVFunUzytkowe.h"
#include "UslugiSimpleMAPI.h"
#include "UslugiUI.h"
#include "XdgFolders.h"

#include <QDir>
#include <QFile>
#include <QUrl>
#include <atomic>
#include <cstdio>
#include <curl/curl.h>

namespace {

std::atomic<bool> g_offline{false};
std::atomic<IOknoPobierania*> g_oknoPobierania{nullptr};

// A variable that is unset and one that holds only blanks both give an empty text, so the caller
// goes on to the next name.
QString Srodowisko(const char* nazwa)
{
    const QByteArray w = qgetenv(nazwa);
    return QString::fromLocal8Bit(w).trimmed();
}

// libcurl aborts on a non-zero answer, so the listener's false becomes 1 and the transfer ends
// with CURLE_ABORTED_BY_CALLBACK. The total is 0 while the length is unknown.
int Postep(void* dane, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t, curl_off_t)
{
    auto* status = static_cast<IStatusPobierania*>(dane);
    return status->OnProgress(dlNow, dlTotal) ? 0 : 1;
}

// libcurl passes an item size of 1, so the count from fwrite is the count of bytes. A smaller
// count than offered, as on a full disk, makes libcurl stop with CURLE_WRITE_ERROR.
size_t Zapisz(char* dane, size_t rozmiar, size_t ile, void* plik)
{
    return std::fwrite(dane, rozmiar, ile, static_cast<std::FILE*>(plik));
}

// One download into the cache file; the libcurl code, and the server's
// HTTP status in p_KodHttp.
CURLcode PobierzDoPliku(const QString& adres, const QString& plik, IStatusPobierania* status, long& p_KodHttp)
{
    p_KodHttp = 0;
    qv::InitCurl();
    // With "x" the open fails when the file exists, so the name must be a new one.
    std::FILE* f = std::fopen(QFile::encodeName(plik).constData(), "wbx");
    if (!f) return CURLE_WRITE_ERROR;
    CURL* curl = curl_easy_init();
    if (!curl) {
        std::fclose(f);
        return CURLE_FAILED_INIT;
    }
    qv::SetSecureDefaults(curl);
    qv::SetLowSpeedLimit(curl, qv::DefaultReadTimeout());
    TUstawieniaProxy proxy;
    DajUstawieniaProxyIE(proxy);
    qv::ApplyProxy(curl, proxy);
    curl_easy_setopt(curl, CURLOPT_URL, adres.toUtf8().constData());
    // An HTTP status of 400 or more becomes an error code; without this the server's error page
    // would be saved as the file.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Zapisz);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, f);
    // The newest copy, never a cached answer.
    curl_slist* naglowki = curl_slist_append(nullptr, "Pragma: no-cache");
    naglowki = curl_slist_append(naglowki, "Cache-Control: no-cache");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, naglowki);
    if (status) {
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Postep);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, status);
    }
    CURLcode wynik = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &p_KodHttp);
    // The status had to be read before this, as the handle is gone afterwards. The header list is
    // freed last because the handle refers to it.
    curl_easy_cleanup(curl);
    curl_slist_free_all(naglowki);
    // fclose writes out the buffered rest, so a full disk may show only here. An earlier transfer
    // error is kept.
    if (std::fclose(f) != 0 && wynik == CURLE_OK) wynik = CURLE_WRITE_ERROR;
    return wynik;
}

}  // namespace

void InicjujUslugiInternetu() { g_offline = JestParametr(QStringLiteral("offline")); }

bool CzyTrybOffline(bool p_Komunikat)
{
    // One read of the flag, so the message and the answer agree even if SetOfflineMode runs in
    // between.
    const bool offline = g_offline;
    if (offline && p_Komunikat && !TrybUslugi && CzyWatekGlowny())
        PokazKomunikat(QStringLiteral("Funkcja niedostępna w trybie offline."), mtCustom);
    return offline;
}

bool DajUstawieniaProxyIE(TUstawieniaProxy& ustawienia)
{
    QString wartosc = Srodowisko("https_proxy");
    if (wartosc.isEmpty()) wartosc = Srodowisko("HTTPS_PROXY");
    if (wartosc.isEmpty()) wartosc = Srodowisko("http_proxy");
    if (wartosc.isEmpty()) wartosc = Srodowisko("all_proxy");
    if (wartosc.isEmpty()) wartosc = Srodowisko("ALL_PROXY");
    // The work goes on in a copy, so each "return false" below leaves the caller's record as it
    // was.
    TUstawieniaProxy u = ustawienia;
    u.Proxy_Adres.clear();
    u.Proxy_Port.clear();
    u.Proxy_Uzytkownik.clear();
    u.Proxy_Haslo.clear();
    u.Proxy_Autentykacja = false;
    u.Proxy_NTLM = false;
    u.Proxy_TypSerwera = 0;
    u.Proxy_Protokol = 0;
    u.Proxy_Uzywaj = false;
    if (!wartosc.isEmpty()) {
        // A value without a scheme is an HTTP proxy, as every tool reads it.
        if (!wartosc.contains(QLatin1String("://"))) wartosc = QStringLiteral("http://") + wartosc;
        const QUrl url(wartosc, QUrl::StrictMode);
        const QString schemat = url.scheme().toLower();
        if (!url.isValid() || url.host().isEmpty()) return false;
        // The server type stays 0 for http and https, and is 1 for SOCKS4 and 2 for SOCKS5.
        // Another scheme is refused.
        if (schemat == QLatin1String("socks4") || schemat == QLatin1String("socks4a"))
            u.Proxy_TypSerwera = 1;
        else if (schemat == QLatin1String("socks5") || schemat == QLatin1String("socks5h"))
            u.Proxy_TypSerwera = 2;
        else if (schemat != QLatin1String("http") && schemat != QLatin1String("https"))
            return false;
        u.Proxy_Adres = url.host();
        // QUrl answers -1 for a missing port, which is stored as an empty text: "host:3128" gives
        // "3128", "host" gives "".
        u.Proxy_Port = url.port() >= 0 ? QString::number(url.port()) : QString();
        u.Proxy_Uzytkownik = url.userName(QUrl::FullyDecoded);
        u.Proxy_Haslo = url.password(QUrl::FullyDecoded);
        u.Proxy_Autentykacja = !u.Proxy_Uzytkownik.isEmpty();
        u.Proxy_Uzywaj = true;
    }
    ustawienia = u;
    return true;
}

QString UsunProtokolZAdresu(const QString& adres)
{
    QString wynik = adres;
    for (const QLatin1String protokol : {QLatin1String("http://"), QLatin1String("https://")}) {
        const qsizetype i = wynik.indexOf(protokol, 0, Qt::CaseInsensitive);
        if (i >= 0) wynik.remove(i, protokol.size());
    }
    return wynik;
}

void PobierzPlikPrzezCache(const QString& adres, const QString& plikDocelowy, IStatusPobierania* status, QString& blad)
{
    blad.clear();
    if (CzyTrybOffline(false)) {
        blad = QStringLiteral("włączony tryb offline");
        return;
    }
    QStringList adresy{adres};
    if (CzyAdresStronyProducenta(adres)) {
        if (CzyTestowySerwerPobierania())
            adresy.prepend(ZamienNaAdresPobierania(adres));
        else
            adresy.append(ZamienNaAdresPobierania(adres));
    }
    QString bledy;
    for (const QString& a : adresy) {
        // Each address is checked before anything is sent to it. A refusal ends the whole call,
        // even with another address left.
        if (!qv::CredentialsAllowed(a, false)) {
            blad = qv::CredentialsOnlyOverHttpsText;
            return;
        }
        const QString cache = qv::NewCacheFileName();
        long kodHttp = 0;
        // An empty name means the cache folder could not be made; it counts as a write error of
        // this address.
        const CURLcode kod = cache.isEmpty() ? CURLE_WRITE_ERROR : PobierzDoPliku(a, cache, status, kodHttp);
        bool sukces = false;
        if (kod == CURLE_OK) {
            // QFile::copy does not overwrite, so the old target has to go first. It goes only now,
            // so a failed transfer leaves it in place.
            QFile::remove(plikDocelowy);
            if (QFile::copy(cache, plikDocelowy)) {
                sukces = true;
            } else {
                QFile::remove(cache);
                blad = QStringLiteral("błąd kopiowania pliku %1 z cache do %2").arg(cache, plikDocelowy);
                return;
            }
        } else {
            // The errors of both addresses end up in one text: the prefix once, then the
            // descriptions parted by ", ".
            bledy += (bledy.isEmpty() ? QStringLiteral("błąd pobierania: ") : QStringLiteral(", ")) +
                     qv::OpisBleduCurl(int(kod), kodHttp);
        }
        QFile::remove(cache);
        if (sukces) return;
        // Stopped by its listener: the mirror is not tried.
        if (kod == CURLE_ABORTED_BY_CALLBACK) break;
    }
    blad = bledy;
}

bool PobierzZInternetu(const QString& p_AdresPliku, const QString& p_GdzieZapisac, QString& blad, const QString& tytul)
{
    blad.clear();
    if (CzyTrybOffline(false)) return false;
    // The pointer is loaded once, so the window tested is the window called. In offline mode the
    // answer is false with an empty error text, so success must be read from the result.
    if (IOknoPobierania* okno = g_oknoPobierania.load())
        return okno->PobierzZInternetu(p_AdresPliku, p_GdzieZapisac, blad, tytul);
    PobierzPlikPrzezCache(p_AdresPliku, p_GdzieZapisac, nullptr, blad);
    return blad.isEmpty();
}

bool WyslijListZKomunikatem(const TDaneListu& list, void* oknoNadrzedne, bool dialog)
{
    QString blad;
    const bool wynik = WyslijListPrzezMAPI(list, blad, dialog, 0, oknoNadrzedne);
    if (!wynik) PokazKomunikat(blad, mtWarning);
    return wynik;
}

namespace qv {

void SetOfflineMode(bool offline) { g_offline = offline; }

void SetDownloadWindow(IOknoPobierania* okno) { g_oknoPobierania = okno; }

// Makes the folder but not the file; PobierzDoPliku creates that. The folder is set to owner-only
// access at each call, and an empty text means it could not be made.
QString NewCacheFileName()
{
    const QString katalog = XdgCacheHome() + QStringLiteral("/TobraSoftware/");
    if (!QDir().mkpath(katalog)) return {};
    QFile::setPermissions(katalog, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return katalog + QStringLiteral("Pobieranie_") + DajKrotkiGUID().replace(u'#', u'_').replace(u'@', u'-') +
           QStringLiteral(".tmp");
}

}  // namespace qv
