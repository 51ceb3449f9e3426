/*
 * Gives each message name one Qt event number and delivers messages as events of that type. The
 * numbers are also kept in a set, which both sending and posting consult first; one lock guards
 * the two tables.
 */
#include "Messages.h"

#include <QCoreApplication>
#include <QHash>
#include <mutex>
#include <set>

namespace {

std::mutex g_lock;

QHash<QString, UINT>& Registry()
{
    static QHash<QString, UINT> names;
    return names;
}

std::set<UINT>& Numbers()
{
    static std::set<UINT> numbers;
    return numbers;
}

}  // namespace

UINT RegisterWindowMessage(const QString& Name)
{
    if (Name.isEmpty()) return 0;
    std::lock_guard g(g_lock);
    auto it = Registry().find(Name);
    if (it != Registry().end()) return it.value();
    const UINT n = static_cast<UINT>(QEvent::registerEventType());
    Registry().insert(Name, n);
    Numbers().insert(n);
    return n;
}

bool IsRegisteredMessage(UINT Msg)
{
    std::lock_guard g(g_lock);
    return Numbers().count(Msg) > 0;
}

LRESULT SendMessage(QObject* Target, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    return SendMessageData(Target, Msg, QVariant(), WParam, LParam);
}

LRESULT SendMessageData(QObject* Target, UINT Msg, const QVariant& Data, WPARAM WParam, LPARAM LParam)
{
    // An unregistered number could equal one of Qt's own event types, and receivers would then
    // take the event for another class.
    if (!Target || !IsRegisteredMessage(Msg)) return 0;
    TMessageEvent e(TMessage{Msg, WParam, LParam, 0, Data});
    QCoreApplication::sendEvent(Target, &e);
    // The receiver answers by writing into the event's own copy of the message.
    return e.Message.Result;
}

bool PostMessage(QObject* Target, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    if (!Target || !IsRegisteredMessage(Msg)) return false;
    // A posted event must be on the heap, because Qt's queue deletes it after delivery.
    QCoreApplication::postEvent(Target, new TMessageEvent(TMessage{Msg, WParam, LParam, 0, {}}));
    return true;
}
