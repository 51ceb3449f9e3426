// Components: a name, an owner that frees them (distinct from the Qt
// parent that places a widget), the owner's list of components, a tag, a
// state, and notifications when a component goes away.
//
// Components are made through qv::Create<T>(owner, ...): construct, build,
// Loaded, AfterConstruction; and freed through Free(): BeforeDestruction,
// the owned components, then delete. The virtual steps run on the finished
// object, so they reach the final class.
#pragma once

#include "Exceptions.h"
#include "Object.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <typeinfo>
#include <vector>

class QObject;
class TComponent;
namespace qv {
struct TComponentCreation;
}

// ---- method pointers
using TNotifyEvent = std::function<void(TObject* Sender)>;

// Shift state of a key or mouse event.
enum TShiftStateItem : uint8_t {
    ssShift = 1 << 0,
    ssAlt = 1 << 1,
    ssCtrl = 1 << 2,
    ssLeft = 1 << 3,
    ssRight = 1 << 4,
    ssMiddle = 1 << 5,
    ssDouble = 1 << 6,
};
using TShiftState = uint8_t;

enum TOperation { opInsert, opRemove };

enum TComponentStateItem : uint16_t {
    csLoading = 1 << 0,
    csReading = 1 << 1,
    csWriting = 1 << 2,
    csDestroying = 1 << 3,
    csDesigning = 1 << 4,
    csFreeNotification = 1 << 7,
};
using TComponentState = uint16_t;

QV_DECLARE_EXCEPTION(EComponentError, Exception);

class TComponent : public TObject {
public:
    explicit TComponent(TComponent* AOwner = nullptr);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    QString GetName() const { return FName; }
    // An identifier, unique among the owner's components (any case);
    // raises EComponentError otherwise.
    void SetName(const QString& NewName);
    TComponent* GetOwner() const { return FOwner; }
    int ComponentCount() const { return static_cast<int>(FComponents.size()); }
    TComponent* Components(int Index) const;
    int GetComponentIndex() const;
    // The owned component of that name (any case), or nullptr.
    TComponent* FindComponent(const QString& AName) const;
    intptr_t GetTag() const { return FTag; }
    void SetTag(intptr_t Value) { FTag = Value; }
    TComponentState GetComponentState() const { return FComponentState; }
    bool IsDestroying() const { return FComponentState & csDestroying; }
    bool IsLoading() const { return FComponentState & csLoading; }

    void InsertComponent(TComponent* AComponent);
    void RemoveComponent(TComponent* AComponent);
    // AComponent is told (Notification, opRemove) when this one goes.
    void FreeNotification(TComponent* AComponent);
    void RemoveFreeNotification(TComponent* AComponent);

    // The explicit free: BeforeDestruction, the owned components (last
    // first), then delete. An exception of BeforeDestruction passes on and
    // the object stays.
    void Free();
    // Frees the owned components, last first.
    void DestroyComponents();
    // Marks this and the owned components as being destroyed.
    void Destroying();

    // The QObject side of a component that is one (widgets), else nullptr.
    virtual QObject* AsQObject() { return nullptr; }

    // Steps of the two-phase create (see qv::Create).
    virtual void Build() {}
    virtual void Loaded();
    virtual void AfterConstruction() {}
    virtual void BeforeDestruction() {}

protected:
    virtual void Notification(TComponent* AComponent, TOperation Operation);
    virtual void NameChanged() {}
    // Frees what dies with this component besides the owned ones (a
    // widget's child controls); runs after DestroyComponents.
    virtual void DestroyChildren() {}
    void SetComponentStateFlag(TComponentStateItem flag, bool on);

private:
    friend struct qv::TComponentCreation;
    void Insert(TComponent* AComponent);
    void Remove(TComponent* AComponent);
    void ReleaseLinks() noexcept;

    QString FName;
    TComponent* FOwner = nullptr;
    std::vector<TComponent*> FComponents;
    std::vector<TComponent*> FFreeNotifies;
    intptr_t FTag = 0;
    TComponentState FComponentState = 0;
    bool FFreed = false;
};

namespace qv {

// Where an exception that reached an entry from the event loop goes: the
// application's handler once the window layer runs, stderr before that.
void HandleComponentException(QObject* sender);
void SetComponentExceptionHandler(std::function<void(QObject* sender)> handler);

// Fires an event when one is assigned.
template <class F, class... A>
void Fire(const F& event, A&&... args)
{
    if (event) event(std::forward<A>(args)...);
}

// Runs the call; an exception it raises goes to the application's handler.
// Every entry from Qt's event loop into our code goes through here: Qt
// must never see an exception.
template <class F>
void Guarded(QObject* sender, F&& call) noexcept
{
    try {
        call();
    } catch (...) {
        HandleComponentException(sender);
    }
}

// The steps of the two-phase create after the constructor.
struct TComponentCreation {
    static void Run(TComponent* c);
    static void FreeAfterFailedCreate(TComponent* c) noexcept;
};

// Whether the process may make windows (a Qt application with widgets and
// no "no user interface" flag); the factory raises otherwise.
bool CanCreateWindows();
void RequireWindows(const char* className);

// The two-phase create. Components built while another one loads join its
// loading and get Loaded when the outermost create finishes.
template <class T, class... Args>
T* Create(TComponent* AOwner, Args&&... args)
{
    if constexpr (std::is_base_of_v<QObject, T>) RequireWindows(typeid(T).name());
    T* obj = new T(AOwner, std::forward<Args>(args)...);
    TComponentCreation::Run(obj);
    return obj;
}

// A component held by a C++ scope; the deleter frees it (an exception
// there goes to the application's handler, since a deleter must not throw).
struct ComponentFreer {
    void operator()(TComponent* c) const noexcept;
};
template <class T>
using Owned = std::unique_ptr<T, ComponentFreer>;

}  // namespace qv

// Where a text stands across its box.
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
