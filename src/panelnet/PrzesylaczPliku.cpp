/*
 * Moves files and streams over HTTP with libcurl on a worker thread while the calling thread waits
 * and reports progress. The module functions build a TPrzesylaczPlikow, whose Uruchom creates one
 * TWatekPrzesylacza per attempt, starts it and waits on a semaphore that the worker releases when
 * it ends. The worker goes from Execute through WykonajPliki or WykonajStrumien to WykonajZProbami
 * and Wykonaj, which performs a single request. Its progress and error text sit behind FSekcja and
 * are read as copies. Results travel as strings, where an empty one means success, and downloads
 * from the producer's site get a second address through TransferWithMirror.
 */
#include "PrzesylaczPliku.h"

#include "Clock.h"
#include "Exceptions.h"
#include "MainThread.h"
#include "PlikiDLLWysylki.h"
#include "PolaczenieHTTP.h"
#include "QVFunIO.h"
#include "QVFunInternet.h"
#include "QVFunStale.h"
#include "QVFunUzytkowe.h"
#include "Streams.h"
#include "SysUtils.h"
#include "UniqueFd.h"
#include "pak_list.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringEncoder>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char UserAgent[] = "Mozilla/5.0 (compatible; TobraSoftware Library)";
// TransferWithMirror recognises an interrupted job by comparing with this very text, so it serves
// as a result code as well as a message.
const QString PrzerwanoPobieranie = QStringLiteral("przerwano pobieranie");
// The period the speed is measured over: the caller's reporting period.
constexpr uint64_t OkresPredkosciMs = 1000;

std::atomic<int32_t> g_connectTimeout{10000};
std::atomic<int32_t> g_readTimeout{20000};
std::atomic<IOknoPostepuPrzesylania*> g_okno{nullptr};
std::atomic<int64_t> g_limitPamieci{MaksPobraniaDoPamieci};

std::mutex& ProxyLock()
{
    static std::mutex m;
    return m;
}
TUstawieniaProxy& SharedProxy()
{
    // Until the first transfer fills them from the system: a proxy is used,
    // its address not yet known.
    static TUstawieniaProxy p = [] {
        TUstawieniaProxy u;
        u.Proxy_Uzywaj = true;
        return u;
    }();
    return p;
}

// The files already fetched in this process, keys compared without case.
std::mutex g_pobraneLock;
// An entry lets a later "only when newer" download skip even the question to the server.
QSet<QString>& Pobrane()
{
    static QSet<QString> s;
    return s;
}

enum class RodzajBledu { Inny, CzasOdczytu, CzasPolaczenia, LimitPamieci };

// Carries the kind of failure beside the text, so Execute can choose its own wording for the two
// timeouts.
class EPrzesylania : public Exception {
public:
    EPrzesylania(const QString& message, RodzajBledu rodzaj) : Exception(message), Rodzaj(rodzaj) {}
    RodzajBledu Rodzaj;
};

// Accepts both line endings and drops a single empty item at the end: "a\r\nb\r\n" gives a and b.
// Empty lines in the middle stay, because addresses and files are paired by index.
QStringList Linie(const QString& tekst)
{
    QStringList l = tekst.split(u'\n');
    for (QString& s : l)
        if (s.endsWith(u'\r')) s.chop(1);
    if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
    return l;
}

// Minutes in UTC, the resolution at which a server copy counts as newer.
QString Minuta(int64_t unixSekundy)
{
    // The digits have fixed width and run from year to minute, so comparing two results as text
    // orders them in time.
    return QDateTime::fromSecsSinceEpoch(unixSekundy, Qt::UTC).toString(QStringLiteral("yyyyMMddHHmm"));
}

// Size and date belong to the key, so a local file changed since it was fetched no longer matches
// and the server is asked again.
QString KluczPobranego(const QString& adres, const QString& plik)
{
    const QFileInfo fi(plik);
    return QStringLiteral("%1*%2*%3*%4")
        .arg(adres, plik)
        .arg(fi.size())
        .arg(DateTimeToStr(DajDatePliku(plik)))
        .toLower();
}

// A proxy that is switched on but has no address yet does not count.
bool ProxyZAdresem(const TUstawieniaProxy& p) { return p.Proxy_Uzywaj && !p.Proxy_Adres.trimmed().isEmpty(); }

}  // namespace

// One request and what came back.
struct TWatekPrzesylacza::Zadanie {
    // Set by Wykonaj, together with curl, so that the static callbacks can reach the worker and
    // its handle.
    TWatekPrzesylacza* watek = nullptr;
    CURL* curl = nullptr;
    QString adres;
    bool head = false;
    bool upload = false;
    // Returns how many bytes it took; fewer than it was given makes libcurl end the transfer with
    // CURLE_WRITE_ERROR.
    std::function<size_t(const char*, size_t)> pisz;
    std::function<size_t(char*, size_t)> czytaj;
    int64_t rozmiarWysylki = -1;
    int64_t limitPamieci = 0;  // the most bytes a download into memory may bring; 0: no cap
    // Tells a write refused because of the cap from a write that failed, as both reach libcurl as
    // a short count.
    bool przekroczonyLimit = false;
    int proba = 0;  // 0: TLS 1.2 or newer, 1: TLS 1.2 alone
    // Results.
    long kod = 0;
    // Modification time given by the server in Unix seconds, or -1 when it gave none; dlugosc uses
    // -1 in the same way.
    int64_t czasPliku = -1;
    int64_t dlugosc = -1;
    bool polaczono = false;
    bool pracaRozpoczeta = false;
    // Separates a stalled transfer from one the user stopped, since Postep ends both by returning
    // 1.
    bool przekroczonyOdczyt = false;
    uint64_t ostatniaAktywnosc = 0;
    // Starts at -1, a value no byte count takes, so the first progress call registers as activity.
    int64_t ostatnio = -1;
};

