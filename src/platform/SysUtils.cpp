/*
 * Builds fixed format settings and converts integers, Booleans and strings to and from text
 * without consulting the system locale. Integer parsing runs through one scanner that yields a
 * sign, a 64-bit magnitude and a hexadecimal flag; the typed layer above it then applies the range
 * of the target type. The Try functions report failure by returning false and leave the output
 * untouched for integers, while the StrTo functions turn that result into EConvertError and the
 * Def variants into a fallback value. Boolean parsing falls back on the floating-point parser and
 * so follows the default settings.
 */
#include "SysUtils.h"
#include "Exceptions.h"

#include <limits>

TFormatSettings TFormatSettings::Polish()
{
    TFormatSettings fs;
    fs.DecimalSeparator = u',';
    fs.ThousandSeparator = QChar(0x00A0);
    fs.DateSeparator = u'-';
    fs.TimeSeparator = u':';
    fs.ListSeparator = u';';
    fs.CurrencyString = QStringLiteral("zł");
    fs.CurrencyFormat = 3;
    fs.NegCurrFormat = 8;
    fs.CurrencyDecimals = 2;
    fs.ShortDateFormat = QStringLiteral("yyyy-mm-dd");
    fs.LongDateFormat = QStringLiteral("d mmmm yyyy");
    fs.ShortTimeFormat = QStringLiteral("hh:nn");
    // The AM and PM strings are not set here and stay empty.
    fs.LongTimeFormat = QStringLiteral("hh:nn:ss");
    fs.ShortMonthNames = {u"sty"_qs, u"lut"_qs, u"mar"_qs, u"kwi"_qs, u"maj"_qs, u"cze"_qs,
                          u"lip"_qs, u"sie"_qs, u"wrz"_qs, u"paź"_qs, u"lis"_qs, u"gru"_qs};
    fs.LongMonthNames = {u"styczeń"_qs,  u"luty"_qs,        u"marzec"_qs,   u"kwiecień"_qs,
                         u"maj"_qs,      u"czerwiec"_qs,    u"lipiec"_qs,   u"sierpień"_qs,
                         u"wrzesień"_qs, u"październik"_qs, u"listopad"_qs, u"grudzień"_qs};
    fs.ShortDayNames = {u"niedz."_qs, u"pon."_qs, u"wt."_qs, u"śr."_qs, u"czw."_qs, u"pt."_qs, u"sob."_qs};
    fs.LongDayNames = {u"niedziela"_qs, u"poniedziałek"_qs, u"wtorek"_qs, u"środa"_qs,
                       u"czwartek"_qs,  u"piątek"_qs,       u"sobota"_qs};
    fs.TwoDigitYearCenturyWindow = 50;
    return fs;
}

TFormatSettings TFormatSettings::Invariant()
{
    TFormatSettings fs;
    fs.DecimalSeparator = u'.';
    fs.ThousandSeparator = u',';
    fs.DateSeparator = u'-';
    fs.TimeSeparator = u':';
    fs.ListSeparator = u',';
    fs.CurrencyString = QStringLiteral("\u00A4");
    fs.CurrencyFormat = 0;
    fs.NegCurrFormat = 0;
    fs.CurrencyDecimals = 2;
    fs.ShortDateFormat = QStringLiteral("yyyy-mm-dd");
    fs.LongDateFormat = QStringLiteral("dddd, dd mmmm yyyy");
    fs.ShortTimeFormat = QStringLiteral("hh:nn");
    fs.LongTimeFormat = QStringLiteral("hh:nn:ss");
    fs.TimeAMString = QStringLiteral("AM");
    fs.TimePMString = QStringLiteral("PM");
    fs.ShortMonthNames = {u"Jan"_qs, u"Feb"_qs, u"Mar"_qs, u"Apr"_qs, u"May"_qs, u"Jun"_qs,
                          u"Jul"_qs, u"Aug"_qs, u"Sep"_qs, u"Oct"_qs, u"Nov"_qs, u"Dec"_qs};
    fs.LongMonthNames = {u"January"_qs, u"February"_qs, u"March"_qs,     u"April"_qs,   u"May"_qs,      u"June"_qs,
                         u"July"_qs,    u"August"_qs,   u"September"_qs, u"October"_qs, u"November"_qs, u"December"_qs};
    fs.ShortDayNames = {u"Sun"_qs, u"Mon"_qs, u"Tue"_qs, u"Wed"_qs, u"Thu"_qs, u"Fri"_qs, u"Sat"_qs};
    fs.LongDayNames = {u"Sunday"_qs,   u"Monday"_qs, u"Tuesday"_qs, u"Wednesday"_qs,
                       u"Thursday"_qs, u"Friday"_qs, u"Saturday"_qs};
    fs.TwoDigitYearCenturyWindow = 50;
    return fs;
}

