/*
 * Gives a list grid its columns, the link to its source list, the selection and the comparison of
 * two values. A column resolves its field name to a field kind on first use, and that kind then
 * decides how its text and its comparisons are obtained. Column setters store the value first and
 * tell the grid afterwards, which they skip while the grid is loading or its columns are inside
 * BeginUpdate and EndUpdate. The grid's grouping, aggregate and sorting lists hold plain pointers
 * to columns, so a dying column takes itself out of them. The selection is kept ordered by address
 * for quick lookup and is enumerated in row order by walking the grid's own list.
 */
#include "QVListaGridKolumny.h"

#include "Collation.h"
#include "PolaTekstowe.h"
#include "QVException.h"
#include "QVFunUzytkowe.h"
#include "QVFunUzytkoweTekst.h"
#include "QVListaGridModel.h"
#include "SysUtils.h"
#include "WartosciWgMaski.h"

#include <algorithm>

QV_DEFINICJA_KLASY(TQVLGLinkDoListy, "QVListaGrid");
QV_DEFINICJA_KLASY(TQVLGSelectedRows, "QVListaGrid");

// The setters for grouping, joining and summaries refuse both names; the sort setter refuses only
// "*", so a column with "#" can be sorted.
bool CzyPoleSpecjalne(const QString& p_NazwaPola) { return p_NazwaPola == u"*" || p_NazwaPola == u"#"; }

namespace {

// Null and Empty count alike as no value, so the two compare as equal.
bool BrakWartosci(const Variant& v) { return v.IsNull() || v.IsEmpty(); }

// The order of kinds that do not compare with each other.
int RangaRodzaju(const Variant& v)
{
    if (VarIsStr(v)) return 3;
    // Tested before the numeric check, so a Boolean gets 2 even if VarIsNumeric accepts it as a
    // number.
    if (v.VarType() == varBoolean) return 2;
    if (VarIsNumeric(v)) return 1;
    return 4;
}

}  // namespace

// Callers need to test only for Null: a missing object, an exception raised on the way and a value
// of type varError all end up as it.
Variant qv::WartoscWgSciezki(TObiektBazowy* p_Obj, const QString& p_Sciezka)
{
    if (!p_Obj) return Variant::Null();
    try {
        Variant v = p_Obj->GetVariantowoWgSciezki(p_Sciezka);
        if (v.VarType() == varError) return Variant::Null();
        return v;
    } catch (const Exception&) {
        return Variant::Null();
    }
}

// Tries the cheapest certain answers first: missing values, then two texts, then equality, then
// the platform's comparison. The order of kinds is used only when that comparison throws or says
// no more than "not equal".
int16_t PorownajWarianty(const Variant& A, const Variant& B)
{
    const bool pa = BrakWartosci(A), pb = BrakWartosci(B);
    if (pa && pb) return 0;
    if (pa) return -1;
    if (pb) return 1;
    // Two texts never reach the platform's comparison, so their order follows Polish collation
    // rather than character codes.
    if (VarIsStr(A) && VarIsStr(B)) return static_cast<int16_t>(qv::CompareTextPolish(A.AsString(), B.AsString()));
    if (VarSameValue(A, B)) return 0;
    try {
        switch (VarCompareValue(A, B)) {
        case TVariantRelationship::vrEqual: return 0;
        case TVariantRelationship::vrGreaterThan: return 1;
        case TVariantRelationship::vrLessThan: return -1;
        case TVariantRelationship::vrNotEqual: break;
        }
    } catch (const Exception&) {
        // Kinds that do not compare: fall through to the order of kinds.
    }
    // A text against the number 5 that gets this far has ranks 3 and 1, so the result is 1 and the
    // text sorts after the number.
    const int ra = RangaRodzaju(A), rb = RangaRodzaju(B);
    if (ra != rb) return ra < rb ? -1 : 1;
    return -1;
}

// ---- TQVLGColumn

TQVLGColumn::TQVLGColumn(TQVLGColumnList* p_Collection) : FCollection(p_Collection)
{
    // Written straight to the field, as the column is still being constructed and has no place in
    // the collection yet. Without a grid the width stays at 64.
    if (qv::ListGridModel* g = FCollection ? FCollection->GetOwner() : nullptr) FWidth = g->Geometry().GetDefColWidth();
}

