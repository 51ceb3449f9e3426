/*
 * Drives actions through the buttons, boxes and menu items linked to them and checks what passes
 * between the two. Property changes go from the action to its clients; clicks and shortcuts go the
 * other way and run it. Updates come when idle, before a run and when a menu opens. The tests
 * share a form with one action in a list, and nothing is linked until a test calls SetAction.
 * Handlers count into variables that are compared after each step, so the order of the steps
 * matters.
 */
#include "ActnList.h"
#include "Menus.h"

#include "UiTest.h"

#include <QAction>
#include <QMenu>

namespace {

class ActionsTest : public qv::test::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        form.reset(qv::Create<TForm>(nullptr));
        list = qv::Create<TActionList>(form.get());
        action = qv::Create<TAction>(form.get());
        action->SetActionList(list);
        action->SetCaption(u"&Zapisz"_qs);
        // GetActionComponent has to be read while the handler runs: it is null again once the
        // click is over.
        action->OnExecute = [this](TObject* s) {
            ++runs;
            runSender = s;
            runFor = action->GetActionComponent();
        };
        button = qv::Create<TButton>(form.get(), form.get());
        button->SetBounds(10, 10, 80, 24);
        edit = qv::Create<TEdit>(form.get(), form.get());
        edit->SetBounds(10, 40, 120, 24);
        item = NewItem(form.get(), u"x"_qs);
    }
    void TearDown() override
    {
        form.reset();
        UiTest::TearDown();
    }
    qv::Owned<TForm> form;
    // Created with the form as owner, so these pointers end with it at the latest; some tests free
    // them earlier.
    TActionList* list = nullptr;
    TAction* action = nullptr;
    TButton* button = nullptr;
    TEdit* edit = nullptr;
    TMenuItem* item = nullptr;
    int runs = 0;
    TObject* runSender = nullptr;
    TComponent* runFor = nullptr;
};

TEST_F(ActionsTest, ClientsFollowTheActionUntilGivenAValueOfTheirOwn)
{
    // Filled in before the links are made, so the first checks show what SetAction itself takes
    // over. The later changes show what reaches clients already linked.
    action->SetHint(u"Zapisuje"_qs);
    action->SetShortCut(QKeySequence(u"Ctrl+S"_qs));
    button->SetAction(action);
    item->SetAction(action);
    EXPECT_EQ(button->GetCaption(), u"&Zapisz"_qs);
    EXPECT_EQ(button->GetHint(), u"Zapisuje"_qs);
    EXPECT_EQ(item->GetCaption(), u"&Zapisz"_qs);
    EXPECT_EQ(item->GetShortCut(), QKeySequence(u"Ctrl+S"_qs));
    EXPECT_EQ(action->ClientCount(), 2);

    action->SetEnabled(false);
    action->SetChecked(true);
    EXPECT_FALSE(button->GetEnabled());
    EXPECT_FALSE(item->GetEnabled());
    EXPECT_TRUE(item->GetChecked());

    // The button gets a caption of its own; the item still follows.
    button->SetCaption(u"Inny"_qs);
    action->SetCaption(u"Zapisz &jako"_qs);
    EXPECT_EQ(button->GetCaption(), u"Inny"_qs);
    EXPECT_EQ(item->GetCaption(), u"Zapisz &jako"_qs);

    action->SetVisible(false);
    EXPECT_FALSE(button->GetVisible());
    EXPECT_FALSE(item->GetVisible());
}

