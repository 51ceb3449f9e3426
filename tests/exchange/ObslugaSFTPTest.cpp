// The transfer engine over SFTP against a real OpenSSH server on 127.0.0.1,
// through the SFTP component beside the test program: whole cycles with
// password and key login, a server whose host key is not the configured one,
// a connection cut in the middle of a file, and the retries, whose pauses run
// on the fake clock. The sessions are the real TQVSFTP; the test's factory
// only writes down what the engine asks of them.
#include "DostepTestowyObslugiFTP.h"
#include "ExchangeTestEnv.h"
#include "FunkcjeSFTP.h"
#include "NetWrapper.h"
#include "ProxyTestowy.h"
#include "SerwerSSH.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace {

using qv::test::FilesIn;
using qv::test::ProxyTestowy;
using qv::test::ReadFile;
using qv::test::SerwerSSH;
using qv::test::WriteFile;

QString NazwaPliku(const QString& p_Sciezka) { return p_Sciezka.mid(p_Sciezka.lastIndexOf(u'/') + 1); }

// A name the engine made unique (the same text before and after) as
// "U <middle> U"; any other name as it is.
QString ZUnikalnym(const QString& p_Nazwa)
{
    for (qsizetype k = (p_Nazwa.size() - 1) / 2; k >= 8; --k)
        if (p_Nazwa.left(k) == p_Nazwa.right(k))
            return QStringLiteral("U ") + p_Nazwa.mid(k, p_Nazwa.size() - 2 * k) + QStringLiteral(" U");
    return p_Nazwa;
}

// The two ways a file travels, as table rows.
const struct Kierunek {
    const char* nazwa;
    bool pob;
} KKierunki[] = {{"download", true}, {"upload", false}};

// Bytes that show a misplaced block.
QByteArray DuzaTresc(qsizetype p_Rozmiar)
{
    QByteArray tresc(p_Rozmiar, '\0');
    for (qsizetype i = 0; i < tresc.size(); ++i) tresc[i] = char((i / 4096 + i) % 251);
    return tresc;
}

// What the engine asked of its sessions, in order.
struct Zapis {
    std::mutex lock;
    QStringList wywolania;
    void Dodaj(const QString& p_Wywolanie)
    {
        std::lock_guard g(lock);
        wywolania << p_Wywolanie;
    }
};

