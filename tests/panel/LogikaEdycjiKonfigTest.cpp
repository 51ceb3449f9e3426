// The configuration window's decisions without a display: the login frame's
// click rules, the values of the controls from a configuration and back,
// and the OK check.
#include "LogikaEdycjiKonfig.h"

#include "PrzypadkiRamkiLogowania.h"
#include "TypyKonfigDalkom.h"

#include <gtest/gtest.h>

namespace {

using namespace qv;
using qv::test::P;
using qv::test::Z;

// Both round-trip tests compare whole objects through this text, so a value lost on the way shows
// as a difference between two strings.
QString DrzewoXml(const TObiektBazowy& o) { return o.DrzewoObiektu(2, 2); }

class LogikaEdycjiKonfigTest : public ::testing::Test {
protected:
    // gtest calls SetUp on a new fixture before each test, so the registration is repeated within
    // one process and has to tolerate that.
    void SetUp() override { RejestrujTypyKonfigDalkom(); }
};

TEST_F(LogikaEdycjiKonfigTest, ClickRulesOfTheLoginFrame)
{
    for (const auto& k : qv::test::KlikiRamkiLogowania) {
        SCOPED_TRACE(k.opis);
        // The clicked box shows its new state before its handler runs.
        TZaznaczeniaLogowania z = k.przed;
        // The reference points into z, so the flip below changes what PoKliknieciu receives, while
        // k.przed keeps the old state for the two UstawPrzelacznik checks.
        bool& pole = k.klikniety == P::Sftp ? z.Sftp : k.klikniety == P::Ftps ? z.Ftps : z.KluczPrywatny;
        pole = !pole;
        const TZaznaczeniaLogowania po = PoKliknieciu(z, k.klikniety);
        EXPECT_EQ(po, k.po);
        EXPECT_EQ(WygladLogowania(po), k.wyglad);
        // From code: a change runs the click, the same state runs nothing.
        EXPECT_EQ(UstawPrzelacznik(k.przed, k.klikniety, pole), k.po);
        // pole still holds the flipped state, so !pole is what the box already had in k.przed.
        // Setting it must leave the other boxes alone too.
        EXPECT_EQ(UstawPrzelacznik(k.przed, k.klikniety, !pole), k.przed);
    }
}

TEST_F(LogikaEdycjiKonfigTest, UnpackingSetsTheBoxesInTurnWithTheirClicks)
{
    // przed is what the frame showed before, the three flags are the stored options and po is the
    // expected frame. Z takes its flags in the order SFTP, FTPS, key: SFTP with a key gives Z(1,
    // 0, 1).
    const struct {
        const char* opis;
        TZaznaczeniaLogowania przed;
        bool ssl, sftp, klucz;
        TZaznaczeniaLogowania po;
    } przypadki[] = {
        {"plain FTP", Z(0, 0, 0), false, false, false, Z(0, 0, 0)},
        {"FTPS", Z(0, 0, 0), true, false, false, Z(0, 1, 0)},
        {"SFTP with a key", Z(0, 0, 0), false, true, true, Z(1, 0, 1)},
        // SFTP is set after FTPS: a file with both comes out as SFTP.
        {"both TLS and SFTP stored", Z(0, 0, 0), true, true, false, Z(1, 0, 0)},
        {"key without SFTP stays", Z(1, 0, 0), false, false, true, Z(0, 0, 1)},
        {"frame that showed SFTP, options of FTPS", Z(1, 0, 1), true, false, false, Z(0, 1, 0)},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.opis);
        auto o = Utworz<TOpcjeLogowSFTP>();
        o->SetUzyjSSL(p.ssl);
        o->SetSftp(p.sftp);
        o->SetCzyKluczPrywatny(p.klucz);
        TWartosciLogowania w;
        // Unpacking works on top of the frame's earlier state, so the last two rows start with
        // SFTP checked and expect the stored options to clear it.
        w.Zaznaczenia = p.przed;
        RozpakujOpcjeSFTP(*o, w);
        EXPECT_EQ(w.Zaznaczenia, p.po);
    }
}

