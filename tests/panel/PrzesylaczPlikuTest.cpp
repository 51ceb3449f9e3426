#include "PlikiDLLWysylki.h"
#include "PolaczenieHTTP.h"
#include "PrzesylaczPliku.h"
#include "QVFunInternet.h"
#include "SerwerHTTP.h"
#include "SrodowiskoTestowe.h"
#include "TestServers.h"
#include "TestSupport.h"

#include "QVFunIOLog.h"
#include "Streams.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <curl/curl.h>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace qv::test;

namespace {

const QString Ponownie = QStringLiteral("\rSpróbuj ponownie za kilka minut.");

class Przesylanie : public TempDirTest {
protected:
    static std::unique_ptr<SerwerHTTP> s_https, s_plain, s_obcy;
    static QString s_why;

    static void SetUpTestSuite()
    {
        s_plain = std::make_unique<SerwerHTTP>();
        s_https = std::make_unique<SerwerHTTP>();
        s_obcy = std::make_unique<SerwerHTTP>();
        if (!s_plain->Start(false, &s_why) ||
            !s_https->Start(true, &s_why, QStringLiteral("127.0.0.1"), s_plain->Port()) ||
            !s_obcy->Start(true, &s_why, QStringLiteral("127.0.0.2")))
            s_https.reset();
    }
    static void TearDownTestSuite()
    {
        s_https.reset();
        s_plain.reset();
        s_obcy.reset();
    }

    ScopedEnv FEnv;
    void SetUp() override
    {
        if (!s_https) GTEST_SKIP() << s_why.toStdString();
        for (const char* z : {"https_proxy", "HTTPS_PROXY", "http_proxy", "all_proxy", "ALL_PROXY"})
            FEnv.Set(z, std::nullopt);
        FEnv.Set("XDG_CACHE_HOME", Path(QStringLiteral("cache")));
        qv::SetHttpsCaFile(TestCertificatesOnce()->caCert);
        TUstawieniaProxy p;
        p.Proxy_Uzywaj = true;
        qv::SetSharedProxySettings(p);
        qv::ClearFetchedFiles();
        s_https->ClearRequests();
        s_plain->ClearRequests();
        FLog = GetDomyslnyPlikLogu();
        QDir().mkpath(Path(QStringLiteral("log")));
        SetDomyslnyPlikLogu(Path(QStringLiteral("log/Errors.txt")));
    }
    void TearDown() override
    {
        qv::SetHttpsCaFile(QString());
        SetDomyslnyPlikLogu(FLog);
    }
    QString FLog;

