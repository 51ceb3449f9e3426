/*
 * Lets the user press one hour button and one minute button and turns the pair into a time, or
 * into no value. Build creates the controls and must run before loading, laying out or reading,
 * which all use its pointers. A press goes through Nacisnieto to the two selection pointers, and
 * both the large text and SpakujDane are derived from those. Geometry is kept apart: UlozGodzMin
 * computes it from plain numbers and Uloz applies it to the controls. Two process-wide flags carry
 * the user's preferences from one window to the next.
 */
#include "EdycjaGodzMin.h"

#include "Buttons.h"
#include "QVNaglowek.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "UslugiUI.h"

#include <QEvent>
#include <QResizeEvent>
#include <algorithm>
#include <functional>

bool ZamykajPoWyborze = false;
// The flag is read when the layout is applied, so code that changes it has to call Uloz and
// OdswiezWiecej afterwards; otherwise the buttons shown no longer match it.
bool WszystkieMinuty = false;

namespace qv {

// Works on numbers alone and touches no control, so it can be run for a state that is not on
// screen. Client width 600, left margin 8 and an OK button 75 wide give (600 - 16 - 75) / 12 = 42
// per column, split into a button of 35 and a gap of 7.
TUkladGodzMin UlozGodzMin(const TUkladGodzMinDane& d)
{
    TUkladGodzMin u;
    u.Krok = std::max(0, (d.SzerokoscKlienta - 2 * d.LewoGodzin - d.SzerokoscOk) / 12);
    u.Rozmiar = u.Krok * 10 / 12;
    u.Odstep = u.Krok - u.Rozmiar;
    const int B = u.Rozmiar;
    const int G = u.Odstep;
    // The sum must match the rows placed below. The seven gaps are 2 above the hours, 1 between
    // their rows, 2 above "Minuty:" and 2 below it. With B = 35, G = 7, top 48 and labels 16 high
    // it gives 242, which is the first minute row's bottom, 234, plus the margin of 8.
    u.Wysokosc = d.Ramka + d.GoraGodzin + d.WysokoscGodzin + d.WysokoscMinut + 7 * G + 3 * B + d.LewoGodzin;
    // Four more rows of buttons, with a double gap before the first of them and single gaps
    // between the rest: 4 * 35 + 5 * 7 = 175, so 242 becomes 417.
    if (d.WszystkieMinuty) u.Wysokosc += 4 * B + 5 * G;

    auto kolumna = [&](int c) { return d.LewoGodzin + c * (B + G); };
    const int wierszGodzin0 = d.GoraGodzin + d.WysokoscGodzin + 2 * G;
    const int wierszGodzin1 = wierszGodzin0 + B + G;
    for (int h = 0; h < 24; ++h)
        u.Godziny[size_t(h)] = Bounds(kolumna(h % 12), h < 12 ? wierszGodzin0 : wierszGodzin1, B, B);
    u.GoraMinut = wierszGodzin1 + B + 2 * G;
    u.GoraPola = u.GoraMinut - 2;
    // The first row holds the multiples of 5 and is set off by a double gap from the four rows
    // that can be hidden. Minute 37 lands in column 7, row 2.
    std::array<int, 5> wiersze{};
    wiersze[0] = u.GoraMinut + d.WysokoscMinut + 2 * G;
    wiersze[1] = wiersze[0] + B + 2 * G;
    for (size_t r = 2; r < 5; ++r) wiersze[r] = wiersze[r - 1] + B + G;
    for (int m = 0; m < 60; ++m)
        u.Minuty[size_t(m)] = Bounds(kolumna(KolumnaMinuty(m)), wiersze[size_t(WierszMinuty(m))], B, B);
    // Half the button's side, but at most 17 pixels: a side of 28 gives 14, while 35 and 45 both
    // give 17.
    u.WysokoscCzcionki = std::min(B / 2, 17);
    // Lines up the button's bottom edge with that of the first minute row, so its place is the
    // same whether or not the other rows are shown.
    u.GoraWiecej = wiersze[0] + B - d.WysokoscWiecej;
    // Five buttons stand in the right-hand column with four equal gaps at most 6 high. With
    // "W&ięcej" at 209 and OK at 48, (209 - 48 - 100) / 4 = 15 is cut to 6, and the remaining
    // space falls above "W&ięcej".
    u.OdstepPrzyciskow = std::min((u.GoraWiecej - d.GoraOk - 4 * d.WysokoscOk) / 4, 6);
    u.GoraAnuluj = d.GoraOk + d.WysokoscOk + u.OdstepPrzyciskow;
    u.GoraBiezaca = u.GoraAnuluj + d.WysokoscOk + u.OdstepPrzyciskow;
    u.GoraZeruj = u.GoraBiezaca + d.WysokoscOk + u.OdstepPrzyciskow;
    return u;
}

QString TekstGodzMin(std::optional<int> p_Godzina, std::optional<int> p_Minuta)
{
    auto dwie = [](std::optional<int> v) { return v ? QString::number(*v).rightJustified(2, u'0') : u"??"_qs; };
    return dwie(p_Godzina) + u':' + dwie(p_Minuta) + u' ';
}

}  // namespace qv

