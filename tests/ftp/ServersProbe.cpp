// Starts the servers the tests use (vsftpd, sshd, Xvfb), opens a session
// with each network server, says "ready" and waits to be killed. Prints
// "skip: <reason>" and ends with 77 when one cannot run here.
#include "SerwerSSH.h"
#include "TestServers.h"
#include "TestXServer.h"

#include <QTemporaryDir>
#include <arpa/inet.h>
#include <cstdio>
#include <cstdlib>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

[[noreturn]] void Skip(const QString& why)
{
    std::printf("skip: %s\n", why.toLocal8Bit().constData());
    std::fflush(stdout);
    std::exit(77);
}

// A connection that stays open, once the server has greeted it (by then the
// server runs a process for it).
void OpenSession(int port, const char* greeting)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    char said[4] = {};
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::recv(fd, said, sizeof said, MSG_WAITALL) != sizeof said || QByteArray(said, 4) != greeting)
        Skip(QStringLiteral("no greeting on port %1").arg(port));
}

}  // namespace

int main()
{
    QString why;
    const auto account = qv::test::LocalTestAccount(&why);
    if (!account) Skip(why);
    qv::test::VsftpdServer ftp(*account);
    if (!ftp.Start({}, &why)) Skip(why);
    qv::test::SerwerSSH ssh;
    if (!ssh.Uruchom(*account, why)) Skip(why);
    QTemporaryDir folder;
    TestXServer x(folder.path());
    why = x.Start();
    if (!why.isEmpty()) Skip(why);
    OpenSession(ftp.Port(), "220 ");
    OpenSession(ssh.Port(), "SSH-");
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) ::pause();
}