    static QString Serw(const QString& nazwa) { return s_https->Root() + u'/' + nazwa; }
    static void NaSerwerze(const QString& nazwa, const QByteArray& dane, const QDateTime& czas = {})
    {
        WriteFile(Serw(nazwa), dane);
        if (czas.isValid()) {
            QFile f(Serw(nazwa));
            f.open(QIODevice::ReadWrite);
            f.setFileTime(czas, QFileDevice::FileModificationTime);
        }
    }
    // Files left in the folder besides those named.
    QStringList Pozostale() const { return QDir(FDir.path()).entryList(QDir::Files, QDir::Name); }
};
std::unique_ptr<SerwerHTTP> Przesylanie::s_https, Przesylanie::s_plain, Przesylanie::s_obcy;
QString Przesylanie::s_why;

TEST_F(Przesylanie, DownloadsEveryLineAndReportsProgress)
{
    const QByteArray duzy(300000, 'd');
    NaSerwerze(QStringLiteral("a.txt"), "abc");
    NaSerwerze(QStringLiteral("big.bin"), duzy);
    TPrzesylaczPlikow p;
    std::vector<TDaneStatusu> widziane;
    const QString wynik = p.PobierzPlik(
        s_https->Url(QStringLiteral("a.txt")) + QStringLiteral("\r\n") + s_https->Url(QStringLiteral("big.bin")),
        Path(QStringLiteral("a.txt")) + u'\n' + Path(QStringLiteral("big.bin")),
        [&](const TDaneStatusu& s, bool&) { widziane.push_back(s); });
    EXPECT_EQ(wynik, QString());
    EXPECT_EQ(ReadFile(Path(QStringLiteral("a.txt"))), QByteArray("abc"));
    EXPECT_EQ(ReadFile(Path(QStringLiteral("big.bin"))), duzy);
    EXPECT_EQ(Pozostale(), (QStringList{"a.txt", "big.bin"}));
    ASSERT_FALSE(widziane.empty());
    const TDaneStatusu& ostatni = widziane.back();
    EXPECT_EQ(ostatni.StatusPrzesylacza, swKoniecSukces);
    EXPECT_EQ(ostatni.WorkCount, 300000);
    EXPECT_EQ(ostatni.WorkCountMax, 300000);
    EXPECT_EQ(ostatni.Cel, Path(QStringLiteral("big.bin")));
    EXPECT_EQ(ostatni.StatusText, QStringLiteral("Rozłączony"));

    TMemoryStream strumien;
    EXPECT_EQ(PobierzDoStrumieniaBezOkna(s_https->Url(QStringLiteral("a.txt")), &strumien), QString());
    strumien.SetPosition(0);
    EXPECT_EQ(strumien.ReadBytes(), QByteArray("abc"));
}

// A steady 200 KB/s: every report well after the first second (300,000
// bytes take about 1.5 s; 200,000 come just before the first second ends)
// shows data flowing, measured over the period between reports, not
// between two of the client's callbacks (most of which come between blocks
// of data).
TEST_F(Przesylanie, SpeedIsMeasuredOverTheReportingPeriod)
{
    NaSerwerze(QStringLiteral("wolny.bin"), QByteArray(500000, 'w'));
    TPrzesylaczPlikow p;
    std::vector<TDaneStatusu> widziane;
    EXPECT_EQ(p.PobierzPlik(s_https->Url(QStringLiteral("throttled/wolny.bin")), Path(QStringLiteral("wolny.bin")),
                            [&](const TDaneStatusu& s, bool&) { widziane.push_back(s); }),
              QString());
    int wTrakcie = 0;
    for (const TDaneStatusu& s : widziane) {
        if (s.StatusPrzesylacza != swPrzesyla || s.WorkCount < 300000 || s.WorkCount >= s.WorkCountMax) continue;
        ++wTrakcie;
        EXPECT_NE(FormatujPredkoscTransferu(s.Transfer), QStringLiteral("0,0 KB/s")) << s.WorkCount;
    }
    EXPECT_GT(wTrakcie, 0);
}

TEST_F(Przesylanie, UploadPutsTheFile)
{
    WriteFile(Path(QStringLiteral("out.txt")), "uploaded");
    EXPECT_EQ(WyslijPlikBezOkna(Path(QStringLiteral("out.txt")), s_https->Url(QStringLiteral("put.txt"))), QString());
    EXPECT_EQ(ReadFile(Serw(QStringLiteral("put.txt"))), QByteArray("uploaded"));
}

// A kept copy with the server's minute and size is not fetched again.
TEST_F(Przesylanie, OnlyIfNewerAsksWithHeadOnce)
{
    const QDateTime czas(QDate(2025, 1, 31), QTime(10, 20, 30), Qt::UTC);
    NaSerwerze(QStringLiteral("pkg.qvz"), "package", czas);
    const QString url = s_https->Url(QStringLiteral("pkg.qvz"));
    const QString cel = Path(QStringLiteral("pkg.tmp"));
    EXPECT_EQ(PobierzPlikBezOkna(url, cel, {}, {}, {}, true), QString());
    EXPECT_EQ(QFileInfo(cel).lastModified().toUTC(), czas);  // the server's time

    s_https->ClearRequests();
    EXPECT_EQ(PobierzPlikBezOkna(url, cel, {}, {}, {}, true), QString());
    EXPECT_EQ(s_https->Requests(), QStringList());  // known in this process
    qv::ClearFetchedFiles();
    EXPECT_EQ(PobierzPlikBezOkna(url, cel, {}, {}, {}, true), QString());
    EXPECT_EQ(s_https->Requests(), QStringList{"HEAD /pkg.qvz auth=-"});

    s_https->ClearRequests();
    qv::ClearFetchedFiles();
    NaSerwerze(QStringLiteral("pkg.qvz"), "newer package", czas.addSecs(120));
    EXPECT_EQ(PobierzPlikBezOkna(url, cel, {}, {}, {}, true), QString());
    EXPECT_EQ(s_https->Requests(), (QStringList{"HEAD /pkg.qvz auth=-", "GET /pkg.qvz auth=-"}));
    EXPECT_EQ(ReadFile(cel), QByteArray("newer package"));
}

// Failures: the texts, and the file that was there stays as it was.
TEST_F(Przesylanie, FailuresKeepTheOldTarget)
{
    NaSerwerze(QStringLiteral("a.txt"), "abc");
    const QString cel = Path(QStringLiteral("cel.txt"));
    struct Przypadek {
        const char* nazwa;
        QString adres;
        QString wynik;
    };
    const QString NieZaufany = QStringLiteral(
                                   "certyfikat serwera nie jest zaufany albo nie pasuje do jego nazwy (libcurl: %1)")
                                   .arg(int(CURLE_PEER_FAILED_VERIFICATION));
    const std::vector<Przypadek> przypadki = {
        {"404", s_https->Url(QStringLiteral("missing.txt")),
         "nie znaleziono żądanego zasobu na serwerze (błąd HTTP 404)" + Ponownie},
        {"redirect to http", s_https->Url(QStringLiteral("redirect-http")),
         "protokół adresu lub przekierowania nie jest dozwolony (libcurl: 1)" + Ponownie},
        {"host name not in the certificate", s_obcy->Url(QStringLiteral("a.txt")), NieZaufany + Ponownie},
        {"no TLS at the address", QStringLiteral("https://127.0.0.1:%1/a.txt").arg(s_plain->Port()),
         "Nie udało się zainicjować połączenia wspieranymi przez aplikację wersjami protokołu SSL." + Ponownie},
        {"lines do not match", s_https->Url(QStringLiteral("a.txt")) + "\n" + s_https->Url(QStringLiteral("a.txt")),
         "Niezgodna liczba adresów i plików" + Ponownie},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        WriteFile(cel, "old");
        EXPECT_EQ(PobierzPlikBezOkna(p.adres, cel), p.wynik);
        EXPECT_EQ(ReadFile(cel), QByteArray("old"));
        EXPECT_EQ(Pozostale(), QStringList{"cel.txt"});
    }
    EXPECT_EQ(s_plain->Requests(), QStringList());  // the redirect was not followed

    // Without the test authority the server is not trusted.
    qv::SetHttpsCaFile(QString());
    EXPECT_EQ(PobierzPlikBezOkna(s_https->Url(QStringLiteral("a.txt")), cel), NieZaufany + Ponownie);
    EXPECT_EQ(ReadFile(cel), QByteArray("old"));
}

// Credentials reach the host they were given for, never another one.
TEST_F(Przesylanie, CredentialsStayWithTheirHost)
{
    NaSerwerze(QStringLiteral("a.txt"), "abc");
    const QString cel = Path(QStringLiteral("a.txt"));
    for (const QString& charset : {QString(), QStringLiteral("windows-1250")}) {
        SCOPED_TRACE(charset.toStdString());
        s_https->ClearRequests();
        EXPECT_EQ(PobierzPlikBezOkna(s_https->Url(QStringLiteral("redirect-localhost/a.txt")), cel, {},
                                     QStringLiteral("jan"), QStringLiteral("hasło"), false, true, charset),
                  QString());
        const QString basic = QString::fromLatin1(
            (QByteArray("jan:has") + (charset.isEmpty() ? QByteArray("\xc5\x82") : QByteArray("\xb3")) + "o")
                .toBase64());
        EXPECT_EQ(s_https->Requests(),
                  (QStringList{"GET /redirect-localhost/a.txt auth=Basic " + basic, "GET /a.txt auth=-"}));
    }
}

TEST_F(Przesylanie, AbortByTheListener)
{
    WriteFile(Path(QStringLiteral("keep.txt")), "kept");
    TPrzesylaczPlikow p;
    const QString wynik = p.PobierzPlik(s_https->Url(QStringLiteral("stall")), Path(QStringLiteral("stall.bin")),
                                        [](const TDaneStatusu& s, bool& przerwij) { przerwij = s.WorkCount > 0; });
    EXPECT_EQ(wynik, QStringLiteral("przerwano pobieranie"));
    EXPECT_EQ(p.Status(), swPrzerwany);
    EXPECT_EQ(Pozostale(), QStringList{"keep.txt"});
}

TEST_F(Przesylanie, TimeOuts)
{
    TPrzesylaczPlikow p;
    p.ReadTimeoutOperacji = 1000;
    EXPECT_EQ(p.PobierzPlik(s_https->Url(QStringLiteral("stall")), Path(QStringLiteral("stall.bin")), {}),
              "przekroczony czas oczekiwania na przesyłanie" + Ponownie);
    EXPECT_EQ(Pozostale(), QStringList());

    // A listener whose queue is full: the handshake never completes.
    uint16_t port = 0;
    const int gniazdo = ListenOnLoopback(port, 0);
    const int wypelniacz = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::connect(wypelniacz, reinterpret_cast<sockaddr*>(&a), sizeof a);
    p.ConnectTimeoutOperacji = 500;
    EXPECT_EQ(p.PobierzPlik(QStringLiteral("https://127.0.0.1:%1/a").arg(port), Path(QStringLiteral("a")), {}),
              "przekroczony czas oczekiwania na połączenie" + Ponownie);
    ::close(wypelniacz);
    ::close(gniazdo);
}

// A server that drips a byte now and then is as good as silent: for as
// long as the read time-out a transfer may run below the low-speed limit.
TEST_F(Przesylanie, ADripTimesOut)
{
    TPrzesylaczPlikow p;
    p.ReadTimeoutOperacji = 1000;
    EXPECT_EQ(p.PobierzPlik(s_https->Url(QStringLiteral("drip")), Path(QStringLiteral("drip.bin")), {}),
              "przekroczony czas oczekiwania na przesyłanie" + Ponownie);
    EXPECT_EQ(Pozostale(), QStringList());

    // The cache download keeps to the module's read time-out.
    const int32_t polaczenie = qv::DefaultConnectTimeout(), odczyt = qv::DefaultReadTimeout();
    qv::SetDefaultTimeouts(polaczenie, 1000);
    QString blad;
    PobierzPlikPrzezCache(s_https->Url(QStringLiteral("drip")), Path(QStringLiteral("c.bin")), nullptr, blad);
    qv::SetDefaultTimeouts(polaczenie, odczyt);
    EXPECT_EQ(blad, QStringLiteral("błąd pobierania: przekroczony czas oczekiwania na serwer (libcurl: %1)")
                        .arg(int(CURLE_OPERATION_TIMEDOUT)));
    EXPECT_EQ(Pozostale(), QStringList());
}

// A download into memory stops at its cap, announced or not; a file has no
// such cap.
TEST_F(Przesylanie, DownloadsIntoMemoryAreCapped)
{
    constexpr int Limit = 1 << 20;
    qv::SetMemoryDownloadLimit(Limit);
    NaSerwerze(QStringLiteral("ponad.bin"), QByteArray(Limit + 1, 'p'));
    NaSerwerze(QStringLiteral("rowno.bin"), QByteArray(Limit, 'r'));
    const QString ponad = QStringLiteral("odpowiedź serwera przekracza limit pobierania do pamięci (%1 B)").arg(Limit) +
                          Ponownie;
    const struct {
        const char* nazwa;
        QString plik;
        QString wynik;
    } przypadki[] = {
        {"length announced over the cap", QStringLiteral("ponad.bin"), ponad},
        {"no length and no end", QStringLiteral("endless"), ponad},
        {"exactly the cap", QStringLiteral("rowno.bin"), QString()},
    };
    for (const auto& c : przypadki) {
        SCOPED_TRACE(c.nazwa);
        TMemoryStream strumien;
        EXPECT_EQ(PobierzDoStrumieniaBezOkna(s_https->Url(c.plik), &strumien), c.wynik);
        EXPECT_LE(strumien.GetSize(), Limit);
    }
    EXPECT_EQ(PobierzPlikBezOkna(s_https->Url(QStringLiteral("ponad.bin")), Path(QStringLiteral("ponad.bin"))),
              QString());
    EXPECT_EQ(QFileInfo(Path(QStringLiteral("ponad.bin"))).size(), Limit + 1);
    qv::SetMemoryDownloadLimit(0);
}

// Credentials never travel in clear: an address that is not https is
// refused before anything is sent when they would go with it.
TEST_F(Przesylanie, CredentialsGoOnlyOverHttps)
{
    WriteFile(s_plain->Root() + QStringLiteral("/a.txt"), "abc");
    const QString odmowa = qv::CredentialsOnlyOverHttpsText + Ponownie;
    const uint16_t port = s_plain->Port();
    const QString zwykly = s_plain->Url(QStringLiteral("a.txt"));
    const QString cel = Path(QStringLiteral("a.txt"));
    const struct {
        const char* nazwa;
        QString adres, login, haslo, charset;
        bool odmowa;
    } przypadki[] = {
        {"login and password", zwykly, "jan", "hasło", {}, true},
        {"the charset's own header", zwykly, "jan", "hasło", "windows-1250", true},
        {"in the address", QStringLiteral("http://jan:haslo@127.0.0.1:%1/a.txt").arg(port), {}, {}, {}, true},
        {"user alone in the address", QStringLiteral("http://jan@127.0.0.1:%1/a.txt").arg(port), {}, {}, {}, true},
        {"upper-case scheme", QStringLiteral("HTTP://127.0.0.1:%1/a.txt").arg(port), "jan", "hasło", {}, true},
        {"no scheme", QStringLiteral("127.0.0.1:%1/a.txt").arg(port), "jan", "hasło", {}, true},
        {"none given", zwykly, {}, {}, {}, false},
        {"a login that is not sent", zwykly, "jan", {}, {}, false},
    };
    for (const auto& c : przypadki) {
        SCOPED_TRACE(c.nazwa);
        s_plain->ClearRequests();
        QFile::remove(cel);
        EXPECT_EQ(PobierzPlikBezOkna(c.adres, cel, {}, c.login, c.haslo, false, true, c.charset),
                  c.odmowa ? odmowa : QString());
        EXPECT_EQ(s_plain->Requests().isEmpty(), c.odmowa);
        EXPECT_EQ(QFileInfo::exists(cel), !c.odmowa);
    }

    s_plain->ClearRequests();
    WriteFile(Path(QStringLiteral("out.txt")), "x");
    EXPECT_EQ(WyslijPlikBezOkna(Path(QStringLiteral("out.txt")), zwykly, {}, true, QStringLiteral("jan"),
                                QStringLiteral("hasło")),
              odmowa);
    QString blad;
    PobierzPlikPrzezCache(QStringLiteral("http://jan:haslo@127.0.0.1:%1/a.txt").arg(port), cel, nullptr, blad);
    EXPECT_EQ(blad, qv::CredentialsOnlyOverHttpsText);
    EXPECT_EQ(s_plain->Requests(), QStringList());
}

TEST_F(Przesylanie, OfflineAndMissingLibrariesSendNothing)
{
    NaSerwerze(QStringLiteral("a.txt"), "abc");
    qv::SetOfflineMode(true);
    QString blad;
    EXPECT_FALSE(PobierzPlikZPostepem(s_https->Url(QStringLiteral("a.txt")), Path(QStringLiteral("a.txt")), {}, {}, {},
                                      true, true, 2000, {}, blad));
    EXPECT_EQ(blad, QStringLiteral("włączony tryb offline"));
    qv::SetOfflineMode(false);

    CapturedReports raporty;
    qv::SetSslLibraryFolder(Path(QStringLiteral("no-libraries")));
    qv::ResetSslLibraries();
    EXPECT_EQ(PobierzPlikBezOkna(s_https->Url(QStringLiteral("a.txt")), Path(QStringLiteral("a.txt"))),
              TekstBrakuBibliotekSSL());
    qv::SetSslLibraryFolder(QString());
    qv::ResetSslLibraries();
    EXPECT_EQ(s_https->Requests(), QStringList());
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("a.txt"))));
}