const TFormatSettings& DefaultFormatSettings()
{
    // Built on the first call, so static initialisers elsewhere can use it whatever their order;
    // the returned reference stays valid until program exit.
    static const TFormatSettings fs = TFormatSettings::Polish();
    return fs;
}

// ---------------------------------------------------------------- integers

QString IntToStr(int64_t value) { return QString::number(value); }
QString UIntToStr(uint64_t value) { return QString::number(value); }

QString IntToHex(uint64_t value, int digits)
{
    // digits is a minimum width: 255 with 4 gives "00FF", and a longer number is never cut. A
    // negative signed argument converts to uint64_t first and so yields 16 digits.
    return QString::number(value, 16).toUpper().rightJustified(digits, u'0');
}

namespace {
// Parses an integer text; magnitude limit is for the decimal form, hexLimit
// the largest unsigned value that the hexadecimal form may hold.
bool ParseInteger(const QString& s, bool& negative, uint64_t& magnitude, bool& hex)
{
    // Only U+0020 is skipped, and only in front: a leading tab or a trailing space makes the parse
    // fail at the digit loop.
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n && s[i].unicode() == u' ') ++i;
    negative = false;
    if (i < n && (s[i] == u'-' || s[i] == u'+')) {
        negative = s[i] == u'-';
        ++i;
    }
    hex = false;
    if (i < n && s[i] == u'$') {
        hex = true;
        ++i;
    } else if (i + 1 < n && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
        hex = true;
        i += 2;
    } else if (i < n && (s[i] == u'x' || s[i] == u'X')) {
        hex = true;
        ++i;
    }
    // Rejects a text with no digits left: empty, all spaces, a lone sign or a bare prefix such as
    // "$". magnitude is still unset on this path.
    if (i >= n) return false;
    magnitude = 0;
    const unsigned base = hex ? 16 : 10;
    for (; i < n; ++i) {
        const char16_t c = s[i].unicode();
        unsigned d;
        if (c >= u'0' && c <= u'9')
            d = c - u'0';
        else if (hex && c >= u'a' && c <= u'f')
            d = c - u'a' + 10;
        else if (hex && c >= u'A' && c <= u'F')
            d = c - u'A' + 10;
        else
            return false;
        // Tests before multiplying, since the unsigned product would wrap silently. For decimal
        // 18446744073709551615 the last step has magnitude 1844674407370955161 and d = 5, which
        // just fits; with d = 6 the bound drops to 1844674407370955160 and the text is refused.
        if (magnitude > (UINT64_MAX - d) / base) return false;
        magnitude = magnitude * base + d;
    }
    return true;
}

template <class T>
bool ParseSigned(const QString& s, T& out)
{
    using U = std::make_unsigned_t<T>;
    bool neg, hex;
    uint64_t mag;
    if (!ParseInteger(s, neg, mag, hex)) return false;
    if (hex) {
        // Hexadecimal is checked against the unsigned width, so for int32_t "$FFFFFFFF" passes and
        // becomes -1, while "$100000000" fails. A minus sign negates modulo that width: "-$1" is
        // also -1.
        if (mag > std::numeric_limits<U>::max()) return false;
        U u = static_cast<U>(mag);
        if (neg) u = static_cast<U>(0) - u;
        out = static_cast<T>(u);
        return true;
    }
    // The negative side reaches one further: for int32_t, 2147483648 is accepted only with a minus
    // sign.
    const uint64_t limit = static_cast<uint64_t>(std::numeric_limits<T>::max()) + (neg ? 1 : 0);
    if (mag > limit) return false;
    // Negates in the unsigned type because the minimum value has no positive counterpart in T, and
    // signed negation of it would overflow.
    out = neg ? static_cast<T>(0 - static_cast<U>(mag)) : static_cast<T>(mag);
    return true;
}

