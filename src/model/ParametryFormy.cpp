// The parameter container in the compact binary, text, XML and JSON forms.
#include "FormaJSON.h"
#include "FormaTekstowa.h"
#include "FormaXML.h"
#include "JadroKlas.h"
#include "Parametry.h"
#include "QVFunUTF8.h"
#include "WartosciWgMaski.h"

#include <cstring>
#include <limits>

namespace {

using qv::CzytajSurowo;
using qv::RozmiarExtended;
using qv::ZapiszSurowo;

const QByteArray Nil = QByteArrayLiteral("nil");

// The composite object of an object element; none for an empty element; an
// object of another kind cannot be stored ("<kto>.<operacja>: błędna klasa").
const TObiektBazowy* ObiektDoZapisu(const TVarRec& e, const QString& p_Kto, const char* p_Operacja)
{
    const TObject* o = e.AsObject();
    if (!o) return nullptr;
    const auto* ob = dynamic_cast<const TObiektBazowy*>(o);
    if (!ob)
        throw QVException(
            QStringLiteral("%1.%2: błędna klasa %3").arg(p_Kto, QLatin1String(p_Operacja), o->ClassName()));
    // A reader finds the class by name in the kernel.
    DajJadroKlas()->RejestrujKlase(ob->ClassType());
    return ob;
}

const TKlasaPola* KlasaElementu(const TVarRec& e)
{
    const auto* k = static_cast<const TKlasaPola*>(e.AsPointer());
    if (k) DajJadroKlas()->RejestrujKlase(k);
    return k;
}

enum class TForma { Tekst, XML, JSON };

// A value other than an object's as the form writes it: Booleans as the
// text form's letters or the writer's words, nothing as "nil" or null. The
// writer encodes texts.
void ZapiszWartosc(TZapisywaczTekstu& z, const TVarRec& e, TForma p_Forma)
{
    const QByteArray nic = p_Forma == TForma::Tekst ? Nil : QByteArrayLiteral("null");
    switch (e.Kind()) {
    case vtInteger: z.ZapiszInt(e.AsInteger()); break;
    case vtPointer:
    case vtInterface: z.ZapiszInt(0); break;
    case vtInt64: z.ZapiszInt64(e.AsInt64()); break;
    case vtBoolean:
        if (p_Forma == TForma::Tekst)
            z.ZapiszTxt(LiteraBoolean(e.AsBoolean()));
        else
            z.ZapiszBoolean(e.AsBoolean());
        break;
    case vtExtended: {
        const QByteArray liczba = ExtendedWgKernela(e.AsExtended()).toLatin1();
        if (p_Forma == TForma::JSON)
            static_cast<TZapisywaczJSON&>(z).ZapiszLiczbe(liczba);
        else
            z.ZapiszTxt(liczba);
        break;
    }
    case vtCurrency: z.ZapiszTxt(CurrencyWgKernela(e.AsCurrency()).toLatin1()); break;
    case vtChar:
    case vtString:
    case vtPChar:
    case vtAnsiString: z.ZapiszTekst(e.Bytes()); break;
    case vtObject: z.ZapiszTxt(nic); break;  // an object with a value is written as an object
    case vtClass:
        if (const TKlasaPola* k = KlasaElementu(e))
            z.ZapiszTekst(QByteArray(k->ClassNameLatin1()));
        else
            z.ZapiszTxt(nic);
        break;
    case vtVariant: z.ZapiszTekst(VariantNaTekst(e.AsVariant())); break;
    default: z.ZapiszTekst(e.Utf16()); break;  // the 16-bit kinds
    }
}

// The kinds whose texts are code page 1250 bytes.
bool RodzajAnsi(int p_Rodzaj)
{
    return p_Rodzaj == vtChar || p_Rodzaj == vtString || p_Rodzaj == vtPChar || p_Rodzaj == vtAnsiString;
}

// An element's text read from a document as DopiszParam takes it: code page
// 1250 for the 8-bit kinds, UTF-8 for the rest, "nil" for an empty object
// or class.
QByteArray TekstElementu(int p_Rodzaj, const QString& p_Tekst, bool p_Pusty)
{
    if (p_Pusty && (p_Rodzaj == vtObject || p_Rodzaj == vtClass)) return Nil;
    return RodzajAnsi(p_Rodzaj) ? KonwertujNaPolskiAnsi(p_Tekst) : p_Tekst.toUtf8();
}

const QByteArray ElementStalej = QByteArrayLiteral("Const");
// The element that holds the items of a list (or another container) kept in
// an element, inside the element named by its class.
const QByteArray ElementWewnetrzny = QByteArrayLiteral("Item");

// The end tag of p_Nazwa, its "/" current; the current token is then its ">".
void CzytajKoniecXML(TOdczytywaczXML& r, QByteArrayView p_Nazwa)
{
    TQVXMLParser& parser = r.ParserXML();
    parser.NextToken();
    if (parser.Token() != toSymbol || parser.TokenView().compare(p_Nazwa, Qt::CaseInsensitive) != 0)
        r.Blad(QStringLiteral("Spodziewany symbol %1").arg(QString::fromLatin1(p_Nazwa)));
    parser.NextToken();
    parser.CheckToken('>');
}

// The next tag, which must be a start tag (its name then current) or, with
// p_Koniec given, that element's end tag (false).
bool NastepnyElementXML(TOdczytywaczXML& r, QByteArrayView p_Koniec)
{
    const uint8_t t = r.DoNastepnegoZnacznika();
    if (t == toEOF) r.Blad(QStringLiteral("Nieoczekiwany koniec pliku"));
    if (t == '/' && !p_Koniec.isNull()) {
        CzytajKoniecXML(r, p_Koniec);
        return false;
    }
    if (t != toSymbol) r.Blad(QStringLiteral("Błędny token = %1").arg(QChar(t)));
    return true;
}

}  // namespace

