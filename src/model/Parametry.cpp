/*
 * Keeps a growable array of typed values (numbers, texts, objects, classes, variants) and converts
 * an element to the type asked for, with a bag object that shares such an array by reference
 * counting. The bag reaches its array as field number 0 and forwards to it. Values come in through
 * the setters or the append methods; the append methods that take typed elements pass them through
 * KopiaElementu, which decides whether an object is cloned or shared. Elements leave through
 * ZwolnijElement, which frees owned objects and gives back counted bags. An object belongs to the
 * array when its parent is that array, so parent links and bag counts must stay in step with the
 * elements.
 */
#include "Parametry.h"

#include "JadroKlas.h"
#include "PorownanieTekstow.h"
#include "QVFunBazowe.h"
#include "QVFunUTF8.h"
#include "WartosciWgMaski.h"

#include <cmath>
#include <limits>

// The descriptor is written out: the class name differs from the C++ name
// (see the header).
static_assert(std::is_base_of_v<TArrayOfConstObiekt::inherited, TArrayOfConstObiekt>);
// The first argument is what ClassName() returns, so descriptions and error texts built from it
// show TArrayOfConst.
constinit const TArrayOfConstObiekt::TKlasa TArrayOfConstObiekt::Klasa{"TArrayOfConst",
                                                                       "TypyPolBazowe",
                                                                       &TArrayOfConstObiekt::inherited::Klasa,
                                                                       qv::Fabryka<TArrayOfConstObiekt>(),
                                                                       sizeof(TArrayOfConstObiekt),
                                                                       &TArrayOfConstObiekt::PustyVariant};
QV_DEFINICJA_KLASY(TQVParamBazowy, "TypyPolBazowe");
QV_DEFINICJA_KLASY(TQVParam, "TypyPolBazowe", QV_TABELA_POL(TQVParam_POLA));

const QUuid IID_IQVParam(QStringLiteral("{B1957477-DCA6-49F0-90E9-60D2799E5240}"));

namespace {

// Being noreturn, it can end a switch case in the getters without a break or a return value.
[[noreturn]] void BlednyTyp(const TVarRec& p_Element)
{
    throw QVException(QStringLiteral("błędny typ parametru: %1").arg(static_cast<int>(p_Element.Kind())));
}

// The kinds' names in descriptions and stored forms.
const char* const NazwyRodzajow[] = {
    "vtInteger",  "vtBoolean", "vtChar",      "vtExtended",   "vtString",    "vtPointer",
    "vtPChar",    "vtObject",  "vtClass",     "vtWideChar",   "vtPWideChar", "vtAnsiString",
    "vtCurrency", "vtVariant", "vtInterface", "vtWideString", "vtInt64",     "vtUnicodeString",
};

// The cast to unsigned keeps the result in 0..255: the character '5' gives 53 and byte 0xB1 gives
// 177, not a negative number. An empty element gives 0.
uint8_t KodZnaku(const TVarRec& p_Element)
{
    const QByteArray& b = p_Element.Bytes();
    return b.isEmpty() ? 0 : static_cast<uint8_t>(b[0]);
}

// A zero-terminated text ends at its first zero.
QString DoZera(const QString& p_Tekst)
{
    const qsizetype z = p_Tekst.indexOf(QChar(0));
    return z < 0 ? p_Tekst : p_Tekst.left(z);
}

uintptr_t Adres(const TVarRec& p_Element) { return reinterpret_cast<uintptr_t>(p_Element.AsPointer()); }

// The object of an object element when it is a live model object, else none:
// a freed object's memory is never read.
TObiektBazowy* ZywyObiekt(const TVarRec& p_Element)
{
    TObject* o = p_Element.AsObject();
    // The liveness test has to come before the cast, because dynamic_cast itself reads the
    // object's memory. A dead pointer is thus treated like a null one by everything built on this
    // function.
    if (!o || !qv::JestZywymObiektem(o)) return nullptr;
    return dynamic_cast<TObiektBazowy*>(o);
}

TQVParamBazowy* Worek(const TVarRec& p_Element) { return dynamic_cast<TQVParamBazowy*>(ZywyObiekt(p_Element)); }

// Needs nothing but operator <. Two values of which neither is less than the other give 0, which
// for floating point includes a NaN on either side.
template <class T>
int16_t Znak(const T& a, const T& b)
{
    if (a < b) return -1;
    return b < a ? 1 : 0;
}

}  // namespace

// ---------------------------------------------------------------- container

void TArrayOfConstObiekt::BeforeDestruction()
{
    // A container with references still out refuses to be destroyed. On the way through _Release
    // the count is already 0 here.
    if (FRefCount.load() > 0) TObiektBazowy::BledneWywolanie(QStringLiteral("Destroy"));
    // Owned objects first: the inherited free cuts the parent links of
    // everything registered here, which would leave them without an owner.
    ZerujDane();
    TObiektBazowy::BeforeDestruction();
}

// The parent is what tells the two lifetimes apart: without one the container lives by its count,
// with one it lives as long as the parent.
int32_t TArrayOfConstObiekt::_AddRef()
{
    // A container inside an object belongs to it and is freed with it.
    if (GetRodzic()) TObiektBazowy::BledneWywolanie(QStringLiteral("_AddRef"));
    return ++FRefCount;
}

int32_t TArrayOfConstObiekt::_Release()
{
    // The new count is held in a local because Free may end this object, after which the member
    // must not be read again.
    const int32_t n = --FRefCount;
    if (n == 0) Free();
    return n;
}

void TArrayOfConstObiekt::SetIleParam(int32_t Value)
{
    if (Value < 0) throw QVException(ClassName() + QStringLiteral(".SetIleParam"));
    const auto n = static_cast<std::size_t>(Value);
    // Growing fills the new places with default elements, which are integer 0; an equal size
    // changes nothing.
    if (n >= FParametry.size()) {
        FParametry.resize(n);
        return;
    }
    // The tail is moved out before the array is cut, so the container has its final size by the
    // time objects are freed. With five elements and Value 3, elements 3 and 4 go to the local
    // array and are released there.
    TArrayOfConst reszta(std::make_move_iterator(FParametry.begin() + Value),
                         std::make_move_iterator(FParametry.end()));
    FParametry.resize(n);
    for (TVarRec& e : reszta) ZwolnijElement(e);
}

