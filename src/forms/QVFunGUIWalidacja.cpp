/*
 * Checks a text against a data type and filters single typed characters for the same types.
 * SprawdzTekstWgTypu cleans the text, applies requiredness and a validator, and returns the new
 * text with a verdict, colour and cursor position, while FiltrujZnakWgTypu judges one key from a
 * snapshot of the edit. Both work on plain values; the two functions at the end read a TEdit, call
 * them and write the outcome back. Text that arrives without passing the key filter, such as a
 * paste, is cleaned by the whole-text check.
 */
#include "QVFunGUIWalidacja.h"

#include "QVFunBazowe.h"
#include "QVFunIO.h"
#include "QVFunUzytkoweTekst.h"
#include "QVFunUzytkoweWalidatory.h"
#include "StdCtrls.h"
#include "SysUtils.h"

#include <QSignalBlocker>
#include <algorithm>
#include <functional>

namespace {

const QString Polskie = QStringLiteral("ąćęłńóśźżĄĆĘŁŃÓŚŹŻ");
const QString ZnakiEmail = QStringLiteral(".@_-,;!#$%&'*+/=?^`{|}~");
const QString ZnakiNazwy = QStringLiteral("!#$&()*+,-./:;<=>?@[\\]^_`{|}~");

bool Cyfra(QChar c) { return c >= u'0' && c <= u'9'; }
bool Wielka(QChar c) { return c >= u'A' && c <= u'Z'; }
bool Mala(QChar c) { return c >= u'a' && c <= u'z'; }
bool Litera(QChar c) { return Wielka(c) || Mala(c); }
// The control characters that key filters let through.
bool Sterujacy(QChar c)
{
    switch (c.unicode()) {
    case 3:
    case 8:
    case 13:
    case 22:
    case 24:
    case 26: return true;
    default: return false;
    }
}

// ---- cleaning

enum Klasy : unsigned { kCyfry = 1, kWielkie = 2, kLitery = 4 | kWielkie, kPolskie = 8 };

QString Zostaw(const QString& t, unsigned klasy, const QString& inne = QString())
{
    QString out;
    out.reserve(t.size());
    for (QChar c : t) {
        // kLitery contains the kWielkie bit, so small letters need the whole mask to match. With
        // kCyfry | kWielkie (3), 3 & 6 gives 2, not 6, and small letters are dropped while
        // capitals stay.
        const bool ok = ((klasy & kCyfry) && Cyfra(c)) || ((klasy & kWielkie) && Wielka(c)) ||
                        ((klasy & kLitery) == kLitery && Mala(c)) || ((klasy & kPolskie) && Polskie.contains(c)) ||
                        inne.contains(c);
        if (ok) out += c;
    }
    return out;
}

// Upper-cased before the cleaning, so that a pasted small letter is kept as
// a capital where only capitals are.
QString ZostawDuze(const QString& t, unsigned klasy, const QString& inne = QString())
{
    // No small ASCII letter is left after toUpper, so kWielkie and kLitery give the same result
    // when passed here.
    return Zostaw(t.toUpper(), klasy, inne);
}

// The dictionary text: "-", the extra characters, digits and letters as
// allowed.
QString CzyscSlownik(const QString& t, const TOpcjeTypuDanych& o)
{
    unsigned klasy = 0;
    if (o.Cyfry) klasy |= kCyfry;
    if (o.Znaki) klasy |= kLitery | (o.PolskieTez ? kPolskie : 0u);
    // Cleaning comes before the upper-casing, so the extra characters are matched in the case in
    // which they were typed.
    const QString s = Zostaw(t, klasy, u"-"_qs + o.ZnakiDodatkowe);
    return o.TylkoDuze ? s.toUpper() : s;
}

// Steps 2 to 4 of every check: required and blank, empty, the validator.
TWynikSprawdzenia Ocen(const QString& tekst, bool wymagane, TColor kolor, const std::function<bool(const QString&)>& ok)
{
    TWynikSprawdzenia w;
    w.Tekst = tekst;
    // Returns with the verdict and colour at the defaults of TWynikSprawdzenia; the validator is
    // not asked. The test sees the cleaned text, so a required digits-only field holding "abc"
    // ends here as blank.
    if (wymagane && CzyPustyTekst(tekst)) return w;
    // An empty text that is not required is valid without reaching the validator, and a missing
    // validator accepts everything.
    w.Poprawny = tekst.isEmpty() || !ok || ok(tekst);
    w.Kolor = w.Poprawny ? kolor : clRed;
    return w;
}

bool OglLubPwd(const QString& t) { return CzyNumerOGL(t) || CzyNumerPWD(t); }

bool EoriBezMalych(const QString& t)
{
    // These two prefixes keep their small letters; both the check and the key filter ask here, so
    // they agree on when to upper-case.
    const QString prefiks = t.left(2).toUpper();
    return prefiks == u"JP" || prefiks == u"US";
}

}  // namespace

