/*
 * Turns values into texts, by a mask or in a fixed form, and reads such texts back into numbers,
 * dates, Booleans and Variants. The parsers come in layers: a trying form returns false on a bad
 * text, and the throwing form of the same name wraps it. Currency is read through the extended
 * parser, and a date with a time is split into parts that go to the date parser and the time
 * reader. TekstNaVariant picks a parser by the wanted type, and the TVarRec routines convert
 * single elements of open argument lists. The functions keep no state of their own between calls.
 */
#include "WartosciWgMaski.h"

#include "JadroKlas.h"
#include "KlasyModelu.h"
#include "Object.h"
#include "Pole.h"
#include "QVException.h"
#include "QVFunBazowe.h"
#include "QVFunUTF8.h"
#include "SysUtils.h"

#include <cmath>
#include <limits>

namespace {

// Parsers and stored texts default to the kernel's settings, masks to the current ones.
const TFormatSettings& Ustawienia(const TFormatSettings* p_FS) { return p_FS ? *p_FS : FormatKernela(); }
const TFormatSettings& Biezace(const TFormatSettings* p_FS) { return p_FS ? *p_FS : DefaultFormatSettings(); }

// Marked as not returning so that the switches can end in it without a value to return.
[[noreturn]] void BlednyTypParametru(const TVarRec& p_Element)
{
    throw QVException(QStringLiteral("błędny typ parametru: %1").arg(static_cast<int>(p_Element.Kind())));
}

// The item of a "?a;b;c" choice list that the value picks; empty past the end.
QString ElementListyWyboru(int64_t p_Wartosc, const QString& p_Maska)
{
    // Counts from zero: with "?a;b;c" the value 1 gives "b", and 3 or a negative value gives an
    // empty text.
    if (p_Wartosc < 0) return QString();
    const QStringList items = p_Maska.mid(1).split(QLatin1Char(';'));
    return p_Wartosc < items.size() ? items.at(static_cast<qsizetype>(p_Wartosc)) : QString();
}

// Reads exactly count ASCII digits at pos: from "20240315", position 4 and count 2 give 3. On
// failure out may hold the digits read so far, so it counts only when the result is true.
bool CzytajCyfry(const QString& s, qsizetype pos, int count, int& out)
{
    if (pos + count > s.size()) return false;
    out = 0;
    for (int k = 0; k < count; ++k) {
        const char16_t c = s[pos + k].unicode();
        if (c < u'0' || c > u'9') return false;
        out = out * 10 + (c - u'0');
    }
    return true;
}

// Removes the time-zone mark: from the last "+", "-" or "Z" on.
QString BezStrefy(const QString& s, bool& utc)
{
    // The offset is cut off and not added to the time: "10:20:30+02:00" becomes "10:20:30". Only
    // "Z" sets utc, and nothing here clears it, so the caller must start it at false.
    for (qsizetype i = s.size() - 1; i >= 0; --i) {
        const QChar c = s[i];
        if (c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('Z')) {
            if (c == QLatin1Char('Z')) utc = true;
            return s.left(i);
        }
    }
    return s;
}

// A time of day with a fraction of seconds after ".": "10:20:30.25".
bool CzasZUlamkiem(const QString& p_Czas, const TFormatSettings& fs, TDateTime& out, bool& utc)
{
    const qsizetype dot = p_Czas.indexOf(QLatin1Char('.'));
    if (dot < 0) return TryStrToTime(BezStrefy(p_Czas, utc), out, fs);
    if (!TryStrToTime(p_Czas.left(dot), out, fs)) return false;
    // "45.250" leaves "0.250": the character before the dot becomes "0".
    QString frac = p_Czas.mid(dot > 0 ? dot - 1 : dot);
    if (dot > 0) frac[0] = QLatin1Char('0');
    long double sekundy = 0;
    // The fraction is read with the default settings, whatever fs the caller passed. The zone mark
    // is removed here and not from the whole text, because in a text with a fraction it stands
    // after the digits: "0.250Z" becomes "0.250".
    if (!SprobujTekstNaExtended(BezStrefy(frac, utc), sekundy)) return false;
    out += static_cast<double>(sekundy / SecsPerDay);
    return true;
}

}  // namespace