// Plain functions that libcurl can call; the void pointer brings back the Zadanie of the running
// request.
struct WatekZwrotne {
    static size_t Pisz(char* dane, size_t rozmiar, size_t ile, void* z)
    {
        return static_cast<TWatekPrzesylacza::Zadanie*>(z)->pisz(dane, rozmiar * ile);
    }
    static size_t Czytaj(char* dane, size_t rozmiar, size_t ile, void* z)
    {
        return static_cast<TWatekPrzesylacza::Zadanie*>(z)->czytaj(dane, rozmiar * ile);
    }
    static int Gniazdo(void* z, curl_socket_t, curlsocktype)
    {
        auto* zad = static_cast<TWatekPrzesylacza::Zadanie*>(z);
        if (!zad->head) zad->watek->UstawStatus(hsConnecting);
        return CURL_SOCKOPT_OK;
    }
    // Runs on the worker thread during curl_easy_perform. It is where an interruption is noticed
    // and a stall measured, and a nonzero return makes libcurl stop with
    // CURLE_ABORTED_BY_CALLBACK.
    static int Postep(void* d, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal, curl_off_t ulNow)
    {
        auto* z = static_cast<TWatekPrzesylacza::Zadanie*>(d);
        TWatekPrzesylacza* w = z->watek;
        if (w->FPrzerwij) return 1;
        const uint64_t teraz = qv::Clock().TickMs();
        if (!z->polaczono) {
            // The connect time is zero until the connection stands. The stall clock starts from
            // that moment, so a slow connection is left to the connect timeout.
            curl_off_t czas = 0;
            curl_easy_getinfo(z->curl, CURLINFO_CONNECT_TIME_T, &czas);
            if (czas > 0) {
                z->polaczono = true;
                z->ostatniaAktywnosc = teraz;
                if (!z->head) w->UstawStatus(hsConnected);
            }
        }
        const int64_t razem = z->upload ? ulTotal : dlTotal;
        const int64_t juz = z->upload ? ulNow : dlNow;
        const int32_t limit = w->FReadTimeout > 0 ? w->FReadTimeout : g_readTimeout.load();
        // Any change in the byte count restarts the stall clock. With a limit of 20000 ms, a
        // connected transfer whose count stands still for 20001 ms is ended.
        if (juz != z->ostatnio) {
            z->ostatnio = juz;
            z->ostatniaAktywnosc = teraz;
        } else if (z->polaczono && teraz - z->ostatniaAktywnosc > uint64_t(limit)) {
            z->przekroczonyOdczyt = true;
            return 1;
        }
        // A HEAD request must not disturb the progress shown, and until a size or a first byte is
        // known there is nothing to show.
        if (z->head || (razem <= 0 && juz <= 0)) return 0;

        std::lock_guard<std::mutex> g(w->FSekcja);
        TDaneStatusu& s = w->FDaneStatusu;
        if (!z->pracaRozpoczeta) {
            z->pracaRozpoczeta = true;
            // The clock restarts with each request, so for a list of files the speed and remaining
            // time concern the current file.
            w->FCzasStart = w->FOstatniCzas = teraz;
            w->FIloscOkresu = 0;
            s.WorkCount = 0;
            s.WorkCountMax = razem;
            s.StatusPrzesylacza = swPrzesyla;
        }
        if (razem > 0) s.WorkCountMax = razem;
        // The speed over the reporting period: callbacks come many times a
        // second, most of them between two blocks of data.
        if (teraz - w->FOstatniCzas >= OkresPredkosciMs) {
            // With 512000 new bytes in 1000 ms this gives 512000 / 1024 / 1 = 500 KB/s.
            s.Transfer = double(juz - w->FIloscOkresu) / 1024.0 / (double(teraz - w->FOstatniCzas) / 1000.0);
            w->FOstatniCzas = teraz;
            w->FIloscOkresu = juz;
        }
        // The result is in days, as TDateTime counts. After 1 MB of 4 in 2 seconds it is 3 * 2 / 1
        // = 6 seconds, divided by the day's length. With an unknown total it comes out negative,
        // which FormatujCzasDoKonca shows as 0. The test avoids a division by zero.
        if (juz > 0)
            s.CzasDoKonca = double(s.WorkCountMax - juz) * (double(teraz - w->FCzasStart) / 86400000.0) / double(juz);
        s.WorkCount = juz;
        return 0;
    }
};

TWatekPrzesylacza::TWatekPrzesylacza(const TUstawieniaProxy& proxy, TSemaforPrzesylania* semafor)
    : FUstawieniaProxy(proxy), FSemafor(semafor)
{
}

TWatekPrzesylacza::~TWatekPrzesylacza()
{
    // The thread uses this object's fields, so it is told to stop and joined before they go.
    // Destroying a joinable std::thread would also terminate the process.
    FPrzerwij = true;
    WaitFor();
}

void TWatekPrzesylacza::WaitFor()
{
    if (FWatek.joinable()) FWatek.join();
}

// Fills the fields before the thread exists, which is why they are written without the lock. An
// object serves one start: assigning over a thread not yet joined terminates the process.
void TWatekPrzesylacza::Start(const QString& zrodlo, TWorkMode tryb, bool kompresja, const QString& login,
                              const QString& haslo, const QString& charset)
{
    FZrodlo = zrodlo;
    FDaneStatusu.WorkMode = tryb;
    FObslugaKompresji = kompresja;
    FLogin = login;
    FHaslo = haslo;
    FCharset = charset;
    FWatek = std::thread([this] { Execute(); });
}

void TWatekPrzesylacza::PrzeslijPlik(const QString& p_Zrodlo, const QString& p_Cel, TWorkMode p_WorkMode,
                                     bool p_ObslugaKompresji, const QString& p_Login, const QString& p_Haslo,
                                     bool p_PobierzTylkoGdyNowszy, const QString& p_Charset)
{
    // The target and the condition must be in place before Start, which lets the worker run at
    // once.
    FCel = p_Cel;
    FPobierzTylkoGdyNowszy = p_PobierzTylkoGdyNowszy;
    Start(p_Zrodlo, p_WorkMode, p_ObslugaKompresji, p_Login, p_Haslo, p_Charset);
}

