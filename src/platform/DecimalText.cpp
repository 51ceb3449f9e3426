/*
 * Converts floating-point and currency values to text and back through one intermediate form: a
 * string of decimal digits with a sign and a decimal exponent. DecimalOf builds that form,
 * RoundDigits shortens it, and FormatDecimal or FormatDecimalMask lays it out with the separators
 * and currency settings of the given TFormatSettings. Rounding comes before layout, because a
 * carry can add a digit or turn the value into zero. Parsing runs the other way: NormaliseNumber
 * rewrites the text in C form, which from_chars reads for floating point and integer arithmetic
 * reads for plain currency amounts.
 */
#include "DecimalText.h"
#include "Exceptions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <string>
#include <type_traits>

namespace qv {

namespace {

// Exponent counts from the front of the digits, so dropping zeros at the back keeps the value:
// "1200" and "12" with exponent 4 are both 1200. Zero gets exponent 0 and no digits, but Negative
// stays as it was, so the formatters check IsZero before they write a minus.
void TrimTrailingZeros(TDecimal& d)
{
    while (!d.Digits.empty() && d.Digits.back() == '0') d.Digits.pop_back();
    if (d.Digits.empty()) d.Exponent = 0;
}

QString Latin(const std::string& s, size_t from = 0, size_t count = std::string::npos)
{
    // A start beyond the end must stop here, since s.size() - from is unsigned and would wrap
    // round to a huge count.
    if (from >= s.size()) return QString();
    count = std::min(count, s.size() - from);
    return QString::fromLatin1(s.data() + from, static_cast<qsizetype>(count));
}

// The digits in front of the decimal point, "0" for none.
std::string IntegerDigits(const TDecimal& d)
{
    if (d.Exponent <= 0) return "0";
    std::string s = d.Digits.substr(0, static_cast<size_t>(d.Exponent));
    // Puts back the zeros that trimming removed: "12" with exponent 4 becomes "1200".
    s.resize(static_cast<size_t>(d.Exponent), '0');
    return s;
}

// The digits behind the decimal point (no trailing zeros).
std::string FractionDigits(const TDecimal& d)
{
    if (d.Digits.empty()) return std::string();
    if (d.Exponent >= 0)
        return d.Exponent < static_cast<int>(d.Digits.size()) ? d.Digits.substr(static_cast<size_t>(d.Exponent))
                                                              : std::string();
    // A negative exponent counts the zeros between the point and the first digit: 0.05 is "5" with
    // exponent -1 and gives "05".
    return std::string(static_cast<size_t>(-d.Exponent), '0') + d.Digits;
}

QString Grouped(const std::string& digits, QChar separator)
{
    QString out;
    const int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        // n - i is the number of digits still to write, so groups are counted from the right:
        // 1234567 gets separators before the 2 and the 5. A null separator turns grouping off.
        if (i > 0 && (n - i) % 3 == 0 && !separator.isNull()) out += separator;
        out += QLatin1Char(digits[static_cast<size_t>(i)]);
    }
    return out;
}

QString ExponentText(int exp10, int minDigits, bool plusSign)
{
    QString out;
    if (exp10 < 0)
        out += u'-';
    else if (plusSign)
        out += u'+';
    // minDigits is a minimum and cuts nothing off: 5 with three digits becomes "005", while 1234
    // is written whole.
    out += QString::number(std::abs(exp10)).rightJustified(std::max(minDigits, 1), u'0');
    return out;
}

QString GeneralText(TDecimal d, int precision, int expDigits, const TFormatSettings& fs)
{
    // Rounding can raise the exponent and so change the choice of form below. At precision 3,
    // 999.9 is rounded to "1" with exponent 4 and comes out as 1E3.
    RoundDigits(d, precision);
    if (d.IsZero()) return QStringLiteral("0");
    QString out = d.Negative ? QStringLiteral("-") : QString();
    // The plain form reaches down to 0.0001, whose exponent is -3; 0.00001 has exponent -4 and
    // becomes 1E-5.
    if (d.Exponent > precision || d.Exponent < -3) {
        out += QLatin1Char(d.Digits[0]);
        if (d.Digits.size() > 1) {
            out += fs.DecimalSeparator;
            out += Latin(d.Digits, 1);
        }
        out += u'E';
        // The stored point stands before the first digit and the written one after it, hence the
        // exponent less one.
        out += ExponentText(d.Exponent - 1, expDigits, false);
        return out;
    }
    out += Latin(IntegerDigits(d));
    const std::string frac = FractionDigits(d);
    if (!frac.empty()) {
        out += fs.DecimalSeparator;
        out += Latin(frac);
    }
    return out;
}

QString ExponentForm(TDecimal d, int precision, int expDigits, const TFormatSettings& fs)
{
    RoundDigits(d, precision);
    std::string digits = d.Digits;
    // After rounding there are at most precision digits, so this only pads. It also gives zero its
    // digits. 1234.5 at precision 6 with two exponent digits becomes 1.23450E+03.
    digits.resize(static_cast<size_t>(precision), '0');
    QString out = d.Negative && !d.IsZero() ? QStringLiteral("-") : QString();
    out += QLatin1Char(digits[0]);
    if (precision > 1) {
        out += fs.DecimalSeparator;
        out += Latin(digits, 1);
    }
    out += u'E';
    out += ExponentText(d.IsZero() ? 0 : d.Exponent - 1, expDigits, true);
    return out;
}

// The currency templates, numbered as the platform numbers them; "1" stands
// for the amount, "$" for the currency string.
const char* const PositiveCurrency[] = {"$1", "1$", "$ 1", "1 $"};
const char* const NegativeCurrency[] = {"($1)", "-$1",  "$-1",  "$1-",  "(1$)", "-1$",  "1-$",   "1$-",
                                        "-1 $", "-$ 1", "1 $-", "$ 1-", "$ -1", "1- $", "($ 1)", "(1 $)"};

// Just the pattern's characters are interpreted; a '1' or '$' inside the currency string is copied
// as it stands.
QString ApplyCurrencyTemplate(const char* pattern, const QString& amount, const TFormatSettings& fs)
{
    QString out;
    for (const char* p = pattern; *p; ++p) {
        if (*p == '1')
            out += amount;
        else if (*p == '$')
            out += fs.CurrencyString;
        else
            out += QLatin1Char(*p);
    }
    return out;
}

QString FixedForm(TDecimal d, TFloatFormat format, int precision, int decimals, const TFormatSettings& fs)
{
    // Too many integer digits for the precision lead to the exponent form, for currency too, and
    // then without the currency string: 12345 at precision 4 gives 1.235E4.
    if (d.Exponent > precision) return GeneralText(d, precision, 0, fs);
    // Exponent + decimals is the count of significant digits down to the last wanted decimal
    // place, and precision may cut it shorter. 123.456 with two decimals keeps 3 + 2 digits,
    // giving 123.46. For 0.005 the count is 0, and RoundDigits still carries it up to 0.01.
    RoundDigits(d, std::min(precision, d.Exponent + decimals));
    const std::string whole = IntegerDigits(d);
    QString amount = format == ffFixed ? Latin(whole) : Grouped(whole, fs.ThousandSeparator);
    if (decimals > 0) {
        std::string frac = FractionDigits(d);
        // Rounding left no more than decimals digits here, so this adds the trimmed zeros back:
        // 2.5 with two decimals ends in "50".
        frac.resize(static_cast<size_t>(decimals), '0');
        amount += fs.DecimalSeparator;
        amount += Latin(frac);
    }
    // Tested after rounding, so -0.001 with two decimals is written as 0.00 without a minus or a
    // negative template.
    const bool negative = d.Negative && !d.IsZero();
    if (format != ffCurrency) return negative ? u'-' + amount : amount;
    // The remainder keeps the index inside the table: a setting of 17 picks entry 1, "-$1".
    if (negative) return ApplyCurrencyTemplate(NegativeCurrency[fs.NegCurrFormat % 16], amount, fs);
    return ApplyCurrencyTemplate(PositiveCurrency[fs.CurrencyFormat % 4], amount, fs);
}

}  // namespace

