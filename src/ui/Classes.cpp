/*
 * Keeps the owner tree of components and runs their life cycle, from the two-phase create to the
 * free. Run builds a component and queues it in the shared loading list; the outermost Run then
 * calls Loaded on the queue. Free and a failed create both go through ReleaseLinks, which tells
 * the notified partners, frees the owned components and leaves the owner, in that order.
 * Exceptions on paths that must not throw end in HandleComponentException.
 */
#include "Classes.h"

#include "MainThread.h"
#include "UslugiUI.h"

#include <QApplication>
#include <algorithm>

namespace {

// Components loading inside the outermost create, in creation order.
std::vector<TComponent*> g_loading;
// Zero means that the next Run is the outermost one and will empty g_loading.
int g_loadDepth = 0;
std::function<void(QObject*)> g_exceptionHandler;

// ASCII letters, digits and underscores, with no digit first: Edit1 passes, 1Edit and an empty
// string do not.
bool IsIdent(const QString& s)
{
    if (s.isEmpty()) return false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
        if (!letter && !(i > 0 && c >= u'0' && c <= u'9')) return false;
    }
    return true;
}

void Erase(std::vector<TComponent*>& v, TComponent* c) { v.erase(std::remove(v.begin(), v.end(), c), v.end()); }

}  // namespace

TComponent::TComponent(TComponent* AOwner)
{
    if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent()
{
    FComponentState |= csDestroying;
    ReleaseLinks();
    Erase(g_loading, this);
}

void TComponent::ReleaseLinks() noexcept
{
    qv::Guarded(nullptr, [&] {
        // The link is cut on both sides before the call, and the list is read anew on each pass,
        // so a handler may change the links while the loop runs.
        while (!FFreeNotifies.empty()) {
            TComponent* other = FFreeNotifies.back();
            FFreeNotifies.pop_back();
            Erase(other->FFreeNotifies, this);
            other->Notification(this, opRemove);
        }
    });
    qv::Guarded(nullptr, [&] { DestroyComponents(); });
    if (FOwner) qv::Guarded(nullptr, [&] { FOwner->RemoveComponent(this); });
}

void TComponent::SetName(const QString& NewName)
{
    if (NewName == FName) return;
    if (!NewName.isEmpty() && !IsIdent(NewName))
        throw EComponentError(u"'%1' is not a valid component name"_qs.arg(NewName));
    // The lookup ignores case: beside a sibling Edit1 the name EDIT1 raises, while a component may
    // change the case of its own name, since it finds itself.
    if (FOwner && !NewName.isEmpty()) {
        TComponent* other = FOwner->FindComponent(NewName);
        if (other && other != this) throw EComponentError(u"A component named %1 already exists"_qs.arg(NewName));
    }
    FName = NewName;
    NameChanged();
}

TComponent* TComponent::Components(int Index) const
{
    if (Index < 0 || Index >= ComponentCount()) throw EListError(u"List index out of bounds (%1)"_qs.arg(Index));
    return FComponents[static_cast<size_t>(Index)];
}

int TComponent::GetComponentIndex() const
{
    if (!FOwner) return -1;
    const auto& v = FOwner->FComponents;
    const auto it = std::find(v.begin(), v.end(), this);
    return it == v.end() ? -1 : static_cast<int>(it - v.begin());
}

TComponent* TComponent::FindComponent(const QString& AName) const
{
    if (AName.isEmpty()) return nullptr;
    for (TComponent* c : FComponents)
        if (c->FName.compare(AName, Qt::CaseInsensitive) == 0) return c;
    return nullptr;
}

void TComponent::InsertComponent(TComponent* AComponent)
{
    if (AComponent->FOwner == this) return;
    // Checked before the old owner lets go, so a name clash leaves the component where it was.
    if (!AComponent->FName.isEmpty() && FindComponent(AComponent->FName))
        throw EComponentError(u"A component named %1 already exists"_qs.arg(AComponent->FName));
    if (AComponent->FOwner) AComponent->FOwner->RemoveComponent(AComponent);
    Insert(AComponent);
    Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent)
{
    if (AComponent->FOwner != this) return;
    // Told while FOwner is still set, so handlers can still see where the component belonged.
    Notification(AComponent, opRemove);
    Remove(AComponent);
}

void TComponent::Insert(TComponent* AComponent)
{
    FComponents.push_back(AComponent);
    AComponent->FOwner = this;
}

void TComponent::Remove(TComponent* AComponent)
{
    Erase(FComponents, AComponent);
    AComponent->FOwner = nullptr;
}

void TComponent::FreeNotification(TComponent* AComponent)
{
    if (!AComponent || AComponent == this) return;
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end()) {
        // Both sides record the link, so whichever goes first tells the other.
        FFreeNotifies.push_back(AComponent);
        AComponent->FFreeNotifies.push_back(this);
    }
}

