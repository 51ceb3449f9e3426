// The configuration classes: validation texts, the cipher of stored secrets
// and its key setting, the settings the access layers read, and the
// default-options files.
#include "ExchangeTestEnv.h"
#include "QVFunIO.h"
#include "QVFunUTF8.h"
#include "SledzeniePamieci.h"
#include "TypyKonfigDalkom.h"

#include <QFile>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>

namespace {

// Gives the permission bits with setuid, setgid and sticky, and drops the file type, so that the
// result compares directly with a value such as 0600.
unsigned TrybPliku(const QString& plik)
{
    // Zeroed first: EXPECT_EQ only records a failed stat and the function goes on, so the return
    // must not read uninitialised memory.
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(plik).constData(), &st), 0) << plik.toStdString();
    return st.st_mode & 07777;
}

// The process's umask for one test.
struct Umask {
    // ::umask sets the new mask and returns the old one. The mask belongs to the whole process, so
    // the destructor puts the old one back, or later tests would make their files under it.
    explicit Umask(mode_t m) : stara(::umask(m)) {}
    ~Umask() { ::umask(stara); }
    mode_t stara;
};

using qv::test::ReadFile;
using qv::test::WriteFile;

class KonfigDalkomTest : public qv::test::DalkomTest {
protected:
    void SetUp() override
    {
        // An override replaces the base set-up, so it is called by hand. Without it the tests
        // would have no prepared temporary folder and no initialised program constants.
        DalkomTest::SetUp();
        qv::RejestrujTypyKonfigDalkom();
    }
};

// Checks the answer together with the exact text, separators and order included: first the
// download and upload parts of a configuration, then the login options.
TEST_F(KonfigDalkomTest, WalidacjaCzesciIOpcjiLogowania)
{
    struct Przypadek {
        const char* opis;
        std::function<void(TKonfigDalkom&)> ustaw;
        // An empty text means that the configuration must pass; the expected answer is derived
        // from it.
        const char* bledy;
    };
    // A complete download part. A row starts from it and takes something away, so that its text
    // names just what that row removed.
    const auto pelnaPob = [](TKonfigDalkom& k) {
        k.SetPobUruchom(true);
        k.SetKatalogDoPobZFTP("out");
        k.SetKatalogLokDoPob("/tmp/x");
        k.GetMaskaPlikowDoPobr()->Add("*.xml");
    };
    // A faulty part adds its heading after two CRs, then one "\r\t- " line for each missing thing,
    // in the order server folder, local folder, mask. A part that is switched off is not checked,
    // however empty it is.
    const Przypadek przypadki[] = {
        {"disabled parts with empty fields", [](TKonfigDalkom&) {}, ""},
        {"download without a mask",
         [&](TKonfigDalkom& k) {
             pelnaPob(k);
             k.GetMaskaPlikowDoPobr()->Clear();
         },
         "\r\rBłędy konfiguracji pobierania:\r\t- brak maski plików do pobrania"},
        {"one empty mask line counts",
         [&](TKonfigDalkom& k) {
             // The check looks at the number of lines and not at their content: after Clear and
             // Add("") the list holds one line, which is enough.
             pelnaPob(k);
             k.GetMaskaPlikowDoPobr()->Clear();
             k.GetMaskaPlikowDoPobr()->Add("");
         },
         ""},
        {"upload with nothing", [](TKonfigDalkom& k) { k.SetWysUruchom(true); },
         "\r\rBłędy konfiguracji wysyłania:\r\t- brak ścieżki do katalogu na serwerze"
         "\r\t- brak ścieżki do katalogu lokalnego\r\t- brak maski plików do wysłania"},
        {"download blank folders",
         [&](TKonfigDalkom& k) {
             pelnaPob(k);
             // Spaces alone count as a missing folder, just like the empty text on the next line.
             k.SetKatalogDoPobZFTP("  ");
             k.SetKatalogLokDoPob("");
         },
         "\r\rBłędy konfiguracji pobierania:\r\t- brak ścieżki do katalogu na serwerze"
         "\r\t- brak ścieżki do katalogu lokalnego"},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.opis);
        // A new object for each row, so that nothing set by an earlier row carries over.
        auto k = qv::Utworz<TKonfigDalkom>();
        p.ustaw(*k);
        QString bledy;
        EXPECT_EQ(QString::fromUtf8(p.bledy).isEmpty(), k->OpcjeKonfigPoprawne(bledy));
        EXPECT_EQ(QString::fromUtf8(p.bledy), bledy);
    }
    // Errors collected before make the answer false.
    auto k = qv::Utworz<TKonfigDalkom>();
    // Both parts of this new configuration are off, so by itself it would pass as the first row
    // does. The text handed in is what turns the answer to false, which lets a caller gather the
    // errors of several checks in one string.
    QString bledy = "\r- brak adresu serwera FTP";
    EXPECT_FALSE(k->OpcjeKonfigPoprawne(bledy));

    // The key path is required only when the private key is switched on: the second and the last
    // row differ in that switch alone, and only the second fails. No row sets a password, so its
    // absence is not an error.
    const struct {
        bool klucz;
        const char* adres;
        const char* login;
        const char* sciezka;
        const char* bledy;
    } logowania[] = {
        {false, "", "", "", "\r- brak adresu serwera FTP\r- brak loginu do serwera FTP"},
        {true, "h", "u", "", "\r- brak ścieżki do klucza prywatnego"},
        {true, "h", "u", "/k", ""},
        {false, "h", "u", "", ""},
    };
    for (const auto& l : logowania) {
        auto o = qv::Utworz<TOpcjeLogowSFTP>();
        o->SetAdresBazy(QString::fromUtf8(l.adres));
        o->SetLoginBazy(QString::fromUtf8(l.login));
        o->SetCzyKluczPrywatny(l.klucz);
        o->SetKluczPrywatny(QString::fromUtf8(l.sciezka));
        QString b;
        EXPECT_EQ(QString::fromUtf8(l.bledy).isEmpty(), o->OpcjeLogowPoprawne(b));
        EXPECT_EQ(QString::fromUtf8(l.bledy), b);
    }
}