// The strict access: an index past the end fails here, while the typed getters answer it with an
// empty value. The reference points into the array, so adding or removing elements can invalidate
// it.
const TVarRec& TArrayOfConstObiekt::GetParametry(int32_t NrParam) const
{
    QV_ASSERT(NrParam >= 0 && NrParam < GetIleParam(), QStringLiteral("Assertion failure"));
    return FParametry[static_cast<std::size_t>(NrParam)];
}

TVarRecKind TArrayOfConstObiekt::GetTypParametru(int32_t NrParam) const
{
    if (NrParam < 0 || NrParam >= GetIleParam()) qv::BladZakresu();
    return FParametry[static_cast<std::size_t>(NrParam)].Kind();
}

// Shared by the typed getters. An index past the end gives null, which they turn into their own
// empty value; a negative index is a caller's error and asserts.
const TVarRec* TArrayOfConstObiekt::Element(int32_t p_NrParam) const
{
    QV_ASSERT(p_NrParam >= 0, QStringLiteral("Assertion failure"));
    return p_NrParam < GetIleParam() ? &FParametry[static_cast<std::size_t>(p_NrParam)] : nullptr;
}

// ---- getters

QString TArrayOfConstObiekt::GetParamString(int32_t p_NrParam) const
{
    const TVarRec* e = Element(p_NrParam);
    if (!e) return {};
    // The Unicode kind is returned directly, zeros inside the text included; other kinds go
    // through the general text conversion.
    return e->Kind() == vtUnicodeString ? e->Utf16() : ZamienVarRecNaTekst(*e);
}

QString TArrayOfConstObiekt::GetParamWideString(int32_t p_NrParam) const
{
    const TVarRec* e = Element(p_NrParam);
    if (!e) return {};
    // The counted wide text is returned whole, but the zero-terminated kind stops at its first
    // zero.
    switch (e->Kind()) {
    case vtWideString:
    case vtWideChar: return e->Utf16();
    case vtPWideChar: return DoZera(e->Utf16());
    default: return ZamienVarRecNaTekst(*e);
    }
}

// Converts without losing anything: a fraction or a number outside 32 bits raises the wrong type
// error instead of being rounded or cut. A missing element is 0.
int32_t TArrayOfConstObiekt::GetParamInteger(int32_t p_NrParam) const
{
    const TVarRec* e = Element(p_NrParam);
    if (!e) return 0;
    constexpr auto MIN = std::numeric_limits<int32_t>::min();
    constexpr auto MAX = std::numeric_limits<int32_t>::max();
    switch (e->Kind()) {
    case vtInteger: return e->AsInteger();
    case vtBoolean: return e->AsBoolean() ? 1 : 0;
    // The character's code, not the digit it shows: '5' is read as 53.
    case vtChar: return KodZnaku(*e);
    case vtExtended: {
        // 3.0 gives 3, while 3.5 is refused by the comparison with its truncated value. NaN fails
        // that same comparison, as it equals nothing, and an infinity fails the range test.
        const long double v = e->AsExtended();
        if (v == std::trunc(v) && v >= MIN && v <= MAX) return static_cast<int32_t>(v);
        BlednyTyp(*e);
    }
    case vtPointer:
        // A 64-bit address that does not fit is refused rather than cut.
        if (Adres(*e) <= static_cast<uintptr_t>(MAX)) return static_cast<int32_t>(Adres(*e));
        BlednyTyp(*e);
    case vtCurrency: {
        // AsInt64 gives the scaled count here, not the amount. With four decimals 3.0000 is held
        // as 30000 and gives 3; 2.5000 is held as 25000, leaves a remainder and is refused.
        const int64_t c = e->AsInt64();
        if (c % Currency::Scale == 0 && c / Currency::Scale >= MIN && c / Currency::Scale <= MAX)
            return static_cast<int32_t>(c / Currency::Scale);
        BlednyTyp(*e);
    }
    case vtVariant: return e->AsVariant().AsInteger();
    case vtInt64:
        if (e->AsInt64() >= MIN && e->AsInt64() <= MAX) return static_cast<int32_t>(e->AsInt64());
        BlednyTyp(*e);
    default:
        // Text has to parse as an integer, so failures come from StrToInt. Objects, classes and
        // interfaces fall through to the wrong type error.
        if (e->IsTextKind()) return StrToInt(ZamienVarRecNaTekst(*e));
        BlednyTyp(*e);
    }
}

// Follows the same rules as GetParamInteger with the wider range, so pointers and Int64 elements
// need no range test.
int64_t TArrayOfConstObiekt::GetParamInt64(int32_t p_NrParam) const
{
    const TVarRec* e = Element(p_NrParam);
    if (!e) return 0;
    switch (e->Kind()) {
    case vtInteger: return e->AsInteger();
    case vtBoolean: return e->AsBoolean() ? 1 : 0;
    case vtChar: return KodZnaku(*e);
    case vtExtended: {
        const long double v = e->AsExtended();
        // 2^63 itself is out of range; -2^63 is in.
        if (v == std::trunc(v) && v >= -0x1p63L && v < 0x1p63L) return static_cast<int64_t>(v);
        BlednyTyp(*e);
    }
    case vtPointer: return static_cast<int64_t>(Adres(*e));
    // Amounts with a fraction are refused. No range test is needed, since dividing by the scale
    // brings the count nearer to zero.
    case vtCurrency:
        if (e->AsInt64() % Currency::Scale == 0) return e->AsInt64() / Currency::Scale;
        BlednyTyp(*e);
    case vtVariant: return e->AsVariant().AsInt64();
    case vtInt64: return e->AsInt64();
    default:
        if (e->IsTextKind()) return StrToInt64(ZamienVarRecNaTekst(*e));
        BlednyTyp(*e);
    }
}

