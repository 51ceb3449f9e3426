// The FTP access layer against a real vsftpd on 127.0.0.1 (plain, explicit
// and implicit TLS), and against the scripted server for the answers vsftpd
// will not give on demand (450 and 550 to a listing, an FTP proxy). Pauses
// between tries run on the fake clock.
#include "DostepTestSupport.h"
#include "FunkcjeFTP.h"
#include "QVFunIO.h"
#include "ScriptedDataServer.h"
#include "ScriptedFtpServer.h"
#include "TestServers.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using qv::test::FtpTls;
using qv::test::KTresc;
using qv::test::Nazwy;
using qv::test::ReadFile;
using qv::test::VsftpdConfig;
using qv::test::VsftpdServer;
using qv::test::WriteFile;
using qv::test::ZegarPrzerw;

// The label only feeds SCOPED_TRACE, so that a failure inside a loop over the modes says which one
// was running. Every value other than None and Explicit is called implicit.
const char* Nazwa(FtpTls tls)
{
    return tls == FtpTls::None ? "plain" : tls == FtpTls::Explicit ? "explicit TLS" : "implicit TLS";
}

// The authority's certificate comes from a set that the tests share. Without that set the path is
// empty, and Ustawienia passes the empty path on without failing.
QString PlikCATestow()
{
    const qv::test::TestCertificates* certs = qv::test::TestCertificatesOnce();
    return certs ? certs->caCert : QString();
}

// The three modes are spread over two flags: None gives UzyjSSL false and SSLExplicit false,
// Explicit gives true and true, Implicit gives true and false. The authority file is filled in for
// plain connections as well. A port of 0 is passed through as it is, which PortTylkoZRodzajuTLS
// uses to see the layer's own choice.
qv::TUstawieniaPolaczenia Ustawienia(uint16_t port, const qv::test::TestAccount& konto, FtpTls tls = FtpTls::None)
{
    qv::TUstawieniaPolaczenia u;
    u.AdresBazy = QStringLiteral("127.0.0.1");
    u.Port = port;
    u.LoginBazy = konto.user;
    u.HasloBazy = konto.password;
    u.UzyjSSL = tls != FtpTls::None;
    u.SSLExplicit = tls == FtpTls::Explicit;
    u.PlikCA = PlikCATestow();
    return u;
}

// A file of the server's folder, owned by the test account as an upload
// would leave it.
void PlikNaSerwerze(const QString& sciezka, const QByteArray& tresc, const qv::test::TestAccount& konto)
{
    WriteFile(sciezka, tresc);
    // Changing the owner needs a process with the right to do so, normally root. ASSERT_EQ returns
    // from this helper only: the test is marked as failed, but the caller's next lines still run.
    ASSERT_EQ(0, ::chown(QFile::encodeName(sciezka).constData(), konto.uid, konto.gid));
}

// FZegar must stay declared before FZakresZegara. The scope object is built from a reference to
// the clock, and members are built in order of declaration and destroyed in reverse, so the clock
// exists for as long as the scope does.
class DostepFTP : public qv::test::TempDirTest {
protected:
    ZegarPrzerw FZegar;
    qv::ScopedClock FZakresZegara{FZegar};
};

// The rows on both sides of the valid range matter as much as the nine types: -1, 0, 10 and 32767
// must all fall back to no proxy instead of being cast to an enum value.
TEST(DostepFTPRodzajProxy, TypyOdJednegoDoDziewieciuWybierajaLogowaniePrzezProxy)
{
    const std::pair<int, TIdFtpProxyType> przypadki[] = {
        {-1, fpcmNone},        {0, fpcmNone},
        {1, fpcmUserSite},     {2, fpcmSite},
        {3, fpcmOpen},         {4, fpcmUserPass},
        {5, fpcmTransparent},  {6, fpcmUserHostFireWallID},
        {7, fpcmNovellBorder}, {8, fpcmHttpProxyWithFtp},
        {9, fpcmCustomProxy},  {10, fpcmNone},
        {32767, fpcmNone},
    };
    for (const auto& [typ, rodzaj] : przypadki) EXPECT_EQ(rodzaj, qv::RodzajProxyFTP(typ)) << typ;
}