TEST_F(LogikaEdycjiKonfigTest, LoginOptionsRoundTrip)
{
    auto o = Utworz<TOpcjeLogowSFTP>();
    o->SetAdresBazy("sftp.example:2222");
    o->SetLoginBazy("użytkownik");
    // The login has a non-ASCII letter and the password ends in a blank, text that a trim or a
    // narrow encoding would alter.
    o->SetHasloBazy("hasło ze spacją ");
    o->SetZewnetrznyAdresIP("10.0.0.7");
    // A new options object shows passive mode as on, so false here cannot be mistaken for a
    // default after unpacking.
    o->SetTrybPasywny(false);
    o->SetUzyjSSL(false);
    o->SetSSLExplicit(false);
    o->SetSshRsa("ssh-rsa 2048 aa:bb:cc");
    o->SetSftp(true);
    o->SetCzyKluczPrywatny(true);
    o->SetKluczPrywatny("/home/u/.ssh/id_rsa");
    o->SetHasloKluczPrywatny("klucz");
    TWartosciLogowania w;
    RozpakujOpcjeSFTP(*o, w);
    EXPECT_FALSE(w.TrybPasywny);
    EXPECT_FALSE(w.SSLExplicit);
    // The copy starts without values, so the trees match only if packing writes what unpacking
    // read.
    auto kopia = Utworz<TOpcjeLogowSFTP>();
    SpakujOpcjeSFTP(w, *kopia);
    EXPECT_EQ(DrzewoXml(*kopia), DrzewoXml(*o));

    // A new options object: passive shown checked and stored with a value,
    // implicit TLS (no value reads false), nothing else gains a value.
    auto nowe = Utworz<TOpcjeLogowSFTP>();
    TWartosciLogowania n;
    RozpakujOpcjeSFTP(*nowe, n);
    EXPECT_TRUE(n.TrybPasywny);
    EXPECT_FALSE(n.SSLExplicit);
    SpakujOpcjeSFTP(n, *nowe);
    // A getter cannot tell a missing value from a stored default, since SSLExplicit without a
    // value also reads false. MaWartoscNr asks whether a value is stored at all.
    EXPECT_TRUE(nowe->MaWartoscNr(7));
    EXPECT_TRUE(nowe->GetTrybPasywny());
    EXPECT_FALSE(nowe->MaWartoscNr(0));
    EXPECT_FALSE(nowe->MaWartoscNr(2));
}

TEST_F(LogikaEdycjiKonfigTest, IntervalAndMaskTexts)
{
    // The whole text has to be a number that fits an int, otherwise 30 is used: "12x" and
    // "99999999999" both give 30. Zero and negative numbers pass through here and are reported by
    // the OK check instead.
    const struct {
        const char* tekst;
        int odstep;
    } odstepy[] = {
        {"45", 45}, {"", 30}, {"abc", 30}, {"12x", 30}, {"99999999999", 30}, {"0", 0}, {"-5", -5},
    };
    for (const auto& o : odstepy) EXPECT_EQ(OdstepZTekstu(QString::fromUtf8(o.tekst)), o.odstep) << o.tekst;

    // Blanks and line ends are cut only at the end of the whole text, and the rest is split into
    // lines. So "*.xml\n\nEU*.sad\n" keeps its empty middle line as an entry, and " a b " keeps
    // its leading blank.
    const struct {
        const char* tekst;
        QStringList maski;
    } maski[] = {
        {"*.xml\r\nEU*.sad\r\n\r\n  ", {"*.xml", "EU*.sad"}},
        {"*.xml\n\nEU*.sad\n", {"*.xml", "", "EU*.sad"}},
        {"  \n\n", {}},
        {"", {}},
        {" a b ", {" a b"}},
    };
    for (const auto& m : maski) {
        TStringList lista;
        // The old entry shows that MaskiZTekstu replaces the list: it must be gone even where the
        // text yields no masks.
        lista.Add("stara");
        MaskiZTekstu(QString::fromUtf8(m.tekst), lista);
        QStringList jest;
        for (int i = 0; i < lista.Count(); ++i) jest << lista[i];
        EXPECT_EQ(jest, m.maski) << m.tekst;
    }
    // The other direction joins the entries with a line feed and adds none after the last.
    TStringList lista;
    lista.Add("*.xml");
    lista.Add("EU*.sad");
    EXPECT_EQ(TekstMasek(lista), "*.xml\nEU*.sad");
}