// ---- dates

bool CzyPoprawnaDataWTekscie(TRodzajDaty p_Rodzaj, const QString& p_Tekst, bool p_Wymagane, bool p_PustaMaska)
{
    // Blank text is settled before any parsing: it is valid exactly when the field is not
    // required.
    if (CzyPustyTekst(p_Tekst)) return !p_Wymagane;
    TDateTime d;
    switch (p_Rodzaj) {
    case TRodzajDaty::Data:
        if (p_PustaMaska && p_Tekst == u"____-__-__") return true;
        // Delphi dates count days from 1899-12-30 as day 0, so that day and earlier ones are
        // refused even though they parse.
        return TryStrToDate(p_Tekst, d) && d >= 1;
    case TRodzajDaty::Godzina:
        if (p_PustaMaska && p_Tekst == u"__:__:__") return true;
        return TryStrToTime(p_Tekst, d);
    case TRodzajDaty::DataCzas:
        if (p_PustaMaska && p_Tekst == u"____-__-__ __:__:__") return true;
        // Characters 0 to 9 are the date and 11 to 18 the time, as in "2024-05-17 12:30:00". The d
        // >= 1 test must stand between the two calls, because the second overwrites d with a time,
        // which is a fraction of a day.
        return TryStrToDate(p_Tekst.left(10), d) && d >= 1 && TryStrToTime(p_Tekst.mid(11, 8), d);
    }
    return false;
}

QChar FiltrujZnakDatyWgRodzaju(TRodzajDaty p_Rodzaj, QChar p_Znak)
{
    const TFormatSettings& fs = DefaultFormatSettings();
    const char16_t c = p_Znak.unicode();
    // Digits and these control codes pass for every kind of date; separators depend on the kind.
    if (Cyfra(p_Znak) || c == 3 || c == 8 || c == 13 || c == 22) return p_Znak;
    switch (p_Rodzaj) {
    case TRodzajDaty::Data:
        if (p_Znak == fs.DateSeparator || c == 24) return p_Znak;
        break;
    case TRodzajDaty::Godzina:
        if (p_Znak == fs.TimeSeparator) return p_Znak;
        break;
    case TRodzajDaty::DataCzas:
        if (p_Znak == u' ' || p_Znak == fs.DateSeparator || p_Znak == fs.TimeSeparator || c == 24) return p_Znak;
        break;
    }
    // A null character tells the caller to drop the key.
    return QChar();
}

// ---- checks

