// The configuration list editor: its decisions over real files (import all
// or nothing, export, duplicates, which commands are open), the connection
// test against a real SSH server and a refused port, and the frame and its
// two windows offscreen with a scripted editing routine standing in for the
// configuration window.
#include "EdycjaListyKonfig.h"
#include "JadroKlas.h"
#include "MainThread.h"
#include "NetWrapper.h"
#include "OknaEdycjiListyKonfig.h"
#include "QVButtons.h"
#include "QVFunGUI.h"
#include "QVListaGrid.h"
#include "QVNaglowek.h"
#include "RamkaEdycjiListyKonfig.h"
#include "SerwerSSH.h"
#include "SrodowiskoTestowe.h"
#include "TestServers.h"
#include "TypyKonfigDalkom.h"
#include "UiTest.h"
#include "UniqueFd.h"
#include "UslugiUIOkienne.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <functional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TKonfigDalkom* Konfig(TListaKonfigDalkom& lista, const QString& nazwa, int co = -1)
{
    TKonfigDalkom* k = lista.Dodaj();
    k->SetNazwaKonf(nazwa);
    if (co >= 0) k->SetCoIlePolaczZFTP(co);
    k->GetOpcjeLogowFTP()->SetAdresBazy(QStringLiteral("127.0.0.1"));
    return k;
}

QStringList Nazwy(const TListaKonfigDalkom& lista)
{
    QStringList n;
    for (const TKonfigDalkom* k : lista) n << k->GetNazwaKonf();
    return n;
}

QByteArray Czytaj(const QString& plik)
{
    QFile f(plik);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Zapisz(const QString& plik, const QByteArray& dane)
{
    QFile f(plik);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(dane);
}

class ListaKonfigTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        qv::RejestrujTypyKonfigDalkom();
        lista = qv::Utworz<TListaKonfigDalkom>();
    }
    QString Plik(const char* nazwa) const { return dir.filePath(QString::fromLatin1(nazwa)); }
    // An exported list of the configurations.
    QString Eksport(const char* nazwa, std::function<void(TListaKonfigDalkom&)> wypelnij)
    {
        auto l = qv::Utworz<TListaKonfigDalkom>();
        wypelnij(*l);
        std::vector<TKonfigDalkom*> k;
        for (TKonfigDalkom* e : *l) k.push_back(e);
        const QString p = Plik(nazwa);
        qv::EksportujKonfiguracje(k, p);
        return p;
    }

    QTemporaryDir dir;
    qv::Wlasny<TListaKonfigDalkom> lista;
};

TEST_F(ListaKonfigTest, CommandsFollowTheRowCount)
{
    const struct {
        int wiersze;
        bool ramka;
        qv::TStanPolecenListy stan;
    } przypadki[] = {
        // Dodaj, Edytuj, Usun, WGore, WDol, Importuj, Eksportuj, Testuj
        {0, true, {true, false, false, false, false, true, false, false}},
        {1, true, {true, true, true, true, true, true, true, true}},
        {0, false, {true, false, false, false, false, false, false, false}},
        {3, false, {true, true, true, true, true, false, false, false}},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(testing::Message() << p.wiersze << " rows, frame " << p.ramka);
        EXPECT_EQ(qv::StanPolecenListy(p.wiersze, p.ramka), p.stan);
    }
}

TEST_F(ListaKonfigTest, AnEqualConfigurationIsFoundFromTheEnd)
{
    Konfig(*lista, "A");
    Konfig(*lista, "B");
    Konfig(*lista, "A");
    auto nowa = qv::Utworz<TKonfigDalkom>(lista.get());
    nowa->SetNazwaKonf(QStringLiteral("A"));
    nowa->GetOpcjeLogowFTP()->SetAdresBazy(QStringLiteral("127.0.0.1"));
    EXPECT_EQ(qv::ZnajdzRownaKonfig(*lista, *nowa), 2);
    // Any field differing, however deep, makes it another configuration.
    nowa->GetMaskaPlikowDoWys()->Add(QStringLiteral("*.xml"));
    EXPECT_EQ(qv::ZnajdzRownaKonfig(*lista, *nowa), -1);
    nowa->GetMaskaPlikowDoWys()->Clear();
    nowa->GetOpcjeLogowFTP()->SetUzyjSSL(true);
    EXPECT_EQ(qv::ZnajdzRownaKonfig(*lista, *nowa), -1);
    EXPECT_EQ(lista->IleKonfigDalkom(), 3);
}

