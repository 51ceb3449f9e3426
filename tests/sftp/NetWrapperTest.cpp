// The loader: runtime check, version checks, loading and the interface, on
// copies of the built libraries in a temporary folder.
#include "DetectLibssh.h"
#include "MainThread.h"
#include "NetWrapper.h"
#include "QVFunIO.h"
#include "QVFunIOLog.h"
#include "QVSFTPWrapper.h"
#include "Registry.h"
#include "SerwerSSH.h"
#include "TestSupport.h"
#include "UslugiUI.h"

#include <QDir>
#include <QFile>
#include <atomic>
#include <climits>
#include <gtest/gtest.h>
#include <thread>

using namespace qv::test;

namespace {

// The build's output folder, compiled in as a macro. File names are appended to it directly, so it
// has to end with a slash.
const QString KFolderBibliotek = QStringLiteral(QV_SFTP_OUTPUT_DIR);

// A wrapper whose libraries lie in a folder of the test's choice.
class TestowyWrapper : public TQVSFTPWrapper {
public:
    // Building an instance this way leaves its count at 1 until AfterConstruction runs. Create
    // below does both steps.
    TestowyWrapper(const QString& katalog, IInterface* Controller, QString klasa)
        : TQVSFTPWrapper(Controller), FKatalog(katalog), FKlasa(std::move(klasa))
    {
    }
    static TestowyWrapper* Create(const QString& katalog, IInterface* Controller = nullptr,
                                  const QString& klasa = QStringLiteral("QVSFTP.QVSFTP"))
    {
        // The count starts at 1 and AfterConstruction takes it down to 0, so the first
        // InterfacePtr that takes the result becomes its sole owner. A result that no pointer
        // takes has to be freed by hand.
        auto* w = new TestowyWrapper(katalog, Controller, klasa);
        w->AfterConstruction();
        return w;
    }
    // The loader puts the file name straight after this text, so the tests pass a folder that ends
    // with a slash.
    QString DajKatalogBibliotek() const override { return FKatalog; }
    QString DajNazweKlasy() const override { return FKlasa; }

private:
    QString FKatalog;
    QString FKlasa;
};

using WskaznikSFTP = qv::InterfacePtr<IQVSFTP>;

// The loading error of a new wrapper, or "" when the library is there.
QString BladWczytania(const QString& katalog, const QString& klasa = QStringLiteral("QVSFTP.QVSFTP"))
{
    // The raw pointer is kept because JestBiblioteka is called on the class itself, while the
    // InterfacePtr below owns the wrapper and frees it on return, whether the library loaded or
    // not.
    TestowyWrapper* w = TestowyWrapper::Create(katalog, nullptr, klasa);
    const WskaznikSFTP trzymany(w);
    QString blad;
    return w->JestBiblioteka(blad) ? QString() : blad;
}

// A copy of a built library whose version block says another version.
void KopiujZWersja(const QString& plik, const QString& cel, const QByteArray& wersja)
{
    QByteArray tresc = ReadFile(KFolderBibliotek + plik);
    // The old version is chosen by the name of the source, not of the target. This lets a test put
    // the component under the bridge's name and still stamp it with a bridge version.
    const QByteArray stara = plik == u"QVSFTP.so" ? QByteArray("=1.2.0.0\n") : QByteArray("=2.0.0.0\n");
    // The block must occur exactly twice, or nothing is written and the old target stays. The
    // assertion leaves only this helper, so the calling test goes on.
    ASSERT_EQ(2, tresc.count(stara)) << plik.toStdString();
    tresc.replace(stara, "=" + wersja + "\n");
    QFile::remove(cel);  // a new file: the old one may be mapped
    WriteFile(cel, tresc);
}

// Takes the balloons that the main thread shows.
class BalonyTestowe : public IUslugiUI {
public:
    int PokazDialog(const QString&, TMsgDlgType) override { return mrOk; }
    void PokazOknoKomunikatu(const QString&, const QString&, TMsgDlgType) override {}
    // No lock is needed: a balloon raised in a worker thread waits in the queue until the test's
    // own thread runs ProcessPending.
    void PokazBalon(const TPodpowiedz& p) override { FPokazane.push_back(p); }
    void Sygnal(int, int) override {}
    std::vector<TPodpowiedz> FPokazane;
};

// Gives each test a fresh loader state, a log of its own, a recorder for balloons and a folder
// with both libraries in supported versions. The settings changed here are global to the process,
// so TearDown has to put them back for the tests that follow.
class NetWrapperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InicjujNetWrapper();
        FPoprzedniLog = GetDomyslnyPlikLogu();
        SetDomyslnyPlikLogu(FDir.filePath("log.txt"));
        qv::SetNoUserInterface(false);
        qv::SetUserInterface(&FBalony);
        FKatalog = FDir.path() + QStringLiteral("/biblioteki/");
        QDir().mkpath(FKatalog);
        // Both copies start at versions the loader accepts, so a test has to spoil only the file
        // it is about.
        Kopiuj(QStringLiteral("QVSFTP.so"), "1.2.0.0");
        Kopiuj(QStringLiteral("NetWrapper.so"), "2.0.0.0");
    }
    void TearDown() override
    {
        qv::SetUserInterface(nullptr);
        qv::SetNoUserInterface(true);
        // Flushed while the temporary log is still the default one, so that this test's entries do
        // not end up in the log restored below.
        qv::FlushExceptionLog();
        SetDomyslnyPlikLogu(FPoprzedniLog);
        // Tests point this at a library that does not exist, and a fatal assertion can end one
        // before it puts the name back.
        qv::UstawPlikLibssh(QStringLiteral("libssh.so.4"));
        FinalizujNetWrapper();
    }
    void Kopiuj(const QString& plik, const QByteArray& wersja) { KopiujZWersja(plik, FKatalog + plik, wersja); }
    // The unit's state as a new process finds it.
    void NowyProces()
    {
        // Dropping the state forgets which files passed their version check and what the runtime
        // check answered, so the next wrapper checks everything again.
        FinalizujNetWrapper();
        InicjujNetWrapper();
    }
    // The texts of the log's lines so far.
    QStringList Log()
    {
        qv::FlushExceptionLog();
        QStringList teksty;
        // Lines end with CRLF and their fields are separated by tabs. The text is the last field,
        // so section with -1 drops whatever stands before it.
        for (const QString& linia : QString::fromUtf8(ReadFile(FDir.filePath("log.txt"))).split(QStringLiteral("\r\n")))
            if (!linia.isEmpty()) teksty << linia.section(u'\t', -1);
        return teksty;
    }

    // Removed with the fixture, after TearDown has pointed the log away from it.
    QTemporaryDir FDir;
    QString FKatalog;
    QString FPoprzedniLog;
    BalonyTestowe FBalony;
};

}  // namespace

