// The value lists in the XML and JSON document forms.
#include "FormaJSON.h"
#include "FormaXML.h"
#include "JadroKlas.h"
#include "ListyLiczb.h"
#include "ListyWartosci.h"
#include "QVFunBazowe.h"
#include "SysUtils.h"
#include "WartosciWgMaski.h"

#include <QScopeGuard>
#include <cmath>
#include <cstdlib>
#include <limits>

// The attribute form has to be supplied by each list class that can stand in an attribute, as
// TListaTekstow and TPoleIntList do. These base versions only report the call as wrong.
void TListaWartBazowa::ZapiszWXMLJakoAtrybut(TZapisywaczXML&) const
{
    BledneWywolanie(QStringLiteral("ZapiszWXMLJakoAtrybut"));
}

void TListaWartBazowa::WczytajZXMLJakoAtrybut(TOdczytywaczXML&)
{
    BledneWywolanie(QStringLiteral("WczytajZXMLJakoAtrybut"));
}

// ---------------------------------------------------------------- string lists

void TListaTekstow::WykonajZapisXML(TStream&, TZapisywaczXML& p_Zapisywacz, const QByteArray& p_NazwaObiektu) const
{
    p_Zapisywacz.ZapiszListeString(Wartosc, p_NazwaObiektu);
}

bool TListaTekstow::WykonajOdczytXML(TStream&, TOdczytywaczXML& p_Odczytywacz, const QByteArray& p_NazwaObiektu)
{
    // The reader is told whether this is the wide list, since both string lists share this method.
    // The result is true even when no line was read, unlike in the JSON form.
    p_Odczytywacz.WczytajListeString(Wartosc, p_NazwaObiektu, dynamic_cast<TPoleWideStrList*>(this) != nullptr);
    return true;
}

void TListaTekstow::ZapiszWXMLJakoAtrybut(TZapisywaczXML& p_Zapisywacz) const
{
    // An attribute has no room for one element per line, so the lines travel as a single text,
    // which SetText splits again on reading.
    p_Zapisywacz.ZapiszTekst(Wartosc.GetText());
}

void TListaTekstow::WczytajZXMLJakoAtrybut(TOdczytywaczXML& p_Odczytywacz)
{
    if (dynamic_cast<TPoleWideStrList*>(this)) {
        // Wide lines in an attribute are decoded as the wide text fields:
        // UTF-8, else code page 1250 (also for a field that was a text field).
        const TTypKodowaniaXML kodowanie = p_Odczytywacz.KodowanieXML;
        // The encoding belongs to the reader and serves the values after this one too. The guard
        // puts it back on every way out, also when the decoding throws.
        const auto przywroc = qScopeGuard([&] { p_Odczytywacz.KodowanieXML = kodowanie; });
        p_Odczytywacz.KodowanieXML = tkxWin1250;
        Wartosc.SetText(p_Odczytywacz.DekodujTrescXML());
        return;
    }
    Wartosc.SetText(p_Odczytywacz.WczytajTekst());
    if (!Wartosc.GetSorted()) p_Odczytywacz.UzyjCache(Wartosc);
}

void TListaTekstow::WykonajZapisJSON(TStream&, TZapisywaczJSON& p_Zapisywacz, bool p_ZapisanoTyp) const
{
    // With the type written ahead of it, the array has to stand under a property of its own; the
    // reading method mirrors this with CzytajPropValue.
    if (p_ZapisanoTyp) p_Zapisywacz.ZapiszPropValue();
    const int32_t ile = Wartosc.Count();
    p_Zapisywacz.ZapiszTxt("[");
    p_Zapisywacz.ZwiekszAkapit();
    // Only lists of two or more lines are spread out. An empty list gives [] and a single line
    // stays between the brackets.
    if (ile > 1) p_Zapisywacz.NowaLinia();
    for (int32_t i = 0; i < ile; ++i) {
        if (i > 0) {
            p_Zapisywacz.ZapiszTxt(",");
            p_Zapisywacz.NowaLinia();
        }
        p_Zapisywacz.ZapiszTekst(Wartosc[i]);
    }
    // The indent is taken back before the line break, so that the closing bracket stands at the
    // outer depth and not at that of the lines.
    p_Zapisywacz.ZmniejszAkapit();
    if (ile > 1) p_Zapisywacz.NowaLinia();
    p_Zapisywacz.ZapiszTxt("]");
}

