/*
 * Judges date, time and date-time texts taken from controls and runs the modal pickers that
 * replace them. The checks meet in SprawdzWpis, which reads the control, lets qv::OcenWpisDaty
 * decide and puts the resulting colour on the font. The pickers turn the text into a starting
 * moment, show a window and write back only after mrOk, so a cancelled choice leaves the caller's
 * values as they were. The qv functions touch no control, and those that need the current time
 * take it as an argument instead of reading the clock.
 */
#include "QVFunGUIDaty.h"

#include "Controls.h"
#include "EdycjaGodzMin.h"
#include "Exceptions.h"
#include "OknoKalendarza.h"
#include "QVFunGUIPodglad.h"
#include "QVFunGUISasiedzi.h"
#include "QVFunUzytkoweTekst.h"
#include "SysUtils.h"

#include <algorithm>
#include <array>

namespace qv {

// The order of the tests decides the result: blank text, then the untouched mask, then reading.
// p_Wymagane is looked at only for blank text, so with p_PustaMaska an untouched mask passes in a
// required field too.
TOcenaWpisuDaty OcenWpisDaty(TRodzajDaty p_Rodzaj, const QString& p_Tekst, TColor p_Kolor, bool p_Wymagane,
                             bool p_PustaMaska, bool p_TylkoDoOdczytu)
{
    if (CzyPustyTekst(p_Tekst)) return p_Wymagane ? TOcenaWpisuDaty{false, clRed} : TOcenaWpisuDaty{true, p_Kolor};
    // Indexed by the numeric value of p_Rodzaj, so the order here must follow the enum: date,
    // time, date with time.
    static const std::array<QString, 3> puste = {u"____-__-__"_qs, u"__:__:__"_qs, u"____-__-__ __:__:__"_qs};
    if (p_PustaMaska && p_Tekst == puste[size_t(p_Rodzaj)]) return {true, p_Kolor};
    if (!CzyPoprawnaDataWTekscie(p_Rodzaj, p_Tekst, false)) return {false, clRed};
    if (p_Kolor != clDefault) return {true, p_Kolor};
    return {true, p_TylkoDoOdczytu ? clGreen : clBlue};
}

namespace {

// Tells a time part with something typed from a bare mask: "1_:__:__" holds a digit, "__:__:__"
// does not.
bool MaCyfre(const QString& p_Tekst)
{
    for (QChar c : p_Tekst)
        if (c >= u'0' && c <= u'9') return true;
    return false;
}

}  // namespace

TDateTime DataDoWyboru(const QString& p_Tekst, TDateTime p_Teraz)
{
    TDateTime d;
    if (!CzyPustyTekst(p_Tekst) && TryStrToDate(p_Tekst.trimmed(), d)) return d;
    return DateOf(p_Teraz);
}

TDateTime DataCzasDoWyboru(const QString& p_Tekst, TDateTime p_Teraz)
{
    if (CzyPustyTekst(p_Tekst)) return p_Teraz;
    TDateTime data;
    if (!TryStrToDate(p_Tekst.left(10), data)) return p_Teraz;
    // The date takes characters 0 to 9 and a separator stands at 10, so "2024-05-17 14:30:00"
    // gives "14:30:00" here. A text with the date alone gives an empty part, which counts as
    // having no digit.
    const QString czesc = p_Tekst.mid(11, 8);
    if (!MaCyfre(czesc)) return ComposeDateTime(data, TimeOf(p_Teraz));
    TDateTime czas;
    // A time with digits that does not read gives up the date as well, and the picker starts at
    // p_Teraz.
    if (!TryStrToTime(czesc.trimmed(), czas)) return p_Teraz;
    return ComposeDateTime(data, czas);
}

// In the pattern "/" stands for the date separator of the settings and "nn" for minutes, "mm"
// being the month.
QString TekstDatyCzasu(TDateTime p_Wartosc) { return FormatDateTime(u"yyyy/mm/dd hh:nn:ss"_qs, p_Wartosc); }

TDateTime ZmienMiesiac(TDateTime p_Data, int p_Miesiac)
{
    int r, m, d;
    DecodeDate(p_Data, r, m, d);
    // The day is cut before encoding because the target month may lack it: 2024-01-31 moved to
    // month 2 gives min(31, 29), so 2024-02-29. The year and the time of day stay.
    d = std::min(d, DaysInAMonth(r, p_Miesiac));
    return ComposeDateTime(EncodeDate(r, p_Miesiac, d), TimeOf(p_Data));
}

// Whole days are compared, so a limit at 15:00 does not reject an earlier hour of the same day.
// Both objections appear together only when the limits cross: 2024-01-07 with minimum 2024-01-10
// and maximum 2024-01-05.
QString NaruszenieGranicDaty(TDateTime p_Data, TDateTime p_MinData, TDateTime p_MaxData)
{
    const TDateTime dzien = DateOf(p_Data);
    const TDateTime min = DateOf(p_MinData);
    const TDateTime max = DateOf(p_MaxData);
    QString tekst;
    if (min != 0 && min > dzien) tekst = u"wcześniejsza niż "_qs + FormatDateTime(u"yyyy-mm-dd"_qs, min);
    if (max != 0 && !(max >= dzien)) {
        if (!tekst.isEmpty()) tekst += u" oraz "_qs;
        tekst += u"późniejsza niż "_qs + FormatDateTime(u"yyyy-mm-dd"_qs, max);
    }
    return tekst;
}

QString NazwaMiesiaca(int p_Miesiac)
{
    static const std::array<QString, 12> nazwy = {u"styczeń"_qs,  u"luty"_qs,        u"marzec"_qs,   u"kwiecień"_qs,
                                                  u"maj"_qs,      u"czerwiec"_qs,    u"lipiec"_qs,   u"sierpień"_qs,
                                                  u"wrzesień"_qs, u"październik"_qs, u"listopad"_qs, u"grudzień"_qs};
    // A number outside 1 to 12 gives an empty name and never reaches the array.
    if (p_Miesiac < 1 || p_Miesiac > 12) return QString();
    return nazwy[size_t(p_Miesiac - 1)];
}

}  // namespace qv