void TWatekPrzesylacza::PrzeslijStrumien(const QString& p_Zrodlo, TStream* p_Strumien, TWorkMode p_WorkMode,
                                         bool p_ObslugaKompresji, const QString& p_Login, const QString& p_Haslo,
                                         const QString& p_Charset)
{
    // A stream that is not null is what makes Execute choose WykonajStrumien. It is only borrowed
    // and has to outlive the worker.
    FStrumien = p_Strumien;
    Start(p_Zrodlo, p_WorkMode, p_ObslugaKompresji, p_Login, p_Haslo, p_Charset);
}

// Only raises a flag and returns at once; the transfer stops when libcurl next calls Postep.
void TWatekPrzesylacza::PrzerwijPrzesylanie() { FPrzerwij = true; }

QString TWatekPrzesylacza::TrescWyjatku() const
{
    std::lock_guard<std::mutex> g(FSekcja);
    return FTrescWyjatku;
}

TDaneStatusu TWatekPrzesylacza::DaneStatusu() const
{
    std::lock_guard<std::mutex> g(FSekcja);
    // The copy is made under the lock, so the caller gets fields that belong together while the
    // worker keeps changing the original.
    return FDaneStatusu;
}

QStringList TWatekPrzesylacza::ZapisanePliki() const
{
    std::lock_guard<std::mutex> g(FSekcja);
    return FZapisane;
}

// Takes FSekcja itself, so it must not be called with that mutex held; Postep therefore calls it
// before taking its own lock.
void TWatekPrzesylacza::UstawStatus(TIdStatus s)
{
    std::lock_guard<std::mutex> g(FSekcja);
    FDaneStatusu.Status = s;
    switch (s) {
    case hsResolving: FDaneStatusu.StatusText = QStringLiteral("Szukam..."); break;
    case hsConnecting: FDaneStatusu.StatusText = QStringLiteral("Łączę..."); break;
    case hsConnected:
        FDaneStatusu.StatusText = FDaneStatusu.WorkMode == wmRead ? QStringLiteral("Pobieram...")
                                                                  : QStringLiteral("Wysyłam...");
        break;
    case hsDisconnecting: FDaneStatusu.StatusText = QStringLiteral("Rozłączam..."); break;
    case hsDisconnected: FDaneStatusu.StatusText = QStringLiteral("Rozłączony"); break;
    }
}

// Performs one request on a fresh handle, returns libcurl's code and leaves status, time, length
// and connection state in z. Deciding whether to retry, and wording the error, is left to the
// caller.
int TWatekPrzesylacza::Wykonaj(Zadanie& z)
{
    // Basic authentication, or a hand-made header in the charset.
    const bool daneLogowania = (ProxyZAdresem(FUstawieniaProxy) || (!FLogin.isEmpty() && !FHaslo.isEmpty())) &&
                               !FLogin.isEmpty();
    // Refusing before the handle is created means the exception leaves nothing to free.
    if (!qv::CredentialsAllowed(z.adres, daneLogowania)) throw Exception(qv::CredentialsOnlyOverHttpsText);
    qv::InitCurl();
    CURL* c = curl_easy_init();
    if (!c) return CURLE_FAILED_INIT;
    z.watek = this;
    z.curl = c;
    // The same Zadanie may come here again for a second TLS attempt, and marks left from the first
    // would give the new error a wrong kind.
    z.polaczono = false;
    z.przekroczonyOdczyt = false;
    z.ostatnio = -1;
    qv::SetSecureDefaults(c);
    const int32_t odczyt = FReadTimeout > 0 ? FReadTimeout : g_readTimeout.load();
    qv::SetLowSpeedLimit(c, odczyt);
    // This refuses a response whose announced length is over the cap; the bytes that really arrive
    // are counted by pisz.
    if (z.limitPamieci > 0) curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(z.limitPamieci));

    // The system is asked only when the proxy is on without an address, and the answer is shared
    // with later transfers.
    if (FUstawieniaProxy.Proxy_Uzywaj && FUstawieniaProxy.Proxy_Adres.trimmed().isEmpty()) {
        DajUstawieniaProxyIE(FUstawieniaProxy);
        qv::SetSharedProxySettings(FUstawieniaProxy);
    }
    qv::ApplyProxy(c, FUstawieniaProxy);

    const QByteArray adres = z.adres.toUtf8();
    curl_easy_setopt(c, CURLOPT_URL, adres.constData());
    curl_easy_setopt(c, CURLOPT_USERAGENT, UserAgent);
    curl_easy_setopt(c, CURLOPT_HTTP_VERSION,
                     long(FUstawieniaProxy.Proxy_Protokol == 1 ? CURL_HTTP_VERSION_1_0 : CURL_HTTP_VERSION_1_1));
    // With this option libcurl unpacks the body itself, so pisz receives, and its cap counts,
    // unpacked bytes.
    if (FKompresja) curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");
    const int32_t polaczenie = FConnectTimeout > 0 ? FConnectTimeout : g_connectTimeout.load();
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(polaczenie));
    // The first value alone sets a minimum and leaves newer versions open; adding the MAX constant
    // pins the second attempt to TLS 1.2.
    curl_easy_setopt(c, CURLOPT_SSLVERSION,
                     z.proba == 0 ? long(CURL_SSLVERSION_TLSv1_2)
                                  : long(CURL_SSLVERSION_TLSv1_2) | long(CURL_SSLVERSION_MAX_TLSv1_2));
    // Turns a status of 400 or above into an error, so that a server's error page is not saved as
    // the requested file.
    curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(c, CURLOPT_FILETIME, 1L);
    // libcurl leaves the progress callback uncalled unless this is 0, and interruption, stall
    // detection and progress all depend on it.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &WatekZwrotne::Postep);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &z);
    curl_easy_setopt(c, CURLOPT_SOCKOPTFUNCTION, &WatekZwrotne::Gniazdo);
    curl_easy_setopt(c, CURLOPT_SOCKOPTDATA, &z);
    if (z.head) {
        curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    } else if (z.upload) {
        curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(c, CURLOPT_READFUNCTION, &WatekZwrotne::Czytaj);
        curl_easy_setopt(c, CURLOPT_READDATA, &z);
        curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(z.rozmiarWysylki));
    } else {
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &WatekZwrotne::Pisz);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, &z);
    }

    // libcurl does not copy this list, so it is freed only after the request and the handle are
    // finished.
    curl_slist* naglowki = curl_slist_append(nullptr, "Pragma: no-cache");
    const QByteArray login = FLogin.toUtf8(), haslo = FHaslo.toUtf8();
    if (daneLogowania) {
        if (FCharset.isEmpty()) {
            curl_easy_setopt(c, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
            curl_easy_setopt(c, CURLOPT_USERNAME, login.constData());
            curl_easy_setopt(c, CURLOPT_PASSWORD, haslo.constData());
        } else {
            // libcurl would send the bytes of the login as given, so for another charset the
            // header is built here: "a:b" becomes "YTpi". A charset name Qt does not know falls
            // back to UTF-8.
            QStringEncoder koder(FCharset.toLatin1().constData());
            if (!koder.isValid()) koder = QStringEncoder(QStringEncoder::Utf8);
            const QByteArray para = koder.encode(FLogin + u':' + FHaslo);
            naglowki = curl_slist_append(naglowki, ("Authorization: Basic " + para.toBase64()).constData());
        }
    }
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, naglowki);

    if (!z.head) UstawStatus(hsResolving);
    const CURLcode wynik = curl_easy_perform(c);
    // These values belong to the handle and must be read before curl_easy_cleanup.
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &z.kod);
    curl_off_t czas = -1, dlugosc = -1, polaczono = 0;
    curl_easy_getinfo(c, CURLINFO_FILETIME_T, &czas);
    curl_easy_getinfo(c, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &dlugosc);
    curl_easy_getinfo(c, CURLINFO_CONNECT_TIME_T, &polaczono);
    z.czasPliku = czas;
    z.dlugosc = dlugosc;
    // The connection may come up after the last progress call, so the connect time is checked once
    // more; the kind of timeout depends on it.
    z.polaczono = z.polaczono || polaczono > 0;
    if (!z.head) {
        // Kept for ObsluzBlad, which words a 404 specially. A HEAD check leaves it alone.
        FOstatniKod = z.kod;
        UstawStatus(hsDisconnecting);
        UstawStatus(hsDisconnected);
    }
    curl_easy_cleanup(c);
    curl_slist_free_all(naglowki);
    z.curl = nullptr;
    return wynik;
}

