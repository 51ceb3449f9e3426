// The transfer engine against a real vsftpd on 127.0.0.1 with real folders:
// one cycle's downloads, uploads, temporary and unique names, archive, the
// log lines, the faults it must survive, and the threads. The sessions are
// the real TQVFTP, pointed at the test server's port and able to fail on
// cue; pauses between tries run on the fake clock.
#include "DostepTestSupport.h"
#include "DostepTestowyObslugiFTP.h"
#include "DziennikPlikowWTrakcie.h"
#include "ExchangeTestEnv.h"
#include "FunkcjeFTP.h"
#include "QVFunIO.h"
#include "QVFunIOLog.h"
#include "QVFunUzytkowe.h"
#include "QVFunUzytkoweTekst.h"
#include "ScriptedDataServer.h"
#include "SerwerLokalny.h"
#include "SesjaNaPorcie.h"
#include "StaleDalkom.h"
#include "TestServers.h"
#include "UniqueFd.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <poll.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using qv::test::ReadFile;
using qv::test::VsftpdConfig;
using qv::test::WriteFile;

// The files of a folder, in code order.
QStringList Pliki(const QString& katalog)
{
    QStringList pliki = QDir(katalog).entryList(QDir::Files | QDir::Hidden);
    std::sort(pliki.begin(), pliki.end());
    return pliki;
}

// Every entry of a folder, links, FIFOs and folders included, in code order.
QStringList WpisyKatalogu(const QString& katalog)
{
    QStringList wpisy = QDir(katalog).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    std::sort(wpisy.begin(), wpisy.end());
    return wpisy;
}

// A file large enough to be cut in the middle, not all one byte.
QByteArray DuzyPlik(qsizetype rozmiar, char wypelnienie)
{
    QByteArray duzy(rozmiar, wypelnienie);
    for (qsizetype i = 0; i < duzy.size(); i += 991) duzy[i] = char('a' + i % 26);
    return duzy;
}

// What the test's sessions do besides the real work.
struct Scenariusz {
    uint16_t port = 0;
    QStringList dodatkoweNazwy;                           // appended to every listing
    std::function<void(const QString&)> przedPobraniem;   // the local target
    std::function<void(const QString&)> poPobraniu;       // the local target, once the layer wrote it
    std::function<void(const QString&)> przedWyslaniem;   // the local file
    std::function<void(const QString&)> przedUsunieciem;  // the remote name
    bool bladWysylania = false;
    bool zerwaniePobierania = false;  // half the file arrives, then the error
    QStringList celePobrania;         // local targets, in order
    std::mutex lock;
};

class SesjaTestowa : public IQVFTP {
public:
    explicit SesjaTestowa(Scenariusz& s) : FS(s) {}
    bool OtwarcieSerweraFTP(const qv::TUstawieniaPolaczenia& p_OpcjeLogow, QString& p_Wyjatek, bool p_Test) override
    {
        qv::TUstawieniaPolaczenia u = p_OpcjeLogow;
        u.Port = FS.port;
        return FFtp->OtwarcieSerweraFTP(u, p_Wyjatek, p_Test);
    }
    void DajListePlikowFTP(TStringList& p_Lista, const QString& p_Maska, bool p_Czysc) override
    {
        FFtp->DajListePlikowFTP(p_Lista, p_Maska, p_Czysc);
        for (const QString& n : FS.dodatkoweNazwy) p_Lista.Add(n);
    }
    void PobierzZFTP(const QString& p_Z, const QString& p_Do, TIdFTPTransferType p_Tryb) override
    {
        {
            std::lock_guard g(FS.lock);
            FS.celePobrania << p_Do;
        }
        if (FS.przedPobraniem) FS.przedPobraniem(p_Do);
        FFtp->PobierzZFTP(p_Z, p_Do, p_Tryb);
        if (FS.poPobraniu) FS.poPobraniu(p_Do);
        if (FS.zerwaniePobierania) {
            QFile plik(p_Do);
            plik.resize(plik.size() / 2);
            throw Exception(QStringLiteral("połączenie zerwane"));
        }
    }
    void WyslijNaFTP(const QString& p_Z, const QString& p_Do, TIdFTPTransferType p_Tryb) override
    {
        if (FS.przedWyslaniem) FS.przedWyslaniem(p_Z);
        if (FS.bladWysylania) throw Exception(QStringLiteral("połączenie zerwane"));
        FFtp->WyslijNaFTP(p_Z, p_Do, p_Tryb);
    }
    void PobierzZFTP(const QString& p_Z, const qv::TPlikWFolderze& p_Do, TIdFTPTransferType p_Tryb,
                     qv::sys::UniqueFd& p_Plik) override
    {
        {
            std::lock_guard g(FS.lock);
            FS.celePobrania << p_Do.Sciezka;
        }
        if (FS.przedPobraniem) FS.przedPobraniem(p_Do.Sciezka);
        FFtp->PobierzZFTP(p_Z, p_Do, p_Tryb, p_Plik);
        if (FS.poPobraniu) FS.poPobraniu(p_Do.Sciezka);
        if (FS.zerwaniePobierania) {
            QFile plik(p_Do.Sciezka);
            plik.resize(plik.size() / 2);
            throw Exception(QStringLiteral("połączenie zerwane"));
        }
    }
    void WyslijNaFTP(int p_Plik, const QString& p_Sciezka, const QString& p_Do, TIdFTPTransferType p_Tryb) override
    {
        if (FS.przedWyslaniem) FS.przedWyslaniem(p_Sciezka);
        if (FS.bladWysylania) throw Exception(QStringLiteral("połączenie zerwane"));
        FFtp->WyslijNaFTP(p_Plik, p_Sciezka, p_Do, p_Tryb);
    }
    void ZmienKatalogNaFTP(const QString& p_K) override { FFtp->ZmienKatalogNaFTP(p_K); }
    void ZmienNazweNaFTP(const QString& p_Z, const QString& p_Do) override { FFtp->ZmienNazweNaFTP(p_Z, p_Do); }
    void UsunPlikNaFTP(const QString& p_P) override
    {
        if (FS.przedUsunieciem) FS.przedUsunieciem(p_P);
        FFtp->UsunPlikNaFTP(p_P);
    }

private:
    Scenariusz& FS;
    std::shared_ptr<TQVFTP> FFtp = std::make_shared<TQVFTP>();
};

class ObslugaFTPTest : public qv::test::DalkomTest {
protected:
    void SetUp() override
    {
        DalkomTest::SetUp();
        qv::RejestrujTypyKonfigDalkom();
        qv::UstawFabrykeSesji([this](bool) { return std::make_shared<SesjaTestowa>(FScen); });
        FOpcje = qv::Utworz<TOpcjeGlowneDalkom>();
        for (const char* k : {"pob", "wys", "arch"}) QDir().mkpath(Path(QString::fromLatin1(k)));
    }
    void TearDown() override
    {
        TObslugaFTP::ZamknijKomZFTP();
        qv::UstawFabrykeSesji(nullptr);
        DalkomTest::TearDown();
    }

    // The server's folder "in", owned by the account, holding the files.
    QString Zdalny(const qv::test::VsftpdServer& s, const qv::test::TestAccount& konto, const QStringList& pliki = {})
    {
        const QString katalog = s.Root() + QStringLiteral("/in");
        QDir().mkpath(katalog);
        EXPECT_EQ(0, ::chown(QFile::encodeName(katalog).constData(), konto.uid, konto.gid));
        for (const QString& p : pliki) {
            WriteFile(katalog + u'/' + p, "zdalny " + p.toUtf8());
            EXPECT_EQ(0, ::chown(QFile::encodeName(katalog + u'/' + p).constData(), konto.uid, konto.gid));
        }
        return katalog;
    }

    TKonfigDalkom* Konfiguracja(const QString& nazwa, const qv::test::TestAccount& konto, bool pob, bool wys)
    {
        TKonfigDalkom* k = FOpcje->GetListaKonfDalkom()->Dodaj();
        k->SetNazwaKonf(nazwa);
        k->SetCoIlePolaczZFTP(30);
        k->SetKatalogDoPobZFTP(QStringLiteral("in"));
        k->SetKatalogLokDoPob(Path(QStringLiteral("pob")));
        k->GetMaskaPlikowDoPobr()->Add(QStringLiteral("*.xml"));
        k->SetPobUruchom(pob);
        k->SetKatalogDoWysNaFTP(QStringLiteral("in"));
        k->SetKatalogLokDoWys(Path(QStringLiteral("wys")));
        k->GetMaskaPlikowDoWys()->Add(QStringLiteral("*.xml"));
        k->SetWysUruchom(wys);
        TOpcjeLogowSFTP* o = k->GetOpcjeLogowFTP();
        o->SetAdresBazy(QStringLiteral("127.0.0.1"));
        o->SetLoginBazy(konto.user);
        o->SetHasloBazy(konto.password);
        return k;
    }

    // One cycle on a thread that runs nothing: what it plans stays queued.
    void Cykl(TKonfigDalkom* k)
    {
        if (!FObsluga) FObsluga = TDostepTestowyObslugiFTP::Utworz(std::move(FOpcje));
        TDostepTestowyObslugiFTP::WymienPliki(*FObsluga, FWatek, k);
    }

    // The engine probe's cycle in a process of its own, on the test's data
    // folder; its pid.
    // p_Zabij: "step:n", the probe killed there (EngineProbe.cpp).
    pid_t Sonda(const qv::test::VsftpdServer& s, const qv::test::TestAccount& konto, const QString& lokalny,
                const char* tryb, const QByteArray& zabij = QByteArray())
    {
        return Sonda(QByteArray::number(s.Port()), konto, lokalny, tryb, zabij);
    }
    // p_Serwer: the port, or the local peer's folder.
    pid_t Sonda(const QByteArray& serwer, const qv::test::TestAccount& konto, const QString& lokalny, const char* tryb,
                const QByteArray& zabij = QByteArray())
    {
        const QByteArray argumenty[] = {QV_ENGINE_PROBE,
                                        serwer,
                                        konto.user.toLocal8Bit(),
                                        konto.password.toLocal8Bit(),
                                        QFile::encodeName(Path("dane")),
                                        QFile::encodeName(lokalny),
                                        tryb,
                                        zabij};
        std::vector<char*> argv;
        for (const QByteArray& a : argumenty) argv.push_back(const_cast<char*>(a.constData()));
        if (zabij.isEmpty()) argv.pop_back();
        argv.push_back(nullptr);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        return pid;
    }

    QStringList Wpisy()
    {
        qv::FlushExceptionLog();
        return TodaysEntries();
    }

    Scenariusz FScen;
    qv::test::ZegarPrzerw FZegar;
    qv::ScopedClock FZakresZegara{FZegar};
    qv::Wlasny<TOpcjeGlowneDalkom> FOpcje;
    std::unique_ptr<TObslugaFTP> FObsluga;
    TWatekZadan FWatek{tpNormal, QStringLiteral("test"), true};
};

#define URUCHOM_SERWER(serwer, konto)               \
    QV_REQUIRE_TEST_ACCOUNT(konto);                 \
    QV_START_VSFTPD(serwer, konto, VsftpdConfig{}); \
    FScen.port = serwer.Port()

TEST_F(ObslugaFTPTest, CyklPobieraIUsuwaWysylaIArchiwizujeZDokladnymiWpisami)
{
    URUCHOM_SERWER(serwer, konto);
    const QString zdalny = Zdalny(serwer, konto, {"a.xml", "b.xml", "c.txt"});
    WriteFile(Path("wys/d.xml"), "lokalny d");
    WriteFile(Path("wys/e.txt"), "zostaje");
    TKonfigDalkom* k = Konfiguracja("K1", konto, true, true);
    k->SetKatalogArchWys(Path("arch"));
    Cykl(k);

    EXPECT_EQ(QByteArray("zdalny a.xml"), ReadFile(Path("pob/a.xml")));
    EXPECT_EQ(QByteArray("zdalny b.xml"), ReadFile(Path("pob/b.xml")));
    EXPECT_EQ((QStringList{"a.xml", "b.xml"}), QDir(Path("pob")).entryList(QDir::Files));
    EXPECT_EQ(QByteArray("lokalny d"), ReadFile(zdalny + "/d.xml"));
    EXPECT_EQ((QStringList{"c.txt", "d.xml"}), QDir(zdalny).entryList(QDir::Files));
    EXPECT_EQ(QByteArray("lokalny d"), ReadFile(Path("arch/d.xml")));
    EXPECT_EQ(QStringList{"e.txt"}, QDir(Path("wys")).entryList(QDir::Files));

    QStringList wpisy = Wpisy();
    ASSERT_EQ(5, wpisy.size()) << wpisy.join(u'\n').toStdString();
    std::sort(wpisy.begin() + 1, wpisy.begin() + 3);  // the server's listing order
    EXPECT_EQ((QStringList{"K1: Start", "K1: Pobrano plik: a.xml", "K1: Pobrano plik: b.xml",
                           "K1: Wysłano plik: " + Path("wys/d.xml"), "K1: Koniec - Pobrano: 2 / Wysłano: 1"}),
              wpisy);
    // The next cycle is planned the interval after this one ended.
    EXPECT_TRUE(FWatek.Zaplanowano(TDostepTestowyObslugiFTP::ZadanieWymiany(FObsluga.get()),
                                   TDostepTestowyObslugiFTP::ParametrKonfiguracji(k), false));
}

TEST_F(ObslugaFTPTest, PlikPrzychodziPodNazwaTymczasowaIDostajeSwojaNaKoncu)
{
    URUCHOM_SERWER(serwer, konto);
    struct Przypadek {
        const char* rozszerzenie;
        bool unikalna;
        const char* wzor;  // the local target's name; U the unique text
    } przypadki[] = {
        {".tmp", false, "A.tmp"},
        {"", true, "U A.XML U"},
        {".tmp", true, "U A.tmp U"},
        // none configured: a unique name all the same, never a half file under A.XML
        {"", false, "U A.XML U"},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.wzor);
        const QString zdalny = Zdalny(serwer, konto, {"A.XML"});
        FScen.celePobrania.clear();
        FOpcje = qv::Utworz<TOpcjeGlowneDalkom>();
        FObsluga.reset();
        TKonfigDalkom* k = Konfiguracja("K", konto, true, false);
        k->GetMaskaPlikowDoPobr()->Clear();
        k->GetMaskaPlikowDoPobr()->Add("*.XML");
        k->SetRozszPlikuTymczPob(QString::fromLatin1(p.rozszerzenie));
        k->SetZmienNazwePlikPrzyPobieraniu(p.unikalna);
        Cykl(k);

        EXPECT_EQ(QStringList{"A.XML"}, QDir(Path("pob")).entryList(QDir::Files));
        EXPECT_EQ(QByteArray("zdalny A.XML"), ReadFile(Path("pob/A.XML")));
        EXPECT_TRUE(QDir(zdalny).entryList(QDir::Files).isEmpty());
        ASSERT_EQ(1, FScen.celePobrania.size());
        // the layer writes through the local folder opened for the part
        const QString cel = FScen.celePobrania[0].mid(FScen.celePobrania[0].lastIndexOf(u'/') + 1);
        const QString wzor = QString::fromLatin1(p.wzor);
        if (wzor.startsWith(u'U')) {
            const QString srodek = wzor.mid(2, wzor.size() - 4);
            const qsizetype u = (cel.size() - srodek.size()) / 2;
            ASSERT_GT(u, 10) << cel.toStdString();
            EXPECT_EQ(cel.left(u), cel.right(u));
            EXPECT_EQ(srodek, cel.mid(u, srodek.size()));
        } else {
            EXPECT_EQ(wzor, cel);
        }
        QFile::remove(Path("pob/A.XML"));
    }
}