// The grid's lists hold this column by plain pointer, so it must leave each of them before it is
// gone. The collection must still know its grid at this point; when that is null, as in the
// destructor of the list, nothing is done.
TQVLGColumn::~TQVLGColumn()
{
    qv::ListGridModel* g = Grid();
    if (!g) return;
    if (TDaneGrupowania* dg = g->DaneGrupowJesliSa()) {
        int32_t i = 0;
        if (dg->JestKolGrida(this, i)) dg->GetKolumnyGrupuj()->UsunObiekt(i);
    }
    if (TDaneAgregowania* da = g->DaneAgregowJesliSa()) {
        int32_t i = 0;
        da->UsunKolGrida(this, i);
    }
    // Takes out every occurrence of this column and keeps the order of the remaining sort columns.
    auto& s = g->SortedCols();
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
}

qv::ListGridModel* TQVLGColumn::Grid() const { return FCollection ? FCollection->GetOwner() : nullptr; }

int TQVLGColumn::Index() const { return FCollection ? FCollection->IndexOf(this) : -1; }

// The parameter may receive a grid even when the result is false, so callers must go by the
// result. False means that the new value is only stored and the grid is not told.
bool TQVLGColumn::GetGrid(qv::ListGridModel*& p_Grid) const
{
    p_Grid = Grid();
    return p_Grid && !p_Grid->Loading && FCollection->UpdateCount() == 0;
}

// Runs the setters inside an update, so none of them reaches the grid and the columns are rebuilt
// once at the end. Grouping, joining, the summary kind, the hidden flag and the plain fields are
// not copied.
void TQVLGColumn::Assign(const TQVLGColumn& p_Source)
{
    if (FCollection) FCollection->BeginUpdate();
    // Ends the update from a destructor, so the counter is restored even when a setter throws.
    struct Koniec {
        TQVLGColumnList* c;
        ~Koniec()
        {
            if (c) c->EndUpdate();
        }
    } koniec{FCollection};
    SetColName(p_Source.FColName);
    SetFieldName(p_Source.FFieldName);
    SetAlignment(p_Source.FAlignment);
    SetMask(p_Source.FMask);
    SetWidth(p_Source.FWidth);
    SetVisible(p_Source.FVisible);
    // Field number and kind must follow the field name, because SetFieldName resets the kind to
    // ftUnknown.
    FFieldID = p_Source.FFieldID;
    SetFieldType(p_Source.FFieldType);
    SetSortType(p_Source.FSortType);
    SetIsWide(p_Source.FIsWide);
}

void TQVLGColumn::RefreshGridCol(bool p_WholeColumn)
{
    qv::ListGridModel* g = nullptr;
    if (!GetGrid(g) || !g->Showing()) return;
    // Index() is the place in the collection, while the geometry works with displayed positions; a
    // negative result means the column has none and there is nothing to repaint.
    const int pos = g->FindCol(Index());
    if (pos < 0) return;
    if (p_WholeColumn)
        g->Geometry().InvalidateCols(pos, pos);
    else
        g->Geometry().InvalidateCell(pos, 0, false);
}

void TQVLGColumn::UpdateGridWidth()
{
    qv::ListGridModel* g = nullptr;
    if (!GetGrid(g)) return;
    const int pos = g->FindCol(Index());
    if (pos < 0) return;
    // An invisible column stays in the geometry with width 0, while FWidth keeps the real width
    // for when it is shown again.
    g->Geometry().SetColWidths(pos, FVisible ? FWidth : 0);
}

QString TQVLGColumn::GetDisplayName() const
{
    if (!FColName.isEmpty()) return DajTekstPrzedKreska(FColName);
    if (!FFieldName.isEmpty()) return FFieldName;
    return QStringLiteral("TQVLGColumn");
}

QString TQVLGColumn::ColTitle() const
{
    // Only the part before the first bar is the title: "Cena |netto" gives "Cena".
    QString t = FColName;
    const qsizetype k = t.indexOf(u'|');
    if (k >= 0) t.truncate(k);
    return Trim(t);
}

