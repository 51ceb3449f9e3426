// The connection configuration window and its SFTP login frame as real
// widgets (offscreen): the deciphered copy it shows and what it packs back,
// Cancel, the OK check, the frame's boxes, the password's typing limit, the
// proxy through the object model and the registration of the window.
#include "OknoEdycjiKonfigDalkom.h"

#include "DefOknoEdycji.h"
#include "Exceptions.h"
#include "JadroKlas.h"
#include "PrzypadkiRamkiLogowania.h"
#include "QVButtons.h"
#include "QVCheckBox.h"
#include "QVExtEdit.h"
#include "QVForm.h"
#include "QVFunGUIPodglad.h"
#include "QVMemo.h"
#include "QVNaglowek.h"
#include "QVPageControl.h"
#include "RamkaOpcjiLogowSFTP.h"
#include "SrodowiskoTestowe.h"
#include "StdCtrls.h"
#include "TypyKonfigDalkom.h"
#include "UiTest.h"

#include <QTabBar>
#include <QUuid>
#include <functional>

namespace {

using qv::test::CapturedMessages;

// The object tree as text, so that one string comparison covers everything DrzewoObiektu writes.
// Tests take it before an edit and compare it afterwards to show that a configuration was left
// alone.
QString Xml(const TObiektBazowy& o) { return o.DrzewoObiektu(2, 2); }

// A configuration as the file holds it: the secrets enciphered.
qv::Wlasny<TKonfigDalkom> Zapisana()
{
    // Values are set in clear and enciphered once at the end. WysUruchom and the proxy's kind are
    // left unset on purpose of comparison: packing a window fills such gaps, and the first test
    // has to allow for it.
    auto k = qv::Utworz<TKonfigDalkom>();
    k->SetNazwaKonf("Serwer A");
    k->SetCoIlePolaczZFTP(90);
    k->SetPobUruchom(true);
    k->SetKatalogDoPobZFTP("out");
    k->SetKatalogLokDoPob("/srv/in");
    k->GetMaskaPlikowDoPobr()->Add("*.xml");
    TOpcjeLogowSFTP* o = k->GetOpcjeLogowFTP();
    o->SetAdresBazy("sftp.example");
    o->SetLoginBazy("jan");
    o->SetHasloBazy("tajne");
    o->SetSftp(true);
    o->SetSshRsa("ssh-rsa 2048 aa:bb");
    o->SetUzyjProxy(true);
    o->GetProxy()->SetAdres("proxy.example");
    o->GetProxy()->SetHaslo("proxyhasło");
    // Must stay the last step: it enciphers what is set at this moment, so a password set after it
    // would remain in clear. The server and proxy addresses are readable afterwards too; tests
    // compare them directly.
    o->SzyfrujDaneOpcji();
    return k;
}

// The proxy's editing routine while a test registers it: what it saw, what
// it writes.
struct EdycjaProxy {
    // Static because the class registry takes a plain function pointer, which can carry no test
    // object. The values therefore outlive a test, and whoever registers the routine resets the
    // counter first.
    static inline int wywolania = 0;
    static inline QString widzianeHaslo;
    static bool Edytuj(TPole* p, bool, TObiektBazowy*)
    {
        // The registry passes the base type, so the routine checks what it was given and answers
        // false, meaning no edit, for anything but a proxy.
        auto* proxy = dynamic_cast<TOpcjeProxyFTP*>(p);
        if (!proxy) return false;
        ++wywolania;
        widzianeHaslo = proxy->GetHaslo();
        // Written straight into the object received. Only the address and port change; the
        // password is left alone so that a test can see it survive the round trip.
        proxy->SetAdres("nowe.proxy");
        proxy->SetPort(3128);
        return true;
    }
};

// Only its address matters: it is registered for the configuration class so that a test can see
// the window's own routine take its place.
bool InnaEdycja(TPole*, bool, TObiektBazowy*) { return false; }

class OknoEdycjiKonfigDalkomTest : public qv::test::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // Stored window positions are dropped first, so that a window moved or enlarged in one
        // test does not decide the geometry measured in the next.
        qv::MagazynPolozenOkien().Clear();
        qv::RejestrujTypyKonfigDalkom();
        // Registers EdytujKonfigDalkom for the configuration class; without it EdytujDane in the
        // tests below would have no window of this kind to open.
        qv::InicjujOknoEdycjiKonfigDalkom();
    }
    void TearDown() override
    {
        // The window goes first, while the registry and the base fixture it was built under are
        // still in place.
        okno.reset();
        // The registry outlives the fixture, so null is registered over both classes' routines.
        // The proxy is included whether or not the test registered one, which keeps EdycjaProxy
        // from answering in a later test.
        DajJadroKlas()->RejestrujFunEdycji(&TKonfigDalkom::Klasa, nullptr, false);
        DajJadroKlas()->RejestrujFunEdycji(&TOpcjeProxyFTP::Klasa, nullptr, false);
        UiTest::TearDown();
    }
    // Builds and fills a window without showing it, for tests that need no modal loop. The fixture
    // owns the result and the next call destroys it, so a pointer to the earlier window, or to one
    // of its controls, must not be used after that.
    TOknoEdytujKonfigDalkom* Okno(TKonfigDalkom& k)
    {
        okno.reset(qv::Create<TOknoEdytujKonfigDalkom>(nullptr));
        okno->Rozpakuj(k);
        return okno.get();
    }
    qv::Owned<TOknoEdytujKonfigDalkom> okno;
};