// The ciphering replaces the values inside the object, so the same getters return cipher text
// after SzyfrujDaneOpcji and plain text again after DeszyfrujDaneOpcji.
TEST_F(KonfigDalkomTest, SekretySzyfrowaneWMiejscuPusteZostajaPuste)
{
    auto o = qv::Utworz<TOpcjeLogowSFTP>();
    o->SetAdresBazy("serwer");
    o->SetLoginBazy("użytkownik");
    o->SetHasloBazy("hasło");
    o->GetProxy()->SetHaslo("proxy");
    o->SetSshRsa("ssh-ed25519 255 aa:bb");
    o->SetHasloKluczPrywatny("");
    o->SzyfrujDaneOpcji();
    // The stored form is text without lower-case letters whose length is a multiple of 16,
    // whatever the length of the secret.
    for (const QString& w : {o->GetLoginBazy(), o->GetHasloBazy(), o->GetProxy()->GetHaslo(), o->GetSshRsa()}) {
        EXPECT_EQ(0, w.size() % 16) << w.toStdString();
        EXPECT_EQ(w.toUpper(), w);
        EXPECT_FALSE(w.contains("hasło"));
    }
    // The address is no secret and stays readable between the two calls.
    EXPECT_EQ("serwer", o->GetAdresBazy());
    // An empty secret is left without a value instead of getting cipher text of its own.
    EXPECT_FALSE(o->MaWartoscNr(14));
    o->DeszyfrujDaneOpcji();
    EXPECT_EQ("użytkownik", o->GetLoginBazy());
    EXPECT_EQ("hasło", o->GetHasloBazy());
    EXPECT_EQ("proxy", o->GetProxy()->GetHaslo());
    EXPECT_EQ("ssh-ed25519 255 aa:bb", o->GetSshRsa());

    // Outside code page 1250 a password cannot be stored.
    o->SetHasloBazy(QStringLiteral("\u4e2d"));
    EXPECT_THROW(o->SzyfrujDaneOpcji(), Exception);
}

