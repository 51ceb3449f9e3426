/*
 * Waits for one incoming TCP connection and hands it to an I/O handler, the caller's or one made
 * here. BeginListen binds a fixed port, one from a range or one the system picks, and records the
 * address it got; Listen calls it if needed, then accepts in short waits until the right peer
 * comes, time runs out or an abort is requested. A caller that must announce the port first calls
 * BeginListen itself, then Listen. Once a peer is accepted, the listening socket is closed.
 */
#include "IdSimpleServer.h"

#include "UniqueFd.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

// The same address, also when one side is an IPv4 address mapped into IPv6.
bool SameAddress(const QString& a, const QString& b)
{
    static const QString mapped = QStringLiteral("::ffff:");
    auto plain = [](const QString& s) {
        // The dot is required so that only the dotted form of a mapped address is cut down to its
        // IPv4 part.
        return s.startsWith(mapped, Qt::CaseInsensitive) && s.contains(u'.') ? s.mid(mapped.size()) : s;
    };
    return plain(a).compare(plain(b), Qt::CaseInsensitive) == 0;
}

}  // namespace

TIdSimpleServer::TIdSimpleServer() = default;

TIdSimpleServer::~TIdSimpleServer() { EndListen(); }

void TIdSimpleServer::SetIOHandler(TIdIOHandlerSocket* handler)
{
    if (handler == FIOHandler) return;
    FIOHandler = handler;
    // The handler made here is freed as soon as another one, or none, takes its place; one set by
    // the caller is never deleted here.
    if (handler != FOwnIOHandler.get()) FOwnIOHandler.reset();
}

TIdIOHandlerSocket& TIdSimpleServer::EnsureIOHandler()
{
    if (!FIOHandler) {
        FOwnIOHandler = std::make_unique<TIdIOHandlerSocket>();
        FIOHandler = FOwnIOHandler.get();
    }
    return *FIOHandler;
}

// Returns -1 with errno set when bind or listen fails, so that BeginListen can try the next port.
// A malformed address, or no socket at all, raises at once, since another port would not help.
int TIdSimpleServer::BindSocket(uint16_t port) const
{
    sockaddr_storage address{};
    socklen_t length = 0;
    const QByteArray ip = FBoundIP.toLatin1();
    if (FIPVersion == Id_IPv6) {
        auto& a = reinterpret_cast<sockaddr_in6&>(address);
        a.sin6_family = AF_INET6;
        a.sin6_port = htons(port);
        a.sin6_addr = in6addr_any;
        if (!ip.isEmpty() && inet_pton(AF_INET6, ip.constData(), &a.sin6_addr) != 1)
            throw EIdSocketError(EINVAL, QStringLiteral("Invalid IPv6 address %1").arg(FBoundIP));
        length = sizeof a;
    } else {
        auto& a = reinterpret_cast<sockaddr_in&>(address);
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_ANY);
        if (!ip.isEmpty() && inet_pton(AF_INET, ip.constData(), &a.sin_addr) != 1)
            throw EIdSocketError(EINVAL, QStringLiteral("Invalid IPv4 address %1").arg(FBoundIP));
        length = sizeof a;
    }
    // Non-blocking because a connection can vanish between poll and accept; a blocking accept
    // would then hang past the time-out.
    const int fd = ::socket(address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) qv::RaiseSocketError(errno);
    const int one = 1;
    // Lets a port be bound again while old connections on it are still in TIME_WAIT.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(fd, 1) != 0) {
        // close may change errno, and the caller reads it.
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

void TIdSimpleServer::BeginListen()
{
    EndListen();
    EnsureIOHandler();
    // Runs before the port settings are read, so the callback can still change them.
    if (FOnBeforeBind) FOnBeforeBind(*this);
    int fd = -1;
    if (FBoundPort == 0 && FBoundPortMin != 0 && FBoundPortMax != 0) {
        // Reported as it stands when the range is empty (minimum above maximum) and no port is
        // tried.
        int error = EADDRINUSE;
        // The counter is wider than a port: with 16 bits it would wrap from 65535 to 0 and never
        // pass an upper end of 65535.
        for (uint32_t port = FBoundPortMin; port <= FBoundPortMax && fd < 0; ++port) {
            fd = BindSocket(uint16_t(port));
            if (fd < 0) error = errno;
        }
        if (fd < 0) qv::RaiseSocketError(error);
    } else {
        fd = BindSocket(FBoundPort);
        if (fd < 0) qv::RaiseSocketError(errno);
    }
    sockaddr_storage bound{};
    socklen_t length = sizeof bound;
    // With port 0 the system picks the port, so the real one must be asked for.
    getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length);
    FListenIP = qv::AddressText(bound, FListenPort);
    FListenSocket = fd;
    // The socket already listens and FListenIP and FListenPort are set, so the callback can pass
    // them on.
    if (FOnAfterBind) FOnAfterBind(*this);
}

void TIdSimpleServer::EndListen()
{
    if (FListenSocket >= 0) ::close(FListenSocket);
    FListenSocket = -1;
    // An abort request lasts only until listening ends or starts anew.
    FAbortRequested = false;
}

void TIdSimpleServer::Listen(int timeoutMs)
{
    if (FListenSocket < 0) BeginListen();
    const int64_t start = qv::SteadyMs();
    for (;;) {
        // The wait is cut into slices so that an abort is noticed between them. At least 1 ms,
        // since 0 would spin and a negative value would block without end. With slices of 100 and
        // a time-out of 250 the waits are about 100, 100 and 50 ms; a negative time-out has no
        // limit.
        int slice = std::max(FAcceptWait, 1);
        if (timeoutMs >= 0) {
            const int64_t left = timeoutMs - (qv::SteadyMs() - start);
            if (left <= 0) break;
            slice = int(std::min<int64_t>(slice, left));
        }
        pollfd p{FListenSocket, POLLIN, 0};
        const int ready = ::poll(&p, 1, slice);
        if (ready < 0 && errno != EINTR) qv::RaiseSocketError(errno);
        if (ready > 0) {
            sockaddr_storage peer{};
            socklen_t length = sizeof peer;
            // A connection from the wrong address is closed when fd goes out of scope, and the
            // wait goes on within the same time-out.
            qv::sys::UniqueFd fd(::accept4(FListenSocket, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC));
            if (fd) {
                uint16_t peerPort = 0;
                const QString peerIP = qv::AddressText(peer, peerPort);
                // Someone else who got here first is not the peer we wait for.
                if (FAcceptFrom.isEmpty() || SameAddress(peerIP, FAcceptFrom)) {
                    const int one = 1;
                    setsockopt(fd.Get(), IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                    // Release gives up ownership, so that fd does not close the socket the handler
                    // now has.
                    EnsureIOHandler().OpenSocket(fd.Release(), peerIP);
                    EndListen();
                    return;
                }
            } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR && errno != ECONNABORTED) {
                // The errors excluded above mean only that no connection is there after all, so
                // the loop waits on.
                qv::RaiseSocketError(errno);
            }
        }
        // Looked at after the accept, so a peer that arrived in the same slice still wins. An
        // abort ends in the same exception as a time-out, and the listening socket stays open
        // until EndListen.
        if (FAbortRequested) break;
    }
    throw EIdAcceptTimeout(QStringLiteral("Accept timed out."));
}