TWynikSprawdzenia SprawdzTekstWgTypu(TTypDanych p_Typ, const QString& p_Tekst, const TOpcjeTypuDanych& p_Opcje,
                                     TColor p_Kolor, bool p_Wymagane, int p_Kursor)
{
    const TOpcjeTypuDanych& o = p_Opcje;
    const bool wym = p_Wymagane;
    const TColor kolor = p_Kolor;
    // Dates skip Ocen: the text is kept as typed, with no cleaning, and the date test itself takes
    // care of requiredness.
    auto data = [&](TRodzajDaty rodzaj) {
        TWynikSprawdzenia w;
        w.Tekst = p_Tekst;
        w.Poprawny = CzyPoprawnaDataWTekscie(rodzaj, p_Tekst, wym);
        // blank text keeps the colour as given; a read date without one is blue
        w.Kolor = !w.Poprawny ? clRed : kolor == clDefault && !CzyPustyTekst(p_Tekst) ? clBlue : kolor;
        return w;
    };
    TWynikSprawdzenia w;
    // Every case has to fill w. A type added without a case would return the default result, and
    // SprawdzEditWgTypu would write that result's text into the edit.
    switch (p_Typ) {
    case tdBrak:
    case tdKodKraju:
    // Only tdBrak honours requiredness here; for the other two a blank text is accepted, and any
    // content passes because there is no validator.
    case tdLink: w = Ocen(p_Tekst, wym && p_Typ == tdBrak, kolor, nullptr); break;
    case tdFloat: {
        // The number is normalised first, so the edit receives the normalised form and DobryFloat
        // judges that same form.
        w = Ocen(NormalizujTekstLiczby(p_Tekst), wym, kolor,
                 [&](const QString& t) { return DobryFloat(t, o.MaxLiczbaCyfr, o.Precyzja, o.UjemneTez, !o.ExtEdit); });
        break;
    }
    case tdInt:
    case tdNumerBDO:
        w = Ocen(p_Tekst, wym, kolor, [&](const QString& t) {
            int32_t v;
            // The text is not cleaned, so a stray letter makes it invalid instead of vanishing. A
            // value beyond 32 bits fails too: 2147483648 is refused here but fits the tdInt64
            // case.
            return TryStrToInt(t, v) && (v >= 0 || o.UjemneTez);
        });
        break;
    case tdInt64:
        w = Ocen(p_Tekst, wym, kolor, [&](const QString& t) {
            int64_t v;
            return TryStrToInt64(t, v) && (v >= 0 || o.UjemneTez);
        });
        break;
    case tdMRN:
        w = Ocen(ZostawDuze(p_Tekst, kCyfry | kLitery), wym, kolor,
                 [&](const QString& t) { return CzyPoprawnyMRN(t, o.MaxLength == 35); });
        break;
    case tdMRNlubAwaryjny:
        w = Ocen(ZostawDuze(p_Tekst, kCyfry | kLitery, u"/"_qs), wym, kolor,
                 [&](const QString& t) { return CzyMRNLubAwaryjny(t, o.MaxLength == 35); });
        break;
    // Dashes survive the cleaning and reach the validator: "PL 12-34" becomes "12-34" here and
    // "1234" in the variant without dashes.
    case tdNIP: w = Ocen(Zostaw(p_Tekst, kCyfry, u"-"_qs), wym, kolor, CzyPoprawnyNIP); break;
    case tdNIPBezKresek: w = Ocen(Zostaw(p_Tekst, kCyfry), wym, kolor, CzyPoprawnyNIP); break;
    case tdTIN: w = Ocen(ZostawDuze(p_Tekst, kCyfry | kLitery, u"+* "_qs), wym, kolor, CzyPoprawnyTIN); break;
    case tdREGON: w = Ocen(Zostaw(p_Tekst, kCyfry), wym, kolor, CzyPoprawnyREGON); break;
    case tdPESEL: w = Ocen(Zostaw(p_Tekst, kCyfry), wym, kolor, CzyPoprawnyPESEL); break;
    case tdEAN: w = Ocen(Zostaw(p_Tekst, kCyfry), wym, kolor, CzyPoprawnyEAN); break;
    case tdNrAkcyz: w = Ocen(ZostawDuze(p_Tekst, kCyfry | kLitery), wym, kolor, CzyNumerAkcyzowy); break;
    case tdUC: w = Ocen(ZostawDuze(p_Tekst, kCyfry | kLitery), wym, kolor, CzyKodUrzeduCelnego); break;
    case tdEmail: w = Ocen(Zostaw(p_Tekst, kCyfry | kLitery, ZnakiEmail), wym, kolor, CzyPoprawneAdresyEmail); break;
    case tdData: w = data(TRodzajDaty::Data); break;
    case tdGodzina: w = data(TRodzajDaty::Godzina); break;
    case tdDataCzas: w = data(TRodzajDaty::DataCzas); break;
    case tdSlownik:
    case tdUNLOCODE: w = Ocen(CzyscSlownik(p_Tekst, o), wym, kolor, nullptr); break;
    case tdEORI: {
        // The prefix is upper-cased first: it decides whether the rest is.
        const QString t = p_Tekst.left(2).toUpper() + p_Tekst.mid(2);
        // "jpAb 12" becomes "JPAb 12", while "plAb 12" becomes "PLAB 12".
        const QString s = EoriBezMalych(t) ? Zostaw(t, kCyfry | kLitery, u"-/ "_qs)
                                           : ZostawDuze(t, kCyfry | kLitery, u"-/ "_qs);
        // The result is negated: true from SprawdzEORI counts as invalid.
        w = Ocen(s, wym, kolor, [](const QString& x) { return !SprawdzEORI(x, false); });
        break;
    }
    case tdKatalog: w = Ocen(p_Tekst, wym, kolor, CzyPoprawnaSciezka); break;
    // Letters alone are kept, as capitals, and nothing checks the code itself: "eur1" becomes
    // "EUR" and is valid.
    case tdWaluta: w = Ocen(ZostawDuze(p_Tekst, kWielkie), wym, kolor, nullptr); break;
    case tdNrKonta: w = Ocen(p_Tekst, wym, kolor, CzyPoprawnyNumerKonta); break;
    case tdOGL: w = Ocen(ZostawDuze(p_Tekst, kCyfry | kLitery, u"/"_qs), wym, kolor, CzyNumerOGL); break;
    case tdPWD: w = Ocen(ZostawDuze(p_Tekst, kCyfry | kLitery, u"/"_qs), wym, kolor, CzyNumerPWD); break;
    case tdOglPwd: w = Ocen(ZostawDuze(p_Tekst, kCyfry | kLitery, u"/"_qs), wym, kolor, OglLubPwd); break;
    case tdOglPwdMrn: {
        // The branch is chosen from the first three characters of the text before cleaning, in
        // either letter case. "ogl/1" keeps its slash and becomes "OGL/1"; "ab/1" is taken as an
        // MRN and becomes "AB1".
        const QString prefiks = p_Tekst.left(3).toUpper();
        if (prefiks == u"OGL" || prefiks == u"PWD")
            w = Ocen(ZostawDuze(p_Tekst, kCyfry | kLitery, u"/"_qs), wym, kolor, OglLubPwd);
        else
            w = Ocen(ZostawDuze(p_Tekst, kCyfry | kLitery), wym, kolor,
                     [](const QString& t) { return CzyPoprawnyMRN(t, false); });
        break;
    }
    case tdGRN: w = Ocen(ZostawDuze(p_Tekst, kCyfry | kLitery), wym, kolor, CzyPoprawnyGRN); break;
    case tdWIT:
        w = Ocen(ZostawDuze(p_Tekst, kCyfry | kWielkie), wym, kolor,
                 [&](const QString& t) { return CzyNumerWIT(t, o.DataWaznosci); });
        break;
    case tdWIP:
        w = Ocen(ZostawDuze(p_Tekst, kCyfry | kWielkie), wym, kolor,
                 [&](const QString& t) { return CzyNumerWIP(t, o.DataWaznosci); });
        break;
    case tdSENT: w = Ocen(ZostawDuze(p_Tekst, kCyfry | kLitery, u"-"_qs), wym, kolor, CzyNumerSENT); break;
    case tdSENTZb: w = Ocen(ZostawDuze(p_Tekst, kCyfry | kLitery, u"-"_qs), wym, kolor, CzyNumerSENTZb); break;
    case tdSENTKeyGeneric: w = Ocen(ZostawDuze(p_Tekst, kCyfry | kLitery, u"-"_qs), wym, kolor, CzyKluczSENT); break;
    case tdSENTKeySender:
        w = Ocen(ZostawDuze(p_Tekst, kCyfry | kLitery, u"-"_qs), wym, kolor, CzyKluczSENTNadawcy);
        break;
    case tdSENTKeyCarrier:
        w = Ocen(ZostawDuze(p_Tekst, kCyfry | kLitery, u"-"_qs), wym, kolor, CzyKluczSENTPrzewoznika);
        break;
    case tdSENTKeyRecipient:
        w = Ocen(ZostawDuze(p_Tekst, kCyfry | kLitery, u"-"_qs), wym, kolor, CzyKluczSENTOdbiorcy);
        break;
    case tdZSLServiceNumber:
        // Requiredness is fixed at false for this type and the two locator types below, so an
        // empty text is valid whatever p_Wymagane says.
        w = Ocen(ZostawDuze(p_Tekst, kCyfry | kLitery, u"-"_qs), false, kolor, CzyNumerUslugiZSL);
        break;
    case tdSENTLocatorNumber:
        w = Ocen(ZostawDuze(p_Tekst, kCyfry | kLitery, u"-"_qs), false, kolor, CzyNumerLokalizatoraSENT);
        break;
    case tdSENTMobileLocatorNumber:
        w = Ocen(ZostawDuze(p_Tekst, kCyfry | kLitery, u"-"_qs), false, kolor, CzyNumerLokalizatoraMobilnegoSENT);
        break;
    case tdFirma:
        w = Ocen(ZostawDuze(p_Tekst, kCyfry | kLitery | kPolskie, u" "_qs + ZnakiNazwy), wym, kolor,
                 [&](const QString& t) {
                     QString komunikat;
                     // Only the verdict is used; the message that the routine fills in is
                     // discarded.
                     return SprawdzTekstNazwy(t, o.MaxDlugoscNazwy, komunikat);
                 });
        break;
    case tdPIN:
        w = Ocen(Zostaw(p_Tekst, kCyfry), wym, kolor,
                 [&](const QString& t) { return CzyCyfryDlugosci(t, o.MaxLength); });
        // The length limit comes from the options of the field, so the same type serves codes of
        // different lengths.
        break;
    case tdKodCN:
        w = Ocen(Zostaw(p_Tekst, kCyfry), wym, kolor,
                 [&](const QString& t) { return CzyKodCN(t, o.MinLength, o.MaxLength); });
        break;
    case tdIPv4: w = Ocen(Zostaw(p_Tekst, kCyfry, u".*"_qs), wym, kolor, CzyAdresIPv4); break;
    case tdPlik:
        // File names bypass Ocen: nothing is removed, p_Wymagane is not consulted, and an empty
        // text goes to the validator like any other. With ZmienKolor false the edit keeps its
        // present font colour.
        w.Tekst = p_Tekst;
        w.Poprawny = CzyPoprawnaNazwaPliku(p_Tekst);
        w.ZmienKolor = false;
        break;
    case tdNrKontenera:
        w = Ocen(ZostawDuze(p_Tekst, kCyfry | kWielkie), false, kolor, CzyPoprawnyNumerKontenera);
        break;
    case tdSzerGeogr: w = Ocen(Zostaw(p_Tekst, kCyfry, u".+-"_qs), wym, kolor, CzySzerokoscGeograficzna); break;
    case tdDlugGeogr: w = Ocen(Zostaw(p_Tekst, kCyfry, u".+-"_qs), wym, kolor, CzyDlugoscGeograficzna); break;
    }
    // The cursor moves by the change in length, but not below 0. With "12a3" and the cursor at 3,
    // a digits-only type leaves "123" and the cursor at 2, still in front of the 3.
    w.Kursor = std::max(0, p_Kursor + static_cast<int>(w.Tekst.size() - p_Tekst.size()));
    return w;
}