TEST_F(DostepFTP, PrzesylaPlikiBajtPoBajcieWKazdymTrybie)
{
    QV_REQUIRE_TEST_ACCOUNT(konto);
    // Each mode gets its own server and its own files, so nothing that one pass uploads, renames
    // or deletes can influence the next.
    for (const FtpTls tls : {FtpTls::None, FtpTls::Explicit, FtpTls::Implicit}) {
        SCOPED_TRACE(Nazwa(tls));
        // Protected servers refuse plain logins and data connections.
        QV_START_VSFTPD(serwer, konto, (VsftpdConfig{tls, tls != FtpTls::None, {}}));
        const QString katalog = serwer.Root() + QStringLiteral("/in");
        ASSERT_TRUE(QDir().mkpath(katalog));
        ASSERT_EQ(0, ::chown(QFile::encodeName(katalog).constData(), konto.uid, konto.gid));
        PlikNaSerwerze(katalog + QStringLiteral("/a.xml"), "stara", konto);
        PlikNaSerwerze(katalog + QStringLiteral("/b.xml"), "b", konto);
        PlikNaSerwerze(katalog + QStringLiteral("/c.txt"), "c", konto);

        const auto ftp = std::make_shared<TQVFTP>();
        // The text is filled in beforehand so that the check for an empty string proves that a
        // successful opening clears it. With an empty start value the check would pass even if
        // nothing were written.
        QString blad = QStringLiteral("stary tekst");
        // The last argument is the test flag. With false the session stays open for the steps
        // below; with true the layer would close it again after a successful login.
        ASSERT_TRUE(ftp->OtwarcieSerweraFTP(Ustawienia(serwer.Port(), konto, tls), blad, false)) << blad.toStdString();
        EXPECT_EQ(QString(), blad);
        EXPECT_EQ(tls != FtpTls::None, ftp->GetUsingSFTP());
        if (tls != FtpTls::None) {
            // The version is compared as an exact string, so a connection that settled on TLS 1.3
            // would fail this line too.
            EXPECT_EQ(QStringLiteral("TLSv1.2"), ftp->DajObslugeTLS()->TLSVersion());
        }
        ftp->ZmienKatalogNaFTP(QStringLiteral("in"));
        // The same walk is run by the SFTP tests over the same three files, a.xml, b.xml and
        // c.txt, so a change to those names or contents has to be made in both places.
        qv::test::PrzejdzSesje(*ftp, katalog, FDir.path());
        EXPECT_EQ(0u, FZegar.TotalSlept()) << "nothing was tried twice";

        // The data connections were protected as well.
        EXPECT_EQ(tls != FtpTls::None, serwer.Log().contains(QStringLiteral("\"PROT P\"")));
        EXPECT_TRUE(serwer.Log().contains(QStringLiteral("\"TYPE A\"")));
    }
}

// An unset TrybPasywny must act like true: value_or(true) gives the expected GetPassive, and the
// server's log shows which command was really sent. Only an explicit false leads to PORT.
TEST_F(DostepFTP, TrybPasywnyBezWartosciAAktywnyOglaszaAdresZewnetrzny)
{
    QV_REQUIRE_TEST_ACCOUNT(konto);
    const struct {
        std::optional<bool> pasywny;
        // The PORT text stops after the fourth comma because the two numbers that follow encode
        // the port, which differs from run to run.
        const char* polecenie;
    } przypadki[] = {{std::nullopt, "\"PASV\""}, {true, "\"PASV\""}, {false, "\"PORT 127,0,0,1,"}};
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.polecenie);
        QV_START_VSFTPD(serwer, konto, VsftpdConfig{});
        PlikNaSerwerze(serwer.Root() + QStringLiteral("/x.xml"), "x", konto);
        qv::TUstawieniaPolaczenia u = Ustawienia(serwer.Port(), konto);
        u.TrybPasywny = p.pasywny;
        // In active mode this address is announced to the server, which then connects back to it,
        // so it has to be one that the server can reach. The passive rows set it as well, and it
        // must not change their command.
        u.ZewnetrznyAdresIP = QStringLiteral("127.0.0.1");
        const auto ftp = std::make_shared<TQVFTP>();
        QString blad;
        ASSERT_TRUE(ftp->OtwarcieSerweraFTP(u, blad, false)) << blad.toStdString();
        EXPECT_EQ(p.pasywny.value_or(true), ftp->GetPassive());
        TStringList nazwy;
        ftp->DajListePlikowFTP(nazwy, QStringLiteral("*"), true);
        EXPECT_EQ(QStringList{"x.xml"}, Nazwy(nazwy));
        EXPECT_TRUE(serwer.Log().contains(QString::fromLatin1(p.polecenie))) << serwer.Log().toStdString();
    }
}

