// The pixel grid without a display: column and row ends in pixels, the
// display order of columns, fixed rows and columns, the top margin, the
// scroll offsets, the current cell, the keyboard, the wheel and the mouse
// (hit test, sizing, moving) as decisions on this state. The widget
// (QVPixelGrid.h) derives from it, answers the host hooks (view size,
// invalidation, scrolling, scroll bars, overlays) and paints.
//
// Rectangles of cells are inclusive: Right and Bottom are the cell's last
// pixel, where its grid line is drawn. Rectangles handed to the host hooks
// are the layer's TRect (Right and Bottom outside).
#pragma once

#include "Classes.h"
#include "Graphics.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

enum TQVSpecGridOption : uint16_t {
    goFixedVertLine = 1 << 0,
    goFixedHorzLine = 1 << 1,
    goVertLine = 1 << 2,
    goHorzLine = 1 << 3,
    goRowSelect = 1 << 4,
    goThumbTracking = 1 << 5,
    goColSizing = 1 << 6,
    goColMoving = 1 << 7,
    goRowSizing = 1 << 8,
    goRowMoving = 1 << 9,
};
using TQVSpecGridOptions = uint16_t;

enum TGridState { gsNormal, gsColSizing, gsColMoving, gsRowSizing, gsRowMoving, gsInTopMargin };
enum TCellState { csNormal, csSelected, csFixed, csFocused };
// Scoped: the window layer's close action already has a caNone.
enum class TClickedArea { caNone, caFixed, caCells, caTopMargin, caFooter };

// Bad column or row index.
class EGridError : public Exception {
public:
    using Exception::Exception;
    const char* ClassName() const override { return "EGridError"; }
};

// Mouse buttons by the window layer's numbers (mbLeft, mbRight, mbMiddle).
using TGridButton = int;
constexpr TGridButton gbLeft = 0;
constexpr TGridButton gbRight = 1;
constexpr TGridButton gbMiddle = 2;

using TCanResizeEvent = std::function<bool(TObject* Sender, int p_What, int& p_MinSize, int& p_MaxSize)>;
using TCanMoveEvent = std::function<bool(TObject* Sender, int p_OldPos, int p_NewPos)>;
using TMoveEvent = std::function<void(TObject* Sender, int p_OldPos, int p_NewPos)>;
using TCellEvent = std::function<void(TObject* Sender, int p_OldCol, int p_OldRow)>;
using TCellClickEvent = std::function<void(TObject* Sender, int p_Col, int p_Row)>;
using TCanSelectEvent = std::function<bool(TObject* Sender, int p_Col, int p_Row)>;

namespace qv {

// The cursor a grid wants over a point.
// Finger, NoDrop and Remove serve the list grid's group bar and drags.
enum class GridCursor { Default, ColSplit, RowSplit, Hand, Grip, Finger, NoDrop, Remove };

// Where the sort arrow goes in a header cell whose title text is textWidth
// wide: x of the arrow, and the right edge left to the title (x − 1).
struct SortMarkerPlace {
    int X = 0;
    int TitleRight = 0;
};
SortMarkerPlace SortMarkerX(const TRect& area, int textWidth, int arrowWidth, int labelWidth);

class ListGridMouse;

class SpecGridModel {
    // The list grid's mouse drives the dragging of its group bar's buttons.
    friend class ListGridMouse;

public:
    static constexpr int NoOffset = std::numeric_limits<int>::max();
    // The scroll bar's scale.
    static constexpr int BarScale = 32767;

    SpecGridModel();
    virtual ~SpecGridModel();
    SpecGridModel(const SpecGridModel&) = delete;
    SpecGridModel& operator=(const SpecGridModel&) = delete;

    // ---- geometry
    int GetColEnds(int col) const;
    void SetColEnds(int col, int value);
    int GetRowEnds(int row) const;
    int GetColWidths(int col) const { return GetColEnds(col) - GetColEnds(col - 1); }
    virtual void SetColWidths(int p_Col, int p_Value);
    int GetRowHeights(int row) const { return GetRowEnds(row) - GetRowEnds(row - 1); }
    void SetRowHeights(int row, int h);
    int GridWidth() const { return GetColEnds(FColCount - 1); }
    int GridHeight() const { return GetRowEnds(FRowCount - 1) + FTopMargin; }
    int FixedWidth() const { return GetColEnds(FFixedCols - 1); }
    int FixedHeight() const { return GetRowEnds(FFixedRows - 1); }
    TRect GridRect(int col, int row) const;
    TRect OffsRect(int col, int row, int dx, int dy) const;
    TRect CellRect(int col, int row) const;
    // Client point to cell; ColCount / RowCount when past the last one.
    void MouseToGrid(int x, int y, int& col, int& row) const;
    // The cells that meet the clip rectangle (client coordinates, Right and
    // Bottom outside).
    void CalcRangeToDraw(const TRect& clip, int& PoczX, int& PoczY, int& KonX, int& KonY) const;
    int GetColOrder(int pos) const;
    int FindCol(int col) const;
    void SetColOrder(int pos, int col);
    const std::vector<int>& StoredRowEnds() const { return FRowEnds; }
    // Every stored row end at once (none: uniform rows).
    void SetStoredRowEnds(std::vector<int> p_Ends);

