// The SFTP access layer: the address and listing rules as tables, and the
// layer against a real OpenSSH server on 127.0.0.1 through the SFTP component
// that the build places beside the test program. Pauses between tries run on
// the fake clock.
#include "DostepTestSupport.h"
#include "FunkcjeSFTP.h"
#include "NetWrapper.h"
#include "ProxyTestowy.h"
#include "QVFunIOLog.h"
#include "SerwerSSH.h"
#include "TestServers.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

using qv::test::Nazwy;
using qv::test::ReadFile;
using qv::test::SerwerSSH;
using qv::test::WriteFile;
using qv::test::ZegarPrzerw;

qv::TUstawieniaPolaczenia Ustawienia(const SerwerSSH& serwer, const qv::test::TestAccount& konto)
{
    qv::TUstawieniaPolaczenia u;
    u.Sftp = true;
    u.AdresBazy = QStringLiteral("127.0.0.1:%1").arg(serwer.Port());
    u.LoginBazy = konto.user;
    u.HasloBazy = konto.password;
    u.SshRsa = serwer.OdciskSha256();
    return u;
}

// An address without a port gets 22, and a given port must lie between 1 and 65535. Both edges are
// in the table together with their neighbours 0 and 65536. In refused rows the port column is not
// read.
TEST(DostepSFTPAdres, HostIPortZAdresu)
{
    const struct {
        const char* adres;
        const char* host;  // nullptr: refused
        int port;
    } przypadki[] = {
        {"sftp.example.com", "sftp.example.com", 22},
        {"127.0.0.1:2222", "127.0.0.1", 2222},
        {"serwer:1", "serwer", 1},
        {"serwer:65535", "serwer", 65535},
        {"serwer:", "serwer:", 22},  // a colon at the end stays in the host
        {":2222", nullptr, 0},       // no host
        {"", nullptr, 0},
        {"   ", nullptr, 0},
        {"serwer:abc", nullptr, 0},  // no number: no silent port 0
        {"serwer:22:33", nullptr, 0},
        {"serwer:0", nullptr, 0},
        {"serwer:65536", nullptr, 0},
        {"serwer:-22", nullptr, 0},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.adres);
        QString host, blad;
        // The start value -1 is not expected by any row, so a parser that forgot to set the port
        // would be noticed, also where the default 22 applies.
        int port = -1;
        const bool dobry = qv::RozbierzAdresSFTP(QString::fromUtf8(p.adres), host, port, blad);
        EXPECT_EQ(p.host != nullptr, dobry);
        if (p.host) {
            EXPECT_EQ(QString::fromUtf8(p.host), host);
            EXPECT_EQ(p.port, port);
        } else {
            // The message must quote the address exactly as it was entered, even when it is empty
            // or blank, so that the user can see what was refused.
            EXPECT_TRUE(blad.contains(QStringLiteral("\"%1\"").arg(QString::fromUtf8(p.adres)))) << blad.toStdString();
        }
    }
    // The loop only looks for the quoted address. These two calls pin down the full wording, one
    // for each kind of refusal: a bad port and a missing host.
    QString host, blad;
    int port = 0;
    qv::RozbierzAdresSFTP(QStringLiteral("s:x"), host, port, blad);
    EXPECT_EQ(QStringLiteral("Nieprawidłowy port w adresie serwera SFTP \"s:x\": oczekiwano liczby od 1 do 65535."),
              blad);
    qv::RozbierzAdresSFTP(QStringLiteral(":22"), host, port, blad);
    EXPECT_EQ(QStringLiteral("Brak nazwy serwera w adresie SFTP \":22\"."), blad);
}

