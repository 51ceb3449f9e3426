/*
 * Checks the common controls through their public calls and through simulated keys and mouse:
 * combo box, date and spin edits, status bar, tool bar, image list, splitter, progress bar, tree
 * view, tray icon and panel caption. Most tests create a control on the fixture's form, set a
 * handler that counts or records, act on the control and compare both its state and the calls that
 * came. Layout and decision rules with plain inputs, such as status panel widths, splitter limits
 * and tray steps, are tested as free functions without a form. Tests that send input show the form
 * first, since keys and clicks need a live window.
 */
#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "ImgList.h"
#include "Spin.h"

#include "UiTest.h"

#include <QImage>
#include <QPainter>

namespace {

class CommonControlsTest : public qv::test::FormUiTest {
protected:
    // Makes a picture of one plain colour, so that a single pixel is enough to tell which picture
    // was drawn.
    static QPixmap Filled(int w, int h, Qt::GlobalColor color)
    {
        QPixmap p(w, h);
        p.fill(color);
        return p;
    }
};

// ---- combo box

TEST_F(CommonControlsTest, ComboBoxChangesFireOnceForEachNewTextAndSelectOnlyForTheUser)
{
    auto* cb = qv::Create<TComboBox>(form.get(), form.get());
    int changes = 0, selects = 0;
    cb->OnChange = [&](TObject*) { ++changes; };
    cb->OnSelect = [&](TObject*) { ++selects; };
    // Filling the list selects nothing and fires nothing: the count of changes is still 0 until
    // the index is set below.
    cb->SetItems({u"FTP"_qs, u"FTPS"_qs, u"SFTP"_qs});
    EXPECT_EQ(cb->Count(), 3);
    EXPECT_EQ(cb->GetItemIndex(), -1);
    cb->SetItemIndex(1);
    EXPECT_EQ(cb->GetText(), u"FTPS"_qs);
    EXPECT_EQ(changes, 1);
    // The same index again is no change, so the count stays at 1.
    cb->SetItemIndex(1);
    EXPECT_EQ(changes, 1);
    cb->SetText(u"inny"_qs);  // typed freely in a drop-down
    EXPECT_EQ(cb->GetText(), u"inny"_qs);
    EXPECT_EQ(changes, 2);
    // An index past the end clears the selection and does not raise. OnSelect has stayed silent
    // through the changes made by code.
    cb->SetItemIndex(7);
    EXPECT_EQ(cb->GetItemIndex(), -1);
    EXPECT_EQ(selects, 0);

    // In this style text is looked up in the list: a match selects its line, and text without a
    // match leaves -1 as the index.
    cb->SetStyle(csDropDownList);
    cb->SetText(u"SFTP"_qs);
    EXPECT_EQ(cb->GetItemIndex(), 2);
    cb->SetText(u"nieznany"_qs);  // only lines of the list
    EXPECT_EQ(cb->GetItemIndex(), -1);

    cb->SetItemIndex(0);
    ShowActive(form.get());
    cb->SetFocus();
    const int before = changes;
    Key(Qt::Key_Down);
    EXPECT_EQ(cb->GetItemIndex(), 1);
    EXPECT_EQ(selects, 1);
    EXPECT_EQ(changes, before + 1);
}

TEST_F(CommonControlsTest, ComboBoxTypedTextFiresChange)
{
    auto* cb = qv::Create<TComboBox>(form.get(), form.get());
    cb->SetItems({u"a"_qs});
    QStringList texts;
    cb->OnChange = [&](TObject*) { texts << cb->GetText(); };
    ShowActive(form.get());
    cb->SetFocus();
    // Keys go to whichever widget holds the focus, as real typing does. Each letter is a change of
    // its own, so two letters give two events.
    QTest::keyClicks(QApplication::focusWidget(), u"xy"_qs);
    EXPECT_EQ(texts, (QStringList{u"x"_qs, u"xy"_qs}));
}

// ---- date and spin edits

TEST_F(CommonControlsTest, DateTimePickerHoldsADayOrATimeInTheFixedForms)
{
    auto* dp = qv::Create<TDateTimePicker>(form.get(), form.get());
    int changes = 0;
    dp->OnChange = [&](TObject*) { ++changes; };
    // A date-time is a number whose whole part is the day and whose fraction is the time. The ten
    // o'clock part is dropped here.
    dp->SetDate(EncodeDate(2024, 2, 29) + EncodeTime(10, 0, 0, 0));
    EXPECT_EQ(dp->GetDate(), EncodeDate(2024, 2, 29));  // the day alone
    EXPECT_EQ(dp->text(), u"2024-02-29"_qs);
    EXPECT_EQ(changes, 1);
    // Setting the same day again fires no event.
    dp->SetDate(EncodeDate(2024, 2, 29));
    EXPECT_EQ(changes, 1);

    dp->SetKind(dtkTime);
    // In the time kind the day set earlier is kept under the new time. Changing the kind fires
    // nothing, so this is change number two.
    dp->SetTime(EncodeTime(13, 5, 7, 0));
    EXPECT_EQ(dp->text(), u"13:05:07"_qs);
    EXPECT_DOUBLE_EQ(dp->GetDateTime(), EncodeDateTime(2024, 2, 29, 13, 5, 7, 0));
    EXPECT_EQ(changes, 2);
    // A night on which the clocks go forward in many zones is an ordinary one here.
    dp->SetDateTime(EncodeDateTime(2024, 3, 31, 2, 30, 0, 0));
    EXPECT_DOUBLE_EQ(dp->GetDateTime(), EncodeDateTime(2024, 3, 31, 2, 30, 0, 0));
}

TEST_F(CommonControlsTest, SpinEditKeepsItsValueBetweenLimitsUnlessTheyAreEqual)
{
    // With limits 1 and 10, 50 becomes 10 and -3 becomes 1. Equal limits switch the check off even
    // when they are not zero, so 99 passes 3..3. The last row gives the limits in reverse order,
    // and 5 still comes through.
    const struct {
        int min, max, set, expected;
    } cases[] = {
        {0, 0, -5000, -5000},  // equal limits: none
        {3, 3, 99, 99},       {1, 10, 50, 10}, {1, 10, -3, 1}, {10, 1, 5, 5},
    };
    for (const auto& k : cases) {
        auto* se = qv::Create<TSpinEdit>(form.get(), form.get());
        se->SetMinValue(k.min);
        se->SetMaxValue(k.max);
        se->SetValue(k.set);
        EXPECT_EQ(se->GetValue(), k.expected) << k.min << ".." << k.max << " " << k.set;
        // Freed in each round, so the form does not collect one control per row.
        se->Free();
    }
}

TEST_F(CommonControlsTest, SpinEditStepsByItsIncrementWithTheArrowKeys)
{
    auto* se = qv::Create<TSpinEdit>(form.get(), form.get());
    se->SetMinValue(0);
    se->SetMaxValue(100);
    se->SetIncrement(5);
    se->SetValue(10);
    std::vector<int> values;
    // Set after the starting value, so the list holds the key steps alone: 10 goes to 15, 20 and
    // back to 15.
    se->OnChange = [&](TObject*) { values.push_back(se->GetValue()); };
    ShowActive(form.get());
    se->SetFocus();
    Key(Qt::Key_Up);
    Key(Qt::Key_Up);
    Key(Qt::Key_Down);
    EXPECT_EQ(values, (std::vector<int>{15, 20, 15}));
}

TEST_F(CommonControlsTest, SpinButtonSplitsItsHeightAndReportsEachArrow)
{
    auto* sb = qv::Create<TSpinButton>(form.get(), form.get());
    sb->SetBounds(100, 49, 15, 23);
    // A height of 23 does not halve evenly: the upper arrow gets 11 and the lower one the
    // remaining 12, so no row is left uncovered.
    EXPECT_EQ(sb->UpButton()->geometry(), QRect(0, 0, 15, 11));
    EXPECT_EQ(sb->DownButton()->geometry(), QRect(0, 11, 15, 12));
    QString clicks;
    sb->OnUpClick = [&](TObject*) { clicks += u'U'; };
    sb->OnDownClick = [&](TObject*) { clicks += u'D'; };
    ShowActive(form.get());
    // Clicking the arrows must not take the focus away from another control.
    EXPECT_FALSE(sb->CanFocus());
    QTest::mouseClick(sb->UpButton(), Qt::LeftButton);
    QTest::mouseClick(sb->DownButton(), Qt::LeftButton);
    QTest::mouseClick(sb->DownButton(), Qt::LeftButton);
    EXPECT_EQ(clicks, u"UDD"_qs);
}

// ---- status bar

TEST(StatusPanelLayout, PanelsStandSideBySideAndTheLastReachesTheEdge)
{
    // Each panel starts where the one before it ends. The last one runs to the client edge or to
    // its own width, whichever is further: 50 + 60 is stretched to 200, while 150 + 100 stays at
    // 250. A negative width counts as 0, so the panel after -5 starts at 0.
    const struct {
        std::vector<int> widths;
        int client;
        std::vector<TRect> expected;
    } cases[] = {
        {{}, 200, {}},
        {{50}, 200, {Rect(0, 0, 200, 19)}},
        {{50, 60}, 200, {Rect(0, 0, 50, 19), Rect(50, 0, 200, 19)}},
        {{150, 100}, 200, {Rect(0, 0, 150, 19), Rect(150, 0, 250, 19)}},  // past the edge: cut by painting
        {{-5, 30}, 20, {Rect(0, 0, 0, 19), Rect(0, 0, 30, 19)}},
    };
    for (const auto& k : cases) EXPECT_EQ(qv::StatusPanelRects(k.widths, k.client, 19), k.expected) << k.client;
}

TEST_F(CommonControlsTest, StatusBarSitsAtTheBottomWithItsPanels)
{
    auto* sb = qv::Create<TStatusBar>(form.get(), form.get());
    ShowActive(form.get());
    EXPECT_EQ(sb->GetAlign(), alBottom);
    EXPECT_EQ(sb->GetBoundsRect(),
              Rect(0, form->GetClientHeight() - 19, form->GetClientWidth(), form->GetClientHeight()));
    TStatusPanel* p = sb->AddPanel();
    p->SetText(u"Pobrano: 10 kB"_qs);
    EXPECT_EQ(sb->Panels(0)->GetText(), u"Pobrano: 10 kB"_qs);
    EXPECT_EQ(p->GetIndex(), 0);
    // A single panel is also the last one, so it spans the full width whatever its own width is.
    EXPECT_EQ(sb->PanelRects(), (std::vector<TRect>{Rect(0, 0, form->GetClientWidth(), 19)}));
    EXPECT_THROW(sb->Panels(1), EListError);
    sb->SetSimplePanel(true);
    sb->SetSimpleText(u"Gotowe"_qs);
    // Grabbing the widget makes it paint, which runs the drawing of the simple text as well.
    EXPECT_FALSE(sb->grab().isNull());
    sb->ClearPanels();
    EXPECT_EQ(sb->PanelCount(), 0);
}

// ---- tool bar and image list

TEST_F(CommonControlsTest, ToolBarPlacesItsButtonsInARowAndClosesGaps)
{
    auto* tb = qv::Create<TToolBar>(form.get(), form.get());
    auto* a = qv::Create<TToolButton>(form.get(), tb);
    auto* sep = qv::Create<TToolButton>(form.get(), tb);
    sep->SetStyle(tbsSeparator);
    auto* b = qv::Create<TToolButton>(form.get(), tb);
    auto* c = qv::Create<TToolButton>(form.get(), tb);
    // Lists the left edges of the visible buttons, so a gap or an overlap shows up as a wrong
    // number.
    const auto lefts = [&] {
        std::vector<int> out;
        for (int i = 0; i < tb->ButtonCount(); ++i)
            if (tb->Buttons(i)->GetVisible()) out.push_back(tb->Buttons(i)->GetLeft());
        return out;
    };
    EXPECT_EQ(tb->GetAlign(), alTop);
    // Buttons are 23 wide and the separator 8: 0, 23, 23 + 8 = 31, 31 + 23 = 54.
    EXPECT_EQ(lefts(), (std::vector<int>{0, 23, 31, 54}));
    EXPECT_EQ(a->GetWidth(), 23);
    EXPECT_EQ(sep->GetWidth(), 8);
    b->SetVisible(false);
    // The last button moves into the place of the hidden one. Once the first is freed as well, the
    // separator starts at 0 and the button follows at 8.
    EXPECT_EQ(lefts(), (std::vector<int>{0, 23, 31}));
    EXPECT_EQ(c->GetLeft(), 31);
    a->Free();
    EXPECT_EQ(lefts(), (std::vector<int>{0, 8}));
    tb->SetButtonWidth(30);
    // The new width applies to the button but not to the separator, which still takes 8 pixels.
    EXPECT_EQ(c->GetLeft(), 8);
    EXPECT_EQ(c->GetWidth(), 30);
}

TEST_F(CommonControlsTest, ToolButtonsClickCheckAndShowTheToolBarsImages)
{
    auto* tb = qv::Create<TToolBar>(form.get(), form.get());
    auto* b = qv::Create<TToolButton>(form.get(), tb);
    auto* check = qv::Create<TToolButton>(form.get(), tb);
    check->SetStyle(tbsCheck);
    int clicks = 0;
    b->OnClick = [&](TObject*) { ++clicks; };
    ShowActive(form.get());
    QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    // A check button stays down after one click and comes up after the next.
    QTest::mouseClick(check, Qt::LeftButton);
    EXPECT_TRUE(check->GetDown());
    QTest::mouseClick(check, Qt::LeftButton);
    EXPECT_FALSE(check->GetDown());

    auto* images = qv::Create<TImageList>(form.get());
    images->Add(Filled(16, 16, Qt::red));
    images->Add(Filled(16, 16, Qt::blue));
    // An index may be set before there is a list to take it from; the icon appears once the tool
    // bar gets its images.
    b->SetImageIndex(1);
    EXPECT_TRUE(b->icon().isNull());  // no images yet
    tb->SetImages(images);
    ASSERT_FALSE(b->icon().isNull());
    EXPECT_EQ(b->icon().pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::blue));
    // The list belongs to the form and can go before the tool bar does. The tool bar must then
    // drop its pointer and its buttons their icons.
    images->Free();
    EXPECT_EQ(tb->GetImages(), nullptr);
    EXPECT_TRUE(b->icon().isNull());
}

