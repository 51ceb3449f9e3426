// The parameter container in the compact binary, text and JSON forms.
#include "FormaJSON.h"
#include "FormaTekstowa.h"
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
        throw QVException(QStringLiteral("%1.%2: błędna klasa %3").arg(p_Kto, QLatin1String(p_Operacja), o->ClassName()));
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

// A value other than an object's, as the text form writes it, or as JSON
// (Booleans as true and false, nothing as null). The writer encodes texts.
void ZapiszWartosc(TZapisywaczTekstu& z, const TVarRec& e, bool p_JSON)
{
    const QByteArray nic = p_JSON ? QByteArrayLiteral("null") : Nil;
    switch (e.Kind()) {
    case vtInteger: z.ZapiszInt(e.AsInteger()); break;
    case vtPointer:
    case vtInterface: z.ZapiszInt(0); break;
    case vtInt64: z.ZapiszInt64(e.AsInt64()); break;
    case vtBoolean:
        z.ZapiszTxt(p_JSON ? QByteArray(e.AsBoolean() ? "true" : "false") : LiteraBoolean(e.AsBoolean()));
        break;
    case vtExtended: z.ZapiszTxt(ExtendedWgKernela(e.AsExtended()).toLatin1()); break;
    case vtCurrency: z.ZapiszTxt(CurrencyWgKernela(e.AsCurrency()).toLatin1()); break;
    case vtChar:
    case vtString:
    case vtPChar:
    case vtAnsiString: z.ZapiszTekst(e.Bytes()); break;
    case vtObject: z.ZapiszTxt(nic); break;   // an object with a value is written as an object
    case vtClass:
        if (const TKlasaPola* k = KlasaElementu(e))
            z.ZapiszTekst(QByteArray(k->ClassNameLatin1()));
        else
            z.ZapiszTxt(nic);
        break;
    case vtVariant: z.ZapiszTekst(VariantNaTekst(e.AsVariant())); break;
    default: z.ZapiszTekst(e.Utf16()); break;   // the 16-bit kinds
    }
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
        throw QVException(QStringLiteral("%1.WykonajZapis: za dużo parametrów do zapisu (%2)")
                              .arg(ClassName())
                              .arg(GetIleParam()));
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
            TObiektBazowy* o =
                NowyObiektElementu(QString::fromLatin1(nazwa), p_Strumien.ClassName(), QStringLiteral("WykonajOdczyt"));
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
        ZapiszWartosc(p_Zapisywacz, e, false);
        p_Zapisywacz.ZmniejszAkapit();
        p_Zapisywacz.NowaLinia();
        p_Zapisywacz.ZapiszTxt("end");
    }
    p_Zapisywacz.ZmniejszAkapit();
}

bool TArrayOfConstObiekt::WykonajOdczytTekstowy(TStream& p_Strumien, TOdczytywaczTekstu* p_Odczytywacz)
{
    QV_ASSERT(p_Odczytywacz, QStringLiteral("%1.WykonajOdczytTekstowy bez czytnika").arg(ClassName()));
    ZerujDane();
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

// ---- JSON form

void TArrayOfConstObiekt::WykonajZapisJSON(TStream& p_Strumien, TZapisywaczJSON& p_Zapisywacz,
                                           bool p_ZapisanoTyp) const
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
            ZapiszWartosc(p_Zapisywacz, e, true);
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

bool TArrayOfConstObiekt::WykonajOdczytJSON(TStream& p_Strumien, TOdczytywaczJSON& p_Odczytywacz,
                                            bool p_OdczytanoTyp)
{
    ZerujDane();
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
            const bool ansi = kod == vtChar || kod == vtString || kod == vtPChar || kod == vtAnsiString;
            DopiszParam(rodzaj, napis && ansi ? KonwertujNaPolskiAnsi(tekst) : tekst.toUtf8(), typ,
                        QStringLiteral("WykonajOdczytJSON"));
        }
        parser.CheckToken('}');
        parser.NextToken();
        if (parser.Token() == ',') parser.NextToken();
    }
    parser.NextToken();
    if (p_OdczytanoTyp) {
        if (parser.Token() == ',') parser.NextToken();
        parser.CheckToken('}');
        parser.NextToken();
    }
    return true;
}
