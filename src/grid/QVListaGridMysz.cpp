/*
 * Handles the mouse and the arrow keys of a grouped list grid: what lies under a point, drags of
 * headers and group buttons, check boxes, sort clicks, opening and closing of groups, and the
 * fading hint in the group bar. A press in ListMouseDown records its start in FMovingCol,
 * FClickedJoinBox and FObszarNacisku; ListMouseMove picks the cursor, and ListMouseUp hands the
 * release to the matching drop method. Drop methods must read the moving rectangle and drop
 * position before they reset the grid state, since the position is known only in gsColMoving.
 * Columns go by index in FColumns and by display position in the pixel grid, with GetColOrder and
 * FindCol converting between them.
 */
#include "QVListaGridMysz.h"

#include "Clock.h"
#include "PolaTekstowe.h"
#include "QVListaGridObrazki.h"

#include <algorithm>

namespace qv {

namespace {

// The mouse-over rule for a dragged rectangle: its centre in the client.
bool WKliencie(const TRect& r, int w, int h)
{
    const int cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2;
    return cx >= 0 && cx < w && cy >= 0 && cy < h;
}

// Both edges count as inside, matching rectangles such as those of ObszarWezlaGrupy, where Right
// and Bottom are the last pixels.
bool ProstokatZawiera(const TRect& r, int x, int y)
{
    return x >= r.Left && x <= r.Right && y >= r.Top && y <= r.Bottom;
}

// Masks out button and double-click bits, so that a test such as == ssShift means Shift with
// neither Alt nor Ctrl.
const TShiftState Modyfikatory = ssShift | ssAlt | ssCtrl;

// One flag for the whole process: once set, no grid starts the ungrouping hint until it is
// cleared.
bool g_InfoWylaczone = false;

}  // namespace

// Places a glyph of p_W by p_H four pixels in from the cell's left edge, centred vertically, with
// inclusive edges. For a cell with Top 20 and Bottom 39 and a glyph 9 high, the spare 11 pixels
// halve to 5, giving Top 25 and Bottom 33. The cell's Right is not used, so a caller may shift
// Left alone.
TRect ObszarWezlaGrupy(const TRect& p_Komorka, int p_W, int p_H)
{
    TRect r;
    r.Left = p_Komorka.Left + 4;
    r.Right = p_Komorka.Left + p_W + 3;
    r.Top = p_Komorka.Top + (p_Komorka.Bottom + 1 - p_Komorka.Top - p_H) / 2;
    r.Bottom = r.Top + p_H - 1;
    return r;
}

// p_D is the gap to drop into, from 0 to the number of buttons, counted as the buttons whose
// centre lies left of p_SrodekX. The result is false when the drop would change nothing, as both
// gaps beside button p_Skad leave it in place. With centres 30, 90 and 150, button 0 dropped at
// 100 gives gap 2 and true, at 60 gap 1 and false. A p_Skad of -1 means the dragged item has no
// button yet, so each gap is a change.
bool PozycjaWPrzyciskach(const std::vector<TRect>& p_Przyciski, int p_SrodekX, int p_Skad, int& p_D)
{
    p_D = 0;
    for (const TRect& r : p_Przyciski)
        if ((r.Left + r.Right) / 2 < p_SrodekX) ++p_D;
    return !(p_Skad >= 0 && (p_D == p_Skad || p_D == p_Skad + 1));
}

// Returns a zero-width rectangle (Left equals Right) marking gap p_D, as tall as the first button.
// Between a button ending at 80 and one starting at 96 the mark stands at 89; at either end it
// stands half the first button's left margin outside the row. No buttons give an empty rectangle.
TRect TipWPrzyciskach(const std::vector<TRect>& p_Przyciski, int p_D)
{
    if (p_Przyciski.empty()) return {};
    const int n = static_cast<int>(p_Przyciski.size());
    const int m = p_Przyciski.front().Left / 2;
    int x = 0;
    if (p_D <= 0)
        x = p_Przyciski.front().Left - m;
    else if (p_D < n)
        x = (p_Przyciski[static_cast<std::size_t>(p_D - 1)].Right + p_Przyciski[static_cast<std::size_t>(p_D)].Left) /
                2 +
            1;
    else
        x = p_Przyciski.back().Right + m;
    return {x, p_Przyciski.front().Top, x, p_Przyciski.front().Bottom};
}

// Recomputes the join-to-previous flags for moving button p_W into gap p_D, still indexed by the
// old order because the caller moves the column afterwards. The aim is that joins stay with the
// slots: {F,T,F,F} with p_W 1 and p_D 3 becomes {F,F,T,F}, which after the move reads F,T,F,F
// again. A p_W outside the list returns the flags untouched.
std::vector<bool> FlagiPoUpuszczeniu(std::vector<bool> p_Flagi, int p_W, int p_D)
{
    const int n = static_cast<int>(p_Flagi.size());
    if (p_W < 0 || p_W >= n) return p_Flagi;
    auto f = [&](int i) { return p_Flagi[static_cast<std::size_t>(i)]; };
    auto ustaw = [&](int i, bool v) { p_Flagi[static_cast<std::size_t>(i)] = v; };
    if (p_D > 0 && p_D < n) {
        // Must come before the next assignment, which overwrites the moved button's old flag that
        // its right neighbour inherits here.
        if (p_W < p_D && p_W + 1 < n) ustaw(p_W + 1, f(p_W));
        ustaw(p_W, f(p_D));
    } else if (p_D == 0) {
        // The old first button now has a predecessor and takes over the moved one's flag, while
        // the moved button becomes first and has nothing to join to: {F,T,F} with p_W 1 becomes
        // {T,F,F}.
        ustaw(0, f(p_W));
        ustaw(p_W, false);
    }
    return p_Flagi;
}

// With p_AllowGrayed the cycle is null, true, false, null; without it true and false alternate,
// and a null or empty value still goes to true first.
Variant NastepnaWartoscPola(const Variant& p_Wartosc, bool p_AllowGrayed)
{
    if (p_Wartosc.IsNull() || p_Wartosc.IsEmpty()) return Variant(true);
    const bool b = p_Wartosc.AsBoolean();
    if (p_AllowGrayed) return b ? Variant(false) : Variant::Null();
    return Variant(!b);
}

// Greedy wrap at spaces: a word joins the current line while the whole line still fits p_Szer. A
// single word wider than p_Szer is not split but takes a line of its own, so the real text can
// overrun the width. Runs of spaces count as one and empty text has height 0.
int WysokoscZawinietego(const QString& p_Tekst, int p_Szer, const TFont& p_Font)
{
    ITextMeasurer& m = TextMeasurer();
    const QStringList slowa = p_Tekst.split(u' ', Qt::SkipEmptyParts);
    int linie = 0;
    QString linia;
    for (const QString& s : slowa) {
        const QString dluzsza = linia.isEmpty() ? s : linia + u' ' + s;
        if (linia.isEmpty() || m.TextWidth(p_Font, dluzsza) <= p_Szer) {
            linia = dluzsza;
        } else {
            ++linie;
            linia = s;
        }
    }
    if (!linia.isEmpty()) ++linie;
    return linie * m.LineHeight(p_Font);
}

// Tries the texts from best to worst: the long one on a single line, the long one wrapped, the
// short one wrapped, then nothing. A wrapped text must be strictly lower than the bar. The flag in
// the result tells whether the text was measured as wrapped.
TekstInfo WybierzTekstInfo(int p_IleKolumn, int p_Szer, const TFont& p_Font)
{
    const QString dlugi = p_IleKolumn == 1
                              ? QStringLiteral("Aby usunąć pogrupowanie, przeciągnij ten przycisk na tabelę poniżej")
                              : QStringLiteral("Aby usunąć pogrupowanie, przeciągnij te przyciski na tabelę poniżej");
    const QString krotki = QStringLiteral("Aby usunąć pogrupowanie, przeciągnij je na tabelę");
    if (p_Szer <= 0) return {};
    if (TextMeasurer().TextWidth(p_Font, dlugi) <= p_Szer) return {dlugi, false};
    if (WysokoscZawinietego(dlugi, p_Szer, p_Font) < ListGridMouse::WysokoscPaska) return {dlugi, true};
    if (WysokoscZawinietego(krotki, p_Szer, p_Font) < ListGridMouse::WysokoscPaska) return {krotki, true};
    return {};
}

// ---- ListGridMouse

ListGridMouse::ListGridMouse(SpecGridModel& p_Geometry)
    : ListGridBehaviour(p_Geometry), FKliknieta(qv::Utworz<TListaRefObiektow>())
{
}

// The cast is unchecked, so nothing but a TStopka may be put in FKliknieta; both places that fill
// it, UstalKliknietyObszar and UstawKliknietaStopke, keep to that. The result is null when no
// footer was hit.
TStopka* ListGridMouse::KliknietaStopka() const
{
    return FKliknieta->ListaPusta() ? nullptr : static_cast<TStopka*>(FKliknieta->GetObiekty(0));
}

ListGridMouse::~ListGridMouse() = default;

// Resets the clicked column, row, footer and area, then fills in what the point hits, so after
// each call the fields describe this point alone. Returns true for headers, the group bar and
// footers, and false for data cells and empty space. It runs on each mouse move too, so the fields
// follow the pointer and not just the last press.
bool ListGridMouse::UstalKliknietyObszar(int x, int y)
{
    SpecGridModel& g = FGeometry;
    FKliknieta->ZerujDane();
    FKliknietaKol = -1;
    FKliknietyWiersz = -1;
    FObszar = TClickedArea::caNone;
    if (GetGroupBarVisible() && y < g.GetTopMargin()) {
        FObszar = TClickedArea::caTopMargin;
        // The buttons are laid out first because the lookup by point needs current rectangles.
        UlozPrzyciskiGrup();
        TKolumnaGrupujaca* kg = nullptr;
        if (FDaneGrupow && FDaneGrupow->DajKolumne(kg, x, y) && kg->KolGrida) FKliknietaKol = kg->KolGrida->Index();
    } else if (y >= g.GetTopMargin()) {
        int col = 0, row = 0;
        g.MouseToGrid(x, y, col, row);
        FKliknietyWiersz = row;
        // MouseToGrid gives a display position; from here on the column index is needed. A
        // position outside the grid becomes -1 and leaves the area at caNone.
        const int k = col >= 0 && col < g.GetColCount() ? g.GetColOrder(col) : -1;
        if (k >= 0 && k < FColumns.Count()) {
            FKliknietaKol = k;
            if (row < FixedRows()) {
                FObszar = TClickedArea::caFixed;
            } else {
                const TListaBazowa* d = DispLista();
                const int i = row - FixedRows();
                TObiektBazowy* o = d && i < d->GetIleObiektow() ? d->GetObiekty(i) : nullptr;
                // Below the last line of the display list there is no object: the area is none
                // even though the column and row stay set.
                if (!o) {
                    FObszar = TClickedArea::caNone;
                } else if (auto* s = dynamic_cast<TStopka*>(o)) {
                    FObszar = TClickedArea::caFooter;
                    FKliknieta->DodajObiekt(s);
                } else {
                    FObszar = TClickedArea::caCells;
                }
            }
        }
    }
    PopupMyszka = true;
    return FObszar == TClickedArea::caFixed || FObszar == TClickedArea::caTopMargin ||
           FObszar == TClickedArea::caFooter;
}

// Sets the same state as a hit on a footer, but without a point, so that KtoreMenu and
// KliknietaStopka answer for p_Kol. The row is unknown and becomes -1; a null p_Stopka leaves no
// clicked footer.
void ListGridMouse::UstawKliknietaStopke(int p_Kol, TStopka* p_Stopka)
{
    FObszar = TClickedArea::caFooter;
    FKliknietaKol = p_Kol;
    FKliknietyWiersz = -1;
    FKliknieta->ZerujDane();
    if (p_Stopka) FKliknieta->DodajObiekt(p_Stopka);
    PopupMyszka = true;
}

// Returns 1 for headers and the group bar, 2 for a footer over a valid column, -1 for a footer
// without one, and 0 for the rest or when PopupMyszka is not set.
int ListGridMouse::KtoreMenu() const
{
    if (!PopupMyszka) return 0;
    switch (FObszar) {
    case TClickedArea::caFixed:
    case TClickedArea::caTopMargin: return 1;
    case TClickedArea::caFooter: return FKliknietaKol >= 0 && FKliknietaKol < FColumns.Count() ? 2 : -1;
    default: return 0;
    }
}

// ---- glyphs and check boxes

int ListGridMouse::SzerWezla() const { return ObrazekWezlaGrupy(false).width(); }
int ListGridMouse::WysWezla() const { return ObrazekWezlaGrupy(false).height(); }
int ListGridMouse::SzerJoinBoxa() const { return ObrazekListyGrida(QStringLiteral("LGPUSTYBOX")).width(); }

// The glyph is indented by the group's level and moves with horizontal scrolling. An indent of 32
// with the grid scrolled by 10 gives Left 22, and the glyph itself starts at 26.
TRect ListGridMouse::ObszarWezlaWiersza(int p_Row, TGrupaWierszy* p_Grupa) const
{
    TRect c = FGeometry.CellRect(0, p_Row);
    c.Left = Wciecie * PoziomGrupy(p_Grupa) - FGeometry.GetStartX();
    return ObszarWezlaGrupy(c, SzerWezla(), WysWezla());
}

// p_Grupa is cleared at once and set only together with a true result, so callers can rely on it
// being non-null then. The row must hold a group and the point must fall on its glyph, not just on
// its line.
bool ListGridMouse::TrafionoWezelGrupy(int p_X, int p_Y, TGrupaWierszy*& p_Grupa) const
{
    p_Grupa = nullptr;
    const TListaBazowa* d = DispLista();
    if (!Grupuje() || !d || p_Y < FGeometry.GetTopMargin()) return false;
    int col = 0, row = 0;
    FGeometry.MouseToGrid(p_X, p_Y, col, row);
    const int i = row - FixedRows();
    if (i < 0 || i >= d->GetIleObiektow()) return false;
    auto* g = dynamic_cast<TGrupaWierszy*>(d->GetObiekty(i));
    if (!g || !ProstokatZawiera(ObszarWezlaWiersza(row, g), p_X, p_Y)) return false;
    p_Grupa = g;
    return true;
}

// Repeats the icon's placement in the cell to test the point: 2 pixels from the left or right
// edge, or centred, and always centred vertically. A 16 wide icon centred in a cell from 100 to
// 149 starts at 117 and is hit from 117 to 132. A cell without icons is never hit.
bool ListGridMouse::MyszNadIkona(int p_Col, int p_Row, int p_X, int p_Y)
{
    const int k = FGeometry.GetColOrder(p_Col);
    TObiektBazowy* o = nullptr;
    DefGetObiekt(p_Row, o);
    TQVListGridIconList ikony;
    TIconPosition poz = icpLeft;
    if (!DefGetIcon(k, p_Row, o, ikony, poz) || ikony.Count() == 0) return false;
    const int w = DefGetIconWidth(ikony, poz), h = DefGetIconHeight(ikony);
    const TRect c = FGeometry.CellRect(p_Col, p_Row);
    int left = c.Left + 2;
    if (poz == icpRight) left = c.Right - 2 - w;
    if (poz == icpCenter) left = c.Left + (c.Right - c.Left + 1 - w) / 2;
    const int top = c.Top + (c.Bottom - c.Top + 1 - h) / 2;
    return p_X >= left && p_X < left + w && p_Y >= top && p_Y < top + h;
}

// Works only on a TObiekt whose field p_NrPola is a boolean; anything else is left alone without a
// callback. A field that has no value is read as null, so its first click makes it true.
void ListGridMouse::PrzelaczPoleLogiczne(TQVLGColumn* p_Kol, int p_Row, TObiektBazowy* p_Obj, int16_t p_NrPola)
{
    auto* o = dynamic_cast<TObiekt*>(p_Obj);
    if (!o || p_NrPola < 0) return;
    const TKlasaPola* typ = o->ClassType()->TypPolaNr(p_NrPola);
    if (!typ || !typ->InheritsFrom(&TPoleBoolean::Klasa)) return;
    const Variant v = o->MaWartoscNr(p_NrPola) ? o->GetVariantowo(p_NrPola) : Variant::Null();
    const Variant nowa = NastepnaWartoscPola(v, p_Kol->AllowGrayed);
    // The grayed state is stored as the absence of a value, not as a stored null.
    if (nowa.IsNull())
        o->UstawMaWartoscNr(p_NrPola, false);
    else
        o->SetVariantowo(p_NrPola, nowa);
    if (p_Kol->OnCheckBoxClick) p_Kol->OnCheckBoxClick(p_Kol, p_Row, p_Obj);
    FGeometry.InvalidateCell(FindCol(p_Kol->Index()), p_Row, false);
}

// ---- the mouse

void ListGridMouse::UstawKursor(KursorMyszy p_Kursor)
{
    FKursor = p_Kursor;
    switch (p_Kursor) {
    case KursorMyszy::Raczka: FGeometry.SetGridCursor(GridCursor::Hand); break;
    case KursorMyszy::Chwyt: FGeometry.SetGridCursor(GridCursor::Grip); break;
    case KursorMyszy::Palec: FGeometry.SetGridCursor(GridCursor::Finger); break;
    case KursorMyszy::Zakaz: FGeometry.SetGridCursor(GridCursor::NoDrop); break;
    case KursorMyszy::Usun: FGeometry.SetGridCursor(GridCursor::Remove); break;
    default: FGeometry.SetGridCursor(GridCursor::Default); break;
    }
}

// Tries the targets in a fixed order: the group bar, a group's glyph, a double click on a column
// edge, and then the pixel grid with row selection and check boxes. The first three return before
// GridMouseDown, so the grid does not also react to them.
void ListGridMouse::ListMouseDown(TGridButton p_Button, TShiftState p_Shift, int x, int y)
{
    SpecGridModel& g = FGeometry;
    // Both are kept for later events: ListMouseUp skips the Ctrl toggle after a double click, and
    // ListCellDblClick, which gets no shift state, reads FShiftNacisku.
    FBylDblClick = (p_Shift & ssDouble) != 0;
    FShiftNacisku = p_Shift;
    // Paths that return early leave this at none, so the release after a click on a group's glyph
    // does not toggle a row.
    FObszarNacisku = TClickedArea::caNone;
    if (p_Button == gbLeft) {
        if (GetGroupBarVisible() && y < g.GetTopMargin()) {
            UstalKliknietyObszar(x, y);
            FObszarNacisku = TClickedArea::caTopMargin;
            FClickedJoinBox = nullptr;
            TKolumnaGrupujaca* kg = nullptr;
            if (Grupuje() && FDaneGrupow->DajKolumne(kg, x, y) && kg->KolGrida) {
                FMovingCol = kg->KolGrida;
                g.FMovingCell = FindCol(FMovingCol->Index());
                // Still false at the release means the button was clicked, not dragged, and
                // UpuscPrzyciskGrupy then changes the sorting instead of the grouping.
                g.FCellMoved = false;
                g.FPressPoint = {x, y};
                g.StartMoving(gsColMoving, kg->BtnRect, x, y, true);
                StartInfoOPogrupowaniu();
            } else if (Grupuje() && FDaneGrupow->DajJoinBox(kg, x, y)) {
                // Only remembered here; the box toggles if the release falls on the same box, and
                // Shift at the press extends the toggle to all boxes.
                FClickedJoinBox = kg->KolGrida;
                FAllJoinBoxes = (p_Shift & ssShift) != 0;
            }
            return;
        }
        TGrupaWierszy* grupa = nullptr;
        if (TrafionoWezelGrupy(x, y, grupa)) {
            int col = 0, row = 0;
            g.MouseToGrid(x, y, col, row);
            // PrzelaczBiezacaGrupe works on the current row, so the clicked row has to become
            // current first.
            g.SetRow(row);
            PrzelaczBiezacaGrupe((p_Shift & ssShift) != 0);
            return;
        }
        if (FBylDblClick && (g.GetOptions() & goColSizing)) {
            int col = 0, row = 0;
            if (g.StateAtPoint(x, y, col, row, p_Shift) == gsColSizing && col >= 0 && col < g.GetColCount()) {
                const int k = g.GetColOrder(col);
                if (k >= 0 && k < FColumns.Count()) DopasujKolumne(FColumns[k], false);
                FObszar = TClickedArea::caNone;
                return;
            }
        }
    }
    // Read before GridMouseDown moves the current row, since a Shift click selects from the old
    // row to the new one.
    const int poprzedni = g.GetRow();
    g.GridMouseDown(p_Button, p_Shift, x, y);
    UstalKliknietyObszar(x, y);
    FObszarNacisku = FObszar;
    if (p_Button != gbLeft || FObszar != TClickedArea::caCells || g.GetGridState() != gsNormal) return;
    if ((LGOptions & lgRowSelecting) && (p_Shift & Modyfikatory) == ssShift) {
        ShiftClickSelect(poprzedni, g.GetRow());
        return;
    }
    // A check box: the field under the icon is cycled.
    TQVLGColumn* k = FKliknietaKol >= 0 ? FColumns[FKliknietaKol] : nullptr;
    TObiektBazowy* o = nullptr;
    DefGetObiekt(FKliknietyWiersz, o);
    if (!k || !k->ShowCheckBox || !o || dynamic_cast<TSpecElemDispListy*>(o) || !k->IsEditable(FKliknietyWiersz, o))
        return;
    int col = 0, row = 0;
    g.MouseToGrid(x, y, col, row);
    if (!MyszNadIkona(col, row, x, y)) return;
    int16_t nr = -1;
    switch (k->CheckFieldType(o->ClassType())) {
    // The field may belong to another object reached from this one, so o is replaced by its owner
    // and nr by the number there; o may come back null, hence the test below.
    case ftVolatile: o = o->ObiektIPole(k->GetFieldName(), nr, false); break;
    case ftNormal: nr = k->GetFieldID(); break;
    default: return;
    }
    if (o && nr >= 0) PrzelaczPoleLogiczne(k, FKliknietyWiersz, o, nr);
}

// Shows in advance what the release will do, so its limits must stay in step with UpuscNaglowek
// and UpuscPrzyciskGrupy. A dragged group button has the grip cursor anywhere in the client; a
// header is judged by how far down it has been pulled.
KursorMyszy ListGridMouse::KursorPrzeciagania() const
{
    const SpecGridModel& g = FGeometry;
    const TRect& r = g.GetMovingRect();
    if (!WKliencie(r, g.GridViewWidth(), g.GridViewHeight())) return KursorMyszy::Zakaz;
    if (FMovingCol) return KursorMyszy::Chwyt;
    const int k = g.GetColOrder(g.FMovingCell);
    TQVLGColumn* kol = k >= 0 && k < FColumns.Count() ? FColumns[k] : nullptr;
    // The height below which a dragged header means hiding the column, three default rows under
    // the fixed ones. With 1 fixed row, rows of 20 and a top margin of 30 it is 4 * 20 + 30 - 1 =
    // 109; between the headers and this line a drop is refused.
    const int granica = (g.GetFixedRows() + 3) * g.GetDefRowHeight() + g.GetTopMargin() - 1;
    if (r.Top > granica)
        return (LGOptions & lgColumnsOnOff) && kol && !kol->NonRemovable ? KursorMyszy::Usun : KursorMyszy::Zakaz;
    if (r.Top > g.FixedHeight() + g.GetTopMargin() - 1) return KursorMyszy::Zakaz;
    if (GetGroupBarVisible() && r.Bottom < g.GetTopMargin())
        return MoznaGrupowacWgKolumny(kol) ? KursorMyszy::Chwyt : KursorMyszy::Zakaz;
    return KursorMyszy::Chwyt;
}

void ListGridMouse::ListMouseMove(TShiftState p_Shift, int x, int y)
{
    SpecGridModel& g = FGeometry;
    if (StatusPanelModel* p = PanelModel(); p && p->KolumnaPodKursorem() >= 0) {
        p->UkryjRamke();
        OdswiezPanelStatusu();
    }
    // The old position is kept to repaint only if the footer cell under the cursor really changes.
    const int staraKol = FColUnderCursor, staryWiersz = FRowUnderCursor;
    FColUnderCursor = FRowUnderCursor = -1;
    UstalKliknietyObszar(x, y);
    if (g.GetGridState() != gsNormal) {
        g.GridMouseMove(p_Shift, x, y);
        if (g.GetGridState() == gsColMoving) {
            UstawKursor(KursorPrzeciagania());
            // Restarts the countdown on each move, so the hint does not fade while a group button
            // is being dragged.
            if (FMovingCol) StartInfoOPogrupowaniu();
        } else {
            FKursor = KursorMyszy::Domyslny;
        }
    } else if (GetGroupBarVisible() && y < g.GetTopMargin()) {
        UlozPrzyciskiGrup();
        TKolumnaGrupujaca* kg = nullptr;
        if (Grupuje() && FDaneGrupow->DajKolumne(kg, x, y))
            UstawKursor(KursorMyszy::Raczka);
        else if (Grupuje() && FDaneGrupow->DajJoinBox(kg, x, y))
            UstawKursor(KursorMyszy::Palec);
        else
            UstawKursor(KursorMyszy::Domyslny);
    } else if (TGrupaWierszy* grupa = nullptr; TrafionoWezelGrupy(x, y, grupa)) {
        UstawKursor(KursorMyszy::Palec);
    } else {
        // The pixel grid chooses its own cursor here.
        FKursor = KursorMyszy::Domyslny;
        g.GridMouseMove(p_Shift, x, y);
        // Only a summary row's cell whose column has no summary type yet is tracked as being under
        // the cursor.
        if (FKliknietaKol >= 0 && dynamic_cast<TWierszSum*>(KliknietaStopka()) &&
            FColumns[FKliknietaKol]->GetSummaryType() == suNone) {
            FColUnderCursor = FKliknietaKol;
            FRowUnderCursor = FKliknietyWiersz;
        }
    }
    if (staraKol != FColUnderCursor || staryWiersz != FRowUnderCursor) {
        // The old row loses its mark and the new one gains it; a move within one row repaints it
        // once.
        if (staryWiersz >= 0) g.InvalidateRow(staryWiersz);
        if (FRowUnderCursor >= 0 && FRowUnderCursor != staryWiersz) g.InvalidateRow(FRowUnderCursor);
    }
}

// Valid only while the grid is in gsColMoving; otherwise it returns false with p_D 0. For a
// dragged button its own index is passed, so that dropping it in place counts as no change; a
// header passes -1.
bool ListGridMouse::PozycjaUpuszczeniaWGrupach(int& p_D) const
{
    p_D = 0;
    if (FGeometry.GetGridState() != gsColMoving) return false;
    const TRect& r = FGeometry.GetMovingRect();
    int w = -1;
    if (FMovingCol) FindGroupingCol(FMovingCol, w);
    return PozycjaWPrzyciskach(PrzyciskiGrup(), (r.Left + r.Right) / 2, FMovingCol ? w : -1, p_D);
}

// Copies the rectangles as last laid out and does not lay them out itself. The order is that of
// the grouping columns, so an index here is also an index there.
std::vector<TRect> ListGridMouse::PrzyciskiGrup() const
{
    std::vector<TRect> w;
    if (!FDaneGrupow || FDaneGrupow->IleKolumnGrupuj() == 0) return w;
    TListaKolumnGrupujacych* k = FDaneGrupow->GetKolumnyGrupuj();
    for (int32_t i = 0; i < k->GetIleObiektow(); ++i) w.push_back(k->Element(i)->BtnRect);
    return w;
}

// Ends the drag of a group button in one of three ways: a click without movement cycles the sort,
// a drop below the bar removes the grouping, and a drop in another gap of the bar reorders it. A
// drop outside the client changes nothing.
void ListGridMouse::UpuscPrzyciskGrupy()
{
    SpecGridModel& g = FGeometry;
    TQVLGColumn* k = FMovingCol;
    const bool przesuniety = g.FCellMoved;
    const TRect r = g.GetMovingRect();
    int d = 0;
    const bool wPasku = GetGroupBarVisible() && r.Bottom < g.GetTopMargin();
    // Must be worked out before the state and FMovingCol are reset below, as both feed the
    // position.
    const bool zmiana = wPasku && PozycjaUpuszczeniaWGrupach(d);
    g.FGridState = gsNormal;
    g.FCellMoved = false;
    FMovingCol = nullptr;
    if (!k || !WKliencie(r, g.GridViewWidth(), g.GridViewHeight())) return;
    if (!przesuniety) {
        k->CycleSortType();
        StartInfoOPogrupowaniu();
    } else if (!wPasku) {
        // Out onto the rows: the grouping goes and the column shows again.
        int col = 0, row = 0;
        const int skad = g.FMovingCell;
        // The drag was already ended above, so its state is put back just for DropColPos, which
        // UpuscNaglowek likewise calls during the drag.
        g.FGridState = gsColMoving;
        const bool naNaglowku = g.DropColPos(col, row);
        g.FGridState = gsNormal;
        if (naNaglowku) g.MoveCol(skad, col);
        k->FJoinToPrev = false;
        k->SetGrouping(false);
        // Someone who has just ungrouped by dragging no longer needs the hint explaining it.
        UstawInfoWylaczone(true);
        if (FLicznikInfo > 15) {
            // Moves the start time back so that TikInfo works out 15 ticks left: TikiInfo - 15
            // periods appear to have passed, and TikiInfo minus that is 15. Setting the counter
            // alone would be undone at the next tick, which derives it from the clock.
            FStartInfo = Clock().TickMs() - static_cast<uint64_t>(TikiInfo - 15) * TikInfoMs;
            FLicznikInfo = 15;
        }
    } else if (zmiana) {
        TListaKolumnGrupujacych* kol = FDaneGrupow->GetKolumnyGrupuj();
        int w = -1;
        FindGroupingCol(k, w);
        std::vector<bool> flagi;
        for (int32_t i = 0; i < kol->GetIleObiektow(); ++i)
            flagi.push_back(kol->Element(i)->KolGrida && kol->Element(i)->KolGrida->GetJoinToPrev());
        flagi = FlagiPoUpuszczeniu(flagi, w, d);
        // Written by old position, before MoveGroupingCol reorders the list; afterwards the flags
        // would land on the wrong columns.
        for (int32_t i = 0; i < kol->GetIleObiektow(); ++i)
            if (TQVLGColumn* c = kol->Element(i)->KolGrida) c->FJoinToPrev = flagi[static_cast<std::size_t>(i)];
        // The gap was counted with the moved button still in place. Moving button 0 into gap 2
        // takes it to index 1 once its old place closes up.
        if (w < d) --d;
        MoveGroupingCol(w, d);
    }
}

// With FAllJoinBoxes all columns take the opposite of the clicked box's state, rather than each
// being inverted, so mixed boxes become equal. The fields are written directly and the grouping is
// refreshed once at the end.
void ListGridMouse::PrzelaczPudelkoPolaczenia()
{
    TQVLGColumn* k = FClickedJoinBox;
    FClickedJoinBox = nullptr;
    if (!k || !Grupuje()) return;
    if (FAllJoinBoxes) {
        const bool nowa = !k->GetJoinToPrev();
        TListaKolumnGrupujacych* kol = FDaneGrupow->GetKolumnyGrupuj();
        for (int32_t i = 0; i < kol->GetIleObiektow(); ++i)
            if (TQVLGColumn* c = kol->Element(i)->KolGrida) c->FJoinToPrev = nowa;
        RefreshGrouping();
    } else {
        k->SetJoinToPrev(!k->GetJoinToPrev());
    }
}

// Ends the drag of a column header: into the bar it groups by the column, onto the headers it
// moves the column, and far enough down it hides it, if that is allowed. The drop targets are
// worked out before the drag state is reset.
void ListGridMouse::UpuscNaglowek()
{
    SpecGridModel& g = FGeometry;
    const TRect r = g.GetMovingRect();
    const int skad = g.FMovingCell;
    const int k = g.GetColOrder(skad);
    TQVLGColumn* kol = k >= 0 && k < FColumns.Count() ? FColumns[k] : nullptr;
    int d = 0, col = 0, row = 0;
    const bool wPasku = GetGroupBarVisible() && r.Bottom < g.GetTopMargin();
    const bool doPaska = wPasku && PozycjaUpuszczeniaWGrupach(d);
    const bool naNaglowku = !wPasku && g.DropColPos(col, row);
    g.FGridState = gsNormal;
    g.FCellMoved = false;
    if (!kol || !WKliencie(r, g.GridViewWidth(), g.GridViewHeight())) return;
    const int granica = (g.GetFixedRows() + 3) * g.GetDefRowHeight() + g.GetTopMargin() - 1;
    if (wPasku) {
        if (!doPaska || !MoznaGrupowacWgKolumny(kol)) return;
        const std::vector<TRect> przyciski = PrzyciskiGrup();
        const int n = static_cast<int>(przyciski.size());
        // Between two buttons the new column copies the join flag of the one to its right. If that
        // one was joined to its predecessor, both links are then joined and the run is not broken.
        if (d > 0 && d < n)
            if (TQVLGColumn* c = FDaneGrupow->GetKolumnyGrupuj()->Element(d)->KolGrida)
                kol->FJoinToPrev = c->GetJoinToPrev();
        AddGroupingCol(kol, d);
    } else if (naNaglowku) {
        g.MoveCol(skad, col);
    } else if ((LGOptions & lgColumnsOnOff) && !kol->NonRemovable && r.Top > granica) {
        UkryjKolumne(kol);
    }
}

void ListGridMouse::ListMouseUp(TGridButton p_Button, TShiftState p_Shift, int x, int y)
{
    SpecGridModel& g = FGeometry;
    // Saved first, because the drop methods clear these pointers and the Ctrl test below still
    // needs to know what was released.
    const bool przyciskGrupy = FMovingCol != nullptr;
    const bool pudelko = FClickedJoinBox != nullptr;
    if (przyciskGrupy) {
        UpuscPrzyciskGrupy();
        UstawKursor(KursorMyszy::Domyslny);
    } else if (pudelko) {
        TKolumnaGrupujaca* kg = nullptr;
        // Releasing away from the pressed box cancels the toggle.
        if (Grupuje() && FDaneGrupow->DajJoinBox(kg, x, y) && kg->KolGrida == FClickedJoinBox)
            PrzelaczPudelkoPolaczenia();
        FClickedJoinBox = nullptr;
    } else {
        FColMoved = false;
        if (g.GetGridState() == gsColMoving && g.FCellMoved) {
            UpuscNaglowek();
            UstawKursor(KursorMyszy::Domyslny);
            g.SetGridCursor(GridCursor::Default);
        } else {
            g.GridMouseUp(p_Button, p_Shift, x, y);
        }
    }
    // Ctrl+click on a data row toggles it.
    if ((LGOptions & lgRowSelecting) && (p_Shift & Modyfikatory) == ssCtrl && !FBylDblClick && !przyciskGrupy &&
        !pudelko && g.GetGridState() == gsNormal && FObszarNacisku == TClickedArea::caCells)
        ToggleCurRow();
    FObszarNacisku = TClickedArea::caNone;
    // Comes last, since the drop methods above still read the moving rectangle.
    g.FreeMoving();
    g.FreeMovingWindows();
}

// Can only narrow the answer passed in: a refusal stands, and rows holding a footer are refused as
// well.
bool ListGridMouse::ListCanSelect(int /*p_Col*/, int p_Row, bool p_PixelAnswer) const
{
    if (!p_PixelAnswer) return false;
    const TListaBazowa* d = DispLista();
    const int i = p_Row - FixedRows();
    return !(d && i >= 0 && i < d->GetIleObiektow() && dynamic_cast<TStopka*>(d->GetObiekty(i)));
}

// Headers must be draggable to the group bar even where the answer passed in forbids moving
// columns.
bool ListGridMouse::ListCanMoveCols(bool p_PixelAnswer) const
{
    return p_PixelAnswer || ((LGOptions & lgGroupingOnOff) && GetGroupBarVisible());
}

// A true result means the mark is settled here, and an empty p_Rect then means no mark at all.
// False means the drag is inside the client but not over the group bar, and p_Rect is left as it
// was.
bool ListGridMouse::ListInsertTipRect(TRect& p_Rect)
{
    const SpecGridModel& g = FGeometry;
    const TRect& r = g.GetMovingRect();
    if (!WKliencie(r, g.GridViewWidth(), g.GridViewHeight())) {
        p_Rect = {};
        return true;
    }
    if (!(GetGroupBarVisible() && r.Bottom < g.GetTopMargin())) return false;
    p_Rect = {};
    int d = 0;
    if (!Grupuje() || !PozycjaUpuszczeniaWGrupach(d)) return true;
    if (!FMovingCol) {
        const int k = g.GetColOrder(g.FMovingCell);
        if (!MoznaGrupowacWgKolumny(k >= 0 && k < FColumns.Count() ? FColumns[k] : nullptr)) return true;
    }
    UlozPrzyciskiGrup();
    p_Rect = TipWPrzyciskach(PrzyciskiGrup(), d);
    return true;
}

// A left click on a header sorts by that column; with Shift it is added to the existing sort
// columns. The clicked column stays in the list, so CycleSortType continues from its present
// direction.
void ListGridMouse::ListFixedCellClick(int p_Col, int p_Row, TGridButton p_Button, TShiftState p_Shift)
{
    const SpecGridModel& g = FGeometry;
    if (p_Button != gbLeft || !(LGOptions & lgSortingOnOff) || p_Row >= FixedRows() || p_Col < 0 ||
        p_Col >= g.GetColCount() || BlokadaZmianySort)
        return;
    const int k = g.GetColOrder(p_Col);
    if (k < 0 || k >= FColumns.Count()) return;
    if (OnCanSortCol && !OnCanSortCol(Sender(), p_Col)) return;
    TQVLGColumn* kol = FColumns[k];
    if (!(p_Shift & ssShift)) {
        // The other sort columns go, but hidden and grouping ones keep sorting.
        auto& s = FSortedCols;
        for (auto it = s.begin(); it != s.end();) {
            TQVLGColumn* c = *it;
            if (c != kol && !c->GetHidden() && !c->GetGrouping()) {
                // The column's own sort type and its entry in FSortedCols must go together, or the
                // two would disagree.
                c->FSortType = stNotSorted;
                it = s.erase(it);
            } else {
                ++it;
            }
        }
    }
    // The column with the field name * has no sorting of its own: a click on it reapplies the
    // current sort, unless Alt is held.
    if (kol->GetFieldName() == u"*") {
        if (!(p_Shift & ssAlt)) RefreshSorting();
    } else {
        kol->CycleSortType();
    }
}

// Returns true only for a group row. OnGroupDblClick, when set, replaces the opening or closing
// instead of adding to it.
bool ListGridMouse::ListCellDblClick(int /*p_Col*/, int p_Row)
{
    const TListaBazowa* d = DispLista();
    const int i = p_Row - FixedRows();
    if (!d || i < 0 || i >= d->GetIleObiektow() || !dynamic_cast<TGrupaWierszy*>(d->GetObiekty(i))) return false;
    FGeometry.SetRow(p_Row);
    if (OnGroupDblClick)
        OnGroupDblClick(Sender(), FGeometry.GetCol(), p_Row);
    else
        PrzelaczBiezacaGrupe((FShiftNacisku & ssShift) != 0);
    return true;
}

bool ListGridMouse::MoznaGrupowacWgKolumny(TQVLGColumn* p_Col) const
{
    return p_Col && MoznaGrupowacWgKolumny(FColumns.IndexOf(p_Col));
}

// Hidden columns and special fields are refused before OnCanGroupByCol is asked, so the handler
// can forbid more but cannot allow these.
bool ListGridMouse::MoznaGrupowacWgKolumny(int p_ColIndex) const
{
    if (p_ColIndex < 0 || p_ColIndex >= FColumns.Count()) return false;
    TQVLGColumn* k = FColumns[p_ColIndex];
    if (k->GetHidden() || CzyPoleSpecjalne(k->GetFieldName())) return false;
    return !OnCanGroupByCol || OnCanGroupByCol(const_cast<ListGridMouse*>(this)->Sender(), p_ColIndex);
}

// ---- opening and closing groups

TGrupaWierszy* ListGridMouse::GrupaWiersza(int p_Row) const
{
    const TListaBazowa* d = DispLista();
    const int i = p_Row - FixedRows();
    return d && i >= 0 && i < d->GetIleObiektow() ? dynamic_cast<TGrupaWierszy*>(d->GetObiekty(i)) : nullptr;
}

// Climbs the owner chain past objects that are not groups and stops at the root FDaneGrupow, so an
// outermost group gives null.
TGrupaWierszy* ListGridMouse::RodzicGrupy(TGrupaWierszy* p_Grupa) const
{
    for (TObiektBazowy* w = p_Grupa ? p_Grupa->GetRodzic() : nullptr; w && w != FDaneGrupow.get(); w = w->GetRodzic())
        if (auto* g = dynamic_cast<TGrupaWierszy*>(w)) return g;
    return nullptr;
}

void ListGridMouse::PrzelaczBiezacaGrupe(bool p_ZPodgrupami)
{
    TGrupaWierszy* g = GrupaWiersza(FGeometry.GetRow());
    if (!g) return;
    // The scroll bar may appear or vanish with the new row count, which changes the width of all
    // rows; then the partial repaint is not enough.
    const bool pasek = FGeometry.GetVertScrBarVisible();
    g->SetOtwarta(!g->GetOtwarta());
    // The subgroups take the group's new state; they are not inverted one by one.
    if (p_ZPodgrupami) g->OtworzZamknijPodgrupy(g->GetOtwarta());
    OdswiezDispListeGrup();
    UstawLiczbeWierszy();
    // Only what lies from the group's row down changed.
    const int w = FGeometry.GridViewWidth(), h = FGeometry.GridViewHeight();
    const TRect c = FGeometry.CellRect(0, FGeometry.GetRow());
    FGeometry.GridInvalidate({0, c.Top, w, h});
    if (pasek != FGeometry.GetVertScrBarVisible()) FGeometry.GridInvalidateAll();
}

// Searches upwards from the current row, not from p_Grupa's row. Without a group it finds the
// nearest group row; with one it needs a lower section number, so from section 2 it passes other
// groups of section 2 and stops at section 1. p_Row is written only on success.
bool ListGridMouse::DajPoprzGrupe(int& p_Row, TGrupaWierszy* p_Grupa) const
{
    const int poziom = p_Grupa && p_Grupa->Sekcja() ? p_Grupa->Sekcja()->GetNrSekcji() : 0;
    for (int r = FGeometry.GetRow() - 1; r >= FixedRows(); --r) {
        TGrupaWierszy* g = GrupaWiersza(r);
        if (!g) continue;
        if (!p_Grupa || (g->Sekcja() && g->Sekcja()->GetNrSekcji() < poziom)) {
            p_Row = r;
            return true;
        }
    }
    return false;
}

bool ListGridMouse::IdzDoPoprzGrupy(TGrupaWierszy* p_Grupa)
{
    int r = 0;
    if (!DajPoprzGrupe(r, p_Grupa)) return false;
    FGeometry.SetRow(r);
    FGeometry.DrainKey(VK_LEFT);
    return true;
}

// Picks the group to close: an open group closes itself, a closed one closes its parent, and a
// data row closes the nearest group above. A closed outermost group has no parent, so nothing
// happens.
void ListGridMouse::ZwinBiezaca()
{
    if (!Grupuje()) return;
    TGrupaWierszy* g = GrupaWiersza(FGeometry.GetRow());
    int r = 0;
    if (!g) {
        if (!DajPoprzGrupe(r, nullptr)) return;
        FGeometry.SetRow(r);
        g = GrupaWiersza(r);
    } else if (!g->GetOtwarta()) {
        TGrupaWierszy* rodzic = RodzicGrupy(g);
        if (!rodzic || !DajPoprzGrupe(r, g)) return;
        FGeometry.SetRow(r);
        g = GrupaWiersza(r);
    }
    if (!g) return;
    bool zmiana = g->GetOtwarta();
    g->SetOtwarta(false);
    // The call stands before the || on purpose: the other way round, a true zmiana would skip it
    // and leave the subgroups open.
    zmiana = g->OtworzZamknijPodgrupy(false) || zmiana;
    if (zmiana) {
        PrzebudujWidokGrup();
        ZnajdzNaLiscie(g, SpecGridModel::NoOffset);
    }
}

void ListGridMouse::PrzebudujIPrzewin(TObiektBazowy* p_Item, int p_Y)
{
    // The item goes by registered reference: the rebuild may drop lines.
    auto ref = qv::Utworz<TListaRefObiektow>();
    if (p_Item) ref->DodajObiekt(p_Item);
    PrzebudujWidokGrup();
    if (!ref->ListaPusta()) ZnajdzNaLiscie(ref->GetObiekty(0), p_Y);
}

void ListGridMouse::ZwinWszystkie()
{
    if (!Grupuje()) return;
    TObiektBazowy* item = nullptr;
    int y = 0;
    DajBiezPozGrida(item, y, false);
    TGrupaWierszy* g = dynamic_cast<TGrupaWierszy*>(item);
    if (!g) {
        int r = 0;
        g = DajPoprzGrupe(r, nullptr) ? GrupaWiersza(r) : nullptr;
    }
    while (g && RodzicGrupy(g)) g = RodzicGrupy(g);
    if (FDaneGrupow->OtworzZamknijPodgrupy(false)) PrzebudujIPrzewin(g, y);
}

void ListGridMouse::RozwinWszystkie()
{
    if (!Grupuje()) return;
    TObiektBazowy* item = nullptr;
    int y = 0;
    DajBiezPozGrida(item, y, false);
    // Opening groups does not take the current line away, so that line itself can serve as the
    // anchor.
    if (FDaneGrupow->OtworzZamknijPodgrupy(true)) PrzebudujIPrzewin(item, y);
}

// Returns true when the key is used up. On a group Right opens it, and Left closes it or, if it is
// closed already, goes to the parent; Shift includes the subgroups. On a data row only plain Left
// is handled. Any use of Alt or Ctrl is refused.
bool ListGridMouse::KlawiszGrupy(uint16_t p_Key, TShiftState p_Shift)
{
    if (!Grupuje() || (p_Key != VK_LEFT && p_Key != VK_RIGHT)) return false;
    const TShiftState mods = p_Shift & Modyfikatory;
    if (mods != 0 && mods != ssShift) return false;
    const bool shift = mods == ssShift;
    SpecGridModel& g = FGeometry;
    if (TGrupaWierszy* grupa = GrupaWiersza(g.GetRow())) {
        if (p_Key == VK_RIGHT) {
            if (!grupa->GetOtwarta()) PrzelaczBiezacaGrupe(shift);
            return true;
        }
        if (grupa->GetOtwarta()) {
            PrzelaczBiezacaGrupe(shift);
            g.DrainKey(VK_LEFT);
            return true;
        }
        if (RodzicGrupy(grupa) && IdzDoPoprzGrupy(grupa)) return true;
        // With nowhere further up to go, plain Left is passed on, while Shift+Left is used up.
        return shift;
    }
    if (p_Key != VK_LEFT || shift) return false;
    // From the first visible column Left goes to the group row above; the key counts as handled
    // even if there is none.
    if (g.GetCol() == PierwszaWidocznaPozycja()) {
        IdzDoPoprzGrupy(nullptr);
        return true;
    }
    g.GridKeyDown(p_Key, p_Shift);
    if (g.GetCol() == PierwszaWidocznaPozycja()) g.DrainKey(VK_LEFT);
    return true;
}

// ---- the group bar

void ListGridMouse::UlozPrzyciskiGrup()
{
    if (!FDaneGrupow || FDaneGrupow->GetDanePrzycOk()) return;
    const int a = (28 - FGeometry.GetDefRowHeight()) / 2;
    ITextMeasurer& m = TextMeasurer();
    TListaKolumnGrupujacych* kol = FDaneGrupow->GetKolumnyGrupuj();
    const int jw = SzerJoinBoxa();
    int x = 0;
    for (int32_t i = 0; i < kol->GetIleObiektow(); ++i) {
        TKolumnaGrupujaca* k = kol->Element(i);
        if (i == 0) {
            x = a;
            k->JoinRect = {};
        } else {
            const int top = (WysokoscPaska - jw) / 2;
            k->JoinRect = {x + jw / 2, top, x + jw / 2 + jw, top + jw};
            x += jw / 2 + jw + jw / 2;
        }
        const int szer = k->KolGrida ? m.TextWidth(Font(), k->KolGrida->GetDisplayName()) : 0;
        k->BtnRect = {x, a, x + szer + 26, WysokoscPaska - a};
        x = k->BtnRect.Right;
    }
    FDaneGrupow->SetDanePrzycOk(true);
}

// Restarts the countdown from the full TikiInfo, or stops it when the hint is switched off or
// nothing is grouped.
void ListGridMouse::StartInfoOPogrupowaniu()
{
    if (!InfoWylaczone() && Grupuje()) {
        FLicznikInfo = TikiInfo;
        FStartInfo = Clock().TickMs();
        StartInfoTimer(true);
    } else {
        StartInfoTimer(false);
        FLicznikInfo = 0;
    }
}

bool ListGridMouse::TikInfo()
{
    if (FLicznikInfo <= 0) {
        StartInfoTimer(false);
        return false;
    }
    const uint64_t uplynelo = Clock().TickMs() - FStartInfo;
    // Derived from the time elapsed and not counted down per call, so late or lost ticks do not
    // prolong the hint. Limiting the quotient before the cast keeps a long pause from overflowing
    // the int.
    FLicznikInfo = std::max(0, TikiInfo - static_cast<int>(std::min<uint64_t>(uplynelo / TikInfoMs, TikiInfo)));
    // The colour changes only in the last ten ticks, so earlier ones need no repaint. The repaint
    // at 0 also happens here, before the timer stops.
    if (FLicznikInfo < 10) {
        const std::vector<TRect> p = PrzyciskiGrup();
        const int x = p.empty() ? 0 : p.back().Right + 5;
        InvalidateGroupBarRect({x, 0, FGeometry.GridViewWidth(), WysokoscPaska});
    }
    if (FLicznikInfo == 0) {
        StartInfoTimer(false);
        return false;
    }
    return true;
}

// Full text colour until fewer than ten ticks remain, then a blend with the bar's colour whose
// weight falls by 10 per tick, for example 40 at 4 ticks left.
TColor ListGridMouse::KolorInfo() const
{
    return FLicznikInfo < 10 ? MieszajKolory(clGrBarText, clGrBar, FLicznikInfo * 10) : clGrBarText;
}

bool ListGridMouse::InfoWylaczone() { return g_InfoWylaczone; }
void ListGridMouse::UstawInfoWylaczone(bool p_Wylaczone) { g_InfoWylaczone = p_Wylaczone; }

// Starts 20 pixels after the last button, inside the strip that TikInfo repaints from 5 pixels
// after it.
TRect ListGridMouse::ObszarInfo() const
{
    const std::vector<TRect> p = PrzyciskiGrup();
    const int left = (p.empty() ? 0 : p.back().Right) + 20;
    return {left, 0, FGeometry.GridViewWidth() - 10, WysokoscPaska - 1};
}

// The base class goes first, so that the hint starts or stops according to the new grouping.
void ListGridMouse::RefreshGrouping()
{
    ListGridBehaviour::RefreshGrouping();
    StartInfoOPogrupowaniu();
}

}  // namespace qv
