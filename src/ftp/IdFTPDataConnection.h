// The data connection of a TIdFTP transfer and the abort state around it.
// The owner thread runs the transfer and alone uses the connections; Abort
// and Kill may come from any thread and only mark and wake.
#pragma once

#include "IdIOHandler.h"
#include "IdSimpleServer.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace qv {

class FTPDataConnection {
public:
    // ---- owner thread
    // A transfer starts; it is aborted at once when an abort came that no
    // transfer has acted on yet.
    void Begin();
    // The transfer has ended; an abort it ended with is acted on.
    void End();
    // Between Begin and End.
    bool Running() const { return FRunning.load(); }
    // The running or last transfer was aborted.
    bool Aborted() const { return FAborted.load(); }
    // A new session: aborts asked for before it are forgotten.
    void ForgetAborts();

    // The channel (passive: connects; active: takes the accepted socket)
    // and, in active mode, the listener.
    void SetChannel(std::unique_ptr<TIdIOHandlerSocket> channel);
    TIdIOHandlerSocket* Channel() const { return FChannel.get(); }
    void SetListener(std::unique_ptr<TIdSimpleServer> listener);
    TIdSimpleServer* Listener() const { return FListener.get(); }
    // The channel's socket is connected: from now on an abort cuts it (at
    // once when one came meanwhile).
    void Publish();
    // Takes the channel and the listener out at the transfer's end.
    void Release(std::unique_ptr<TIdIOHandlerSocket>& channel, std::unique_ptr<TIdSimpleServer>& listener);

    // The transfer command was written and its preliminary reply is owed
    // (ReplyOwed), or has come with 1xx (TransferStarted).
    bool ReplyOwed = false;
    bool TransferStarted = false;

    // ---- any thread
    // Marks an abort and wakes a running transfer.
    void Abort();
    // Drops the data connection of a running transfer (a reset, so that a
    // server blocked on a full window learns of it), or gives up its connect
    // in progress; the owner closes it.
    void Kill();

private:
    mutable std::mutex FLock;  // the objects and the socket Kill shuts
    std::unique_ptr<TIdIOHandlerSocket> FChannel;
    std::unique_ptr<TIdSimpleServer> FListener;
    int FSocket = -1;
    std::atomic<bool> FRunning{false};
    std::atomic<bool> FAborted{false};
    // Abort calls so far, and how many of them a transfer has acted on
    // (owner thread): more calls than taken is an abort still to act on.
    std::atomic<unsigned> FAbortRequests{0};
    unsigned FAbortsTaken = 0;
};

// Ends a data connection with a reset instead of a graceful close.
void CutDataSocket(int socket);

}  // namespace qv