TEST_F(OknoEdycjiKonfigDalkomTest, ShowsADecipheredCopyAndPacksItBackEnciphered)
{
    auto k = Zapisana();
    const QString zapisana = Xml(*k);
    TOknoEdytujKonfigDalkom* o = Okno(*k);
    EXPECT_EQ(o->GetCaption(), "Edycja konfiguracji połączenia z FTP");
    EXPECT_EQ(o->Naglowek->GetText(), "Konfiguracja połączenia z FTP");
    ASSERT_EQ(o->pcOpcje->PageCount(), 3);
    EXPECT_EQ(o->pcOpcje->GetActivePage(), o->tsOpcjeLogowania);
    TRamkaOpcjiLogowSFTP* f = o->fraOpcjeLogowSFTP;
    EXPECT_EQ(o->edNazwaPolaczenia->GetText(), "Serwer A");
    EXPECT_EQ(o->edCoIlePolaczZFTP->GetText(), "90");
    EXPECT_EQ(o->memMaskaPlikowDoPobr->GetText(), "*.xml");
    EXPECT_TRUE(o->chkUzyjProxy->GetChecked());
    EXPECT_EQ(f->edLoginBazy->GetText(), "jan");
    EXPECT_EQ(f->edHasloBazy->GetText(), "tajne");
    EXPECT_EQ(f->edsshRsa->GetText(), "ssh-rsa 2048 aa:bb");
    EXPECT_EQ(o->OpcjeProxy->GetHaslo(), "proxyhasło");
    // The casts give both fields one type, which the braced list needs for the loop.
    for (QLineEdit* e : {static_cast<QLineEdit*>(f->edHasloBazy), static_cast<QLineEdit*>(f->edHasloKluczPrywatny)})
        EXPECT_EQ(e->echoMode(), QLineEdit::Password) << e->objectName().toStdString();
    ShowActive(o);
    // Five asterisks for the five letters of "tajne": the field holds the clear text, and only its
    // display is masked.
    EXPECT_EQ(f->edHasloBazy->displayText(), "*****");
    EXPECT_EQ(Xml(*k), zapisana);  // the edited configuration is not touched

    // Packed into a new, empty configuration, so whatever is found in it came from the window and
    // not from the object that was unpacked.
    auto cel = qv::Utworz<TKonfigDalkom>();
    o->Spakuj(*cel);
    TOpcjeLogowSFTP* c = cel->GetOpcjeLogowFTP();
    // Enciphered text is recognised by its shape: not empty, no lower-case letters, a length
    // divisible by 16. The clear values have 3, 5, 18 and 10 characters, so a secret packed in
    // clear fails here.
    for (const QString& s : {c->GetLoginBazy(), c->GetHasloBazy(), c->GetSshRsa(), c->GetProxy()->GetHaslo()})
        EXPECT_TRUE(!s.isEmpty() && s == s.toUpper() && s.size() % 16 == 0) << s.toStdString();
    // Both sides are deciphered before they are compared, so the equality below speaks about the
    // values themselves and not about their enciphered form.
    c->DeszyfrujDaneOpcji();
    auto oryginal = Zapisana();
    oryginal->GetOpcjeLogowFTP()->DeszyfrujDaneOpcji();
    // Packing gives every box shown a value, and the proxy the kind shown.
    oryginal->SetWysUruchom(false);
    oryginal->SetZmienNazwePlikPrzyPobieraniu(false);
    // Of these four fields 7 is true and the others false. They have to be written even when
    // false, because the object tells a field never set from one set to false, and the text would
    // differ.
    for (int16_t pole : {7, 8, 9, 12}) oryginal->GetOpcjeLogowFTP()->SetWartBoolean(pole, pole == 7);
    // Zapisana stores no kind of proxy; the window packs 0 for it, the number behind "bez proxy"
    // in the list of kinds.
    oryginal->GetOpcjeLogowFTP()->GetProxy()->SetTyp(0);
    EXPECT_EQ(Xml(*cel), Xml(*oryginal));
}

TEST_F(OknoEdycjiKonfigDalkomTest, CancelLeavesTheConfigurationUntouchedOkStoresTheEdit)
{
    // An element of a list, as the list editor edits it: the window's copy
    // stands under the list without joining it.
    auto lista = qv::Utworz<TListaKonfigDalkom>();
    // release() hands the object to the list, so k is only borrowed and stays valid as long as
    // lista does.
    TKonfigDalkom* k = lista->Dodaj(Zapisana().release());
    const QString zapisana = Xml(*k);
    // Cancel comes first, on the same element that OK then changes; the other way round the Cancel
    // round would start from values already edited.
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        // The action is set up before EdytujDane, because that call does not return until the
        // modal window is closed; the action runs while it is open.
        WithModal([ok](TForm* form) {
            auto* o = dynamic_cast<TOknoEdytujKonfigDalkom*>(form);
            ASSERT_NE(o, nullptr);
            o->fraOpcjeLogowSFTP->edAdresBazy->SetText("nowy.serwer");
            o->fraOpcjeLogowSFTP->edHasloBazy->SetText("nowe hasło");
            o->edCoIlePolaczZFTP->SetText("120");
            (ok ? o->butOk : o->butAnuluj)->Click();
        });
        // The return value tells the caller whether to keep the edit: false after Cancel, true
        // after OK.
        EXPECT_EQ(k->EdytujDane(false), ok);
    }
    EXPECT_NE(Xml(*k), zapisana);
    TOpcjeLogowSFTP* o = k->GetOpcjeLogowFTP();
    EXPECT_EQ(o->GetAdresBazy(), "nowy.serwer");
    EXPECT_EQ(k->GetCoIlePolaczZFTP(), 120);
    // The new password is stored enciphered and deciphers to what was typed. The login nobody
    // touched went through the window as well and still deciphers in one step to "jan", so it was
    // not enciphered a second time.
    EXPECT_NE(o->GetHasloBazy(), "nowe hasło");
    EXPECT_EQ(TOpcjeLogowFTP::DeszyfrujHaslo(o->GetHasloBazy()), "nowe hasło");
    EXPECT_EQ(TOpcjeLogowFTP::DeszyfrujHaslo(o->GetLoginBazy()), "jan");
    // The window works on a copy placed under the list; a copy left behind, or added as an
    // element, would make this 2.
    EXPECT_EQ(lista->IleKonfigDalkom(), 1);
}

TEST_F(OknoEdycjiKonfigDalkomTest, CancelAfterEditsKeepsTheFileFormByteForByte)
{
    auto k = Zapisana();
    const QString zapisana = Xml(*k);
    WithModal([](TForm* form) {
        auto* o = dynamic_cast<TOknoEdytujKonfigDalkom*>(form);
        ASSERT_NE(o, nullptr);
        // One edit of each sort, in the frame and in the window itself: boxes, a text field and
        // the memo. A handler that wrote through to the edited object instead of the copy would
        // show up in the text compared below.
        o->fraOpcjeLogowSFTP->chbFTPS->click();
        o->fraOpcjeLogowSFTP->edLoginBazy->SetText("ktoś");
        o->chkUzyjProxy->click();
        o->chbPobUruchom->click();
        o->memMaskaPlikowDoPobr->SetText("*.txt");
        o->butAnuluj->Click();
    });
    EXPECT_FALSE(k->EdytujDane(false));
    EXPECT_EQ(Xml(*k), zapisana);
}