// A missing element is False. Extended and Currency elements have no case here and are refused,
// although the other numeric getters accept them.
bool TArrayOfConstObiekt::GetParamBoolean(int32_t p_NrParam) const
{
    const TVarRec* e = Element(p_NrParam);
    if (!e) return false;
    // An integer is read by its lowest byte alone: 256 is False.
    switch (e->Kind()) {
    case vtInteger:
    case vtInt64: return (e->AsInt64() & 0xFF) != 0;
    case vtBoolean: return e->AsBoolean();
    case vtChar: return KodZnaku(*e) != 0;
    case vtPointer: return (Adres(*e) & 0xFF) != 0;
    case vtVariant: return e->AsVariant().AsBoolean();
    default:
        if (e->IsTextKind()) return KonwertujTekstNaBoolean(ZamienVarRecNaTekst(*e));
        BlednyTyp(*e);
    }
}

// Accepts fewer kinds than the integer getters: Boolean, character and pointer elements are
// refused. A missing element is 0.
long double TArrayOfConstObiekt::GetParamExtended(int32_t p_NrParam) const
{
    const TVarRec* e = Element(p_NrParam);
    if (!e) return 0;
    switch (e->Kind()) {
    case vtInteger: return e->AsInteger();
    case vtExtended: return e->AsExtended();
    // The scaled count is turned back into an amount: 12500 gives 1.25. The cast comes before the
    // division, which would otherwise drop the fraction.
    case vtCurrency: return static_cast<long double>(e->AsInt64()) / Currency::Scale;
    case vtInt64: return static_cast<long double>(e->AsInt64());
    // A variant is read as a double, so it brings no more than double precision although the
    // result is wider.
    case vtVariant: return e->AsVariant().AsDouble();
    default:
        if (e->IsTextKind()) return TekstNaExtended(ZamienVarRecNaTekst(*e));
        BlednyTyp(*e);
    }
}

Currency TArrayOfConstObiekt::GetParamCurrency(int32_t p_NrParam) const
{
    const TVarRec* e = Element(p_NrParam);
    if (!e) return Currency();
    // Whole numbers are amounts: the integer 5 is 5.0000. An amount beyond
    // the currency's range is a range error, not a wrapped count.
    const auto zLiczby = [](int64_t v) {
        int64_t raw = 0;
        // The check sits in the multiplication itself, because testing the product afterwards
        // would be too late: signed overflow is undefined.
        if (__builtin_mul_overflow(v, Currency::Scale, &raw)) qv::BladZakresu();
        return Currency::FromRaw(raw);
    };
    switch (e->Kind()) {
    case vtInteger: return zLiczby(e->AsInteger());
    case vtInt64: return zLiczby(e->AsInt64());
    case vtCurrency: return e->AsCurrency();
    case vtExtended: {
        // Digits beyond the scale are rounded, not refused: 1.23456 becomes 12345.6, then 12346,
        // which is 1.2346. Exact halves follow the current rounding mode, by default to the even
        // neighbour.
        const long double raw = std::nearbyint(e->AsExtended() * Currency::Scale);
        // Written as a negated range test so that NaN, which fails both comparisons, is also a
        // range error. The upper bound is exclusive because 2^63 does not fit in int64_t.
        if (!(raw >= -0x1p63L && raw < 0x1p63L)) qv::BladZakresu();
        return Currency::FromRaw(static_cast<int64_t>(raw));
    }
    case vtVariant: return e->AsVariant().AsCurrency();
    default:
        if (e->IsTextKind()) return TekstNaCurrency(ZamienVarRecNaTekst(*e));
        BlednyTyp(*e);
    }
}

// A missing element is the Null variant. A variant element comes back as it is, other kinds are
// converted.
Variant TArrayOfConstObiekt::GetParamVariant(int32_t p_NrParam) const
{
    const TVarRec* e = Element(p_NrParam);
    if (!e) return Variant::Null();
    return e->Kind() == vtVariant ? e->AsVariant() : ZamienVarRecNaVariant(*e);
}

// ---- setters

void TArrayOfConstObiekt::ZrobMiejsce(int32_t p_NrParam)
{
    QV_ASSERT(p_NrParam >= 0, QStringLiteral("Assertion failure"));
    // Writing past the end makes the array reach the index: setting element 3 of an empty
    // container gives four elements, of which 0 to 2 are integer 0.
    if (p_NrParam >= GetIleParam()) FParametry.resize(static_cast<std::size_t>(p_NrParam) + 1);
}

// The common end of the typed setters. The value is taken by copy, so it stays valid when making
// room reallocates the array.
void TArrayOfConstObiekt::Ustaw(int32_t p_NrParam, TVarRec p_Wartosc)
{
    ZrobMiejsce(p_NrParam);
    TVarRec& e = FParametry[static_cast<std::size_t>(p_NrParam)];
    // Releasing is skipped when the kind stays the same, which is enough because no setter passes
    // an object: an element of equal kind then holds nothing owned or counted. A setter for
    // objects would have to release the old element in that case too.
    if (e.Kind() != p_Wartosc.Kind()) ZwolnijElement(e);
    e = std::move(p_Wartosc);
}

void TArrayOfConstObiekt::SetParamString(int32_t p_NrParam, const QString& p_Wartosc)
{
    Ustaw(p_NrParam, TVarRec(p_Wartosc));
}

// Uses the named maker because the plain constructor from QString gives the Unicode string kind.
// The difference matters later: comparisons and searches tell the two kinds apart.
void TArrayOfConstObiekt::SetParamWideString(int32_t p_NrParam, const QString& p_Wartosc)
{
    Ustaw(p_NrParam, TVarRec::WideString(p_Wartosc));
}

