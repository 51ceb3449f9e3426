/*
 * Drives the standard controls from both sides, by setters as a program would and by keys, clicks,
 * pastes, drops and input-method text as a user would, then checks the resulting text, focus and
 * events. The mask tests share a fixture with one form, a focused TMaskEdit and a count of its
 * changes; the others build their own form on top of UiTest. Simulated keys go to the widget that
 * has the focus, so the form must be active and the control focused before any typing. Event
 * counters are often set back to zero after the preparation, so that only the step under test is
 * counted.
 */
#include "Buttons.h"
#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "Mask.h"
#include "Menus.h"

#include "UiTest.h"

#include <QAction>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>

namespace {

// Gives each test a new form with an edit that already has the focus but no mask; a test sets the
// mask it needs.
class MaskEditTest : public qv::test::UiTest {
protected:
    void SetUp() override
    {
        // The base comes first: it makes the QApplication, without which no widget can be created.
        UiTest::SetUp();
        form.reset(qv::Create<TForm>(nullptr));
        edit = qv::Create<TMaskEdit>(form.get(), form.get());
        edit->SetBounds(10, 10, 200, 24);
        edit->OnChange = [this](TObject*) { ++changes; };
        ShowActive(form.get());
        edit->setFocus();
    }
    void TearDown() override
    {
        // The reverse of SetUp: the form goes while the application object still exists.
        form.reset();
        UiTest::TearDown();
    }
    // Keys as the keyboard gives them: "\b" Backspace, "\x7f" Delete, "<" Home.
    static void Type(const QString& keys)
    {
        // Characters are sent one by one, so each meets the mask alone and a refused one does not
        // take its neighbours with it. The three special characters cannot be typed as themselves
        // here.
        for (QChar c : keys) {
            if (c == u'\b')
                Key(Qt::Key_Backspace);
            else if (c == u'\x7f')
                Key(Qt::Key_Delete);
            else if (c == u'<')
                Key(Qt::Key_Home);
            else
                QTest::keyClicks(QApplication::focusWidget(), QString(c));
        }
    }
    qv::Owned<TForm> form;
    // Created with the form as its owner and parent, so the fixture does not free it separately.
    TMaskEdit* edit = nullptr;
    int changes = 0;
};

TEST_F(MaskEditTest, TypingAndDeletingFollowTheMask)
{
    // A character that fits no position is dropped: in "2024x0517" the x vanishes and the dashes
    // are stepped over, giving 2024-05-17. A typed separator closes a part early: in "2024-5-17"
    // the lone 5 moves to the right of its two positions, giving _5. Deleting leaves a blank
    // instead of pulling the rest left: Home and Delete turn 2024-05-17 into _024-05-17.
    const struct {
        const char* mask;
        const char* keys;
        const char* shown;
        // What GetText gives. The mask's second field decides it: with 1 the literals are part of
        // the text, with 0 they are left out, so 12:34:56 on the screen is read as 123456.
        const char* text;
    } cases[] = {
        {"!0000-90-90;1;", "", "____-__-__", "____-__-__"},
        {"!0000-90-90;1;", "2024x0517", "2024-05-17", "2024-05-17"},
        {"!0000-90-90;1;", "2024-5-17", "2024-_5-17", "2024-_5-17"},
        {"!0000-90-90;1;", "20240517\b\b", "2024-05-__", "2024-05-__"},
        {"!0000-90-90;1;", "20240517<\x7f", "_024-05-17", "_024-05-17"},
        {"!90:00:00;1;", "7:05:09", "_7:05:09", "_7:05:09"},
        {"!90:00:00;1;", "123456", "12:34:56", "12:34:56"},
        {"!0000-90-90 90:00:00;1;", "20240517 9:30:00", "2024-05-17 _9:30:00", "2024-05-17 _9:30:00"},
        {"!90:00:00;0;", "123456", "12:34:56", "123456"},
    };
    for (const auto& c : cases) {
        edit->SetEditMask(QString::fromLatin1(c.mask));
        // One edit serves all cases, so the text of the case before is cleared and the cursor put
        // back to the first position, where typing starts.
        edit->SetText(QString());
        edit->setCursorPosition(0);
        Type(QString::fromLatin1(c.keys));
        EXPECT_EQ(edit->GetEditText(), QString::fromLatin1(c.shown)) << c.mask << " " << c.keys;
        EXPECT_EQ(edit->GetText(), QString::fromLatin1(c.text)) << c.mask << " " << c.keys;
    }
}

TEST_F(MaskEditTest, EveryRoadOfPastePassesTheMask)
{
    edit->SetEditMask(u"!0000-90-90;1;"_qs);
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Each road puts a given text into the edit in its own way, so that the loop below can ask the
    // same of all of them.
    const std::vector<std::pair<const char*, std::function<void(const QString&)>>> roads = {
        {"Ctrl+V",
         [&](const QString& t) {
             clipboard->setText(t);
             Key(Qt::Key_V, Qt::ControlModifier);
         }},
        {"Shift+Insert",
         [&](const QString& t) {
             clipboard->setText(t);
             Key(Qt::Key_Insert, Qt::ShiftModifier);
         }},
        {"context menu",
         [&](const QString& t) {
             clipboard->setText(t);
             std::unique_ptr<QMenu> menu(edit->CreateContextMenu());
             // Found by its object name, which does not depend on the language of the menu's
             // captions.
             QAction* paste = menu->findChild<QAction*>(u"edit-paste"_qs);
             // Inside a lambda ASSERT leaves only the lambda; the checks in the loop below still
             // run.
             ASSERT_NE(paste, nullptr);
             paste->trigger();
         }},
        {"drop",
         [&](const QString& t) {
             QMimeData data;
             data.setText(t);
             QDropEvent drop(QPointF(2, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
             // Qt's notify lets only its drag manager's drops through: to the widget itself.
             static_cast<QObject*>(edit)->event(&drop);
         }},
    };
    for (const auto& [road, paste] : roads) {
        edit->SetText(QString());
        edit->setCursorPosition(0);
        // Zeroed after SetText, so that only the paste is counted.
        changes = 0;
        // The x falls where the mask wants a digit. Typing would drop the x alone; a paste is
        // taken as a whole or not at all, so not even the leading 20 stays.
        paste(u"20x40517"_qs);  // refused whole
        EXPECT_EQ(edit->GetEditText(), u"____-__-__"_qs) << road;
        EXPECT_EQ(changes, 0) << road;
        paste(u"2024-05-17"_qs);
        EXPECT_EQ(edit->GetEditText(), u"2024-05-17"_qs) << road;
        // Ten characters arrive as one change, not as ten.
        EXPECT_EQ(changes, 1) << road;
    }
    // An input method's text is typed: each character through the mask.
    edit->SetText(QString());
    edit->setCursorPosition(0);
    // The commits add up to the date: 2, then x refused, then 02, then 4-0517, whose dash meets
    // the mask's own and whose last two digits go behind the second dash.
    for (const QString& t : {u"2"_qs, u"x"_qs, u"02"_qs, u"4-0517"_qs}) {
        QInputMethodEvent im;
        im.setCommitString(t);
        QApplication::sendEvent(QApplication::focusWidget(), &im);
    }
    EXPECT_EQ(edit->GetEditText(), u"2024-05-17"_qs);

    // Only some platforms, X11 among them, have a selection that the middle button pastes;
    // elsewhere this part is skipped.
    if (clipboard->supportsSelection()) {
        edit->SetText(QString());
        clipboard->setText(u"x"_qs, QClipboard::Selection);
        QTest::mouseClick(edit, Qt::MiddleButton);
        EXPECT_EQ(edit->GetEditText(), u"____-__-__"_qs);
    }
    // The middle button never pastes past the mask, selection or none.
    QTest::mouseClick(edit, Qt::MiddleButton);
    // The mask's full length, 4 + 1 + 2 + 1 + 2: whatever the click did, no character was added to
    // or taken from the positions.
    EXPECT_EQ(edit->GetEditText().size(), 10);

    // Cut and delete of the context menu blank the positions and keep the literals.
    edit->SetText(u"2024-05-17"_qs);
    // Seven characters from the start, 2024-05, with the first dash among them. The clipboard gets
    // that dash too, while in the edit it stays and only the digits turn blank.
    edit->setSelection(0, 7);
    std::unique_ptr<QMenu> menu(edit->CreateContextMenu());
    menu->findChild<QAction*>(u"edit-cut"_qs)->trigger();
    EXPECT_EQ(edit->GetEditText(), u"____-__-17"_qs);
    EXPECT_EQ(clipboard->text(), u"2024-05"_qs);
}

TEST_F(MaskEditTest, WithoutAMaskItIsAPlainEdit)
{
    edit->SetEditMask(QString());
    Type(u"abc"_qs);
    // Letters outside ASCII show that neither typing nor pasting is filtered when the mask is
    // empty.
    QGuiApplication::clipboard()->setText(u"żółw"_qs);
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->GetText(), u"abcżółw"_qs);
    edit->SetEditMask(u"!90:00:00;1;"_qs);  // the mask takes what fits
    // Only the length is checked: three pairs of positions and two colons make 8, however much of
    // the old text was kept.
    EXPECT_EQ(edit->GetEditText().size(), 8);
}

using ControlsTest = qv::test::UiTest;

TEST_F(ControlsTest, ColoursLeaveTheFontFaceAlone)
{
    qv::Owned<TForm> form(qv::Create<TForm>(nullptr));
    // Kept from before any change, as the measure for the edits below.
    const QFont inherited = form->font();
    const struct {
        const char* what;
        std::function<void(TEdit*)> change;
        QColor base, text;  // invalid: as inherited
    } cases[] = {
        {"the control's colour", [](TEdit* e) { e->SetColor(clYellow); }, Qt::yellow, {}},
        {"the font's colour", [](TEdit* e) { e->Font().SetColor(clRed); }, {}, Qt::red},
        {"both, then the default colour",
         [](TEdit* e) {
             e->Font().SetColor(clBlue);
             e->SetColor(clYellow);
             // The default colour takes back the background only; the blue set on the font must
             // survive it.
             e->SetColor(clDefault);
         },
         {},
         Qt::blue},
    };
    for (const auto& c : cases) {
        // A new edit for each case, so that no colour is carried over from the one before.
        auto* edit = qv::Create<TEdit>(form.get(), form.get());
        c.change(edit);
        // A colour belongs to the palette: setting one must not give the widget a font of its own.
        EXPECT_EQ(edit->font(), inherited) << c.what;
        EXPECT_EQ(edit->palette().color(QPalette::Base),
                  c.base.isValid() ? c.base : form->palette().color(QPalette::Base))
            << c.what;
        EXPECT_EQ(edit->palette().color(QPalette::Text),
                  c.text.isValid() ? c.text : form->palette().color(QPalette::Text))
            << c.what;
    }
    // A face of the program's own reaches the widget and stays through colours.
    auto* edit = qv::Create<TEdit>(form.get(), form.get());
    edit->Font().SetStyle(fsBold);
    EXPECT_TRUE(edit->font().bold());
    edit->Font().SetName(u"Courier New"_qs);
    edit->SetColor(clYellow);
    edit->Font().SetColor(clRed);
    // The widget must match its TFont in full, so neither of the two colours set after the style
    // and the name may undo them.
    EXPECT_EQ(edit->font(), edit->Font().ToQFont());

    // A font of its own equal to the default: only ParentFont false gives
    // it; the window's larger font then passes it by, and true inherits it
    // again.
    form->Font().SetHeight(-20);
    auto* box = qv::Create<TCheckBox>(form.get(), form.get());
    box->Font().SetName(u"Tahoma"_qs);
    EXPECT_TRUE(box->GetParentFont());
    // A height of -20 means 20 pixels. Setting the name left ParentFont true, so the box still
    // follows the form.
    EXPECT_EQ(box->font().pixelSize(), 20);
    box->SetParentFont(false);
    EXPECT_FALSE(box->GetParentFont());
    EXPECT_EQ(box->font(), TFont().ToQFont());
    form->Font().SetHeight(-22);
    // The form's 22 pixels must not reach the box while ParentFont is false.
    EXPECT_EQ(box->font().pixelSize(), TFont().ToQFont().pixelSize());
    box->SetParentFont(true);
    EXPECT_EQ(box->font().pixelSize(), 22);
}

TEST_F(ControlsTest, ALabelUnderlinesItsAcceleratorAndAltFocusesItsControl)
{
    // The accelerator is the character after a single ampersand, returned in the case it is
    // written in.
    EXPECT_EQ(qv::AcceleratorChar(u"&Kod pocztowy:"_qs), u'K');
    // A doubled ampersand stands for the character itself and is passed over, so the search goes
    // on to the w.
    EXPECT_EQ(qv::AcceleratorChar(u"Zapisz && &wyjdź"_qs), u'w');
    // Neither a doubled ampersand nor one at the very end, with nothing after it, gives an
    // accelerator; the answer is then a null QChar.
    EXPECT_TRUE(qv::AcceleratorChar(u"A && B&"_qs).isNull());

    qv::Owned<TForm> form(qv::Create<TForm>(nullptr));
    form->SetBounds(50, 50, 300, 200);
    const auto label = [&](const QString& caption, int top) {
        auto* l = qv::Create<TLabel>(form.get(), form.get());
        l->SetText(caption);
        l->SetBounds(10, top, 150, 20);
        return l;
    };
    TLabel* kod = label(u"&Kod pocztowy:"_qs, 10);
    // The same words without the ampersand and in the same size: the picture that the accelerated
    // label is measured against.
    TLabel* plain = label(u"Kod pocztowy:"_qs, 40);
    auto* first = qv::Create<TEdit>(form.get(), form.get());
    first->SetBounds(170, 40, 100, 24);
    auto* postal = qv::Create<TEdit>(form.get(), form.get());
    postal->SetBounds(170, 10, 100, 24);
    kod->SetFocusControl(postal);
    ShowActive(form.get());

    // The ink reaches as far as that of the text without the ampersand
    // (no "&" drawn), and the label is drawn otherwise than that text (the
    // underline); without ShowAccelChar the ampersand shows and reaches further.
    const auto inkRight = [](const QImage& img) {
        // The top right pixel is taken for the background, so the text must not reach that corner;
        // the labels are made wide enough for it.
        const QRgb back = img.pixel(img.width() - 1, 0);
        // Stays -1 when no pixel differs from the background.
        int right = -1;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixel(x, y) != back) right = std::max(right, x);
        return right;
    };
    const QImage withAccel = kod->grab().toImage(), without = plain->grab().toImage();
    EXPECT_NEAR(inkRight(withAccel), inkRight(without), 1);
    EXPECT_TRUE(withAccel != without);
    kod->SetShowAccelChar(false);
    // The margin of 2 is more than the one pixel of difference allowed above, so a small shift in
    // drawing cannot pass for a drawn ampersand.
    EXPECT_GT(inkRight(kod->grab().toImage()), inkRight(without) + 2);
    kod->SetShowAccelChar(true);

    const struct {
        const char* what;
        std::function<void()> before;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        // Where the focus must be after the key; first means that the key moved nothing.
        TEdit* focusAfter;
    } cases[] = {
        {"Alt+K", [] {}, Qt::Key_K, Qt::AltModifier, postal},
        {"another letter", [] {}, Qt::Key_P, Qt::AltModifier, first},
        {"without ShowAccelChar", [&] { kod->SetShowAccelChar(false); }, Qt::Key_K, Qt::AltModifier, first},
        {"a disabled control", [&] { postal->SetEnabled(false); }, Qt::Key_K, Qt::AltModifier, first},
        {"a disabled label", [&] { kod->SetEnabled(false); }, Qt::Key_K, Qt::AltModifier, first},
    };
    for (const auto& c : cases) {
        // The cases switch these three off, so each round turns them on again before its own
        // change; otherwise a later case could pass because of an earlier one.
        kod->SetShowAccelChar(true);
        kod->SetEnabled(true);
        postal->SetEnabled(true);
        c.before();
        // Every round starts from first, so a focus that postal got in an earlier case cannot
        // count for this one.
        first->SetFocus();
        Key(c.key, c.mods);
        EXPECT_EQ(form->GetActiveControl(), c.focusAfter) << c.what;
    }
    // The focus control's end unlinks it.
    kod->SetEnabled(true);
    kod->SetShowAccelChar(true);
    // Freed while the label still points to it: the label must let go by itself, or the next Alt+K
    // would reach for a destroyed control.
    postal->Free();
    EXPECT_EQ(kod->GetFocusControl(), nullptr);
    first->SetFocus();
    Key(Qt::Key_K, Qt::AltModifier);
    EXPECT_EQ(form->GetActiveControl(), first);
}

TEST_F(ControlsTest, ACheckBoxClicksOnEveryChangeOfState)
{
    qv::Owned<TForm> form(qv::Create<TForm>(nullptr));
    TCheckBox* box = qv::Create<TCheckBox>(form.get(), form.get());
    box->SetBounds(10, 10, 120, 20);
    box->SetText(u"Aktywny"_qs);
    std::vector<TCheckBoxState> seen;
    // The state is read inside the handler, so this also checks that the new state is in place
    // before OnClick fires.
    box->OnClick = [&](TObject* s) { seen.push_back(static_cast<TCheckBox*>(dynamic_cast<TControl*>(s))->GetState()); };
    box->SetChecked(true);
    box->SetChecked(true);  // no change, no click
    box->SetState(cbGrayed);
    box->SetChecked(false);
    // Four calls, three clicks: the repeated SetChecked(true) is missing from the list.
    EXPECT_EQ(seen, (std::vector<TCheckBoxState>{cbChecked, cbGrayed, cbUnchecked}));
    // The user's click: one event, in the order unchecked, grayed, checked when allowed.
    ShowActive(form.get());
    seen.clear();
    // The box was left unchecked above, so three clicks go once round: grayed, checked and back to
    // unchecked.
    box->SetAllowGrayed(true);
    for (int i = 0; i < 3; ++i) QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, 10));
    EXPECT_EQ(seen, (std::vector<TCheckBoxState>{cbGrayed, cbChecked, cbUnchecked}));
}

