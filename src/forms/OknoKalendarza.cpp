/*
 * Puts up a modal date picker built round one TCalendar. The calendar holds the chosen date: the
 * header buttons, the month menu, the "today" button and the clipboard keys all write it through
 * UstawDate, and DajDate reads it back. Odswiez then copies the month, the year and, without a
 * title, the date into the labels and the caption. Build has to run before Przygotuj, which
 * already needs the calendar and the labels. The limits are tested when the user accepts, in
 * Zatwierdz, so a date outside them can be shown but not confirmed.
 */
#include "OknoKalendarza.h"

#include "Buttons.h"
#include "Calendar.h"
#include "InsertTipWnd.h"
#include "Menus.h"
#include "QVClipboard.h"
#include "QVFunGUIDaty.h"
#include "QVNaglowek.h"
#include "SysUtils.h"
#include "UslugiUI.h"

#include <algorithm>

TOknoKalendarza::TOknoKalendarza(TComponent* AOwner) : TQVForm(AOwner) {}

void TOknoKalendarza::Build()
{
    TQVForm::Build();
    SetName(u"OknoKalendarza"_qs);
    SetCaption(u"Kalendarz"_qs);
    SetBorderStyle(bsDialog);
    SetBorderIcons(0);
    SetPosition(poScreenCenter);
    SetKeyPreview(true);
    Font().SetName(u"Tahoma"_qs);
    Font().SetSize(8);

    // The calendar first: the window is as wide as it needs to show the
    // day names whole.
    calKalendarz = qv::Create<TCalendar>(this, this);
    calKalendarz->SetName(u"calKalendarz"_qs);
    const QSize najmniej = calKalendarz->minimumSizeHint();
    const int szer = std::max(228, najmniej.width());
    const int wys = std::max(160, najmniej.height());
    SetClientWidth(szer + 8);

    // The header band: the month (its menu opens under it), the year and
    // the buttons that move by a year or a month; no caption of its own.
    Naglowek = qv::Create<TQVNaglowek>(this, this);
    Naglowek->SetName(u"Naglowek"_qs);
    Naglowek->SetText(QString());
    Naglowek->SetBounds(0, 0, szer + 8, Naglowek->DajWysokosc());
    const int wysPasa = Naglowek->GetHeight();
    // The month label opens its menu: no window drag over it; and the band
    // carries no code of its own.
    Naglowek->OnHitTest = [this](const TPoint& Punkt, bool& Pomin) {
        Naglowek->DefaultHitTest(Punkt, Pomin);
        const TRect r = labMiesiac ? labMiesiac->GetBoundsRect() : TRect();
        // The label's left and top edges count as inside, its right and bottom edges do not. Pomin
        // is only ever raised here, so what DefaultHitTest decided elsewhere on the band stands.
        if (Punkt.X >= r.Left && Punkt.X < r.Right && Punkt.Y >= r.Top && Punkt.Y < r.Bottom) Pomin = true;
    };
    Naglowek->OnKodNaglowka = [](TQVNaglowek*, QString& Kod) { Kod.clear(); };
    // ile is a number of months, so the year buttons pass -12 and 12 to the same PrzesunMiesiac.
    auto przycisk = [this, wysPasa](const QString& nazwa, const QString& tekst, int left, int ile) {
        auto* b = qv::Create<TSpeedButton>(this, Naglowek);
        b->SetName(nazwa);
        b->SetText(tekst);
        b->SetFlat(true);
        // White on the band, as its labels.
        b->Font().SetColor(clWhite);
        b->Font().SetStyle(fsBold);
        b->SetBounds(left, (wysPasa - 22) / 2, 22, 22);
        b->OnClick = [this, ile](TObject*) { PrzesunMiesiac(ile); };
        return b;
    };
    sbtPoprzRok = przycisk(u"sbtPoprzRok"_qs, u"«"_qs, 4, -12);
    sbtPoprzedni = przycisk(u"sbtPoprzedni"_qs, u"‹"_qs, 26, -1);
    // Mirrors the left pair: with szer 228 the band is 236 wide, this button covers 188-210 and
    // the next 210-232, which leaves the same 4 pixels at the edge.
    sbtNastepny = przycisk(u"sbtNastepny"_qs, u"›"_qs, szer + 8 - 48, 1);
    sbtNastRok = przycisk(u"sbtNastRok"_qs, u"»"_qs, szer + 8 - 26, 12);
    labMiesiac = qv::Create<TLabel>(this, Naglowek);
    labMiesiac->SetName(u"labMiesiac"_qs);
    labMiesiac->Font().SetColor(clWhite);
    labMiesiac->Font().SetStyle(fsBold);
    labMiesiac->setCursor(qv::LibraryCursor(qv::crPalec));
    // Takes what the buttons and the year leave: at a band of 236 the month covers 52-136, the
    // year 140-184, and the button after it starts at 188.
    labMiesiac->SetBounds(52, (wysPasa - 16) / 2, szer + 8 - 52 - 52 - 48, 16);
    labRok = qv::Create<TLabel>(this, Naglowek);
    labRok->SetName(u"labRok"_qs);
    labRok->Font().SetColor(clWhite);
    labRok->Font().SetStyle(fsBold);
    labRok->SetBounds(szer + 8 - 52 - 44, (wysPasa - 16) / 2, 44, 16);

    pmMiesiace = qv::Create<TPopupMenu>(this);
    pmMiesiace->SetName(u"pmMiesiace"_qs);
    for (int m = 1; m <= 12; ++m) {
        auto* p = qv::Create<TMenuItem>(this);
        p->SetName(u"pozMiesiac"_qs + QString::number(m));
        p->SetCaption(qv::NazwaMiesiaca(m));
        p->SetTag(m);
        p->OnClick = [this, m](TObject*) { WybierzMiesiac(m); };
        pmMiesiace->Items()->Add(p);
    }
    labMiesiac->OnClick = [this](TObject*) {
        // The label's lower left corner in screen coordinates, so that the menu drops from under
        // the month name.
        const TPoint p = labMiesiac->ClientToScreen(TPoint{0, labMiesiac->GetHeight()});
        pmMiesiace->SetPopupComponent(labMiesiac);
        pmMiesiace->Popup(p.X, p.Y);
    };

    calKalendarz->SetBounds(4, wysPasa + 4, szer, wys);
    const int dol = wysPasa + 4 + wys + 6;
    // Two equal buttons with 8 pixels between them: for szer 228 each is 110 wide, OK at 4-114 and
    // cancel at 122-232.
    const int polowa = (szer - 8) / 2;
    // Connected after labMiesiac and labRok exist, because Odswiez writes to both without testing
    // them.
    calKalendarz->OnChange = [this](TObject*) { Odswiez(); };
    calKalendarz->OnDblClick = [this](TObject*) { Zatwierdz(); };
    calKalendarz->OnKeyDown = [this](TObject*, uint16_t& Key, TShiftState Shift) { KlawiszKalendarza(Key, Shift); };

    butUstawDzisiaj = qv::Create<TButton>(this, this);
    butUstawDzisiaj->SetName(u"butUstawDzisiaj"_qs);
    butUstawDzisiaj->SetText(u"ustaw &dzisiejszą datę"_qs);
    butUstawDzisiaj->SetBounds(4, dol, szer, 24);
    butUstawDzisiaj->OnClick = [this](TObject*) { UstawDate(Date()); };
    butOk = qv::Create<TButton>(this, this);
    butOk->SetName(u"butOk"_qs);
    butOk->SetText(u"&Ok"_qs);
    butOk->SetDefault(true);
    butOk->SetBounds(4, dol + 28, polowa, 24);
    butOk->OnClick = [this](TObject*) { Zatwierdz(); };
    butAnuluj = qv::Create<TButton>(this, this);
    butAnuluj->SetName(u"butAnuluj"_qs);
    butAnuluj->SetText(u"Anuluj"_qs);
    butAnuluj->SetCancel(true);
    butAnuluj->SetModalResult(mrCancel);
    butAnuluj->SetBounds(szer + 4 - polowa, dol + 28, polowa, 24);
    SetClientHeight(dol + 28 + 24 + 6);
    SetActiveControl(calKalendarz);
    Odswiez();
}

