/*
 * Extends the FTP login frame with SFTP and FTPS switches, private key fields and a choice between
 * explicit and implicit FTPS. A click and a load of options both end in UstawZaznaczenia, which
 * sets the three boxes and derives from them the visible page, the editable fields and whether the
 * key is required. The flag FTrwaUstawianie keeps clicks caused by that setting from running the
 * click rule again. Options passed in must be TOpcjeLogowSFTP objects, although the inherited
 * signatures accept the base type.
 */
#include "RamkaOpcjiLogowSFTP.h"

#include "Exceptions.h"
#include "QVButtons.h"
#include "QVCheckBox.h"
#include "QVFunGUIPodglad.h"
#include "QVPageControl.h"
#include "TypyOpcjeLogowFTP.h"

#include <QTabBar>

namespace {

// A null pointer fails the assertion just as a plain FTP object does, because dynamic_cast gives
// null for both.
TOpcjeLogowSFTP* OpcjeSFTP(TOpcjeLogowFTP* p_Opcje)
{
    auto* opcje = dynamic_cast<TOpcjeLogowSFTP*>(p_Opcje);
    QV_ASSERT(opcje, QStringLiteral("W RamkaOpcjiLogowSFTP musi być obiekt TOpcjeLogowSFTP"));
    return opcje;
}

// A single control in edit or in preview mode.
void TrybKontrolki(TControl* p_Kontrolka, bool p_Edycja)
{
    if (p_Edycja)
        UstawTrybEdycjiKontrolki(p_Kontrolka, false);
    else
        UstawTrybPodgladuKontrolki(p_Kontrolka, {}, nullptr, false);
}

}  // namespace

TRamkaOpcjiLogowSFTP::TRamkaOpcjiLogowSFTP(TComponent* AOwner, TControl* AParent) : TRamkaOpcjiLogowFTP(AOwner, AParent)
{
}