TEST_F(ControlsTest, AMemoKeepsItsMaxLengthOnEveryRoad)
{
    qv::Owned<TForm> form(qv::Create<TForm>(nullptr));
    TMemo* memo = qv::Create<TMemo>(form.get(), form.get());
    memo->SetBounds(10, 10, 200, 100);
    int changes = 0;
    memo->OnChange = [&](TObject*) { ++changes; };
    memo->SetText(u"abcdefgh"_qs);
    memo->SetMaxLength(6);  // cuts what is there
    EXPECT_EQ(memo->GetText(), u"abcdef"_qs);
    memo->SetText(u"ab"_qs);
    ShowActive(form.get());
    memo->setFocus();
    memo->moveCursor(QTextCursor::End);
    // Two of the six places are taken, so c, d, e and f go in and X and Y are dropped.
    QTest::keyClicks(memo, u"cdefXY"_qs);
    EXPECT_EQ(memo->GetText(), u"abcdef"_qs);
    memo->SetText(u"ab"_qs);
    memo->moveCursor(QTextCursor::Start);
    // Again four places are free: the first four letters go in ahead of "ab" and the last two are
    // lost. Letters outside ASCII show that the limit counts characters, not bytes.
    QGuiApplication::clipboard()->setText(u"ąęółżź"_qs);
    Key(Qt::Key_V, Qt::ControlModifier);  // the start of the pasted text goes in
    EXPECT_EQ(memo->GetText(), u"ąęółab"_qs);
    memo->SetText(u"abcde"_qs);
    memo->moveCursor(QTextCursor::End);
    QInputMethodEvent im;
    // With five characters there, one place is left: the first letter of the commit fits, the
    // second does not.
    im.setCommitString(u"ńś"_qs);
    QApplication::sendEvent(memo, &im);
    EXPECT_EQ(memo->GetText(), u"abcdeń"_qs);
    changes = 0;
    memo->SetText(u"1234567"_qs);
    EXPECT_EQ(memo->GetText(), u"123456"_qs);
    // Cutting seven characters to six is part of the same change and must not fire a second event.
    EXPECT_EQ(changes, 1);
}

}  // namespace

