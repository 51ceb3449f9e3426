/*
 * Builds the modal window for one connection configuration, with pages for login, download and
 * upload, and moves the data between its controls and the model. Rozpakuj clones the configuration
 * into Dane, deciphers the clone and fills the controls. SpakujJawnie builds a fresh plain copy
 * from the controls, which butOkClick checks and Spakuj enciphers and copies into the target.
 * Proxy settings are kept apart in OpcjeProxy, since they are edited in a window of their own.
 * Build has to run first, then Rozpakuj, then the modal display, and Spakuj only after OK.
 */
#include "OknoEdycjiKonfigDalkom.h"

#include "Exceptions.h"
#include "Graphics.h"
#include "JadroKlas.h"
#include "LogikaEdycjiKonfig.h"
#include "QVButtons.h"
#include "QVCheckBox.h"
#include "QVExtEdit.h"
#include "QVFunGUIPodglad.h"
#include "QVFunGUISasiedzi.h"
#include "QVMemo.h"
#include "QVNaglowek.h"
#include "QVPageControl.h"
#include "RamkaOpcjiLogowSFTP.h"
#include "StdCtrls.h"
#include "TypyKonfigDalkom.h"
#include "UslugiUI.h"

namespace {

// The client size from which the header, the pages and the bottom buttons take their places, so a
// change here moves them together.
constexpr int SzerokoscOkna = 560;
constexpr int WysokoscOkna = 540;

}  // namespace

TOknoEdytujKonfigDalkom::TOknoEdytujKonfigDalkom(TComponent* AOwner) : TQVForm(AOwner) {}

TOknoEdytujKonfigDalkom::~TOknoEdytujKonfigDalkom() = default;