namespace {

// Design-time places of what the layout does not move.
constexpr int kLewo = 8;
constexpr int kGoraGodzin = 48;
constexpr int kWysEtykiety = 16;
constexpr int kSzerPrzycisku = 75;
constexpr int kWysPrzycisku = 25;
// With a margin of 8 and an OK button 75 wide, these limits keep the hour and minute buttons
// between 28 and 45 pixels a side.
constexpr int kMinSzer = 500;
constexpr int kMaxSzer = 750;

}  // namespace

TfrmEdycjaGodzMin::TfrmEdycjaGodzMin(TComponent* AOwner) : TQVForm(AOwner) {}

void TfrmEdycjaGodzMin::Build()
{
    TQVForm::Build();
    SetName(u"frmEdycjaGodzMin"_qs);
    SetCaption(u"Edycja godziny"_qs);
    SetPosition(poOwnerFormCenter);
    SetKeyPreview(true);
    Font().SetName(u"Arial"_qs);
    setMinimumWidth(kMinSzer);
    setMaximumWidth(kMaxSzer);

    // The header band with the chosen time after its caption: yellow over a
    // black copy, on the band's dark blue.
    auto* naglowek = qv::Create<TQVNaglowek>(this, this);
    naglowek->SetName(u"Naglowek"_qs);
    naglowek->SetText(u"Wybierz godzinę: "_qs);
    naglowek->SetBounds(0, 0, 600, naglowek->DajWysokosc());
    const int lewoGodziny = 10 + naglowek->SzerNapisu() + 4;
    auto duza = [this, naglowek, lewoGodziny](const QString& nazwa, TColor kolor, int przesuniecie) {
        auto* l = qv::Create<TLabel>(this, naglowek);
        l->SetName(nazwa);
        l->Font().SetName(u"Arial"_qs);
        l->Font().SetSize(16);
        l->Font().SetStyle(fsBold | fsItalic);
        l->Font().SetColor(kolor);
        const int wys = qv::TextMeasurer().LineHeight(l->Font());
        l->SetBounds(lewoGodziny + przesuniecie, (naglowek->GetHeight() - wys) / 2 + przesuniecie, 120, wys);
        return l;
    };
    labGodzCien = duza(u"labGodzCien"_qs, clBlack, 1);
    labGodzina = duza(u"labGodzina"_qs, clYellow, 0);
    labGodzina->raise();

    auto etykieta = [this](const QString& nazwa, const QString& tekst, int gora) {
        auto* l = qv::Create<TLabel>(this, this);
        l->SetName(nazwa);
        l->SetText(tekst);
        l->Font().SetName(u"Tahoma"_qs);
        l->Font().SetStyle(fsBold);
        l->Font().SetColor(clNavy);
        l->SetBounds(kLewo, gora, 120, kWysEtykiety);
        return l;
    };
    labGodziny = etykieta(u"labGodziny"_qs, u"Godziny:"_qs, kGoraGodzin);
    // The top is provisional: Uloz moves this label below the hour rows once the size of the
    // buttons is known.
    labMinuty = etykieta(u"labMinuty"_qs, u"Minuty:"_qs, kGoraGodzin);

    chbWyborMinutyZamyka = qv::Create<TCheckBox>(this, this);
    chbWyborMinutyZamyka->SetName(u"chbWyborMinutyZamyka"_qs);
    // Its own font: the window's grows with the buttons.
    chbWyborMinutyZamyka->Font().SetName(u"Tahoma"_qs);
    chbWyborMinutyZamyka->Font().SetSize(8);
    chbWyborMinutyZamyka->SetParentFont(false);
    chbWyborMinutyZamyka->SetText(u"z&amknij okno po wyborze minuty lub kliknięciu \"Bieżąca\", \"Zeruj\" "_qs);

    for (int h = 0; h < 24; ++h) {
        auto* b = qv::Create<TSpeedButton>(this, this);
        b->SetName(u"sbtGodz"_qs + QString::number(h));
        b->SetText(QString::number(h).rightJustified(2, u'0'));
        b->setCheckable(true);
        b->SetTag(h);
        // The tag holds the number that the selection is later read back from, so it must equal
        // the index in the array.
        b->OnClick = [this, b](TObject*) { Nacisnieto(b, true); };
        FPrzyciskiGodz[size_t(h)] = b;
    }
    for (int m = 0; m < 60; ++m) {
        auto* b = qv::Create<TSpeedButton>(this, this);
        b->SetName(u"sbtMin"_qs + QString::number(m));
        b->SetText(QString::number(m).rightJustified(2, u'0'));
        b->setCheckable(true);
        b->SetTag(m);
        b->OnClick = [this, b](TObject*) { Nacisnieto(b, false); };
        FPrzyciskiMin[size_t(m)] = b;
    }

    auto przycisk = [this](const QString& nazwa, const QString& tekst, std::function<void()> akcja) {
        auto* b = qv::Create<TButton>(this, this);
        b->SetName(nazwa);
        b->SetText(tekst);
        b->SetWidth(kSzerPrzycisku);
        b->SetHeight(kWysPrzycisku);
        // An empty action leaves OnClick unset. That is the case for "Anuluj", which relies on its
        // modal result instead.
        if (akcja) b->OnClick = [akcja = std::move(akcja)](TObject*) { akcja(); };
        return b;
    };
    butOk = przycisk(u"butOk"_qs, u"&OK"_qs, [this] { Zatwierdz(); });
    butOk->SetDefault(true);
    butAnuluj = przycisk(u"butAnuluj"_qs, u"Anuluj"_qs, nullptr);
    butAnuluj->SetCancel(true);
    butAnuluj->SetModalResult(mrCancel);
    butBiezaca = przycisk(u"butBiezaca"_qs, u"&Bieżąca"_qs, [this] { Biezaca(); });
    butZeruj = przycisk(u"butZeruj"_qs, u"&Zeruj"_qs, [this] { Zeruj(); });
    butWiecej = przycisk(u"butWiecej"_qs, u"W&ięcej"_qs, [this] { PrzelaczMinuty(true); });
    butMniej = przycisk(u"butMniej"_qs, u"Mn&iej"_qs, [this] { PrzelaczMinuty(false); });

    SetClientWidth(600);
    // Text, switch buttons and layout are brought in line with the empty selection and the current
    // flag here, once the controls they use exist.
    OdswiezTekst();
    OdswiezWiecej();
    Uloz();
}