// The text ends at the same kind of quote that opened it, so an apostrophe may stand inside double
// quotes. i must be on the opening quote when this is called.
QString TakeQuoted(const QString& s, qsizetype& i)
{
    const qsizetype close = s.indexOf(s[i], i + 1);
    const QString text = close < 0 ? s.mid(i + 1) : s.mid(i + 1, close - i - 1);
    i = close < 0 ? s.size() : close + 1;
    return text;
}

TDecimal DecimalOf(long double value)
{
    TDecimal d;
    if (std::isnan(value)) {
        d.Kind = TDecimal::NaN;
        return d;
    }
    if (std::isinf(value)) {
        d.Kind = value > 0 ? TDecimal::PlusInf : TDecimal::MinusInf;
        return d;
    }
    // Negative zero compares equal to zero too and leaves here with Negative unset.
    if (value == 0) return d;
    d.Negative = value < 0;
    char buf[64];
    // A precision of 17 counts the digits after the point; with the one before it that makes 18
    // significant digits.
    const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 17);
    // buf: d.ddddddddddddddddde[+-]xx
    const char* p = buf;
    for (; p < r.ptr && *p != 'e'; ++p)
        if (*p != '.') d.Digits.push_back(*p);
    int exp10 = 0;
    // from_chars takes a minus but refuses a plus, so the plus is stepped over.
    std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), r.ptr, exp10);
    // Moves the point in front of the first digit: 1.235e+02 becomes "1235" with exponent 3.
    d.Exponent = exp10 + 1;
    TrimTrailingZeros(d);
    return d;
}