// The real SFTP layer, each call written down before it is made.
class SesjaZapisywana : public IQVFTP {
public:
    SesjaZapisywana(Zapis& p_Zapis, bool p_Sftp) : FZapis(p_Zapis), FSftp(p_Sftp) {}
    bool OtwarcieSerweraFTP(const qv::TUstawieniaPolaczenia& p_Opcje, QString& p_Wyjatek, bool p_Test) override
    {
        FZapis.Dodaj(FSftp ? QStringLiteral("otwarcie SFTP") : QStringLiteral("otwarcie FTP"));
        return FWarstwa->OtwarcieSerweraFTP(p_Opcje, p_Wyjatek, p_Test);
    }
    void DajListePlikowFTP(TStringList& p_Lista, const QString& p_Maska, bool p_Czysc) override
    {
        FZapis.Dodaj(QStringLiteral("lista ") + p_Maska);
        FWarstwa->DajListePlikowFTP(p_Lista, p_Maska, p_Czysc);
    }
    void PobierzZFTP(const QString& p_Z, const QString& p_Do, TIdFTPTransferType p_Tryb) override
    {
        FZapis.Dodaj(QStringLiteral("pobierz %1 -> %2").arg(p_Z, ZUnikalnym(NazwaPliku(p_Do))));
        FWarstwa->PobierzZFTP(p_Z, p_Do, p_Tryb);
    }
    void WyslijNaFTP(const QString& p_Z, const QString& p_Do, TIdFTPTransferType p_Tryb) override
    {
        FZapis.Dodaj(QStringLiteral("wyślij %1 -> %2").arg(NazwaPliku(p_Z), p_Do));
        FWarstwa->WyslijNaFTP(p_Z, p_Do, p_Tryb);
    }
    void PobierzZFTP(const QString& p_Z, const qv::TPlikWFolderze& p_Do, TIdFTPTransferType p_Tryb,
                     qv::sys::UniqueFd& p_Plik) override
    {
        FZapis.Dodaj(QStringLiteral("pobierz %1 -> %2").arg(p_Z, ZUnikalnym(p_Do.Nazwa)));
        FWarstwa->PobierzZFTP(p_Z, p_Do, p_Tryb, p_Plik);
    }
    void WyslijNaFTP(int p_Plik, const QString& p_Sciezka, const QString& p_Do, TIdFTPTransferType p_Tryb) override
    {
        FZapis.Dodaj(QStringLiteral("wyślij %1 -> %2").arg(NazwaPliku(p_Sciezka), p_Do));
        FWarstwa->WyslijNaFTP(p_Plik, p_Sciezka, p_Do, p_Tryb);
    }
    void ZmienKatalogNaFTP(const QString& p_K) override
    {
        FZapis.Dodaj(QStringLiteral("katalog ") + p_K);
        FWarstwa->ZmienKatalogNaFTP(p_K);
    }
    void ZmienNazweNaFTP(const QString& p_Z, const QString& p_Do) override
    {
        FZapis.Dodaj(QStringLiteral("zmiana %1 -> %2").arg(p_Z, p_Do));
        FWarstwa->ZmienNazweNaFTP(p_Z, p_Do);
    }
    void UsunPlikNaFTP(const QString& p_P) override
    {
        FZapis.Dodaj(QStringLiteral("usuń ") + p_P);
        FWarstwa->UsunPlikNaFTP(p_P);
    }

private:
    Zapis& FZapis;
    const bool FSftp;
    std::shared_ptr<TQVSFTP> FWarstwa = std::make_shared<TQVSFTP>();
};