TEST_F(ListaKonfigTest, ImportReplacesByExactNameInPlaceAndAppendsTheRest)
{
    Konfig(*lista, "A", 10);
    TKonfigDalkom* b = Konfig(*lista, "B", 30);
    const QString plik = Eksport("import.xml", [](TListaKonfigDalkom& l) {
        Konfig(l, "B", 90)->SetPobUruchom(true);
        Konfig(l, "C", 5);
        Konfig(l, "b", 7);  // names compare as exact text
    });
    QString blad;
    qv::TWynikImportu wynik;
    ASSERT_TRUE(qv::ImportujKonfiguracje(*lista, plik, blad, &wynik)) << blad.toStdString();
    EXPECT_EQ(Nazwy(*lista), (QStringList{"A", "B", "C", "b"}));
    EXPECT_EQ(wynik.Dodane, 2);
    EXPECT_EQ(wynik.Zastapione, 1);
    EXPECT_EQ(qv::TekstPoImporcie(plik, wynik),
              QStringLiteral("Zaimportowano konfiguracje z pliku %1.\rLiczba konfiguracji: 3 (nowe: 2, zastąpione: 1).")
                  .arg(plik));
    EXPECT_EQ(lista->GetKonfigDalkom(1), b) << "the same configuration, in its place";
    EXPECT_EQ(b->GetCoIlePolaczZFTP(), 90);
    EXPECT_TRUE(b->GetPobUruchom());
    EXPECT_EQ(lista->GetKonfigDalkom(0)->GetCoIlePolaczZFTP(), 10);
    EXPECT_EQ(lista->GetKonfigDalkom(2)->GetCoIlePolaczZFTP(), 5);
}

TEST_F(ListaKonfigTest, AnImportNeverMakesTheListLongerThanTheFileMayBe)
{
    // A longer file is refused whole when it is read, so the service would
    // start with no configuration at all.
    for (int i = 0; i < qv::MaksLiczbaKonfiguracji - 2; ++i) Konfig(*lista, QStringLiteral("K%1").arg(i));
    const QByteArray przed = lista->ZapiszWStringuXML();
    QString blad;
    const QString zaDuzo = Eksport("za-duzo.xml", [](TListaKonfigDalkom& l) {
        for (const char* n : {"K0", "N1", "N2", "N1", "N3"}) Konfig(l, QString::fromLatin1(n));
    });
    EXPECT_FALSE(qv::ImportujKonfiguracje(*lista, zaDuzo, blad));
    EXPECT_EQ(blad, qv::TekstZaDuzoKonfiguracji());
    EXPECT_EQ(lista->ZapiszWStringuXML(), przed);
    // Names already listed, or repeated in the file, add no row.
    const QString wsamraz = Eksport("w-sam-raz.xml", [](TListaKonfigDalkom& l) {
        for (const char* n : {"K0", "N1", "N2", "N1"}) Konfig(l, QString::fromLatin1(n));
    });
    EXPECT_TRUE(qv::ImportujKonfiguracje(*lista, wsamraz, blad)) << blad.toStdString();
    EXPECT_EQ(lista->IleKonfigDalkom(), qv::MaksLiczbaKonfiguracji);
}

TEST_F(ListaKonfigTest, AnImportThatCannotBeReadToItsEndChangesNothing)
{
    Konfig(*lista, "A", 10);
    Konfig(*lista, "B", 30);
    const QByteArray przed = lista->ZapiszWStringuXML();
    const QString dobry = Eksport("dobry.xml", [](TListaKonfigDalkom& l) {
        Konfig(l, "A", 99);
        Konfig(l, "B", 99);
        Konfig(l, "C", 99);
    });
    const QByteArray calosc = Czytaj(dobry);
    // Cut after the first configuration: "A" is whole, the rest is not.
    const qsizetype drugi = calosc.indexOf("B\"");
    ASSERT_GT(drugi, 0);
    const struct {
        const char* co;
        QByteArray tresc;
    } przypadki[] = {
        {"cut in the middle", calosc.left(drugi)},
        {"not XML", "to nie jest lista"},
        {"empty", ""},
        {"another class at the root", "<OpcjeGlowneDalkom CoIlePolaczZFTP=\"x\"/>"},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.co);
        const QString plik = Plik("zly.xml");
        Zapisz(plik, p.tresc);
        QString blad;
        EXPECT_FALSE(qv::ImportujKonfiguracje(*lista, plik, blad));
        EXPECT_FALSE(blad.isEmpty());
        // Said in Polish, the place of the fault too.
        EXPECT_EQ(qv::test::SlowaAngielskie(blad), QStringList()) << blad.toStdString();
        EXPECT_EQ(lista->ZapiszWStringuXML(), przed);
    }
    QString blad;
    EXPECT_FALSE(qv::ImportujKonfiguracje(*lista, Plik("brak.xml"), blad));
    EXPECT_EQ(lista->ZapiszWStringuXML(), przed);
}