void TArrayOfConstObiekt::DajObiektyDoZapisu(TZapisywaczDanych& p_Zapisywacz) const
{
    p_Zapisywacz.DodajObiekt(this);
    for (const TVarRec& e : FParametry)
        if (const auto* o = dynamic_cast<const TObiektBazowy*>(e.AsObject())) o->DajObiektyDoZapisu(p_Zapisywacz);
}

// ---- compact binary form

void TArrayOfConstObiekt::WykonajZapis(TStream& p_Strumien, TZapisywaczDanych& p_Zapisywacz) const
{
    // The count is a 15-bit number: a longer list cannot be stored whole.
    if (GetIleParam() > 32767)
        throw QVException(
            QStringLiteral("%1.WykonajZapis: za dużo parametrów do zapisu (%2)").arg(ClassName()).arg(GetIleParam()));
    qv::ZapiszLiczbe15(p_Strumien, GetIleParam());
    for (const TVarRec& e : FParametry) {
        ZapiszSurowo(p_Strumien, static_cast<uint8_t>(e.Kind()));
        switch (e.Kind()) {
        case vtInteger: ZapiszSurowo(p_Strumien, e.AsInteger()); break;
        // An address means nothing to another process (and tells where
        // this one's memory lies): 0 is stored.
        case vtPointer:
        case vtInterface: ZapiszSurowo(p_Strumien, int32_t(0)); break;
        case vtBoolean: ZapiszSurowo(p_Strumien, uint8_t(e.AsBoolean() ? 1 : 0)); break;
        case vtChar: ZapiszSurowo(p_Strumien, uint8_t(e.Bytes().isEmpty() ? 0 : e.Bytes()[0])); break;
        case vtExtended: {
            const long double v = e.AsExtended();
            ZapiszSurowo(p_Strumien, v, RozmiarExtended);
            break;
        }
        case vtString:
        case vtPChar:
        case vtAnsiString: qv::ZapiszNapisBajty(p_Strumien, e.Bytes()); break;
        case vtObject: {
            const TObiektBazowy* o = ObiektDoZapisu(e, p_Strumien.ClassName(), "WykonajZapis");
            if (!o) {
                qv::ZapiszNapisBajty(p_Strumien, Nil);
                break;
            }
            qv::ZapiszNapisBajty(p_Strumien, o->ClassType()->ClassNameLatin1());
            o->ZapiszWStrumieniu(p_Strumien, p_Zapisywacz);
            break;
        }
        case vtClass: {
            const TKlasaPola* k = KlasaElementu(e);
            qv::ZapiszNapisBajty(p_Strumien, k ? QByteArray(k->ClassNameLatin1()) : Nil);
            break;
        }
        case vtWideChar: ZapiszSurowo(p_Strumien, char16_t(e.Utf16().isEmpty() ? 0 : e.Utf16()[0].unicode())); break;
        case vtPWideChar:
        case vtWideString:
        case vtUnicodeString: qv::ZapiszNapisUTF8(p_Strumien, e.Utf16()); break;
        case vtCurrency:
        case vtInt64: ZapiszSurowo(p_Strumien, e.AsInt64()); break;
        case vtVariant: qv::ZapiszVariantWStrumieniu(p_Strumien, e.AsVariant());
        }
    }
}