// The cache download: the target replaced, the cache copy gone, the
// failures of both addresses collected.
TEST_F(Przesylanie, CacheDownload)
{
    NaSerwerze(QStringLiteral("a.txt"), "abc");
    QString blad;
    PobierzPlikPrzezCache(s_https->Url(QStringLiteral("a.txt")), Path(QStringLiteral("a.txt")), nullptr, blad);
    EXPECT_EQ(blad, QString());
    EXPECT_EQ(ReadFile(Path(QStringLiteral("a.txt"))), QByteArray("abc"));
    PobierzPlikPrzezCache(s_https->Url(QStringLiteral("missing")), Path(QStringLiteral("b.txt")), nullptr, blad);
    EXPECT_EQ(blad, QStringLiteral("błąd pobierania: serwer odpowiedział błędem HTTP 404 (libcurl: 22)"));
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("b.txt"))));

    // A listener that answers false aborts the download.
    struct Przerwij : IStatusPobierania {
        bool OnProgress(int64_t postep, int64_t) override { return postep == 0; }
    } przerwij;
    PobierzPlikPrzezCache(s_https->Url(QStringLiteral("stall")), Path(QStringLiteral("c.bin")), &przerwij, blad);
    EXPECT_EQ(blad, QStringLiteral("błąd pobierania: przerwano przesyłanie (libcurl: 42)"));
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("c.bin"))));
    EXPECT_EQ(QDir(Path(QStringLiteral("cache/TobraSoftware"))).entryList(QDir::Files), QStringList());
}