// The component's answer is one string of paths separated by "|". What follows the last "/" of
// each path is kept, in the given order: "in/a.xml|in/b.xml" gives a.xml and b.xml. Empty pieces
// vanish, whether they come from "in/", from a doubled "|" or from one at the end.
TEST(DostepSFTPLista, NazwyZOdpowiedziKomponentu)
{
    const struct {
        const char* odpowiedz;
        QStringList nazwy;
    } przypadki[] = {
        {"in/a.xml|in/b.xml", {"a.xml", "b.xml"}},
        {"", {}},
        {"a.xml", {"a.xml"}},
        {"/srv/ftp/in/zażółć.XML", {"zażółć.XML"}},
        {"in/a b.xml|in/c.xml", {"a b.xml", "c.xml"}},
        // A folder's own entries are no files; a "\" stays in the name (the
        // engine refuses such a name, and says so).
        {"in/|in/.|in/..|in/ok.xml", {"ok.xml"}},
        {"in/a\\..\\..\\b.xml|in/x.xml", {"a\\..\\..\\b.xml", "x.xml"}},
        {"in/a.xml||in/b.xml|", {"a.xml", "b.xml"}},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.odpowiedz);
        EXPECT_EQ(p.nazwy, qv::NazwyZListySFTP(QString::fromUtf8(p.odpowiedz)));
    }
}

class DostepSFTP : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The wrapper is set up for each test and released in TearDown. The sessions are local to
        // the test bodies, so they are gone before that release.
        InicjujNetWrapper();
        // The previous path is remembered because the default log is shared by the whole program;
        // without restoring it, later tests would write to a folder that no longer exists.
        FPoprzedniLog = GetDomyslnyPlikLogu();
        SetDomyslnyPlikLogu(FLokalny.filePath(QStringLiteral("log.txt")));
    }
    void TearDown() override
    {
        // The flush has to come while the default log still points to the temporary folder.
        // FLokalny is a member, so its folder is removed only after TearDown has returned.
        qv::FlushExceptionLog();
        SetDomyslnyPlikLogu(FPoprzedniLog);
        FinalizujNetWrapper();
    }
    QString Lokalny(const QString& nazwa) const { return FLokalny.filePath(nazwa); }

    QTemporaryDir FLokalny;
    QString FPoprzedniLog;
    // The clock must be declared before the scope that refers to it, so that it is built first and
    // destroyed last.
    ZegarPrzerw FZegar;
    qv::ScopedClock FZakresZegara{FZegar};
};

TEST_F(DostepSFTP, WymieniaPlikiPoZalogowaniuHaslem)
{
    // The macro declares the server and also konto, the account used below, which is not declared
    // anywhere else in the test.
    QV_WYMAGA_SERWERA_SSH(serwer);
    const QString folder = serwer.Folder();
    serwer.UtworzPlik(QStringLiteral("a.xml"), "stara");
    serwer.UtworzPlik(QStringLiteral("b.xml"), "b");
    serwer.UtworzPlik(QStringLiteral("c.txt"), "c");

    const auto sftp = std::make_shared<TQVSFTP>();
    QString blad = QStringLiteral("stary tekst");
    ASSERT_TRUE(sftp->OtwarcieSerweraFTP(Ustawienia(serwer, konto), blad, false)) << blad.toStdString();
    EXPECT_EQ(QString(), blad);
    sftp->ZmienKatalogNaFTP(folder);
    // The path is kept with one "/" at the end: it is added when missing, and the folder set
    // further down, which already ends in one, gets no second.
    EXPECT_EQ(folder + u'/', sftp->DajSciezke());
    qv::test::PrzejdzSesje(*sftp, folder, FLokalny.path());
    EXPECT_EQ(0u, FZegar.TotalSlept()) << "nothing was tried twice";

    // A folder that is not there: the listing fails with the component's text.
    TStringList nazwy;
    // Changing to a missing folder raises no error at this point; the path is taken over and the
    // failure shows only in the listing. Over FTP the change itself fails, after three tries.
    sftp->ZmienKatalogNaFTP(folder + QStringLiteral("/brak/"));
    EXPECT_EQ(folder + QStringLiteral("/brak/"), sftp->DajSciezke());
    try {
        sftp->DajListePlikowFTP(nazwy, QStringLiteral("*.xml"), true);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_FALSE(e.Message().isEmpty());
    }
    EXPECT_EQ(0u, FZegar.TotalSlept()) << "a listing is not repeated";
}