void TfrmEdycjaGodzMin::UlozDlaSzerokosci(int p_SzerokoscKlienta)
{
    SetClientWidth(std::clamp(p_SzerokoscKlienta, kMinSzer, kMaxSzer));
    // Called directly so that the layout is done on return: Qt can hold back the resize event of a
    // hidden window until it is shown.
    Uloz();
}

void TfrmEdycjaGodzMin::Uloz()
{
    // Resize events can arrive before Build has made the buttons, and setting the height below can
    // cause another one. Both cases leave here without touching anything.
    if (FUkladanie || !butOk) return;
    FUkladanie = true;
    qv::TUkladGodzMinDane d;
    d.SzerokoscKlienta = GetClientWidth();
    d.Ramka = 0;  // the window's frame is outside its client size here
    d.LewoGodzin = labGodziny->GetLeft();
    d.GoraGodzin = labGodziny->GetTop();
    d.WysokoscGodzin = labGodziny->GetHeight();
    d.WysokoscMinut = labMinuty->GetHeight();
    d.SzerokoscOk = butOk->GetWidth();
    d.WysokoscOk = butOk->GetHeight();
    d.GoraOk = labGodziny->GetTop();
    d.WysokoscWiecej = butWiecej->GetHeight();
    d.WszystkieMinuty = WszystkieMinuty;
    const qv::TUkladGodzMin u = qv::UlozGodzMin(d);
    FPoprzOdstep = FOdstep;
    FPoprzRozm = FRozm;
    FOdstep = u.Odstep;
    FRozm = u.Rozmiar;
    d.WszystkieMinuty = false;
    FRozmBezMinut = qv::UlozGodzMin(d).Wysokosc;
    d.WszystkieMinuty = true;
    FPelnyRozmiar = qv::UlozGodzMin(d).Wysokosc;

    for (int h = 0; h < 24; ++h) FPrzyciskiGodz[size_t(h)]->SetBoundsRect(u.Godziny[size_t(h)]);
    for (int m = 0; m < 60; ++m) {
        FPrzyciskiMin[size_t(m)]->SetBoundsRect(u.Minuty[size_t(m)]);
        // Hidden buttons still get their bounds, so showing them needs no other geometry. Without
        // the flag 35 stays visible (row 0) and 37 does not (row 2).
        FPrzyciskiMin[size_t(m)]->SetVisible(WszystkieMinuty || qv::WierszMinuty(m) == 0);
    }
    labMinuty->SetTop(u.GoraMinut);
    // From beside "Minuty:" to the window's margin.
    const int lewoPola = labMinuty->GetLeft() + qv::TextMeasurer().TextWidth(labMinuty->Font(), labMinuty->GetText()) +
                         16;
    chbWyborMinutyZamyka->SetBounds(lewoPola, u.GoraPola, GetClientWidth() - kLewo - lewoPola, kWysEtykiety + 4);
    // Must come before the two loops, because CzcionkaPrzycisku copies the window's font into the
    // buttons. The negative value follows the VCL convention of giving the character height rather
    // than the line height.
    Font().SetHeight(-u.WysokoscCzcionki);
    for (TSpeedButton* b : FPrzyciskiGodz) CzcionkaPrzycisku(b, b == FWybranaGodz);
    for (TSpeedButton* b : FPrzyciskiMin) CzcionkaPrzycisku(b, b == FWybranaMin);

    const int lewoOk = GetClientWidth() - kLewo - butOk->GetWidth();
    butOk->SetBounds(lewoOk, d.GoraOk, butOk->GetWidth(), butOk->GetHeight());
    butAnuluj->SetLeft(lewoOk);
    butAnuluj->SetTop(u.GoraAnuluj);
    butBiezaca->SetLeft(lewoOk);
    butBiezaca->SetTop(u.GoraBiezaca);
    butZeruj->SetLeft(lewoOk);
    butZeruj->SetTop(u.GoraZeruj);
    // "W&ięcej" and "Mn&iej" share one place; OdswiezWiecej shows one of them at a time.
    butWiecej->SetLeft(lewoOk);
    butWiecej->SetTop(u.GoraWiecej);
    butMniej->SetLeft(lewoOk);
    butMniej->SetTop(u.GoraWiecej);

    // The height follows the width; the user cannot change it otherwise.
    setFixedHeight(u.Wysokosc);
    FUkladanie = false;
}