// ---------------------------------------------------------------- names, tests

QByteArray NazwaKlasyAnsi(const TObject* p_Obiekt)
{
    return p_Obiekt ? p_Obiekt->ClassName().toLatin1() : QByteArray();
}

QByteArray NazwaKlasyTypuAnsi(const TKlasaPola* p_Klasa)
{
    return p_Klasa ? QByteArray(p_Klasa->ClassNameLatin1()) : QByteArray();
}

// Without a class the name is left out and both blanks around it stay.
QString TekstPustegoObiektu(const TKlasaPola* p_Klasa)
{
    return QStringLiteral("object ") + (p_Klasa ? p_Klasa->ClassName() : QString()) + QStringLiteral(" end");
}

// A Variant that holds an empty string is not empty in this sense.
bool CzyVariantPusty(const Variant& p_Wartosc) { return p_Wartosc.IsEmpty() || p_Wartosc.IsNull(); }

bool CzyVariantTekstowy(const Variant& p_Wartosc)
{
    switch (p_Wartosc.VarType()) {
    case varOleStr:
    case varStrArg:
    case varUStrArg:
    case varString:
    case varUString: return true;
    default: return false;
    }
}

// ---------------------------------------------------------------- Boolean words

QByteArray LiteraBoolean(bool p_Wartosc) { return (p_Wartosc ? qv::SlowoTakAnsi() : qv::SlowoNieAnsi()).left(1); }

// Fails with QVException, while the number and date parsers below throw EConvertError.
bool KonwertujTekstNaBoolean(const QString& p_Tekst)
{
    bool b = false;
    if (SprobujTekstNaBooleanLubLiczbe(p_Tekst, b)) return b;
    throw QVException(QStringLiteral("błędna wartość boolean = \"%1\"").arg(p_Tekst));
}

// ---------------------------------------------------------------- masks

QString BooleanWgMaski(bool p_Wartosc, const QString& p_Maska)
{
    // An empty mask gives the first letter of the yes or no word. Otherwise the mask is "yes;no":
    // the part before the first semicolon stands for true and the next part for false. A mask
    // without a semicolon is shown for true, and false gives an empty text.
    if (p_Maska.isEmpty()) return QString::fromLatin1(LiteraBoolean(p_Wartosc));
    const qsizetype semi = p_Maska.indexOf(QLatin1Char(';'));
    if (semi < 0) return p_Wartosc ? p_Maska : QString();
    if (p_Wartosc) return p_Maska.left(semi);
    const qsizetype semi2 = p_Maska.indexOf(QLatin1Char(';'), semi + 1);
    // A third part is left out: for "Yes;No;x" semi is 3 and semi2 is 6, so two characters, "No",
    // are taken. A length of -1 makes mid run to the end.
    return p_Maska.mid(semi + 1, semi2 < 0 ? -1 : semi2 - semi - 1);
}

QString IntegerWgMaski(int32_t p_Wartosc, const QString& p_Maska, const TFormatSettings* p_FS)
{
    if (p_Maska.isEmpty()) return QString::number(p_Wartosc);
    // The choice list must be recognised before FormatFloat, which would take the mask as a number
    // pattern.
    if (p_Maska.startsWith(QLatin1Char('?'))) return ElementListyWyboru(p_Wartosc, p_Maska);
    return FormatFloat(p_Maska, p_Wartosc, Biezace(p_FS));
}

// There is no choice list here or in Int64WgMaski: a mask beginning with "?" goes to FormatFloat
// like any other.
QString CardinalWgMaski(uint32_t p_Wartosc, const QString& p_Maska, const TFormatSettings* p_FS)
{
    return p_Maska.isEmpty() ? QString::number(p_Wartosc) : FormatFloat(p_Maska, p_Wartosc, Biezace(p_FS));
}

