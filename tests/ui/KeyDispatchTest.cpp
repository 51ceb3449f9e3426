/*
 * Sends key presses to small forms and checks who sees them, in what order, and what they do in
 * the end. A test form and its controls write their handler calls into one shared log and can be
 * told to swallow or change the key; a case then compares the log, the focus and an edit's text.
 * Dialog keys such as Tab, Enter and Esc act before any handler runs unless the focused control
 * wants them. Other keys go to a previewing form first and then to the control, as a key down
 * followed by a character. Further tests cover input methods, Tab order and page turning.
 */
#include "ComCtrls.h"
#include "UiTest.h"

#include <QInputMethodEvent>
#include <QPlainTextEdit>
#include <QTabBar>

namespace {

// What a handler does with the key it gets by reference. ZeroKey matters in the key-down handlers
// only, DropChar and ReplaceChar in the key-press handlers only; elsewhere they act like Pass.
enum TAct { Pass, ZeroKey, DropChar, ReplaceChar };

// Control characters are written by number so that the log can be read and compared: Tab gives
// "#9", Enter "#13".
QString CharText(QChar c) { return c.unicode() < 32 ? u'#' + QString::number(c.unicode()) : QString(c); }

// A control that keeps the dialog keys for itself, as a memo does.
class TWants : public QPlainTextEdit, public TControl {
public:
    // QPlainTextEdit has to stay the first base: bases are built in the order they are listed, and
    // TControl is handed this widget.
    TWants(TComponent* o, TControl* p) : QPlainTextEdit(p->Widget()), TControl(o, this) {}
    // With this answer Tab and Enter arrive at the control as keys and characters, instead of
    // moving the focus or clicking the default button.
    uint32_t DlgCode() const override { return DLGC_WANTTAB | DLGC_WANTARROWS | DLGC_WANTALLKEYS; }
};

// A form that records the road of a key. Its handlers and those of its controls append to one log
// before they apply formAct or ctlAct, so an entry shows the key as it arrived, not as it was
// left. The tests use the controls straight after Create, so they must be made in Build.
class TKeyForm : public TForm {
public:
    using TForm::TForm;
    void Build() override
    {
        SetBounds(50, 50, 400, 200);
        // The order of creation is also the Tab order: edit1, edit2, button1, ok, cancel, memo.
        // Tests count on it, so a new control belongs at the end.
        edit1 = Make<TEdit>(u"edit1"_qs, 10, 10);
        edit2 = Make<TEdit>(u"edit2"_qs, 10, 40);
        button1 = Make<TButton>(u"button1"_qs, 10, 70);
        ok = Make<TButton>(u"butOk"_qs, 100, 70);
        cancel = Make<TButton>(u"butAnuluj"_qs, 190, 70);
        memo = Make<TWants>(u"memo"_qs, 10, 100);
        ok->SetDefault(true);
        cancel->SetCancel(true);
        for (TControl* c :
             {static_cast<TControl*>(button1), static_cast<TControl*>(ok), static_cast<TControl*>(cancel)})
            c->OnClick = [this](TObject* s) { log << u"click:"_qs + dynamic_cast<TComponent*>(s)->GetName(); };
        // Runs for a control's keys only while key preview is on; without it the log holds "ctl."
        // entries alone.
        OnKeyDown = [this](TObject*, uint16_t& k, TShiftState) {
            log << u"form.down:"_qs + QString::number(k);
            // A zero key ends the key down: the focused control's OnKeyDown is not called, yet the
            // character still follows.
            if (formAct == ZeroKey) k = 0;
        };
        OnKeyPress = [this](TObject*, QChar& c) {
            log << u"form.press:"_qs + CharText(c);
            // A null character means there is none: neither the control's OnKeyPress nor the edit
            // gets it.
            if (formAct == DropChar) c = QChar();
            if (formAct == ReplaceChar) c = u'B';
        };
    }
    // Makes a control with the form as both owner and parent, and hooks it to the log. The name is
    // needed: the cases find the control to focus by it, and the expected focus is compared with
    // it.
    template <class T>
    T* Make(const QString& name, int x, int y)
    {
        T* c = qv::Create<T>(this, this);
        c->SetName(name);
        c->SetBounds(x, y, 80, 24);
        c->OnKeyDown = [this](TObject*, uint16_t& k, TShiftState) {
            log << u"ctl.down:"_qs + QString::number(k);
            // Zero here also keeps the key from the control itself: Delete on "xy" then leaves the
            // text as it was.
            if (ctlAct == ZeroKey) k = 0;
        };
        c->OnKeyPress = [this](TObject*, QChar& ch) {
            log << u"ctl.press:"_qs + CharText(ch);
            if (ctlAct == DropChar) ch = QChar();
            // The edit inserts what the handler leaves behind, so "a" typed before "xy" gives
            // "Bxy" while the log still says "a".
            if (ctlAct == ReplaceChar) ch = u'B';
        };
        return c;
    }
    TEdit *edit1 = nullptr, *edit2 = nullptr;
    TButton *button1 = nullptr, *ok = nullptr, *cancel = nullptr;
    TWants* memo = nullptr;
    // Shared by the form and its controls, since the order of the entries between them is what the
    // cases compare.
    QStringList log;
    TAct formAct = Pass, ctlAct = Pass;
};

class KeyDispatchTest : public qv::test::UiTest {};

// Each case presses one key on a fresh form and compares three results: the handler calls, the
// focused control and the text of edit1.
TEST_F(KeyDispatchTest, KeysTakeThePlatformsRoad)
{
    const QString a = u"ctl.press:a"_qs;
    const struct {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char* focus;
        bool preview;
        // formAct has an effect only in cases with preview on, because the form's handlers don't
        // run otherwise.
        TAct formAct, ctlAct;
        // Numbers after "down" are Windows virtual key codes, such as 65 for A, 46 for Delete and
        // 16 for Shift. An empty list means that the dialog handling took the key before any
        // handler, even with preview on, as Tab in edit1 shows.
        QStringList log;
        const char* focusAfter;
        QString textAfter;  // of edit1, which starts as "xy" with the cursor at 0
    } cases[] = {
        {"a letter", Qt::Key_A, {}, "edit1", false, Pass, Pass, {u"ctl.down:65"_qs, a}, "edit1", u"axy"_qs},
        {"key preview: the form first",
         Qt::Key_A,
         {},
         "edit1",
         true,
         Pass,
         Pass,
         {u"form.down:65"_qs, u"ctl.down:65"_qs, u"form.press:a"_qs, a},
         "edit1",
         u"axy"_qs},
        {"the form takes the key down; the character still comes",
         Qt::Key_A,
         {},
         "edit1",
         true,
         ZeroKey,
         Pass,
         {u"form.down:65"_qs, u"form.press:a"_qs, a},
         "edit1",
         u"axy"_qs},
        {"the form drops the character",
         Qt::Key_A,
         {},
         "edit1",
         true,
         DropChar,
         Pass,
         {u"form.down:65"_qs, u"ctl.down:65"_qs, u"form.press:a"_qs},
         "edit1",
         u"xy"_qs},
        {"the control replaces the character",
         Qt::Key_A,
         {},
         "edit1",
         false,
         Pass,
         ReplaceChar,
         {u"ctl.down:65"_qs, a},
         "edit1",
         u"Bxy"_qs},
        {"the control takes Delete",
         Qt::Key_Delete,
         {},
         "edit1",
         false,
         Pass,
         ZeroKey,
         {u"ctl.down:46"_qs},
         "edit1",
         u"xy"_qs},
        {"Delete reaches the edit",
         Qt::Key_Delete,
         {},
         "edit1",
         false,
         Pass,
         Pass,
         {u"ctl.down:46"_qs},
         "edit1",
         u"y"_qs},
        {"Tab moves on", Qt::Key_Tab, {}, "edit1", true, Pass, Pass, {}, "edit2", u"xy"_qs},
        // The keyboard sends Shift down first, as a key of its own.
        {"Shift+Tab moves back",
         Qt::Key_Backtab,
         Qt::ShiftModifier,
         "edit2",
         true,
         Pass,
         Pass,
         {u"form.down:16"_qs, u"ctl.down:16"_qs},
         "edit1",
         u"xy"_qs},
        {"a control that wants Tab keeps it",
         Qt::Key_Tab,
         {},
         "memo",
         false,
         Pass,
         Pass,
         {u"ctl.down:9"_qs, u"ctl.press:#9"_qs},
         "memo",
         u"xy"_qs},
        {"Enter clicks the default button",
         Qt::Key_Return,
         {},
         "edit1",
         true,
         Pass,
         Pass,
         {u"click:butOk"_qs},
         "edit1",
         u"xy"_qs},
        {"Enter clicks the focused button",
         Qt::Key_Return,
         {},
         "button1",
         false,
         Pass,
         Pass,
         {u"click:button1"_qs},
         "button1",
         u"xy"_qs},
        {"Enter in a control that wants it",
         Qt::Key_Return,
         {},
         "memo",
         false,
         Pass,
         Pass,
         {u"ctl.down:13"_qs, u"ctl.press:#13"_qs},
         "memo",
         u"xy"_qs},
        {"Shift+Enter is no button's",
         Qt::Key_Return,
         Qt::ShiftModifier,
         "edit1",
         false,
         Pass,
         Pass,
         {u"ctl.down:16"_qs, u"ctl.down:13"_qs, u"ctl.press:#13"_qs},
         "edit1",
         u"xy"_qs},
        {"Esc clicks the cancel button",
         Qt::Key_Escape,
         {},
         "edit1",
         true,
         Pass,
         Pass,
         {u"click:butAnuluj"_qs},
         "edit1",
         u"xy"_qs},
        {"an arrow moves among buttons", Qt::Key_Down, {}, "button1", false, Pass, Pass, {}, "butOk", u"xy"_qs},
        {"an edit keeps its arrows",
         Qt::Key_Right,
         {},
         "edit1",
         false,
         Pass,
         Pass,
         {u"ctl.down:39"_qs},
         "edit1",
         u"xy"_qs},
        {"the control drops Backspace",
         Qt::Key_Backspace,
         {},
         "edit2",
         false,
         Pass,
         DropChar,
         {u"ctl.down:8"_qs, u"ctl.press:#8"_qs},
         "edit2",
         u"xy"_qs},
    };
    for (const auto& c : cases) {
        // A new form for each case, so that text, focus and actions left by one key can't reach
        // the next.
        qv::Owned<TKeyForm> f(qv::Create<TKeyForm>(nullptr));
        f->edit1->SetText(u"xy"_qs);
        // The cursor position decides the expected text: at 0, "a" gives "axy" and Delete gives
        // "y".
        f->edit1->setCursorPosition(0);
        f->edit2->SetText(u"xy"_qs);
        f->SetKeyPreview(c.preview);
        ShowActive(f.get());
        // The result is not checked for null, so a focus name in the table must be one given in
        // Build.
        dynamic_cast<TControl*>(f->FindComponent(QString::fromLatin1(c.focus)))->SetFocus();
        // Cleared after showing and focusing, so the log holds nothing but what the key under test
        // causes.
        f->log.clear();
        f->formAct = c.formAct;
        f->ctlAct = c.ctlAct;
        Key(c.key, c.mods);
        EXPECT_EQ(f->log, c.log) << c.what;
        TControl* after = f->GetActiveControl();
        EXPECT_EQ(after ? after->GetName() : QString(), QString::fromLatin1(c.focusAfter)) << c.what;
        // Checked for the other focus names too: a key meant for edit2, a button or the memo must
        // leave edit1 at "xy".
        EXPECT_EQ(f->edit1->GetText(), c.textAfter) << c.what;
    }
}

// Committed text comes as one string without key downs, yet each character passes the form's
// OnKeyPress and then the control's. Of "ąxż" the first is replaced by "a", the second dropped and
// the third kept, which leaves "aż".
TEST_F(KeyDispatchTest, InputMethodTextPassesTheSameCharacterFilters)
{
    qv::Owned<TKeyForm> f(qv::Create<TKeyForm>(nullptr));
    f->SetKeyPreview(true);
    ShowActive(f.get());
    f->edit1->SetFocus();
    // Takes the place of the handler set in Make, so ctlAct plays no part in this test.
    f->edit1->OnKeyPress = [&](TObject*, QChar& c) {
        f->log << u"ctl.press:"_qs + QString(c);
        if (c == u'ą') c = u'a';
        if (c == u'x') c = QChar();
    };
    QInputMethodEvent commit;
    commit.setCommitString(u"ąxż"_qs);
    QCoreApplication::sendEvent(f->edit1, &commit);
    EXPECT_EQ(f->edit1->GetText(), u"aż"_qs);
    EXPECT_EQ(f->log, (QStringList{u"form.press:ą"_qs, u"ctl.press:ą"_qs, u"form.press:x"_qs, u"ctl.press:x"_qs,
                                   u"form.press:ż"_qs, u"ctl.press:ż"_qs}));
}

TEST_F(KeyDispatchTest, TabSkipsWhatCannotTakeTheFocus)
{
    qv::Owned<TKeyForm> f(qv::Create<TKeyForm>(nullptr));
    TFrame* frame = qv::Create<TFrame>(f.get(), f.get());
    frame->SetBounds(200, 0, 150, 60);
    TEdit* inFrame = qv::Create<TEdit>(f.get(), frame);
    inFrame->SetName(u"inFrame"_qs);
    // Counted among the form's children from 0: edit1 is 0, edit2 is 1, and the frame moves ahead
    // of button1.
    frame->SetTabOrder(2);  // after edit2
    // These four lines leave edit1, edit2 and the edit in the frame as the only stops, each of the
    // others ruled out by being disabled, hidden or no tab stop.
    f->button1->SetEnabled(false);
    f->ok->SetVisible(false);
    f->cancel->SetTabStop(false);
    f->memo->SetTabStop(false);
    ShowActive(f.get());
    f->edit1->SetFocus();
    QStringList order;
    // Three stops and four Tabs: the third wraps round to edit1, and the fourth shows that the
    // round starts again.
    for (int i = 0; i < 4; ++i) {
        Key(Qt::Key_Tab);
        order << f->GetActiveControl()->GetName();
    }
    // The frame is no stop of its own; its edit is. The disabled, hidden and
    // non-stop controls are passed over.
    EXPECT_EQ(order, (QStringList{u"edit2"_qs, u"inFrame"_qs, u"edit1"_qs, u"edit2"_qs}));
}

// A page control whose tabs are hidden (the page is chosen by code) is no
// stop of its own, yet its page's controls are; a group of radio buttons
// is one stop, its checked button. Tab must go round and never stay put.
TEST_F(KeyDispatchTest, TabPassesHiddenTabsAndStopsOnceInARadioGroup)
{
    qv::Owned<TForm> f(qv::Create<TForm>(nullptr));
    f->SetBounds(50, 50, 400, 300);
    auto* before = qv::Create<TEdit>(f.get(), f.get());
    before->SetName(u"before"_qs);
    before->SetBounds(10, 10, 100, 24);
    auto* pages = qv::Create<TPageControl>(f.get(), f.get());
    pages->SetBounds(10, 40, 300, 120);
    // Only the row of tabs is hidden; the page itself and the controls on it stay visible.
    pages->tabBar()->hide();
    auto* sheet = qv::Create<TTabSheet>(f.get(), pages);
    std::vector<TRadioButton*> radios;
    for (const char* name : {"first", "second", "third"}) {
        // All three share the sheet as parent, which makes them one group.
        auto* r = qv::Create<TRadioButton>(f.get(), sheet);
        r->SetName(QString::fromLatin1(name));
        r->SetBounds(10, 10 + 24 * int(radios.size()), 100, 20);
        radios.push_back(r);
    }
    auto* after = qv::Create<TEdit>(f.get(), f.get());
    after->SetName(u"after"_qs);
    after->SetBounds(10, 170, 100, 24);
    ShowActive(f.get());
    // Walks one full round from "before" and returns the names reached. There are three stops
    // (before, the group, after), so the third Tab must come back to "before".
    const auto round = [&](bool back) {
        before->SetFocus();
        QStringList order;
        for (int i = 0; i < 3; ++i) {
            Key(Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
            order << f->GetActiveControl()->GetName();
        }
        return order;
    };
    // None checked: the group's first; one checked: that one.
    EXPECT_EQ(round(false), (QStringList{u"first"_qs, u"after"_qs, u"before"_qs}));
    radios[1]->SetChecked(true);
    EXPECT_EQ(round(false), (QStringList{u"second"_qs, u"after"_qs, u"before"_qs}));
    // Backwards from the first stop the round wraps to "after", then enters the group at its
    // checked button, not at its last.
    EXPECT_EQ(round(true), (QStringList{u"after"_qs, u"second"_qs, u"before"_qs}));
    // The focus left on another button of the group does not move the stop.
    radios[2]->SetFocus();
    // Focus set by code does not check the third button, so "second" is still the checked one and
    // the stop.
    EXPECT_EQ(round(false), (QStringList{u"second"_qs, u"after"_qs, u"before"_qs}));
}

// Ctrl+Tab has to be taken before the key-press handlers see a Tab character, as the edits here
// drop it and the page would not turn.
TEST_F(KeyDispatchTest, CtrlTabTurnsThePagesEvenFromAnEditThatDropsTab)
{
    qv::Owned<TForm> f(qv::Create<TForm>(nullptr));
    f->SetBounds(50, 50, 400, 300);
    auto* pages = qv::Create<TPageControl>(f.get(), f.get());
    pages->SetBounds(0, 0, 400, 250);
    std::vector<TEdit*> edits;
    for (int i = 0; i < 3; ++i) {
        auto* sheet = qv::Create<TTabSheet>(f.get(), pages);
        auto* e = qv::Create<TEdit>(f.get(), sheet);
        e->SetBounds(10, 10, 100, 24);
        // The key filter of a numeric edit: no Tab character.
        e->OnKeyPress = [](TObject*, QChar& c) {
            if (c == u'\t') c = QChar();
        };
        edits.push_back(e);
    }
    // Leaves pages 0 and 1 to turn between, so both directions have to step over index 2 when they
    // wrap.
    pages->Pages(2)->SetTabVisible(false);
    auto* outside = qv::Create<TEdit>(f.get(), f.get());
    outside->SetBounds(10, 260, 100, 24);
    ShowActive(f.get());
    edits[0]->SetFocus();
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        // The index expected after the step. Steps build on each other: each starts from the page
        // the last one left, beginning at 0, so their order matters.
        int page;
    } steps[] = {
        {Qt::Key_Tab, Qt::ControlModifier, 1},
        {Qt::Key_Tab, Qt::ControlModifier, 0},  // the hidden tab is passed over
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 1},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 0},
    };
    for (const auto& s : steps) {
        Key(s.key, s.mods);
        EXPECT_EQ(pages->GetActivePageIndex(), s.page);
        // The edit that had the focus sits on the page just left, so the focus must move to
        // something inside the page control; otherwise the next Ctrl+Tab would not reach it.
        EXPECT_TRUE(pages->isAncestorOf(QApplication::focusWidget()));
    }
    // Outside the page control Ctrl+Tab turns nothing.
    outside->SetFocus();
    Key(Qt::Key_Tab, Qt::ControlModifier);
    // The last step left page 0 in front, and it must still be there.
    EXPECT_EQ(pages->GetActivePageIndex(), 0);
}

}  // namespace