// Resolves the field name against the class of a row and, where allowed, remembers the answer in
// FFieldType. Once a kind is remembered the class is no longer looked at, so the kind has to be
// reset when rows of another class arrive, as SetLista does through ZerujTypyPol.
TQVFieldType TQVLGColumn::CheckFieldType(const TKlasaPola* p_RowClass)
{
    if (FFieldType != ftUnknown) return FFieldType;
    if (FFieldName == u"*") return FFieldType = ftRowNumber;
    if (FFieldName == u"#") return FFieldType = ftObjNumber;
    // This answer is not remembered, so a later row whose class does derive from TObiekt can still
    // be resolved to a field number.
    if (!p_RowClass || !p_RowClass->InheritsFrom(&TObiekt::Klasa)) return ftVolatile;
    const auto* klasa = static_cast<const TKlasaTObiekt*>(p_RowClass);
    const int16_t nr = klasa->NrPolaONazwie(FFieldName);
    TQVFieldType typ;
    if (nr < 0) {
        // A name the class does not know is a count when it ends with an asterisk, and otherwise a
        // path evaluated anew for each row.
        typ = CzyKonczySieNa(FFieldName, QStringLiteral("*")) ? ftCount : ftVolatile;
    } else {
        const TKlasaPola* kp = klasa->TypPolaNr(nr);
        typ = kp && kp->InheritsFrom(&TPoleWideString::Klasa) ? ftWideString : ftNormal;
    }
    // Stored even when the kind is not remembered, since callers use FFieldID right after this
    // call for ftNormal and ftWideString.
    FFieldID = nr;
    qv::ListGridModel* g = Grid();
    // Without a grid, or with lgNoCacheFldID set, FFieldType stays ftUnknown and the name is
    // looked up on every call.
    if (g && !(g->LGOptions & lgNoCacheFldID)) FFieldType = typ;
    return typ;
}

Variant TQVLGColumn::GetCountForObj(TObiektBazowy* p_Obj) const
{
    if (!p_Obj || FFieldName.size() < 2) return Variant::Null();
    // Drops the last two characters to get the name of the list field: "Items.*" becomes "Items".
    // A field that is absent or is no list gives Null.
    TPole* p = p_Obj->PoleONazwie(FFieldName.left(FFieldName.size() - 2), false);
    if (auto* l = dynamic_cast<TListaBazowa*>(p)) return Variant(static_cast<int32_t>(l->GetIleObiektow()));
    return Variant::Null();
}

QString TQVLGColumn::GetTextForLp(int p_Lp) const
{
    // Numbers start at 1, so 0 stands for "not found" and gives an empty text. Without a mask, 7
    // is shown as "7.".
    if (p_Lp < 1) return {};
    if (!FMask.isEmpty()) return FormatFloat(FMask, p_Lp);
    return QString::number(p_Lp) + u'.';
}

TObiektBazowy* TQVLGColumn::ObiektSciezki(TObiektBazowy* p_Obj, int16_t& p_Pole) const
{
    // Set before the call, so the caller has a defined number even when resolving throws.
    p_Pole = -1;
    try {
        return p_Obj->ObiektIPole(FFieldName, p_Pole, false);
    } catch (const Exception&) {
        return nullptr;
    }
}

// Gives the text of a cell with the mask applied, by the kind that CheckFieldType finds for the
// row's class. Failures while a path is resolved or its value formatted become an empty text, so
// one bad row does not stop the painting of the others.
QString TQVLGColumn::GetTextForObj(TObiektBazowy* p_Obj, int p_Lp)
{
    if (!p_Obj) return {};
    switch (CheckFieldType(p_Obj->ClassType())) {
    case ftRowNumber: return GetTextForLp(p_Lp);
    case ftVolatile: {
        int16_t nr = -1;
        TObiektBazowy* o = ObiektSciezki(p_Obj, nr);
        // The path leads to no object, so its value is read instead and formatted here.
        if (!o) {
            const Variant v = qv::WartoscWgSciezki(p_Obj, FFieldName);
            if (v.IsNull()) return {};
            try {
                return FMask.isEmpty() ? VarToStrDef(v, QString()) : VariantWgMaski(v, FMask);
            } catch (const Exception&) {
                return {};
            }
        }
        // With a field number the object found must be a TObiekt to format that field; with -1 the
        // path named the object itself, which formats its own value.
        if (nr >= 0) {
            if (auto* t = dynamic_cast<TObiekt*>(o)) return t->WgMaski(nr, FMask, QString(), nullptr);
            return {};
        }
        return o->WartWgMaski(FMask, nullptr);
    }
    case ftCount: return VarToStrDef(GetCountForObj(p_Obj), QString());
    case ftNormal:
    case ftWideString:
        // A row of another class than the one the field number came from
        // may not have that field.
        if (auto* t = dynamic_cast<TObiekt*>(p_Obj); t && t->ClassType()->TypPolaNr(FFieldID))
            return t->WgMaski(FFieldID, FMask, QString(), nullptr);
        return {};
    case ftObjNumber: {
        qv::ListGridModel* g = Grid();
        TListaBazowa* l = g ? g->GetLista() : nullptr;
        if (!l) return {};
        // The number is the place in the source list, whatever order the rows are shown in. An
        // index of -1 becomes 0, which GetTextForLp turns into an empty text.
        return GetTextForLp(l->ZnajdzObiekt(p_Obj) + 1);
    }
    case ftUnknown: break;
    }
    return {};
}