TEST_F(ObslugaFTPTest, IstniejacyPlikLokalnyZatrzymujeZmianeNazwyAleBezNazwyTymczasowejJestZastepowany)
{
    URUCHOM_SERWER(serwer, konto);
    for (const bool tymczasowa : {true, false}) {
        SCOPED_TRACE(tymczasowa);
        const QString zdalny = Zdalny(serwer, konto, {"A.xml"});
        WriteFile(Path("pob/A.xml"), "starszy lokalny");
        FOpcje = qv::Utworz<TOpcjeGlowneDalkom>();
        FObsluga.reset();
        TKonfigDalkom* k = Konfiguracja("K", konto, true, false);
        if (tymczasowa) k->SetRozszPlikuTymczPob(".tmp");
        Cykl(k);
        if (tymczasowa) {
            // the new file waits under its temporary name; the server keeps its copy
            EXPECT_EQ(QByteArray("starszy lokalny"), ReadFile(Path("pob/A.xml")));
            EXPECT_EQ(QByteArray("zdalny A.xml"), ReadFile(Path("pob/A.tmp")));
            EXPECT_EQ(QStringList{"A.xml"}, QDir(zdalny).entryList(QDir::Files));
            const QStringList wpisy = Wpisy();
            EXPECT_TRUE(wpisy.join(u'\n').contains(
                "K: Błąd pobiernia plików z FTP: 127.0.0.1\rBłąd: K: Nie udało się zmienić nazwy pliku z " +
                Path("pob/A.tmp") + " na " + Path("pob/A.xml") + ": nazwa jest zajęta\r"))
                << wpisy.join(u'\n').toStdString();
            EXPECT_EQ("K: Koniec - Pobrano: 0 / Wysłano: 0", wpisy.last());
            QFile::remove(Path("pob/A.tmp"));
        } else {
            EXPECT_EQ(QByteArray("zdalny A.xml"), ReadFile(Path("pob/A.xml")));
            EXPECT_TRUE(QDir(zdalny).entryList(QDir::Files).isEmpty());
        }
    }
}

TEST_F(ObslugaFTPTest, NazwyZSerweraNieWychodzaPozaKatalogIKazdaPrzychodziRaz)
{
    URUCHOM_SERWER(serwer, konto);
    const QString zdalny = Zdalny(serwer, konto, {"a.xml"});
    FScen.dodatkoweNazwy = {"../wyjscie.xml", "a\r\nb.xml", ".."};
    TKonfigDalkom* k = Konfiguracja("K", konto, true, false);
    k->GetMaskaPlikowDoPobr()->Add("a.*");  // lists a.xml a second time
    Cykl(k);

    EXPECT_EQ(QStringList{"a.xml"}, QDir(Path("pob")).entryList(QDir::Files));
    EXPECT_FALSE(QFile::exists(Path("wyjscie.xml")));
    EXPECT_EQ(1, FScen.celePobrania.size());
    const QStringList wpisy = Wpisy();
    EXPECT_TRUE(wpisy.contains("K: Pominięto plik o niedozwolonej nazwie: ../wyjscie.xml"));
    EXPECT_TRUE(wpisy.contains("K: Pominięto plik o niedozwolonej nazwie: a??b.xml"));
    EXPECT_TRUE(wpisy.contains("K: Pominięto plik o niedozwolonej nazwie: .."));
    EXPECT_EQ("K: Koniec - Pobrano: 1 / Wysłano: 0", wpisy.last()) << wpisy.join(u'\n').toStdString();
}

TEST_F(ObslugaFTPTest, BladPobieraniaZostawiaPlikNaSerwerzeIZadnegoPolowicznegoPliku)
{
    URUCHOM_SERWER(serwer, konto);
    const QString zdalny = Zdalny(serwer, konto, {"a.xml"});
    FScen.zerwaniePobierania = true;
    TKonfigDalkom* k = Konfiguracja("K", konto, true, true);
    WriteFile(Path("wys/w.xml"), "w");
    Cykl(k);
    EXPECT_EQ((QStringList{"a.xml", "w.xml"}), Pliki(zdalny)) << "the other part still ran";
    EXPECT_EQ(QStringList(), Pliki(Path("pob"))) << "nothing half-received, under any name";
    const QStringList wpisy = Wpisy();
    EXPECT_TRUE(wpisy[1].startsWith("K: Błąd pobiernia plików z FTP: 127.0.0.1\rBłąd: połączenie zerwane\r"))
        << wpisy[1].toStdString();
    EXPECT_EQ("K: Koniec - Pobrano: 0 / Wysłano: 1", wpisy.last());
}

// A stand-in server whose transfers begin and then wait, until the session
// is abandoned, as a transfer from a server that never finishes.
class SesjaBezKonca : public TSerwerLokalny {
public:
    using TSerwerLokalny::TSerwerLokalny;
    void PobierzZFTP(const QString&, const qv::TPlikWFolderze& p_Do, TIdFTPTransferType, qv::sys::UniqueFd&) override
    {
        WriteFile(p_Do.Sciezka, "pierwsza połowa");
        Czekaj();
    }
    void WyslijNaFTP(int, const QString&, const QString&, TIdFTPTransferType) override { Czekaj(); }
    void Przerwij() override
    {
        std::lock_guard g(FBlokada);
        FPrzerwana = true;
        FSygnal.notify_all();
    }
    // Waits until a transfer has begun; false after 20 s.
    bool CzekajNaTransfer()
    {
        std::unique_lock g(FBlokada);
        return FSygnal.wait_for(g, std::chrono::seconds(20), [this] { return FWTrakcie; });
    }
    // Waits a moment for the abandonment; true once it came.
    bool Przerwana()
    {
        std::unique_lock g(FBlokada);
        return FSygnal.wait_for(g, std::chrono::milliseconds(10), [this] { return FPrzerwana; });
    }

private:
    void Czekaj()
    {
        std::unique_lock g(FBlokada);
        FWTrakcie = true;
        FSygnal.notify_all();
        FSygnal.wait(g, [this] { return FPrzerwana; });
        throw qv::EPrzerwanieSesji(qv::TekstPrzerwaniaSesji);
    }
    std::mutex FBlokada;
    std::condition_variable FSygnal;
    bool FWTrakcie = false;
    bool FPrzerwana = false;
};

// A stop whose time is up abandons the session in hand: the part ends with
// one line, no error and no call stack, saying which file waits for the next
// start and where; the file is where that start finds it (no partial file of
// a download, an upload's file under its own name again).
TEST_F(ObslugaFTPTest, PlikPorzuconyPrzezZatrzymanieToJednaLiniaBezBledu)
{
    struct Przypadek {
        const char* co;
        bool wysylka;
        QString linia;
    };
    const Przypadek przypadki[] = {
        {"a download", false,
         "K: Przerwano pobieranie pliku a.xml, bo usługa kończy pracę: plik zostaje na serwerze do następnego startu"},
        {"an upload", true,
         "K: Przerwano wysyłanie pliku " + Path("wys/a.xml") +
             ", bo usługa kończy pracę: plik zostaje w folderze do następnego startu"},
    };
    qv::UstawCzasDokonczeniaPliku(500);
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.co);
        QDir(Path("log")).removeRecursively();
        QDir().mkpath(Path("log"));
        QDir().mkpath(Path("serwer"));
        WriteFile(Path("serwer/a.xml"), "zdalny");
        if (p.wysylka) WriteFile(Path("wys/a.xml"), "lokalny");
        auto sesja = std::make_shared<SesjaBezKonca>(Path("serwer"));
        qv::UstawFabrykeSesji([sesja](bool) { return sesja; });
        auto opcje = qv::Utworz<TOpcjeGlowneDalkom>();
        TKonfigDalkom* k = opcje->GetListaKonfDalkom()->Dodaj();
        k->SetNazwaKonf("K");
        k->SetCoIlePolaczZFTP(60);
        k->SetKatalogLokDoPob(Path("pob"));
        k->GetMaskaPlikowDoPobr()->Add("*.xml");
        k->SetPobUruchom(!p.wysylka);
        k->SetKatalogLokDoWys(Path("wys"));
        k->SetRozszPlikuTymczWys(".part");
        k->GetMaskaPlikowDoWys()->Add("*.xml");
        k->SetWysUruchom(p.wysylka);
        auto obsluga = TDostepTestowyObslugiFTP::Utworz(std::move(opcje));
        TDostepTestowyObslugiFTP::UruchomWatki(*obsluga);
        FZegar.Advance(1000);
        ASSERT_TRUE(sesja->CzekajNaTransfer());
        std::thread zatrzymanie([&] { obsluga.reset(); });
        // The file's time runs out on the fake clock.
        while (!sesja->Przerwana()) FZegar.Advance(100);
        zatrzymanie.join();

        const QStringList wpisy = Wpisy();
        EXPECT_EQ(1, wpisy.count(p.linia)) << wpisy.join(u'\n').toStdString();
        for (const QString& w : wpisy) EXPECT_FALSE(w.contains("Błąd")) << w.toStdString();
        EXPECT_EQ("K: Koniec - Pobrano: 0 / Wysłano: 0", wpisy.last());
        EXPECT_EQ(QStringList(), Pliki(Path("pob"))) << "no partial file";
        EXPECT_EQ(p.wysylka ? QStringList{"a.xml"} : QStringList(), Pliki(Path("wys")));
        EXPECT_EQ(QStringList{"a.xml"}, Pliki(Path("serwer"))) << "the server keeps its copy";
        QFile::remove(Path("wys/a.xml"));
    }
    qv::UstawCzasDokonczeniaPliku(0);
}

// A data connection over which nothing moves for the time-out (the read
// time-out, here shortened) ends the transfer as any failure does, once and
// without a second wait for a server that stays silent: the partial file
// removed, the server's copy kept, the part's error line.
TEST_F(ObslugaFTPTest, CichePolaczenieDanychKonczyPobieranieJakKazdyBlad)
{
    for (const QByteArray& poczatek : {QByteArray(), QByteArray(1000, 'x')}) {
        SCOPED_TRACE(poczatek.isEmpty() ? "silent from the start" : "silent after 1000 bytes");
        QDir(Path("log")).removeRecursively();
        QDir().mkpath(Path("log"));
        auto serwer = DataServer({
            {"NLST",
             [](ScriptedSession& s, ScriptedData& d, const QByteArray&) {
                 s.Send("150 Here it comes");
                 d.Send("cichy.xml\r\n");
                 s.Send("226 Done");
             }},
            {"RETR",
             [poczatek](ScriptedSession& s, ScriptedData& d, const QByteArray&) {
                 s.Send("150 Opening");
                 const int fd = d.Open();
                 ScriptedData::SendAll(fd, poczatek);
                 // Then not a byte more, and no reply, until the client goes.
                 pollfd p{fd, POLLRDHUP, 0};
                 ::poll(&p, 1, 20000);
                 ::close(fd);
             }},
        });
        qv::UstawFabrykeSesji([port = serwer->Port()](bool) {
            auto sesja = std::make_shared<TQVFTPNaPorcie>(port);
            sesja->SetTransferTimeout(500);
            return sesja;
        });
        FOpcje = qv::Utworz<TOpcjeGlowneDalkom>();
        FObsluga.reset();
        TKonfigDalkom* k = FOpcje->GetListaKonfDalkom()->Dodaj();
        k->SetNazwaKonf("K");
        k->SetKatalogLokDoPob(Path("pob"));
        k->GetMaskaPlikowDoPobr()->Add("*.xml");
        k->SetPobUruchom(true);
        k->GetOpcjeLogowFTP()->SetAdresBazy("127.0.0.1");
        k->GetOpcjeLogowFTP()->SetLoginBazy("u");
        k->GetOpcjeLogowFTP()->SetHasloBazy("p");
        const auto start = std::chrono::steady_clock::now();
        Cykl(k);
        // The time-out, then at most as long again for a reply that never
        // comes: not the read time-out (30 s) on top.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        serwer->Join();
        const QStringList wpisy = Wpisy();
        ASSERT_EQ(3, wpisy.size()) << wpisy.join(u'\n').toStdString();
        EXPECT_TRUE(
            wpisy[1].startsWith("K: Błąd pobiernia plików z FTP: 127.0.0.1\rBłąd: The data connection timed "
                                "out: nothing moved for 500 ms.\r"))
            << wpisy[1].toStdString();
        EXPECT_EQ("K: Koniec - Pobrano: 0 / Wysłano: 0", wpisy.last());
        EXPECT_EQ(QStringList(), Pliki(Path("pob"))) << "nothing half-received, under any name";
        EXPECT_EQ(1, serwer->Commands().count("RETR cichy.xml")) << "a silent server is not asked again";
        EXPECT_FALSE(serwer->Received("DELE")) << "the server keeps its copy";
        EXPECT_EQ(0u, FZegar.TotalSlept());
    }
}

TEST_F(ObslugaFTPTest, WysylkaMaskaBezWzgleduNaWielkoscLiterWszystkiePlikiIArchiwumZastepowane)
{
    URUCHOM_SERWER(serwer, konto);
    const QString zdalny = Zdalny(serwer, konto);
    for (const char* n : {"a.XML", "b.xml", "C.Xml"}) WriteFile(Path("wys/") + n, QByteArray("nowy ") + n);
    WriteFile(Path("arch/b.xml"), "stary archiwalny");
    TKonfigDalkom* k = Konfiguracja("K", konto, false, true);
    k->SetKatalogArchWys(Path("arch"));
    k->SetRozszPlikuTymczWys(".tmp");
    Cykl(k);
    EXPECT_EQ((QStringList{"C.Xml", "a.XML", "b.xml"}), Pliki(zdalny));
    EXPECT_EQ((QStringList{"C.Xml", "a.XML", "b.xml"}), Pliki(Path("arch")));
    EXPECT_EQ(QByteArray("nowy b.xml"), ReadFile(Path("arch/b.xml")));
    EXPECT_TRUE(QDir(Path("wys")).entryList(QDir::Files).isEmpty());
    EXPECT_EQ("K: Koniec - Pobrano: 0 / Wysłano: 3", Wpisy().last());
}

TEST_F(ObslugaFTPTest, WysylkaPomijaPlikKtoryZniknalIBierzeTenKtoryPrzyszedlWTrakcie)
{
    URUCHOM_SERWER(serwer, konto);
    const QString zdalny = Zdalny(serwer, konto);
    WriteFile(Path("wys/a.xml"), "a");
    WriteFile(Path("wys/b.xml"), "b");
    // While the first file goes, the other one is taken away by someone
    // else and a new one arrives.
    bool pierwszy = true;
    FScen.przedWyslaniem = [&](const QString& plik) {
        if (!pierwszy) return;
        pierwszy = false;
        QFile::remove(Path(plik.endsWith("a.xml") ? "wys/b.xml" : "wys/a.xml"));
        WriteFile(Path("wys/c.xml"), "c");
    };
    TKonfigDalkom* k = Konfiguracja("K", konto, false, true);
    Cykl(k);
    EXPECT_EQ(2, Pliki(zdalny).size()) << Pliki(zdalny).join(u' ').toStdString();
    EXPECT_TRUE(Pliki(zdalny).contains("c.xml"));
    EXPECT_EQ(QStringList(), Pliki(Path("wys")));
    EXPECT_EQ("K: Koniec - Pobrano: 0 / Wysłano: 2", Wpisy().last()) << Wpisy().join(u'\n').toStdString();
}

TEST_F(ObslugaFTPTest, NieudanaWysylkaZostawiaPlikLokalnyPodJegoNazwa)
{
    URUCHOM_SERWER(serwer, konto);
    const QString zdalny = Zdalny(serwer, konto);
    WriteFile(Path("wys/a.xml"), "a");
    FScen.bladWysylania = true;
    TKonfigDalkom* k = Konfiguracja("K", konto, false, true);
    k->SetKatalogArchWys(Path("arch"));
    k->SetRozszPlikuTymczWys(".tmp");
    Cykl(k);
    EXPECT_EQ(QStringList{"a.xml"}, QDir(Path("wys")).entryList(QDir::Files));
    EXPECT_TRUE(QDir(Path("arch")).entryList(QDir::Files).isEmpty());
    const QStringList wpisy = Wpisy();
    EXPECT_TRUE(wpisy[1].startsWith("K: Błąd wysyłania plików na FTP: 127.0.0.1\rBłąd: połączenie zerwane\r"));
    EXPECT_EQ("K: Koniec - Pobrano: 0 / Wysłano: 0", wpisy.last());
}