// Only 450 and 550 count as an empty listing. 530 and 451 must still reach the caller as
// exceptions with their code, since swallowing them would make a failed listing look like an empty
// folder.
TEST_F(DostepFTP, Odpowiedzi450I550NaListeZnaczaBrakPlikow)
{
    QV_REQUIRE_TEST_ACCOUNT(konto);
    const struct {
        bool pasywny;
        const char* odpowiedz;
        int blad;  // 0: no names and no exception
    } przypadki[] = {
        {true, "450 No files found", 0}, {true, "550 No such file", 0},    {false, "450 No files found", 0},
        {false, "550 No such file", 0},  {true, "530 Not logged in", 530}, {false, "451 Local error", 451},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(std::string(p.pasywny ? "passive " : "active ") + p.odpowiedz);
        const QByteArray odpowiedz = p.odpowiedz;
        auto serwer = DataServer({{"NLST", [odpowiedz](ScriptedSession& s, ScriptedData& d, const QByteArray&) {
                                       // The listener is closed and one final reply is sent, with
                                       // no 150 before it and no data. The client therefore has to
                                       // settle the listing from the reply alone, in passive as
                                       // well as in active mode.
                                       d.CloseListener();
                                       s.Send(odpowiedz);
                                   }}});
        qv::TUstawieniaPolaczenia u = Ustawienia(serwer->Port(), konto);
        u.TrybPasywny = p.pasywny;
        u.ZewnetrznyAdresIP = QStringLiteral("127.0.0.1");
        {
            // The session lives only in this block. Its release at the closing brace makes it send
            // the QUIT that is checked below, and this has to happen before the server is joined.
            const auto ftp = std::make_shared<TQVFTP>();
            QString blad;
            ASSERT_TRUE(ftp->OtwarcieSerweraFTP(u, blad, false)) << blad.toStdString();
            TStringList nazwy;
            // The name stands for the result of an earlier mask. The listing below is called with
            // false as its last argument and must leave that name in place, even when the server
            // reports no files.
            nazwy.Add(QStringLiteral("z poprzedniej maski"));
            try {
                ftp->DajListePlikowFTP(nazwy, QStringLiteral("*.xml"), false);
                // Both paths are checked. A row with 0 that throws compares 0 with the reply code
                // in the handler and fails; a row with 530 or 451 that does not throw fails on
                // this line.
                EXPECT_EQ(0, p.blad);
                EXPECT_EQ(QStringList{"z poprzedniej maski"}, Nazwy(nazwy));
            } catch (const EIdReplyRFCError& e) {
                EXPECT_EQ(p.blad, e.ErrorCode());
            }
        }
        serwer->Join();
        EXPECT_EQ(1, serwer->Commands().count("NLST *.xml")) << "a listing is not repeated";
        EXPECT_TRUE(serwer->Received("QUIT")) << "releasing the session leaves the server";
    }
}