QString InvalidInteger(const QString& s) { return QStringLiteral("'%1' is not a valid integer value").arg(s); }
}  // namespace

bool TryStrToInt(const QString& s, int32_t& out) { return ParseSigned(s, out); }
bool TryStrToInt64(const QString& s, int64_t& out) { return ParseSigned(s, out); }

bool TryStrToUInt64(const QString& s, uint64_t& out)
{
    bool neg, hex;
    uint64_t mag;
    // "-0" is accepted as zero; any other negative number is refused.
    if (!ParseInteger(s, neg, mag, hex) || (neg && mag != 0)) return false;
    out = mag;
    return true;
}

int32_t StrToInt(const QString& s)
{
    int32_t v;
    if (!TryStrToInt(s, v)) throw EConvertError(InvalidInteger(s));
    return v;
}

int64_t StrToInt64(const QString& s)
{
    int64_t v;
    if (!TryStrToInt64(s, v)) throw EConvertError(InvalidInteger(s));
    return v;
}

uint64_t StrToUInt64(const QString& s)
{
    uint64_t v;
    if (!TryStrToUInt64(s, v)) throw EConvertError(InvalidInteger(s));
    return v;
}

int32_t StrToIntDef(const QString& s, int32_t def)
{
    int32_t v;
    // The default also covers well-formed numbers outside the range, such as "3000000000".
    return TryStrToInt(s, v) ? v : def;
}

int64_t StrToInt64Def(const QString& s, int64_t def)
{
    int64_t v;
    return TryStrToInt64(s, v) ? v : def;
}

// ---------------------------------------------------------------- Booleans and texts

QString BoolToStr(bool value, bool useBoolStrs)
{
    if (useBoolStrs) return value ? QStringLiteral("True") : QStringLiteral("False");
    return value ? QStringLiteral("-1") : QStringLiteral("0");
}

bool TryStrToBool(const QString& s, bool& out)
{
    if (s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
        out = true;
        return true;
    }
    if (s.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
        out = false;
        return true;
    }
    double d;
    // The words must match exactly apart from case. Numbers use the default decimal comma, so
    // "0,5" is true, and the "-1" and "0" written by BoolToStr read back correctly.
    if (TryStrToFloat(s, d)) {
        out = d != 0;
        return true;
    }
    return false;
}

bool StrToBool(const QString& s)
{
    bool v;
    if (!TryStrToBool(s, v)) throw EConvertError(QStringLiteral("'%1' is not a valid boolean value").arg(s));
    return v;
}

QString Trim(const QString& s)
{
    // The second loop stops at a, so an all-blank text gives an empty result. A no-break space
    // (U+00A0), the Polish thousands separator, is above the limit and is kept.
    qsizetype a = 0, b = s.size();
    while (a < b && s[a].unicode() <= u' ') ++a;
    while (b > a && s[b - 1].unicode() <= u' ') --b;
    return s.mid(a, b - a);
}

QString TrimLeft(const QString& s)
{
    qsizetype a = 0;
    while (a < s.size() && s[a].unicode() <= u' ') ++a;
    return s.mid(a);
}

QString TrimRight(const QString& s)
{
    qsizetype b = s.size();
    while (b > 0 && s[b - 1].unicode() <= u' ') --b;
    return s.left(b);
}

QString QuotedStr(const QString& s, QChar quote)
{
    QString out = quote;
    // Each quote inside the text is doubled, so it's becomes 'it''s'; an empty text gives just the
    // two outer quotes.
    for (QChar c : s) {
        out += c;
        if (c == quote) out += c;
    }
    out += quote;
    return out;
}
