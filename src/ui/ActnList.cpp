/*
 * Keeps the state of user commands in one place and mirrors it into the controls linked to them. A
 * link registers its client with the action and copies the current values over; later changes go
 * from the action to the clients that still match it. A click travels from the link to the action,
 * which refreshes itself, then offers the call to its list's handler before its own. Actions,
 * lists and clients drop their pointers to one another through free notifications. A file-wide
 * count of shortcuts follows the actions' values.
 */
#include "ActnList.h"

#include <QHash>
#include <algorithm>

namespace {

IActionClient* ClientOf(TComponent* c) { return dynamic_cast<IActionClient*>(c); }

// How many live actions hold each shortcut.
QHash<QKeySequence, int>& ShortCuts()
{
    static QHash<QKeySequence, int> counts;
    return counts;
}

// Two actions sharing a shortcut give a count of 2; when one ends, 1 remains and the key is still
// found. At 0 the entry must go, because IsActionShortCut only tests whether the key is present.
void CountShortCut(const QKeySequence& k, int delta)
{
    if (k.isEmpty()) return;
    int& n = ShortCuts()[k];
    n += delta;
    if (n <= 0) ShortCuts().remove(k);
}

}  // namespace

// ---- TAction

TAction::TAction(TComponent* AOwner) : TComponent(AOwner)
{
    FValues[apCaption] = QString();
    FValues[apEnabled] = true;
    FValues[apVisible] = true;
    FValues[apChecked] = false;
    FValues[apHint] = QString();
    FValues[apShortCut] = QVariant::fromValue(QKeySequence());
}

TAction::~TAction()
{
    // Takes back this action's share of the count while its shortcut can still be read.
    CountShortCut(GetShortCut(), -1);
    *FAlive = false;
    SetActionList(nullptr);
}

void TAction::SetActionList(TActionList* v)
{
    if (v == FActionList) return;
    if (FActionList) {
        auto& list = FActionList->FActions;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        RemoveFreeNotification(FActionList);
    }
    FActionList = v;
    if (v) {
        v->FActions.push_back(this);
        FreeNotification(v);
    }
}

int TAction::GetIndex() const
{
    if (!FActionList) return -1;
    const auto& list = FActionList->FActions;
    return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

// A client follows only while it shows the action's old value: when the caption goes from "Open"
// to "Load", a button captioned "Open" changes, but one given "Go" keeps it.
void TAction::Change(TActionProperty p, const QVariant& v)
{
    const QVariant old = FValues[size_t(p)];
    if (old == v) return;
    // Which clients follow is decided before any of them changes.
    std::vector<IActionClient*> linked;
    for (TComponent* c : FClients)
        if (IActionClient* i = ClientOf(c); i && i->ActionClientValue(p) == old) linked.push_back(i);
    FValues[size_t(p)] = v;
    if (p == apShortCut) {
        CountShortCut(old.value<QKeySequence>(), -1);
        CountShortCut(v.value<QKeySequence>(), 1);
    }
    for (IActionClient* i : linked) i->SetActionClientValue(p, v);
}

bool TAction::Update()
{
    bool handled = false;
    if (FActionList && FActionList->OnUpdate) FActionList->OnUpdate(this, handled);
    if (!handled && OnUpdate) {
        OnUpdate(this);
        handled = true;
    }
    if (!handled && FDisableIfNoHandler) SetEnabled(OnExecute || (FActionList && FActionList->OnExecute));
    return handled;
}

bool TAction::Execute()
{
    // Refreshes first, so that the enabled test below sees the state of this moment.
    Update();
    if (!GetEnabled()) return false;
    bool handled = false;
    if (FActionList && FActionList->OnExecute) FActionList->OnExecute(this, handled);
    if (handled) return true;
    if (!OnExecute) return false;
    OnExecute(this);
    return true;
}

void TAction::AddClient(TComponent* c)
{
    if (std::find(FClients.begin(), FClients.end(), c) == FClients.end()) FClients.push_back(c);
    FreeNotification(c);
}

void TAction::RemoveClient(TComponent* c)
{
    FClients.erase(std::remove(FClients.begin(), FClients.end(), c), FClients.end());
    // The list may be a client too; its notification stays, since FActionList still depends on it.
    if (c != FActionList) RemoveFreeNotification(c);
}

void TAction::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    if (AComponent == FActionList) FActionList = nullptr;
    FClients.erase(std::remove(FClients.begin(), FClients.end(), AComponent), FClients.end());
    if (AComponent == FActionComponent) FActionComponent = nullptr;
}

