/*
 * Binds a datagram socket to a path of the file system and, on request, drains whatever the
 * program under test has sent there, one list entry for each datagram.
 */
#include "SystemLogListener.h"

#include <QFile>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace qv::test {

SystemLogListener::SystemLogListener(const QString& path) : FPath(path)
{
    // Non-blocking, so that Receive ends with an error from recv once the queue is empty instead
    // of waiting for another entry.
    FSocket = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray p = QFile::encodeName(path);
    std::memcpy(address.sun_path, p.constData(), std::min<size_t>(p.size(), sizeof address.sun_path - 1));
    // A socket file left by an earlier run would make bind fail.
    unlink(p.constData());
    bind(FSocket, reinterpret_cast<const sockaddr*>(&address), sizeof address);
}

SystemLogListener::~SystemLogListener()
{
    close(FSocket);
    unlink(QFile::encodeName(FPath).constData());
}

QStringList SystemLogListener::Receive()
{
    QStringList entries;
    char buffer[65536];
    for (;;) {
        const ssize_t n = recv(FSocket, buffer, sizeof buffer, 0);
        if (n < 0) break;
        entries << QString::fromUtf8(buffer, n).replace(u'\n', QLatin1String("\\n"));
    }
    return entries;
}

}  // namespace qv::test
