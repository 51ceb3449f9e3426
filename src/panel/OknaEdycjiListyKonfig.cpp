/*
 * Builds two modal windows around the same list frame and registers the routines that open them
 * for a bare list or for the main options. An editing routine opens the window, unpacks the object
 * into it and packs it back only when ShowModal returns mrOk. The list window passes the list
 * straight to its frame, while the options window keeps a clone of the options in FDane and gives
 * the frame that clone's list. Build creates the frames, so it has to run before the other
 * methods.
 */
#include "OknaEdycjiListyKonfig.h"

#include "JadroKlas.h"
#include "QVButtons.h"
#include "QVFunGUIPodglad.h"
#include "QVListaGrid.h"
#include "QVNaglowek.h"
#include "RamkaEdycjiListyKonfig.h"
#include "TypyKonfigDalkom.h"

namespace {

// The modal result given here is what ShowModal returns to EdytujWOknie, so these buttons need no
// click handler.
TQVButton* PrzyciskOkna(TQVForm* p_Okno, const QString& p_Nazwa, const QString& p_Tekst, TModalResult p_Wynik)
{
    auto* b = qv::Create<TQVButton>(p_Okno, p_Okno);
    b->SetName(p_Nazwa);
    b->SetText(p_Tekst);
    b->SetModalResult(p_Wynik);
    b->SetAnchors(akRight | akBottom);
    return b;
}

TQVNaglowek* NaglowekOkna(TQVForm* p_Okno, const QString& p_Tekst, int p_Szerokosc)
{
    auto* n = qv::Create<TQVNaglowek>(p_Okno, p_Okno);
    n->SetName(u"Naglowek"_qs);
    n->SetText(p_Tekst);
    n->SetBounds(0, 0, p_Szerokosc, 38);
    n->SetAnchors(akLeft | akTop | akRight);
    return n;
}

// Opens the window for the object: unpacked, read-only when asked, shown
// modally, and packed back on OK.
template <class TOkno, class TDane>
bool EdytujWOknie(TPole* p_Pole, bool p_Podglad)
{
    // Null or an object of another class gives null here, and the edit ends with false before a
    // window is made.
    auto* dane = dynamic_cast<TDane*>(p_Pole);
    if (!dane) return false;
    qv::Owned<TOkno> okno(qv::Create<TOkno>(Application()));
    // The frame's preview flag is set first, so it is already in place when the data is unpacked.
    okno->UstawPodglad(p_Podglad);
    okno->Rozpakuj(dane);
    if (p_Podglad) UstawTrybPodgladuOknaProsty(okno.get());
    // Any result but OK leaves the edited object untouched; the window and its copies are released
    // on return.
    if (okno->ShowModal() != mrOk) return false;
    okno->Spakuj(dane);
    return true;
}

bool EdytujListeKonfigDalkom(TPole* p_Pole, bool p_Podglad, TObiektBazowy*)
{
    return EdytujWOknie<TOknoEdytujListaKonfigDalkom, TListaKonfigDalkom>(p_Pole, p_Podglad);
}

bool EdytujOpcjeGlowneDalkom(TPole* p_Pole, bool p_Podglad, TObiektBazowy*)
{
    return EdytujWOknie<TOknoEdytujOpcjeGlowneDalkom, TOpcjeGlowneDalkom>(p_Pole, p_Podglad);
}

}  // namespace

// ---- the list window

TOknoEdytujListaKonfigDalkom::TOknoEdytujListaKonfigDalkom(TComponent* AOwner) : TQVForm(AOwner) {}

void TOknoEdytujListaKonfigDalkom::Build()
{
    TQVForm::Build();
    SetName(u"OknoEdytujListaKonfigDalkom"_qs);
    SetCaption(u"Edycja danych połączeń z FTP"_qs);
    SetKeyPreview(true);
    SetPosition(poScreenCenter);
    SetClientWidth(472);
    SetClientHeight(346);
    setMinimumSize(333, 233);

    Naglowek = NaglowekOkna(this, u"Lista połączeń z FTP"_qs, 472);
    fraListaKonfig = qv::Create<TRamkaEdytujListaKonfigDalkom>(this, this);
    fraListaKonfig->SetName(u"fraListaKonfig"_qs);
    fraListaKonfig->SetBounds(8, 42, 456, 262);
    fraListaKonfig->SetAnchors(akLeft | akTop | akRight | akBottom);
    fraListaKonfig->UstawTrybOknaListy();
    butOk = PrzyciskOkna(this, u"butOk"_qs, u"&Ok"_qs, mrOk);
    butOk->SetBounds(276, 312, 90, 26);
    butAnuluj = PrzyciskOkna(this, u"butAnuluj"_qs, u"Anuluj"_qs, mrCancel);
    butAnuluj->SetCancel(true);
    butAnuluj->SetBounds(374, 312, 90, 26);
    SetActiveControl(fraListaKonfig->lgrListaKonfigDalkom);
}

