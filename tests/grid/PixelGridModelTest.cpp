// The pixel grid's model without a display: geometry, scrolling, the current
// cell, the key table, the wheel and the mouse.
#include "QVPixelGridModel.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using qv::SpecGridModel;

namespace {

// kPrior and kNext are page up and page down, as the key table further down shows. None of the
// codes is 0, so FakeGrid can use 0 in drained to mean that no key was drained.
constexpr uint16_t kPrior = 0x21, kNext = 0x22, kEnd = 0x23, kHome = 0x24;
constexpr uint16_t kLeft = 0x25, kUp = 0x26, kRight = 0x27, kDown = 0x28;

// A grid with a view of its own size, that records what it asks the host.
class FakeGrid : public SpecGridModel {
public:
    FakeGrid(int w = 400, int h = 100) : FW(w), FH(h) {}
    // A shown vertical bar takes 17 pixels off the width and a horizontal one 17 off the height.
    // The view therefore changes size as soon as GridSetScrollBar is called, and expectations must
    // read GridViewWidth and GridViewHeight rather than the constructor's numbers.
    int GridViewWidth() const override { return FW - (vBar ? 17 : 0); }
    int GridViewHeight() const override { return FH - (hBar ? 17 : 0); }
    void GridSetScrollBar(bool vertical, bool shown, int page, int pos) override
    {
        (vertical ? vBar : hBar) = shown;
        (vertical ? vPage : hPage) = page;
        (vertical ? vPos : hPos) = pos;
    }
    void GridSetScrollPos(bool vertical, int pos) override { (vertical ? vPos : hPos) = pos; }
    // Stores the direction the grid would leave by. The key table pins the codes: 1 is up, 2 left,
    // 3 right and 4 down, which leaves 0 to mean the host was not asked.
    bool MoveToNeighbour(int d) override
    {
        neighbour = d;
        return true;
    }
    void DrainKey(uint16_t key) override { drained = key; }
    void FixedCellClick(int col, int row, TGridButton b, TShiftState s) override
    {
        // The event is recorded first and then passed to the model, so the model's own handling
        // still runs. The order of the strings in events is the order in which the model made its
        // calls.
        events.push_back("fixed " + std::to_string(col) + "," + std::to_string(row));
        SpecGridModel::FixedCellClick(col, row, b, s);
    }
    void CellClick(int col, int row, TGridButton b, TShiftState s) override
    {
        events.push_back("click " + std::to_string(col) + "," + std::to_string(row));
        SpecGridModel::CellClick(col, row, b, s);
    }
    // Unlike the click overrides this one does not call the base. A changed column order in a test
    // therefore does not come from this callback.
    void ColMoved(int from, int to) override
    {
        events.push_back("moved " + std::to_string(from) + ">" + std::to_string(to));
    }
    void CellSelected(int oldCol, int oldRow) override
    {
        // Counts each call, including repeated ones that end on the same cell; the Ctrl+End test
        // depends on that.
        ++selected;
        SpecGridModel::CellSelected(oldCol, oldRow);
    }
    std::vector<int> ColEnds() const
    {
        std::vector<int> v;
        for (int i = 0; i < GetColCount(); ++i) v.push_back(GetColEnds(i));
        return v;
    }
    std::vector<int> Order() const
    {
        std::vector<int> v;
        for (int i = 0; i < GetColCount(); ++i) v.push_back(GetColOrder(i));
        return v;
    }
    int FW, FH;
    bool vBar = false, hBar = false;
    int vPage = 0, hPage = 0, vPos = 0, hPos = 0;
    int neighbour = 0;
    uint16_t drained = 0;
    int selected = 0;
    std::vector<std::string> events;
};

void Widths(SpecGridModel& g, std::vector<int> widths)
{
    // The count has to come first, because writing the width of a column past the count throws
    // EGridError.
    g.SetColCount(static_cast<int>(widths.size()));
    for (size_t i = 0; i < widths.size(); ++i) g.SetColWidths(static_cast<int>(i), widths[i]);
}

}  // namespace

// ---- geometry

TEST(PixelGridGeometry, ColumnEndsWidthsAndErrors)
{
    FakeGrid g;
    g.SetColCount(3);
    EXPECT_EQ(g.ColEnds(), (std::vector<int>{48, 96, 144}));
    EXPECT_EQ(g.GridWidth(), 144);
    // Only the ends from column 1 on move, by 60 - 48 = 12: 96 becomes 108 and 144 becomes 156.
    g.SetColWidths(1, 60);
    EXPECT_EQ(g.ColEnds(), (std::vector<int>{48, 108, 156}));
    try {
        g.SetColWidths(3, 10);
        // Reached only when nothing was thrown. FAIL records the failure and returns from the
        // test, so the catch below does not swallow it.
        FAIL();
    } catch (const EGridError& e) {
        EXPECT_EQ(e.Message(), u"Zapis szer. kolumny 3"_qs);
    }
    // The refused write must leave the stored ends as they were.
    EXPECT_EQ(g.ColEnds(), (std::vector<int>{48, 108, 156}));
    try {
        g.SetColEnds(-1, 5);
        FAIL();
    } catch (const EGridError& e) {
        EXPECT_EQ(e.Message(), u"Zapis kon. kolumny -1"_qs);
    }
    try {
        // No SetRowCount has run on this grid, so the case relies on a new grid having no row 2.
        g.SetRowHeights(2, 5);
        FAIL();
    } catch (const EGridError& e) {
        EXPECT_EQ(e.Message(), u"Zapis szer. wiersza 2"_qs);
    }
    // No columns: nothing wide, and past the end lies the view's width.
    g.SetColCount(0);
    EXPECT_EQ(g.GridWidth(), 0);
    EXPECT_EQ(g.GetColEnds(0), g.GridViewWidth());
}