// The order of the steps matters: the pages must exist before their client size is read, and a
// control must exist before a link to it is made.
void TOknoEdytujKonfigDalkom::Build()
{
    TQVForm::Build();
    SetName(u"OknoEdytujKonfigDalkom"_qs);
    SetCaption(u"Edycja konfiguracji połączenia z FTP"_qs);
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetKeyPreview(true);
    SetClientWidth(SzerokoscOkna);
    SetClientHeight(WysokoscOkna);

    Naglowek = qv::Create<TQVNaglowek>(this, this);
    Naglowek->SetName(u"Naglowek"_qs);
    Naglowek->SetText(u"Konfiguracja połączenia z FTP"_qs);
    Naglowek->SetBounds(0, 0, SzerokoscOkna, 38);
    Naglowek->SetAnchors(akLeft | akTop | akRight);

    pcOpcje = qv::Create<TQVPageControl>(this, this);
    pcOpcje->SetName(u"pcOpcje"_qs);
    // Leaves 8 at each side, 46 above and 42 below. That is 544 by 452, so the pages end at 498, 8
    // above the buttons, which start at 506.
    pcOpcje->SetBounds(8, 46, SzerokoscOkna - 16, WysokoscOkna - 46 - 42);
    pcOpcje->SetAnchors(akLeft | akTop | akRight | akBottom);
    auto zakladka = [this](const QString& nazwa, const QString& tekst) {
        auto* ts = qv::Create<TTabSheet>(this, pcOpcje);
        ts->SetName(nazwa);
        ts->SetText(tekst);
        return ts;
    };
    tsOpcjeLogowania = zakladka(u"tsOpcjeLogowania"_qs, u"Opcje połączenia"_qs);
    tsOpcjePob = zakladka(u"tsOpcjePob"_qs, u"Opcje pobierania"_qs);
    tsOpcjeWys = zakladka(u"tsOpcjeWys"_qs, u"Opcje wysyłania"_qs);

    // Each page's controls stand by its real size (the tab bar's height is
    // the style's): the top ones keep to the top, the last row to the
    // bottom, and what is in between grows with the window (anchors).
    const int szerStrony = tsOpcjeLogowania->GetClientWidth();
    const int wysStrony = tsOpcjeLogowania->GetClientHeight();
    constexpr TAnchors GoraSzeroko = akLeft | akTop | akRight;
    constexpr TAnchors Dol = akLeft | akBottom;

    // p_Podpowiedz: the hint the field shows (set before anything reads it).
    auto pole = [this](TControl* rodzic, const QString& nazwa, const QString& opis, int left, int top, int width,
                       const QString& p_Podpowiedz = QString()) {
        auto* e = qv::Create<TQVExtEdit>(this, rodzic);
        e->SetName(nazwa);
        if (!p_Podpowiedz.isEmpty()) {
            e->SetHint(p_Podpowiedz);
            e->SetShowHint(true);
        }
        e->SetBounds(left, top, width, 22);
        e->SetOpisTekst(opis);
        return e;
    };
    // Captures Build's locals by reference, pole and szerStrony among them, so it may be called
    // only while Build runs and must not be kept in a handler.
    auto katalog = [&](TControl* rodzic, const QString& nazwa, const QString& opis, int top,
                       const QString& p_Podpowiedz = QString()) {
        TQVExtEdit* e = pole(rodzic, nazwa, opis, 120, top, szerStrony - 120 - 40, p_Podpowiedz);
        e->OpcjeWalidacji().SetTypDanych(tdKatalog);
        // The action button is added to the options the field already has; assigning the flag
        // alone would drop the others.
        e->SetOpcje(e->GetOpcje() | Opcja(opPrzyciskAkcji));
        return e;
    };
    auto przelacznik = [this](TControl* rodzic, const QString& nazwa, const QString& tekst, int left, int top,
                              int width) {
        auto* c = qv::Create<TQVCheckBox>(this, rodzic);
        c->SetName(nazwa);
        c->SetText(tekst);
        c->SetBounds(left, top, width, 20);
        return c;
    };
    auto etykieta = [this](TControl* rodzic, const QString& nazwa, const QString& tekst, int left, int top, int width,
                           int height) {
        auto* l = qv::Create<TLabel>(this, rodzic);
        l->SetName(nazwa);
        l->SetText(tekst);
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        l->SetBounds(left, top, width, height);
        return l;
    };
    // The masks take the room down to the part's switch, which keeps to the
    // page's bottom (with the archive folder below it on the upload page).
    auto maski = [this](TControl* rodzic, const QString& nazwa, int top, int bottom) {
        auto* m = qv::Create<TQVMemo>(this, rodzic);
        m->SetName(nazwa);
        m->Font().SetName(u"Courier New"_qs);
        m->SetBounds(8, top, 250, bottom - top);
        m->SetAnchors(akLeft | akTop | akBottom);
        return m;
    };

    // ---- the connection
    edNazwaPolaczenia = pole(tsOpcjeLogowania, u"edNazwaPolaczenia"_qs, u"Nazwa konfiguracji:"_qs, 140, 8,
                             szerStrony - 140 - 40);
    edNazwaPolaczenia->SetAnchors(GoraSzeroko);
    // OK refuses an empty name: coloured as the address and the login are.
    edNazwaPolaczenia->SetWymagalnosc(wWymagane);
    edCoIlePolaczZFTP = pole(tsOpcjeLogowania, u"edCoIlePolaczZFTP"_qs, u"Co ile połączenie:"_qs, 140, 36, 80);
    edCoIlePolaczZFTP->OpcjeWalidacji().SetTypDanych(tdInt);
    // Ten digits can still be more than an int holds: 9999999999 does not convert, and
    // OdstepZTekstu then gives the default of 30.
    edCoIlePolaczZFTP->SetMaxLength(10);
    edCoIlePolaczZFTP->SetKomentarzTekst(
        u"Co ile sekund będzie następowało połączenie z serwerem i próba przesłania plików"_qs);
    // The comment wraps in the room right of the field.
    if (TKomentarzLabel* k = edCoIlePolaczZFTP->GetKomentarz()) {
        k->SetBounds(k->GetLeft(), k->GetTop(), szerStrony - 140 - 80 - 16,
                     2 * qv::TextMeasurer().LineHeight(k->Font()));
        edCoIlePolaczZFTP->SetKomentarzPozycja(kpPrawo);
    }
    edNazwaPolaczenia->SetNastepny(edCoIlePolaczZFTP);

    // The proxy's row at the bottom, the login options between.
    const int gornaProxy = wysStrony - 34;
    fraOpcjeLogowSFTP = qv::Create<TRamkaOpcjiLogowSFTP>(this, tsOpcjeLogowania);
    fraOpcjeLogowSFTP->SetName(u"fraOpcjeLogowSFTP"_qs);
    // The frame fills the space from 66 down to 6 above the proxy row. On a page 420 high the row
    // starts at 386 and the frame ends at 380.
    fraOpcjeLogowSFTP->SetBounds(8, 66, szerStrony - 16, gornaProxy - 6 - 66);
    fraOpcjeLogowSFTP->SetAnchors(akLeft | akTop | akRight | akBottom);
    // This link can be set only now, because the address field belongs to the frame that has just
    // been created.
    edCoIlePolaczZFTP->SetNastepny(fraOpcjeLogowSFTP->edAdresBazy);

    chkUzyjProxy = przelacznik(tsOpcjeLogowania, u"chkUzyjProxy"_qs, u"Użyj proxy:"_qs, 16, gornaProxy + 3, 110);
    chkUzyjProxy->SetAnchors(Dol);
    butProxy = qv::Create<TQVButton>(this, tsOpcjeLogowania);
    butProxy->SetName(u"butProxy"_qs);
    butProxy->SetText(u"Ustawienia Proxy"_qs);
    butProxy->SetBounds(140, gornaProxy, 140, 26);
    butProxy->SetAnchors(Dol);
    butProxy->OnClick = [this](TObject* s) { butProxyClick(s); };

    // ---- downloading
    const int dolCzesci = wysStrony - 30;  // the part's switch
    edKatalogDoPobZFTP = pole(tsOpcjePob, u"edKatalogDoPobZFTP"_qs, u"Katalog na FTP:"_qs, 120, 8,
                              szerStrony - 120 - 16, u"katalog z którego będą pobierane pliki"_qs);
    edKatalogDoPobZFTP->SetAnchors(GoraSzeroko);
    edKatalogLokDoPob = katalog(tsOpcjePob, u"edKatalogLokDoPob"_qs, u"Katalog lokalny:"_qs, 36,
                                u"katalog do którego będą zapisane pobrane pliki"_qs);
    edKatalogLokDoPob->SetAnchors(GoraSzeroko);
    edRozszPlikuTymczPob = pole(tsOpcjePob, u"edRozszPlikuTymczPob"_qs, u"Rozsz. temp.:"_qs, 120, 64, 80,
                                u"rozszerzenie musi być poprzedzone kropką"_qs);
    chbZmienNazwePlikPrzyPobieraniu = przelacznik(tsOpcjePob, u"chbZmienNazwePlikPrzyPobieraniu"_qs,
                                                  u"Zmień nazwę pliku w trakcie pobierania"_qs, 220, 65, 290);
    labMaskaPlikowDoPobr = etykieta(tsOpcjePob, u"labMaskaPlikowDoPobr"_qs, u"Maski plików:"_qs, 8, 96, 200, 16);
    // The box ends 8 above the switch. On a page 420 high the switch stands at 390, so the masks
    // run from 114 to 382.
    memMaskaPlikowDoPobr = maski(tsOpcjePob, u"memMaskaPlikowDoPobr"_qs, 114, dolCzesci - 8);
    labMaskaPlikowDoPobr->SetFocusControl(memMaskaPlikowDoPobr);
    labOpisMaskiPob = etykieta(tsOpcjePob, u"labOpisMaskiPob"_qs, qv::OpisMasekPobierania, 270, 114,
                               szerStrony - 270 - 16, 120);
    labOpisMaskiPob->SetAnchors(GoraSzeroko);
    chbPobUruchom = przelacznik(tsOpcjePob, u"chbPobUruchom"_qs, u"Pobieranie uruchomione"_qs, 8, dolCzesci, 250);
    chbPobUruchom->SetAnchors(Dol);
    chbPobUruchom->OnClick = [this](TObject* s) { chbPobUruchomClick(s); };
    edKatalogDoPobZFTP->SetNastepny(edKatalogLokDoPob);
    edKatalogLokDoPob->SetNastepny(edRozszPlikuTymczPob);

    // ---- uploading
    const int gornaArch = wysStrony - 30;  // the archive folder under the part's switch
    edKatalogDoWysNaFTP = pole(tsOpcjeWys, u"edKatalogDoWysNaFTP"_qs, u"Katalog na FTP:"_qs, 120, 8,
                               szerStrony - 120 - 16, u"katalog do którego będą wysyłane pliki"_qs);
    edKatalogDoWysNaFTP->SetAnchors(GoraSzeroko);
    edKatalogLokDoWys = katalog(tsOpcjeWys, u"edKatalogLokDoWys"_qs, u"Katalog lokalny:"_qs, 36,
                                u"katalog z którego będą wysyłane pliki"_qs);
    edKatalogLokDoWys->SetAnchors(GoraSzeroko);
    edRozszPlikuTymczWys = pole(tsOpcjeWys, u"edRozszPlikuTymczWys"_qs, u"Rozsz. temp.:"_qs, 120, 64, 80,
                                u"rozszerzenie musi być poprzedzone kropką"_qs);
    labMaskaPlikowDoWys = etykieta(tsOpcjeWys, u"labMaskaPlikowDoWys"_qs, u"Maski plików:"_qs, 8, 96, 200, 16);
    // The upload page has two rows under the masks, so its box is shorter. On a page 420 high the
    // archive folder stands at 390, the switch at 360, and the masks end at 352.
    memMaskaPlikowDoWys = maski(tsOpcjeWys, u"memMaskaPlikowDoWys"_qs, 114, gornaArch - 30 - 8);
    labMaskaPlikowDoWys->SetFocusControl(memMaskaPlikowDoWys);
    labOpisMaskiWys = etykieta(tsOpcjeWys, u"labOpisMaskiWys"_qs, qv::OpisMasekWysylania, 270, 114,
                               szerStrony - 270 - 16, 120);
    labOpisMaskiWys->SetAnchors(GoraSzeroko);
    chbWysUruchom = przelacznik(tsOpcjeWys, u"chbWysUruchom"_qs, u"Wysyłanie uruchomione"_qs, 8, gornaArch - 30, 250);
    chbWysUruchom->SetAnchors(Dol);
    chbWysUruchom->OnClick = [this](TObject* s) { chbWysUruchomClick(s); };
    edKatArchWys = katalog(tsOpcjeWys, u"edKatArchWys"_qs, u"Katalog arch.:"_qs, gornaArch);
    // Unlike the folder fields at the top, this one keeps to the bottom edge, so it stays under
    // the switch while still growing in width.
    edKatArchWys->SetAnchors(akLeft | akRight | akBottom);
    edKatalogDoWysNaFTP->SetNastepny(edKatalogLokDoWys);
    edKatalogLokDoWys->SetNastepny(edRozszPlikuTymczWys);

    // Arrow keys along each tab's column.
    qv::PolaczWKolumne({edNazwaPolaczenia, edCoIlePolaczZFTP, fraOpcjeLogowSFTP->edAdresBazy});
    // Joins the lower end of the login frame to the proxy row, as the column above joins its
    // address field to the interval.
    qv::PolaczWKolumne({fraOpcjeLogowSFTP->chbFTPS, chkUzyjProxy});
    chkUzyjProxy->SetSasiad(qv::sasPrawo, butProxy);
    qv::PolaczWKolumne(
        {edKatalogDoPobZFTP, edKatalogLokDoPob, edRozszPlikuTymczPob, memMaskaPlikowDoPobr, chbPobUruchom});
    edRozszPlikuTymczPob->SetPrawo(chbZmienNazwePlikPrzyPobieraniu);
    qv::PolaczWKolumne({edKatalogDoWysNaFTP, edKatalogLokDoWys, edRozszPlikuTymczWys, memMaskaPlikowDoWys,
                        chbWysUruchom, edKatArchWys});

    butOk = qv::Create<TQVButton>(this, this);
    butOk->SetName(u"butOk"_qs);
    butOk->SetText(u"&Ok"_qs);
    // Not the default button: Enter moves between the fields, Shift+Enter
    // presses OK.
    butOk->SetBounds(SzerokoscOkna - 196, WysokoscOkna - 34, 90, 26);
    butOk->SetAnchors(akRight | akBottom);
    // OK has no modal result of its own, since that would close the window before the check. The
    // handler sets mrOk when the data passes; Cancel needs no check and carries its result
    // directly.
    butOk->OnClick = [this](TObject* s) { butOkClick(s); };
    butAnuluj = qv::Create<TQVButton>(this, this);
    butAnuluj->SetName(u"butAnuluj"_qs);
    butAnuluj->SetText(u"Anuluj"_qs);
    butAnuluj->SetCancel(true);
    butAnuluj->SetModalResult(mrCancel);
    butAnuluj->SetBounds(SzerokoscOkna - 98, WysokoscOkna - 34, 90, 26);
    butAnuluj->SetAnchors(akRight | akBottom);

    pcOpcje->SetActivePage(tsOpcjeLogowania);
    SetActiveControl(edNazwaPolaczenia);
    // Empty objects to start with, so that SpakujJawnie and the proxy button do not meet a null
    // pointer when Rozpakuj has not run yet.
    Dane = qv::Utworz<TKonfigDalkom>();
    OpcjeProxy = qv::Utworz<TOpcjeProxyFTP>();
}