TEST_F(OknoEdycjiKonfigDalkomTest, ASecretThatCannotBeStoredKeepsTheWindowOpen)
{
    // A character outside code page 1250 cannot be enciphered: OK says so
    // without showing the secret, and the configuration keeps what it had.
    QStringList bledy;
    // An exception raised while OK is handled ends here instead of in a message. The handler holds
    // a reference to the local list, so it has to be taken off again before the test returns.
    Application()->OnException = [&](TObject*, const Exception& e) { bledy << e.Message(); };
    auto k = Zapisana();
    const QString zapisana = Xml(*k);
    WithModal([](TForm* form) {
        auto* o = dynamic_cast<TOknoEdytujKonfigDalkom*>(form);
        ASSERT_NE(o, nullptr);
        o->fraOpcjeLogowSFTP->edHasloBazy->SetText(u"密码"_qs);
        o->butOk->click();
        // The failed OK must neither close the window nor leave a result behind. Cancel is then
        // pressed because EdytujDane would otherwise not return.
        EXPECT_TRUE(o->IsShownModal());
        EXPECT_EQ(o->GetModalResult(), mrNone);
        o->butAnuluj->click();
    });
    EXPECT_FALSE(k->EdytujDane(false));
    // Removed before bledy goes out of scope; a later exception would otherwise be written to a
    // list that no longer exists.
    Application()->OnException = nullptr;
    // Equality with a list of one fixed text shows two things at once: the fault was reported
    // once, and the message carries no part of the password.
    EXPECT_EQ(bledy, QStringList{qv::BladSzyfrowaniaDanychLogowania});
    EXPECT_EQ(Xml(*k), zapisana);
}

TEST_F(OknoEdycjiKonfigDalkomTest, OkListsWhatIsMissingAndStaysOpen)
{
    // Common start of each refusal. The single faults follow it in one message, each beginning
    // with \r, so the expected texts below are built by appending to this.
    const QString naglowek = "Proszę uzupełnić wszystkie wymagane dane do połączenia:\r\n";
    // The least that lets a new configuration pass: name, address and login. Cases start from it
    // and then spoil or add one thing, so that only the fault under test is reported.
    const auto zLogowaniem = [](TOknoEdytujKonfigDalkom* o) {
        o->edNazwaPolaczenia->SetText("Faktury");
        o->fraOpcjeLogowSFTP->edAdresBazy->SetText("ftp.example");
        o->fraOpcjeLogowSFTP->edLoginBazy->SetText("jan");
    };
    // Each case prepares a fresh window and names the message expected from OK. The first one also
    // shows that a new configuration's interval is acceptable as it stands, since only name,
    // address and login are complained about.
    const struct {
        const char* opis;
        // std::function, because some of the lambdas capture and others do not, and one array has
        // to hold them all.
        std::function<void(TOknoEdytujKonfigDalkom*)> ustaw;
        QString komunikat;  // empty: closes with OK
    } przypadki[] = {
        {"new configuration", [](TOknoEdytujKonfigDalkom*) {},
         naglowek + qv::BladBrakNazwy + "\r- brak adresu serwera FTP\r- brak loginu do serwera FTP"},
        {"name, address and login", zLogowaniem, ""},
        {"no name: a blank row in the list",
         [&](TOknoEdytujKonfigDalkom* o) {
             zLogowaniem(o);
             // Filled first and blanked afterwards: in the other order zLogowaniem would overwrite
             // the blanks and the case would pass OK.
             o->edNazwaPolaczenia->SetText("  ");
         },
         naglowek + qv::BladBrakNazwy},
        {"login of blanks (checked before it is enciphered)",
         [](TOknoEdytujKonfigDalkom* o) {
             o->edNazwaPolaczenia->SetText("Faktury");
             o->fraOpcjeLogowSFTP->edAdresBazy->SetText("ftp.example");
             // Three blanks count as no login. After enciphering they would be a non-empty text,
             // which is why the check has to see the clear value.
             o->fraOpcjeLogowSFTP->edLoginBazy->SetText("   ");
         },
         naglowek + "\r- brak loginu do serwera FTP"},
        {"interval typed as text is 30",
         [&](TOknoEdytujKonfigDalkom* o) {
             zLogowaniem(o);
             // Text that is no number is not read as 0: this case closes with OK, while a typed 0
             // in the next one is refused.
             o->edCoIlePolaczZFTP->SetText("abc");
         },
         ""},
        {"interval 0",
         [&](TOknoEdytujKonfigDalkom* o) {
             zLogowaniem(o);
             o->edCoIlePolaczZFTP->SetText("0");
         },
         naglowek + qv::BladOdstepuPolaczen},
        {"download enabled without folders",
         [&](TOknoEdytujKonfigDalkom* o) {
             zLogowaniem(o);
             // Switching the part on is enough to make its two folders and the masks obligatory.
             // They are listed under a heading of their own, each indented with a tab.
             o->chbPobUruchom->click();
         },
         naglowek + "\r\rBłędy konfiguracji pobierania:\r\t- brak ścieżki do katalogu na serwerze"
                    "\r\t- brak ścieżki do katalogu lokalnego\r\t- brak maski plików do pobrania"},
        {"private key without its path",
         [&](TOknoEdytujKonfigDalkom* o) {
             zLogowaniem(o);
             // With SFTP and the private key both switched on only the key's path is demanded; an
             // empty key password is not reported.
             o->fraOpcjeLogowSFTP->chbSFTP->click();
             o->fraOpcjeLogowSFTP->chbKluczPrywatny->click();
         },
         naglowek + "\r- brak ścieżki do klucza prywatnego"},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.opis);
        auto k = qv::Utworz<TKonfigDalkom>();
        TOknoEdytujKonfigDalkom* o = Okno(*k);
        p.ustaw(o);
        // Collects the messages instead of showing them, for this case only. Each is kept as the
        // dialog type's number, a bar and the text, as the comparison below expects.
        CapturedMessages komunikaty;
        // The window is not running modally here, so the outcome is read from its modal result:
        // mrOk where it would close, mrNone where it would stay.
        o->butOk->Click();
        if (p.komunikat.isEmpty()) {
            EXPECT_EQ(komunikaty.lines, QStringList());
            EXPECT_EQ(o->GetModalResult(), mrOk);
        } else {
            EXPECT_EQ(komunikaty.lines, QStringList{QString::number(mtCustom) + u'|' + p.komunikat});
            EXPECT_EQ(o->GetModalResult(), mrNone);
        }
    }

    // Shown modally: the message, and the window is still there to mend.
    auto k = qv::Utworz<TKonfigDalkom>();
    WithModal([](TForm* form) {
        auto* o = dynamic_cast<TOknoEdytujKonfigDalkom*>(form);
        ASSERT_NE(o, nullptr);
        // Several things are wrong at once, an interval below zero and no name, address or login,
        // yet the user must get a single message.
        o->edCoIlePolaczZFTP->SetText("-5");
        {
            // The inner block ends the capture before the second OK, so the count belongs to the
            // refused attempt alone.
            CapturedMessages komunikaty;
            o->butOk->Click();
            EXPECT_EQ(komunikaty.lines.size(), 1);
        }
        EXPECT_TRUE(o->IsShownModal());
        o->edNazwaPolaczenia->SetText("Faktury");
        o->fraOpcjeLogowSFTP->edAdresBazy->SetText("ftp.example");
        o->fraOpcjeLogowSFTP->edLoginBazy->SetText("jan");
        o->edCoIlePolaczZFTP->SetText("15");
        o->butOk->Click();
    });
    EXPECT_TRUE(k->EdytujDane(false));
    // The value typed after the refusal is the one stored, not the -5 from the first attempt.
    EXPECT_EQ(k->GetCoIlePolaczZFTP(), 15);
}

