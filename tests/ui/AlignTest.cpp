/*
 * Checks how a panel places its child panels when its size changes and when several aligned
 * children compete for its area. The first test is a table: each row gets a fresh form, parent and
 * child, the parent grows, and the child's rectangle is compared with the expected one. The second
 * puts several aligned controls on one parent and checks how they divide it. Bounds takes left,
 * top, width and height, so the numbers can be followed by hand.
 */
#include "UiTest.h"

namespace {

class AlignTest : public qv::test::UiTest {};

TEST_F(AlignTest, AlignAndAnchorsFollowTheParentsSize)
{
    constexpr TAnchors all = akLeft | akTop | akRight | akBottom;
    // The parent grows by 100 across and 50 down. A side anchored right or bottom moves by that
    // much, so 140 becomes 240, and a child held on both sides widens from 50 to 150. With neither
    // side anchored the centre keeps its share: 75 + 25 = 100 of 200 becomes 150 of 300, so a
    // child 50 wide starts at 125.
    const struct {
        const char* what;
        TAlign align;
        TAnchors anchors;
        TRect before;
        TRect after;  // once the parent grows from 200x100 to 300x150
    } cases[] = {
        {"top", alTop, akLeft | akTop, Bounds(5, 5, 50, 20), Bounds(0, 0, 300, 20)},
        {"bottom", alBottom, akLeft | akTop, Bounds(5, 5, 50, 20), Bounds(0, 130, 300, 20)},
        {"left", alLeft, akLeft | akTop, Bounds(5, 5, 30, 20), Bounds(0, 0, 30, 150)},
        {"right", alRight, akLeft | akTop, Bounds(5, 5, 30, 20), Bounds(270, 0, 30, 150)},
        {"client", alClient, akLeft | akTop, Bounds(5, 5, 30, 20), Bounds(0, 0, 300, 150)},
        {"left and top stay", alNone, akLeft | akTop, Bounds(10, 10, 50, 20), Bounds(10, 10, 50, 20)},
        {"right and bottom move", alNone, akRight | akBottom, Bounds(140, 70, 50, 20), Bounds(240, 120, 50, 20)},
        {"left and right stretch", alNone, akLeft | akTop | akRight, Bounds(10, 10, 50, 20), Bounds(10, 10, 150, 20)},
        {"all four stretch", alNone, all, Bounds(10, 10, 50, 20), Bounds(10, 10, 150, 70)},
        {"none keeps the centre in proportion", alNone, 0, Bounds(75, 40, 50, 20), Bounds(125, 65, 50, 20)},
        {"right only: the centre across", alNone, akRight, Bounds(140, 40, 50, 20), Bounds(240, 65, 50, 20)},
    };
    for (const auto& c : cases) {
        qv::Owned<TForm> f(qv::Create<TForm>(nullptr));
        TPanel* p = qv::Create<TPanel>(f.get(), f.get());
        p->SetBounds(0, 0, 200, 100);
        TPanel* child = qv::Create<TPanel>(f.get(), p);
        child->SetBoundsRect(c.before);
        // Anchors and alignment go in while the parent still measures 200x100, the size that the
        // before column belongs to. Set after the parent has grown, they would have no growth to
        // follow.
        child->SetAnchors(c.anchors);
        child->SetAlign(c.align);
        p->SetBounds(0, 0, 300, 150);
        EXPECT_EQ(child->GetBoundsRect(), c.after) << c.what;
        // Back to the first size, anchored controls are where they were.
        if (c.align == alNone) {
            // Rows with an alignment are left out, because SetAlign has already replaced the
            // rectangle they started with.
            p->SetBounds(0, 0, 200, 100);
            EXPECT_EQ(child->GetBoundsRect(), c.before) << c.what;
        }
    }
}

TEST_F(AlignTest, AlignedControlsShareTheClientAreaInTheirOrder)
{
    qv::Owned<TForm> f(qv::Create<TForm>(nullptr));
    TPanel* p = qv::Create<TPanel>(f.get(), f.get());
    p->SetBounds(0, 0, 300, 150);
    const auto make = [&](TAlign a, TRect r) {
        TPanel* c = qv::Create<TPanel>(f.get(), p);
        c->SetBoundsRect(r);
        c->SetAlign(a);
        return c;
    };
    // Made first, yet it gets what the other sides leave over, so creation order does not decide
    // its share.
    TPanel* client = make(alClient, Bounds(0, 0, 10, 10));
    TPanel* top2 = make(alTop, Bounds(0, 50, 10, 15));
    // Made after top2 but expected above it.
    TPanel* top1 = make(alTop, Bounds(0, 0, 10, 20));
    TPanel* bottom = make(alBottom, Bounds(0, 0, 10, 10));
    TPanel* left = make(alLeft, Bounds(0, 0, 30, 10));
    TPanel* right = make(alRight, Bounds(0, 0, 40, 10));
    TPanel* hidden = make(alTop, Bounds(0, 0, 10, 25));
    // Were its 25 pixels still counted, the controls below the top ones would start at 60 and not
    // at 35.
    hidden->SetVisible(false);
    EXPECT_EQ(top1->GetBoundsRect(), Bounds(0, 0, 300, 20));
    EXPECT_EQ(top2->GetBoundsRect(), Bounds(0, 20, 300, 15));
    EXPECT_EQ(bottom->GetBoundsRect(), Bounds(0, 140, 300, 10));
    // Top controls take 20 + 15 = 35 and the bottom one starts at 140, so the sides are 105 high.
    // The client keeps 300 - 30 - 40 = 230 across.
    EXPECT_EQ(left->GetBoundsRect(), Bounds(0, 35, 30, 105));
    EXPECT_EQ(right->GetBoundsRect(), Bounds(260, 35, 40, 105));
    EXPECT_EQ(client->GetBoundsRect(), Bounds(30, 35, 230, 105));

    // A taller top control pushes the rest down.
    top1->SetHeight(30);
    EXPECT_EQ(top2->GetBoundsRect(), Bounds(0, 30, 300, 15));
    // The top edge is now 30 + 15 = 45, which leaves 140 - 45 = 95.
    EXPECT_EQ(client->GetBoundsRect(), Bounds(30, 45, 230, 95));
}

}  // namespace