namespace {

bool SprawdzWpis(TRodzajDaty p_Rodzaj, TControl* p_Kontrolka, TColor p_Kolor, bool p_Wymagane, bool p_PustaMaska)
{
    bool tylkoDoOdczytu = false;
    try {
        // QVGetReadonly raises for a control that is not an edit; the exception is absorbed so
        // that such controls can be checked too.
        tylkoDoOdczytu = QVGetReadonly(p_Kontrolka);
    } catch (const Exception&) {
        // a control without a read-only state is never read-only
    }
    const auto ocena = qv::OcenWpisDaty(p_Rodzaj, DajTekstKontrolki(p_Kontrolka), p_Kolor, p_Wymagane, p_PustaMaska,
                                        tylkoDoOdczytu);
    // The colour passes one more rule on the way: on a read-only edit UstawKolorCzcionki turns
    // anything but red into green, even a colour the caller asked for.
    UstawKolorCzcionki(p_Kontrolka, ocena.Kolor);
    return ocena.Poprawny;
}

}  // namespace

bool SprawdzDateWKontrolce(TControl* p_Kontrolka, TColor p_Kolor, bool p_Wymagane, bool p_PustaMaska)
{
    return SprawdzWpis(TRodzajDaty::Data, p_Kontrolka, p_Kolor, p_Wymagane, p_PustaMaska);
}

bool SprawdzDate(TControl* p_Kontrolka, TColor p_Kolor, bool p_Wymagane, bool p_PustaMaska)
{
    return SprawdzDateWKontrolce(p_Kontrolka, p_Kolor, p_Wymagane, p_PustaMaska);
}

bool SprawdzGodzineWKontrolce(TControl* p_Kontrolka, TColor p_Kolor, bool p_Wymagane, bool p_PustaMaska)
{
    return SprawdzWpis(TRodzajDaty::Godzina, p_Kontrolka, p_Kolor, p_Wymagane, p_PustaMaska);
}