namespace {

TEST_F(ControlsTest, RadioButtonsListBoxTimerAndTrayIconFireTheirEvents)
{
    qv::Owned<TForm> form(qv::Create<TForm>(nullptr));
    TGroupBox* group = qv::Create<TGroupBox>(form.get(), form.get());
    group->SetText(u"Tryb"_qs);
    // Both buttons have the group box as their parent, which is what makes them exclude each
    // other; the form is only their owner.
    TRadioButton* a = qv::Create<TRadioButton>(form.get(), group);
    TRadioButton* b = qv::Create<TRadioButton>(form.get(), group);
    QStringList clicks;
    a->OnClick = [&](TObject*) { clicks << u"a"_qs; };
    b->OnClick = [&](TObject*) { clicks << u"b"_qs; };
    a->SetChecked(true);
    b->SetChecked(true);  // by code: a goes off, b clicks
    EXPECT_FALSE(a->GetChecked());
    // Going off is no click: a appears once, for its own checking, and not again when b takes
    // over.
    EXPECT_EQ(clicks, QStringList({u"a"_qs, u"b"_qs}));

    TListBox* list = qv::Create<TListBox>(form.get(), form.get());
    int listClicks = 0;
    list->OnClick = [&](TObject*) { ++listClicks; };
    list->SetItems({u"jeden"_qs, u"dwa"_qs});
    // Filling the list is left out of the count, whether it clicks or not.
    listClicks = 0;
    list->SetItemIndex(1);
    list->SetItemIndex(1);
    // Choosing the index that is already chosen does not click again.
    EXPECT_EQ(listClicks, 1);
    EXPECT_EQ(list->GetItems(), QStringList({u"jeden"_qs, u"dwa"_qs}));

    TTimer* timer = qv::Create<TTimer>(form.get());
    int ticks = 0;
    timer->OnTimer = [&](TObject*) {
        // The timer stops itself at the second tick. QTRY_COMPARE looks from time to time for
        // exactly 2, and a timer running on at 1 ms could pass that between two looks.
        if (++ticks == 2) timer->SetEnabled(false);
    };
    timer->SetInterval(1);
    QTRY_COMPARE(ticks, 2);
    EXPECT_FALSE(timer->GetEnabled());

    // The tray icon: the desktop's activations become its events; its menu may go first.
    TTrayIcon* tray = qv::Create<TTrayIcon>(form.get());
    TPopupMenu* menu = qv::Create<TPopupMenu>(form.get());
    tray->SetPopupMenu(menu);
    tray->SetHint(u"Dalkom"_qs);
    tray->SetVisible(true);
    QStringList events;
    tray->OnClick = [&](TObject*) { events << u"click"_qs; };
    tray->OnDblClick = [&](TObject*) { events << u"dbl"_qs; };
    // Qt's own signal is emitted by hand, so the test needs no desktop with a tray to click on.
    Q_EMIT tray->Icon()->activated(QSystemTrayIcon::Trigger);
    Q_EMIT tray->Icon()->activated(QSystemTrayIcon::DoubleClick);
    EXPECT_EQ(events, QStringList({u"click"_qs, u"dbl"_qs}));
    EXPECT_EQ(tray->Icon()->contextMenu(), menu->Menu());
    // The menu dies before the tray icon that uses it. Both the component's pointer and the one
    // given to Qt must be cleared, and the icon must stay visible.
    menu->Free();
    EXPECT_EQ(tray->GetPopupMenu(), nullptr);
    EXPECT_EQ(tray->Icon()->contextMenu(), nullptr);
    EXPECT_TRUE(tray->GetVisible());
}

}  // namespace