class ObslugaSFTPTest : public qv::test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        InicjujNetWrapper();
        qv::UstawFabrykeSesji([this](bool sftp) { return std::make_shared<SesjaZapisywana>(FZapis, sftp); });
        for (const char* k : {"pob", "wys", "arch"}) QDir().mkpath(Path(QString::fromLatin1(k)));
        Nowy();
    }
    void TearDown() override
    {
        TObslugaFTP::ZamknijKomZFTP();
        Engine.reset();
        qv::UstawFabrykeSesji(nullptr);
        FinalizujNetWrapper();
        EngineTest::TearDown();
    }

    // A new configuration list and engine, empty local folders; the calls and
    // log lines so far forgotten.
    void Nowy()
    {
        for (const char* k : {"pob", "wys", "arch"})
            for (const QString& plik : FilesIn(Path(QString::fromLatin1(k))))
                QFile::remove(Path(QString::fromLatin1(k)) + u'/' + plik);
        Engine.reset();
        Options = qv::Utworz<TOpcjeGlowneDalkom>();
        FZapis.wywolania.clear();
        FWpisyPrzed = LogNow().size();
    }

    // A folder of the server's account, under its files folder.
    QString Zdalny(const SerwerSSH& s, const qv::test::TestAccount& konto, const QString& nazwa)
    {
        const QString katalog = s.Folder() + u'/' + nazwa;
        QDir().mkpath(katalog);
        EXPECT_EQ(0, ::chown(QFile::encodeName(katalog).constData(), konto.uid, konto.gid));
        return katalog;
    }

    // Download from "out" and upload to "in" of the server's files folder,
    // mask "*.xml", temporary names on both sides, password login.
    TKonfigDalkom* Konfiguracja(const SerwerSSH& s, const qv::test::TestAccount& konto, bool pob, bool wys)
    {
        TKonfigDalkom* k = Options->GetListaKonfDalkom()->Dodaj();
        k->SetNazwaKonf(QStringLiteral("K"));
        k->SetCoIlePolaczZFTP(30);
        k->SetKatalogDoPobZFTP(Zdalny(s, konto, QStringLiteral("out")));
        k->SetKatalogLokDoPob(Path(QStringLiteral("pob")));
        k->GetMaskaPlikowDoPobr()->Add(QStringLiteral("*.xml"));
        k->SetRozszPlikuTymczPob(QStringLiteral(".tmp"));
        k->SetZmienNazwePlikPrzyPobieraniu(true);
        k->SetPobUruchom(pob);
        k->SetKatalogDoWysNaFTP(Zdalny(s, konto, QStringLiteral("in")));
        k->SetKatalogLokDoWys(Path(QStringLiteral("wys")));
        k->GetMaskaPlikowDoWys()->Add(QStringLiteral("*.xml"));
        k->SetRozszPlikuTymczWys(QStringLiteral(".tmp"));
        k->SetKatalogArchWys(Path(QStringLiteral("arch")));
        k->SetWysUruchom(wys);
        TOpcjeLogowSFTP* o = k->GetOpcjeLogowFTP();
        o->SetSftp(true);
        o->SetAdresBazy(Adres(s));
        o->SetLoginBazy(konto.user);
        o->SetHasloBazy(konto.password);
        o->SetSshRsa(s.OdciskSha256());
        return k;
    }

    // Key login; the password is wrong, so only the key can log in.
    static void LogowanieKluczem(TKonfigDalkom* k, const SerwerSSH& s)
    {
        TOpcjeLogowSFTP* o = k->GetOpcjeLogowFTP();
        o->SetHasloBazy(QStringLiteral("nie to hasło"));
        o->SetCzyKluczPrywatny(true);
        o->SetKluczPrywatny(s.KluczPrywatny());
        o->SetHasloKluczPrywatny(QString::fromLatin1(SerwerSSH::HasloKlucza));
    }

    static QString Adres(const SerwerSSH& s) { return QStringLiteral("127.0.0.1:%1").arg(s.Port()); }

    // The configuration reaches the server through the test's SOCKS5 proxy.
    static void PrzezProxy(TKonfigDalkom* k, const ProxyTestowy& proxy)
    {
        TOpcjeLogowSFTP* o = k->GetOpcjeLogowFTP();
        o->SetUzyjProxy(true);
        o->GetProxy()->SetTyp(2);
        o->GetProxy()->SetAdres(QStringLiteral("127.0.0.1"));
        o->GetProxy()->SetPort(static_cast<uint16_t>(proxy.Port()));
    }

    // The log lines since the last Nowy.
    QStringList NoweWpisy() { return LogNow().mid(FWpisyPrzed); }

    Zapis FZapis;
    qsizetype FWpisyPrzed = 0;
};