// Runs the request with up to two TLS settings and throws on failure. odNowa is called before
// every attempt and must return the source or target to its start, because a failed attempt may
// have moved it.
void TWatekPrzesylacza::WykonajZProbami(Zadanie& z, const std::function<void()>& odNowa)
{
    const auto blad = [&](int kod) {
        RodzajBledu rodzaj = RodzajBledu::Inny;
        // An interruption by the user gives the same curl code, so the mark set by Postep decides.
        if (kod == CURLE_ABORTED_BY_CALLBACK && z.przekroczonyOdczyt) rodzaj = RodzajBledu::CzasOdczytu;
        if (kod == CURLE_OPERATION_TIMEDOUT)
            rodzaj = z.polaczono ? RodzajBledu::CzasOdczytu : RodzajBledu::CzasPolaczenia;
        // The cap is exceeded either by the announced length or by the data itself, and both give
        // the same message.
        if (kod == CURLE_FILESIZE_EXCEEDED || (kod == CURLE_WRITE_ERROR && z.przekroczonyLimit))
            return EPrzesylania(
                QStringLiteral("odpowiedź serwera przekracza limit pobierania do pamięci (%1 B)").arg(z.limitPamieci),
                RodzajBledu::LimitPamieci);
        // In the user's words; libcurl's own text is English.
        return EPrzesylania(qv::OpisBleduCurl(kod, z.kod), rodzaj);
    };
    // A setting that has worked once is kept for the later requests of this worker, which then get
    // a single attempt.
    if (FProtokol >= 0) {
        odNowa();
        z.proba = FProtokol;
        const int kod = Wykonaj(z);
        if (kod != CURLE_OK) throw blad(kod);
        return;
    }
    for (int proba = 0; proba < 2; ++proba) {
        odNowa();
        z.proba = proba;
        const int kod = Wykonaj(z);
        if (kod == CURLE_OK) {
            FProtokol = proba;
            return;
        }
        // Only a failed TLS handshake can be helped by the other setting; anything else ends the
        // job at once.
        if (kod != CURLE_SSL_CONNECT_ERROR) throw blad(kod);
    }
    throw Exception(
        QStringLiteral("Nie udało się zainicjować połączenia wspieranymi przez aplikację wersjami protokołu SSL."));
}

void TWatekPrzesylacza::WykonajStrumien()
{
    const bool pobieranie = FDaneStatusu.WorkMode == wmRead;
    {
        std::lock_guard<std::mutex> g(FSekcja);
        FDaneStatusu.Zrodlo = pobieranie ? FZrodlo : QStringLiteral("ze strumienia");
        FDaneStatusu.Cel = pobieranie ? QStringLiteral("do strumienia") : FZrodlo;
        FDaneStatusu.StatusPrzesylacza = swInicjowany;
    }
    Zadanie z;
    z.adres = FZrodlo;
    z.upload = !pobieranie;
    // Memory is capped; a stream of another kind holds what it can.
    if (pobieranie && dynamic_cast<TCustomMemoryStream*>(FStrumien)) z.limitPamieci = g_limitPamieci.load();
    z.pisz = [this, &z](const char* d, size_t n) {
        // The check precedes the write, so the stream never passes the cap: at position 90 with a
        // cap of 100, a block of 20 is refused whole. It relies on the download having started at
        // position 0.
        if (z.limitPamieci > 0 && FStrumien->GetPosition() + int64_t(n) > z.limitPamieci) {
            z.przekroczonyLimit = true;
            return size_t(0);
        }
        return size_t(FStrumien->Write(d, int64_t(n)));
    };
    z.czytaj = [this](char* d, size_t n) { return size_t(FStrumien->Read(d, int64_t(n))); };
    z.rozmiarWysylki = pobieranie ? -1 : FStrumien->GetSize();
    WykonajZProbami(z, [this] { FStrumien->SetPosition(0); });
    std::lock_guard<std::mutex> g(FSekcja);
    // Brings the progress to its full value, since the last callback may have come before the
    // final block.
    FDaneStatusu.WorkCount = FDaneStatusu.WorkCountMax;
}

