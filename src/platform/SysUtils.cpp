#include "SysUtils.h"
#include "Exceptions.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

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
    fs.LongTimeFormat = QStringLiteral("hh:nn:ss");
    fs.ShortMonthNames = {u"sty"_qs, u"lut"_qs, u"mar"_qs, u"kwi"_qs, u"maj"_qs, u"cze"_qs,
                          u"lip"_qs, u"sie"_qs, u"wrz"_qs, u"paź"_qs, u"lis"_qs, u"gru"_qs};
    fs.LongMonthNames = {u"styczeń"_qs, u"luty"_qs, u"marzec"_qs, u"kwiecień"_qs, u"maj"_qs, u"czerwiec"_qs,
                         u"lipiec"_qs, u"sierpień"_qs, u"wrzesień"_qs, u"październik"_qs, u"listopad"_qs, u"grudzień"_qs};
    fs.ShortDayNames = {u"niedz."_qs, u"pon."_qs, u"wt."_qs, u"śr."_qs, u"czw."_qs, u"pt."_qs, u"sob."_qs};
    fs.LongDayNames = {u"niedziela"_qs, u"poniedziałek"_qs, u"wtorek"_qs, u"środa"_qs,
                       u"czwartek"_qs, u"piątek"_qs, u"sobota"_qs};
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
    fs.LongMonthNames = {u"January"_qs, u"February"_qs, u"March"_qs, u"April"_qs, u"May"_qs, u"June"_qs,
                         u"July"_qs, u"August"_qs, u"September"_qs, u"October"_qs, u"November"_qs, u"December"_qs};
    fs.ShortDayNames = {u"Sun"_qs, u"Mon"_qs, u"Tue"_qs, u"Wed"_qs, u"Thu"_qs, u"Fri"_qs, u"Sat"_qs};
    fs.LongDayNames = {u"Sunday"_qs, u"Monday"_qs, u"Tuesday"_qs, u"Wednesday"_qs,
                       u"Thursday"_qs, u"Friday"_qs, u"Saturday"_qs};
    fs.TwoDigitYearCenturyWindow = 50;
    return fs;
}

const TFormatSettings& DefaultFormatSettings()
{
    static const TFormatSettings fs = TFormatSettings::Polish();
    return fs;
}

// ---------------------------------------------------------------- integers

QString IntToStr(int64_t value) { return QString::number(value); }
QString UIntToStr(uint64_t value) { return QString::number(value); }

QString IntToHex(uint64_t value, int digits)
{
    return QString::number(value, 16).toUpper().rightJustified(digits, u'0');
}

