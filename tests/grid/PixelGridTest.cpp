// The pixel grid control under the offscreen platform: keys, clicks,
// dragging a column and its border, the scroll bars and a painted page.
#include "InsertTipWnd.h"
#include "QVPixelGrid.h"
#include "UiTest.h"

#include <QMouseEvent>
#include <QScrollBar>

namespace {

using qv::test::FormUiTest;

// Runs the grid inside a shown form and checks what a user would notice: the current cell, the
// focus, cursors, reported events and painted pixels. SetUp builds one borderless grid that each
// test may reconfigure, and Show then gives it the keyboard, without which the key tests would
// reach nothing. Mouse input goes through Send to the viewport, and Pixel reads the painted result
// back. The coordinates in the tests fit columns 48 pixels wide and rows 18 high, with row 0 as
// the header.
class PixelGridTest : public FormUiTest {
protected:
    void SetUp() override
    {
        FormUiTest::SetUp();
        grid = qv::Create<TQVSpecGrid>(form.get(), form.get());
        grid->SetBounds(0, 0, 300, 200);
        // With no border the viewport starts at the grid's own corner, and its width is 300 less
        // the vertical bar, which ScrollBarsFollowTheGridsSize counts on.
        grid->SetBorderStyle(bsNone);
        grid->SetColCount(3);
        grid->SetRowCount(100);
    }
    void Show()
    {
        ShowActive(form.get());
        grid->SetFocus();
        // Focus may arrive only once the window is active, so the event loop runs until the grid
        // has it.
        ASSERT_TRUE(QTest::qWaitFor([this] { return grid->hasFocus(); }));
    }
    QWidget* View() const { return grid->viewport(); }
    // Delivers one mouse event synchronously, so its effect can be checked on the next line. As in
    // Qt itself, button names what changed and buttons what is held afterwards: a press lists its
    // button in both, a move has no button of its own, a release no longer counts it as held.
    void Send(QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent e(type, p, View()->mapToGlobal(p), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(View(), &e);
    }
    // A press, moves with the button held, and the release.
    void Drag(std::initializer_list<QPoint> points)
    {
        const QPoint* p = points.begin();
        Send(QEvent::MouseButtonPress, *p, Qt::LeftButton, Qt::LeftButton);
        for (++p; p != points.end(); ++p) Send(QEvent::MouseMove, *p, Qt::NoButton, Qt::LeftButton);
        Send(QEvent::MouseButtonRelease, *(points.end() - 1), Qt::LeftButton, Qt::NoButton);
    }
    // Each call renders the viewport afresh, so a changed state is seen without waiting for a
    // repaint.
    QColor Pixel(int x, int y) { return View()->grab().toImage().pixelColor(x, y); }
    TQVSpecGrid* grid = nullptr;
};

TEST_F(PixelGridTest, KeysMoveTheCurrentCellAndTheView)
{
    Show();
    // The current row starts at 1, just below the header, so one Down gives 2.
    Key(Qt::Key_Down);
    EXPECT_EQ(grid->GetRow(), 2);
    Key(Qt::Key_Right);
    EXPECT_EQ(grid->GetCol(), 1);
    Key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(grid->GetRow(), 99);
    // At the last row the view stands as low as it can: its top is the whole height less the
    // visible part.
    EXPECT_EQ(grid->GetStartY(), grid->GridHeight() - grid->GridViewHeight());
    EXPECT_EQ(grid->verticalScrollBar()->value(), grid->verticalScrollBar()->maximum());
    Key(Qt::Key_Home, Qt::ControlModifier);
    // Ctrl+Home stops at row 1, since the header row cannot become current.
    EXPECT_EQ(grid->GetRow(), 1);
    EXPECT_EQ(grid->GetStartY(), 0);
}

// The arrows leave the grid along its neighbour links: Ctrl+Down at once,
// Down past the last row; a freed neighbour leaves no link.
TEST_F(PixelGridTest, ArrowsLeaveAlongTheNeighbourLinks)
{
    // Three rows leave only rows 1 and 2 below the header, so the first Down reaches the last row
    // and the second one leaves the grid.
    grid->SetRowCount(3);
    auto* edit = qv::Create<TEdit>(form.get(), form.get());
    edit->SetBounds(0, 220, 100, 24);
    grid->SetSasiad(qv::sasDol, edit);
    Show();
    Key(Qt::Key_Down, Qt::ControlModifier);
    // Ctrl+Down moves the focus but not the current row.
    EXPECT_EQ(grid->GetRow(), 1);
    EXPECT_TRUE(edit->hasFocus());

    grid->SetFocus();
    ASSERT_TRUE(QTest::qWaitFor([this] { return grid->hasFocus(); }));
    Key(Qt::Key_Down);
    EXPECT_EQ(grid->GetRow(), 2);
    EXPECT_TRUE(grid->hasFocus());
    Key(Qt::Key_Down);
    EXPECT_TRUE(edit->hasFocus());

    // The link is still set when the neighbour goes; the grid must drop it by itself, or the next
    // Ctrl+Down would follow a dangling pointer.
    delete edit;
    EXPECT_EQ(grid->GetSasiad(qv::sasDol), nullptr);
    grid->SetFocus();
    ASSERT_TRUE(QTest::qWaitFor([this] { return grid->hasFocus(); }));
    Key(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_TRUE(grid->hasFocus());
}

TEST_F(PixelGridTest, AClickSelectsACell)
{
    Show();
    std::vector<std::pair<int, int>> clicks;
    grid->OnClick = [&](TObject* sender, int col, int row) {
        EXPECT_EQ(sender, grid);
        clicks.emplace_back(col, row);
    };
    // x 60 lies in column 1 (48 to 95) and y 40 in row 2 (36 to 53).
    QTest::mouseClick(View(), Qt::LeftButton, {}, QPoint(60, 40));
    EXPECT_EQ(grid->GetCol(), 1);
    EXPECT_EQ(grid->GetRow(), 2);
    // Comparing the whole list also proves that one click is reported once.
    EXPECT_EQ(clicks, (std::vector<std::pair<int, int>>{{1, 2}}));
}

TEST_F(PixelGridTest, ADragMovesAColumnWithItsPictureAndTip)
{
    grid->SetOptions(grid->GetOptions() | goColMoving);
    Show();
    std::vector<std::pair<int, int>> moved;
    grid->OnColMoved = [&](TObject*, int from, int to) { moved.emplace_back(from, to); };
    // The events are sent one by one instead of through Drag, because the picture, the tip and the
    // cursor exist only while the button is held. y 5 is in the header, where a column is gripped.
    Send(QEvent::MouseButtonPress, {60, 5}, Qt::LeftButton, Qt::LeftButton);
    Send(QEvent::MouseMove, {90, 5}, Qt::NoButton, Qt::LeftButton);
    Send(QEvent::MouseMove, {120, 5}, Qt::NoButton, Qt::LeftButton);
    ASSERT_NE(grid->MovingPicture(), nullptr);
    EXPECT_TRUE(grid->MovingPicture()->isVisible());
    // The pointer at 120 is over column 2 (96 to 143), so the insertion mark stands at that
    // column's right edge: 3 * 48 = 144.
    EXPECT_EQ(grid->InsertTip().Left, 144);
    ASSERT_NE(grid->InsertTipWindow(), nullptr);
    EXPECT_TRUE(grid->InsertTipWindow()->Shown());
    EXPECT_EQ(grid->InsertTipWindow()->x(), grid->viewport()->mapToGlobal(QPoint(144, 0)).x() - 6);
    // The library's gripping hand.
    QPoint hot;
    qv::LibraryCursorImage(qv::crChwyt, &hot);
    // Any custom cursor has the bitmap shape, so the hot spot is compared too.
    EXPECT_EQ(grid->viewport()->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(grid->viewport()->cursor().hotSpot(), hot);
    Send(QEvent::MouseButtonRelease, {120, 5}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(moved, (std::vector<std::pair<int, int>>{{1, 2}}));
    // Position 2 now holds the column that was added as number 1.
    EXPECT_EQ(grid->GetColOrder(2), 1);
    EXPECT_EQ(grid->MovingPicture(), nullptr);
    EXPECT_TRUE(grid->InsertTip().IsEmpty());
    EXPECT_EQ(grid->InsertTipWindow(), nullptr);
}

TEST_F(PixelGridTest, ADragOnABorderSizesTheColumn)
{
    grid->SetOptions(grid->GetOptions() | goColSizing);
    Show();
    // Hovering with no button held is enough to show the sizing cursor; 95 is the last pixel of
    // column 1.
    Send(QEvent::MouseMove, {95, 5}, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(grid->viewport()->cursor().shape(), Qt::SplitHCursor);
    int resized = -1;
    grid->OnColResized = [&](TObject*, int col, int) { resized = col; };
    Drag({{95, 5}, {110, 5}, {120, 5}});
    // The border went from 95 to 120, so the width grows by 25: 48 + 25 = 73.
    EXPECT_EQ(grid->GetColWidths(1), 73);
    EXPECT_EQ(resized, 1);
    EXPECT_FALSE(grid->SizingLineShown());
}

TEST_F(PixelGridTest, APageIsPaintedInItsColours)
{
    // With row selection the whole current row is coloured, and the current cell differs from the
    // rest of it.
    grid->SetOptions(grid->GetOptions() | goRowSelect);
    Show();
    grid->SetRow(2);
    grid->SetCol(1);
    const QColor blue = ColorToQColor(clBlue), navy = ColorToQColor(clNavy);
    EXPECT_EQ(Pixel(60, 45), blue);                                  // the current cell
    EXPECT_EQ(Pixel(10, 45), navy);                                  // its row
    EXPECT_EQ(Pixel(10, 60), ColorToQColor(clWhite));                // another row
    EXPECT_EQ(Pixel(47, 60), ColorToQColor(grid->GetLinesColor()));  // the vertical line
    EXPECT_EQ(Pixel(10, 71), ColorToQColor(grid->GetLinesColor()));  // the horizontal line
    EXPECT_EQ(Pixel(20, 8), ColorToQColor(clBtnFace));               // a header cell
    EXPECT_EQ(Pixel(20, 17), ColorToQColor(clBlack));                // its lower edge
    EXPECT_EQ(Pixel(200, 60), ColorToQColor(clWhite));               // right of the grid
    // Without the focus the current row goes grey.
    auto* edit = qv::Create<TEdit>(form.get(), form.get());
    edit->SetBounds(0, 220, 100, 24);
    edit->SetFocus();
    // The colours depend on the focus, so the pixels are read only after it has really moved.
    ASSERT_TRUE(QTest::qWaitFor([edit] { return edit->hasFocus(); }));
    EXPECT_EQ(Pixel(60, 45), ColorToQColor(clBtnFace));
    EXPECT_EQ(Pixel(10, 45), ColorToQColor(clBtnShadow));
}

// The sort arrow 6 pixels after the title, and the title's room narrowed.
TEST_F(PixelGridTest, SortArrowAfterTheTitle)
{
    qv::FixedTextMeasurer measurer(7, 13, 10);
    qv::SetTextMeasurer(&measurer);
    // 90 pixels leave room for the title, the gap and the arrow together.
    grid->SetColWidths(0, 90);
    int titleRight = -1;
    grid->OnDrawCell = [&](TObject*, int col, int row, TRect rect, TCellState state) {
        // The handler takes over the drawing, so the default cell is painted first and the arrow
        // goes on top of it.
        grid->DefDrawCell(col, row, rect, state, true);
        if (row != 0 || col != 0) return;
        // RysujSortowanie narrows the rectangle it is given; a copy keeps the cell's own one
        // intact.
        TRect area{rect.Left, rect.Top, rect.Right, rect.Bottom};
        grid->RysujSortowanie(false, area, u"Abc"_qs, true, QString());
        titleRight = area.Right;
    };
    Show();
    // Grabbing paints the page, which also runs the handler and fills titleRight.
    const QImage page = View()->grab().toImage();
    // The measurer is a local object, so it is unset before it goes out of scope, and only after
    // the painting that needs it.
    qv::SetTextMeasurer(nullptr);
    const int x = 21 + 6;  // three characters of 7 pixels, then 6
    EXPECT_EQ(titleRight, x - 1);
    // The arrow is centred in the 17 pixels above the header's lower edge, an odd rest being
    // rounded up.
    const int top = (17 - TQVSpecGrid::SortArrow(false).height() + 1) / 2;
    EXPECT_EQ(page.pixelColor(x + 4, top + 5), ColorToQColor(clBtnShadow));
    // x - 3 is 24, in the gap between the title's end at 21 and the arrow at 27, so only the
    // background may show.
    EXPECT_EQ(page.pixelColor(x - 3, top + 5), ColorToQColor(clBtnFace));
}

TEST_F(PixelGridTest, ScrollBarsFollowTheGridsSize)
{
    Show();
    EXPECT_TRUE(grid->GetVertScrBarVisible());
    EXPECT_FALSE(grid->GetHorzScrBarVisible());
    // Ten columns take 480 pixels, more than the 300 available, while three took only 144.
    grid->SetColCount(10);
    EXPECT_TRUE(grid->GetHorzScrBarVisible());
    EXPECT_TRUE(grid->horizontalScrollBar()->isVisible());
    EXPECT_EQ(grid->GridViewWidth(), 300 - grid->verticalScrollBar()->width());
    // The bar worked by the user moves the view.
    grid->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(grid->GetStartX(), grid->GetHScrollStep());
    // Row 50 starts 900 pixels down, so making it current must scroll the view.
    grid->SetRow(50);
    ASSERT_GT(grid->GetStartY(), 0);
    grid->SetScrollBars(ssHorizontal);  // no vertical bar allowed: the view goes back up
    EXPECT_FALSE(grid->GetVertScrBarVisible());
    EXPECT_FALSE(grid->verticalScrollBar()->isVisible());
    EXPECT_EQ(grid->GetStartY(), 0);
    grid->SetScrollBars(ssBoth);
    grid->SetColCount(3);
    // Two rows and three columns fit both ways, so both bars go and the sideways scroll made above
    // is undone.
    grid->SetRowCount(2);
    EXPECT_FALSE(grid->GetHorzScrBarVisible());
    EXPECT_FALSE(grid->verticalScrollBar()->isVisible());
    EXPECT_EQ(grid->GetStartX(), 0);
}

}  // namespace