void TArrayOfConstObiekt::SetParamInteger(int32_t p_NrParam, int32_t p_Wartosc)
{
    Ustaw(p_NrParam, TVarRec(p_Wartosc));
}

void TArrayOfConstObiekt::SetParamInt64(int32_t p_NrParam, int64_t p_Wartosc)
{
    // The cast picks the constructor for long long, since int64_t is plain long on some platforms.
    Ustaw(p_NrParam, TVarRec(static_cast<long long>(p_Wartosc)));
}

void TArrayOfConstObiekt::SetParamBoolean(int32_t p_NrParam, bool p_Wartosc) { Ustaw(p_NrParam, TVarRec(p_Wartosc)); }

void TArrayOfConstObiekt::SetParamExtended(int32_t p_NrParam, long double p_Wartosc)
{
    Ustaw(p_NrParam, TVarRec(p_Wartosc));
}

void TArrayOfConstObiekt::SetParamCurrency(int32_t p_NrParam, Currency p_Wartosc)
{
    Ustaw(p_NrParam, TVarRec(p_Wartosc));
}

void TArrayOfConstObiekt::SetParamVariant(int32_t p_NrParam, const Variant& p_Wartosc)
{
    Ustaw(p_NrParam, TVarRec(p_Wartosc));
}

// ---- elements: copies and releases

TObiektBazowy* TArrayOfConstObiekt::WlasnyObiekt(const TVarRec& p_Element) const
{
    // The parent link is the whole test of ownership. An object listed here with another parent,
    // or with none, is merely referenced.
    TObiektBazowy* o = ZywyObiekt(p_Element);
    return o && o->GetRodzic() == this ? o : nullptr;
}

// Three outcomes: a non-object or an object no longer live is copied as a plain value; an object
// owned by a container is cloned with this container as its parent; another live object is shared.
// A bag gets a reference in both of the last two, matched by the _Release in ZwolnijElement.
TVarRec TArrayOfConstObiekt::KopiaElementu(const TVarRec& p_Zrodlo)
{
    TObiektBazowy* o = ZywyObiekt(p_Zrodlo);
    if (!o) return p_Zrodlo;
    // An object a container owns is freed with that container: the copy
    // gets an object of its own instead of a pointer that would dangle.
    if (dynamic_cast<const TArrayOfConstObiekt*>(o->GetRodzic())) {
        // The clone stays in the local holder until its data are copied, and is given up once the
        // element is about to take it over.
        qv::Wlasny<TObiektBazowy> klon(o->TworzInstancje(this));
        klon->KopiujDane(o, nullptr);
        if (auto* w = dynamic_cast<TQVParamBazowy*>(klon.get())) w->_AddRef();
        return TVarRec(static_cast<TObject*>(klon.release()));
    }
    if (auto* w = dynamic_cast<TQVParamBazowy*>(o)) w->_AddRef();
    return p_Zrodlo;
}

void TArrayOfConstObiekt::ZwolnijElement(TVarRec& p_Element)
{
    // Both pointers are worked out while the element still holds the object; the element is then
    // reset to integer 0, so a second release of it does nothing. A live object that is neither
    // owned nor a bag is left as it is, because the element merely pointed to it.
    TObiektBazowy* wlasny = WlasnyObiekt(p_Element);
    TQVParamBazowy* worek = Worek(p_Element);
    p_Element = TVarRec();
    if (wlasny) {
        // The link is cut first, so that the object does not come back to
        // this container while it is freed.
        UsunReferencje(wlasny);
        wlasny->UstawRodzica(nullptr);
    }
    // An owned bag is also counted: its count alone decides, so it is
    // disposed of exactly once.
    if (worek)
        worek->_Release();
    else if (wlasny)
        wlasny->Free();
}

void TArrayOfConstObiekt::ZerujDane()
{
    // The elements are moved to a local array, so the container is already empty while its objects
    // are freed.
    TArrayOfConst elementy = std::move(FParametry);
    FParametry.clear();
    // Owned objects go first and the rest follow in the second loop. Elements released here are
    // integer 0 by then and pass through it without effect; a second element pointing to an object
    // just freed is recognised as not live.
    for (TVarRec& e : elementy)
        if (WlasnyObiekt(e)) ZwolnijElement(e);
    for (TVarRec& e : elementy) ZwolnijElement(e);
}

// An index outside the array is ignored without an error. The element is taken out before it is
// released, so the freed object is no longer listed.
void TArrayOfConstObiekt::UsunParamNr(int32_t p_NrParam)
{
    if (p_NrParam < 0 || p_NrParam >= GetIleParam()) return;
    TVarRec e = std::move(FParametry[static_cast<std::size_t>(p_NrParam)]);
    FParametry.erase(FParametry.begin() + p_NrParam);
    ZwolnijElement(e);
}

void TArrayOfConstObiekt::DolaczParam(const TArrayOfConst& p_Params)
{
    // The values may be this container's own elements.
    const TArrayOfConst zrodlo = p_Params;
    for (const TVarRec& v : zrodlo) FParametry.push_back(KopiaElementu(v));
}

// Values are stored as variant elements whatever they contain, so the integer 5 added this way is
// not found by a search for an Integer element.
void TArrayOfConstObiekt::DolaczParam(const TArrayOfVariant& p_Params)
{
    for (const Variant& v : p_Params) FParametry.emplace_back(v);
}

void TArrayOfConstObiekt::Inicjuj(const TArrayOfConst& p_Params)
{
    // The copy must precede ZerujDane: if the argument is this container's own array, clearing
    // would empty the source.
    const TArrayOfConst zrodlo = p_Params;
    ZerujDane();
    DolaczParam(zrodlo);
}

void TArrayOfConstObiekt::Inicjuj(const TArrayOfVariant& p_Params)
{
    ZerujDane();
    DolaczParam(p_Params);
}