TDecimal DecimalOf(Currency value)
{
    TDecimal d;
    if (value.Raw == 0) return d;
    d.Negative = value.Raw < 0;
    // Negating in unsigned arithmetic also works for the lowest 64-bit value, which has no
    // positive counterpart in int64_t.
    const uint64_t mag = d.Negative ? 0 - static_cast<uint64_t>(value.Raw) : static_cast<uint64_t>(value.Raw);
    d.Digits = std::to_string(mag);
    // Raw counts ten-thousandths. 12.5 is 125000, six digits less four gives exponent 2, and
    // trimming leaves "125".
    d.Exponent = static_cast<int>(d.Digits.size()) - 4;
    TrimTrailingZeros(d);
    return d;
}

void RoundDigits(TDecimal& d, int keep)
{
    if (d.Kind != TDecimal::Finite || keep >= static_cast<int>(d.Digits.size())) return;
    // The cut lies at least one place in front of the first digit, so the value is below half a
    // unit there: 0.04 rounded to an integer has keep -1 and becomes zero.
    if (keep < 0) {
        d.Digits.clear();
        d.Exponent = 0;
        return;
    }
    // The first dropped digit alone decides, and the sign plays no part, which makes halves go
    // away from zero. With keep 0 it is the leading digit: 0.5 becomes 1 and 0.4 becomes zero.
    const bool up = d.Digits[static_cast<size_t>(keep)] >= '5';
    d.Digits.resize(static_cast<size_t>(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.Digits[static_cast<size_t>(i)] == '9') d.Digits[static_cast<size_t>(i--)] = '0';
        if (i >= 0) {
            ++d.Digits[static_cast<size_t>(i)];
        } else {
            // Reached when the kept digits were all nines or there were none. 99.96 with keep 3
            // turns "999" into "000", then "1000" with exponent 3, which is 100.
            d.Digits.insert(d.Digits.begin(), '1');
            ++d.Exponent;
        }
    }
    TrimTrailingZeros(d);
}

QString SpecialText(const TDecimal& d)
{
    switch (d.Kind) {
    case TDecimal::NaN: return QStringLiteral("NAN");
    case TDecimal::PlusInf: return QStringLiteral("INF");
    case TDecimal::MinusInf: return QStringLiteral("-INF");
    default: return QString();
    }
}

QString FormatDecimal(TDecimal d, TFloatFormat format, int precision, int digits, const TFormatSettings& fs)
{
    if (d.Kind != TDecimal::Finite) return SpecialText(d);
    switch (format) {
    // For this form and the next, digits is the least width of the exponent; for the fixed forms
    // it is the number of decimals, hence the different limits.
    case ffGeneral: return GeneralText(std::move(d), precision, std::clamp(digits, 0, 4), fs);
    case ffExponent: return ExponentForm(std::move(d), precision, std::clamp(digits, 0, 4), fs);
    default: return FixedForm(std::move(d), format, precision, std::clamp(digits, 0, 18), fs);
    }
}

// ---------------------------------------------------------------- masks