TEST_F(ObslugaFTPTest, UslugaZabitaWTrakciePobieraniaNieZostawiaNiepelnegoPlikuPodNazwaKoncowa)
{
    QV_REQUIRE_TEST_ACCOUNT(konto);
    // Slow enough that the kill lands in the middle of the file.
    QV_START_VSFTPD(serwer, konto, (VsftpdConfig{qv::test::FtpTls::None, false, {"local_max_rate=2000000"}}));
    FScen.port = serwer.Port();
    const QString zdalny = Zdalny(serwer, konto);
    const QByteArray duzy = DuzyPlik(3 * 1024 * 1024, 'x');
    WriteFile(zdalny + "/duzy.xml", duzy);
    ASSERT_EQ(0, ::chown(QFile::encodeName(zdalny + "/duzy.xml").constData(), konto.uid, konto.gid));

    const pid_t pid = Sonda(serwer, konto, Path("pob"), "unikalne");
    ASSERT_GT(pid, 0);
    bool wTrakcie = false;
    for (int i = 0; i < 4000 && !wTrakcie; ++i) {
        for (const QFileInfo& f : QDir(Path("pob")).entryInfoList(QDir::Files | QDir::Hidden))
            wTrakcie = wTrakcie || f.size() > 0;
        if (!wTrakcie) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(wTrakcie) << "the probe never started the file";
    ASSERT_TRUE(WIFSIGNALED(status)) << "the probe ended before the kill";

    EXPECT_FALSE(QFile::exists(Path("pob/duzy.xml"))) << "no part of a file under its final name";
    EXPECT_EQ(duzy, ReadFile(zdalny + "/duzy.xml")) << "the server keeps the file";
    const QStringList pozostalosc = Pliki(Path("pob"));
    ASSERT_EQ(1, pozostalosc.size()) << "the killed run's part file, under its unique name";
    // Beside it, a file of the user's shaped like one of ours.
    const QString u = pozostalosc[0].left((pozostalosc[0].size() - 8) / 2);
    ASSERT_EQ(u + "duzy.xml" + u, pozostalosc[0]);
    WriteFile(Path("pob/") + u + "cudzy.xml" + u, "cudzy");

    // The next cycle removes the part file and completes the download.
    TKonfigDalkom* k = Konfiguracja("K", konto, true, false);
    k->SetZmienNazwePlikPrzyPobieraniu(true);
    Cykl(k);
    EXPECT_EQ(duzy, ReadFile(Path("pob/duzy.xml")));
    EXPECT_EQ(QStringList(), Pliki(zdalny));
    QStringList zostaja{u + "cudzy.xml" + u, "duzy.xml"};
    zostaja.sort();
    EXPECT_EQ(zostaja, Pliki(Path("pob")));
    EXPECT_TRUE(Wpisy().contains("K: Usunięto plik przerwanego pobierania: " + Path("pob/") + pozostalosc[0]))
        << Wpisy().join(u'\n').toStdString();
}

TEST_F(ObslugaFTPTest, SprzatanieNieRuszaPlikuWRekachInnegoWatkuAniZatrzymanegoCelowo)
{
    URUCHOM_SERWER(serwer, konto);
    const QString zdalny = Zdalny(serwer, konto, {"a.xml", "b.xml"});
    // K1 receives a.xml; K2 shares its folder and runs a whole cycle while
    // K1 holds a part of a.xml under its unique name.
    TKonfigDalkom* k1 = Konfiguracja("K1", konto, true, false);
    k1->GetMaskaPlikowDoPobr()->Clear();
    k1->GetMaskaPlikowDoPobr()->Add("a.xml");
    k1->SetZmienNazwePlikPrzyPobieraniu(true);
    TKonfigDalkom* k2 = Konfiguracja("K2", konto, true, false);
    k2->GetMaskaPlikowDoPobr()->Clear();
    k2->GetMaskaPlikowDoPobr()->Add("b.xml");
    k2->SetRozszPlikuTymczPob(".tmp");
    // b.xml cannot take its final name: its complete copy is kept on purpose
    WriteFile(Path("pob/b.xml"), "starszy lokalny");

    std::mutex m;
    std::condition_variable cv;
    bool wRekach = false, dalej = false;
    FScen.przedPobraniem = [&](const QString& cel) {
        if (!cel.contains("a.xml")) return;
        WriteFile(cel, "część");
        std::unique_lock g(m);
        wRekach = true;
        cv.notify_all();
        cv.wait(g, [&] { return dalej; });
    };
    FObsluga = TDostepTestowyObslugiFTP::Utworz(std::move(FOpcje));
    std::thread pierwszy([&] { TDostepTestowyObslugiFTP::WymienPliki(*FObsluga, FWatek, k1); });
    {
        std::unique_lock g(m);
        ASSERT_TRUE(cv.wait_for(g, std::chrono::seconds(20), [&] { return wRekach; }));
    }
    TWatekZadan drugiWatek{tpNormal, QStringLiteral("test2"), true};
    TDostepTestowyObslugiFTP::WymienPliki(*FObsluga, drugiWatek, k2);
    TDostepTestowyObslugiFTP::WymienPliki(*FObsluga, drugiWatek, k2);
    const QString czesc = FScen.celePobrania[0];
    EXPECT_EQ(QByteArray("część"), ReadFile(czesc)) << "the other thread's file in hand";
    {
        std::lock_guard g(m);
        dalej = true;
        cv.notify_all();
    }
    pierwszy.join();

    EXPECT_EQ(QByteArray("zdalny a.xml"), ReadFile(Path("pob/a.xml")));
    EXPECT_EQ(QByteArray("zdalny b.xml"), ReadFile(Path("pob/b.tmp"))) << "kept, not cleaned up";
    EXPECT_EQ((QStringList{"a.xml", "b.tmp", "b.xml"}), Pliki(Path("pob")));
    EXPECT_EQ(QStringList{"b.xml"}, Pliki(zdalny));
    EXPECT_FALSE(Wpisy().join(u'\n').contains("Usunięto")) << Wpisy().join(u'\n').toStdString();
}

// Waits (bounded) until the condition holds; false when it never did.
bool Doczekaj(const std::function<bool()>& warunek)
{
    for (int i = 0; i < 4000; ++i) {
        if (warunek()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return warunek();
}

TEST_F(ObslugaFTPTest, SerwerZabityWTrakcieWysylaniaZostawiaPlikLokalnyDoKolejnegoCyklu)
{
    QV_REQUIRE_TEST_ACCOUNT(konto);
    // Slow enough that the kill lands in the middle of the file.
    QV_START_VSFTPD(serwer, konto, (VsftpdConfig{qv::test::FtpTls::None, false, {"local_max_rate=1000000"}}));
    FScen.port = serwer.Port();
    // Two seconds on the wire: room for a loaded machine to see it begin.
    const QByteArray duzy = DuzyPlik(2 * 1024 * 1024, 'y');
    for (const char* rozszerzenie : {"", ".tmp"}) {
        SCOPED_TRACE(rozszerzenie);
        const QString zdalny = Zdalny(serwer, konto);
        WriteFile(Path("wys/duzy.xml"), duzy);
        FOpcje = qv::Utworz<TOpcjeGlowneDalkom>();
        FObsluga.reset();
        TKonfigDalkom* k = Konfiguracja("K", konto, false, true);
        k->SetKatalogArchWys(Path("arch"));
        k->SetRozszPlikuTymczWys(QString::fromLatin1(rozszerzenie));
        const QString wDrodze = zdalny + (*rozszerzenie ? "/duzy.tmp" : "/duzy.xml");

        std::thread cykl([&] { Cykl(k); });
        const bool wTrakcie = Doczekaj([&] { return QFileInfo(wDrodze).size() > 0; });
        serwer.Kill();
        cykl.join();
        ASSERT_TRUE(wTrakcie) << "the upload never started";
        ASSERT_LT(QFileInfo(wDrodze).size(), duzy.size()) << "the kill came after the file";

        EXPECT_EQ(QStringList{"duzy.xml"}, Pliki(Path("wys"))) << "in place under its own name";
        EXPECT_EQ(duzy, ReadFile(Path("wys/duzy.xml")));
        EXPECT_EQ(QStringList(), Pliki(Path("arch")));
        QStringList wpisy = Wpisy();
        EXPECT_TRUE(wpisy.join(u'\n').contains("K: Błąd wysyłania plików na FTP: 127.0.0.1\rBłąd: "))
            << wpisy.join(u'\n').toStdString();
        EXPECT_EQ("K: Koniec - Pobrano: 0 / Wysłano: 0", wpisy.last());

        // The server is back: the next cycle sends the file and archives it.
        QString why;
        ASSERT_TRUE(serwer.Restart(&why)) << why.toStdString();
        Cykl(k);
        EXPECT_EQ(QStringList{"duzy.xml"}, Pliki(zdalny));
        EXPECT_EQ(duzy, ReadFile(zdalny + "/duzy.xml"));
        EXPECT_EQ(QStringList(), Pliki(Path("wys")));
        EXPECT_EQ(duzy, ReadFile(Path("arch/duzy.xml")));
        EXPECT_EQ("K: Koniec - Pobrano: 0 / Wysłano: 1", Wpisy().last());
        QFile::remove(zdalny + "/duzy.xml");
        QFile::remove(Path("arch/duzy.xml"));
    }
}

TEST_F(ObslugaFTPTest, UslugaZabitaWTrakcieWysylaniaOddajePlikowiNazweWKolejnymCyklu)
{
    QV_REQUIRE_TEST_ACCOUNT(konto);
    // Slow enough that the kill lands in the middle of the file.
    QV_START_VSFTPD(serwer, konto, (VsftpdConfig{qv::test::FtpTls::None, false, {"local_max_rate=1000000"}}));
    FScen.port = serwer.Port();
    const QByteArray duzy = DuzyPlik(1024 * 1024, 'z');
    struct Przypadek {
        const char* opis;
        bool nazwaZajeta;  // a new file under the name before the next cycle
    };
    for (const Przypadek& p : {Przypadek{"name free", false}, Przypadek{"name taken", true}}) {
        SCOPED_TRACE(p.opis);
        const QString zdalny = Zdalny(serwer, konto);
        for (const QString& katalog : {zdalny, Path("wys"), Path("arch")})
            for (const QString& plik : Pliki(katalog)) QFile::remove(katalog + u'/' + plik);
        WriteFile(Path("wys/duzy.xml"), duzy);
        // The user's file of the temporary shape: not ours, never renamed.
        WriteFile(Path("wys/obcy.tmp"), "obcy");

        const pid_t pid = Sonda(serwer, konto, Path("wys"), "wysylka");
        ASSERT_GT(pid, 0);
        const bool wTrakcie = Doczekaj([&] { return QFileInfo(zdalny + "/duzy.tmp").size() > 0; });
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(wTrakcie) << "the probe never started the file";
        ASSERT_TRUE(WIFSIGNALED(status)) << "the probe ended before the kill";
        ASSERT_EQ((QStringList{"duzy.tmp", "obcy.tmp"}), Pliki(Path("wys"))) << "killed under the temporary name";
        if (p.nazwaZajeta) WriteFile(Path("wys/duzy.xml"), "nowszy");

        // The next cycle, its download part first: the clean-up there keeps
        // the upload's entry.
        FOpcje = qv::Utworz<TOpcjeGlowneDalkom>();
        FObsluga.reset();
        TKonfigDalkom* k = Konfiguracja("K", konto, true, true);
        k->SetKatalogArchWys(Path("arch"));
        k->SetRozszPlikuTymczWys(".tmp");
        Cykl(k);
        const QString wpisy = Wpisy().join(u'\n');
        const QString zNa = "z " + Path("wys/duzy.tmp") + " na " + Path("wys/duzy.xml");
        EXPECT_EQ("obcy", ReadFile(Path("wys/obcy.tmp")));
        if (!p.nazwaZajeta) {
            EXPECT_TRUE(wpisy.contains("K: Przywrócono nazwę pliku przerwanej wysyłki " + zNa)) << wpisy.toStdString();
            EXPECT_EQ(QStringList{"duzy.xml"}, Pliki(zdalny));
            EXPECT_EQ(duzy, ReadFile(zdalny + "/duzy.xml"));
            EXPECT_EQ(duzy, ReadFile(Path("arch/duzy.xml")));
            EXPECT_EQ(QStringList{"obcy.tmp"}, Pliki(Path("wys")));
            EXPECT_EQ("K: Koniec - Pobrano: 0 / Wysłano: 1", Wpisy().last());
        } else {
            const QString linia = "K: Nie przywrócono nazwy pliku przerwanej wysyłki " + zNa + ": nazwa jest zajęta";
            EXPECT_TRUE(wpisy.contains(linia)) << wpisy.toStdString();
            // Neither file overwritten; the new one cannot take the temporary
            // name the leftover holds, so it waits too.
            EXPECT_EQ(duzy, ReadFile(Path("wys/duzy.tmp")));
            EXPECT_EQ("nowszy", ReadFile(Path("wys/duzy.xml")));
            EXPECT_EQ(QStringList(), Pliki(Path("arch")));
            // Reported once, then the user's to sort out.
            Cykl(k);
            EXPECT_EQ(1, Wpisy().filter(linia).size());
            EXPECT_EQ((QStringList{"duzy.tmp", "duzy.xml", "obcy.tmp"}), Pliki(Path("wys")));
        }
    }
}

// A tmpfs of its own at the path for the life of the test (root only).
class Tmpfs {
public:
    Tmpfs(const QString& p_Katalog, unsigned long p_Flagi, const char* p_Opcje) : FKatalog(QFile::encodeName(p_Katalog))
    {
        QDir().mkpath(p_Katalog);
        if (::mount("tmpfs", FKatalog.constData(), "tmpfs", p_Flagi, p_Opcje) == 0)
            FZamontowany = true;
        else
            Powod = QString::fromLocal8Bit(std::strerror(errno));
    }
    ~Tmpfs()
    {
        if (FZamontowany) ::umount2(FKatalog.constData(), MNT_DETACH);
    }
    Tmpfs(const Tmpfs&) = delete;
    Tmpfs& operator=(const Tmpfs&) = delete;
    explicit operator bool() const { return FZamontowany; }
    QString Powod;

private:
    QByteArray FKatalog;
    bool FZamontowany = false;
};

TEST_F(ObslugaFTPTest, KatalogLokalnyBezZapisuLubPelnyZostawiaPlikNaSerwerze)
{
    URUCHOM_SERWER(serwer, konto);
    if (::geteuid() != 0) GTEST_SKIP() << "a read-only or full folder needs a tmpfs of its own, mounted as root";
    QByteArray duzy(256 * 1024, 'z');
    const struct {
        const char* opis;
        unsigned long flagi;
        const char* opcje;
        const char* przyczyna;  // in the error line
    } przypadki[] = {
        {"read-only", MS_RDONLY, "size=64k", "Read-only file system"},
        {"full", 0, "size=64k", "No space left on device"},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.opis);
        const QString zdalny = Zdalny(serwer, konto);
        WriteFile(zdalny + "/a.xml", duzy);
        ASSERT_EQ(0, ::chown(QFile::encodeName(zdalny + "/a.xml").constData(), konto.uid, konto.gid));
        const QString lokalny = Path(QStringLiteral("tmpfs-") + QString::fromLatin1(p.opis));
        Tmpfs tmpfs(lokalny, p.flagi, p.opcje);
        if (!tmpfs) GTEST_SKIP() << "cannot mount a tmpfs here: " << tmpfs.Powod.toStdString();
        for (const bool unikalna : {false, true}) {
            SCOPED_TRACE(unikalna);
            FOpcje = qv::Utworz<TOpcjeGlowneDalkom>();
            FObsluga.reset();
            TKonfigDalkom* k = Konfiguracja("K", konto, true, false);
            k->SetKatalogLokDoPob(lokalny);
            k->SetZmienNazwePlikPrzyPobieraniu(unikalna);
            Cykl(k);

            EXPECT_EQ(duzy, ReadFile(zdalny + "/a.xml")) << "the server keeps the file";
            EXPECT_EQ(QStringList(), Pliki(lokalny)) << "nothing under the final name, no part file left";
            const QStringList wpisy = Wpisy();
            qsizetype blad = wpisy.lastIndexOf("K: Start");
            while (blad >= 0 && blad < wpisy.size() && !wpisy[blad].startsWith("K: Błąd pobiernia plików z FTP: "))
                ++blad;
            if (blad >= wpisy.size()) blad = -1;
            ASSERT_GE(blad, 0) << wpisy.join(u'\n').toStdString();
            EXPECT_TRUE(wpisy[blad].contains(QString::fromLatin1(p.przyczyna))) << wpisy[blad].toStdString();
            EXPECT_EQ("K: Koniec - Pobrano: 0 / Wysłano: 0", wpisy.last());
        }
    }
}

TEST_F(ObslugaFTPTest, SerwerNieodpowiadaBladCzesciKoniecIKolejnyPlan)
{
    QV_REQUIRE_TEST_ACCOUNT(konto);
    FScen.port = qv::test::FreeLocalPort();
    TKonfigDalkom* k = Konfiguracja("K", konto, true, false);
    k->SetCoIlePolaczZFTP(0);
    Cykl(k);
    const QStringList wpisy = Wpisy();
    ASSERT_EQ(3, wpisy.size());
    EXPECT_TRUE(wpisy[1].startsWith("K: Błąd pobiernia plików z FTP: 127.0.0.1\rBłąd: ")) << wpisy[1].toStdString();
    EXPECT_EQ(4000u, FZegar.TotalSlept()) << "three tries to open, 2000 ms apart";
    EXPECT_TRUE(FWatek.Zaplanowano(TDostepTestowyObslugiFTP::ZadanieWymiany(FObsluga.get()),
                                   TDostepTestowyObslugiFTP::ParametrKonfiguracji(k), false));
}

TEST_F(ObslugaFTPTest, WatkiKonfiguracjiPracujaObokSiebieAZatrzymanieKonczyPlikWRece)
{
    URUCHOM_SERWER(serwer, konto);
    const QString zdalny = Zdalny(serwer, konto, {"a.xml", "b.xml"});
    // Two configurations; the second only uploads, from its own folder.
    TKonfigDalkom* k1 = Konfiguracja("K1", konto, true, false);
    k1->GetMaskaPlikowDoPobr()->Clear();
    k1->GetMaskaPlikowDoPobr()->Add("a.xml");
    k1->GetMaskaPlikowDoPobr()->Add("b.xml");
    TKonfigDalkom* k2 = Konfiguracja("K2", konto, false, true);
    QDir().mkpath(Path("wys2"));
    k2->SetKatalogLokDoWys(Path("wys2"));
    WriteFile(Path("wys2/z.xml"), "z");

    // The first download waits until the test has asked for the stop.
    std::mutex m;
    std::condition_variable cv;
    bool wPobieraniu = false, zatrzymano = false;
    FScen.przedPobraniem = [&](const QString&) {
        std::unique_lock g(m);
        wPobieraniu = true;
        cv.notify_all();
        cv.wait(g, [&] { return zatrzymano; });
    };
    auto obsluga = TDostepTestowyObslugiFTP::Utworz(std::move(FOpcje));
    TDostepTestowyObslugiFTP::UruchomWatki(*obsluga);
    FZegar.Advance(1000);
    {
        std::unique_lock g(m);
        ASSERT_TRUE(cv.wait_for(g, std::chrono::seconds(20), [&] { return wPobieraniu; }));
    }
    // The other configuration runs its own cycle meanwhile.
    for (int i = 0; i < 2000 && !Wpisy().contains("K2: Koniec - Pobrano: 0 / Wysłano: 1"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    DodajWpisDoLogu("Stop usługi");
    TWatekZadan* watek = TDostepTestowyObslugiFTP::GetWatek(*obsluga, 0);
    std::thread zwolnienie([&] { obsluga.reset(); });
    {
        // the stop is asked for before the file in hand is let go
        while (!watek->Terminated()) std::this_thread::yield();
        std::lock_guard g(m);
        zatrzymano = true;
        cv.notify_all();
    }
    zwolnienie.join();

    // One file finished and removed from the server, the other left for later.
    EXPECT_EQ(1, QDir(Path("pob")).entryList(QDir::Files).size());
    EXPECT_EQ(1, QDir(zdalny).entryList(QDir::Files).size() - (QFile::exists(zdalny + "/z.xml") ? 1 : 0));
    const QStringList wpisy = Wpisy();
    const qsizetype stop = wpisy.indexOf("Stop usługi");
    const qsizetype koniec = wpisy.indexOf("K1: Koniec - Pobrano: 1 / Wysłano: 0");
    ASSERT_GE(stop, 0) << wpisy.join(u'\n').toStdString();
    EXPECT_GT(koniec, stop) << wpisy.join(u'\n').toStdString();
    EXPECT_TRUE(wpisy.contains("K2: Koniec - Pobrano: 0 / Wysłano: 1")) << wpisy.join(u'\n').toStdString();
}

// A task that marks its run, to know that a thread has looked at its queue.
std::mutex GZnacznikBlokada;
std::condition_variable GZnacznikSygnal;
int GZnaczniki = 0;

void Znacznik(IWatekZadan&, const Variant&)
{
    std::lock_guard g(GZnacznikBlokada);
    ++GZnaczniki;
    GZnacznikSygnal.notify_all();
}

// Wakes the thread and waits until it has run a task put ahead of all.
void Przepchnij(TWatekZadan* p_Watek)
{
    std::unique_lock g(GZnacznikBlokada);
    const int przed = GZnaczniki;
    p_Watek->PlanujProc(&Znacznik, Variant(), 0);
    GZnacznikSygnal.wait(g, [&] { return GZnaczniki > przed; });
}

TEST_F(ObslugaFTPTest, PustyKatalogLokalnyNieOznaczaKorzeniaDysku)
{
    URUCHOM_SERWER(serwer, konto);
    Zdalny(serwer, konto, {"a.xml"});
    TKonfigDalkom* k = Konfiguracja("K", konto, true, true);
    k->SetKatalogLokDoPob(" ");
    k->SetKatalogLokDoWys("");
    k->GetMaskaPlikowDoWys()->Add("*");
    Cykl(k);
    const QStringList wpisy = Wpisy();
    ASSERT_EQ(4, wpisy.size()) << wpisy.join(u'\n').toStdString();
    EXPECT_TRUE(wpisy[1].startsWith(
        "K: Błąd pobiernia plików z FTP: 127.0.0.1\rBłąd: K: brak ścieżki do katalogu lokalnego\r"));
    EXPECT_TRUE(wpisy[2].startsWith(
        "K: Błąd wysyłania plików na FTP: 127.0.0.1\rBłąd: K: brak ścieżki do katalogu lokalnego\r"));
    EXPECT_EQ(QStringList{"a.xml"}, Pliki(serwer.Root() + "/in"));
}

// Other users can write to the upload folder: a link there must not send
// what it points at, a FIFO must not block the configuration, and each such
// name is logged once while it stays (again when it comes back).
TEST_F(ObslugaFTPTest, WysylaTylkoZwyklePlikiAInneZglaszaRazPokiSaWKatalogu)
{
    URUCHOM_SERWER(serwer, konto);
    const QString zdalny = Zdalny(serwer, konto);
    WriteFile(Path("tajny.txt"), "tajne");
    WriteFile(Path("wys/a.xml"), "zwykły");
    ASSERT_TRUE(QFile::link(Path("tajny.txt"), Path("wys/s.xml")));
    ASSERT_TRUE(QFile::link(Path("arch"), Path("wys/k.xml")));
    ASSERT_EQ(0, ::mkfifo(QFile::encodeName(Path("wys/f.xml")).constData(), 0600));
    qv::test::StrazFIFO straz(Path("wys/f.xml"));
    TKonfigDalkom* k = Konfiguracja("K", konto, false, true);
    k->SetRozszPlikuTymczWys(".tmp");

    const auto linia = [&](const char* plik) {
        return "K: Pominięto plik, który nie jest zwykłym plikiem: " + Path(QStringLiteral("wys/") + plik);
    };
    Cykl(k);
    EXPECT_EQ(QStringList{"a.xml"}, Pliki(zdalny));
    EXPECT_EQ((QStringList{"f.xml", "k.xml", "s.xml"}), WpisyKatalogu(Path("wys")));
    EXPECT_EQ("K: Koniec - Pobrano: 0 / Wysłano: 1", Wpisy().last());
    Cykl(k);
    QFile::remove(Path("wys/s.xml"));
    Cykl(k);
    ASSERT_TRUE(QFile::link(Path("tajny.txt"), Path("wys/s.xml")));
    Cykl(k);

    const QStringList wpisy = Wpisy();
    EXPECT_EQ(2, wpisy.count(linia("s.xml"))) << wpisy.join(u'\n').toStdString();
    EXPECT_EQ(1, wpisy.count(linia("f.xml")));
    EXPECT_EQ(1, wpisy.count(linia("k.xml")));
    EXPECT_EQ(QStringList{"a.xml"}, Pliki(zdalny));
    EXPECT_TRUE(QFileInfo(Path("wys/s.xml")).isSymLink());
    EXPECT_EQ(QByteArray("tajne"), ReadFile(Path("tajny.txt")));
    EXPECT_EQ("K: Koniec - Pobrano: 0 / Wysłano: 0", wpisy.last());
}

// A predictable temporary name (a temporary extension) may be taken in a
// folder others can write to: only a leftover file of the engine's own is
// replaced; a link or another user's file is left as it is, and the file
// stays on the server, while the other files arrive.
TEST_F(ObslugaFTPTest, ZajetaNazwaTymczasowaNieJestNadpisywanaAniUsuwana)
{
    URUCHOM_SERWER(serwer, konto);
    const struct {
        const char* przypadek;
        std::function<void()> podstaw;
        bool pobrany;
    } przypadki[] = {
        {"nasza pozostałość", [&] { WriteFile(Path("pob/A.tmp"), "stara część"); }, true},
        {"dowiązanie", [&] { ASSERT_TRUE(QFile::link(Path("tajny.txt"), Path("pob/A.tmp"))); }, false},
        {"dowiązanie donikąd", [&] { ASSERT_TRUE(QFile::link(Path("nowy.txt"), Path("pob/A.tmp"))); }, false},
        {"plik innego użytkownika",
         [&] {
             WriteFile(Path("pob/A.tmp"), "cudzy");
             ASSERT_EQ(0, ::chown(QFile::encodeName(Path("pob/A.tmp")).constData(), konto.uid, konto.gid));
         },
         false},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.przypadek);
        QDir(Path("pob")).removeRecursively();
        QDir().mkpath(Path("pob"));
        WriteFile(Path("tajny.txt"), "tajne");
        const QString zdalny = Zdalny(serwer, konto, {"A.xml", "B.xml"});
        p.podstaw();
        const bool dowiazanie = QFileInfo(Path("pob/A.tmp")).isSymLink();
        FOpcje = qv::Utworz<TOpcjeGlowneDalkom>();
        FObsluga.reset();
        TKonfigDalkom* k = Konfiguracja("K", konto, true, false);
        k->SetRozszPlikuTymczPob(".tmp");
        Cykl(k);

        EXPECT_EQ(QByteArray("tajne"), ReadFile(Path("tajny.txt")));
        EXPECT_FALSE(QFileInfo::exists(Path("nowy.txt")));
        EXPECT_EQ(QByteArray("zdalny B.xml"), ReadFile(Path("pob/B.xml")));
        EXPECT_EQ(QStringLiteral("K: Koniec - Pobrano: %1 / Wysłano: 0").arg(p.pobrany ? 2 : 1), Wpisy().last());
        if (p.pobrany) {
            EXPECT_EQ(QByteArray("zdalny A.xml"), ReadFile(Path("pob/A.xml")));
            EXPECT_TRUE(Pliki(zdalny).isEmpty());
        } else {
            EXPECT_EQ(QStringList{"A.xml"}, Pliki(zdalny));
            EXPECT_FALSE(QFileInfo::exists(Path("pob/A.xml")));
            EXPECT_EQ(dowiazanie, QFileInfo(Path("pob/A.tmp")).isSymLink());
            if (!dowiazanie) {
                EXPECT_EQ(konto.uid, QFileInfo(Path("pob/A.tmp")).ownerId());
                EXPECT_EQ(QByteArray("cudzy"), ReadFile(Path("pob/A.tmp")));
            }
            const QString wpisy = Wpisy().join(u'\n');
            EXPECT_TRUE(wpisy.contains("Błąd: K: Nie można utworzyć pliku tymczasowego " + Path("pob/A.tmp") +
                                       ": nazwa jest zajęta\r"))
                << wpisy.toStdString();
        }
    }
}

// A root-only folder (0700) holding a root-only file: what another account
// would like the service to write into, or to send.
QString FolderTajny(const QString& p_Katalog)
{
    QDir().mkpath(p_Katalog);
    EXPECT_EQ(0, ::chmod(QFile::encodeName(p_Katalog).constData(), 0700));
    WriteFile(p_Katalog + "/sekret.xml", "sekret");
    EXPECT_EQ(0, ::chmod(QFile::encodeName(p_Katalog + "/sekret.xml").constData(), 0600));
    return p_Katalog;
}

// A symbolic link made by the account (by root, given to it).
void DowiazanieKonta(const QString& p_Cel, const QString& p_Dowiazanie, const qv::test::TestAccount& p_Konto)
{
    ASSERT_TRUE(QFile::link(p_Cel, p_Dowiazanie));
    ASSERT_EQ(0, ::lchown(QFile::encodeName(p_Dowiazanie).constData(), p_Konto.uid, p_Konto.gid));
}

// A folder of the account.
void FolderKonta(const QString& p_Katalog, const qv::test::TestAccount& p_Konto)
{
    QDir().mkpath(p_Katalog);
    ASSERT_EQ(0, ::chown(QFile::encodeName(p_Katalog).constData(), p_Konto.uid, p_Konto.gid));
}

// Another account plants, under a name the service is about to create, a
// link to a file that does not exist yet in a root-only folder. Nothing is
// ever created through it, whichever name it is: a link is a name taken
// (the file waits, the others go on), and where a name is replaced (the
// final name without a temporary name, the archived name) the link itself
// is replaced, never followed.
TEST_F(ObslugaFTPTest, DowiazanieWMiejscuTworzonegoPlikuNieJestPrzechodzone)
{
    URUCHOM_SERWER(serwer, konto);
    const QString tajne = FolderTajny(Path("tajne"));
    const QString cel = tajne + "/nowy";
    // The file's error line: its temporary or final name was taken.
    const auto zajeta = [&](const char* z, const char* na) {
        return Wpisy().join(u'\n').contains("Błąd: K: Nie udało się zmienić nazwy pliku z " + Path(z) + " na " +
                                            Path(na) + ": nazwa jest zajęta\r");
    };
    const struct {
        const char* przypadek;
        const char* dowiazanie;
        const char* rozszPob;
        bool unikalna;
        const char* rozszWys;
        bool archiwum;
        std::function<void(const QString& zdalny)> sprawdz;
    } przypadki[] = {
        {"upload, temporary name", "wys/a.tmp", "", false, ".tmp", false,
         [&](const QString& zdalny) {
             EXPECT_EQ(QStringList{"b.xml"}, Pliki(zdalny)) << "the other file goes";
             EXPECT_EQ((QStringList{"a.tmp", "a.xml"}), WpisyKatalogu(Path("wys")));
             EXPECT_TRUE(zajeta("wys/a.xml", "wys/a.tmp"));
             EXPECT_EQ("K: Koniec - Pobrano: 0 / Wysłano: 1", Wpisy().last());
         }},
        {"download, final name after a temporary extension", "pob/A.xml", ".tmp", false, "", false,
         [&](const QString& zdalny) {
             EXPECT_EQ(QStringList{"A.xml"}, Pliki(zdalny)) << "the server keeps the file";
             EXPECT_EQ((QStringList{"A.tmp", "A.xml", "B.xml"}), WpisyKatalogu(Path("pob")));
             EXPECT_EQ("zdalny A.xml", ReadFile(Path("pob/A.tmp")));
             EXPECT_TRUE(zajeta("pob/A.tmp", "pob/A.xml"));
             EXPECT_EQ("K: Koniec - Pobrano: 1 / Wysłano: 0", Wpisy().last());
         }},
        {"download, final name after a unique name", "pob/A.xml", "", true, "", false,
         [&](const QString& zdalny) {
             EXPECT_EQ(QStringList{"A.xml"}, Pliki(zdalny));
             EXPECT_EQ(3, WpisyKatalogu(Path("pob")).size()) << "the unique temporary file waits";
             EXPECT_EQ("K: Koniec - Pobrano: 1 / Wysłano: 0", Wpisy().last());
         }},
        {"download without a temporary name, which replaces", "pob/A.xml", "", false, "", false,
         [&](const QString& zdalny) {
             EXPECT_EQ(QStringList(), Pliki(zdalny));
             EXPECT_FALSE(QFileInfo(Path("pob/A.xml")).isSymLink());
             EXPECT_EQ("zdalny A.xml", ReadFile(Path("pob/A.xml")));
             EXPECT_EQ("K: Koniec - Pobrano: 2 / Wysłano: 0", Wpisy().last());
         }},
        {"archived name", "arch/a.xml", "", false, "", true,
         [&](const QString& zdalny) {
             EXPECT_EQ((QStringList{"a.xml", "b.xml"}), Pliki(zdalny));
             EXPECT_FALSE(QFileInfo(Path("arch/a.xml")).isSymLink());
             EXPECT_EQ("lokalny a", ReadFile(Path("arch/a.xml")));
             EXPECT_EQ("K: Koniec - Pobrano: 0 / Wysłano: 2", Wpisy().last());
         }},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.przypadek);
        for (const char* k : {"pob", "wys", "arch"}) {
            QDir(Path(k)).removeRecursively();
            QDir().mkpath(Path(k));
        }
        const QString zdalny = Zdalny(serwer, konto);
        for (const QString& plik : Pliki(zdalny)) QFile::remove(zdalny + u'/' + plik);
        const bool pobieranie = QByteArray(p.dowiazanie).startsWith("pob/");
        if (pobieranie) {
            Zdalny(serwer, konto, {"A.xml", "B.xml"});
        } else {
            WriteFile(Path("wys/a.xml"), "lokalny a");
            WriteFile(Path("wys/b.xml"), "lokalny b");
        }
        DowiazanieKonta(cel, Path(p.dowiazanie), konto);
        FOpcje = qv::Utworz<TOpcjeGlowneDalkom>();
        FObsluga.reset();
        TKonfigDalkom* k = Konfiguracja("K", konto, pobieranie, !pobieranie);
        k->SetRozszPlikuTymczPob(QString::fromLatin1(p.rozszPob));
        k->SetZmienNazwePlikPrzyPobieraniu(p.unikalna);
        k->SetRozszPlikuTymczWys(QString::fromLatin1(p.rozszWys));
        if (p.archiwum) k->SetKatalogArchWys(Path("arch"));
        Cykl(k);

        EXPECT_FALSE(QFileInfo::exists(cel)) << "nothing created through the link";
        EXPECT_EQ(QStringList{"sekret.xml"}, WpisyKatalogu(tajne));
        if (pobieranie) {
            EXPECT_EQ("zdalny B.xml", ReadFile(Path("pob/B.xml")));
        }
        p.sprawdz(zdalny);
    }
}

// Once the layer has written the file, the engine holds it open: the rename
// that gives it its final name and the deletion of the server's copy happen
// only while the name still holds that file. Another account that swaps the
// temporary file for a link, or for a file of its own, keeps the server's
// copy where it is.
TEST_F(ObslugaFTPTest, PlikTymczasowyPodmienionyPoPobraniuZostawiaPlikNaSerwerze)
{
    URUCHOM_SERWER(serwer, konto);
    WriteFile(Path("inny.txt"), "inny");
    const struct {
        const char* przypadek;
        std::function<void(const QString& tymczasowy)> podmien;
    } przypadki[] = {
        {"a link",
         [&](const QString& t) {
             ASSERT_TRUE(QFile::remove(t));
             DowiazanieKonta(Path("inny.txt"), t, konto);
         }},
        {"a file of the other account",
         [&](const QString& t) {
             ASSERT_TRUE(QFile::remove(t));
             WriteFile(t, "podrzucony");
             ASSERT_EQ(0, ::chown(QFile::encodeName(t).constData(), konto.uid, konto.gid));
         }},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.przypadek);
        QDir(Path("pob")).removeRecursively();
        QDir().mkpath(Path("pob"));
        const QString zdalny = Zdalny(serwer, konto, {"A.xml", "B.xml"});
        QString podmieniony;
        FScen.poPobraniu = [&](const QString& t) {
            if (!t.contains("A.xml")) return;
            podmieniony = Path("pob/") + t.mid(t.lastIndexOf(u'/') + 1);
            p.podmien(podmieniony);
        };
        FOpcje = qv::Utworz<TOpcjeGlowneDalkom>();
        FObsluga.reset();
        TKonfigDalkom* k = Konfiguracja("K", konto, true, false);
        k->SetZmienNazwePlikPrzyPobieraniu(true);
        Cykl(k);

        EXPECT_EQ(QStringList{"A.xml"}, Pliki(zdalny)) << "the server keeps the file";
        EXPECT_FALSE(QFileInfo::exists(Path("pob/A.xml")));
        EXPECT_EQ("zdalny B.xml", ReadFile(Path("pob/B.xml"))) << "the other file goes on";
        EXPECT_EQ("inny", ReadFile(Path("inny.txt")));
        EXPECT_TRUE(QFileInfo(podmieniony).exists() || QFileInfo(podmieniony).isSymLink()) << "left alone";
        const QString wpisy = Wpisy().join(u'\n');
        EXPECT_TRUE(wpisy.contains("Błąd: K: Pod nazwą " + podmieniony +
                                   " nie ma już pobranego pliku: plik zostaje na serwerze\r"))
            << wpisy.toStdString();
        EXPECT_EQ("K: Koniec - Pobrano: 1 / Wysłano: 0", Wpisy().last());
    }
    FScen.poPobraniu = nullptr;
}

// A configured folder inside a folder of another account (its home, say)
// can be replaced by a link to a root-only folder. A link is followed only
// where it and its folder belong to root or to the service's account; a
// refused folder is logged once while it stays refused, with its reason,
// and nothing of the root-only folder is received into or sent.
TEST_F(ObslugaFTPTest, FolderLokalnyZaDowiazaniemInnegoKontaJestOdrzucanyRaz)
{
    URUCHOM_SERWER(serwer, konto);
    const QString tajne = FolderTajny(Path("tajne"));
    FolderKonta(Path("dom"), konto);
    const QString drugie = konto.user;
    const struct {
        const char* przypadek;
        std::function<void(const QString& folder)> przygotuj;
        QString powod;  // empty: the folder is used
    } przypadki[] = {
        {"a link of the other account", [&](const QString& f) { DowiazanieKonta(tajne, f, konto); },
         "dowiązanie %1 należy do innego konta (" + drugie + ")"},
        {"root's link in the other account's folder", [&](const QString& f) { ASSERT_TRUE(QFile::link(tajne, f)); },
         "dowiązanie %1 leży w folderze innego konta (" + drugie + ")"},
        {"the other account's own folder", [&](const QString& f) { FolderKonta(f, konto); }, QString()},
    };
    int nr = 0;
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.przypadek);
        const QString pob = Path("dom/pob%1").arg(nr), wys = Path("dom/wys%1").arg(nr);
        ++nr;
        p.przygotuj(pob);
        p.przygotuj(wys);
        if (p.powod.isEmpty()) WriteFile(wys + "/w.xml", "w");
        const QString zdalny = Zdalny(serwer, konto, {"a.xml"});
        FOpcje = qv::Utworz<TOpcjeGlowneDalkom>();
        FObsluga.reset();
        TKonfigDalkom* k = Konfiguracja("K", konto, true, true);
        k->SetKatalogLokDoPob(pob);
        k->SetKatalogLokDoWys(wys);
        k->GetMaskaPlikowDoPobr()->Clear();
        k->GetMaskaPlikowDoPobr()->Add("a.xml");  // the server's folder gets what is sent
        for (int cykl = 0; cykl < 3; ++cykl) Cykl(k);

        EXPECT_EQ(QStringList{"sekret.xml"}, WpisyKatalogu(tajne)) << "nothing received into the root-only folder";
        EXPECT_EQ("sekret", ReadFile(tajne + "/sekret.xml"));
        const QStringList wpisy = Wpisy();
        if (p.powod.isEmpty()) {
            EXPECT_EQ("zdalny a.xml", ReadFile(pob + "/a.xml"));
            EXPECT_EQ(QStringList{"w.xml"}, Pliki(zdalny));
            EXPECT_TRUE(wpisy.filter("Nie można otworzyć folderu lokalnego " + pob).isEmpty());
            EXPECT_TRUE(wpisy.filter("Nie można otworzyć folderu lokalnego " + wys).isEmpty());
            QFile::remove(zdalny + "/w.xml");
        } else {
            EXPECT_EQ(QStringList{"a.xml"}, Pliki(zdalny)) << "the server keeps its file, and gets nothing";
            for (const QString& f : {pob, wys})
                EXPECT_EQ(1, wpisy.count("K: Nie można otworzyć folderu lokalnego " + f + ": " + p.powod.arg(f)))
                    << wpisy.join(u'\n').toStdString();
            EXPECT_EQ("K: Koniec - Pobrano: 0 / Wysłano: 0", wpisy.last());
        }
    }
}