TEST_F(ObslugaSFTPTest, CyklPobieraIUsuwaWysylaIArchiwizujePodNazwamiTymczasowymi)
{
    QV_WYMAGA_SERWERA_SSH(serwer);
    const struct {
        const char* logowanie;
        bool klucz;
    } przypadki[] = {{"password", false}, {"key", true}};
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.logowanie);
        Nowy();
        TKonfigDalkom* k = Konfiguracja(serwer, konto, true, true);
        if (p.klucz) LogowanieKluczem(k, serwer);
        const QString out = serwer.Folder() + QStringLiteral("/out");
        const QString in = serwer.Folder() + QStringLiteral("/in");
        // An empty file, and names with blanks and Polish letters, which
        // travel to the server in UTF-8.
        const QString zolw = QStringLiteral("żółw.xml");
        const QString polski = QStringLiteral("zażółć gęślą.xml");
        serwer.UtworzPlik(QStringLiteral("out/a.xml"), "zdalny a");
        serwer.UtworzPlik(QStringLiteral("out/pusty.xml"), QByteArray());
        serwer.UtworzPlik(QStringLiteral("out/") + polski, "zdalny polski");
        serwer.UtworzPlik(QStringLiteral("out/c.txt"), "zostaje");
        serwer.UtworzPlik(QStringLiteral("in/") + zolw, "starszy zdalny");
        WriteFile(Path("wys/") + zolw, "lokalny żółw");
        WriteFile(Path("wys/e.txt"), "zostaje");
        WriteFile(Path("arch/") + zolw, "starszy archiwalny");

        Cycle(k);

        // Downloaded under unique temporary names, then renamed; removed from
        // the server only once the group stands under its own names.
        EXPECT_EQ((QStringList{"a.xml", "pusty.xml", polski}), FilesIn(Path("pob")));
        EXPECT_EQ("zdalny a", ReadFile(Path("pob/a.xml")));
        EXPECT_EQ(QByteArray(), ReadFile(Path("pob/pusty.xml")));
        EXPECT_EQ("zdalny polski", ReadFile(Path("pob/") + polski));
        EXPECT_EQ(QStringList{"c.txt"}, FilesIn(out));
        // Sent under the temporary extension and renamed over the older remote
        // file; the local one archived over the older archived one.
        EXPECT_EQ(QStringList{zolw}, FilesIn(in));
        EXPECT_EQ("lokalny żółw", ReadFile(in + u'/' + zolw));
        EXPECT_EQ(QStringList{zolw}, FilesIn(Path("arch")));
        EXPECT_EQ("lokalny żółw", ReadFile(Path("arch/") + zolw));
        EXPECT_EQ(QStringList{"e.txt"}, FilesIn(Path("wys")));

        EXPECT_EQ((QStringList{"otwarcie SFTP", "katalog " + out, "lista *.xml",
                               "pobierz " + polski + " -> U zażółć gęślą.tmp U", "pobierz pusty.xml -> U pusty.tmp U",
                               "pobierz a.xml -> U a.tmp U", "usuń " + polski, "usuń pusty.xml", "usuń a.xml",
                               "otwarcie SFTP", "katalog " + in, "wyślij żółw.tmp -> żółw.tmp",
                               "zmiana żółw.tmp -> " + zolw}),
                  FZapis.wywolania);
        EXPECT_EQ((QStringList{"K: Start", "K: Pobrano plik: " + polski, "K: Pobrano plik: pusty.xml",
                               "K: Pobrano plik: a.xml", "K: Wysłano plik: " + Path("wys/żółw.tmp"),
                               "K: Koniec - Pobrano: 3 / Wysłano: 1"}),
                  NoweWpisy());
        EXPECT_EQ(0u, FakeTime.TotalSlept()) << "nothing was tried twice";
        EXPECT_TRUE(Thread.Zaplanowano(TDostepTestowyObslugiFTP::ZadanieWymiany(Engine.get()),
                                       TDostepTestowyObslugiFTP::ParametrKonfiguracji(k), false));
    }
}

// A name close to the file system's limit of 255 bytes: the unique
// temporary name, and the component's own partial file beside it, are cut
// to fit, and the file arrives.
TEST_F(ObslugaSFTPTest, PlikODlugiejNazwiePrzychodzi)
{
    QV_WYMAGA_SERWERA_SSH(serwer);
    const QString dluga = QString(236, u'd') + QStringLiteral(".xml");
    TKonfigDalkom* k = Konfiguracja(serwer, konto, true, false);
    serwer.UtworzPlik(QStringLiteral("out/") + dluga, "długa");
    serwer.UtworzPlik(QStringLiteral("out/b.xml"), "b");
    Cycle(k);
    EXPECT_EQ((QStringList{"b.xml", dluga}), FilesIn(Path("pob")));
    EXPECT_EQ("długa", ReadFile(Path("pob/") + dluga));
    EXPECT_EQ(QStringList(), FilesIn(serwer.Folder() + QStringLiteral("/out")));
    EXPECT_EQ("K: Koniec - Pobrano: 2 / Wysłano: 0", NoweWpisy().last()) << NoweWpisy().join(u'\n').toStdString();
}

