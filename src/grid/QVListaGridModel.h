// The list grid without a display: what its columns, groups, summaries and
// cells need of the grid, and every decision of the cell drawing (texts,
// colours, titles, hints, the search match). The list grid control derives
// from the pixel grid control and from this class, hands this class its
// geometry (the pixel grid's model) and paints what it is told
// (QVListaGridRysowanie.h).
//
// Rows are held only through the object model's registered references: the
// source link, the display list, the selection and the groups' row lists
// all drop a row that another owner frees.
#pragma once

#include "QVListaGridGrupy.h"
#include "QVPixelGridModel.h"
#include "StaleWalidacji.h"

enum TQVLGOption : uint32_t {
    lgColumnsOnOff = 1u << 0,
    lgAutoConfig = 1u << 1,
    lgSortingOnOff = 1u << 2,
    lgInternalSorting = 1u << 3,
    lgAutoSearch = 1u << 4,
    lgRowSelecting = 1u << 5,
    lgNoLastColAlign = 1u << 6,
    lgNoCacheFldID = 1u << 7,
    lgCharsNeeded = 1u << 8,
    lgStoreSorting = 1u << 9,
    lgFullPathConfig = 1u << 10,
    lgNoLocateAfterSort = 1u << 11,
    lgGroupingOnOff = 1u << 12,
    lgStoreGrouping = 1u << 13,
    lgContinuousNumbering = 1u << 14,
    lgOddEvenColors = 1u << 15,
    lgHideGroupingCols = 1u << 16,
    lgSummaryOnOff = 1u << 17,
    lgDontStoreSummary = 1u << 18,
    lgNoSumaryForSelRows = 1u << 19,
};
using TQVLGOptions = uint32_t;

enum TIconPosition : uint8_t { icpLeft, icpCenter, icpRight };

using TCompareFieldsEvent =
    std::function<int16_t(TQVLGColumn* Sender, TObiektBazowy* p_ObiektA, TObiektBazowy* p_ObiektB)>;
using TCanAggregObjEvent = std::function<bool(TObject* Sender, TObiektBazowy* p_Obj)>;
using TGetTextEvent = std::function<QString(TObject* Sender, int p_ColIndex, int p_Row)>;
using TGetGroupDescrEvent = std::function<void(TObject* Sender, TGrupaWierszy* p_Grupa, QString& p_Descr)>;
using TDrawTextEvent = std::function<void(TObject* Sender, int p_ColIndex, int p_Row, TRect p_Rect, TCellState p_State,
                                          int p_PosX, int p_PosY, const QString& p_Tresc)>;
using TDrawHeaderEvent =
    std::function<void(TObject* Sender, TQVLGColumn* p_Col, TRect p_Rect, bool p_Transparent, const QString& p_Title)>;
using TDrawGroupDescrEvent = std::function<void(TObject* Sender, int p_Row, TRect p_Rect, const QString& p_Descr)>;
using TQVLGColumnGetHint =
    std::function<void(TObject* Sender, QString& p_HintStr, TObiektBazowy* p_Item, int p_ColIndex, int p_Row)>;

// The colours of the list grid's cells.
constexpr TColor clLGOdd = 16777215;        // white
constexpr TColor clLGEven = 15790320;       // light grey (240, 240, 240)
constexpr TColor clLGSelFocused = 4210688;  // dark teal
constexpr TColor clLGWymagane = 12500735;   // light red (255, 190, 190)

namespace qv {

// A brush and font colour of a cell.
struct CellColors {
    TColor Brush = clWindow;
    TColor Font = clWindowText;
    friend bool operator==(const CellColors&, const CellColors&) = default;
};

// One piece of a group header's text: drawn one after the other.
struct GroupDescrPiece {
    QString Text;
    bool Bold = false;
    TColor Color = clWindowText;
    // The column whose icons stand beside the value (none: no icons).
    int IconCol = -1;
    TIconPosition IconPos = icpLeft;
    // The grid's OnGetGroupDescr text (drawn by OnDrawGroupDescr when set).
    bool Extra = false;
};

class ListGridModel {
public:
    explicit ListGridModel(SpecGridModel& p_Geometry);
    virtual ~ListGridModel();
    ListGridModel(const ListGridModel&) = delete;
    ListGridModel& operator=(const ListGridModel&) = delete;

    SpecGridModel& Geometry() const { return FGeometry; }
    TQVLGColumnList& Columns() { return FColumns; }
    const TQVLGColumnList& Columns() const { return FColumns; }