TEST(PixelGridGeometry, RowHeightsAndTheirTrimming)
{
    FakeGrid g;
    g.SetRowCount(10);
    EXPECT_EQ(g.GetRowEnds(4), 90);
    // Ends are stored only up to the last row with its own height; later rows are computed from
    // the default of 18. Row 3 ends at 66 + 18 = 84, and row 9 at 66 + 7 * 18 = 192.
    g.SetRowHeights(2, 30);
    EXPECT_EQ(g.StoredRowEnds(), (std::vector<int>{18, 36, 66}));
    EXPECT_EQ(g.GetRowEnds(3), 84);
    EXPECT_EQ(g.GetRowEnds(9), 192);
    g.SetRowHeights(1, 20);  // inside the stored part: the later ends follow
    EXPECT_EQ(g.StoredRowEnds(), (std::vector<int>{18, 38, 68}));
    // Back to the default height, so that row 2 is the only one left with a height of its own. The
    // two counts below show the trimming: with 3 rows, row 2 still needs its stored end; with 2
    // rows, both remaining rows have the default height and nothing stays stored.
    g.SetRowHeights(1, 18);
    g.SetRowCount(3);
    EXPECT_EQ(g.StoredRowEnds(), (std::vector<int>{18, 36, 66}));
    g.SetRowCount(2);
    EXPECT_TRUE(g.StoredRowEnds().empty());
    g.SetRowCount(10);
    g.SetRowHeights(5, 40);
    // A new default height discards the individual heights too, including the 40 just given to row
    // 5. Row 4 then ends at 5 * 20 = 100, and the scroll step follows the default.
    g.SetDefRowHeight(20);
    EXPECT_TRUE(g.StoredRowEnds().empty());
    EXPECT_EQ(g.GetVScrollStep(), 20);
    EXPECT_EQ(g.GetRowEnds(4), 100);
}

TEST(PixelGridGeometry, RectanglesAreInclusiveAndScrolled)
{
    FakeGrid g;
    g.SetColCount(3);
    g.SetRowCount(50);
    g.SetTopMargin(30);
    const TRect r = g.GridRect(1, 2);
    // Right and bottom are the last pixels inside the cell. Row 2 starts at 30 + 2 * 18 = 66 and
    // ends at 66 + 18 - 1 = 83; GridRect includes the margin but not the scrolling.
    EXPECT_EQ(r, (TRect{48, 66, 95, 83}));
    g.SetStartY(36);
    // Scrolled by 36, row 2 moves from 66 to 30, which is exactly where the fixed row is drawn.
    // CellRect does not clip a row that lies under the fixed one.
    EXPECT_EQ(g.CellRect(1, 2), (TRect{48, 30, 95, 47}));
    EXPECT_EQ(g.CellRect(1, 0), (TRect{48, 30, 95, 47}));  // the fixed row stays
}

TEST(PixelGridGeometry, MouseToGridUnderMarginAndScroll)
{
    FakeGrid g(400, 400);
    g.SetColCount(3);
    g.SetRowCount(50);
    g.SetTopMargin(30);
    g.SetStartY(36);
    int col, row;
    // y 60 less the margin of 30 is 30, which is below the 18 pixel fixed row, so the scroll
    // offset is added: 66 lies in row 3, from 54 to 71. Without the margin or the offset the
    // answer would be another row.
    g.MouseToGrid(100, 60, col, row);
    EXPECT_EQ(col, 2);
    EXPECT_EQ(row, 3);
    g.MouseToGrid(100, 40, col, row);  // the fixed row does not scroll
    EXPECT_EQ(row, 0);
    // Past the last column or row the result is the count itself, not the last index, so callers
    // must check it before using it as an index.
    g.MouseToGrid(1000, 100000, col, row);
    EXPECT_EQ(col, 3);
    EXPECT_EQ(row, 50);
}