// ---- key filters

QChar FiltrujZnakWgTypu(TTypDanych p_Typ, QChar p_Znak, const TStanEdycji& p_Stan, const TOpcjeTypuDanych& p_Opcje)
{
    const QChar c = p_Znak;
    // Passes control keys, then what the classes or the further characters
    // allow; with `duze` small letters are upper-cased first.
    auto zbior = [c](unsigned klasy, const QString& inne, bool duze) -> QChar {
        // Control keys are let through before the class tests, since no class contains them and
        // editing keys would otherwise be lost.
        if (Sterujacy(c)) return c;
        // Upper-casing comes before the test, so types that allow only capitals accept a small
        // letter and return its capital.
        const QChar k = duze && c.isLower() ? c.toUpper() : c;
        const bool ok = ((klasy & kCyfry) && Cyfra(k)) || ((klasy & kWielkie) && Wielka(k)) ||
                        ((klasy & kLitery) == kLitery && Mala(k)) || ((klasy & kPolskie) && Polskie.contains(k)) ||
                        inne.contains(k);
        return ok ? k : QChar();
    };
    // "-" only at the start, when negatives are allowed and the text holds
    // none outside the selection.
    auto minus = [&]() -> QChar {
        if (!p_Opcje.UjemneTez || p_Stan.SelStart != 0) return QChar();
        // The selection starts at 0 here, so a leading "-" is certain to be inside it and will be
        // replaced. With "-5" fully selected a new "-" is accepted; with only the cursor at the
        // start it is refused.
        const bool wZaznaczeniu = p_Stan.SelLength > 0 && p_Stan.Tekst.startsWith(u'-');
        return !p_Stan.Tekst.contains(u'-') || wZaznaczeniu ? c : QChar();
    };
    switch (p_Typ) {
    case tdBrak:
    case tdLink:
    case tdKatalog:
    // These types take any character, control characters included.
    case tdPlik: return c;
    case tdFloat: {
        if (c == u'-') return minus();
        if (c == u',' || c == u'.') {
            const QChar sep = DefaultFormatSettings().DecimalSeparator;
            // What remains once the selection is replaced. With "1,5", a comma separator and ",5"
            // selected, only "1" remains, so a new separator is accepted.
            const QString reszta = p_Stan.Tekst.left(p_Stan.SelStart) +
                                   p_Stan.Tekst.mid(p_Stan.SelStart + p_Stan.SelLength);
            // Either "," or "." yields the separator of the current format settings, at most one
            // per number and none when the precision is 0.
            return p_Opcje.Precyzja > 0 && !reszta.contains(sep) ? sep : QChar();
        }
        return zbior(kCyfry, QString(), false);
    }
    case tdInt:
    case tdInt64:
    case tdNumerBDO:
        if (c == u'-') return minus();
        return zbior(kCyfry, QString(), false);
    case tdNIPBezKresek:
    case tdREGON:
    case tdPESEL:
    case tdEAN:
    case tdPIN:
    case tdKodCN: return zbior(kCyfry, QString(), false);
    case tdNIP: return zbior(kCyfry, u"-"_qs, false);
    case tdMRN:
    case tdNrAkcyz:
    case tdUC:
    case tdGRN:
    case tdWIT:
    case tdWIP:
    case tdSENT:
    case tdSENTZb:
    case tdUNLOCODE:
    case tdNrKontenera: return zbior(kCyfry | kWielkie, QString(), true);
    case tdMRNlubAwaryjny:
    case tdOGL:
    case tdPWD:
    case tdOglPwd:
    case tdOglPwdMrn: return zbior(kCyfry | kWielkie, u"/"_qs, true);
    case tdTIN: return zbior(kCyfry | kWielkie, u" *+"_qs, true);
    case tdKodKraju:
    case tdWaluta: return zbior(kWielkie, QString(), true);
    case tdEmail: return zbior(kCyfry | kLitery, ZnakiEmail, false);
    case tdData: return FiltrujZnakDatyWgRodzaju(TRodzajDaty::Data, c);
    case tdGodzina: return FiltrujZnakDatyWgRodzaju(TRodzajDaty::Godzina, c);
    case tdDataCzas: return FiltrujZnakDatyWgRodzaju(TRodzajDaty::DataCzas, c);
    // The decision rests on the text before this key. Typing "jpa" gives "J", then "P", because
    // the prefix is not complete yet; from then on small letters stay small.
    case tdEORI: return zbior(kCyfry | kLitery, u" -/"_qs, !EoriBezMalych(p_Stan.Tekst));
    case tdNrKonta: return zbior(kCyfry | kWielkie, u" -"_qs, true);
    case tdSENTKeyGeneric:
    case tdSENTKeySender:
    case tdSENTKeyCarrier:
    case tdSENTKeyRecipient:
    case tdZSLServiceNumber:
    case tdSENTLocatorNumber:
    case tdSENTMobileLocatorNumber: return zbior(kCyfry | kWielkie, u"-"_qs, true);
    case tdIPv4: return zbior(kCyfry, u"*."_qs, false);
    case tdSzerGeogr:
    case tdDlugGeogr: return zbior(kCyfry, u"+-."_qs, false);
    case tdFirma: {
        const char16_t u = c.unicode();
        // Characters below 32 are limited to this list; from 32 upwards the rule is reversed, and
        // whatever is not refused below passes.
        if (u < 32) return u == 3 || u == 8 || u == 13 || u == 22 ? c : QChar();
        // ZnakiNazwy lacks the same three characters, so the whole-text check removes them from
        // pasted text as well. The two must be changed together.
        if (c == u'"' || c == u'%' || c == u'\'') return QChar();
        return Mala(c) || Polskie.contains(c) ? c.toUpper() : c;
    }
    case tdSlownik: {
        // Tested ahead of the upper-casing, so an extra character is returned exactly as typed. In
        // a read-only edit every key passes unfiltered.
        if (p_Stan.TylkoDoOdczytu || p_Opcje.ZnakiDodatkowe.contains(c)) return c;
        const QChar k = p_Opcje.TylkoDuze ? c.toUpper() : c;
        if (Sterujacy(k) || k == u'-') return k;
        if (p_Opcje.Cyfry && Cyfra(k)) return k;
        if (p_Opcje.Znaki && Litera(k)) return k;
        return p_Opcje.PolskieTez && Polskie.contains(k) ? k : QChar();
    }
    }
    return c;
}