// Gives the value as plain text without the mask for paths and ordinary fields. Row numbers,
// counts and object numbers come from GetTextForObj.
QString TQVLGColumn::GetTextForObjWide(TObiektBazowy* p_Obj, int p_Lp)
{
    if (!p_Obj) return {};
    switch (CheckFieldType(p_Obj->ClassType())) {
    case ftVolatile: {
        try {
            // A field found directly by name is preferred; the path is evaluated only when there
            // is none.
            if (TPole* p = p_Obj->PoleONazwie(FFieldName, false)) return VarToStrDef(p->GetJakoVariant(), QString());
            return VarToStrDef(qv::WartoscWgSciezki(p_Obj, FFieldName), QString());
        } catch (const Exception&) {
            return {};
        }
    }
    case ftNormal:
    case ftWideString:
        if (auto* t = dynamic_cast<TObiekt*>(p_Obj); t && t->ClassType()->TypPolaNr(FFieldID))
            return VarToStrDef(t->GetVariantowo(FFieldID), QString());
        return {};
    default: return GetTextForObj(p_Obj, p_Lp);
    }
}

// Goes from unsorted to ascending to descending and back. Each step goes through SetSortType, so
// the grid's sort list follows and a "*" column stays unsorted.
void TQVLGColumn::CycleSortType()
{
    switch (FSortType) {
    case stNotSorted: SetSortType(stAscending); break;
    case stAscending: SetSortType(stDescending); break;
    case stDescending: SetSortType(stNotSorted); break;
    }
}

// Compares two rows in ascending sense by the kind of field. The kind is resolved from the class
// of A alone, and a row number column makes all rows equal.
int16_t TQVLGColumn::DefCompareFields(TObiektBazowy* A, TObiektBazowy* B)
{
    qv::ListGridModel* g = Grid();
    switch (CheckFieldType(A ? A->ClassType() : nullptr)) {
    case ftVolatile: return g ? g->PorownajWgSciezki(A, B, FFieldName) : 0;
    case ftCount: return PorownajWarianty(GetCountForObj(A), GetCountForObj(B));
    case ftNormal:
    case ftWideString: return g ? g->PorownajPoleNr(A, B, FFieldID) : 0;
    case ftObjNumber: {
        TListaBazowa* l = g ? g->GetLista() : nullptr;
        if (!l) return 0;
        // Compares places in the source list: places 4 and 2 give 1.
        const int32_t a = l->ZnajdzObiekt(A), b = l->ZnajdzObiekt(B);
        return a < b ? -1 : (a > b ? 1 : 0);
    }
    default: return 0;
    }
}

int16_t TQVLGColumn::CompareObjs(TObiektBazowy* A, TObiektBazowy* B)
{
    qv::ListGridModel* g = Grid();
    int16_t w = g && g->OnCompareFields ? g->OnCompareFields(this, A, B) : DefCompareFields(A, B);
    // The sign is turned here for the grid's own handler too, so a handler must answer in
    // ascending sense.
    if (FSortType == stDescending) w = static_cast<int16_t>(-w);
    return w;
}

bool TQVLGColumn::IsEditable(int p_Row, TObiektBazowy* p_Item)
{
    // A handler, when set, decides alone and the Editable flag is not consulted.
    return OnIsEditable ? OnIsEditable(this, p_Row, p_Item) : Editable;
}

// ---- setters

void TQVLGColumn::SetColName(const QString& v)
{
    if (v == FColName) return;
    FColName = v;
    RefreshGridCol(false);
}