bool SprawdzDateCzasWKontrolce(TControl* p_Kontrolka, TColor p_Kolor, bool p_Wymagane, bool p_PustaMaska)
{
    return SprawdzWpis(TRodzajDaty::DataCzas, p_Kontrolka, p_Kolor, p_Wymagane, p_PustaMaska);
}

void FiltrujZnakDaty(QChar& Key) { Key = FiltrujZnakDatyWgRodzaju(TRodzajDaty::Data, Key); }
void FiltrujZnakGodziny(QChar& Key) { Key = FiltrujZnakDatyWgRodzaju(TRodzajDaty::Godzina, Key); }
void FiltrujZnakDatyCzasu(QChar& Key) { Key = FiltrujZnakDatyWgRodzaju(TRodzajDaty::DataCzas, Key); }

bool PokazKalendarz(TDateTime& p_Data, const QString& p_Tytul, TDateTime p_MinData, TDateTime p_MaxData)
{
    qv::Owned<TOknoKalendarza> okno(qv::Create<TOknoKalendarza>(Application()));
    okno->Przygotuj(p_Data, p_Tytul, p_MinData, p_MaxData);
    if (okno->ShowModal() != mrOk) return false;
    p_Data = okno->DajDate();
    return true;
}

bool WybierzDate(QString& p_Tekst, const QString& p_Tytul, TDateTime p_MinData, TDateTime p_MaxData)
{
    TDateTime d = qv::DataDoWyboru(p_Tekst, Now());
    if (!PokazKalendarz(d, p_Tytul, p_MinData, p_MaxData)) return false;
    p_Tekst = DateToStr(d);
    return true;
}

bool WybierzDateCzas(QString& p_Tekst, const QString& p_Tytul, TDateTime p_MinData, TDateTime p_MaxData)
{
    const TDateTime start = qv::DataCzasDoWyboru(p_Tekst, Now());
    // The calendar works on the day alone. The time is kept in start and joined again afterwards,
    // so "2024-05-17 14:30:00" with the 20th chosen becomes "2024-05-20 14:30:00".
    TDateTime d = DateOf(start);
    if (!PokazKalendarz(d, p_Tytul, p_MinData, p_MaxData)) return false;
    p_Tekst = qv::TekstDatyCzasu(ComposeDateTime(DateOf(d), TimeOf(start)));
    return true;
}

namespace {

// Works on a copy of the control's text and passes zero limits and an empty title. The control is
// written, and the focus moved, only after a confirmed choice; p_KontrolkaFocus may be null.
bool WybierzDlaKontrolki(TControl* p_Kontrolka, TControl* p_KontrolkaFocus,
                         bool (*p_Wybierz)(QString&, const QString&, TDateTime, TDateTime))
{
    QString tekst = DajTekstKontrolki(p_Kontrolka);
    if (!p_Wybierz(tekst, QString(), 0, 0)) return false;
    UstawTekstKontrolki(p_Kontrolka, tekst);
    if (p_KontrolkaFocus && p_KontrolkaFocus->CanFocus()) PrzejdzDoSasiada(p_KontrolkaFocus, 0);
    return true;
}

}  // namespace

bool WybierzDateDlaKontrolki(TControl* p_Kontrolka, TControl* p_KontrolkaFocus)
{
    return WybierzDlaKontrolki(p_Kontrolka, p_KontrolkaFocus, &WybierzDate);
}

bool WybierzDateCzasDlaKontrolki(TControl* p_Kontrolka, TControl* p_KontrolkaFocus)
{
    return WybierzDlaKontrolki(p_Kontrolka, p_KontrolkaFocus, &WybierzDateCzas);
}

bool WybierzGodzine(TDateTime& p_Godzina, bool& p_MaWartosc)
{
    qv::Owned<TfrmEdycjaGodzMin> okno(qv::Create<TfrmEdycjaGodzMin>(Application()));
    // The editor is filled before it is shown and read back only after mrOk, so a cancel leaves
    // both arguments untouched.
    okno->RozpakujDane(p_Godzina, p_MaWartosc);
    if (okno->ShowModal() != mrOk) return false;
    okno->SpakujDane(p_Godzina, p_MaWartosc);
    return true;
}