TEST_F(CommonControlsTest, ImageListKeepsPicturesOfItsSizeByIndex)
{
    auto* il = qv::Create<TImageList>(form.get());
    il->SetWidth(48);
    il->SetHeight(48);
    int changes = 0;
    // Set after the size, so four changes are counted by the end: Add, AddMasked, Delete and the
    // new width.
    il->OnChange = [&](TObject*) { ++changes; };
    EXPECT_EQ(il->Add(Filled(32, 32, Qt::red)), 0);
    // This format has no alpha channel, so the transparency found below can come only from the
    // mask colour.
    QImage masked(48, 48, QImage::Format_RGB32);
    masked.fill(Qt::white);
    masked.setPixelColor(10, 10, Qt::green);
    EXPECT_EQ(il->AddMasked(masked, clWhite), 1);
    EXPECT_EQ(il->Count(), 2);
    EXPECT_EQ(il->GetBitmap(0).size(), QSize(48, 48));
    const QImage second = il->GetBitmap(1).toImage();
    EXPECT_EQ(second.pixelColor(10, 10), QColor(Qt::green));
    EXPECT_EQ(qAlpha(second.pixel(0, 0)), 0);  // the mask colour is transparent
    EXPECT_THROW(il->GetBitmap(2), EListError);
    // Asking for an icon with index -1 gives an empty icon, while asking for a bitmap past the end
    // raises.
    EXPECT_TRUE(il->GetIcon(-1).isNull());

    QImage canvasImage(60, 60, QImage::Format_RGB32);
    canvasImage.fill(Qt::white);
    {
        // The inner block ends the canvas before the image is read. The first call draws picture
        // 0; index 9 is out of range and must leave the image as it is.
        TCanvas c(&canvasImage);
        il->Draw(c, 5, 5, 0);
        il->Draw(c, 5, 5, 9);  // nothing
    }
    EXPECT_EQ(canvasImage.pixelColor(5, 5), QColor(Qt::red));
    // The 32-pixel picture was scaled up to 48, so drawn at 5 it covers pixels 5 to 52, and 53 is
    // white again.
    EXPECT_EQ(canvasImage.pixelColor(52, 52), QColor(Qt::red));
    EXPECT_EQ(canvasImage.pixelColor(53, 53), QColor(Qt::white));
    EXPECT_EQ(canvasImage.pixelColor(4, 4), QColor(Qt::white));

    il->Delete(0);
    // The masked picture has moved down from index 1 to 0.
    EXPECT_EQ(il->GetBitmap(0).toImage().pixelColor(10, 10), QColor(Qt::green));
    il->SetWidth(16);  // a new size empties it
    EXPECT_EQ(il->Count(), 0);
    EXPECT_EQ(changes, 4);
}