// Each value is looked up in the array as it grows, so repeats within the argument are dropped
// too: 1, 1, 2 added to an empty container gives 1, 2. Kinds must match as well, so an Int64 5 is
// added beside an Integer 5.
void TArrayOfConstObiekt::DodajGdyBrak(const TArrayOfConst& Params)
{
    const TArrayOfConst zrodlo = Params;
    int32_t gdzie = -1;
    for (const TVarRec& v : zrodlo)
        if (!JestTakiParam(v, gdzie)) FParametry.push_back(KopiaElementu(v));
}

void TArrayOfConstObiekt::WypakujDo(TArrayOfVariant& p_Params) const
{
    // The result is built aside and handed over at the end; if a conversion throws, the caller's
    // array keeps its old contents.
    TArrayOfVariant wynik;
    wynik.reserve(FParametry.size());
    for (const TVarRec& e : FParametry)
        wynik.push_back(e.Kind() == vtVariant ? e.AsVariant() : ZamienVarRecNaVariant(e));
    p_Params = std::move(wynik);
}

// Creates an object owned by this container but does not list it; the caller has to append it. A
// bag gets its reference here, as in KopiaElementu, so that releasing the element can bring its
// count to zero.
TObiektBazowy* TArrayOfConstObiekt::NowyObiektElementu(const QString& p_NazwaKlasy, const QString& p_Kto,
                                                       const QString& p_Operacja)
{
    const TKlasaPola* klasa = nullptr;
    // The container's own class and its ancestors are tried first, by exact name, and the class
    // kernel is asked just when none of them matches.
    for (const TKlasaPola* k = ClassType(); k && !klasa; k = k->ClassParent())
        if (k->ClassName() == p_NazwaKlasy) klasa = k;
    if (!klasa) DajJadroKlas()->JestKlasaONazwie(p_NazwaKlasy, klasa);
    // The ancestry test makes the static_cast below valid, and an abstract class cannot be
    // instantiated. An unknown name ends in the same error.
    if (!klasa || !klasa->InheritsFrom(&TObiektBazowy::Klasa) || klasa->Abstrakcyjna())
        throw QVException(QStringLiteral("%1.%2: błędna klasa %3").arg(p_Kto, p_Operacja, p_NazwaKlasy));
    auto* obiekt = static_cast<TObiektBazowy*>(klasa->Create(this));
    if (auto* w = dynamic_cast<TQVParamBazowy*>(obiekt)) w->_AddRef();
    return obiekt;
}

TObiektBazowy* TArrayOfConstObiekt::DopiszObiektOTypie(const QString& p_NazwaKlasy)
{
    TObiektBazowy* obiekt = NowyObiektElementu(p_NazwaKlasy, ClassName(), QStringLiteral("DopiszObiektOTypie"));
    FParametry.emplace_back(static_cast<TObject*>(obiekt));
    return obiekt;
}

QString TArrayOfConstObiekt::NazwaRodzaju(TVarRecKind p_Rodzaj)
{
    // The kind is the index into the name table, so the table has to keep the order of the kinds.
    // A kind beyond the last one has an empty name.
    return p_Rodzaj <= vtUnicodeString ? QString::fromLatin1(NazwyRodzajow[p_Rodzaj]) : QString();
}

// The inverse of NazwaRodzaju. Letter case counts, and an unknown name gives -1.
int TArrayOfConstObiekt::RodzajONazwie(const QString& p_Nazwa)
{
    for (int k = vtInteger; k <= vtUnicodeString; ++k)
        if (p_Nazwa == QLatin1String(NazwyRodzajow[k])) return k;
    return -1;
}

// Rebuilds an element from its kind's name and stored bytes. An unknown kind returns False with
// nothing appended; a bad value of a known kind throws after the element was added.
bool TArrayOfConstObiekt::DopiszParam(const QString& p_NazwaRodzaju, const QByteArray& p_Wartosc, int32_t p_TypVariantu,
                                      const QString& p_Operacja)
{
    const int rodzaj = RodzajONazwie(p_NazwaRodzaju);
    if (rodzaj < 0) return false;
    // The element is there before it is filled: a value that fails leaves
    // an integer 0, as the other elements not read.
    FParametry.emplace_back();
    TVarRec& e = FParametry.back();
    // The bytes are decoded in two ways: as UTF-8 for wide texts, variants and class names, and as
    // Latin-1 for numbers. The 8-bit text kinds take the bytes undecoded.
    const QString tekst = QString::fromUtf8(p_Wartosc);
    const QString ascii = QString::fromLatin1(p_Wartosc);
    switch (rodzaj) {
    case vtInteger: e = TVarRec(StrToInt(ascii)); break;
    // An address has no meaning once stored, so pointers and interfaces come back as null whatever
    // the value says.
    case vtPointer: e = TVarRec::Pointer(nullptr); break;
    case vtInterface: e = TVarRec::Interface(nullptr); break;
    // Exactly these three spellings mean True; others, such as "TRUE" or an empty value, give
    // False without an error.
    case vtBoolean: e = TVarRec(p_Wartosc == "T" || p_Wartosc == "true" || p_Wartosc == "1"); break;
    case vtChar: e = TVarRec::Char(p_Wartosc.isEmpty() ? '\0' : p_Wartosc[0]); break;
    case vtExtended: e = TVarRec(TekstNaExtended(ascii)); break;
    // A short string holds at most 255 bytes, so longer input is cut.
    case vtString: e = TVarRec::ShortString(p_Wartosc.left(255)); break;
    case vtPChar: e = TVarRec::PChar(p_Wartosc); break;
    case vtObject:
        // Just the null object can be restored from a value. Real objects are made by class name
        // through DopiszObiektOTypie.
        if (p_Wartosc != "nil")
            throw QVException(
                QStringLiteral("%1.%2: błędna klasa %3").arg(ClassName(), QStringLiteral("DopiszParam"), tekst));
        e = TVarRec(static_cast<TObject*>(nullptr));
        break;
    case vtClass: {
        const TKlasaPola* klasa = nullptr;
        if (p_Wartosc != "nil" && !DajJadroKlas()->JestKlasaONazwie(tekst, klasa))
            throw QVException(QStringLiteral("%1.%2: nieznana klasa %3").arg(ClassName(), p_Operacja, tekst));
        e = TVarRec::Class(klasa);
        break;
    }
    case vtWideChar: e = TVarRec::WideChar(tekst.isEmpty() ? u'\0' : tekst[0].unicode()); break;
    case vtPWideChar: e = TVarRec::PWideChar(tekst); break;
    case vtAnsiString: e = TVarRec(p_Wartosc); break;
    case vtCurrency: e = TVarRec(TekstNaCurrency(ascii)); break;
    case vtVariant: {
        // The value starts as a string variant. A negative type number leaves it so; otherwise the
        // text is converted to that variant type, and failure throws.
        Variant v = Variant::FromOleStr(tekst);
        if (p_TypVariantu >= 0 && !TekstNaVariant(v, tekst, static_cast<TVarType>(p_TypVariantu)))
            throw QVException(QStringLiteral("%1.%2: nieznany Variant %3 = %4")
                                  .arg(ClassName(), QStringLiteral("DopiszParam"))
                                  .arg(p_TypVariantu)
                                  .arg(tekst));
        e = TVarRec(v);
        break;
    }
    case vtWideString: e = TVarRec::WideString(tekst); break;
    case vtInt64: e = TVarRec(static_cast<long long>(StrToInt64(ascii))); break;
    default: e = TVarRec(tekst); break;
    }
    return true;
}