    // ---- source list, display list, selection
    TListaBazowa* GetLista() const;
    void SetLista(TListaBazowa* p_Lista);
    TQVLGLinkDoListy* Link() const { return FLinkDoListy.get(); }
    // The display list (none while the source list is shown as it is).
    TListaRefObiektow* GetIndeksListy() const { return FIndeksListy.get(); }
    TListaRefObiektow& UtworzIndeksListy();
    void UsunIndeksListy();
    TQVLGSelectedRows& SelectedRows();
    // The display list: the index list while a source list is bound, else
    // the source list itself; none without a source list.
    TListaBazowa* DispLista() const;
    // Rows are selected: the display list is there and not empty, and the
    // selection is not empty (a selection left over a list gone counts not).
    bool SaZaznaczone() const;
    bool JestZaznaczony(const TObiektBazowy* p_Obj) const;
    TDaneGrupowania& DaneGrupow();
    TDaneGrupowania* DaneGrupowJesliSa() const { return FDaneGrupow.get(); }
    TDaneAgregowania& DaneAgregow();
    TDaneAgregowania* DaneAgregowJesliSa() const { return FDaneAgregow.get(); }
    bool Grupuje() const;
    std::vector<TQVLGColumn*>& SortedCols() { return FSortedCols; }

    // ---- state
    TQVLGOptions LGOptions = lgInternalSorting | lgContinuousNumbering;
    bool Loading = false;
    bool Destroying = false;
    bool Footer = false;
    bool GroupFooters = false;
    bool AlwaysFooters = false;
    QString SearchBuf;
    bool HasFocus = false;
    bool VisualStyles = false;

    // ---- events
    TCompareFieldsEvent OnCompareFields;
    TCanAggregObjEvent OnCanAggregateObj;
    TGetTextEvent OnGetText;
    TGetTextEvent OnGetTextWide;
    TGetGroupDescrEvent OnGetGroupDescr;
    TQVLGColumnGetHint OnGetHint;
    TDrawTextEvent OnDrawText;
    TDrawTextEvent OnDrawTextWide;
    TDrawHeaderEvent OnDrawHeader;
    TDrawGroupDescrEvent OnDrawGroupDescr;

    // ---- what the rest of the grid does on column changes (the grid
    // control's core, its view refresh, summaries and column layout). The
    // defaults keep this model's own lists in step and do nothing else.
    virtual TObject* Sender() { return nullptr; }
    virtual bool Showing() const { return true; }
    virtual void RebuildColEnds() {}
    virtual void ColumnOnOff(int /*p_ColIndex*/) {}
    virtual void RefreshSorting() {}
    virtual void AddGroupingCol(TQVLGColumn* p_Col);
    virtual void DeleteGroupingCol(TQVLGColumn* p_Col);
    virtual void RefreshGrouping() {}
    // A summarised column added; true when it was there already.
    virtual bool AddAggregCol(TQVLGColumn* p_Col);
    virtual void DeleteAggregCol(TQVLGColumn* p_Col);
    virtual void RefreshAggregates() {}
    virtual void FitColumnWithSums(TQVLGColumn* /*p_Col*/) {}
    virtual void SetDefaultSummaries() {}
    virtual void RefreshView(bool /*p_KeepScroll*/) {}
    virtual void SelectionChanged() {}
    virtual void Repaint() { FGeometry.GridInvalidateAll(); }
    // The grid's form is visible and not being released.
    virtual bool FormActive() const { return true; }
    // Display-list lines dropped by the object model (their row was freed
    // elsewhere), from the last: the row numbers follow and the grid repaints.
    virtual void DisplayEntriesRemoved(const std::vector<int32_t>& p_Miejsca);
    // The icons of a cell (the column layout supplies them): none here.
    virtual bool DefGetIcon(int /*p_ColIndex*/, int /*p_Row*/, TObiektBazowy* /*p_Item*/,
                            TQVListGridIconList& /*p_Icons*/, TIconPosition& /*p_IconPos*/)
    {
        return false;
    }
    // The comparisons of values by path and of fields by number (the view
    // refresh may replace them).
    virtual int16_t PorownajWgSciezki(TObiektBazowy* A, TObiektBazowy* B, const QString& p_Sciezka);
    virtual int16_t PorownajPoleNr(TObiektBazowy* A, TObiektBazowy* B, int16_t p_NrPola);
    // The column's position in the display (-1 when the geometry has none).
    int FindCol(int p_ColIndex) const;

    // ---- cell content
    int FixedRows() const { return FGeometry.GetFixedRows(); }
    bool DefGetObiekt(int p_Row, TObiektBazowy*& p_Obiekt) const;
    bool DefGetObiekt(int p_Row, TObiektBazowy*& p_Obiekt, const TKlasaPola* p_Klasa) const;
    TPole* DefGetPoleObiektu(int p_ColIndex, TObiektBazowy* p_Obiekt);
    TPole* DefGetPole(int p_ColIndex, int p_Row);
    // The row number shown for a data row.
    int NumerWiersza(int p_Row) const;
    QString DefGetText(int p_ColIndex, int p_Row);
    QString DefGetTextWide(int p_ColIndex, int p_Row);
    QString GetCellText(int p_ColIndex, int p_Row);
    // The hint of a cell whose text does not fit the room it has (measured
    // with p_Font).
    bool DefGetHint(QString& p_HintStr, TObiektBazowy* p_Item, int p_ColIndex, int p_Row, const TFont& p_Font);

