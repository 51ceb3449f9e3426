// Several handlers on one control event: the control's event is set to the
// invoke of a multicast that calls its procedures in order. The first
// multicast of a type keeps the handler the control had for that event
// running first:
//
//   TControlHelper::AddOnClick(button, [] { ... });
//
// A control's manager (owned by the control) holds one multicast per event
// type. The invoke a control holds never reaches a multicast that was
// removed: it does nothing then.
#pragma once

#include "Classes.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

class TControl;

enum TEventType { etOnClick, etOnDblClick, etOnChange, etOnDestroy };

class TMultiNotifyEvent : public TObject {
public:
    explicit TMultiNotifyEvent(TObject* p_Sender) : FSender(p_Sender) {}
    void Add(TNotifyEvent p_NotifyEvent);
    int Count() const { return static_cast<int>(FNotifyEvents.size()); }
    TObject* Sender() const { return FSender; }
    // Every procedure in order, with the stored sender; one added on the way
    // runs too. Stops when a procedure removes the multicast.
    void Invoke() const;

private:
    friend class TMultiNotifyEventManager;
    std::vector<TNotifyEvent> FNotifyEvents;
    TObject* FSender;  // the control that raises the event
    bool FUsuniety = false;
};

// The handler a control's event holds for a multicast. It keeps the
// multicast alive while it runs, so that a procedure may remove it.
struct TMultiNotifyInvoke {
    std::weak_ptr<TMultiNotifyEvent> Event;
    void operator()(TObject*) const;
};

class TMultiNotifyEventManager : public TComponent {
public:
    explicit TMultiNotifyEventManager(TComponent* p_Owner) : TComponent(p_Owner) {}
    // The multicast of the type (made when there is none, the owner as its
    // sender) with the procedure appended.
    TMultiNotifyEvent* AddEvent(TEventType p_EventType, const TNotifyEvent& p_NotifyEvent);
    TMultiNotifyEvent* Event(TEventType p_EventType) const;
    // Removes and frees the multicast of the type; false when there was none.
    bool RemoveEvent(TEventType p_EventType);
    // The handler to put into the control's event.
    TNotifyEvent InvokeOf(TEventType p_EventType) const;

private:
    std::map<TEventType, std::shared_ptr<TMultiNotifyEvent>> FMultiNotifyEvents;
};

// Operations on any control.
struct TControlHelper {
    // The control's manager (made, owned by the control, on first need);
    // the procedure is appended to the multicast of the type. When the type
    // has no multicast yet, p_Current (the control's handler for the event)
    // runs first, unless it is the invoke of a multicast already gone.
    // Gives the invoke, which the caller puts into the control's event.
    static TNotifyEvent AddEvent(TControl* p_Control, TEventType p_EventType, const TNotifyEvent& p_NotifyEvent,
                                 const TNotifyEvent& p_Current);
    // Adds the procedure (the sender is not passed) to the click multicast
    // and sets OnClick to its invoke.
    static void AddOnClick(TControl* p_Control, std::function<void()> p_NotifyEvent);
    // Removes and frees the control's multicast of the type, and empties
    // the control's event of that type when it held that multicast's invoke.
    static void RemoveEvent(TControl* p_Control, TEventType p_EventType);
    // The control's event of the type (OnClick, OnDblClick, the OnChange of
    // the layer's controls that have one, a form's OnDestroy), or nullptr.
    static TNotifyEvent* EventOf(TControl* p_Control, TEventType p_EventType);
    static TMultiNotifyEventManager* ManagerOf(const TControl* p_Control);
};