void TQVLGColumn::SetFieldName(const QString& v)
{
    if (v == FFieldName) return;
    FFieldName = v;
    // A row number column cannot be sorted. The sorting is undone by hand because the new name is
    // already stored, and SetSortType would refuse it.
    if (v == u"*" && FSortType != stNotSorted) {
        FSortType = stNotSorted;
        if (qv::ListGridModel* g = Grid()) {
            auto& s = g->SortedCols();
            s.erase(std::remove(s.begin(), s.end(), this), s.end());
        }
    }
    // The remembered kind belongs to the old name; clearing it makes CheckFieldType resolve the
    // new one.
    FFieldType = ftUnknown;
    RefreshGridCol(true);
}

void TQVLGColumn::SetFieldType(TQVFieldType v)
{
    if (v == FFieldType) return;
    FFieldType = v;
    RefreshGridCol(true);
}

void TQVLGColumn::SetMask(const QString& v)
{
    if (v == FMask) return;
    FMask = v;
    RefreshGridCol(true);
}

void TQVLGColumn::SetAlignment(TAlignment v)
{
    if (v == FAlignment) return;
    FAlignment = v;
    RefreshGridCol(true);
}

void TQVLGColumn::SetWidth(int v)
{
    if (v == FWidth) return;
    FWidth = v;
    UpdateGridWidth();
}

void TQVLGColumn::SetVisible(bool v)
{
    if (v == FVisible) return;
    FVisible = v;
    // The displayed width changes before the grid is told that the column went on or off.
    UpdateGridWidth();
    qv::ListGridModel* g = nullptr;
    if (GetGrid(g)) g->ColumnOnOff(Index());
}

void TQVLGColumn::SetSortType(TQVLGSortType v)
{
    if (v == FSortType || FFieldName == u"*") return;
    FSortType = v;
    qv::ListGridModel* g = nullptr;
    if (!GetGrid(g)) return;
    auto& s = g->SortedCols();
    const auto it = std::find(s.begin(), s.end(), this);
    if (v == stNotSorted) {
        if (it != s.end()) s.erase(it);
    } else if (it == s.end()) {
        // A newly sorted column goes behind those already in the list, while a change between
        // ascending and descending leaves it in its place.
        s.push_back(this);
    }
    g->RefreshSorting();
}

void TQVLGColumn::SetGrouping(bool v)
{
    if (v == FGrouping || CzyPoleSpecjalne(FFieldName)) return;
    FGrouping = v;
    qv::ListGridModel* g = nullptr;
    if (!GetGrid(g)) return;
    if (v)
        g->AddGroupingCol(this);
    else
        g->DeleteGroupingCol(this);
}

void TQVLGColumn::SetJoinToPrev(bool v)
{
    if (v == FJoinToPrev || CzyPoleSpecjalne(FFieldName)) return;
    FJoinToPrev = v;
    qv::ListGridModel* g = nullptr;
    if (GetGrid(g)) g->RefreshGrouping();
}

void TQVLGColumn::SetIsWide(bool v)
{
    FIsWide = v;
    RefreshGridCol(true);
}

void TQVLGColumn::SetSummaryType(TQVLGSummaryType v)
{
    if (v == FSummaryType || CzyPoleSpecjalne(FFieldName)) return;
    FSummaryType = v;
    qv::ListGridModel* g = nullptr;
    if (!GetGrid(g)) return;
    // An invisible column is not aggregated, though its summary kind stays stored.
    if (v == suNone || !FVisible) {
        g->DeleteAggregCol(this);
    } else if (g->AddAggregCol(this)) {
        g->RefreshAggregates();
        g->FitColumnWithSums(this);
    }
}

void TQVLGColumn::SetHidden(bool v)
{
    if (v == FHidden) return;
    // A column that must stay is refused before anything changes, so it is
    // never left hidden and visible at once.
    if (v && FVisible && NonRemovable) ZglosWyjatek(QStringLiteral("błędne wywołanie"));
    FHidden = v;
    // Hiding also makes the column invisible, but clearing the flag later does not make it visible
    // again.
    if (v && FVisible) SetVisible(false);
}

// ---- TQVLGColumnList

TQVLGColumnList::TQVLGColumnList(qv::ListGridModel* p_Grid) : FGrid(p_Grid) {}

TQVLGColumnList::~TQVLGColumnList()
{
    // The grid is going: columns need not leave its lists one by one.
    FGrid = nullptr;
    // With no grid to be found, each column's destructor returns at once.
    FItems.clear();
}

TQVLGColumn* TQVLGColumnList::GetColumn(int p_Index) const
{
    if (p_Index < 0 || p_Index >= Count()) ZglosWyjatek(QStringLiteral("List index out of bounds (%1)").arg(p_Index));
    return FItems[static_cast<std::size_t>(p_Index)].get();
}