TEST_F(ListaKonfigTest, ExportKeepsTheSecretsEncipheredAsInTheConfigurationFile)
{
    auto opcje = qv::Utworz<TOpcjeGlowneDalkom>();
    TKonfigDalkom* k = Konfig(*opcje->GetListaKonfDalkom(), "Tajna", 30);
    k->GetOpcjeLogowFTP()->SetLoginBazy(QStringLiteral("jan"));
    k->GetOpcjeLogowFTP()->SetHasloBazy(QStringLiteral("hasło"));
    k->GetOpcjeLogowFTP()->SzyfrujDaneOpcji();
    const QString zaszyfrowane = k->GetOpcjeLogowFTP()->GetHasloBazy();
    const QString konfig = Plik("KonfigDalkom.xml");
    qv::ZapiszPlikKonfigDalkom(*opcje, konfig);
    const QString eksport = Plik("eksport.xml");
    qv::EksportujKonfiguracje({k}, eksport);

    EXPECT_TRUE(Czytaj(konfig).contains(zaszyfrowane.toUtf8()));
    EXPECT_TRUE(Czytaj(eksport).contains(zaszyfrowane.toUtf8()));
    EXPECT_FALSE(Czytaj(eksport).contains("hasło"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(eksport).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Read back it is the same configuration.
    auto z = qv::Utworz<TListaKonfigDalkom>();
    z->WczytajZPlikuXML(eksport);
    ASSERT_EQ(z->IleKonfigDalkom(), 1);
    EXPECT_EQ(z->GetKonfigDalkom(0)->Porownaj(k, nullptr), 0);
    // A folder that does not exist: the caller is told.
    EXPECT_ANY_THROW(qv::EksportujKonfiguracje({k}, Plik("nie/ma/tu.xml")));
}

// ---- the connection test

class TestKonfiguracjiTest : public ListaKonfigTest {
protected:
    void SetUp() override
    {
        ListaKonfigTest::SetUp();
        InicjujNetWrapper();
    }
    void TearDown() override
    {
        FinalizujNetWrapper();
        ListaKonfigTest::TearDown();
    }
};

TEST_F(TestKonfiguracjiTest, ConnectsOnlyWhereTheConfigurationSays)
{
    QV_WYMAGA_SERWERA_SSH(serwer);
    // A listener that stands where the proxy options point: the proxy is
    // not to be used, so nothing may come to it.
    uint16_t portProxy = 0;
    const int proxy = qv::test::ListenOnLoopback(portProxy);
    ASSERT_GE(proxy, 0);
    // A port nothing listens on: the connection is refused.
    const uint16_t zamkniety = qv::test::FreeLocalPort();

    const struct {
        const char* co;
        QString adres;
        bool polaczono;
    } przypadki[] = {
        {"the SSH server", QStringLiteral("127.0.0.1:%1").arg(serwer.Port()), true},
        {"a refused port", QStringLiteral("127.0.0.1:%1").arg(zamkniety), false},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.co);
        TKonfigDalkom* k = Konfig(*lista, "SFTP");
        TOpcjeLogowSFTP* o = k->GetOpcjeLogowFTP();
        o->SetSftp(true);
        o->SetAdresBazy(p.adres);
        o->SetLoginBazy(konto.user);
        o->SetHasloBazy(konto.password);
        o->SetSshRsa(serwer.OdciskSha256());
        o->SetUzyjProxy(false);
        o->GetProxy()->SetTyp(1);
        o->GetProxy()->SetAdres(QStringLiteral("127.0.0.1"));
        o->GetProxy()->SetPort(portProxy);
        o->SzyfrujDaneOpcji();
        const QByteArray przed = k->ZapiszWStringuXML();

        const qv::TWynikTestuKonfig w = qv::TestujKonfiguracje(*k);
        EXPECT_EQ(w.Polaczono, p.polaczono) << w.Tekst.toStdString();
        if (p.polaczono) {
            EXPECT_EQ(w.Tekst, QStringLiteral("Nawiązano połączenie z serwerem FTP."));
            EXPECT_EQ(w.Typ, mtInformation);
        } else {
            EXPECT_TRUE(w.Tekst.startsWith(QStringLiteral("Błąd połączenia z serwerem FTP:\r\r")));
            EXPECT_GT(w.Tekst.size(), QStringLiteral("Błąd połączenia z serwerem FTP:\r\r").size());
            EXPECT_EQ(w.Typ, mtError);
        }
        EXPECT_EQ(k->ZapiszWStringuXML(), przed) << "the configuration stays as it was, enciphered";
    }
    // Nothing knocked at the proxy's door.
    timeval zero{};
    fd_set fds;
    FD_ZERO(&fds);
    FD_SET(proxy, &fds);
    EXPECT_EQ(::select(proxy + 1, &fds, nullptr, nullptr, &zero), 0);
    ::close(proxy);
}

// ---- the frame and the windows offscreen

// The configuration window stands in as a scripted editing routine.
std::function<bool(TKonfigDalkom*, bool)> g_EdycjaKonfig;
bool EdytujKonfigSkrypt(TPole* p_Pole, bool p_Podglad, TObiektBazowy*)
{
    return g_EdycjaKonfig ? g_EdycjaKonfig(static_cast<TKonfigDalkom*>(p_Pole), p_Podglad) : false;
}

class OknaListyKonfigTest : public qv::test::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        // The windows' grids keep their layouts for the process: each test
        // starts from the windows as built.
        InicjujQVListaGrid();
        qv::LayoutStoresClear();
        qv::RejestrujTypyKonfigDalkom();
        RejestrujOknaListyKonfigDalkom();
        DajJadroKlas()->RejestrujFunEdycji(&TKonfigDalkom::Klasa, &EdytujKonfigSkrypt, false);
        qv::SetMessageDlgHandler([this](const TMessageDlgRequest& r) {
            komunikaty << r.Text;
            return r.Buttons.Contains(mbYes) ? odpowiedz : mrOk;
        });
        opcje = qv::Utworz<TOpcjeGlowneDalkom>();
        opcje->SetCoIlePolaczZFTP(60);
        Konfig(*opcje->GetListaKonfDalkom(), "A", 15)->SetWysUruchom(true);
        Konfig(*opcje->GetListaKonfDalkom(), "B");  // no interval
    }
    void TearDown() override
    {
        qv::LayoutStoresClear();
        qv::ZakonczTestyKonfiguracji();
        g_EdycjaKonfig = nullptr;
        qv::SetMessageDlgHandler({});
        for (const TKlasaPola* k : std::initializer_list<const TKlasaPola*>{
                 &TKonfigDalkom::Klasa, &TListaKonfigDalkom::Klasa, &TOpcjeGlowneDalkom::Klasa})
            DajJadroKlas()->RejestrujFunEdycji(k, nullptr, false);
        UiTest::TearDown();
    }
    // The window's frame while it is up modally.
    static TRamkaEdytujListaKonfigDalkom* Ramka(TForm* f) { return f->findChild<TRamkaEdytujListaKonfigDalkom*>(); }
    static void Klik(TQVButton* b)
    {
        ASSERT_TRUE(b->GetEnabled()) << b->GetName().toStdString();
        b->Click();
    }

    QTemporaryDir dir;
    qv::Wlasny<TOpcjeGlowneDalkom> opcje;
    QStringList komunikaty;
    TModalResult odpowiedz = mrYes;
};

