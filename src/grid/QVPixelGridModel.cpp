/*
 * Keeps the geometry and state of a grid scrolled by pixels, and turns keys, wheel steps, scroll
 * bar codes and mouse events into a new current cell, view offset, size or column order. Sizes are
 * held as running ends, not widths: hit testing, cell rectangles and scroll ranges are all worked
 * out from them, so the ends must never fall from one cell to the next. A mouse press may set
 * FGridState, moves act on that state, and the release carries out the result and returns it to
 * gsNormal. Painting, bars, cursors and drag pictures are asked of the host through virtual calls,
 * and decisions and results pass through hooks that call the events.
 */
#include "QVPixelGridModel.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The platform's key codes and scroll codes, as the window layer numbers them.
constexpr uint16_t kPrior = 0x21, kNext = 0x22, kEnd = 0x23, kHome = 0x24;
constexpr uint16_t kLeft = 0x25, kUp = 0x26, kRight = 0x27, kDown = 0x28;
enum { kLineUp, kLineDown, kPageUp, kPageDown, kPosition, kTrack, kTop, kBottom, kEndScroll };

// Masking with these leaves other bits of the shift state out of the comparison, so a test for
// Ctrl alone still fails when Shift or Alt is held too.
constexpr TShiftState kMods = ssShift | ssAlt | ssCtrl;

// A flag set for the life of a scope, cleared also when it is left by an
// exception.
class FlagScope {
public:
    // The end of the scope writes false instead of the earlier value, so two of these must not be
    // nested on one flag; UpdateScrollRange tests its flag before making one.
    explicit FlagScope(bool& flag) : FFlag(flag) { FFlag = true; }
    ~FlagScope() { FFlag = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& FFlag;
};

// Puts a bool back to what it was when the scope ends, so it may be nested. It is used to hold
// FastUpdate off while several changes are made that should be painted together.
class ValueScope {
public:
    ValueScope(bool& v, bool temp) : FRef(v), FOld(v) { FRef = temp; }
    ~ValueScope() { FRef = FOld; }
    ValueScope(const ValueScope&) = delete;
    ValueScope& operator=(const ValueScope&) = delete;

private:
    bool& FRef;
    bool FOld;
};

// Layer rectangle (Right, Bottom outside) of an inclusive cell rectangle.
TRect Outer(const TRect& r) { return {r.Left, r.Top, r.Right + 1, r.Bottom + 1}; }

}  // namespace