bool TfrmEdycjaGodzMin::HandleEvent(QEvent* e)
{
    const bool wynik = TQVForm::HandleEvent(e);
    if (e->type() == QEvent::Resize) {
        auto* r = static_cast<QResizeEvent*>(e);
        // A change of height alone is ignored: the height is a result of the layout, and reacting
        // to it would start the layout again for nothing.
        if (r->size().width() != r->oldSize().width()) Uloz();
    }
    return wynik;
}

std::optional<int> TfrmEdycjaGodzMin::WybranaGodzina() const
{
    return FWybranaGodz ? std::optional<int>(int(FWybranaGodz->GetTag())) : std::nullopt;
}

std::optional<int> TfrmEdycjaGodzMin::WybranaMinuta() const
{
    return FWybranaMin ? std::optional<int>(int(FWybranaMin->GetTag())) : std::nullopt;
}

void TfrmEdycjaGodzMin::CzcionkaPrzycisku(TSpeedButton* p_Przycisk, bool p_Wybrany)
{
    // The window's font, bold when chosen (a style of its own would leave
    // the button at the default size).
    TFont f;
    f.Assign(Font());
    f.SetStyle(p_Wybrany ? fsBold : 0);
    p_Przycisk->Font().Assign(f);
}

// Takes the selection pointer by reference, so the same steps serve hours and minutes. The old
// button is released first, which keeps at most one tracked button pressed in each group; nullptr
// just clears the choice.
void TfrmEdycjaGodzMin::Wybierz(TSpeedButton*& p_Wybrany, TSpeedButton* p_Nowy)
{
    if (p_Wybrany && p_Wybrany != p_Nowy) {
        p_Wybrany->setChecked(false);
        CzcionkaPrzycisku(p_Wybrany, false);
    }
    p_Wybrany = p_Nowy;
    if (p_Nowy) {
        p_Nowy->setChecked(true);
        CzcionkaPrzycisku(p_Nowy, true);
    }
}