TEST_F(OknaListyKonfigTest, TheMainOptionsWindowEditsACopyAndHandsItBackOnOk)
{
    const QByteArray przed = opcje->ZapiszWStringuXML();
    QList<int> widziane;
    g_EdycjaKonfig = [&](TKonfigDalkom* k, bool) {
        widziane << k->GetCoIlePolaczZFTP();
        k->SetNazwaKonf(k->GetNazwaKonf() + u'!');
        return true;
    };
    bool sprawdzono = false;
    for (const TModalResult wynik : {mrCancel, mrOk}) {
        WithModal([&, wynik](TForm* f) {
            auto* okno = dynamic_cast<TOknoEdytujOpcjeGlowneDalkom*>(f);
            ASSERT_NE(okno, nullptr);
            EXPECT_EQ(okno->GetCaption(), QStringLiteral("Okno edycji konfiguracji Dalkom FTP"));
            EXPECT_EQ(okno->Naglowek->GetText(), QStringLiteral("Konfiguracja Dalkom FTP"));
            TRamkaEdytujListaKonfigDalkom* r = okno->fraListaKonfig;
            EXPECT_TRUE(r->lgrListaKonfigDalkom->GetLGOptions() & lgRowSelecting);
            EXPECT_EQ(r->lgrListaKonfigDalkom->GetCellText(1, 1), QStringLiteral("A"));
            EXPECT_EQ(r->lgrListaKonfigDalkom->GetCellText(2, 1), QStringLiteral("Tak"));
            // A flag without a value is what the service reads: the part
            // does not run.
            EXPECT_EQ(r->lgrListaKonfigDalkom->GetCellText(3, 1), QStringLiteral("Nie"));
            EXPECT_EQ(r->lgrListaKonfigDalkom->GetCellText(2, 2), QStringLiteral("Nie"));
            EXPECT_EQ(r->lgrListaKonfigDalkom->GetCellText(3, 2), QStringLiteral("Nie"));
            // The keyboard goes round the grid, the commands, OK and Anuluj.
            qv::test::ExpectTabRounds(okno);
            EXPECT_TRUE(qv::test::TabTargets(okno).count(r->butTestuj));
            EXPECT_EQ(qv::test::SlowaAngielskie(qv::test::TekstyOkna(okno).join(u'\n')), QStringList());
            // "B" has no interval: its window shows the main one's.
            r->lgrListaKonfigDalkom->SetRow(2);
            Key(Qt::Key_Return);
            EXPECT_EQ(r->lgrListaKonfigDalkom->GetCellText(1, 2), QStringLiteral("B!"));
            sprawdzono = true;
            (wynik == mrOk ? okno->butOk : okno->butAnuluj)->Click();
        });
        EXPECT_EQ(opcje->EdytujDane(false), wynik == mrOk);
        if (wynik == mrCancel) {
            EXPECT_EQ(opcje->ZapiszWStringuXML(), przed);
        }
    }
    EXPECT_TRUE(sprawdzono);
    EXPECT_EQ(widziane, (QList<int>{60, 60}));
    EXPECT_EQ(Nazwy(*opcje->GetListaKonfDalkom()), (QStringList{"A", "B!"}));
    EXPECT_EQ(opcje->GetListaKonfDalkom()->GetKonfigDalkom(1)->GetCoIlePolaczZFTP(), 60);
}