// A folder on the way that another account can change lets that account
// put a folder of its own (with a default ACL that lets it read) in the
// place of the configured one, root's 0700. Whatever lies below such a
// folder is that account's: a configured folder there is used only when it
// is that account's own; otherwise the part does not run (nothing is
// received, the server keeps its files) and says why, once. A sticky folder
// (as /tmp) lets nobody rename what is not theirs.
TEST_F(ObslugaFTPTest, FolderLokalnyWFolderzeInnegoKontaJestJegoAlboOdrzucony)
{
    URUCHOM_SERWER(serwer, konto);
    const struct {
        const char* przypadek;
        std::function<void(const QString& nad)> przygotuj;  // the folder above the configured one
        QString powod;                                      // %1 the folder above; empty: the folder is used
    } przypadki[] = {
        {"the account's folder", [&](const QString& nad) { FolderKonta(nad, konto); },
         "folder %1 może zmieniać konto " + konto.user + ", a ten folder do niego nie należy"},
        {"root's folder the account may write through an ACL",
         [&](const QString& nad) {
             QDir().mkpath(nad);
             const QString polecenie = "setfacl -m u:" + konto.user + ":rwx '" + nad + "'";
             ASSERT_EQ(0, std::system(QFile::encodeName(polecenie).constData())) << "setfacl (package acl)";
         },
         "folder %1 może zmieniać konto " + konto.user + ", a ten folder do niego nie należy"},
        {"root's folder everyone may write",
         [&](const QString& nad) {
             QDir().mkpath(nad);
             ASSERT_EQ(0, ::chmod(QFile::encodeName(nad).constData(), 0777));
         },
         "folder %1 może zmieniać grupa root"},
        {"root's sticky folder everyone may write",
         [&](const QString& nad) {
             QDir().mkpath(nad);
             ASSERT_EQ(0, ::chmod(QFile::encodeName(nad).constData(), 01777));
         },
         QString()},
    };
    int nr = 0;
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.przypadek);
        const QString nad = Path("nad%1").arg(nr++);
        p.przygotuj(nad);
        const QString pob = FolderTajny(nad + "/pob");
        const QString zdalny = Zdalny(serwer, konto, {"a.xml"});
        FOpcje = qv::Utworz<TOpcjeGlowneDalkom>();
        FObsluga.reset();
        TKonfigDalkom* k = Konfiguracja("K", konto, true, false);
        k->SetKatalogLokDoPob(pob);
        k->GetMaskaPlikowDoPobr()->Clear();
        k->GetMaskaPlikowDoPobr()->Add("a.xml");
        for (int cykl = 0; cykl < 3; ++cykl) Cykl(k);

        const QStringList wpisy = Wpisy();
        if (p.powod.isEmpty()) {
            EXPECT_EQ("zdalny a.xml", ReadFile(pob + "/a.xml"));
            EXPECT_TRUE(wpisy.filter("Nie można otworzyć folderu lokalnego " + pob).isEmpty());
            continue;
        }
        EXPECT_EQ((QStringList{"sekret.xml"}), WpisyKatalogu(pob)) << "nothing received";
        EXPECT_EQ(QStringList{"a.xml"}, Pliki(zdalny)) << "the server keeps its file";
        EXPECT_EQ(1, wpisy.count("K: Nie można otworzyć folderu lokalnego " + pob + ": " + p.powod.arg(nad)))
            << wpisy.join(u'\n').toStdString();
    }
}