// The mirror of UstawWartosci. A field left out here would keep the struct's default, and
// SpakujKonfig would then write that default over the stored value.
void TOknoEdytujKonfigDalkom::DajWartosci(qv::TWartosciKonfigu& p_W) const
{
    p_W.NazwaKonf = edNazwaPolaczenia->GetText();
    p_W.CoIlePolaczZFTP = edCoIlePolaczZFTP->GetText();
    p_W.KatalogDoPobZFTP = edKatalogDoPobZFTP->GetText();
    p_W.KatalogLokDoPob = edKatalogLokDoPob->GetText();
    p_W.RozszPlikuTymczPob = edRozszPlikuTymczPob->GetText();
    p_W.ZmienNazwePlikPrzyPobieraniu = chbZmienNazwePlikPrzyPobieraniu->GetChecked();
    p_W.MaskaPlikowDoPobr = memMaskaPlikowDoPobr->GetText();
    p_W.PobUruchom = chbPobUruchom->GetChecked();
    p_W.KatalogDoWysNaFTP = edKatalogDoWysNaFTP->GetText();
    p_W.KatalogLokDoWys = edKatalogLokDoWys->GetText();
    p_W.RozszPlikuTymczWys = edRozszPlikuTymczWys->GetText();
    p_W.MaskaPlikowDoWys = memMaskaPlikowDoWys->GetText();
    p_W.WysUruchom = chbWysUruchom->GetChecked();
    p_W.KatalogArchWys = edKatArchWys->GetText();
}

