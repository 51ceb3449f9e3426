// General-purpose routines: membership tests, Polish plural forms, compact
// GUID texts, non-fatal error reports, masks, code counters, the key-building
// character shift, the 64-bit millisecond counter, time-zone helpers, version
// texts and the recoding maps of Polish letters.
#pragma once

#include "DateTime.h"
#include "StringList.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <exception>
#include <typeinfo>
#include <vector>

// ---- membership
// Case is ignored, when asked, for the letters A to Z only.
bool CzyTekstWTablicy(const QString& tekst, const QStringList& tablica, bool ignorujWielkosc = false);
bool CzyZawieraTekst(const QString& fragment, const QString& tekst);
bool CzyLiczbaWTablicy(int32_t liczba, const std::vector<int32_t>& tablica);
// The index of the text, searched from the last element down, or the
// default. Index and default are 16-bit: a larger array or default raises
// ERangeError.
int16_t DajIndeksTekstuWTablicy(const QString& tekst, const QStringList& tablica, int32_t domyslny,
                                bool ignorujWielkosc = false);

// ---- plural forms of Polish: 1 plik, 2 pliki, 5 plików, 22 pliki, 112 plików
// With tylkoBezTlumaczenia and a translation loaded the result is empty.
QString DajFormeLiczebnika(int64_t n, const QString& forma1, const QString& forma2do4, const QString& forma5,
                           bool tylkoBezTlumaczenia = false);
// Two or three forms; of two, the second serves every plural.
QString DajFormeLiczebnikaZTablicy(int64_t n, const QStringList& formy, bool tylkoBezTlumaczenia = false);

// ---- small helpers
inline QString WybierzTekstLubPusty(bool warunek, const QString& tekst) { return warunek ? tekst : QString(); }
inline QString WybierzTekst(bool warunek, const QString& tak, const QString& nie) { return warunek ? tak : nie; }
inline int32_t WybierzLiczbe(bool warunek, int32_t tak, int32_t nie) { return warunek ? tak : nie; }
inline int32_t DajMniejsza(int32_t a, int32_t b) { return a < b ? a : b; }
inline int32_t DajWieksza(int32_t a, int32_t b) { return a > b ? a : b; }
// a - b, wrapping as 32-bit arithmetic does.
int32_t OdejmijLiczby(int32_t a, int32_t b);
// The platform's integer parse, accepted from 0 to 65535.
bool SprobujTekstNaWord(const QString& tekst, uint16_t& wartosc);
bool CzyWatekGlowny();
// 105 gives "1.05", 1210 "12.10", 7 "0.07".
QString KonwertujWersjeNaTekst(int32_t n);
QString DajTekstPrzedKreska(const QString& tekst);
// Whether the class or one of its bases bears the name (case ignored).
bool CzyKlasaPochodnaONazwie(const std::type_info& klasa, const QString& nazwa);
QChar ZamienNaWielkaLitere(QChar znak);
// Full Unicode case mapping, the same on every machine.
QString ZamienNaWielkieLitery(const QString& tekst);
QString ZamienNaMaleLitery(const QString& tekst);

// ---- identifiers
// Digits, capitals, small letters, "@" and "#" (indexes 0 to 63).
inline constexpr char16_t AlfabetKrotkiegoGUID[] = u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz@#";
// The 16 bytes from the last to the first, each from its most significant
// bit, cut into groups of the highest index's bit length; the bits left at
// the end are the high bits of a last group.
QString KodujBajtyAlfabetem(const uint8_t (&bajty)[16], QStringView alfabet, int najwyzszyIndeks);
// A new GUID as 22 symbols of the alphabet above; empty when none can be made.
QString DajKrotkiGUID();

// ---- non-fatal reports (the crash report file, see CrashReport.h)
void RaportujWyjatek(const std::exception& wyjatek);
void RaportujBlad(const QString& komunikat);