void TArrayOfConstObiekt::WykonajOdczyt(TStream& p_Strumien, TOdczytywaczDanych* p_Odczytywacz)
{
    ZerujDane();
    SetIleParam(qv::CzytajLiczbe15(p_Strumien));
    for (TVarRec& e : FParametry) {
        const auto rodzaj = CzytajSurowo<uint8_t>(p_Strumien);
        switch (rodzaj) {
        case vtInteger: e = TVarRec(CzytajSurowo<int32_t>(p_Strumien)); break;
        // No live reference can come back from a file: the element is empty.
        case vtPointer:
            CzytajSurowo<int32_t>(p_Strumien);
            e = TVarRec::Pointer(nullptr);
            break;
        case vtInterface:
            CzytajSurowo<int32_t>(p_Strumien);
            e = TVarRec::Interface(nullptr);
            break;
        case vtBoolean: e = TVarRec(CzytajSurowo<uint8_t>(p_Strumien) != 0); break;
        case vtChar: e = TVarRec::Char(static_cast<char>(CzytajSurowo<uint8_t>(p_Strumien))); break;
        case vtExtended: e = TVarRec(CzytajSurowo<long double>(p_Strumien, RozmiarExtended)); break;
        case vtString: e = TVarRec::ShortString(qv::CzytajNapisBajty(p_Strumien).left(255)); break;
        case vtPChar: e = TVarRec::PChar(qv::CzytajNapisBajty(p_Strumien)); break;
        case vtAnsiString: e = TVarRec(qv::CzytajNapisBajty(p_Strumien)); break;
        case vtObject: {
            const QByteArray nazwa = qv::CzytajNapisBajty(p_Strumien);
            if (nazwa == Nil) {
                e = TVarRec(static_cast<TObject*>(nullptr));
                break;
            }
            // Owned by the container, so that clearing it frees the object.
            TObiektBazowy* o = NowyObiektElementu(QString::fromLatin1(nazwa), p_Strumien.ClassName(),
                                                  QStringLiteral("WykonajOdczyt"));
            e = TVarRec(static_cast<TObject*>(o));
            o->WczytajZeStrumienia(p_Strumien, p_Odczytywacz);
            break;
        }
        case vtClass: {
            const QString nazwa = QString::fromLatin1(qv::CzytajNapisBajty(p_Strumien));
            const TKlasaPola* k = nullptr;
            if (nazwa != QLatin1String(Nil) && !DajJadroKlas()->JestKlasaONazwie(nazwa, k))
                throw QVException(QStringLiteral("%1.WykonajOdczyt: nieznana klasa %2").arg(ClassName(), nazwa));
            e = TVarRec::Class(k);
            break;
        }
        case vtWideChar: e = TVarRec::WideChar(CzytajSurowo<char16_t>(p_Strumien)); break;
        case vtPWideChar: e = TVarRec::PWideChar(qv::CzytajNapisUTF8(p_Strumien)); break;
        case vtWideString: e = TVarRec::WideString(qv::CzytajNapisUTF8(p_Strumien)); break;
        case vtUnicodeString: e = TVarRec(qv::CzytajNapisUTF8(p_Strumien)); break;
        case vtCurrency: e = TVarRec(Currency::FromRaw(CzytajSurowo<int64_t>(p_Strumien))); break;
        case vtInt64: e = TVarRec(static_cast<long long>(CzytajSurowo<int64_t>(p_Strumien))); break;
        case vtVariant: {
            Variant v;
            qv::WczytajVariantZeStrumienia(p_Strumien, v);
        }
        default: qv::BladDanych(QStringLiteral("%1: wrong param %2").arg(ClassName()).arg(rodzaj));
        }
    }
}

// ---- text form