// tinyproxy on 127.0.0.1 with basic authentication, named in https_proxy.
TEST_F(Przesylanie, ThroughAProxyWithBasicAuthentication)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("tinyproxy"));
    if (program.isEmpty()) GTEST_SKIP() << "tinyproxy is not installed";
    const uint16_t port = FreeLocalPort();
    QTemporaryDir konfiguracja;
    WriteFile(konfiguracja.filePath(QStringLiteral("tinyproxy.conf")),
              QStringLiteral("User nobody\nGroup nogroup\nPort %1\nListen 127.0.0.1\nTimeout 30\nMaxClients 10\n"
                             "BasicAuth jan tajne\nConnectPort %2\n")
                  .arg(port)
                  .arg(s_https->Port())
                  .toUtf8());
    QProcess proxy;
    proxy.setProcessChannelMode(QProcess::MergedChannels);
    proxy.start(program,
                {QStringLiteral("-d"), QStringLiteral("-c"), konfiguracja.filePath(QStringLiteral("tinyproxy.conf"))});
    QByteArray wyjscie;
    while (!wyjscie.contains("Accepting connections") && proxy.waitForReadyRead(5000)) wyjscie += proxy.readAll();
    if (!wyjscie.contains("Accepting connections"))
        GTEST_SKIP() << "tinyproxy did not start: " << wyjscie.toStdString();

    NaSerwerze(QStringLiteral("a.txt"), "abc");
    const QString cel = Path(QStringLiteral("a.txt"));
    FEnv.Set("https_proxy", QStringLiteral("http://jan:tajne@127.0.0.1:%1").arg(port));
    EXPECT_EQ(PobierzPlikBezOkna(s_https->Url(QStringLiteral("a.txt")), cel), QString());
    EXPECT_EQ(ReadFile(cel), QByteArray("abc"));
    EXPECT_EQ(s_https->Requests(), QStringList{"GET /a.txt auth=-"});  // the proxy's password stays with it

    TUstawieniaProxy odNowa;
    odNowa.Proxy_Uzywaj = true;
    qv::SetSharedProxySettings(odNowa);
    FEnv.Set("https_proxy", QStringLiteral("http://jan:zle@127.0.0.1:%1").arg(port));
    WriteFile(cel, "old");
    const QString wynik = PobierzPlikBezOkna(s_https->Url(QStringLiteral("a.txt")), cel);
    EXPECT_TRUE(wynik.endsWith(QStringLiteral("\rSprawdź ustawienia serwera proxy."))) << wynik.toStdString();
    EXPECT_EQ(ReadFile(cel), QByteArray("old"));
    proxy.kill();
    proxy.waitForFinished(5000);
}

