// The enumerations shared by compares and copies, and the compare and copy
// contexts that travel with a deep compare or copy. The contexts carry the
// options the value types read; keeping the pairs in progress and re-pointing
// references into a copied tree belong to the deep compare and copy.
#pragma once

#include "Object.h"

#include <cstdint>

class TObiektBazowy;
class TPole;

enum TRodzajPorownPol : uint8_t { rpWszystkiePola, rpBezChwilowych };
enum TRozmiarLiter : uint8_t { rlRozmLiterWazny, rlRozmLiterNiewazny };
enum TTrybPorownRef : uint8_t { tprRefJakoWskazn, tprRefJakoSciezki, tprIgnorujRef };
enum TTrybPorownaniaDanych : uint8_t { tpdDomyslny, tpdPolaPrzodka };
enum TTrybKopiowaniaDanych : uint8_t { tkdDomyslny, tkdPolaPrzodka };

// Locale numbers of fixed meaning in text comparison.
constexpr uint32_t LOCALE_CP1250 = 0;          // the code-page-1250 order
constexpr uint32_t LOCALE_DOMYSLNY = 4096;     // the same
constexpr uint32_t LOCALE_INVARIANT = 127;     // ordinal UTF-16 order

class TPorownywaczDanych : public TObject {
public:
    TPorownywaczDanych(TObiektBazowy* Co, TObiektBazowy* ZCzym, TRodzajPorownPol p_RodzPorownPol,
                       TRozmiarLiter p_RozmLiter, uint32_t p_LocaleID, TTrybPorownRef p_TrybPorownRef);
    QString ClassName() const override { return QStringLiteral("TPorownywaczDanych"); }

    TObiektBazowy* ObiektCo;
    TObiektBazowy* ObiektZCzym;
    bool PominChwilowe;
    TTrybPorownRef TrybPorownRef;
    TRozmiarLiter RozmLiter;
    uint32_t LocaleID;
    TTrybPorownaniaDanych TrybPorownania = tpdDomyslny;
};

class TKopierDanych : public TObject {
public:
    explicit TKopierDanych(TTrybKopiowaniaDanych p_TrybKopiowania = tkdDomyslny)
        : TrybKopiowania(p_TrybKopiowania)
    {
    }
    QString ClassName() const override { return QStringLiteral("TKopierDanych"); }

    // Every value reports itself as it is copied (source, copy).
    void KopiowanoDane(const TPole* Skad, TPole* Dokad);

    TTrybKopiowaniaDanych TrybKopiowania;
};
