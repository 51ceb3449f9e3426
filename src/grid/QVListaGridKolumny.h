// The list grid's columns (their fields, texts and comparisons), the column
// list, the link to the source list, the selected rows with their
// enumeration in display order, the icon list and the comparison of two
// values used for sorting. Display-free: the columns reach their grid
// through qv::ListGridModel (QVListaGridModel.h).
#pragma once

#include "Graphics.h"
#include "Listy.h"
#include "PolaObiektowe.h"

#include <functional>
#include <memory>
#include <vector>

namespace qv {
class ListGridModel;
class ListGridBehaviour;
class ListGridMouse;
}  // namespace qv
class TQVLGColumn;
class TQVLGColumnList;
class TQVLGSelectedRows;

enum TQVLGSortType : uint8_t { stNotSorted, stAscending, stDescending };
enum TQVFieldType : uint8_t { ftUnknown, ftRowNumber, ftVolatile, ftCount, ftNormal, ftWideString, ftObjNumber };
enum TQVLGSummaryType : uint8_t {
    suNone,
    suSum,
    suMin,
    suMax,
    suAvg,
    suNotNull,
    suNull,
    suVariety,
    suMostFreq,
    suLeastFreq,
    suMedian
};
// A set of summary kinds: bit n for kind n.
using TQVLGSummaryTypes = uint16_t;
constexpr TQVLGSummaryTypes SummaryBit(TQVLGSummaryType t) { return static_cast<TQVLGSummaryTypes>(1u << t); }

using TIsEditableEvent = std::function<bool(TQVLGColumn* p_Column, int p_Row, TObiektBazowy* p_Item)>;
using TCheckBoxClickEvent = std::function<void(TQVLGColumn* p_Column, int p_Row, TObiektBazowy* p_Item)>;

// "*" (row number) and "#" (object number) are no field names.
bool CzyPoleSpecjalne(const QString& p_NazwaPola);

namespace qv {
// The value a path names on an object; Null for none, for a path that does
// not resolve and for an error value.
Variant WartoscWgSciezki(TObiektBazowy* p_Obj, const QString& p_Sciezka);
}  // namespace qv

// Null before everything, texts by Polish collation with letter case
// ignored, other values by the platform's order. Values of kinds that do not
// compare (a text that is no number against a number) order by kind: numbers
// and dates, then Booleans, then texts, so that sorting stays a total order.
int16_t PorownajWarianty(const Variant& A, const Variant& B);

class TQVLGColumn {
    // The layout texts set sort and summary kinds without their setters.
    friend class qv::ListGridBehaviour;
    // Drops on the group bar write join flags and sort kinds together, then
    // regroup or re-sort once.
    friend class qv::ListGridMouse;

public:
    explicit TQVLGColumn(TQVLGColumnList* p_Collection);
    virtual ~TQVLGColumn();
    TQVLGColumn(const TQVLGColumn&) = delete;
    TQVLGColumn& operator=(const TQVLGColumn&) = delete;

    void Assign(const TQVLGColumn& p_Source);
    TQVLGColumnList* Collection() const { return FCollection; }
    int Index() const;
    // The grid that owns the collection, when it is neither loading nor
    // inside an update of its columns.
    bool GetGrid(qv::ListGridModel*& p_Grid) const;
    qv::ListGridModel* Grid() const;

    void RefreshGridCol(bool p_WholeColumn);
    void UpdateGridWidth();
    QString GetDisplayName() const;
    QString ColTitle() const;

    TQVFieldType CheckFieldType(const TKlasaPola* p_RowClass);
    Variant GetCountForObj(TObiektBazowy* p_Obj) const;
    QString GetTextForLp(int p_Lp) const;
    QString GetTextForObj(TObiektBazowy* p_Obj, int p_Lp);
    QString GetTextForObjWide(TObiektBazowy* p_Obj, int p_Lp);
    void CycleSortType();
    int16_t DefCompareFields(TObiektBazowy* A, TObiektBazowy* B);
    int16_t CompareObjs(TObiektBazowy* A, TObiektBazowy* B);
    bool IsEditable(int p_Row, TObiektBazowy* p_Item);