namespace {

// What has to be known about a mask section before its first digit is written: RoundForSection
// takes the number of digits to keep from it, RenderSection the alignment and the forced zeros.
// "#,##0.00" gives four integer placeholders with the first zero at 3, two decimal ones with the
// last zero at 1, and Thousands set.
struct TMaskSection {
    QString Text;
    int IntPlaceholders = 0;
    int FirstIntZero = -1;  // index among the integer placeholders
    int DecPlaceholders = 0;
    int LastDecZero = -1;  // index among the decimal placeholders
    bool Thousands = false;
    bool Scientific = false;
};

bool IsQuote(QChar c) { return c == u'"' || c == u'\''; }

// The letter needs a sign right after it to mean an exponent; otherwise RenderSection copies it as
// ordinary text.
bool IsExponentAt(const QString& s, qsizetype i)
{
    return (s[i] == u'E' || s[i] == u'e') && i + 1 < s.size() && (s[i + 1] == u'+' || s[i + 1] == u'-');
}

std::vector<QString> SplitSections(const QString& mask)
{
    std::vector<QString> sections;
    qsizetype start = 0, i = 0;
    while (i < mask.size()) {
        if (IsQuote(mask[i])) {
            // Skips the quoted text whole, so a semicolon inside it does not end the section.
            TakeQuoted(mask, i);
        } else if (mask[i] == u';') {
            sections.push_back(mask.mid(start, i - start));
            start = ++i;
        } else {
            ++i;
        }
    }
    // Pushed even when empty, so the result has at least one section. Those past the third are
    // dropped.
    sections.push_back(mask.mid(start));
    if (sections.size() > 3) sections.resize(3);
    return sections;
}

TMaskSection ParseSection(const QString& text)
{
    TMaskSection m;
    m.Text = text;
    bool point = false;
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text[i];
        if (IsQuote(c)) {
            TakeQuoted(text, i);
            continue;
        }
        // Zeros behind the exponent mark set its width and later characters are plain text, so
        // neither may be counted as placeholders. Quotes are still skipped above.
        if (m.Scientific) {
            ++i;
            continue;
        }
        if (c == u'0' || c == u'#') {
            if (!point) {
                // From the first '0' on, each integer position must show a digit, even where '#'
                // follows, so the first one is what counts; for decimals it is the last.
                if (c == u'0' && m.FirstIntZero < 0) m.FirstIntZero = m.IntPlaceholders;
                ++m.IntPlaceholders;
            } else {
                if (c == u'0') m.LastDecZero = m.DecPlaceholders;
                ++m.DecPlaceholders;
            }
        } else if (c == u'.') {
            point = true;
        } else if (c == u',') {
            m.Thousands = true;
        } else if (IsExponentAt(text, i)) {
            m.Scientific = true;
        }
        ++i;
    }
    return m;
}