TEST_F(NetWrapperTest, SprawdzaWersjeObuBibliotek)
{
    const struct {
        const char* plik;
        const char* wersja;
        bool przyjeta;
    } przypadki[] = {
        {"QVSFTP.so", "1.2.0.0", true},      {"QVSFTP.so", "1.5.3.9", true},      {"QVSFTP.so", "1.1.9.9", false},
        {"QVSFTP.so", "2.0.0.0", false},     {"QVSFTP.so", "0.2.0.0", false},     {"NetWrapper.so", "2.7.0.0", true},
        {"NetWrapper.so", "1.9.0.0", false}, {"NetWrapper.so", "3.0.0.0", false},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(std::string(p.plik) + " " + p.wersja);
        // Each file is checked once per process: a fresh state for each case.
        NowyProces();
        Kopiuj(QStringLiteral("QVSFTP.so"), "1.2.0.0");
        Kopiuj(QStringLiteral("NetWrapper.so"), "2.0.0.0");
        Kopiuj(QString::fromLatin1(p.plik), p.wersja);
        const QString oczekiwany = p.przyjeta
                                       ? QString()
                                       : FKatalog + p.plik +
                                             QStringLiteral(
                                                 " nie jest obsługiwany. Proszę pobrać i zainstalować najnowszą wersję "
                                                 "programu.");
        EXPECT_EQ(p.przyjeta ? QString() : "Plik " + oczekiwany, BladWczytania(FKatalog));
    }
}

TEST_F(NetWrapperTest, BrakujacyLubNieczytelnyPlik)
{
    // QVSFTP.so is still valid, so its check passes and the error names the second file.
    QFile::remove(FKatalog + "NetWrapper.so");
    EXPECT_EQ("Brak biblioteki " + FKatalog + "NetWrapper.so", BladWczytania(FKatalog));

    // A file without a version block gets a text of its own. No new state is needed in between,
    // which shows that the failure above was not remembered.
    WriteFile(FKatalog + "NetWrapper.so", "to nie jest biblioteka");
    EXPECT_EQ("Błąd odczytu wersji pliku " + FKatalog + "NetWrapper.so.", BladWczytania(FKatalog));

    // The component is checked first (here it passed already, above).
    NowyProces();
    // NetWrapper.so still holds the junk text, so both files are bad now and the message shows
    // which one is looked at first.
    QFile::remove(FKatalog + "QVSFTP.so");
    EXPECT_EQ("Brak biblioteki " + FKatalog + "QVSFTP.so", BladWczytania(FKatalog));
}