TEST_F(KonfigDalkomTest, KluczZUstawieniaINIDwadziesciaDwaZnakiINigdyWKomunikacie)
{
    // Made with the key in force before any setting is given, and kept for the comparison after
    // the key changes.
    const QString zaszyfrowane = TOpcjeLogowFTP::SzyfrujHaslo("tajne");
    EXPECT_EQ("tajne", TOpcjeLogowFTP::DeszyfrujHaslo(zaszyfrowane));
    EXPECT_EQ(22, qv::KodSzyfruHasel().size());

    const QString ini = Path("dalkom.ini");
    // The letters A to V, 22 of them: the length a key must have.
    const QString inny = "ABCDEFGHIJKLMNOPQRSTUV";
    WriteFile(ini, ("[Params]\nKodSzyfruHasel=" + inny + "\n").toUtf8());
    // The environment is released and initialised again so that the new content of the INI file
    // takes effect; writing the file alone is not enough.
    ZwolnijSrodowisko();
    InicjujSrodowisko(QStringList{"-(IniFile)" + ini, "-(KatalogDanych)" + Path("dane")});
    EXPECT_EQ(inny, qv::KodSzyfruHasel());
    EXPECT_NE(zaszyfrowane, TOpcjeLogowFTP::SzyfrujHaslo("tajne"));
    // The form without a key uses the one from the setting, so both calls give the same text. This
    // also needs the cipher to be repeatable: one key and one password always give one result.
    EXPECT_EQ(TOpcjeLogowFTP::SzyfrujHaslo("tajne", inny), TOpcjeLogowFTP::SzyfrujHaslo("tajne"));

    WriteFile(ini, "[Params]\nKodSzyfruHasel=krotki\n");
    ZwolnijSrodowisko();
    InicjujSrodowisko(QStringList{"-(IniFile)" + ini, "-(KatalogDanych)" + Path("dane")});
    // Caught by hand because the message matters too: it must not repeat the refused key, here 6
    // characters long instead of 22.
    try {
        TOpcjeLogowFTP::SzyfrujHaslo("tajne");
        ADD_FAILURE() << "a key of another length is refused";
    } catch (const Exception& e) {
        EXPECT_FALSE(e.Message().contains("krotki"));
    }
    // Never from the command line.
    ZwolnijSrodowisko();
    // No INI file is named this time, so the key could come only from the switch, which has the
    // same form as the accepted ones and must be ignored.
    InicjujSrodowisko(QStringList{"-(KodSzyfruHasel)" + inny, "-(KatalogDanych)" + Path("dane")});
    EXPECT_NE(inny, qv::KodSzyfruHasel());
}