bool TListaTekstow::WykonajOdczytJSON(TStream&, TOdczytywaczJSON& p_Odczytywacz, bool p_OdczytanoTyp)
{
    if (p_OdczytanoTyp) p_Odczytywacz.CzytajPropValue();
    TQVParser& parser = *p_Odczytywacz.Parser;
    if (parser.Token() != '[') parser.CharExpected('[');
    parser.NextToken();
    // Only TPoleStrList passes its lines through the reader's cache. The class cannot change
    // during the loop, so it is tested once.
    const bool cache = dynamic_cast<TPoleStrList*>(this) != nullptr;
    while (parser.Token() != ']') {
        // This check also ends the loop on a file cut inside the array: the end-of-file token is
        // no string and is refused here.
        parser.CheckToken(toWString);
        QString linia = p_Odczytywacz.WczytajTekst();
        if (cache) p_Odczytywacz.UzyjCache(linia);
        Wartosc.Add(linia);
        // A comma is stepped over when present but not demanded, so a trailing comma before the
        // closing bracket adds no line.
        if (parser.Token() == ',') parser.NextToken();
    }
    parser.NextToken();
    return Wartosc.Count() > 0;
}

// ---------------------------------------------------------------- number lists

namespace {

// The texts the float formats give for the values that are no numbers.
template <class T>
bool NieLiczba(const QString& p_Tekst, T& p_Wartosc)
{
    // The match is exact, capitals included: "nan" gives false and goes on to the number parser.
    // On false p_Wartosc keeps what it held.
    if (p_Tekst == u"NAN")
        p_Wartosc = std::numeric_limits<T>::quiet_NaN();
    else if (p_Tekst == u"INF")
        p_Wartosc = std::numeric_limits<T>::infinity();
    else if (p_Tekst == u"-INF")
        p_Wartosc = -std::numeric_limits<T>::infinity();
    else
        return false;
    return true;
}

// A float of a document in the settings ("'%s' nie jest poprawną liczbą
// zmiennoprzecinkową" for none).
template <class T>
T TekstNaFloat(const QString& p_Tekst, const TFormatSettings& p_FS)
{
    // A long double has its own parser, because a way through double could round off digits that
    // it can hold.
    if constexpr (std::is_same_v<T, double>)
        return TekstNaDouble(p_Tekst, &p_FS);
    else
        return TekstNaExtended(p_Tekst, &p_FS);
}

// A value of an XML element or attribute: the integer conversion, or the
// float parser in the kernel's settings (each with its conversion error).
template <class T>
T WartoscXML(const QString& p_Tekst)
{
    // Blanks and line breaks around the value are dropped first, as an element's text may be laid
    // out on lines of its own.
    const QString tekst = p_Tekst.trimmed();
    if constexpr (std::is_same_v<T, int32_t>) {
        return StrToInt(tekst);
    } else if constexpr (std::is_same_v<T, int64_t>) {
        return StrToInt64(tekst);
    } else {
        T v{};
        if (NieLiczba(tekst, v)) return v;
        return TekstNaFloat<T>(tekst, FormatKernela());
    }
}

// The number at the JSON reader's token, which then moves past it.
template <class T>
T WartoscJSON(TOdczytywaczJSON& p_Odczytywacz)
{
    TQVParser& parser = *p_Odczytywacz.Parser;
    T v{};
    if constexpr (std::is_integral_v<T>) {
        int64_t w = 0;
        // The range is tested in 64 bits before the cast. For int32_t the number 3,000,000,000 is
        // refused here, where a cast alone would turn it into -1,294,967,296. For int64_t the
        // conversion itself is the limit.
        if (parser.Token() != toInteger || !TryStrToInt64(QString::fromLatin1(parser.TokenView()), w) ||
            w < std::numeric_limits<T>::min() || w > std::numeric_limits<T>::max())
            p_Odczytywacz.Blad(QStringLiteral("Spodziewana liczba całkowita"));
        v = static_cast<T>(w);
    } else if (parser.Token() == toSymbol && parser.TokenView() == "null") {
        // The writer puts null for infinities as well as for NaN, so an infinity saved to JSON
        // comes back as NaN.
        v = std::numeric_limits<T>::quiet_NaN();
    } else {
        // Every other token is judged by its text and not by its kind, so text that is no number
        // ends in the float parser's conversion error.
        v = TekstNaFloat<T>(QString::fromLatin1(parser.TokenView()), p_Odczytywacz.FFormatSettingsJSON);
    }
    parser.NextToken();
    return v;
}

}  // namespace

template <class T>
void TListaLiczb<T>::WykonajZapisXML(TStream&, TZapisywaczXML& p_Zapisywacz, const QByteArray& p_NazwaObiektu) const
{
    // The settings are fetched once and used for all the elements, which spares a look-up of the
    // kernel for each value.
    const TFormatSettings& fs = FormatKernela();
    p_Zapisywacz.ZapiszElementyListy(FRozmiar, p_NazwaObiektu, [&](int32_t i) {
        p_Zapisywacz.ZapiszTxt(TekstWartosci(FWartosci[i], fs).toLatin1());
    });
}

