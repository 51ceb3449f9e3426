/*
 * Shows FTP login options in edit controls and packs the edited values back into an options
 * object. Between the two stands qv::TWartosciLogowania: RozpakujOpcje reads the controls into it,
 * lets the options overwrite it and shows the result, while SpakujOpcje goes the other way.
 * Checking, loading and saving the defaults work on a temporary object of the class that
 * KlasaOpcji names, so a derived frame changes the kind of options by overriding that one method.
 * The control pointers are null until Build has run, so it must come before loading or packing.
 */
#include "RamkaEdycjiOpcLogFTP.h"

#include "CrashReport.h"
#include "Graphics.h"
#include "QVButtons.h"
#include "QVCheckBox.h"
#include "QVFunGUISasiedzi.h"
#include "StdCtrls.h"
#include "TypyOpcjeLogowFTP.h"
#include "UslugiUI.h"

#include <QLineEdit>
#include <QStringList>
#include <algorithm>

namespace {

// Courier New, blue: the frame's fields.
constexpr TQVFontID CzcionkaPol = 2;

// The description left of the field; one of two lines gets their height,
// right-aligned as a single line is.
void UstawOpis(TQVExtEdit* p_Pole, const QString& p_Opis)
{
    p_Pole->SetOpisTekst(p_Opis);
    TOpisLabel* opis = p_Pole->GetOpis();
    // A single-line description keeps the label's own size and position; the manual layout below
    // is for text with a line break.
    if (!opis || !p_Opis.contains(u'\n')) return;
    const QStringList linie = p_Opis.split(u'\n');
    int szerokosc = 0;
    ITextMeasurer& miara = qv::TextMeasurer();
    for (const QString& l : linie) szerokosc = std::max(szerokosc, miara.TextWidth(opis->Font(), l));
    opis->SetAutoSize(false);
    opis->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Wide enough for the longest line plus 4 pixels: lines of 70 and 90 pixels give 94. The
    // height is fixed at two lines, so a third line would not fit.
    opis->SetBounds(opis->GetLeft(), opis->GetTop(), szerokosc + 4, miara.LineHeight(opis->Font()) * 2);
    p_Pole->SetOpisPozycja(opLewo);
}

}  // namespace

namespace qv {

TEdycjaHasla::TEdycjaHasla(TComponent* AOwner, TControl* AParent) : TQVExtEdit(AOwner, AParent)
{
    setEchoMode(QLineEdit::Password);
    setStyleSheet(u"lineedit-password-character: 42"_qs);  // '*'
}

// The selection counts as free room because new text replaces it. With a limit of 30, 28
// characters and 5 of them selected, the result is 30 - (28 - 5) = 7. A stored value of 35
// characters gives -5, so callers must expect negative results. Without a limit (0) the number
// means nothing, and both callers test for that first.
int TEdycjaHasla::Miejsce() const
{
    const int zaznaczone = hasSelectedText() ? int(selectedText().size()) : 0;
    return FMaksWpisu - (int(GetText().size()) - zaznaczone);
}

void TEdycjaHasla::KeyPress(QChar& Key)
{
    // Only printable characters are stopped, so Backspace and other control keys still reach the
    // base class and an overlong value can be shortened. The refused key is cleared and the base
    // handler is skipped.
    if (FMaksWpisu > 0 && Key.isPrint() && !GetReadOnly() && Miejsce() < 1) {
        Key = QChar();
        return;
    }
    TQVExtEdit::KeyPress(Key);
}

bool TEdycjaHasla::PasteText(const QString& text)
{
    if (FMaksWpisu <= 0 || text.size() <= Miejsce()) return TQVExtEdit::PasteText(text);
    // As much of it as fits, like a typed limit.
    const int miejsce = Miejsce();
    // With a limit of 30 and 28 characters present, pasting 5 inserts the first 2. The test for
    // positive room must stay: QString::left returns the whole string for a negative count, which
    // would let an overlong field grow. Without room nothing is pasted and the result is false.
    return miejsce > 0 && TQVExtEdit::PasteText(text.left(miejsce));
}

void PolaczWKolumne(std::initializer_list<TControl*> p_Kontrolki)
{
    IQVKontrolka* gorna = nullptr;
    for (TControl* k : p_Kontrolki) {
        // For {a, b, c} this links a to b and b to c; the last control gets no Down link here. A
        // control that is not an IQVKontrolka can be a target but not a source, so the chain
        // breaks after it and resumes with the next one.
        if (gorna) gorna->SetDol(k);
        gorna = dynamic_cast<IQVKontrolka*>(k);
    }
}

void PokazPoczatkiPol(QWidget* p_Rodzic)
{
    // findChildren searches the whole subtree, so fields on nested panels and pages are reached
    // too.
    for (QLineEdit* e : p_Rodzic->findChildren<QLineEdit*>()) e->setCursorPosition(0);
}

}  // namespace qv