// The server may ignore the mask: only names it matches are given, whatever
// else they are (the engine refuses names that cannot be local file names,
// and says so).
TEST_F(DostepFTP, ListaDajeTylkoNazwyPasujaceDoMaski)
{
    QV_REQUIRE_TEST_ACCOUNT(konto);
    // The handler plays a complete transfer: a preliminary 150, the names over the data
    // connection, then 226. The names go out unfiltered, whatever mask came with NLST, so the
    // filtering seen below is the client's work.
    auto serwer = DataServer({{"NLST", [](ScriptedSession& s, ScriptedData& d, const QByteArray&) {
                                   s.Send("150 Here it comes");
                                   d.Send(
                                       "a.xml\r\n../../etc/passwd\r\n.\r\n..\r\nin/b.xml\r\nc\\d.xml\r\n\r\n"
                                       "e.xml\r\nf.txt\r\nG.XML\r\n");
                                   s.Send("226 Done");
                               }}});
    const auto ftp = std::make_shared<TQVFTP>();
    QString blad;
    ASSERT_TRUE(ftp->OtwarcieSerweraFTP(Ustawienia(serwer->Port(), konto), blad, false)) << blad.toStdString();
    TStringList nazwy;
    ftp->DajListePlikowFTP(nazwy, QStringLiteral("*.xml"), true);
    // The mask is applied without regard to case, so G.XML stays, and its star also covers "/" and
    // "\", so in/b.xml and c\d.xml stay whole. The path ending in passwd, the two dot entries, the
    // empty line and f.txt do not end in .xml and are dropped. The server's order is kept.
    EXPECT_EQ((QStringList{"a.xml", "in/b.xml", "c\\d.xml", "e.xml", "G.XML"}), Nazwy(nazwy));
}

TEST_F(DostepFTP, NieWysylaDowiazanIKolejekFIFOINiePiszePrzezDowiazanie)
{
    QV_REQUIRE_TEST_ACCOUNT(konto);
    QV_START_VSFTPD(serwer, konto, VsftpdConfig{});
    const QString katalog = serwer.Root() + QStringLiteral("/in");
    ASSERT_TRUE(QDir().mkpath(katalog));
    ASSERT_EQ(0, ::chown(QFile::encodeName(katalog).constData(), konto.uid, konto.gid));
    const auto ftp = std::make_shared<TQVFTP>();
    QString blad;
    ASSERT_TRUE(ftp->OtwarcieSerweraFTP(Ustawienia(serwer.Port(), konto), blad, false)) << blad.toStdString();
    ftp->ZmienKatalogNaFTP(QStringLiteral("in"));
    // The checks are shared with the SFTP tests. They work on the server's folder directly and on
    // the local temporary folder, so the session must already be in the matching remote folder.
    qv::test::OdrzucaPodstawionePliki(*ftp, katalog, FDir.path());
    // isSymLink looks at the entry itself and not at its target. Had the download put an ordinary
    // file in place of the link, the name would still exist but this would be false.
    EXPECT_TRUE(QFileInfo(FDir.filePath(QStringLiteral("cel.xml"))).isSymLink()) << "the name was refused";
}

