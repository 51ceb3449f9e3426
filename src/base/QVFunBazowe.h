// The lowest string and number routines: comparison that folds Polish
// letters, blank tests and trimming, joining and splitting at separators
// (with quotes), digit counts, number-text normalisation, byte counts as
// text, rounding half away from zero, memory-size estimates and class tests.
// Positions are 1-based; a blank is a character of code 32 or below.
#pragma once

#include "StringList.h"
#include "SysUtils.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <typeinfo>

class TObject;

// ---- comparison and tests

// Compares at most n characters ignoring case: a to z fold to capitals, a
// character above 127 folds by its simple upper-case mapping (ą equals Ą).
// 0 when equal (or at a pair of zero characters), else the difference of the
// first unequal folded pair. Past its end a text reads as zero characters.
int32_t PorownajZnakiBezWielkosci(const QString& p_A, const QString& p_B, int32_t p_Ile);
// Whether the characters from `from` (below 2 means 1) to the smaller of
// `to` and the length are all blanks; true for an empty text or range.
bool CzyPustyZakresTekstu(const QString& p_Tekst, int32_t p_Od, int32_t p_Do);
// Prefix, fragment and suffix tests. Ignoring case folds a to z only, or with
// Polish folding as PorownajZnakiBezWielkosci does; they compare at most the
// fragment's length and stop at a zero character.
bool ZaczynaSieOd(const QString& p_Tekst, const QString& p_Poczatek, bool p_BezWielkosci = false,
                  bool p_PolskieLitery = false, bool p_PomijajOdstepy = false);
// False for a position below 1 or beyond the length.
bool ZgodnyNaPozycji(const QString& p_Tekst, int32_t p_Pozycja, const QString& p_Fragment, bool p_PolskieLitery = false,
                     bool p_BezWielkosci = false);
bool KonczySieNa(const QString& p_Tekst, const QString& p_Koniec, bool p_BezWielkosci = false,
                 bool p_PolskieLitery = false, bool p_PomijajOdstepy = false);

// ---- shaping text

// Without the flag every run of codes 1 to 32 becomes one blank and runs at
// both ends go. With it, blanks between words keep their form, blanks at the
// start of a line go and each line break (with the blanks before it) becomes
// one blank. A result as long as the text, without line breaks, is the text.
QString NormalizujOdstepy(const QString& p_Tekst, bool p_ZostawOdstepyWewnatrz = false);
// The items joined by the separator, the last pair by the last separator
// when one is given; items trimmed and empty ones left out when asked.
QString PolaczListe(const QStringList& p_Lista, const QString& p_Separator, bool p_Przytnij = false,
                    const QString& p_OstatniSeparator = QString(), bool p_PomijajPuste = false);
QString PolaczListe(const TStringList& p_Lista, const QString& p_Separator, bool p_Przytnij = false,
                    const QString& p_OstatniSeparator = QString(), bool p_PomijajPuste = false);
// Without the characters below 32 other than TAB, LF and CR.
QString UsunZnakiSterujace(const QString& p_Tekst);
// first: the first non-blank (length + 1 when none); last: the end, but at
// most n characters from first (n = 0: no limit), then back over blanks.
// True when that is not the whole text; false for an empty text.
bool UstalGraniceBezOdstepow(const QString& p_Tekst, int32_t p_Ile, int32_t& p_Pierwszy, int32_t& p_Ostatni);
int32_t DlugoscPrzycietegoTekstu(const QString& p_Tekst, int32_t p_Ile = 0);
QString PrzytnijTekst(const QString& p_Tekst, int32_t p_Ile = 0);

// ---- separators

// Position of the separator or 0. Without quote characters: forward the first
// one from start (0 means 1), backward the last one at or before start (0
// means the end). With them the separator counts only outside a stretch that
// a quote character opens and the same character closes.
int32_t ZnajdzZnakPozaCudzyslowem(QChar p_Znak, const QString& p_Tekst, bool p_Wstecz = false, int32_t p_Start = 0,
                                  const QString& p_Cudzyslowy = QString());