// Asks with a HEAD request. A failed question counts as "newer", so the download that follows
// succeeds or reports the real error.
bool TWatekPrzesylacza::CzyPlikNaSerwerzeNowszy(const QString& adres, const QString& plik)
{
    Zadanie z;
    z.adres = adres;
    z.head = true;
    z.proba = FProtokol >= 0 ? FProtokol : 0;
    if (Wykonaj(z) != CURLE_OK) return true;
    const QFileInfo fi(plik);
    if (z.czasPliku >= 0) {
        // Times of 10:15:05 and 10:15:50 fall in the same minute and count as equal, so the size
        // decides. A length the server did not give is -1, differs from any size and leads to a
        // download.
        const QString serwer = Minuta(z.czasPliku);
        const QString lokalny = Minuta(fi.lastModified().toSecsSinceEpoch());
        if (serwer > lokalny) return true;
        if (serwer < lokalny) return false;
    }
    return z.dlugosc != fi.size();
}

void TWatekPrzesylacza::PrzeslijLinie(const QString& adres, const QString& plik)
{
    const bool pobieranie = FDaneStatusu.WorkMode == wmRead;
    {
        std::lock_guard<std::mutex> g(FSekcja);
        FDaneStatusu.Zrodlo = pobieranie ? adres : plik;
        FDaneStatusu.Cel = pobieranie ? plik : adres;
    }
    const bool sprawdzaj = pobieranie && FPobierzTylkoGdyNowszy;
    // A missing or empty local file has size 0 and is fetched without asking.
    if (sprawdzaj && QFileInfo(plik).size() > 0) {
        bool znany;
        {
            std::lock_guard<std::mutex> g(g_pobraneLock);
            znany = Pobrane().contains(KluczPobranego(adres, plik));
        }
        // A file skipped here is not added to FZapisane, so a later failure in the job does not
        // delete it.
        if (znany || !CzyPlikNaSerwerzeNowszy(adres, plik)) return;
    }

    Zadanie z;
    z.adres = adres;
    z.upload = !pobieranie;
    if (!pobieranie) {
        QFile zrodlo(plik);
        if (!zrodlo.open(QIODevice::ReadOnly))
            throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(plik, zrodlo.errorString()));
        {
            std::lock_guard<std::mutex> g(FSekcja);
            FDaneStatusu.StatusPrzesylacza = swInicjowany;
        }
        // A read error is -1, which as size_t would be a huge count, so it is turned into
        // libcurl's abort value. Zero means the end of the file.
        z.czytaj = [&zrodlo](char* d, size_t n) {
            const qint64 r = zrodlo.read(d, qint64(n));
            return r < 0 ? size_t(CURL_READFUNC_ABORT) : size_t(r);
        };
        z.rozmiarWysylki = zrodlo.size();
        WykonajZProbami(z, [&zrodlo] { zrodlo.seek(0); });
        std::lock_guard<std::mutex> g(FSekcja);
        FDaneStatusu.WorkCount = FDaneStatusu.WorkCountMax;
        return;
    }

    // The answer goes to a new file beside the target and replaces it only
    // once it is complete: a failed transfer leaves the old file as it was.
    QString nazwa = DajKrotkiGUID();
    nazwa.replace(u'#', u'_').replace(u'@', u'-');
    // The temporary name lies in the target's directory, so the rename stays within one file
    // system and replaces the target in one step.
    const QString tymczasowy = plik + u'.' + nazwa + QStringLiteral(".part");
    const int fd = qv::CreateFileNoFollow(AT_FDCWD, tymczasowy, plik);
    // Recorded so that ObsluzBlad can remove the partial file after any failure; it is cleared
    // once the rename has succeeded.
    FBiezacyTymczasowy = tymczasowy;
    // Closes the descriptor when an exception leaves the function. The lambdas use the bare
    // number, so it has to stay open until they are done.
    qv::sys::UniqueFd otwarty(fd);
    {
        std::lock_guard<std::mutex> g(FSekcja);
        FDaneStatusu.StatusPrzesylacza = swInicjowany;
    }
    // write may take only part of a block or be interrupted by a signal, so it is repeated until
    // the block is out. On an error the short count makes libcurl stop.
    z.pisz = [fd](const char* d, size_t n) {
        size_t zapisano = 0;
        while (zapisano < n) {
            const ssize_t r = ::write(fd, d + zapisano, n - zapisano);
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) break;
            zapisano += size_t(r);
        }
        return zapisano;
    };
    // Both steps are needed: truncating does not move the write position, and a second attempt
    // would otherwise begin with a gap of zeros.
    WykonajZProbami(z, [fd] {
        ::ftruncate(fd, 0);
        ::lseek(fd, 0, SEEK_SET);
    });
    // The file takes the server's time, so the next check finds equal minutes. This comes after
    // the last write, which would change the time again.
    if (sprawdzaj && z.czasPliku >= 0) {
        const timespec czasy[2] = {{z.czasPliku, 0}, {z.czasPliku, 0}};
        ::futimens(fd, czasy);
    }
    // Flushed before the rename, so that a crash right after it cannot leave
    // an empty or partial file under the target's name.
    if (::fsync(fd) != 0 && errno != EINVAL) {
        // Saved at once, because building the message may make calls that change errno.
        const int blad = errno;
        throw EWriteError(QStringLiteral("Błąd zapisu pliku \"%1\": %2").arg(plik, SysErrorMessage(blad)));
    }
    // Closed by hand because some file systems report a failed write only here, while the target
    // is still untouched.
    if (const int blad = otwarty.Close())
        throw EWriteError(QStringLiteral("Błąd zapisu pliku \"%1\": %2").arg(plik, SysErrorMessage(blad)));
    if (::rename(QFile::encodeName(tymczasowy).constData(), QFile::encodeName(plik).constData()) != 0)
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(plik, SysErrorMessage(errno)));
    FBiezacyTymczasowy.clear();
    {
        std::lock_guard<std::mutex> g(FSekcja);
        FZapisane << plik;
        FDaneStatusu.WorkCount = FDaneStatusu.WorkCountMax;
    }
    if (sprawdzaj && QFileInfo(plik).size() > 0) {
        std::lock_guard<std::mutex> g(g_pobraneLock);
        // The key is built after the rename, from the size and date of the new file, which is what
        // the next check will read.
        Pobrane().insert(KluczPobranego(adres, plik));
    }
}