TEST_F(OknoEdycjiKonfigDalkomTest, EnabledPartsRequireTheirFolderAndMasks)
{
    auto k = qv::Utworz<TKonfigDalkom>();
    TOknoEdytujKonfigDalkom* o = Okno(*k);
    // Each box with the fields it governs: two folders and the masks for downloading, and the same
    // for sending.
    const struct {
        TQVCheckBox* box;
        std::vector<TControl*> pola;
    } czesci[] = {
        {o->chbPobUruchom, {o->edKatalogDoPobZFTP, o->edKatalogLokDoPob, o->memMaskaPlikowDoPobr}},
        {o->chbWysUruchom, {o->edKatalogDoWysNaFTP, o->edKatalogLokDoWys, o->memMaskaPlikowDoWys}},
    };
    for (const auto& c : czesci) {
        for (TControl* p : c.pola) EXPECT_EQ(DajWymagalnosc(p), wBrak) << p->GetName().toStdString();
        // Each round is one click on a box that starts unchecked: the first switches the part on
        // and its fields become required, the second switches it off and the requirement has to go
        // again.
        for (const bool zaznaczony : {true, false}) {
            c.box->click();
            ASSERT_EQ(c.box->GetChecked(), zaznaczony);
            for (TControl* p : c.pola)
                EXPECT_EQ(DajWymagalnosc(p), zaznaczony ? wWymagane : wBrak) << p->GetName().toStdString();
        }
    }
    // The archive folder is left out of the table because it is optional; switching the parts on
    // and off has not changed that.
    EXPECT_EQ(o->edKatArchWys->GetWymagalnosc(), wBrak);

    // Unpacked enabled: required at once.
    auto wlaczona = qv::Utworz<TKonfigDalkom>();
    // Set in the configuration and not by a click, so the requirement has to come from unpacking.
    // From the next line on the first window is gone, and the pointers in czesci with it.
    wlaczona->SetWysUruchom(true);
    o = Okno(*wlaczona);
    EXPECT_EQ(o->edKatalogLokDoWys->GetWymagalnosc(), wWymagane);
    EXPECT_EQ(o->edKatalogLokDoPob->GetWymagalnosc(), wBrak);
    // The name and the login frame's address and login always, coloured
    // alike while empty.
    EXPECT_EQ(o->edNazwaPolaczenia->GetWymagalnosc(), wWymagane);
    EXPECT_EQ(o->fraOpcjeLogowSFTP->edAdresBazy->GetWymagalnosc(), wWymagane);
    EXPECT_EQ(o->fraOpcjeLogowSFTP->edLoginBazy->GetWymagalnosc(), wWymagane);
    // Colours are compared with each other and not with fixed values. The optional archive folder
    // serves as the plain colour: an empty name field differs from it and a filled one matches it.
    EXPECT_EQ(o->edNazwaPolaczenia->GetColor(), o->fraOpcjeLogowSFTP->edAdresBazy->GetColor());
    EXPECT_NE(o->edNazwaPolaczenia->GetColor(), o->edKatArchWys->GetColor());
    o->edNazwaPolaczenia->SetText("Faktury");
    EXPECT_EQ(o->edNazwaPolaczenia->GetColor(), o->edKatArchWys->GetColor());
    EXPECT_TRUE(o->fraOpcjeLogowSFTP->chbTrybPasywny->GetChecked());
    // isVisibleTo asks whether the control would appear if the window did; this window is never
    // shown, so isVisible would be false for everything. The two controls for default options stay
    // hidden here because this window does not offer them.
    EXPECT_FALSE(o->fraOpcjeLogowSFTP->panWczytajDomyslne->isVisibleTo(o));
    EXPECT_FALSE(o->fraOpcjeLogowSFTP->chbZapiszDomyslne->isVisibleTo(o));
}