// The clock's total is never reset, so each check compares a running sum. An operation that fails
// for good adds two pauses of 2000 ms: 0 to 4000 for brak.xml, 8000 after pozny.xml, 12000 after
// the missing folder, 16000 after the upload. A step inserted in the middle shifts all later sums.
TEST_F(DostepFTP, PonawiaOperacjeTrzyRazyCoDwieSekundy)
{
    QV_REQUIRE_TEST_ACCOUNT(konto);
    QV_START_VSFTPD(serwer, konto, VsftpdConfig{});
    const auto ftp = std::make_shared<TQVFTP>();
    QString blad;
    ASSERT_TRUE(ftp->OtwarcieSerweraFTP(Ustawienia(serwer.Port(), konto), blad, false)) << blad.toStdString();

    // A file that is not there: three tries, two pauses, the server's refusal.
    try {
        ftp->PobierzZFTP(QStringLiteral("brak.xml"), Path(QStringLiteral("brak.xml")), ftASCII);
        ADD_FAILURE() << "no exception";
    } catch (const EIdReplyRFCError& e) {
        EXPECT_EQ(550, e.ErrorCode());
    }
    EXPECT_EQ(4000u, FZegar.TotalSlept());
    // The log proves that the file was really asked for three times; the sum of the pauses alone
    // would not show that each try reached the server.
    EXPECT_EQ(3, serwer.Log().count(QStringLiteral("\"RETR brak.xml\"")));
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("brak.xml"))));

    // A file that turns up during the second pause arrives on the third try.
    FZegar.PoPrzerwie = [&](int n) {
        // The number of the pause counts on through the whole test. Pauses 1 and 2 were spent on
        // brak.xml, so pozny.xml gets 3 and 4, and the file created in pause 4 is there for the
        // third try. The hook stays installed, but later pauses have higher numbers and do
        // nothing.
        if (n == 4) PlikNaSerwerze(serwer.Root() + QStringLiteral("/pozny.xml"), KTresc, konto);
    };
    ftp->PobierzZFTP(QStringLiteral("pozny.xml"), Path(QStringLiteral("pozny.xml")), ftASCII);
    EXPECT_EQ(KTresc, ReadFile(Path(QStringLiteral("pozny.xml"))));
    EXPECT_EQ(8000u, FZegar.TotalSlept());

    // Deleting a file that is gone is done at once (550).
    ftp->UsunPlikNaFTP(QStringLiteral("pozny.xml"));
    ftp->UsunPlikNaFTP(QStringLiteral("pozny.xml"));
    // One command deletes the file and one gets the refusal. If the refusal were retried like
    // other errors, the count would be 4 and the clock would have moved on by 4000.
    EXPECT_EQ(2, serwer.Log().count(QStringLiteral("\"DELE pozny.xml\"")));
    EXPECT_EQ(8000u, FZegar.TotalSlept());

    // Renaming onto a name that is not there is a plain rename.
    PlikNaSerwerze(serwer.Root() + QStringLiteral("/r.tmp"), "r", konto);
    ftp->ZmienNazweNaFTP(QStringLiteral("r.tmp"), QStringLiteral("r.xml"));
    EXPECT_EQ("r", ReadFile(serwer.Root() + QStringLiteral("/r.xml")));
    EXPECT_EQ(8000u, FZegar.TotalSlept());

    // A folder that is not there: tried three times too.
    EXPECT_THROW(ftp->ZmienKatalogNaFTP(QStringLiteral("brak")), EIdReplyRFCError);
    EXPECT_EQ(3, serwer.Log().count(QStringLiteral("\"CWD brak\"")));
    EXPECT_EQ(12000u, FZegar.TotalSlept());

    // An upload of a local file that is not there fails on every try.
    EXPECT_ANY_THROW(ftp->WyslijNaFTP(Path(QStringLiteral("nie-ma.xml")), QStringLiteral("n.xml"), ftASCII));
    EXPECT_EQ(16000u, FZegar.TotalSlept());

    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("folder"))));
    // The callback can make pozny.xml turn up anew because the deletion above has removed it from
    // the server. If the file were still there, the first try would already succeed.
    qv::test::PonawiaPobieranieDoFolderu(
        *ftp, FZegar, [&] { PlikNaSerwerze(serwer.Root() + QStringLiteral("/pozny.xml"), KTresc, konto); },
        Path(QStringLiteral("folder")));
}