void TArrayOfConstObiekt::WykonajZapisTekstowy(TStream& p_Strumien, TZapisywaczTekstu& p_Zapisywacz) const
{
    const QString kto = QStringLiteral("TZapisywaczTekstu");
    p_Zapisywacz.ZwiekszAkapit();
    for (const TVarRec& e : FParametry) {
        p_Zapisywacz.NowaLinia();
        if (e.Kind() == vtObject) {
            if (const TObiektBazowy* o = ObiektDoZapisu(e, kto, "WykonajZapisTekstowy")) {
                p_Zapisywacz.ZapiszTxt("object ");
                p_Zapisywacz.ZapiszTxt(o->ClassType()->ClassNameLatin1());
                o->ZapiszTekstowo(p_Strumien, p_Zapisywacz);
                p_Zapisywacz.NowaLinia();
                p_Zapisywacz.ZapiszTxt("end");
                continue;
            }
        }
        p_Zapisywacz.ZapiszTxt("object");
        p_Zapisywacz.ZwiekszAkapit();
        p_Zapisywacz.NowaLinia();
        if (e.Kind() == vtVariant) {
            p_Zapisywacz.ZapiszTxt("vtVarType=");
            p_Zapisywacz.ZapiszInt(e.AsVariant().VarType());
            p_Zapisywacz.NowaLinia();
        }
        p_Zapisywacz.ZapiszTxt(NazwaRodzaju(e.Kind()).toLatin1());
        p_Zapisywacz.ZapiszTxt("=");
        ZapiszWartosc(p_Zapisywacz, e, TForma::Tekst);
        p_Zapisywacz.ZmniejszAkapit();
        p_Zapisywacz.NowaLinia();
        p_Zapisywacz.ZapiszTxt("end");
    }
    p_Zapisywacz.ZmniejszAkapit();
}

bool TArrayOfConstObiekt::WykonajOdczytTekstowy(TStream& p_Strumien, TOdczytywaczTekstu* p_Odczytywacz)
{
    QV_ASSERT(p_Odczytywacz, QStringLiteral("%1.WykonajOdczytTekstowy bez czytnika").arg(ClassName()));
    // Not cleared: the document's read cleared the tree, and a container met
    // twice in one document keeps the elements of both. Freeing the first
    // objects here would leave their pointer fields waiting in the reader.
    TQVParser& parser = *p_Odczytywacz->Parser;
    // A value: a quoted text (with its continuations) or one token.
    const auto wartosc = [&] {
        if (parser.Token() == toString || parser.Token() == toWString) return p_Odczytywacz->WczytajTekstAnsi();
        const QByteArray t = parser.TokenString();
        parser.NextToken();
        return t;
    };
    while (parser.Token() == toSymbol && parser.TokenSymbolIs("object")) {
        parser.NextToken();
        parser.CheckToken(toSymbol);
        const QString nazwa = QString::fromLatin1(parser.TokenView());
        parser.NextToken();
        if (nazwa == QLatin1String("vtVarType") || parser.Token() == '=') {
            int32_t typ = -1;
            QString rodzaj = nazwa;
            if (nazwa == QLatin1String("vtVarType")) {
                parser.CheckToken('=');
                parser.NextToken();
                typ = static_cast<int32_t>(parser.TokenInt());
                parser.NextToken();
                parser.CheckToken(toSymbol);
                rodzaj = QString::fromLatin1(parser.TokenView());
                parser.NextToken();
            }
            parser.CheckToken('=');
            parser.NextToken();
            if (!DopiszParam(rodzaj, wartosc(), typ, QStringLiteral("WykonajOdczytTekstowy")))
                parser.Error(QStringLiteral("Błędny token = %1").arg(rodzaj));
        } else {
            TObiektBazowy* o = NowyObiektElementu(nazwa, ClassName(), QStringLiteral("DopiszObiektOTypie"));
            FParametry.emplace_back(static_cast<TObject*>(o));
            o->WczytajTekstowo(p_Strumien, p_Odczytywacz);
        }
        parser.CheckTokenSymbol("end");
        parser.NextToken();
    }
    return true;
}

// ---- XML form