// Another account that can write the download folder exchanges
// (RENAME_EXCHANGE) the file just received, or just named, for a file of its
// own or an older one of root's: the component writes into the descriptor
// the engine holds, so what was put in its place never counts as received.
TEST_F(ObslugaSFTPTest, PlikZamienionyPrzezInneKontoZostajeNaSerwerze)
{
    QV_WYMAGA_SERWERA_SSH(serwer);
    using K = qv::TKrokPliku;
    const struct {
        K krok;
        bool kontaRoota;
    } przypadki[] = {{K::Odebrany, false}, {K::Odebrany, true}, {K::Nazwany, false}, {K::Nazwany, true}};
    for (const auto& p : przypadki) {
        SCOPED_TRACE((qv::test::SladKrokow::Nazwa(p.krok) + (p.kontaRoota ? ", root" : ", konto")).toStdString());
        Nowy();
        TKonfigDalkom* k = Konfiguracja(serwer, konto, true, false);
        const QString out = serwer.Folder() + QStringLiteral("/out");
        serwer.UtworzPlik(QStringLiteral("out/A.xml"), "zdalny A");
        serwer.UtworzPlik(QStringLiteral("out/B.xml"), "zdalny B");
        qv::test::PodmianaPliku podmiana(Path("pob"), p.krok, p.kontaRoota ? 0 : konto.uid,
                                         p.kontaRoota ? 0 : konto.gid, QStringLiteral("A."));
        Cycle(k);

        podmiana.Sprawdz(NoweWpisy());
        EXPECT_EQ(QStringList{"A.xml"}, FilesIn(out)) << "the server keeps the file";
        EXPECT_EQ("zdalny B", ReadFile(Path("pob/B.xml")));
        EXPECT_EQ("K: Koniec - Pobrano: 1 / Wysłano: 0", NoweWpisy().last());
        QFile::remove(out + QStringLiteral("/A.xml"));
    }
}

// A task that only wakes a thread to look at its queue again.
void Obudz(IWatekZadan&, const Variant&) {}