void TWatekPrzesylacza::WykonajPliki()
{
    const bool pobieranie = FDaneStatusu.WorkMode == wmRead;
    const QStringList zrodla = Linie(FZrodlo), cele = Linie(FCel);
    const QStringList& adresy = pobieranie ? zrodla : cele;
    const QStringList& pliki = pobieranie ? cele : zrodla;
    // Addresses and files are matched by position, so with unequal counts nothing is transferred
    // at all.
    if (adresy.size() != pliki.size()) throw Exception(QStringLiteral("Niezgodna liczba adresów i plików"));
    // Pairs run one after another and the first failure ends the job by its exception. A pair with
    // a blank side is skipped.
    for (qsizetype i = 0; i < adresy.size(); ++i)
        if (!adresy[i].trimmed().isEmpty() && !pliki[i].trimmed().isEmpty()) PrzeslijLinie(adresy[i], pliki[i]);
}

// Cleans up after a failed job and publishes its message. The text and swBlad are set under one
// lock, so whoever sees the status also finds the text.
void TWatekPrzesylacza::ObsluzBlad(const QString& tresc)
{
    QString t = tresc;
    // The last status outweighs the message passed in.
    if (FOstatniKod == 404) t = QStringLiteral("nie znaleziono żądanego zasobu na serwerze (błąd HTTP 404)");
    if (!FBiezacyTymczasowy.isEmpty()) {
        QFile::remove(FBiezacyTymczasowy);
        FBiezacyTymczasowy.clear();
    }
    if (t.isEmpty()) t = QStringLiteral("nieznany błąd pobierania");
    t += u'\r';
    t += ProxyZAdresem(qv::SharedProxySettings()) ? QStringLiteral("Sprawdź ustawienia serwera proxy.")
                                                  : QStringLiteral("Spróbuj ponownie za kilka minut.");
    std::lock_guard<std::mutex> g(FSekcja);
    FTrescWyjatku = t;
    FDaneStatusu.StatusPrzesylacza = swBlad;
}

// Body of the thread. Exceptions are turned into an error text here, because one leaving a thread
// function terminates the process.
void TWatekPrzesylacza::Execute()
{
    try {
        if (BrakBibliotekSSL(false)) throw Exception(TekstBrakuBibliotekSSL());
        QString kompresja;
        // Compression needs the caller's consent, and the ini entry can only take it away: a
        // missing entry or "1" leaves it on, another value turns it off.
        FKompresja = FObslugaKompresji && (!DajParametrZPlikuIni(QStringLiteral("HttpCompression"), kompresja) ||
                                           kompresja.trimmed() == QLatin1String("1"));
        if (FStrumien)
            WykonajStrumien();
        else
            WykonajPliki();
        std::lock_guard<std::mutex> g(FSekcja);
        FDaneStatusu.StatusPrzesylacza = swKoniecSukces;
    } catch (const EPrzesylania& e) {
        if (e.Rodzaj == RodzajBledu::CzasOdczytu)
            ObsluzBlad(QStringLiteral("przekroczony czas oczekiwania na przesyłanie"));
        else if (e.Rodzaj == RodzajBledu::CzasPolaczenia)
            ObsluzBlad(QStringLiteral("przekroczony czas oczekiwania na połączenie"));
        else
            ObsluzBlad(e.Message());
    } catch (const Exception& e) {
        ObsluzBlad(e.Message());
    } catch (const std::exception& e) {
        ObsluzBlad(QString::fromLocal8Bit(e.what()));
    }
    // Comes last and on both paths, after the final status is set, because Uruchom may be blocked
    // on it without a time limit.
    if (FSemafor) FSemafor->release();
}

// ---- the transfer object

TPrzesylaczPlikow::TPrzesylaczPlikow() : UstawieniaProxy(qv::SharedProxySettings())
{
    if (UstawieniaProxy.Proxy_Uzywaj && UstawieniaProxy.Proxy_Adres.trimmed().isEmpty() &&
        DajUstawieniaProxyIE(UstawieniaProxy))
        qv::SetSharedProxySettings(UstawieniaProxy);  // read once for the process
}

TPrzesylaczPlikow::~TPrzesylaczPlikow() = default;

// Calls back on the thread that waits in Uruchom, not on the worker, with a copy of the state. The
// callback stops the job by setting its second argument.
void TPrzesylaczPlikow::Raportuj(const TPostepPrzesylacza& postep)
{
    if (!postep || !FWatekPrzesylacza) return;
    bool przerwij = false;
    postep(FWatekPrzesylacza->DaneStatusu(), przerwij);
    if (przerwij) {
        FStatus = swPrzerwany;
        FWatekPrzesylacza->PrzerwijPrzesylanie();
    }
}

