/*
 * Holds the bodies of the numeric field kinds as two templates, one for integers and one for
 * floating numbers and currency, each instantiated here for a fixed list of value types. Integer
 * input from a Variant or text is checked for range in a wider form before it is narrowed to T,
 * and each assignment to an integer value moves the shared change counter. Floating kinds pick
 * their text, mask and rounding routines by the value's type. Copying and comparing run the base
 * step first, then work on the value itself.
 */
#include "PolaLiczbowe.h"

#include "QVFunBazowe.h"
#include "WartosciWgMaski.h"

#include <cmath>
#include <limits>

// Relaxed atomic access makes this a bare count: equal readings tell that no counted change came
// between them, but it orders no other memory between threads.
std::atomic<uint64_t> qv::LicznikZmianPol{0};

QV_DEFINICJA_KLASY(TPoleNumeryczne, "TypyPolBazowe");
QV_DEFINICJA_KLASY(TPoleCalkowitoliczbowe, "TypyPolBazowe");
QV_DEFINICJA_KLASY(TPoleZmiennoprzecinkowe, "TypyPolBazowe");
QV_DEFINICJA_KLASY(TPoleByte, "TypyPolBazowe");
QV_DEFINICJA_KLASY(TPoleSmallint, "TypyPolBazowe");
QV_DEFINICJA_KLASY(TPoleWord, "TypyPolBazowe");
QV_DEFINICJA_KLASY(TPoleInteger, "TypyPolBazowe");
QV_DEFINICJA_KLASY(TPoleCardinal, "TypyPolBazowe");
QV_DEFINICJA_KLASY(TPoleInt64, "TypyPolBazowe");
QV_DEFINICJA_KLASY(TPoleDouble, "TypyPolBazowe");
QV_DEFINICJA_KLASY(TPoleExtended, "TypyPolBazowe");
QV_DEFINICJA_KLASY(TPoleCurrency, "TypyPolBazowe");

// The empty value is a byte zero for integers of every width, so its Variant kind need not match
// what GetJakoVariant gives for the concrete type.
Variant TPoleCalkowitoliczbowe::PustyVariant() { return Variant(uint8_t(0)); }
Variant TPoleZmiennoprzecinkowe::PustyVariant() { return Variant(Currency()); }

void TPoleZmiennoprzecinkowe::Zaokraglij(uint8_t) { throw QVException(QStringLiteral("błędne użycie metody")); }

// ---------------------------------------------------------------- integers

template <class T>
Variant TPoleCalkowite<T>::GetJakoVariant() const
{
    // A signed 64-bit Variant holds the whole unsigned range: 4294967295 stays positive instead of
    // turning into -1.
    if constexpr (std::is_same_v<T, uint32_t>)
        return Variant(static_cast<int64_t>(Wartosc));
    else
        return Variant(Wartosc);
}

// Works in three steps: the Variant's kind is tested, then its value is compared with T's limits,
// and only then is it narrowed and stored.
template <class T>
void TPoleCalkowite<T>::SetJakoVariant(const Variant& p_Wartosc)
{
    const Variant& v = p_Wartosc.Deref();
    bool dozwolony = false;
    switch (v.VarType()) {
    case varInteger:
    case varString:
    case varSmallint:
    case varOleStr:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
    case varStrArg:
    case varUString: dozwolony = true; break;
    case varSingle:
    // Only whole numbers pass: 3.0 equals its truncation, 3.5 does not. NaN fails because it is
    // unequal even to itself, while an infinity passes here and goes on to the range comparison.
    case varDouble: dozwolony = std::trunc(v.AsDouble()) == v.AsDouble(); break;
    // Raw counts units of 1/Scale, so a zero remainder means an amount with no fractional part;
    // the test stays in integers.
    case varCurrency: dozwolony = v.AsCurrency().Raw % Currency::Scale == 0; break;
    default: break;
    }
    QV_ASSERT(dozwolony, QStringLiteral("%1: Błędny typ Variant = %2").arg(ClassName(), VarTypeAsText(v.VarType())));
    // The limits are held as 64-bit values because the top of uint32_t, 4294967295, does not fit
    // 32 signed bits. The comparison must precede the cast: 300 cast straight to a byte would
    // become 44.
    const Variant lo(static_cast<int64_t>(std::numeric_limits<T>::min()));
    const Variant hi(static_cast<int64_t>(std::numeric_limits<T>::max()));
    if (VarCompareValue(v, lo) == TVariantRelationship::vrLessThan ||
        VarCompareValue(v, hi) == TVariantRelationship::vrGreaterThan) {
        QString tekst;
        // The text serves only the message. If the value cannot be rendered, "?" stands in, so the
        // caller learns of the range error and not of a failed conversion.
        try {
            tekst = VarToStr(v);
        } catch (const Exception&) {
            tekst = QStringLiteral("?");
        }
        QV_ASSERT(false, QStringLiteral("%1: wartość poza zakresem = %2").arg(ClassName(), tekst));
    }
    // Types that fit int32_t are read as 32 bits. uint32_t must take the 64-bit way, since its
    // values above 2147483647 exceed a signed 32-bit integer.
    if constexpr (sizeof(T) < 4 || std::is_same_v<T, int32_t>)
        Wartosc = static_cast<T>(v.AsInteger());
    else
        Wartosc = static_cast<T>(v.AsInt64());
}