// ---- splitter

TEST(SplitterDecisions, SizesStayBetweenTheMinimumAndWhatLeavesTheRestItsMinimum)
{
    // A 400-pixel parent: a control of 100 and a splitter of 3 aligned left.
    EXPECT_EQ(qv::SplitterMaxSize(400, 30, 103, 100), 367);
    // The limit above is 400 - 30 - 103 + 100 = 367: the parent without the minimum for the rest
    // and without what is taken, the control's own size given back. In the rows, 100 - 90 = 10 is
    // raised to 30 and 100 + 400 = 500 is cut to 367.
    const struct {
        int start, delta, min, max, expected;
    } cases[] = {
        {100, 50, 30, 367, 150},  {100, -60, 30, 367, 40}, {100, -90, 30, 367, 30},
        {100, 400, 30, 367, 367}, {100, 10, 30, 20, 30},  // no room: the minimum wins
    };
    for (const auto& k : cases)
        EXPECT_EQ(qv::SplitterSize(k.start, k.delta, k.min, k.max), k.expected) << k.start << " " << k.delta;
}

TEST_F(CommonControlsTest, DraggingASplitterResizesTheControlBesideIt)
{
    // Dragging towards the middle of the form makes the control larger, so the sign depends on the
    // side: right at -50 grows to 150, bottom at +40 shrinks to 60. The far drags stop at the
    // minimum of 30 and at 367.
    const struct {
        TAlign align;
        QPoint drag;
        int expected;
    } cases[] = {
        {alLeft, {50, 0}, 150},   {alLeft, {-500, 0}, 30}, {alLeft, {1000, 0}, 400 - 30 - 3},
        {alRight, {-50, 0}, 150}, {alTop, {0, 40}, 140},   {alBottom, {0, 40}, 60},
    };
    ShowActive(form.get());
    // The largest size in the table is worked out from this width.
    form->SetClientWidth(400);
    form->SetClientHeight(300);
    for (const auto& k : cases) {
        auto* side = qv::Create<TPanel>(form.get(), form.get());
        const bool h = k.align == alLeft || k.align == alRight;
        side->SetAlign(k.align);
        if (h)
            side->SetWidth(100);
        else
            side->SetHeight(100);
        auto* sp = qv::Create<TSplitter>(form.get(), form.get());
        sp->SetAlign(k.align);
        if (h)
            sp->SetWidth(3);
        else
            sp->SetHeight(3);
        // A splitter placed beyond the control, as the aligning order does.
        if (k.align == alLeft) sp->SetLeft(200);
        // For right and bottom the inner side has the lower coordinate, hence 0 there and 200
        // here.
        if (k.align == alTop) sp->SetTop(200);
        if (k.align == alRight) sp->SetLeft(0);
        if (k.align == alBottom) sp->SetTop(0);
        auto* rest = qv::Create<TPanel>(form.get(), form.get());
        rest->SetAlign(alClient);
        // The splitter finds its control by position. With the wrong one the drag below would
        // prove nothing, so the test stops here.
        ASSERT_EQ(sp->ResizedControl(), side) << k.align;
        int moved = 0;
        sp->OnMoved = [&](TObject*) { ++moved; };
        // A point inside the 3-pixel splitter. The drag is added to it, so the distance moved
        // equals the table's value.
        const QPoint start(1, 1);
        QTest::mousePress(sp, Qt::LeftButton, {}, start);
        QTest::mouseMove(sp, start + k.drag);
        QTest::mouseRelease(sp, Qt::LeftButton, {}, start + k.drag);
        EXPECT_EQ(h ? side->GetWidth() : side->GetHeight(), k.expected) << k.align;
        // One whole drag, from press to release, reports a single move.
        EXPECT_EQ(moved, 1) << k.align;
        // All three go before the next row, or their alignment would take room from its controls.
        side->Free();
        sp->Free();
        rest->Free();
    }
}