// The service's way: the configuration file as the panel saves it (secrets
// enciphered), the engine started on it, making its own sessions; two
// configurations, one per login kind, side by side on their threads.
TEST_F(ObslugaSFTPTest, SilnikZPlikuKonfiguracjiWymieniaPlikiPrzezSFTP)
{
    QV_WYMAGA_SERWERA_SSH(serwer);
    qv::UstawFabrykeSesji(nullptr);
    TKonfigDalkom* haslem = Konfiguracja(serwer, konto, true, false);
    haslem->SetNazwaKonf(QStringLiteral("Hasłem"));
    TKonfigDalkom* kluczem = Konfiguracja(serwer, konto, false, true);
    kluczem->SetNazwaKonf(QStringLiteral("Kluczem"));
    LogowanieKluczem(kluczem, serwer);
    for (TKonfigDalkom* k : {haslem, kluczem}) k->GetOpcjeLogowFTP()->SzyfrujDaneOpcji();
    const QString plik = Path(QStringLiteral("KonfigDalkom.xml"));
    Options->ZapiszWPlikuXML(plik);
    for (const QString& tajne : {konto.password, QString::fromLatin1(SerwerSSH::HasloKlucza)})
        ASSERT_FALSE(ReadFile(plik).contains(tajne.toUtf8()));
    serwer.UtworzPlik(QStringLiteral("out/a.xml"), "a");
    WriteFile(Path("wys/d.xml"), "d");

    ASSERT_TRUE(TObslugaFTP::UruchomKomZFTP(plik));
    ASSERT_EQ(2, TDostepTestowyObslugiFTP::IleWatkow(*ObslugaFTP));
    FakeTime.Advance(1000);
    for (int i = 0; i < 2; ++i) TDostepTestowyObslugiFTP::GetWatek(*ObslugaFTP, i)->PlanujProc(&Obudz, Variant(), 0);
    const QStringList konce = {QStringLiteral("Hasłem: Koniec - Pobrano: 1 / Wysłano: 0"),
                               QStringLiteral("Kluczem: Koniec - Pobrano: 0 / Wysłano: 1")};
    const auto skonczone = [&] {
        const QStringList wpisy = LogNow();
        return wpisy.contains(konce[0]) && wpisy.contains(konce[1]);
    };
    for (int i = 0; i < 3000 && !skonczone(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    TObslugaFTP::ZamknijKomZFTP();

    EXPECT_TRUE(skonczone()) << NoweWpisy().join(u'\n').toStdString();
    EXPECT_EQ(QStringList{"a.xml"}, FilesIn(Path("pob")));
    EXPECT_EQ(QStringList(), FilesIn(serwer.Folder() + QStringLiteral("/out")));
    EXPECT_EQ("d", ReadFile(serwer.Folder() + QStringLiteral("/in/d.xml")));
    EXPECT_EQ(QStringList{"d.xml"}, FilesIn(Path("arch")));
}

// The panel's connection test on an enciphered configuration: one attempt
// over SFTP, no pause, the configuration left enciphered.
TEST_F(ObslugaSFTPTest, TestPolaczeniaPrzezSFTPNaOdszyfrowanejKopii)
{
    QV_WYMAGA_SERWERA_SSH(serwer);
    qv::UstawFabrykeSesji(nullptr);
    const struct {
        const char* co;
        bool klucz;
        bool obcyOdcisk;
    } przypadki[] = {
        {"password", false, false},
        {"key", true, false},
        {"another host key", true, true},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.co);
        TKonfigDalkom* k = Konfiguracja(serwer, konto, true, false);
        if (p.klucz) LogowanieKluczem(k, serwer);
        if (p.obcyOdcisk) k->GetOpcjeLogowFTP()->SetSshRsa(QStringLiteral("SHA256:") + QString(43, u'A'));
        TOpcjeLogowSFTP* o = k->GetOpcjeLogowFTP();
        o->SzyfrujDaneOpcji();
        const QString zaszyfrowane = o->GetHasloKluczPrywatny() + o->GetHasloBazy() + o->GetSshRsa();
        QString bledy = QStringLiteral("stare");
        EXPECT_EQ(!p.obcyOdcisk, TObslugaFTP::TestujKonf(k, bledy)) << bledy.toStdString();
        if (p.obcyOdcisk) {
            EXPECT_TRUE(bledy.contains(serwer.OdciskSha256())) << bledy.toStdString();
        } else {
            EXPECT_EQ(QString(), bledy);
        }
        EXPECT_EQ(zaszyfrowane, o->GetHasloKluczPrywatny() + o->GetHasloBazy() + o->GetSshRsa());
    }
    EXPECT_EQ(0u, FakeTime.TotalSlept());
}

TEST_F(ObslugaSFTPTest, ObcyKluczSerweraKonczyCzesciBezDotykaniaPlikow)
{
    QV_WYMAGA_SERWERA_SSH(serwer);
    const struct {
        const char* co;
        QString odcisk;
    } przypadki[] = {
        {"another key", QStringLiteral("SHA256:") + QString(43, u'A')},
        {"none configured", QString()},  // never "trust whatever the server shows"
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.co);
        Nowy();
        TKonfigDalkom* k = Konfiguracja(serwer, konto, true, true);
        k->GetOpcjeLogowFTP()->SetSshRsa(p.odcisk);
        serwer.UtworzPlik(QStringLiteral("out/a.xml"), "a");
        WriteFile(Path("wys/d.xml"), "d");
        const uint64_t przed = FakeTime.TotalSlept();

        Cycle(k);

        EXPECT_EQ(QStringList{"a.xml"}, FilesIn(serwer.Folder() + QStringLiteral("/out")));
        EXPECT_EQ(QStringList(), FilesIn(serwer.Folder() + QStringLiteral("/in")));
        EXPECT_EQ(QStringList(), FilesIn(Path("pob")));
        EXPECT_EQ(QStringList{"d.xml"}, FilesIn(Path("wys"))) << "not even renamed to its temporary name";
        EXPECT_EQ(QStringList(), FilesIn(Path("arch")));
        EXPECT_EQ((QStringList{"otwarcie SFTP", "otwarcie SFTP"}), FZapis.wywolania);
        EXPECT_EQ(8000u, FakeTime.TotalSlept() - przed) << "three tries to open in each part, 2000 ms apart";

        const QStringList wpisy = NoweWpisy();
        ASSERT_EQ(4, wpisy.size()) << wpisy.join(u'\n').toStdString();
        EXPECT_EQ("K: Start", wpisy[0]);
        const struct {
            qsizetype nr;
            const char* czesc;
        } bledy[] = {{1, "Błąd pobiernia plików z FTP: "}, {2, "Błąd wysyłania plików na FTP: "}};
        for (const auto& b : bledy) {
            const QString poczatek = QStringLiteral("K: ") + QString::fromUtf8(b.czesc) + Adres(serwer) +
                                     QStringLiteral("\rBłąd: ");
            EXPECT_TRUE(wpisy[b.nr].startsWith(poczatek)) << wpisy[b.nr].toStdString();
            // The server's own key is shown, so that the operator can check it.
            EXPECT_TRUE(wpisy[b.nr].contains(serwer.OdciskSha256())) << wpisy[b.nr].toStdString();
        }
        EXPECT_EQ("K: Koniec - Pobrano: 0 / Wysłano: 0", wpisy[3]);
        QFile::remove(serwer.Folder() + QStringLiteral("/out/a.xml"));
    }
}