QString Int64WgMaski(int64_t p_Wartosc, const QString& p_Maska, const TFormatSettings* p_FS)
{
    return p_Maska.isEmpty() ? QString::number(p_Wartosc)
                             : FormatFloat(p_Maska, static_cast<long double>(p_Wartosc), Biezace(p_FS));
}

QString DoubleWgMaski(double p_Wartosc, const QString& p_Maska, const TFormatSettings* p_FS)
{
    // An empty mask still uses the current settings, so the decimal separator is the same with and
    // without a mask.
    return p_Maska.isEmpty() ? DoubleNaTekst(p_Wartosc, Biezace(p_FS)) : FormatFloat(p_Maska, p_Wartosc, Biezace(p_FS));
}

QString ExtendedWgMaski(long double p_Wartosc, const QString& p_Maska, const TFormatSettings* p_FS)
{
    return p_Maska.isEmpty() ? ExtendedNaTekst(p_Wartosc, Biezace(p_FS))
                             : FormatFloat(p_Maska, p_Wartosc, Biezace(p_FS));
}

QString CurrencyWgMaski(Currency p_Wartosc, const QString& p_Maska, const TFormatSettings* p_FS)
{
    return p_Maska.isEmpty() ? CurrencyNaTekst(p_Wartosc, Biezace(p_FS))
                             : FormatCurr(p_Maska, p_Wartosc, Biezace(p_FS));
}

// A Variant that refers to another is followed first, so the type tested is that of the value.
// varInteger has a case of its own because only IntegerWgMaski knows choice lists. Types without a
// case, texts among them, give VarToStr and ignore the mask.
QString VariantWgMaski(const Variant& p_Wartosc, const QString& p_Maska)
{
    const Variant& v = p_Wartosc.Deref();
    switch (v.VarType()) {
    case varSmallint:
    case varSingle:
    case varDouble:
    case varCurrency:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64: return FormatFloat(p_Maska, static_cast<long double>(v.AsDouble()));
    case varInteger: return IntegerWgMaski(v.AsInteger(), p_Maska);
    case varDate: return p_Maska.isEmpty() ? DateTimeToStr(v.AsDate()) : FormatDateTime(p_Maska, v.AsDate());
    case varBoolean: return BooleanWgMaski(v.AsBoolean(), p_Maska);
    default: return VarToStr(v);
    }
}

namespace qv {

// The mask is a pattern for Format with the text as its only argument: "<%s>" and "ab" give
// "<ab>".
QString TekstWgMaski(const QString& p_Tekst, const QString& p_Maska, const TFormatSettings* p_FS)
{
    return p_Maska.isEmpty() ? p_Tekst : Format(p_Maska, {p_Tekst}, Biezace(p_FS));
}

}  // namespace qv

// ---------------------------------------------------------------- fixed texts

QString DateWgKernela(TDateTime p_Wartosc)
{
    return FormatDateTime(QStringLiteral("yyyy-mm-dd"), p_Wartosc, FormatKernela());
}
QString CzasWgKernela(TDateTime p_Wartosc)
{
    // In these patterns nn stands for minutes, while mm in the date pattern above is the month.
    // The colon is replaced by the time separator of the settings; the hyphen of the date stays as
    // written.
    return FormatDateTime(QStringLiteral("hh:nn:ss"), p_Wartosc, FormatKernela());
}
QString DateCzasWgKernela(TDateTime p_Wartosc) { return DateTimeToStr(p_Wartosc, FormatKernela()); }
QString DoubleWgKernela(double p_Wartosc) { return DoubleNaTekst(p_Wartosc, FormatKernela()); }
QString ExtendedWgKernela(long double p_Wartosc) { return ExtendedNaTekst(p_Wartosc, FormatKernela()); }
QString CurrencyWgKernela(Currency p_Wartosc) { return CurrencyNaTekst(p_Wartosc, FormatKernela()); }