// Renders one section for a value that is already rounded for it.
QString RenderSection(const TMaskSection& m, const TDecimal& d, bool minus, const TFormatSettings& fs)
{
    std::string whole, frac;
    int exp10 = 0;
    if (m.Scientific) {
        // A scientific section shows at least one integer digit, even without integer
        // placeholders. "00.0E+0" keeps three digits of 12345 and splits them into "12" and "3"
        // with exponent 5 - 2, giving 12.3E+3.
        const int intDigits = std::max(1, m.IntPlaceholders);
        std::string all = d.Digits;
        all.resize(static_cast<size_t>(intDigits + m.DecPlaceholders), '0');
        whole = all.substr(0, static_cast<size_t>(intDigits));
        frac = all.substr(static_cast<size_t>(intDigits));
        while (!frac.empty() && frac.back() == '0') frac.pop_back();
        exp10 = d.IsZero() ? 0 : d.Exponent - intDigits;
    } else {
        // Below one, whole stays empty instead of "0", so "#.00" shows 0.5 as .50; a leading zero
        // has to come from a '0' in the mask.
        if (d.Exponent > 0) whole = IntegerDigits(d);
        frac = FractionDigits(d);
        // Counts the placeholders from the first '0' to the point: "#000" asks for 4 - 1 = 3
        // digits and shows 7 as 007.
        const int minInt = m.FirstIntZero < 0 ? 0 : m.IntPlaceholders - m.FirstIntZero;
        if (static_cast<int>(whole.size()) < minInt) whole.insert(0, static_cast<size_t>(minInt) - whole.size(), '0');
    }
    // Fills up to the last '0' behind the point, so "0.0##" shows 3 as 3.0. Places marked '#'
    // beyond it stay empty.
    if (static_cast<int>(frac.size()) <= m.LastDecZero) frac.resize(static_cast<size_t>(m.LastDecZero + 1), '0');

    QString out;
    qsizetype signAt = -1;  // where the number begins, for the minus sign
    auto markNumber = [&] {
        if (signAt < 0) signAt = out.size();
    };
    const int nWhole = static_cast<int>(whole.size());
    auto emitWholeDigit = [&](int j) {
        markNumber();
        if (m.Thousands && !m.Scientific && j > 0 && (nWhole - j) % 3 == 0 && !fs.ThousandSeparator.isNull())
            out += fs.ThousandSeparator;
        out += QLatin1Char(whole[static_cast<size_t>(j)]);
    };
    // With no integer placeholders the integer digits still stand before the point.
    auto emitAllWhole = [&] {
        for (int j = 0; j < nWhole; ++j) emitWholeDigit(j);
    };

    const QString& t = m.Text;
    int intIndex = 0, decIndex = 0;
    bool point = false, exponentDone = false;
    for (qsizetype i = 0; i < t.size();) {
        const QChar c = t[i];
        if (IsQuote(c)) {
            out += TakeQuoted(t, i);
            continue;
        }
        if (!exponentDone && (c == u'0' || c == u'#')) {
            if (!point) {
                // Digits are aligned to the right end of the placeholders. For 7 in "##0" the
                // index runs -2, -1, 0 and just the last one writes. For 12345 it starts at 2, so
                // the first placeholder also writes the two surplus digits in front.
                const int first = nWhole - m.IntPlaceholders + intIndex;  // digit for this placeholder
                if (intIndex == 0)
                    for (int j = 0; j < first; ++j) emitWholeDigit(j);
                if (first >= 0) emitWholeDigit(first);
                ++intIndex;
            } else {
                if (decIndex < static_cast<int>(frac.size())) out += QLatin1Char(frac[static_cast<size_t>(decIndex)]);
                ++decIndex;
            }
            ++i;
            continue;
        }
        if (!exponentDone && c == u'.') {
            if (!point) {
                point = true;
                if (m.IntPlaceholders == 0) emitAllWhole();
                // Without decimals the point is left out as well: "0.##" shows 3 as 3.
                if (!frac.empty()) {
                    markNumber();
                    out += fs.DecimalSeparator;
                }
            }
            ++i;
            continue;
        }
        // Commas have done their work in ParseSection, where they switched on grouping, and are
        // not copied.
        if (!exponentDone && c == u',') {
            ++i;
            continue;
        }
        if (!exponentDone && IsExponentAt(t, i)) {
            if (m.IntPlaceholders == 0 && !point) emitAllWhole();
            int zeros = 0;
            qsizetype k = i + 2;
            // The zeros behind the sign give the least exponent width, capped at four below.
            while (k < t.size() && t[k] == u'0') {
                ++zeros;
                ++k;
            }
            out += c;
            // With '+' in the mask a positive exponent shows its sign; with '-' a sign appears for
            // negative ones alone.
            out += ExponentText(exp10, std::min(zeros, 4), t[i + 1] == u'+');
            exponentDone = true;
            i = k;
            continue;
        }
        out += c;
        ++i;
    }
    // A section of plain text still gets the integer digits, placed after that text.
    if (m.IntPlaceholders == 0 && !point && !exponentDone) emitAllWhole();
    // The minus goes in last because the number's start is known once its first character is out.
    // Text in front stays in front: a section of quoted "T " and 0 shows -5 as T -5.
    if (minus) out.insert(signAt < 0 ? 0 : signAt, u'-');
    return out;
}

// In the plain case, Exponent + DecPlaceholders is again the digit count down to the last decimal
// shown, as in FixedForm. RenderSection relies on this step: it writes no more decimals than there
// are placeholders.
void RoundForSection(const TMaskSection& m, TDecimal& d)
{
    if (m.Scientific)
        RoundDigits(d, std::max(1, m.IntPlaceholders) + m.DecPlaceholders);
    else
        RoundDigits(d, d.Exponent + m.DecPlaceholders);
}

}  // namespace