TEST_F(ObslugaSFTPTest, PrzerwanyPrzesylPonawianyPoPrzerwieIPlikLiczonyRaz)
{
    QV_WYMAGA_SERWERA_SSH(serwer);
    const QByteArray duzy = DuzaTresc(4 << 20);
    for (const Kierunek& p : KKierunki) {
        SCOPED_TRACE(p.nazwa);
        Nowy();
        TKonfigDalkom* k = Konfiguracja(serwer, konto, p.pob, !p.pob);
        ProxyTestowy proxy;
        PrzezProxy(k, proxy);
        if (p.pob)
            serwer.UtworzPlik(QStringLiteral("out/duzy.xml"), duzy);
        else
            WriteFile(Path("wys/duzy.xml"), duzy);
        // The first connection is cut 1 MiB into the file.
        proxy.PrzerwijPo(1 << 20);
        const uint64_t przed = FakeTime.TotalSlept();

        Cycle(k);

        EXPECT_EQ(2, proxy.Tunele()) << "the second try connects again";
        EXPECT_EQ(2000u, FakeTime.TotalSlept() - przed);
        const QString zdalny = serwer.Folder() + (p.pob ? QStringLiteral("/out") : QStringLiteral("/in"));
        if (p.pob) {
            EXPECT_EQ(QStringList{"duzy.xml"}, FilesIn(Path("pob")));
            EXPECT_EQ(duzy, ReadFile(Path("pob/duzy.xml")));
            EXPECT_EQ(QStringList(), FilesIn(zdalny));
            EXPECT_EQ((QStringList{"K: Start", "K: Pobrano plik: duzy.xml", "K: Koniec - Pobrano: 1 / Wysłano: 0"}),
                      NoweWpisy());
        } else {
            EXPECT_EQ(QStringList{"duzy.xml"}, FilesIn(zdalny));
            EXPECT_EQ(duzy, ReadFile(zdalny + QStringLiteral("/duzy.xml")));
            EXPECT_EQ(QStringList(), FilesIn(Path("wys")));
            EXPECT_EQ(duzy, ReadFile(Path("arch/duzy.xml")));
            EXPECT_EQ((QStringList{"K: Start", "K: Wysłano plik: " + Path("wys/duzy.tmp"),
                                   "K: Koniec - Pobrano: 0 / Wysłano: 1"}),
                      NoweWpisy());
            QFile::remove(zdalny + QStringLiteral("/duzy.xml"));
        }
    }
}