QString DoubleNaTekst(double p_Wartosc, const TFormatSettings& p_FS)
{
    // Fifteen significant digits are as many as a double always keeps, so the sum of 0.1 and 0.2
    // is shown as 0.3. The price is that reading the text back may give a double that differs in
    // its last bits.
    return FloatToStrF(p_Wartosc, ffGeneral, 15, 0, p_FS);
}

QString ExtendedNaTekst(long double p_Wartosc, const TFormatSettings& p_FS)
{
    return FloatToStrF(p_Wartosc, ffGeneral, 18, 0, p_FS);
}

QString CurrencyNaTekst(Currency p_Wartosc, const TFormatSettings& p_FS) { return CurrToStr(p_Wartosc, p_FS); }

// ---------------------------------------------------------------- parsers

bool SprobujTekstNaExtended(const QString& p_Tekst, long double& p_Wartosc, const TFormatSettings* p_FS)
{
    return SprobujTekstNaLiczbe(p_Tekst, p_Wartosc, Ustawienia(p_FS));
}

// Parsed as a double, so it is rounded once (through the 80-bit type it
// could land one step off). Only a text past the range of doubles goes
// through the extended parse, which reads it; the largest double written
// with 15 digits lies above it only by that rounding and is taken as it.
bool SprobujTekstNaDouble(const QString& p_Tekst, double& p_Wartosc, const TFormatSettings* p_FS)
{
    const TFormatSettings& fs = Ustawienia(p_FS);
    if (TryStrToFloat(NormalizujTekstLiczby(p_Tekst, fs), p_Wartosc, fs)) return true;
    long double v = 0;
    if (!SprobujTekstNaExtended(p_Tekst, v, p_FS)) return false;
    // The largest double is about 1.7976931348623157E308, and DoubleNaTekst writes it as
    // 1.79769313486232E308, which is slightly more. Without this branch that text would not come
    // back as the largest double. copysign carries the sign over, so the most negative double is
    // handled too.
    constexpr long double Najwieksza = std::numeric_limits<double>::max();
    if (std::fabs(v) > Najwieksza && std::fabs(v) <= 1.79769313486232E308L)
        p_Wartosc = std::copysign(std::numeric_limits<double>::max(), static_cast<double>(v));
    else
        p_Wartosc = static_cast<double>(v);
    return true;
}

namespace {
[[noreturn]] void BladFloat(const QString& p_Tekst)
{
    throw EConvertError(QStringLiteral("'%1' nie jest poprawną liczbą zmiennoprzecinkową").arg(p_Tekst));
}

// Parsed as a float, so it is rounded once (through the 80-bit type a text
// just past a tie of two floats could land on the tie and go the wrong way).
float TekstNaSingle(const QString& p_Tekst)
{
    const TFormatSettings& fs = Ustawienia(nullptr);
    float v = 0;
    if (!TryStrToFloat(NormalizujTekstLiczby(p_Tekst, fs), v, fs)) BladFloat(p_Tekst);
    return v;
}
}  // namespace

long double TekstNaExtended(const QString& p_Tekst, const TFormatSettings* p_FS)
{
    long double v = 0;
    if (!SprobujTekstNaExtended(p_Tekst, v, p_FS)) BladFloat(p_Tekst);
    return v;
}

double TekstNaDouble(const QString& p_Tekst, const TFormatSettings* p_FS)
{
    double v = 0;
    if (!SprobujTekstNaDouble(p_Tekst, v, p_FS)) BladFloat(p_Tekst);
    return v;
}