template <class T>
QString TPoleCalkowite<T>::GetJakoString() const
{
    return QString::number(Wartosc);
}

template <class T>
void TPoleCalkowite<T>::SetJakoString(const QString& p_Wartosc)
{
    if constexpr (std::is_same_v<T, int64_t>) {
        Wartosc = StrToInt64(p_Wartosc);
    } else if constexpr (std::is_same_v<T, uint32_t>) {
        // Parsed as 64 bits so that both ends can be tested: 4294967295 is accepted, while -1 and
        // 4294967296 reach the range error.
        int64_t v = 0;
        if (!TryStrToInt64(p_Wartosc, v))
            throw QVException(QStringLiteral("błędna wartość Cardinal: %1").arg(p_Wartosc));
        if (v < 0 || v > UINT32_MAX) qv::BladZakresu();
        Wartosc = static_cast<T>(v);
    } else {
        const int32_t v = StrToInt(p_Wartosc);
        // Matters for the 8- and 16-bit types: "300" parses as an int32_t but is out of range for
        // a byte. For int32_t itself neither condition can be true.
        if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max()) qv::BladZakresu();
        Wartosc = static_cast<T>(v);
    }
}

template <class T>
QString TPoleCalkowite<T>::WartWgMaski(const QString& p_Maska, const TFormatSettings* p_FS) const
{
    if constexpr (std::is_same_v<T, int64_t>)
        return Int64WgMaski(Wartosc, p_Maska, p_FS);
    else if constexpr (std::is_same_v<T, uint32_t>)
        return CardinalWgMaski(Wartosc, p_Maska, p_FS);
    else
        return IntegerWgMaski(Wartosc, p_Maska, p_FS);
}

template <class T>
void TPoleCalkowite<T>::KopiujDane(const TPole* Pole, TKopierDanych* Kopier)
{
    TPole::KopiujDane(Pole, Kopier);
    // The assignment goes through the value wrapper, so a copy moves the change counter even when
    // both values are equal.
    Wartosc = ZrodloKopii<TPoleCalkowite<T>>(Pole, this).Wartosc;
}

template <class T>
int16_t TPoleCalkowite<T>::Porownaj(const TPole* p_Pole, TPorownywaczDanych* p_Porownywacz) const
{
    // The base's result is not used. The cast after it is unchecked, so p_Pole must be a field
    // with the same T.
    TPole::Porownaj(p_Pole, p_Porownywacz);
    return PorownajWartosci(Wartosc, static_cast<const TPoleCalkowite<T>*>(p_Pole)->Wartosc);
}

template <class T>
int32_t TPoleCalkowite<T>::JakoInteger() const
{
    // Compiled only for uint32_t and int64_t, the two types that can exceed int32_t; 3000000000 in
    // a Cardinal field breaks the assertion.
    if constexpr (sizeof(T) >= 4 && !std::is_same_v<T, int32_t>)
        QV_ASSERT(static_cast<int64_t>(Wartosc) >= INT32_MIN && static_cast<int64_t>(Wartosc) <= INT32_MAX,
                  QStringLiteral("Assertion failure"));
    return static_cast<int32_t>(Wartosc);
}

// An explicit instantiation takes in the members defined above it, so new bodies must stay above
// these lines. A new value type also needs an extern template declaration in the header.
template class TPoleCalkowite<uint8_t>;
template class TPoleCalkowite<int16_t>;
template class TPoleCalkowite<uint16_t>;
template class TPoleCalkowite<int32_t>;
template class TPoleCalkowite<uint32_t>;
template class TPoleCalkowite<int64_t>;

// ---------------------------------------------------------------- floating kinds

