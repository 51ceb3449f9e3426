// The modes and callbacks of the operations of objects with numbered fields
// that act on many fields at once (clearing, testing, trimming, copying,
// matching criteria, plugging), and the small helpers they share.
#pragma once

#include "KontekstyDanych.h"
#include "VarRec.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class TObiekt;
class TPole;

// Which of the listed fields a has-value test asks about.
enum TKtorychPolDotyczy : uint8_t { kpdWszystkie, kpdKtorekolwiek };

// Which selected fields a copy takes: all (an empty source clears the
// target), only non-empty sources, or only into empty targets.
enum TTrybKopiowaniaPol : uint8_t { tkpZawsze, tkpGdyZrodloNiepuste, tkpGdyCelPusty };
// Nested objects copied as one value, or entered and copied field by field.
enum TTrybObslugiPodob : uint8_t { topPodobiektyJakoCalosc, topPodobiektySzczegolowo };

// Called after a field was clipped: the object, the field, the new text and
// the old one.
using TProcCoPrzycieto =
    std::function<void(TObiekt* p_Obiekt, int16_t p_NrPola, const QString& p_Nowy, const QString& p_Stary)>;

// A procedure run while a field is plugged in or taken out.
using TProcPoWpieciu = std::function<void()>;

namespace qv {

// The text of a selector element of the path kinds (short 8-bit string,
// 8-bit string, Unicode string); false for any other kind.
bool SciezkaElementu(const TVarRec& p_Element, QString& p_Sciezka);
// The text of an element of any text kind (the 8-bit ones from code page
// 1250); false for any other kind.
bool TekstElementu(const TVarRec& p_Element, QString& p_Tekst);
// Whether a value equals a criterion by the criterion-equality rules of the
// object model ("błędny typ parametru: %d" for a kind without a rule).
bool WartoscRownaCesze(const Variant& p_Wartosc, const TVarRec& p_Cecha, TRozmiarLiter p_RozmLiter);
// A list of fields left out, by number or by name (letter case ignored,
// A-Z). Checked whole when made: a name with a sub-path raises "<code>:
// Błędne podpole = "<sub-path>"", another kind "<code>: Błędny typ indeksu".
class ListaPominietych {
public:
    ListaPominietych(const TArrayOfConst& p_Lista, const QString& p_Kod);
    bool Pomija(int16_t p_NrPola, const QString& p_NazwaPola) const;

private:
    std::vector<int32_t> FNumery;
    std::vector<QString> FNazwy;
};

// Whether the criterion is the empty value of its kind (what a field without
// a value equals).
bool CechaPusta(const TVarRec& p_Cecha);

}  // namespace qv