// The part opens its folder once: a folder swapped for a link in the middle
// of the cycle changes nothing, every file goes on to and from the folder
// that was opened, and the archive is the archive folder that was opened.
TEST_F(ObslugaFTPTest, FolderPodmienionyWTrakcieCykluNieZmieniaMiejscaPlikow)
{
    URUCHOM_SERWER(serwer, konto);
    const QString tajne = FolderTajny(Path("tajne"));
    FolderKonta(Path("dom"), konto);
    for (const char* f : {"dom/pob", "dom/wys", "dom/arch"}) FolderKonta(Path(f), konto);
    const QString zdalny = Zdalny(serwer, konto, {"a.xml"});
    WriteFile(Path("dom/wys/w.xml"), "w");
    const auto podmien = [&](const char* folder) {
        ASSERT_TRUE(QDir().rename(Path(folder), Path(folder) + "-stary"));
        DowiazanieKonta(tajne, Path(folder), konto);
    };
    FScen.przedPobraniem = [&](const QString&) { podmien("dom/pob"); };
    FScen.przedWyslaniem = [&](const QString&) {
        podmien("dom/wys");
        podmien("dom/arch");
    };
    TKonfigDalkom* k = Konfiguracja("K", konto, true, true);
    k->SetKatalogLokDoPob(Path("dom/pob"));
    k->SetKatalogLokDoWys(Path("dom/wys"));
    k->SetKatalogArchWys(Path("dom/arch"));
    k->SetZmienNazwePlikPrzyPobieraniu(true);
    Cykl(k);

    EXPECT_EQ(QStringList{"sekret.xml"}, WpisyKatalogu(tajne));
    EXPECT_EQ("zdalny a.xml", ReadFile(Path("dom/pob-stary/a.xml")));
    EXPECT_EQ(QStringList{"w.xml"}, Pliki(zdalny));
    EXPECT_EQ(QStringList(), Pliki(Path("dom/wys-stary")));
    EXPECT_EQ("w", ReadFile(Path("dom/arch-stary/w.xml")));
    EXPECT_EQ("K: Koniec - Pobrano: 1 / Wysłano: 1", Wpisy().last()) << Wpisy().join(u'\n').toStdString();
    FScen.przedPobraniem = nullptr;
    FScen.przedWyslaniem = nullptr;
}

