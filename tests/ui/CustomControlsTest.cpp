/*
 * Draws shapes and text into small images and reads pixels back, then checks how custom and
 * scrolling controls use the same canvas inside Paint. The drawing tests start from a white image,
 * so whatever isn't white counts as painted. Two small control classes record what their virtual
 * methods are given and hand painting on to a function set by the test. The scrolling tests build
 * on the custom control fixture and start from a vertical bar at 50 in a range of 0 to 100.
 */
#include "CustomControls.h"

#include "UiTest.h"

#include <QImage>
#include <QScrollBar>

namespace {

// The box around the pixels that are not white.
TRect Ink(const QImage& img)
{
    // Starts inside out, as {40, 40, 0, 0} for a 40 x 40 image, so the first painted pixel sets
    // all four sides. An all-white image returns this starting value, with Right less than Left.
    TRect r{img.width(), img.height(), 0, 0};
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) {
                r.Left = std::min(r.Left, x);
                r.Top = std::min(r.Top, y);
                // Right and Bottom lie just outside the painted area: a last pixel at x = 24 gives
                // a Right of 25.
                r.Right = std::max(r.Right, x + 1);
                r.Bottom = std::max(r.Bottom, y + 1);
            }
    return r;
}

QImage White(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    // QImage leaves the pixels of a new image uninitialised, so without the fill Ink would count
    // leftover memory as paint.
    img.fill(Qt::white);
    return img;
}

TColor At(const QImage& img, int x, int y) { return QColorToColor(img.pixelColor(x, y)); }

using CanvasShapesTest = qv::test::UiTest;

TEST_F(CanvasShapesTest, ShapesStayInsideTheirRectangleWithRightAndBottomOutside)
{
    const struct {
        const char* name;
        std::function<void(TCanvas&)> draw;
    } cases[] = {
        {"ellipse", [](TCanvas& c) { c.Ellipse(Rect(5, 5, 25, 21)); }},
        {"round rect", [](TCanvas& c) { c.RoundRect(Rect(5, 5, 25, 21), 8, 8); }},
        {"polygon",
         [](TCanvas& c) {
             // A polygon names the pixels its outline passes through, so corners at 24 and 20 give
             // the same box as a rectangle ending at 25 and 21.
             c.Polygon({{5, 5}, {24, 5}, {24, 20}, {5, 20}});
         }},
    };
    for (const auto& k : cases) {
        QImage img = White(40, 40);
        {
            // The canvas lives in an inner block, so it is gone before the image is read.
            TCanvas c(&img);
            c.Brush.Color = clRed;
            c.Pen.Color = clBlack;
            k.draw(c);
        }
        EXPECT_EQ(Ink(img), Rect(5, 5, 25, 21)) << k.name;
        EXPECT_EQ(At(img, 15, 13), clRed) << k.name;
    }
}

TEST_F(CanvasShapesTest, EllipseAndRoundRectLeaveTheCornersAndPolygonFillsItsShape)
{
    QImage img = White(60, 30);
    {
        TCanvas c(&img);
        c.Brush.Color = clBlue;
        // Without an outline, the pixels tested below come from the fill alone.
        c.Pen.Style = psClear;
        c.Ellipse(Rect(0, 0, 20, 20));
        c.RoundRect(Rect(20, 0, 40, 20), 10, 10);
        c.Polygon({{40, 0}, {60, 0}, {40, 20}});  // a triangle: the upper left half
    }
    // The circle has its centre near (10, 10) and a radius of 10, while (1, 1) is more than 12
    // away and stays white.
    EXPECT_EQ(At(img, 1, 1), clWhite);
    EXPECT_EQ(At(img, 10, 10), clBlue);
    EXPECT_EQ(At(img, 20, 0), clWhite);
    EXPECT_EQ(At(img, 30, 10), clBlue);
    // Inside the triangle the distance from x = 40 plus y stays under 20: (43, 3) gives 6 and is
    // filled, (57, 17) gives 34 and is not.
    EXPECT_EQ(At(img, 43, 3), clBlue);
    EXPECT_EQ(At(img, 57, 17), clWhite);
}

