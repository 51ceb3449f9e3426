/*
 * Stores which control lies in each direction from another and moves the focus along those links.
 * Storing a link through UstawSasiada also asks the target to announce its removal and fills the
 * target's empty opposite link, so one assignment normally ties both ends. PrzejdzDoSasiada lets
 * the template walk choose a target first, and only then changes links, focus and a grid's cursor.
 * The links own nothing: each pairs a raw pointer with a QPointer that tells whether the widget
 * still exists.
 */
#include "QVFunGUISasiedzi.h"

#include "Forms.h"

namespace {

// A function-local static is built on first use, so a hook can be set during the static
// initialisation of another unit.
std::function<void(TControl*, bool)>& DesignerHook()
{
    static std::function<void(TControl*, bool)> hook;
    return hook;
}

IQVKontrolka* Links(TControl* c) { return dynamic_cast<IQVKontrolka*>(c); }

// The layer's CanFocus; on a form not shown yet, whether the control will
// take the focus once the form shows (the form's own state aside), so that
// a move there makes it the form's active control.
bool CanTakeFocus(TControl* c)
{
    if (c->CanFocus()) return true;
    TForm* form = GetParentForm(c);
    if (!form || form == c || form->isVisible()) return false;
    QWidget* w = c->Widget();
    // Both tests are relative to the form, so a form that is still hidden does not rule its
    // controls out.
    if (w->focusPolicy() == Qt::NoFocus || !w->isEnabledTo(form) || !w->isVisibleTo(form)) return false;
    for (TControl* p = c; p && p != form; p = p->GetParent())
        if (!p->GetVisible()) return false;
    return true;
}

}  // namespace

namespace qv {

NeighbourLinks::NeighbourLinks(int Count) : FCount(Count == 4 ? 4 : 5) {}

TControl* NeighbourLinks::Get(int Index) const
{
    if (Index < 1 || Index > Count()) return nullptr;
    const Link& l = FLinks[static_cast<size_t>(Index - 1)];
    return l.Alive ? l.Control : nullptr;
}

void NeighbourLinks::Set(int Index, TControl* Value)
{
    if (Index < 1 || Index > Count()) return;
    Link& l = FLinks[static_cast<size_t>(Index - 1)];
    l.Control = Value;
    // The QPointer becomes null when the widget is destroyed; Get reads it before handing out the
    // raw pointer.
    l.Alive = Value ? Value->Widget() : nullptr;
}

void NeighbourLinks::Clear(const TComponent* Removed)
{
    if (!Removed) return;
    for (Link& l : FLinks)
        if (l.Control && static_cast<const TComponent*>(l.Control) == Removed) l = Link{};
}

std::optional<int> DirectionOfKey(uint16_t Key, bool HasNext)
{
    switch (Key) {
    case VK_UP: return sasGora;
    case VK_LEFT: return sasLewo;
    case VK_RIGHT: return sasPrawo;
    case VK_DOWN: return sasDol;
    case VK_RETURN:
        if (HasNext) return sasNastepny;
        break;
    default: break;
    }
    return std::nullopt;
}

std::optional<GridCell> GridCursorOnArrival(const IKursorSiatki& Grid, int Direction)
{
    if (Grid.CzyZajeta()) return std::nullopt;
    switch (Direction) {
    case sasGora: return GridCell{Grid.BiezacaKolumna(), Grid.OstatniWiersz()};
    case sasLewo: return GridCell{Grid.OstatniaKolumnaWiersza(Grid.BiezacyWiersz()), Grid.BiezacyWiersz()};
    case sasPrawo: return GridCell{1, Grid.BiezacyWiersz()};
    case sasDol: return GridCell{Grid.BiezacaKolumna(), 1};
    default: return std::nullopt;
    }
}

void SetNeighbourDesignerHook(std::function<void(TControl*, bool)> Hook) { DesignerHook() = std::move(Hook); }

}  // namespace qv

TControl* DajSasiada(TControl* Kontrolka, const qv::NeighbourLinks& Sasiedzi, int Index)
{
    if (Index == qv::sasSam) return Kontrolka;
    return Sasiedzi.Get(Index);
}

void UstawSasiada(TControl* Kontrolka, qv::NeighbourLinks& Sasiedzi, TControl* Cel, int Index)
{
    // An index past the holder's links is ignored too: a control without a
    // Nastepny link has no room for one.
    if (Index < 1 || Index > 5 || Index > Sasiedzi.Count()) return;
    if (Cel == Kontrolka || Sasiedzi.Get(Index) == Cel) return;
    // The link must be stored before DowiazSasiada runs. If A gets B on its right (3), B gets A on
    // its left (5 - 3 = 2), and that second call stops because A's link 3 is already filled.
    Sasiedzi.Set(Index, Cel);
    DowiazSasiada(Kontrolka, Index, Cel);
    ZglosZmianeSasiada(Kontrolka, true);
}

void DowiazSasiada(TControl* Kontrolka, int Index, TControl* Cel)
{
    if (!Kontrolka || !Cel) return;
    // Registered ahead of the loading test, so a control being loaded also hears of its target's
    // removal.
    Cel->FreeNotification(Kontrolka);
    if (Kontrolka->IsLoading()) return;
    const int back = qv::OppositeDirection(Index);
    if (back == 0) return;
    if (IQVKontrolka* links = Links(Cel); links && !links->GetSasiad(back)) links->SetSasiad(back, Kontrolka);
}

void ZglosZmianeSasiada(TControl* Kontrolka, bool Flaga)
{
    if (!Kontrolka || !(Kontrolka->GetComponentState() & csDesigning)) return;
    if (DesignerHook()) DesignerHook()(Kontrolka, Flaga);
}

void ZerujUsunietegoSasiada(TComponent* Usuniety, TOperation Operacja, qv::NeighbourLinks& Sasiedzi)
{
    if (Operacja == opRemove) Sasiedzi.Clear(Usuniety);
}

bool PrzejdzDoSasiada(TControl* Kontrolka, int Kierunek)
{
    const qv::NeighbourWalk<TControl> walk = qv::WalkNeighbours<TControl>(
        Kontrolka, Kierunek, [](TControl* c) { return Links(c) != nullptr; },
        [](TControl* c, int d) { return Links(c)->GetSasiad(d); }, CanTakeFocus);
    TControl* cel = walk.Target;
    // LearnBack is nonzero only when the walk found a target, so cel is not null here. After a
    // skipped control it stays 0: going from A past a disabled B to C leaves C's links as they
    // were.
    if (walk.LearnBack) {
        // Replaces what the target had: the way back is the way just taken.
        IQVKontrolka* links = Links(cel);
        if (links->GetSasiad(walk.LearnBack) != Kontrolka) links->SetSasiad(walk.LearnBack, Kontrolka);
    }
    if (!cel) return false;
    try {
        TForm* form = GetParentForm(cel);
        // While the form is hidden or in the middle of showing, the target is recorded as its
        // active control instead of being focused directly.
        if (form && form != cel && ((form->GetFormState() & fsShowing) || !form->isVisible()))
            form->SetActiveControl(cel);
        else
            cel->SetFocus();
        if (auto* grid = dynamic_cast<IKursorSiatki*>(cel))
            if (std::optional<qv::GridCell> cell = qv::GridCursorOnArrival(*grid, Kierunek))
                grid->UstawKursor(cell->Column, cell->Row);
    } catch (const std::exception&) {
        // A failure while focusing or placing the cursor counts as no move, but a way back learnt
        // above stays.
        return false;
    }
    return true;
}