// ---- search

bool TArrayOfConstObiekt::RowneElementy(const TVarRec& p_A, const TVarRec& p_B) const
{
    if (p_A.Kind() > vtUnicodeString || p_B.Kind() > vtUnicodeString)
        throw QVException(ClassName() + QStringLiteral(": wrong param"));
    // Values of different kinds are unequal even when they look the same: Integer 5 is not Int64
    // 5, nor the text "5".
    if (p_A.Kind() != p_B.Kind()) return false;
    switch (p_A.Kind()) {
    case vtInteger: return p_A.AsInteger() == p_B.AsInteger();
    case vtBoolean: return p_A.AsBoolean() == p_B.AsBoolean();
    case vtChar: return KodZnaku(p_A) == KodZnaku(p_B);
    case vtExtended: return p_A.AsExtended() == p_B.AsExtended();
    // Identity, not contents: two separate objects with equal data are different here, although
    // WykonajPorownanie may find them equal.
    case vtPointer:
    case vtObject:
    case vtClass: return p_A.AsPointer() == p_B.AsPointer();
    case vtInterface: return p_A.AsInterface().get() == p_B.AsInterface().get();
    case vtCurrency:
    case vtInt64: return p_A.AsInt64() == p_B.AsInt64();
    case vtString:
    case vtPChar:
    case vtAnsiString: return p_A.Bytes() == p_B.Bytes();
    case vtVariant: return p_A.AsVariant() == p_B.AsVariant();
    default: return p_A.Utf16() == p_B.Utf16();  // the 16-bit kinds
    }
}

namespace {

// The last element that matches, from the end down; Gdzie -1 when none.
template <class P>
bool SzukajOdKonca(const TArrayOfConst& p_Elementy, int32_t& Gdzie, P p_Pasuje)
{
    for (Gdzie = static_cast<int32_t>(p_Elementy.size()) - 1; Gdzie >= 0; --Gdzie)
        if (p_Pasuje(p_Elementy[static_cast<std::size_t>(Gdzie)])) return true;
    return false;
}

}  // namespace

// Searches from the end, so among duplicates the last one is reported: looking for 7 in 7, 9, 7
// sets Gdzie to 2.
bool TArrayOfConstObiekt::JestTakiParam(const TVarRec& Param, int32_t& Gdzie) const
{
    return SzukajOdKonca(FParametry, Gdzie, [&](const TVarRec& e) { return RowneElementy(e, Param); });
}

bool TArrayOfConstObiekt::JestTakiParam(const QString& Param, int32_t& Gdzie) const
{
    // The wide string is never found by the text form.
    return SzukajOdKonca(FParametry, Gdzie, [&](const TVarRec& e) {
        // This kind is compared by the invariant locale's rules, the other text kinds below by
        // exact equality after conversion. Numbers are not converted, so "5" does not find an
        // Integer 5.
        if (e.Kind() == vtPWideChar) return PorownajTekstyLocale(DoZera(e.Utf16()), Param, LOCALE_INVARIANT) == 0;
        return e.IsTextKind() && e.Kind() != vtWideString && ZamienVarRecNaTekst(e) == Param;
    });
}

bool TArrayOfConstObiekt::JestTakiParamWide(const QString& Param, int32_t& Gdzie) const
{
    // The short and the counted 8-bit strings are never found by the wide form.
    return SzukajOdKonca(FParametry, Gdzie, [&](const TVarRec& e) {
        // Exact equality, unlike the locale comparison this kind gets in the text form of the
        // search.
        if (e.Kind() == vtPWideChar) return DoZera(e.Utf16()) == Param;
        return e.IsTextKind() && e.Kind() != vtString && e.Kind() != vtAnsiString && ZamienVarRecNaTekst(e) == Param;
    });
}

bool TArrayOfConstObiekt::JestTakiParam(int32_t Param, int32_t& Gdzie) const
{
    return SzukajOdKonca(FParametry, Gdzie,
                         [&](const TVarRec& e) { return e.Kind() == vtInteger && e.AsInteger() == Param; });
}

// ---- the composite value

bool TArrayOfConstObiekt::MaWartoscNr(int16_t) const { return !FParametry.empty(); }

// Setting it to True does nothing: the value exists once there are elements. The field number is
// ignored here and in MaWartoscNr.
void TArrayOfConstObiekt::UstawMaWartoscNr(int16_t, bool Ma)
{
    if (!Ma) ZerujDane();
}