void TRamkaOpcjiLogowSFTP::Build()
{
    // Must come first: it creates gbOpcjeLogowania, the parent of the controls added here, and
    // edHasloBazy, which the Down links start from.
    TRamkaOpcjiLogowFTP::Build();
    SetName(u"RamkaOpcjiLogowSFTP"_qs);

    chbSFTP = UtworzPrzelacznik(gbOpcjeLogowania, u"chbSFTP"_qs, u"SFTP"_qs, 12, 134, 60);
    chbFTPS = UtworzPrzelacznik(gbOpcjeLogowania, u"chbFTPS"_qs, u"FTPS - SSL/TLS"_qs, 12, 156, 120);
    chbSFTP->OnClick = [this](TObject* s) { chbSFTPClick(s); };
    chbFTPS->OnClick = [this](TObject* s) { chbFTPSClick(s); };

    // The frame chooses the page: the tabs are never shown, and Ctrl+Tab
    // does not turn them.
    pcOpcjeFTP = qv::Create<TQVPageControl>(this, gbOpcjeLogowania);
    pcOpcjeFTP->SetName(u"pcOpcjeFTP"_qs);
    pcOpcjeFTP->SetPCOptions(pcDontUseCtrlTab);
    pcOpcjeFTP->tabBar()->hide();
    pcOpcjeFTP->setDocumentMode(true);
    pcOpcjeFTP->SetBounds(8, 178, 500, 104);
    auto strona = [this](const QString& nazwa) {
        auto* ts = qv::Create<TTabSheet>(this, pcOpcjeFTP);
        ts->SetName(nazwa);
        // Drops the "ts" prefix for the caption: "tsSFTP" becomes "SFTP".
        ts->SetText(nazwa.mid(2));
        return ts;
    };
    tsFTP = strona(u"tsFTP"_qs);
    tsSFTP = strona(u"tsSFTP"_qs);
    tsFTPS = strona(u"tsFTPS"_qs);

    chbKluczPrywatny = UtworzPrzelacznik(tsSFTP, u"chbKluczPrywatny"_qs, u"Logowanie kluczem prywatnym"_qs, 148, 0,
                                         220);
    chbKluczPrywatny->OnClick = [this](TObject* s) { chbKluczPrywatnyClick(s); };
    edsshRsa = UtworzPole(tsSFTP, u"edsshRsa"_qs, u"&Ssh-rsa:"_qs, 148, 22, 330);
    edKluczPrywatny = UtworzPole(tsSFTP, u"edKluczPrywatny"_qs, u"&Ścieżka do klucza\nprywatnego:"_qs, 148, 48, 306);
    // A key is a file: the button picks a file and the check is a file name's.
    edKluczPrywatny->OpcjeWalidacji().SetTypDanych(tdPlik);
    // The button is added to the options already set on the field, which a plain assignment would
    // drop.
    edKluczPrywatny->SetOpcje(edKluczPrywatny->GetOpcje() | Opcja(opPrzyciskAkcji));
    edHasloKluczPrywatny = UtworzPoleHasla(tsSFTP, u"edHasloKluczPrywatny"_qs, u"&Hasło do klucza\nprywatnego:"_qs, 148,
                                           78, 220);
    edsshRsa->SetNastepny(edKluczPrywatny);
    edKluczPrywatny->SetNastepny(edHasloKluczPrywatny);
    // Continues the column that the base Build ended at the password. The fields of the SFTP page
    // form a separate column, not joined to this one.
    qv::PolaczWKolumne({edHasloBazy, chbSFTP, chbFTPS});
    qv::PolaczWKolumne({chbKluczPrywatny, edsshRsa, edKluczPrywatny, edHasloKluczPrywatny});

    rbFTPSExplicit = qv::Create<TQVRadioButton>(this, tsFTPS);
    rbFTPSExplicit->SetName(u"rbFTPSExplicit"_qs);
    rbFTPSExplicit->SetText(u"FTPS - Explicit (FTPES)"_qs);
    rbFTPSExplicit->SetBounds(148, 4, 220, 20);
    rbFTPSImplicit = qv::Create<TQVRadioButton>(this, tsFTPS);
    rbFTPSImplicit->SetName(u"rbFTPSImplicit"_qs);
    rbFTPSImplicit->SetText(u"FTPS - Implicit"_qs);
    rbFTPSImplicit->SetBounds(148, 28, 220, 20);
    // Gives the pair a definite choice before options are loaded, so DajWartosci reports explicit
    // FTPS by default.
    rbFTPSExplicit->SetChecked(true);

    // Applies the boxes' present state to themselves to bring the page and the field modes into
    // line with it. It has to be last, as it touches fields and pages created above.
    UstawZaznaczenia(Zaznaczenia());
}

// Makes the temporaries of the base frame SFTP objects; with the base class, SpakujOpcje below
// would fail its type assertion.
const TKlasaPola* TRamkaOpcjiLogowSFTP::KlasaOpcji() const { return &TOpcjeLogowSFTP::Klasa; }

qv::TZaznaczeniaLogowania TRamkaOpcjiLogowSFTP::Zaznaczenia() const
{
    // Filled by position: the order here must match the order of the fields in
    // TZaznaczeniaLogowania.
    return {chbSFTP->GetChecked(), chbFTPS->GetChecked(), chbKluczPrywatny->GetChecked()};
}

void TRamkaOpcjiLogowSFTP::UstawZaznaczenia(const qv::TZaznaczeniaLogowania& p_Z)
{
    // The earlier value is kept and restored instead of writing false, so a nested call cannot end
    // the protection of the outer one: it finds true and leaves true.
    const bool trwa = FTrwaUstawianie;
    FTrwaUstawianie = true;
    try {
        chbSFTP->SetChecked(p_Z.Sftp);
        chbFTPS->SetChecked(p_Z.Ftps);
        chbKluczPrywatny->SetChecked(p_Z.KluczPrywatny);
    } catch (...) {
        // Without this an exception would leave the flag set, and Kliknieto would ignore later
        // clicks on the boxes.
        FTrwaUstawianie = trwa;
        throw;
    }
    FTrwaUstawianie = trwa;
    // The look is computed from the requested state p_Z, not read back from the boxes.
    const qv::TWygladLogowania w = qv::WygladLogowania(p_Z);
    TrybKontrolki(edsshRsa, w.SshRsaEdycja);
    TrybKontrolki(edKluczPrywatny, w.KluczEdycja);
    TrybKontrolki(edHasloKluczPrywatny, w.HasloKluczaEdycja);
    // Set both ways, so a requirement left from an earlier state is removed when the key is no
    // longer needed.
    edKluczPrywatny->SetWymagalnosc(w.KluczWymagany ? wWymagane : wBrak);
    pcOpcjeFTP->SetActivePage(w.Strona == qv::TStronaLogowania::Sftp   ? tsSFTP
                              : w.Strona == qv::TStronaLogowania::Ftps ? tsFTPS
                                                                       : tsFTP);
}