// The interval is passed as text, not as a number, so that a configuration without one can show an
// empty field instead of a zero.
void TOknoEdytujKonfigDalkom::UstawWartosci(const qv::TWartosciKonfigu& p_W)
{
    edNazwaPolaczenia->SetText(p_W.NazwaKonf);
    edCoIlePolaczZFTP->SetText(p_W.CoIlePolaczZFTP);
    edKatalogDoPobZFTP->SetText(p_W.KatalogDoPobZFTP);
    edKatalogLokDoPob->SetText(p_W.KatalogLokDoPob);
    edRozszPlikuTymczPob->SetText(p_W.RozszPlikuTymczPob);
    chbZmienNazwePlikPrzyPobieraniu->SetChecked(p_W.ZmienNazwePlikPrzyPobieraniu);
    memMaskaPlikowDoPobr->SetText(p_W.MaskaPlikowDoPobr);
    chbPobUruchom->SetChecked(p_W.PobUruchom);
    edKatalogDoWysNaFTP->SetText(p_W.KatalogDoWysNaFTP);
    edKatalogLokDoWys->SetText(p_W.KatalogLokDoWys);
    edRozszPlikuTymczWys->SetText(p_W.RozszPlikuTymczWys);
    memMaskaPlikowDoWys->SetText(p_W.MaskaPlikowDoWys);
    chbWysUruchom->SetChecked(p_W.WysUruchom);
    edKatArchWys->SetText(p_W.KatalogArchWys);
    qv::PokazPoczatkiPol(this);
}