// Nearly every text field gets a value of its own, so that two fields exchanged in the copying
// would show.
TEST_F(KonfigDalkomTest, UstawieniaPolaczeniaZOpcjiLogowania)
{
    auto o = qv::Utworz<TOpcjeLogowSFTP>();
    auto u = qv::UstawieniaPolaczenia(*o);
    EXPECT_FALSE(u.TrybPasywny.has_value()) << "no value: passive for FTP, not set for SFTP";
    // The port stays part of the address: the settings carry "h:2222" as it is, and their separate
    // Port remains 0.
    o->SetAdresBazy("h:2222");
    o->SetLoginBazy("l");
    o->SetHasloBazy("p");
    o->SetUzyjProxy(true);
    o->GetProxy()->SetTyp(int16_t(3));
    o->GetProxy()->SetAdres("px");
    o->GetProxy()->SetPort(uint16_t(8080));
    o->GetProxy()->SetUzytkownik("pu");
    o->GetProxy()->SetHaslo("pp");
    o->SetZewnetrznyAdresIP("127.0.0.2");
    // An explicit false has to stay different from no value at all, which is why the settings hold
    // an optional here.
    o->SetTrybPasywny(false);
    o->SetUzyjSSL(true);
    o->SetSSLExplicit(true);
    o->SetSftp(true);
    o->SetSshRsa("fp");
    o->SetCzyKluczPrywatny(true);
    o->SetKluczPrywatny("/k");
    o->SetHasloKluczPrywatny("kp");
    // Taken anew, since the settings read at the start were made before these values were set.
    u = qv::UstawieniaPolaczenia(*o);
    EXPECT_EQ("h:2222", u.AdresBazy);
    EXPECT_EQ(0, u.Port);
    EXPECT_EQ("l", u.LoginBazy);
    EXPECT_EQ("p", u.HasloBazy);
    EXPECT_TRUE(u.UzyjProxy);
    EXPECT_EQ(3, u.Proxy.Typ);
    EXPECT_EQ("px", u.Proxy.Adres);
    EXPECT_EQ(8080, u.Proxy.Port);
    EXPECT_EQ("pu", u.Proxy.Uzytkownik);
    EXPECT_EQ("pp", u.Proxy.Haslo);
    EXPECT_EQ("127.0.0.2", u.ZewnetrznyAdresIP);
    EXPECT_EQ(std::optional<bool>(false), u.TrybPasywny);
    EXPECT_TRUE(u.UzyjSSL);
    EXPECT_TRUE(u.SSLExplicit);
    EXPECT_TRUE(u.Sftp);
    EXPECT_EQ("fp", u.SshRsa);
    EXPECT_TRUE(u.CzyKluczPrywatny);
    EXPECT_EQ("/k", u.KluczPrywatny);
    EXPECT_EQ("kp", u.HasloKluczPrywatny);
}

TEST_F(KonfigDalkomTest, RaportSledzeniaPamieciMaskujeSekretyOpcjiLogowania)
{
    DajJadroKlas();
    auto* sledzenie = new TQVOKMemTracer(Path("Dalkom"));
    // Declared before the configuration, so that on leaving the test, even by an exception, the
    // configuration is destroyed first and the tracer released after it.
    struct Koniec {
        ~Koniec() { ZwolnijSledzeniePamieci(); }
    } koniec;
    auto k = qv::Utworz<TKonfigDalkom>();
    auto* o = k->GetOpcjeLogowFTP();
    o->SetLoginBazy("loginSerwera");
    o->SetHasloBazy("hasloSerwera");
    o->GetProxy()->SetUzytkownik("uzytkownikProxy");
    o->GetProxy()->SetHaslo("hasloProxy");
    o->SetSshRsa("odciskKlucza");
    o->SetKluczPrywatny("/klucze/id_rsa");
    o->SetHasloKluczPrywatny("hasloKlucza");

    sledzenie->Raportuj();
    // The report's name is the path given to the tracer with "TraceMem.txt" added. Its text is in
    // the Polish ANSI code page and is converted before the search.
    const QString raport = KonwertujPolskiAnsiNaUnicode(ReadFile(Path("DalkomTraceMem.txt")));
    EXPECT_TRUE(raport.contains("*****")) << raport.toStdString();
    // The server's login counts as a secret here, unlike the proxy's user name and the path of the
    // key file, which are looked for below.
    for (const char* tajne : {"loginSerwera", "hasloSerwera", "hasloProxy", "odciskKlucza", "hasloKlucza"})
        EXPECT_FALSE(raport.contains(QString::fromLatin1(tajne))) << tajne;
    // What is no secret is shown, and the live options keep their values.
    EXPECT_TRUE(raport.contains("uzytkownikProxy"));
    EXPECT_TRUE(raport.contains("/klucze/id_rsa"));
    // The masking touches the report's text only; a connection made afterwards would still find
    // the real password.
    EXPECT_EQ("hasloSerwera", o->GetHasloBazy());
    k.reset();
}