    // ---- properties
    QString GetColName() const { return FColName; }
    void SetColName(const QString& v);
    QString GetFieldName() const { return FFieldName; }
    void SetFieldName(const QString& v);
    QString GetMask() const { return FMask; }
    void SetMask(const QString& v);
    int GetWidth() const { return FWidth; }
    void SetWidth(int v);
    TAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TAlignment v);
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool v);
    TQVLGSortType GetSortType() const { return FSortType; }
    void SetSortType(TQVLGSortType v);
    bool GetGrouping() const { return FGrouping; }
    void SetGrouping(bool v);
    bool GetJoinToPrev() const { return FJoinToPrev; }
    void SetJoinToPrev(bool v);
    bool GetIsWide() const { return FIsWide; }
    void SetIsWide(bool v);
    TQVLGSummaryType GetSummaryType() const { return FSummaryType; }
    void SetSummaryType(TQVLGSummaryType v);
    bool GetHidden() const { return FHidden; }
    void SetHidden(bool v);
    TQVFieldType GetFieldType() const { return FFieldType; }
    void SetFieldType(TQVFieldType v);
    int16_t GetFieldID() const { return FFieldID; }

    // Plain fields.
    QString Hint;
    int Tag = 0;
    bool ShowCheckBox = false;
    bool AllowGrayed = false;
    bool Editable = false;
    bool NonRemovable = false;
    TIsEditableEvent OnIsEditable;
    TCheckBoxClickEvent OnCheckBoxClick;
    // Set by the grid while the column is hidden because it groups.
    bool HiddenByGrouping = false;

protected:
    TQVLGColumnList* FCollection;
    QString FColName;
    QString FFieldName;
    QString FMask;
    int FWidth = 64;
    TAlignment FAlignment = taLeftJustify;
    bool FVisible = true;
    TQVLGSortType FSortType = stNotSorted;
    int16_t FFieldID = -1;
    TQVFieldType FFieldType = ftUnknown;
    bool FIsWide = false;
    bool FGrouping = false;
    bool FJoinToPrev = false;
    TQVLGSummaryType FSummaryType = suNone;
    bool FHidden = false;

private:
    // The object and field a path names (field -1: the object itself).
    TObiektBazowy* ObiektSciezki(TObiektBazowy* p_Obj, int16_t& p_Pole) const;
};

class TQVLGColumnList {
public:
    explicit TQVLGColumnList(qv::ListGridModel* p_Grid);
    ~TQVLGColumnList();
    TQVLGColumnList(const TQVLGColumnList&) = delete;
    TQVLGColumnList& operator=(const TQVLGColumnList&) = delete;

    qv::ListGridModel* GetOwner() const { return FGrid; }
    int Count() const { return static_cast<int>(FItems.size()); }
    TQVLGColumn* GetColumn(int p_Index) const;
    TQVLGColumn* operator[](int p_Index) const { return GetColumn(p_Index); }
    TQVLGColumn* Add();
    void Delete(int p_Index);
    void Clear();
    int IndexOf(const TQVLGColumn* p_Column) const;
    // Moves a column to another index (the collection's own order).
    void Move(int p_From, int p_To);
    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return FUpdateCount; }

    bool JestKolONazPola(const QString& p_NazPola, int16_t& p_Gdzie) const;
    bool DajKolONazPola(const QString& p_NazPola, TQVLGColumn*& p_Kolumna) const;
    TQVLGColumn* DajKolONazPola(const QString& p_NazPola) const;
    // Change notice: one column repaints, none rebuilds the column ends.
    void Update(TQVLGColumn* p_Item);
    void ZerujTypyPol();

    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

private:
    qv::ListGridModel* FGrid;
    std::vector<std::unique_ptr<TQVLGColumn>> FItems;
    int FUpdateCount = 0;
};