void TOknoEdytujKonfigDalkom::Rozpakuj(TKonfigDalkom& p_Konf)
{
    // A copy under the same parent: the edited configuration keeps its
    // enciphered secrets whatever happens here.
    Dane.reset(static_cast<TKonfigDalkom*>(p_Konf.KlonujObiekt(true)));
    // The configuration's own values do not include the login options, so these can be shown
    // before anything is deciphered.
    qv::TWartosciKonfigu w;
    qv::RozpakujKonfig(*Dane, w);
    UstawWartosci(w);
    TOpcjeLogowSFTP* opcje = Dane->GetOpcjeLogowFTP();
    // Has to come before the frame reads the options, because it shows plain values. Only the
    // clone is deciphered, and it stays so: SpakujJawnie later clones Dane and counts on plain
    // text.
    opcje->DeszyfrujDaneOpcji();
    fraOpcjeLogowSFTP->RozpakujOpcje(opcje);
    chkUzyjProxy->SetChecked(opcje->GetUzyjProxy());
    // A new object, so that nothing from a configuration shown earlier remains in it. Being
    // separate from Dane, it also takes the proxy window's changes without altering the clone.
    OpcjeProxy = qv::Utworz<TOpcjeProxyFTP>();
    OpcjeProxy->KopiujDane(opcje->GetProxy(), nullptr);
    // A proxy stored without a kind is none, as the service reads it: its
    // window shows that kind rather than an empty choice.
    if (!OpcjeProxy->MaWartoscNr(0)) OpcjeProxy->SetTyp(0);
}