namespace {

TEST_F(ControlsTest, TabSheetsArePagesOfTheirPageControl)
{
    qv::Owned<TForm> form(qv::Create<TForm>(nullptr));
    TPageControl* pages = qv::Create<TPageControl>(form.get(), form.get());
    int changes = 0;
    pages->OnChange = [&](TObject*) { ++changes; };
    // The page control as parent is what makes the sheet a page; the owner is the form.
    TTabSheet* ogolne = qv::Create<TTabSheet>(form.get(), pages);
    ogolne->SetText(u"Ogólne"_qs);
    TTabSheet* serwer = qv::Create<TTabSheet>(form.get(), pages);
    serwer->SetText(u"Serwer"_qs);
    TEdit* host = qv::Create<TEdit>(form.get(), serwer);
    EXPECT_EQ(host->GetParent(), serwer);
    EXPECT_EQ(serwer->GetParent(), pages);
    EXPECT_EQ(pages->PageCount(), 2);
    EXPECT_EQ(pages->tabText(1), u"Serwer"_qs);
    // Adding the pages may have fired OnChange; only the switch below is to be counted.
    changes = 0;
    pages->SetActivePage(serwer);
    EXPECT_EQ(pages->GetActivePageIndex(), 1);
    EXPECT_EQ(changes, 1);
    serwer->SetTabVisible(false);
    EXPECT_FALSE(serwer->GetTabVisible());
    // A hidden tab still counts in the numbering, so the index stays 1 and does not drop out.
    EXPECT_EQ(serwer->GetPageIndex(), 1);  // it keeps its place
    ogolne->Free();
    EXPECT_EQ(pages->PageCount(), 1);
    // With the first page gone the second moves from index 1 to 0, hidden or not, and index 1,
    // valid until now, must throw.
    EXPECT_EQ(pages->Pages(0), serwer);
    EXPECT_THROW(pages->Pages(1), EListError);

    // The rich edit on a page: its change event fires on code's changes too.
    TRichEdit* rich = qv::Create<TRichEdit>(form.get(), serwer);
    int richChanges = 0;
    rich->OnChange = [&](TObject*) { ++richChanges; };
    rich->SetText(u"Zażółć"_qs);
    EXPECT_EQ(richChanges, 1);
    EXPECT_EQ(rich->GetText(), u"Zażółć"_qs);
}

}  // namespace

namespace {

TEST_F(ControlsTest, ASpeedButtonClicksWithoutTakingTheFocus)
{
    qv::Owned<TForm> form(qv::Create<TForm>(nullptr));
    TEdit* edit = qv::Create<TEdit>(form.get(), form.get());
    TSpeedButton* speed = qv::Create<TSpeedButton>(form.get(), form.get());
    speed->SetBounds(100, 0, 24, 24);
    TBitBtn* ok = qv::Create<TBitBtn>(form.get(), form.get());
    ok->SetModalResult(mrOk);
    int clicks = 0;
    speed->OnClick = [&](TObject*) { ++clicks; };
    ShowActive(form.get());
    // The focus is put in the edit first, as the click on the speed button is to leave it there.
    edit->setFocus();
    QTest::mouseClick(speed, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(edit->hasFocus());
    // The button hands its modal result to the form even when clicked by code and on a form shown
    // without ShowModal.
    ok->Click();
    EXPECT_EQ(form->GetModalResult(), mrOk);
}

}  // namespace
