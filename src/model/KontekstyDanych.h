// The enumerations shared by compares and copies, and the compare and copy
// contexts that travel with a deep compare or copy: the options the values
// read, the pairs being compared (so that cycles end) and the copies made
// (so that pointers into a copied tree are re-pointed to the copy).
#pragma once

#include "Object.h"

#include <cstdint>
#include <utility>
#include <vector>

class TObiektBazowy;
class TPole;
class TListaWskObiektow;

enum TRodzajPorownPol : uint8_t { rpWszystkiePola, rpBezChwilowych };
enum TRozmiarLiter : uint8_t { rlRozmLiterWazny, rlRozmLiterNiewazny };
enum TTrybPorownRef : uint8_t { tprRefJakoWskazn, tprRefJakoSciezki, tprIgnorujRef };
enum TTrybPorownaniaDanych : uint8_t { tpdDomyslny, tpdPolaPrzodka };
enum TTrybKopiowaniaDanych : uint8_t { tkdDomyslny, tkdPolaPrzodka };

// Locale numbers of fixed meaning in text comparison.
constexpr uint32_t LOCALE_CP1250 = 0;       // the code-page-1250 order
constexpr uint32_t LOCALE_DOMYSLNY = 4096;  // the same
constexpr uint32_t LOCALE_INVARIANT = 127;  // ordinal UTF-16 order

class TPorownywaczDanych : public TObject {
public:
    TPorownywaczDanych(const TObiektBazowy* Co, const TObiektBazowy* ZCzym, TRodzajPorownPol p_RodzPorownPol,
                       TRozmiarLiter p_RozmLiter, uint32_t p_LocaleID, TTrybPorownRef p_TrybPorownRef);
    QString ClassName() const override { return QStringLiteral("TPorownywaczDanych"); }

    // Forgets every pair.
    void ZerujListy() { FPary.clear(); }
    // True when the pair is already being compared; otherwise it is
    // recorded (pairs stay until ZerujListy) and the answer is false.
    bool TrwaPorownanie(const TPole* p_Co, const TPole* p_ZCzym);

    const TObiektBazowy* ObiektCo;
    const TObiektBazowy* ObiektZCzym;
    bool PominChwilowe;
    TTrybPorownRef TrybPorownRef;
    TRozmiarLiter RozmLiter;
    uint32_t LocaleID;
    TTrybPorownaniaDanych TrybPorownania = tpdDomyslny;

private:
    // (left, right), ascending by the left value's address.
    std::vector<std::pair<const TPole*, const TPole*>> FPary;
};

class TKopierDanych : public TObject {
public:
    explicit TKopierDanych(TTrybKopiowaniaDanych p_TrybKopiowania = tkdDomyslny) : TrybKopiowania(p_TrybKopiowania) {}
    QString ClassName() const override { return QStringLiteral("TKopierDanych"); }

    // Every value reports itself as it is copied (source, copy): composites
    // are remembered with their copies, pointer fields for re-pointing.
    void KopiowanoDane(const TPole* Skad, TPole* Dokad);
    // The copy made of Skad.
    bool JestKopia(const TObiektBazowy* Skad, TObiektBazowy*& Dokad) const;
    // After the whole copy: pointers whose targets were copied point at
    // the copies (references leave the source and register on the copy).
    void PrzepnijReferencje();
    void ZerujListyRef();
    // A pointer list copied: its entries are re-pointed with the rest.
    void KopiowanoListeWsk(TListaWskObiektow* p_Lista) { FListyWsk.push_back(p_Lista); }

    TTrybKopiowaniaDanych TrybKopiowania;

private:
    std::vector<const TObiektBazowy*> FSkad;
    std::vector<TObiektBazowy*> FDokad;
    std::vector<TPole*> FRef;
    std::vector<TListaWskObiektow*> FListyWsk;
};
