// The list grid's selection of rows, its bulk changes with the row-limit
// question, moving between selected rows, the keys the grid handles itself
// and the incremental search text.
#include "QVListaGridZachowanie.h"

#include "Clock.h"
#include "VarRec.h"

#include <algorithm>

namespace qv {

// ---- the search text

bool SearchBuffer::Key(QChar p_Znak)
{
    // Code 8 is the backspace. On an empty text it removes nothing, but it still counts as taken
    // and restarts the wait.
    if (p_Znak.unicode() == 8) {
        if (!FText.isEmpty()) FText.chop(1);
    } else if (p_Znak.unicode() > 31) {
        FText += p_Znak;
    } else {
        return false;
    }
    FRunning = true;
    // Each key taken moves the deadline on, so the search waits for a pause in typing. With a
    // TimeoutMs of 1000, keys at 0 and 600 ms make the text due at 1600.
    FDeadline = Clock().TickMs() + TimeoutMs;
    return true;
}

// FRunning has to be tested too: a cleared buffer has a deadline of 0, which the clock has long
// passed.
bool SearchBuffer::Due() const { return FRunning && Clock().TickMs() >= FDeadline; }

QString SearchBuffer::Take()
{
    QString t = FText;
    Clear();
    return t;
}

void SearchBuffer::Clear()
{
    FText.clear();
    FRunning = false;
    FDeadline = 0;
}

// ---- what the core gives

ListGridBehaviour::ListGridBehaviour(SpecGridModel& p_Geometry) : ListGridCore(p_Geometry) {}

ListGridBehaviour::~ListGridBehaviour() = default;

void ListGridBehaviour::InvalidateHeaderOf(int p_DisplayPos)
{
    if (p_DisplayPos >= 0 && p_DisplayPos < FGeometry.GetColCount()) FGeometry.InvalidateCell(p_DisplayPos, 0, false);
}

// ---- one row

bool ListGridBehaviour::GetObjectSelected(TObiektBazowy* p_Obiekt) const
{
    return p_Obiekt && SaZaznaczone() && !dynamic_cast<TGrupaWierszy*>(p_Obiekt) && JestZaznaczony(p_Obiekt);
}

// The display index is looked up because the handler and the repaint need it. An object that the
// display list does not hold is left as it is.
void ListGridBehaviour::SetObjectSelected(TObiektBazowy* p_Obiekt, bool p_Selected)
{
    const TListaBazowa* l = DispLista();
    const int32_t i = l && p_Obiekt ? l->IndeksElementu(p_Obiekt) : -1;
    if (i >= 0) UstawZaznaczenieObiektu(p_Obiekt, i, p_Selected);
}

bool ListGridBehaviour::GetCurRowSelected() const { return GetObjectSelected(GetCurGridItem()); }

void ListGridBehaviour::SetCurRowSelected(bool p_Selected)
{
    UstawZaznaczenieObiektu(GetCurGridItem(), FGeometry.GetRow() - FixedRows(), p_Selected);
}

namespace {

// The groups from the root down to the last-level group that holds the row.
bool SciezkaGrup(TGrupaWierszy* p_G, TObiektBazowy* p_Obj, std::vector<TGrupaWierszy*>& p_Sciezka)
{
    // Each group puts itself on the path before it is searched and takes itself off when the
    // search fails, so only the groups that lead to the row remain.
    p_Sciezka.push_back(p_G);
    if (TListaGrupWierszy* p = p_G->DajPodgrupy(); p && !p->ListaPusta()) {
        for (int32_t i = 0; i < p->GetIleObiektow(); ++i)
            if (SciezkaGrup(p->Element(i), p_Obj, p_Sciezka)) return true;
    } else if (TListaRefObiektow* w = p_G->DajWiersze(); w && p_Obj->MaRefOd(w)) {
        return true;
    }
    p_Sciezka.pop_back();
    return false;
}

}  // namespace

void ListGridBehaviour::UstawZaznaczenieObiektu(TObiektBazowy* p_Obiekt, int p_Idx, bool p_Selected)
{
    // Headers, footers and sum rows are never selected.
    if (!p_Obiekt || dynamic_cast<TSpecElemDispListy*>(p_Obiekt)) return;
    TQVLGSelectedRows& s = SelectedRows();
    const bool jest = s.Zawiera(p_Obiekt);
    if (jest == p_Selected) return;
    bool nowy = p_Selected;
    // The handler can refuse by turning the state round. It is asked only when the state would
    // really change.
    if (BeforeSelChange) BeforeSelChange(Sender(), p_Idx, nowy);
    if (nowy != p_Selected) return;
    int32_t gdzie = 0;
    // Searched again after the handler, which may itself have changed the selection. The position
    // found is the place to insert at or the index to remove.
    const bool jestTeraz = s.WyszukajTenObiekt(p_Obiekt, gdzie);
    if (jestTeraz == p_Selected) return;
    if (p_Selected)
        s.InheritedDodajObiekt(p_Obiekt, gdzie);
    else
        s.UsunObiekt(gdzie, false);
    FGeometry.InvalidateRow(FixedRows() + p_Idx);
    // In a bulk change the counts, the full repaint and the notice are left to the method that set
    // the flag.
    if (TrwaZaznaczanie) return;
    if (Grupuje()) {
        std::vector<TGrupaWierszy*> sciezka;
        // One row changes the counts only of the groups above it, so the rest of the tree is not
        // counted again.
        if (SciezkaGrup(FDaneGrupow.get(), p_Obiekt, sciezka))
            for (TGrupaWierszy* g : sciezka) g->PoZmianieWybranych(p_Selected);
        Repaint();
    }
    PoZmianieZaznaczenia();
}

// ---- bulk changes

namespace {

// Sets a flag for a scope and puts the old value back on every exit.
class Flaga {
public:
    explicit Flaga(bool& p_Flaga) : FFlaga(p_Flaga), FStara(p_Flaga) { p_Flaga = true; }
    // The old value goes back rather than false, so a nested scope does not end the outer bulk
    // change.
    ~Flaga() { FFlaga = FStara; }
    bool Stara() const { return FStara; }
    Flaga(const Flaga&) = delete;
    Flaga& operator=(const Flaga&) = delete;

private:
    bool& FFlaga;
    bool FStara;
};

}  // namespace

// Sets a range of grid rows, both ends included and in either order. Counts and notice come once,
// and only if a row did change.
void ListGridBehaviour::ChangeSelection(int p_FromRow, int p_ToRow, bool p_Selected)
{
    const TListaBazowa* l = DispLista();
    if (!l) return;
    if (p_FromRow > p_ToRow) std::swap(p_FromRow, p_ToRow);
    bool zmiana = false;
    bool zewnetrzna = false;
    {
        Flaga f(TrwaZaznaczanie);
        zewnetrzna = !f.Stara();
        TQVLGSelectedRows& s = SelectedRows();
        for (int r = p_FromRow; r <= p_ToRow; ++r) {
            TObiektBazowy* o = l->GetObiekty(r - FixedRows());
            if (!o || dynamic_cast<TSpecElemDispListy*>(o)) continue;
            bool sel = p_Selected;
            // Here the handler's answer is final: the row takes the state that comes back, even
            // against p_Selected. Rows already in the wanted state are asked about too.
            if (BeforeSelChange) BeforeSelChange(Sender(), r - FixedRows(), sel);
            if (sel == s.Zawiera(o)) continue;
            if (sel)
                s.DodajObiekt(o);
            else
                s.UsunTenObiekt(o);
            zmiana = true;
            FGeometry.InvalidateRow(r);
        }
    }
    // The flag's scope has ended by now, so a selection change made from an OnSelChange handler is
    // not silenced as part of this one.
    if (zewnetrzna && zmiana) {
        if (Grupuje()) {
            FDaneGrupow->OdswiezIleWybranych(&SelectedRows());
            Repaint();
        }
        PoZmianieZaznaczenia();
    }
}

// True tells the caller to go on selecting, false to leave the selection alone. Without a handler
// or a limit nothing is asked.
bool ListGridBehaviour::ZapytajOLimit()
{
    if (!OnOgraniczLiczbeRek) return true;
    bool czy = false, bezPokaz = false;
    int limit = 0;
    QString czego, co;
    OnOgraniczLiczbeRek(czy, limit, czego, co, bezPokaz);
    if (!czy) return true;
    const QString tekst = QStringLiteral("Ograniczono liczbę %1 do %2.").arg(czego).arg(limit);
    if (!OnPokazWszystkie || bezPokaz)
        return QVMessageDlg(tekst + QStringLiteral("\rCzy na pewno chcesz zaznaczyć tylko te %1?").arg(co),
                            mtConfirmation, {mbYes, mbCancel}, 0) == mrYes;
    const TModalResult r = QVMessageDlgZDomyslnym(
        tekst + QStringLiteral("\rCzy chcesz wczytać i zaznaczyć wszystkie\r%1 w tym widoku?").arg(co), mtConfirmation,
        {mbYes, mbNo, mbCancel}, mbNo, 0);
    // Yes calls for the remaining rows before returning, so the caller walks the lists only
    // afterwards. No goes on with the rows there are, and Cancel gives false.
    if (r == mrYes) {
        OnPokazWszystkie(Sender());
        return true;
    }
    return r == mrNo;
}

// Adds rows and removes none: a row the handler refuses keeps the state it had. p_WGrupie matters
// only with grouping, where null means the root. False comes back just when the limit question is
// turned down.
bool ListGridBehaviour::ZaznaczWszystkie(TGrupaWierszy* p_WGrupie, bool p_Otworz)
{
    if (!ZapytajOLimit()) return false;
    {
        Flaga f(TrwaZaznaczanie);
        TQVLGSelectedRows& s = SelectedRows();
        if (Grupuje()) {
            TGrupaWierszy* g = p_WGrupie ? p_WGrupie : FDaneGrupow.get();
            if (BeforeSelChange) {
                // The handler gets indices into the group-ordered list of the
                // subtree's rows, which stands in for the display list
                // while it runs; the display list comes back on every exit.
                auto tymczasowa = qv::Utworz<TQVLGIndeksListy>();
                g->DajGrupowaneObiekty(tymczasowa.get());
                qv::Wlasny<TListaRefObiektow> zamiennik(tymczasowa.release());
                std::swap(FIndeksListy, zamiennik);
                struct Przywroc {
                    qv::Wlasny<TListaRefObiektow>& Pole;
                    qv::Wlasny<TListaRefObiektow>& Stara;
                    ~Przywroc() { std::swap(Pole, Stara); }
                } przywroc{FIndeksListy, zamiennik};
                const TListaBazowa* l = FIndeksListy.get();
                // Stays true while no row is refused. Only then, and only for the root, are all
                // groups opened; otherwise just those of the selected rows.
                bool wszystkie = true;
                for (int32_t i = 0; i < l->GetIleObiektow(); ++i) {
                    TObiektBazowy* o = l->GetObiekty(i);
                    bool sel = true;
                    BeforeSelChange(Sender(), i, sel);
                    if (sel)
                        s.DodajObiekt(o);
                    else
                        wszystkie = false;
                }
                if (p_Otworz) {
                    if (wszystkie && g == FDaneGrupow.get())
                        FDaneGrupow->OtworzZamknijPodgrupy(true);
                    else
                        FDaneGrupow->OtworzGrupyObiektow(&s);
                }
            } else {
                // Without a handler no index is needed, so the tree is walked directly and no
                // ordered list is built.
                struct Obejdz {
                    TQVLGSelectedRows& S;
                    bool Otworz;
                    void operator()(TGrupaWierszy* g)
                    {
                        if (Otworz && g->GetOtwarta() == false) g->SetOtwarta(true);
                        if (TListaGrupWierszy* p = g->DajPodgrupy(); p && !p->ListaPusta()) {
                            for (int32_t i = 0; i < p->GetIleObiektow(); ++i) (*this)(p->Element(i));
                        } else if (TListaRefObiektow* w = g->DajWiersze()) {
                            for (TObiektBazowy* o : *w) S.DodajObiekt(o);
                        }
                    }
                } obejdz{s, p_Otworz};
                obejdz(g);
            }
            if (!s.ListaPusta()) FDaneGrupow->OdswiezIleWybranych(&s);
            PrzebudujWidokGrup();
        } else if (const TListaBazowa* l = DispLista()) {
            for (int32_t i = 0; i < l->GetIleObiektow(); ++i) {
                TObiektBazowy* o = l->GetObiekty(i);
                if (!o || dynamic_cast<TSpecElemDispListy*>(o)) continue;
                bool sel = true;
                if (BeforeSelChange) BeforeSelChange(Sender(), i, sel);
                if (sel) s.DodajObiekt(o);
            }
            Repaint();
        }
    }
    // Sent after the flag is put back, once for the whole run, even if no row was added but some
    // are selected.
    if (SaZaznaczone()) PoZmianieZaznaczenia();
    return true;
}

void ListGridBehaviour::AnulujWszystkie()
{
    if (FSelectedRows) FSelectedRows->ZerujDane();
}

// Finds the nearest group row at or above the current one. With a group at index 0 and the current
// row at 3, it tries 3, 2, 1, 0.
bool ListGridBehaviour::DajBiezGrupe(TGrupaWierszy*& p_GW) const
{
    p_GW = nullptr;
    const TListaBazowa* l = DispLista();
    if (!l) return false;
    for (int r = FGeometry.GetRow() - FixedRows(); r >= 0; --r)
        if (auto* g = dynamic_cast<TGrupaWierszy*>(l->GetObiekty(r))) {
            p_GW = g;
            return true;
        }
    return false;
}

bool ListGridBehaviour::CalaGrupaZaznaczona() const
{
    TGrupaWierszy* g = nullptr;
    return DajBiezGrupe(g) && g->GetIleWybranych() == g->GetIleWierszy();
}

bool ListGridBehaviour::SaZaznaczWGrupie() const
{
    TGrupaWierszy* g = nullptr;
    return DajBiezGrupe(g) && g->GetIleWybranych() > 0;
}

void ListGridBehaviour::ZaznaczGrupe()
{
    TGrupaWierszy* g = nullptr;
    if (DajBiezGrupe(g)) ZaznaczWszystkie(g, false);
}

void ListGridBehaviour::AnulujGrupe()
{
    TGrupaWierszy* g = nullptr;
    if (!DajBiezGrupe(g) || g->GetIleWybranych() == 0 || !FSelectedRows) return;
    std::vector<TObiektBazowy*> wiersze;
    struct Zbierz {
        std::vector<TObiektBazowy*>& W;
        void operator()(TGrupaWierszy* g)
        {
            if (TListaGrupWierszy* p = g->DajPodgrupy(); p && !p->ListaPusta()) {
                for (int32_t i = 0; i < p->GetIleObiektow(); ++i) (*this)(p->Element(i));
            } else if (TListaRefObiektow* w = g->DajWiersze()) {
                for (TObiektBazowy* o : *w) W.push_back(o);
            }
        }
    } zbierz{wiersze};
    zbierz(g);
    // Sorted by address for the binary search below, which saves running through the whole group
    // for each selected row.
    std::sort(wiersze.begin(), wiersze.end());
    // Taken out from the end, without a notification for each; the counts
    // of every group are worked out anew afterwards.
    TQVLGSelectedRows& s = *FSelectedRows;
    // Going down keeps the indices right: removing index 4 moves only those from 5 on, which are
    // already done.
    for (int32_t i = s.GetIleObiektow() - 1; i >= 0; --i)
        if (std::binary_search(wiersze.begin(), wiersze.end(), s.GetObiekty(i))) s.UsunObiekt(i, false);
    FDaneGrupow->OdswiezIleWybranych(&s);
    Repaint();
    PoZmianieZaznaczenia();
}

void ListGridBehaviour::ZaznaczStrone(bool p_WGore)
{
    const TListaBazowa* l = DispLista();
    if (!l) return;
    const int pierwszy = FixedRows();
    const int ostatni = FGeometry.GetRowCount() - 1;
    const int biez = FGeometry.GetRow();
    const int col = FGeometry.GetCol();
    auto wDanych = [&](int r) { return r >= pierwszy && r <= ostatni; };
    auto zaznacz = [&](int r) { UstawZaznaczenieObiektu(l->GetObiekty(r - pierwszy), r - pierwszy, true); };
    int nowy = -1;
    {
        Flaga f(TrwaZaznaczanie);
        // The height left after the fixed rows and the current row. A view of 200 with fixed rows
        // of 20, no top margin and rows of 20 gives 160: the loop marks eight rows from the
        // current one on and stops at the ninth, which becomes the new row.
        int d = FGeometry.GridViewHeight() - FGeometry.GetTopMargin() - FGeometry.FixedHeight() -
                FGeometry.GetRowHeights(biez);
        int r = biez;
        while (d > 0 && wDanych(r)) {
            if (FGeometry.CanSelect(col, r)) zaznacz(r);
            r += p_WGore ? -1 : 1;
            if (wDanych(r)) d -= FGeometry.GetRowHeights(r);
        }
        if (wDanych(r) && FGeometry.CanSelect(col, r)) {
            // Otherwise the page ran off the data or onto a row that cannot be selected, and a
            // neighbour is tried. It must still lie beyond the current row, or the key would move
            // the wrong way.
            nowy = r;
        } else if (p_WGore) {
            int p = 0;
            if (FGeometry.NextSelRow(r, p) && p < biez) nowy = p;
        } else {
            int p = 0;
            if (FGeometry.PrevSelRow(r, p) && p > biez) nowy = p;
        }
        if (nowy >= 0) zaznacz(nowy);
    }
    if (nowy >= 0) FGeometry.SetRow(nowy);
    // The rows were set under the flag, so the group counts have not followed yet.
    if (Grupuje()) FDaneGrupow->OdswiezIleWybranych(&SelectedRows());
    Repaint();
    PoZmianieZaznaczenia();
}

// Fills the order that moving between rows works on. With grouping the rows come from the groups;
// without it the display list is copied as it is, special rows included.
void ListGridBehaviour::ObiektyWKolejnosci(TListaWskObiektow& p_Lista) const
{
    if (Grupuje()) {
        FDaneGrupow->DajGrupowaneObiekty(&p_Lista);
        return;
    }
    if (const TListaBazowa* l = DispLista())
        for (TObiektBazowy* o : *l) p_Lista.DodajObiekt(o);
}

int32_t ListGridBehaviour::PozycjaBiezacego(const TListaWskObiektow& p_Kolejnosc, bool p_WGore) const
{
    TObiektBazowy* o = GetCurGridItem();
    // A group row is placed by its object. With that object at 6, going up gives 6, so
    // KolejnyZaznaczony starts at 5; going down gives 5, so it starts at 6 and can find the object
    // itself.
    if (auto* g = dynamic_cast<TGrupaWierszy*>(o); g && Grupuje()) {
        const int32_t i = p_Kolejnosc.IndeksElementu(g->DajObiektGrupy());
        return p_WGore ? i : i - 1;
    }
    return o ? p_Kolejnosc.IndeksElementu(o) : -1;
}

bool ListGridBehaviour::KolejnyZaznaczony(bool p_WGore)
{
    if (!SaZaznaczone()) return false;
    auto kolejnosc = qv::Utworz<TListaWskObiektow>();
    ObiektyWKolejnosci(*kolejnosc);
    const int32_t start = PozycjaBiezacego(*kolejnosc, p_WGore);
    TObiektBazowy* znaleziony = nullptr;
    if (p_WGore) {
        for (int32_t i = std::min(start, kolejnosc->GetIleObiektow()) - 1; i >= 0 && !znaleziony; --i)
            if (GetObjectSelected(kolejnosc->GetObiekty(i))) znaleziony = kolejnosc->GetObiekty(i);
    } else {
        // A start of -1, for a current row that is not in the order, makes the search down begin
        // at 0; the search up then finds nothing.
        for (int32_t i = std::max(start + 1, 0); i < kolejnosc->GetIleObiektow() && !znaleziony; ++i)
            if (GetObjectSelected(kolejnosc->GetObiekty(i))) znaleziony = kolejnosc->GetObiekty(i);
    }
    if (!znaleziony) {
        Beep();
        return false;
    }
    SetCurListItem(znaleziony);
    return true;
}

bool ListGridBehaviour::DajKolejnyWiersz(TObiektBazowy*& p_Wiersz, bool p_WGore)
{
    p_Wiersz = nullptr;
    auto kolejnosc = qv::Utworz<TListaWskObiektow>();
    ObiektyWKolejnosci(*kolejnosc);
    int32_t i = PozycjaBiezacego(*kolejnosc, true);
    if (i < 0 && !dynamic_cast<TGrupaWierszy*>(GetCurGridItem())) return false;
    i += p_WGore ? -1 : 1;
    TObiektBazowy* o = kolejnosc->GetObiekty(i);
    // The plain order still holds the special rows. Such a neighbour counts as none and is not
    // stepped over.
    if (!Grupuje() && dynamic_cast<TSpecElemDispListy*>(o)) o = nullptr;
    p_Wiersz = o;
    return p_Wiersz != nullptr;
}

// OnSelChange comes last, so its handler runs after the columns and the record count have been
// brought up to date.
void ListGridBehaviour::PoZmianieZaznaczenia()
{
    ListGridCore::PoZmianieZaznaczenia();
    DopasujKolumny(true);
    OdswiezLiczbeRekordow();
    if (OnSelChange) OnSelChange(Sender());
}

void ListGridBehaviour::SelectionChanged()
{
    // Silent during a bulk change, since the bulk method sends one notice itself at its end.
    if (!TrwaZaznaczanie) PoZmianieZaznaczenia();
}

void ListGridBehaviour::ShiftClickSelect(int p_PrevRow, int p_NewRow)
{
    const TListaBazowa* l = DispLista();
    if (!l || p_NewRow < FixedRows()) return;
    // The earlier row's state decides for the whole range, that row included. If row 3 is not
    // selected, a shift click on row 7 asks for 3 to 7 to be selected; if it is, for all five to
    // be cleared.
    ChangeSelection(p_PrevRow, p_NewRow, !GetObjectSelected(l->GetObiekty(p_PrevRow - FixedRows())));
}

// ---- keys and the search

bool ListGridBehaviour::ListGridKeyDown(uint16_t p_Key, TShiftState p_Shift)
{
    // Other bits, such as held mouse buttons, are dropped, since the comparisons below need an
    // exact match.
    const TShiftState mods = p_Shift & (ssShift | ssAlt | ssCtrl);
    const bool zaznaczanie = LGOptions & lgRowSelecting;
    bool wzial = false;
    switch (p_Key) {
    case VK_PRIOR:
    case VK_NEXT:
        if (zaznaczanie && mods == ssShift) {
            ZaznaczStrone(p_Key == VK_PRIOR);
            wzial = true;
        }
        break;
    case VK_LEFT:
    case VK_RIGHT: wzial = KlawiszGrupy(p_Key, p_Shift); break;
    case VK_UP:
    case VK_DOWN:
        if (zaznaczanie && mods == ssShift) {
            ToggleCurRow();  // then the grid's own move
        } else if (zaznaczanie && mods == (ssCtrl | ssShift)) {
            // The key counts as used even when no further row is found, or the grid would also
            // make its own move.
            KolejnyZaznaczony(p_Key == VK_UP);
            wzial = true;
        }
        break;
    case 'C':
        if (mods == ssCtrl || mods == (ssCtrl | ssShift)) {
            KopiujDaneDoSchowka(mods == ssCtrl);
            wzial = true;
        }
        break;
    default: break;
    }
    // Remembered for GridKeyPress, which gets the character but not the key that made it. A key
    // used here leaves the flag as it was.
    if (!wzial) BylaSpacja = p_Key == VK_SPACE;
    return wzial;
}

void ListGridBehaviour::GridKeyPress(QChar p_Znak)
{
    // With lgAutoSearch a space toggles the row only while no text is being typed; after "Jan" it
    // becomes part of the search text.
    if (p_Znak == u' ' && BylaSpacja && (LGOptions & lgRowSelecting) &&
        (FSearch.Text().isEmpty() || !(LGOptions & lgAutoSearch))) {
        ToggleCurRow();
        return;
    }
    if (!(LGOptions & lgAutoSearch) || !FSearch.Key(p_Znak)) return;
    SearchBuf = FSearch.Text();
    InvalidateHeaderOf(FGeometry.GetCol());
    StartSearchTimer();
}

void ListGridBehaviour::SearchTimerTick()
{
    if (!FSearch.Due()) {
        // The tick came before the search clock's deadline: wait again,
        // or the typed text would never be looked for.
        if (FSearch.Running()) StartSearchTimer();
        return;
    }
    StopSearchTimer();
    // Taking the text first leaves the buffer reset even if FindValue throws. SearchBuf keeps its
    // copy until the lookup is over.
    const QString t = FSearch.Take();
    try {
        // A text emptied by backspaces is dropped without a lookup or a beep.
        if (!t.isEmpty() && !FindValue(Variant(t), -1, false, nullptr)) Beep();
    } catch (const Exception&) {
        // An Exception from the lookup is reported like a value not found and stops here, so the
        // clearing below still runs.
        Beep();
    }
    SearchBuf.clear();
    InvalidateHeaderOf(FGeometry.GetCol());
}

void ListGridBehaviour::DropSearch(int p_OldCol)
{
    // Both are tested because SearchTimerTick stops the buffer first and clears SearchBuf only
    // after the lookup.
    if (!FSearch.Running() && SearchBuf.isEmpty()) return;
    StopSearchTimer();
    FSearch.Clear();
    SearchBuf.clear();
    InvalidateHeaderOf(p_OldCol);
    InvalidateHeaderOf(FGeometry.GetCol());
}

}  // namespace qv
