/*
 * Each call is one blocking exchange on a fresh Unix socket: connect, send the request, collect
 * bytes up to a newline, close. No state outlives the call, and a failure comes back as text, from
 * errno or from the supervisor's reply.
 */
#include "SupervisorProtocol.h"

#include <QByteArray>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace qv {

namespace {

QString ProtocolErrnoText(int e) { return QString::fromLocal8Bit(strerror(e)); }

}  // namespace

bool SupervisorQuery(const QString& socketPath, const QString& question, const QString& unit, QString& answer,
                     QString& error)
{
    const QByteArray path = socketPath.toLocal8Bit();
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The path must leave room for the closing zero that addr{} supplies, so a length equal to
    // sun_path is refused too.
    if (path.isEmpty() || static_cast<size_t>(path.size()) >= sizeof addr.sun_path) {
        error = ProtocolErrnoText(ENAMETOOLONG);
        return false;
    }
    memcpy(addr.sun_path, path.constData(), static_cast<size_t>(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = ProtocolErrnoText(errno);
        return false;
    }
    // A supervisor that does not answer must not hang the start-up.
    const timeval limit{5, 0};
    // The limit holds for each single call, not the whole exchange; a recv that times out returns
    // -1 and ends the loop.
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    QByteArray reply;
    bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
    if (ok) {
        const QByteArray request = (question + u' ' + unit + u'\n').toUtf8();
        // Without MSG_NOSIGNAL a peer that has already closed would raise SIGPIPE here.
        ok = ::send(fd, request.constData(), static_cast<size_t>(request.size()), MSG_NOSIGNAL) == request.size();
    }
    while (ok && !reply.endsWith('\n')) {
        char buffer[512];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // An orderly close leaves errno unset, so the error text needs a value of its own.
            if (n == 0) errno = ECONNRESET;
            ok = false;
            break;
        }
        reply.append(buffer, n);
        if (reply.size() > 4096) {
            errno = EPROTO;
            ok = false;
        }
    }
    // Saved first, since close may overwrite errno.
    const int e = errno;
    ::close(fd);
    if (!ok) {
        error = ProtocolErrnoText(e);
        return false;
    }
    const QString line = QString::fromUtf8(reply).trimmed();
    if (line.startsWith(QLatin1String("OK"))) {
        // Skips "OK" and the blank: "OK active" gives "active", a bare "OK" an empty answer.
        answer = line.mid(3);
        return true;
    }
    error = line.startsWith(QLatin1String("ERR ")) ? line.mid(4) : line;
    return false;
}

}  // namespace qv