namespace {

int16_t PorownajElementy(const TVarRec& a, const TVarRec& b, TPorownywaczDanych* p_Porownywacz)
{
    // The kind decides before the value, so an Integer 100 sorts before an Int64 1.
    if (a.Kind() != b.Kind()) return Znak(a.Kind(), b.Kind());
    switch (a.Kind()) {
    case vtInteger: return Znak(a.AsInteger(), b.AsInteger());
    // Addresses are compared as signed numbers, so those in the upper half of the range sort
    // first.
    case vtPointer: return Znak(static_cast<intptr_t>(Adres(a)), static_cast<intptr_t>(Adres(b)));
    case vtInterface:
        return Znak(reinterpret_cast<intptr_t>(a.AsInterface().get()),
                    reinterpret_cast<intptr_t>(b.AsInterface().get()));
    case vtBoolean: return Znak(a.AsBoolean(), b.AsBoolean());
    case vtChar: return Znak(KodZnaku(a), KodZnaku(b));
    case vtExtended: return Znak(a.AsExtended(), b.AsExtended());
    case vtCurrency:
    case vtInt64: return Znak(a.AsInt64(), b.AsInt64());
    case vtString:
    case vtAnsiString: return PorownajAnsi(a.Bytes(), b.Bytes());
    case vtPChar:
        return PorownajOrdinalnie(KonwertujPolskiAnsiNaUnicode(a.Bytes()), KonwertujPolskiAnsiNaUnicode(b.Bytes()));
    case vtObject: {
        if (a.AsPointer() == b.AsPointer()) return 0;
        const auto* pa = dynamic_cast<const TPole*>(a.AsObject());
        const auto* pb = dynamic_cast<const TPole*>(b.AsObject());
        // Model objects are compared by contents with the caller's comparer. Other objects, or a
        // null against an object, are ordered by address.
        if (pa && pb) return pa->Porownaj(pb, p_Porownywacz);
        return Znak(Adres(a), Adres(b));
    }
    case vtClass: {
        if (a.AsPointer() == b.AsPointer()) return 0;
        const auto* ka = static_cast<const TKlasaPola*>(a.AsPointer());
        const auto* kb = static_cast<const TKlasaPola*>(b.AsPointer());
        // Classes are ordered by name, so different descriptors with the same name compare equal.
        // A null class counts as an empty name.
        return PorownajAnsi(ka ? QByteArray(ka->ClassNameLatin1()) : QByteArray(),
                            kb ? QByteArray(kb->ClassNameLatin1()) : QByteArray());
    }
    case vtVariant:
        // Without a comparer, letter case matters and the default locale is used.
        return PorownajVarianty(a.AsVariant(), b.AsVariant(),
                                p_Porownywacz ? p_Porownywacz->RozmLiter : rlRozmLiterWazny,
                                p_Porownywacz ? p_Porownywacz->LocaleID : LOCALE_DOMYSLNY);
    default:  // the 16-bit kinds
        return PorownajTekstyLocale(a.Utf16(), b.Utf16(), LOCALE_INVARIANT);
    }
}

}  // namespace

int16_t TArrayOfConstObiekt::WykonajPorownanie(const TPole* p_Pole, TPorownywaczDanych* p_Porownywacz) const
{
    const auto* inny = dynamic_cast<const TArrayOfConstObiekt*>(p_Pole);
    QV_ASSERT(inny, QStringLiteral("Błąd porównania w %1: inny typ danych").arg(ClassName()));
    // The length decides first, whatever the values: the one-element array 9 sorts before 1, 2.
    // This also keeps the loop below within both arrays.
    if (GetIleParam() != inny->GetIleParam()) return GetIleParam() > inny->GetIleParam() ? 1 : -1;
    for (std::size_t i = 0; i < FParametry.size(); ++i)
        if (const int16_t w = PorownajElementy(FParametry[i], inny->FParametry[i], p_Porownywacz)) return w;
    return 0;
}

void TArrayOfConstObiekt::WykonajKopiowanie(const TPole* p_Pole, TKopierDanych*)
{
    const auto* inny = dynamic_cast<const TArrayOfConstObiekt*>(p_Pole);
    // Copying onto itself must stop here, since clearing would destroy the source. A source of
    // another type is ignored and leaves the contents as they were.
    if (!inny || inny == this) return;
    ZerujDane();
    DolaczParam(inny->FParametry);
}

// ---- description and size

namespace {

QString OpisElementu(const TVarRec& e, const QString& p_Prefiks)
{
    // Drops the leading "vt" from the kind's name: an integer 5 reads Integer: 5, and the
    // character A reads Char: "A" (65).
    QString s = TArrayOfConstObiekt::NazwaRodzaju(e.Kind()).mid(2) + QStringLiteral(": ");
    const QChar cudz = QLatin1Char('"');
    switch (e.Kind()) {
    case vtChar: return s + cudz + ZamienVarRecNaTekst(e) + cudz + QStringLiteral(" (%1)").arg(KodZnaku(e));
    case vtWideChar:
        return s + cudz + e.Utf16() + cudz +
               QStringLiteral(" (%1)").arg(e.Utf16().isEmpty() ? 0 : e.Utf16()[0].unicode());
    case vtString:
    case vtPChar:
    case vtAnsiString:
    case vtWideString:
    case vtUnicodeString: return s + cudz + ZamienVarRecNaTekst(e) + cudz;
    case vtPWideChar: return s + cudz + DoZera(e.Utf16()) + cudz;
    case vtObject: {
        TObject* o = e.AsObject();
        if (!o) return s + QStringLiteral("nil");
        if (auto* bag = dynamic_cast<TQVParam*>(o)) {
            TArrayOfConstObiekt* k = bag->GetParametry();
            return s + k->OpisZPrefiksem(p_Prefiks);
        }
        if (auto* ob = dynamic_cast<TObiektBazowy*>(o))
            return s + ob->ClassName() + QStringLiteral(" (") + ob->OpisTekstowy() + QLatin1Char(')');
        return s + o->ClassName();
    }
    default: return s + ZamienVarRecNaTekst(e);
    }
}

}  // namespace