// Starting from a clone of Dane keeps the values that have no control in this window. The caller
// owns the result, whose login data is still plain, and has to run Szyfruj on it before storing
// it. On the OK path this runs twice, once for the check and once in Spakuj, each time from the
// current controls.
qv::Wlasny<TKonfigDalkom> TOknoEdytujKonfigDalkom::SpakujJawnie()
{
    // Packed into a copy of Dane, which stays as shown (deciphered).
    qv::Wlasny<TKonfigDalkom> kopia(static_cast<TKonfigDalkom*>(Dane->KlonujObiekt(false)));
    qv::TWartosciKonfigu w;
    DajWartosci(w);
    qv::SpakujKonfig(w, *kopia);
    TOpcjeLogowSFTP* opcje = kopia->GetOpcjeLogowFTP();
    fraOpcjeLogowSFTP->SpakujOpcje(opcje);
    opcje->SetUzyjProxy(chkUzyjProxy->GetChecked());
    // The proxy settings are copied whether or not the box is checked, so turning the proxy off
    // does not lose what was entered for it.
    opcje->GetProxy()->KopiujDane(OpcjeProxy.get(), nullptr);
    return kopia;
}

// Enciphers in place. Both callers pass a temporary copy, so a failure part of the way through
// leaves Dane and the edited configuration as they were.
void TOknoEdytujKonfigDalkom::Szyfruj(TKonfigDalkom& p_Konf)
{
    try {
        p_Konf.GetOpcjeLogowFTP()->SzyfrujDaneOpcji();
    } catch (const std::exception&) {
        // The converter's message quotes the text: never a secret on screen.
        throw Exception(qv::BladSzyfrowaniaDanychLogowania);
    }
}

