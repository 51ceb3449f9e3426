/*
 * Lets one thread run a data transfer while others interrupt it. Between Begin and End the owner
 * installs the channel, publishes its socket and finally releases both; Abort and Kill reach the
 * same objects under FLock and only wake the owner, which does the closing.
 */
#include "IdFTPDataConnection.h"

#include <sys/socket.h>

namespace qv {

void CutDataSocket(int socket)
{
    // A zero linger time makes the later close reset the connection; the shutdown wakes a blocked
    // wait without freeing the descriptor.
    const linger hard{1, 0};
    setsockopt(socket, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    ::shutdown(socket, SHUT_RDWR);
}

void FTPDataConnection::Begin()
{
    // With 3 requests and 2 taken, the transfer starts out aborted; End then records 3, so several
    // requests count as one abort.
    FAborted = FAbortRequests.load() != FAbortsTaken;
    FRunning = true;
}

void FTPDataConnection::End()
{
    FRunning = false;
    if (FAborted) FAbortsTaken = FAbortRequests.load();
}

void FTPDataConnection::ForgetAborts()
{
    FAbortsTaken = FAbortRequests.load();
    FAborted = false;
}

void FTPDataConnection::SetChannel(std::unique_ptr<TIdIOHandlerSocket> channel)
{
    std::lock_guard lock(FLock);
    FChannel = std::move(channel);
}

void FTPDataConnection::SetListener(std::unique_ptr<TIdSimpleServer> listener)
{
    std::lock_guard lock(FLock);
    FListener = std::move(listener);
}

void FTPDataConnection::Publish()
{
    // Abort sets FAborted before Kill takes the lock, so either Kill finds the socket or this
    // method sees the flag.
    std::lock_guard lock(FLock);
    FSocket = FChannel->Socket();
    // An abort that came meanwhile found nothing to shut yet.
    if (FAborted) CutDataSocket(FSocket);
}

void FTPDataConnection::Release(std::unique_ptr<TIdIOHandlerSocket>& channel,
                                std::unique_ptr<TIdSimpleServer>& listener)
{
    std::lock_guard lock(FLock);
    channel = std::move(FChannel);
    listener = std::move(FListener);
    // A later Kill must not touch a descriptor number that may be closed and reused.
    FSocket = -1;
}

void FTPDataConnection::Abort()
{
    FAbortRequests.fetch_add(1);
    FAborted = true;
    Kill();
}

void FTPDataConnection::Kill()
{
    std::lock_guard lock(FLock);
    if (FListener) FListener->Abort();
    // Shutting the socket wakes the transfer's wait; the owner closes it.
    if (FSocket >= 0)
        CutDataSocket(FSocket);
    else if (FChannel)
        FChannel->Cut();  // a connect still in progress ends too
}

}  // namespace qv
