/*
 * Keeps attributes declared for classes and their properties, and finds them again along the class
 * hierarchy. Declarations go into one shared context, keyed by class pointer and guarded by its
 * lock; lookups copy them out into the caller's list. Properties themselves come from the class
 * descriptions, and a dotted path is followed through live objects.
 */
#include "QVFunRtti.h"

#include "Exceptions.h"
#include "JadroKlas.h"
#include "PolaObiektowe.h"

namespace {

// Declaring and looking up must both use this key, so that "Nazwa" and "NAZWA" meet in one entry.
QString Klucz(const QString& p_Property) { return p_Property.toUpper(); }

[[noreturn]] void BrakProperty(const QString& p_Nazwa)
{
    throw Exception(QStringLiteral("nie znaleziono property: ") + p_Nazwa);
}

}  // namespace

// ---- the context

void TRttiContext::DeklarujAtrybutKlasy(const TKlasaPola* p_Klasa, TAtrybutRtti p_Atrybut)
{
    std::lock_guard lock(FBlokada);
    FKlasy[p_Klasa].push_back(std::move(p_Atrybut));
}

void TRttiContext::DeklarujAtrybutProperty(const TKlasaPola* p_Klasa, const QString& p_Property, TAtrybutRtti p_Atrybut)
{
    // Checked before anything is stored, as the upward search in AtrybutyProperty relies on it.
    if (!TQVRtti::DajProperty(p_Klasa, p_Property)) BrakProperty(p_Property);
    std::lock_guard lock(FBlokada);
    FProperty[{p_Klasa, Klucz(p_Property)}].push_back(std::move(p_Atrybut));
}

TAtrybutyRtti TRttiContext::AtrybutyKlasy(const TKlasaPola* p_Klasa) const
{
    std::lock_guard lock(FBlokada);
    const auto it = FKlasy.find(p_Klasa);
    // The copy is made while the lock is held, so later declarations cannot disturb the caller's
    // list.
    return it == FKlasy.end() ? TAtrybutyRtti() : it->second;
}

TAtrybutyRtti TRttiContext::AtrybutyProperty(const TKlasaPola* p_Klasa, const QString& p_Property) const
{
    const QString klucz = Klucz(p_Property);
    std::lock_guard lock(FBlokada);
    // Declarations are made only on classes that have the property, so the
    // nearest one is at or below the class that declares the field.
    for (const TKlasaPola* k = p_Klasa; k; k = k->ClassParent()) {
        const auto it = FProperty.find({k, klucz});
        if (it != FProperty.end()) return it->second;
    }
    return {};
}

// ---- lookups

TRttiContext& TQVRtti::RttiContext()
{
    static TRttiContext kontekst;
    return kontekst;
}

namespace {

// The class's list of properties and the number of the one of that name
// (-1 when none).
const TListaWlasciwosci* Wlasciwosci(const TKlasaPola* p_Klasa, const QString& p_Property, int16_t& p_Nr)
{
    // Callers must test the number, not the list: a list may come back with -1, but a number of 0
    // or more implies a list.
    p_Nr = -1;
    if (!p_Klasa || p_Property.isEmpty()) return nullptr;
    TOpisKlasy* opis = DajJadroKlas()->OpisKlasy(p_Klasa);
    const TListaWlasciwosci* lista = opis ? opis->GetListaWlasciwosci() : nullptr;
    if (lista && !lista->JestPoleONazwie(p_Property, p_Nr)) p_Nr = -1;
    return lista;
}

}  // namespace

TWlasciwosc* TQVRtti::DajProperty(const TKlasaPola* p_Klasa, const QString& p_Property)
{
    int16_t nr = -1;
    const TListaWlasciwosci* lista = Wlasciwosci(p_Klasa, p_Property, nr);
    return nr >= 0 ? lista->GetWlasciwosc(nr) : nullptr;
}

void TQVRtti::DajAtrybutyKlasy(const TKlasaPola* p_Klasa, const TKlasaPola* p_OstatniPrzodek, TAtrybutyRtti& p_Atrybuty)
{
    p_Atrybuty.clear();
    // Nearest class first; p_OstatniPrzodek itself is left out, and null means up to the root.
    for (const TKlasaPola* k = p_Klasa; k && k != p_OstatniPrzodek; k = k->ClassParent()) {
        const TAtrybutyRtti wlasne = RttiContext().AtrybutyKlasy(k);
        p_Atrybuty.insert(p_Atrybuty.end(), wlasne.begin(), wlasne.end());
    }
}

void TQVRtti::DajAtrybutyProperty(const TKlasaPola* p_Klasa, const QString& p_Property, TAtrybutyRtti& p_Atrybuty,
                                  const TKlasaPola* p_OstatniPrzodek)
{
    p_Atrybuty.clear();
    for (const TKlasaPola* k = p_Klasa; k && k != p_OstatniPrzodek && DajProperty(k, p_Property);
         k = k->ClassParent()) {
        // AtrybutyProperty searches upward itself, so attributes can repeat: one declared only on
        // A is added three times for C derived from B derived from A.
        const TAtrybutyRtti widziane = RttiContext().AtrybutyProperty(k, p_Property);
        p_Atrybuty.insert(p_Atrybuty.end(), widziane.begin(), widziane.end());
    }
}

// For "A.B.C" the objects in A and B are entered and C is only looked up. p_Obiekt moves along and
// ends as the object that owns C. A null object on the way, or an unknown last name, gives
// nullptr; an unknown earlier name raises.
TWlasciwosc* TQVRtti::DajPropertyObiektu(const QString& p_Sciezka, TObiektBazowy*& p_Obiekt)
{
    const QStringList nazwy = p_Sciezka.split(u'.');
    for (qsizetype i = 0; i + 1 < nazwy.size(); ++i) {
        if (!p_Obiekt) return nullptr;
        const QString& nazwa = nazwy[i];
        int16_t nr = -1;
        const TListaWlasciwosci* lista = Wlasciwosci(p_Obiekt->ClassType(), nazwa, nr);
        auto* obiekt = dynamic_cast<TObiekt*>(p_Obiekt);
        if (nr < 0 || !obiekt) BrakProperty(nazwa);
        const TKlasaPola* typ = lista->GetWlasciwosc(nr)->GetTyp();
        // The property either is the object or points to it; these type checks are what the static
        // casts rest on.
        if (typ && typ->InheritsFrom(&TObiektBazowy::Klasa))
            p_Obiekt = static_cast<TObiektBazowy*>(obiekt->DajPoleNr(nr));
        else if (typ && typ->InheritsFrom(&TPoleWskObiektu::Klasa))
            p_Obiekt = static_cast<TPoleWskObiektu*>(obiekt->DajPoleNr(nr))->GetWartosc();
        else
            throw Exception(QStringLiteral("wymagane property obiektowe: ") + nazwa);
    }
    return p_Obiekt ? DajProperty(p_Obiekt->ClassType(), nazwy.last()) : nullptr;
}
