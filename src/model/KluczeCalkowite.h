// Integer values read straight from the field objects, for the compares
// that would otherwise go through a Variant.
#pragma once

#include "PolaLiczbowe.h"

namespace qv {

// The value of a field of exactly one of the six integer classes (their
// compares order the plain numbers); false for any other class, a class
// derived from them included, as it may order its own way.
inline bool WartoscCalkowita(const TPole* p_Pole, int64_t& p_Wartosc)
{
    const TKlasaPola* k = p_Pole->ClassType();
    if (k == &TPoleInteger::Klasa)
        p_Wartosc = static_cast<const TPoleInteger*>(p_Pole)->Wartosc;
    else if (k == &TPoleInt64::Klasa)
        p_Wartosc = static_cast<const TPoleInt64*>(p_Pole)->Wartosc;
    else if (k == &TPoleCardinal::Klasa)
        p_Wartosc = static_cast<const TPoleCardinal*>(p_Pole)->Wartosc;
    else if (k == &TPoleWord::Klasa)
        p_Wartosc = static_cast<const TPoleWord*>(p_Pole)->Wartosc;
    else if (k == &TPoleSmallint::Klasa)
        p_Wartosc = static_cast<const TPoleSmallint*>(p_Pole)->Wartosc;
    else if (k == &TPoleByte::Klasa)
        p_Wartosc = static_cast<const TPoleByte*>(p_Pole)->Wartosc;
    else
        return false;
    return true;
}

// A criterion given as a whole number.
inline bool CechaCalkowita(const TVarRec& p_Cecha) { return p_Cecha.Kind() == vtInteger || p_Cecha.Kind() == vtInt64; }

inline int16_t PorownajCalkowite(int64_t a, int64_t b) { return a < b ? -1 : (a == b ? 0 : 1); }

}  // namespace qv