// The list owns the column. The returned pointer stays valid while the list grows, because the
// vector holds pointers and not the columns themselves.
TQVLGColumn* TQVLGColumnList::Add()
{
    FItems.push_back(std::make_unique<TQVLGColumn>(this));
    if (FGrid && !FGrid->Loading && FUpdateCount == 0) FGrid->RebuildColEnds();
    return FItems.back().get();
}

void TQVLGColumnList::Delete(int p_Index)
{
    // Called for its range check only; the result is not needed.
    GetColumn(p_Index);
    // The column leaves the grid's lists while it is still in the collection.
    std::unique_ptr<TQVLGColumn> c = std::move(FItems[static_cast<std::size_t>(p_Index)]);
    // The destructor runs here, while the slot is empty but still counted, so the indexes of the
    // other columns do not shift until the erase below.
    c.reset();
    FItems.erase(FItems.begin() + p_Index);
    Update(nullptr);
}

void TQVLGColumnList::Clear()
{
    // Columns go one by one from the end while the grid is still known, so each leaves the grid's
    // lists; the column ends are rebuilt once afterwards.
    BeginUpdate();
    while (!FItems.empty()) {
        FItems.back().reset();
        FItems.pop_back();
    }
    EndUpdate();
}

int TQVLGColumnList::IndexOf(const TQVLGColumn* p_Column) const
{
    for (std::size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].get() == p_Column) return static_cast<int>(i);
    return -1;
}

// The target is the index the column has after the move. Moving 0 to 2 in A B C D first leaves B C
// D and then gives B C A D.
void TQVLGColumnList::Move(int p_From, int p_To)
{
    GetColumn(p_From);
    GetColumn(p_To);
    auto c = std::move(FItems[static_cast<std::size_t>(p_From)]);
    FItems.erase(FItems.begin() + p_From);
    FItems.insert(FItems.begin() + p_To, std::move(c));
    Update(nullptr);
}

void TQVLGColumnList::BeginUpdate() { ++FUpdateCount; }

void TQVLGColumnList::EndUpdate()
{
    // Updates nest and only the outermost end gives notice. A call without a matching BeginUpdate
    // does nothing.
    if (FUpdateCount > 0 && --FUpdateCount == 0) Update(nullptr);
}

// Letter case is ignored and the search runs from the end, so of several columns with the same
// field the last is found. The output index is left untouched when there is none.
bool TQVLGColumnList::JestKolONazPola(const QString& p_NazPola, int16_t& p_Gdzie) const
{
    for (int i = Count() - 1; i >= 0; --i)
        if (FItems[static_cast<std::size_t>(i)]->GetFieldName().compare(p_NazPola, Qt::CaseInsensitive) == 0) {
            p_Gdzie = static_cast<int16_t>(i);
            return true;
        }
    return false;
}

bool TQVLGColumnList::DajKolONazPola(const QString& p_NazPola, TQVLGColumn*& p_Kolumna) const
{
    int16_t i = -1;
    p_Kolumna = JestKolONazPola(p_NazPola, i) ? GetColumn(i) : nullptr;
    return p_Kolumna != nullptr;
}

TQVLGColumn* TQVLGColumnList::DajKolONazPola(const QString& p_NazPola) const
{
    TQVLGColumn* k = nullptr;
    DajKolONazPola(p_NazPola, k);
    return k;
}

void TQVLGColumnList::Update(TQVLGColumn* p_Item)
{
    if (!FGrid || FGrid->Loading || FUpdateCount > 0) return;
    if (p_Item)
        p_Item->RefreshGridCol(true);
    else
        FGrid->RebuildColEnds();
}

void TQVLGColumnList::ZerujTypyPol()
{
    // Kinds set by hand are reset as well, not only those CheckFieldType has remembered.
    for (auto& c : FItems) c->SetFieldType(ftUnknown);
}

// ---- TQVLGLinkDoListy

qv::Wlasny<TQVLGLinkDoListy> TQVLGLinkDoListy::CreateLink(qv::ListGridModel* p_Grid)
{
    auto l = qv::Utworz<TQVLGLinkDoListy>();
    l->FGrid = p_Grid;
    return l;
}