bool SprobujTekstNaCurrency(const QString& p_Tekst, Currency& p_Wartosc, const TFormatSettings* p_FS)
{
    // The value is scaled to whole raw units and then rounded. With the scale of 10000, 0.03125
    // gives 312.5 units, which go to the even 312, so the result is 0.0312. p_Wartosc is left
    // untouched when the text is refused.
    long double v = 0;
    if (!SprobujTekstNaExtended(p_Tekst, v, p_FS)) return false;
    // Halves to even, as the default rounding mode does.
    const long double raw = std::nearbyint(v * Currency::Scale);
    // Checked before the cast, since converting a floating value outside int64_t is undefined.
    // Written as a negated "inside" test, it also refuses a NaN, for which both comparisons are
    // false.
    if (!(raw >= static_cast<long double>(INT64_MIN) && raw < static_cast<long double>(INT64_MAX))) return false;
    p_Wartosc = Currency::FromRaw(static_cast<int64_t>(raw));
    return true;
}

Currency TekstNaCurrency(const QString& p_Tekst, const TFormatSettings* p_FS)
{
    Currency c;
    if (!SprobujTekstNaCurrency(p_Tekst, c, p_FS))
        throw EConvertError(QStringLiteral("'%1' nie jest poprawną liczbą Currency").arg(p_Tekst));
    return c;
}