TRamkaOpcjiLogowFTP::TRamkaOpcjiLogowFTP(TComponent* AOwner, TControl* AParent) : TQVFrameBazowa(AOwner, AParent) {}

void TRamkaOpcjiLogowFTP::Build()
{
    TQVFrameBazowa::Build();
    SetName(u"RamkaOpcjiLogowFTP"_qs);
    SetBounds(0, 0, 520, 290);

    gbOpcjeLogowania = qv::Create<TQVGroupBox>(this, this);
    gbOpcjeLogowania->SetName(u"gbOpcjeLogowania"_qs);
    gbOpcjeLogowania->SetText(u" Opcje logowania: "_qs);
    gbOpcjeLogowania->SetAlign(alClient);

    edAdresBazy = UtworzPole(gbOpcjeLogowania, u"edAdresBazy"_qs, u"A&dres:"_qs, 156, 22, 330);
    edZewnetrznyAdresIP = UtworzPole(gbOpcjeLogowania, u"edZewnetrznyAdresIP"_qs, u"Zewnętrzny adres IP:"_qs, 156, 50,
                                     160);
    chbTrybPasywny = UtworzPrzelacznik(gbOpcjeLogowania, u"chbTrybPasywny"_qs, u"Tryb pasywny"_qs, 330, 52, 150);
    edLoginBazy = UtworzPole(gbOpcjeLogowania, u"edLoginBazy"_qs, u"&Login:"_qs, 156, 78, 220);
    edHasloBazy = UtworzPoleHasla(gbOpcjeLogowania, u"edHasloBazy"_qs, u"&Hasło:"_qs, 156, 106, 220);
    edHasloBazy->SetMaksWpisu(MaksDlugoscHasla);
    edAdresBazy->SetNastepny(edZewnetrznyAdresIP);
    edZewnetrznyAdresIP->SetNastepny(edLoginBazy);
    edLoginBazy->SetNastepny(edHasloBazy);
    qv::PolaczWKolumne({edAdresBazy, edZewnetrznyAdresIP, edLoginBazy, edHasloBazy});
    // The passive mode box stands beside the address, outside the column, so it is linked to the
    // right of that field instead of joining the Down chain.
    edZewnetrznyAdresIP->SetPrawo(chbTrybPasywny);

    chbZapiszDomyslne = UtworzPrzelacznik(gbOpcjeLogowania, u"chbZapiszDomyslne"_qs, u"zapisz jako opcje domyślne"_qs,
                                          156, 134, 190);
    panWczytajDomyslne = qv::Create<TPanel>(this, gbOpcjeLogowania);
    panWczytajDomyslne->SetName(u"panWczytajDomyslne"_qs);
    panWczytajDomyslne->setFrameShape(QFrame::NoFrame);
    panWczytajDomyslne->SetBounds(354, 130, 132, 28);
    butWczytajDomyslne = qv::Create<TQVButton>(this, panWczytajDomyslne);
    butWczytajDomyslne->SetName(u"butWczytajDomyslne"_qs);
    butWczytajDomyslne->SetText(u"Wczytaj domyślne"_qs);
    butWczytajDomyslne->SetBounds(0, 0, 132, 26);
    // The call is virtual, so the button runs a derived frame's version where there is one.
    butWczytajDomyslne->OnClick = [this](TObject*) { WczytajDomyslne(); };
    // Shown only for a host that names the options.
    chbZapiszDomyslne->SetVisible(false);
    panWczytajDomyslne->SetVisible(false);
}

TQVExtEdit* TRamkaOpcjiLogowFTP::UtworzPole(TControl* p_Rodzic, const QString& p_Nazwa, const QString& p_Opis,
                                            int p_Left, int p_Top, int p_Width)
{
    auto* e = qv::Create<TQVExtEdit>(this, p_Rodzic);
    e->SetName(p_Nazwa);
    e->SetFontID(CzcionkaPol);
    e->SetBounds(p_Left, p_Top, p_Width, 22);
    UstawOpis(e, p_Opis);
    return e;
}

qv::TEdycjaHasla* TRamkaOpcjiLogowFTP::UtworzPoleHasla(TControl* p_Rodzic, const QString& p_Nazwa,
                                                       const QString& p_Opis, int p_Left, int p_Top, int p_Width)
{
    auto* e = qv::Create<qv::TEdycjaHasla>(this, p_Rodzic);
    e->SetName(p_Nazwa);
    e->SetFontID(CzcionkaPol);
    e->SetBounds(p_Left, p_Top, p_Width, 22);
    UstawOpis(e, p_Opis);
    return e;
}

