/*
 * Checks how proxy settings are read from environment variables, how a protocol is cut from an
 * address and how offline mode stops downloads. The proxy cases are table rows, run in turn
 * against a controlled environment. The offline cases share a fixture that switches a global mode
 * on before a test and off after it, and compare captured messages as text.
 */
#include "QVFunInternet.h"
#include "SrodowiskoTestowe.h"
#include "TestSupport.h"

#include "QVFunIO.h"

#include <thread>

using namespace qv::test;

namespace {

const char* const ZmienneProxy[] = {"https_proxy", "HTTPS_PROXY", "http_proxy", "all_proxy", "ALL_PROXY"};

TEST(ProxyZeSrodowiska, VariablesAreReadAsUrls)
{
    struct Przypadek {
        std::map<std::string, QString> zmienne;
        bool wynik;
        bool uzywaj;
        QString adres, port, uzytkownik, haslo;
        uint16_t typ;
    };
    // The rows fix the rules by example: https_proxy wins over http_proxy, an address without a
    // scheme gets the same type as http, %40 in a password becomes @, and a missing port stays
    // empty. An ftp scheme or an empty host gives false.
    const std::vector<Przypadek> przypadki = {
        {{}, true, false, "", "", "", "", 0},
        {{{"https_proxy", "http://u:p%40w@p2:8080/"}, {"http_proxy", "http://p1:80"}},
         true,
         true,
         "p2",
         "8080",
         "u",
         "p@w",
         0},
        {{{"HTTPS_PROXY", "http://p:80"}}, true, true, "p", "80", "", "", 0},
        {{{"http_proxy", "p3:3128"}}, true, true, "p3", "3128", "", "", 0},
        {{{"all_proxy", "socks5://h:1080"}}, true, true, "h", "1080", "", "", 2},
        {{{"ALL_PROXY", "socks4a://h"}}, true, true, "h", "", "", "", 1},
        {{{"https_proxy", "ftp://h:21"}}, false, false, "", "", "", "", 0},
        {{{"https_proxy", "http://:80"}}, false, false, "", "", "", "", 0},
    };
    for (const Przypadek& p : przypadki) {
        ScopedEnv env;
        QString opis;
        for (const char* z : ZmienneProxy) {
            const auto it = p.zmienne.find(z);
            // A variable the row does not name is passed as nullopt, so that a proxy configured on
            // the machine running the test cannot decide the result.
            env.Set(z, it == p.zmienne.end() ? std::nullopt : std::optional<QString>(it->second));
            if (it != p.zmienne.end()) opis += QString::fromLatin1(z) + u'=' + it->second + u' ';
        }
        SCOPED_TRACE(opis.toStdString());
        TUstawieniaProxy u;
        // This marker separates the outcomes: a refused URL must leave the address alone, while an
        // empty environment succeeds and overwrites it with an empty one.
        u.Proxy_Adres = QStringLiteral("untouched");
        EXPECT_EQ(DajUstawieniaProxyIE(u), p.wynik);
        if (!p.wynik) {
            EXPECT_EQ(u.Proxy_Adres, QStringLiteral("untouched"));
            continue;
        }
        EXPECT_EQ(u.Proxy_Uzywaj, p.uzywaj);
        EXPECT_EQ(u.Proxy_Adres, p.adres);
        EXPECT_EQ(u.Proxy_Port, p.port);
        EXPECT_EQ(u.Proxy_Uzytkownik, p.uzytkownik);
        EXPECT_EQ(u.Proxy_Haslo, p.haslo);
        EXPECT_EQ(u.Proxy_Autentykacja, !p.uzytkownik.isEmpty());
        EXPECT_EQ(u.Proxy_TypSerwera, p.typ);
        EXPECT_EQ(u.Proxy_Protokol, 0);
    }
}

TEST(UsunProtokol, FirstOccurrenceOfEach)
{
    EXPECT_EQ(UsunProtokolZAdresu(QStringLiteral("HTTPS://proxy.local")), QStringLiteral("proxy.local"));
    EXPECT_EQ(UsunProtokolZAdresu(QStringLiteral("http://a:8080")), QStringLiteral("a:8080"));
    EXPECT_EQ(UsunProtokolZAdresu(QStringLiteral("p:80")), QStringLiteral("p:80"));
}

class TrybOffline : public TempDirTest {
protected:
    void SetUp() override { qv::SetOfflineMode(true); }
    void TearDown() override { qv::SetOfflineMode(false); }
};

TEST_F(TrybOffline, MessageOnlyOnTheMainThreadOutsideServiceMode)
{
    CapturedMessages komunikaty;
    qv::SetOfflineMode(false);
    EXPECT_FALSE(CzyTrybOffline(true));
    qv::SetOfflineMode(true);
    EXPECT_TRUE(CzyTrybOffline(false));
    bool zWatku = false;
    std::thread([&] { zWatku = CzyTrybOffline(true); }).join();
    EXPECT_TRUE(zWatku);
    TrybUslugi = true;
    EXPECT_TRUE(CzyTrybOffline(true));
    TrybUslugi = false;
    // The silent calls share this list with the last one, so it must still be empty here for the
    // line below to belong to that call.
    EXPECT_TRUE(komunikaty.lines.isEmpty());
    EXPECT_TRUE(CzyTrybOffline(true));
    EXPECT_EQ(komunikaty.lines, QStringList{"4|Funkcja niedostępna w trybie offline."});
}

TEST_F(TrybOffline, DownloadsFetchNothing)
{
    CapturedMessages komunikaty;
    QString blad;
    PobierzPlikPrzezCache(QStringLiteral("https://127.0.0.1:1/x"), Path(QStringLiteral("x")), nullptr, blad);
    EXPECT_EQ(blad, QStringLiteral("włączony tryb offline"));
    // Unlike the cached download, this one gives no reason: it returns false and clears the text,
    // which the old value makes visible.
    blad = QStringLiteral("old");
    EXPECT_FALSE(PobierzZInternetu(QStringLiteral("https://127.0.0.1:1/x"), Path(QStringLiteral("x")), blad));
    EXPECT_EQ(blad, QString());
    EXPECT_TRUE(komunikaty.lines.isEmpty());
}

}  // namespace