TEST_F(DostepSFTP, NieWysylaDowiazanIKolejekFIFOINiePiszePrzezDowiazanie)
{
    QV_WYMAGA_SERWERA_SSH(serwer);
    const auto sftp = std::make_shared<TQVSFTP>();
    QString blad;
    ASSERT_TRUE(sftp->OtwarcieSerweraFTP(Ustawienia(serwer, konto), blad, false)) << blad.toStdString();
    sftp->ZmienKatalogNaFTP(serwer.Folder());
    qv::test::OdrzucaPodstawionePliki(*sftp, serwer.Folder(), FLokalny.path());
}

TEST_F(DostepSFTP, LogujeSieKluczemPrywatnymWFolderzePoZalogowaniu)
{
    QV_WYMAGA_SERWERA_SSH(serwer);
    serwer.UtworzPlik(QStringLiteral("x.xml"), "x");
    qv::TUstawieniaPolaczenia u = Ustawienia(serwer, konto);
    // The password is wrong on purpose: only the private key can make this login succeed, so a
    // layer that ignored the key would fail the test.
    u.HasloBazy = QStringLiteral("nie to hasło");
    u.CzyKluczPrywatny = true;
    u.KluczPrywatny = serwer.KluczPrywatny();
    u.HasloKluczPrywatny = QString::fromLatin1(SerwerSSH::HasloKlucza);
    for (const bool test : {true, false}) {
        const auto sftp = std::make_shared<TQVSFTP>();
        QString blad;
        ASSERT_TRUE(sftp->OtwarcieSerweraFTP(u, blad, test)) << blad.toStdString();
        EXPECT_EQ(QString(), sftp->DajSciezke());
        if (test) continue;
        // An empty folder name keeps the folder after login.
        sftp->ZmienKatalogNaFTP(QString());
        // An empty name must stay empty. If the "/" were added here too, the path would point to
        // the server's root and not to the folder after login.
        EXPECT_EQ(QString(), sftp->DajSciezke());
        TStringList nazwy;
        // The mask fits no file, so this shows that an empty result is an ordinary answer, with
        // neither an exception nor a retry.
        sftp->DajListePlikowFTP(nazwy, QStringLiteral("*.nic-takiego"), true);
        EXPECT_EQ(0, nazwy.Count());
    }
    EXPECT_EQ(0u, FZegar.TotalSlept());
}

TEST_F(DostepSFTP, ProxyTylkoGdyWlaczony)
{
    QV_WYMAGA_SERWERA_SSH(serwer);
    // One proxy serves both passes, so its count of tunnels can tell them apart at the end.
    qv::test::ProxyTestowy proxy("pan", "tajne");
    for (const bool uzyj : {true, false}) {
        SCOPED_TRACE(uzyj);
        qv::TUstawieniaPolaczenia u = Ustawienia(serwer, konto);
        // The proxy's data are complete in both passes and only this switch differs. With false
        // the opening must succeed without touching the proxy.
        u.UzyjProxy = uzyj;
        u.Proxy.Typ = 2;  // SOCKS5 with a user and password
        u.Proxy.Adres = QStringLiteral("127.0.0.1");
        u.Proxy.Port = uint16_t(proxy.Port());
        u.Proxy.Uzytkownik = QStringLiteral("pan");
        u.Proxy.Haslo = QStringLiteral("tajne");
        const auto sftp = std::make_shared<TQVSFTP>();
        QString blad;
        ASSERT_TRUE(sftp->OtwarcieSerweraFTP(u, blad, true)) << blad.toStdString();
    }
    // Both openings succeeded, yet only one tunnel was made: the one from the pass with the proxy
    // switched on.
    EXPECT_EQ(1, proxy.Tunele());
    EXPECT_EQ("127.0.0.1:" + std::to_string(serwer.Port()), proxy.OstatniCel());
}