TEST_F(ActionsTest, AClickRunsTheActionUnlessTheClientHasItsOwnOnClick)
{
    button->SetAction(action);
    item->SetAction(action);
    button->click();
    EXPECT_EQ(runs, 1);
    // The sender is the action, not the control; the handler learns which client was clicked from
    // GetActionComponent.
    EXPECT_EQ(runSender, action);
    EXPECT_EQ(runFor, button);
    EXPECT_EQ(action->GetActionComponent(), nullptr);
    // Action() is the Qt action behind the item, not the TAction linked to it, which GetAction
    // returns.
    item->Action()->trigger();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(runFor, item);

    // An update that disables it keeps it from running.
    bool enabled = false;
    action->OnUpdate = [&](TObject*) { action->SetEnabled(enabled); };
    // Execute calls OnUpdate before it decides whether to run, so it returns false here and runs
    // stays at 2, with the button already disabled.
    EXPECT_FALSE(action->Execute());
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(button->isEnabled());
    enabled = true;

    // The list's OnExecute comes first and may keep the action's own from running.
    std::vector<TAction*> seen;
    list->OnExecute = [&](TAction* a, bool& handled) {
        seen.push_back(a);
        // True for the first call alone, when seen holds 1 entry, and the run ends there. On the
        // second it holds 2, so the action's own handler takes runs from 2 to 3. Execute returns
        // true both times.
        handled = seen.size() == 1;
    };
    EXPECT_TRUE(action->Execute());
    EXPECT_TRUE(action->Execute());
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(runs, 3);

    int own = 0;
    button->OnClick = [&](TObject*) { ++own; };
    button->click();
    EXPECT_EQ(own, 1);
    EXPECT_EQ(runs, 3);
}

TEST_F(ActionsTest, IdleUpdatesTheActionsOfAVisibleFormsControls)
{
    button->SetAction(action);
    // Has neither OnExecute nor OnUpdate, unlike the fixture's action.
    TAction* idle = qv::Create<TAction>(form.get());
    idle->SetActionList(list);
    auto* other = qv::Create<TButton>(form.get(), form.get());
    other->SetAction(idle);
    int updates = 0;
    bool allow = false;
    action->OnUpdate = [&](TObject*) {
        ++updates;
        action->SetEnabled(allow);
    };

    Application()->DoIdle();  // a hidden form is left alone
    EXPECT_EQ(updates, 0);
    ShowActive(form.get());
    Application()->DoIdle();
    // A lower bound, as the number of updates that showing and idling bring is left open.
    EXPECT_GE(updates, 1);
    EXPECT_FALSE(button->isEnabled());
    // Nothing to run and nobody updating it: the action turns itself off.
    EXPECT_FALSE(idle->GetEnabled());
    EXPECT_FALSE(other->isEnabled());

    // The handler reads allow at each update, so the button changes only with the next one.
    allow = true;
    Application()->DoIdle();
    EXPECT_TRUE(button->isEnabled());

    // The list's OnUpdate may take the update over.
    list->OnUpdate = [&](TAction* a, bool& handled) {
        // With allow now true, the action's own OnUpdate would enable it; the button ending up
        // disabled shows that it was not reached.
        handled = a == action;
        if (handled) a->SetEnabled(false);
    };
    Application()->DoIdle();
    EXPECT_FALSE(button->isEnabled());

    // Unlinked, or linked on another form's control: not this form's update.
    list->OnUpdate = nullptr;
    button->SetAction(nullptr);
    qv::Owned<TForm> second(qv::Create<TForm>(nullptr));
    auto* elsewhere = qv::Create<TButton>(second.get(), second.get());
    elsewhere->SetAction(action);
    // Cleared after the links are set, so that just the two direct calls count. No control of form
    // is linked to the action now, which gives 0; second has one, which gives 1, though it was
    // never shown.
    updates = 0;
    form->UpdateActions();
    EXPECT_EQ(updates, 0);
    second->UpdateActions();
    EXPECT_EQ(updates, 1);
}

