// Focus changes for many listeners: the screen has one handler each for a
// change of the active control and of the active form; the multicaster takes
// both and hands them to every registered screen-event component, the last
// registered (the highest priority) first. A handler may stop the walk
// (CancelDispatch) or ask for the highest priority itself (Activate), which
// takes effect once the outermost dispatch has ended.
#pragma once

#include "Classes.h"

#include <vector>

class TQVScreenMultiCaster;

class TQVCustomScreenEvents : public TComponent {
public:
    // Registers with the multicaster when there is one.
    explicit TQVCustomScreenEvents(TComponent* AOwner);
    // The highest priority: this one is called first from now on.
    void Activate();
    // Stops the dispatch running now after this handler.
    void CancelDispatch();

protected:
    friend class TQVScreenMultiCaster;
    TNotifyEvent FOnActiveControlChange;
    TNotifyEvent FOnActiveFormChange;
};

class TQVScreenEvents : public TQVCustomScreenEvents {
public:
    using TQVCustomScreenEvents::TQVCustomScreenEvents;
    TNotifyEvent GetOnActiveControlChange() const { return FOnActiveControlChange; }
    void SetOnActiveControlChange(TNotifyEvent v) { FOnActiveControlChange = std::move(v); }
    TNotifyEvent GetOnActiveFormChange() const { return FOnActiveFormChange; }
    void SetOnActiveFormChange(TNotifyEvent v) { FOnActiveFormChange = std::move(v); }
};

class TQVScreenMultiCaster : public TComponent {
public:
    // Becomes the screen's handler of both events.
    explicit TQVScreenMultiCaster(TComponent* AOwner);
    ~TQVScreenMultiCaster() override;
    void BeforeDestruction() override;

    int Count() const { return static_cast<int>(FScreenEvents.size()); }
    TQVCustomScreenEvents* ScreenEvents(int Index) const { return FScreenEvents.at(Index); }
    // To the end of the list (the highest priority), now or, during a
    // dispatch, when the outermost one ends.
    void Activate(TQVCustomScreenEvents* ScreenEvent);
    // Appends one that is not in the list yet.
    void AddScreenEvent(TQVCustomScreenEvents* ScreenEvent);
    void CancelDispatch() { FCancelDispatching = true; }
    // True when no dispatch runs; during one, remembers the component as the
    // activation to make afterwards and answers false.
    bool CheckDispatching(TQVCustomScreenEvents* ScreenEvents);

    // The screen's two events come here.
    void DoActiveControlChange(TObject* Sender);
    void DoActiveFormChange(TObject* Sender);

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void Dispatch(TObject* Sender, TNotifyEvent TQVCustomScreenEvents::*handler);
    void MoveToEnd(TQVCustomScreenEvents* ScreenEvent);
    void Unhook();

    std::vector<TQVCustomScreenEvents*> FScreenEvents;
    TQVCustomScreenEvents* FCacheScreenEvent = nullptr;
    bool FCancelDispatching = false;
    int FDispatching = 0;
    bool FHooked = false;
};

// The process's multicaster (nullptr outside its life).
TQVScreenMultiCaster* ScreenMultiCaster();

// The unit's start: the multicaster, owned by the application. The end
// frees it (the application's end does too).
void InicjujQVScreenEvents();
void ZakonczQVScreenEvents();