// A name the server holds may be close to the local file system's limit of
// 255 bytes: its temporary name is cut to fit (and stays unique), so the
// file arrives. A name the local folder cannot hold at all waits on the
// server, said once with the system's reason, and the other files go on.
TEST_F(ObslugaFTPTest, DlugaNazwaPrzychodziAZbytDlugaNieZatrzymujeInnych)
{
    URUCHOM_SERWER(serwer, konto);
    const QString dluga = QString(236, u'd') + ".xml";
    const QString zaDluga = QString(300, u'e') + ".xml";
    const QString linia = "K: Nie można odebrać pliku " + zaDluga + ": " + SysErrorMessage(ENAMETOOLONG);
    const struct {
        const char* rozszerzenie;
        bool unikalna;
    } przypadki[] = {{"", true}, {".tmp", true}, {"", false}, {".tymczasowe-rozszerzenie-dluzsze", false}};
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.rozszerzenie);
        SCOPED_TRACE(p.unikalna);
        const QString zdalny = Zdalny(serwer, konto, {dluga, "b.xml"});
        FScen.dodatkoweNazwy = {zaDluga};
        const qsizetype przed = Wpisy().count(linia);
        FOpcje = qv::Utworz<TOpcjeGlowneDalkom>();
        FObsluga.reset();
        TKonfigDalkom* k = Konfiguracja("K", konto, true, false);
        k->SetRozszPlikuTymczPob(QString::fromLatin1(p.rozszerzenie));
        k->SetZmienNazwePlikPrzyPobieraniu(p.unikalna);
        Cykl(k);
        Cykl(k);

        EXPECT_EQ("zdalny " + dluga.toUtf8(), ReadFile(Path("pob/") + dluga));
        EXPECT_EQ("zdalny b.xml", ReadFile(Path("pob/b.xml")));
        EXPECT_EQ(QStringList(), Pliki(zdalny));
        EXPECT_EQ((QStringList{"b.xml", dluga}), Pliki(Path("pob"))) << "no temporary file left";
        const QStringList wpisy = Wpisy();
        EXPECT_EQ(1, wpisy.count(linia) - przed) << wpisy.join(u'\n').toStdString();
        EXPECT_FALSE(wpisy.join(u'\n').contains("Błąd")) << wpisy.join(u'\n').toStdString();
        EXPECT_EQ("K: Koniec - Pobrano: 0 / Wysłano: 0", wpisy.last());
        for (const QString& plik : Pliki(Path("pob"))) QFile::remove(Path("pob/") + plik);
    }
    FScen.dodatkoweNazwy.clear();
}

// Archiving moves the file: it keeps its owner and mode (the archive is the
// operator's folder, and who may read there is the operator's choice). On
// another file system it is copied, its mode kept, and nothing stays behind.
TEST_F(ObslugaFTPTest, ZarchiwizowanyPlikZachowujeWlascicielaITryb)
{
    URUCHOM_SERWER(serwer, konto);
    const QString zdalny = Zdalny(serwer, konto);
    const auto tryb = [](const QString& plik) {
        struct stat st {};
        ::stat(QFile::encodeName(plik).constData(), &st);
        return st.st_mode & 07777;
    };
    const auto wlasciciel = [](const QString& plik) {
        struct stat st {};
        ::stat(QFile::encodeName(plik).constData(), &st);
        return st.st_uid;
    };
    WriteFile(Path("wys/a.xml"), "a");
    ASSERT_EQ(0, ::chmod(QFile::encodeName(Path("wys/a.xml")).constData(), 0644));
    ASSERT_EQ(0, ::chown(QFile::encodeName(Path("wys/a.xml")).constData(), konto.uid, konto.gid));
    TKonfigDalkom* k = Konfiguracja("K", konto, false, true);
    k->SetKatalogArchWys(Path("arch"));
    Cykl(k);
    EXPECT_EQ("a", ReadFile(Path("arch/a.xml")));
    EXPECT_EQ(0644u, tryb(Path("arch/a.xml")));
    EXPECT_EQ(konto.uid, wlasciciel(Path("arch/a.xml")));

    if (::geteuid() != 0) GTEST_SKIP() << "an archive on another file system needs a tmpfs, mounted as root";
    Tmpfs inny(Path("arch-tmpfs"), 0, "size=1m");
    if (!inny) GTEST_SKIP() << "cannot mount a tmpfs here: " << inny.Powod.toStdString();
    WriteFile(Path("wys/b.xml"), "b");
    ASSERT_EQ(0, ::chmod(QFile::encodeName(Path("wys/b.xml")).constData(), 0640));
    WriteFile(Path("arch-tmpfs/b.xml"), "starszy");
    k->SetKatalogArchWys(Path("arch-tmpfs"));
    Cykl(k);
    EXPECT_EQ("b", ReadFile(Path("arch-tmpfs/b.xml")));
    EXPECT_EQ(0640u, tryb(Path("arch-tmpfs/b.xml")));
    EXPECT_EQ(QStringList{"b.xml"}, Pliki(Path("arch-tmpfs"))) << "no temporary copy left";
    EXPECT_EQ(QStringList(), Pliki(Path("wys")));
    EXPECT_EQ("K: Koniec - Pobrano: 0 / Wysłano: 1", Wpisy().last());
}

// The journal of files in progress lies in the data folder, but an entry is
// acted on only when it names a temporary file of the part's own folder: an
// edited line neither deletes a user's file nor moves one out of the folder,
// and the journal's rewrite follows no link and keeps it to its owner.
TEST_F(ObslugaFTPTest, DziennikPlikowWTrakcieDzialaTylkoNaPlikachTymczasowychSwojegoKatalogu)
{
    URUCHOM_SERWER(serwer, konto);
    const QString zdalny = Zdalny(serwer, konto);
    QDir().mkpath(Path("poza"));
    const QString u = PoprawNazwePliku(DajKrotkiGUID());
    const QString nasz = Path("pob/") + u + "a.xml" + u;
    for (const QString& plik : {Path("pob/user.xml"), nasz, Path("pob/b.tmp"), Path("poza/") + u + "c.xml" + u,
                                Path("wys/x.wtmp"), Path("wys/y.wtmp"), Path("wys/z.wtmp")})
        WriteFile(plik, "treść");
    const QString dziennik = DajKatalogDanych() + "PlikiWTrakcie.txt";
    const QChar nul(u'\0');
    WriteFile(dziennik,
              ("+" + Path("pob/user.xml") + "\n+" + nasz + "\n+" + Path("pob/b.tmp") + "\n+" + Path("poza/") + u +
               "c.xml" + u + "\n>" + Path("wys/x.wtmp") + nul + Path("poza/x.xml") + "\n>" + Path("wys/y.wtmp") + nul +
               Path("wys/y.xml") + "\n>" + Path("wys/z.wtmp") + nul + Path("wys/inny.xml") + "\n")
                  .toUtf8());
    WriteFile(Path("ofiara.txt"), "nietknięta");
    ASSERT_TRUE(QFile::link(Path("ofiara.txt"), dziennik + ".nowy"));
    TKonfigDalkom* k = Konfiguracja("K", konto, true, true);
    k->SetRozszPlikuTymczPob(".tmp");
    k->SetRozszPlikuTymczWys(".wtmp");
    Cykl(k);

    // the engine's own leftovers are settled, nothing else is touched
    EXPECT_EQ((QStringList{"user.xml"}), Pliki(Path("pob")));
    EXPECT_EQ((QStringList{u + "c.xml" + u}), Pliki(Path("poza")));
    EXPECT_EQ((QStringList{"x.wtmp", "z.wtmp"}), Pliki(Path("wys")));
    EXPECT_EQ(QStringList{"y.xml"}, Pliki(zdalny));
    EXPECT_EQ(QByteArray("nietknięta"), ReadFile(Path("ofiara.txt")));
    const QFileInfo info(dziennik);
    EXPECT_FALSE(info.isSymLink());
    EXPECT_EQ(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser,
              info.permissions());
    const QString wpisy = Wpisy().join(u'\n');
    EXPECT_TRUE(wpisy.contains("K: Usunięto plik przerwanego pobierania: " + nasz)) << wpisy.toStdString();
    EXPECT_TRUE(wpisy.contains("K: Przywrócono nazwę pliku przerwanej wysyłki z " + Path("wys/y.wtmp") + " na " +
                               Path("wys/y.xml")));
}

// The journal takes its lines only in a regular file of the service's own
// account, judged by the descriptor it opened: a file another account put
// under its name (looked at here through a second name) gets none of them.
TEST_F(ObslugaFTPTest, DziennikPlikowWTrakcieNiePiszeDoCudzegoPliku)
{
    QV_REQUIRE_TEST_ACCOUNT(obcy);
    const QString dziennik = DajKatalogDanych() + "PlikiWTrakcie.txt";
    WriteFile(dziennik, "cudzy\n");
    ASSERT_EQ(0, ::chown(QFile::encodeName(dziennik).constData(), obcy.uid, obcy.gid));
    ASSERT_EQ(0, ::link(QFile::encodeName(dziennik).constData(), QFile::encodeName(Path("drugie-imie")).constData()));
    qv::TDziennikPlikowWTrakcie plikiWTrakcie;
    plikiWTrakcie.Zacznij(Path("pob/a.xml.tmp"));
    plikiWTrakcie.Zakoncz(Path("pob/a.xml.tmp"));
    EXPECT_EQ("cudzy\n", ReadFile(Path("drugie-imie")));
    QFile::remove(dziennik);
}

// A folder for many small files: in memory where the machine has /dev/shm,
// as the engine flushes every file it receives to the disk.
QString WzorKataloguWPamieci()
{
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    const QString baza = shm.isDir() && shm.isWritable() ? shm.filePath() : QDir::tempPath();
    return baza + QStringLiteral("/dalkom-test-XXXXXX");
}

// Looked at before every file: a count without a copy.
qsizetype WierszeDziennika()
{
    const qv::sys::UniqueFd fd(
        ::open(QFile::encodeName(DajKatalogDanych() + "PlikiWTrakcie.txt").constData(), O_RDONLY | O_CLOEXEC));
    qsizetype wiersze = 0;
    char bufor[65536];
    for (ssize_t n; fd && (n = ::read(fd.Get(), bufor, sizeof bufor)) > 0;)
        wiersze += std::count(bufor, bufor + n, '\n');
    return wiersze;
}

// Settled pairs do not outlive their cycle: cycle after cycle of many files,
// the journal holds no more than the entries still open (here a killed run's
// leftovers in another configuration's folders, which must stay), neither at
// a cycle's end nor in its middle, and the leftovers are still there for the
// part that settles them.
TEST_F(ObslugaFTPTest, DziennikPlikowWTrakcieTrzymaTylkoOtwarteWpisy)
{
    QTemporaryDir pamiec(WzorKataloguWPamieci());
    ASSERT_TRUE(pamiec.isValid());
    const auto w = [&](const char* nazwa) { return pamiec.filePath(QString::fromLatin1(nazwa)); };
    for (const char* k : {"serwer/in", "serwer/out", "pob", "wys", "pob2", "wys2"}) QDir().mkpath(w(k));
    const QString u = PoprawNazwePliku(DajKrotkiGUID());
    const QString czesc = w("pob2/") + u + "x.xml" + u;
    WriteFile(czesc, "część");
    WriteFile(w("wys2/y.wtmp"), "y");
    const QString dziennik = DajKatalogDanych() + "PlikiWTrakcie.txt";
    const QByteArray pozostale =
        ("+" + czesc + "\n>" + w("wys2/y.wtmp") + QChar(u'\0') + w("wys2/y.xml") + "\n").toUtf8();
    // They lie amid the long history a killed run of the old kind left (lines
    // of many lengths, so that blocks of the reading end inside lines; one
    // line longer than a block), with a part file of K's own at its end.
    const QString nasza = w("pob/") + u + "n.xml" + u;
    WriteFile(nasza, "część");
    QByteArray historia;
    for (int i = 0; i < 20000; ++i) {
        const QByteArray sciezka = QFile::encodeName(w("pob/")) + QByteArray(i % 97, 'h') + QByteArray::number(i);
        historia += "+" + sciezka + "\n-" + sciezka + "\n";
        if (i == 9000) historia += pozostale.left(pozostale.indexOf('\n') + 1) + QByteArray(100000, 'x') + "\n";
        if (i == 12000) historia += pozostale.mid(pozostale.indexOf('\n') + 1);
    }
    WriteFile(dziennik, historia + "+" + QFile::encodeName(nasza) + "\n");

    qsizetype najwiecej = 0;  // lines, seen before each file
    const auto zajrzyj = [&](const QString&, const QString&) { najwiecej = std::max(najwiecej, WierszeDziennika()); };
    qv::UstawFabrykeSesji([&](bool) {
        auto sesja = std::make_shared<TSerwerLokalny>(w("serwer"));
        sesja->PrzedPobraniem = zajrzyj;
        sesja->PrzedWyslaniem = zajrzyj;
        return sesja;
    });
    qv::test::TestAccount konto;  // the local peer asks for no login
    konto.user = QStringLiteral("lokalny");
    const auto konfiguracja = [&](const char* nazwa, const char* pob, const char* wys) {
        TKonfigDalkom* k = Konfiguracja(QString::fromLatin1(nazwa), konto, true, true);
        k->SetKatalogLokDoPob(w(pob));
        k->SetKatalogLokDoWys(w(wys));
        k->SetKatalogDoWysNaFTP(QStringLiteral("out"));
        k->SetRozszPlikuTymczWys(QStringLiteral(".wtmp"));
        return k;
    };
    TKonfigDalkom* k = konfiguracja("K", "pob", "wys");
    TKonfigDalkom* k2 = konfiguracja("K2", "pob2", "wys2");
    for (int cykl = 0; cykl < 20; ++cykl) {
        SCOPED_TRACE(cykl);
        for (int i = 0; i < 250; ++i) {
            WriteFile(w("serwer/in/") + QString::asprintf("p%03d.xml", i), "p");
            WriteFile(w("wys/") + QString::asprintf("w%03d.xml", i), "w");
        }
        Cykl(k);
        ASSERT_EQ(pozostale, ReadFile(dziennik));
    }
    const QStringList wpisy = Wpisy();
    EXPECT_EQ(20, wpisy.count("K: Koniec - Pobrano: 250 / Wysłano: 250"));
    EXPECT_FALSE(QFile::exists(nasza));
    EXPECT_EQ(1, wpisy.count("K: Usunięto plik przerwanego pobierania: " + nasza));
    EXPECT_LE(najwiecej, qv::TDziennikPlikowWTrakcie::MinWierszyDoPrzepisania + 2);
    EXPECT_EQ(250, Pliki(w("pob")).size());

    Cykl(k2);
    EXPECT_FALSE(QFile::exists(dziennik)) << "nothing open after a clean cycle";
    EXPECT_FALSE(QFile::exists(czesc));
    EXPECT_EQ("y", ReadFile(w("serwer/out/y.xml")));
    EXPECT_EQ(QStringList(), Pliki(w("wys2")));
}