// The date is set as given, even outside the limits. UstawDate refreshes while BezTytulu still has
// its old value, so the second Odswiez is needed once the title is decided. DateOf drops the time
// of day, which would otherwise shift a limit within its day.
void TOknoKalendarza::Przygotuj(TDateTime p_Data, const QString& p_Tytul, TDateTime p_MinData, TDateTime p_MaxData)
{
    UstawDate(p_Data);
    MinData = DateOf(p_MinData);
    MaxData = DateOf(p_MaxData);
    BezTytulu = p_Tytul.isEmpty();
    if (!BezTytulu) SetCaption(p_Tytul);
    Odswiez();
}

TDateTime TOknoKalendarza::DajDate() const { return calKalendarz->GetCalendarDate(); }

// Refreshes by itself, so the labels are right whether or not the calendar reports a change made
// from code.
void TOknoKalendarza::UstawDate(TDateTime p_Data)
{
    calKalendarz->SetCalendarDate(p_Data);
    Odswiez();
}

void TOknoKalendarza::Odswiez()
{
    labMiesiac->SetText(qv::NazwaMiesiaca(calKalendarz->GetMonth()));
    labRok->SetText(QString::number(calKalendarz->GetYear()));
    if (BezTytulu) SetCaption(u"Wybrana data: "_qs + FormatDateTime(u"yyyy-mm-dd"_qs, DajDate()));
}