namespace {

// The conversions of each floating kind, by the value's type.
QString NaTekst(double p_Wartosc) { return DoubleNaTekst(p_Wartosc, DefaultFormatSettings()); }
QString NaTekst(long double p_Wartosc) { return ExtendedNaTekst(p_Wartosc, DefaultFormatSettings()); }
QString NaTekst(Currency p_Wartosc) { return CurrencyNaTekst(p_Wartosc, DefaultFormatSettings()); }

QString WgMaski(double p_Wartosc, const QString& p_Maska, const TFormatSettings* p_FS)
{
    return DoubleWgMaski(p_Wartosc, p_Maska, p_FS);
}
QString WgMaski(long double p_Wartosc, const QString& p_Maska, const TFormatSettings* p_FS)
{
    return ExtendedWgMaski(p_Wartosc, p_Maska, p_FS);
}
QString WgMaski(Currency p_Wartosc, const QString& p_Maska, const TFormatSettings* p_FS)
{
    return CurrencyWgMaski(p_Wartosc, p_Maska, p_FS);
}

double Zaokraglona(uint8_t p_Miejsca, double p_Wartosc) { return ZaokraglijLiczbe(p_Miejsca, p_Wartosc); }
long double Zaokraglona(uint8_t p_Miejsca, long double p_Wartosc) { return ZaokraglijExtended(p_Miejsca, p_Wartosc); }
Currency Zaokraglona(uint8_t p_Miejsca, Currency p_Wartosc) { return ZaokraglijCurrency(p_Miejsca, p_Wartosc); }

// All kinds parse the same argument type, so overloading cannot choose the parser; T does, and
// callers have to name it.
template <class T>
T ZTekstu(const QString& p_Tekst)
{
    if constexpr (std::is_same_v<T, Currency>)
        return TekstNaCurrency(p_Tekst);
    else if constexpr (std::is_same_v<T, double>)
        return TekstNaDouble(p_Tekst);
    else
        return TekstNaExtended(p_Tekst);
}

}  // namespace

template <class T>
Variant TPoleRzeczywiste<T>::GetJakoVariant() const
{
    // Narrowing to double means that an extended value read and written back through a Variant
    // keeps at most double precision.
    if constexpr (std::is_same_v<T, long double>)
        return Variant(static_cast<double>(Wartosc));
    else
        return Variant(Wartosc);
}

template <class T>
void TPoleRzeczywiste<T>::SetJakoVariant(const Variant& p_Wartosc)
{
    const Variant& v = p_Wartosc.Deref();
    // Text goes to T's own parser, so an extended field is not limited to double precision as it
    // is with a numeric Variant. Currency is read as Currency, without a detour through double in
    // this method.
    if (CzyVariantTekstowy(v))
        Wartosc = ZTekstu<T>(v.AsString());
    else if constexpr (std::is_same_v<T, Currency>)
        Wartosc = v.AsCurrency();
    else
        Wartosc = v.AsDouble();
}

template <class T>
QString TPoleRzeczywiste<T>::GetJakoString() const
{
    return NaTekst(Wartosc);
}

template <class T>
void TPoleRzeczywiste<T>::SetJakoString(const QString& p_Wartosc)
{
    // The value is a plain member, so this write does not move the change counter, unlike a write
    // to an integer field.
    Wartosc = ZTekstu<T>(p_Wartosc);
}

template <class T>
QString TPoleRzeczywiste<T>::WartWgMaski(const QString& p_Maska, const TFormatSettings* p_FS) const
{
    return WgMaski(Wartosc, p_Maska, p_FS);
}

template <class T>
void TPoleRzeczywiste<T>::KopiujDane(const TPole* Pole, TKopierDanych* Kopier)
{
    TPole::KopiujDane(Pole, Kopier);
    Wartosc = ZrodloKopii<TPoleRzeczywiste<T>>(Pole, this).Wartosc;
}

template <class T>
int16_t TPoleRzeczywiste<T>::Porownaj(const TPole* p_Pole, TPorownywaczDanych* p_Porownywacz) const
{
    TPole::Porownaj(p_Pole, p_Porownywacz);
    return PorownajWartosci(Wartosc, static_cast<const TPoleRzeczywiste<T>*>(p_Pole)->Wartosc);
}

template <class T>
void TPoleRzeczywiste<T>::Zaokraglij(uint8_t p_IleMiejscPoPrzecinku)
{
    Wartosc = Zaokraglona(p_IleMiejscPoPrzecinku, Wartosc);
}

template <class T>
double TPoleRzeczywiste<T>::JakoDouble() const
{
    if constexpr (std::is_same_v<T, Currency>)
        return Wartosc.ToDouble();
    else
        return static_cast<double>(Wartosc);
}

template <class T>
long double TPoleRzeczywiste<T>::JakoExtended() const
{
    if constexpr (std::is_same_v<T, Currency>)
        return static_cast<long double>(Wartosc.Raw) / Currency::Scale;
    else
        return Wartosc;
}

template class TPoleRzeczywiste<double>;
template class TPoleRzeczywiste<long double>;
template class TPoleRzeczywiste<Currency>;