TQVCheckBox* TRamkaOpcjiLogowFTP::UtworzPrzelacznik(TControl* p_Rodzic, const QString& p_Nazwa, const QString& p_Tekst,
                                                    int p_Left, int p_Top, int p_Width)
{
    auto* c = qv::Create<TQVCheckBox>(this, p_Rodzic);
    c->SetName(p_Nazwa);
    c->SetText(p_Tekst);
    c->SetBounds(p_Left, p_Top, p_Width, 20);
    return c;
}

// The temporary objects below are cast to TOpcjeLogowFTP without a check, so an override must
// return that class or one derived from it.
const TKlasaPola* TRamkaOpcjiLogowFTP::KlasaOpcji() const { return &TOpcjeLogowFTP::Klasa; }

void TRamkaOpcjiLogowFTP::DajWartosci(qv::TWartosciLogowania& p_W) const
{
    p_W.Adres = edAdresBazy->GetText();
    p_W.ZewnetrznyAdresIP = edZewnetrznyAdresIP->GetText();
    p_W.TrybPasywny = chbTrybPasywny->GetChecked();
    p_W.Login = edLoginBazy->GetText();
    p_W.Haslo = edHasloBazy->GetText();
}

void TRamkaOpcjiLogowFTP::UstawWartosci(const qv::TWartosciLogowania& p_W)
{
    edAdresBazy->SetText(p_W.Adres);
    edZewnetrznyAdresIP->SetText(p_W.ZewnetrznyAdresIP);
    chbTrybPasywny->SetChecked(p_W.TrybPasywny);
    edLoginBazy->SetText(p_W.Login);
    edHasloBazy->SetText(p_W.Haslo);
    // Comes after the texts are set, so that the caret is placed in the new content.
    qv::PokazPoczatkiPol(this);
}

void TRamkaOpcjiLogowFTP::RozpakujOpcje(TOpcjeLogowFTP* Opcje)
{
    qv::TWartosciLogowania w;
    // Starting from the controls' current values means that anything RozpakujOpcjeFTP leaves alone
    // is shown again unchanged. DajWartosci and UstawWartosci are virtual, so a derived frame's
    // extra fields take part in this round trip as well.
    DajWartosci(w);
    qv::RozpakujOpcjeFTP(*Opcje, w);
    UstawWartosci(w);
    // NazwaOpcji is read at this moment; a name set later shows the default commands only after
    // the next RozpakujOpcje.
    const bool domyslne = !NazwaOpcji.isEmpty();
    panWczytajDomyslne->SetVisible(domyslne);
    chbZapiszDomyslne->SetVisible(domyslne);
    edAdresBazy->SetWymagalnosc(wWymagane);
    edLoginBazy->SetWymagalnosc(wWymagane);
}

void TRamkaOpcjiLogowFTP::SpakujOpcje(TOpcjeLogowFTP* Opcje)
{
    qv::TWartosciLogowania w;
    DajWartosci(w);
    qv::SpakujOpcjeFTP(w, *Opcje);
}

bool TRamkaOpcjiLogowFTP::OpcjePoprawne(QString& Bledy)
{
    // Packing into a temporary keeps the caller's options untouched while the check runs, whatever
    // its result. The virtual SpakujOpcje fills it, so derived fields are checked too.
    qv::Wlasny<TOpcjeLogowFTP> opcje(static_cast<TOpcjeLogowFTP*>(KlasaOpcji()->Create(nullptr)));
    SpakujOpcje(opcje.get());
    return opcje->OpcjeLogowPoprawne(Bledy);
}

void TRamkaOpcjiLogowFTP::WczytajDomyslne()
{
    qv::Wlasny<TOpcjeLogowFTP> opcje(static_cast<TOpcjeLogowFTP*>(KlasaOpcji()->Create(nullptr)));
    QString blad;
    // A failed load leaves the controls as they were and only shows the message. A successful one
    // goes through the full RozpakujOpcje, replacing what the user has typed with the loaded
    // values.
    if (opcje->WczytajOpcjeONazwie(NazwaOpcji, blad))
        RozpakujOpcje(opcje.get());
    else
        PokazKomunikat(QStringLiteral("Brak lub błędny plik opcji domyślnych:\r") + blad, mtInformation);
}

// The state of chbZapiszDomyslne is not consulted here, so the decision to save belongs to the
// caller.
void TRamkaOpcjiLogowFTP::ZapiszDomyslne()
{
    qv::Wlasny<TOpcjeLogowFTP> opcje(static_cast<TOpcjeLogowFTP*>(KlasaOpcji()->Create(nullptr)));
    SpakujOpcje(opcje.get());
    // A failed save ends in a warning and is not passed on, so the caller cannot tell it from a
    // success. Creating and packing the object stay outside the try, and their exceptions do reach
    // the caller.
    try {
        opcje->ZapiszOpcjeONazwie(NazwaOpcji);
    } catch (const std::exception& e) {
        PokazKomunikat(QStringLiteral("Błąd zapisu opcji: ") + qv::ExceptionMessage(e), mtWarning);
    }
}