TEST_F(DostepFTP, OtwarcieNiedostepnegoSerweraNieZglaszaWyjatku)
{
    QV_REQUIRE_TEST_ACCOUNT(konto);
    // A refused login costs PAM's delay already; vsftpd need not add its own.
    QV_START_VSFTPD(serwer, konto, (VsftpdConfig{FtpTls::None, false, {QStringLiteral("delay_failed_login=0")}}));
    qv::TUstawieniaPolaczenia zleHaslo = Ustawienia(serwer.Port(), konto);
    zleHaslo.HasloBazy = QStringLiteral("nie to hasło");
    // The flag test decides the pauses: with it one try is made and the clock stands still,
    // without it three tries cost two pauses, 2 x 2000 = 4000.
    const struct {
        const char* co;
        qv::TUstawieniaPolaczenia ustawienia;
        bool test;
        uint64_t przerwy;
        const char* tekst;
    } przypadki[] = {
        {"nothing listens, test", Ustawienia(qv::test::FreeLocalPort(), konto), true, 0, "Connection refused"},
        {"nothing listens", Ustawienia(qv::test::FreeLocalPort(), konto), false, 4000, "Connection refused"},
        {"wrong password, test", zleHaslo, true, 0, "Login incorrect."},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.co);
        // The clock sums up over all rows, so each row is measured as a difference from its own
        // start.
        const uint64_t przed = FZegar.TotalSlept();
        const auto ftp = std::make_shared<TQVFTP>();
        QString blad;
        EXPECT_FALSE(ftp->OtwarcieSerweraFTP(p.ustawienia, blad, p.test));
        EXPECT_TRUE(blad.contains(QString::fromLatin1(p.tekst))) << blad.toStdString();
        EXPECT_EQ(p.przerwy, FZegar.TotalSlept() - przed);
        EXPECT_FALSE(ftp->Connected());
    }
    // Only the wrong-password row reaches this server, and in test mode it must log in once. The
    // count has to be taken before the successful login below, which sends a PASS of its own.
    EXPECT_EQ(1, serwer.Log().count(QStringLiteral("\"PASS <password>\"")));

    // A test that reaches the server closes the session again.
    const auto ftp = std::make_shared<TQVFTP>();
    QString blad;
    EXPECT_TRUE(ftp->OtwarcieSerweraFTP(Ustawienia(serwer.Port(), konto), blad, true)) << blad.toStdString();
    EXPECT_FALSE(ftp->Connected());
}

TEST_F(DostepFTP, CertyfikatSerweraMusiSieZweryfikowac)
{
    QV_REQUIRE_TEST_ACCOUNT(konto);
    for (const FtpTls tls : {FtpTls::Explicit, FtpTls::Implicit}) {
        SCOPED_TRACE(Nazwa(tls));
        QV_START_VSFTPD(serwer, konto, (VsftpdConfig{tls, true, {}}));
        qv::TUstawieniaPolaczenia u = Ustawienia(serwer.Port(), konto, tls);
        u.PlikCA.clear();  // the system's store alone does not know the test authority
        const QString obok = DajKatalogProgramu() + QLatin1String(qv::NazwaPlikuZaufanychCA);
        // A bundle left over here would let the first connection succeed, and QFile::copy does not
        // overwrite an existing file, so the copy further down would fail as well.
        ASSERT_FALSE(QFile::exists(obok));
        {
            const auto ftp = std::make_shared<TQVFTP>();
            QString blad;
            EXPECT_FALSE(ftp->OtwarcieSerweraFTP(u, blad, true));
            EXPECT_TRUE(blad.startsWith(QStringLiteral("SSL negotiation failed."))) << blad.toStdString();
            EXPECT_TRUE(blad.contains(QStringLiteral("certificate verify failed"))) << blad.toStdString();
        }
        // The bundle beside the program is trusted.
        ASSERT_TRUE(QFile::copy(PlikCATestow(), obok));
        {
            const auto ftp = std::make_shared<TQVFTP>();
            QString blad;
            EXPECT_TRUE(ftp->OtwarcieSerweraFTP(u, blad, true)) << blad.toStdString();
        }
        // The bundle must go before the next mode starts, as that pass expects to be refused
        // first. Left in place it would also change what later tests in this program trust.
        QFile::remove(obok);
    }
}

