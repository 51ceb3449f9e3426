// Dates and times typed into masked edits ("____-__-__", "__:__:__",
// "____-__-__ __:__:__"): checking an entry and colouring it, filtering
// typed keys, and picking a date in the calendar window or an hour and
// minute in the hour-minute editor. Dates follow the process's fixed date
// settings (yyyy-mm-dd, "-" and ":"), never the machine's locale.
#pragma once

#include "DateTime.h"
#include "Graphics.h"
#include "QVFunGUIWalidacja.h"

#include <QString>

class TControl;

// ---- entry checks: the control's text, a colour, required, and whether the
// empty mask counts as empty. True when the entry is acceptable; the
// control's font takes the resulting colour.
bool SprawdzDateWKontrolce(TControl* p_Kontrolka, TColor p_Kolor, bool p_Wymagane, bool p_PustaMaska = false);
bool SprawdzDate(TControl* p_Kontrolka, TColor p_Kolor, bool p_Wymagane, bool p_PustaMaska = false);
bool SprawdzGodzineWKontrolce(TControl* p_Kontrolka, TColor p_Kolor, bool p_Wymagane, bool p_PustaMaska = false);
bool SprawdzDateCzasWKontrolce(TControl* p_Kontrolka, TColor p_Kolor, bool p_Wymagane, bool p_PustaMaska = false);

// ---- key filters (KeyPress): a refused character becomes a null one.
void FiltrujZnakDaty(QChar& Key);
void FiltrujZnakGodziny(QChar& Key);
void FiltrujZnakDatyCzasu(QChar& Key);

// ---- pickers
// The calendar, modal, on the date; true and the chosen date when confirmed.
// Limits of 0 are none; only their date parts count.
bool PokazKalendarz(TDateTime& p_Data, const QString& p_Tytul = QString(), TDateTime p_MinData = 0,
                    TDateTime p_MaxData = 0);
// The date of the text (today when blank or unreadable); when confirmed the
// text becomes the chosen date in the short date form.
bool WybierzDate(QString& p_Tekst, const QString& p_Tytul = QString(), TDateTime p_MinData = 0,
                 TDateTime p_MaxData = 0);
// The date and time of the text; the time stays (the current one when the
// text holds none); when confirmed the text becomes "yyyy-mm-dd hh:nn:ss".
bool WybierzDateCzas(QString& p_Tekst, const QString& p_Tytul = QString(), TDateTime p_MinData = 0,
                     TDateTime p_MaxData = 0);
// The pickers on a control's text: the chosen text goes back into the
// control and the focus control gets the focus when it can take it.
bool WybierzDateDlaKontrolki(TControl* p_Kontrolka, TControl* p_KontrolkaFocus);
bool WybierzDateCzasDlaKontrolki(TControl* p_Kontrolka, TControl* p_KontrolkaFocus);
// The hour-minute editor, modal, on the time; when confirmed the chosen
// time (or none) comes back.
bool WybierzGodzine(TDateTime& p_Godzina, bool& p_MaWartosc);

namespace qv {

// The check of an entry as the control routines apply it.
struct TOcenaWpisuDaty {
    bool Poprawny = false;
    TColor Kolor = clRed;
    friend bool operator==(const TOcenaWpisuDaty&, const TOcenaWpisuDaty&) = default;
};
// Blank: acceptable in the colour given (red and not acceptable when
// required); the empty mask with p_PustaMaska likewise acceptable; a text
// that reads (dates from 1899-12-31) is acceptable in the colour given, or
// for clDefault green when read-only and blue otherwise; anything else red.
TOcenaWpisuDaty OcenWpisDaty(TRodzajDaty p_Rodzaj, const QString& p_Tekst, TColor p_Kolor, bool p_Wymagane,
                             bool p_PustaMaska, bool p_TylkoDoOdczytu);

// The date a picker starts on: the text's, or the day of p_Teraz.
TDateTime DataDoWyboru(const QString& p_Tekst, TDateTime p_Teraz);
// The date and time a picker starts on: the text's date and time; the time
// of p_Teraz when the time part holds no digit; p_Teraz itself when the
// text is blank or does not read.
TDateTime DataCzasDoWyboru(const QString& p_Tekst, TDateTime p_Teraz);
// "yyyy-mm-dd hh:nn:ss" with the date separator of the settings.
QString TekstDatyCzasu(TDateTime p_Wartosc);

// The day of the month kept in another month: cut to that month's length.
TDateTime ZmienMiesiac(TDateTime p_Data, int p_Miesiac);
// The calendar's objection to the chosen date ("wcześniejsza niż
// 2024-01-10 oraz późniejsza niż ..."), empty when the date is within the
// limits (0: none).
QString NaruszenieGranicDaty(TDateTime p_Data, TDateTime p_MinData, TDateTime p_MaxData);
// "styczeń" .. "grudzień" for 1 .. 12.
QString NazwaMiesiaca(int p_Miesiac);

}  // namespace qv