TEST_F(OknoEdycjiKonfigDalkomTest, LoginFrameBoxesPageAndSshFields)
{
    using qv::test::P;
    using qv::test::S;
    // Each row gives the state of the three boxes before, the one clicked, their state after and
    // the look that follows. The rows live in a shared table, so a change of the frame's rules has
    // to be made there.
    for (const auto& c : qv::test::KlikiRamkiLogowania) {
        SCOPED_TRACE(c.opis);
        auto k = qv::Utworz<TKonfigDalkom>();
        TOpcjeLogowSFTP* opcje = k->GetOpcjeLogowFTP();
        opcje->SetSftp(c.przed.Sftp);
        opcje->SetUzyjSSL(c.przed.Ftps);
        opcje->SetCzyKluczPrywatny(c.przed.KluczPrywatny);
        TRamkaOpcjiLogowSFTP* f = Okno(*k)->fraOpcjeLogowSFTP;
        // The starting state is checked before the click; otherwise a fault in unpacking would
        // look like a fault in the box's handler.
        ASSERT_EQ(f->chbSFTP->GetChecked(), c.przed.Sftp);
        ASSERT_EQ(f->chbFTPS->GetChecked(), c.przed.Ftps);
        ASSERT_EQ(f->chbKluczPrywatny->GetChecked(), c.przed.KluczPrywatny);
        (c.klikniety == P::Sftp ? f->chbSFTP : c.klikniety == P::Ftps ? f->chbFTPS : f->chbKluczPrywatny)->click();
        EXPECT_EQ(f->chbSFTP->GetChecked(), c.po.Sftp);
        EXPECT_EQ(f->chbFTPS->GetChecked(), c.po.Ftps);
        EXPECT_EQ(f->chbKluczPrywatny->GetChecked(), c.po.KluczPrywatny);
        // The page follows from the boxes after the click: SFTP, FTPS, or plain FTP when neither
        // is chosen.
        EXPECT_EQ(f->pcOpcjeFTP->GetActivePage(), c.wyglad.Strona == S::Sftp   ? f->tsSFTP
                                                  : c.wyglad.Strona == S::Ftps ? f->tsFTPS
                                                                               : f->tsFTP);
        // The table says what can be edited and the function what cannot, hence the negation in
        // these three lines.
        EXPECT_EQ(QVGetReadonly(f->edsshRsa), !c.wyglad.SshRsaEdycja);
        EXPECT_EQ(QVGetReadonly(f->edKluczPrywatny), !c.wyglad.KluczEdycja);
        EXPECT_EQ(QVGetReadonly(f->edHasloKluczPrywatny), !c.wyglad.HasloKluczaEdycja);
        EXPECT_EQ(f->edKluczPrywatny->GetWymagalnosc(), c.wyglad.KluczWymagany ? wWymagane : wBrak);
    }
}

TEST_F(OknoEdycjiKonfigDalkomTest, FramePagesHaveNoTabsAndTheKeyIsAFile)
{
    auto k = Zapisana();
    TOknoEdytujKonfigDalkom* o = Okno(*k);
    // Needed for what follows: isVisible and the keyboard focus mean something only in a window
    // that is shown and active.
    ShowActive(o);
    TRamkaOpcjiLogowSFTP* f = o->fraOpcjeLogowSFTP;
    EXPECT_TRUE(o->pcOpcje->tabBar()->isVisible());
    // The boxes choose the frame's page, so its tabs are hidden; a tab the user could click would
    // let page and boxes disagree.
    EXPECT_FALSE(f->pcOpcjeFTP->tabBar()->isVisible());
    EXPECT_EQ(f->pcOpcjeFTP->GetActivePage(), f->tsSFTP);
    EXPECT_TRUE(f->tsSFTP->isVisible());
    EXPECT_EQ(f->edKluczPrywatny->DajTypDanych(), tdPlik);
    EXPECT_NE(f->edKluczPrywatny->GetPrzyciskAkcji(), nullptr);
    EXPECT_EQ(o->edKatalogLokDoPob->DajTypDanych(), tdKatalog);
    EXPECT_EQ(QApplication::focusWidget(), o->edNazwaPolaczenia);
    // Enter and the arrows along the columns, into the frame (the
    // interval's own arrows step its number).
    const struct {
        // Each step starts where the one before ended, so the order matters. From the name Enter
        // leads to the interval and on to the server address; Down twice passes the external
        // address to the login, Up goes back one, and Enter twice ends at the password.
        Qt::Key klawisz;
        TControl* cel;
    } kroki[] = {
        {Qt::Key_Return, o->edCoIlePolaczZFTP}, {Qt::Key_Return, f->edAdresBazy},
        {Qt::Key_Down, f->edZewnetrznyAdresIP}, {Qt::Key_Down, f->edLoginBazy},
        {Qt::Key_Up, f->edZewnetrznyAdresIP},   {Qt::Key_Return, f->edLoginBazy},
        {Qt::Key_Return, f->edHasloBazy},
    };
    // Captured so that an Enter which pressed OK by mistake is noticed, through a message or
    // through the modal result checked after the loop.
    CapturedMessages komunikaty;
    for (const auto& k : kroki) {
        Key(k.klawisz);
        EXPECT_EQ(QApplication::focusWidget(), k.cel->Widget())
            << k.cel->GetName().toStdString() << " <- " << QApplication::focusWidget()->objectName().toStdString();
    }
    EXPECT_EQ(komunikaty.lines, QStringList());
    EXPECT_EQ(o->GetModalResult(), mrNone);
    // Shift+Enter is OK's.
    Key(Qt::Key_Return, Qt::ShiftModifier);
    // OK can succeed at once because Zapisana is complete: it has a name, an interval, an address
    // and a login, and for its enabled download both folders and a mask.
    EXPECT_EQ(o->GetModalResult(), mrOk);
}

// Tab and Shift+Tab go round each page, whichever login page the frame
// shows: past "FTPS - SSL/TLS" to the key fields or the kinds of TLS, to
// "Użyj proxy:", OK and Anuluj, and back to the start.
TEST_F(OknoEdycjiKonfigDalkomTest, TabGoesRoundEveryPage)
{
    // Plain FTP is the case with both flags off. The private key is switched on together with SFTP
    // only, so that its two fields can take part in the round.
    const struct {
        const char* opis;
        bool sftp, ftps;
    } rodzaje[] = {{"SFTP", true, false}, {"FTPS", false, true}, {"FTP", false, false}};
    for (const auto& r : rodzaje) {
        SCOPED_TRACE(r.opis);
        auto k = Zapisana();
        TOpcjeLogowSFTP* opcje = k->GetOpcjeLogowFTP();
        opcje->SetSftp(r.sftp);
        opcje->SetUzyjSSL(r.ftps);
        opcje->SetCzyKluczPrywatny(r.sftp);
        TOknoEdytujKonfigDalkom* o = Okno(*k);
        ShowActive(o);
        TRamkaOpcjiLogowSFTP* f = o->fraOpcjeLogowSFTP;
        // A group of radio buttons is one stop: its checked button.
        std::vector<QWidget*> polaRodzaju;
        if (r.sftp) polaRodzaju = {f->edsshRsa, f->edKluczPrywatny, f->edHasloKluczPrywatny};
        if (r.ftps) polaRodzaju = {f->rbFTPSExplicit->GetChecked() ? f->rbFTPSExplicit : f->rbFTPSImplicit};
        for (TTabSheet* strona : {o->tsOpcjeLogowania, o->tsOpcjePob, o->tsOpcjeWys}) {
            SCOPED_TRACE(strona->GetText().toStdString());
            o->pcOpcje->SetActivePage(strona);
            // The page change is allowed to settle before the tab order is walked; controls of the
            // page just left must not be counted.
            QCoreApplication::processEvents();
            qv::test::ExpectTabRounds(o);
            // The texts the window shows are searched for English words, since its interface is
            // Polish; an empty list means none was found.
            EXPECT_EQ(qv::test::SlowaAngielskie(qv::test::TekstyOkna(o).join(u'\n')), QStringList());
            // The remaining checks concern the login frame and the proxy, which are on the first
            // page; the other two pages are done after the round itself.
            if (strona != o->tsOpcjeLogowania) continue;
            const std::set<QWidget*> cele = qv::test::TabTargets(o);
            for (QWidget* w : polaRodzaju) EXPECT_TRUE(cele.count(w)) << w->objectName().toStdString();
            for (QWidget* w : {static_cast<QWidget*>(o->chkUzyjProxy), static_cast<QWidget*>(o->butProxy),
                               static_cast<QWidget*>(o->butOk), static_cast<QWidget*>(o->butAnuluj)})
                EXPECT_TRUE(cele.count(w)) << w->objectName().toStdString();
        }
    }
}

