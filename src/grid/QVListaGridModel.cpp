/*
 * Works out what each cell of the list grid shows: its object, text, hint, indentation and
 * colours, and the pieces of a group header. A row number is turned into an object by
 * DefGetObiekt, from the display list if there is one and from the bound source list otherwise;
 * the column makes text of that object, and the colour methods look it up in the selection. The
 * display list, selection, grouping and summary data are made on first request, so the reading
 * methods test them for null first. When a row is freed elsewhere, the display list reports the
 * lost lines back to the model, which keeps the row numbers in step and repaints.
 */
#include "QVListaGridModel.h"

#include "QVFunGUIPodglad.h"
#include "QVFunUzytkowe.h"
#include "QVFunUzytkoweTekst.h"
#include "SysUtils.h"

#include <algorithm>

QV_DEFINICJA_KLASY(TQVLGIndeksListy, "QVListaGrid");

// The places must be gathered before the inherited call, which drops the entries and with them the
// way to find their positions. Counting down yields the highest place first, an order
// DisplayEntriesRemoved depends on. An object standing in several lines gives several places.
void TQVLGIndeksListy::ZerujRefDo(TObiektBazowy* Obiekt)
{
    std::vector<int32_t> miejsca;
    for (int32_t i = GetIleObiektow() - 1; i >= 0; --i)
        if (GetObiekty(i) == Obiekt) miejsca.push_back(i);
    inherited::ZerujRefDo(Obiekt);
    if (Grid && !Grid->Destroying) Grid->DisplayEntriesRemoved(miejsca);
}