    // ---- the grouped view's indentation: a level of the group tree is
    // this many pixels; a group header stands at its level's, the data rows
    // of a group one level further in.
    static constexpr int Wciecie = 15;
    static int PoziomGrupy(const TGrupaWierszy* p_Grupa);
    // Where a data row's cells start (unscrolled): 0 without grouping.
    int WciecieWiersza(int p_Row) const;
    // The room a cell's text has on screen: the column's width less what
    // the row's indentation covers of it.
    int MiejsceNaTekst(int p_ColIndex, int p_Row) const;

    // ---- colours and font
    bool CzyPusto() const;
    TOpcjaWymagalnosci GetWymagalnosc() const { return FWymagalnosc; }
    virtual void SetWymagalnosc(TOpcjaWymagalnosci p_Wartosc);
    // Recolours for the required-field marking (not while loading).
    void OdswiezKolorWymagalnosci();
    // The grid's colour (cells and the area under them) and its font (the
    // text colour, the measuring of fits and hints) have one owner: the
    // control overrides these with its own; a grid without a display keeps
    // them here.
    virtual TColor GetColor() const { return FColor; }
    virtual void SetColor(TColor p_Color);
    virtual TFont& Font() { return FFont; }
    const TFont& Font() const { return const_cast<ListGridModel*>(this)->Font(); }
    TColor GetFontColor() const { return Font().GetColor(); }
    // The colour to come back to when no required-field colour holds the cells.
    TColor DefColor() const { return FDefColor; }
    // The colour changed: unless the required-field colour holds the cells,
    // it is the one to come back to.
    void KolorZmieniony();
    // The cell's colours over what the pixel grid chose (p_Base).
    CellColors DefCellColors(int p_Col, int p_Row, TCellState p_State, CellColors p_Base) const;
    // The font colour, brightened on the selection.
    TColor UseTextColor(TColor p_Color, TCellState p_State, const TObiektBazowy* p_Obj) const;

    // ---- headers and texts
    QString DajTytulKol(const TQVLGColumn* p_Col, int p_Szer, const TFont& p_Font) const;
    // The pieces of a group header's text; the display list is never
    // changed for them (the representative row goes to OnGetText through
    // GetTextRowObject).
    std::vector<GroupDescrPiece> OpisGrupy(int p_Row, TGrupaWierszy* p_Grupa);
    // While OnGetText runs for a group header, the row object it stands
    // for; DefGetObiekt answers it for that row.
    TObiektBazowy* TextRowObject(int p_Row) const;

    // What the pixel grid gives a cell before the list grid's colours.
    CellColors BaseCellColors(TCellState p_State) const;

    // The current row's highlight: a frame in the colour across the grid and
    // the notification sound; the frame goes when the timer ends it (the
    // paint path never waits).
    void PodswietlWiersz(TColor p_Color);
    void EndHighlight();
    bool HighlightShown() const { return FHighlight; }
    TColor HighlightColor() const { return FHighlightColor; }
    // The frame's rectangle (outside rule), from x 2 to the view's width − 2,
    // grown by 3 pixels on every side.
    TRect HighlightRect() const;
    virtual void PlayNotification() {}
    virtual void StartHighlightTimer(int /*p_Ms*/) {}

protected:
    // A cell's text, the wide form for a text column's full value.
    QString TekstKomorki(int p_ColIndex, int p_Row, bool p_Szeroki);

    SpecGridModel& FGeometry;
    TQVLGColumnList FColumns;
    qv::Wlasny<TQVLGLinkDoListy> FLinkDoListy;
    qv::Wlasny<TListaRefObiektow> FIndeksListy;
    qv::Wlasny<TQVLGSelectedRows> FSelectedRows;
    qv::Wlasny<TDaneGrupowania> FDaneGrupow;
    qv::Wlasny<TDaneAgregowania> FDaneAgregow;
    std::vector<TQVLGColumn*> FSortedCols;
    TOpcjaWymagalnosci FWymagalnosc = wBrak;
    TColor FColor = clWhite;
    TFont FFont;
    TColor FDefColor = clWhite;
    bool FHighlight = false;
    TColor FHighlightColor = clNone;
    // The row and object OnGetText sees for a group header.
    int FTextRow = -1;
    TObiektBazowy* FTextObject = nullptr;
};

}  // namespace qv

// The display list's class: a row freed elsewhere leaves it and the grid is
// told.
class TQVLGIndeksListy : public TListaRefObiektow {
    QV_KLASA(TQVLGIndeksListy, TListaRefObiektow)
public:
    qv::ListGridModel* Grid = nullptr;
    void ZerujRefDo(TObiektBazowy* Obiekt) override;
};

namespace qv {

// Text normalisation of the cell drawing: at most 1023 characters, runs of
// blanks, control characters and line breaks as one space, trimmed.
QString TekstDoRysowania(const QString& p_Tresc);
// Wide texts: at most 1024 characters, every CR and LF a blank.
QString TekstWideDoRysowania(const QString& p_Tresc);
// Where the search text (lower case) matches the cell text: its index, or
// -1 (an empty search text, a shorter cell text, no match, or a match past
// the start without p_Anywhere).
int SzukanyTekstWKomorce(const QString& p_CellText, const QString& p_SearchedText, bool p_Anywhere);

}  // namespace qv