QString FormatDecimalMask(const QString& mask, const TDecimal& value, const QString& generalText,
                          const TFormatSettings& fs)
{
    if (value.Kind != TDecimal::Finite) return generalText;
    const std::vector<QString> sections = SplitSections(mask);
    // A section left empty counts as absent, so negative values and zero then fall back to the
    // first one.
    const auto present = [&](size_t k) { return sections.size() > k && !sections[k].isEmpty(); };
    size_t k = 0;
    if (value.IsZero() && present(2))
        k = 2;
    else if (value.Negative && present(1))
        k = 1;
    if (!present(k)) return generalText;

    TMaskSection m = ParseSection(sections[k]);
    TDecimal d = value;
    RoundForSection(m, d);
    if (d.IsZero() && !value.IsZero()) {
        // A value that the mask shows as zero is zero: no sign, the zero section.
        k = present(2) ? 2 : 0;
        m = ParseSection(sections[k]);
        // Starting from a fresh value also drops the sign and exponent of the old one.
        d = TDecimal();
    }
    // The negative section brings its own sign marks, so a minus is added for the first section
    // alone: "0.0;(0.0)" shows -2.5 as (2.5).
    return RenderSection(m, d, k == 0 && d.Negative && !d.IsZero(), fs);
}

}  // namespace qv

// ---------------------------------------------------------------- public routines

using qv::DecimalOf;
using qv::FormatDecimal;

QString FloatToStrPrec(double value, int precision, const TFormatSettings& fs)
{
    return FormatDecimal(DecimalOf(static_cast<long double>(value)), ffGeneral, std::clamp(precision, 1, 18), 0, fs);
}

// Fifteen digits hide the binary remainder: 0.1 has the 18 digits 0.100000000000000006 as a double
// and comes out as 0.1.
QString FloatToStr(double value, const TFormatSettings& fs) { return FloatToStrPrec(value, 15, fs); }
QString SingleToStr(float value, const TFormatSettings& fs) { return FloatToStrPrec(value, 7, fs); }

QString FloatToStrF(long double value, TFloatFormat format, int precision, int digits, const TFormatSettings& fs)
{
    return FormatDecimal(DecimalOf(value), format, std::clamp(precision, 1, 18), digits, fs);
}

QString FormatFloat(const QString& format, long double value, const TFormatSettings& fs)
{
    const qv::TDecimal d = DecimalOf(value);
    // The general text is made up front because FormatDecimalMask returns it for NaN, infinities
    // and empty sections.
    return qv::FormatDecimalMask(format, d, FormatDecimal(d, ffGeneral, 15, 0, fs), fs);
}

QString FormatCurr(const QString& format, Currency value, const TFormatSettings& fs)
{
    return qv::FormatDecimalMask(format, DecimalOf(value), CurrToStr(value, fs), fs);
}

QString CurrToStr(Currency value, const TFormatSettings& fs)
{
    // Nineteen digits hold any 64-bit amount, so nothing is rounded. The exponent lies between -3
    // (for 0.0001) and 15, so GeneralText stays in the plain form.
    return FormatDecimal(DecimalOf(value), ffGeneral, 19, 0, fs);
}

// ---------------------------------------------------------------- parsing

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
        // A plus is dropped, since from_chars would refuse it.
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
            // Written as '.' whatever the locale's separator is. A second separator ends the loop
            // and fails the final check.
            out.push_back('.');
            point = true;
        } else {
            break;
        }
    }
    // One digit on either side of the separator is enough: ".5" and "5." pass, a lone sign or
    // separator does not.
    if (digits == 0) return false;
    if (i < n && (s[i] == u'e' || s[i] == u'E')) {
        // Either case becomes a small 'e', the letter that ExtendedAtTheEdge and TryStrToCurr
        // search for.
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
    // Anything left over, such as an inner blank or a thousand separator, refuses the whole text.
    return i == n;
}

// The C form's value however far out of range: a subnormal, or infinity.
long double StrToLongDoubleC(const std::string& c)
{
    // Created on the first call and kept, so the result does not depend on the process locale.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return strtold_l(c.c_str(), nullptr, cLocale);
}