void TArrayOfConstObiekt::WykonajZapisXML(TStream& p_Strumien, TZapisywaczXML& p_Zapisywacz,
                                          const QByteArray& p_NazwaObiektu) const
{
    const QString kto = QStringLiteral("TZapisywaczXML");
    // A field starts on a line of its own, as nested objects do; a root
    // follows the declaration's line.
    if (GetRodzic()) p_Zapisywacz.NowaLinia();
    p_Zapisywacz.ZapiszTxt("<" + p_NazwaObiektu);
    if (FParametry.empty()) {
        p_Zapisywacz.ZapiszTxt("/>");
        return;
    }
    p_Zapisywacz.ZapiszTxt(">");
    p_Zapisywacz.ZwiekszAkapit();
    for (const TVarRec& e : FParametry) {
        p_Zapisywacz.NowaLinia();
        const TObiektBazowy* o = e.Kind() == vtObject ? ObiektDoZapisu(e, kto, "WykonajZapisXML") : nullptr;
        if (!o) {
            p_Zapisywacz.ZapiszTxt("<" + ElementStalej + " ");
            if (e.Kind() == vtVariant) {
                p_Zapisywacz.ZapiszTxt("vtVarType=\"");
                p_Zapisywacz.ZapiszInt(e.AsVariant().VarType());
                p_Zapisywacz.ZapiszTxt("\" ");
            }
            p_Zapisywacz.ZapiszTxt(NazwaRodzaju(e.Kind()).toLatin1() + "=\"");
            ZapiszWartosc(p_Zapisywacz, e, TForma::XML);
            p_Zapisywacz.ZapiszTxt("\"/>");
            continue;
        }
        p_Zapisywacz.ZapiszTxt("<" + ElementStalej + ">");
        p_Zapisywacz.ZwiekszAkapit();
        p_Zapisywacz.NowaLinia();
        const QByteArray klasa(o->ClassType()->ClassNameLatin1());
        if (dynamic_cast<const TObiekt*>(o)) {
            o->WykonajZapisXML(p_Strumien, p_Zapisywacz, klasa);
        } else {
            // A list or a container writes items, not an element of its own.
            p_Zapisywacz.ZapiszTxt("<" + klasa + ">");
            p_Zapisywacz.ZwiekszAkapit();
            o->WykonajZapisXML(p_Strumien, p_Zapisywacz, ElementWewnetrzny);
            p_Zapisywacz.ZmniejszAkapit();
            p_Zapisywacz.NowaLinia();
            p_Zapisywacz.ZapiszTxt("</" + klasa + ">");
        }
        p_Zapisywacz.ZmniejszAkapit();
        p_Zapisywacz.NowaLinia();
        p_Zapisywacz.ZapiszTxt("</" + ElementStalej + ">");
    }
    p_Zapisywacz.ZmniejszAkapit();
    p_Zapisywacz.NowaLinia();
    p_Zapisywacz.ZapiszTxt("</" + p_NazwaObiektu + ">");
}

bool TArrayOfConstObiekt::WykonajOdczytXML(TStream& p_Strumien, TOdczytywaczXML& p_Odczytywacz,
                                           const QByteArray& p_NazwaObiektu)
{
    // Containers nest through the bags they hold: a hostile document must
    // not exhaust the stack.
    TOdczytywaczDanych::Poziom poziom(p_Odczytywacz);
    // Not cleared: the document's read cleared the tree, and a container met
    // twice in one document keeps the elements of both. Freeing the first
    // objects here would leave their pointer fields waiting in the reader.
    TQVXMLParser& parser = p_Odczytywacz.ParserXML();
    parser.NextToken();
    // The container has no attributes: any is passed over and counted.
    while (parser.Token() == toSymbol)
        p_Odczytywacz.PominAtrybutXML(*this, p_Odczytywacz.Przekoduj(parser.TokenView()));
    if (parser.Token() == '/') {
        parser.NextToken();
        parser.CheckToken('>');
        return true;
    }
    if (parser.Token() == toEOF) p_Odczytywacz.Blad(QStringLiteral("Nieoczekiwany koniec pliku"));
    parser.CheckToken('>');
    while (NastepnyElementXML(p_Odczytywacz, p_NazwaObiektu)) {
        if (parser.TokenView() != ElementStalej)
            p_Odczytywacz.Blad(QStringLiteral("Błędny token = %1").arg(p_Odczytywacz.Przekoduj(parser.TokenView())));
        CzytajElementXML(p_Strumien, p_Odczytywacz);
    }
    return true;
}