// Runs one job from start to end and returns its error text, empty on success. The start function
// is given the worker and must launch it, or the wait below would not end.
QString TPrzesylaczPlikow::Uruchom(const std::function<void(TWatekPrzesylacza&)>& start, bool pobieraniePlikow,
                                   const TPostepPrzesylacza& postep)
{
    try {
        if (BrakBibliotekSSL(true)) return TekstBrakuBibliotekSSL();
        // Removes a release left from an earlier run on this object, such as one before a mirror
        // attempt, which would end the new wait at once.
        while (FSemafor.try_acquire()) {
        }
        // Lives on the stack, so if the callback throws, its destructor stops and joins the
        // thread.
        TWatekPrzesylacza watek(UstawieniaProxy, &FSemafor);
        watek.FConnectTimeout = ConnectTimeoutOperacji;
        watek.FReadTimeout = ReadTimeoutOperacji;
        FWatekPrzesylacza = &watek;
        // Declared after the worker and so destroyed before it: the member pointer is cleared
        // while the object still exists.
        struct Odlacz {
            TWatekPrzesylacza*& w;
            ~Odlacz() { w = nullptr; }
        } odlacz{FWatekPrzesylacza};
        Raportuj(postep);
        IleTykniec = qv::Clock().TickMs();
        start(watek);
        // With a callback the wait wakes each second to report; without one it blocks until the
        // worker ends. After an interruption the loop is left at once and the join below does the
        // waiting.
        for (;;) {
            Raportuj(postep);
            bool koniec;
            if (FStatus == swPrzerwany)
                koniec = FSemafor.try_acquire();
            else if (postep)
                koniec = FSemafor.try_acquire_for(std::chrono::milliseconds(1000));
            else {
                FSemafor.acquire();
                koniec = true;
            }
            if (koniec || FStatus == swPrzerwany) break;
        }
        // After the join the worker changes nothing more, so its status and its list of written
        // files are final.
        watek.WaitFor();
        const TStatusPrzesylacza stan = watek.DaneStatusu().StatusPrzesylacza;
        QString wynik;
        if (FStatus == swPrzerwany || stan == swPrzerwany)
            wynik = PrzerwanoPobieranie;
        else if (stan != swKoniecSukces)
            wynik = watek.TrescWyjatku();
        // Only what this job wrote goes: files it skipped or never reached stay.
        if (pobieraniePlikow && stan != swKoniecSukces)
            for (const QString& plik : watek.ZapisanePliki()) QFile::remove(plik);
        Raportuj(postep);
        return wynik;
    } catch (const Exception& e) {
        throw Exception(QStringLiteral("błąd przesyłania pliku:\r") + e.Message());
    } catch (const std::exception& e) {
        throw Exception(QStringLiteral("błąd przesyłania pliku:\r") + QString::fromLocal8Bit(e.what()));
    }
}

QString TPrzesylaczPlikow::PobierzPlik(const QString& p_Zrodlo, const QString& p_Cel,
                                       const TPostepPrzesylacza& p_PostepPrzesylania, const QString& p_Login,
                                       const QString& p_Haslo, bool p_PobierzTylkoGdyNowszy, bool p_ObslugaKompresji,
                                       const QString& p_Charset)
{
    // A second attempt through the mirror calls Uruchom again and so gets a new worker.
    return qv::TransferWithMirror(p_Zrodlo, CzyTestowySerwerPobierania(), [&](const QString& adres) {
        return Uruchom(
            [&](TWatekPrzesylacza& w) {
                w.PrzeslijPlik(adres, p_Cel, wmRead, p_ObslugaKompresji, p_Login, p_Haslo, p_PobierzTylkoGdyNowszy,
                               p_Charset);
            },
            true, p_PostepPrzesylania);
    });
}

QString TPrzesylaczPlikow::PobierzPlikDoStrumienia(const QString& p_Zrodlo, TStream* p_Strumien,
                                                   const TPostepPrzesylacza& p_PostepPrzesylania,
                                                   bool p_ObslugaKompresji, const QString& p_Login,
                                                   const QString& p_Haslo, const QString& p_Charset)
{
    return qv::TransferWithMirror(p_Zrodlo, CzyTestowySerwerPobierania(), [&](const QString& adres) {
        return Uruchom(
            [&](TWatekPrzesylacza& w) {
                // Both attempts use the same stream; the worker moves it back to position 0 before
                // writing.
                w.PrzeslijStrumien(adres, p_Strumien, wmRead, p_ObslugaKompresji, p_Login, p_Haslo, p_Charset);
            },
            false, p_PostepPrzesylania);
    });
}

QString TPrzesylaczPlikow::WyslijPlik(const QString& p_Zrodlo, const QString& p_Cel,
                                      const TPostepPrzesylacza& p_PostepPrzesylania, bool p_ObslugaKompresji,
                                      const QString& p_Login, const QString& p_Haslo)
{
    // An upload goes to the given address only, without a second try elsewhere.
    return Uruchom(
        [&](TWatekPrzesylacza& w) {
            w.PrzeslijPlik(p_Zrodlo, p_Cel, wmWrite, p_ObslugaKompresji, p_Login, p_Haslo, false, QString());
        },
        false, p_PostepPrzesylania);
}

// ---- module functions

namespace {
const QString TrybOfflineTekst = QStringLiteral("włączony tryb offline");
}

bool PobierzPlikZPostepem(const QString& adres, const QString& cel, const QString& login, const QString& haslo,
                          const QString& naglowek, bool tylkoGdyNowszy, bool kompresja, int opoznienieMs,
                          const QString& charset, QString& blad)
{
    if (CzyTrybOffline(false)) {
        blad = TrybOfflineTekst;
        return false;
    }
    IOknoPostepuPrzesylania* okno = g_okno.load();
    // The progress window is used only on the main thread of a program that has a user interface;
    // a service or another thread downloads silently.
    if (okno && !TrybUslugi && !qv::NoUserInterface() && CzyWatekGlowny())
        blad = okno->PrzeslijZOknemPostepu(adres, cel, true, kompresja, login, haslo, naglowek, tylkoGdyNowszy,
                                           opoznienieMs, charset);
    else
        blad = PobierzPlikBezOkna(adres, cel, {}, login, haslo, tylkoGdyNowszy, kompresja, charset);
    return blad.isEmpty();
}