TEST_F(ObslugaSFTPTest, PolaczenieZerwaneWTrakciePlikuNieZostawiaGoPodNazwaKoncowaAKolejnyCyklGoKonczy)
{
    QV_WYMAGA_SERWERA_SSH(serwer);
    const QByteArray duzy = DuzaTresc(8 << 20);
    const QString out = serwer.Folder() + QStringLiteral("/out");
    const QString in = serwer.Folder() + QStringLiteral("/in");
    for (const Kierunek& p : KKierunki) {
        SCOPED_TRACE(p.nazwa);
        Nowy();
        const uint64_t przed = FakeTime.TotalSlept();
        TKonfigDalkom* k = Konfiguracja(serwer, konto, p.pob, !p.pob);
        const QString zrodlo = p.pob ? out : Path("wys");  // where the file waits
        const QString cel = p.pob ? Path("pob") : in;      // where it travels to
        if (p.pob)
            serwer.UtworzPlik(QStringLiteral("out/duzy.xml"), duzy);
        else
            WriteFile(Path("wys/duzy.xml"), duzy);
        auto proxy = std::make_unique<ProxyTestowy>();
        PrzezProxy(k, *proxy);
        // 1 MiB into the file the connection falls silent, the file half-way.
        proxy->PrzerwijPo(1 << 20, true);
        std::thread cykl([&] { Cycle(k); });
        bool wTrakcie = false;
        for (int i = 0; i < 3000 && !wTrakcie; ++i) {
            for (const QFileInfo& f : QDir(cel).entryInfoList(QDir::Files | QDir::Hidden))
                wTrakcie = wTrakcie || f.size() > 0;
            if (!wTrakcie) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // The way to the server goes: the connection is cut and the next
        // tries find nothing to connect to.
        proxy.reset();
        cykl.join();
        ASSERT_TRUE(wTrakcie) << "the file never started";

        EXPECT_FALSE(QFile::exists(cel + QStringLiteral("/duzy.xml"))) << "no part of the file under its final name";
        if (p.pob) {
            EXPECT_EQ(QStringList(), FilesIn(cel)) << "nor under any other";
        }
        EXPECT_EQ(QStringList{"duzy.xml"}, FilesIn(zrodlo)) << "the file waits under its own name";
        EXPECT_EQ(duzy, ReadFile(zrodlo + QStringLiteral("/duzy.xml")));
        EXPECT_EQ(QStringList(), FilesIn(Path("arch")));
        EXPECT_EQ(4000u, FakeTime.TotalSlept() - przed) << "three tries, 2000 ms apart";
        QStringList wpisy = NoweWpisy();
        ASSERT_EQ(3, wpisy.size()) << wpisy.join(u'\n').toStdString();
        const QString blad = p.pob ? QStringLiteral("K: Błąd pobiernia plików z FTP: ")
                                   : QStringLiteral("K: Błąd wysyłania plików na FTP: ");
        EXPECT_TRUE(wpisy[1].startsWith(blad + Adres(serwer) + "\rBłąd: ")) << wpisy[1].toStdString();
        EXPECT_EQ("K: Koniec - Pobrano: 0 / Wysłano: 0", wpisy[2]);

        // The next cycle, with the server within reach, completes it.
        k->GetOpcjeLogowFTP()->SetUzyjProxy(false);
        FWpisyPrzed = LogNow().size();
        Cycle(k);
        EXPECT_EQ(QStringList{"duzy.xml"}, FilesIn(cel));
        EXPECT_EQ(duzy, ReadFile(cel + QStringLiteral("/duzy.xml")));
        EXPECT_EQ(QStringList(), FilesIn(zrodlo));
        EXPECT_EQ(p.pob ? "K: Koniec - Pobrano: 1 / Wysłano: 0" : "K: Koniec - Pobrano: 0 / Wysłano: 1",
                  NoweWpisy().value(2));
        QFile::remove(in + QStringLiteral("/duzy.xml"));
    }
}

}  // namespace
