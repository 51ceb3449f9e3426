/*
 * Turns a control's single event slot into an ordered list of handlers. TControlHelper finds or
 * makes the manager among the control's owned components, the manager appends to its multicast for
 * the event type, and the returned invoke is stored in the slot. When the event fires, that invoke
 * locks its weak reference and runs the list. Between calls the manager alone owns the multicasts,
 * so removing one leaves a copied invoke with nothing to run.
 */
#include "MultiNotifyEvent.h"

#include "ComCtrls.h"
#include "Forms.h"
#include "Mask.h"
#include "Spin.h"
#include "StdCtrls.h"

void TMultiNotifyEvent::Add(TNotifyEvent p_NotifyEvent) { FNotifyEvents.push_back(std::move(p_NotifyEvent)); }

void TMultiNotifyEvent::Invoke() const
{
    // By index over the live list: a procedure may add another.
    for (size_t i = 0; i < FNotifyEvents.size() && !FUsuniety; ++i) {
        // A copy, since a procedure that adds another can make the vector reallocate, which would
        // destroy a function still running in place.
        const TNotifyEvent proc = FNotifyEvents[i];
        qv::Fire(proc, FSender);
    }
}

void TMultiNotifyInvoke::operator()(TObject*) const
{
    if (const std::shared_ptr<TMultiNotifyEvent> e = Event.lock()) e->Invoke();
}

TMultiNotifyEvent* TMultiNotifyEventManager::AddEvent(TEventType p_EventType, const TNotifyEvent& p_NotifyEvent)
{
    std::shared_ptr<TMultiNotifyEvent>& e = FMultiNotifyEvents[p_EventType];
    if (!e) e = std::make_shared<TMultiNotifyEvent>(GetOwner());
    e->Add(p_NotifyEvent);
    return e.get();
}

TMultiNotifyEvent* TMultiNotifyEventManager::Event(TEventType p_EventType) const
{
    const auto it = FMultiNotifyEvents.find(p_EventType);
    return it == FMultiNotifyEvents.end() ? nullptr : it->second.get();
}

bool TMultiNotifyEventManager::RemoveEvent(TEventType p_EventType)
{
    const auto it = FMultiNotifyEvents.find(p_EventType);
    if (it == FMultiNotifyEvents.end()) return false;
    // A running Invoke still holds a reference, so erasing alone would let it go on with the
    // remaining procedures; the flag ends its loop.
    it->second->FUsuniety = true;
    FMultiNotifyEvents.erase(it);
    return true;
}

TNotifyEvent TMultiNotifyEventManager::InvokeOf(TEventType p_EventType) const
{
    const auto it = FMultiNotifyEvents.find(p_EventType);
    if (it == FMultiNotifyEvents.end()) return {};
    return TMultiNotifyInvoke{it->second};
}

namespace {

// The invoke of a multicast that still exists, as opposed to a stale one.
bool JestZywymWywolaniem(const TNotifyEvent& p_Zdarzenie)
{
    const auto* w = p_Zdarzenie.target<TMultiNotifyInvoke>();
    return w && !w->Event.expired();
}

bool JestWywolaniem(const TNotifyEvent& p_Zdarzenie, const TMultiNotifyEvent* p_Event)
{
    const auto* w = p_Zdarzenie.target<TMultiNotifyInvoke>();
    if (!w) return false;
    const auto e = w->Event.lock();
    // An expired invoke counts as a match too, so that a slot left with a dead handler is emptied
    // as well.
    return !e || e.get() == p_Event;
}

template <class... C>
TNotifyEvent* OnChangeOf(TControl* p_Control)
{
    TNotifyEvent* slot = nullptr;
    auto sprobuj = [&]<class K>() {
        // Once a slot is found the remaining types of the fold are skipped; a control of none of
        // them leaves nullptr.
        if (auto* c = slot ? nullptr : dynamic_cast<K*>(p_Control)) slot = &c->OnChange;
    };
    (sprobuj.template operator()<C>(), ...);
    return slot;
}

}  // namespace

TMultiNotifyEventManager* TControlHelper::ManagerOf(const TControl* p_Control)
{
    for (int i = 0; i < p_Control->ComponentCount(); ++i)
        if (auto* m = dynamic_cast<TMultiNotifyEventManager*>(p_Control->Components(i))) return m;
    return nullptr;
}

TNotifyEvent* TControlHelper::EventOf(TControl* p_Control, TEventType p_EventType)
{
    switch (p_EventType) {
    case etOnClick: return &p_Control->OnClick;
    case etOnDblClick: return &p_Control->OnDblClick;
    case etOnChange:
        return OnChangeOf<TEdit, TMaskEdit, TMemo, TComboBox, TSpinEdit, TPageControl, TRichEdit, TDateTimePicker>(
            p_Control);
    case etOnDestroy:
        if (auto* f = dynamic_cast<TForm*>(p_Control)) return &f->OnDestroy;
        return nullptr;
    }
    return nullptr;
}

TNotifyEvent TControlHelper::AddEvent(TControl* p_Control, TEventType p_EventType, const TNotifyEvent& p_NotifyEvent,
                                      const TNotifyEvent& p_Current)
{
    // With handler A in the slot, adding B gives the list A, B; adding C then finds the multicast
    // and gives A, B, C. The invoke in the slot is not appended to its own list, which would make
    // it call itself without end.
    TMultiNotifyEventManager* m = ManagerOf(p_Control);
    if (!m) m = qv::Create<TMultiNotifyEventManager>(p_Control);
    // The handler the control had keeps running, first: also when the
    // manager exists already for another type.
    if (!m->Event(p_EventType) && p_Current &&
        (!p_Current.target<TMultiNotifyInvoke>() || JestZywymWywolaniem(p_Current)))
        m->AddEvent(p_EventType, p_Current);
    m->AddEvent(p_EventType, p_NotifyEvent);
    return m->InvokeOf(p_EventType);
}

void TControlHelper::AddOnClick(TControl* p_Control, std::function<void()> p_NotifyEvent)
{
    TNotifyEvent proc = [p = std::move(p_NotifyEvent)](TObject*) { qv::Fire(p); };
    p_Control->OnClick = AddEvent(p_Control, etOnClick, proc, p_Control->OnClick);
}

void TControlHelper::RemoveEvent(TControl* p_Control, TEventType p_EventType)
{
    TMultiNotifyEventManager* m = ManagerOf(p_Control);
    if (!m) return;
    const TMultiNotifyEvent* e = m->Event(p_EventType);
    if (!e) return;
    // The slot is compared and emptied first, because the removal below may free e.
    if (TNotifyEvent* slot = EventOf(p_Control, p_EventType); slot && JestWywolaniem(*slot, e)) *slot = nullptr;
    m->RemoveEvent(p_EventType);
}
