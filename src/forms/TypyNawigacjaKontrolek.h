// The neighbour link generator: for a window that builds its controls at
// run time, the arrow-key links (QVFunGUISasiedzi.h) computed from where
// the controls stand. A core over plain records (qv::LinkGeneratorCore)
// decides every link without a widget; TGeneratorLinkow collects the
// records from a window's controls and sets the links through IQVKontrolka.
// Controls are known by their address, kept whole (never cut to an int).
#pragma once

#include "Controls.h"
#include "QVFunGUISasiedzi.h"

#include <array>
#include <climits>
#include <map>
#include <optional>
#include <vector>

// The opposite direction of 1 to 4.
inline int PrzeciwnyKierunek(int d) { return 5 - d; }

namespace qv {

// What the generator knows of a control.
struct NavControl {
    const void* Id = nullptr;  // the control
    int Lewa = 0, Prawa = 0, Gorna = 0, Dolna = 0;
    const void* Rodzic = nullptr;    // its parent
    bool NaUkrytejZakladce = false;  // its parent is a tab sheet not shown
    bool StronaZakladek = false;     // a page control (wins over a control in another container)
};

// The links as the generator reads and sets them. Setting a link also links
// the target back when its opposite link is empty (as IQVKontrolka does);
// a null target clears the link.
class ILinkStore {
public:
    virtual ~ILinkStore() = default;
    virtual const void* Link(const void* Id, int Direction) const = 0;
    virtual void SetLink(const void* Id, int Direction, const void* Target) = 0;
};

// The best candidate of one direction so far.
struct NavParam {
    int MinOdl = INT_MAX;  // its score (smaller is better)
    int MinWsp = INT_MAX;  // its overlap across the direction
    int MinCel = -1;       // its index among the controls; -1 none
};

class LinkGeneratorCore {
public:
    LinkGeneratorCore(std::vector<NavControl> Controls, ILinkStore& Links);

    // Without a control (nullptr): every control's four links anew. With
    // one: its links, and those of the controls it was linked to. A control
    // that is not among the records changes nothing.
    void WyznaczOdsylacze(const void* DlaKontrolki);

    const std::vector<NavControl>& Kontrolki() const { return FKontrolki; }
    // Direction 1 to 4 of control i.
    const NavParam& Param(size_t i, int d) const { return FParam[i][static_cast<size_t>(d - 1)]; }

private:
    void Zeruj(size_t i, int d);
    void ZnajdzSasiada(size_t s, int d);
    NavParam& ParamRef(size_t i, int d) { return FParam[i][static_cast<size_t>(d - 1)]; }

    std::vector<NavControl> FKontrolki;
    std::vector<std::array<NavParam, 4>> FParam;
    std::map<const void*, size_t> FUchwyty;  // control -> its record
    std::vector<size_t> FWyznaczDla;
    ILinkStore& FLinki;
};

// The overlap of two closed spans as the generator measures it (no value:
// none), and the score of a candidate at gap e with the leading edges d
// apart.
std::optional<int> NavOverlap(int sStart, int sEnd, int cStart, int cEnd);
int NavScore(int Gap, int LeadingDistance);

}  // namespace qv

// Collects a window's controls with neighbour links (IQVKontrolka), visible
// and enabled, and computes their links.
class TGeneratorLinkow {
public:
    TGeneratorLinkow();
    ~TGeneratorLinkow();
    // Collects (the current control's parent, with the parents of its
    // neighbours; or its whole form with bCzyGlobalnie), leaving out
    // BezTejKontrolki, then computes the current control's links.
    void ZnajdzSasiadowDla(TControl* BiezacaKontrolka, bool bCzyGlobalnie, TControl* BezTejKontrolki);
    // The same collection, then every control's links.
    void ZnajdzWszystkichSasiadow(TControl* BiezacaKontrolka, bool bCzyGlobalnie, TControl* BezTejKontrolki);
    // Computes the links of the control (nullptr: of every control).
    void WyznaczOdsylacze(TControl* DlaKontrolki);
    // The collected controls, in the order of the walk.
    const std::vector<qv::NavControl>& Kontrolki() const { return FKontrolki; }

private:
    void Zbierz(TControl* BiezacaKontrolka, bool bCzyGlobalnie, TControl* BezTejKontrolki);
    std::vector<qv::NavControl> FKontrolki;
};

// One computation of every link around the control.
void WyznaczSasiadow(TControl* BiezacaKontrolka, bool bCzyGlobalnie, TControl* BezTejKontrolki);