void TRamkaOpcjiLogowSFTP::Kliknieto(qv::TPrzelacznikLogowania p_Kto)
{
    // The boxes this one changes are set here; their own clicks are in the rule.
    if (FTrwaUstawianie) return;
    // The rule receives the state of the three boxes together with the one clicked, and its answer
    // replaces the whole state, including the box just clicked.
    UstawZaznaczenia(qv::PoKliknieciu(Zaznaczenia(), p_Kto));
}

void TRamkaOpcjiLogowSFTP::chbSFTPClick(TObject*) { Kliknieto(qv::TPrzelacznikLogowania::Sftp); }
void TRamkaOpcjiLogowSFTP::chbFTPSClick(TObject*) { Kliknieto(qv::TPrzelacznikLogowania::Ftps); }
void TRamkaOpcjiLogowSFTP::chbKluczPrywatnyClick(TObject*) { Kliknieto(qv::TPrzelacznikLogowania::KluczPrywatny); }

void TRamkaOpcjiLogowSFTP::DajWartosci(qv::TWartosciLogowania& p_W) const
{
    // The fields of every page are read, whichever page is showing, so values on a hidden page are
    // not lost in packing or in a round trip.
    TRamkaOpcjiLogowFTP::DajWartosci(p_W);
    p_W.Zaznaczenia = Zaznaczenia();
    p_W.SSLExplicit = rbFTPSExplicit->GetChecked();
    p_W.SshRsa = edsshRsa->GetText();
    p_W.KluczPrywatny = edKluczPrywatny->GetText();
    p_W.HasloKlucza = edHasloKluczPrywatny->GetText();
}

void TRamkaOpcjiLogowSFTP::UstawWartosci(const qv::TWartosciLogowania& p_W)
{
    TRamkaOpcjiLogowFTP::UstawWartosci(p_W);
    (p_W.SSLExplicit ? rbFTPSExplicit : rbFTPSImplicit)->SetChecked(true);
    edsshRsa->SetText(p_W.SshRsa);
    edKluczPrywatny->SetText(p_W.KluczPrywatny);
    edHasloKluczPrywatny->SetText(p_W.HasloKlucza);
    // The stored boxes go in as one state with clicks suppressed, so the click rule does not alter
    // the combination on loading.
    UstawZaznaczenia(p_W.Zaznaczenia);
    // Repeated because the base call placed the carets before the key fields received their texts.
    qv::PokazPoczatkiPol(this);
}

void TRamkaOpcjiLogowSFTP::RozpakujOpcje(TOpcjeLogowFTP* Opcje)
{
    TOpcjeLogowSFTP* opcje = OpcjeSFTP(Opcje);
    // The base call has to precede DajWartosci: it shows the new FTP values, which are then read
    // back into w together with the SFTP fields. Read earlier, w could carry the old address and
    // login into the final UstawWartosci.
    TRamkaOpcjiLogowFTP::RozpakujOpcje(Opcje);
    qv::TWartosciLogowania w;
    DajWartosci(w);
    qv::RozpakujOpcjeSFTP(*opcje, w);
    UstawWartosci(w);
}

// The base version is not called; SpakujOpcjeSFTP is handed the complete set of values, with the
// FTP ones among them.
void TRamkaOpcjiLogowSFTP::SpakujOpcje(TOpcjeLogowFTP* Opcje)
{
    TOpcjeLogowSFTP* opcje = OpcjeSFTP(Opcje);
    qv::TWartosciLogowania w;
    DajWartosci(w);
    qv::SpakujOpcjeSFTP(w, *opcje);
}