TEST_F(LogikaEdycjiKonfigTest, ConfigurationRoundTrip)
{
    auto k = Utworz<TKonfigDalkom>();
    k->SetNazwaKonf("Serwer A");
    k->SetCoIlePolaczZFTP(90);
    k->SetGUIDKonf("0123456789ABCDEF");
    k->SetKatalogDoPobZFTP("out");
    k->SetKatalogLokDoPob("/srv/in");
    k->GetMaskaPlikowDoPobr()->Add("*.xml");
    k->GetMaskaPlikowDoPobr()->Add("EU*.sad");
    k->SetRozszPlikuTymczPob(".tmp");
    k->SetPobUruchom(true);
    k->SetKatalogDoWysNaFTP("in");
    k->SetKatalogLokDoWys("/srv/out");
    k->SetKatalogArchWys("/srv/arch");
    k->GetMaskaPlikowDoWys()->Add("*.txt");
    k->SetRozszPlikuTymczWys(".part");
    k->SetWysUruchom(true);
    k->SetZmienNazwePlikPrzyPobieraniu(true);
    TWartosciKonfigu w;
    RozpakujKonfig(*k, w);
    EXPECT_EQ(w.CoIlePolaczZFTP, "90");
    EXPECT_EQ(w.MaskaPlikowDoPobr, "*.xml\nEU*.sad");
    // The fields the window does not show stay as they were.
    auto kopia = Utworz<TKonfigDalkom>();
    kopia->SetGUIDKonf("0123456789ABCDEF");
    SpakujKonfig(w, *kopia);
    EXPECT_EQ(DrzewoXml(*kopia), DrzewoXml(*k));

    // No interval: an empty edit, which packs as 30.
    auto nowa = Utworz<TKonfigDalkom>();
    TWartosciKonfigu n;
    RozpakujKonfig(*nowa, n);
    // A missing interval is shown as empty text, not as 0 or as the 30 that packing will store.
    EXPECT_EQ(n.CoIlePolaczZFTP, "");
    EXPECT_FALSE(n.PobUruchom);
    EXPECT_FALSE(n.WysUruchom);
    SpakujKonfig(n, *nowa);
    EXPECT_EQ(nowa->GetCoIlePolaczZFTP(), 30);
    n.CoIlePolaczZFTP = "co minutę";
    SpakujKonfig(n, *nowa);
    EXPECT_EQ(nowa->GetCoIlePolaczZFTP(), 30);
}

TEST_F(LogikaEdycjiKonfigTest, OkCheckListsWhatIsMissing)
{
    // This is the least that passes the check: name, address, login and a positive interval. No
    // password is needed. Apart from the new configuration, the failing rows start from it and
    // then spoil something.
    const auto zLogowaniem = [](TKonfigDalkom& k) {
        k.SetNazwaKonf("Faktury");
        k.GetOpcjeLogowFTP()->SetAdresBazy("ftp.example");
        k.GetOpcjeLogowFTP()->SetLoginBazy("jan");
        k.SetCoIlePolaczZFTP(30);
    };
    const struct {
        const char* opis;
        std::function<void(TKonfigDalkom&)> ustaw;
        // Each message brings its own leading \r, so the expected text is plain concatenation in a
        // fixed order: connection data, interval, download, upload.
        QString bledy;
    } przypadki[] = {
        {"complete", zLogowaniem, ""},
        {"new configuration", [](TKonfigDalkom& k) { k.SetCoIlePolaczZFTP(30); },
         BladBrakNazwy + "\r- brak adresu serwera FTP\r- brak loginu do serwera FTP"},
        {"name of blanks",
         [&](TKonfigDalkom& k) {
             zLogowaniem(k);
             k.SetNazwaKonf(" \t ");
         },
         BladBrakNazwy},
        {"interval 0",
         [&](TKonfigDalkom& k) {
             zLogowaniem(k);
             // The interval must be above zero; 0 and -30 give the same message.
             k.SetCoIlePolaczZFTP(0);
         },
         BladOdstepuPolaczen},
        {"negative interval",
         [&](TKonfigDalkom& k) {
             zLogowaniem(k);
             k.SetCoIlePolaczZFTP(-30);
         },
         BladOdstepuPolaczen},
        {"download enabled without folders and masks",
         [&](TKonfigDalkom& k) {
             zLogowaniem(k);
             // Folders and masks are required only once the direction is enabled. The complete row
             // has none of them and still passes.
             k.SetPobUruchom(true);
         },
         "\r\rBłędy konfiguracji pobierania:\r\t- brak ścieżki do katalogu na serwerze"
         "\r\t- brak ścieżki do katalogu lokalnego\r\t- brak maski plików do pobrania"},
        {"key without its path, interval 0, upload without a mask",
         [&](TKonfigDalkom& k) {
             zLogowaniem(k);
             // SFTP is not switched on here, yet the key's path is demanded: the key flag alone
             // decides.
             k.GetOpcjeLogowFTP()->SetCzyKluczPrywatny(true);
             k.SetCoIlePolaczZFTP(0);
             k.SetWysUruchom(true);
             k.SetKatalogDoWysNaFTP("in");
             k.SetKatalogLokDoWys("/srv/out");
         },
         "\r- brak ścieżki do klucza prywatnego" + BladOdstepuPolaczen +
             "\r\rBłędy konfiguracji wysyłania:\r\t- brak maski plików do wysłania"},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.opis);
        auto k = Utworz<TKonfigDalkom>();
        p.ustaw(*k);
        EXPECT_EQ(BledyKonfiguracji(*k), p.bledy);
    }
    // The list keeps its own leading \r, which follows the \r\n that ends the heading.
    EXPECT_EQ(KomunikatBledowKonfiguracji("\r- x"), "Proszę uzupełnić wszystkie wymagane dane do połączenia:\r\n\r- x");
}

}  // namespace