void TArrayOfConstObiekt::CzytajElementXML(TStream& p_Strumien, TOdczytywaczXML& p_Odczytywacz)
{
    TQVXMLParser& parser = p_Odczytywacz.ParserXML();
    const auto blednyToken = [&](const QString& p_Token) {
        p_Odczytywacz.Blad(QStringLiteral("Błędny token = %1").arg(p_Token));
    };
    QString rodzaj;
    QByteArray wartosc;
    int32_t typ = -1;
    parser.NextToken();
    while (parser.Token() == toSymbol) {
        const QString nazwa = p_Odczytywacz.Przekoduj(parser.TokenView());
        parser.NextToken();
        QByteArray w = qv::WczytajWartoscAtrybutu(parser);
        if (nazwa == u"vtVarType") {
            bool ok = false;
            typ = w.trimmed().toInt(&ok);
            if (!ok || typ < 0) p_Odczytywacz.Blad(QStringLiteral("Spodziewana liczba całkowita"));
        } else if (rodzaj.isEmpty()) {
            rodzaj = nazwa;
            wartosc = std::move(w);
        } else {
            blednyToken(nazwa);  // one value per element
        }
    }
    if (parser.Token() == '/') {
        // A simple value: "<Const vtInteger="5"/>".
        parser.NextToken();
        parser.CheckToken('>');
        const int kod = RodzajONazwie(rodzaj);
        if (kod < 0) blednyToken(rodzaj.isEmpty() ? QString::fromLatin1(ElementStalej) : rodzaj);
        const QString tekst = DekodujTekstXML(p_Odczytywacz.Przekoduj(wartosc));
        DopiszParam(rodzaj, TekstElementu(kod, tekst, tekst == u"null"), typ, QStringLiteral("WykonajOdczytXML"));
        return;
    }
    if (parser.Token() == toEOF) p_Odczytywacz.Blad(QStringLiteral("Nieoczekiwany koniec pliku"));
    parser.CheckToken('>');
    if (!rodzaj.isEmpty()) blednyToken(rodzaj);
    // An object: the element named by its class, owned by the container.
    NastepnyElementXML(p_Odczytywacz, {});
    const QByteArray klasa = parser.TokenString();
    TObiektBazowy* o = NowyObiektElementu(p_Odczytywacz.Przekoduj(klasa), ClassName(),
                                          QStringLiteral("DopiszObiektOTypie"));
    FParametry.emplace_back(static_cast<TObject*>(o));
    if (dynamic_cast<TObiekt*>(o)) {
        o->WykonajOdczytXML(p_Strumien, p_Odczytywacz, klasa);
    } else {
        parser.NextToken();
        while (parser.Token() == toSymbol)
            p_Odczytywacz.PominAtrybutXML(*o, p_Odczytywacz.Przekoduj(parser.TokenView()));
        if (parser.Token() == '/') {
            parser.NextToken();
            parser.CheckToken('>');
        } else {
            parser.CheckToken('>');
            while (NastepnyElementXML(p_Odczytywacz, klasa))
                o->WykonajOdczytXML(p_Strumien, p_Odczytywacz, parser.TokenString());
        }
    }
    if (NastepnyElementXML(p_Odczytywacz, ElementStalej)) blednyToken(p_Odczytywacz.Przekoduj(parser.TokenView()));
}

// ---- JSON form

