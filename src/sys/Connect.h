// Name lookup and a TCP connect bounded by a time-out, for both network
// stacks. The result carries what went wrong; each caller words its own error.
#pragma once

#include "UniqueFd.h"

#include <memory>
#include <mutex>
#include <string>
#include <sys/socket.h>
#include <vector>

namespace qv::sys {

struct ConnectOptions {
    int family = AF_UNSPEC;  // AF_INET, AF_INET6 or either
    int timeoutMs = 0;       // 0 or less: no limit
    // false: one time-out for the whole attempt, which ends at the first
    // address that runs out of time; true: each address gets the whole time
    // and a time-out moves on to the next one.
    bool timeoutPerAddress = false;
    bool blocking = false;  // the mode of the socket handed back
};

struct ConnectResult {
    enum Outcome { Connected, LookupFailed, TimedOut, Failed };
    Outcome outcome = Failed;
    UniqueFd socket;      // Connected: the socket, TCP_NODELAY set
    int lookupError = 0;  // LookupFailed: the getaddrinfo code
    // LookupFailed with EAI_SYSTEM: the errno; Failed: the errno of the last
    // address that failed (ECONNREFUSED when none gave a reason).
    int error = 0;
};

ConnectResult ConnectTcp(const std::string& host, int port, const ConnectOptions& options);

// Lets one thread abandon the connections another thread is making: while a
// cancellation is in force on a thread (CancellationScope), ConnectTcp keeps
// a duplicate of every socket it makes there, and Cancel(), from any thread,
// shuts them all down, so that the owner's waits on them end at once with
// an error; connects started there afterwards fail with ECANCELED. The
// owner still closes its own descriptors; the duplicates go with the
// cancellation. Scopes nest: every cancellation in force on the thread
// reaches the sockets made there.
class Cancellation {
public:
    void Cancel();
    bool Cancelled() const;
    // Keeps a duplicate of fd (shut down at once when already cancelled).
    void Add(int fd);

private:
    mutable std::mutex FLock;
    bool FCancelled = false;
    std::vector<UniqueFd> FSockets;
};

// Puts the cancellation in force on the calling thread for the scope's life.
class CancellationScope {
public:
    explicit CancellationScope(std::shared_ptr<Cancellation> cancellation);
    ~CancellationScope();
    CancellationScope(const CancellationScope&) = delete;
    CancellationScope& operator=(const CancellationScope&) = delete;

private:
    std::shared_ptr<Cancellation> FCancellation;
    const CancellationScope* FPrevious;

    friend ConnectResult ConnectTcp(const std::string& host, int port, const ConnectOptions& options);
};

// Waits until fd is ready for events or the monotonic deadline (ms, see
// SteadyMs; -1: none) passes. 1 ready, 0 timed out, -1 poll failed (errno).
int WaitReady(int fd, short events, long long deadlineMs);

// Monotonic milliseconds.
long long SteadyMs();

}  // namespace qv::sys