// Bisection over the stored ends and arithmetic past them give what a walk
// over every row gives.
TEST(PixelGridGeometry, MouseToGridMatchesAWalkOverTheRows)
{
    FakeGrid g(300, 200);
    g.SetRowCount(60);
    g.SetRowHeights(3, 40);
    // Rows and columns of no size share their end with the one before, so a point must never land
    // on them. The last stored end is row 10's at 189; at offset 50, y 139 is the first point past
    // it, and the loop crosses from bisection to arithmetic there.
    g.SetRowHeights(7, 0);
    g.SetRowHeights(10, 5);
    g.SetColCount(4);
    g.SetColWidths(1, 0);
    g.SetStartY(50);
    g.SetStartX(20);
    for (int y = -3; y < 200; y += 1) {
        for (int x : {-1, 0, 20, 47, 48, 60, 95, 96, 150, 191, 192, 299}) {
            int col, row;
            g.MouseToGrid(x, y, col, row);
            // Uses the offset the grid reports, not the 20 asked for: the columns are 144 wide and
            // fit the view, so the offset may have been clamped. Points over the fixed part are
            // not shifted.
            const int gx = x >= g.FixedWidth() ? x + g.GetStartX() : x;
            const int gy = y >= g.FixedHeight() ? y + g.GetStartY() : y;
            // An end belongs to the next cell, hence the <= in the walk. With x at 48 it passes
            // columns 0 and 1, which both end at 48, and stops at column 2.
            int wantCol = 0, wantRow = 0;
            while (wantCol < g.GetColCount() && g.GetColEnds(wantCol) <= gx) ++wantCol;
            while (wantRow < g.GetRowCount() && g.GetRowEnds(wantRow) <= gy) ++wantRow;
            // ASSERT stops at the first wrong point; one error in the search would otherwise be
            // reported for hundreds of points.
            ASSERT_EQ(col, wantCol) << x << "," << y;
            ASSERT_EQ(row, wantRow) << x << "," << y;
        }
    }
}

TEST(PixelGridGeometry, RangeToDrawOnAMillionRows)
{
    FakeGrid g(400, 300);
    g.SetColCount(5);
    g.SetRowCount(1000001);
    g.SetRow(900000);
    int px, py, kx, ky;
    g.CalcRangeToDraw({0, 0, 400, 300}, px, py, kx, ky);
    // The fixed row hides the first 18 pixels of the view, so the first scrolled row to draw is at
    // (StartY + 18) / 18, the same as StartY / 18 + 1.
    const int top = g.GetStartY() / 18 + 1;
    EXPECT_EQ(px, 0);
    // The range stops at the last column, although the rectangle reaches 400 and the five columns
    // only 240.
    EXPECT_EQ(kx, 4);
    EXPECT_EQ(py, top);
    EXPECT_EQ(ky, (g.GetStartY() + 300) / 18);
    EXPECT_GE(900000, py);
    EXPECT_LE(900000, ky);
}