TEST_F(NetWrapperTest, WersjeSprawdzaRazNaPlik)
{
    EXPECT_EQ(QString(), BladWczytania(FKatalog));
    // Replaced by an unsupported version: a later wrapper does not look again.
    Kopiuj(QStringLiteral("QVSFTP.so"), "1.1.0.0");
    Kopiuj(QStringLiteral("NetWrapper.so"), "1.0.0.0");
    EXPECT_EQ(QString(), BladWczytania(FKatalog));
    // Another folder holds other files, checked on their own.
    QTemporaryDir inny;
    // Only the component is put in this folder. The error is still about its version and not about
    // the missing bridge, since checking stops at the first bad file.
    KopiujZWersja(QStringLiteral("QVSFTP.so"), inny.filePath("QVSFTP.so"), "1.1.0.0");
    EXPECT_TRUE(BladWczytania(inny.path() + u'/').startsWith("Plik " + inny.path() + "/QVSFTP.so nie jest"));
}

TEST_F(NetWrapperTest, BledyMostkaIKomponentu)
{
    // The bridge's place taken by a library without GetInterface.
    KopiujZWersja(QStringLiteral("QVSFTP.so"), FKatalog + "NetWrapper.so", "2.0.0.0");
    // The stamped version lets the wrong library through the version check, so loading fails only
    // when GetInterface is looked up.
    EXPECT_EQ("Brak dostępu do interfejsu NET: QVSFTP.QVSFTP", BladWczytania(FKatalog));
    // The caller gets the short text, and the cause is added only in the log. The whole list is
    // compared, so any further entry would fail the test.
    EXPECT_EQ(QStringList{"Brak dostępu do interfejsu NET: QVSFTP.QVSFTP Treść błędu: Brak metody GetInterface w "
                          "pliku NetWrapper.so"},
              Log());

    // The component's place taken by a library that makes no objects: the bridge says so.
    NowyProces();
    Kopiuj(QStringLiteral("NetWrapper.so"), "2.0.0.0");
    KopiujZWersja(QStringLiteral("NetWrapper.so"), FKatalog + "QVSFTP.so", "1.2.0.0");
    EXPECT_EQ("Biblioteka " + FKatalog + "QVSFTP.so nie jest komponentem programu (brak funkcji QVCreateObject).",
              BladWczytania(FKatalog));

    // The real component returns under the same path without a new state. The error changes to the
    // missing class, so the failed load before did not stick to the path.
    Kopiuj(QStringLiteral("QVSFTP.so"), "1.2.0.0");
    EXPECT_EQ("Brak klasy QVSFTP.Inna w bibliotece " + FKatalog + "QVSFTP.so.",
              BladWczytania(FKatalog, QStringLiteral("QVSFTP.Inna")));
}

TEST_F(NetWrapperTest, SprawdzenieLibsshRazNaProces)
{
    QString blad;
    EXPECT_TRUE(JestLibssh0100(blad, true));
    // The number holds one part of the version per byte: 0x000A00 is 0.10.0, just as 0x630000
    // below goes with 99.0.0.
    EXPECT_GE(qv::WydanieLibssh(), 0x000A00u);
    EXPECT_FALSE(JestLibssh(QStringLiteral("99.0.0"), 0x630000, QStringLiteral("http://strona"), blad, false));
    EXPECT_EQ("Brak biblioteki libssh w wersji 99.0.0 lub nowszej.", blad);
    EXPECT_TRUE(JestLibssh090(blad, true));
    EXPECT_TRUE(FBalony.FPokazane.empty());

    // No runtime: every wrapper of the process fails with the first check's text.
    qv::UstawPlikLibssh(QStringLiteral("libssh-nie-ma.so.9"));
    // The direct checks above passed, yet they fix nothing for the wrappers: the first wrapper's
    // check settles the answer, and six threads compete here to be that first one.
    std::vector<std::thread> watki;
    std::atomic<int> zgodne{0};
    for (int i = 0; i < 6; ++i)
        watki.emplace_back([&] {
            // Workers only count matches, and the total is compared after the join, when no thread
            // can still change it.
            if (BladWczytania(FKatalog) == u"Brak biblioteki libssh w wersji 0.10.0 lub nowszej.") ++zgodne;
        });
    for (std::thread& t : watki) t.join();
    EXPECT_EQ(6, zgodne.load());
    // The balloon of another thread waits for the main thread.
    qv::DefaultQueueDispatcher().ProcessPending();
    // Fatal, because the element read next does not exist when no balloon came.
    ASSERT_EQ(1u, FBalony.FPokazane.size()) << "the check runs once, its balloon once";
    const TPodpowiedz& p = FBalony.FPokazane[0];
    EXPECT_EQ(
        "W systemie nie znaleziono biblioteki\rlibssh 0.10.0\r\rKliknij {tutaj|https://www.libssh.org/get-it/} "
        "by przejść na stronę projektu libssh,\raby pobrać brakujące biblioteki.",
        p.Tekst);
    EXPECT_EQ(400, p.MaksSzerokosc);
    EXPECT_EQ(0x11C00000u, p.Flagi);
    EXPECT_EQ(INT_MAX, p.Sekundy);
    EXPECT_EQ(-2, p.PozycjaPionowa);
    EXPECT_EQ(-2, p.PozycjaPozioma);
    // Fixed for the process: a runtime that appears later does not count.
    qv::UstawPlikLibssh(QStringLiteral("libssh.so.4"));
    EXPECT_EQ("Brak biblioteki libssh w wersji 0.10.0 lub nowszej.", BladWczytania(FKatalog));
}

