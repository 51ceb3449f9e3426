/*
 * Exercises keyboard movement between linked controls on two levels. The first tests need no
 * window: a key becomes a direction, and the walk runs over plain structs through lambdas,
 * returning a target and the index of a link to learn. The later tests build real controls on a
 * form, link them with SetSasiad, move with PrzejdzDoSasiada or key presses, then read focus and
 * links back. Links point from control to control, so one test frees controls and checks that
 * their neighbours forget them. Checks of keyboard focus need ShowActive first.
 */
#include "QVFunGUISasiedzi.h"

#include "LinkedControls.h"
#include "UiTest.h"

#include <map>
#include <string>

namespace {

using qv::test::TLinkedButton;
using qv::test::TLinkedEdit;

// ---- the decision, without a display

struct Node {
    // Doubles as the result in the table: the name of the focused node is compared with
    // MoveCase::Focused.
    char Name;
    bool HasLinks = true;
    bool Enabled = true;
    bool Visible = true;
    // Indexed by the qv::sas constants, null where no link leads. Slot 0, the control itself, is
    // never filled.
    Node* Link[6] = {};
};

// One way only: unlike SetSasiad on real controls, nothing adds the opposite link here.
struct LinkSpec {
    char From;
    int Direction;
    char To;
};

struct MoveCase {
    const char* What;
    std::vector<LinkSpec> Links;
    std::string Disabled;  // names of nodes that are disabled
    std::string Hidden;    // ... invisible
    std::string NoLinks;   // ... without neighbour links
    // Also picks the kind of control: 'B' is treated as one without Nastepny, so Enter from it
    // gives no direction.
    char Start;
    uint16_t Key;
    char Focused;       // '-': no move
    // Zero means nothing is learned. Rows expect that for a failed move, for Enter, for a target
    // without links and also when a control was skipped: A down over disabled B reaches C, yet C
    // learns nothing, so its own way back may still lead through B.
    int LearnBack = 0;  // the target's link of this index learns the start
};

TEST(NeighbourDecisionTest, WhichControlAKeyFocuses)
{
    // Directions, short.
    constexpr int Up = qv::sasGora, Left = qv::sasLewo, Right = qv::sasPrawo, Down = qv::sasDol;
    constexpr int Next = qv::sasNastepny;
    // clang-format off
    const MoveCase cases[] = {
        {"down along its link", {{'A', Down, 'B'}}, "", "", "", 'A', VK_DOWN, 'B', Up},
        {"up along its link", {{'B', Up, 'A'}}, "", "", "", 'B', VK_UP, 'A', Down},
        {"left and right are opposites", {{'A', Right, 'B'}}, "", "", "", 'A', VK_RIGHT, 'B', Left},
        {"no link that way", {{'A', Down, 'B'}}, "", "", "", 'A', VK_UP, '-'},
        {"a disabled control is skipped", {{'A', Down, 'B'}, {'B', Down, 'C'}}, "B", "", "", 'A', VK_DOWN, 'C'},
        {"an invisible one too", {{'A', Down, 'B'}, {'B', Down, 'C'}}, "", "B", "", 'A', VK_DOWN, 'C'},
        {"skipping to the end of the links", {{'A', Down, 'B'}, {'B', Down, 'C'}}, "BC", "", "", 'A', VK_DOWN, '-'},
        {"a ring of disabled controls ends at the repetition",
         {{'A', Right, 'B'}, {'B', Right, 'C'}, {'C', Right, 'B'}}, "BC", "", "", 'A', VK_RIGHT, '-'},
        {"a ring back to the start moves nothing",
         {{'A', Right, 'B'}, {'B', Right, 'C'}, {'C', Right, 'A'}}, "BC", "", "", 'A', VK_RIGHT, '-'},
        {"a skipped control without links ends the walk",
         {{'A', Down, 'B'}, {'B', Down, 'C'}}, "B", "", "B", 'A', VK_DOWN, '-'},
        {"a target without links is focused and learns nothing", {{'A', Left, 'D'}}, "", "", "D", 'A', VK_LEFT, 'D'},
        {"a start without links goes nowhere", {{'D', Down, 'A'}}, "", "", "D", 'D', VK_DOWN, '-'},
        {"Enter goes to Nastepny and learns nothing", {{'A', Next, 'C'}}, "", "", "", 'A', VK_RETURN, 'C'},
        {"Enter on a control without Nastepny is no move", {{'A', Next, 'C'}}, "", "", "", 'B', VK_RETURN, '-'},
        {"another key is no move", {{'A', Down, 'B'}}, "", "", "", 'A', VK_TAB, '-'},
    };
    // clang-format on
    for (const MoveCase& c : cases) {
        // Built anew for each case. A map keeps its elements in place when more are inserted, so
        // the Node pointers stored as links stay valid.
        std::map<char, Node> nodes;
        for (char n : std::string("ABCD")) nodes[n].Name = n;
        for (const LinkSpec& l : c.Links) nodes[l.From].Link[l.Direction] = &nodes[l.To];
        for (char n : c.Disabled) nodes[n].Enabled = false;
        for (char n : c.Hidden) nodes[n].Visible = false;
        // The Link pointers stay set on such a node, so only the HasLinks answer can stop the
        // walk: D still points down to A, yet the move from D must fail.
        for (char n : c.NoLinks) nodes[n].HasLinks = false;

        Node* start = &nodes[c.Start];
        // Edits have a Nastepny link; 'B' stands for a button here, which has not.
        const std::optional<int> d = qv::DirectionOfKey(c.Key, c.Start != 'B');
        // Stays null both when the key gives no direction and when the walk finds nobody; the
        // table shows either as '-'.
        Node* focused = nullptr;
        int learn = 0;
        if (d) {
            // The lambdas answer, in order: does this node have links, where does its link lead,
            // can it take the focus. They only read; the learned link comes back as an index for
            // the caller to store.
            const qv::NeighbourWalk<Node> walk = qv::WalkNeighbours<Node>(
                start, *d, [](Node* n) { return n->HasLinks; }, [](Node* n, int dir) { return n->Link[dir]; },
                [](Node* n) { return n->Enabled && n->Visible; });
            focused = walk.Target;
            learn = walk.LearnBack;
        }
        EXPECT_EQ(focused ? focused->Name : '-', c.Focused) << c.What;
        EXPECT_EQ(learn, c.LearnBack) << c.What;
    }
}

TEST(NeighbourDecisionTest, DirectionZeroIsTheControlItself)
{
    Node a{'A'}, b{'B'};
    // An enabled neighbour, so the null expected below shows that a disabled start is not replaced
    // by the next control.
    a.Link[qv::sasDol] = &b;
    auto walk = [](Node* n) {
        return qv::WalkNeighbours<Node>(
            n, qv::sasSam, [](Node*) { return true; }, [](Node* x, int d) { return x->Link[d]; },
            [](Node* x) { return x->Enabled; });
    };
    EXPECT_EQ(walk(&a).Target, &a);
    a.Enabled = false;
    EXPECT_EQ(walk(&a).Target, nullptr);
}

// The numbers differ from one another, so a swapped row and column or a wrong edge shows in the
// result. Used alone and as a base of TLinkedGrid.
class FakeGrid : public IKursorSiatki {
public:
    int OstatniWiersz() const override { return 9; }
    int BiezacaKolumna() const override { return 3; }
    int BiezacyWiersz() const override { return 5; }
    // Only row 5, the current one, answers 7; asking about another row would give column 0 and
    // fail the test.
    int OstatniaKolumnaWiersza(int Wiersz) const override { return Wiersz == 5 ? 7 : 0; }
    bool CzyZajeta() const override { return Busy; }
    void UstawKursor(int Kolumna, int Wiersz) override { Placed = {Kolumna, Wiersz}; }
    bool Busy = false;
    // Column first, then row, as in UstawKursor.
    qv::GridCell Placed;
};

// The direction is that of travel, so moving up enters from below. Moving left keeps row 5 and
// asks for that row's last column, giving {7, 5}; moving down keeps column 3 and gives {3, 1}.
TEST(NeighbourDecisionTest, AGridEnteredPlacesItsCursorByTheWayIn)
{
    FakeGrid grid;
    const struct {
        int Direction;
        std::optional<qv::GridCell> Cell;
    } cases[] = {
        {qv::sasGora, qv::GridCell{3, 9}},   // from below: the last row
        {qv::sasLewo, qv::GridCell{7, 5}},   // from the right: the row's last column
        {qv::sasPrawo, qv::GridCell{1, 5}},  // from the left: column 1
        {qv::sasDol, qv::GridCell{3, 1}},    // from above: row 1
        {qv::sasSam, std::nullopt},         {qv::sasNastepny, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(qv::GridCursorOnArrival(grid, c.Direction), c.Cell) << c.Direction;
    // The same direction gave {3, 1} while the grid was free; a busy grid keeps its cursor.
    grid.Busy = true;
    EXPECT_EQ(qv::GridCursorOnArrival(grid, qv::sasDol), std::nullopt);
}

// ---- real controls

class SasiedziTest : public qv::test::FormUiTest {
protected:
    // The form is both owner and parent, so tests need not free these edits. Tops 30 apart keep
    // the 20 pixel high controls from overlapping.
    TLinkedEdit* Edit(const char* name, int top)
    {
        auto* e = qv::Create<TLinkedEdit>(form.get(), form.get());
        e->SetName(QString::fromLatin1(name));
        e->SetBounds(10, top, 100, 20);
        return e;
    }
};

TEST_F(SasiedziTest, ALinkIsAnsweredTheOtherWayWhenThatWayIsFree)
{
    TLinkedEdit* a = Edit("A", 10);
    TLinkedEdit* b = Edit("B", 40);
    TLinkedEdit* c = Edit("C", 70);
    // One call sets two links: A down to B, and B up to A because that slot was empty.
    a->SetSasiad(qv::sasDol, b);
    EXPECT_EQ(b->GetSasiad(qv::sasGora), a);
    c->SetSasiad(qv::sasDol, b);  // B's way up is taken: it stays
    EXPECT_EQ(c->GetSasiad(qv::sasDol), b);
    EXPECT_EQ(b->GetSasiad(qv::sasGora), a);
    a->SetSasiad(qv::sasNastepny, c);  // Nastepny has no way back
    EXPECT_EQ(c->GetSasiad(qv::sasNastepny), nullptr);
    EXPECT_EQ(c->GetSasiad(qv::sasSam), c);

    // Ignored: itself, an index outside 1..5, Nastepny on a control without one.
    a->SetSasiad(qv::sasPrawo, a);
    a->SetSasiad(6, b);
    a->SetSasiad(-1, b);
    EXPECT_EQ(a->GetSasiad(qv::sasPrawo), nullptr);
    EXPECT_EQ(a->GetSasiad(6), nullptr);
    auto* button = qv::Create<TLinkedButton>(form.get(), form.get());
    button->SetSasiad(qv::sasNastepny, a);
    EXPECT_EQ(button->GetSasiad(qv::sasNastepny), nullptr);
    // Lacking Nastepny does not shut a button out of the four side links; this one is answered as
    // usual.
    button->SetSasiad(qv::sasLewo, a);
    EXPECT_EQ(a->GetSasiad(qv::sasPrawo), button);
}

// Links set while a window builds its controls are taken as they are, as
// from a stored form: no way back is added.
class TLinkedForm : public TForm {
public:
    using TForm::TForm;
    // Has to run inside qv::Create, as the test reads both edits straight after it.
    void Build() override
    {
        a = qv::Create<TLinkedEdit>(this, this);
        b = qv::Create<TLinkedEdit>(this, this);
        a->SetSasiad(qv::sasDol, b);
    }
    TLinkedEdit* a = nullptr;
    TLinkedEdit* b = nullptr;
};

TEST_F(SasiedziTest, LinksMadeWhileLoadingAreNotAnsweredBack)
{
    qv::Owned<TLinkedForm> f(qv::Create<TLinkedForm>(nullptr));
    EXPECT_EQ(f->a->GetSasiad(qv::sasDol), f->b);
    EXPECT_EQ(f->b->GetSasiad(qv::sasGora), nullptr);
}

TEST_F(SasiedziTest, AFreedControlLeavesNoLink)
{
    TLinkedEdit* a = Edit("A", 10);
    TLinkedEdit* b = Edit("B", 40);
    // A plain button can be a target though it holds no links itself, and it must still be
    // forgotten when freed.
    auto* plain = qv::Create<TButton>(form.get(), form.get());
    a->SetSasiad(qv::sasDol, b);
    a->SetSasiad(qv::sasPrawo, plain);
    b->Free();
    EXPECT_EQ(a->GetSasiad(qv::sasDol), nullptr);
    // With the link cleared the move reports false instead of following a pointer to a freed
    // control.
    EXPECT_FALSE(PrzejdzDoSasiada(a, qv::sasDol));
    plain->Free();
    EXPECT_EQ(a->GetSasiad(qv::sasPrawo), nullptr);

    // Deleted with its parent, owned by nobody.
    auto* panel = qv::Create<TPanel>(form.get(), form.get());
    // No owner, only a parent, so it goes when the panel frees its children and not through the
    // owner's list.
    auto* onPanel = qv::Create<TLinkedEdit>(nullptr, panel);
    a->SetSasiad(qv::sasLewo, onPanel);
    EXPECT_EQ(onPanel->GetSasiad(qv::sasPrawo), a);
    panel->Free();
    EXPECT_EQ(a->GetSasiad(qv::sasLewo), nullptr);

    // Deleted the way Qt deletes (no Free).
    TLinkedEdit* c = Edit("C", 70);
    a->SetSasiad(qv::sasGora, c);
    delete c;
    EXPECT_EQ(a->GetSasiad(qv::sasGora), nullptr);

    // The control holding links goes first: its targets forget it too.
    TLinkedEdit* d = Edit("D", 100);
    TLinkedEdit* e = Edit("E", 130);
    d->SetSasiad(qv::sasDol, e);
    d->Free();
    EXPECT_EQ(e->GetSasiad(qv::sasGora), nullptr);
    // E goes after D, so its own clean-up must not reach back to the freed D.
    e->Free();
}

TEST_F(SasiedziTest, MovingLearnsTheWayBackAndFocuses)
{
    TLinkedEdit* a = Edit("A", 10);
    TLinkedEdit* b = Edit("B", 40);
    TLinkedEdit* c = Edit("C", 70);
    b->SetSasiad(qv::sasDol, c);  // C's way up: B
    a->SetSasiad(qv::sasDol, c);  // C keeps B
    ShowActive(form.get());

    a->SetFocus();
    // Setting a link never overwrites an occupied way back, but moving does: C pointed up to B
    // until A moved onto it.
    EXPECT_TRUE(PrzejdzDoSasiada(a, qv::sasDol));
    EXPECT_TRUE(c->Focused());
    EXPECT_EQ(c->GetSasiad(qv::sasGora), a);  // replaced by the way taken

    a->SetSasiad(qv::sasNastepny, b);
    EXPECT_TRUE(PrzejdzDoSasiada(a, qv::sasNastepny));
    EXPECT_TRUE(b->Focused());
    EXPECT_EQ(b->GetSasiad(qv::sasSam), b);

    // Focus is on B at this point, so the move to "itself" really brings it back to A.
    EXPECT_TRUE(PrzejdzDoSasiada(a, qv::sasSam));
    EXPECT_TRUE(a->Focused());
    a->SetEnabled(false);
    EXPECT_FALSE(PrzejdzDoSasiada(a, qv::sasSam));
    EXPECT_FALSE(PrzejdzDoSasiada(nullptr, qv::sasDol));
}

TEST_F(SasiedziTest, OnAHiddenFormTheTargetBecomesTheActiveControl)
{
    TLinkedEdit* a = Edit("A", 10);
    TLinkedEdit* b = Edit("B", 40);
    TLinkedEdit* c = Edit("C", 70);
    a->SetSasiad(qv::sasDol, b);
    a->SetSasiad(qv::sasPrawo, c);
    c->SetVisible(false);  // one that will not show is no target
    EXPECT_FALSE(PrzejdzDoSasiada(a, qv::sasPrawo));
    // Must come before ShowActive: a form not yet shown cannot hold the focus, so the move is kept
    // as the active control and becomes focus on showing.
    EXPECT_TRUE(PrzejdzDoSasiada(a, qv::sasDol));
    EXPECT_EQ(form->GetActiveControl(), b);
    ShowActive(form.get());
    EXPECT_TRUE(b->Focused());
}

// A real focusable edit that also offers the cursor interface, so a move can both focus it and
// place its cursor.
class TLinkedGrid : public TLinkedEdit, public FakeGrid {
public:
    using TLinkedEdit::TLinkedEdit;
};

TEST_F(SasiedziTest, AGridReachedByAMoveGetsItsCursorPlaced)
{
    TLinkedEdit* a = Edit("A", 10);
    auto* grid = qv::Create<TLinkedGrid>(form.get(), form.get());
    a->SetSasiad(qv::sasDol, grid);
    ShowActive(form.get());
    EXPECT_TRUE(PrzejdzDoSasiada(a, qv::sasDol));
    // Placed is written only by UstawKursor, so this proves the move applied the cell and did not
    // merely compute it.
    EXPECT_EQ(grid->Placed, (qv::GridCell{3, 1}));
}

// The arrow keys, as the keyboard sends them, walk the links.
TEST_F(SasiedziTest, ArrowKeysWalkTheLinks)
{
    TLinkedEdit* a = Edit("A", 10);
    TLinkedEdit* b = Edit("B", 40);
    TLinkedEdit* c = Edit("C", 70);
    TLinkedEdit* r = Edit("R", 10);
    // Shares A's top; A ends at 110, so 150 puts R clear to its right.
    r->SetLeft(150);
    // These three calls also create the ways back the test uses later: B up to A, C up to B and R
    // left to A.
    a->SetSasiad(qv::sasDol, b);
    b->SetSasiad(qv::sasDol, c);
    a->SetSasiad(qv::sasPrawo, r);
    // Disabled after linking, so B keeps its links and can be walked through in both directions.
    b->SetEnabled(false);
    form->SetActiveControl(a);
    ShowActive(form.get());
    // Stops the test here on failure, since the keys below mean nothing unless A has the focus.
    ASSERT_TRUE(a->Focused());

    Key(Qt::Key_Down);  // B is disabled: on to C
    EXPECT_TRUE(c->Focused());
    Key(Qt::Key_Up);  // C's way up leads through B to A
    EXPECT_TRUE(a->Focused());
    Key(Qt::Key_Right);
    EXPECT_TRUE(r->Focused());
    Key(Qt::Key_Right);  // no link: the focus stays
    EXPECT_TRUE(r->Focused());
    Key(Qt::Key_Left);
    EXPECT_TRUE(a->Focused());
}

}  // namespace