// A run killed after the journal was rewritten in the middle of its cycle
// leaves every entry the next start needs: its own part file's and a killed
// run's before it.
TEST_F(ObslugaFTPTest, UslugaZabitaPoPrzepisaniuDziennikaZostawiaWpisyKolejnemuStartowi)
{
    QTemporaryDir pamiec(WzorKataloguWPamieci());
    ASSERT_TRUE(pamiec.isValid());
    const auto w = [&](const char* nazwa) { return pamiec.filePath(QString::fromLatin1(nazwa)); };
    for (const char* k : {"serwer/in", "serwer/out", "pob", "wys"}) QDir().mkpath(w(k));
    // The probe takes the names from the last: "stop.xml" comes after these.
    const int ile = 2 * qv::TDziennikPlikowWTrakcie::MinWierszyDoPrzepisania;
    for (int i = 0; i < ile; ++i) WriteFile(w("serwer/in/") + QString::asprintf("z%04d.xml", i), "z");
    const QByteArray duzy = DuzyPlik(64 * 1024, 's');
    WriteFile(w("serwer/in/stop.xml"), duzy);
    WriteFile(w("wys/y.wtmp"), "y");
    const QString dziennik = DajKatalogDanych() + "PlikiWTrakcie.txt";
    WriteFile(dziennik, (">" + w("wys/y.wtmp") + QChar(u'\0') + w("wys/y.xml") + "\n").toUtf8());

    qv::test::TestAccount konto;  // the local peer asks for no login
    konto.user = QStringLiteral("lokalny");
    const pid_t pid = Sonda(QFile::encodeName(w("serwer")), konto, w("pob"), "lokalny");
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(pid, ::waitpid(pid, &status, WUNTRACED));
    const bool zatrzymana = WIFSTOPPED(status);
    ::kill(pid, SIGKILL);
    if (zatrzymana) ::waitpid(pid, &status, 0);
    ASSERT_TRUE(zatrzymana) << "the probe ended before stop.xml, status " << status;
    ASSERT_EQ(ile + 1, Pliki(w("pob")).size()) << "every small file and the part file of the last";
    EXPECT_LE(WierszeDziennika(), qv::TDziennikPlikowWTrakcie::MinWierszyDoPrzepisania + 2)
        << "rewritten in the middle of the cycle";
    // The last one's part file, and the files received before it whose group
    // had not taken their names yet (each still on the server): every one
    // under a unique name, longer than a final name.
    qsizetype czesci = 0;
    for (const QString& plik : Pliki(w("pob"))) czesci += plik.size() > QStringLiteral("z0000.xml").size();
    EXPECT_GE(czesci, 1);

    qv::UstawFabrykeSesji([&](bool) { return std::make_shared<TSerwerLokalny>(w("serwer")); });
    TKonfigDalkom* k = Konfiguracja("K", konto, true, true);
    k->SetKatalogLokDoPob(w("pob"));
    k->SetKatalogLokDoWys(w("wys"));
    k->SetKatalogDoWysNaFTP(QStringLiteral("out"));
    k->SetRozszPlikuTymczWys(QStringLiteral(".wtmp"));
    Cykl(k);
    const QString wpisy = Wpisy().join(u'\n');
    EXPECT_EQ(czesci, Wpisy().filter("K: Usunięto plik przerwanego pobierania: " + w("pob/")).size())
        << wpisy.toStdString();
    EXPECT_TRUE(
        wpisy.contains("K: Przywrócono nazwę pliku przerwanej wysyłki z " + w("wys/y.wtmp") + " na " + w("wys/y.xml")))
        << wpisy.toStdString();
    EXPECT_EQ(duzy, ReadFile(w("pob/stop.xml")));
    EXPECT_EQ(ile + 1, Pliki(w("pob")).size());
    EXPECT_EQ("y", ReadFile(w("serwer/out/y.xml")));
    EXPECT_FALSE(QFile::exists(dziennik));
}

// A name the engine will not take stays on the server and is logged once
// while the server keeps listing it, and again when it comes back after a
// cycle without it; a name with a backslash included, which the layer used
// to drop without a word.
TEST_F(ObslugaFTPTest, NiedozwolonaNazwaZgloszonaRazPokiSerwerJaPodaje)
{
    URUCHOM_SERWER(serwer, konto);
    const QString zdalny = Zdalny(serwer, konto, {"a.xml", "c\\d.xml"});
    TKonfigDalkom* k = Konfiguracja("K", konto, true, false);
    for (const QStringList& dodatkowe :
         {QStringList{"../x.xml"}, QStringList{"../x.xml"}, QStringList{}, QStringList{"../x.xml"}}) {
        FScen.dodatkoweNazwy = dodatkowe;
        Cykl(k);
    }
    const QStringList wpisy = Wpisy();
    EXPECT_EQ(1, wpisy.count("K: Pominięto plik o niedozwolonej nazwie: c\\d.xml")) << wpisy.join(u'\n').toStdString();
    EXPECT_EQ(2, wpisy.count("K: Pominięto plik o niedozwolonej nazwie: ../x.xml"));
    EXPECT_EQ(QStringList{"c\\d.xml"}, Pliki(zdalny));
    EXPECT_EQ(QStringList{"a.xml"}, Pliki(Path("pob")));
}

TEST_F(ObslugaFTPTest, KolejnyCyklOdstepPoKoncuPoprzedniego)
{
    URUCHOM_SERWER(serwer, konto);
    Zdalny(serwer, konto);
    Konfiguracja("K", konto, true, false);
    auto obsluga = TDostepTestowyObslugiFTP::Utworz(std::move(FOpcje));
    TDostepTestowyObslugiFTP::UruchomWatki(*obsluga);
    TWatekZadan* watek = TDostepTestowyObslugiFTP::GetWatek(*obsluga, 0);
    const auto ileKoncow = [&] { return int(Wpisy().count("K: Koniec - Pobrano: 0 / Wysłano: 0")); };
    const auto czekajNaKonce = [&](int ile) {
        for (int i = 0; i < 2000 && ileKoncow() < ile; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return ileKoncow();
    };
    Przepchnij(watek);
    Przepchnij(watek);
    EXPECT_EQ(0, ileKoncow()) << "the first cycle waits 1000 ms";
    FZegar.Advance(1000);
    Przepchnij(watek);
    ASSERT_EQ(1, czekajNaKonce(1));
    FZegar.Advance(29999);
    Przepchnij(watek);
    Przepchnij(watek);
    EXPECT_EQ(1, ileKoncow()) << "30 s from the end of the last cycle, not yet";
    FZegar.Advance(1);
    Przepchnij(watek);
    EXPECT_EQ(2, czekajNaKonce(2));
}

TEST_F(ObslugaFTPTest, TestPolaczeniaNaOdszyfrowanejKopii)
{
    URUCHOM_SERWER(serwer, konto);
    TKonfigDalkom* k = Konfiguracja("K", konto, true, false);
    k->GetOpcjeLogowFTP()->SzyfrujDaneOpcji();
    const QString zaszyfrowane = k->GetOpcjeLogowFTP()->GetHasloBazy();
    QString bledy = "stare";
    EXPECT_TRUE(TObslugaFTP::TestujKonf(k, bledy)) << bledy.toStdString();
    EXPECT_EQ(QString(), bledy);
    EXPECT_EQ(zaszyfrowane, k->GetOpcjeLogowFTP()->GetHasloBazy()) << "the configuration stays enciphered";

    // Unreachable: one attempt, no pause, the layer's text.
    FScen.port = qv::test::FreeLocalPort();
    EXPECT_FALSE(TObslugaFTP::TestujKonf(k, bledy));
    EXPECT_FALSE(bledy.isEmpty());
    EXPECT_EQ(0u, FZegar.TotalSlept());
}

// The groups of a recorded download, as the step hook saw them: the number
// of files each named and synced the folder for, in order. Every file has
// its steps in order (received, on the disk, named, settled, deleted); a
// group's files are all on the disk before the first of them is named, and
// its folder is synced after its last rename and before any of them is
// settled or deleted.
std::vector<int> GrupyPobierania(const QStringList& p_Kroki)
{
    std::vector<int> grupy;
    std::map<QString, QStringList> wg;  // the final name: its steps
    std::map<QString, qsizetype> nazwany;
    std::map<QString, QString> koncowa;  // temporary path -> final name
    int nazwanych = 0;
    qsizetype folder = -1, pierwszaNazwa = -1;
    std::vector<QString> grupa;
    for (qsizetype i = 0; i < p_Kroki.size(); ++i) {
        const QString krok = p_Kroki[i].section(u' ', 0, 0);
        const QString sciezka = p_Kroki[i].section(u' ', 1);
        if (krok == u"folder") {
            grupy.push_back(nazwanych);
            for (const QString& n : grupa) EXPECT_LT(nazwany[n], i) << n.toStdString();
            nazwanych = 0;
            grupa.clear();
            folder = i;
            pierwszaNazwa = -1;
            continue;
        }
        if (krok == u"nazwany") {
            const QString nazwa = sciezka.section(u'/', -1);
            ++nazwanych;
            grupa.push_back(nazwa);
            if (pierwszaNazwa < 0) pierwszaNazwa = i;
            nazwany[nazwa] = i;
            wg[nazwa] << krok;
            continue;
        }
        if (krok == u"usunięty") {
            EXPECT_GT(i, folder);
            wg[sciezka] << krok;
            continue;
        }
        // odebrany, utrwalony, rozliczony: the temporary path, of the name
        // that the unique text surrounds
        const QString tymczasowa = sciezka.section(u'/', -1);
        QString nazwa = koncowa[tymczasowa];
        if (nazwa.isEmpty()) {
            const qsizetype u = (tymczasowa.size() - 7) / 2;  // "fNN.xml" between two unique texts
            nazwa = koncowa[tymczasowa] = tymczasowa.mid(u, 7);
        }
        if (krok == u"utrwalony") {
            EXPECT_TRUE(pierwszaNazwa < 0) << "all of a group on the disk before any is named";
        }
        if (krok == u"rozliczony") {
            EXPECT_GT(i, folder);
        }
        wg[nazwa] << krok;
    }
    // Each file's steps in their order, as far as it went (a file taken back
    // after a failure stops short).
    const QStringList wszystkie{"odebrany", "utrwalony", "nazwany", "rozliczony", "usunięty"};
    for (const auto& [nazwa, kroki] : wg) EXPECT_EQ(wszystkie.mid(0, kroki.size()), kroki) << nazwa.toStdString();
    return grupy;
}

// Received files go in groups: a group's content reaches the disk (while
// the next group is received), then its files take their names, the folder
// is synced once, the journal lets them go, and only then are the server's
// copies deleted. A group ends after 32 files, after about a second, at a
// stop or at a failure; whatever ends it, each of its files is named with
// its server copy deleted (or at least tried), or gone from the folder with
// its server copy kept.
TEST_F(ObslugaFTPTest, PobranaGrupaJestNaDyskuZanimSerwerUsunieSwojeKopie)
{
    URUCHOM_SERWER(serwer, konto);
    const struct {
        const char* przypadek;
        int plikow;
        int czasPo = 0;          // a second passes once the n-th file is in hand
        int stopPo = 0;          // the stop comes once the n-th file is in hand
        int bladPobrania = 0;    // the n-th transfer fails
        int bladUsuniecia = 0;   // the n-th deletion fails
        std::vector<int> grupy;  // files named per group
        int pobrano;
        int lokalnie;
        int naSerwerze;
    } przypadki[] = {
        {"32 files", 40, 0, 0, 0, 0, {32, 8}, 40, 40, 0},
        {"a second", 40, 3, 0, 0, 0, {3, 32, 5}, 40, 40, 0},
        {"a stop", 10, 0, 4, 0, 0, {4}, 4, 4, 6},
        {"a failed transfer", 10, 0, 0, 5, 0, {4}, 4, 4, 6},
        // the third deletion was tried (it might have gone through): that
        // file keeps its name; the three after it are taken back
        {"a failed deletion", 6, 0, 0, 0, 3, {6}, 3, 3, 4},
        // and the group after it is never named
        {"a failed deletion, a group after it", 40, 0, 0, 0, 3, {32}, 3, 3, 38},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.przypadek);
        QDir(Path("pob")).removeRecursively();
        QDir().mkpath(Path("pob"));
        QStringList nazwy;
        for (int i = 0; i < p.plikow; ++i) nazwy << QStringLiteral("f%1.xml").arg(i, 2, 10, QChar(u'0'));
        const QString zdalny = Zdalny(serwer, konto, nazwy);
        int odebrane = 0, pobrania = 0, usuniecia = 0;
        FScen.przedPobraniem = [&](const QString&) {
            if (++pobrania == p.bladPobrania) throw Exception(QStringLiteral("połączenie zerwane"));
        };
        FScen.przedUsunieciem = [&](const QString&) {
            if (++usuniecia == p.bladUsuniecia) throw Exception(QStringLiteral("połączenie zerwane"));
        };
        TWatekZadan watek(tpNormal, QStringLiteral("grupa"), true);
        qv::test::SladKrokow slad([&](qv::TKrokPliku krok, const QString&) {
            if (krok != qv::TKrokPliku::Odebrany) return;
            ++odebrane;
            if (odebrane == p.czasPo) FZegar.Advance(1000);
            if (odebrane == p.stopPo) watek.Terminate();
        });
        FOpcje = qv::Utworz<TOpcjeGlowneDalkom>();
        TKonfigDalkom* k = Konfiguracja("K", konto, true, false);
        k->SetZmienNazwePlikPrzyPobieraniu(true);
        FObsluga = TDostepTestowyObslugiFTP::Utworz(std::move(FOpcje));
        TDostepTestowyObslugiFTP::WymienPliki(*FObsluga, watek, k);

        EXPECT_EQ(p.grupy, GrupyPobierania(slad.Kroki())) << slad.Kroki().join(u'\n').toStdString();
        EXPECT_EQ(QStringLiteral("K: Koniec - Pobrano: %1 / Wysłano: 0").arg(p.pobrano), Wpisy().last());
        const QStringList lokalne = Pliki(Path("pob"));
        const QStringList naSerwerze = Pliki(zdalny);
        EXPECT_EQ(p.lokalnie, lokalne.size()) << lokalne.join(u' ').toStdString();
        EXPECT_EQ(p.naSerwerze, naSerwerze.size()) << naSerwerze.join(u' ').toStdString();
        // Nothing lost, nothing left half-way: every local file is one under
        // its final name, whole.
        for (const QString& n : nazwy) EXPECT_TRUE(lokalne.contains(n) || naSerwerze.contains(n)) << n.toStdString();
        for (const QString& n : lokalne) EXPECT_EQ("zdalny " + n.toUtf8(), ReadFile(Path("pob/") + n));
        for (const QString& n : naSerwerze) QFile::remove(zdalny + u'/' + n);
    }
    FScen.przedPobraniem = nullptr;
    FScen.przedUsunieciem = nullptr;
}

// An upload part's renames (under the temporary name, into the archive)
// reach the disk once for a group of files, as the downloads' do.
TEST_F(ObslugaFTPTest, WysylaneGrupyMajaFolderyUtrwaloneRazNaGrupe)
{
    URUCHOM_SERWER(serwer, konto);
    const QString zdalny = Zdalny(serwer, konto);
    for (int i = 0; i < 40; ++i) WriteFile(Path("wys/w%1.xml").arg(i), "lokalny " + QByteArray::number(i));
    qv::test::SladKrokow slad;
    TKonfigDalkom* k = Konfiguracja("K", konto, false, true);
    k->SetRozszPlikuTymczWys(".tmp");
    k->SetKatalogArchWys(Path("arch"));
    Cykl(k);

    QStringList oczekiwane;
    for (int i = 1; i <= 40; ++i) {
        oczekiwane << "wysłany"
                   << "nazwany na serwerze"
                   << "rozliczony"
                   << "zarchiwizowany";
        if (i == 32 || i == 40) oczekiwane << "folder";
    }
    EXPECT_EQ(oczekiwane, slad.Przebieg());
    EXPECT_EQ(40, Pliki(zdalny).size());
    EXPECT_EQ(40, Pliki(Path("arch")).size());
    EXPECT_EQ(QStringList(), Pliki(Path("wys")));
}