// Unlike SzyfrujDaneOpcji, saving under a name leaves the login readable and ciphers only
// passwords, and it does not change the object being saved.
TEST_F(KonfigDalkomTest, PlikOpcjiDomyslnychTylkoHaslaZaszyfrowane)
{
    auto o = qv::Utworz<TOpcjeLogowSFTP>();
    o->SetAdresBazy("serwer");
    o->SetLoginBazy("jan");
    o->SetHasloBazy("hasło");
    o->SetHasloKluczPrywatny("klucz");
    o->ZapiszOpcjeONazwie("Test");
    const QString plik = TOpcjeLogowFTP::DefNazwaPlikuOpcji("Test");
    EXPECT_EQ(DajKatalogDanych() + "DefOpcjeLogTest.xml", plik);
    const QByteArray tresc = ReadFile(plik);
    EXPECT_TRUE(tresc.contains("LoginBazy=\"jan\"")) << tresc.toStdString();
    EXPECT_FALSE(tresc.contains("hasło"));
    // The search is case-sensitive, so the attribute name HasloKluczPrywatny, with its capital K,
    // does not match; only the plain value would.
    EXPECT_FALSE(tresc.contains("klucz"));
    EXPECT_EQ("hasło", o->GetHasloBazy()) << "the values in memory stay";

    auto w = qv::Utworz<TOpcjeLogowSFTP>();
    // Old text in the error string must be gone after a successful reading, so that a caller can
    // use one string again and again.
    QString blad = "stary";
    ASSERT_TRUE(w->WczytajOpcjeONazwie("Test", blad)) << blad.toStdString();
    EXPECT_EQ("", blad);
    EXPECT_EQ("hasło", w->GetHasloBazy());
    EXPECT_EQ("klucz", w->GetHasloKluczPrywatny());

    // A key password written in the clear is used as it stands.
    QByteArray jawny = tresc;
    // The searched text, from the H to the opening quote, is 20 characters long, so the position
    // is that of the value's first character. The replacement then runs up to the closing quote.
    const qsizetype od = jawny.indexOf("HasloKluczPrywatny=\"") + 20;
    jawny.replace(od, jawny.indexOf('"', od) - od, "jawne");
    WriteFile(plik, jawny);
    ASSERT_TRUE(w->WczytajOpcjeONazwie("Test", blad)) << blad.toStdString();
    EXPECT_EQ("jawne", w->GetHasloKluczPrywatny());

    // A missing file: the message, and every field cleared.
    EXPECT_FALSE(w->WczytajOpcjeONazwie("Brak", blad));
    EXPECT_FALSE(blad.isEmpty());
    EXPECT_FALSE(w->MaWartoscNr(0));
}