void TfrmEdycjaGodzMin::Nacisnieto(TSpeedButton* p_Przycisk, bool p_Godzina)
{
    TSpeedButton*& wybrany = p_Godzina ? FWybranaGodz : FWybranaMin;
    if (p_Przycisk->isChecked()) {
        Wybierz(wybrany, p_Przycisk);
    } else {
        CzcionkaPrzycisku(p_Przycisk, false);
        if (wybrany == p_Przycisk) wybrany = nullptr;
    }
    OdswiezTekst();
    // Only a minute press can close the window. Choosing the minute first and then the hour leaves
    // it open, and so does releasing a minute, since FWybranaMin is then null. Going through butOk
    // uses the same path as a click on OK.
    if (!p_Godzina && FWybranaMin && FWybranaGodz && chbWyborMinutyZamyka->GetChecked()) butOk->Click();
}

void TfrmEdycjaGodzMin::RozpakujDane(TDateTime p_GodzMin, bool p_MaWartosc)
{
    if (p_MaWartosc) {
        int h, m, s, ms;
        DecodeTime(p_GodzMin, h, m, s, ms);
        Wybierz(FWybranaGodz, FPrzyciskiGodz[size_t(h)]);
        Wybierz(FWybranaMin, FPrzyciskiMin[size_t(m)]);
        // A minute such as 7 sits in a hidden row, so the pressed button would not be seen. The
        // rows are shown first, and the flag stays set for later windows.
        if (m % 5 != 0 && !WszystkieMinuty) {
            WszystkieMinuty = true;
            Uloz();
        }
    } else {
        Wybierz(FWybranaGodz, nullptr);
        Wybierz(FWybranaMin, nullptr);
        for (TSpeedButton* b : FPrzyciskiGodz) b->setChecked(false);
        for (TSpeedButton* b : FPrzyciskiMin) b->setChecked(false);
    }
    OdswiezTekst();
    OdswiezWiecej();
}

void TfrmEdycjaGodzMin::SpakujDane(TDateTime& p_GodzMin, bool& p_MaWartosc) const
{
    p_MaWartosc = FWybranaGodz && FWybranaMin;
    // Seconds are dropped: 10:07:42 loaded and read back is 10:07:00. Zero stands for midnight as
    // well as for no value, so callers have to look at p_MaWartosc.
    p_GodzMin = p_MaWartosc ? EncodeTime(int(FWybranaGodz->GetTag()), int(FWybranaMin->GetTag()), 0, 0) : 0;
}

void TfrmEdycjaGodzMin::OdswiezTekst()
{
    const QString t = qv::TekstGodzMin(WybranaGodzina(), WybranaMinuta());
    labGodzina->SetText(t);
    labGodzCien->SetText(t);
}

void TfrmEdycjaGodzMin::OdswiezWiecej()
{
    butWiecej->SetVisible(!WszystkieMinuty);
    butMniej->SetVisible(WszystkieMinuty);
}

void TfrmEdycjaGodzMin::PrzelaczMinuty(bool p_Wszystkie)
{
    // The chosen minute is kept even when its row is hidden: with 10:37 chosen, "Mn&iej" leaves
    // the text and the value at 10:37.
    WszystkieMinuty = p_Wszystkie;
    OdswiezWiecej();
    Uloz();
}

void TfrmEdycjaGodzMin::Zatwierdz()
{
    // The hour is asked for first, so with neither chosen a single message appears. Without a
    // modal result the window stays open.
    if (!FWybranaGodz)
        PokazKomunikat(u"Wybierz godzinę."_qs, mtWarning);
    else if (!FWybranaMin)
        PokazKomunikat(u"Wybierz minutę."_qs, mtWarning);
    else
        SetModalResult(mrOk);
}

void TfrmEdycjaGodzMin::Biezaca()
{
    // Goes through the normal loading path, so at 14:23 it also brings up the rows with all the
    // minutes.
    RozpakujDane(Time(), true);
    if (chbWyborMinutyZamyka->GetChecked()) SetModalResult(mrOk);
}

void TfrmEdycjaGodzMin::Zeruj()
{
    RozpakujDane(0, false);
    // Sets the result directly, because Zatwierdz would refuse an empty choice. The caller then
    // gets mrOk together with p_MaWartosc false, meaning the time was cleared.
    if (chbWyborMinutyZamyka->GetChecked()) SetModalResult(mrOk);
}

void TfrmEdycjaGodzMin::DoShow()
{
    chbWyborMinutyZamyka->SetChecked(ZamykajPoWyborze);
    TQVForm::DoShow();
}

void TfrmEdycjaGodzMin::DoClose(TCloseAction& Action)
{
    // Saved however the window is closed, cancelling included; DoShow puts it back into the box
    // next time.
    ZamykajPoWyborze = chbWyborMinutyZamyka->GetChecked();
    TQVForm::DoClose(Action);
}