    // ---- counts and sizes
    int GetColCount() const { return FColCount; }
    void SetColCount(int n);
    int GetRowCount() const { return FRowCount; }
    void SetRowCount(int n);
    int GetFixedCols() const { return FFixedCols; }
    void SetFixedCols(int n);
    int GetFixedRows() const { return FFixedRows; }
    void SetFixedRows(int n);
    int GetDefColWidth() const { return FDefColWidth; }
    void SetDefColWidth(int w) { FDefColWidth = w; }
    int GetDefRowHeight() const { return FDefRowHeight; }
    void SetDefRowHeight(int h);
    int GetHScrollStep() const { return FHScrollStep; }
    void SetHScrollStep(int v) { FHScrollStep = v; }
    int GetVScrollStep() const { return FVScrollStep; }
    void SetVScrollStep(int v) { FVScrollStep = v; }
    int GetTopMargin() const { return FTopMargin; }
    void SetTopMargin(int v);
    TQVSpecGridOptions GetOptions() const { return FOptions; }
    void SetOptions(TQVSpecGridOptions v);
    TColor GetLinesColor() const { return FLinesColor; }
    void SetLinesColor(TColor v);

    // ---- scrolling
    int GetStartX() const { return FStartX; }
    virtual void SetStartX(int value);
    int GetStartY() const { return FStartY; }
    void SetStartY(int value);
    virtual void UpdateScrollRange();
    bool GetVertScrBarVisible() const { return FVertScrBarVisible; }
    bool GetHorzScrBarVisible() const { return FHorzScrBarVisible; }
    // A scroll bar worked by the user: code by the layer's TScrollCode
    // (line up 0, line down 1, page up 2, page down 3, position 4, track 5,
    // top 6, bottom 7, end 8), position on the bar's 0..BarScale.
    void ScrollBarAction(bool vertical, int code, int pos);
    // Offset to bar position and back, in 64 bits; 0 when nothing scrolls.
    static int OffsetToBar(int offset, int total);
    static int BarToOffset(int pos, int total);
    void CellInView(int col, int row);
    void RowInView(int row) { CellInView(FCol, row); }

    // ---- current cell
    int GetCol() const { return FCol; }
    void SetCol(int c);
    int GetRow() const { return FRow; }
    void SetRow(int r) { SetRowEx(r, false, NoOffset); }
    void SetRowEx(int r, bool verticalOnly, int offset);
    bool NextSelCol(int from, int& pos) const;
    bool PrevSelCol(int from, int& pos) const;
    bool NextSelRow(int from, int& pos) const;
    bool PrevSelRow(int from, int& pos) const;
    TCellState CellStateOf(int col, int row) const;

    // ---- invalidation (through GridInvalidate)
    void InvalidateCell(int x, int y, bool p_AndWholeRow);
    void InvalidateRow(int row);
    void InvalidateCurRow() { InvalidateRow(FRow); }
    void InvalidateCurCell() { InvalidateCell(FCol, FRow, false); }
    void InvalidateCurCol() { InvalidateCols(FCol, FCol); }
    void InvalidateCol(int dataCol)
    {
        const int p = FindCol(dataCol);
        InvalidateCols(p, p);
    }
    void InvalidateCols(int first, int last);

    // ---- keyboard and wheel; true when the key was the grid's
    bool GridKeyDown(uint16_t key, TShiftState shift);
    void GridMouseWheel(bool down);

    // ---- mouse
    virtual TGridState StateAtPoint(int x, int y, int& col, int& row, TShiftState shift);
    GridCursor CursorForState(TGridState state, int col, int row);
    void GridMouseDown(TGridButton button, TShiftState shift, int x, int y);
    void GridMouseMove(TShiftState shift, int x, int y);
    void GridMouseUp(TGridButton button, TShiftState shift, int x, int y);
    void MoveCol(int oldPos, int newPos);
    void MoveRow(int oldPos, int newPos);
    bool DropColPos(int& col, int& row);
    TGridState GetGridState() const { return FGridState; }
    int GetSizingPos() const { return FSizingPos; }
    bool SizingLineShown() const { return FSizingLineShown; }
    const TRect& GetMovingRect() const { return FMovingRect; }

    // ---- hooks for descendants
    virtual void CellSelected(int oldCol, int oldRow);
    virtual void FixedCellClick(int col, int row, TGridButton button, TShiftState shift);
    virtual void CellClick(int col, int row, TGridButton button, TShiftState shift);
    virtual void CellDblClick(int col, int row);
    virtual bool CanSelect(int col, int row);
    virtual bool CanMoveCols();
    virtual bool CanResizeCol(int col, int& min, int& max);
    virtual void ColResized(int col);
    virtual bool CanResizeRow(int row, int& min, int& max);
    virtual void RowResized(int row);
    virtual void InsertTipRect(TRect& rect);
    virtual void ColMoved(int oldPos, int newPos);
    virtual void RowMoved(int oldPos, int newPos);
    virtual void DefMoveCol(int p_OldPos, int p_NewPos);
    virtual void DefMoveRow(int p_OldPos, int p_NewPos);