TEST(PixelGridGeometry, ColumnOrderAndFindCol)
{
    FakeGrid g;
    Widths(g, {10, 20, 30});
    g.SetOptions(g.GetOptions() | goColMoving);
    EXPECT_EQ(g.FindCol(2), 2);
    // Widths travel with their columns: the order 1, 2, 0 gives widths 20, 30, 10 and so ends 20,
    // 50, 60. FindCol goes the other way, from a data column to the position that shows it.
    g.DefMoveCol(0, 2);
    EXPECT_EQ(g.ColEnds(), (std::vector<int>{20, 50, 60}));
    EXPECT_EQ(g.Order(), (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(g.FindCol(0), 2);
    g.SetColOrder(0, 0);  // data column 0 back to the front
    EXPECT_EQ(g.Order(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(g.ColEnds(), (std::vector<int>{10, 30, 60}));
    // Both arguments are positions, not data columns. The later call with 1 moves data column 0,
    // because that is what position 1 shows by then.
    g.DefMoveCol(2, 0);
    EXPECT_EQ(g.ColEnds(), (std::vector<int>{30, 40, 60}));
    EXPECT_EQ(g.Order(), (std::vector<int>{2, 0, 1}));
    g.DefMoveCol(1, 99);  // clamped to the last position
    EXPECT_EQ(g.Order(), (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(g.ColEnds(), (std::vector<int>{30, 50, 60}));
    g.SetColCount(4);  // an added column shows itself
    EXPECT_EQ(g.Order(), (std::vector<int>{2, 1, 0, 3}));
}

// ---- scrolling

TEST(PixelGridScroll, StartOffsetsAreClamped)
{
    FakeGrid g(1000, 100);
    g.SetColCount(3);
    g.SetRowCount(10);
    g.SetTopMargin(30);
    EXPECT_EQ(g.GridHeight(), 210);
    // The grid is 10 * 18 + 30 = 210 high and the view 100, which would give 110; the accepted
    // maximum is 30 more.
    g.SetStartY(1000);
    EXPECT_EQ(g.GetStartY(), 140);  // the margin's height past the last row
    g.SetStartY(-5);
    EXPECT_EQ(g.GetStartY(), 0);
    FakeGrid w(100, 100);
    w.SetColCount(3);
    w.SetStartX(1000);
    // The view width is read after the columns are set, since a vertical bar, if shown, would
    // reduce it.
    EXPECT_EQ(w.GetStartX(), 144 - w.GridViewWidth());
}

// 64-bit mapping: a million rows do not overflow; all columns fixed do not
// divide by zero.
TEST(PixelGridScroll, BarMappingOnLargeAndFixedGrids)
{
    FakeGrid g(400, 300);
    g.SetColCount(5);
    g.SetRowCount(1000001);
    ASSERT_TRUE(g.vBar);
    const int total = g.GridHeight() - g.FixedHeight();
    // Page and position are scaled from the scrollable height, here 18,000,000 pixels, to a range
    // of 32767. An offset near the end times 32767 is about 5.9 * 10^11, far past 32 bits, so the
    // product must be widened before it is formed.
    EXPECT_EQ(g.vPage, static_cast<int>(int64_t(g.GridViewHeight() - 18) * 32767 / total));
    g.SetStartY(total);
    EXPECT_EQ(g.vPos, static_cast<int>(int64_t(g.GetStartY()) * 32767 / total));
    EXPECT_LE(g.vPos + g.vPage, 32767);
    g.ScrollBarAction(true, 4, 16383);  // the thumb in the middle
    // One unit of the bar is about 549 pixels here, so a thumb position cannot give the offset
    // exactly; the tolerance of 1000 covers the rounding.
    EXPECT_NEAR(g.GetStartY(), total / 2, 1000);
    // Action 6 goes to the top, 7 to the last full view, and 0 back by one scroll step. The third
    // argument counts only for the thumb actions.
    g.ScrollBarAction(true, 6, 0);
    EXPECT_EQ(g.GetStartY(), 0);
    g.ScrollBarAction(true, 7, 0);
    EXPECT_EQ(g.GetStartY(), g.GridHeight() - g.GridViewHeight());
    g.ScrollBarAction(true, 0, 0);
    EXPECT_EQ(g.GetStartY(), g.GridHeight() - g.GridViewHeight() - g.GetVScrollStep());

    FakeGrid f(100, 100);
    f.SetColCount(5);
    // With all columns fixed the scrollable width is 0, yet the bar is shown because 240 pixels do
    // not fit into 100. Both mappings must return 0 for a total of 0 instead of dividing by it.
    f.SetFixedCols(5);  // wider than the view and nothing scrolls
    EXPECT_TRUE(f.hBar);
    EXPECT_EQ(f.hPos, 0);
    f.ScrollBarAction(false, 4, 20000);
    EXPECT_EQ(f.GetStartX(), 0);
    EXPECT_EQ(SpecGridModel::OffsetToBar(5, 0), 0);
    EXPECT_EQ(SpecGridModel::BarToOffset(5, 0), 0);
}

TEST(PixelGridScroll, TrackingOnlyWithThumbTracking)
{
    FakeGrid g(400, 100);
    g.SetRowCount(100);
    // Action 5 is sent while the thumb is still being dragged, unlike action 4 above, which moves
    // the grid without the option.
    g.ScrollBarAction(true, 5, 16000);
    EXPECT_EQ(g.GetStartY(), 0);
    g.SetOptions(g.GetOptions() | goThumbTracking);
    g.ScrollBarAction(true, 5, 16000);
    EXPECT_GT(g.GetStartY(), 0);
}

// The vertical bar narrows the view, so the horizontal one is asked again.
TEST(PixelGridScroll, VerticalBarBringsTheHorizontalOne)
{
    FakeGrid g(250, 100);
    g.SetColCount(5);  // 240 wide: fits until the vertical bar comes
    EXPECT_FALSE(g.hBar);
    g.SetRowCount(20);
    EXPECT_TRUE(g.vBar);
    // The bar leaves 250 - 17 = 233 pixels for 240 of columns.
    EXPECT_TRUE(g.hBar);
    EXPECT_TRUE(g.GetHorzScrBarVisible());
    // Clamped to 240 - 233 = 7, which is enough to show the later reset to 0.
    g.SetStartX(100);
    g.SetRowCount(2);  // the bars go and the offsets with them
    EXPECT_FALSE(g.vBar);
    EXPECT_FALSE(g.hBar);
    EXPECT_EQ(g.GetStartX(), 0);
}

// ---- current cell

TEST(PixelGridCurrentCell, HiddenColumnsAndOneRowGrids)
{
    FakeGrid g;
    Widths(g, {48, 0, 48});
    // A hidden column cannot be current: the next visible one is taken, or the one before when
    // there is none to the right, as in the second half.
    g.SetCol(1);
    EXPECT_EQ(g.GetCol(), 2);
    Widths(g, {48, 48, 0});
    g.SetCol(2);
    EXPECT_EQ(g.GetCol(), 1);

    FakeGrid one;
    one.SetRowCount(1);
    // With a single row the row number is not checked here, and SetRow brings 7 back to 0.
    EXPECT_TRUE(one.CanSelect(0, 7));
    one.SetRow(7);
    EXPECT_EQ(one.GetRow(), 0);
}

// One rule for both callers: a row is in view when its grid line is, and
// scrolling down puts that line on the view's last pixel.
TEST(PixelGridCurrentCell, RowsComeIntoViewWithTheirGridLine)
{
    FakeGrid g(400, 100);
    g.SetRowCount(50);
    for (int i = 0; i < 5; ++i) g.GridKeyDown(kDown, 0);
    EXPECT_EQ(g.GetRow(), 6);
    // Row 6 ends at 7 * 18 = 126, so the view of 100 is scrolled by 26 and the row's last pixel is
    // 99. Stopping one pixel earlier would cut off the grid line.
    EXPECT_EQ(g.CellRect(0, 6).Bottom, g.GridViewHeight() - 1);
    g.CellInView(0, 10);
    EXPECT_EQ(g.CellRect(0, 10).Bottom, g.GridViewHeight() - 1);
    g.SetRowEx(20, true, SpecGridModel::NoOffset);
    EXPECT_EQ(g.CellRect(0, 20).Bottom, g.GridViewHeight() - 1);
    g.SetRowEx(20, false, 40);  // the row's top 40 pixels below the view's top
    EXPECT_EQ(g.CellRect(0, 20).Top, 40);
    // Row 2 starts at 36 and must appear at 18, so the offset becomes 18. Aligning it to the
    // view's top instead would leave it hidden behind the fixed row.
    g.SetRow(2);  // above the scrolled part: its top under the fixed row
    EXPECT_EQ(g.CellRect(0, 2).Top, g.FixedHeight());
}

TEST(PixelGridCurrentCell, EventsOfTheCurrentCell)
{
    FakeGrid g;
    g.SetRowCount(10);
    std::vector<std::string> seen;
    g.OnCellSelect = [&](TObject*, int c, int r) {
        seen.push_back("cell " + std::to_string(c) + "," + std::to_string(r));
    };
    g.OnRowChanged = [&](TObject*, int c, int r) {
        seen.push_back("row " + std::to_string(c) + "," + std::to_string(r));
    };
    g.SetCol(2);
    g.SetRow(4);
    // The handlers receive the cell being left, not the new one: SetCol(2) reports 0,1 and
    // SetRow(4) reports 2,1. A change of column alone raises no row event.
    EXPECT_EQ(seen, (std::vector<std::string>{"cell 0,1", "cell 2,1", "row 2,1"}));
}

// ---- keys

struct KeyCase {
    const char* name;
    int rows;
    int startRow;
    int startCol;
    uint16_t key;
    TShiftState shift;
    // From here on the fields are expectations; those above are the setup and the key sent. For
    // neighbour and drained, 0 means that the call was not made.
    int row;
    int col;
    int neighbour;
    uint16_t drained;
};

TEST(PixelGridKeys, KeyTable)
{
    // Row 0 is fixed, so rows run from 1 to 49, and a new grid's five columns from 0 to 4. An
    // arrow that arrives at an edge drains its key, and only the next press asks for the
    // neighbour, so a held key stops at the edge. A page is (100 - 18) / 18 = 4 whole rows.
    const KeyCase cases[] = {
        {"down", 50, 1, 0, kDown, 0, 2, 0, 0, 0},
        {"down to the last row", 50, 48, 0, kDown, 0, 49, 0, 0, kDown},
        {"down past the last row", 50, 49, 0, kDown, 0, 49, 0, 4, 0},
        {"ctrl+down", 50, 3, 0, kDown, ssCtrl, 3, 0, 4, 0},
        {"up", 50, 3, 0, kUp, 0, 2, 0, 0, 0},
        {"up to the first row", 50, 2, 0, kUp, 0, 1, 0, 0, kUp},
        {"up at the first row", 50, 1, 0, kUp, 0, 1, 0, 1, 0},
        {"ctrl+up", 50, 5, 0, kUp, ssCtrl, 5, 0, 1, 0},
        {"right", 50, 1, 0, kRight, 0, 1, 1, 0, 0},
        {"right to the last column", 50, 1, 3, kRight, 0, 1, 4, 0, kRight},
        {"right at the last column", 50, 1, 4, kRight, 0, 1, 4, 3, 0},
        {"ctrl+right", 50, 1, 1, kRight, ssCtrl, 1, 1, 3, 0},
        {"left to the first column", 50, 1, 1, kLeft, 0, 1, 0, 0, kLeft},
        {"left at the first column", 50, 1, 0, kLeft, 0, 1, 0, 2, 0},
        {"page down", 50, 1, 0, kNext, 0, 5, 0, 0, 0},
        {"page up", 50, 20, 0, kPrior, 0, 16, 0, 0, 0},
        {"page up near the top", 50, 3, 0, kPrior, 0, 1, 0, 0, 0},
        {"page down near the end", 50, 47, 0, kNext, 0, 49, 0, 0, 0},
        {"home", 50, 5, 3, kHome, 0, 5, 0, 0, 0},
        {"ctrl+home", 50, 30, 3, kHome, ssCtrl, 1, 3, 0, 0},
        {"end", 50, 5, 1, kEnd, 0, 5, 4, 0, 0},
        {"ctrl+end", 50, 5, 1, kEnd, ssCtrl, 49, 1, 0, 0},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeGrid g(400, 100);
        g.SetRowCount(c.rows);
        g.SetRow(c.startRow);
        g.SetCol(c.startCol);
        // The key counts as handled even where the cell does not move, as with Ctrl and an arrow.
        EXPECT_TRUE(g.GridKeyDown(c.key, c.shift));
        EXPECT_EQ(g.GetRow(), c.row);
        EXPECT_EQ(g.GetCol(), c.col);
        EXPECT_EQ(g.neighbour, c.neighbour);
        EXPECT_EQ(g.drained, c.drained);
    }
}

TEST(PixelGridKeys, DownAtTheEndScrollsToTheBottomFirst)
{
    FakeGrid g(400, 100);
    g.SetRowCount(20);
    g.SetTopMargin(30);
    g.SetRow(19);
    const int before = g.GetStartY();
    // The grid is 20 * 18 + 30 = 390 high, so the bottom is at offset 290; this puts the view at
    // 280 with the last row current.
    g.SetStartY(g.GridHeight() - g.GridViewHeight() - 10);
    ASSERT_NE(g.GetStartY(), before);
    g.GridKeyDown(kDown, 0);  // the view moves: drained, no neighbour
    EXPECT_EQ(g.GetStartY(), g.GridHeight() - g.GridViewHeight());
    EXPECT_EQ(g.drained, kDown);
    EXPECT_EQ(g.neighbour, 0);
    g.drained = 0;
    g.GridKeyDown(kDown, 0);  // nothing more to see: the neighbour
    EXPECT_EQ(g.neighbour, 4);
}

TEST(PixelGridKeys, AltMovesAndShiftSizesTheColumn)
{
    FakeGrid g;
    g.SetColCount(3);
    g.SetOptions(g.GetOptions() | goColMoving | goColSizing);
    g.SetCol(1);
    // The current cell follows its column to position 0, so the sizing keys below act on the
    // column that was just moved.
    g.GridKeyDown(kLeft, ssAlt);
    EXPECT_EQ(g.Order(), (std::vector<int>{1, 0, 2}));
    EXPECT_EQ(g.GetCol(), 0);
    g.GridKeyDown(kRight, ssShift);
    EXPECT_EQ(g.GetColWidths(0), 49);
    g.SetColWidths(0, 8);
    g.GridKeyDown(kLeft, ssShift);  // at the minimum
    EXPECT_EQ(g.GetColWidths(0), 8);
    g.SetOptions(g.GetOptions() & ~goColSizing);
    g.GridKeyDown(kRight, ssShift);
    EXPECT_EQ(g.GetColWidths(0), 8);
}

// Ctrl+End onto a last row that cannot be chosen: the view ends at the
// bottom, and the cell is chosen twice.
TEST(PixelGridKeys, CtrlEndWhenTheLastRowIsNotSelectable)
{
    FakeGrid g(400, 100);
    g.SetRowCount(30);
    // Leaves rows 1 to 28 selectable, so Ctrl+End has to settle on 28 while the view still goes to
    // the end of row 29.
    g.OnCanSelect = [](TObject*, int, int row) { return row >= 1 && row < 29; };
    g.GridKeyDown(kEnd, ssCtrl);
    EXPECT_EQ(g.GetRow(), 28);
    EXPECT_EQ(g.selected, 2);
    EXPECT_EQ(g.GetStartY(), g.GridHeight() - g.GridViewHeight());
}

TEST(PixelGridKeys, WheelKeepsTheRowInPlace)
{
    FakeGrid g(400, 100);
    g.SetRowCount(50);
    g.SetRowHeights(4, 30);
    g.SetRow(3);
    g.SetStartY(10);
    const int before = g.CellRect(0, 3).Top;
    // Row 3 is at 54 - 10 = 44. Row 4 starts at 72, so the offset must grow to 28, by row 3's
    // height of 18 and not by row 4's 30.
    g.GridMouseWheel(true);
    EXPECT_EQ(g.GetRow(), 4);
    EXPECT_EQ(g.CellRect(0, 4).Top, before);
    g.GridMouseWheel(false);
    g.GridMouseWheel(false);
    // Keeping row 2 at 44 would need an offset of 36 - 44 = -8, so it is clamped to 0 and the row
    // appears higher up.
    EXPECT_EQ(g.GetRow(), 2);
    EXPECT_EQ(g.GetStartY(), 0);  // never above the first row
}

// ---- mouse

TEST(PixelGridMouse, HitTestTable)
{
    struct Case {
        int x, y, topMargin;
        bool moving;
        TGridState state;
        int col;
    } cases[] = {
        {47, 5, 0, false, gsColSizing, 0},    {49, 5, 0, false, gsColSizing, 0},  {70, 5, 0, true, gsColMoving, 1},
        {70, 5, 0, false, gsNormal, 1},       {1, 5, 0, true, gsColMoving, 0},    {70, 25, 0, true, gsNormal, 1},
        {70, 5, 30, true, gsInTopMargin, -1}, {146, 5, 0, false, gsColSizing, 2},  // just past the last column
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        FakeGrid g;
        g.SetColCount(3);
        g.SetRowCount(5);
        g.SetTopMargin(c.topMargin);
        g.SetOptions(c.moving ? g.GetOptions() | goColMoving : g.GetOptions());
        int col = -1, row = -1;
        // The sizing zone covers both sides of a border and names the column that ends there, even
        // while sizing is switched off; the press decides what to do with it. At x 1 no column
        // ends nearby, so moving wins.
        EXPECT_EQ(g.StateAtPoint(c.x, c.y, col, row, 0), c.state);
        EXPECT_EQ(col, c.col);
    }
    // A hidden column before: the zone sizes the visible one before it.
    FakeGrid g;
    Widths(g, {48, 0, 48});
    int col, row;
    EXPECT_EQ(g.StateAtPoint(49, 5, col, row, 0), gsColSizing);
    EXPECT_EQ(col, 0);
    // Fixed columns size and move rows.
    FakeGrid f;
    f.SetColCount(3);
    f.SetRowCount(5);
    f.SetFixedCols(1);
    f.SetOptions(f.GetOptions() | goRowMoving);
    // Row 1 ends at 36, so 35 and 37 lie on either side of its border and both size row 1,
    // although 37 is already inside row 2.
    EXPECT_EQ(f.StateAtPoint(10, 35, col, row, 0), gsRowSizing);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(f.StateAtPoint(10, 37, col, row, 0), gsRowSizing);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(f.StateAtPoint(10, 45, col, row, 0), gsRowMoving);
}

TEST(PixelGridMouse, DraggingABorderSizesTheColumn)
{
    FakeGrid g;
    g.SetColCount(3);
    g.SetOptions(g.GetOptions() | goColSizing);
    g.GridMouseDown(gbLeft, ssLeft, 95, 5);
    ASSERT_EQ(g.GetGridState(), gsColSizing);
    g.GridMouseMove(ssLeft, 120, 5);
    EXPECT_TRUE(g.SizingLineShown());
    EXPECT_EQ(g.GetSizingPos(), 120);
    g.GridMouseUp(gbLeft, 0, 120, 5);
    // The line marks the column's last pixel: from 48 to 120 inclusive is 73 pixels. The minimum
    // below works the same way, 48 + 8 - 1 = 55 for a width of 8.
    EXPECT_EQ(g.GetColWidths(1), 73);
    EXPECT_FALSE(g.SizingLineShown());
    // Dragged far left the line stops at the minimum width.
    g.GridMouseDown(gbLeft, ssLeft, 48 + 72, 5);
    g.GridMouseMove(ssLeft, 0, 5);
    EXPECT_EQ(g.GetSizingPos(), 48 + 8 - 1);
    g.GridMouseUp(gbLeft, 0, 0, 5);
    EXPECT_EQ(g.GetColWidths(1), 8);
    // Sizing must not also count as a header click on release.
    EXPECT_TRUE(g.events.empty());
}

TEST(PixelGridMouse, SizingZoneOfAFixedWidthColumnIsAHeaderClickOnPress)
{
    FakeGrid g;
    g.SetColCount(3);  // no goColSizing
    g.GridMouseDown(gbLeft, ssLeft, 95, 5);
    EXPECT_EQ(g.events, (std::vector<std::string>{"fixed 1,0"}));
    EXPECT_EQ(g.GetGridState(), gsNormal);
}

TEST(PixelGridMouse, HeaderClicksAndDrags)
{
    // Each scope takes a fresh grid, since a drop changes the column order and events accumulates.
    auto grid = [] {
        auto g = std::make_unique<FakeGrid>();
        g->SetColCount(3);
        g->SetRowCount(5);
        g->SetOptions(g->GetOptions() | goColMoving);
        return g;
    };
    {
        SCOPED_TRACE("under the threshold: a click on release");
        auto g = grid();
        g->GridMouseDown(gbLeft, ssLeft, 60, 5);
        EXPECT_TRUE(g->events.empty());
        g->GridMouseMove(ssLeft, 63, 7);
        g->GridMouseUp(gbLeft, 0, 63, 7);
        EXPECT_EQ(g->events, (std::vector<std::string>{"fixed 1,0"}));
    }
    {
        SCOPED_TRACE("dragged 60 pixels right");
        auto g = grid();
        g->GridMouseDown(gbLeft, ssLeft, 60, 5);
        g->GridMouseMove(ssLeft, 90, 5);
        g->GridMouseMove(ssLeft, 120, 5);
        TRect tip;
        g->InsertTipRect(tip);
        // The picture moves by the 60 pixels dragged, which puts its centre near 132, in the right
        // half of column 2 (96 to 143). The insertion line is therefore that column's end, 144.
        EXPECT_EQ(tip, (TRect{144, 0, 144, 17}));
        g->GridMouseUp(gbLeft, 0, 120, 5);
        EXPECT_EQ(g->events, (std::vector<std::string>{"moved 1>2"}));
        EXPECT_EQ(g->Order(), (std::vector<int>{0, 2, 1}));
    }
    {
        SCOPED_TRACE("dropped on its own place");
        auto g = grid();
        g->GridMouseDown(gbLeft, ssLeft, 60, 5);
        g->GridMouseMove(ssLeft, 70, 5);
        g->GridMouseUp(gbLeft, 0, 70, 5);
        // Ten pixels are past the threshold, so the release is no longer a click, and a drop on
        // its own place is no move either.
        EXPECT_TRUE(g->events.empty());
    }
    {
        SCOPED_TRACE("dropped below the header row");
        auto g = grid();
        g->GridMouseDown(gbLeft, ssLeft, 60, 5);
        g->GridMouseMove(ssLeft, 120, 40);
        g->GridMouseUp(gbLeft, 0, 120, 40);
        EXPECT_TRUE(g->events.empty());
    }
    {
        SCOPED_TRACE("dropped left, into the first column's right half");
        auto g = grid();
        g->GridMouseDown(gbLeft, ssLeft, 140, 5);
        g->GridMouseMove(ssLeft, 60, 5);  // the picture's centre at 39
        g->GridMouseUp(gbLeft, 0, 60, 5);
        // 39 is past the middle of column 0 at 24, so the column goes in after it, at position 1.
        EXPECT_EQ(g->events, (std::vector<std::string>{"moved 2>1"}));
    }
}

TEST(PixelGridMouse, ClicksSelectAndNeedTheSameCell)
{
    FakeGrid g;
    g.SetColCount(3);
    g.SetRowCount(5);
    g.GridMouseDown(gbLeft, ssLeft, 60, 40);
    // The cell is selected on the press; the click event waits for the release and needs the same
    // cell then.
    EXPECT_EQ(g.GetCol(), 1);
    EXPECT_EQ(g.GetRow(), 2);
    g.GridMouseUp(gbLeft, 0, 60, 40);
    EXPECT_EQ(g.events, (std::vector<std::string>{"click 1,2"}));
    g.events.clear();
    g.GridMouseDown(gbLeft, ssLeft, 60, 40);
    g.GridMouseUp(gbLeft, 0, 10, 40);  // released over another cell
    EXPECT_TRUE(g.events.empty());
    g.GridMouseDown(gbMiddle, 0, 10, 60);  // the middle button does nothing
    EXPECT_EQ(g.GetCol(), 1);
    // A double click is that and nothing else, in a header or a cell.
    std::vector<std::string> dbl;
    g.OnDblClick = [&](TObject*, int c, int r) {
        dbl.push_back("cell " + std::to_string(c) + "," + std::to_string(r));
    };
    g.OnFixedDblClick = [&](TObject*, int c, int r) {
        dbl.push_back("fixed " + std::to_string(c) + "," + std::to_string(r));
    };
    // Both events name the cell under the mouse, while the current cell stays at 1,2 and is not
    // moved to 0,3.
    g.GridMouseDown(gbLeft, ssLeft | ssDouble, 10, 60);
    g.GridMouseDown(gbLeft, ssLeft | ssDouble, 100, 5);
    EXPECT_EQ(dbl, (std::vector<std::string>{"cell 0,3", "fixed 2,0"}));
    EXPECT_EQ(g.GetCol(), 1);
    EXPECT_EQ(g.GetRow(), 2);
}

TEST(PixelGridSortMarker, PlaceOfTheArrow)
{
    // Room enough: 6 pixels after the title.
    qv::SortMarkerPlace p = qv::SortMarkerX({0, 0, 100, 18}, 40, 9, 0);
    // 0 + 40 + 6 = 46, and the title may use everything up to the pixel before the arrow.
    EXPECT_EQ(p.X, 46);
    EXPECT_EQ(p.TitleRight, 45);
    // Too narrow: against the right edge, the label beside it.
    p = qv::SortMarkerX({10, 0, 60, 18}, 40, 9, 7);
    // After the title the arrow would start at 10 + 40 + 6 = 56, and 9 pixels of arrow and 7 of
    // label would run past 60. It is placed from the right edge at 42 instead, and the title is
    // cut to 41.
    EXPECT_EQ(p.X, 60 - 9 - 7 - 2);
    EXPECT_EQ(p.TitleRight, 41);
}