void TOknoKalendarza::DoShow()
{
    Odswiez();
    TQVForm::DoShow();
}

void TOknoKalendarza::Zatwierdz()
{
    // An empty answer means the date is within the limits; otherwise the text finishes the
    // sentence of the warning.
    const QString naruszenie = qv::NaruszenieGranicDaty(DajDate(), MinData, MaxData);
    if (!naruszenie.isEmpty()) {
        PokazKomunikat(u"Uwaga!\rData nie może być "_qs + naruszenie, mtWarning);
        return;
    }
    SetModalResult(mrOk);
}

// Counts in months from year 0, so that a step carries over the year by itself. From 2024-01-31 by
// 1: 2024 * 12 + 0 + 1 = 24289, which gives year 2024, remainder 1, so February, and the day is
// cut from 31 to 29. By -1 the index 24287 gives December 2023. A step out of the years 1-9999
// leaves the date alone.
void TOknoKalendarza::PrzesunMiesiac(int p_Ile)
{
    int r, m, d;
    DecodeDate(DajDate(), r, m, d);
    const int indeks = r * 12 + (m - 1) + p_Ile;
    r = indeks / 12;
    m = indeks % 12 + 1;
    if (r < 1 || r > 9999) return;
    UstawDate(EncodeDate(r, m, std::min(d, DaysInAMonth(r, m))));
}

void TOknoKalendarza::WybierzMiesiac(int p_Miesiac)
{
    if (p_Miesiac < 1 || p_Miesiac > 12) return;
    UstawDate(qv::ZmienMiesiac(DajDate(), p_Miesiac));
}

// Keys pressed in the calendar itself. Setting Key to 0 marks the key as used up. Enter counts
// only without modifiers, while Alt with an arrow works whatever else is held.
void TOknoKalendarza::KlawiszKalendarza(uint16_t& Key, TShiftState Shift)
{
    if (Key == VK_ESCAPE) {
        Key = 0;
        SetModalResult(mrCancel);
    } else if ((Shift & ssAlt) && (Key == VK_LEFT || Key == VK_RIGHT)) {
        PrzesunMiesiac(Key == VK_LEFT ? -1 : 1);
        Key = 0;
    } else if (Key == VK_RETURN && !(Shift & (ssAlt | ssCtrl | ssShift))) {
        Key = 0;
        Zatwierdz();
    }
}

// The base class goes first, so a key it has set to 0 no longer matches below. Exactly one of Ctrl
// and Shift must be held, without Alt. FPominZnak starts false on each key, so a mark left from an
// earlier key cannot swallow a later character.
void TOknoKalendarza::KeyDown(uint16_t& Key, TShiftState Shift)
{
    FPominZnak = false;
    TQVForm::KeyDown(Key, Shift);
    const bool ctrl = (Shift & ssCtrl) && !(Shift & (ssAlt | ssShift));
    const bool shift = (Shift & ssShift) && !(Shift & (ssAlt | ssCtrl));
    if ((ctrl && Key == 'V') || (shift && Key == VK_INSERT)) {
        TDateTime d;
        // Text that is not a date leaves the chosen date as it was, yet the key still counts as
        // handled.
        if (TryStrToDate(Clipboard()->GetAsWideText().trimmed(), d)) UstawDate(d);
        Key = 0;
        FPominZnak = true;
    } else if ((ctrl && Key == 'C') || (ctrl && Key == VK_INSERT)) {
        Clipboard()->SetAsWideText(DateToStr(DajDate()));
        Key = 0;
        FPominZnak = true;
    }
}

void TOknoKalendarza::KeyPress(QChar& Key)
{
    TQVForm::KeyPress(Key);
    // Drops the character that follows a clipboard shortcut; the mark holds for one character.
    if (FPominZnak) Key = QChar();
    FPominZnak = false;
}
