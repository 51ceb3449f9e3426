// Actions and action lists. An action holds what a command looks like
// (caption, enabled, visible, checked, hint, shortcut) and what it does
// (OnExecute); the controls and menu items linked to it show its state and
// run it when clicked. OnUpdate sets the state, on idle for the clients of
// a visible form and before every run.
#pragma once

#include "Classes.h"

#include <QKeySequence>
#include <QVariant>
#include <array>
#include <memory>
#include <vector>

class TAction;
class TActionList;

enum TActionProperty { apCaption, apEnabled, apVisible, apChecked, apHint, apShortCut };
constexpr int ActionPropertyCount = apShortCut + 1;

// What an action drives: a control or a menu item.
class IActionClient {
public:
    // The client's own value of the property; an invalid value for a
    // property it does not have.
    virtual QVariant ActionClientValue(TActionProperty p) const = 0;
    virtual void SetActionClientValue(TActionProperty p, const QVariant& v) = 0;

protected:
    ~IActionClient() = default;
};

using TActionEvent = std::function<void(TAction* Action, bool& Handled)>;

class TAction : public TComponent {
public:
    explicit TAction(TComponent* AOwner);
    ~TAction() override;

    TActionList* GetActionList() const { return FActionList; }
    // The action joins the list (it leaves its old one first).
    void SetActionList(TActionList* v);
    // Place in the list, -1 without one.
    int GetIndex() const;

    // A change reaches each client whose value still was the action's: a
    // client given a value of its own keeps it.
    QString GetCaption() const { return FValues[apCaption].toString(); }
    void SetCaption(const QString& v) { Change(apCaption, v); }
    bool GetEnabled() const { return FValues[apEnabled].toBool(); }
    void SetEnabled(bool v) { Change(apEnabled, v); }
    bool GetVisible() const { return FValues[apVisible].toBool(); }
    void SetVisible(bool v) { Change(apVisible, v); }
    bool GetChecked() const { return FValues[apChecked].toBool(); }
    void SetChecked(bool v) { Change(apChecked, v); }
    QString GetHint() const { return FValues[apHint].toString(); }
    void SetHint(const QString& v) { Change(apHint, v); }
    QKeySequence GetShortCut() const { return FValues[apShortCut].value<QKeySequence>(); }
    void SetShortCut(const QKeySequence& v) { Change(apShortCut, QVariant::fromValue(v)); }
    QVariant Value(TActionProperty p) const { return FValues[size_t(p)]; }
    // An update that nobody handles disables an action that has nothing to
    // run (on by default).
    bool GetDisableIfNoHandler() const { return FDisableIfNoHandler; }
    void SetDisableIfNoHandler(bool v) { FDisableIfNoHandler = v; }

    // The client whose click runs the action now, else nullptr.
    TComponent* GetActionComponent() const { return FActionComponent; }
    void SetActionComponent(TComponent* v) { FActionComponent = v; }

    // The list's OnUpdate, else the action's own; true when one handled it.
    virtual bool Update();
    // Updates the action first; when it is enabled, the list's OnExecute,
    // else the action's own. True when one of them ran.
    virtual bool Execute();

    TNotifyEvent OnExecute;
    TNotifyEvent OnUpdate;

    int ClientCount() const { return static_cast<int>(FClients.size()); }
    // False once the action is gone: a handler may free it while it runs.
    std::shared_ptr<const bool> AliveToken() const { return FAlive; }
    // Used by the clients' links.
    void AddClient(TComponent* c);
    void RemoveClient(TComponent* c);

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    friend class TActionList;
    void Change(TActionProperty p, const QVariant& v);

    std::array<QVariant, ActionPropertyCount> FValues;
    std::vector<TComponent*> FClients;
    TActionList* FActionList = nullptr;
    TComponent* FActionComponent = nullptr;
    bool FDisableIfNoHandler = true;
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

class TActionList : public TComponent {
public:
    explicit TActionList(TComponent* AOwner);
    // The list frees its actions.
    ~TActionList() override;

    int ActionCount() const { return static_cast<int>(FActions.size()); }
    TAction* Actions(int Index) const;
    // Runs the first action with that shortcut; true when it ran.
    bool IsShortCut(const QKeySequence& Key);
    // Runs the update of every action.
    void UpdateActions();

    TActionEvent OnExecute;
    TActionEvent OnUpdate;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    friend class TAction;
    std::vector<TAction*> FActions;
};

namespace qv {
// Whether any live action has this shortcut: the key dispatcher asks
// before it looks for the form's action lists.
bool IsActionShortCut(const QKeySequence& Key);
}  // namespace qv

// A control's or menu item's link to its action: the client shows the
// action's state and runs it when clicked.
class TActionLink {
public:
    explicit TActionLink(TComponent* AClient) : FClient(AClient) {}
    ~TActionLink();
    TActionLink(const TActionLink&) = delete;
    TActionLink& operator=(const TActionLink&) = delete;

    TAction* Get() const { return FAction; }
    // Links the action (nullptr unlinks) and gives the client every value of it.
    void Set(TAction* a);
    // The client's Notification passes here: a freed action unlinks.
    void Removed(TComponent* c);
    // Runs the action with the client as its action component.
    bool Execute();
    // A click of the client: its own OnClick when set, else the action.
    void Click(const TNotifyEvent& OnClick);
    void Update() const;

private:
    TComponent* FClient;
    TAction* FAction = nullptr;
};
