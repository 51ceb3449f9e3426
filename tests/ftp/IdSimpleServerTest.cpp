/*
 * Drives a one-connection server over real loopback sockets. A test binds with BeginListen, reads
 * the port it got from GetListenPort, connects a plain blocking client there and then lets Listen
 * accept. One thread is enough for this: the kernel completes a connection to a listening socket
 * and buffers small data before anyone accepts it. Port ranges, timeouts, Abort from another
 * thread and the filter on the peer's address are checked the same way.
 */
#include "IdSimpleServer.h"

#include "TestSupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

namespace {

// A blocking client socket connected to 127.0.0.1:port, optionally from
// another loopback address; -1 when the connection fails.
int ConnectTo(uint16_t port, const char* from = nullptr)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (from) {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        inet_pton(AF_INET, from, &local.sin_addr);
        // The local port stays 0, so only the source address is fixed and the kernel picks a free
        // port.
        if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
            ::close(fd);
            return -1;
        }
    }
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

TEST(SimpleServer, AcceptsOneConnectionIntoItsHandler)
{
    TIdSimpleServer server;
    server.SetBoundIP(u"127.0.0.1"_qs);
    std::vector<QString> events;
    auto record = [&](const QString& what) {
        // The returned handler copies what, because record's argument may be gone when the event
        // fires. The listening state is appended as 0 or 1, so one string checks both the order of
        // the events and the state during each.
        return [&events, what](TIdSimpleServer& s) { events.push_back(what + QString::number(s.GetListening())); };
    };
    server.SetOnBeforeBind(record(u"before:"_qs));
    server.SetOnAfterBind(record(u"after:"_qs));
    server.BeginListen();
    ASSERT_TRUE(server.GetListening());
    EXPECT_EQ(server.GetListenIP(), u"127.0.0.1"_qs);
    ASSERT_NE(server.GetListenPort(), 0);
    EXPECT_EQ(events, (std::vector<QString>{u"before:0"_qs, u"after:1"_qs}));

    const int client = ConnectTo(server.GetListenPort());
    ASSERT_GE(client, 0);
    ASSERT_EQ(::send(client, "hello", 5, 0), 5);
    ::close(client);

    TIdIOHandlerSocket handler;
    server.SetIOHandler(&handler);
    server.Listen(5000);
    EXPECT_FALSE(server.GetListening());  // one connection only
    EXPECT_EQ(handler.PeerIP(), u"127.0.0.1"_qs);
    char buffer[16];
    // A stream may hand over the five bytes in pieces, so they are gathered until a read gives no
    // more. The client has closed already, which is what ends the loop.
    int64_t got = 0, n;
    while ((n = handler.ReadSome(buffer + got, sizeof buffer - got)) > 0) got += n;
    EXPECT_EQ(QByteArray(buffer, int(got)), QByteArray("hello"));
}

TEST(SimpleServer, TakesTheFirstFreePortOfTheRange)
{
    TIdSimpleServer first;
    first.SetBoundIP(u"127.0.0.1"_qs);
    first.BeginListen();
    const uint16_t busy = first.GetListenPort();
    // With 65535 the cast of busy + 1 would wrap to 0.
    ASSERT_LT(busy, 65535);

    TIdSimpleServer second;
    second.SetBoundIP(u"127.0.0.1"_qs);
    second.SetBoundPortMin(busy);
    second.SetBoundPortMax(uint16_t(busy + 1));
    try {
        second.BeginListen();
    } catch (const EIdSocketError&) {
        GTEST_SKIP() << "port " << busy + 1 << " is taken by someone else";
    }
    EXPECT_EQ(second.GetListenPort(), busy + 1);

    // The first two servers must still be alive and listening here, or the range would have a free
    // port again.
    TIdSimpleServer third;  // the whole range is taken now
    third.SetBoundIP(u"127.0.0.1"_qs);
    third.SetBoundPortMin(busy);
    third.SetBoundPortMax(uint16_t(busy + 1));
    EXPECT_THROW(third.BeginListen(), EIdSocketError);
    EXPECT_FALSE(third.GetListening());

    TIdSimpleServer fixed;  // a fixed port wins over the range
    fixed.SetBoundIP(u"127.0.0.1"_qs);
    fixed.SetBoundPort(busy);
    fixed.SetBoundPortMin(1);
    fixed.SetBoundPortMax(65535);
    // Had the range been used, nearly any port would have done; the exception shows that only the
    // busy port was tried.
    EXPECT_THROW(fixed.BeginListen(), EIdSocketError);
}

TEST(SimpleServer, NoConnectionInTimeAndAbort)
{
    TIdSimpleServer server;
    server.SetBoundIP(u"127.0.0.1"_qs);
    server.SetAcceptWait(20);
    try {
        // Called without BeginListen, so Listen has to start the listening itself before it can
        // time out.
        server.Listen(50);
        FAIL();
    } catch (const EIdAcceptTimeout& e) {
        EXPECT_EQ(e.Message(), u"Accept timed out."_qs);
    }

    // Without a limit only Abort ends the wait.
    server.BeginListen();
    // Abort may run before or after the wait begins, and the same exception is expected either
    // way.
    std::thread aborter([&] { server.Abort(); });
    EXPECT_THROW(server.Listen(-1), EIdAcceptTimeout);
    // A thread still joinable at its destruction would terminate the program.
    aborter.join();
}

TEST(SimpleServer, ConnectionsFromOtherPeersAreTurnedAway)
{
    TIdSimpleServer server;
    server.SetBoundIP(u"127.0.0.1"_qs);
    server.SetAcceptFrom(u"127.0.0.1"_qs);
    server.BeginListen();
    // The intruder connects first and so stands ahead of the expected peer: Listen has to drop it
    // and go on waiting, not give up.
    const int intruder = ConnectTo(server.GetListenPort(), "127.0.0.2");
    if (intruder < 0) GTEST_SKIP() << "no second loopback address";
    const int expected = ConnectTo(server.GetListenPort());
    ASSERT_GE(expected, 0);
    ASSERT_EQ(::send(expected, "ok", 2, 0), 2);
    ::close(expected);

    server.Listen(5000);
    char buffer[4];
    // No handler was set in this test, so the connection is read through the one the server itself
    // supplies.
    EXPECT_EQ(server.GetIOHandler()->ReadSome(buffer, sizeof buffer), 2);
    // The intruder's connection was closed unread.
    EXPECT_EQ(::recv(intruder, buffer, sizeof buffer, 0), 0);
    ::close(intruder);
}

}  // namespace
