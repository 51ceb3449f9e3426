/*
 * Turns a tree of objects into a JSON document and reads it back, with a conversion for each kind
 * of field. The writer works out the IDs of referenced objects first; then control passes back and
 * forth, objects picking their form in WykonajZapisJSON and fields calling the writer for their
 * token. Reading mirrors this: each value reader takes its own tokens and leaves the parser on the
 * next one. References met on the way are settled once the whole document is read. Writer and
 * reader keep the current object and field as state, restored after each nested object.
 */
#include "FormaJSON.h"

#include "CodePages.h"
#include "FormaXML.h"
#include "JadroKlas.h"
#include "PolaDatyCzasu.h"
#include "PolaLiczbowe.h"
#include "PolaObiektowe.h"
#include "PolaTekstowe.h"
#include "QVException.h"
#include "Streams.h"
#include "WartosciWgMaski.h"

#include <QScopeGuard>
#include <QVarLengthArray>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <type_traits>

namespace {

// Whether JSON parsers read the number text: they hold numbers in doubles
// and refuse one beyond them (or one that would round to zero), and know no
// "INF" or "NAN". Such a number is written as its text in quotes.
bool LiczbaDouble(QByteArrayView p_Tekst)
{
    // from_chars alone would take "inf" and "nan", hence the isfinite test, and would stop quietly
    // at the comma of "12,5", hence the check that the whole text was used. "1e400" comes back
    // with an out-of-range error.
    double d = 0;
    const char* koniec = p_Tekst.data() + p_Tekst.size();
    const auto r = std::from_chars(p_Tekst.data(), koniec, d);
    return r.ec == std::errc() && r.ptr == koniec && std::isfinite(d);
}

using qv::IstniejacePole;
using qv::JestZlozony;

// UTF-8, or code page 1250 when the bytes are no UTF-8.
QString TekstUTF8(QByteArrayView p_Bajty)
{
    // The code page is tried only after strict decoding fails, so text that is well-formed UTF-8
    // is never read as 1250.
    QString tekst;
    if (!qv::DekodujUTF8(p_Bajty, tekst)) tekst = qv::DecodeCodePage(p_Bajty.data(), p_Bajty.size(), qv::CP_POLISH);
    return tekst;
}

// Gives 0 to 15 for a hex digit of either case and -1 for anything else, which callers must test
// before they add it to a number.
int WartoscHex(uint8_t c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The token's text in one pass: UTF-8 and, in strings, the escapes, into a
// text allocated once. False when the bytes need the general path (no
// well-formed UTF-8, so code page 1250, or an escape that is none, whose
// error that path raises); p_Wynik is then untouched.
bool TekstJSONWprost(QByteArrayView p_Bajty, bool p_Napis, QString& p_Wynik)
{
    const auto* b = reinterpret_cast<const uint8_t*>(p_Bajty.data());
    const qsizetype n = p_Bajty.size();
    // Plain ASCII without escapes, the common case, ends here: each byte is then its own character
    // and no decoding loop is needed. Outside strings a backslash is an ordinary character and
    // does not stop the scan.
    qsizetype i = 0;
    while (i < n && b[i] < 0x80 && !(p_Napis && b[i] == '\\')) ++i;
    if (i == n) {
        p_Wynik = QString::fromLatin1(p_Bajty);
        return true;
    }
    QString wynik(n, Qt::Uninitialized);  // never more UTF-16 units than bytes
    char16_t* const poczatek = reinterpret_cast<char16_t*>(wynik.data());
    char16_t* o = std::copy(b, b + i, poczatek);
    while (i < n) {
        const uint8_t c = b[i];
        if (c < 0x80) {
            if (c != '\\' || !p_Napis) {
                *o++ = c;
                ++i;
                continue;
            }
            // A lone backslash at the end has no letter to look at.
            if (i + 1 >= n) return false;
            switch (b[i + 1]) {
            case '"': *o++ = u'"'; break;
            case '/': *o++ = u'/'; break;
            case '\\': *o++ = u'\\'; break;
            case 'b': *o++ = 8; break;
            case 'f': *o++ = 12; break;
            case 'n': *o++ = 10; break;
            case 'r': *o++ = 13; break;
            case 't': *o++ = 9; break;
            case 'u': {
                // The last of the four hex digits stands at i + 5, so that index must still lie
                // inside the token.
                if (i + 5 >= n) return false;
                uint32_t kod = 0;
                for (int k = 2; k <= 5; ++k) {
                    const int d = WartoscHex(b[i + k]);
                    if (d < 0) return false;
                    kod = kod * 16 + uint32_t(d);
                }
                *o++ = char16_t(kod);
                i += 6;
                continue;
            }
            default: return false;
            }
            i += 2;
            continue;
        }
        int dlugosc = 0;
        uint32_t kod = 0;
        // The lead byte gives the length and the top bits of the code. C0 and C1 could only begin
        // overlong forms, and F5 and up would pass U+10FFFF, so they fall to the last branch
        // together with stray continuation bytes.
        if (c >= 0xC2 && c <= 0xDF)
            dlugosc = 2, kod = c & 0x1Fu;
        else if (c >= 0xE0 && c <= 0xEF)
            dlugosc = 3, kod = c & 0x0Fu;
        else if (c >= 0xF0 && c <= 0xF4)
            dlugosc = 4, kod = c & 0x07u;
        else
            return false;
        if (n - i < dlugosc) return false;
        // Each continuation byte must look like 10xxxxxx and adds six bits. For E2 82 AC the code
        // goes 0x2, 0x82, 0x20AC, the euro sign.
        for (int k = 1; k < dlugosc; ++k) {
            if ((b[i + k] & 0xC0) != 0x80) return false;
            kod = kod << 6 | (b[i + k] & 0x3Fu);
        }
        // Overlong forms, surrogates, beyond U+10FFFF and noncharacters go
        // the general way, which knows what to make of them.
        if ((dlugosc == 3 && (kod < 0x800 || (kod >= 0xD800 && kod <= 0xDFFF))) ||
            (dlugosc == 4 && (kod < 0x10000 || kod > 0x10FFFF)) || (kod >= 0xFDD0 && kod <= 0xFDEF) ||
            (kod & 0xFFFE) == 0xFFFE)
            return false;
        // Beyond U+FFFF the code is split into a surrogate pair. U+1F600 less 0x10000 is 0xF600:
        // its top bits 0x3D give D83D, its low ten bits 0x200 give DE00.
        if (kod >= 0x10000) {
            *o++ = char16_t(0xD800 + ((kod - 0x10000) >> 10));
            *o++ = char16_t(0xDC00 + ((kod - 0x10000) & 0x3FF));
        } else {
            *o++ = char16_t(kod);
        }
        i += dlugosc;
    }
    // The text was allocated for one unit per byte; it is cut to what was written. The caller's
    // variable is assigned only now, so every earlier return leaves it as it was.
    wynik.truncate(o - poczatek);
    p_Wynik = std::move(wynik);
    return true;
}

// A JSON number read directly ("-", digits, a fraction, an exponent), as the
// general number path reads it when the decimal mark is a point; false
// leaves the token to that path.
template <class F>
bool LiczbaJSONWprost(QByteArrayView p_Token, const TFormatSettings& p_FS, F& p_Wartosc)
{
    // from_chars knows only the point, so with another decimal mark the token has to be read under
    // the format settings.
    if (p_FS.DecimalSeparator != u'.') return false;
    const char* const p = p_Token.data();
    const qsizetype n = p_Token.size();
    qsizetype i = p_Token.startsWith('-') ? 1 : 0;
    // Steps over a run of digits and tells whether there was at least one, which is what makes
    // "-", "1." and "1e" fail below.
    const auto cyfry = [&] {
        const qsizetype od = i;
        while (i < n && p[i] >= '0' && p[i] <= '9') ++i;
        return i > od;
    };
    if (!cyfry()) return false;
    // The comma operator moves past the point before digits are demanded: "1.5" goes on, "1." is
    // refused.
    if (i < n && p[i] == '.' && (++i, !cyfry())) return false;
    if (i < n && (p[i] == 'e' || p[i] == 'E')) {
        ++i;
        if (i < n && (p[i] == '+' || p[i] == '-')) ++i;
        if (!cyfry()) return false;
    }
    if (i != n) return false;
    F v = 0;
    // The shape has been checked by now, so what can still fail here is the range. Then p_Wartosc
    // is not written and the general path decides.
    const auto r = std::from_chars(p, p + n, v);
    if (r.ec != std::errc() || r.ptr != p + n || !std::isfinite(v)) return false;
    p_Wartosc = v;
    return true;
}

}  // namespace

// ================================================================ writer

TZapisywaczJSON::TZapisywaczJSON(TStream* p_Stream, bool p_ZChwilowymi, bool p_PominZapisTypu)
    : TZapisywaczTekstu(p_Stream, p_ZChwilowymi), FPominZapisTypu(p_PominZapisTypu)
{
    DajJadroKlas()->InicjalizujFormatSettingsJSON(FFormatSettingsJSON);
}

TZapisywaczJSON::~TZapisywaczJSON() = default;

// An empty result means that the object got no ID, or that there is no object. Callers use it as
// the test whether a reference can be written at all.
QByteArray TZapisywaczJSON::IDObiektu(const TObiektBazowy* p_Obiekt) const
{
    return p_Obiekt ? FIDObiektow.value(p_Obiekt) : QByteArray();
}

// A CzyZapisacPole set by the caller replaces the whole default rule, the test for a value
// included, so it can let through a field that has none. By default a field needs a value and must
// be one its class saves, unless ZapisWszystkichPol is on.
bool TZapisywaczJSON::CzyZapisacPoleObiektu(int16_t p_NrPola, const TObiekt* p_Obiekt) const
{
    if (CzyZapisacPole) return CzyZapisacPole(p_Obiekt, p_NrPola);
    return p_Obiekt->MaWartoscNr(p_NrPola) && (ZapisWszystkichPol || p_Obiekt->ClassType()->PoleZapisywane(p_NrPola));
}

void TZapisywaczJSON::PrzygotujIDObiektow(const TObiektBazowy& p_Korzen)
{
    // The search goes by the same field filter as the writing. With two different rules, a written
    // reference could point at an object that the document does not hold.
    FIDObiektow = qv::IDCelowWDrzewie(p_Korzen,
                                      [this](int16_t n, const TObiekt* o) { return CzyZapisacPoleObiektu(n, o); });
}

// Leaves the brace open: the content follows, starting with its own comma, and ZapiszKonTypu
// closes it. Whoever writes the content must be told that the type is written, or it would open a
// second brace.
void TZapisywaczJSON::ZapiszPoczTypu(const TObiektBazowy& p_Obiekt)
{
    ZapiszTxt("{\"_type_\":");
    ZapiszTekstJSON(NazwaKlasyAnsi(&p_Obiekt));
}

// A list or a plain text has no members of its own, so after the type it goes under "value", as in
// {"_type_":"X","value":[...]}. CzytajPropValue reads this form back.
void TZapisywaczJSON::ZapiszPropValue()
{
    ZapiszTxt(",");
    NowaLinia();
    ZapiszTxt("\"value\":");
}

void TZapisywaczJSON::ZapiszKonTypu()
{
    NowaLinia();
    ZapiszTxt("}");
}

// The IDs have to be ready before the first byte goes out, since an object may be referred to
// before it is written. Without the type, the object or list writes its own outer brackets, and
// this method adds none.
void TZapisywaczJSON::ZapiszObiekt(const TObiektBazowy* p_Korzen, const QByteArray&)
{
    const TObiektBazowy& p_Obiekt = *p_Korzen;
    qv::Blokada blokada(&p_Obiekt);
    PrzygotujIDObiektow(p_Obiekt);
    if (!FPominZapisTypu) {
        ZapiszPoczTypu(p_Obiekt);
        ZwiekszAkapit();
    }
    p_Obiekt.WykonajZapisJSON(*Strumien, *this, !FPominZapisTypu);
    if (!FPominZapisTypu) {
        ZmniejszAkapit();
        ZapiszKonTypu();
    }
    Oproznij();
}

// With p_ZapisanoTyp the opening brace and the type already stand in the output and the caller
// closes the brace; otherwise both braces are written here.
void TZapisywaczJSON::ZapiszWartoscObiektu(const TObiekt& p_Obiekt, bool p_ZapisanoTyp)
{
    // Writing a field may come back here for a nested object. The guard puts the outer object and
    // field back, on an exception too, so that the outer loop goes on with its own state.
    const TObiekt* poprzObiekt = ZapisObiekt;
    const int16_t poprzPole = ZapisPole;
    const auto przywroc = qScopeGuard([&] {
        ZapisObiekt = poprzObiekt;
        ZapisPole = poprzPole;
    });
    ZapisObiekt = &p_Obiekt;
    if (!p_ZapisanoTyp) {
        ZapiszTxt("{");
        ZwiekszAkapit();
    }
    // Something (the type, the ID, a member) stands before the next member.
    bool poprzedni = p_ZapisanoTyp;
    // Only objects that got an ID from PrzygotujIDObiektow carry the member, so most documents
    // without references stay free of it.
    const QByteArray id = IDObiektu(&p_Obiekt);
    if (!id.isEmpty()) {
        if (poprzedni) ZapiszTxt(",");
        ZapiszTxt("\"ID\":");
        ZapiszTxt(id);
        poprzedni = true;
    }
    const auto* klasa = p_Obiekt.ClassType();
    for (int16_t n = 0; n <= p_Obiekt.OstUzywanePole(); ++n) {
        if (!CzyZapisacPoleObiektu(n, &p_Obiekt)) continue;
        // A field without a value gets here only through a caller's own CzyZapisacPole, and is
        // then written as null.
        const TPole* pole = p_Obiekt.MaWartoscNr(n) ? IstniejacePole(p_Obiekt, n) : nullptr;
        // A pointer whose target has no ID is left out whole, before the comma and the name, since
        // there is nothing for it to refer to.
        if (const auto* wsk = JakoWskaznikObiektu(pole); wsk && IDObiektu(wsk->GetWartosc()).isEmpty()) continue;
        if (poprzedni) ZapiszTxt(",");
        poprzedni = true;
        NowaLinia();
        // The cached piece holds the quotes, the escaped alias and the colon, so the value can
        // follow at once.
        ZapiszTxt(FNazwy.Nazwa(
            klasa, n, [&] { return '"' + KodujTekstJSON(klasa->AliasJSONPolaNr(n, &p_Obiekt).toUtf8()) + "\":"; }));
        // Must be set before the field is written: ZapiszPoleJSON finds the field's mask by this
        // number.
        ZapisPole = n;
        if (pole)
            p_Obiekt.ZapiszPoleJSON(*pole, *this);
        else
            ZapiszTxt("null");
    }
    if (!p_ZapisanoTyp) {
        ZmniejszAkapit();
        NowaLinia();
        ZapiszTxt("}");
    }
}

// A list of pointers becomes an array of bare IDs, any other list an array of its elements' own
// forms. In both cases a list written after its type goes under "value".
void TZapisywaczJSON::ZapiszListe(const TListaBazowa& p_Lista, bool p_ZapisanoTyp)
{
    if (p_ZapisanoTyp) ZapiszPropValue();
    if (dynamic_cast<const TListaWskObiektow*>(&p_Lista)) {
        ZapiszTxt("[");
        int32_t ile = 0;
        for (TObiektBazowy* cel : p_Lista) {
            // Targets without an ID are dropped, so the array may be shorter than the list.
            // Counting only the written ones keeps the commas right when the first targets are
            // dropped.
            const QByteArray id = IDObiektu(cel);
            if (id.isEmpty()) continue;
            if (ile > 0) ZapiszTxt(",");
            // A line break after every 32 IDs: the 33rd starts a new line.
            if (ile > 0 && ile % 32 == 0) NowaLinia();
            ZapiszTxt(id);
            ++ile;
        }
        ZapiszTxt("]");
        return;
    }
    ZapiszTxt("[");
    ZwiekszAkapit();
    NowaLinia();
    bool pierwszy = true;
    for (TObiektBazowy* element : p_Lista) {
        if (!pierwszy) {
            ZapiszTxt(",");
            NowaLinia();
        }
        pierwszy = false;
        // Elements are written without their type; on reading, the list itself creates them.
        element->WykonajZapisJSON(*Strumien, *this, false);
    }
    ZmniejszAkapit();
    NowaLinia();
    ZapiszTxt("]");
}

// Writes the bare ID, or null when the target has none. For an object's members that null does not
// arise, as ZapiszWartoscObiektu skips such pointers.
void TZapisywaczJSON::ZapiszRef(const TPoleWskObiektu* p_Pole)
{
    const QByteArray id = IDObiektu(p_Pole->GetWartosc());
    ZapiszTxt(id.isEmpty() ? QByteArrayLiteral("null") : id);
}

// A finite number beyond doubles, such as 1e400, goes out as "1e400" in quotes, and WczytajLiczbe
// accepts that form back.
void TZapisywaczJSON::ZapiszLiczbe(const QByteArray& p_Tekst)
{
    if (LiczbaDouble(p_Tekst))
        ZapiszTxt(p_Tekst);
    else
        ZapiszTekstJSON(p_Tekst);
}

// Expects UTF-8. Text in another encoding must be converted first, as the ZapiszTekst overloads
// do.
void TZapisywaczJSON::ZapiszTekstJSON(const QByteArray& p_Utf8)
{
    ZapiszTxt("\"");
    ZapiszTxt(KodujTekstJSON(p_Utf8));
    ZapiszTxt("\"");
}

void TZapisywaczJSON::ZapiszTekst(const QByteArray& p_Tekst)
{
    ZapiszTekstJSON(qv::AnsiWKodowaniuXML(p_Tekst, tkxUTF8));
}

void TZapisywaczJSON::ZapiszTekst(const QString& p_Tekst) { ZapiszTekstJSON(p_Tekst.toUtf8()); }

// Escapes the text but adds no quotes; ZapiszPoleJSON uses it for masked numbers.
void TZapisywaczJSON::ZapiszTekstBezCudzyslowu(const QString& p_Tekst) { ZapiszTxt(KodujTekstJSON(p_Tekst.toUtf8())); }

void TZapisywaczJSON::ZapiszBoolean(bool p_Wartosc) { ZapiszTxt(p_Wartosc ? "true" : "false"); }

// ================================================================ reader

TOdczytywaczJSON::TOdczytywaczJSON(TStream& p_Stream, TStringCache* p_StringCache)
    : TOdczytywaczTekstuZRef(&p_Stream, p_StringCache)
{
    DajJadroKlas()->InicjalizujFormatSettingsJSON(FFormatSettingsJSON);
    TworzParser();
}

void TOdczytywaczJSON::TworzParser() { Parser = std::make_unique<TQVJSONParser>(*Strumien); }

TOdczytywaczJSON::~TOdczytywaczJSON() = default;

// Callers go on after this as if it did not return: in PominWartosc the end of input would
// otherwise keep the loop running. They rely on the parser's Error to throw.
void TOdczytywaczJSON::Blad(const QString& p_Tresc) { Parser->Error(p_Tresc); }

QByteArray TOdczytywaczJSON::WczytajTekstAnsi()
{
    const QByteArray tekst = Parser->TokenString();
    Parser->NextToken();
    return tekst;
}

// Takes any single token as text: a string with its escapes resolved, a number or a word as it
// stands. The view is decoded before NextToken, because the parser's buffer holds the token only
// until then.
QString TOdczytywaczJSON::WczytajTekst()
{
    const bool napis = Parser->Token() == toWString;
    QString tekst;
    const bool gotowy = TekstJSONWprost(Parser->TokenView(), napis, tekst);
    if (!gotowy) tekst = TekstUTF8(Parser->TokenView());
    Parser->NextToken();
    // The direct path has already resolved the escapes. Decoding them again would spoil a text
    // with a real backslash, so only strings that took the general path are decoded here.
    return gotowy || !napis ? tekst : DekodujTekstJSON(tekst);
}

int64_t TOdczytywaczJSON::WczytajLiczbeCalkowita()
{
    const int64_t v = Parser->TokenInt();
    Parser->NextToken();
    return v;
}

// Reads a number token, or a quoted number that doubles cannot hold, and leaves the parser past
// it. The format settings apply wherever the direct reading does not succeed.
template <class F>
F TOdczytywaczJSON::WczytajLiczbe()
{
    F v = 0;
    if (Parser->Token() == toString || Parser->Token() == toWString) {
        // Only a number beyond doubles is written as its text; any other
        // text stays refused.
        const QString tekst = WczytajTekst();
        // "12.5" in quotes is refused because a double holds it, so the writer would never have
        // quoted it. "1e400" passes this test and must then still convert to F.
        bool ok = !LiczbaDouble(tekst.toLatin1());
        if constexpr (std::is_same_v<F, double>)
            ok = ok && SprobujTekstNaDouble(tekst, v, &FFormatSettingsJSON);
        else
            ok = ok && SprobujTekstNaExtended(tekst, v, &FFormatSettingsJSON);
        if (!ok) Blad(QStringLiteral("Spodziewana liczba ułamkowa"));
        return v;
    }
    const auto ogolnie = [&] {
        const QString tekst = QString::fromLatin1(Parser->TokenView());
        if constexpr (std::is_same_v<F, double>)
            return SprobujTekstNaDouble(tekst, v, &FFormatSettingsJSON);
        else
            return SprobujTekstNaExtended(tekst, v, &FFormatSettingsJSON);
    };
    // The general conversion runs only when the direct one fails, and both store into v. The token
    // must still be current here, so NextToken comes after.
    if ((Parser->Token() != toInteger && Parser->Token() != toFloat) ||
        !(LiczbaJSONWprost(Parser->TokenView(), FFormatSettingsJSON, v) || ogolnie()))
        Blad(QStringLiteral("Spodziewana liczba ułamkowa"));
    Parser->NextToken();
    return v;
}
// The template's body stands in this file, so the two types in use are instantiated here for
// callers elsewhere.
template double TOdczytywaczJSON::WczytajLiczbe<double>();
template long double TOdczytywaczJSON::WczytajLiczbe<long double>();

// Steps over one value of any shape by counting brackets. A plain value is one token at depth 0;
// for {"a":[1]} the depth goes 1, 2, 1, 0 and the loop ends after the last brace. A closing
// bracket where a value should begin takes the depth below 0 and is an error.
void TOdczytywaczJSON::PominWartosc()
{
    int glebokosc = 0;
    do {
        switch (Parser->Token()) {
        case '{':
        case '[': ++glebokosc; break;
        case '}':
        case ']':
            if (--glebokosc < 0) Blad(QStringLiteral("Spodziewana wartość"));
            break;
        case toEOF: Blad(QStringLiteral("Nieoczekiwany koniec pliku"));
        default: break;
        }
        Parser->NextToken();
    } while (glebokosc > 0);
}

// The target may stand later in the document than the reference. If the ID gives an object
// already, the field is set now; otherwise field and ID are registered until the references are
// settled.
void TOdczytywaczJSON::WczytajRef(TPoleWskObiektu* p_Pole)
{
    const QByteArray id = Parser->TokenString();
    Parser->NextToken();
    if (TObiektBazowy* cel = DodajIDRef(id))
        p_Pole->UstawWartosc(cel);
    else
        RejestrujIDRef(p_Pole, id);
}

// Looks only at the first member after the brace, so "_type_" has to come first. Without it the
// result is empty and no token is taken, and the member loop reads on from the same place.
QString TOdczytywaczJSON::OdczytajTypObiektu(bool p_WyjatekGdyBrak)
{
    if (Parser->Token() != toWString || Parser->TokenView() != "_type_") {
        if (p_WyjatekGdyBrak) Parser->CheckTokenSymbol("_type_");
        return {};
    }
    Parser->NextToken();
    Parser->CheckToken(':');
    Parser->NextToken();
    Parser->CheckToken(toWString);
    const QString typ = WczytajTekst();
    // Taking the comma leaves the parser on the next member's name, where the member loop and
    // CzytajPropValue both start.
    if (Parser->Token() == ',') Parser->NextToken();
    return typ;
}

// Steps over "value" and its colon and stops on the first token of the value itself.
void TOdczytywaczJSON::CzytajPropValue()
{
    if (Parser->Token() != toWString || Parser->TokenView() != "value")
        Blad(QStringLiteral("Spodziewany symbol %1").arg(u"value"));
    Parser->NextToken();
    Parser->CheckToken(':');
    Parser->NextToken();
}

// p_Otwarty means that the outer brace, and the type if there was one, are already read, so the
// array is expected under "value" and the brace is closed here.
void TOdczytywaczJSON::WczytajListe(TListaObiektow& p_Lista, bool p_Otwarty)
{
    if (p_Otwarty) CzytajPropValue();
    // A single object in place of an array is taken as a list of one element.
    if (Parser->Token() == '{') {
        p_Lista.DodajObiekt(nullptr)->WykonajOdczytJSON(*Strumien, *this, false);
    } else {
        if (Parser->Token() != '[') Parser->CharExpected('[');
        Parser->NextToken();
        while (Parser->Token() != ']' && !PrzerwijOdczyt) {
            if (Parser->Token() == toEOF) Blad(QStringLiteral("Nieoczekiwany koniec pliku"));
            // The element joins the list before it is read, so one whose reading is broken off
            // stays in the list partly filled.
            p_Lista.DodajObiekt(nullptr)->WykonajOdczytJSON(*Strumien, *this, false);
            if (Parser->Token() == ',') Parser->NextToken();
        }
        // After a requested stop the parser stands somewhere inside the array, so no closing
        // bracket can be expected.
        if (PrzerwijOdczyt) return;
        Parser->NextToken();
    }
    if (p_Otwarty) ZamknijKorzen();
}

// Ends the object that WczytajObiekt opened. Nothing may follow the "value" member but a comma and
// the brace.
void TOdczytywaczJSON::ZamknijKorzen()
{
    if (Parser->Token() == ',') Parser->NextToken();
    Parser->CheckToken('}');
    Parser->NextToken();
}

// Collects IDs only; the list gets its objects when the references are settled. The list is
// registered before its first ID, so an empty array registers it as well.
void TOdczytywaczJSON::WczytajListeRef(TListaWskObiektow& p_Lista, bool p_Otwarty)
{
    if (p_Otwarty) CzytajPropValue();
    if (Parser->Token() != '[') Parser->CharExpected('[');
    RejestrujListeRef(&p_Lista);
    Parser->NextToken();
    while (Parser->Token() != ']') {
        if (Parser->Token() == toEOF) Blad(QStringLiteral("Nieoczekiwany koniec pliku"));
        // IDs must be whole numbers. A null is passed over and leaves no entry.
        if (Parser->Token() == toInteger)
            RejestrujIDRef(&p_Lista, Parser->TokenString());
        else if (Parser->Token() != toSymbol || Parser->TokenView() != "null")
            Blad(QStringLiteral("Spodziewana liczba całkowita"));
        Parser->NextToken();
        if (Parser->Token() == ',') Parser->NextToken();
    }
    Parser->NextToken();
    if (p_Otwarty) ZamknijKorzen();
}

// Reads a whole document into the object and returns false when the reading was stopped by
// PrzerwijOdczyt. Must start with the parser on the first token.
bool TOdczytywaczJSON::WczytajObiekt(TObiektBazowy& p_Obiekt)
{
    qv::Blokada blokada(&p_Obiekt);
    // Old data goes before the first token is checked, so a document that fails leaves the object
    // without its former content, perhaps with part of the new.
    p_Obiekt.ZerujDane();
    try {
        Parser->CheckToken('{');
        Parser->NextToken();
        const QString typ = OdczytajTypObiektu(false);
        // A document without a type is accepted; a type that is given must be one this object can
        // take.
        if (!typ.isEmpty() && !p_Obiekt.MoznaCzytacDaneTypu(typ)) throw EQVObcyTypError(typ, p_Obiekt.ClassName());
        p_Obiekt.WykonajOdczytJSON(*Strumien, *this, true);
        // Only now are all IDs known, so references to objects further on can be resolved.
        KorygujReferencje();
    } catch (...) {
        // Fields and lists still waiting for a target must not stay registered once the reading
        // has failed.
        ZerujReferencje();
        throw;
    }
    return !PrzerwijOdczyt;
}

// Reads members up to the closing brace in whatever order they come. Names that match no field are
// skipped, so documents with extra members can still be read. With p_Otwarty the opening brace is
// already taken.
void TOdczytywaczJSON::WczytajWartoscObiektu(TObiekt& p_Obiekt, bool p_Otwarty)
{
    // A nested object changes the current object and field on the same reader; the guard restores
    // them on every way out.
    TObiekt* poprzObiekt = OdczObiekt;
    const int16_t poprzPole = OdczPole;
    const auto przywroc = qScopeGuard([&] {
        OdczObiekt = poprzObiekt;
        OdczPole = poprzPole;
    });
    if (!p_Otwarty) {
        Parser->CheckToken('{');
        Parser->NextToken();
    }
    const QString koniecPliku = QStringLiteral("Nieoczekiwany koniec pliku");
    while (Parser->Token() != '}' && !PrzerwijOdczyt) {
        if (Parser->Token() == toEOF) Blad(koniecPliku);
        Parser->CheckToken(toWString);
        // The name stays in the parser's buffer only until the next token; a
        // copy on the stack keeps it for a message.
        const QByteArrayView nazwa = Parser->TokenView();
        const QVarLengthArray<char, 64> nazwaB(nazwa.begin(), nazwa.end());
        bool tunel = false;
        const int16_t nr = FNazwy.Pole(p_Obiekt.ClassType(), nazwa, tunel, [&](int16_t& n, bool& t) {
            return p_Obiekt.JestPoleWgAliasuJSON(DekodujTekstJSON(TekstUTF8(nazwa)), t, true, n);
        });
        // "ID" counts as the object's identifier only when the class has no field of that name.
        // The comparison needs the view, so it comes before NextToken.
        const bool id = nr < 0 && nazwa.compare("ID", Qt::CaseInsensitive) == 0;
        Parser->NextToken();
        Parser->CheckToken(':');
        Parser->NextToken();
        if (Parser->Token() == toEOF) Blad(koniecPliku);
        if (nr >= 0) {
            p_Obiekt.JestPoleNr(nr, nullptr, true);
            // An empty string and null both mean no value: the token is skipped and the field is
            // neither read nor marked as having one.
            const bool pusty = (Parser->Token() == toWString && Parser->TokenStringLength() == 0) ||
                               (Parser->Token() == toSymbol && Parser->TokenView() == "null");
            if (pusty) {
                Parser->NextToken();
            } else {
                // Set anew for each member, right before the field reads itself, so the field can
                // see where it belongs.
                OdczObiekt = &p_Obiekt;
                OdczPole = nr;
                OdczTunel = tunel;
                try {
                    TPole* pole = p_Obiekt.DajPoleNr(nr);
                    pole->WczytajJSON(*Strumien, *this);
                    // A simple field is marked as filled only once its reading has succeeded.
                    // Composite fields are left out of this.
                    if (!JestZlozony(pole)) p_Obiekt.UstawMaWartoscNr(nr, true);
                } catch (Exception& e) {
                    // The message is extended with the member's name from the stack copy, as the
                    // parser has moved on by now. The same exception then goes on to the caller.
                    e.SetMessage(KorygujTrescWyjatku(
                        e.Message(), DekodujTekstJSON(TekstUTF8(QByteArrayView(nazwaB.data(), nazwaB.size())))));
                    throw;
                }
            }
        } else if (id) {
            PrzypiszObiektDoID(&p_Obiekt, Parser->TokenString());
            Parser->NextToken();
        } else {
            PominWartosc();
        }
        if (Parser->Token() == ',') Parser->NextToken();
    }
    if (PrzerwijOdczyt) return;
    Parser->NextToken();
}

// ================================================================ objects

void TObiektBazowy::WykonajZapisJSON(TStream&, TZapisywaczJSON& p_Zapisywacz, bool p_ZapisanoTyp) const
{
    // Objects with fields have their own version of this method, so here there are only lists and
    // other composites.
    if (const auto* lista = dynamic_cast<const TListaBazowa*>(this)) {
        p_Zapisywacz.ZapiszListe(*lista, p_ZapisanoTyp);
        return;
    }
    // Any other composite: its text form as a string.
    if (p_ZapisanoTyp) p_Zapisywacz.ZapiszPropValue();
    p_Zapisywacz.ZapiszTekst(GetJakoString());
}

bool TObiektBazowy::WykonajOdczytJSON(TStream&, TOdczytywaczJSON& p_Odczytywacz, bool p_OdczytanoTyp)
{
    if (auto* wskazania = dynamic_cast<TListaWskObiektow*>(this)) {
        p_Odczytywacz.WczytajListeRef(*wskazania, p_OdczytanoTyp);
        return true;
    }
    auto* lista = dynamic_cast<TListaObiektow*>(this);
    // A class that is no list has to bring its own reading; calling this one for it is a
    // programming error.
    if (!lista) TObiektBazowy::BledneWywolanie(QStringLiteral("WykonajOdczytJSON"));
    p_Odczytywacz.WczytajListe(*lista, p_OdczytanoTyp);
    return true;
}

void TObiekt::WykonajZapisJSON(TStream&, TZapisywaczJSON& p_Zapisywacz, bool p_ZapisanoTyp) const
{
    p_Zapisywacz.ZapiszWartoscObiektu(*this, p_ZapisanoTyp);
}

bool TObiekt::WykonajOdczytJSON(TStream&, TOdczytywaczJSON& p_Odczytywacz, bool p_OdczytanoTyp)
{
    p_Odczytywacz.WczytajWartoscObiektu(*this, p_OdczytanoTyp);
    return true;
}

// Writes one field, through its mask if it has one. Relies on ZapisPole, which
// ZapiszWartoscObiektu sets just before the call.
void TObiekt::ZapiszPoleJSON(const TPole& Pole, TZapisywaczJSON& Zapisywacz) const
{
    const QString maska = ClassType()->MaskaZapisuPolaNr(Zapisywacz.ZapisPole);
    if (maska.isEmpty()) {
        Pole.ZapiszJSON(*Zapisywacz.Strumien, Zapisywacz);
        return;
    }
    const QString tekst = qv::TekstWgMaskiZapisu(*this, Pole, maska);
    // Masked numbers go out without quotes. Date and time fields are excluded by name from the
    // numeric ones, so their text is quoted like any other.
    if (Pole.InheritsFrom(&TPoleNumeryczne::Klasa) && !Pole.InheritsFrom(&TPoleDateTimeBazowe::Klasa))
        Zapisywacz.ZapiszTekstBezCudzyslowu(tekst);
    else
        Zapisywacz.ZapiszTekst(tekst);
}

void TObiektBazowy::ZapiszDokumentJSON(TZapisywaczJSON& p_Zapisywacz) const { p_Zapisywacz.ZapiszObiekt(this, {}); }

bool TObiektBazowy::WczytajDokumentJSON(TOdczytywaczJSON& p_Odczytywacz) { return p_Odczytywacz.WczytajObiekt(*this); }

// ================================================================ values

void TPoleString::ZapiszJSON(TStream&, TZapisywaczJSON& p_Zapisywacz) const { p_Zapisywacz.ZapiszTekst(Wartosc); }
bool TPoleString::WczytajJSON(TStream&, TOdczytywaczJSON& p_Odczytywacz)
{
    TQVParser& parser = *p_Odczytywacz.Parser;
    if (parser.Token() != '[') {
        Wartosc = p_Odczytywacz.WczytajTekst();
        p_Odczytywacz.UzyjCache(Wartosc);
        return true;
    }
    // An array of strings: the last one stands.
    Wartosc.clear();
    // An empty array leaves the text empty, as it was cleared above. Anything but strings in the
    // array is an error, the end of input included.
    parser.NextToken();
    while (parser.Token() != ']') {
        parser.CheckToken(toWString);
        Wartosc = p_Odczytywacz.WczytajTekst();
        if (parser.Token() == ',') parser.NextToken();
    }
    parser.NextToken();
    return true;
}

void TPoleRawByteString::ZapiszJSON(TStream&, TZapisywaczJSON& p_Zapisywacz) const
{
    p_Zapisywacz.ZapiszTekst(Wartosc);
}
bool TPoleRawByteString::WczytajJSON(TStream&, TOdczytywaczJSON& p_Odczytywacz)
{
    SetJakoString(p_Odczytywacz.WczytajTekst());
    return true;
}

void TPoleWideString::ZapiszJSON(TStream&, TZapisywaczJSON& p_Zapisywacz) const { p_Zapisywacz.ZapiszTekst(Wartosc); }
bool TPoleWideString::WczytajJSON(TStream&, TOdczytywaczJSON& p_Odczytywacz)
{
    Wartosc = p_Odczytywacz.WczytajTekst();
    return true;
}

void TPoleBoolean::ZapiszJSON(TStream&, TZapisywaczJSON& p_Zapisywacz) const { p_Zapisywacz.ZapiszBoolean(Wartosc); }
bool TPoleBoolean::WczytajJSON(TStream&, TOdczytywaczJSON& p_Odczytywacz)
{
    // JSON's own words, as the general conversion reads them, without a text.
    TQVParser& parser = *p_Odczytywacz.Parser;
    if (parser.Token() == toSymbol && (parser.TokenView() == "true" || parser.TokenView() == "false")) {
        Wartosc = parser.TokenView() == "true";
        parser.NextToken();
        return true;
    }
    // Other forms, such as a quoted word or a number, go through the general conversion.
    Wartosc = KonwertujTekstNaBoolean(p_Odczytywacz.WczytajTekst());
    return true;
}

template <class T>
void TPoleCalkowite<T>::ZapiszJSON(TStream&, TZapisywaczJSON& p_Zapisywacz) const
{
    // A uint8_t is promoted to int here, so it is written as digits and not as a character.
    p_Zapisywacz.ZapiszTxt(QByteArray::number(Wartosc));
}

template <class T>
bool TPoleCalkowite<T>::WczytajJSON(TStream&, TOdczytywaczJSON& p_Odczytywacz)
{
    // Every width is read as 64 bits first and then fitted to T, so 300 for a uint8_t can be
    // noticed instead of being cut to 44.
    const int64_t v = p_Odczytywacz.WczytajLiczbeCalkowita();
    Wartosc = qv::CalkowitaWZakresie<T>(v, *this, [&](const QString& m) { p_Odczytywacz.Blad(m); });
    return true;
}

template <class T>
void TPoleRzeczywiste<T>::ZapiszJSON(TStream&, TZapisywaczJSON& p_Zapisywacz) const
{
    const TFormatSettings& fs = p_Zapisywacz.FFormatSettingsJSON;
    // Currency is handled first, before the floating-point tests. Of the rest, only finite values
    // reach ZapiszLiczbe; a null is read back as a field without a value.
    if constexpr (std::is_same_v<T, Currency>) {
        p_Zapisywacz.ZapiszTxt(CurrencyNaTekst(Wartosc, fs).toLatin1());
    } else if (!std::isfinite(Wartosc)) {
        p_Zapisywacz.ZapiszTxt("null");  // JSON has no NaN or infinity
    } else if constexpr (std::is_same_v<T, double>) {
        p_Zapisywacz.ZapiszLiczbe(DoubleNaTekst(Wartosc, fs).toLatin1());
    } else {
        p_Zapisywacz.ZapiszLiczbe(ExtendedNaTekst(Wartosc, fs).toLatin1());
    }
}

template <class T>
bool TPoleRzeczywiste<T>::WczytajJSON(TStream&, TOdczytywaczJSON& p_Odczytywacz)
{
    if constexpr (std::is_same_v<T, Currency>) {
        // Currency holds ten-thousandths in a 64-bit integer. 1.23456 becomes 12345.6, is rounded
        // to 12346 and stands for 1.2346. Going through long double keeps more digits than double
        // where the platform's type is wider.
        const long double v = p_Odczytywacz.WczytajLiczbe<long double>();
        const long double skala = std::nearbyint(v * 10000.0L);  // ties to even
        // The limit lies just under the int64_t maximum of about 9.22e18, so the cast below cannot
        // overflow. Written as a negated "less than", the test also refuses NaN.
        if (!(std::fabs(skala) < 9.2e18L)) p_Odczytywacz.Blad(QStringLiteral("Spodziewana liczba ułamkowa"));
        Wartosc = Currency::FromRaw(static_cast<int64_t>(skala));
    } else {
        Wartosc = p_Odczytywacz.WczytajLiczbe<T>();
    }
    return true;
}

// The bodies of these templates stand in this file, so each type in use must be listed below; a
// new one that is not would fail at linking.
#define QV_FORMA_JSON_TYPU(Szablon, T)                                      \
    template void Szablon<T>::ZapiszJSON(TStream&, TZapisywaczJSON&) const; \
    template bool Szablon<T>::WczytajJSON(TStream&, TOdczytywaczJSON&);
QV_FORMA_JSON_TYPU(TPoleCalkowite, uint8_t)
QV_FORMA_JSON_TYPU(TPoleCalkowite, int16_t)
QV_FORMA_JSON_TYPU(TPoleCalkowite, uint16_t)
QV_FORMA_JSON_TYPU(TPoleCalkowite, int32_t)
QV_FORMA_JSON_TYPU(TPoleCalkowite, uint32_t)
QV_FORMA_JSON_TYPU(TPoleCalkowite, int64_t)
QV_FORMA_JSON_TYPU(TPoleRzeczywiste, double)
QV_FORMA_JSON_TYPU(TPoleRzeczywiste, long double)
QV_FORMA_JSON_TYPU(TPoleRzeczywiste, Currency)
#undef QV_FORMA_JSON_TYPU

void TPoleDateTimeBazowe::ZapiszJSON(TStream&, TZapisywaczJSON& p_Zapisywacz) const
{
    // The field's class decides the form: time alone, date alone, or both joined by T.
    QString tekst;
    if (InheritsFrom(&TPoleTime::Klasa))
        tekst = CzasWgKernela(Wartosc);
    else if (InheritsFrom(&TPoleDate::Klasa))
        tekst = DateWgKernela(Wartosc);
    else
        tekst = DateWgKernela(Wartosc) + u'T' + CzasWgKernela(Wartosc);
    p_Zapisywacz.ZapiszTekst(tekst);
}

bool TPoleDateTimeBazowe::WczytajJSON(TStream&, TOdczytywaczJSON& p_Odczytywacz)
{
    QString tekst = p_Odczytywacz.WczytajTekst();
    // A date or a time alone: the part before (after) the first blank.
    const qsizetype odstep = tekst.indexOf(u' ');
    // With the blank at index 10, a date keeps characters 0 to 9 and a time starts from 11. A
    // field holding both keeps the whole text, as does any text without a blank.
    if (odstep >= 0 && InheritsFrom(&TPoleDate::Klasa))
        tekst = tekst.left(odstep);
    else if (odstep >= 0 && InheritsFrom(&TPoleTime::Klasa))
        tekst = tekst.mid(odstep + 1);
    WczytajZTekstu(tekst, nullptr);
    return true;
}

void TPoleWskObiektu::ZapiszJSON(TStream&, TZapisywaczJSON& p_Zapisywacz) const { p_Zapisywacz.ZapiszRef(this); }
bool TPoleWskObiektu::WczytajJSON(TStream&, TOdczytywaczJSON& p_Odczytywacz)
{
    p_Odczytywacz.WczytajRef(this);
    return true;
}

// ================================================================ documents

void TObiektBazowy::ZapiszWPlikuJSON(const QString& p_NazwaPliku, TStream* p_Strumien, bool p_ZChwilowymi,
                                     bool p_PominZapisTypu, const TFunCzyZapisac& p_CzyZapisacPole) const
{
    // A writer serves one document: its IDs and settings belong to this call, so a new one is made
    // for each.
    auto zapisz = [&](TStream& s) {
        TZapisywaczJSON zapisywacz(&s, p_ZChwilowymi, p_PominZapisTypu);
        zapisywacz.CzyZapisacPole = p_CzyZapisacPole;
        ZapiszDokumentJSON(zapisywacz);
    };
    // A given stream takes precedence and the file name is then not used, which is why callers
    // with a stream pass an empty one.
    if (p_Strumien)
        zapisz(*p_Strumien);
    else
        qv::ZapiszPlikDokumentu(p_NazwaPliku, zapisz);
}

QByteArray TObiektBazowy::ZapiszWStringuJSON(bool p_ZChwilowymi, bool p_PominZapisTypu,
                                             const TFunCzyZapisac& p_CzyZapisacPole) const
{
    TMemoryStream strumien;
    ZapiszWPlikuJSON({}, &strumien, p_ZChwilowymi, p_PominZapisTypu, p_CzyZapisacPole);
    return strumien.ToBytes();
}

bool TObiektBazowy::WczytajZPlikuJSON(const QString& p_NazwaPliku, TStream* p_Strumien)
{
    return qv::WczytajPlikDokumentu(p_NazwaPliku, p_Strumien, [&](TStream& s, TStringCache* c) {
        TOdczytywaczJSON odczytywacz(s, c);
        return WczytajDokumentJSON(odczytywacz);
    });
}

bool TObiektBazowy::WczytajZeStringuJSON(const QByteArray& p_Zawartosc)
{
    // Empty content stands for an empty object: it is cleared and the call succeeds. The parser
    // would demand an opening brace.
    if (p_Zawartosc.isEmpty()) {
        qv::Blokada blokada(this);
        ZerujDane();
        return true;
    }
    return qv::WczytajNapisDokumentu(p_Zawartosc, QStringLiteral("JSON"), [&](TStream& s, TStringCache* c) {
        TOdczytywaczJSON odczytywacz(s, c);
        return WczytajDokumentJSON(odczytywacz);
    });
}

// ================================================================ start-up

namespace qv {

// Registers the JSON form under tzJSON, so it has to run before documents are saved or read by
// that type.
void InicjujFormeJSON()
{
    TFormaDokumentu forma;
    forma.Zapisz = [](const TObiektBazowy& p_Obiekt, TStream& p_Strumien, int16_t p_TypZapisu, const QString&) {
        // p_TypZapisu is a set of flags; only the one for transient fields matters here.
        p_Obiekt.ZapiszWPlikuJSON({}, &p_Strumien, (p_TypZapisu & tzZChwilowymi) != 0);
    };
    forma.Wczytaj = [](TObiektBazowy& p_Obiekt, TStream& p_Strumien, const QString&, TTypKodowaniaXML,
                       TStringCache* p_StringCache) {
        TOdczytywaczJSON odczytywacz(p_Strumien, p_StringCache);
        return p_Obiekt.WczytajDokumentJSON(odczytywacz);
    };
    RejestrujFormeDokumentu(tzJSON, forma);
}

}  // namespace qv