TEST(TekstyPostepu, SizesSpeedAndRemainingTime)
{
    const struct {
        int64_t bajty;
        const char* tekst;
    } rozmiary[] = {
        {0, "0"},
        {512, "512"},
        {1023, "1 023"},
        {1536, "1,5 KB"},
        {1048575, "1 024,0 KB"},
        {1048576, "1,0 MB"},
        {1073741824, "1,0 GB"},
        {5368709120, "5,0 GB"},  // past the 32 bits of a count
        {1288490188800, "1 200,0 GB"},
    };
    for (const auto& r : rozmiary) EXPECT_EQ(FormatujRozmiarTransferu(r.bajty), QString::fromUtf8(r.tekst)) << r.bajty;
    EXPECT_EQ(FormatujPredkoscTransferu(1234.56), QStringLiteral("1 234,6 KB/s"));
    EXPECT_EQ(FormatujPredkoscTransferu(0.25), QStringLiteral("0,3 KB/s"));
    const struct {
        int64_t sekundy;
        const char* tekst;
    } czasy[] = {{0, "0 sek. "},
                 {59, "59 sek. "},
                 {60, "1 min. 0 sek. "},
                 {3599, "59 min. 59 sek. "},
                 {3725, "1 godz. 2 min. 5 sek. "}};
    for (const auto& c : czasy)
        EXPECT_EQ(FormatujCzasDoKonca(double(c.sekundy) / 86400.0), QString::fromUtf8(c.tekst)) << c.sekundy;
}

