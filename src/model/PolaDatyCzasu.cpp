/*
 * Converts date and time values between a day-count number, Variants and text. The base class does
 * the formatting by mask, copying and comparing on the shared Wartosc, while each derived class
 * supplies its plain text form and its own parsing. Date and time fields cut the part they don't
 * keep as they parse or convert, so the base can use Wartosc as it stands. Text set through
 * SetJakoString goes to StrToDateTime, whereas WczytajZTekstu takes optional settings and accepts
 * more layouts.
 */
#include "PolaDatyCzasu.h"

#include "WartosciWgMaski.h"

QV_DEFINICJA_KLASY(TPoleDateTimeBazowe, "TypyPolBazowe");
QV_DEFINICJA_KLASY(TPoleDate, "TypyPolBazowe");
QV_DEFINICJA_KLASY(TPoleTime, "TypyPolBazowe");
QV_DEFINICJA_KLASY(TPoleDateTime, "TypyPolBazowe");

namespace {

// The first "T", else the first blank; -1 when neither.
qsizetype Separator(const QString& p_Tekst)
{
    const qsizetype t = p_Tekst.indexOf(QLatin1Char('T'));
    return t >= 0 ? t : p_Tekst.indexOf(QLatin1Char(' '));
}

// The time-zone suffix: from the first "+", else from the first "-".
QString BezStrefy(const QString& p_Tekst)
{
    // Pass only the time part: in a full date the first "-" would cut after the year.
    // "10:20-05:00" gives "10:20".
    qsizetype i = p_Tekst.indexOf(QLatin1Char('+'));
    if (i < 0) i = p_Tekst.indexOf(QLatin1Char('-'));
    return i < 0 ? p_Tekst : p_Tekst.left(i);
}

}  // namespace

// ---------------------------------------------------------------- common base

Variant TPoleDateTimeBazowe::GetJakoVariant() const { return Variant::FromDate(Wartosc); }
QString TPoleDateTimeBazowe::GetJakoString() const { return TekstWgUstawien(DefaultFormatSettings()); }

QString TPoleDateTimeBazowe::WartWgMaski(const QString& p_Maska, const TFormatSettings* p_FS) const
{
    if (!p_Maska.isEmpty()) return FormatDateTime(p_Maska, Wartosc, p_FS ? *p_FS : DefaultFormatSettings());
    // A mask wins over everything; without one the given settings are used, then the defaults.
    return p_FS ? TekstWgUstawien(*p_FS) : GetJakoString();
}

void TPoleDateTimeBazowe::KopiujDane(const TPole* Pole, TKopierDanych* Kopier)
{
    TPole::KopiujDane(Pole, Kopier);
    Wartosc = ZrodloKopii<TPoleDateTimeBazowe>(Pole, this).Wartosc;
}

int16_t TPoleDateTimeBazowe::Porownaj(const TPole* p_Pole, TPorownywaczDanych* p_Porownywacz) const
{
    TPole::Porownaj(p_Pole, p_Porownywacz);
    // The cast is unchecked, so p_Pole must be a date or time field. Only the two values decide
    // the result.
    return PorownajWartosci(Wartosc, static_cast<const TPoleDateTimeBazowe*>(p_Pole)->Wartosc);
}

// ---------------------------------------------------------------- TPoleDate

void TPoleDate::SetJakoVariant(const Variant& p_Wartosc) { Wartosc = DateOf(p_Wartosc.AsDate()); }
QString TPoleDate::TekstWgUstawien(const TFormatSettings& p_FS) const { return DateToStr(Wartosc, p_FS); }
void TPoleDate::SetJakoString(const QString& p_Wartosc) { Wartosc = DateOf(StrToDateTime(p_Wartosc)); }