// ---- TActionList

TActionList::TActionList(TComponent* AOwner) : TComponent(AOwner) {}

TActionList::~TActionList()
{
    // The actions have heard of the list's end already (free notification).
    while (!FActions.empty()) {
        // Unhooked from both sides before it is freed, so the action's destructor finds no list
        // and leaves FActions alone.
        TAction* a = FActions.back();
        FActions.pop_back();
        a->FActionList = nullptr;
        qv::Guarded(nullptr, [a] { a->Free(); });
    }
}

TAction* TActionList::Actions(int Index) const
{
    if (Index < 0 || Index >= ActionCount()) throw EListError(u"List index out of bounds (%1)"_qs.arg(Index));
    return FActions[size_t(Index)];
}

bool TActionList::IsShortCut(const QKeySequence& Key)
{
    if (Key.isEmpty()) return false;
    // The first action with the key decides: if it is disabled, the result is false and later ones
    // with the same key are not tried.
    for (TAction* a : FActions)
        if (a->GetShortCut() == Key) return a->Execute();
    return false;
}

void TActionList::UpdateActions()
{
    // Works on a copy, as an OnUpdate handler may add actions to the list or take them out, which
    // would upset iteration over FActions.
    const std::vector<TAction*> actions = FActions;
    for (TAction* a : actions) a->Update();
}

void TActionList::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove)
        FActions.erase(std::remove(FActions.begin(), FActions.end(), AComponent), FActions.end());
}

namespace qv {

bool IsActionShortCut(const QKeySequence& Key) { return !Key.isEmpty() && ShortCuts().contains(Key); }

}  // namespace qv

// ---- TActionLink

TActionLink::~TActionLink() { Set(nullptr); }

void TActionLink::Set(TAction* a)
{
    if (a == FAction) return;
    if (FAction) {
        FAction->RemoveClient(FClient);
        FClient->RemoveFreeNotification(FAction);
    }
    FAction = a;
    if (!a) return;
    a->AddClient(FClient);
    if (IActionClient* i = ClientOf(FClient))
        for (int p = 0; p < ActionPropertyCount; ++p) {
            const auto prop = static_cast<TActionProperty>(p);
            // An invalid value marks a property the client does not offer, so it is skipped.
            if (i->ActionClientValue(prop).isValid()) i->SetActionClientValue(prop, a->Value(prop));
        }
}

void TActionLink::Removed(TComponent* c)
{
    if (c == FAction) FAction = nullptr;
}

bool TActionLink::Execute()
{
    if (!FAction) return false;
    // The handler may free the action, or the client and this link with it.
    TAction* a = FAction;
    // The shared flag outlives the action, whose destructor sets it to false; after the handler,
    // only locals are touched.
    const std::shared_ptr<const bool> alive = a->AliveToken();
    a->SetActionComponent(FClient);
    const auto done = [&] {
        if (*alive) a->SetActionComponent(nullptr);
    };
    bool ran = false;
    try {
        ran = a->Execute();
    } catch (...) {
        done();
        throw;
    }
    done();
    return ran;
}

// The control's own handler wins over the action.
void TActionLink::Click(const TNotifyEvent& OnClick)
{
    if (!OnClick && FAction)
        Execute();
    else
        qv::Fire(OnClick, FClient);
}

void TActionLink::Update() const
{
    if (FAction) FAction->Update();
}