// A host key or a folder longer than its field opens at its start.
TEST_F(OknoEdycjiKonfigDalkomTest, LongValuesOpenAtTheirStart)
{
    auto k = Zapisana();
    // 127 characters here and 155 in the folder below, more than the fields can show at once.
    const QString klucz = u"SHA256:"_qs + QString(120, u'k');
    const QString katalog = u"/srv/"_qs + QString(150, u'd');
    // The stored form is already enciphered, so it is deciphered, changed and enciphered again.
    // Setting the key directly would mix clear and enciphered values, and enciphering without
    // deciphering first would cover the other secrets twice.
    k->GetOpcjeLogowFTP()->DeszyfrujDaneOpcji();
    k->GetOpcjeLogowFTP()->SetSshRsa(klucz);
    k->GetOpcjeLogowFTP()->SzyfrujDaneOpcji();
    k->SetKatalogLokDoPob(katalog);
    TOknoEdytujKonfigDalkom* o = Okno(*k);
    ShowActive(o);
    for (TQVExtEdit* e : {o->fraOpcjeLogowSFTP->edsshRsa, o->edKatalogLokDoPob}) {
        SCOPED_TRACE(e->GetName().toStdString());
        EXPECT_TRUE(e->GetText() == klucz || e->GetText() == katalog);
        EXPECT_EQ(e->cursorPosition(), 0);
    }
    // Seen so, not only placed so: the caret stands at the field's left.
    EXPECT_LT(o->fraOpcjeLogowSFTP->edsshRsa->inputMethodQuery(Qt::ImCursorRectangle).toRect().left(), 10);
}

TEST_F(OknoEdycjiKonfigDalkomTest, PasswordOverThirtyCharactersCannotBeTyped)
{
    // Ten characters over the limit of 30 that applies to typing.
    const QString dlugie(40, u'd');
    auto k = qv::Utworz<TKonfigDalkom>();
    k->GetOpcjeLogowFTP()->SetHasloBazy(dlugie);
    k->GetOpcjeLogowFTP()->SzyfrujDaneOpcji();
    TOknoEdytujKonfigDalkom* o = Okno(*k);
    qv::TEdycjaHasla* haslo = o->fraOpcjeLogowSFTP->edHasloBazy;
    ShowActive(o);
    // A stored longer password is shown and kept whole.
    EXPECT_EQ(haslo->GetText(), dlugie);
    auto cel = qv::Utworz<TKonfigDalkom>();
    o->Spakuj(*cel);
    // Packing must not cut the stored password to the limit, or opening the window and pressing OK
    // would change it unnoticed.
    EXPECT_EQ(TOpcjeLogowFTP::DeszyfrujHaslo(cel->GetOpcjeLogowFTP()->GetHasloBazy()), dlugie);
    // It can be shortened, not lengthened.
    haslo->setFocus();
    haslo->setCursorPosition(40);
    QTest::keyClicks(haslo, u"x"_qs);
    EXPECT_EQ(haslo->GetText(), dlugie);
    QTest::keyClick(haslo, Qt::Key_Backspace);
    // 39 is still above 30: deleting is allowed even though the result remains too long, otherwise
    // the user could never shorten it by hand.
    EXPECT_EQ(haslo->GetText().size(), 39);

    haslo->SetText(QString());
    QTest::keyClicks(haslo, QString(35, u'x'));
    // Of 35 keys the first 30 are taken and the last 5 have no effect.
    EXPECT_EQ(haslo->GetText(), QString(30, u'x'));
    // Over a selection there is room again; a paste takes what fits.
    haslo->setSelection(0, 5);
    QTest::keyClicks(haslo, u"ab"_qs);
    // The five selected characters give way to the two typed, so 30 becomes 27.
    EXPECT_EQ(haslo->GetText(), u"ab"_qs + QString(25, u'x'));
    haslo->setCursorPosition(0);
    // With 27 characters there is room for 3, so "123" goes in at the front and "4567" is dropped.
    // The result is true because something was inserted; at 30 the next paste inserts nothing and
    // gives false.
    EXPECT_TRUE(haslo->PasteText(u"1234567"_qs));
    EXPECT_EQ(haslo->GetText(), u"123ab"_qs + QString(25, u'x'));
    EXPECT_FALSE(haslo->PasteText(u"9"_qs));
    EXPECT_EQ(haslo->GetText().size(), 30);
}

TEST_F(OknoEdycjiKonfigDalkomTest, ProxySettingsThroughTheObjectModel)
{
    // The button looks the proxy's editing routine up by class, so the test can put its own there
    // and see what the window hands over.
    DajJadroKlas()->RejestrujFunEdycji(&TOpcjeProxyFTP::Klasa, &EdycjaProxy::Edytuj, false);
    EdycjaProxy::wywolania = 0;
    auto k = Zapisana();
    TOknoEdytujKonfigDalkom* o = Okno(*k);
    EXPECT_EQ(o->butProxy->GetText(), "Ustawienia Proxy");
    o->butProxy->Click();
    EXPECT_EQ(EdycjaProxy::wywolania, 1);
    EXPECT_EQ(EdycjaProxy::widzianeHaslo, "proxyhasło");  // deciphered for editing
    // The routine changed the window's copy of the proxy, so the new address and port appear only
    // when the window is packed.
    auto cel = qv::Utworz<TKonfigDalkom>();
    o->Spakuj(*cel);
    TOpcjeProxyFTP* proxy = cel->GetOpcjeLogowFTP()->GetProxy();
    EXPECT_EQ(proxy->GetAdres(), "nowe.proxy");
    EXPECT_EQ(proxy->GetPort(), 3128);
    // The routine did not touch the password; it was handed over in clear and must be enciphered
    // again on packing.
    EXPECT_EQ(TOpcjeLogowFTP::DeszyfrujHaslo(proxy->GetHaslo()), "proxyhasło");
    EXPECT_TRUE(cel->GetOpcjeLogowFTP()->GetUzyjProxy());
    // The edited configuration is still as it was.
    EXPECT_EQ(k->GetOpcjeLogowFTP()->GetProxy()->GetAdres(), "proxy.example");
}