TEST_F(OknaListyKonfigTest, AddingDeletingAndMovingInTheFrame)
{
    qv::Owned<TForm> forma(qv::Create<TForm>(nullptr));
    forma->SetBounds(0, 0, 480, 300);
    auto* r = qv::Create<TRamkaEdytujListaKonfigDalkom>(forma.get(), forma.get());
    auto pusta = qv::Utworz<TListaKonfigDalkom>();
    r->RozpakujDane(pusta.get());
    ShowActive(forma.get());
    // An empty list: only "&Dodaj" and "&Importuj".
    for (TControl* b : std::initializer_list<TControl*>{r->butEdytujListaKonfigDalkom, r->butUsunListaKonfigDalkom,
                                                        r->butEksportujListaKonfigDalkom, r->butTestuj,
                                                        r->butWGoreListaKonfigDalkom, r->butWDolListaKonfigDalkom})
        EXPECT_FALSE(b->GetEnabled());
    EXPECT_TRUE(r->butDodajListaKonfigDalkom->GetEnabled());
    EXPECT_TRUE(r->butImportujListaKonfigDalkom->GetEnabled());

    // Added through the editing routine: cancelled, accepted twice, then
    // one equal to the first.
    QString nazwa;
    bool zgoda = false;
    g_EdycjaKonfig = [&](TKonfigDalkom* k, bool) {
        EXPECT_EQ(k->GetRodzic(), r->Dane());
        k->SetNazwaKonf(nazwa);
        return zgoda;
    };
    nazwa = QStringLiteral("X");
    Klik(r->butDodajListaKonfigDalkom);
    EXPECT_EQ(r->Dane()->IleKonfigDalkom(), 0);
    zgoda = true;
    for (const char* n : {"X", "Y"}) {
        nazwa = QString::fromLatin1(n);
        r->lgrListaKonfigDalkom->SetFocus();
        Key(Qt::Key_Insert);
        EXPECT_EQ(r->BiezacaKonfig()->GetNazwaKonf(), nazwa) << "the new one is current";
    }
    EXPECT_TRUE(r->butTestuj->GetEnabled());
    EXPECT_TRUE(r->Dane()->GetKonfigDalkom(0)->GetGUIDKonf().isEmpty());
    nazwa = QStringLiteral("X");
    Klik(r->butDodajListaKonfigDalkom);
    EXPECT_EQ(komunikaty, QStringList{qv::TekstDuplikat});
    EXPECT_EQ(Nazwy(*r->Dane()), (QStringList{"X", "Y"}));
    EXPECT_EQ(r->BiezacaKonfig(), r->Dane()->GetKonfigDalkom(0)) << "the equal one is made current";

    // Ctrl+Down moves the current one; at the end it stays.
    r->lgrListaKonfigDalkom->SetFocus();
    Key(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(Nazwy(*r->Dane()), (QStringList{"Y", "X"}));
    EXPECT_EQ(r->BiezacaKonfig()->GetNazwaKonf(), QStringLiteral("X"));
    Key(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(Nazwy(*r->Dane()), (QStringList{"Y", "X"}));
    Key(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(Nazwy(*r->Dane()), (QStringList{"X", "Y"}));

    // Delete asks; No keeps the row, Yes removes it.
    komunikaty.clear();
    odpowiedz = mrNo;
    Key(Qt::Key_Delete);
    EXPECT_EQ(komunikaty, QStringList{qv::PytanieUsun});
    EXPECT_EQ(r->Dane()->IleKonfigDalkom(), 2);
    odpowiedz = mrYes;
    Key(Qt::Key_Delete);
    Klik(r->butUsunListaKonfigDalkom);
    EXPECT_EQ(r->Dane()->IleKonfigDalkom(), 0);
    EXPECT_FALSE(r->butUsunListaKonfigDalkom->GetEnabled());
    // The frame packs into the list it is given.
    r->SpakujDane(pusta.get());
    EXPECT_EQ(pusta->IleKonfigDalkom(), 0);
}

TEST_F(OknaListyKonfigTest, TheListWindowGivesNewConfigurationsAnIdentifier)
{
    TListaKonfigDalkom* l = opcje->GetListaKonfDalkom();
    g_EdycjaKonfig = [](TKonfigDalkom* k, bool) {
        k->SetNazwaKonf(QStringLiteral("N"));
        return true;
    };
    WithModal([&](TForm* f) {
        auto* okno = dynamic_cast<TOknoEdytujListaKonfigDalkom*>(f);
        ASSERT_NE(okno, nullptr);
        EXPECT_EQ(okno->GetCaption(), QStringLiteral("Edycja danych połączeń z FTP"));
        EXPECT_EQ(okno->Naglowek->GetText(), QStringLiteral("Lista połączeń z FTP"));
        EXPECT_EQ(okno->minimumSize(), QSize(333, 233));
        TRamkaEdytujListaKonfigDalkom* r = okno->fraListaKonfig;
        for (TControl* b : std::initializer_list<TControl*>{r->butImportujListaKonfigDalkom,
                                                            r->butEksportujListaKonfigDalkom, r->butTestuj})
            EXPECT_FALSE(b->GetVisible());
        EXPECT_EQ(r->lgrListaKonfigDalkom->Columns()[1]->GetWidth(), 150);
        qv::test::ExpectTabRounds(okno);
        EXPECT_EQ(qv::test::SlowaAngielskie(qv::test::TekstyOkna(okno).join(u'\n')), QStringList());
        Klik(r->butDodajListaKonfigDalkom);
        okno->butOk->Click();
    });
    ASSERT_TRUE(l->EdytujDane(false));
    ASSERT_EQ(Nazwy(*l), (QStringList{"A", "B", "N"}));
    EXPECT_EQ(l->GetKonfigDalkom(2)->GetGUIDKonf().size(), 22);
    EXPECT_TRUE(l->GetKonfigDalkom(0)->GetGUIDKonf().isEmpty());
}

TEST_F(OknaListyKonfigTest, ImportAndExportThroughTheFileDialogs)
{
    // The dialog, once it is up, is given a file.
    const auto wybierz = [](const QString& plik) {
        QTimer::singleShot(0, [plik] {
            QFileDialog* d = nullptr;
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return (d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) != nullptr; }));
            d->selectFile(plik);
            static_cast<QDialog*>(d)->accept();
        });
    };
    qv::Owned<TForm> forma(qv::Create<TForm>(nullptr));
    forma->SetBounds(0, 0, 480, 300);
    auto* r = qv::Create<TRamkaEdytujListaKonfigDalkom>(forma.get(), forma.get());
    r->RozpakujDane(opcje->GetListaKonfDalkom());
    ShowActive(forma.get());

    // Nothing selected: the current configuration alone goes out.
    r->lgrListaKonfigDalkom->SetRow(2);
    const QString eksport = dir.filePath(QStringLiteral("eksport.xml"));
    wybierz(eksport);
    Klik(r->butEksportujListaKonfigDalkom);
    auto z = qv::Utworz<TListaKonfigDalkom>();
    z->WczytajZPlikuXML(eksport);
    EXPECT_EQ(Nazwy(*z), QStringList{"B"});
    // Where it went is said.
    EXPECT_EQ(komunikaty, QStringList{qv::TekstPoEksporcie(eksport, 1)});
    EXPECT_EQ(komunikaty.value(0),
              QStringLiteral("Wyeksportowano konfiguracje do pliku %1.\rLiczba konfiguracji: 1.").arg(eksport));
    komunikaty.clear();

    // A file cut short: the error, and the list as it was.
    const QString zly = dir.filePath(QStringLiteral("zly.xml"));
    Zapisz(zly, Czytaj(eksport).left(40));
    wybierz(zly);
    Klik(r->butImportujListaKonfigDalkom);
    ASSERT_EQ(komunikaty.size(), 1);
    EXPECT_TRUE(komunikaty[0].startsWith(qv::TekstBladOdczytu)) << komunikaty[0].toStdString();
    EXPECT_EQ(Nazwy(*r->Dane()), (QStringList{"A", "B"}));

    // The whole file: appended and shown.
    z->GetKonfigDalkom(0)->SetNazwaKonf(QStringLiteral("C"));
    qv::EksportujKonfiguracje({z->GetKonfigDalkom(0)}, eksport);
    komunikaty.clear();
    wybierz(eksport);
    Klik(r->butImportujListaKonfigDalkom);
    EXPECT_EQ(Nazwy(*r->Dane()), (QStringList{"A", "B", "C"}));
    qv::TWynikImportu jeden;
    jeden.Dodane = 1;
    EXPECT_EQ(komunikaty, QStringList{qv::TekstPoImporcie(eksport, jeden)});
    EXPECT_EQ(r->lgrListaKonfigDalkom->GetCellText(1, 3), QStringLiteral("C"));
    // The options themselves are untouched until the frame packs.
    EXPECT_EQ(Nazwy(*opcje->GetListaKonfDalkom()), (QStringList{"A", "B"}));
}

