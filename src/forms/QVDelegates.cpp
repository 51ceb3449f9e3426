#include "QVDelegates.h"

#include <atomic>
#include <cstdint>

namespace qv {

TQVHandlerId NewHandlerKey()
{
    // Keys point at this marker, so that no object's address can equal one.
    static const char marker = 0;
    static std::atomic<uint64_t> next{0};
    TQVHandlerId id;
    id.Object = &marker;
    const uint64_t n = ++next;
    std::memcpy(id.Code.data(), &n, sizeof(n));
    return id;
}

}  // namespace qv

template class TQVDelegateImpl<TNotifyEvent>;
template class TQVDelegateImpl<TFilterRowsEvent>;
template class TQVDelegateImpl<TColumnEvent>;
template class TQVDelegateImpl<TAfterColsChoosingEvent>;
template class TQVDelegateImpl<TWyrejestrujOknoPluginuEvent>;
