// The scripted server's data connections and a session with them, shared
// by the transfer tests.
#pragma once

#include "IdFTP.h"
#include "ScriptedFtpServer.h"
#include "TestServers.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <memory>

// The server's end of data connections: a listener for PASV and EPSV, or a
// connection to the address of PORT and EPRT.
class ScriptedData {
public:
    ~ScriptedData() { CloseListener(); }

    // Opens a listener and answers with its address in the given form.
    QByteArray Pasv(const char* format = "227 Entering Passive Mode (%1)")
    {
        Listen();
        return QString::fromLatin1(format)
            .arg(QStringLiteral("127,0,0,1,%1,%2").arg(FPort / 256).arg(FPort % 256))
            .toLatin1();
    }
    QByteArray Epsv()
    {
        Listen();
        return QStringLiteral("229 Entering Extended Passive Mode (|||%1|)").arg(FPort).toLatin1();
    }
    // "PORT 127,0,0,1,p1,p2" or "EPRT |1|127.0.0.1|port|": connect there later.
    void Announce(const QByteArray& command)
    {
        CloseListener();
        if (command.toUpper().startsWith("PORT")) {
            const QList<QByteArray> n = command.mid(5).split(',');
            FActivePort = uint16_t(n[4].toInt() * 256 + n[5].toInt());
        } else {
            const QList<QByteArray> f = command.mid(5).split('|');
            FActivePort = uint16_t(f[3].toInt());
        }
    }

    // The data connection: accepted (passive) or made (active); -1 on failure.
    int Open()
    {
        if (FListener >= 0) {
            pollfd p{FListener, POLLIN, 0};
            if (::poll(&p, 1, 5000) <= 0) return -1;
            const int fd = ::accept4(FListener, nullptr, nullptr, SOCK_CLOEXEC);
            CloseListener();
            return fd;
        }
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(FActivePort);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    }
    void Send(const QByteArray& data)
    {
        const int fd = Open();
        ASSERT_GE(fd, 0);
        SendAll(fd, data);
        ::close(fd);
    }
    QByteArray Receive()
    {
        const int fd = Open();
        EXPECT_GE(fd, 0);
        QByteArray out;
        char buffer[65536];
        ssize_t n;
        while (fd >= 0 && (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0) out.append(buffer, int(n));
        if (fd >= 0) ::close(fd);
        return out;
    }
    static void SendAll(int fd, const QByteArray& data)
    {
        for (qsizetype sent = 0; sent < data.size();) {
            const ssize_t n = ::send(fd, data.constData() + sent, size_t(data.size() - sent), MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += n;
        }
    }
    void CloseListener()
    {
        if (FListener >= 0) ::close(FListener);
        FListener = -1;
    }

private:
    void Listen()
    {
        CloseListener();
        FListener = qv::test::ListenOnLoopback(FPort);
    }

    int FListener = -1;
    uint16_t FPort = 0;
    uint16_t FActivePort = 0;
};

// What the script does with a command: the command starting with the key
// (case ignored, longest key first) runs the handler.
using DataHandler = std::function<void(ScriptedSession& s, ScriptedData& data, const QByteArray& command)>;
using Handlers = std::map<QByteArray, DataHandler>;

// A session after a plain login, with data connections: PASV, EPSV, PORT
// and EPRT open them unless a handler says otherwise.
void ServeWithData(ScriptedSession& s, Handlers handlers, const QByteArray& feat = "500 FEAT not understood");

// A server running the handlers for one session.
std::unique_ptr<ScriptedFtpServer> DataServer(Handlers handlers, const QByteArray& feat = "500 FEAT not understood");

// A client connected and logged in to the server.
std::unique_ptr<TIdFTP> ClientOf(const ScriptedFtpServer& server, bool passive = true);
