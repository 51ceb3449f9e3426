// The multicast event: a value that a class embeds as a field; listeners add
// and remove their handlers through the interface it gives, and the owner
// fires it by enumerating the handlers:
//
//   TQVDelegate<TColumnEvent> FColumnOnOffEvent;
//   std::shared_ptr<IQVDelegate<TColumnEvent>> ColumnOnOffEvent() { return FColumnOnOffEvent; }
//   ...
//   if (FColumnOnOffEvent.Hooked())
//       for (const auto& h : FColumnOnOffEvent) h.Call(this, col);
//
// A handler is known by who it is, never by its function object: an
// object with a member function (qv::Method), or a key of the listener's own
// (qv::NewHandlerKey). Adding the same one twice keeps one entry.
//
// Firing walks the live list by index: a handler added while the event runs
// is called in the same run; a handler removed while it runs (itself, an
// earlier one or a later one) is not called afterwards, and no handler that
// stays is skipped.
#pragma once

#include "Classes.h"

#include <QUuid>
#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

template <class S>
class TBasicStringList;
using TStrings = TBasicStringList<QString>;
class TOknoPluginu;

// Who a handler is: the object and the member function, or a listener's key.
struct TQVHandlerId {
    const void* Object = nullptr;
    std::array<unsigned char, 2 * sizeof(void*)> Code{};
    friend bool operator==(const TQVHandlerId&, const TQVHandlerId&) = default;
};

// A handler of the event type T (a std::function): who it is and what it calls.
template <class T>
struct TQVHandler {
    TQVHandlerId Id;
    T Call;
    TQVHandler() = default;
    // Without a call it serves to remove the handler of that identity.
    TQVHandler(const TQVHandlerId& p_Id, T p_Call = T()) : Id(p_Id), Call(std::move(p_Call)) {}
};

namespace qv {

// The member function of the object as a handler; the same pair is the same
// handler, the same member of two objects two handlers.
template <class T, class C, class M>
TQVHandler<T> Method(C* p_Object, M C::*p_Member)
{
    static_assert(sizeof(p_Member) <= sizeof(TQVHandlerId::Code), "a member pointer of an unexpected size");
    TQVHandlerId id;
    if constexpr (std::is_polymorphic_v<C>)
        id.Object = dynamic_cast<const void*>(p_Object);  // the whole object, whatever base it is seen through
    else
        id.Object = p_Object;
    std::memcpy(id.Code.data(), &p_Member, sizeof(p_Member));
    return TQVHandler<T>(id, [p_Object, p_Member](auto&&... args) -> decltype(auto) {
        return (p_Object->*p_Member)(std::forward<decltype(args)>(args)...);
    });
}

// A fresh identity for a handler that is no member function (a lambda):
// the listener keeps it to remove the handler later.
TQVHandlerId NewHandlerKey();

}  // namespace qv

template <class T>
class TQVDelegateImpl;
template <class T>
class TQVDelegateIterator;
struct TQVDelegateSentinel {};

// Walks the handlers of a delegate by index over the live list (see the
// head of the file). Current gives a copy, so that a handler may remove
// itself while it runs.
template <class T>
class TQVDelegateEnumerator {
public:
    explicit TQVDelegateEnumerator(std::shared_ptr<TQVDelegateImpl<T>> p_Impl)
        : FKursor(std::make_unique<TKursor>(std::move(p_Impl)))
    {
    }
    bool MoveNext() { return FKursor->Impl->Nastepny(FKursor->Indeks); }
    TQVHandler<T> GetCurrent() const { return FKursor->Impl->FList.at(static_cast<size_t>(FKursor->Indeks)); }

    // Range-for over the enumerator takes it over: for (auto h : d->GetEnumerator()).
    TQVDelegateIterator<T> begin() { return TQVDelegateIterator<T>(std::move(*this)); }
    TQVDelegateSentinel end() { return {}; }

private:
    // The position lives apart from the enumerator, so that the list can
    // move it back when a handler before it goes.
    struct TKursor {
        explicit TKursor(std::shared_ptr<TQVDelegateImpl<T>> p_Impl) : Impl(std::move(p_Impl))
        {
            Impl->FKursory.push_back(&Indeks);
        }
        ~TKursor() { std::erase(Impl->FKursory, &Indeks); }
        TKursor(const TKursor&) = delete;
        TKursor& operator=(const TKursor&) = delete;
        std::shared_ptr<TQVDelegateImpl<T>> Impl;
        int Indeks = -1;
    };
    std::unique_ptr<TKursor> FKursor;
};

template <class T>
class TQVDelegateIterator {
public:
    explicit TQVDelegateIterator(TQVDelegateEnumerator<T> p_E) : FE(std::move(p_E)), FJest(FE.MoveNext()) {}
    bool operator!=(TQVDelegateSentinel) const { return FJest; }
    TQVDelegateIterator& operator++()
    {
        FJest = FE.MoveNext();
        return *this;
    }
    TQVHandler<T> operator*() const { return FE.GetCurrent(); }

private:
    TQVDelegateEnumerator<T> FE;
    bool FJest;
};

