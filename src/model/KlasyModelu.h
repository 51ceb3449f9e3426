// Class references of the object model and the two-phase life of its objects.
//
// Every model class has one constant descriptor (its class reference): name,
// unit, parent, instance size, the virtual constructor and the class-level
// operations of its family. docs/model.md gives the rules; in short:
//
//   class TPoleBoolean : public TPole {
//       QV_KLASA(TPoleBoolean, TPole)
//   public:
//       static Variant PustyVariant();      // class-level operations are static
//       ...
//   };
//   QV_DEFINICJA_KLASY(TPoleBoolean, "TypyPolBazowe")   // in the source file
//
// Objects are made by the descriptor (`TPoleBoolean::Klasa.Create(rodzic)` or
// `qv::Utworz<TPoleBoolean>()`) and freed by `Free()`; never by new or delete.
#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>

class TPole;
class TObiektBazowy;
class Variant;

class TKlasaPola {
public:
    using TFabryka = TPole* (*)(TObiektBazowy* p_ObiektRodzic);
    using TPustyVariant = Variant (*)();

    constexpr TKlasaPola(const char* p_Nazwa, const char* p_Modul, const TKlasaPola* p_Przodek, TFabryka p_Fabryka,
                         std::size_t p_Rozmiar, TPustyVariant p_PustyVariant)
        : FNazwa(p_Nazwa), FModul(p_Modul), FPrzodek(p_Przodek), FFabryka(p_Fabryka), FRozmiar(p_Rozmiar),
          FPustyVariant(p_PustyVariant)
    {
    }
    TKlasaPola(const TKlasaPola&) = delete;
    TKlasaPola& operator=(const TKlasaPola&) = delete;
    virtual constexpr ~TKlasaPola() = default;

    QString ClassName() const { return QString::fromLatin1(FNazwa); }
    const char* ClassNameLatin1() const { return FNazwa; }
    QString UnitName() const { return QString::fromLatin1(FModul); }
    const TKlasaPola* ClassParent() const { return FPrzodek; }
    // This class is p_Klasa or descends from it; false for none.
    bool InheritsFrom(const TKlasaPola* p_Klasa) const;
    int64_t InstanceSize() const { return static_cast<int64_t>(FRozmiar); }
    // Abstract classes have no constructor.
    bool Abstrakcyjna() const { return FFabryka == nullptr; }

    // The virtual constructor: the C++ constructor, then AfterConstruction.
    // An abstract class is a contract break.
    TPole* Create(TObiektBazowy* p_ObiektRodzic = nullptr) const;
    // Class-level: the empty value of the class's values.
    Variant PustyVariant() const;

private:
    const char* FNazwa;
    const char* FModul;
    const TKlasaPola* FPrzodek;
    TFabryka FFabryka;
    std::size_t FRozmiar;
    TPustyVariant FPustyVariant;
};

namespace qv {

// The one door to the protected constructors of model classes.
struct Konstruktor {
    template <class T>
    static TPole* Nowy(TObiektBazowy* p_ObiektRodzic)
    {
        return new T(p_ObiektRodzic);
    }
};

template <class T>
constexpr TKlasaPola::TFabryka Fabryka()
{
    if constexpr (std::is_abstract_v<T>)
        return nullptr;
    else
        return &Konstruktor::Nowy<T>;
}

// Frees through Free(); an exception there cannot leave a deleter, so it is
// reported on stderr and the object is left as Free left it.
struct Zwalniacz {
    void operator()(TPole* p_Pole) const noexcept;
};

// A model object owned by a C++ scope (a root, a test's object).
template <class T>
using Wlasny = std::unique_ptr<T, Zwalniacz>;

template <class T>
Wlasny<T> Utworz(TObiektBazowy* p_ObiektRodzic = nullptr)
{
    return Wlasny<T>(static_cast<T*>(T::Klasa.Create(p_ObiektRodzic)));
}

}  // namespace qv

// Frees the object (when there is one) and empties the pointer first.
template <class T>
void FreeAndNil(T*& p_Obiekt)
{
    T* obj = p_Obiekt;
    p_Obiekt = nullptr;
    if (obj) obj->Free();
}

class TObiekt;

namespace qv {

template <class M>
struct KlasaMetody;
template <class R, class K, class... A>
struct KlasaMetody<R (K::*)(A...) const> {
    using Typ = K;
};
template <class R, class K, class... A>
struct KlasaMetody<R (K::*)(A...) const noexcept> {
    using Typ = K;
};

// The class answers criteria with TObiekt's own routines (neither it nor
// an ancestor below TObiekt declares its own): its elements then order by
// their field values alone, which the object lists' search keys rely on.
template <class T>
constexpr bool KryteriaJakTObiekt()
{
    if constexpr (requires {
                      &T::PorownajCechy;
                      &T::PorownajCecheNr;
                      &T::MaCechy;
                      &T::MaCecheNr;
                      &T::MaWartoscNr;
                  })
        return std::is_same_v<typename KlasaMetody<decltype(&T::PorownajCechy)>::Typ, TObiekt> &&
               std::is_same_v<typename KlasaMetody<decltype(&T::PorownajCecheNr)>::Typ, TObiekt> &&
               std::is_same_v<typename KlasaMetody<decltype(&T::MaCechy)>::Typ, TObiekt> &&
               std::is_same_v<typename KlasaMetody<decltype(&T::MaCecheNr)>::Typ, TObiekt> &&
               std::is_same_v<typename KlasaMetody<decltype(&T::MaWartoscNr)>::Typ, TObiekt>;
    else
        return false;
}

}  // namespace qv

// Inside the class body, first thing. Declares the descriptor `Klasa` of the
// descriptor type `TKlasa` (inherited from the parent unless the class names
// its own before the macro), `inherited`, and the parent's constructors,
// which stay protected.
#define QV_KLASA(Self, Parent)                                                          \
public:                                                                                 \
    using inherited = Parent;                                                           \
    static const TKlasa Klasa;                                                          \
    const TKlasa* ClassType() const override { return &Klasa; }                         \
    bool KryteriaJakTObiekt() const override { return qv::KryteriaJakTObiekt<Self>(); } \
                                                                                        \
protected:                                                                              \
    using inherited::inherited;                                                         \
    friend struct qv::Konstruktor;                                                      \
                                                                                        \
private:

// In the source file: the descriptor's definition, made at compile time.
// Extra arguments go to the descriptor type's constructor (a field table).
#define QV_DEFINICJA_KLASY(Self, Modul, ...)                                        \
    static_assert(std::is_base_of_v<Self::inherited, Self>);                        \
    constinit const Self::TKlasa Self::Klasa                                        \
    {                                                                               \
#Self, Modul, &Self::inherited::Klasa, qv::Fabryka < Self>(), sizeof(Self), \
            &Self::PustyVariant __VA_OPT__(, ) __VA_ARGS__                          \
    }
