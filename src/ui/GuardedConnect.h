// qv::Connect: QObject::connect for our own code. The functor runs inside
// qv::Guarded, so an exception it raises reaches the application's handler
// instead of passing through Qt (which would end the process). The functor
// may take fewer arguments than the signal carries, as with Qt's connect.
#pragma once

#include "Classes.h"

#include <QObject>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace qv {

namespace detail {

template <class F, class Tuple, class Seq>
struct InvocableWithPrefix;

template <class F, class Tuple, size_t... I>
struct InvocableWithPrefix<F, Tuple, std::index_sequence<I...>>
    : std::is_invocable<F&, std::tuple_element_t<I, Tuple>...> {
};

// Calls f with the longest leading part of the arguments it accepts.
template <size_t N, class F, class Tuple>
void CallWithPrefix(F& f, Tuple& args)
{
    if constexpr (InvocableWithPrefix<F, Tuple, std::make_index_sequence<N>>::value) {
        [&]<size_t... I>(std::index_sequence<I...>) { std::invoke(f, std::get<I>(args)...); }
        (std::make_index_sequence<N>{});
    } else {
        static_assert(N > 0, "the functor takes none of the signal's arguments");
        if constexpr (N > 0) CallWithPrefix<N - 1>(f, args);
    }
}

}  // namespace detail

// Connects the signal to the functor, which runs in the context object's
// thread and goes with it; exceptions go to the application's handler with
// the context as the sender.
template <class Sender, class Signal, class Functor>
QMetaObject::Connection Connect(const Sender* sender, Signal signal, const QObject* context, Functor&& functor,
                                Qt::ConnectionType type = Qt::AutoConnection)
{
    auto* ctx = const_cast<QObject*>(context);
    return QObject::connect(
        sender, signal, context,
        [ctx, f = std::forward<Functor>(functor)](auto&&... args) mutable {
            Guarded(ctx, [&] {
                auto tuple = std::forward_as_tuple(args...);
                detail::CallWithPrefix<sizeof...(args)>(f, tuple);
            });
        },
        type);
}

}  // namespace qv
