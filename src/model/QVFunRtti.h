// Class-level type information: attributes declared on classes and on their
// properties, and properties found by a dotted path. C++ has no run-time
// type information of that kind, so the properties of a class are the
// numbered fields of its description (TOpisKlasy, built from the field
// table) and attributes are declared by explicit calls at start-up, as
// classes are registered with the kernel.
#pragma once

#include "OpisyKlas.h"

#include <QString>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

// An attribute: attribute classes derive from it, and lookups by attribute
// class accept its descendants.
class TCustomAttribute {
public:
    virtual ~TCustomAttribute() = default;
};

using TAtrybutRtti = std::shared_ptr<const TCustomAttribute>;
using TAtrybutyRtti = std::vector<TAtrybutRtti>;

// The attribute declarations of the run, under one lock.
class TRttiContext {
public:
    // Appends an attribute to the class's own declarations.
    void DeklarujAtrybutKlasy(const TKlasaPola* p_Klasa, TAtrybutRtti p_Atrybut);
    // Appends an attribute to the class's own declaration of the property
    // (letter case ignored); the class must have the property, its own or
    // inherited: "nie znaleziono property: <name>".
    void DeklarujAtrybutProperty(const TKlasaPola* p_Klasa, const QString& p_Property, TAtrybutRtti p_Atrybut);

    // The attributes declared on the class itself.
    TAtrybutyRtti AtrybutyKlasy(const TKlasaPola* p_Klasa) const;
    // The attributes of the property as the class sees it: the declaration
    // of the class itself, else of its nearest ancestor that declares any.
    TAtrybutyRtti AtrybutyProperty(const TKlasaPola* p_Klasa, const QString& p_Property) const;

private:
    mutable std::mutex FBlokada;
    std::map<const TKlasaPola*, TAtrybutyRtti> FKlasy;
    std::map<std::pair<const TKlasaPola*, QString>, TAtrybutyRtti> FProperty;  // name in upper case
};

class TQVRtti {
public:
    // The one context of the process, made on first use.
    static TRttiContext& RttiContext();

    // The class's property of that name (letter case ignored), or none.
    static TWlasciwosc* DajProperty(const TKlasaPola* p_Klasa, const QString& p_Property);

    // The attributes of the class, then of its parent and further up, to
    // the root or up to (without) p_OstatniPrzodek.
    static void DajAtrybutyKlasy(const TKlasaPola* p_Klasa, const TKlasaPola* p_OstatniPrzodek,
                                 TAtrybutyRtti& p_Atrybuty);
    // The first of them that is an A (or a descendant of A), or none.
    template <class A>
    static std::shared_ptr<const A> DajAtrybutKlasy(const TKlasaPola* p_Klasa,
                                                    const TKlasaPola* p_OstatniPrzodek = nullptr)
    {
        TAtrybutyRtti atrybuty;
        DajAtrybutyKlasy(p_Klasa, p_OstatniPrzodek, atrybuty);
        return Pierwszy<A>(atrybuty);
    }
    template <class A>
    static bool JestAtrybutKlasy(const TKlasaPola* p_Klasa, const TKlasaPola* p_OstatniPrzodek = nullptr)
    {
        return DajAtrybutKlasy<A>(p_Klasa, p_OstatniPrzodek) != nullptr;
    }

    // The same for a property: its attributes as the class sees it, then as
    // the parent sees it and further up, ending before the first class that
    // has no property of that name.
    static void DajAtrybutyProperty(const TKlasaPola* p_Klasa, const QString& p_Property, TAtrybutyRtti& p_Atrybuty,
                                    const TKlasaPola* p_OstatniPrzodek = nullptr);
    template <class A>
    static std::shared_ptr<const A> DajAtrybutProperty(const TKlasaPola* p_Klasa, const QString& p_Property,
                                                       const TKlasaPola* p_OstatniPrzodek = nullptr)
    {
        TAtrybutyRtti atrybuty;
        DajAtrybutyProperty(p_Klasa, p_Property, atrybuty, p_OstatniPrzodek);
        return Pierwszy<A>(atrybuty);
    }
    template <class A>
    static bool JestAtrybutProperty(const TKlasaPola* p_Klasa, const QString& p_Property,
                                    const TKlasaPola* p_OstatniPrzodek = nullptr)
    {
        return DajAtrybutProperty<A>(p_Klasa, p_Property, p_OstatniPrzodek) != nullptr;
    }

    // Follows a dotted path ("a.b.c"): the object property a of the object
    // becomes the object (a nested object, made on first access as its
    // getter does, or a pointer's target), then b; the property c of the
    // last object is returned (none when absent) and p_Obiekt ends holding
    // that object. A name that is missing on the way fails with "nie
    // znaleziono property: <name>", one that holds no object with
    // "wymagane property obiektowe: <name>". An empty pointer on the way
    // ends the walk: none, and p_Obiekt empty.
    static TWlasciwosc* DajPropertyObiektu(const QString& p_Sciezka, TObiektBazowy*& p_Obiekt);

private:
    template <class A>
    static std::shared_ptr<const A> Pierwszy(const TAtrybutyRtti& p_Atrybuty)
    {
        for (const TAtrybutRtti& a : p_Atrybuty)
            if (auto wynik = std::dynamic_pointer_cast<const A>(a)) return wynik;
        return nullptr;
    }
};