TEST_F(DostepSFTP, ObcyOdciskSerweraOdrzucony)
{
    QV_WYMAGA_SERWERA_SSH(serwer);
    serwer.UtworzPlik(QStringLiteral("a.xml"), "a");
    qv::TUstawieniaPolaczenia u = Ustawienia(serwer, konto);
    // A SHA-256 hash has 32 bytes, which is 256 bits, and base64 without padding needs 43
    // characters for them (43 x 6 = 258). The fingerprint therefore has the proper form and is
    // refused because it differs from the server's.
    u.SshRsa = QStringLiteral("SHA256:") + QString(43, u'A');
    const struct {
        bool test;
        uint64_t przerwy;
    } przypadki[] = {{true, 0}, {false, 4000}};
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.test ? "test" : "session");
        const uint64_t przed = FZegar.TotalSlept();
        const auto sftp = std::make_shared<TQVSFTP>();
        QString blad;
        EXPECT_FALSE(sftp->OtwarcieSerweraFTP(u, blad, p.test));
        EXPECT_TRUE(blad.contains(serwer.OdciskSha256())) << "the server's own key is shown: " << blad.toStdString();
        EXPECT_EQ(p.przerwy, FZegar.TotalSlept() - przed);
        // Without the test flag the log line gets the call stack after the message.
        EXPECT_EQ(!p.test, blad.contains(u'\r')) << blad.toStdString();
    }
    // The refusal must come before any file is exchanged: the server's folder still holds just
    // a.xml. The local folder is searched for "xml" only, as the log file may lie there too.
    EXPECT_EQ(QStringList{"a.xml"}, QDir(serwer.Folder()).entryList(QDir::Files | QDir::Hidden));
    EXPECT_TRUE(QDir(FLokalny.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("xml")).isEmpty());
}

// The sums run on as in the FTP test, but the steps differ: a deletion that fails counts as an
// error here and costs 4000, taking the total from 8000 to 12000, and the failed upload takes it
// to 16000.
TEST_F(DostepSFTP, PonawiaOperacjeTrzyRazyCoDwieSekundy)
{
    QV_WYMAGA_SERWERA_SSH(serwer);
    const QString folder = serwer.Folder();
    const auto sftp = std::make_shared<TQVSFTP>();
    QString blad;
    ASSERT_TRUE(sftp->OtwarcieSerweraFTP(Ustawienia(serwer, konto), blad, false)) << blad.toStdString();
    sftp->ZmienKatalogNaFTP(folder);

    // A file that is not there: three tries, two pauses, the component's text.
    try {
        sftp->PobierzZFTP(QStringLiteral("brak.xml"), Lokalny(QStringLiteral("brak.xml")), ftASCII);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("brak.xml"))) << e.Message().toStdString();
    }
    EXPECT_EQ(4000u, FZegar.TotalSlept());
    EXPECT_FALSE(QFile::exists(Lokalny(QStringLiteral("brak.xml"))));

    // A file that turns up during the second pause arrives on the third try.
    FZegar.PoPrzerwie = [&](int n) {
        // Pauses 1 and 2 belong to brak.xml, so 4 is the second pause of this download and the
        // file is there in time for the third try.
        if (n == 4) serwer.UtworzPlik(QStringLiteral("pozny.xml"), "pozny");
    };
    sftp->PobierzZFTP(QStringLiteral("pozny.xml"), Lokalny(QStringLiteral("pozny.xml")), ftASCII);
    EXPECT_EQ("pozny", ReadFile(Lokalny(QStringLiteral("pozny.xml"))));
    EXPECT_EQ(8000u, FZegar.TotalSlept());

    // Renaming onto a name that is not there is a plain rename.
    sftp->ZmienNazweNaFTP(QStringLiteral("pozny.xml"), QStringLiteral("r.xml"));
    EXPECT_EQ("pozny", ReadFile(folder + QStringLiteral("/r.xml")));
    EXPECT_EQ(8000u, FZegar.TotalSlept());

    // Over SFTP a file that is gone cannot be deleted.
    sftp->UsunPlikNaFTP(QStringLiteral("r.xml"));
    EXPECT_THROW(sftp->UsunPlikNaFTP(QStringLiteral("r.xml")), Exception);
    EXPECT_EQ(12000u, FZegar.TotalSlept());

    // An upload of a local file that is not there fails on every try.
    EXPECT_THROW(sftp->WyslijNaFTP(Lokalny(QStringLiteral("nie-ma.xml")), QStringLiteral("n.xml"), ftASCII), Exception);
    EXPECT_EQ(16000u, FZegar.TotalSlept());
    // The local file is missing, so the failed tries must not leave an empty n.xml behind on the
    // server.
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/n.xml")));

    ASSERT_TRUE(QDir().mkpath(Lokalny(QStringLiteral("folder"))));
    // The rename above has taken the name pozny.xml away from the server, so the callback can make
    // the file appear again during the helper's pauses.
    qv::test::PonawiaPobieranieDoFolderu(
        *sftp, FZegar, [&] { serwer.UtworzPlik(QStringLiteral("pozny.xml"), qv::test::KTresc); },
        Lokalny(QStringLiteral("folder")));
}