void TComponent::RemoveFreeNotification(TComponent* AComponent)
{
    if (!AComponent) return;
    Erase(FFreeNotifies, AComponent);
    Erase(AComponent->FFreeNotifies, this);
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation)
{
    // The owned components hear of every component that comes or goes.
    if (!AComponent) return;
    // Goes backwards and checks the size again, because a handler may remove components from this
    // list.
    for (size_t i = FComponents.size(); i-- > 0;)
        if (i < FComponents.size() && FComponents[i] != AComponent) FComponents[i]->Notification(AComponent, Operation);
}

void TComponent::Loaded() { FComponentState &= static_cast<TComponentState>(~csLoading); }

void TComponent::SetComponentStateFlag(TComponentStateItem flag, bool on)
{
    if (on)
        FComponentState |= flag;
    else
        FComponentState &= static_cast<TComponentState>(~flag);
}

void TComponent::Destroying()
{
    if (FComponentState & csDestroying) return;
    FComponentState |= csDestroying;
    for (TComponent* c : FComponents) c->Destroying();
}

void TComponent::DestroyComponents()
{
    while (!FComponents.empty()) {
        TComponent* c = FComponents.back();
        // Detached before Free, so its ReleaseLinks finds no owner to tell and this list shrinks
        // on each pass.
        Remove(c);
        c->Free();
    }
}

void TComponent::Free()
{
    // A second Free during the teardown returns here; when BeforeDestruction throws, the flag is
    // reset so that a later call can try again.
    if (FFreed) return;
    FFreed = true;
    Destroying();
    try {
        BeforeDestruction();
    } catch (...) {
        FFreed = false;
        throw;
    }
    // Everything that may look at this object goes while it is whole.
    ReleaseLinks();
    qv::Guarded(AsQObject(), [&] { DestroyChildren(); });
    delete this;
}

namespace qv {

void ComponentFreer::operator()(TComponent* c) const noexcept
{
    Guarded(nullptr, [c] { c->Free(); });
}

void TComponentCreation::FreeAfterFailedCreate(TComponent* c) noexcept
{
    // Unlike Free, this cannot be refused: the object is deleted even when BeforeDestruction
    // throws. The flag makes a Free called on the way do nothing.
    c->FFreed = true;
    try {
        c->Destroying();
        c->BeforeDestruction();
    } catch (...) {
        // The create's own exception is the one the caller must see.
    }
    c->ReleaseLinks();
    Guarded(c->AsQObject(), [c] { c->DestroyChildren(); });
    delete c;
}

void TComponentCreation::Run(TComponent* c)
{
    const bool outer = g_loadDepth == 0;
    c->SetComponentStateFlag(csLoading, true);
    g_loading.push_back(c);
    ++g_loadDepth;
    try {
        c->Build();
    } catch (...) {
        --g_loadDepth;
        // Drops what is still queued, or a later create would call Loaded on it. After an inner
        // failure the destructor takes just the failed component off the list.
        if (outer) g_loading.clear();
        FreeAfterFailedCreate(c);
        throw;
    }
    --g_loadDepth;
    try {
        if (outer) {
            // Loaded once everything of the outermost create is built; a
            // component freed meanwhile has left the list.
            while (!g_loading.empty()) {
                TComponent* x = g_loading.front();
                // Taken off before the call. The depth is zero here, so a create inside Loaded is
                // outermost itself and empties the rest of the queue.
                g_loading.erase(g_loading.begin());
                x->Loaded();
            }
        }
        // In a nested create this runs before Loaded, which waits for the outermost one.
        c->AfterConstruction();
    } catch (...) {
        if (outer) g_loading.clear();
        FreeAfterFailedCreate(c);
        throw;
    }
}

void SetComponentExceptionHandler(std::function<void(QObject*)> handler) { g_exceptionHandler = std::move(handler); }

void HandleComponentException(QObject* sender)
{
    try {
        if (g_exceptionHandler) {
            g_exceptionHandler(sender);
            return;
        }
        // Rethrows the current exception to sort it by type, so this function must be called from
        // a catch block. EAbort ends without a message.
        throw;
    } catch (const EAbort&) {
    } catch (const Exception& e) {
        WriteStderrLine(e.Message());
    } catch (const std::exception& e) {
        WriteStderrLine(QString::fromUtf8(e.what()));
    } catch (...) {
        WriteStderrLine(u"Unknown exception"_qs);
    }
}

bool CanCreateWindows()
{
    return !NoUserInterface() && qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

void RequireWindows(const char* className)
{
    if (!CanCreateWindows())
        throw EInvalidOperation(u"Cannot create %1 in a process without a user interface"_qs.arg(Demangle(className)));
}

}  // namespace qv