// {C5200433-4BD1-49F3-B154-9628B7C036D8}, the same for every T.
inline constexpr QUuid IID_IQVDelegate{0xC5200433, 0x4BD1, 0x49F3, 0xB1, 0x54, 0x96, 0x28, 0xB7, 0xC0, 0x36, 0xD8};

template <class T>
class IQVDelegate {
public:
    virtual ~IQVDelegate() = default;
    // The index of the handler: the one it has when already there, else the
    // new last one. A handler without a call is a contract break.
    virtual int Add(const TQVHandler<T>& p_Handler) = 0;
    // The index the handler had, or -1 when it was not there.
    virtual int Remove(const TQVHandler<T>& p_Handler) = 0;
    virtual bool Hooked() const = 0;
    virtual TQVDelegateEnumerator<T> GetEnumerator() = 0;
};

template <class T>
class TQVDelegateImpl final : public IQVDelegate<T>, public std::enable_shared_from_this<TQVDelegateImpl<T>> {
public:
    int Add(const TQVHandler<T>& p_Handler) override
    {
        QV_ASSERT(static_cast<bool>(p_Handler.Call), QStringLiteral("TQVDelegate: pusta procedura obsługi"));
        if (const int i = IndexOf(p_Handler.Id); i >= 0) return i;
        FList.push_back(p_Handler);
        return static_cast<int>(FList.size()) - 1;
    }
    int Remove(const TQVHandler<T>& p_Handler) override
    {
        const int i = IndexOf(p_Handler.Id);
        if (i < 0) return -1;
        FList.erase(FList.begin() + i);
        // A running walk at or past the gap steps back, so that the next
        // step lands on the handler that moved into it.
        for (int* k : FKursory)
            if (*k >= i) --*k;
        return i;
    }
    bool Hooked() const override { return !FList.empty(); }
    TQVDelegateEnumerator<T> GetEnumerator() override { return TQVDelegateEnumerator<T>(this->shared_from_this()); }

private:
    friend class TQVDelegateEnumerator<T>;
    int IndexOf(const TQVHandlerId& p_Id) const
    {
        const auto it = std::find_if(FList.begin(), FList.end(), [&](const TQVHandler<T>& h) { return h.Id == p_Id; });
        return it == FList.end() ? -1 : static_cast<int>(it - FList.begin());
    }
    bool Nastepny(int& p_Indeks) const
    {
        if (p_Indeks + 1 >= static_cast<int>(FList.size())) {
            p_Indeks = static_cast<int>(FList.size());
            return false;
        }
        ++p_Indeks;
        return true;
    }

    std::vector<TQVHandler<T>> FList;
    std::vector<int*> FKursory;  // positions of the walks now running
};

// The field an owner embeds. Copies share one implementation, made on
// first use; it lives while a copy or an interface reference holds it.
template <class T>
class TQVDelegate {
public:
    // Makes the implementation when there is none yet.
    operator std::shared_ptr<IQVDelegate<T>>() { return Impl(); }
    TQVDelegateEnumerator<T> GetEnumerator() { return Impl()->GetEnumerator(); }
    void Add(const TQVHandler<T>& p_Handler) { Impl()->Add(p_Handler); }
    void Remove(const TQVHandler<T>& p_Handler) { Impl()->Remove(p_Handler); }
    // Never makes the implementation.
    bool Hooked() const { return FDelegateImpl && FDelegateImpl->Hooked(); }
    // Whether the implementation exists (for tests of the lazy creation).
    bool HasImpl() const { return static_cast<bool>(FDelegateImpl); }

    // Range-for fires through a fresh enumerator: for (auto h : FEvent).
    TQVDelegateIterator<T> begin() { return TQVDelegateIterator<T>(GetEnumerator()); }
    TQVDelegateSentinel end() { return {}; }

private:
    std::shared_ptr<IQVDelegate<T>> Impl()
    {
        if (!FDelegateImpl) FDelegateImpl = std::make_shared<TQVDelegateImpl<T>>();
        return FDelegateImpl;
    }
    std::shared_ptr<IQVDelegate<T>> FDelegateImpl;
};

// ---- the event types the delegate carries in the library
// The list grid's (raised by TQVListGrid): the rows' filter (true shows the
// row; p_ListItem indexes the source list), a column shown or hidden, the
// columns chosen by the user.
using TFilterRowsEvent = std::function<bool(TObject* p_Sender, int p_ListItem)>;
using TColumnEvent = std::function<void(TObject* p_Sender, int p_ColIndex)>;
using TAfterColsChoosingEvent = std::function<void(TObject* p_Sender, TStrings* p_Selected, TStrings* p_Available,
                                                   bool p_GroupingCols, bool& p_Result)>;
// The modeless-window registry's: a plug-in window leaves the registry.
using TWyrejestrujOknoPluginuEvent = std::function<void(TOknoPluginu* p_OknoPluginu)>;

extern template class TQVDelegateImpl<TNotifyEvent>;
extern template class TQVDelegateImpl<TFilterRowsEvent>;
extern template class TQVDelegateImpl<TColumnEvent>;
extern template class TQVDelegateImpl<TAfterColsChoosingEvent>;
extern template class TQVDelegateImpl<TWyrejestrujOknoPluginuEvent>;