TEST_F(ActionsTest, AShortcutRunsTheActionBeforeTheControlSeesTheKey)
{
    action->SetShortCut(QKeySequence(u"Ctrl+S"_qs));
    // An action list of a frame on the form counts too.
    auto* frame = qv::Create<TFrame>(form.get(), form.get());
    auto* frameList = qv::Create<TActionList>(frame);
    auto* refresh = qv::Create<TAction>(frame);
    refresh->SetActionList(frameList);
    refresh->SetShortCut(QKeySequence(Qt::Key_F5));
    int refreshes = 0;
    refresh->OnExecute = [&](TObject*) { ++refreshes; };
    uint16_t seenKey = 0;
    edit->OnKeyDown = [&](TObject*, uint16_t& key, TShiftState) {
        // Ctrl pressed alone is left out, so seenKey stays 0 unless the key that completes the
        // shortcut reaches the edit.
        if (key != VK_CONTROL) seenKey = key;
    };

    ShowActive(form.get());
    edit->SetFocus();
    Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(seenKey, 0);
    Key(Qt::Key_F5);
    EXPECT_EQ(refreshes, 1);

    // A disabled action lets the key go on to the control.
    action->OnUpdate = [&](TObject*) { action->SetEnabled(false); };
    // The shortcut still matches, but the update disables the action before it can run.
    Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(seenKey, 'S');

    // A shortcut changed or gone is nobody's any more.
    action->OnUpdate = nullptr;
    action->SetShortCut(QKeySequence(u"Ctrl+D"_qs));
    Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(runs, 1);
    Key(Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(runs, 2);
    refresh->Free();
    seenKey = 0;
    Key(Qt::Key_F5);
    // Function key codes follow one another, so this is F5, which the edit gets now that the
    // action is gone.
    EXPECT_EQ(seenKey, VK_F1 + 4);
}

TEST_F(ActionsTest, ACheckBoxTakesTheActionsCheckedWithoutRunningIt)
{
    auto* box = qv::Create<TCheckBox>(form.get(), form.get());
    box->SetAction(action);
    int clicks = 0;
    // Replaces the fixture's handler, so clicks counts the runs here and runs stays unused.
    action->OnExecute = [&](TObject*) { ++clicks; };
    action->SetChecked(true);
    EXPECT_TRUE(box->GetChecked());
    EXPECT_EQ(clicks, 0);
    // A change of the box itself runs the action.
    box->SetChecked(false);
    EXPECT_EQ(clicks, 1);

    auto* radio = qv::Create<TRadioButton>(form.get(), form.get());
    // Unchecked before the radio button is linked, so that the next SetChecked(true) is a change
    // that has to travel to it.
    action->SetChecked(false);
    radio->SetAction(action);
    action->SetChecked(true);
    EXPECT_TRUE(radio->GetChecked());
    EXPECT_EQ(clicks, 1);
}

TEST_F(ActionsTest, OpeningAMenuUpdatesItsItemsActions)
{
    auto* popup = qv::Create<TPopupMenu>(form.get());
    popup->Items()->Add(item);
    item->SetAction(action);
    action->OnUpdate = [&](TObject*) { action->SetEnabled(false); };
    ShowActive(form.get());
    popup->Popup(20, 20);
    // The action is disabled only in its OnUpdate, so a disabled item proves that an update ran.
    EXPECT_FALSE(item->GetEnabled());
    popup->Menu()->hide();
}

TEST_F(ActionsTest, LinksGoWithEitherSide)
{
    button->SetAction(action);
    item->SetAction(action);
    button->Free();
    // The freed button drops its link, taking the count from 2 to 1. Freeing the action then
    // clears the item's pointer and takes the action off the list.
    EXPECT_EQ(action->ClientCount(), 1);
    action->Free();
    EXPECT_EQ(item->GetAction(), nullptr);
    EXPECT_EQ(list->ActionCount(), 0);
    item->Click();  // nothing to run, nothing breaks

    // The list frees its actions; a handler may free the action it runs.
    auto* a = qv::Create<TAction>(form.get());
    a->SetActionList(list);
    auto* b = qv::Create<TAction>(form.get());
    b->SetActionList(list);
    // Free may end the very closure that is running, so it comes last and nothing captured is used
    // after it.
    b->OnExecute = [b](TObject*) { b->Free(); };
    item->SetAction(b);
    item->Click();
    EXPECT_EQ(item->GetAction(), nullptr);
    // b has freed itself by now and the list holds a alone, so freeing the list takes 2 components
    // off the form: the list and a.
    const int before = form->ComponentCount();
    list->Free();
    EXPECT_EQ(form->ComponentCount(), before - 2);
}

}  // namespace