// The configuration file as the configuration classes write it, masks
// included, and read back through the program's own reading.
TEST_F(KonfigDalkomTest, PlikKonfiguracjiZMaskamiWzorzecIOdczyt)
{
    auto opcje = qv::Utworz<TOpcjeGlowneDalkom>();
    opcje->SetCoIlePolaczZFTP(30);
    TKonfigDalkom* k = opcje->GetListaKonfDalkom()->Dodaj();
    // The ampersand here and the angle brackets in a mask below have to be escaped in the file and
    // come back unchanged.
    k->SetNazwaKonf("Faktury & zamówienia");
    k->SetKatalogDoPobZFTP("in");
    k->SetKatalogLokDoPob("/srv/in");
    k->GetMaskaPlikowDoPobr()->Add("*.xml");
    k->GetMaskaPlikowDoPobr()->Add("FV_<rok>*.txt");
    k->SetPobUruchom(true);
    k->GetMaskaPlikowDoWys()->Add("*.csv");
    k->GetOpcjeLogowFTP()->SetAdresBazy("127.0.0.2");
    const QString plik = Path("KonfigDalkom.xml");
    opcje->ZapiszWPlikuXML(plik);
    // Only fields that were given a value appear, so nothing is written for the upload switch.
    // Simple fields become attributes of the opening tag, even PobUruchom, which was set after the
    // masks; each mask becomes an element of its own.
    const QByteArray wzorzec =
        "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n"
        "<OpcjeGlowneDalkom CoIlePolaczZFTP=\"30\">\r\n"
        "<ListaKonfDalkom NazwaKonf=\"Faktury &amp; zamówienia\" KatalogDoPobZFTP=\"in\" "
        "KatalogLokDoPob=\"/srv/in\" PobUruchom=\"true\">\r\n"
        "<MaskaPlikowDoPobr>*.xml</MaskaPlikowDoPobr>\r\n"
        "<MaskaPlikowDoPobr>FV_&lt;rok&gt;*.txt</MaskaPlikowDoPobr>\r\n"
        "<MaskaPlikowDoWys>*.csv</MaskaPlikowDoWys>\r\n"
        "<OpcjeLogowFTP AdresBazy=\"127.0.0.2\"/>\r\n"
        "</ListaKonfDalkom>\r\n"
        "</OpcjeGlowneDalkom>";
    // A byte order mark, if the file has one, is left out of the comparison.
    EXPECT_EQ(QString::fromUtf8(ReadFile(plik)).remove(QChar(0xFEFF)), QString::fromUtf8(wzorzec));

    auto wczytane = qv::Utworz<TOpcjeGlowneDalkom>();
    QString blad;
    ASSERT_TRUE(qv::WczytajPlikKonfigDalkom(*wczytane, plik, blad)) << blad.toStdString();
    ASSERT_EQ(1, wczytane->GetListaKonfDalkom()->IleKonfigDalkom());
    const TKonfigDalkom* w = wczytane->GetListaKonfDalkom()->GetKonfigDalkom(0);
    // Each mask ends with CR LF, the last one included.
    EXPECT_EQ("*.xml\r\nFV_<rok>*.txt\r\n", w->GetMaskaPlikowDoPobr()->GetText());
    EXPECT_EQ("*.csv\r\n", w->GetMaskaPlikowDoWys()->GetText());
    // Zero means equal. Comparing all fields covers those that are not checked one by one above.
    EXPECT_EQ(0, opcje->PorownajZObiektem(wczytane.get(), rpWszystkiePola, rlRozmLiterWazny, LOCALE_DOMYSLNY,
                                          tprRefJakoWskazn));
}