// ---- progress bar

TEST_F(CommonControlsTest, ProgressBarKeepsItsPositionWithinItsRange)
{
    auto* pb = qv::Create<TProgressBar>(form.get(), form.get());
    EXPECT_EQ(pb->GetMin(), 0);
    EXPECT_EQ(pb->GetMax(), 100);
    pb->SetMax(200);
    // Values outside the range are pulled to its nearer end and do not raise: 250 becomes 200 and
    // -1 becomes 0.
    pb->SetPosition(250);
    EXPECT_EQ(pb->GetPosition(), 200);
    pb->SetPosition(-1);
    EXPECT_EQ(pb->GetPosition(), 0);
    pb->SetPosition(37);
    EXPECT_EQ(pb->GetPosition(), 37);
    pb->SetBarColor(clNavy);
    // The bar colour is passed on through the palette's highlight role.
    EXPECT_EQ(pb->palette().color(QPalette::Highlight), ColorToQColor(clNavy));
}

// ---- tree view

TEST_F(CommonControlsTest, TreeViewNodesKnowTheirPlaceAndTheViewFindsThemByPoint)
{
    auto* tv = qv::Create<TTreeView>(form.get(), form.get());
    tv->SetBounds(0, 0, 300, 200);
    TTreeNode* a = tv->AddChild(nullptr, u"Konfiguracje"_qs);
    TTreeNode* b = tv->AddChild(a, u"Serwer"_qs);
    TTreeNode* c = tv->AddChild(b, u"Katalogi"_qs);
    // Add puts the node beside the given one, while AddChild puts it below. This one therefore
    // becomes the second node at the top, next to a.
    TTreeNode* d = tv->Add(a, u"Opcje"_qs);
    EXPECT_EQ(tv->TopCount(), 2);
    EXPECT_EQ(tv->TopItem(1), d);
    EXPECT_EQ(c->GetParent(), b);
    EXPECT_EQ(a->GetParent(), nullptr);
    // Levels count from 0 at the top, so a grandchild is at 2. Count covers direct children, which
    // is why a has 1 and not 2.
    EXPECT_EQ(c->GetLevel(), 2);
    EXPECT_EQ(d->GetIndex(), 1);
    EXPECT_EQ(a->Count(), 1);
    EXPECT_EQ(a->Item(0), b);
    EXPECT_THROW(a->Item(1), EListError);

    std::vector<TTreeNode*> changes;
    tv->OnChange = [&](TObject*, TTreeNode* n) { changes.push_back(n); };
    // Selecting by code fires the event too, once.
    tv->SetSelected(b);
    EXPECT_EQ(tv->GetSelected(), b);
    EXPECT_EQ(changes, (std::vector<TTreeNode*>{b}));

    // Both ancestors must be open, and the form shown, for the node to have a place on the view.
    a->SetExpanded(true);
    b->SetExpanded(true);
    ShowActive(form.get());
    const QPoint inView = tv->visualItemRect(c).center();
    // Qt gives the rectangle in viewport coordinates, while GetNodeAt takes those of the control.
    // Without the mapping the point would be off by whatever frame lies around the viewport.
    const QPoint inControl = tv->viewport()->mapTo(tv, inView);
    TTreeNode* hit = tv->GetNodeAt(inControl.x(), inControl.y());
    ASSERT_EQ(hit, c);
    QStringList path;
    // Walks up to the top node and puts each name in front, which gives the path from the root
    // down.
    for (TTreeNode* n = hit; n; n = n->GetParent()) path.prepend(n->GetText());
    EXPECT_EQ(path.join(u'\\'), u"Konfiguracje\\Serwer\\Katalogi"_qs);
    // A point near the lower edge, below the four visible rows, belongs to no node.
    EXPECT_EQ(tv->GetNodeAt(5, 190), nullptr);
    tv->Clear();
    EXPECT_EQ(tv->TopCount(), 0);
}

