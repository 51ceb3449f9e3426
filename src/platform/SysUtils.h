// Format settings and the basic conversions between numbers, dates and text.
// Results never depend on the machine's locale: the process default settings
// are fixed Polish ones.
#pragma once

#include "Currency.h"
#include "DateTime.h"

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
    uint8_t CurrencyFormat = 0;   // 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $"
    uint8_t NegCurrFormat = 0;    // 0 .. 15, as the platform numbers them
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
int32_t StrToInt(const QString& s);    // EConvertError "'%s' is not a valid integer value"
int64_t StrToInt64(const QString& s);
int32_t StrToIntDef(const QString& s, int32_t def);
int64_t StrToInt64Def(const QString& s, int64_t def);

// The general form: up to 15 significant digits (7 for single precision),
// no trailing zeros, the exponent form ("1E20", "1,5E-7") when the exponent
// is above the precision or below -4; "NAN", "INF", "-INF".
QString FloatToStr(double value, const TFormatSettings& fs = DefaultFormatSettings());
QString FloatToStrPrec(double value, int precision, const TFormatSettings& fs = DefaultFormatSettings());
QString SingleToStr(float value, const TFormatSettings& fs = DefaultFormatSettings());
// Blanks around, a sign, digits with the decimal separator, an exponent.
bool TryStrToFloat(const QString& s, double& out, const TFormatSettings& fs = DefaultFormatSettings());
double StrToFloat(const QString& s, const TFormatSettings& fs = DefaultFormatSettings());

QString CurrToStr(Currency value, const TFormatSettings& fs = DefaultFormatSettings());
bool TryStrToCurr(const QString& s, Currency& out, const TFormatSettings& fs = DefaultFormatSettings());
Currency StrToCurr(const QString& s, const TFormatSettings& fs = DefaultFormatSettings());

// The short date, then the long time unless the time is exactly midnight.
QString DateTimeToStr(TDateTime value, const TFormatSettings& fs = DefaultFormatSettings());
QString DateToStr(TDateTime value, const TFormatSettings& fs = DefaultFormatSettings());
QString TimeToStr(TDateTime value, const TFormatSettings& fs = DefaultFormatSettings());
bool TryStrToDate(const QString& s, TDateTime& out, const TFormatSettings& fs = DefaultFormatSettings());
bool TryStrToTime(const QString& s, TDateTime& out, const TFormatSettings& fs = DefaultFormatSettings());
bool TryStrToDateTime(const QString& s, TDateTime& out, const TFormatSettings& fs = DefaultFormatSettings());
TDateTime StrToDate(const QString& s, const TFormatSettings& fs = DefaultFormatSettings());
TDateTime StrToTime(const QString& s, const TFormatSettings& fs = DefaultFormatSettings());
TDateTime StrToDateTime(const QString& s, const TFormatSettings& fs = DefaultFormatSettings());

// "True"/"False" with useBoolStrs, else "-1"/"0".
QString BoolToStr(bool value, bool useBoolStrs = false);
// "True"/"False" in any case, or a number (non-zero is true).
bool TryStrToBool(const QString& s, bool& out);
bool StrToBool(const QString& s);  // EConvertError "'%s' is not a valid boolean value"

QString Trim(const QString& s);       // drops characters of code 32 and below at both ends
QString TrimLeft(const QString& s);
QString TrimRight(const QString& s);
QString QuotedStr(const QString& s, QChar quote = u'\'');