// The text before the first (backward: the last) separator; empty without one.
QString TekstPrzedZnakiem(const QString& p_Tekst, QChar p_Znak, bool p_Przytnij = false, bool p_Wstecz = false);
// The text after it; the whole text without one.
QString TekstZaZnakiem(const QString& p_Tekst, QChar p_Znak, bool p_Przytnij = false, bool p_Wstecz = false);
QByteArray TekstAnsiZaZnakiem(const QByteArray& p_Tekst, char p_Znak, bool p_Przytnij = false, bool p_Wstecz = false);
// Both sides; without a separator the text is all before.
void PodzielWgZnaku(const QString& p_Tekst, QChar p_Znak, QString& p_Przed, bool p_Wstecz, bool p_Przytnij,
                    QString& p_Za);

// ---- numbers

// Decimal digits of the magnitude, plus 1 for a negative value.
int32_t LiczbaCyfr(int32_t p_Liczba);
int32_t LiczbaCyfrInt64(int64_t p_Liczba);
// A number typed with either decimal mark, grouped or not, in the form the
// parser of the settings reads: "1 234.5" and "1.234,5" give "1234,5" for a
// comma separator. A text it cannot read for sure comes back unchanged.
QString NormalizujTekstLiczby(const QString& p_Tekst, const TFormatSettings& p_FS = DefaultFormatSettings());
bool SprobujTekstNaLiczbe(const QString& p_Tekst, long double& p_Wartosc,
                          const TFormatSettings& p_FS = DefaultFormatSettings());
// The general form with 18 significant digits.
QString LiczbaNaTekstPelny(long double p_Wartosc, const TFormatSettings& p_FS = DefaultFormatSettings());
// "1 023", "1 536 (1,5 kB)", short "1,5 kB"; the default decimal separator.
QString FormatujRozmiar(int64_t p_Bajty, bool p_Krotko = false);
// Half away from zero to n decimals; EInvalidOp when the scaled value does
// not fit in 64 bits.
double ZaokraglijLiczbe(uint8_t p_Miejsca, double p_Wartosc);
long double ZaokraglijExtended(uint8_t p_Miejsca, long double p_Wartosc);
Currency ZaokraglijCurrency(uint8_t p_Miejsca, Currency p_Wartosc);

// ---- memory-size estimates (bytes, as the heap would take them)

int64_t RozmiarBlokuPamieci(int64_t p_Rozmiar);
int64_t RozmiarBlokuTablicy(int64_t p_RozmiarElementu, int64_t p_Ile);
int64_t RozmiarPamieciTekstu(const QString& p_Tekst);
int64_t RozmiarPamieciWideString(const QString& p_Tekst);
int64_t RozmiarPamieciAnsiString(const QByteArray& p_Tekst);
int64_t RozmiarPamieciPWideChar(const char16_t* p_Tekst);
// The instance size is that of the pointer's type.
template <class T>
int64_t RozmiarPamieciObiektu(const T* p_Obiekt)
{
    return p_Obiekt ? RozmiarBlokuPamieci(static_cast<int64_t>(sizeof(T))) : 0;
}
// A list of pointers with a capacity().
template <class L>
int64_t RozmiarPamieciListy(const L* p_Lista)
{
    return p_Lista ? RozmiarPamieciObiektu(p_Lista) + RozmiarBlokuTablicy(4, static_cast<int64_t>(p_Lista->capacity()))
                   : 0;
}
int64_t RozmiarPamieciStringList(const TStringList* p_Lista);
int64_t RozmiarPamieciWideStringList(const TStringList* p_Lista);
int64_t RozmiarPamieciWariantu(const Variant& p_Wartosc);
int64_t RozmiarPamieciVarRec(const TVarRec& p_Wartosc);

// ---- class tests, on the C++ run-time type records

// Walks up the first-base chain (at most 100 steps); true when it ends at a
// class without a base. False for no class.
bool CzyPoprawnaKlasa(const std::type_info* p_Klasa);
// A non-null object whose class passes CzyPoprawnaKlasa. Memory cannot be
// probed safely here: the object must be alive (a freed one is undefined).
bool CzyPoprawnyObiekt(const TObject* p_Obiekt);
// The class or one of its bases is the ancestor (across shared objects too).
bool KlasaDziedziczyZ(const std::type_info& p_Klasa, const std::type_info& p_Przodek);
// The class or one of its bases bears the name (letter case ignored).
bool KlasaDziedziczyZNazwy(const std::type_info& p_Klasa, const QString& p_Nazwa);