QString PobierzPlikBezOkna(const QString& adres, const QString& cel, const TPostepPrzesylacza& postep,
                           const QString& login, const QString& haslo, bool tylkoGdyNowszy, bool kompresja,
                           const QString& charset)
{
    if (CzyTrybOffline(false)) return TrybOfflineTekst;
    TPrzesylaczPlikow p;
    return p.PobierzPlik(adres, cel, postep, login, haslo, tylkoGdyNowszy, kompresja, charset);
}

QString PobierzDoStrumieniaBezOkna(const QString& adres, TStream* strumien, const TPostepPrzesylacza& postep,
                                   bool kompresja, const QString& login, const QString& haslo, const QString& charset)
{
    if (CzyTrybOffline(false)) return TrybOfflineTekst;
    TPrzesylaczPlikow p;
    return p.PobierzPlikDoStrumienia(adres, strumien, postep, kompresja, login, haslo, charset);
}

QString WyslijPlikBezOkna(const QString& zrodlo, const QString& adres, const TPostepPrzesylacza& postep, bool kompresja,
                          const QString& login, const QString& haslo)
{
    if (CzyTrybOffline(false)) return TrybOfflineTekst;
    TPrzesylaczPlikow p;
    return p.WyslijPlik(zrodlo, adres, postep, kompresja, login, haslo);
}

QString FormatujRozmiarTransferu(int64_t bajty)
{
    const QString maska = QStringLiteral("# ##0.0");
    // Below 1024 the number stands without a unit. Above that, 1536 bytes give 1.5 KB, 1048575 is
    // still in KB, 1048576 is the first in MB and 1073741824 the first in GB.
    if (bajty < 1024) return Trim(FormatFloat(QStringLiteral("# ##0"), bajty));
    if (bajty <= 1048575) return Trim(FormatFloat(maska, double(bajty) / 1024.0)) + QStringLiteral(" KB");
    if (bajty > 1073741823) return Trim(FormatFloat(maska, double(bajty) / 1073741824.0)) + QStringLiteral(" GB");
    return Trim(FormatFloat(maska, double(bajty) / 1048576.0)) + QStringLiteral(" MB");
}

QString FormatujPredkoscTransferu(double kbNaSekunde)
{
    return Trim(FormatFloat(QStringLiteral("# ##0.0"), kbNaSekunde)) + QStringLiteral(" KB/s");
}

QString FormatujCzasDoKonca(TDateTime czas)
{
    // The time is a fraction of a day, so it is multiplied by 86400 and rounded; a negative
    // estimate becomes 0.
    const int64_t s = std::max<int64_t>(0, std::llround(double(czas) * 86400.0));
    if (s < 60) return QStringLiteral("%1 sek. ").arg(s);
    // For 3725 seconds: 3725 / 3600 = 1 hour, the remaining 125 / 60 = 2 minutes, and 3725 % 60 =
    // 5 seconds.
    if (s >= 3600) return QStringLiteral("%1 godz. %2 min. %3 sek. ").arg(s / 3600).arg(s % 3600 / 60).arg(s % 60);
    return QStringLiteral("%1 min. %2 sek. ").arg(s / 60).arg(s % 60);
}

void InicjujPrzesylaczPliku()
{
    TUstawieniaProxy p;
    // Puts the shared settings back to "on, address unknown", so the next transfer asks the system
    // again.
    p.Proxy_Uzywaj = true;
    qv::SetSharedProxySettings(p);
    int32_t polaczenie = 10000, odczyt = 20000;
    QString w;
    int32_t n = 0;
    // A value that is missing, not a number or below 1000 ms leaves the default in place.
    if (DajParametrZPlikuIni(QStringLiteral("ConnectTimeout"), w) && TryStrToInt(w.trimmed(), n) && n > 999)
        polaczenie = n;
    if (DajParametrZPlikuIni(QStringLiteral("ReadTimeout"), w) && TryStrToInt(w.trimmed(), n) && n > 999) odczyt = n;
    qv::SetDefaultTimeouts(polaczenie, odczyt);
}

namespace qv {

int32_t DefaultConnectTimeout() { return g_connectTimeout; }
int32_t DefaultReadTimeout() { return g_readTimeout; }

void SetDefaultTimeouts(int32_t connectMs, int32_t readMs)
{
    // Transfers read these when their own timeout is not positive.
    g_connectTimeout = connectMs;
    g_readTimeout = readMs;
}

TUstawieniaProxy SharedProxySettings()
{
    std::lock_guard<std::mutex> g(ProxyLock());
    // Returned by value, so the caller holds its own copy once the lock is released.
    return SharedProxy();
}

void SetSharedProxySettings(const TUstawieniaProxy& proxy)
{
    std::lock_guard<std::mutex> g(ProxyLock());
    SharedProxy() = proxy;
}

// Zero or a negative number restores the default cap and does not remove it.
void SetMemoryDownloadLimit(int64_t bytes) { g_limitPamieci = bytes > 0 ? bytes : MaksPobraniaDoPamieci; }

void ClearFetchedFiles()
{
    std::lock_guard<std::mutex> g(g_pobraneLock);
    Pobrane().clear();
}

// The pointer is only stored, so the window must stay alive until another one or null is set.
void SetProgressWindow(IOknoPostepuPrzesylania* okno) { g_okno = okno; }

// Runs the job at most twice. For the producer's site korsak picks the order: true tries the
// converted address first and then the original, false the reverse. Other addresses get one
// attempt, unconverted.
QString TransferWithMirror(const QString& zrodlo, bool korsak, const std::function<QString(const QString&)>& job)
{
    const bool producent = CzyAdresStronyProducenta(zrodlo);
    const auto ponow = [](const QString& w) {
        // A stop by the user must not start the transfer anew, and missing SSL libraries would
        // fail the same way at the other address.
        return !w.isEmpty() && w != PrzerwanoPobieranie && w != TekstBrakuBibliotekSSL();
    };
    QString wynik = job(korsak && producent ? ZamienNaAdresPobierania(zrodlo) : zrodlo);
    if (producent && ponow(wynik)) wynik = job(korsak ? zrodlo : ZamienNaAdresPobierania(zrodlo));
    return wynik;
}

}  // namespace qv