// ---- tray icon

TEST(TrayDecisions, TheIconFollowsTheWishAndTheTray)
{
    using qv::TrayStep;
    // The eight rows cover each combination of the three flags. The icon should be visible when it
    // is both wanted and available, and a step is asked for when that differs from what is shown
    // now.
    const struct {
        bool wanted, available, shown;
        TrayStep step;
    } cases[] = {
        {true, true, false, TrayStep::Show},                                        // a tray came (or was there)
        {true, false, false, TrayStep::None},                                       // waits for one
        {true, true, true, TrayStep::None},   {true, false, true, TrayStep::Hide},  // the tray went
        {false, true, true, TrayStep::Hide},  {false, false, true, TrayStep::Hide},
        {false, true, false, TrayStep::None}, {false, false, false, TrayStep::None},
    };
    for (const auto& k : cases)
        EXPECT_EQ(qv::DecideTrayIcon(k.wanted, k.available, k.shown), k.step) << k.wanted << k.available << k.shown;
}

TEST_F(CommonControlsTest, TrayIconAppearsWhenATrayComesAfterTheStart)
{
    bool tray = false;
    // The probe reads the local flag, so the test can make a tray come and go. It has to be
    // removed before the flag goes out of scope.
    qv::SetTrayAvailableProbe([&] { return tray; });
    auto* icon = qv::Create<TTrayIcon>(form.get());
    icon->SetIcon(QIcon(Filled(16, 16, Qt::green)));
    icon->SetHint(u"Dalkom"_qs);
    icon->SetVisible(true);
    // The wish to be visible and the icon really shown are separate states. With no tray the wish
    // is kept and polling goes on.
    EXPECT_FALSE(icon->GetShown());
    EXPECT_TRUE(icon->IsPolling());
    EXPECT_EQ(icon->GetHint(), u"Dalkom"_qs);
    tray = true;
    // Checks at once, so the test need not wait for the next poll.
    icon->CheckTray();
    EXPECT_TRUE(icon->GetShown());
    tray = false;
    icon->CheckTray();
    EXPECT_FALSE(icon->GetShown());
    tray = true;
    icon->CheckTray();
    EXPECT_TRUE(icon->GetShown());
    icon->SetVisible(false);
    EXPECT_FALSE(icon->GetShown());
    // Once the icon is no longer wanted there is nothing left to wait for, and polling stops.
    EXPECT_FALSE(icon->IsPolling());
    icon->Free();
    qv::SetTrayAvailableProbe(nullptr);
}

