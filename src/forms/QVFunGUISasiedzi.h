// Neighbour links between controls: for each arrow direction (and Enter,
// for edits) the control that gets the focus when the user leaves this one
// that way, so that a dialog is walked with the arrow keys like a grid.
// Each control of the library keeps its links in a qv::NeighbourLinks and
// calls these routines from its accessors, Notification and KeyDown.
//
// Links are weak: a freed control leaves nothing dangling (the holder
// clears the link when told of the removal, and a link whose widget went
// reads as none in any case).
#pragma once

#include "Controls.h"

#include <QPointer>
#include <QUuid>
#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace qv {
// Directions (the index of a link). The opposite of d (1 to 4) is 5 - d;
// Nastepny has no opposite (its index 0 is the control itself).
constexpr int sasSam = 0;
constexpr int sasGora = 1;
constexpr int sasLewo = 2;
constexpr int sasPrawo = 3;
constexpr int sasDol = 4;
constexpr int sasNastepny = 5;
}  // namespace qv

// The neighbour links of a control, read and set by index (0: the control
// itself). Setting goes through UstawSasiada, so the target links back.
class IQVKontrolka {
public:
    static constexpr QUuid IID{0x93912AE2, 0x2FF6, 0x11D4, 0xA0, 0x36, 0x00, 0x50, 0xDA, 0x66, 0x2D, 0x9A};
    virtual TControl* GetSasiad(int Index) const = 0;
    virtual void SetSasiad(int Index, TControl* Value) = 0;

    // The four links by name (the next link, where a control has one, is
    // its own).
    TControl* GetGora() const { return GetSasiad(qv::sasGora); }
    void SetGora(TControl* v) { SetSasiad(qv::sasGora, v); }
    TControl* GetLewo() const { return GetSasiad(qv::sasLewo); }
    void SetLewo(TControl* v) { SetSasiad(qv::sasLewo, v); }
    TControl* GetPrawo() const { return GetSasiad(qv::sasPrawo); }
    void SetPrawo(TControl* v) { SetSasiad(qv::sasPrawo, v); }
    TControl* GetDol() const { return GetSasiad(qv::sasDol); }
    void SetDol(TControl* v) { SetSasiad(qv::sasDol, v); }

protected:
    ~IQVKontrolka() = default;
};

// A grid that wants its cursor placed when it is entered.
class IKursorSiatki {
public:
    static constexpr QUuid IID{0x31B04EAC, 0xD682, 0x4B39, 0x89, 0x45, 0x62, 0x76, 0xA4, 0x59, 0x92, 0x02};
    virtual int OstatniWiersz() const = 0;
    virtual int BiezacaKolumna() const = 0;
    virtual int BiezacyWiersz() const = 0;
    virtual int OstatniaKolumnaWiersza(int Wiersz) const = 0;
    // Busy (editing a cell): the cursor stays where it is.
    virtual bool CzyZajeta() const = 0;
    virtual void UstawKursor(int Kolumna, int Wiersz) = 0;

protected:
    ~IKursorSiatki() = default;
};

namespace qv {

// The links of one control: 5 (edits) or 4 (no Nastepny). Holds no
// ownership; a link whose control was deleted reads as none.
class NeighbourLinks {
public:
    explicit NeighbourLinks(int Count = 5);
    int Count() const { return static_cast<int>(FCount); }
    // Index 1..Count; anything else gives none.
    TControl* Get(int Index) const;
    void Set(int Index, TControl* Value);
    // Clears every link to the component (it is going away).
    void Clear(const TComponent* Removed);

private:
    struct Link {
        TControl* Control = nullptr;
        QPointer<QWidget> Alive;
    };
    std::array<Link, 5> FLinks;
    size_t FCount;
};

// The opposite direction: 5 - d for 1 to 4, else 0 (none).
inline int OppositeDirection(int Direction) { return Direction >= 1 && Direction <= 4 ? 5 - Direction : 0; }

// The direction a key moves the focus: arrows 1 to 4, Enter 5 when the
// control has a Nastepny link; nullopt for any other key.
std::optional<int> DirectionOfKey(uint16_t Key, bool HasNext);

// The walk along the links, on any kind of node: what PrzejdzDoSasiada
// decides before it touches a widget.
template <class T>
struct NeighbourWalk {
    T* Target = nullptr;  // none: nothing can take the focus that way
    // The way back to learn: the target's link of this index is to point at
    // the start (0: nothing to learn).
    int LearnBack = 0;
};

// From the start, follow the links in the direction: skip linked nodes that
// cannot take the focus and go on from them; stop at a missing link, at a
// node without links, or at a node seen already (a cycle). Direction 0 is
// the start itself. When the first link is taken directly, the target
// learns the way back (not for Nastepny).
template <class T>
NeighbourWalk<T> WalkNeighbours(T* Start, int Direction, const std::function<bool(T*)>& HasLinks,
                                const std::function<T*(T*, int)>& LinkOf, const std::function<bool(T*)>& CanFocus)
{
    NeighbourWalk<T> walk;
    if (!Start || Direction == sasSam) {
        walk.Target = Start && CanFocus(Start) ? Start : nullptr;
        return walk;
    }
    std::vector<T*> visited{Start};
    T* current = Start;
    bool skipped = false;
    while (HasLinks(current)) {
        T* next = LinkOf(current, Direction);
        if (!next || std::find(visited.begin(), visited.end(), next) != visited.end()) break;
        if (CanFocus(next)) {
            walk.Target = next;
            break;
        }
        visited.push_back(next);
        skipped = true;
        current = next;
    }
    if (walk.Target && !skipped && walk.Target != Start && HasLinks(walk.Target))
        walk.LearnBack = OppositeDirection(Direction);
    return walk;
}

// Where a grid's cursor goes when the grid is entered in the direction:
// from below (Gora) the current column of the last row; from the right
// (Lewo) the last column of the current row; from the left (Prawo) column 1
// of the current row; from above (Dol) the current column of row 1.
// Nothing for a busy grid or another direction.
struct GridCell {
    int Column = 0;
    int Row = 0;
    friend bool operator==(const GridCell&, const GridCell&) = default;
};
std::optional<GridCell> GridCursorOnArrival(const IKursorSiatki& Grid, int Direction);

// The hook of the design-time package, told of every link change at design
// time (an empty function removes it).
void SetNeighbourDesignerHook(std::function<void(TControl* Control, bool Flag)> Hook);

}  // namespace qv

// Index 0: the control; past the links: none; else the link.
TControl* DajSasiada(TControl* Kontrolka, const qv::NeighbourLinks& Sasiedzi, int Index);
// Ignores an index outside 1..5 (or past the links), the control itself as
// the target and an unchanged link; else stores it, DowiazSasiada, and
// ZglosZmianeSasiada.
void UstawSasiada(TControl* Kontrolka, qv::NeighbourLinks& Sasiedzi, TControl* Cel, int Index);
// The target tells the control when it goes; unless the control is loading,
// a target with links whose opposite link is empty links back.
void DowiazSasiada(TControl* Kontrolka, int Index, TControl* Cel);
// At design time, the designer hook (when set) hears of the change.
void ZglosZmianeSasiada(TControl* Kontrolka, bool Flaga);
// From the control's Notification: links to a removed component become none.
void ZerujUsunietegoSasiada(TComponent* Usuniety, TOperation Operacja, qv::NeighbourLinks& Sasiedzi);
// Moves the focus from the control in the direction (0: the control itself)
// along the links; true when a control got it.
bool PrzejdzDoSasiada(TControl* Kontrolka, int Kierunek);
