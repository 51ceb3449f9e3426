/*
 * Opens a TCP connection by trying the resolved addresses in turn until one connects, with a time
 * limit and a way for another thread to stop it. Each CancellationScope links itself into a chain
 * that starts at the thread's t_scope; ConnectTcp registers its sockets with every Cancellation on
 * that chain and checks their flags between steps. Cancel shuts the registered sockets down, which
 * wakes a wait in WaitReady. Deadlines are absolute SteadyMs values, and a negative one means no
 * limit.
 */
#include "Connect.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>

namespace qv::sys {

namespace {

thread_local const CancellationScope* t_scope = nullptr;

}  // namespace

void Cancellation::Cancel()
{
    // Flag and list change under one lock, so a socket is either in the list when Cancel runs or
    // Add sees the flag and shuts it down itself.
    std::lock_guard g(FLock);
    FCancelled = true;
    // shutdown acts on the socket behind all its duplicates, so the owner's wait wakes while its
    // descriptor stays valid.
    for (const UniqueFd& fd : FSockets) ::shutdown(fd.Get(), SHUT_RDWR);
}

bool Cancellation::Cancelled() const
{
    std::lock_guard g(FLock);
    return FCancelled;
}

void Cancellation::Add(int fd)
{
    // A duplicate of our own: the owner may close its descriptor, and the
    // number be reused, while this one still names the socket.
    UniqueFd copy(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
    if (!copy) return;
    std::lock_guard g(FLock);
    if (FCancelled) ::shutdown(copy.Get(), SHUT_RDWR);
    FSockets.push_back(std::move(copy));
}

CancellationScope::CancellationScope(std::shared_ptr<Cancellation> cancellation)
    : FCancellation(std::move(cancellation)), FPrevious(t_scope)
{
    t_scope = this;
}

// Restoring FPrevious is right only when scopes end in the reverse order of their creation, on the
// thread that made them.
CancellationScope::~CancellationScope() { t_scope = FPrevious; }

long long SteadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// 1 when poll reports anything, an error or hang-up included, so the caller still has to ask for
// the outcome; 0 when the deadline has passed; -1 with errno set. The time left is worked out anew
// on each round, so signals do not lengthen the wait, and one beyond INT_MAX milliseconds is done
// in pieces.
int WaitReady(int fd, short events, long long deadlineMs)
{
    for (;;) {
        int wait = -1;
        if (deadlineMs >= 0) wait = int(std::clamp<long long>(deadlineMs - SteadyMs(), 0, INT_MAX));
        pollfd p{fd, events, 0};
        const int r = ::poll(&p, 1, wait);
        if (r > 0) return 1;
        if (r == 0) {
            if (deadlineMs >= 0 && SteadyMs() >= deadlineMs) return 0;
            continue;
        }
        if (errno != EINTR) return -1;
    }
}

namespace {

struct AddressList {
    addrinfo* list = nullptr;
    ~AddressList()
    {
        if (list) ::freeaddrinfo(list);
    }
};

long long DeadlineAfter(int timeoutMs) { return timeoutMs <= 0 ? -1 : SteadyMs() + timeoutMs; }

}  // namespace

ConnectResult ConnectTcp(const std::string& host, int port, const ConnectOptions& options)
{
    ConnectResult result;
    const CancellationScope* const scopes = t_scope;
    // One cancelled scope anywhere on the chain is enough. The result is filled in here, so the
    // caller only has to return it.
    const auto cancelled = [&] {
        bool any = false;
        for (const CancellationScope* s = scopes; s && !any; s = s->FPrevious)
            any = s->FCancellation && s->FCancellation->Cancelled();
        if (!any) return false;
        result.outcome = ConnectResult::Failed;
        result.error = ECANCELED;
        return true;
    };
    if (cancelled()) return result;
    addrinfo hints{};
    hints.ai_family = options.family;
    hints.ai_socktype = SOCK_STREAM;
    AddressList found;
    const int gai = ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found.list);
    if (gai != 0) {
        result.outcome = ConnectResult::LookupFailed;
        result.lookupError = gai;
        result.error = gai == EAI_SYSTEM ? errno : 0;
        return result;
    }

    if (cancelled()) return result;
    // The clock starts after the name lookup, whose time is not counted.
    long long deadline = DeadlineAfter(options.timeoutMs);
    int lastError = ECONNREFUSED;
    bool timedOut = false;
    for (addrinfo* a = found.list; a; a = a->ai_next) {
        // With 5000 ms and three silent addresses, this allows up to 15 s in all; a shared
        // deadline ends after 5 s.
        if (options.timeoutPerAddress) deadline = DeadlineAfter(options.timeoutMs);
        UniqueFd fd(::socket(a->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol));
        if (!fd) {
            lastError = errno;
            timedOut = false;
            continue;
        }
        for (const CancellationScope* s = scopes; s; s = s->FPrevious)
            if (s->FCancellation) s->FCancellation->Add(fd.Get());
        int err = 0;
        if (::connect(fd.Get(), a->ai_addr, a->ai_addrlen) != 0) {
            err = errno;
            // A cancel before the connect began found nothing to shut down.
            if (cancelled()) return result;
            if (err == EINPROGRESS) {
                const int ready = WaitReady(fd.Get(), POLLOUT, deadline);
                if (ready == 0) {
                    // This speaks for the last address tried: a later one that fails outright
                    // clears it.
                    timedOut = true;
                    if (options.timeoutPerAddress) continue;
                    break;
                }
                if (ready < 0) {
                    err = errno;
                } else {
                    // Readiness says only that the attempt has ended. SO_ERROR tells how, and
                    // replaces EINPROGRESS in err with 0 on success.
                    socklen_t length = sizeof err;
                    ::getsockopt(fd.Get(), SOL_SOCKET, SO_ERROR, &err, &length);
                }
            }
        }
        // A cancel's shutdown can look like an ordinary connection failure, so the flag is checked
        // before err.
        if (cancelled()) return result;
        if (err != 0) {
            lastError = err;
            timedOut = false;
            continue;
        }
        if (options.blocking) ::fcntl(fd.Get(), F_SETFL, ::fcntl(fd.Get(), F_GETFL) & ~O_NONBLOCK);
        const int one = 1;
        ::setsockopt(fd.Get(), IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        result.outcome = ConnectResult::Connected;
        result.socket = std::move(fd);
        return result;
    }
    result.outcome = timedOut ? ConnectResult::TimedOut : ConnectResult::Failed;
    result.error = lastError;
    return result;
}

}  // namespace qv::sys