// The service killed (SIGKILL) right after any step of a file: no file is
// lost, and the next cycle leaves each one once, under its own name, on
// the other side. Only an upload killed after the journal learnt that the
// file is on the server, and before it was archived, leaves it under its
// temporary name: it is not sent a second time.
TEST_F(ObslugaFTPTest, UslugaZabitaPoKazdymKrokuPlikuNicNieGubiINiePodwaja)
{
    URUCHOM_SERWER(serwer, konto);
    using K = qv::TKrokPliku;
    const QStringList nazwy{"a.xml", "b.xml", "c.xml"};
    const struct {
        K krok;
        int ktory;
        bool wysylka;
        bool zostajeTymczasowy;
    } przypadki[] = {
        {K::Odebrany, 2, false, false},       {K::Utrwalony, 2, false, false},
        {K::Nazwany, 2, false, false},        {K::FolderUtrwalony, 1, false, false},
        {K::Rozliczony, 2, false, false},     {K::UsunietyNaSerwerze, 2, false, false},
        {K::Wyslany, 2, true, false},         {K::NazwanyNaSerwerze, 2, true, false},
        {K::Rozliczony, 2, true, true},       {K::Zarchiwizowany, 2, true, false},
        {K::FolderUtrwalony, 1, true, false},
    };
    for (const auto& p : przypadki) {
        const QByteArray zabij = QByteArray::number(int(p.krok)) + ':' + QByteArray::number(p.ktory);
        SCOPED_TRACE((qv::test::SladKrokow::Nazwa(p.krok) + (p.wysylka ? " (upload)" : " (download)")).toStdString());
        const QString zdalny = Zdalny(serwer, konto);
        for (const QString& katalog : {zdalny, Path("pob"), Path("wys")})
            for (const QString& plik : Pliki(katalog)) QFile::remove(katalog + u'/' + plik);
        const QString lokalny = Path(p.wysylka ? "wys" : "pob");
        for (const QString& n : nazwy) WriteFile((p.wysylka ? lokalny : zdalny) + u'/' + n, "treść " + n.toUtf8());
        if (!p.wysylka) Zdalny(serwer, konto, {});
        for (const QString& n : Pliki(zdalny))
            ASSERT_EQ(0, ::chown(QFile::encodeName(zdalny + u'/' + n).constData(), konto.uid, konto.gid));

        const pid_t pid = Sonda(serwer, konto, lokalny, p.wysylka ? "wysylka" : "pobieranie", zabij);
        ASSERT_GT(pid, 0);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the probe was not killed at the step";
        // Killed: every file still on the server or whole in the folder
        // (under its own name or, before it, under a temporary one).
        for (const QString& n : nazwy) {
            const bool tutaj = ReadFile(zdalny + u'/' + n) == "treść " + n.toUtf8() ||
                               ReadFile(lokalny + u'/' + n) == "treść " + n.toUtf8() ||
                               ReadFile(lokalny + u'/' + qv::ZmienRozszerzenie(n, ".tmp")) == "treść " + n.toUtf8();
            EXPECT_TRUE(tutaj) << n.toStdString() << " lost";
        }

        FOpcje = qv::Utworz<TOpcjeGlowneDalkom>();
        FObsluga.reset();
        TKonfigDalkom* k = Konfiguracja("K", konto, !p.wysylka, p.wysylka);
        k->SetKatalogLokDoWys(lokalny);
        k->SetRozszPlikuTymczWys(".tmp");
        Cykl(k);
        if (p.wysylka) {
            EXPECT_EQ(nazwy, Pliki(zdalny));
            const QStringList zostaje = Pliki(lokalny);
            EXPECT_EQ(p.zostajeTymczasowy ? 1 : 0, zostaje.size()) << zostaje.join(u' ').toStdString();
            for (const QString& t : zostaje)
                EXPECT_TRUE(t.endsWith(".tmp") && nazwy.contains(qv::ZmienRozszerzenie(t, ".xml")));
        } else {
            EXPECT_EQ(nazwy, Pliki(lokalny));
            EXPECT_EQ(QStringList(), Pliki(zdalny));
        }
        for (const QString& n : nazwy) {
            const QString gdzie = (p.wysylka ? zdalny : lokalny) + u'/' + n;
            EXPECT_EQ("treść " + n.toUtf8(), ReadFile(gdzie)) << gdzie.toStdString();
        }
    }
}

// Another account that can write the download folder exchanges
// (RENAME_EXCHANGE) the file just received, or just named, for a file of
// its own or for an older file of root's. The engine holds the file it wrote
// on its descriptor, so what was put in its place never counts as received:
// the server keeps its copy, the part says so, and the other file is left
// as it is.
TEST_F(ObslugaFTPTest, PlikZamienionyPrzezInneKontoZostajeNaSerwerze)
{
    URUCHOM_SERWER(serwer, konto);
    using K = qv::TKrokPliku;
    const struct {
        K krok;
        bool kontaRoota;  // the file put in its place: an older one of root's
        const char* rozszerzenie;
        bool unikalna;
    } przypadki[] = {
        {K::Odebrany, false, ".tmp", false}, {K::Odebrany, true, "", true},  {K::Nazwany, false, "", true},
        {K::Nazwany, true, ".tmp", false},   {K::Nazwany, false, "", false},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(QStringLiteral("%1, %2, %3")
                         .arg(qv::test::SladKrokow::Nazwa(p.krok), p.kontaRoota ? "root" : "konto", p.rozszerzenie)
                         .toStdString());
        QDir(Path("pob")).removeRecursively();
        QDir().mkpath(Path("pob"));
        const QString zdalny = Zdalny(serwer, konto, {"A.xml", "B.xml"});
        qv::test::PodmianaPliku podmiana(Path("pob"), p.krok, p.kontaRoota ? 0 : konto.uid,
                                         p.kontaRoota ? 0 : konto.gid, QStringLiteral("A."));
        FOpcje = qv::Utworz<TOpcjeGlowneDalkom>();
        FObsluga.reset();
        TKonfigDalkom* k = Konfiguracja("K", konto, true, false);
        k->SetRozszPlikuTymczPob(QString::fromLatin1(p.rozszerzenie));
        k->SetZmienNazwePlikPrzyPobieraniu(p.unikalna);
        Cykl(k);

        podmiana.Sprawdz(Wpisy());
        EXPECT_EQ(QStringList{"A.xml"}, Pliki(zdalny)) << "the server keeps the file";
        EXPECT_EQ("zdalny B.xml", ReadFile(Path("pob/B.xml"))) << "the other file goes on";
        EXPECT_EQ("K: Koniec - Pobrano: 1 / Wysłano: 0", Wpisy().last());
    }
}

// Where a name is replaced (the final name without a temporary name, the
// archived name), only a regular file (or a link, itself) gives way: a
// device, a FIFO or a folder stays as it is, the file stays on the server
// (or, sent, in the upload folder), and the part says why.
TEST_F(ObslugaFTPTest, UrzadzenieKolejkaIFolderPodNazwaNieSaZastepowane)
{
    URUCHOM_SERWER(serwer, konto);
    if (::geteuid() != 0) GTEST_SKIP() << "a device node needs root to make";
    const struct {
        const char* rodzaj;
        const char* opis;  // as the log line says it
        std::function<bool(const QString&)> utworz;
        mode_t typ;
    } rzeczy[] = {
        {"device", "urządzenie",
         [](const QString& s) { return ::mknod(QFile::encodeName(s).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0; },
         S_IFCHR},
        {"FIFO", "kolejka FIFO", [](const QString& s) { return ::mkfifo(QFile::encodeName(s).constData(), 0600) == 0; },
         S_IFIFO},
        {"folder", "folder", [](const QString& s) { return QDir().mkdir(s); }, S_IFDIR},
    };
    for (const auto& r : rzeczy) {
        for (const bool archiwum : {false, true}) {
            SCOPED_TRACE(std::string(r.rodzaj) + (archiwum ? " at the archived name" : " at the final name"));
            for (const char* k : {"pob", "wys", "arch"}) {
                QDir(Path(k)).removeRecursively();
                QDir().mkpath(Path(k));
            }
            const QString zdalny = Zdalny(serwer, konto);
            for (const QString& plik : Pliki(zdalny)) QFile::remove(zdalny + u'/' + plik);
            const QString miejsce = Path(archiwum ? "arch/a.xml" : "pob/a.xml");
            ASSERT_TRUE(r.utworz(miejsce));
            struct stat przed {};
            ASSERT_EQ(0, ::lstat(QFile::encodeName(miejsce).constData(), &przed));
            if (archiwum)
                WriteFile(Path("wys/a.xml"), "lokalny a");
            else
                Zdalny(serwer, konto, {"a.xml", "b.xml"});
            FOpcje = qv::Utworz<TOpcjeGlowneDalkom>();
            FObsluga.reset();
            TKonfigDalkom* k = Konfiguracja("K", konto, !archiwum, archiwum);
            if (archiwum) k->SetKatalogArchWys(Path("arch"));
            Cykl(k);

            struct stat po {};
            ASSERT_EQ(0, ::lstat(QFile::encodeName(miejsce).constData(), &po));
            EXPECT_EQ(r.typ, po.st_mode & S_IFMT);
            EXPECT_EQ(przed.st_ino, po.st_ino) << "the very same entry";
            EXPECT_EQ(przed.st_rdev, po.st_rdev);
            const QString wpisy = Wpisy().join(u'\n');
            EXPECT_TRUE(wpisy.contains(QStringLiteral("pod tą nazwą jest %1, a zastąpić można tylko zwykły plik")
                                           .arg(QString::fromUtf8(r.opis))))
                << wpisy.toStdString();
            if (archiwum) {
                EXPECT_EQ("lokalny a", ReadFile(Path("wys/a.xml"))) << "the sent file stays where it was";
                EXPECT_TRUE(wpisy.contains("Nie udało się przenieść pliku z " + Path("wys/a.xml") + " do " + miejsce));
            } else {
                EXPECT_EQ(QStringList{"a.xml"}, Pliki(zdalny)) << "the server keeps the file";
                EXPECT_EQ("zdalny b.xml", ReadFile(Path("pob/b.xml")));
                EXPECT_EQ(QStringList{"b.xml"}, Pliki(Path("pob"))) << "nothing left under a temporary name";
                EXPECT_EQ("K: Koniec - Pobrano: 1 / Wysłano: 0", Wpisy().last());
            }
        }
    }
}

TEST(MaskaPlikow, GwiazdkaIZnakZapytaniaBezWzgleduNaWielkoscLiter)
{
    const struct {
        const char* nazwa;
        const char* maska;
        bool pasuje;
    } przypadki[] = {
        {"a.xml", "*.xml", true},
        {"A.XML", "*.xml", true},
        {"a.xml.tmp", "*.xml", false},
        {"ab.xml", "a?.xml", true},
        {"a.xml", "a?.xml", false},
        {"x", "*", true},
        {"", "*", true},
        {"abcabc", "*bc*c", true},
        {"ŻÓŁW.txt", "żółw.*", true},
        {"a.xml", "", false},
    };
    for (const auto& p : przypadki)
        EXPECT_EQ(p.pasuje, qv::PasujeDoMaski(QString::fromUtf8(p.nazwa), QString::fromUtf8(p.maska)))
            << p.nazwa << " " << p.maska;
}

}  // namespace

namespace {

class StartObslugiTest : public qv::test::DalkomTest {
protected:
    void SetUp() override
    {
        DalkomTest::SetUp();
        qv::RejestrujTypyKonfigDalkom();
    }
    void TearDown() override
    {
        TObslugaFTP::ZamknijKomZFTP();
        DalkomTest::TearDown();
    }
};

TEST_F(StartObslugiTest, BrakPlikuNieUruchamiaUslugiAPustaListaDzialaBezWatkowIWpisow)
{
    TDalkomService usluga(TObslugaFTP::Silnik());
    for (const QString& sciezka : {QString(), QStringLiteral("   "), Path("brak.xml")}) {
        EXPECT_FALSE(TObslugaFTP::UruchomKomZFTP(sciezka));
        EXPECT_EQ(nullptr, ObslugaFTP);
    }
    const QString plik = Path("KonfigDalkom.xml");
    WriteFile(plik, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<OpcjeGlowneDalkom CoIlePolaczZFTP=\"45\"/>\r\n");
    ASSERT_TRUE(TObslugaFTP::Silnik().UruchomKomZFTP(plik));
    ASSERT_NE(nullptr, ObslugaFTP);
    EXPECT_EQ(0, TDostepTestowyObslugiFTP::IleWatkow(*ObslugaFTP));
    EXPECT_EQ(45, TDostepTestowyObslugiFTP::GetOpcje(*ObslugaFTP)->GetCoIlePolaczZFTP());
    TObslugaFTP::Silnik().ZamknijKomZFTP();
    EXPECT_EQ(nullptr, ObslugaFTP);
    EXPECT_EQ(QStringList(), TodaysEntries());
}

// Started by systemd (which sets INVOCATION_ID), the service has /tmp and
// /var/tmp of its own: a configured folder there is named once at the
// start, with the reason. Anywhere else, and outside systemd, nothing.
TEST_F(StartObslugiTest, FolderWPrywatnymTmpZgloszonyRazNaStarcie)
{
    auto opcje = qv::Utworz<TOpcjeGlowneDalkom>();
    TKonfigDalkom* k = opcje->GetListaKonfDalkom()->Dodaj();
    k->SetNazwaKonf("K");
    k->SetCoIlePolaczZFTP(3600);
    k->SetKatalogLokDoPob("/tmp/dalkom/pob");
    k->SetKatalogLokDoWys("/var/tmp");
    k->SetKatalogArchWys("/srv/dalkom/archiwum");  // elsewhere: not named
    const QString plik = Path("KonfigDalkom.xml");
    qv::ZapiszPlikKonfigDalkom(*opcje, plik);
    for (const bool systemd : {false, true}) {
        SCOPED_TRACE(systemd);
        QFile::remove(DajPlikLoguDnia(Date()));
        SetEnv("INVOCATION_ID", systemd ? "0123456789abcdef0123456789abcdef" : nullptr);
        ASSERT_TRUE(TObslugaFTP::UruchomKomZFTP(plik));
        TObslugaFTP::ZamknijKomZFTP();
        const QString powod =
            " a systemd daje usłudze własny, pusty %1 (PrivateTmp=yes): usługa nie widzi tam plików "
            "innych programów, a one nie zobaczą jej plików. Wskaż folder poza /tmp i /var/tmp.";
        const QStringList oczekiwane =
            systemd ? QStringList{"K: folder /tmp/dalkom/pob leży w /tmp," + QString(powod).arg("/tmp"),
                                  "K: folder /var/tmp leży w /var/tmp," + QString(powod).arg("/var/tmp")}
                    : QStringList();
        EXPECT_EQ(TodaysEntries(), oczekiwane);
    }
}

TEST_F(StartObslugiTest, StaryPlikJednejKonfiguracjiINieczytelnyPlik)
{
    // A file of an older program: one configuration at its root, the
    // password enciphered.
    const QString plik = Path("KonfigDalkom.xml");
    const QString haslo = TOpcjeLogowFTP::SzyfrujHaslo("tajne");
    WriteFile(plik, ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<KonfigDalkom NazwaKonf=\"Stara\" "
                     "CoIlePolaczZFTP=\"30\">\r\n <OpcjeLogowFTP AdresBazy=\"127.0.0.1\" HasloBazy=\"" +
                     haslo + "\"/>\r\n</KonfigDalkom>\r\n")
                        .toUtf8());
    auto obsluga = TDostepTestowyObslugiFTP::Utworz(plik);
    TListaKonfigDalkom* lista = TDostepTestowyObslugiFTP::GetOpcje(*obsluga)->GetListaKonfDalkom();
    ASSERT_EQ(1, lista->IleKonfigDalkom());
    EXPECT_EQ("Stara", lista->GetKonfigDalkom(0)->GetNazwaKonf());
    EXPECT_EQ("tajne", lista->GetKonfigDalkom(0)->GetOpcjeLogowFTP()->GetHasloBazy());
    EXPECT_EQ(60, TDostepTestowyObslugiFTP::GetOpcje(*obsluga)->GetCoIlePolaczZFTP());
    EXPECT_EQ(QStringList(), TodaysEntries());

    WriteFile(plik, "to nie jest XML");
    obsluga = TDostepTestowyObslugiFTP::Utworz(plik);
    EXPECT_EQ(0, TDostepTestowyObslugiFTP::GetOpcje(*obsluga)->GetListaKonfDalkom()->IleKonfigDalkom());
    const QStringList wpisy = TodaysEntries();
    ASSERT_EQ(1, wpisy.size());
    EXPECT_TRUE(wpisy[0].startsWith("Błąd wczytania konfiguracji: \r")) << wpisy[0].toStdString();
}

}  // namespace