void TArrayOfConstObiekt::WykonajZapisJSON(TStream& p_Strumien, TZapisywaczJSON& p_Zapisywacz, bool p_ZapisanoTyp) const
{
    const QString kto = QStringLiteral("TZapisywaczJSON");
    if (p_ZapisanoTyp) p_Zapisywacz.ZapiszPropValue();
    p_Zapisywacz.ZapiszTxt("[");
    if (FParametry.empty()) {
        p_Zapisywacz.ZapiszTxt("]");
        return;
    }
    const bool wieleLinii = FParametry.size() > 1 || dynamic_cast<const TObiektBazowy*>(FParametry[0].AsObject());
    if (wieleLinii) {
        p_Zapisywacz.ZwiekszAkapit();
        p_Zapisywacz.NowaLinia();
    }
    bool pierwszy = true;
    for (const TVarRec& e : FParametry) {
        if (!pierwszy) {
            p_Zapisywacz.ZapiszTxt(",");
            p_Zapisywacz.NowaLinia();
        }
        pierwszy = false;
        p_Zapisywacz.ZapiszTxt("{");
        if (e.Kind() == vtVariant) {
            p_Zapisywacz.NowaLinia();
            p_Zapisywacz.ZapiszTxt("\"vtVarType\":");
            p_Zapisywacz.ZapiszInt(e.AsVariant().VarType());
            p_Zapisywacz.ZapiszTxt(",");
            p_Zapisywacz.NowaLinia();
        }
        p_Zapisywacz.ZapiszTekstJSON(NazwaRodzaju(e.Kind()).toLatin1());
        p_Zapisywacz.ZapiszTxt(":");
        const TObiektBazowy* o = e.Kind() == vtObject ? ObiektDoZapisu(e, kto, "WykonajZapisJSON") : nullptr;
        if (o) {
            p_Zapisywacz.ZapiszPoczTypu(*o);
            p_Zapisywacz.ZwiekszAkapit();
            o->WykonajZapisJSON(p_Strumien, p_Zapisywacz, true);
            p_Zapisywacz.ZmniejszAkapit();
            p_Zapisywacz.ZapiszKonTypu();
        } else {
            ZapiszWartosc(p_Zapisywacz, e, TForma::JSON);
        }
        if (e.Kind() == vtVariant) p_Zapisywacz.NowaLinia();
        p_Zapisywacz.ZapiszTxt("}");
    }
    if (wieleLinii) {
        p_Zapisywacz.ZmniejszAkapit();
        p_Zapisywacz.NowaLinia();
    }
    p_Zapisywacz.ZapiszTxt("]");
}

bool TArrayOfConstObiekt::WykonajOdczytJSON(TStream& p_Strumien, TOdczytywaczJSON& p_Odczytywacz, bool p_OdczytanoTyp)
{
    TOdczytywaczDanych::Poziom poziom(p_Odczytywacz);
    // Not cleared: the document's read cleared the tree, and a container met
    // twice in one document keeps the elements of both. Freeing the first
    // objects here would leave their pointer fields waiting in the reader.
    TQVParser& parser = *p_Odczytywacz.Parser;
    if (p_OdczytanoTyp) p_Odczytywacz.CzytajPropValue();
    parser.CheckToken('[');
    parser.NextToken();
    while (parser.Token() != ']') {
        if (parser.Token() == toEOF) p_Odczytywacz.Blad(QStringLiteral("Nieoczekiwany koniec pliku"));
        parser.CheckToken('{');
        parser.NextToken();
        parser.CheckToken(toWString);
        QString rodzaj = p_Odczytywacz.WczytajTekst();
        int32_t typ = -1;
        if (rodzaj == QLatin1String("vtVarType")) {
            parser.CheckToken(':');
            parser.NextToken();
            typ = static_cast<int32_t>(p_Odczytywacz.WczytajLiczbeCalkowita());
            if (parser.Token() == ',') parser.NextToken();
            parser.CheckToken(toWString);
            rodzaj = p_Odczytywacz.WczytajTekst();
        }
        parser.CheckToken(':');
        parser.NextToken();
        const int kod = RodzajONazwie(rodzaj);
        if (kod < 0) p_Odczytywacz.Blad(QStringLiteral("Błędny token = %1").arg(rodzaj));
        if (parser.Token() == '{') {
            // A typed object: its class makes the element's object.
            parser.NextToken();
            const QString klasa = p_Odczytywacz.OdczytajTypObiektu(true);
            TObiektBazowy* o = NowyObiektElementu(klasa, ClassName(), QStringLiteral("DopiszObiektOTypie"));
            FParametry.emplace_back(static_cast<TObject*>(o));
            o->WykonajOdczytJSON(p_Strumien, p_Odczytywacz, true);
        } else if (parser.Token() == toSymbol && parser.TokenView() == "null") {
            parser.NextToken();
            DopiszParam(rodzaj, Nil, typ, QStringLiteral("WykonajOdczytJSON"));
        } else {
            const bool napis = parser.Token() == toWString;
            const QString tekst = p_Odczytywacz.WczytajTekst();
            // 8-bit kinds keep their code page; the rest travel as UTF-8.
            DopiszParam(rodzaj, napis ? TekstElementu(kod, tekst, false) : tekst.toUtf8(), typ,
                        QStringLiteral("WykonajOdczytJSON"));
        }
        parser.CheckToken('}');
        parser.NextToken();
        if (parser.Token() == ',') parser.NextToken();
    }
    parser.NextToken();
    if (p_OdczytanoTyp) p_Odczytywacz.ZamknijKorzen();
    return true;
}