TEST_F(NetWrapperTest, PrzelacznikNET462ObnizaWymaganaWersje)
{
    // The switch comes from the start-up; its folders lie in a temporary folder.
    QTemporaryDir srodowisko;
    // The environment belongs to the whole process, so the old HOME is kept and put back at the
    // end.
    const QByteArray dom = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(srodowisko.path()));
    qv::SetRegistryRoots(srodowisko.filePath("user"), srodowisko.filePath("etc"));
    InicjujSrodowisko(QStringList{"-(KatalogDanych)" + srodowisko.filePath("dane"), QStringLiteral("-NET462")});
    qv::UstawPlikLibssh(QStringLiteral("libssh-nie-ma.so.9"));
    // The missing runtime makes the required version visible, since the error text names it: 0.9.0
    // here, against 0.10.0 without the switch.
    EXPECT_EQ("Brak biblioteki libssh w wersji 0.9.0 lub nowszej.", BladWczytania(FKatalog));
    // Closed before the registry roots and HOME change back, so the shutdown still works on the
    // temporary folders.
    ZwolnijSrodowisko();
    qv::SetRegistryRoots(QString(), QString());
    qputenv("HOME", dom);
}

TEST_F(NetWrapperTest, LiczenieReferencji)
{
    // Set by the destructor through a pointer, so it has to outlive both wrappers below.
    bool zwolniony = false;
    struct Sledzony : TestowyWrapper {
        bool* zwolniony;
        Sledzony(const QString& k, IInterface* c, bool* z)
            : TestowyWrapper(k, c, QStringLiteral("QVSFTP.QVSFTP")), zwolniony(z)
        {
        }
        ~Sledzony() override { *zwolniony = true; }
    };
    // Built without Create, so that the count can be read before AfterConstruction lowers it.
    auto* w = new Sledzony(FKatalog, nullptr, &zwolniony);
    EXPECT_EQ(1, w->RefCount()) << "a new instance starts at 1";
    w->AfterConstruction();
    EXPECT_EQ(0, w->RefCount());
    {
        WskaznikSFTP a(w);
        void* p = nullptr;
        ASSERT_EQ(S_OK, w->QueryInterface(IID_IQVSFTP, &p));
        EXPECT_EQ(static_cast<IQVSFTP*>(w), p);
        // QueryInterface has already added a reference, and Adopt takes that one over without
        // adding another: a holds one and b one, which gives 2 and not 3.
        auto b = WskaznikSFTP::Adopt(static_cast<IQVSFTP*>(p));
        EXPECT_EQ(2, w->RefCount());
        // A refused query clears the pointer. Nothing is lost by reusing p, since b owns the
        // reference it carried.
        EXPECT_EQ(E_NOINTERFACE, w->QueryInterface(IID_IQVSFTPCom, &p));
        EXPECT_EQ(nullptr, p);
        // Freeing with references left is refused.
        try {
            w->Free();
            ADD_FAILURE() << "no exception";
        } catch (const EInvalidOperation& e) {
            EXPECT_EQ("invalid RefCount: 2", e.Message());
        }
        EXPECT_FALSE(zwolniony);
    }
    // Leaving the block released b and then a, so the count went from 2 through 1 to 0.
    EXPECT_TRUE(zwolniony) << "freed with its last reference";

    // With a controller: counting and queries are the controller's; the owner frees.
    struct Kontroler : IInterface {
        int ref = 0, zapytania = 0;
        HRESULT QueryInterface(const TGUID&, void**) override
        {
            ++zapytania;
            // The wrapper itself would answer the query for IID_IQVSFTP with S_OK, as above, so a
            // refusal proves that the controller was asked.
            return E_NOINTERFACE;
        }
        uint32_t _AddRef() override { return ++ref; }
        uint32_t _Release() override { return --ref; }
    } kontroler;
    zwolniony = false;
    auto* k = new Sledzony(FKatalog, &kontroler, &zwolniony);
    k->AfterConstruction();
    {
        WskaznikSFTP a(k);
        EXPECT_EQ(1, kontroler.ref);
        void* p = nullptr;
        EXPECT_EQ(E_NOINTERFACE, k->QueryInterface(IID_IQVSFTP, &p));
        EXPECT_EQ(1, kontroler.zapytania);
    }
    EXPECT_EQ(0, kontroler.ref);
    // The controller's count is back at 0, yet the wrapper lives on until Free is called.
    EXPECT_FALSE(zwolniony);
    k->Free();
    EXPECT_TRUE(zwolniony);
}