namespace qv {

// The geometry is kept by reference and must outlive the model.
ListGridModel::ListGridModel(SpecGridModel& p_Geometry)
    : FGeometry(p_Geometry), FColumns(this), FLinkDoListy(TQVLGLinkDoListy::CreateLink(this))
{
}

ListGridModel::~ListGridModel()
{
    // The flag and the cleared Grid pointer each stop ZerujRefDo from calling
    // DisplayEntriesRemoved while members are being torn down, when the overrides of a derived
    // grid are already gone.
    Destroying = true;
    // The display list first: the group tree's elements it points at go
    // after it, and nothing calls back into a grid being destroyed.
    if (auto* l = dynamic_cast<TQVLGIndeksListy*>(FIndeksListy.get())) l->Grid = nullptr;
    FIndeksListy.reset();
    FSelectedRows.reset();
    FDaneGrupow.reset();
    FDaneAgregow.reset();
    FLinkDoListy.reset();
}

TListaBazowa* ListGridModel::GetLista() const { return FLinkDoListy ? FLinkDoListy->GetLista() : nullptr; }

void ListGridModel::SetLista(TListaBazowa* p_Lista)
{
    FLinkDoListy->SetLista(p_Lista);
    // The recolouring follows the binding because a required grid's colour depends on whether the
    // new list is empty.
    OdswiezKolorWymagalnosci();
}

// An existing list is returned as it is, entries included. A new one gets its Grid pointer before
// use, as otherwise removed rows would go unreported.
TListaRefObiektow& ListGridModel::UtworzIndeksListy()
{
    if (!FIndeksListy) {
        auto l = qv::Utworz<TQVLGIndeksListy>();
        l->Grid = this;
        FIndeksListy.reset(l.release());
    }
    return *FIndeksListy;
}

void ListGridModel::UsunIndeksListy() { FIndeksListy.reset(); }

TQVLGSelectedRows& ListGridModel::SelectedRows()
{
    // Created on the first call. The const queries read FSelectedRows directly instead, so asking
    // whether a row is selected never creates a selection.
    if (!FSelectedRows) FSelectedRows = TQVLGSelectedRows::CreateFor(this);
    return *FSelectedRows;
}

TListaBazowa* ListGridModel::DispLista() const
{
    TListaBazowa* l = GetLista();
    if (FIndeksListy) return l ? FIndeksListy.get() : nullptr;
    return l;
}

bool ListGridModel::SaZaznaczone() const
{
    const TListaBazowa* l = DispLista();
    return l && !l->ListaPusta() && FSelectedRows && !FSelectedRows->ListaPusta();
}

bool ListGridModel::JestZaznaczony(const TObiektBazowy* p_Obj) const
{
    return p_Obj && FSelectedRows && FSelectedRows->Zawiera(p_Obj);
}

TDaneGrupowania& ListGridModel::DaneGrupow()
{
    if (!FDaneGrupow) FDaneGrupow = qv::Utworz<TDaneGrupowania>();
    return *FDaneGrupow;
}

TDaneAgregowania& ListGridModel::DaneAgregow()
{
    if (!FDaneAgregow) {
        FDaneAgregow = qv::Utworz<TDaneAgregowania>();
        FDaneAgregow->Grid = this;
    }
    return *FDaneAgregow;
}

// A true result also guarantees that FDaneGrupow is set; NumerWiersza relies on this when it
// dereferences the pointer without a test of its own.
bool ListGridModel::Grupuje() const { return FDaneGrupow && FDaneGrupow->IleKolumnGrupuj() > 0; }

void ListGridModel::AddGroupingCol(TQVLGColumn* p_Col)
{
    TDaneGrupowania& dg = DaneGrupow();
    if (dg.JestKolGrida(p_Col)) return;
    dg.GetKolumnyGrupuj()->DodajKolumne(p_Col);
    // The sections are derived from the grouping columns, so they are worked out again after the
    // list changes and before the view is regrouped.
    dg.WyznaczSekcjeGrupow();
    RefreshGrouping();
}

void ListGridModel::DeleteGroupingCol(TQVLGColumn* p_Col)
{
    if (!FDaneGrupow) return;
    int32_t i = -1;
    // This overload also fills i with the column's position, which the removal below needs.
    if (!FDaneGrupow->JestKolGrida(p_Col, i)) return;
    FDaneGrupow->GetKolumnyGrupuj()->UsunObiekt(i);
    FDaneGrupow->WyznaczSekcjeGrupow();
    RefreshGrouping();
}

bool ListGridModel::AddAggregCol(TQVLGColumn* p_Col)
{
    TDaneAgregowania& da = DaneAgregow();
    // A column already summarised is reported with true and causes no refresh; false means it has
    // just been added.
    if (da.JestKolGrida(p_Col)) return true;
    da.GetKolumnyAgreguj()->DodajKolumne(p_Col);
    RefreshAggregates();
    return false;
}

void ListGridModel::DeleteAggregCol(TQVLGColumn* p_Col)
{
    if (!FDaneAgregow) return;
    int32_t i = -1;
    if (!FDaneAgregow->UsunKolGrida(p_Col, i)) return;
    // The groups' aggregates are addressed by the position the column held among the summarised
    // columns, which UsunKolGrida put into i.
    if (FDaneGrupow) FDaneGrupow->UsunAgregat(i);
}

void ListGridModel::DisplayEntriesRemoved(const std::vector<int32_t>& p_Miejsca)
{
    // The row numbers stay in step with the lines that are left.
    if (FDaneGrupow && FDaneGrupow->JestPoleNr(10, &TPoleIntList::Klasa, false)) {
        TPoleIntList* num = FDaneGrupow->GetNumWierszy();
        for (int32_t i : p_Miejsca)
            if (i < num->GetRozmiar()) num->UsunElement(i);
    }
    Repaint();
}

int16_t ListGridModel::PorownajWgSciezki(TObiektBazowy* A, TObiektBazowy* B, const QString& p_Sciezka)
{
    return PorownajWarianty(WartoscWgSciezki(A, p_Sciezka), WartoscWgSciezki(B, p_Sciezka));
}

int16_t ListGridModel::PorownajPoleNr(TObiektBazowy* A, TObiektBazowy* B, int16_t p_NrPola)
{
    auto wartosc = [p_NrPola](TObiektBazowy* o) {
        auto* t = dynamic_cast<TObiekt*>(o);
        // A null object, one that is no TObiekt, a negative number and a class without such a
        // field all count as Null, so mixed rows can still be compared.
        return t && p_NrPola >= 0 && t->ClassType()->TypPolaNr(p_NrPola) ? t->GetVariantowo(p_NrPola) : Variant::Null();
    };
    return PorownajWarianty(wartosc(A), wartosc(B));
}

int ListGridModel::FindCol(int p_ColIndex) const
{
    // The range is that of the geometry, not of FColumns, as the two counts are kept separately.
    if (p_ColIndex < 0 || p_ColIndex >= FGeometry.GetColCount()) return -1;
    return FGeometry.FindCol(p_ColIndex);
}

// ---- cell content

bool ListGridModel::DefGetObiekt(int p_Row, TObiektBazowy*& p_Obiekt) const
{
    p_Obiekt = nullptr;
    // While a group header's text is being fetched, its line answers with the group's
    // representative row, so an OnGetText handler can read it like a data row.
    if (p_Row == FTextRow && FTextObject) {
        p_Obiekt = FTextObject;
        return true;
    }
    // Without a display list of its own the grid shows its source list.
    const TListaBazowa* l = FIndeksListy ? static_cast<const TListaBazowa*>(FIndeksListy.get()) : GetLista();
    // Rows count from the top of the grid and entries from 0: with one fixed row, grid row 3 reads
    // entry 2.
    if (l) p_Obiekt = l->GetObiekty(p_Row - FixedRows());
    return p_Obiekt != nullptr;
}

bool ListGridModel::DefGetObiekt(int p_Row, TObiektBazowy*& p_Obiekt, const TKlasaPola* p_Klasa) const
{
    if (!DefGetObiekt(p_Row, p_Obiekt)) return false;
    if (p_Obiekt->ClassType()->InheritsFrom(p_Klasa)) return true;
    // Cleared so that a false result always comes with a null object, also when the row exists but
    // is of another class.
    p_Obiekt = nullptr;
    return false;
}

// Header and sum lines are turned away first, as they have none of the rows' fields. A volatile
// field is looked up by name, and an Exception there counts as "no field". Other fields go by
// number, and only if the class knows the number and the object holds a value for it, so GetPola
// is not asked for an absent one.
TPole* ListGridModel::DefGetPoleObiektu(int p_ColIndex, TObiektBazowy* p_Obiekt)
{
    if (!p_Obiekt || dynamic_cast<TSpecElemDispListy*>(p_Obiekt)) return nullptr;
    if (p_ColIndex < 0 || p_ColIndex >= FColumns.Count()) return nullptr;
    TQVLGColumn* k = FColumns[p_ColIndex];
    switch (k->CheckFieldType(p_Obiekt->ClassType())) {
    case ftVolatile: try { return p_Obiekt->PoleONazwie(k->GetFieldName(), false);
        } catch (const Exception&) {
            return nullptr;
        }
    case ftNormal:
    case ftWideString:
        if (auto* t = dynamic_cast<TObiekt*>(p_Obiekt);
            t && t->ClassType()->TypPolaNr(k->GetFieldID()) && t->MaWartoscNr(k->GetFieldID()))
            return t->GetPola(k->GetFieldID());
        return nullptr;
    default: return nullptr;
    }
}

TPole* ListGridModel::DefGetPole(int p_ColIndex, int p_Row)
{
    TObiektBazowy* o = nullptr;
    DefGetObiekt(p_Row, o);
    return DefGetPoleObiektu(p_ColIndex, o);
}

// Without grouping the number is the line's position: with one fixed row, grid row 3 shows 3. In a
// grouped view header and sum lines take up places too, so the stored number of the line is used,
// with the position as fallback when the stored list is too short.
int ListGridModel::NumerWiersza(int p_Row) const
{
    const int i = p_Row - FixedRows();
    if (Grupuje() && FIndeksListy && FDaneGrupow->JestPoleNr(10, &TPoleIntList::Klasa, false)) {
        TPoleIntList* num = FDaneGrupow->GetNumWierszy();
        if (i >= 0 && i < num->GetRozmiar()) return num->GetWartosci(i);
    }
    return i + 1;
}

QString ListGridModel::DefGetText(int p_ColIndex, int p_Row) { return TekstKomorki(p_ColIndex, p_Row, false); }

QString ListGridModel::DefGetTextWide(int p_ColIndex, int p_Row) { return TekstKomorki(p_ColIndex, p_Row, true); }

QString ListGridModel::TekstKomorki(int p_ColIndex, int p_Row, bool p_Szeroki)
{
    if (p_ColIndex < 0 || p_ColIndex >= FColumns.Count()) return {};
    TQVLGColumn* k = FColumns[p_ColIndex];
    if (p_Row >= FixedRows()) {
        TObiektBazowy* o = nullptr;
        DefGetObiekt(p_Row, o);
        // A header or sum line has no fields of the rows (and must not
        // teach the column a field kind); only its number is shown.
        if (dynamic_cast<TSpecElemDispListy*>(o))
            return k->GetFieldName() == u"*" ? k->GetTextForLp(NumerWiersza(p_Row)) : QString();
        return p_Szeroki ? k->GetTextForObjWide(o, NumerWiersza(p_Row)) : k->GetTextForObj(o, NumerWiersza(p_Row));
    }
    // Of the fixed rows only the topmost carries the column title; further ones stay blank.
    return p_Row == 0 ? k->GetDisplayName() : QString();
}

QString ListGridModel::GetCellText(int p_ColIndex, int p_Row)
{
    return OnGetText ? OnGetText(Sender(), p_ColIndex, p_Row) : DefGetText(p_ColIndex, p_Row);
}

// Four pixels are added to the text's width before comparing. In a room of 100 a text of 96 gets a
// hint (96 + 4 = 100) and one of 95 does not. The column range is tested first because
// MiejsceNaTekst indexes FColumns unchecked. If the text fits, a hint the caller passed in is left
// alone and decides the result.
bool ListGridModel::DefGetHint(QString& p_HintStr, TObiektBazowy*, int p_ColIndex, int p_Row, const TFont& p_Font)
{
    const QString t = Trim(GetCellText(p_ColIndex, p_Row));
    if (!t.isEmpty() && p_ColIndex >= 0 && p_ColIndex < FColumns.Count() &&
        TextMeasurer().TextWidth(p_Font, t) + 4 >= MiejsceNaTekst(p_ColIndex, p_Row)) {
        p_HintStr = t;
        return true;
    }
    return !p_HintStr.isEmpty();
}

int ListGridModel::PoziomGrupy(const TGrupaWierszy* p_Grupa)
{
    // A missing group or section counts as level 0, the same as the outermost level.
    return p_Grupa && p_Grupa->Sekcja() ? p_Grupa->Sekcja()->GetNrSekcji() : 0;
}

int ListGridModel::WciecieWiersza(int p_Row) const
{
    if (!Grupuje() || !FIndeksListy) return 0;
    const int i = p_Row - FixedRows();
    if (i < 0 || i >= FIndeksListy->GetIleObiektow() || dynamic_cast<TSpecElemDispListy*>(FIndeksListy->GetObiekty(i)))
        return 0;
    // The nearest header above decides. Under a header of level 1 the row starts at 15 * (1 + 1) =
    // 30. Each call walks up to that header, so its cost grows with the size of the group.
    for (int j = i - 1; j >= 0; --j)
        if (auto* g = dynamic_cast<TGrupaWierszy*>(FIndeksListy->GetObiekty(j))) return Wciecie * (PoziomGrupy(g) + 1);
    return 0;
}

// A column spanning 20 to 100 in a row indented by 30 has 100 - 30 = 70 pixels left; one lying
// wholly under the indentation gets 0, not a negative width. A column without a place in the
// display falls back to its own width. For the first displayed column the geometry is asked for
// the end of position -1.
int ListGridModel::MiejsceNaTekst(int p_ColIndex, int p_Row) const
{
    const int poz = FindCol(p_ColIndex);
    if (poz < 0) return FColumns[p_ColIndex]->GetWidth();
    const int koniec = FGeometry.GetColEnds(poz);
    return std::max(0, koniec - std::max(FGeometry.GetColEnds(poz - 1), WciecieWiersza(p_Row)));
}

// ---- colours

bool ListGridModel::CzyPusto() const
{
    TListaBazowa* l = GetLista();
    return !l || l->ListaPusta();
}

void ListGridModel::SetWymagalnosc(TOpcjaWymagalnosci p_Wartosc)
{
    FWymagalnosc = p_Wartosc;
    if (!Loading) OdswiezKolorWymagalnosci();
}

void ListGridModel::OdswiezKolorWymagalnosci()
{
    // What loading set is applied at its end.
    if (Loading) return;
    // Starting from FDefColor means that switching the marking off, or filling a required list,
    // brings back the ordinary colour without a separate step.
    TColor c = FDefColor;
    if (::CzyPokazywacWymagalnosc()) {
        switch (FWymagalnosc) {
        case wWymagane: c = CzyPusto() ? clLGWymagane : FDefColor; break;
        case wZabronione: c = cl3DLight; break;
        case wBrak: break;
        }
    }
    // No change means no repaint, which matters because this runs on every SetLista.
    if (c == GetColor()) return;
    SetColor(c);
    Repaint();
}

void ListGridModel::SetColor(TColor p_Color)
{
    FColor = p_Color;
    KolorZmieniony();
}

// The test keeps a marking colour from being taken for the ordinary one. When an empty required
// grid on white turns clLGWymagane, FDefColor stays white, and white returns once the list has
// rows. Any other colour set under wWymagane or wZabronione is not remembered either.
void ListGridModel::KolorZmieniony()
{
    if (FWymagalnosc != wWymagane && FWymagalnosc != wZabronione) FDefColor = GetColor();
}

// The first matching case wins: fixed cells keep the pixel grid's colours, the line of an empty
// view gets the plain ones, then come selected rows, then the current cell or row, and last the
// odd and even stripes.
CellColors ListGridModel::DefCellColors(int p_Col, int p_Row, TCellState p_State, CellColors p_Base) const
{
    CellColors c = p_Base;
    if (p_State == csFixed) return c;
    TObiektBazowy* o = nullptr;
    // The empty line of an empty view holds nothing to be current: it
    // shows the grid's colour (a required grid's too).
    if (p_Row >= FixedRows() && !DefGetObiekt(p_Row, o)) return BaseCellColors(csNormal);
    if (p_Col >= FGeometry.GetFixedCols() && DefGetObiekt(p_Row, o) && JestZaznaczony(o)) {
        // With the focus on the grid, a csFocused cell of a selected row keeps the brush from
        // p_Base and only its font turns yellow; the other two states change both.
        if (HasFocus) {
            if (p_State == csSelected)
                c.Brush = clLGSelFocused;
            else if (p_State == csNormal)
                c.Brush = clGreen;
            c.Font = clYellow;
        } else {
            c.Brush = p_State == csSelected ? clBtnShadow : (p_State == csFocused ? clBtnFace : clGreen);
            c.Font = p_State == csFocused ? clOlive : clYellow;
        }
        return c;
    }
    if (p_State == csSelected || p_State == csFocused || !(LGOptions & lgOddEvenColors)) return c;
    // Ungrouped, the parity is that of the grid row. In a grouped view the loop counts the line
    // itself and those above it up to the header, so the first line under a header has n = 1 and
    // is odd, while the header itself has 0 and is even.
    int n = p_Row;
    if (Grupuje() && FIndeksListy) {
        // Counting restarts under every group header.
        n = 0;
        for (int32_t i = p_Row - FixedRows(); i >= 0; --i) {
            TObiektBazowy* e = FIndeksListy->GetObiekty(i);
            if (!e || dynamic_cast<TGrupaWierszy*>(e)) break;
            ++n;
        }
    }
    c.Brush = n % 2 == 1 ? clLGOdd : clLGEven;
    return c;
}

// Only red, green and blue are swapped, and only while the grid has the focus. Red differs by
// place: fuchsia in the current cell or row, purple in the rest of the selection.
TColor ListGridModel::UseTextColor(TColor p_Color, TCellState p_State, const TObiektBazowy* p_Obj) const
{
    const bool komorka = p_State == csSelected || p_State == csFocused;
    const bool wiersz = JestZaznaczony(p_Obj);
    if (!HasFocus || !(komorka || wiersz)) return p_Color;
    switch (p_Color) {
    case clRed: return komorka ? clFuchsia : clPurple;
    case clGreen: return clLime;
    case clBlue: return clAqua;
    default: return p_Color;
    }
}

// ---- headers and texts

QString ListGridModel::DajTytulKol(const TQVLGColumn* p_Col, int p_Szer, const TFont& p_Font) const
{
    const QString n = p_Col->GetColName();
    if (!n.contains(u'|')) return n;
    const QStringList alternatywy = n.split(u'|');
    // The first alternative that fits wins, not the longest, so a name should list them from long
    // to short: "Quantity|Qty|Q" gives "Qty" when "Quantity" is too wide. If none fits, the last
    // is returned although it overflows.
    for (const QString& a : alternatywy)
        if (TextMeasurer().TextWidth(p_Font, a) <= p_Szer) return a;
    return alternatywy.last();
}

// Pieces come in drawing order: for each grouping column a "; " after the first, the title and the
// bold value, then the group's own description in brackets, then the handler's text. Two columns
// might read "Town : Rome; Year : (brak)  (12)".
std::vector<GroupDescrPiece> ListGridModel::OpisGrupy(int p_Row, TGrupaWierszy* p_Grupa)
{
    std::vector<GroupDescrPiece> w;
    if (!p_Grupa) return w;
    TObiektBazowy* rep = p_Grupa->DajObiektGrupy();
    if (TSekcjaGrupow* s = p_Grupa->Sekcja()) {
        TListaRefKolGrupuj* kol = s->GetKolGrupuj();
        for (int32_t i = 0; i < kol->GetIleObiektow(); ++i) {
            TQVLGColumn* k = kol->Element(i)->KolGrida;
            if (!k) continue;
            if (!w.empty()) w.push_back({QStringLiteral("; ")});
            w.push_back({k->GetDisplayName() + QStringLiteral(" : ")});
            const int idx = k->Index();
            QString t;
            if (OnGetText) {
                // The handler sees the representative row at this line; the
                // display list itself is never changed for it.
                struct Kontekst {
                    // Keeps the values from before the call. The destructor puts them back even if
                    // the handler throws, and a nested call restores those of the outer one.
                    ListGridModel* g;
                    int row;
                    TObiektBazowy* obj;
                    ~Kontekst()
                    {
                        g->FTextRow = row;
                        g->FTextObject = obj;
                    }
                } kontekst{this, FTextRow, FTextObject};
                FTextRow = p_Row;
                FTextObject = rep;
                t = OnGetText(Sender(), idx, p_Row);
            } else {
                t = k->GetTextForObj(rep, 0);
            }
            // A text of blanks alone is left untrimmed and so shows as blanks; only a truly empty
            // text becomes "(brak)" below.
            if (!Trim(t).isEmpty()) t = Trim(t);
            GroupDescrPiece v{t, true};
            if (t.isEmpty()) {
                v.Text = QStringLiteral("(brak)");
                if (p_Row == FGeometry.GetRow()) v.Color = clSilver;
            }
            TQVListGridIconList ikony;
            TIconPosition poz = icpLeft;
            // Only the column and the side are stored. The icons fetched here merely show that
            // there are some, and go when the loop step ends.
            if (DefGetIcon(idx, p_Row, rep, ikony, poz) && ikony.Count() > 0) {
                v.IconCol = idx;
                v.IconPos = poz;
            }
            w.push_back(v);
        }
    }
    const QString opis = p_Grupa->OpisTekstowy();
    if (!opis.isEmpty()) w.push_back({QStringLiteral("  (") + opis + u')'});
    if (OnGetGroupDescr) {
        QString d;
        OnGetGroupDescr(Sender(), p_Grupa, d);
        GroupDescrPiece e{d};
        // Marked so that the drawing can hand this piece to OnDrawGroupDescr. It is added even if
        // the handler left the text empty.
        e.Extra = true;
        w.push_back(e);
    }
    return w;
}

TObiektBazowy* ListGridModel::TextRowObject(int p_Row) const { return p_Row == FTextRow ? FTextObject : nullptr; }

// The font turns white only on the dark brushes. A csFocused cell in a grid without focus has the
// clBtnFace brush and so keeps the grid's font colour.
CellColors ListGridModel::BaseCellColors(TCellState p_State) const
{
    CellColors c{GetColor(), GetFontColor()};
    switch (p_State) {
    case csSelected: c.Brush = HasFocus ? clNavy : clBtnShadow; break;
    case csFocused: c.Brush = HasFocus ? clBlue : clBtnFace; break;
    default: break;
    }
    if (p_State == csSelected || (p_State == csFocused && HasFocus)) c.Font = clWhite;
    return c;
}

TRect ListGridModel::HighlightRect() const
{
    if (FGeometry.GetColCount() == 0 || FGeometry.GetRow() >= FGeometry.GetRowCount()) return {};
    // Only the top and bottom of this cell are used. The minimum keeps the index valid when every
    // column is fixed: with 2 of 2 fixed, column 1 is taken.
    const TRect r = FGeometry.CellRect(std::min(FGeometry.GetFixedCols(), FGeometry.GetColCount() - 1),
                                       FGeometry.GetRow());
    // For a row from 20 to 40 in a view 300 wide this gives left -1, top 17, right 301 and bottom
    // 44.
    return {2 - 3, r.Top - 3, FGeometry.GridViewWidth() - 2 + 3, r.Bottom + 1 + 3};
}

void ListGridModel::PodswietlWiersz(TColor p_Color)
{
    if (FHighlight) FGeometry.GridInvalidate(HighlightRect());
    FHighlight = true;
    FHighlightColor = p_Color;
    FGeometry.GridInvalidate(HighlightRect());
    PlayNotification();
    // The time is in milliseconds. The base StartHighlightTimer does nothing, so without an
    // override the frame stays until someone calls EndHighlight.
    StartHighlightTimer(250);
}

void ListGridModel::EndHighlight()
{
    // A late or repeated timer call ends here without another repaint.
    if (!FHighlight) return;
    FHighlight = false;
    FGeometry.GridInvalidate(HighlightRect());
}

// ---- texts

QString TekstDoRysowania(const QString& p_Tresc) { return ZwinBialeZnaki(p_Tresc.left(1023)); }

// Each line break character is replaced one for one, so CR LF gives two blanks and positions in
// the text do not shift. Nothing is trimmed or joined, unlike in TekstDoRysowania.
QString TekstWideDoRysowania(const QString& p_Tresc)
{
    QString t = p_Tresc.left(1024);
    for (QChar& c : t)
        if (c == u'\r' || c == u'\n') c = u' ';
    return t;
}

int SzukanyTekstWKomorce(const QString& p_CellText, const QString& p_SearchedText, bool p_Anywhere)
{
    if (p_SearchedText.isEmpty() || p_CellText.size() < p_SearchedText.size()) return -1;
    // Only the cell text is lowered here, so a search text with capitals would not match. "sza" in
    // "Warszawa" is found at 3, which counts only with p_Anywhere; otherwise the result is -1.
    const qsizetype i = ZamienNaMaleLitery(p_CellText).indexOf(p_SearchedText);
    if (i == 0 || (i > 0 && p_Anywhere)) return static_cast<int>(i);
    return -1;
}

}  // namespace qv