namespace {
// Parses an integer text; magnitude limit is for the decimal form, hexLimit
// the largest unsigned value that the hexadecimal form may hold.
bool ParseInteger(const QString& s, bool& negative, uint64_t& magnitude, bool& hex)
{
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
    if (i >= n) return false;
    magnitude = 0;
    const unsigned base = hex ? 16 : 10;
    for (; i < n; ++i) {
        const char16_t c = s[i].unicode();
        unsigned d;
        if (c >= u'0' && c <= u'9') d = c - u'0';
        else if (hex && c >= u'a' && c <= u'f') d = c - u'a' + 10;
        else if (hex && c >= u'A' && c <= u'F') d = c - u'A' + 10;
        else return false;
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
        if (mag > std::numeric_limits<U>::max()) return false;
        U u = static_cast<U>(mag);
        if (neg) u = static_cast<U>(0) - u;
        out = static_cast<T>(u);
        return true;
    }
    const uint64_t limit = static_cast<uint64_t>(std::numeric_limits<T>::max()) + (neg ? 1 : 0);
    if (mag > limit) return false;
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

int32_t StrToIntDef(const QString& s, int32_t def)
{
    int32_t v;
    return TryStrToInt(s, v) ? v : def;
}

int64_t StrToInt64Def(const QString& s, int64_t def)
{
    int64_t v;
    return TryStrToInt64(s, v) ? v : def;
}

// ---------------------------------------------------------------- floats

QString FloatToStrPrec(double value, int precision, const TFormatSettings& fs)
{
    if (std::isnan(value)) return QStringLiteral("NAN");
    if (std::isinf(value)) return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (value == 0) return QStringLiteral("0");
    if (precision < 1) precision = 1;
    if (precision > 17) precision = 17;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", precision - 1, value);
    // buf: [-]d.ddddde[+-]xx
    const bool negative = buf[0] == '-';
    const char* p = buf + (negative ? 1 : 0);
    std::string digits;
    for (; *p && *p != 'e'; ++p)
        if (*p != '.') digits.push_back(*p);
    const int exp10 = std::atoi(p + 1);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const int pointPos = exp10 + 1;  // digits before the decimal point
    QString out;
    if (negative) out += u'-';
    if (pointPos > precision || pointPos < -3) {
        out += QChar(digits[0]);
        if (digits.size() > 1) {
            out += fs.DecimalSeparator;
            out += QString::fromLatin1(digits.c_str() + 1);
        }
        out += u'E';
        out += QString::number(exp10);
    } else if (pointPos <= 0) {
        out += u'0';
        out += fs.DecimalSeparator;
        out += QString(-pointPos, u'0');
        out += QString::fromLatin1(digits.c_str());
    } else {
        const int n = static_cast<int>(digits.size());
        out += QString::fromLatin1(digits.c_str(), std::min(n, pointPos));
        if (n < pointPos) out += QString(pointPos - n, u'0');
        if (n > pointPos) {
            out += fs.DecimalSeparator;
            out += QString::fromLatin1(digits.c_str() + pointPos);
        }
    }
    return out;
}

QString FloatToStr(double value, const TFormatSettings& fs) { return FloatToStrPrec(value, 15, fs); }
QString SingleToStr(float value, const TFormatSettings& fs) { return FloatToStrPrec(value, 7, fs); }

namespace {
// Turns "blanks, sign, digits, separator, digits, exponent, blanks" into the
// C form ("-12.5e3"); false when the text has another shape.
bool NormaliseNumber(const QString& s, QChar decimalSeparator, std::string& out)
{
    qsizetype i = 0, n = s.size();
    while (i < n && s[i].unicode() <= u' ') ++i;
    while (n > i && s[n - 1].unicode() <= u' ') --n;
    out.clear();
    if (i < n && (s[i] == u'+' || s[i] == u'-')) {
        if (s[i] == u'-') out.push_back('-');
        ++i;
    }
    int digits = 0;
    bool point = false;
    for (; i < n; ++i) {
        const QChar c = s[i];
        if (c.unicode() >= u'0' && c.unicode() <= u'9') {
            out.push_back(static_cast<char>(c.unicode()));
            ++digits;
        } else if (c == decimalSeparator && !point) {
            out.push_back('.');
            point = true;
        } else {
            break;
        }
    }
    if (digits == 0) return false;
    if (i < n && (s[i] == u'e' || s[i] == u'E')) {
        out.push_back('e');
        ++i;
        if (i < n && (s[i] == u'+' || s[i] == u'-')) {
            out.push_back(static_cast<char>(s[i].unicode()));
            ++i;
        }
        int expDigits = 0;
        for (; i < n && s[i].unicode() >= u'0' && s[i].unicode() <= u'9'; ++i) {
            out.push_back(static_cast<char>(s[i].unicode()));
            ++expDigits;
        }
        if (expDigits == 0) return false;
    }
    return i == n;
}
}  // namespace

bool TryStrToFloat(const QString& s, double& out, const TFormatSettings& fs)
{
    std::string c;
    if (!NormaliseNumber(s, fs.DecimalSeparator, c)) return false;
    double v = 0;
    const auto r = std::from_chars(c.data(), c.data() + c.size(), v);
    if (r.ec != std::errc() || r.ptr != c.data() + c.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

double StrToFloat(const QString& s, const TFormatSettings& fs)
{
    double v;
    if (!TryStrToFloat(s, v, fs))
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(s));
    return v;
}

// ---------------------------------------------------------------- currency

QString CurrToStr(Currency value, const TFormatSettings& fs)
{
    const bool negative = value.Raw < 0;
    const unsigned __int128 mag = negative ? -static_cast<__int128>(value.Raw) : static_cast<__int128>(value.Raw);
    const uint64_t whole = static_cast<uint64_t>(mag / Currency::Scale);
    uint64_t frac = static_cast<uint64_t>(mag % Currency::Scale);
    QString out = negative ? QStringLiteral("-") : QString();
    out += QString::number(whole);
    if (frac != 0) {
        QString f = QString::number(frac).rightJustified(4, u'0');
        while (f.endsWith(u'0')) f.chop(1);
        out += fs.DecimalSeparator;
        out += f;
    }
    return out;
}

bool TryStrToCurr(const QString& s, Currency& out, const TFormatSettings& fs)
{
    std::string c;
    if (!NormaliseNumber(s, fs.DecimalSeparator, c)) return false;
    if (c.find('e') != std::string::npos) {
        // Exponent forms go through a double; the amount must still fit.
        double d;
        if (!TryStrToFloat(s, d, fs)) return false;
        return Currency::TryFromDouble(d, out);
    }
    const bool negative = !c.empty() && c[0] == '-';
    const size_t start = negative ? 1 : 0;
    const size_t point = c.find('.');
    const std::string whole = c.substr(start, point == std::string::npos ? std::string::npos : point - start);
    const std::string frac = point == std::string::npos ? std::string() : c.substr(point + 1);
    __int128 v = 0;
    for (char d : whole) {
        v = v * 10 + (d - '0');
        if (v > static_cast<__int128>(INT64_MAX)) return false;
    }
    for (size_t k = 0; k < 4; ++k) v = v * 10 + (k < frac.size() ? frac[k] - '0' : 0);
    if (frac.size() > 4) {
        // half to even on what lies beyond four places
        const char first = frac[4];
        const bool restNonZero = frac.find_first_not_of('0', 5) != std::string::npos;
        if (first > '5' || (first == '5' && (restNonZero || (v & 1)))) ++v;
    }
    if (negative) v = -v;
    if (v > INT64_MAX || v < INT64_MIN) return false;
    out = Currency::FromRaw(static_cast<int64_t>(v));
    return true;
}

Currency StrToCurr(const QString& s, const TFormatSettings& fs)
{
    Currency v;
    if (!TryStrToCurr(s, v, fs))
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(s));
    return v;
}

// ---------------------------------------------------------------- dates

namespace {
QString Pad(int v, int width) { return QString::number(v).rightJustified(width, u'0'); }

// Date text in the order of the short format's letters.
QString FormatDatePart(TDateTime value, const TFormatSettings& fs)
{
    int y, m, d;
    DecodeDate(value, y, m, d);
    QString out;
    const QString f = fs.ShortDateFormat.toLower();
    int seen = 0;
    QChar last;
    for (QChar c : f) {
        if (c == last) continue;
        last = c;
        if (c == u'y' || c == u'm' || c == u'd') {
            if (seen++) out += fs.DateSeparator;
            if (c == u'y') out += Pad(y, 4);
            else if (c == u'm') out += Pad(m, 2);
            else out += Pad(d, 2);
        }
    }
    return out;
}

QString FormatTimePart(TDateTime value, const TFormatSettings& fs)
{
    int h, n, s, ms;
    DecodeTime(value, h, n, s, ms);
    return Pad(h, 2) + fs.TimeSeparator + Pad(n, 2) + fs.TimeSeparator + Pad(s, 2);
}
}  // namespace

QString DateToStr(TDateTime value, const TFormatSettings& fs) { return FormatDatePart(value, fs); }
QString TimeToStr(TDateTime value, const TFormatSettings& fs) { return FormatTimePart(value, fs); }

QString DateTimeToStr(TDateTime value, const TFormatSettings& fs)
{
    int h, n, s, ms;
    DecodeTime(value, h, n, s, ms);
    QString out = FormatDatePart(value, fs);
    if (h || n || s || ms) out += u' ' + FormatTimePart(value, fs);
    return out;
}

namespace {
bool ReadNumber(const QString& s, qsizetype& i, int& value, int& digits)
{
    value = 0;
    digits = 0;
    while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128 && digits < 9) {
        value = value * 10 + (s[i].unicode() - u'0');
        ++i;
        ++digits;
    }
    return digits > 0;
}

void SkipBlanks(const QString& s, qsizetype& i)
{
    while (i < s.size() && s[i] == u' ') ++i;
}

bool ScanDate(const QString& s, qsizetype& i, TDateTime& out, const TFormatSettings& fs)
{
    // the order of year, month and day from the short format
    QString order;
    for (QChar c : fs.ShortDateFormat.toLower())
        if ((c == u'y' || c == u'm' || c == u'd') && !order.contains(c)) order += c;
    if (order.size() != 3) order = QStringLiteral("ymd");
    int parts[3], digits[3];
    SkipBlanks(s, i);
    for (int k = 0; k < 3; ++k) {
        if (k > 0) {
            if (i >= s.size() || s[i] != fs.DateSeparator) return false;
            ++i;
        }
        if (!ReadNumber(s, i, parts[k], digits[k])) return false;
    }
    int y = 0, m = 0, d = 0, yDigits = 0;
    for (int k = 0; k < 3; ++k) {
        if (order[k] == u'y') { y = parts[k]; yDigits = digits[k]; }
        else if (order[k] == u'm') m = parts[k];
        else d = parts[k];
    }
    if (yDigits <= 2) {
        // two-digit years fall in the window that ends this many years ahead
        int cy, cm, cd;
        DecodeDate(Date(), cy, cm, cd);
        const int pivot = cy - fs.TwoDigitYearCenturyWindow;
        y += (pivot / 100) * 100;
        if (fs.TwoDigitYearCenturyWindow > 0 && y < pivot) y += 100;
    }
    return TryEncodeDate(y, m, d, out);
}

bool ScanTime(const QString& s, qsizetype& i, TDateTime& out, const TFormatSettings& fs)
{
    int h, n = 0, sec = 0, ms = 0, digits;
    SkipBlanks(s, i);
    if (!ReadNumber(s, i, h, digits)) return false;
    if (i < s.size() && s[i] == fs.TimeSeparator) {
        ++i;
        if (!ReadNumber(s, i, n, digits)) return false;
        if (i < s.size() && s[i] == fs.TimeSeparator) {
            ++i;
            if (!ReadNumber(s, i, sec, digits)) return false;
            if (i < s.size() && (s[i] == fs.DecimalSeparator || s[i] == u'.')) {
                ++i;
                if (!ReadNumber(s, i, ms, digits) || digits > 3) return false;
                for (; digits < 3; ++digits) ms *= 10;
            }
        }
    }
    SkipBlanks(s, i);
    return TryEncodeTime(h, n, sec, ms, out);
}
}  // namespace

bool TryStrToDate(const QString& s, TDateTime& out, const TFormatSettings& fs)
{
    qsizetype i = 0;
    TDateTime d;
    if (!ScanDate(s, i, d, fs)) return false;
    SkipBlanks(s, i);
    if (i != s.size()) return false;
    out = d;
    return true;
}

bool TryStrToTime(const QString& s, TDateTime& out, const TFormatSettings& fs)
{
    qsizetype i = 0;
    TDateTime t;
    if (!ScanTime(s, i, t, fs) || i != s.size()) return false;
    out = t;
    return true;
}

bool TryStrToDateTime(const QString& s, TDateTime& out, const TFormatSettings& fs)
{
    qsizetype i = 0;
    TDateTime d, t = 0;
    if (!ScanDate(s, i, d, fs)) {
        // a time alone
        return TryStrToTime(s, out, fs);
    }
    SkipBlanks(s, i);
    if (i < s.size() && !(ScanTime(s, i, t, fs) && i == s.size())) return false;
    out = ComposeDateTime(d, t);
    return true;
}

TDateTime StrToDate(const QString& s, const TFormatSettings& fs)
{
    TDateTime v;
    if (!TryStrToDate(s, v, fs)) throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(s));
    return v;
}

TDateTime StrToTime(const QString& s, const TFormatSettings& fs)
{
    TDateTime v;
    if (!TryStrToTime(s, v, fs)) throw EConvertError(QStringLiteral("'%1' is not a valid time").arg(s));
    return v;
}

TDateTime StrToDateTime(const QString& s, const TFormatSettings& fs)
{
    TDateTime v;
    if (!TryStrToDateTime(s, v, fs)) throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(s));
    return v;
}

// ---------------------------------------------------------------- Booleans and texts

QString BoolToStr(bool value, bool useBoolStrs)
{
    if (useBoolStrs) return value ? QStringLiteral("True") : QStringLiteral("False");
    return value ? QStringLiteral("-1") : QStringLiteral("0");
}

bool TryStrToBool(const QString& s, bool& out)
{
    if (s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) { out = true; return true; }
    if (s.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) { out = false; return true; }
    double d;
    if (TryStrToFloat(s, d)) { out = d != 0; return true; }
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
    for (QChar c : s) {
        out += c;
        if (c == quote) out += c;
    }
    out += quote;
    return out;
}