TEST_F(CanvasShapesTest, ClipRectangleNarrowsAndExcludes)
{
    QImage img = White(30, 30);
    {
        TCanvas c(&img);
        EXPECT_EQ(c.GetClipRect(), Rect(0, 0, 30, 30));  // no clip: the device
        c.IntersectClipRect(Rect(0, 0, 20, 20));
        // A second clip narrows the first and doesn't replace it: 0 to 20 and 10 to 30 leave 10 to
        // 20 across.
        c.IntersectClipRect(Rect(10, 0, 30, 30));
        EXPECT_EQ(c.GetClipRect(), Rect(10, 0, 20, 20));
        c.ExcludeClipRect(Rect(10, 0, 15, 5));
        c.Brush.Color = clRed;
        // Fills the whole image, so the shape of the result is the clip's alone.
        c.FillRect(Rect(0, 0, 30, 30));
    }
    // The box is still the full clip although its corner is cut out, because paint reaches row 0
    // from x = 15 and column 10 from y = 5.
    EXPECT_EQ(Ink(img), Rect(10, 0, 20, 20));
    EXPECT_EQ(At(img, 12, 2), clWhite);  // excluded
    EXPECT_EQ(At(img, 17, 2), clRed);
    EXPECT_EQ(At(img, 12, 7), clRed);
    // A canvas with no device behind it answers with an empty clip.
    TCanvas none;
    EXPECT_TRUE(none.GetClipRect().IsEmpty());
}

TEST_F(CanvasShapesTest, TextStaysWithinTheClipAlreadySet)
{
    QImage img = White(30, 40);
    {
        TCanvas c(&img);
        c.IntersectClipRect(Rect(0, 10, 30, 40));
        c.Brush.Color = clRed;
        // Both text calls have rectangles that begin above the clip, at 0 and at 5. Had either
        // replaced the clip with its own rectangle, ink could appear above row 10.
        c.TextRect(Rect(0, 0, 30, 20), 0, 0, u"W"_qs);
        TRect r = Rect(0, 5, 30, 30);
        c.DrawText(u"W"_qs, r, 0);
    }
    EXPECT_EQ(Ink(img).Top, 10);
}

// ---- the custom control

class Painted : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    std::function<void(TCanvas&)> onPaint;
    // The clip found at the last Paint, read before onPaint runs so that the function can't change
    // what is recorded.
    TRect clip;
    int paints = 0;

protected:
    void Paint() override
    {
        ++paints;
        clip = Canvas().GetClipRect();
        // Calling an empty std::function throws, so a control without a paint function must skip
        // the call.
        if (onPaint) onPaint(Canvas());
    }
};

class CustomControlTest : public qv::test::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // Has no owner, so the Owned pointer is what frees it.
        form.reset(qv::Create<TForm>(nullptr));
        form->SetBounds(0, 0, 300, 200);
    }
    void TearDown() override
    {
        // The form goes before the base class cleans up, the reverse of the order in SetUp.
        form.reset();
        UiTest::TearDown();
    }
    qv::Owned<TForm> form;
};

TEST_F(CustomControlTest, PaintDrawsOnTheCanvasOverItsColourClippedToTheRepaintedArea)
{
    auto* c = qv::Create<Painted>(form.get(), form.get());
    c->SetBounds(0, 0, 60, 40);
    c->SetColor(clYellow);
    c->onPaint = [](TCanvas& canvas) {
        canvas.Brush.Color = clRed;
        canvas.Pen.Style = psClear;
        canvas.Ellipse(Rect(0, 0, 60, 40));
    };
    QImage img(60, 40, QImage::Format_RGB32);
    img.fill(Qt::white);
    // QWidget::render puts the region's top left corner at the given offset. As both are (2, 1),
    // image and control coordinates agree, and the pixels outside the 20 x 10 region keep their
    // white.
    c->render(&img, QPoint(2, 1), QRegion(2, 1, 20, 10));
    EXPECT_EQ(c->clip, Bounds(2, 1, 20, 10));
    // Inside the ellipse: (12/30)² + (11/20)² is about 0.46, less than 1. At (3, 2) the same sum
    // is about 1.6, so the control's yellow shows there.
    EXPECT_EQ(At(img, 18, 9), clRed);
    EXPECT_EQ(At(img, 3, 2), clYellow);   // the background, outside the ellipse
    EXPECT_EQ(At(img, 30, 20), clWhite);  // not repainted
    // Outside Paint the canvas only measures.
    EXPECT_FALSE(c->Canvas().HasPainter());
    EXPECT_EQ(c->Canvas().Font, c->Font());
}

TEST_F(CustomControlTest, AnExceptionInPaintReachesTheApplication)
{
    auto* c = qv::Create<Painted>(form.get(), form.get());
    c->SetBounds(0, 0, 20, 20);
    c->onPaint = [](TCanvas&) { throw Exception(u"paint failed"_qs); };
    QString seen;
    Application()->OnException = [&](TObject*, const Exception& e) { seen = e.Message(); };
    // Grabbing paints at once. The exception doesn't come out of this call but goes to
    // OnException, and the canvas must have let go of its painter even so.
    c->grab();
    EXPECT_EQ(seen, u"paint failed"_qs);
    EXPECT_FALSE(c->Canvas().HasPainter());
}