// A port of 0 in the settings lets the layer choose: 21 for plain and explicit TLS, which begin on
// the ordinary port, and 990 for implicit TLS. Host and port can still be read after the failed
// opening.
TEST_F(DostepFTP, PortTylkoZRodzajuTLS)
{
    QV_REQUIRE_TEST_ACCOUNT(konto);
    const struct {
        FtpTls tls;
        uint16_t port;
    } przypadki[] = {{FtpTls::None, 21}, {FtpTls::Explicit, 21}, {FtpTls::Implicit, 990}};
    for (const auto& p : przypadki) {
        SCOPED_TRACE(Nazwa(p.tls));
        // A colon in the address is no port separator for FTP: the host
        // "127.0.0.1:2121" cannot be found, so nothing is contacted.
        qv::TUstawieniaPolaczenia u = Ustawienia(0, konto, p.tls);
        u.AdresBazy = QStringLiteral("127.0.0.1:2121");
        const auto ftp = std::make_shared<TQVFTP>();
        QString blad;
        EXPECT_FALSE(ftp->OtwarcieSerweraFTP(u, blad, true));
        EXPECT_EQ(p.port, ftp->GetPort());
        EXPECT_EQ(QStringLiteral("127.0.0.1:2121"), ftp->GetHost());
    }
}

// UzyjProxy is true in every row, so only the type decides. Type 1 must go through the proxy;
// types 0 and 10 lie just outside the range and must connect directly, although a proxy is
// switched on.
TEST_F(DostepFTP, ProxyTylkoDlaRodzajowOdJednegoDoDziewieciu)
{
    QV_REQUIRE_TEST_ACCOUNT(konto);
    const struct {
        int typ;
        bool przezProxy;
    } przypadki[] = {{1, true}, {0, false}, {10, false}};
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.typ);
        ScriptedFtpServer serwer([](ScriptedSession& s, int) {
            s.Send("220 ready");
            s.Serve(PlainLoginRules());
        });
        qv::TUstawieniaPolaczenia u = Ustawienia(serwer.Port(), konto);
        u.UzyjProxy = true;
        u.Proxy.Typ = p.typ;
        u.Proxy.Adres = QStringLiteral("127.0.0.1");
        u.Proxy.Port = qv::test::FreeLocalPort();  // nothing listens: used, it would fail
        if (p.przezProxy) {
            // The server is reached through the proxy, which the scripted server plays.
            u.AdresBazy = QStringLiteral("127.0.0.2");
            u.Port = 0;
            u.Proxy.Port = serwer.Port();
        }
        {
            const auto ftp = std::make_shared<TQVFTP>();
            QString blad;
            EXPECT_TRUE(ftp->OtwarcieSerweraFTP(u, blad, true)) << blad.toStdString();
        }
        serwer.Join();
        const QByteArray user = ("USER " + konto.user + (p.przezProxy ? "@127.0.0.2" : "")).toUtf8();
        // The whole command has to match. For the direct rows this also proves that no "@host" was
        // added to the login.
        EXPECT_TRUE(serwer.Commands().contains(user)) << serwer.Commands().join('|').toStdString();
    }
}

TEST_F(DostepFTP, TrybOfflineNieLaczySieZSerwerem)
{
    QV_REQUIRE_TEST_ACCOUNT(konto);
    QV_START_VSFTPD(serwer, konto, VsftpdConfig{});
    for (const bool test : {true, false}) {
        // A new scope in every pass starts the count of questions afresh, so the value 1 below
        // holds for each opening by itself.
        qv::test::ZakresOffline offline(true);
        const auto ftp = std::make_shared<TQVFTP>();
        QString blad = QStringLiteral("stary tekst");
        EXPECT_FALSE(ftp->OtwarcieSerweraFTP(Ustawienia(serwer.Port(), konto), blad, test));
        EXPECT_EQ(QStringLiteral("włączony tryb offline"), blad);
        // One question even with test set to false shows that the offline refusal is not retried,
        // unlike a refused connection; the clock, still at 0 after the loop, confirms it.
        EXPECT_EQ(1, offline.Pytania);
        EXPECT_TRUE(offline.Komunikat);
    }
    // The fixture's own check that the port answers sends no command.
    EXPECT_FALSE(serwer.Log().contains(QStringLiteral("FTP command"))) << serwer.Log().toStdString();
    EXPECT_EQ(0u, FZegar.TotalSlept());
}

}  // namespace