bool SprobujTekstNaDate(const QString& p_Tekst, TDateTime& p_Data, const TFormatSettings* p_FS)
{
    const TFormatSettings& fs = Ustawienia(p_FS);
    // The attempts run from strict to loose: the text as the settings want it, then with its
    // separators replaced, then some fixed shapes, and last a day, English month name and year.
    // The first that gives a real date wins, so a text the settings can read is never
    // reinterpreted.
    if (TryStrToDate(p_Tekst, p_Data, fs)) return true;
    const QChar sep = fs.DateSeparator;
    QString s = p_Tekst;
    bool zmieniono = false;
    for (QChar& c : s) {
        // With "-" as the separator, "2024/03/15" becomes "2024-03-15". The later attempts also
        // work on this changed text, so they need to look for one separator only. A text with
        // nothing to replace is not tried a second time.
        if ((c == QLatin1Char('-') || c == QLatin1Char('.') || c == QLatin1Char('/')) && c != sep) {
            c = sep;
            zmieniono = true;
        }
    }
    if (zmieniono && TryStrToDate(s, p_Data, fs)) return true;

    int y = 0, m = 0, d = 0;
    bool czytano = false;
    // The shapes "20240315", "2024-03-15" and "15-03-2024" are accepted only when the caller gave
    // no settings; explicit settings fix the order of the parts. The length is tested before any
    // character is addressed.
    if (!p_FS) {
        if (s.size() == 8) {
            czytano = CzytajCyfry(s, 0, 4, y) && CzytajCyfry(s, 4, 2, m) && CzytajCyfry(s, 6, 2, d);
        } else if (s.size() == 10 && s[4] == sep) {
            czytano = s[7] == sep && CzytajCyfry(s, 0, 4, y) && CzytajCyfry(s, 5, 2, m) && CzytajCyfry(s, 8, 2, d);
        } else if (s.size() == 10 && s[2] == sep && s[5] == sep) {
            czytano = CzytajCyfry(s, 0, 2, d) && CzytajCyfry(s, 3, 2, m) && CzytajCyfry(s, 6, 4, y);
        }
        // Digits in the right places are not enough: TryEncodeDate refuses a day such as 31
        // February, and the search goes on.
        if (czytano && TryEncodeDate(y, m, d, p_Data)) return true;
    }
    // Reads "15-MAR-2024": the day at 0, the month name at 3 and the year at 7. This shape is
    // tried with explicit settings too, as a month given by name leaves no doubt about the order.
    // Whatever follows the year is ignored.
    if (s.size() > 10 && s[2] == sep && s[6] == sep && CzytajCyfry(s, 0, 2, d) && CzytajCyfry(s, 7, 4, y)) {
        static const char* const miesiace[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                               "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
        const QString skrot = s.mid(3, 3);
        for (int k = 0; k < 12; ++k) {
            if (skrot.compare(QLatin1String(miesiace[k]), Qt::CaseInsensitive) != 0) continue;
            // Four digits have been read, so this concerns years written with leading zeros:
            // "0024" becomes 2024.
            if (y < 100) y += 2000;
            if (TryEncodeDate(y, k + 1, d, p_Data)) return true;
            break;
        }
    }
    // A failed parse leaves zero in p_Data, not its former value or the remains of an attempt.
    p_Data = 0;
    return false;
}

TDateTime TekstNaDate(const QString& p_Tekst, const TFormatSettings* p_FS)
{
    TDateTime d = 0;
    if (!SprobujTekstNaDate(p_Tekst, d, p_FS))
        throw EConvertError(QStringLiteral("'%1' nie jest poprawną datą").arg(p_Tekst));
    return d;
}

TDateTime TekstNaCzas(const QString& p_Tekst, const TFormatSettings* p_FS)
{
    // This is the platform's plain time parser; fractions and zone marks are handled by
    // CzasZUlamkiem, which only SprobujTekstNaDateCzas uses.
    return StrToTime(p_Tekst, Ustawienia(p_FS));
}

TDateTime TekstNaDateCzas(const QString& p_Tekst, const TFormatSettings* p_FS)
{
    return StrToDateTime(p_Tekst, Ustawienia(p_FS));
}

bool SprobujTekstNaDateCzas(const QString& p_Tekst, TDateTime& p_Wartosc, bool& p_UTC, const TFormatSettings* p_FS,
                            bool p_Ponow)
{
    // Cleared first because the code below only ever sets it, and a text without a time part
    // returns early.
    p_UTC = false;
    // With p_Ponow a date the given settings refuse is tried again without them, which lets in the
    // fixed shapes. If no settings were given, the second try would repeat the first, so it is
    // left out.
    auto data = [&](const QString& s, TDateTime& out) {
        if (SprobujTekstNaDate(s, out, p_FS)) return true;
        return p_Ponow && p_FS && SprobujTekstNaDate(s, out, nullptr);
    };
    qsizetype sep = p_Tekst.indexOf(QLatin1Char('T'));
    if (sep < 0) sep = p_Tekst.indexOf(QLatin1Char(' '));
    if (sep < 0) return data(p_Tekst, p_Wartosc);
    const bool ostatni = sep == p_Tekst.size() - 1;
    // Something other than a digit after the separator is not a time, so only the date in front is
    // read and the rest is ignored. The test of ostatni keeps the index within the text.
    if (!ostatni && !p_Tekst[sep + 1].isDigit()) return data(p_Tekst.left(sep), p_Wartosc);
    TDateTime dzien = 0, czas = 0;
    if (!data(p_Tekst.left(sep), dzien)) return false;
    const QString czesc = p_Tekst.mid(sep + 1);
    // A separator with nothing after it is refused: "2024-03-15T" is neither a plain date nor a
    // date with a time. "2024-03-15T10:20:30.25Z" passes "10:20:30.25Z" on and comes back with
    // p_UTC true.
    if (czesc.isEmpty() || !CzasZUlamkiem(czesc, Ustawienia(p_FS), czas, p_UTC)) return false;
    // A plain sum would be wrong for days before the platform's day zero, where the time counts
    // away from zero: day -2 at six in the morning is -2.25, not -1.75.
    p_Wartosc = ComposeDateTime(dzien, czas);
    return true;
}

// Passing the kernel's settings explicitly is not the same as passing none: it shuts out the fixed
// date shapes, and with the last argument false they are not retried either.
bool SprobujTekstNaDateCzasWgKernela(const QString& p_Tekst, TDateTime& p_Wartosc)
{
    bool utc = false;
    return SprobujTekstNaDateCzas(p_Tekst, p_Wartosc, utc, &FormatKernela(), false);
}

// ---------------------------------------------------------------- conversions

QString VariantNaTekst(const Variant& p_Wartosc)
{
    // Floats, currencies and dates are written with the kernel's settings, the same ones the
    // parsers default to, so the text does not depend on the current settings.
    const Variant& v = p_Wartosc.Deref();
    switch (v.VarType()) {
    case varSingle:
    case varDouble: return DoubleWgKernela(v.AsDouble());
    case varCurrency: return DoubleWgKernela(v.AsCurrency().ToDouble());
    case varDate: return DateCzasWgKernela(v.AsDate());
    default: return VarToStr(v);
    }
}

bool TekstNaVariant(Variant& p_Wartosc, const QString& p_Tekst, TVarType p_Typ)
{
    // Cleared before parsing, so a text that fails to convert leaves the Variant empty and not
    // with its old value.
    p_Wartosc.Clear();
    auto calkowita = [&p_Tekst](int64_t lo, int64_t hi) {
        // The text is read at full width and then held against the limits of the target type, so
        // that the cast cannot wrap: "300" for varByte is over 255 and goes to BladZakresu instead
        // of becoming 44.
        const int64_t v = StrToInt64(p_Tekst);
        if (v < lo || v > hi) qv::BladZakresu();
        return v;
    };
    switch (p_Typ) {
    case varEmpty: break;
    case varNull: p_Wartosc = Variant::Null(); break;
    case varSmallint: p_Wartosc = Variant(static_cast<int16_t>(calkowita(INT16_MIN, INT16_MAX))); break;
    case varInteger: p_Wartosc = Variant(static_cast<int32_t>(calkowita(INT32_MIN, INT32_MAX))); break;
    case varShortInt: p_Wartosc = Variant(static_cast<int8_t>(calkowita(INT8_MIN, INT8_MAX))); break;
    case varByte: p_Wartosc = Variant(static_cast<uint8_t>(calkowita(0, UINT8_MAX))); break;
    case varWord: p_Wartosc = Variant(static_cast<uint16_t>(calkowita(0, UINT16_MAX))); break;
    case varLongWord: {
        const uint64_t u = StrToUInt64(p_Tekst);
        if (u > UINT32_MAX) qv::BladZakresu();
        p_Wartosc = Variant(static_cast<uint32_t>(u));
        break;
    }
    case varInt64: p_Wartosc = Variant(StrToInt64(p_Tekst)); break;
    case varUInt64: p_Wartosc = Variant(static_cast<unsigned long long>(StrToUInt64(p_Tekst))); break;
    case varSingle: p_Wartosc = Variant(TekstNaSingle(p_Tekst)); break;
    case varDouble: p_Wartosc = Variant(TekstNaDouble(p_Tekst)); break;
    case varCurrency: p_Wartosc = Variant(TekstNaCurrency(p_Tekst)); break;
    case varDate: p_Wartosc = Variant::FromDate(TekstNaDateCzas(p_Tekst)); break;
    case varOleStr: p_Wartosc = Variant::FromOleStr(p_Tekst); break;
    case varBoolean: p_Wartosc = Variant(KonwertujTekstNaBoolean(p_Tekst)); break;
    case varString: p_Wartosc = Variant::FromAnsi(KonwertujNaPolskiAnsi(p_Tekst)); break;
    case varUString: p_Wartosc = Variant(p_Tekst); break;
    // False means that the type is not supported; a text that does not fit a supported type ends
    // in an exception instead. varEmpty succeeds with the cleared Variant.
    default: return false;
    }
    return true;
}

QString ZamienVarRecNaTekst(const TVarRec& p_Element)
{
    // Numbers with a fraction are written with the current settings, not the kernel's, and a
    // Boolean gives the English word, not the letter used by BooleanWgMaski.
    switch (p_Element.Kind()) {
    case vtInteger:
    case vtInt64: return QString::number(p_Element.AsInt64());
    case vtBoolean: return p_Element.AsBoolean() ? QStringLiteral("True") : QStringLiteral("False");
    case vtChar:
    case vtString:
    case vtPChar:
    case vtAnsiString: return KonwertujPolskiAnsiNaUnicode(p_Element.Bytes());
    case vtExtended: return ExtendedNaTekst(p_Element.AsExtended(), DefaultFormatSettings());
    case vtPointer:
        return p_Element.AsPointer() ? IntToHex(reinterpret_cast<uintptr_t>(p_Element.AsPointer()), 8)
                                     : QStringLiteral("nil");
    case vtObject: {
        const TObject* obj = p_Element.AsObject();
        if (!obj) return QStringLiteral("nil");
        // A field is shown by its value and any other object by its class name in parentheses, so
        // the test for TPole has to come first.
        if (const auto* pole = dynamic_cast<const TPole*>(obj)) return pole->GetJakoString();
        return QLatin1Char('(') + obj->ClassName() + QLatin1Char(')');
    }
    case vtClass:
        // The pointer is cast without a check, so a vtClass element must carry a TKlasaPola.
        return p_Element.AsPointer() ? static_cast<const TKlasaPola*>(p_Element.AsPointer())->ClassName()
                                     : QStringLiteral("nil");
    case vtWideChar:
    case vtPWideChar:
    case vtWideString:
    case vtUnicodeString: return p_Element.Utf16();
    case vtCurrency: return CurrencyNaTekst(p_Element.AsCurrency(), DefaultFormatSettings());
    case vtVariant: return VarToStr(p_Element.AsVariant());
    case vtInterface: return QStringLiteral("?");
    default: BlednyTypParametru(p_Element);
    }
}

Variant ZamienVarRecNaVariant(const TVarRec& p_Element)
{
    // Unlike the conversion to text, this refuses objects, classes, pointers and interfaces with
    // an exception.
    switch (p_Element.Kind()) {
    case vtInteger: return Variant(p_Element.AsInteger());
    case vtBoolean: return Variant(p_Element.AsBoolean());
    case vtCurrency: return Variant(p_Element.AsCurrency());
    case vtVariant: return p_Element.AsVariant();
    case vtInt64: return Variant(p_Element.AsInt64());
    // A Variant has no type for the extended format, so the value is rounded to a double.
    case vtExtended: return Variant(static_cast<double>(p_Element.AsExtended()));
    case vtChar:
    case vtString:
    case vtAnsiString: return Variant::FromAnsi(p_Element.Bytes());
    case vtPChar: return Variant(KonwertujPolskiAnsiNaUnicode(p_Element.Bytes()));
    case vtWideChar:
    case vtPWideChar:
    case vtUnicodeString: return Variant(p_Element.Utf16());
    case vtWideString: return Variant::FromOleStr(p_Element.Utf16());
    default: BlednyTypParametru(p_Element);
    }
}

void ZwolnijKopieVarRec(TVarRec& p_Element) { p_Element = TVarRec(); }

// Afterwards the array has no elements, so its former indexes must not be used.
void ZwolnijTabliceVarRec(TArrayOfConst& p_Tablica)
{
    for (TVarRec& e : p_Tablica) ZwolnijKopieVarRec(e);
    p_Tablica.clear();
}

// ---------------------------------------------------------------- trimming

QString TrymujIPrzytnijTekst(const QString& p_Tekst, int p_MaxDlug)
{
    // Leading blanks go first, so they do not use up the length limit. The end is trimmed after
    // the cut, because cutting can leave a blank at the end: "  ab cd" with a limit of 3 is cut to
    // "ab " and returned as "ab".
    qsizetype start = 0;
    while (start < p_Tekst.size() && p_Tekst[start].unicode() <= 32) ++start;
    qsizetype end = p_Tekst.size();
    // Zero or a negative limit means no limit. The length is counted in UTF-16 units from the
    // first kept character.
    if (p_MaxDlug > 0) end = std::min(end, start + p_MaxDlug);
    while (end > start && p_Tekst[end - 1].unicode() <= 32) --end;
    return p_Tekst.mid(start, end - start);
}

QString TrymujIPrzytnijTekstWide(const QString& p_Tekst, int p_MaxDlug)
{
    return TrymujIPrzytnijTekst(p_Tekst, p_MaxDlug);
}