// ---- the edits

namespace {

// A read-only edit shows valid text green.
void UstawKolorTekstu(TEdit* e, TColor kolor)
{
    e->Font().SetColor(e->GetReadOnly() && kolor != clRed ? clGreen : kolor);
}

}  // namespace

bool SprawdzEditWgTypu(TEdit* p_Edit, TTypDanych p_Typ, const TOpcjeTypuDanych& p_Opcje, TColor p_Kolor,
                       bool p_Wymagane)
{
    const TWynikSprawdzenia w = SprawdzTekstWgTypu(p_Typ, p_Edit->GetText(), p_Opcje, p_Kolor, p_Wymagane,
                                                   p_Edit->cursorPosition());
    // The edit is rewritten only when the cleaning changed something; otherwise its cursor and
    // selection stay untouched.
    if (w.Tekst != p_Edit->GetText()) {
        // Keeps the replacement from emitting the edit's signals, so handlers attached to a text
        // change do not run again from inside the check.
        const QSignalBlocker cisza(p_Edit);
        p_Edit->SetText(w.Tekst);
        // Must follow SetText, because replacing the text moves the cursor.
        p_Edit->setCursorPosition(w.Kursor);
    }
    // Applied even when the text did not change, since the verdict may depend on the options or on
    // requiredness alone.
    if (w.ZmienKolor) UstawKolorTekstu(p_Edit, w.Kolor);
    return w.Poprawny;
}

void FiltrujZnakEditWgTypu(TEdit* p_Edit, TTypDanych p_Typ, const TOpcjeTypuDanych& p_Opcje, QChar& p_Znak)
{
    TStanEdycji stan;
    stan.Tekst = p_Edit->GetText();
    const int zaznaczenie = p_Edit->selectionStart();
    // Qt reports -1 as the selection start when nothing is selected; the cursor position then
    // stands in, with length 0.
    stan.SelStart = zaznaczenie >= 0 ? zaznaczenie : p_Edit->cursorPosition();
    stan.SelLength = zaznaczenie >= 0 ? static_cast<int>(p_Edit->selectedText().size()) : 0;
    stan.TylkoDoOdczytu = p_Edit->GetReadOnly();
    // The caller's character is replaced in place: it may come back unchanged, converted, or null
    // when the key is to be dropped.
    p_Znak = FiltrujZnakWgTypu(p_Typ, p_Znak, stan, p_Opcje);
}
