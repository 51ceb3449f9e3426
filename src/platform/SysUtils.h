// Format settings, the format engine and the conversions between numbers,
// dates and text (docs/format.md).
// Results never depend on the machine's locale: the process default settings
// are fixed Polish ones.
#pragma once

#include "Currency.h"
#include "DateTime.h"
#include "VarRec.h"

#include <QString>
#include <array>
#include <cstdint>

struct TFormatSettings {
    QChar DecimalSeparator;
    QChar ThousandSeparator;
    QChar DateSeparator;
    QChar TimeSeparator;
    QChar ListSeparator;
    QString CurrencyString;
    uint8_t CurrencyFormat = 0;  // 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $"
    uint8_t NegCurrFormat = 0;   // 0 .. 15, as the platform numbers them
    uint8_t CurrencyDecimals = 2;
    QString ShortDateFormat;
    QString LongDateFormat;
    QString ShortTimeFormat;
    QString LongTimeFormat;
    QString TimeAMString;
    QString TimePMString;
    std::array<QString, 12> ShortMonthNames;
    std::array<QString, 12> LongMonthNames;
    std::array<QString, 7> ShortDayNames;  // Sunday first
    std::array<QString, 7> LongDayNames;   // Sunday first
    uint16_t TwoDigitYearCenturyWindow = 50;

    // The fixed Polish settings: decimal ",", thousands U+00A0, dates "yyyy-mm-dd".
    static TFormatSettings Polish();
    // Locale-free settings: decimal ".", no thousands separator, ISO dates.
    static TFormatSettings Invariant();
};

// The process default settings (the Polish ones); read-only.
const TFormatSettings& DefaultFormatSettings();

QString IntToStr(int64_t value);
QString UIntToStr(uint64_t value);
QString IntToHex(uint64_t value, int digits);

// Integers as the platform reads them: optional blanks before, a sign, then
// decimal digits or "$", "0x" or "x" and hexadecimal digits; nothing after.
// Hexadecimal texts may fill the unsigned width and wrap to negative values.
bool TryStrToInt(const QString& s, int32_t& out);
bool TryStrToInt64(const QString& s, int64_t& out);
bool TryStrToUInt64(const QString& s, uint64_t& out);
int32_t StrToInt(const QString& s);  // EConvertError "'%s' is not a valid integer value"
int64_t StrToInt64(const QString& s);
uint64_t StrToUInt64(const QString& s);
int32_t StrToIntDef(const QString& s, int32_t def);
int64_t StrToInt64Def(const QString& s, int64_t def);

// The general form: up to 15 significant digits (7 for single precision),
// no trailing zeros, the exponent form ("1E20", "1,5E-7") when the exponent
// is above the precision or below -4; "NAN", "INF", "-INF".
QString FloatToStr(double value, const TFormatSettings& fs = DefaultFormatSettings());
QString FloatToStrPrec(double value, int precision, const TFormatSettings& fs = DefaultFormatSettings());
QString SingleToStr(float value, const TFormatSettings& fs = DefaultFormatSettings());

// The forms of FloatToStrF (docs/format.md).
enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };
// precision: significant digits (1 to 18); digits: the exponent's minimum
// digits (general, exponent, 0 to 4) or the decimals (fixed, number,
// currency, 0 to 18). Rounding is half away from zero.
QString FloatToStrF(long double value, TFloatFormat format, int precision, int digits,
                    const TFormatSettings& fs = DefaultFormatSettings());
// A value by a mask of "0", "#", ".", ",", "E+", quoted text and ";"
// sections (docs/format.md); an empty mask gives the general form.
QString FormatFloat(const QString& format, long double value, const TFormatSettings& fs = DefaultFormatSettings());
QString FormatCurr(const QString& format, Currency value, const TFormatSettings& fs = DefaultFormatSettings());

// Blanks around, a sign, digits with the decimal separator, an exponent.
bool TryStrToFloat(const QString& s, double& out, const TFormatSettings& fs = DefaultFormatSettings());
bool TryStrToFloat(const QString& s, long double& out, const TFormatSettings& fs = DefaultFormatSettings());
bool TryStrToFloat(const QString& s, float& out, const TFormatSettings& fs = DefaultFormatSettings());
double StrToFloat(const QString& s, const TFormatSettings& fs = DefaultFormatSettings());  // EConvertError

QString CurrToStr(Currency value, const TFormatSettings& fs = DefaultFormatSettings());
bool TryStrToCurr(const QString& s, Currency& out, const TFormatSettings& fs = DefaultFormatSettings());
Currency StrToCurr(const QString& s, const TFormatSettings& fs = DefaultFormatSettings());  // EConvertError

// A date-time by the tokens of docs/format.md ("yyyy-mm-dd hh:nn:ss", "c", ...).
QString FormatDateTime(const QString& format, TDateTime value, const TFormatSettings& fs = DefaultFormatSettings());
// The short date, then the long time unless the time is exactly midnight.
QString DateTimeToStr(TDateTime value, const TFormatSettings& fs = DefaultFormatSettings());
QString DateToStr(TDateTime value, const TFormatSettings& fs = DefaultFormatSettings());  // the short date
QString TimeToStr(TDateTime value, const TFormatSettings& fs = DefaultFormatSettings());  // the long time
// Dates are numbers in the short format's order with the date separator
// (the year may be left out, two-digit years fall in the century window);
// times are h[:n[:s[.zzz]]] with an optional AM/PM mark.
bool TryStrToDate(const QString& s, TDateTime& out, const TFormatSettings& fs = DefaultFormatSettings());
bool TryStrToTime(const QString& s, TDateTime& out, const TFormatSettings& fs = DefaultFormatSettings());
bool TryStrToDateTime(const QString& s, TDateTime& out, const TFormatSettings& fs = DefaultFormatSettings());
// EConvertError "'%s' is not a valid date" / "... time" / "... date and time".
TDateTime StrToDate(const QString& s, const TFormatSettings& fs = DefaultFormatSettings());
TDateTime StrToTime(const QString& s, const TFormatSettings& fs = DefaultFormatSettings());
TDateTime StrToDateTime(const QString& s, const TFormatSettings& fs = DefaultFormatSettings());

// The arguments by the directives of the format text (docs/format.md):
// %[index:][-][width][.precision]type with the types d u x e f g n m p s;
// "*" takes a width or precision from the arguments. A bad directive raises
// EConvertError "Format '%s' invalid or incompatible with argument", a
// missing argument "No argument for format '%s'".
QString Format(const QString& format, const TArrayOfConst& args, const TFormatSettings& fs = DefaultFormatSettings());

// "True"/"False" with useBoolStrs, else "-1"/"0".
QString BoolToStr(bool value, bool useBoolStrs = false);
// "True"/"False" in any case, or a number (non-zero is true).
bool TryStrToBool(const QString& s, bool& out);
bool StrToBool(const QString& s);  // EConvertError "'%s' is not a valid boolean value"

QString Trim(const QString& s);  // drops characters of code 32 and below at both ends
QString TrimLeft(const QString& s);
QString TrimRight(const QString& s);
QString QuotedStr(const QString& s, QChar quote = u'\'');