// The cast relies on the link holding nothing but a list, which the parameter type of SetLista
// ensures.
TListaBazowa* TQVLGLinkDoListy::GetLista() const { return static_cast<TListaBazowa*>(GetWartosc()); }

void TQVLGLinkDoListy::SetLista(TListaBazowa* p_Lista)
{
    if (p_Lista == GetLista()) return;
    // The selected rows belong to the old list, so the selection is emptied before the link
    // changes.
    if (FGrid) FGrid->SelectedRows().ZerujDane();
    UstawWartosc(p_Lista);
    if (!FGrid) return;
    // The new rows may be of another class, for which the remembered field numbers need not hold.
    FGrid->Columns().ZerujTypyPol();
    TDaneGrupowania* dg = FGrid->DaneGrupowJesliSa();
    if (FGrid->Footer || (dg && dg->IleKolumnGrupuj() > 0 && FGrid->GroupFooters)) FGrid->SetDefaultSummaries();
    // Comes last, so that the view is rebuilt with the new list, field kinds and summaries in
    // place.
    FGrid->RefreshView(false);
}

void TQVLGLinkDoListy::ZerujRefDo(TObiektBazowy* Obiekt)
{
    inherited::ZerujRefDo(Obiekt);
    // A grid being destroyed must not be asked to refresh anything.
    if (!FGrid || FGrid->Destroying) return;
    FGrid->SelectedRows().ZerujDane();
    if (FGrid->FormActive()) FGrid->RefreshView(false);
}

// ---- TQVLGSelectedRows and its natural order

qv::Wlasny<TQVLGSelectedRows> TQVLGSelectedRows::CreateFor(qv::ListGridModel* p_Grid)
{
    auto l = qv::Utworz<TQVLGSelectedRows>();
    l->FGrid = p_Grid;
    return l;
}

// The requested position is ignored: the search yields the place that keeps the order, or the
// place of the object if it is already selected, which is then returned. The grid is not told
// here; OdswiezPoZmianie does that.
TObiektBazowy* TQVLGSelectedRows::DodajObiekt(TObiektBazowy* NowyObiekt, int32_t)
{
    int32_t gdzie = 0;
    if (WyszukajTenObiekt(NowyObiekt, gdzie)) return GetObiekty(gdzie);
    return InheritedDodajObiekt(NowyObiekt, gdzie);
}

// True only when the object was really added; null and an object already selected give false.
bool TQVLGSelectedRows::DolaczObiektGdyBrak(TObiektBazowy* NowyObiekt)
{
    if (!NowyObiekt) return false;
    int32_t gdzie = 0;
    if (WyszukajTenObiekt(NowyObiekt, gdzie)) return false;
    InheritedDodajObiekt(NowyObiekt, gdzie);
    return true;
}

// The second argument is ignored, so a row leaving the selection is not freed. The result is null
// when the object was not selected.
TObiektBazowy* TQVLGSelectedRows::UsunTenObiekt(TObiektBazowy* p_Obiekt, bool)
{
    int32_t gdzie = 0;
    if (!p_Obiekt || !WyszukajTenObiekt(p_Obiekt, gdzie)) return nullptr;
    UsunObiekt(gdzie, false);
    return p_Obiekt;
}

// Inserts without searching. The position must come from WyszukajTenObiekt, or the order its
// searches depend on is broken.
TObiektBazowy* TQVLGSelectedRows::InheritedDodajObiekt(TObiektBazowy* p_Obiekt, int32_t p_Gdzie)
{
    return inherited::DodajObiekt(p_Obiekt, p_Gdzie);
}

bool TQVLGSelectedRows::BrakObiektu(const TObiektBazowy* p_Obiekt) const { return !WyszukajTenObiekt(p_Obiekt); }

void TQVLGSelectedRows::ZerujDane()
{
    // Read before emptying, so clearing an empty selection causes no repaint and no notice.
    const bool byly = !ListaPusta();
    inherited::ZerujDane();
    if (byly) OdswiezPoZmianie();
}

void TQVLGSelectedRows::OdswiezPoZmianie()
{
    if (!FGrid || FGrid->Destroying) return;
    // The groups keep their own counts of selected rows, which must be brought up to date before
    // the repaint.
    if (FGrid->Grupuje()) FGrid->DaneGrupow().OdswiezIleWybranych(this);
    FGrid->Repaint();
    FGrid->SelectionChanged();
}