// ---- the scrolling control

TEST(ScrollingDecisions, BarsShowWhenWantedAndAllowed)
{
    // The flags tell which bar each style allows. A bar that isn't wanted stays hidden under every
    // style, as the last two checks in the loop show.
    const struct {
        TScrollStyle style;
        bool horizontal, vertical;
    } cases[] = {
        {ssNone, false, false},
        {ssHorizontal, true, false},
        {ssVertical, false, true},
        {ssBoth, true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(qv::ScrollBarShown(c.style, sbHorizontal, true), c.horizontal) << c.style;
        EXPECT_EQ(qv::ScrollBarShown(c.style, sbVertical, true), c.vertical) << c.style;
        EXPECT_FALSE(qv::ScrollBarShown(c.style, sbHorizontal, false));
        EXPECT_FALSE(qv::ScrollBarShown(c.style, sbVertical, false));
    }
}

class Scrolling : public TScrollingControl {
public:
    using TScrollingControl::TScrollingControl;
    uint32_t DlgCode() const override { return DLGC_WANTARROWS; }  // as a grid
    // While set, a scroll request is recorded but not passed to the base class, so the bar keeps
    // its position.
    bool keepBars = false;
    std::vector<std::tuple<TScrollBarKind, TScrollCode, int>> scrolls;
    std::function<void(TCanvas&)> onPaint;

protected:
    void Scroll(TScrollBarKind Kind, TScrollCode Code, int Pos) override
    {
        scrolls.emplace_back(Kind, Code, Pos);
        // The base class carries out the move, so leaving this call out refuses it.
        if (!keepBars) TScrollingControl::Scroll(Kind, Code, Pos);
    }
    void Paint() override
    {
        if (onPaint) onPaint(Canvas());
    }
};

class ScrollingControlTest : public CustomControlTest {
protected:
    void SetUp() override
    {
        // Must come first, as it makes the form that the control is placed on.
        CustomControlTest::SetUp();
        c = qv::Create<Scrolling>(form.get(), form.get());
        c->SetBounds(0, 0, 200, 150);
        c->SetScrollBarVisible(sbVertical, true);
        // A page of 10 in a range of 0 to 100. From position 50 every action has room to move, and
        // a page step differs from a line step.
        c->SetScrollRange(sbVertical, 0, 100, 10);
        c->SetScrollPos(sbVertical, 50);
    }
    Scrolling* c = nullptr;
};

TEST_F(ScrollingControlTest, BarsAskTheControlWithTheCodeAndThePositionTheyWouldTake)
{
    const struct {
        QAbstractSlider::SliderAction action;
        TScrollCode code;
        int proposed;
    } cases[] = {
        {QAbstractSlider::SliderSingleStepAdd, scLineDown, 51}, {QAbstractSlider::SliderSingleStepSub, scLineUp, 49},
        {QAbstractSlider::SliderPageStepAdd, scPageDown, 60},   {QAbstractSlider::SliderPageStepSub, scPageUp, 40},
        {QAbstractSlider::SliderToMinimum, scTop, 0},           {QAbstractSlider::SliderToMaximum, scBottom, 100},
    };
    QScrollBar* bar = c->ScrollBar(sbVertical);
    for (const auto& k : cases) {
        // The control that keeps its bar: the bar stays where it was.
        c->scrolls.clear();
        c->keepBars = true;
        // The previous row ended with the bar moved, so each row goes back to 50, from which the
        // proposed positions are counted.
        c->SetScrollPos(sbVertical, 50);
        bar->triggerAction(k.action);
        // Stops the test here if nothing was recorded, as the next line reads the first entry.
        ASSERT_EQ(c->scrolls.size(), 1u) << k.action;
        EXPECT_EQ(c->scrolls[0], std::make_tuple(sbVertical, k.code, k.proposed)) << k.action;
        EXPECT_EQ(c->GetScrollPos(sbVertical), 50) << k.action;
        // Qt moves the slider position before it announces the action and sets the value
        // afterwards. A refused scroll must therefore put back both, or the slider would stand
        // apart from the value.
        EXPECT_EQ(bar->sliderPosition(), 50) << k.action;
        // By default the bar goes where it proposed.
        c->keepBars = false;
        bar->triggerAction(k.action);
        EXPECT_EQ(c->GetScrollPos(sbVertical), k.proposed) << k.action;
    }
}

TEST_F(ScrollingControlTest, OnScrollMayMoveTheBarElsewhereAndPositionsStayInRange)
{
    // The position comes by reference: the page step proposes 60 and the handler changes it to 7.
    c->OnScroll = [](TObject*, TScrollBarKind, TScrollCode, int& pos) { pos = 7; };
    c->ScrollBar(sbVertical)->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(c->GetScrollPos(sbVertical), 7);
    c->SetScrollPos(sbVertical, 500);
    EXPECT_EQ(c->GetScrollPos(sbVertical), 100);
    // Narrowing the range pulls the position along, from 100 down to the new maximum of 30.
    c->SetScrollRange(sbVertical, 0, 30, 5);
    EXPECT_EQ(c->GetScrollPos(sbVertical), 30);
}

TEST_F(ScrollingControlTest, KeysAreTheControlsAndLeaveTheBars)
{
    std::vector<uint16_t> keys;
    c->OnKeyDown = [&](TObject*, uint16_t& key, TShiftState) { keys.push_back(key); };
    ShowActive(form.get());
    c->SetFocus();
    // A Qt scroll area would normally scroll on these keys. Here they must arrive as key events,
    // with no scroll request and the bar still at 50.
    Key(Qt::Key_Down);
    Key(Qt::Key_PageDown);
    EXPECT_EQ(keys, (std::vector<uint16_t>{VK_DOWN, VK_NEXT}));
    EXPECT_TRUE(c->scrolls.empty());
    EXPECT_EQ(c->GetScrollPos(sbVertical), 50);
}

TEST_F(ScrollingControlTest, ScrollBarsShowByTheControlsWishAndTheStyle)
{
    EXPECT_TRUE(c->GetScrollBarVisible(sbVertical));
    EXPECT_FALSE(c->GetScrollBarVisible(sbHorizontal));
    EXPECT_EQ(c->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // The style hides the vertical bar but doesn't forget that it was wanted: with ssBoth it is
    // back without another SetScrollBarVisible.
    c->SetScrollBars(ssHorizontal);
    EXPECT_FALSE(c->GetScrollBarVisible(sbVertical));
    EXPECT_EQ(c->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    c->SetScrollBars(ssBoth);
    EXPECT_TRUE(c->GetScrollBarVisible(sbVertical));
}

TEST_F(ScrollingControlTest, TheClientIsTheViewportPaintedThroughTheCanvasWithItsMouse)
{
    ShowActive(form.get());
    EXPECT_EQ(c->GetClientWidth(), c->viewport()->width());
    EXPECT_LT(c->GetClientWidth(), c->GetWidth());  // the vertical bar and the frame
    // OnResize sees the new client size; a bar that goes widens the client.
    std::vector<int> resized;
    c->OnResize = [&](TObject*) { resized.push_back(c->GetClientWidth()); };
    c->SetWidth(250);
    ASSERT_FALSE(resized.empty());
    EXPECT_EQ(resized.back(), c->viewport()->width());
    const int withBar = c->GetClientWidth();
    // Only the client changes here, not the control's width, and OnResize must still report it.
    c->SetScrollBarVisible(sbVertical, false);
    EXPECT_GT(c->GetClientWidth(), withBar);
    EXPECT_EQ(resized.back(), c->GetClientWidth());
    c->SetScrollBarVisible(sbVertical, true);
    c->OnResize = nullptr;
    c->onPaint = [](TCanvas& canvas) {
        canvas.Brush.Color = clRed;
        canvas.FillRect(Rect(0, 0, 10, 10));
    };
    const QImage img = c->viewport()->grab().toImage();
    EXPECT_EQ(At(img, 5, 5), clRed);
    // Only the first 10 x 10 pixels were filled, so this one shows the background. Going through
    // QColor turns the system colour into the plain colour that At returns.
    EXPECT_EQ(At(img, 15, 15), QColorToColor(ColorToQColor(clBtnFace)));

    std::vector<TPoint> downs;
    int clicks = 0;
    c->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int x, int y) { downs.push_back({x, y}); };
    c->OnClick = [&](TObject*) { ++clicks; };
    // Clicks the viewport, yet the control's own events fire, with coordinates counted from the
    // viewport's corner.
    QTest::mouseClick(c->viewport(), Qt::LeftButton, {}, QPoint(5, 7));
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0], (TPoint{5, 7}));
    EXPECT_EQ(clicks, 1);
}

}  // namespace