// "Ustawienia Proxy" in the generic window, as the panel opens it: its
// header says what it edits, and the proxy's kind is a choice of names
// (the stored number behind each).
TEST_F(OknoEdycjiKonfigDalkomTest, TheProxysKindIsChosenByNameInTheGenericWindow)
{
    InicjujDefOknoEdycji();
    // The destructor takes the generic window's registration back even when an ASSERT leaves the
    // test early.
    struct Koniec {
        ~Koniec() { FinalizujDefOknoEdycji(); }
    } koniec;
    auto k = Zapisana();
    k->GetOpcjeLogowFTP()->GetProxy()->SetTyp(1);
    TOknoEdytujKonfigDalkom* o = Okno(*k);
    bool widziane = false;
    WithModal([&](TForm* f) {
        auto* g = dynamic_cast<TOknoDefEdycjiObiektu*>(f);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->Naglowek->GetText(), "Ustawienia Proxy");
        EXPECT_EQ(g->GetCaption(), "Ustawienia Proxy") << "the title bar names it too";
        // Control of the proxy's field 0, which holds its kind; the same number is used with
        // MaWartoscNr below.
        auto* typ = qobject_cast<TComboBox*>(g->KontrolkaPola(0));
        ASSERT_NE(typ, nullptr) << "Typ is a choice";
        const QStringList nazwy = typ->GetItems();
        ASSERT_EQ(nazwy.size(), 10);
        EXPECT_EQ(nazwy[0], "bez proxy");
        EXPECT_EQ(nazwy[2], "FTP: SITE serwer; SFTP: SOCKS 5");
        // The position in the list is the stored number: 1 was set above, and choosing 3 below
        // must be stored as 3.
        EXPECT_EQ(typ->GetItemIndex(), 1);
        EXPECT_EQ(typ->GetStyle(), csDropDownList);
        qv::test::ExpectTabRounds(g);
        EXPECT_EQ(qv::test::SlowaAngielskie(qv::test::TekstyOkna(g).join(u'\n')), QStringList());
        typ->SetItemIndex(3);
        // Set after the assertions: a failed ASSERT leaves only this lambda, so the flag shows the
        // outer test that the window opened and the checks were passed.
        widziane = true;
        g->butOk->Click();
    });
    o->butProxy->Click();
    EXPECT_TRUE(widziane);
    // The choice arrives in the window's own proxy options, where it waits until the window is
    // packed; the address beside it is unchanged.
    EXPECT_EQ(o->OpcjeProxy->GetTyp(), 3);
    EXPECT_EQ(o->OpcjeProxy->GetAdres(), "proxy.example");

    // A proxy stored without a kind has none: the choice shows "bez proxy",
    // never an empty line.
    auto bezTypu = Zapisana();
    // Guards the premise: if Zapisana began to store a kind, the checks below would no longer be
    // about a missing one.
    ASSERT_FALSE(bezTypu->GetOpcjeLogowFTP()->GetProxy()->MaWartoscNr(0));
    o = Okno(*bezTypu);
    widziane = false;
    WithModal([&](TForm* f) {
        auto* g = dynamic_cast<TOknoDefEdycjiObiektu*>(f);
        ASSERT_NE(g, nullptr);
        auto* typ = qobject_cast<TComboBox*>(g->KontrolkaPola(0));
        ASSERT_NE(typ, nullptr);
        EXPECT_EQ(typ->GetItemIndex(), 0);
        EXPECT_EQ(typ->GetText(), "bez proxy");
        widziane = true;
        g->butAnuluj->Click();
    });
    o->butProxy->Click();
    EXPECT_TRUE(widziane);
}

// Every control lies inside its parent (its page, the frame, the window)
// at the window's default size and when the window is made larger: the
// last rows keep to the pages' bottom.
TEST_F(OknoEdycjiKonfigDalkomTest, EveryControlLiesInsideItsPageAtAnySize)
{
    auto k = Zapisana();
    TOknoEdytujKonfigDalkom* o = Okno(*k);
    ShowActive(o);
    // A std::function, because the lambda has to call itself by name to go down through the
    // children of each control.
    const std::function<void(TControl*, const char*)> wewnatrz = [&](TControl* c, const char* rozmiar) {
        for (TControl* d : c->Controls()) {
            // A hidden control is passed over together with everything inside it, as the descent
            // comes after this line.
            if (!d->GetVisible()) continue;
            const QRect r = d->Widget()->geometry();
            // geometry() is given in the parent's coordinates and rect() starts at 0,0, so the two
            // can be compared without conversion.
            const QRect rodzic = d->Widget()->parentWidget()->rect();
            EXPECT_TRUE(rodzic.contains(r))
                << rozmiar << ": " << d->GetName().toStdString() << " at " << r.x() << "," << r.y() << " " << r.width()
                << "x" << r.height() << " in " << rodzic.width() << "x" << rodzic.height();
            wewnatrz(d, rozmiar);
        }
    };
    // Distance from the control's lower edge to its parent's: in a parent 300 high, a control at
    // 260 with height 25 gives 15. It stays the same only if the control moves with the bottom.
    auto odDolu = [](TControl* c) { return c->Widget()->parentWidget()->height() - c->GetTop() - c->GetHeight(); };
    const int proxyOdDolu = odDolu(o->butProxy);
    const int archOdDolu = odDolu(o->edKatArchWys);
    const int szerokoscRamki = o->fraOpcjeLogowSFTP->GetWidth();
    wewnatrz(o, "default size");
    o->SetClientWidth(o->GetClientWidth() + 160);
    o->SetClientHeight(o->GetClientHeight() + 120);
    // The new size reaches the nested pages through events, so they are processed before anything
    // is measured again.
    QCoreApplication::processEvents();
    wewnatrz(o, "enlarged");
    EXPECT_EQ(odDolu(o->butProxy), proxyOdDolu);
    EXPECT_EQ(odDolu(o->edKatArchWys), archOdDolu);
    // The frame takes the full extra width, so it is held at both sides and not merely moved.
    EXPECT_EQ(o->fraOpcjeLogowSFTP->GetWidth(), szerokoscRamki + 160);
}

