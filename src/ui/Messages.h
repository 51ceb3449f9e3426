// Registered window messages within the process: a message name gives the
// same number everywhere in the process, and a message travels to a window
// or control as an event whose answer comes back in Result.
#pragma once

#include <QEvent>
#include <QString>
#include <QVariant>
#include <cstdint>

class QObject;

using UINT = uint32_t;
using WPARAM = intptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

struct TMessage {
    UINT Msg = 0;
    WPARAM WParam = 0;
    LPARAM LParam = 0;
    LRESULT Result = 0;
    // What a message carries besides its numbers (a name, a record): typed,
    // so that no receiver ever reads an address out of WParam or LParam.
    QVariant Data;
};

// The event that carries a message; its type is the message number.
class TMessageEvent : public QEvent {
public:
    explicit TMessageEvent(const TMessage& m) : QEvent(static_cast<QEvent::Type>(m.Msg)), Message(m) {}
    TMessage Message;
};

// The number of the named message, the same for every call with that name
// (exact case) during the life of the process; 0 for an empty name.
UINT RegisterWindowMessage(const QString& Name);
// Whether the number is one RegisterWindowMessage gave.
bool IsRegisteredMessage(UINT Msg);

// Delivers the message at once and answers its Result (0 when the target
// is missing or does not handle it). Main thread only.
LRESULT SendMessage(QObject* Target, UINT Msg, WPARAM WParam = 0, LPARAM LParam = 0);
// The same with typed data (TMessage::Data) beside the numbers.
LRESULT SendMessageData(QObject* Target, UINT Msg, const QVariant& Data, WPARAM WParam = 0, LPARAM LParam = 0);
// Queues the message for the target's event loop; answers false when the
// target is missing or the number is not a registered one.
bool PostMessage(QObject* Target, UINT Msg, WPARAM WParam = 0, LPARAM LParam = 0);