TEST_F(OknaListyKonfigTest, TheListWindowKeepsTheColumnsAUserLeftUntilTheDefaultsAreAskedFor)
{
    qv::Owned<TOknoEdytujListaKonfigDalkom> okno;
    auto otworz = [&] {
        okno.reset();  // a window closed writes its grid's layout
        okno.reset(qv::Create<TOknoEdytujListaKonfigDalkom>(nullptr));
        okno->Rozpakuj(opcje->GetListaKonfDalkom());
        ShowActive(okno.get());
        return okno->fraListaKonfig->lgrListaKonfigDalkom;
    };
    TQVListGrid* g = otworz();
    auto mysz = [&g](QEvent::Type t, QPoint p, Qt::MouseButton b, Qt::MouseButtons bs) {
        QMouseEvent e(t, p, g->viewport()->mapToGlobal(p), b, bs, Qt::NoModifier);
        QApplication::sendEvent(g->viewport(), &e);
    };
    auto przeciagnij = [&](QPoint z, QPoint na) {
        mysz(QEvent::MouseButtonPress, z, Qt::LeftButton, Qt::LeftButton);
        mysz(QEvent::MouseMove, z + QPoint(na.x() < z.x() ? -6 : 6, 0), Qt::NoButton, Qt::LeftButton);
        mysz(QEvent::MouseMove, na, Qt::NoButton, Qt::LeftButton);
        mysz(QEvent::MouseButtonRelease, na, Qt::LeftButton, Qt::NoButton);
    };
    const QString projekt = u"*=25|NazwaKonf=150|WysUruchom=78|PobUruchom=62"_qs;
    EXPECT_EQ(g->GetColumnsConfig(), projekt);
    // The name's column narrowed by its border, the sending's dragged first.
    przeciagnij({173, 9}, {120, 9});
    const int szer = g->Columns()[1]->GetWidth();
    EXPECT_LT(szer, 150);
    const TRect wys = g->CellRect(g->TQVSpecGrid::FindCol(2), 0);
    przeciagnij({(wys.Left + wys.Right) / 2, 9}, {5, 9});
    const QString uklad = u"WysUruchom=78|*=25|NazwaKonf=%1|PobUruchom=62"_qs.arg(szer);
    EXPECT_EQ(g->GetColumnsConfig(), uklad);

    g = otworz();
    EXPECT_EQ(g->GetColumnsConfig(), uklad);
    EXPECT_EQ(g->GetColWidths(g->TQVSpecGrid::FindCol(1)), szer);
    // The last column reaches the right edge.
    EXPECT_EQ(g->GetColEnds(3), g->GridViewWidth());

    // "Przywróć domyślne ustaw. kolumn..." with "Tak": the window's design.
    mysz(QEvent::MouseButtonPress, {50, 9}, Qt::RightButton, Qt::RightButton);
    mysz(QEvent::MouseButtonRelease, {50, 9}, Qt::RightButton, Qt::NoButton);
    QContextMenuEvent e(QContextMenuEvent::Mouse, {50, 9}, g->viewport()->mapToGlobal(QPoint(50, 9)));
    QApplication::sendEvent(g->viewport(), &e);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QAction* przywroc = nullptr;
    for (QAction* a : menu->actions())
        if (a->isVisible() && a->text() == u"Przywróć domyślne ustaw. kolumn..."_qs) przywroc = a;
    ASSERT_NE(przywroc, nullptr);
    menu->close();
    przywroc->trigger();
    EXPECT_EQ(g->GetColumnsConfig(), projekt);
}