TEST(AdresLustra, OrderOfAddresses)
{
    const QString producent = QStringLiteral("https://www.tobrasoftware.pl/instr/wertan.qvz");
    const QString lustro = QStringLiteral("https://test.tobrasoftware.pl/download/instr/wertan.qvz");
    const QString inny = QStringLiteral("https://example.invalid/x");
    struct Przypadek {
        QString zrodlo;
        bool korsak;
        QStringList wyniki;      // the job's answers in turn
        QStringList oczekiwane;  // addresses tried
        QString wynik;
    };
    const std::vector<Przypadek> przypadki = {
        {producent, false, {""}, {producent}, ""},
        {producent, false, {"err", ""}, {producent, lustro}, ""},
        {producent, false, {"przerwano pobieranie"}, {producent}, "przerwano pobieranie"},
        {producent, false, {TekstBrakuBibliotekSSL()}, {producent}, TekstBrakuBibliotekSSL()},
        {producent, true, {"err", "err2"}, {lustro, producent}, "err2"},
        {inny, false, {"err"}, {inny}, "err"},
        {inny, true, {"err"}, {inny}, "err"},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE((p.zrodlo + (p.korsak ? " korsak" : "")).toStdString());
        QStringList proby;
        const QString wynik = qv::TransferWithMirror(p.zrodlo, p.korsak, [&](const QString& adres) {
            proby << adres;
            return p.wyniki.value(proby.size() - 1);
        });
        EXPECT_EQ(proby, p.oczekiwane);
        EXPECT_EQ(wynik, p.wynik);
    }
}

}  // namespace