// An extended value the range check refused that still stands for one:
// a subnormal (our own texts of the smallest values), or the largest value
// written with 18 digits, which rounding lifts just above it.
bool ExtendedAtTheEdge(const std::string& c, long double& out)
{
    const long double v = StrToLongDoubleC(c);
    if (std::isfinite(v)) {
        if (v == 0) return false;  // nothing left of a nonzero text
        out = v;
        return true;
    }
    // A tenth of it, compared with a tenth of the 18-digit text of the largest.
    std::string tenth = c;
    const std::size_t e = tenth.find('e');
    if (e == std::string::npos) {
        tenth += "e-1";
    } else {
        long long exponent = 0;
        const auto r = std::from_chars(tenth.data() + e + 1 + (tenth[e + 1] == '+'), tenth.data() + tenth.size(),
                                       exponent);
        if (r.ec != std::errc()) return false;
        // The text itself overflows, so its exponent is lowered by one to get a finite value to
        // compare: "1.18973149535723177e4932" is read as e4931.
        tenth = tenth.substr(0, e + 1) + std::to_string(exponent - 1);
    }
    const long double t = StrToLongDoubleC(tenth);
    // Written with the negation so that a NaN would be refused too; a text still infinite after
    // the step down fails here.
    if (!(std::fabs(t) <= 1.18973149535723177e4931L)) return false;
    out = std::copysign(std::numeric_limits<long double>::max(), t);
    return true;
}

// out is written on success alone, so a caller's value survives a refused text. The retry at the
// edge of the range exists for long double; double and float texts out of range are refused.
template <class F>
bool ParseFloat(const QString& s, F& out, const TFormatSettings& fs)
{
    std::string c;
    if (!NormaliseNumber(s, fs.DecimalSeparator, c)) return false;
    F v = 0;
    const auto r = std::from_chars(c.data(), c.data() + c.size(), v);
    if constexpr (std::is_same_v<F, long double>) {
        if (r.ec == std::errc::result_out_of_range && r.ptr == c.data() + c.size()) return ExtendedAtTheEdge(c, out);
    }
    if (r.ec != std::errc() || r.ptr != c.data() + c.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

[[noreturn]] void InvalidFloat(const QString& s)
{
    throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(s));
}
}  // namespace

bool TryStrToFloat(const QString& s, double& out, const TFormatSettings& fs) { return ParseFloat(s, out, fs); }
bool TryStrToFloat(const QString& s, long double& out, const TFormatSettings& fs) { return ParseFloat(s, out, fs); }
bool TryStrToFloat(const QString& s, float& out, const TFormatSettings& fs) { return ParseFloat(s, out, fs); }

double StrToFloat(const QString& s, const TFormatSettings& fs)
{
    double v;
    if (!TryStrToFloat(s, v, fs)) InvalidFloat(s);
    return v;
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
    // 128 bits leave room for four more decimal digits after the largest whole part that the check
    // in the loop lets through.
    __int128 v = 0;
    for (char d : whole) {
        v = v * 10 + (d - '0');
        if (v > static_cast<__int128>(INT64_MAX)) return false;
    }
    // Missing decimals count as zeros: "1.5" becomes 15000.
    for (size_t k = 0; k < 4; ++k) v = v * 10 + (k < frac.size() ? frac[k] - '0' : 0);
    if (frac.size() > 4) {
        // half to even on what lies beyond four places
        const char first = frac[4];
        const bool restNonZero = frac.find_first_not_of('0', 5) != std::string::npos;
        // v & 1 tests whether the last kept digit is odd: 1.00005 stays at 10000, 1.00015 goes
        // from 10001 to 10002, and 1.000051 goes up because of its rest.
        if (first > '5' || (first == '5' && (restNonZero || (v & 1)))) ++v;
    }
    if (negative) v = -v;
    // Checked after rounding and with the sign applied, so -922337203685477.5808 fits while the
    // same amount without the minus is one too large.
    if (v > INT64_MAX || v < INT64_MIN) return false;
    out = Currency::FromRaw(static_cast<int64_t>(v));
    return true;
}

Currency StrToCurr(const QString& s, const TFormatSettings& fs)
{
    Currency v;
    if (!TryStrToCurr(s, v, fs)) InvalidFloat(s);
    return v;
}
