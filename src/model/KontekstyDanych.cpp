/*
 * Keeps the records of one deep compare or copy. A compare notes each pair it enters, so a pair
 * met again is reported as under way and a cycle ends. A copy stores composites and their copies
 * under the same index in FSkad and FDokad. PrzepnijReferencje uses these to redirect the noted
 * pointers and lists, so it belongs after the whole copy, when the targets are known.
 */
#include "KontekstyDanych.h"

#include "Listy.h"
#include "PolaObiektowe.h"

#include <algorithm>

TPorownywaczDanych::TPorownywaczDanych(const TObiektBazowy* Co, const TObiektBazowy* ZCzym,
                                       TRodzajPorownPol p_RodzPorownPol, TRozmiarLiter p_RozmLiter, uint32_t p_LocaleID,
                                       TTrybPorownRef p_TrybPorownRef)
    : ObiektCo(Co), ObiektZCzym(ZCzym), PominChwilowe(p_RodzPorownPol == rpBezChwilowych),
      TrybPorownRef(p_TrybPorownRef), RozmLiter(p_RozmLiter), LocaleID(p_LocaleID)
{
}

bool TPorownywaczDanych::TrwaPorownanie(const TPole* p_Co, const TPole* p_ZCzym)
{
    const auto mniejszy = [](const std::pair<const TPole*, const TPole*>& a, const TPole* b) {
        return std::less<const TPole*>()(a.first, b);
    };
    auto it = std::lower_bound(FPary.begin(), FPary.end(), p_Co, mniejszy);
    // The order covers only the left address, so pairs sharing it form a run that is searched one
    // by one; inserting at the start of the run keeps FPary sorted.
    for (auto j = it; j != FPary.end() && j->first == p_Co; ++j)
        if (j->second == p_ZCzym) return true;
    FPary.insert(it, {p_Co, p_ZCzym});
    return false;
}

void TKopierDanych::KopiowanoDane(const TPole* Skad, TPole* Dokad)
{
    if (const auto* z = dynamic_cast<const TObiektBazowy*>(Skad)) {
        if (auto* d = dynamic_cast<TObiektBazowy*>(Dokad)) {
            FSkad.push_back(z);
            FDokad.push_back(d);
        }
    } else if (dynamic_cast<TPoleWskObiektu*>(Dokad)) {
        FRef.push_back(Dokad);
    }
}

bool TKopierDanych::JestKopia(const TObiektBazowy* Skad, TObiektBazowy*& Dokad) const
{
    const auto it = std::find(FSkad.begin(), FSkad.end(), Skad);
    if (it == FSkad.end()) return false;
    Dokad = FDokad[static_cast<std::size_t>(it - FSkad.begin())];
    return true;
}

void TKopierDanych::PrzepnijReferencje()
{
    for (TPole* p : FRef) {
        auto* wsk = static_cast<TPoleWskObiektu*>(p);
        TObiektBazowy* kopia = nullptr;
        // A pointer that is empty or whose target was not part of the copy keeps its value.
        if (wsk->GetWartosc() && JestKopia(wsk->GetWartosc(), kopia)) wsk->PrzepnijRef(wsk->GetWartosc(), kopia);
    }
    for (TListaWskObiektow* lista : FListyWsk) {
        for (int32_t i = 0; i < lista->GetIleObiektow(); ++i) {
            TObiektBazowy* kopia = nullptr;
            if (TObiektBazowy* o = lista->GetObiekty(i); o && JestKopia(o, kopia)) lista->UstawObiekt(i, kopia);
        }
    }
}

void TKopierDanych::ZerujListyRef()
{
    FSkad.clear();
    FDokad.clear();
    FRef.clear();
    FListyWsk.clear();
}