TEST_F(NetWrapperTest, KomponentZFolderuProgramuPrzezInterfejsProgramu)
{
    QV_WYMAGA_SERWERA_SSH(serwer);
    serwer.UtworzPlik(QStringLiteral("a.xml"), "<a/>");
    QTemporaryDir lokalny;

    // The program's own class is used here, so the fixture's folder and its copies play no part.
    TQVSFTPWrapper* w = TQVSFTPWrapper::Create(nullptr);
    const WskaznikSFTP sftp(w);
    QString blad;
    ASSERT_TRUE(w->JestBiblioteka(blad)) << blad.toStdString();
    EXPECT_EQ(DajKatalogProgramu() + "NET/QVSFTP 1.2/", w->DajKatalogBibliotek());

    // A failed call is an exception with the component's text.
    sftp->Init(QStringLiteral("127.0.0.1"), serwer.Port(), QString(), 0, 5000);
    // Init was given an empty fingerprint, which makes the authentication below fail with a text
    // the test can recognise.
    sftp->SetProxy(0, {}, {}, {}, 0);
    try {
        sftp->SetAuthWithSshHostKeyFingerprint(konto.user, konto.password);
        ADD_FAILURE() << "no exception";
    } catch (const ESafecallException& e) {
        EXPECT_TRUE(e.Message().startsWith("Nie podano odcisku klucza serwera SSH")) << e.Message().toStdString();
        EXPECT_EQ(e.Message(), sftp->GetErrorMessage());
    }

    // The same object is set up again with the server's real fingerprint, so a failed
    // authentication does not spoil it.
    sftp->Init(QStringLiteral("127.0.0.1"), serwer.Port(), serwer.OdciskSha256(), 2, 5000);
    sftp->SetAuthWithSshPrivateKeyPath(konto.user, serwer.KluczPrywatny(), QString::fromLatin1(SerwerSSH::HasloKlucza));
    EXPECT_EQ(serwer.Folder() + "/a.xml", sftp->List(serwer.Folder(), QStringLiteral("*.xml")));
    EXPECT_TRUE(sftp->Get(serwer.Folder() + "/a.xml", lokalny.filePath("a.xml")));
    EXPECT_EQ("<a/>", ReadFile(lokalny.filePath("a.xml")));
    EXPECT_TRUE(sftp->Put(lokalny.filePath("a.xml"), serwer.Folder() + "/b.tmp"));
    EXPECT_TRUE(sftp->Rename(serwer.Folder() + "/b.tmp", serwer.Folder() + "/b.xml"));
    EXPECT_TRUE(sftp->Delete(serwer.Folder() + "/a.xml"));
    // The file is already gone. Unlike the authentication above, this failure comes back as false,
    // and its text has to be fetched with GetErrorMessage.
    EXPECT_FALSE(sftp->Delete(serwer.Folder() + "/a.xml"));
    EXPECT_TRUE(sftp->GetErrorMessage().startsWith("Nie można usunąć pliku"));
    // With a.xml deleted and b.tmp renamed, b.xml is the one file left, and an empty mask lets it
    // through.
    EXPECT_EQ(serwer.Folder() + "/b.xml", sftp->List(serwer.Folder(), QString()));
}