// The target is written last. If enciphering raises, the copy is thrown away and p_Cel keeps its
// earlier data whole.
void TOknoEdytujKonfigDalkom::Spakuj(TKonfigDalkom& p_Cel)
{
    qv::Wlasny<TKonfigDalkom> kopia = SpakujJawnie();
    Szyfruj(*kopia);
    p_Cel.KopiujDane(kopia.get(), nullptr);
}

void TOknoEdytujKonfigDalkom::butOkClick(TObject*)
{
    // Checked before enciphering: a login of blanks enciphers to a text
    // that no longer looks empty.
    qv::Wlasny<TKonfigDalkom> proba = SpakujJawnie();
    const QString bledy = qv::BledyKonfiguracji(*proba);
    if (!bledy.isEmpty()) {
        // With no modal result set, the window stays open after the message and the user can
        // correct the fields.
        PokazKomunikat(qv::KomunikatBledowKonfiguracji(bledy), mtCustom);
        return;
    }
    // The enciphered copy is dropped, as Spakuj makes its own. What counts is that a failure
    // raises here, before mrOk is set, so the window does not close on data that Spakuj could not
    // encipher.
    Szyfruj(*proba);
    SetModalResult(mrOk);
}

// The proxy window works directly on OpcjeProxy, so its result needs no handling: SpakujJawnie
// takes whatever the object holds. Cancelling the main window discards these changes with the
// rest.
void TOknoEdytujKonfigDalkom::butProxyClick(TObject*) { OpcjeProxy->EdytujDane(false); }

// Only marks the fields as required or not; what refuses bad data is BledyKonfiguracji on OK. The
// temporary extension is left out of the group.
void TOknoEdytujKonfigDalkom::chbPobUruchomClick(TObject*)
{
    const TOpcjaWymagalnosci w = chbPobUruchom->GetChecked() ? wWymagane : wBrak;
    edKatalogDoPobZFTP->SetWymagalnosc(w);
    edKatalogLokDoPob->SetWymagalnosc(w);
    memMaskaPlikowDoPobr->SetWymagalnosc(w);
}

// The upload counterpart. The archive folder is not in the group, so it is not marked as required
// even when uploading is on.
void TOknoEdytujKonfigDalkom::chbWysUruchomClick(TObject*)
{
    const TOpcjaWymagalnosci w = chbWysUruchom->GetChecked() ? wWymagane : wBrak;
    edKatalogDoWysNaFTP->SetWymagalnosc(w);
    edKatalogLokDoWys->SetWymagalnosc(w);
    memMaskaPlikowDoWys->SetWymagalnosc(w);
}

// Edits the configuration in place and returns true only when the changes were written to it. The
// window is released on every way out, an exception included.
bool EdytujKonfigDalkom(TPole* p_Pole, bool p_Podglad, TObiektBazowy*)
{
    auto* konf = dynamic_cast<TKonfigDalkom*>(p_Pole);
    // An object of another class, or null, is treated as a programming error here and not as an
    // edit that was declined.
    QV_ASSERT(konf, QStringLiteral("EdytujKonfigDalkom: to nie jest TKonfigDalkom"));
    qv::Owned<TOknoEdytujKonfigDalkom> okno(qv::Create<TOknoEdytujKonfigDalkom>(Application()));
    okno->pcOpcje->SetActivePage(okno->tsOpcjeLogowania);
    okno->Rozpakuj(*konf);
    // Applied after Rozpakuj, when the controls already hold the configuration's values.
    if (p_Podglad) UstawTrybPodgladuOknaProsty(okno.get());
    if (okno->ShowModal() != mrOk) return false;
    // The window has closed but its object still exists, so Spakuj can read the controls. Any
    // result other than OK has returned above, with konf unchanged.
    okno->Spakuj(*konf);
    return true;
}

namespace qv {

// Ties the class to its editing routine in the class kernel, so that editing a TKonfigDalkom
// through the kernel opens this window.
void InicjujOknoEdycjiKonfigDalkom()
{
    DajJadroKlas()->RejestrujFunEdycji(&TKonfigDalkom::Klasa, &EdytujKonfigDalkom, false);
}

}  // namespace qv
