// Date and time texts: FormatDateTime and the date and time parsers.
#include "DecimalText.h"
#include "Exceptions.h"

namespace {

char16_t UpperAscii(QChar c)
{
    const char16_t u = c.unicode();
    return u >= u'a' && u <= u'z' ? static_cast<char16_t>(u - 32) : u;
}

bool StartsWithNoCase(const QString& s, qsizetype i, QLatin1StringView word)
{
    return s.mid(i, word.size()).compare(word, Qt::CaseInsensitive) == 0;
}

// Whether an AM/PM token follows position i (the hour then counts 12 hours).
bool AmPmFollows(const QString& f, qsizetype i)
{
    while (i < f.size()) {
        // Quoted text is skipped whole, so an a/p inside quotes does not switch the hour to
        // 12-hour counting. The loop relies on TakeQuoted moving i forward.
        if (f[i] == u'"' || f[i] == u'\'') {
            qv::TakeQuoted(f, i);
            continue;
        }
        if (UpperAscii(f[i]) == u'A' &&
            (StartsWithNoCase(f, i, QLatin1StringView("am/pm")) || StartsWithNoCase(f, i, QLatin1StringView("a/p")) ||
             StartsWithNoCase(f, i, QLatin1StringView("ampm"))))
            return true;
        ++i;
    }
    return false;
}

// The fields of one date-time. For a date out of range Year, Month, Day and DayOfWeek are all 0,
// so the name lookups first test for at least 1.
struct TDateParts {
    int Year, Month, Day, DayOfWeek, Hour, Min, Sec, MSec;
};

// Padding does not cut longer numbers: Num(7, 2) is 07 and Num(12, 1) is 12.
QString Num(int v, int width) { return QString::number(v).rightJustified(width, u'0'); }

// Walks the format once, taking a run of the same letter in either case as one token, and calls
// itself for the tokens that stand for a whole format from the settings.
void AppendFormatted(QString& out, const QString& f, const TDateParts& p, const TFormatSettings& fs, int depth)
{
    // Formats inside formats ("c", "ddddd", "t") nest two levels at most.
    if (depth > 2) return;
    // Set only after a date or time token, so separators, quoted text and AM/PM marks in between
    // leave it standing. That is how the m in hh:mm still sees the hour before the colon.
    char16_t lastToken = 0;
    qsizetype i = 0;
    while (i < f.size()) {
        const QChar c = f[i];
        const char16_t u = UpperAscii(c);
        if (c == u'"' || c == u'\'') {
            out += qv::TakeQuoted(f, i);
            continue;
        }
        if (u == u'A') {
            const bool am = p.Hour < 12;
            if (StartsWithNoCase(f, i, QLatin1StringView("am/pm"))) {
                // The mark is copied from the format itself, which keeps its case: at 13:00 AM/PM
                // gives PM and am/pm gives pm.
                out += am ? f.mid(i, 2) : f.mid(i + 3, 2);
                i += 5;
            } else if (StartsWithNoCase(f, i, QLatin1StringView("a/p"))) {
                out += am ? f[i] : f[i + 2];
                i += 3;
            } else if (StartsWithNoCase(f, i, QLatin1StringView("ampm"))) {
                out += am ? fs.TimeAMString : fs.TimePMString;
                i += 4;
            } else {
                out += c;
                ++i;
            }
            continue;
        }
        if (u == u'/') {
            out += fs.DateSeparator;
            ++i;
            continue;
        }
        if (u == u':') {
            out += fs.TimeSeparator;
            ++i;
            continue;
        }
        if (u != u'Y' && u != u'M' && u != u'D' && u != u'H' && u != u'N' && u != u'S' && u != u'Z' && u != u'T' &&
            u != u'C') {
            out += c;
            ++i;
            continue;
        }
        int count = 1;
        while (i + count < f.size() && UpperAscii(f[i + count]) == u) ++count;
        switch (u) {
        case u'Y': out += count <= 2 ? Num(p.Year % 100, 2) : Num(p.Year, 4); break;
        case u'M':
            // One or two m with an hour as the last token mean minutes, otherwise the month. At
            // 10:05 on 15 January hh:mm gives 10:05, while mm alone gives 01.
            if (lastToken == u'H' && count <= 2)
                out += Num(p.Min, count);
            else if (count <= 2)
                out += Num(p.Month, count);
            else if (p.Month >= 1)
                out += (count == 3 ? fs.ShortMonthNames : fs.LongMonthNames)[p.Month - 1];
            break;
        case u'D':
            if (count <= 2)
                out += Num(p.Day, count);
            else if (count <= 4) {
                if (p.DayOfWeek >= 1) out += (count == 3 ? fs.ShortDayNames : fs.LongDayNames)[p.DayOfWeek - 1];
            } else {
                AppendFormatted(out, count == 5 ? fs.ShortDateFormat : fs.LongDateFormat, p, fs, depth + 1);
            }
            break;
        case u'H': {
            int h = p.Hour;
            // The mark is looked for in the rest of this format, not before the hour. With one,
            // hour 0 becomes 12, 12 stays 12 and 13 becomes 1.
            if (AmPmFollows(f, i + count)) {
                h %= 12;
                if (h == 0) h = 12;
            }
            out += Num(h, count >= 2 ? 2 : 1);
            break;
        }
        case u'N': out += Num(p.Min, count >= 2 ? 2 : 1); break;
        case u'S': out += Num(p.Sec, count >= 2 ? 2 : 1); break;
        case u'Z': out += Num(p.MSec, count >= 3 ? 3 : 1); break;
        case u'T': AppendFormatted(out, count == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat, p, fs, depth + 1); break;
        case u'C':
            AppendFormatted(out, fs.ShortDateFormat, p, fs, depth + 1);
            // Exact midnight prints as the date alone.
            if (p.Hour || p.Min || p.Sec || p.MSec) {
                out += u' ';
                AppendFormatted(out, fs.LongTimeFormat, p, fs, depth + 1);
            }
            break;
        }
        lastToken = u;
        i += count;
    }
}

}  // namespace