void TPoleDate::WczytajZTekstu(const QString& p_Tekst, const TFormatSettings* p_FS)
{
    const qsizetype sep = Separator(p_Tekst);
    // The separator counts only at the end or before a digit. "2024-05-01T10:15" is cut to
    // "2024-05-01", but "1 May 2024" is left whole for the attempts below. Testing for the end
    // first keeps the index in range.
    if (sep >= 0 && (sep == p_Tekst.size() - 1 || p_Tekst[sep + 1].isDigit())) {
        Wartosc = TekstNaDate(p_Tekst.left(sep), p_FS);
        return;
    }
    TDateTime d = 0;
    if (SprobujTekstNaDate(p_Tekst, d, p_FS)) {
        Wartosc = d;
        return;
    }
    // Last attempt: the text is read as a full date and time, then the time is dropped.
    Wartosc = DateOf(TekstNaDateCzas(p_Tekst, p_FS));
}

// ---------------------------------------------------------------- TPoleTime

void TPoleTime::SetJakoVariant(const Variant& p_Wartosc) { Wartosc = TimeOf(p_Wartosc.AsDate()); }
QString TPoleTime::TekstWgUstawien(const TFormatSettings& p_FS) const { return TimeToStr(Wartosc, p_FS); }
// Keeps the fraction of the day: 45000.25 becomes 0.25.
void TPoleTime::SetJakoString(const QString& p_Wartosc) { Wartosc = TimeOf(StrToDateTime(p_Wartosc)); }

void TPoleTime::WczytajZTekstu(const QString& p_Tekst, const TFormatSettings* p_FS)
{
    const qsizetype sep = Separator(p_Tekst);
    const QString czas = sep >= 0 ? p_Tekst.mid(sep + 1) : p_Tekst;
    const qsizetype dot = czas.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        const TDateTime t = TekstNaCzas(czas.left(dot), p_FS);
        // For "10:20:30.5+02:00" the time parser gets "10:20:30" and this line gets ".5+02:00",
        // which becomes "0.5". Half a second is then added as 0.5/86400 of a day. The zone is cut
        // off, not applied.
        const long double sekundy = TekstNaExtended(QLatin1Char('0') + BezStrefy(czas.mid(dot)));
        Wartosc = t + static_cast<double>(sekundy / SecsPerDay);
        return;
    }
    try {
        Wartosc = TekstNaCzas(BezStrefy(czas), p_FS);
    } catch (const EConvertError&) {
        // The fallback takes the whole text, not just the part after the separator, because the
        // split may have been wrong.
        Wartosc = TimeOf(TekstNaDateCzas(p_Tekst, p_FS));
    }
}

// ---------------------------------------------------------------- TPoleDateTime

void TPoleDateTime::SetJakoVariant(const Variant& p_Wartosc)
{
    const Variant& v = p_Wartosc.Deref();
    if (!CzyVariantTekstowy(v)) {
        Wartosc = v.AsDate();
        return;
    }
    double dni = 0;
    // The number is tried before any date layout: "45000.5" is noon of day 45000, and "2024" is
    // day 2024, not a year.
    if (SprobujTekstNaDouble(v.AsString(), dni))
        Wartosc = dni;
    else
        WczytajZTekstu(v.AsString(), nullptr);
}

QString TPoleDateTime::TekstWgUstawien(const TFormatSettings& p_FS) const
{
    // 45000 gives the date, 45000.5 both parts and 0.5 the time alone. Zero is a whole day, so it
    // gives a date, not midnight.
    if (Wartosc == DateOf(Wartosc)) return DateToStr(Wartosc, p_FS);
    if (Wartosc >= 1) return DateTimeToStr(Wartosc, p_FS);
    return TimeToStr(Wartosc, p_FS);
}

void TPoleDateTime::SetJakoString(const QString& p_Wartosc) { Wartosc = StrToDateTime(p_Wartosc); }

void TPoleDateTime::WczytajZTekstu(const QString& p_Tekst, const TFormatSettings* p_FS)
{
    TDateTime v = 0;
    bool utc = false;
    // Parsing goes into a local, so a text that fails leaves Wartosc as it was.
    if (!SprobujTekstNaDateCzas(p_Tekst, v, utc, p_FS, true))
        throw EConvertError(QStringLiteral("'%1' nie jest poprawną datą i czasem").arg(p_Tekst));
    Wartosc = v;
}