// ---- panel caption

TEST_F(CommonControlsTest, PanelCaptionIsDrawnByItsAlignment)
{
    auto* p = qv::Create<TPanel>(form.get(), form.get());
    p->SetBounds(0, 0, 300, 30);
    p->SetColor(clWhite);
    p->Font().SetColor(clBlack);
    p->SetCaption(u"&Lista"_qs);
    // Paints the panel and returns the first and last column with a dark pixel. With no such pixel
    // the pair is the image width and -1, so a right edge of -1 means that nothing was drawn.
    const auto ink = [&] {
        const QImage img = p->grab().toImage();
        int left = img.width(), right = -1;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qGray(img.pixel(x, y)) < 128) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        return std::make_pair(left, right);
    };
    EXPECT_EQ(p->GetAlignment(), taCenter);
    const auto centre = ink();
    ASSERT_GE(centre.second, 0) << "no caption drawn";
    // The middle of the text must lie near half of the 300 pixels; the margin of 10 allows for
    // differences between fonts.
    EXPECT_NEAR((centre.first + centre.second) / 2, 150, 10);
    p->SetAlignment(taLeftJustify);
    EXPECT_LT(ink().first, 20);
    p->SetAlignment(taRightJustify);
    EXPECT_GT(ink().second, 280);
    p->SetCaption(QString());
    // It also shows that the panel's own frame has no pixel dark enough to be taken for text.
    EXPECT_EQ(ink().second, -1);
}

}  // namespace