// "&Testuj" runs the attempt off the window's thread. A server that never
// answers (here an FTP proxy that never greets) keeps the small wait
// window up while the list's window goes on painting, and "Anuluj" ends the
// command at once: the server sees the connection go, and no answer is
// shown. A refused connection is answered once the wait is over.
TEST_F(OknaListyKonfigTest, TheConnectionTestWaitsOffTheWindowAndCanBeAbandoned)
{
    // The window services, as in the desktop program: the answer comes back
    // through their main-thread dispatcher.
    ASSERT_TRUE(qv::InstallWindowServices());
    struct Restore {
        ~Restore()
        {
            qv::UninstallWindowServices();
            qv::InitApplication();
        }
    } restore;
    uint16_t silentPort = 0;
    const qv::sys::UniqueFd silent(qv::test::ListenOnLoopback(silentPort));
    ASSERT_TRUE(silent);
    const uint16_t refusedPort = qv::test::FreeLocalPort();

    qv::Owned<TForm> forma(qv::Create<TForm>(nullptr));
    forma->SetBounds(0, 0, 480, 300);
    auto* r = qv::Create<TRamkaEdytujListaKonfigDalkom>(forma.get(), forma.get());
    auto lista = qv::Utworz<TListaKonfigDalkom>();
    TKonfigDalkom* k = Konfig(*lista, "Przez proxy");
    TOpcjeLogowSFTP* o = k->GetOpcjeLogowFTP();
    o->SetLoginBazy(QStringLiteral("jan"));
    o->SetUzyjProxy(true);
    o->GetProxy()->SetTyp(2);  // SITE: the proxy is the first to speak
    o->GetProxy()->SetAdres(QStringLiteral("127.0.0.1"));
    o->SzyfrujDaneOpcji();
    r->RozpakujDane(lista.get());
    qv::test::PaintCounter paints;
    paints.Watch(forma.get());
    ShowActive(forma.get());

    // A proxy that never greets: the user gives up.
    r->Dane()->GetKonfigDalkom(0)->GetOpcjeLogowFTP()->GetProxy()->SetPort(silentPort);
    bool waited = false;
    QElapsedTimer sinceCancel;
    WithModal([&](TForm* f) {
        EXPECT_EQ(f->GetName(), QStringLiteral("OknoTestuPolaczenia"));
        EXPECT_EQ(f->GetCaption(), TRamkaEdytujListaKonfigDalkom::TekstTytulTestu);
        EXPECT_TRUE(QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::BusyCursor);
        // The attempt has reached the server, which says nothing.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                pollfd czeka{silent.Get(), POLLIN, 0};
                return ::poll(&czeka, 1, 0) == 1;
            },
            10000));
        // The window behind paints within 100 ms while the attempt waits.
        const int before = paints.count;
        forma->update();
        EXPECT_TRUE(QTest::qWaitFor([&] { return paints.count > before; }, 100));
        // The picture of docs/panel.md, when asked for.
        const QByteArray pictures = qgetenv("QV_DOCS_PICTURES");
        if (!pictures.isEmpty()) {
            EXPECT_TRUE(f->grab().save(QDir(QString::fromLocal8Bit(pictures)).filePath(u"panel-test.png"_qs)));
        }
        waited = true;
        sinceCancel.start();
        dynamic_cast<TButton*>(f->FindComponent(QStringLiteral("butAnuluj")))->Click();
    });
    Klik(r->butTestuj);
    const qint64 toReturn = sinceCancel.elapsed();
    EXPECT_TRUE(waited);
    EXPECT_TRUE(komunikaty.isEmpty()) << komunikaty.join(u'|').toStdString();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Well before the 30 s read time-out would have ended the attempt.
    EXPECT_LT(toReturn, 5000);
    // The attempt's connection is gone: the server reads its end.
    pollfd pending{silent.Get(), POLLIN, 0};
    ASSERT_EQ(::poll(&pending, 1, 0), 1) << "the attempt never reached the server";
    const qv::sys::UniqueFd peer(::accept(silent.Get(), nullptr, nullptr));
    ASSERT_TRUE(peer);
    pollfd p{peer.Get(), POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 5000), 1);
    char c;
    EXPECT_EQ(::recv(peer.Get(), &c, 1, 0), 0);
    ASSERT_TRUE(QTest::qWaitFor([] { return qv::IleTestowKonfiguracji() == 0; }, 10000));
    EXPECT_TRUE(komunikaty.isEmpty()) << "the abandoned attempt's answer is dropped";

    // A refused connection: the answer once the wait window has gone.
    r->Dane()->GetKonfigDalkom(0)->GetOpcjeLogowFTP()->GetProxy()->SetPort(refusedPort);
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        // An answer that never comes would leave the test waiting.
        ADD_FAILURE() << "no answer";
        for (int i = 0; i < Screen()->FormCount(); ++i)
            if (Screen()->Forms(i)->IsShownModal()) Screen()->Forms(i)->SetModalResult(mrCancel);
    });
    guard.start(20000);
    Klik(r->butTestuj);
    guard.stop();
    ASSERT_EQ(komunikaty.size(), 1);
    EXPECT_TRUE(komunikaty[0].startsWith(QStringLiteral("Błąd połączenia z serwerem FTP:\r\r")))
        << komunikaty[0].toStdString();
    EXPECT_EQ(qv::IleTestowKonfiguracji(), 0);
}

}  // namespace
