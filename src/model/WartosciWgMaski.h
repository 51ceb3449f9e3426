// Values as text by display masks, the fixed texts of stored forms, the
// parsers of numbers, dates, times and Boolean words with the model's
// messages, and the conversions between Variants, open-array elements and text.
//
// "Settings" parameters may be none: masks then use the current (the
// process default, Polish) settings, parsers and stored texts the kernel's.
#pragma once

#include "Currency.h"
#include "DateTime.h"
#include "SlowaBoolean.h"
#include "SysUtils.h"
#include "VarRec.h"
#include "Variant.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

class TObject;
class TKlasaPola;

// ---- class names and Variant tests
QByteArray NazwaKlasyAnsi(const TObject* p_Obiekt);
QByteArray NazwaKlasyTypuAnsi(const TKlasaPola* p_Klasa);
// "object <class name> end": the text form of an object without fields.
QString TekstPustegoObiektu(const TKlasaPola* p_Klasa);
bool CzyVariantPusty(const Variant& p_Wartosc);     // Empty or Null
bool CzyVariantTekstowy(const Variant& p_Wartosc);  // any of the text kinds
inline int32_t WybierzInteger(bool p_Warunek, int32_t p_Tak, int32_t p_Nie) { return p_Warunek ? p_Tak : p_Nie; }
template <class T>
T* WybierzListe(bool p_Warunek, T* p_Tak, T* p_Nie)
{
    return p_Warunek ? p_Tak : p_Nie;
}

// ---- Boolean words: qv::SlowoTak(), qv::SlowoNie() and the parser
// SprobujTekstNaBoolean come from the base library (SlowaBoolean.h).
// "T" or "N".
QByteArray LiteraBoolean(bool p_Wartosc);

// ---- masks
// "T"/"N" without a mask; "tak;nie" gives the items; a mask without ";" is
// the True text (False gives empty text).
QString BooleanWgMaski(bool p_Wartosc, const QString& p_Maska);
// A mask beginning with "?" is a choice list (";"-separated items picked by
// the value from 0); any other mask a float format pattern.
QString IntegerWgMaski(int32_t p_Wartosc, const QString& p_Maska, const TFormatSettings* p_FS = nullptr);
QString CardinalWgMaski(uint32_t p_Wartosc, const QString& p_Maska, const TFormatSettings* p_FS = nullptr);
QString Int64WgMaski(int64_t p_Wartosc, const QString& p_Maska, const TFormatSettings* p_FS = nullptr);
QString DoubleWgMaski(double p_Wartosc, const QString& p_Maska, const TFormatSettings* p_FS = nullptr);
QString ExtendedWgMaski(long double p_Wartosc, const QString& p_Maska, const TFormatSettings* p_FS = nullptr);
QString CurrencyWgMaski(Currency p_Wartosc, const QString& p_Maska, const TFormatSettings* p_FS = nullptr);
QString VariantWgMaski(const Variant& p_Wartosc, const QString& p_Maska);
namespace qv {
// A text by a mask: none gives the text, else the mask is a text format
// pattern ("%s") with the text as its one argument.
QString TekstWgMaski(const QString& p_Tekst, const QString& p_Maska, const TFormatSettings* p_FS);
}  // namespace qv

// ---- fixed texts of the stored forms (the kernel's settings)
QString DateWgKernela(TDateTime p_Wartosc);      // yyyy-MM-dd
QString CzasWgKernela(TDateTime p_Wartosc);      // hh:mm:ss
QString DateCzasWgKernela(TDateTime p_Wartosc);  // the time left out at midnight
QString DoubleWgKernela(double p_Wartosc);
QString ExtendedWgKernela(long double p_Wartosc);
QString CurrencyWgKernela(Currency p_Wartosc);
QString DoubleNaTekst(double p_Wartosc, const TFormatSettings& p_FS);
QString ExtendedNaTekst(long double p_Wartosc, const TFormatSettings& p_FS);
QString CurrencyNaTekst(Currency p_Wartosc, const TFormatSettings& p_FS);

// ---- parsers ("," or "." as decimal mark; the kernel's settings when none)
bool SprobujTekstNaExtended(const QString& p_Tekst, long double& p_Wartosc, const TFormatSettings* p_FS = nullptr);
bool SprobujTekstNaDouble(const QString& p_Tekst, double& p_Wartosc, const TFormatSettings* p_FS = nullptr);
// EConvertError "'%s' nie jest poprawną liczbą zmiennoprzecinkową".
long double TekstNaExtended(const QString& p_Tekst, const TFormatSettings* p_FS = nullptr);
double TekstNaDouble(const QString& p_Tekst, const TFormatSettings* p_FS = nullptr);
// Four decimal places, halves to even.
bool SprobujTekstNaCurrency(const QString& p_Tekst, Currency& p_Wartosc, const TFormatSettings* p_FS = nullptr);
// EConvertError "'%s' nie jest poprawną liczbą Currency".
Currency TekstNaCurrency(const QString& p_Tekst, const TFormatSettings* p_FS = nullptr);
// Without settings also 8-digit, day-month-year and month-abbreviation forms.
bool SprobujTekstNaDate(const QString& p_Tekst, TDateTime& p_Data, const TFormatSettings* p_FS = nullptr);
// EConvertError "'%s' nie jest poprawną datą".
TDateTime TekstNaDate(const QString& p_Tekst, const TFormatSettings* p_FS = nullptr);
TDateTime TekstNaCzas(const QString& p_Tekst, const TFormatSettings* p_FS = nullptr);
TDateTime TekstNaDateCzas(const QString& p_Tekst, const TFormatSettings* p_FS = nullptr);
// "T" or a blank before the time; a fraction of seconds; a time-zone mark
// dropped (a final "Z" reported in p_UTC). With p_Ponow and settings given,
// a date they refuse is tried again without them.
bool SprobujTekstNaDateCzas(const QString& p_Tekst, TDateTime& p_Wartosc, bool& p_UTC,
                            const TFormatSettings* p_FS = nullptr, bool p_Ponow = true);
bool SprobujTekstNaDateCzasWgKernela(const QString& p_Tekst, TDateTime& p_Wartosc);
// Also any integer (non-zero is True); QVException "błędna wartość boolean = "%s"".
bool KonwertujTekstNaBoolean(const QString& p_Tekst);

// ---- conversions
QString VariantNaTekst(const Variant& p_Wartosc);
// Clears p_Wartosc and fills it from the text as the wanted kind; false for
// a kind it cannot make.
bool TekstNaVariant(Variant& p_Wartosc, const QString& p_Tekst, TVarType p_Typ);
QString ZamienVarRecNaTekst(const TVarRec& p_Element);
Variant ZamienVarRecNaVariant(const TVarRec& p_Element);
// An element copied into an array owns what it points to; these release it
// (the element becomes an empty integer) or empty the whole array.
void ZwolnijKopieVarRec(TVarRec& p_Element);
void ZwolnijTabliceVarRec(TArrayOfConst& p_Tablica);

// ---- trimming: blanks (codes up to 32) off both ends, at most p_MaxDlug
// characters from the first kept one (0: no limit).
QString TrymujIPrzytnijTekst(const QString& p_Tekst, int p_MaxDlug);
QString TrymujIPrzytnijTekstWide(const QString& p_Tekst, int p_MaxDlug);
