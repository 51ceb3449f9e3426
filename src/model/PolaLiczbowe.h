// The numeric value types: integers of every width, floating numbers and
// currency amounts.
#pragma once

#include "Pole.h"

#include <atomic>

namespace qv {

// Moves with every write of an integer field's value, every has-value mark
// cleared and every field put into or taken out of an object's slot: keys
// that a list read from its elements' integer fields at one count still
// hold while the count stays.
extern std::atomic<uint64_t> LicznikZmianPol;
inline void ZmienionoPole() { LicznikZmianPol.fetch_add(1, std::memory_order_relaxed); }
inline uint64_t StanZmianPol() { return LicznikZmianPol.load(std::memory_order_relaxed); }

// An integer field's value: reads as T, and every write moves the counter
// above. Its address is not given out, so no write can pass by it.
template <class T>
class TWartoscCalkowita {
public:
    constexpr TWartoscCalkowita() = default;
    TWartoscCalkowita(const TWartoscCalkowita&) = default;
    operator T() const { return FWartosc; }
    TWartoscCalkowita& operator=(T p_Wartosc)
    {
        FWartosc = p_Wartosc;
        ZmienionoPole();
        return *this;
    }
    TWartoscCalkowita& operator=(const TWartoscCalkowita& p_Wartosc) { return *this = p_Wartosc.FWartosc; }
    void operator&() const = delete;

private:
    T FWartosc = 0;
};

}  // namespace qv

class TPoleNumeryczne : public TPole {
    QV_KLASA(TPoleNumeryczne, TPole)
public:
    virtual double JakoDouble() const = 0;
    virtual long double JakoExtended() const { return JakoDouble(); }
};

class TPoleCalkowitoliczbowe : public TPoleNumeryczne {
    QV_KLASA(TPoleCalkowitoliczbowe, TPoleNumeryczne)
public:
    static Variant PustyVariant();
    virtual int32_t JakoInteger() const = 0;
    virtual int64_t JakoInt64() const { return JakoInteger(); }
};

class TPoleZmiennoprzecinkowe : public TPoleNumeryczne {
    QV_KLASA(TPoleZmiennoprzecinkowe, TPoleNumeryczne)
public:
    static Variant PustyVariant();
    // Rounds the value half away from zero; refused ("błędne użycie metody")
    // by the types that do not round.
    virtual void Zaokraglij(uint8_t p_IleMiejscPoPrzecinku);
};

// The common body of the six integer types; T is the value's C++ type.
template <class T>
class TPoleCalkowite : public TPoleCalkowitoliczbowe {
public:
    Variant GetJakoVariant() const override;
    // Integer and text kinds, and floating kinds without a fraction, within
    // the type's range; anything else is a contract break.
    void SetJakoVariant(const Variant& p_Wartosc) override;
    QString GetJakoString() const override;
    void SetJakoString(const QString& p_Wartosc) override;
    void ZerujDane() override { Wartosc = 0; }
    bool MaDefWartosc() const override { return Wartosc == T(0); }
    QString WartWgMaski(const QString& p_Maska, const TFormatSettings* p_FS) const override;
    void KopiujDane(const TPole* Pole, TKopierDanych* Kopier) override;
    int16_t Porownaj(const TPole* p_Pole, TPorownywaczDanych* p_Porownywacz) const override;
    double JakoDouble() const override { return static_cast<double>(Wartosc); }
    // Asked only of values that fit 32 bits.
    int32_t JakoInteger() const override;
    int64_t JakoInt64() const override { return static_cast<int64_t>(Wartosc); }
    // ---- binary form (FormaBinarna.cpp)
    void ZapiszWStrumieniu(TStream& Strumien, TZapisywaczDanych& Zapisywacz) const override;
    void WczytajZeStrumienia(TStream& Strumien, TOdczytywaczDanych* Odczytywacz) override;
    // ---- text form (FormaTekstowa.cpp)
    void ZapiszTekstowo(TStream& Strumien, TZapisywaczTekstu& Zapisywacz) const override;
    bool WczytajTekstowo(TStream& Strumien, TOdczytywaczTekstu* Odczytywacz) override;
    // ---- XML and JSON forms (FormaXML.cpp, FormaJSON.cpp)
    void ZapiszXMLowo(TStream& Strumien, TZapisywaczXML& Zapisywacz) const override;
    bool WczytajXMLowo(TStream& Strumien, TOdczytywaczXML& Odczytywacz) override;
    void ZapiszJSON(TStream& p_Strumien, TZapisywaczJSON& p_Zapisywacz) const override;
    bool WczytajJSON(TStream& p_Strumien, TOdczytywaczJSON& p_Odczytywacz) override;