// "*" a digit or a capital A-Z, "0" a digit, "X" a capital A-Z, any other
// mask character itself; the lengths must be equal.
bool CzyPasujeDoMaski(const QString& tekst, const QString& maska);

// ---- code counters: a sorted list that ignores duplicates, each line's
// counter kept in its object slot (so the list must not own its objects)
void DodajKodDoListy(const QString& kod, TStringList& lista, int32_t delta = 1, bool pomijajPuste = false);
int32_t DajLicznikKodu(const TStringList& lista, int indeks);
// Among equal counters the first non-empty code in list order wins.
QString DajKodNajczestszy(const TStringList& lista);
QString DajKodNajrzadszy(const TStringList& lista);
// The middle line by counter (a sorted list keeps its text order).
QString DajKodSrodkowy(TStringList& lista);
int PorownajLicznikiKodow(TStringList& lista, int indeks1, int indeks2);

// ---- keys: every character code lowered by the shift (parameter
// "PrzesuniecieZnakow", 1 to 255, default 7); more than 255 characters
// raise ERangeError
QString PrzesunZnakiWstecz(const QString& tekst);
QByteArray PrzesunZnakiWsteczAnsi(const QByteArray& tekst);

namespace qv {
// The letters a-z to capitals, every other character as it is.
inline QChar AsciiUpper(QChar c) { return (c >= u'a' && c <= u'z') ? QChar(c.unicode() - 32) : c; }
// Equal texts when only the case of the letters A-Z is ignored.
bool SameTextAscii(const QString& a, const QString& b);
constexpr int DomyslnePrzesuniecieZnakow = 7;
// The shift in force: the parameter when it is a whole number 1-255, else 7.
int PrzesuniecieZnakow();
}  // namespace qv

// ---- time
// The 32-bit millisecond tick of the clock seam, widened by counting its wraps.
uint64_t DajCzasMs64();

// A time-zone transition rule as the Windows time-zone record keeps it.
struct TSystemTime {
    uint16_t wYear = 0;
    uint16_t wMonth = 0;
    uint16_t wDayOfWeek = 0;  // 0 = Sunday
    uint16_t wDay = 0;        // in a recurring rule: the week, 5 = the last
    uint16_t wHour = 0;
    uint16_t wMinute = 0;
    uint16_t wSecond = 0;
    uint16_t wMilliseconds = 0;
};
// Biases in minutes: UTC = local + Bias (+ the standard or daylight bias).
struct TTimeZoneInformation {
    int32_t Bias = 0;
    TSystemTime StandardDate;
    int32_t StandardBias = 0;
    TSystemTime DaylightDate;
    int32_t DaylightBias = 0;
};

// The n-th (1-4) or, for n = 5, the last weekday (1 = Sunday .. 7 =
// Saturday) of the month; 0 for any other n.
TDateTime DajNtyDzienTygodniaMiesiaca(int rok, int miesiac, int n, int dzienTygodnia);
TDateTime DajDateZmianyCzasu(const TSystemTime& regula, int rok);
// Local time of this machine to UTC, through the tz database.
TDateTime KonwertujCzasLokalnyNaUTC(TDateTime czas);
// The same by the rules of a Windows time-zone record.
TDateTime KonwertujCzasLokalnyNaUTC(TDateTime czas, const TTimeZoneInformation& strefa);

// ---- recoding of Polish letters: ą ć ę ł ń ó ś ź ż Ą Ć Ę Ł Ń Ó Ś Ź Ż in
// tables 0 (ASCII), 1 (1250), 2 (Mazovia), 3 (852), 4 (ISO 8859-2), 5 to 7
extern const uint8_t TabliceKodowPolskichLiter[8][18];
// Fills the buffer (the unit's own map when none) with the identity, then
// maps the source table's letters to the target's; answers the map.
const uint8_t* UtworzMapeKodowaniaPolskichLiter(int zrodlo, int cel, uint8_t* bufor = nullptr);