    // Repaint synchronously after a scroll or a change of the current cell.
    bool FastUpdate = true;

    TCanResizeEvent OnCanResCol;
    TCellEvent OnColResized;
    TCanMoveEvent OnCanMoveCol;
    TMoveEvent OnColMoved;
    TCanResizeEvent OnCanResRow;
    TCellEvent OnRowResized;
    TCanMoveEvent OnCanMoveRow;
    TMoveEvent OnRowMoved;
    TCanSelectEvent OnCanSelect;
    TCellEvent OnCellSelect;
    TCellEvent OnRowChanged;
    TCellClickEvent OnFixedClick;
    TCellClickEvent OnFixedDblClick;
    TCellClickEvent OnClick;
    TCellClickEvent OnDblClick;
    TNotifyEvent OnStartXYChange;

    // ---- host: what the display does; the defaults serve a grid without
    // one (tests): a fixed view size, nothing to repaint.
    virtual int GridViewWidth() const { return FViewWidth; }
    virtual int GridViewHeight() const { return FViewHeight; }
    void SetViewSize(int w, int h)
    {
        FViewWidth = w;
        FViewHeight = h;
    }
    virtual bool GridHandleAllocated() const { return true; }
    virtual bool GridLoading() const { return false; }
    virtual bool GridBarAllowed(bool /*vertical*/) const { return true; }
    virtual void GridInvalidate(const TRect& /*r*/) {}
    virtual void GridInvalidateAll() {}
    virtual void GridScroll(int /*dx*/, int /*dy*/, const TRect& /*r*/) {}
    virtual void GridUpdate() {}
    // A bar shown or hidden with its page and position (0..BarScale).
    virtual void GridSetScrollBar(bool /*vertical*/, bool /*shown*/, int /*page*/, int /*pos*/) {}
    virtual void GridSetScrollPos(bool /*vertical*/, int /*pos*/) {}
    virtual TObject* GridSender() { return nullptr; }
    // Overlays of the mouse: the sizing line, the dragged cell's picture,
    // the insert tip; and the cursor.
    virtual void SizingLineChanged(int /*oldPos*/, bool /*oldShown*/, bool /*vertical*/) {}
    virtual void StartMovingPicture(const TRect& /*cell*/, int /*offsX*/, int /*offsY*/, bool /*rounded*/) {}
    virtual void ShowMovingPicture(int /*x*/, int /*y*/) {}
    virtual void ShowInsertTip(const TRect& /*rect*/) {}
    virtual void FreeMovingWindows() {}
    virtual void SetGridCursor(GridCursor /*cursor*/) {}
    // Seams to the neighbour links: move the focus to the neighbour in
    // direction d (1 up, 2 left, 3 right, 4 down); false when there is none.
    // And drop the auto-repeat of a key until it is released.
    virtual bool MoveToNeighbour(int /*d*/) { return false; }
    virtual void DrainKey(uint16_t /*key*/) {}

protected:
    void StartMoving(TGridState state, const TRect& rect, int x, int y, bool rounded);
    void DrawSizingLine(int pos, bool vertical);
    void DragMovingCell(int x, int y);
    void FreeMoving();

    TGridState FGridState = gsNormal;
    int FSizingPos = 0, FSizingMin = 0, FSizingMax = 0, FSizingCell = 0;
    int FMovingCell = 0;
    TRect FMovingRect;
    int FMovingOfsX = 0, FMovingOfsY = 0;
    TPoint FClickedCell;
    TPoint FPressPoint;
    TClickedArea FClickedArea = TClickedArea::caNone;
    bool FCellMoved = false;
    bool FMovingShown = false;
    bool FSizingLineShown = false;
    bool FSizingVertical = false;

private:
    int ClientW() const { return GridViewWidth(); }
    int ClientH() const { return GridViewHeight(); }
    void SetFixedCount(bool cols, int n);
    void StartSizing(bool cols, int cell, int x, int y, int row, int col);
    bool KeyLeftRight(bool right, TShiftState shift, uint16_t key);

    std::vector<int> FColEnds;
    std::vector<int> FRowEnds;
    std::vector<int> FColOrder;
    TQVSpecGridOptions FOptions = 31;
    TColor FLinesColor = clSilver;
    int FColCount = 0, FRowCount = 0;
    int FFixedCols = 0, FFixedRows = 1;
    int FDefRowHeight = 18, FDefColWidth = 48;
    int FCol = 0, FRow = 0;
    int FStartX = 0, FStartY = 0;
    int FHScrollStep = 8, FVScrollStep = 8;
    int FTopMargin = 0;
    bool FTrwaUpdSBR = false;
    bool FVertScrBarVisible = false, FHorzScrBarVisible = false;
    int FViewWidth = 0, FViewHeight = 0;
};

}  // namespace qv