// Files that hold secrets are made for their owner alone, whatever the
// umask. A file they replace keeps its owner, group and their rights (root
// saving the configuration of a service account must not take it from the
// account); others lose any they had.
TEST_F(KonfigDalkomTest, PlikiZSekretamiTylkoDlaWlasciciela)
{
    // Under this mask an ordinary new file would get 0644, so the 0600 expected below shows that
    // the saving limits the rights itself.
    const Umask umask(022);
    const QString konfig = Path("KonfigDalkom.xml");
    const QString opcje = TOpcjeLogowFTP::DefNazwaPlikuOpcji("Tryb");
    struct Przypadek {
        const char* opis;
        QString plik;
        // Called up to three times in a row: for a new file, over one with wider rights, and over
        // one of another account.
        std::function<void()> zapisz;
    };
    const Przypadek przypadki[] = {
        {"konfiguracja", konfig,
         [&] {
             auto o = qv::Utworz<TOpcjeGlowneDalkom>();
             o->GetListaKonfDalkom()->Dodaj()->GetOpcjeLogowFTP()->SetHasloBazy("tajne");
             qv::ZapiszPlikKonfigDalkom(*o, konfig);
         }},
        {"opcje domyślne", opcje,
         [] {
             auto o = qv::Utworz<TOpcjeLogowSFTP>();
             o->SetHasloBazy("tajne");
             o->ZapiszOpcjeONazwie("Tryb");
         }},
    };
    // Null when the system has no such account; the ownership part is then skipped.
    const passwd* daemon = ::getpwnam("daemon");
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.opis);
        p.zapisz();
        EXPECT_EQ(TrybPliku(p.plik), 0600u);
        ASSERT_EQ(::chmod(QFile::encodeName(p.plik).constData(), 0644), 0);
        p.zapisz();
        // From 0644 the owner's 6 and the group's 4 are kept and the others' 4 is dropped, which
        // gives 0640.
        EXPECT_EQ(TrybPliku(p.plik), 0640u);
        if (::geteuid() != 0 || !daemon) continue;  // only root gives a file away
        ASSERT_EQ(::chown(QFile::encodeName(p.plik).constData(), daemon->pw_uid, daemon->pw_gid), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(p.plik).constData(), 0600), 0);
        // Root saves over a file of the account. A plain new file put in its place would be
        // root's, and the account could no longer read it with 0600.
        p.zapisz();
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(p.plik).constData(), &st), 0);
        EXPECT_EQ(st.st_uid, daemon->pw_uid);
        EXPECT_EQ(st.st_gid, daemon->pw_gid);
        EXPECT_EQ(st.st_mode & 07777, 0600u);
    }
    // The configuration must also still be readable as a whole after being replaced several times.
    auto wczytane = qv::Utworz<TOpcjeGlowneDalkom>();
    QString blad;
    ASSERT_TRUE(qv::WczytajPlikKonfigDalkom(*wczytane, konfig, blad)) << blad.toStdString();
    EXPECT_EQ(1, wczytane->GetListaKonfDalkom()->IleKonfigDalkom());
}

// Every configuration runs a thread of its own: a file of more than the
// limit is refused whole, with the reason, and runs nothing.
TEST_F(KonfigDalkomTest, ZbytWieleKonfiguracjiOdrzucone)
{
    const QString plik = Path("KonfigDalkom.xml");
    // The limit itself must pass and one more must not, which pins the boundary from both sides.
    for (const int ile : {qv::MaksLiczbaKonfiguracji, qv::MaksLiczbaKonfiguracji + 1}) {
        SCOPED_TRACE(ile);
        auto o = qv::Utworz<TOpcjeGlowneDalkom>();
        for (int i = 0; i < ile; ++i) o->GetListaKonfDalkom()->Dodaj()->SetNazwaKonf(QString::number(i));
        // The limit applies to reading: the file with one configuration too many is written in
        // full, as the count in the refusal shows.
        qv::ZapiszPlikKonfigDalkom(*o, plik);
        auto wczytane = qv::Utworz<TOpcjeGlowneDalkom>();
        QString blad;
        const bool wczytano = qv::WczytajPlikKonfigDalkom(*wczytane, plik, blad);
        if (ile <= qv::MaksLiczbaKonfiguracji) {
            EXPECT_TRUE(wczytano) << blad.toStdString();
            EXPECT_EQ(ile, wczytane->GetListaKonfDalkom()->IleKonfigDalkom());
        } else {
            EXPECT_FALSE(wczytano);
            // Nothing is taken over, not even the configurations that would fit under the limit.
            EXPECT_EQ(0, wczytane->GetListaKonfDalkom()->IleKonfigDalkom());
            // Both numbers are written out here, so a change of MaksLiczbaKonfiguracji needs this
            // text changed as well.
            EXPECT_EQ(blad, QStringLiteral("plik zawiera 1001 konfiguracji, a program obsługuje najwyżej 1000"));
            EXPECT_EQ(60, wczytane->GetCoIlePolaczZFTP()) << "the defaults still apply";
        }
    }
}

}  // namespace