TEST_F(DostepSFTP, OtwarcieOdmawiaBezLaczeniaSie)
{
    QV_WYMAGA_SERWERA_SSH(serwer);
    const struct {
        const char* co;
        const char* adres;  // nullptr: the server's own
        bool offline;
        const char* tekst;
    } przypadki[] = {
        {"no host", ":%1", false, "Brak nazwy serwera w adresie SFTP"},
        {"port not a number", "127.0.0.1:dwadzieścia", false, "Nieprawidłowy port w adresie serwera SFTP"},
        {"offline", nullptr, true, "włączony tryb offline"},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.co);
        for (const bool test : {true, false}) {
            qv::test::ZakresOffline offline(p.offline);
            qv::TUstawieniaPolaczenia u = Ustawienia(serwer, konto);
            // The "%1" in the first address is replaced by the server's port. The second has no
            // such place and stays as written, and a null address keeps the one from Ustawienia.
            if (p.adres) u.AdresBazy = QString::fromUtf8(p.adres).arg(serwer.Port());
            const auto sftp = std::make_shared<TQVSFTP>();
            QString blad;
            EXPECT_FALSE(sftp->OtwarcieSerweraFTP(u, blad, test));
            EXPECT_TRUE(blad.startsWith(QString::fromUtf8(p.tekst))) << blad.toStdString();
            // The offline question is asked exactly once in all rows, also where the address is
            // refused and where test is false, so none of these refusals is retried.
            EXPECT_EQ(1, offline.Pytania);
            EXPECT_TRUE(offline.Komunikat);
        }
    }
    // The sum covers all six openings. Trying again could not mend a wrong address or the offline
    // mode, so even the three without the test flag must not pause.
    EXPECT_EQ(0u, FZegar.TotalSlept());

    // Nothing listens: in test mode one try, no pause.
    qv::TUstawieniaPolaczenia u = Ustawienia(serwer, konto);
    u.AdresBazy = QStringLiteral("127.0.0.1:%1").arg(qv::test::FreeLocalPort());
    const auto sftp = std::make_shared<TQVSFTP>();
    QString blad;
    EXPECT_FALSE(sftp->OtwarcieSerweraFTP(u, blad, true));
    // Only the presence of a text is checked, since its wording comes from the connection failure
    // and not from one of the fixed messages tested above.
    EXPECT_FALSE(blad.isEmpty());
    EXPECT_EQ(0u, FZegar.TotalSlept());
}

}  // namespace