namespace qv {

// The marker stands 6 pixels after the title unless arrow and label would then come nearer than 2
// pixels to the right edge. With an area from 0 to 100, arrow 8 and label 10, a title of 50 gives
// X 56; a title of 90 would give 96, so X becomes 100 - 8 - 10 - 2 = 80 and the title may use up
// to 79.
SortMarkerPlace SortMarkerX(const TRect& area, int textWidth, int arrowWidth, int labelWidth)
{
    SortMarkerPlace p;
    p.X = area.Left + textWidth + 6;
    if (area.Right < p.X + arrowWidth + labelWidth + 2) p.X = area.Right - arrowWidth - labelWidth - 2;
    p.TitleRight = p.X - 1;
    return p;
}

SpecGridModel::SpecGridModel()
{
    // Five columns and two rows, the current row the first data row.
    FColCount = 5;
    FColEnds.resize(5);
    for (int i = 0; i < 5; ++i) FColEnds[i] = (i + 1) * FDefColWidth;
    FRowCount = 2;
    FRow = 1;
    FViewWidth = FColCount * FDefColWidth;
    FViewHeight = FRowCount * FDefRowHeight;
}

SpecGridModel::~SpecGridModel() = default;

// ---- geometry

int SpecGridModel::GetColEnds(int col) const
{
    // An end is the first pixel after its column, and so the left of the next one. The 0 for col
    // -1 lets callers write GetColEnds(col - 1) for the left side of column 0 as well.
    if (col < 0) return 0;
    if (col < FColCount) return FColEnds[col];
    // The space right of the last column acts as one more column, a client width wide, so the
    // index FColCount that MouseToGrid can return still has a rectangle.
    return (FColCount > 0 ? FColEnds[FColCount - 1] : 0) + ClientW();
}

void SpecGridModel::SetColEnds(int col, int value)
{
    // One end alone is written: the columns after it are not shifted, and neither scroll range nor
    // picture is renewed. The caller has to leave the ends in rising order, since MouseToGrid
    // searches them by bisection.
    if (col < 0 || col >= FColCount) throw EGridError(u"Zapis kon. kolumny "_qs + QString::number(col));
    FColEnds[col] = value;
}

int SpecGridModel::GetRowEnds(int row) const
{
    if (row < 0) return 0;
    if (row >= FRowCount) return (row + 1) * FDefRowHeight + ClientH();
    const int stored = static_cast<int>(FRowEnds.size());
    if (row < stored) return FRowEnds[row];
    const int last = stored > 0 ? FRowEnds.back() : 0;
    // Rows after the stored ends have the default height. With three stored ends, the last 70, and
    // a default of 20, row 3 ends at 90 and row 4 at 70 + (4 - 3 + 1) * 20 = 110.
    return last + (row - stored + 1) * FDefRowHeight;
}

void SpecGridModel::SetColWidths(int p_Col, int p_Value)
{
    if (p_Col < 0 || p_Col >= FColCount) throw EGridError(u"Zapis szer. kolumny "_qs + QString::number(p_Col));
    const int diff = p_Value - GetColWidths(p_Col);
    if (diff == 0) return;
    // Every later end moves by the same amount, which keeps the other widths. Ends 50, 100, 150
    // with column 1 set to 70 become 50, 120, 170.
    for (int i = p_Col; i < FColCount; ++i) FColEnds[i] += diff;
    UpdateScrollRange();
    InvalidateCols(p_Col, std::numeric_limits<int>::max());
}

void SpecGridModel::SetRowHeights(int row, int h)
{
    if (row < 0 || row >= FRowCount) throw EGridError(u"Zapis szer. wiersza "_qs + QString::number(row));
    const int stored = static_cast<int>(FRowEnds.size());
    if (row < stored) {
        const int diff = h - GetRowHeights(row);
        if (diff == 0) return;
        for (int i = row; i < stored; ++i) FRowEnds[i] += diff;
    } else {
        // A row beyond the stored ends already has this height, so nothing needs storing and the
        // vector stays short.
        if (h == FDefRowHeight) return;
        int end = stored > 0 ? FRowEnds.back() : 0;
        FRowEnds.reserve(row + 1);
        // The gap up to this row is filled with default heights first. With nothing stored and a
        // default of 20, giving row 2 a height of 35 stores 20, 40, 75.
        for (int i = stored; i < row; ++i) FRowEnds.push_back(end += FDefRowHeight);
        FRowEnds.push_back(end + h);
    }
    UpdateScrollRange();
    GridInvalidateAll();
}

void SpecGridModel::SetStoredRowEnds(std::vector<int> p_Ends)
{
    if (p_Ends == FRowEnds) return;
    FRowEnds = std::move(p_Ends);
    UpdateScrollRange();
    GridInvalidateAll();
}

TRect SpecGridModel::GridRect(int col, int row) const
{
    // Unscrolled coordinates, with all four sides inside the cell. A column of width 0 therefore
    // has its Right one less than its Left.
    return {GetColEnds(col - 1), GetRowEnds(row - 1) + FTopMargin, GetColEnds(col) - 1,
            GetRowEnds(row) + FTopMargin - 1};
}

TRect SpecGridModel::OffsRect(int col, int row, int dx, int dy) const
{
    TRect r = GridRect(col, row);
    return {r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
}

TRect SpecGridModel::CellRect(int col, int row) const
{
    // Each axis is judged by itself: a header cell above a scrolling column moves sideways with it
    // but not up or down, and a cell fixed both ways stays put.
    return OffsRect(col, row, col < FFixedCols ? 0 : -FStartX, row < FFixedRows ? 0 : -FStartY);
}

void SpecGridModel::MouseToGrid(int x, int y, int& col, int& row) const
{
    // Undoes CellRect: the margin is taken off, and the scroll offset is added only to a point
    // beyond the fixed band, because fixed cells do not move. A point past the last column or row
    // gives FColCount or FRowCount, so callers must check before using the result as a cell.
    y -= FTopMargin;
    if (x >= FixedWidth()) x += FStartX;
    if (y >= FixedHeight()) y += FStartY;
    // Ends never fall: the first end past x by bisection.
    col = static_cast<int>(std::upper_bound(FColEnds.begin(), FColEnds.begin() + FColCount, x) - FColEnds.begin());
    const int stored = static_cast<int>(FRowEnds.size());
    // The first end strictly greater than y is wanted, which steps over rows of height 0. With
    // ends 20, 20, 45 the point y = 20 falls in row 2, not in the closed row 1.
    const auto it = std::upper_bound(FRowEnds.begin(), FRowEnds.end(), y);
    if (it != FRowEnds.end()) {
        row = static_cast<int>(it - FRowEnds.begin());
    } else {
        // Past the stored ends every row has the default height.
        const int last = stored > 0 ? FRowEnds.back() : 0;
        // Reached only when no ends are stored and y lies above the rows, which then counts as row
        // 0. The test of the default height after it keeps the division from a zero divisor.
        if (y < last)
            row = stored;
        else if (FDefRowHeight <= 0)
            row = FRowCount;
        else
            row = static_cast<int>(std::min<int64_t>(stored + int64_t(y - last) / FDefRowHeight, FRowCount));
    }
    row = std::min(row, FRowCount);
}

void SpecGridModel::CalcRangeToDraw(const TRect& clip, int& PoczX, int& PoczY, int& KonX, int& KonY) const
{
    // The start is pushed past the fixed cells, so the range covers scrolling cells alone. A clip
    // lying wholly inside the header ends before it starts, which makes the range empty.
    MouseToGrid(std::max(clip.Left, FixedWidth()), std::max(clip.Top, FixedHeight() + FTopMargin), PoczX, PoczY);
    MouseToGrid(clip.Right, clip.Bottom, KonX, KonY);
    PoczX = std::min(PoczX, FColCount - 1);
    PoczY = std::min(PoczY, FRowCount - 1);
    KonX = std::min(KonX, FColCount - 1);
    KonY = std::min(KonY, FRowCount - 1);
}

int SpecGridModel::GetColOrder(int pos) const
{
    // An empty order means that no column has been moved and each position shows the column of its
    // own number.
    if (FColOrder.empty() || pos < 0 || pos >= static_cast<int>(FColOrder.size())) return pos;
    return FColOrder[pos];
}

int SpecGridModel::FindCol(int col) const
{
    if (FColOrder.empty()) return col;
    // The search stops at position 1 because 0 is the answer left over; a column that is not in
    // the order therefore also gives 0.
    for (int pos = static_cast<int>(FColOrder.size()) - 1; pos >= 1; --pos)
        if (FColOrder[pos] == col) return pos;
    return 0;
}

// This goes through MoveCol, so the goColMoving option and the OnCanMoveCol handler can refuse it.
void SpecGridModel::SetColOrder(int pos, int col) { MoveCol(FindCol(col), pos); }

// ---- counts and sizes

void SpecGridModel::SetColCount(int n)
{
    n = std::max(n, FFixedCols);
    if (n == FColCount) return;
    int end = GridWidth();
    FColEnds.resize(n);
    for (int i = FColCount; i < n; ++i) FColEnds[i] = end += FDefColWidth;
    // Columns added after a move take the new positions at the end under their own numbers. An
    // empty order needs no growth, as it already means the identity.
    if (!FColOrder.empty()) {
        const int old = static_cast<int>(FColOrder.size());
        FColOrder.resize(n);
        for (int i = old; i < n; ++i) FColOrder[i] = i;
    }
    FColCount = n;
    // SetCol needs the new count in place, and it also brings the column into view and reports the
    // change through CellSelected.
    if (FCol >= FColCount && FColCount > 0) SetCol(FColCount - 1);
    UpdateScrollRange();
    GridInvalidateAll();
}

void SpecGridModel::SetRowCount(int n)
{
    n = std::max(n, FFixedRows);
    if (n == FRowCount) return;
    if (static_cast<int>(FRowEnds.size()) > n) {
        // Keep the ends up to the last row below n with a height of its own.
        int keep = 0;
        // Trailing rows of default height are dropped, as GetRowEnds can work them out. With a
        // default of 20, the ends 20, 40, 75, 95, 115 cut to four rows keep just 20, 40, 75: row 3
        // is 20 high, row 2 is 35.
        for (int i = n - 1; i >= 0; --i)
            if (FRowEnds[i] - (i > 0 ? FRowEnds[i - 1] : 0) != FDefRowHeight) {
                keep = i + 1;
                break;
            }
        FRowEnds.resize(keep);
    }
    FRowCount = n;
    {
        // Moving the row and resetting the range may both scroll; immediate painting is held off
        // because the whole grid is invalidated right after.
        ValueScope fast(FastUpdate, false);
        if (FRow > FRowCount - 1) SetRow(FRowCount - 1);
        UpdateScrollRange();
    }
    GridInvalidateAll();
}

void SpecGridModel::SetFixedCount(bool cols, int n)
{
    int& fixed = cols ? FFixedCols : FFixedRows;
    // During loading the number is stored without a check against the counts and without a
    // repaint.
    if (GridLoading()) {
        fixed = n;
        return;
    }
    if (n == fixed || n < 0 || n > (cols ? FColCount : FRowCount)) return;
    fixed = n;
    // The current cell is pushed out of the fixed part by writing the field directly, so no
    // selection event is raised.
    if (cols && FCol < n) FCol = n;
    if (!cols && FRow < n) FRow = n;
    UpdateScrollRange();
    GridInvalidateAll();
}

void SpecGridModel::SetFixedCols(int n) { SetFixedCount(true, n); }
void SpecGridModel::SetFixedRows(int n) { SetFixedCount(false, n); }

void SpecGridModel::SetDefRowHeight(int h)
{
    FDefRowHeight = h;
    // One line step of the vertical bar is one default row. Heights set for single rows are lost
    // with the stored ends below.
    FVScrollStep = h;
    FRowEnds.clear();
    // The grid's height changed with it: so did the vertical range.
    UpdateScrollRange();
    GridInvalidateAll();
}

void SpecGridModel::SetTopMargin(int v)
{
    if (v == FTopMargin) return;
    FTopMargin = v;
    UpdateScrollRange();
    GridInvalidateAll();
}

void SpecGridModel::SetOptions(TQVSpecGridOptions v)
{
    FOptions = v;
    GridInvalidateAll();
}

void SpecGridModel::SetLinesColor(TColor v)
{
    FLinesColor = v;
    GridInvalidateAll();
}

// ---- scrolling

int SpecGridModel::OffsetToBar(int offset, int total)
{
    // The bars work on a scale of 0 to BarScale instead of pixels; an offset of half the total
    // stands at half the scale. The product is taken in 64 bits because offset times scale could
    // overflow an int.
    if (total <= 0) return 0;
    return static_cast<int>(int64_t(offset) * BarScale / total);
}

int SpecGridModel::BarToOffset(int pos, int total)
{
    // The reverse of OffsetToBar. Both divisions round down, so an offset sent through the two can
    // come back slightly smaller, but not larger.
    if (total <= 0) return 0;
    return static_cast<int>(int64_t(pos) * total / BarScale);
}

void SpecGridModel::SetStartX(int value)
{
    if (!GridHandleAllocated()) return;
    // The lower bound is applied last, so a grid narrower than the client gives 0 instead of a
    // negative offset. A grid 300 wide in a client of 200 can be scrolled by at most 100.
    value = std::max(std::min(value, GridWidth() - ClientW()), 0);
    if (value == FStartX) return;
    const int dx = FStartX - value;
    FStartX = value;
    // After a jump of more than a client width nothing on the screen can be reused. A shorter one
    // shifts the picture, with the fixed columns and the top margin left out of the moved
    // rectangle.
    if (std::abs(dx) > ClientW())
        GridInvalidateAll();
    else
        GridScroll(dx, 0, {FixedWidth(), FTopMargin, ClientW(), ClientH()});
    // The total leaves out the fixed columns, exactly as in UpdateScrollRange and ScrollBarAction.
    // All three must use the same total or the thumb and the view would disagree.
    GridSetScrollPos(false, OffsetToBar(FStartX, GridWidth() - FixedWidth()));
    // Painting comes before the event, so a handler finds the screen and FStartX already agreeing.
    if (FastUpdate) GridUpdate();
    if (OnStartXYChange) OnStartXYChange(GridSender());
}

void SpecGridModel::SetStartY(int value)
{
    if (!GridHandleAllocated()) return;
    // GridHeight holds the margin once: the view may go that far past the
    // last row.
    value = std::max(std::min(value, GridHeight() + FTopMargin - ClientH()), 0);
    if (value == FStartY) return;
    const int dy = FStartY - value;
    FStartY = value;
    if (std::abs(dy) > ClientH())
        GridInvalidateAll();
    else
        GridScroll(0, dy, {0, FixedHeight() + FTopMargin, ClientW(), ClientH()});
    GridSetScrollPos(true, OffsetToBar(FStartY, GridHeight() - FixedHeight()));
    if (FastUpdate) GridUpdate();
    if (OnStartXYChange) OnStartXYChange(GridSender());
}

void SpecGridModel::UpdateScrollRange()
{
    // Setting a bar can change the client's size and lead the host back here. The flag turns that
    // nested call away, and the passes below read the client size anew each time.
    if (!GridHandleAllocated() || FTrwaUpdSBR) return;
    FlagScope guard(FTrwaUpdSBR);
    auto setBar = [this](bool vertical) {
        const int total = vertical ? GridHeight() - FixedHeight() : GridWidth() - FixedWidth();
        const bool shown = GridBarAllowed(vertical) && (vertical ? ClientH() < GridHeight() : ClientW() < GridWidth());
        if (shown) {
            const int visible = vertical ? ClientH() - FTopMargin - FixedHeight() : ClientW() - FixedWidth();
            // The page is the visible share of the scrolling part: 200 visible pixels out of 800
            // give a quarter of BarScale. The clamp holds it on the scale when the fixed cells
            // leave no room or everything fits.
            const int page = total > 0 ? std::clamp(OffsetToBar(visible, total), 0, BarScale) : BarScale;
            GridSetScrollBar(vertical, true, page, OffsetToBar(vertical ? FStartY : FStartX, total));
        } else {
            GridSetScrollBar(vertical, false, 0, 0);
            // An axis without a bar goes back to offset 0, also when the bar is absent because the
            // host does not allow it. Immediate painting is off, since the other bar may still
            // change.
            ValueScope fast(FastUpdate, false);
            if (vertical)
                SetStartY(0);
            else
                SetStartX(0);
        }
        (vertical ? FVertScrBarVisible : FHorzScrBarVisible) = shown;
    };
    // Showing the vertical bar narrows the client: the horizontal bar again.
    setBar(false);
    setBar(true);
    setBar(false);
}

void SpecGridModel::ScrollBarAction(bool vertical, int code, int pos)
{
    const int start = vertical ? FStartY : FStartX;
    const int step = vertical ? FVScrollStep : FHScrollStep;
    // A page is what remains of the client after the margin and the fixed cells, as those do not
    // scroll.
    const int page = vertical ? ClientH() - FTopMargin - FixedHeight() : ClientW() - FixedWidth();
    const int total = vertical ? GridHeight() - FixedHeight() : GridWidth() - FixedWidth();
    int to = start;
    switch (code) {
    case kLineUp: to = start - step; break;
    case kLineDown: to = start + step; break;
    case kPageUp: to = start - page; break;
    case kPageDown: to = start + page; break;
    case kPosition: to = BarToOffset(pos, total); break;
    case kTrack:
        // Without goThumbTracking the view stays still while the thumb is dragged and moves when
        // kPosition arrives.
        if (!(FOptions & goThumbTracking)) return;
        to = BarToOffset(pos, total);
        break;
    case kTop: to = 0; break;
    // Any value past the end will do, as SetStartX and SetStartY cut it back to the last valid
    // offset.
    case kBottom: to = std::numeric_limits<int>::max() / 2; break;
    default: return;
    }
    if (vertical)
        SetStartY(to);
    else
        SetStartX(to);
}

// A cell counts as in view when its last pixel (its grid line) is; scrolling
// down puts that pixel on the client's last line. The same rule serves
// CellInView and SetRowEx.
void SpecGridModel::CellInView(int col, int row)
{
    const TRect r = CellRect(col, row);
    if ((r.Left < FixedWidth() && col >= FFixedCols) || r.Right >= ClientW()) {
        // A right side inside the client means the left side is the hidden one, so the column is
        // put directly after the fixed ones. Otherwise its last pixel goes to the client's last:
        // an end of 430 in a client of 300 gives an offset of 130. A column wider than the view
        // thus shows its right part.
        if (r.Right < ClientW())
            SetStartX(GetColEnds(col - 1) - FixedWidth());
        else
            SetStartX(GetColEnds(col) - ClientW());
    }
    if (r.Top >= FixedHeight() + FTopMargin && r.Bottom < ClientH()) return;
    // Below the view the row's last pixel is set on the client's last line; above it, the row goes
    // right under the fixed rows. The margin is missing from the second sum because it shifts both
    // the row and the fixed rows and cancels out.
    if (r.Bottom >= ClientH())
        SetStartY(GetRowEnds(row) + FTopMargin - ClientH());
    else
        SetStartY(GetRowEnds(row - 1) - FixedHeight());
}

// ---- current cell

void SpecGridModel::SetCol(int c)
{
    // A hidden column cannot be current: the next selectable one to the right is taken, then one
    // to the left. If neither exists the given column stays.
    if (GetColWidths(c) == 0) {
        int pos;
        if (NextSelCol(c, pos) || PrevSelCol(c, pos)) c = pos;
    }
    const int oldStartX = FStartX;
    // Scrolling comes before the invalidation, so both cell rectangles are worked out at the
    // offset where they will be painted. The old offset is kept to notice a scroll that happens
    // without a change of column.
    CellInView(c, FRow);
    if (c != FCol) {
        const int oldCol = FCol;
        // The two cells are enough even with goRowSelect, because the row, and with it the
        // highlight, stays the same.
        InvalidateCell(FCol, FRow, false);
        InvalidateCell(c, FRow, false);
        FCol = c;
        if (FastUpdate) GridUpdate();
        CellSelected(oldCol, FRow);
    } else if (FStartX != oldStartX && FastUpdate) {
        GridUpdate();
    }
}

void SpecGridModel::SetRowEx(int r, bool verticalOnly, int offset)
{
    // The upper limit is applied second and wins: if there are only fixed rows, the result is the
    // last of them.
    r = std::max(r, FFixedRows);
    r = std::min(r, FRowCount - 1);
    if (r == FRow) {
        if (offset != NoOffset) {
            // The offset is the height in the client where the row's top should stand, margin
            // included. A row that starts at 400 with no margin and an offset of 100 gives a view
            // offset of 300, which SetStartY may still limit.
            SetStartY(GetRowEnds(r - 1) + FTopMargin - offset);
            if (FastUpdate) GridUpdate();
        }
        return;
    }
    if (!verticalOnly) {
        CellInView(FCol, r);
    } else if (offset == NoOffset) {
        // The vertical rule of CellInView again, without its horizontal half, so FStartX is left
        // alone.
        const TRect R = CellRect(FCol, r);
        if (R.Top < FixedHeight() + FTopMargin || R.Bottom >= ClientH()) {
            if (R.Bottom < ClientH())
                SetStartY(GetRowEnds(r - 1) - FixedHeight());
            else
                SetStartY(GetRowEnds(r) + FTopMargin - ClientH());
        }
    }
    // A given offset overrides the vertical position chosen above; any sideways scroll made by
    // CellInView remains.
    if (offset != NoOffset) SetStartY(GetRowEnds(r - 1) + FTopMargin - offset);
    const int oldRow = FRow;
    // With goRowSelect the highlight moves from one row to the other, so both are invalidated
    // across the whole client.
    InvalidateCell(FCol, FRow, true);
    InvalidateCell(FCol, r, true);
    FRow = r;
    if (FastUpdate) GridUpdate();
    CellSelected(FCol, oldRow);
}

bool SpecGridModel::NextSelCol(int from, int& pos) const
{
    // CanSelect is not const, as it may call a handler, so the cast lets these searches be used
    // from const code. On failure pos receives the starting index and the result is false.
    auto* self = const_cast<SpecGridModel*>(this);
    for (int c = from + 1; c < FColCount; ++c)
        if (GetColWidths(c) > 0 && self->CanSelect(c, FRow)) {
            pos = c;
            return true;
        }
    pos = from;
    return false;
}

bool SpecGridModel::PrevSelCol(int from, int& pos) const
{
    auto* self = const_cast<SpecGridModel*>(this);
    // Callers may start from FColCount to include the last column, as End does; the limit also
    // covers a start further out.
    for (int c = std::min(from, FColCount) - 1; c >= 0; --c)
        if (GetColWidths(c) > 0 && self->CanSelect(c, FRow)) {
            pos = c;
            return true;
        }
    pos = from;
    return false;
}

bool SpecGridModel::NextSelRow(int from, int& pos) const
{
    auto* self = const_cast<SpecGridModel*>(this);
    for (int r = from + 1; r < FRowCount; ++r)
        if (self->CanSelect(FCol, r)) {
            pos = r;
            return true;
        }
    pos = from;
    return false;
}

bool SpecGridModel::PrevSelRow(int from, int& pos) const
{
    auto* self = const_cast<SpecGridModel*>(this);
    for (int r = std::min(from, FRowCount) - 1; r >= FFixedRows; --r)
        if (self->CanSelect(FCol, r)) {
            pos = r;
            return true;
        }
    pos = from;
    return false;
}

TCellState SpecGridModel::CellStateOf(int col, int row) const
{
    // Selectability is asked first, so a fixed cell that a handler allows to be selected is not
    // reported as csFixed.
    if (const_cast<SpecGridModel*>(this)->CanSelect(col, row)) {
        if (col == FCol && row == FRow) return csFocused;
        if (row == FRow && (FOptions & goRowSelect)) return csSelected;
        return csNormal;
    }
    if (row < FFixedRows || col < FFixedCols) return csFixed;
    return csNormal;
}

// ---- invalidation

void SpecGridModel::InvalidateCell(int x, int y, bool p_AndWholeRow)
{
    if (!GridHandleAllocated()) return;
    TRect r = Outer(CellRect(x, y));
    if (p_AndWholeRow && (FOptions & goRowSelect)) {
        r.Left = 0;
        r.Right = ClientW();
    }
    GridInvalidate(r);
}

void SpecGridModel::InvalidateRow(int row)
{
    if (!GridHandleAllocated()) return;
    const TRect r = CellRect(0, row);
    // Bottom is the row's last pixel and the rectangle's edge lies outside, so the row needs 1;
    // the second pixel takes in the line below it.
    GridInvalidate({0, r.Top, ClientW(), r.Bottom + 2});
}

void SpecGridModel::InvalidateCols(int first, int last)
{
    if (!GridHandleAllocated()) return;
    const int left = GetColEnds(first - 1) - (first >= FFixedCols ? FStartX : 0);
    // The last column may be passed as the largest int to mean everything to the right; GetColEnds
    // then answers with an end a client width past the grid, and the minimum cuts it to the
    // client.
    const int64_t right = int64_t(GetColEnds(last)) - (last >= FFixedCols ? FStartX : 0);
    GridInvalidate({left, FTopMargin, static_cast<int>(std::min<int64_t>(right, ClientW())), ClientH()});
}

// ---- keyboard and wheel

bool SpecGridModel::KeyLeftRight(bool right, TShiftState shift, uint16_t key)
{
    const int dir = right ? 3 : 2;
    int pos, further;
    auto find = [&](int from, int& p) { return right ? NextSelCol(from, p) : PrevSelCol(from, p); };
    // The modifiers must match exactly: a combination such as Ctrl+Shift reaches the default and
    // is reported as not handled.
    switch (shift & kMods) {
    case 0:
        if (find(FCol, pos)) {
            SetCol(pos);
            // With no further column this way, the next press of the key would leave the grid
            // through MoveToNeighbour; DrainKey is called at just that point.
            if (!find(pos, further)) DrainKey(key);
        } else {
            MoveToNeighbour(dir);
        }
        return true;
    case ssCtrl: MoveToNeighbour(dir); return true;
    case ssAlt:
        if (find(FCol, pos)) {
            // The column goes to the position of the next selectable one, past any hidden or
            // unselectable columns between, and SetCol then makes that position current.
            MoveCol(FCol, pos);
            SetCol(pos);
        }
        return true;
    case ssShift: {
        int min = 0, max = 0;
        if (!CanResizeCol(FCol, min, max)) return true;
        const int w = GetColWidths(FCol);
        // Each press changes the width by one pixel within the limits CanResizeCol gave. The key
        // counts as handled even at a limit or when sizing is refused.
        if (right ? w < max : w > min) {
            SetColWidths(FCol, w + (right ? 1 : -1));
            ColResized(FCol);
        }
        return true;
    }
    default: return false;
    }
}

bool SpecGridModel::GridKeyDown(uint16_t key, TShiftState shift)
{
    const bool onlyCtrl = (shift & kMods) == ssCtrl;
    int pos, further;
    switch (key) {
    case kLeft: return KeyLeftRight(false, shift, key);
    case kRight: return KeyLeftRight(true, shift, key);
    case kUp:
        if (onlyCtrl || !PrevSelRow(FRow, pos)) {
            MoveToNeighbour(1);
            return true;
        }
        SetRow(pos);
        if (!PrevSelRow(pos, further)) DrainKey(key);
        return true;
    case kDown:
        if (onlyCtrl) {
            MoveToNeighbour(4);
            return true;
        }
        if (NextSelRow(FRow, pos)) {
            SetRow(pos);
            // Being on the last selectable row is not enough for DrainKey: while the view can
            // still move, the next Down scrolls to the end before the grid is left.
            const bool atBottom = GridHeight() <= ClientH() || FStartY == GridHeight() - ClientH();
            if (!NextSelRow(pos, further) && atBottom) DrainKey(key);
            return true;
        }
        // Near the end, unselectable rows may still lie below the view. Down first shows them, and
        // leaves for the neighbour only when the offset did not change. With 10 rows this applies
        // from row 7 on.
        if (FRow >= FRowCount - 3) {
            const int old = FStartY;
            SetStartY(GridHeight() - ClientH());
            if (FStartY != old) {
                DrainKey(key);
                return true;
            }
        }
        MoveToNeighbour(4);
        return true;
    case kPrior: {
        int space = ClientH() - FTopMargin - FixedHeight();
        int r = FRow;
        while (r > FFixedRows) {
            // Each row passed uses up its height, and the step that would use the last of the
            // space is not taken. With 100 pixels and rows of 20 the cursor goes up 4 rows, so one
            // row of the old page stays in view.
            space -= GetRowHeights(r);
            if (space <= 0) break;
            --r;
        }
        if (CanSelect(FCol, r))
            SetRow(r);
        else if (NextSelRow(r, pos) && pos < FRow)
            SetRow(pos);
        return true;
    }
    case kNext: {
        int space = ClientH() - FTopMargin - FixedHeight();
        int r = FRow;
        while (r < FRowCount - 1) {
            space -= GetRowHeights(r);
            if (space <= 0) break;
            ++r;
        }
        if (CanSelect(FCol, r))
            SetRow(r);
        else if (PrevSelRow(r, pos) && pos > FRow)
            SetRow(pos);
        return true;
    }
    case kHome:
        if (shift & ssCtrl) {
            // The search begins one row before the data, so that the first data row is itself a
            // candidate.
            if (NextSelRow(FFixedRows - 1, pos)) SetRow(pos);
        } else if (NextSelCol(-1, pos)) {
            SetCol(pos);
        }
        return true;
    case kEnd:
        if (shift & ssCtrl) {
            if (PrevSelRow(FRowCount, pos)) {
                // The view ends at the bottom even when the last row is not
                // one to stand on.
                if (pos != FRowCount - 1) SetRowEx(FRowCount - 1, true, NoOffset);
                // When the step above was taken, the last row was current for a moment, so the
                // selection hook can run twice for one key press.
                SetRow(pos);
            }
        } else if (PrevSelCol(FColCount, pos)) {
            SetCol(pos);
        }
        return true;
    default: return false;
    }
}

void SpecGridModel::GridMouseWheel(bool down)
{
    int pos;
    if (down) {
        if (!NextSelRow(FRow, pos)) return;
        // The view moves by the distance between the two row tops, so the current row keeps its
        // place on the screen until the view reaches an end. Unselectable rows passed over are
        // part of the distance.
        const int dy = GetRowEnds(pos - 1) - GetRowEnds(FRow - 1);
        {
            // Without this the scrolled view could be painted with the old row still current;
            // SetRow below paints both changes together.
            ValueScope fast(FastUpdate, false);
            SetStartY(FStartY + dy);
        }
    } else {
        if (!PrevSelRow(FRow, pos)) return;
        const int dy = GetRowEnds(FRow - 1) - GetRowEnds(pos - 1);
        {
            ValueScope fast(FastUpdate, false);
            SetStartY(std::max(0, FStartY - dy));
        }
    }
    SetRow(pos);
}

// ---- mouse

TGridState SpecGridModel::StateAtPoint(int x, int y, int& col, int& row, TShiftState)
{
    // In the margin col and row are left as the caller set them, so they need a value before the
    // call.
    if (y < FTopMargin) return gsInTopMargin;
    MouseToGrid(x, y, col, row);
    // Selectable cells are settled first, so sizing and dragging start from cells that cannot be
    // selected, such as headers.
    if (CanSelect(col, row)) return gsNormal;
    const TRect R = CellRect(col, row);
    // What the header row decides holds unless a fixed column says more.
    TGridState state = gsNormal;
    if (row < FFixedRows) {
        // Either side of a border takes hold of the same column. If Right is 99, the pixels 97 to
        // 99 size this column and the first three pixels of the next one size it too.
        if (R.Right - x <= 2) {
            state = gsColSizing;
        } else if (col <= 0 || x - R.Left > 2) {
            state = CanMoveCols() && col < FColCount ? gsColMoving : gsNormal;
        } else {
            // Hidden columns have no visible edge here, so the border belongs to the nearest
            // column on the left that has a width.
            int p = col - 1;
            while (p >= 0 && GetColWidths(p) == 0) --p;
            if (p >= 0) {
                col = p;
                state = gsColSizing;
            }
        }
    }
    if (col >= FFixedCols) return state;
    // In the fixed columns the row borders win over what the header decided, again with three
    // pixels on each side. The top edge belongs to the row above.
    if (R.Bottom - y < 3) return gsRowSizing;
    if (row > 0 && y - R.Top < 3) {
        --row;
        return gsRowSizing;
    }
    if (state == gsNormal && (FOptions & goRowMoving)) return gsRowMoving;
    return state;
}

GridCursor SpecGridModel::CursorForState(TGridState state, int col, int row)
{
    // The limits are needed for the calls alone and are dropped. A border that may not be sized
    // shows the hand, as a press there still counts as a click on the fixed cell.
    int min = 0, max = 0;
    switch (state) {
    case gsColSizing: return CanResizeCol(col, min, max) ? GridCursor::ColSplit : GridCursor::Hand;
    case gsRowSizing: return CanResizeRow(row, min, max) ? GridCursor::RowSplit : GridCursor::Hand;
    case gsColMoving:
    case gsRowMoving: return GridCursor::Hand;
    default: return GridCursor::Default;
    }
}

void SpecGridModel::DrawSizingLine(int pos, bool vertical)
{
    const int oldPos = FSizingPos;
    const bool oldShown = FSizingLineShown;
    // Drawn twice at one place the line is gone, as an xor line would be.
    FSizingLineShown = !(FSizingLineShown && pos == FSizingPos);
    FSizingPos = pos;
    FSizingVertical = vertical;
    SizingLineChanged(oldPos, oldShown, vertical);
}

void SpecGridModel::StartSizing(bool cols, int cell, int x, int y, int row, int col)
{
    int min = 0, max = 0;
    // A refusal leaves FGridState at gsNormal, which is how GridMouseDown knows to report a click
    // instead.
    if (!(cols ? CanResizeCol(cell, min, max) : CanResizeRow(cell, min, max))) return;
    const TRect R = cols ? CellRect(cell, row) : CellRect(col, cell);
    // The line marks the cell's last pixel, so a width w stands at origin + w. For a cell starting
    // at 100 a minimum of 8 puts the line at 107 or later, and GridMouseUp turns 107 back into 8.
    const int origin = (cols ? R.Left : R.Top) - 1;
    FSizingMin = min + origin;
    FSizingMax = std::min(max + origin, (cols ? ClientW() : ClientH()) - 1);
    if (cols && cell >= FFixedCols) FSizingMin = std::max(FSizingMin, FixedWidth());
    if (!cols && cell >= FFixedRows) FSizingMin = std::max(FSizingMin, FixedHeight());
    FGridState = cols ? gsColSizing : gsRowSizing;
    FSizingCell = cell;
    // DrawSizingLine toggles, so the line has to count as hidden before its first drawing.
    FSizingLineShown = false;
    DrawSizingLine(cols ? x : y, cols);
}

void SpecGridModel::StartMoving(TGridState state, const TRect& rect, int x, int y, bool rounded)
{
    FGridState = state;
    FMovingRect = rect;
    // The distance from pointer to corner is kept for the whole drag, so the picture stays held at
    // the point where it was grabbed.
    FMovingOfsX = rect.Left - x;
    FMovingOfsY = rect.Top - y;
    FMovingShown = true;
    StartMovingPicture(rect, FMovingOfsX, FMovingOfsY, rounded);
    SetGridCursor(GridCursor::Grip);
}

void SpecGridModel::FreeMoving()
{
    // GridMouseUp calls this on every release, so the flag keeps the host from being asked to free
    // windows when no drag took place.
    if (!FMovingShown) return;
    FMovingShown = false;
    FreeMovingWindows();
}

void SpecGridModel::DragMovingCell(int x, int y)
{
    // The size is read before Left and Top are overwritten. The rectangle must be moved before
    // InsertTipRect is called, because the drop position is worked out from it and not from the
    // pointer.
    const int w = FMovingRect.Right - FMovingRect.Left, h = FMovingRect.Bottom - FMovingRect.Top;
    FMovingRect.Left = x + FMovingOfsX;
    FMovingRect.Top = y + FMovingOfsY;
    FMovingRect.Right = FMovingRect.Left + w;
    FMovingRect.Bottom = FMovingRect.Top + h;
    ShowMovingPicture(x, y);
    TRect tip;
    InsertTipRect(tip);
    ShowInsertTip(tip);
}

void SpecGridModel::GridMouseDown(TGridButton button, TShiftState shift, int x, int y)
{
    if (button != gbLeft && button != gbRight) return;
    int col = 0, row = 0;
    const TGridState state = StateAtPoint(x, y, col, row, shift);
    // The cell and the point are kept for the release: a click needs the same cell again, and a
    // drag needs a few pixels of movement.
    FClickedCell = {col, row};
    FPressPoint = {x, y};
    // Leaving here sets no clicked area, so the release that follows a double click does not
    // report a further single click.
    if ((shift & ssDouble) && button == gbLeft) {
        CellDblClick(col, row);
        return;
    }
    switch (state) {
    case gsNormal:
        if (CanSelect(col, row)) {
            // Column and row are written together instead of through SetCol and SetRow, so
            // CellSelected runs once, with both old values. It also runs when the current cell is
            // pressed again.
            const int oldCol = FCol, oldRow = FRow;
            InvalidateCell(FCol, FRow, true);
            FCol = col;
            FRow = row;
            CellInView(col, row);
            InvalidateCell(col, row, true);
            CellSelected(oldCol, oldRow);
            FClickedArea = TClickedArea::caCells;
        } else if (col < FColCount && row < FRowCount) {
            FClickedArea = col < FFixedCols || row < FFixedRows ? TClickedArea::caFixed : TClickedArea::caCells;
        } else {
            FClickedArea = TClickedArea::caNone;
        }
        break;
    case gsInTopMargin: FClickedArea = TClickedArea::caTopMargin; break;
    default: {
        if (button != gbLeft) break;
        bool started = false;
        switch (state) {
        case gsColSizing:
            if (col < FColCount) StartSizing(true, col, x, y, row, col);
            break;
        case gsRowSizing:
            if (row < FRowCount) StartSizing(false, row, x, y, row, col);
            break;
        case gsColMoving:
            FCellMoved = false;
            if (col < FColCount && CanMoveCols()) {
                FMovingCell = col;
                StartMoving(gsColMoving, CellRect(col, row), x, y, false);
            }
            break;
        case gsRowMoving:
            FCellMoved = false;
            if (row < FRowCount && (FOptions & goRowMoving)) {
                FMovingCell = row;
                StartMoving(gsRowMoving, CellRect(col, row), x, y, false);
            }
            break;
        default: break;
        }
        // StartSizing and StartMoving set the state only if the action began. If it did not, the
        // press is reported at once as a click on the fixed cell.
        started = FGridState != gsNormal;
        if (!started) FixedCellClick(col, row, button, shift);
        break;
    }
    }
}

void SpecGridModel::GridMouseMove(TShiftState shift, int x, int y)
{
    switch (FGridState) {
    case gsNormal: {
        int col = 0, row = 0;
        const TGridState state = StateAtPoint(x, y, col, row, shift);
        SetGridCursor(CursorForState(state, col, row));
        break;
    }
    case gsColSizing:
    case gsRowSizing: {
        const bool cols = FGridState == gsColSizing;
        // The upper limit is raised to the lower one when a small client makes it fall below,
        // since std::clamp requires its bounds in order.
        const int pos = std::clamp(cols ? x : y, FSizingMin, std::max(FSizingMin, FSizingMax));
        if (pos != FSizingPos) {
            // The first call removes the line at its old place and the second shows it at the new
            // one; the order matters because of the toggling.
            DrawSizingLine(FSizingPos, cols);
            DrawSizingLine(pos, cols);
        }
        break;
    }
    case gsColMoving:
    case gsRowMoving:
        // A movement under 4 pixels on both axes is still a click. Once a drag has begun,
        // FCellMoved keeps it going even if the pointer returns to the starting point.
        if (!FCellMoved && std::abs(x - FPressPoint.X) < 4 && std::abs(y - FPressPoint.Y) < 4) break;
        FCellMoved = true;
        DragMovingCell(x, y);
        break;
    default: break;
    }
}

void SpecGridModel::GridMouseUp(TGridButton button, TShiftState shift, int x, int y)
{
    FreeMoving();
    const TGridState state = FGridState;
    // The state is cleared before any hook is called, so a handler finds the grid idle already.
    FGridState = gsNormal;
    switch (state) {
    case gsNormal:
        if (FClickedArea == TClickedArea::caFixed || FClickedArea == TClickedArea::caCells) {
            int col = 0, row = 0;
            MouseToGrid(x, y, col, row);
            if (y >= FTopMargin && col == FClickedCell.X && row == FClickedCell.Y) {
                if (FClickedArea == TClickedArea::caFixed)
                    FixedCellClick(col, row, button, shift);
                else
                    CellClick(col, row, button, shift);
            }
        }
        break;
    case gsColSizing:
    case gsRowSizing: {
        const bool cols = state == gsColSizing;
        if (FSizingLineShown) DrawSizingLine(FSizingPos, cols);
        if (cols) {
            // The line is on the last pixel of the new width, hence the 1: a cell starting at 100
            // with the line at 149 becomes 50 wide.
            SetColWidths(FSizingCell, FSizingPos - CellRect(FSizingCell, 0).Left + 1);
            ColResized(FSizingCell);
        } else {
            SetRowHeights(FSizingCell, FSizingPos - CellRect(0, FSizingCell).Top + 1);
            RowResized(FSizingCell);
        }
        break;
    }
    case gsColMoving:
    case gsRowMoving:
        // A header press without a real drag ends as a click on the cell that was pressed.
        if (!FCellMoved) {
            FixedCellClick(FClickedCell.X, FClickedCell.Y, button, shift);
        } else if (state == gsColMoving) {
            int col = 0, row = 0;
            if (DropColPos(col, row)) MoveCol(FMovingCell, col);
        } else {
            int col = 0, row = 0;
            MouseToGrid(x, y, col, row);
            // A row is moved only if it is let go over the fixed columns while its picture has not
            // been pulled out past the left edge.
            if (col < FFixedCols && FMovingRect.Right > 0) MoveRow(FMovingCell, row);
        }
        FCellMoved = false;
        SetGridCursor(GridCursor::Default);
        break;
    default: break;
    }
    FClickedArea = TClickedArea::caNone;
}

void SpecGridModel::MoveCol(int oldPos, int newPos)
{
    if (!(FOptions & goColMoving)) return;
    // The handler is asked with the position as requested; DefMoveCol limits it to the columns
    // there are.
    if (OnCanMoveCol && !OnCanMoveCol(GridSender(), oldPos, newPos)) return;
    DefMoveCol(oldPos, newPos);
}

void SpecGridModel::MoveRow(int oldPos, int newPos)
{
    if (!(FOptions & goRowMoving)) return;
    if (OnCanMoveRow && !OnCanMoveRow(GridSender(), oldPos, newPos)) return;
    DefMoveRow(oldPos, newPos);
}

bool SpecGridModel::DropColPos(int& col, int& row)
{
    if (FMovingRect.Bottom < FTopMargin) return false;
    // The middle of the dragged picture decides, not the pointer, so the place where the header
    // was grabbed makes no difference.
    const int px = (FMovingRect.Left + FMovingRect.Right) / 2;
    MouseToGrid(px, FMovingRect.Top, col, row);
    if (row >= FFixedRows || FColCount == 0) return false;
    col = std::min(col, FColCount - 1);
    const TRect R = CellRect(col, row);
    const int centre = (R.Left + R.Right) / 2;
    // Moving left puts the column before the one found, or one further right if the picture is
    // past its centre. Dragging column 5 over column 2 with its centre at 150, a middle of 140
    // gives position 2 and 170 gives 3. Moving right mirrors this, and hidden columns are stepped
    // over so that the place is one the user can see.
    if (col < FMovingCell && px > centre) {
        ++col;
        while (col < FMovingCell && GetColWidths(col) == 0) ++col;
    } else if (col > FMovingCell && px < centre) {
        --col;
        while (col > FMovingCell && GetColWidths(col) == 0) --col;
    }
    return col != FMovingCell;
}

// ---- hooks

void SpecGridModel::CellSelected(int oldCol, int oldRow)
{
    if (OnCellSelect) OnCellSelect(GridSender(), oldCol, oldRow);
    // The row event follows the cell event and is left out when just the column changed.
    if (oldRow != FRow && OnRowChanged) OnRowChanged(GridSender(), oldCol, oldRow);
}

void SpecGridModel::FixedCellClick(int col, int row, TGridButton, TShiftState)
{
    if (OnFixedClick) OnFixedClick(GridSender(), col, row);
}

void SpecGridModel::CellClick(int col, int row, TGridButton button, TShiftState)
{
    if (button == gbLeft && OnClick) OnClick(GridSender(), col, row);
}

void SpecGridModel::CellDblClick(int col, int row)
{
    if (row < FFixedRows) {
        if (OnFixedDblClick) OnFixedDblClick(GridSender(), col, row);
    } else if (OnDblClick) {
        OnDblClick(GridSender(), col, row);
    }
}

bool SpecGridModel::CanSelect(int col, int row)
{
    // A handler replaces the whole rule, bounds included. It can be asked about FColCount or
    // FRowCount when the mouse is beyond the cells, so it must cope with such indexes.
    if (OnCanSelect) return OnCanSelect(GridSender(), col, row);
    // If the grid consists of one header row alone, rows from 1 on count as selectable although no
    // such row exists.
    return FFixedCols <= col && col < FColCount && FFixedRows <= row &&
           (row < FRowCount || (FRowCount == 1 && FFixedRows == 1));
}

bool SpecGridModel::CanMoveCols() { return FOptions & goColMoving; }

bool SpecGridModel::CanResizeCol(int col, int& min, int& max)
{
    // The limits are set before the handler runs, so it may change either one or leave these as
    // they are.
    min = 8;
    max = 2048;
    if (!(FOptions & goColSizing)) return false;
    if (OnCanResCol) return OnCanResCol(GridSender(), col, min, max);
    return true;
}

void SpecGridModel::ColResized(int col)
{
    if (OnColResized) OnColResized(GridSender(), col, FRow);
}

bool SpecGridModel::CanResizeRow(int row, int& min, int& max)
{
    // Unlike a column, a row may be closed completely by dragging, as its minimum is 0.
    min = 0;
    max = 2048;
    if (!(FOptions & goRowSizing)) return false;
    if (OnCanResRow) return OnCanResRow(GridSender(), row, min, max);
    return true;
}

void SpecGridModel::RowResized(int row)
{
    if (OnRowResized) OnRowResized(GridSender(), FCol, row);
}

void SpecGridModel::InsertTipRect(TRect& rect)
{
    int col = 0, row = 0;
    if (!DropColPos(col, row)) {
        rect = {};
        return;
    }
    const TRect R = CellRect(col, row);
    // The tip is a line without width at the edge where the column would go in: the left edge of
    // the target when moving left, just after its right edge when moving right, and no further
    // than the client.
    const int x = std::min(col < FMovingCell ? R.Left : R.Right + 1, ClientW());
    rect = {x, R.Top, x, R.Bottom};
}

void SpecGridModel::ColMoved(int oldPos, int newPos)
{
    if (OnColMoved) OnColMoved(GridSender(), oldPos, newPos);
}

void SpecGridModel::RowMoved(int oldPos, int newPos)
{
    if (OnRowMoved) OnRowMoved(GridSender(), oldPos, newPos);
}

void SpecGridModel::DefMoveCol(int p_OldPos, int p_NewPos)
{
    if (FColCount == 0 || p_OldPos < 0 || p_OldPos >= FColCount) return;
    const int from = p_OldPos, to = std::clamp(p_NewPos, 0, FColCount - 1);
    if (from == to) return;
    const int w = GetColWidths(from);
    // The order is created at the first real move; until then the empty vector stands for unmoved
    // columns.
    if (FColOrder.empty()) {
        FColOrder.resize(FColCount);
        for (int i = 0; i < FColCount; ++i) FColOrder[i] = i;
    }
    const int d = FColOrder[from];
    if (from < to) {
        for (int i = from; i < to; ++i) {
            // Each column in between takes one step left and its end drops by the moved width.
            // Widths 50, 70, 30 have the ends 50, 120, 150; moving 0 to 2 makes them 70, 100, 150.
            FColEnds[i] = FColEnds[i + 1] - w;
            FColOrder[i] = FColOrder[i + 1];
        }
    } else {
        // Going downwards matters: each new end is built from the old end of the column before it,
        // which must not have been changed yet. With the same ends, moving 2 to 0 gives 30, 80,
        // 150.
        for (int i = from - 1; i >= to; --i) {
            FColEnds[i] = GetColEnds(i - 1) + w;
            FColOrder[i + 1] = FColOrder[i];
        }
    }
    FColOrder[to] = d;
    // The columns outside this span keep their places and the total width is unchanged, so the
    // scroll range needs no update.
    InvalidateCols(std::min(from, to), std::max(from, to));
    ColMoved(from, to);
}

// No order of rows is kept here and no height is moved: the hook alone learns of the move.
void SpecGridModel::DefMoveRow(int p_OldPos, int p_NewPos) { RowMoved(p_OldPos, p_NewPos); }

}  // namespace qv
