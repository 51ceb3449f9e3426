/*
 * Shares the screen's two focus events among many listeners. A listener registers itself on
 * construction if the multicaster exists by then; the screen's handlers lead to Dispatch, which
 * calls the listeners from the end of the list backwards. While a dispatch runs, a request for
 * priority waits in FCacheScreenEvent until FDispatching is back at zero. InicjujQVScreenEvents
 * therefore has to run before the first listener is made.
 */
#include "QVScreenEvents.h"

#include "Forms.h"

#include <algorithm>

namespace {
TQVScreenMultiCaster* g_multiCaster = nullptr;
}

TQVScreenMultiCaster* ScreenMultiCaster() { return g_multiCaster; }

// ---- components

TQVCustomScreenEvents::TQVCustomScreenEvents(TComponent* AOwner) : TComponent(AOwner)
{
    if (g_multiCaster) g_multiCaster->AddScreenEvent(this);
}

void TQVCustomScreenEvents::Activate()
{
    if (g_multiCaster) g_multiCaster->Activate(this);
}

void TQVCustomScreenEvents::CancelDispatch()
{
    if (g_multiCaster) g_multiCaster->CancelDispatch();
}

// ---- the multicaster

TQVScreenMultiCaster::TQVScreenMultiCaster(TComponent* AOwner) : TComponent(AOwner)
{
    g_multiCaster = this;
    // The handlers capture this object and replace whatever the screen had, so Unhook must take
    // them away before the object dies.
    Screen()->OnActiveControlChange = [this](TObject* s) { DoActiveControlChange(s); };
    Screen()->OnActiveFormChange = [this](TObject* s) { DoActiveFormChange(s); };
    FHooked = true;
}

TQVScreenMultiCaster::~TQVScreenMultiCaster() { Unhook(); }

void TQVScreenMultiCaster::BeforeDestruction()
{
    Unhook();
    TComponent::BeforeDestruction();
}

void TQVScreenMultiCaster::Unhook()
{
    // Unhook can run twice, from BeforeDestruction and from the destructor. The flag keeps the
    // second run from clearing handlers that someone else has set meanwhile.
    if (FHooked) {
        FHooked = false;
        Screen()->OnActiveControlChange = nullptr;
        Screen()->OnActiveFormChange = nullptr;
    }
    for (TQVCustomScreenEvents* se : FScreenEvents) se->RemoveFreeNotification(this);
    FScreenEvents.clear();
    FCacheScreenEvent = nullptr;
    if (g_multiCaster == this) g_multiCaster = nullptr;
}

void TQVScreenMultiCaster::AddScreenEvent(TQVCustomScreenEvents* ScreenEvent)
{
    // A duplicate would be called twice in one dispatch.
    if (!ScreenEvent || std::find(FScreenEvents.begin(), FScreenEvents.end(), ScreenEvent) != FScreenEvents.end())
        return;
    FScreenEvents.push_back(ScreenEvent);
    ScreenEvent->FreeNotification(this);
}

bool TQVScreenMultiCaster::CheckDispatching(TQVCustomScreenEvents* ScreenEvents)
{
    if (FDispatching == 0) return true;
    // There is one place to remember, so of several requests during a dispatch the last one wins.
    FCacheScreenEvent = ScreenEvents;
    return false;
}

void TQVScreenMultiCaster::MoveToEnd(TQVCustomScreenEvents* ScreenEvent)
{
    auto it = std::find(FScreenEvents.begin(), FScreenEvents.end(), ScreenEvent);
    // From A, B, C, activating A gives B, C, A, and the next dispatch calls A first. A component
    // that was never registered is not added.
    if (it == FScreenEvents.end() || it + 1 == FScreenEvents.end()) return;
    FScreenEvents.erase(it);
    FScreenEvents.push_back(ScreenEvent);
}

void TQVScreenMultiCaster::Activate(TQVCustomScreenEvents* ScreenEvent)
{
    if (CheckDispatching(ScreenEvent)) MoveToEnd(ScreenEvent);
}

void TQVScreenMultiCaster::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    // The pointer is only compared, since the component is already being destroyed.
    FScreenEvents.erase(std::remove(FScreenEvents.begin(), FScreenEvents.end(), AComponent), FScreenEvents.end());
    if (FCacheScreenEvent == AComponent) FCacheScreenEvent = nullptr;
}

void TQVScreenMultiCaster::Dispatch(TObject* Sender, TNotifyEvent TQVCustomScreenEvents::*handler)
{
    ++FDispatching;
    // The work is done in a destructor so that the counter and the cancel flag are also restored
    // when a handler throws.
    struct End {
        TQVScreenMultiCaster* m;
        ~End()
        {
            --m->FDispatching;
            m->FCancelDispatching = false;
            if (m->FDispatching == 0 && m->FCacheScreenEvent) {
                TQVCustomScreenEvents* se = m->FCacheScreenEvent;
                m->FCacheScreenEvent = nullptr;
                m->MoveToEnd(se);
            }
        }
    } end{this};
    // A handler may free components (they leave the list) or add some: the
    // walk goes over the list as it was, skipping those gone since.
    const std::vector<TQVCustomScreenEvents*> walk = FScreenEvents;
    for (auto it = walk.rbegin(); it != walk.rend(); ++it) {
        if (std::find(FScreenEvents.begin(), FScreenEvents.end(), *it) == FScreenEvents.end()) continue;
        // The handler is copied because it may replace itself or free its component while it runs.
        const TNotifyEvent call = (*it)->*handler;
        if (call) call(Sender);
        if (FCancelDispatching) break;
    }
}

void TQVScreenMultiCaster::DoActiveControlChange(TObject* Sender)
{
    Dispatch(Sender, &TQVCustomScreenEvents::FOnActiveControlChange);
}

void TQVScreenMultiCaster::DoActiveFormChange(TObject* Sender)
{
    Dispatch(Sender, &TQVCustomScreenEvents::FOnActiveFormChange);
}

void InicjujQVScreenEvents()
{
    // The constructor stores the global itself, so a second call finds it and creates nothing.
    if (!g_multiCaster) qv::Create<TQVScreenMultiCaster>(Application());
}

void ZakonczQVScreenEvents()
{
    if (g_multiCaster) g_multiCaster->Free();
}