void TQVLGSelectedRows::ZerujRefDo(TObiektBazowy* Obiekt)
{
    inherited::ZerujRefDo(Obiekt);
    if (FGrid && !FGrid->Destroying) FGrid->SelectionChanged();
}

void TQVLGSelectedRows::KopiujDane(const TPole* p_Pole, TKopierDanych*)
{
    const auto* zrodlo = dynamic_cast<const TListaBazowa*>(p_Pole);
    if (!zrodlo) BledneWywolanie(QStringLiteral("KopiujDane"));
    // The inherited version is called to avoid a notice for the emptied state; the only notice
    // follows the copying.
    inherited::ZerujDane();
    SetPojemnoscListy(std::max(GetPojemnoscListy(), zrodlo->GetIleObiektow()));
    // Adding one by one skips nulls and duplicates and puts the objects in this list's own order,
    // whatever the order of the source.
    for (TObiektBazowy* o : *zrodlo) DolaczObiektGdyBrak(o);
    OdswiezPoZmianie();
}

TQVLGNaturalOrder& TQVLGSelectedRows::NaturalOrder()
{
    // Created on first use and owned by the selection, so the reference is good only until
    // BeforeDestruction.
    if (!FNaturalOrder) FNaturalOrder = std::make_unique<TQVLGNaturalOrder>(this);
    return *FNaturalOrder;
}

TObiektBazowy* TQVLGSelectedRows::FirstSelected()
{
    if (ListaPusta()) return nullptr;
    // First in the order of the grid's rows, not the first entry of the list, which is ordered by
    // address.
    TEnumNaturalOrder e(this);
    return e.MoveNext() ? e.Current() : nullptr;
}

void TQVLGSelectedRows::BeforeDestruction()
{
    FNaturalOrder.reset();
    // Cleared before the inherited call, so nothing that runs later in the destruction can reach
    // the grid.
    FGrid = nullptr;
    inherited::BeforeDestruction();
}

qv::IteratorListy<TEnumNaturalOrder, TObiektBazowy*> TQVLGNaturalOrder::begin() const
{
    // The iterator is made from a list; the enumerator needs the selection.
    return qv::IteratorListy<TEnumNaturalOrder, TObiektBazowy*>(FSelRows);
}

// The cast is unchecked: the list passed in must be a TQVLGSelectedRows.
TEnumNaturalOrder::TEnumNaturalOrder(const TListaBazowa* p_SelRows)
    : FSelRows(static_cast<TQVLGSelectedRows*>(const_cast<TListaBazowa*>(p_SelRows)))
{
}

// Walks the grid's rows and stops at each one that is selected. The order is the index list when
// the grid has both it and a source list, otherwise the source list itself.
bool TEnumNaturalOrder::MoveNext()
{
    qv::ListGridModel* g = FSelRows->Grid();
    TListaBazowa* kolejnosc = nullptr;
    if (g) {
        if (g->GetIndeksListy() && g->GetLista())
            kolejnosc = g->GetIndeksListy();
        else
            kolejnosc = g->GetLista();
    }
    if (!kolejnosc) return false;
    // Steps on only if the current row is still in its place. If the loop body removed row 3 from
    // the order, the next row has slid into place 3 and must not be skipped.
    if (FKtory < 0 || kolejnosc->GetObiekty(FKtory) == FCurrent) ++FKtory;
    for (; FKtory < kolejnosc->GetIleObiektow(); ++FKtory) {
        FCurrent = kolejnosc->GetObiekty(FKtory);
        if (FCurrent && FSelRows->Zawiera(FCurrent)) return true;
    }
    FCurrent = nullptr;
    return false;
}

// ---- TQVListGridIconList

void TQVListGridIconList::RemoveNullIcons(const QImage* p_ReplaceIcon)
{
    // Tells whether an icon to keep has been met further right. Going from the end, A, null, B,
    // null with replacement R becomes A, R, B, and without a replacement A, B.
    bool spotkano = false;
    for (int i = Count() - 1; i >= 0; --i) {
        const QImage* e = FItems[static_cast<std::size_t>(i)];
        // An entry that already is the replacement counts as empty, except at index 0, where it
        // stays even if no other icon follows.
        if (e && (e != p_ReplaceIcon || i == 0)) {
            spotkano = true;
        } else if (spotkano && p_ReplaceIcon) {
            FItems[static_cast<std::size_t>(i)] = p_ReplaceIcon;
        } else {
            FItems.erase(FItems.begin() + i);
        }
    }
}