// The hints of the fields are shown, also once a part made them required.
TEST_F(OknoEdycjiKonfigDalkomTest, FieldsShowTheirHints)
{
    auto k = Zapisana();
    TOknoEdytujKonfigDalkom* o = Okno(*k);
    const std::pair<TQVExtEdit*, QString> podpowiedzi[] = {
        {o->edKatalogDoPobZFTP, "katalog z którego będą pobierane pliki"},
        {o->edKatalogLokDoPob, "katalog do którego będą zapisane pobrane pliki"},
        {o->edRozszPlikuTymczPob, "rozszerzenie musi być poprzedzone kropką"},
        {o->edKatalogDoWysNaFTP, "katalog do którego będą wysyłane pliki"},
        {o->edKatalogLokDoWys, "katalog z którego będą wysyłane pliki"},
        {o->edRozszPlikuTymczWys, "rozszerzenie musi być poprzedzone kropką"},
    };
    // The first round sees the window as unpacked, with downloading on. The clicks then turn
    // downloading off and sending on, and the second round checks the same hints with the
    // requirement on the other fields.
    for (int krok = 0; krok < 2; ++krok) {
        for (const auto& [pole, tekst] : podpowiedzi) {
            SCOPED_TRACE(pole->GetName().toStdString() + (krok ? " (parts switched)" : ""));
            EXPECT_TRUE(pole->GetShowHint());
            // Only the start is compared, which leaves room for text that a field adds after its
            // hint.
            EXPECT_TRUE(pole->toolTip().startsWith(tekst)) << pole->toolTip().toStdString();
        }
        o->chbPobUruchom->click();
        o->chbWysUruchom->click();
        for (TQVExtEdit* e : {o->edKatalogDoPobZFTP, o->edKatalogLokDoPob, o->edKatalogDoWysNaFTP}) e->SetText("");
    }
}

TEST_F(OknoEdycjiKonfigDalkomTest, RegisteredForTheClassOverAnEarlierRoutineAndOpensInPreview)
{
    // Displaces the routine registered in SetUp, so the call below has to replace a foreign entry
    // and not merely fill an empty one.
    DajJadroKlas()->RejestrujFunEdycji(&TKonfigDalkom::Klasa, &InnaEdycja, false);
    qv::InicjujOknoEdycjiKonfigDalkom();
    TFunEdycji fun = nullptr;
    ASSERT_TRUE(DajJadroKlas()->JestFunEdycji(&TKonfigDalkom::Klasa, fun));
    EXPECT_EQ(fun, &EdytujKonfigDalkom);

    auto k = Zapisana();
    const QString zapisana = Xml(*k);
    WithModal([](TForm* form) {
        auto* o = dynamic_cast<TOknoEdytujKonfigDalkom*>(form);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->pcOpcje->GetActivePage(), o->tsOpcjeLogowania);
        // In preview texts are read-only and boxes disabled; the password in the frame is checked
        // too, since the setting has to reach the nested controls.
        EXPECT_TRUE(QVGetReadonly(o->edNazwaPolaczenia));
        EXPECT_TRUE(QVGetReadonly(o->fraOpcjeLogowSFTP->edHasloBazy));
        EXPECT_FALSE(o->chbPobUruchom->GetEnabled());
        o->butAnuluj->Click();
    });
    // A preview ends without an edit to store, so the answer is false and the text is the same as
    // before.
    EXPECT_FALSE(k->EdytujDane(true));
    EXPECT_EQ(Xml(*k), zapisana);
}

TEST_F(OknoEdycjiKonfigDalkomTest, NamedDefaultOptionsOnlyForAHostThatNamesThem)
{
    qv::Owned<TForm> form(qv::Create<TForm>(nullptr));
    // The form owns the frame and destroys it, so f is a plain pointer and must not be used once
    // form is gone.
    auto* f = qv::Create<TRamkaOpcjiLogowSFTP>(form.get(), form.get());
    // A random name, so that no file of default options can exist for it. It is set before
    // unpacking, and the controls for default options are then offered.
    f->NazwaOpcji = u"BrakTakichOpcji-"_qs + QUuid::createUuid().toString(QUuid::Id128);
    auto opcje = qv::Utworz<TOpcjeLogowSFTP>();
    opcje->SetAdresBazy("ftp.example");
    f->RozpakujOpcje(opcje.get());
    EXPECT_TRUE(f->panWczytajDomyslne->isVisibleTo(form.get()));
    EXPECT_TRUE(f->chbZapiszDomyslne->isVisibleTo(form.get()));
    // A missing file: the user is told, the frame keeps what it shows.
    CapturedMessages komunikaty;
    f->butWczytajDomyslne->Click();
    ASSERT_EQ(komunikaty.lines.size(), 1);
    // Only the beginning is fixed: an information message with this heading; what follows it is
    // not compared.
    EXPECT_TRUE(komunikaty.lines[0].startsWith(QString::number(mtInformation) +
                                               u"|Brak lub błędny plik opcji domyślnych:\r"_qs))
        << komunikaty.lines[0].toStdString();
    EXPECT_EQ(f->edAdresBazy->GetText(), "ftp.example");
    // Options of the FTP class are refused by the SFTP frame.
    auto ftp = qv::Utworz<TOpcjeLogowFTP>();
    // Both directions refuse an object of the more general class, so options without the SFTP
    // fields are neither shown nor filled in.
    EXPECT_THROW(f->RozpakujOpcje(ftp.get()), EAssertionFailed);
    EXPECT_THROW(f->SpakujOpcje(ftp.get()), EAssertionFailed);
    QString bledy;
    EXPECT_FALSE(f->OpcjePoprawne(bledy));
    // Only the login is missing, as the address from the first unpacking is still in its field.
    // The text has the same form as the lines in the window's own message, with the leading \r, so
    // the window can append it.
    EXPECT_EQ(bledy, "\r- brak loginu do serwera FTP");
}

}  // namespace