// The grid's reference to its source list: the object model clears it when
// the list is freed.
class TQVLGLinkDoListy : public TPoleRefObiektu {
    QV_KLASA(TQVLGLinkDoListy, TPoleRefObiektu)
public:
    static qv::Wlasny<TQVLGLinkDoListy> CreateLink(qv::ListGridModel* p_Grid);
    TListaBazowa* GetLista() const;
    void SetLista(TListaBazowa* p_Lista);
    void ZerujRefDo(TObiektBazowy* Obiekt) override;

private:
    qv::ListGridModel* FGrid = nullptr;
};

class TQVLGNaturalOrder;

// Enumerates the selected rows in the order of the grid's rows.
class TEnumNaturalOrder {
public:
    explicit TEnumNaturalOrder(TQVLGSelectedRows* p_SelRows) : FSelRows(p_SelRows) {}
    // The form a range-for makes (the selection as a list).
    explicit TEnumNaturalOrder(const TListaBazowa* p_SelRows);
    bool MoveNext();
    TObiektBazowy* Current() const { return FCurrent; }

private:
    TQVLGSelectedRows* FSelRows;
    int32_t FKtory = -1;
    TObiektBazowy* FCurrent = nullptr;
};

class TQVLGNaturalOrder {
public:
    explicit TQVLGNaturalOrder(TQVLGSelectedRows* p_SelRows) : FSelRows(p_SelRows) {}
    TEnumNaturalOrder GetEnumerator() const { return TEnumNaturalOrder(FSelRows); }
    qv::IteratorListy<TEnumNaturalOrder, TObiektBazowy*> begin() const;
    std::default_sentinel_t end() const { return {}; }

private:
    TQVLGSelectedRows* FSelRows;
};

// The selected rows, registered in each (a freed row leaves the selection),
// kept ordered by address.
class TQVLGSelectedRows : public TListaRefObiektow {
    QV_KLASA(TQVLGSelectedRows, TListaRefObiektow)
public:
    static qv::Wlasny<TQVLGSelectedRows> CreateFor(qv::ListGridModel* p_Grid);
    qv::ListGridModel* Grid() const { return FGrid; }

    TObiektBazowy* DodajObiekt(TObiektBazowy* NowyObiekt, int32_t Gdzie = KONIEC_LISTY) override;
    bool DolaczObiektGdyBrak(TObiektBazowy* NowyObiekt) override;
    TObiektBazowy* UsunTenObiekt(TObiektBazowy* p_Obiekt, bool p_Zwolnij = false) override;
    TObiektBazowy* InheritedDodajObiekt(TObiektBazowy* p_Obiekt, int32_t p_Gdzie);
    bool BrakObiektu(const TObiektBazowy* p_Obiekt) const override;
    bool Zawiera(const TObiektBazowy* p_Obiekt) const { return WyszukajTenObiekt(p_Obiekt); }
    void ZerujDane() override;
    void OdswiezPoZmianie();
    void ZerujRefDo(TObiektBazowy* Obiekt) override;
    // Empties, then takes every object of the source list (once).
    void KopiujDane(const TPole* p_Pole, TKopierDanych* p_Kopier) override;
    TQVLGNaturalOrder& NaturalOrder();
    TObiektBazowy* FirstSelected();
    void BeforeDestruction() override;

protected:
    qv::ListGridModel* FGrid = nullptr;
    std::unique_ptr<TQVLGNaturalOrder> FNaturalOrder;
};

// The pictures a cell shows as its icons; the list does not own them and a
// missing picture is a null entry.
class TQVListGridIconList {
public:
    void Add(const QImage* p_Icon) { FItems.push_back(p_Icon); }
    int Count() const { return static_cast<int>(FItems.size()); }
    const QImage* operator[](int i) const { return FItems[static_cast<std::size_t>(i)]; }
    // Trailing empty entries go; gaps before the last icon are filled with
    // p_ReplaceIcon (deleted when there is none).
    void RemoveNullIcons(const QImage* p_ReplaceIcon);

private:
    std::vector<const QImage*> FItems;
};