    qv::TWartoscCalkowita<T> Wartosc;

protected:
    using TPoleCalkowitoliczbowe::TPoleCalkowitoliczbowe;
    // A field freed may leave a slot that a list's keys were read from.
    ~TPoleCalkowite() override { qv::ZmienionoPole(); }
};

extern template class TPoleCalkowite<uint8_t>;
extern template class TPoleCalkowite<int16_t>;
extern template class TPoleCalkowite<uint16_t>;
extern template class TPoleCalkowite<int32_t>;
extern template class TPoleCalkowite<uint32_t>;
extern template class TPoleCalkowite<int64_t>;

class TPoleByte : public TPoleCalkowite<uint8_t> {
    QV_KLASA(TPoleByte, TPoleCalkowite<uint8_t>)
};
class TPoleSmallint : public TPoleCalkowite<int16_t> {
    QV_KLASA(TPoleSmallint, TPoleCalkowite<int16_t>)
};
class TPoleWord : public TPoleCalkowite<uint16_t> {
    QV_KLASA(TPoleWord, TPoleCalkowite<uint16_t>)
};
class TPoleInteger : public TPoleCalkowite<int32_t> {
    QV_KLASA(TPoleInteger, TPoleCalkowite<int32_t>)
};
// Reads as a 64-bit Variant.
class TPoleCardinal : public TPoleCalkowite<uint32_t> {
    QV_KLASA(TPoleCardinal, TPoleCalkowite<uint32_t>)
};
class TPoleInt64 : public TPoleCalkowite<int64_t> {
    QV_KLASA(TPoleInt64, TPoleCalkowite<int64_t>)
};

// The common body of the floating kinds and the currency amount; T is the
// value's C++ type (double, long double for the platform's 80-bit extended
// precision, Currency).
template <class T>
class TPoleRzeczywiste : public TPoleZmiennoprzecinkowe {
public:
    // An extended value reads as a double Variant.
    Variant GetJakoVariant() const override;
    // Text with "," or "." as the decimal mark; a currency text rounds to
    // four places, halves to even.
    void SetJakoVariant(const Variant& p_Wartosc) override;
    // The general form, current settings: 15 digits for a double, 18 for an
    // extended value.
    QString GetJakoString() const override;
    void SetJakoString(const QString& p_Wartosc) override;
    void ZerujDane() override { Wartosc = T(); }
    bool MaDefWartosc() const override { return Wartosc == T(); }
    QString WartWgMaski(const QString& p_Maska, const TFormatSettings* p_FS) const override;
    void KopiujDane(const TPole* Pole, TKopierDanych* Kopier) override;
    // Values that are not ordered (NaN) give 1.
    int16_t Porownaj(const TPole* p_Pole, TPorownywaczDanych* p_Porownywacz) const override;
    void Zaokraglij(uint8_t p_IleMiejscPoPrzecinku) override;
    double JakoDouble() const override;
    long double JakoExtended() const override;
    // ---- binary form (FormaBinarna.cpp)
    void ZapiszWStrumieniu(TStream& Strumien, TZapisywaczDanych& Zapisywacz) const override;
    void WczytajZeStrumienia(TStream& Strumien, TOdczytywaczDanych* Odczytywacz) override;
    // ---- text form (FormaTekstowa.cpp)
    void ZapiszTekstowo(TStream& Strumien, TZapisywaczTekstu& Zapisywacz) const override;
    bool WczytajTekstowo(TStream& Strumien, TOdczytywaczTekstu* Odczytywacz) override;
    // ---- XML and JSON forms (FormaXML.cpp, FormaJSON.cpp)
    void ZapiszXMLowo(TStream& Strumien, TZapisywaczXML& Zapisywacz) const override;
    bool WczytajXMLowo(TStream& Strumien, TOdczytywaczXML& Odczytywacz) override;
    void ZapiszJSON(TStream& p_Strumien, TZapisywaczJSON& p_Zapisywacz) const override;
    bool WczytajJSON(TStream& p_Strumien, TOdczytywaczJSON& p_Odczytywacz) override;

    T Wartosc = T();

protected:
    using TPoleZmiennoprzecinkowe::TPoleZmiennoprzecinkowe;
};

extern template class TPoleRzeczywiste<double>;
extern template class TPoleRzeczywiste<long double>;
extern template class TPoleRzeczywiste<Currency>;

class TPoleDouble : public TPoleRzeczywiste<double> {
    QV_KLASA(TPoleDouble, TPoleRzeczywiste<double>)
};
class TPoleExtended : public TPoleRzeczywiste<long double> {
    QV_KLASA(TPoleExtended, TPoleRzeczywiste<long double>)
};
class TPoleCurrency : public TPoleRzeczywiste<Currency> {
    QV_KLASA(TPoleCurrency, TPoleRzeczywiste<Currency>)
};
