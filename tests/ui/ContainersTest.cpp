/*
 * Builds container controls on the form the fixture supplies and compares what they paint, how
 * they place their children and which children can take the focus. Controls come from qv::Create
 * with an owner first and a parent second, and ShowActive puts the form up where focus or final
 * layout matters. The anchor tests don't use fixed rectangles: they work out the expected bounds
 * from the container's current client size, so the same check holds after each resize. Posted
 * events have to be processed between a resize and its check.
 */
#include "ComCtrls.h"
#include "ExtCtrls.h"

#include "UiTest.h"

#include <QImage>

namespace {

class ContainersTest : public qv::test::FormUiTest {};

TEST_F(ContainersTest, BevelsPaintTheirShapeInShadowAndLight)
{
    auto* bevel = qv::Create<TBevel>(form.get(), form.get());
    bevel->SetBounds(10, 10, 40, 20);
    bevel->SetColor(clYellow);
    // QRgb carries an alpha byte, which the comparison below masks away on both sides.
    const QRgb shadow = ColorToQColor(clBtnShadow).rgb(), light = ColorToQColor(clBtnHighlight).rgb();
    const QRgb back = ColorToQColor(clYellow).rgb();
    // The lookup tests for shadow before light, so with equal colours every light edge would read
    // as S.
    ASSERT_NE(shadow, light);
    // S shadow, L light, B background; points on a 40 x 20 bevel.
    const struct {
        TBevelShape shape;
        TBevelStyle style;
        const char* expected;
    } cases[] = {
        {bsBox, bsLowered, "SSLLB"},      {bsBox, bsRaised, "LLSSB"},        {bsFrame, bsLowered, "SSLLB"},
        {bsTopLine, bsLowered, "SBBBB"},  {bsTopLine, bsRaised, "LBBBB"},    {bsBottomLine, bsRaised, "BBSBB"},
        {bsLeftLine, bsLowered, "BSBBB"}, {bsRightLine, bsLowered, "BBBLB"}, {bsSpacer, bsLowered, "BBBBB"},
    };
    // Top edge, left edge, bottom edge, right edge, middle.
    const QPoint points[] = {{20, 0}, {0, 10}, {20, 19}, {39, 10}, {20, 10}};
    // For a lowered box the points read (20,0) S, (0,10) S, (20,19) L, (39,10) L and (20,10) B,
    // which gives "SSLLB". Raising it swaps the two colours.
    for (const auto& c : cases) {
        bevel->SetShape(c.shape);
        bevel->SetStyle(c.style);
        const QImage image = bevel->grab().toImage();
        QString got;
        for (const QPoint& p : points) {
            const QRgb px = image.pixel(p) & 0xFFFFFF;
            // A colour outside the three becomes '?', so a failure shows which of the five points
            // is wrong.
            got += px == (shadow & 0xFFFFFF)  ? u'S'
                   : px == (light & 0xFFFFFF) ? u'L'
                   : px == (back & 0xFFFFFF)  ? u'B'
                                              : u'?';
        }
        EXPECT_EQ(got, QString::fromLatin1(c.expected)) << c.shape << " " << c.style;
    }
}

TEST_F(ContainersTest, ANotebookShowsOnePageAtATime)
{
    auto* book = qv::Create<TNotebook>(form.get(), form.get());
    book->SetBounds(10, 10, 300, 200);
    int changes = 0;
    book->OnPageChanged = [&](TObject*) { ++changes; };
    // Without pages there is no current one, and the index is -1. Setting names moves it to 0,
    // which counts as the first change.
    EXPECT_EQ(book->GetPageIndex(), -1);
    book->SetPages({u"Obiekt"_qs, u"Lista"_qs});
    EXPECT_EQ(book->GetPageIndex(), 0);
    EXPECT_EQ(changes, 1);
    auto* first = qv::Create<TEdit>(form.get(), book->Pages(0));
    auto* second = qv::Create<TEdit>(form.get(), book->Pages(1));
    ShowActive(form.get());
    EXPECT_EQ(book->Pages(0)->GetBoundsRect(), Rect(0, 0, 300, 200));
    EXPECT_TRUE(first->CanFocus());
    EXPECT_FALSE(second->CanFocus());
    EXPECT_EQ(form->FindNextControl(first, true, true), nullptr);  // Tab skips the hidden page

    // The name is matched without regard to case, while GetActivePage answers with the spelling
    // given to SetPages.
    book->SetActivePage(u"LISTA"_qs);
    EXPECT_EQ(book->GetPageIndex(), 1);
    EXPECT_EQ(book->GetActivePage(), u"Lista"_qs);
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(second->CanFocus());
    EXPECT_EQ(book->Pages(1)->GetBoundsRect(), Rect(0, 0, 300, 200));
    // An unknown name and an index past the end are both ignored: the page stays at 1 and no
    // change is reported.
    book->SetActivePage(u"Brak"_qs);
    book->SetPageIndex(5);
    EXPECT_EQ(book->GetPageIndex(), 1);
    EXPECT_EQ(changes, 2);

    // Fewer names: the pages past the end go with their controls.
    QPointer<QWidget> gone(second);
    // The second page was the current one, so losing it moves the index from 1 to 0 and raises the
    // third change. Page 0 is renamed in place, which is why the first edit survives. QPointer
    // turns null once the edit's widget is destroyed.
    book->SetPages({u"Jedna"_qs});
    EXPECT_EQ(book->PageCount(), 1);
    EXPECT_TRUE(gone.isNull());
    EXPECT_EQ(book->GetPageIndex(), 0);
    EXPECT_EQ(book->GetActivePage(), u"Jedna"_qs);
    EXPECT_EQ(changes, 3);
    EXPECT_TRUE(first->CanFocus());
}

TEST_F(ContainersTest, AScrollBoxScrollsToReachItsControls)
{
    auto* box = qv::Create<TScrollBox>(form.get(), form.get());
    box->SetBorderStyle(bsNone);
    box->SetBounds(0, 0, 200, 100);
    auto* top = qv::Create<TPanel>(form.get(), box);
    top->SetHeight(20);
    top->SetAlign(alTop);
    auto* far = qv::Create<TEdit>(form.get(), box);
    far->SetBounds(10, 500, 100, 24);
    ShowActive(form.get());

    EXPECT_EQ(far->GetParent(), box);
    EXPECT_EQ(box->Controls().size(), 2u);
    // The client reaches to the bottom of the lowest control, 500 + 24 = 524, and is not limited
    // to the box's own height of 100.
    EXPECT_EQ(box->GetClientHeight(), 524);
    EXPECT_EQ(top->GetWidth(), box->viewport()->width());
    // The bar covers what the viewport can't show. With the full 100 pixels in sight that is 524 -
    // 100 = 424.
    EXPECT_EQ(box->VertScrollBar()->maximum(), 524 - box->viewport()->height());
    box->VertScrollBar()->setValue(30);
    EXPECT_EQ(box->VertScrollBar()->value(), 30);
    // Scrolling moves the client under the viewport, so the edit appears at 500 - 30 = 470 while
    // its own Top stays 500.
    EXPECT_EQ(far->mapTo(box->viewport(), QPoint(0, 0)).y(), 470);

    // Gone or back within sight: nothing to scroll.
    far->SetParent(form.get());
    EXPECT_EQ(box->VertScrollBar()->maximum(), 0);
    far->SetParent(box);
    EXPECT_GT(box->VertScrollBar()->maximum(), 0);
    // The edit now ends at 40 + 24 = 64, within the 100 pixels of the box, so the range closes
    // again.
    far->SetTop(40);
    EXPECT_EQ(box->VertScrollBar()->maximum(), 0);
    // A control moved onto the box from elsewhere stands on its client too.
    auto* moved = qv::Create<TButton>(form.get(), form.get());
    moved->SetParent(box);
    EXPECT_EQ(moved->Widget()->parentWidget(), box->ClientWidget());
    // A control made without a parent and placed later is a child, not a window of its own.
    auto* late = qv::Create<TButton>(form.get(), nullptr);
    // A Qt widget without a parent is a top-level window, so this confirms the starting state that
    // SetParent has to undo.
    ASSERT_TRUE(late->Widget()->isWindow());
    late->SetParent(box);
    EXPECT_FALSE(late->Widget()->isWindow());
    EXPECT_EQ(late->GetParent(), box);
    EXPECT_TRUE(late->Widget()->isVisible());
    late->SetParent(nullptr);
    EXPECT_EQ(late->GetParent(), nullptr);
}

// Anchored controls keep their distances to the edges they hold to, from
// the size their container had when they were made.
struct AnchorRow {
    const char* what;
    TAnchors anchors;
    // Left, top, width, height from the container's width and height.
    std::function<TRect(int w, int h)> place;
};

constexpr TAnchors akAll = akLeft | akTop | akRight | akBottom;

// Bounds takes left, top, width and height, unlike Rect with its right and bottom. In a 400 x 300
// container the button stands at 310, 260; at 600 x 450 it moves to 510, 410 and keeps its size,
// because it holds neither left nor top. The memo holds all four sides, so it keeps 10 at the
// right and 50 at the bottom and stretches.
const AnchorRow kAnchorRows[] = {
    {"an edit held left and right", akLeft | akTop | akRight, [](int w, int) { return Bounds(10, 10, w - 20, 24); }},
    {"a memo held on all sides", akAll, [](int w, int h) { return Bounds(10, 40, w - 20, h - 90); }},
    {"a list box held to the bottom", akLeft | akBottom, [](int, int h) { return Bounds(10, h - 40, 100, 30); }},
    {"a button held right and bottom", akRight | akBottom, [](int w, int h) { return Bounds(w - 90, h - 40, 80, 24); }},
};

TEST_F(ContainersTest, AnchorsOnTabSheetsFollowThePageAreaFromTheStart)
{
    // Built while the form is hidden, as a form's Build does.
    auto* pages = qv::Create<TPageControl>(form.get(), form.get());
    pages->SetBounds(8, 8, 384, 284);
    pages->SetAnchors(akAll);
    auto* one = qv::Create<TTabSheet>(form.get(), pages);
    auto* two = qv::Create<TTabSheet>(form.get(), pages);
    // Each sheet has the page area's size before its controls are made.
    const int w = one->GetClientWidth(), h = one->GetClientHeight();
    // Tabs and frame take some room from the 384 x 284 control, so the sheet must be smaller, yet
    // large enough to show that it already has the page area's size.
    ASSERT_LT(w, 384);
    ASSERT_LT(h, 284);
    ASSERT_GT(w, 300);
    ASSERT_GT(h, 200);
    EXPECT_EQ(two->GetBoundsRect(), one->GetBoundsRect());
    std::vector<std::pair<const AnchorRow*, TControl*>> made;
    // Both sheets get the same rows, so the sheet that is hidden at first is tested as well.
    for (TTabSheet* sheet : {one, two})
        for (const AnchorRow& row : kAnchorRows) {
            TControl* c = qv::Create<TPanel>(form.get(), sheet);
            c->SetBoundsRect(row.place(w, h));
            c->SetAnchors(row.anchors);
            made.emplace_back(&row, c);
        }
    // Reads the client size of each control's own sheet at the time of the call, so it needs no
    // numbers for the stages.
    const auto check = [&](const char* when) {
        for (const auto& [row, c] : made) {
            auto* sheet = dynamic_cast<TTabSheet*>(c->GetParent());
            EXPECT_EQ(c->GetBoundsRect(), row->place(sheet->GetClientWidth(), sheet->GetClientHeight()))
                << row->what << " on page " << sheet->GetPageIndex() << ", " << when;
        }
    };
    ShowActive(form.get());
    check("shown");
    EXPECT_EQ(one->GetClientWidth(), w);
    // The 8 pixel margins around the 384 x 284 page control imply a form of 400 x 300, so this
    // adds 200 and 150 to the sheets.
    form->SetBounds(0, 0, 600, 450);
    QCoreApplication::processEvents();
    EXPECT_EQ(one->GetClientWidth(), w + 200);
    EXPECT_EQ(one->GetClientHeight(), h + 150);
    // The second sheet was hidden while the form grew, and its controls must have followed all the
    // same.
    pages->SetActivePage(two);
    QCoreApplication::processEvents();
    check("grown");
    // Smaller than the starting size, so the anchors must also work inwards from the distances
    // first recorded.
    form->SetBounds(0, 0, 380, 280);
    QCoreApplication::processEvents();
    check("shrunk");
}

TEST_F(ContainersTest, AnchorsInAScrollBoxFollowThePartInSightNotTheScrollRange)
{
    auto* box = qv::Create<TScrollBox>(form.get(), form.get());
    box->SetBorderStyle(bsNone);
    box->SetBounds(0, 0, 200, 100);
    auto* edit = qv::Create<TEdit>(form.get(), box);
    edit->SetBounds(10, 10, 170, 24);
    edit->SetAnchors(akLeft | akTop | akRight);
    auto* button = qv::Create<TButton>(form.get(), box);
    button->SetBounds(110, 60, 80, 24);
    button->SetAnchors(akRight | akTop);
    // The edit starts with 200 - 10 - 170 = 20 free at its right, so its width is w - 30. The
    // button's left is 200 - 110 = 90 from the edge. At a width of 300 that makes 270 and 210.
    const auto check = [&](const char* when) {
        QCoreApplication::processEvents();
        const int w = box->viewport()->width();
        EXPECT_EQ(edit->GetBoundsRect(), Bounds(10, 10, w - 30, 24)) << when;
        EXPECT_EQ(button->GetBoundsRect(), Bounds(w - 90, 60, 80, 24)) << when;
        // Nothing reaches past the right edge: no range across.
        EXPECT_EQ(box->ClientWidget()->width(), w) << when;
        EXPECT_EQ(box->HorzScrollBar()->maximum(), 0) << when;
    };
    ShowActive(form.get());
    check("shown");
    EXPECT_EQ(box->viewport()->width(), 200);
    box->SetWidth(300);
    check("wider");
    // Reaches down to 520 in a box 100 high, which brings in the vertical range. The viewport's
    // width is read anew in the check, so room taken by a bar is accounted for.
    auto* far = qv::Create<TPanel>(form.get(), box);
    far->SetBounds(10, 500, 20, 20);
    check("with a range downwards");
    EXPECT_GT(box->VertScrollBar()->maximum(), 0);
    box->SetWidth(200);
    check("narrow again");
    // The panel ends at 60 now, so the range goes and the anchored controls must fit the viewport
    // again.
    far->SetTop(40);
    check("the range gone");
}

TEST_F(ContainersTest, OnlyControlsInSightTakeTheFocus)
{
    auto* pages = qv::Create<TPageControl>(form.get(), form.get());
    pages->SetBounds(0, 0, 300, 150);
    auto* one = qv::Create<TTabSheet>(form.get(), pages);
    auto* two = qv::Create<TTabSheet>(form.get(), pages);
    auto* onOne = qv::Create<TEdit>(form.get(), one);
    auto* onTwo = qv::Create<TEdit>(form.get(), two);
    auto* box = qv::Create<TScrollBox>(form.get(), form.get());
    box->SetBounds(0, 160, 300, 100);
    auto* inBox = qv::Create<TEdit>(form.get(), box);
    ShowActive(form.get());
    EXPECT_TRUE(inBox->CanFocus());
    EXPECT_FALSE(onTwo->CanFocus());
    // Tab goes on from a sheet's control past the hidden sheet.
    EXPECT_EQ(form->FindNextControl(onOne, true, true), inBox);
    // Changing the page swaps which edit can be focused; neither edit is itself altered.
    pages->SetActivePage(two);
    EXPECT_TRUE(onTwo->CanFocus());
    EXPECT_FALSE(onOne->CanFocus());
}

}  // namespace