// With an empty prefix and one integer 5, the result is "TArrayOfConst (", a carriage return, "
// Integer: 5", another carriage return and ")". An empty container stays on one line.
QString TArrayOfConstObiekt::OpisZPrefiksem(const QString& p_Prefiks) const
{
    if (FParametry.empty()) return ClassName() + QStringLiteral(" ()");
    // An element line is a line break, the enclosing element's prefix and
    // two blanks; a nested bag's lines thus begin one step deeper.
    const QString linia = QLatin1Char('\r') + p_Prefiks + QStringLiteral("  ");
    QString s = ClassName() + QStringLiteral(" (");
    for (const TVarRec& e : FParametry) s += linia + OpisElementu(e, linia);
    return s + QLatin1Char('\r') + p_Prefiks + QLatin1Char(')');
}

QString TArrayOfConstObiekt::OpisTekstowy() const { return OpisZPrefiksem(QString()); }

int64_t TArrayOfConstObiekt::ZajmowanaPamiec() const
{
    int64_t wynik = RozmiarBlokuTablicy(8, GetIleParam()) + TObiektBazowy::ZajmowanaPamiec();
    for (const TVarRec& e : FParametry) {
        const TQVParamBazowy* w = Worek(e);
        // A bag held by one reference is counted in full. A shared one adds just the element's own
        // size, so its contents are not added again for each holder.
        wynik += w && w->GetRefCount() == 1 ? w->ZajmowanaPamiec() : RozmiarPamieciVarRec(e);
    }
    return wynik;
}

// ---------------------------------------------------------------- bags

int32_t TQVParamBazowy::_AddRef() { return ++FRefCount; }

// The count alone ends a bag, even one with a parent; unlike the container, its _AddRef does not
// refuse a parent. ZwolnijElement relies on this for bags it owns.
int32_t TQVParamBazowy::_Release()
{
    const int32_t n = --FRefCount;
    if (n == 0) Free();
    return n;
}

// No reference is taken here, so whoever keeps the bag by counting has to call _AddRef. The local
// holder keeps the new bag until its values are in.
TQVParam* TQVParam::Create(const TArrayOfConst& p_Params, TObiektBazowy* p_ObiektRodzic)
{
    qv::Wlasny<TQVParam> worek(static_cast<TQVParam*>(Klasa.Create(p_ObiektRodzic)));
    worek->GetParametry()->DolaczParam(p_Params);
    return worek.release();
}

TQVParam* TQVParam::Create(const TArrayOfVariant& p_Params, TObiektBazowy* p_ObiektRodzic)
{
    qv::Wlasny<TQVParam> worek(static_cast<TQVParam*>(Klasa.Create(p_ObiektRodzic)));
    worek->GetParametry()->DolaczParam(p_Params);
    return worek.release();
}

const TArrayOfConstObiekt* TQVParam::Kontener() const
{
    // Asks whether field 0 exists before fetching it, so that callers can handle a bag without a
    // container. The const_casts are there because the field calls are made on a non-const bag.
    if (!const_cast<TQVParam*>(this)->JestPoleNr(0, nullptr, false)) return nullptr;
    return static_cast<const TArrayOfConstObiekt*>(const_cast<TQVParam*>(this)->DajPoleNr(0));
}

int32_t TQVParam::IleParam() const
{
    const TArrayOfConstObiekt* k = Kontener();
    return k ? k->GetIleParam() : 0;
}

// The index must exist, unlike in ParamToStr, which gives an empty text past the end.
const TVarRec& TQVParam::GetParamNr(int32_t NrParam) { return GetParametry()->GetParametry(NrParam); }

QString TQVParam::ParamToStr(int32_t p_NrParam) { return GetParametry()->GetParamString(p_NrParam); }

bool TQVParam::JestTakiParam(const TVarRec& p_Param, int32_t& p_Gdzie)
{
    return GetParametry()->JestTakiParam(p_Param, p_Gdzie);
}

bool TQVParam::JestTakiParam(const QString& p_Param, int32_t& p_Gdzie)
{
    return GetParametry()->JestTakiParam(p_Param, p_Gdzie);
}

bool TQVParam::JestTakiParamWide(const QString& p_Param, int32_t& p_Gdzie)
{
    return GetParametry()->JestTakiParamWide(p_Param, p_Gdzie);
}

bool TQVParam::JestTakiParam(int32_t p_Param, int32_t& p_Gdzie)
{
    return GetParametry()->JestTakiParam(p_Param, p_Gdzie);
}

bool TQVParam::JestTakiParam(int32_t p_Param)
{
    int32_t gdzie = -1;
    return JestTakiParam(p_Param, gdzie);
}

bool TQVParam::JestTakiParam(const QString& p_Param)
{
    int32_t gdzie = -1;
    return JestTakiParam(p_Param, gdzie);
}

void TQVParam::UsunParamNr(int32_t p_NrParam) { GetParametry()->UsunParamNr(p_NrParam); }

void TQVParam::DodajParamGdyBrak(const TArrayOfConst& p_Params) { GetParametry()->DodajGdyBrak(p_Params); }

// Does the same as DodajParamGdyBrak but returns the bag, so that calls can be chained.
TQVParam* TQVParam::DodajGdyBrak(const TArrayOfConst& p_Params)
{
    GetParametry()->DodajGdyBrak(p_Params);
    return this;
}

QString TQVParam::OpisTekstowy() const
{
    const TArrayOfConstObiekt* k = Kontener();
    // A bag without a container is described just like one whose container is empty.
    return k ? k->OpisTekstowy() : TArrayOfConstObiekt::Klasa.ClassName() + QStringLiteral(" ()");
}

TQVParam* UtworzParametry(const TArrayOfConst& p_Params, TObiektBazowy* p_RodzicRzekomy)
{
    return TQVParam::Create(p_Params, p_RodzicRzekomy);
}