template <class T>
bool TListaLiczb<T>::WykonajOdczytXML(TStream&, TOdczytywaczXML& p_Odczytywacz, const QByteArray& p_NazwaObiektu)
{
    int32_t pozycja = 0;
    // One call takes at most one element, and pozycja receives its place in the list. When no
    // value was read, the result only tells whether earlier calls left any values.
    if (!p_Odczytywacz.WczytajElementWartosci(p_NazwaObiektu, FRozmiar, pozycja)) return FRozmiar > 0;
    const T v = WartoscXML<T>(p_Odczytywacz.WczytajTekst());
    // The place decides how the value enters. In a list of 3 values, place 3 appends; place 6
    // makes the list 7 long with zeros at 3 to 5 and then writes 6; place 1 overwrites the value
    // there. INT32_MAX as the position means the end of the list.
    if (pozycja == FRozmiar) {
        DodajWartosc(v, INT32_MAX);
        return true;
    }
    // Zeros up to the item number; one below 1 is refused by the write.
    if (pozycja > FRozmiar) UstawRozmiar(pozycja + 1, true);
    SetWartosci(pozycja, v);
    return true;
}

template <class T>
void TListaLiczb<T>::WykonajZapisJSON(TStream&, TZapisywaczJSON& p_Zapisywacz, bool p_ZapisanoTyp) const
{
    if (p_ZapisanoTyp) p_Zapisywacz.ZapiszPropValue();
    p_Zapisywacz.ZapiszTxt("[");
    for (int32_t i = 0; i < FRozmiar; ++i) {
        if (i > 0) {
            p_Zapisywacz.ZapiszTxt(",");
            // The line is broken before values 32, 64 and so on, so 100 values take four lines and
            // a long list does not become one huge line.
            if (i % 32 == 0) p_Zapisywacz.NowaLinia();
        }
        const QByteArray tekst = TekstWartosci(FWartosci[i], p_Zapisywacz.FFormatSettingsJSON).toLatin1();
        // The branch is chosen at compile time: integers are always finite and go out as they are,
        // and the finiteness test is compiled for float types only.
        if constexpr (Calkowite) {
            p_Zapisywacz.ZapiszTxt(tekst);
        } else if (!std::isfinite(FWartosci[i])) {
            p_Zapisywacz.ZapiszTxt("null");  // JSON has no NaN or infinity
        } else {
            // A number outside the range of doubles, which JSON readers
            // hold numbers in (the largest double too, its text rounded
            // up), stands as the number's text.
            p_Zapisywacz.ZapiszLiczbe(tekst);
        }
    }
    p_Zapisywacz.ZapiszTxt("]");
}

template <class T>
bool TListaLiczb<T>::WykonajOdczytJSON(TStream&, TOdczytywaczJSON& p_Odczytywacz, bool p_OdczytanoTyp)
{
    if (p_OdczytanoTyp) p_Odczytywacz.CzytajPropValue();
    TQVParser& parser = *p_Odczytywacz.Parser;
    if (parser.Token() != '[') parser.CharExpected('[');
    parser.NextToken();
    while (parser.Token() != ']') {
        // Without this test a file cut inside the array would reach WartoscJSON with no value at
        // the token, and the error would speak of a bad number instead of the early end.
        if (parser.Token() == toEOF) p_Odczytywacz.Blad(QStringLiteral("Nieoczekiwany koniec pliku"));
        // Values are appended one by one, so those read before an error stay in the list.
        DodajWartosc(WartoscJSON<T>(p_Odczytywacz), INT32_MAX);
        if (parser.Token() == ',') parser.NextToken();
    }
    parser.NextToken();
    if (p_OdczytanoTyp) p_Odczytywacz.ZamknijKorzen();
    return FRozmiar > 0;
}

#define QV_FORMY_DOK_LISTY(T)                                                                          \
    template void TListaLiczb<T>::WykonajZapisXML(TStream&, TZapisywaczXML&, const QByteArray&) const; \
    template bool TListaLiczb<T>::WykonajOdczytXML(TStream&, TOdczytywaczXML&, const QByteArray&);     \
    template void TListaLiczb<T>::WykonajZapisJSON(TStream&, TZapisywaczJSON&, bool) const;            \
    template bool TListaLiczb<T>::WykonajOdczytJSON(TStream&, TOdczytywaczJSON&, bool);
// The document forms are instantiated for the same four element types as the binary and text
// forms; the two lists have to be kept alike.
QV_FORMY_DOK_LISTY(int32_t)
QV_FORMY_DOK_LISTY(int64_t)
QV_FORMY_DOK_LISTY(double)
QV_FORMY_DOK_LISTY(long double)
#undef QV_FORMY_DOK_LISTY

void TPoleIntList::ZapiszWXMLJakoAtrybut(TZapisywaczXML& p_Zapisywacz) const
{
    // The whole list becomes one attribute text: 3, 5 and 8 are written as 3,5,8. SetJakoString
    // has to accept the comma used here, since it reads the attribute back.
    p_Zapisywacz.ZapiszTxt(ListaWartosci(QStringLiteral(","), 0, INT32_MAX, 0).toLatin1());
}

void TPoleIntList::WczytajZXMLJakoAtrybut(TOdczytywaczXML& p_Odczytywacz)
{
    SetJakoString(p_Odczytywacz.WczytajTekst());
}