void TOknoEdytujListaKonfigDalkom::UstawPodglad(bool p_Podglad) { fraListaKonfig->Podglad = p_Podglad; }

void TOknoEdytujListaKonfigDalkom::Rozpakuj(const TListaKonfigDalkom* p_Lista)
{
    fraListaKonfig->RozpakujDane(p_Lista);
}

void TOknoEdytujListaKonfigDalkom::Spakuj(TListaKonfigDalkom* p_Lista) const { fraListaKonfig->SpakujDane(p_Lista); }

// ---- the main options window

TOknoEdytujOpcjeGlowneDalkom::TOknoEdytujOpcjeGlowneDalkom(TComponent* AOwner) : TQVForm(AOwner) {}

// Defined here, where TOpcjeGlowneDalkom is a complete type; the header only declares it, and
// destroying FDane needs the full class.
TOknoEdytujOpcjeGlowneDalkom::~TOknoEdytujOpcjeGlowneDalkom() = default;

void TOknoEdytujOpcjeGlowneDalkom::Build()
{
    TQVForm::Build();
    SetName(u"OknoEdytujOpcjeGlowneDalkom"_qs);
    SetCaption(u"Okno edycji konfiguracji Dalkom FTP"_qs);
    SetBorderStyle(bsDialog);
    SetKeyPreview(true);
    SetPosition(poScreenCenter);
    SetClientWidth(472);
    SetClientHeight(346);

    Naglowek = NaglowekOkna(this, u"Konfiguracja Dalkom FTP"_qs, 472);
    fraListaKonfig = qv::Create<TRamkaEdytujListaKonfigDalkom>(this, this);
    fraListaKonfig->SetName(u"fraListaKonfig"_qs);
    fraListaKonfig->SetBounds(8, 42, 456, 262);
    TQVListGrid* grid = fraListaKonfig->lgrListaKonfigDalkom;
    // Added to the flags the grid already has, so the frame's own grid options stay on.
    grid->SetLGOptions(grid->GetLGOptions() | lgRowSelecting);
    butOk = PrzyciskOkna(this, u"butOk"_qs, u"&Ok"_qs, mrOk);
    butOk->SetBounds(276, 312, 90, 26);
    butAnuluj = PrzyciskOkna(this, u"butAnuluj"_qs, u"Anuluj"_qs, mrCancel);
    butAnuluj->SetCancel(true);
    butAnuluj->SetBounds(374, 312, 90, 26);
    SetActiveControl(grid);
}

void TOknoEdytujOpcjeGlowneDalkom::UstawPodglad(bool p_Podglad) { fraListaKonfig->Podglad = p_Podglad; }

void TOknoEdytujOpcjeGlowneDalkom::BeforeDestruction()
{
    // The frame shows its own copy; the options go with the window.
    FDane.reset();
    TQVForm::BeforeDestruction();
}

// The intervals are filled in before the frame unpacks the list, because the frame works on its
// own copy and would not see a later change to FDane.
void TOknoEdytujOpcjeGlowneDalkom::Rozpakuj(const TOpcjeGlowneDalkom* p_Opcje)
{
    FDane.reset(static_cast<TOpcjeGlowneDalkom*>(const_cast<TOpcjeGlowneDalkom*>(p_Opcje)->KlonujObiekt(true)));
    // Field 0 of the options and field 1 of a configuration are both the interval. With 60 in the
    // options, a configuration without a value gets 60 and one with 15 keeps 15. If the options
    // have none, the configurations stay as they were.
    if (FDane->MaWartoscNr(0))
        for (TKonfigDalkom* k : *FDane->GetListaKonfDalkom())
            if (!k->MaWartoscNr(1)) k->SetCoIlePolaczZFTP(FDane->GetCoIlePolaczZFTP());
    fraListaKonfig->RozpakujDane(FDane->GetListaKonfDalkom());
}

// The data goes from the frame to FDane and from there to the target, so options that have no
// control here return as they were cloned. The intervals filled in by Rozpakuj are written back
// too.
void TOknoEdytujOpcjeGlowneDalkom::Spakuj(TOpcjeGlowneDalkom* p_Opcje)
{
    fraListaKonfig->SpakujDane(FDane->GetListaKonfDalkom());
    p_Opcje->KopiujDane(FDane.get(), nullptr);
}

// Each class has to be paired with the routine that casts to that same class; with a mismatch the
// cast would fail and the edit would return false without a window.
void RejestrujOknaListyKonfigDalkom()
{
    TJadroKlas* jadro = DajJadroKlas();
    jadro->RejestrujFunEdycji(&TListaKonfigDalkom::Klasa, &EdytujListeKonfigDalkom, false);
    jadro->RejestrujFunEdycji(&TOpcjeGlowneDalkom::Klasa, &EdytujOpcjeGlowneDalkom, false);
}