QString FormatDateTime(const QString& format, TDateTime value, const TFormatSettings& fs)
{
    TDateParts p;
    // The result is ignored: a date out of range leaves zeros in the date parts and is formatted
    // with them.
    DecodeDateFully(value, p.Year, p.Month, p.Day, p.DayOfWeek);
    DecodeTime(value, p.Hour, p.Min, p.Sec, p.MSec);
    QString out;
    AppendFormatted(out, format.isEmpty() ? QStringLiteral("c") : format, p, fs, 0);
    return out;
}

QString DateTimeToStr(TDateTime value, const TFormatSettings& fs)
{
    return FormatDateTime(QStringLiteral("c"), value, fs);
}
QString DateToStr(TDateTime value, const TFormatSettings& fs)
{
    return FormatDateTime(QStringLiteral("ddddd"), value, fs);
}
QString TimeToStr(TDateTime value, const TFormatSettings& fs)
{
    return FormatDateTime(QStringLiteral("tt"), value, fs);
}

// ---------------------------------------------------------------- parsing

namespace {

// Stopping at nine digits keeps value within int. A tenth digit stays unread at i, where the
// caller's next test meets it. The digit count goes back as well because the century rule and the
// milliseconds depend on it.
bool ReadNumber(const QString& s, qsizetype& i, int& value, int& digits)
{
    value = 0;
    digits = 0;
    while (i < s.size() && s[i].unicode() >= u'0' && s[i].unicode() <= u'9' && digits < 9) {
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

// Reads two or three numbers joined by the date separator and leaves i behind the last one, so the
// caller decides whether more text may follow.
bool ScanDate(const QString& s, qsizetype& i, TDateTime& out, const TFormatSettings& fs)
{
    // the order of year, month and day from the short format
    QString order;
    // The first appearance of each letter counts: dd.mm.yyyy gives dmy.
    for (QChar c : fs.ShortDateFormat.toLower())
        if ((c == u'y' || c == u'm' || c == u'd') && !order.contains(c)) order += c;
    if (order.size() != 3) order = QStringLiteral("ymd");
    int parts[3], digits[3], count = 0;
    SkipBlanks(s, i);
    if (!ReadNumber(s, i, parts[0], digits[0])) return false;
    for (count = 1; count < 3 && i < s.size() && s[i] == fs.DateSeparator; ++count) {
        ++i;
        if (!ReadNumber(s, i, parts[count], digits[count])) return false;
    }
    // A lone number is no date. With a date separator other than the colon, this is also what
    // sends 10:30 on to the time parser in TryStrToDateTime.
    if (count < 2) return false;

    int cy, cm, cd;
    DecodeDate(Date(), cy, cm, cd);
    // yDigits starts at 4 so that today's year, used when the text has none, skips the century
    // rule below.
    int y = cy, m = 0, d = 0, yDigits = 4;
    if (count == 2) {
        // month and day in the format's order, the year of today
        order.remove(u'y');
    }
    for (int k = 0; k < count; ++k) {
        if (order[k] == u'y') {
            y = parts[k];
            yDigits = digits[k];
        } else if (order[k] == u'm') {
            m = parts[k];
        } else {
            d = parts[k];
        }
    }
    if (yDigits <= 2) {
        // two-digit years fall in the window that ends this many years ahead
        const int pivot = cy - fs.TwoDigitYearCenturyWindow;
        y += (pivot / 100) * 100;
        if (fs.TwoDigitYearCenturyWindow > 0 && y < pivot) y += 100;
    }
    return TryEncodeDate(y, m, d, out);
}

// An AM or PM mark at i: 0 none, 1 AM, 2 PM.
int ScanAmPm(const QString& s, qsizetype& i, const TFormatSettings& fs)
{
    const QString am[] = {fs.TimeAMString, QStringLiteral("AM")};
    const QString pm[] = {fs.TimePMString, QStringLiteral("PM")};
    for (int k = 0; k < 2; ++k) {
        // An empty setting is passed over, since an empty string would match at any position.
        if (!am[k].isEmpty() && s.mid(i, am[k].size()).compare(am[k], Qt::CaseInsensitive) == 0) {
            i += am[k].size();
            return 1;
        }
        if (!pm[k].isEmpty() && s.mid(i, pm[k].size()).compare(pm[k], Qt::CaseInsensitive) == 0) {
            i += pm[k].size();
            return 2;
        }
    }
    return 0;
}

// The hour is enough: 10 reads as 10:00. Blanks after the time are consumed too, so callers can
// compare i with the length directly.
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
                // The digits are a decimal fraction: .5 has one digit and grows from 5 to 500, and
                // .05 gives 50.
                for (; digits < 3; ++digits) ms *= 10;
            }
        }
    }
    SkipBlanks(s, i);
    if (const int mark = ScanAmPm(s, i, fs)) {
        if (h < 1 || h > 12) return false;
        // 12 AM becomes 0, 12 PM stays 12 and 1 PM becomes 13.
        h = h % 12 + (mark == 2 ? 12 : 0);
        SkipBlanks(s, i);
    }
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
    // Written once the whole text has been accepted, so a failed call leaves the caller's value
    // alone.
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
    if (!ScanDate(s, i, d, fs)) return TryStrToTime(s, out, fs);  // a time alone
    SkipBlanks(s, i);
    // A date with nothing after it is accepted with time 0; whatever else follows must be a time
    // that reaches the end of the text.
    if (i < s.size() && !(ScanTime(s, i, t, fs) && i == s.size())) return false;
    // Plain addition would be wrong before 1899-12-30, where the time has to be subtracted.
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
