#include "Connect.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <future>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <thread>
#include <vector>

namespace {

using qv::sys::ConnectOptions;
using qv::sys::ConnectResult;
using qv::sys::ConnectTcp;
using qv::sys::UniqueFd;

// A socket bound to a free port of 127.0.0.1; listening when backlog >= 0.
UniqueFd BoundSocket(int backlog, int& port)
{
    UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::bind(fd.Get(), reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    if (backlog >= 0) {
        EXPECT_EQ(::listen(fd.Get(), backlog), 0);
    }
    socklen_t length = sizeof a;
    ::getsockname(fd.Get(), reinterpret_cast<sockaddr*>(&a), &length);
    port = ntohs(a.sin_port);
    return fd;
}

// Connects to a listener that accepts nothing until its queue is full, so
// that a further connect waits for ever; true once one timed out.
bool FillQueue(int port, std::vector<ConnectResult>& fillers)
{
    ConnectOptions quick;
    quick.timeoutMs = 100;
    for (int i = 0; i < 16; ++i) {
        fillers.push_back(ConnectTcp("127.0.0.1", port, quick));
        if (fillers.back().outcome == ConnectResult::TimedOut) return true;
    }
    return false;
}

TEST(ConnectTcp, ConnectsInTheAskedMode)
{
    int port = 0;
    const UniqueFd listener = BoundSocket(4, port);
    for (const bool blocking : {false, true}) {
        ConnectOptions options;
        options.timeoutMs = 5000;
        options.blocking = blocking;
        const ConnectResult r = ConnectTcp("127.0.0.1", port, options);
        ASSERT_EQ(r.outcome, ConnectResult::Connected) << blocking;
        EXPECT_EQ((::fcntl(r.socket.Get(), F_GETFL) & O_NONBLOCK) == 0, blocking);
        int noDelay = 0;
        socklen_t length = sizeof noDelay;
        ::getsockopt(r.socket.Get(), IPPROTO_TCP, TCP_NODELAY, &noDelay, &length);
        EXPECT_NE(noDelay, 0);
    }
}

TEST(ConnectTcp, ReportsWhatWentWrong)
{
    int port = 0;
    const UniqueFd notListening = BoundSocket(-1, port);
    const ConnectResult refused = ConnectTcp("127.0.0.1", port, ConnectOptions{});
    EXPECT_EQ(refused.outcome, ConnectResult::Failed);
    EXPECT_EQ(refused.error, ECONNREFUSED);
    EXPECT_FALSE(refused.socket);

    const ConnectResult unknown = ConnectTcp("name.invalid", port, ConnectOptions{});
    EXPECT_EQ(unknown.outcome, ConnectResult::LookupFailed);
    EXPECT_NE(unknown.lookupError, 0);
    EXPECT_FALSE(unknown.socket);

    // An IPv4 address asked for as IPv6 has no address to try.
    ConnectOptions v6;
    v6.family = AF_INET6;
    EXPECT_EQ(ConnectTcp("127.0.0.1", port, v6).outcome, ConnectResult::LookupFailed);
}

// A listener whose queue is full drops further handshakes: the connect never
// completes and only the time-out ends it.
TEST(ConnectTcp, GivesUpOnASilentListener)
{
    int port = 0;
    const UniqueFd listener = BoundSocket(0, port);
    std::vector<ConnectResult> fillers;
    ASSERT_TRUE(FillQueue(port, fillers)) << "the queue never filled";

    for (const bool perAddress : {false, true}) {
        ConnectOptions options;
        options.timeoutMs = 300;
        options.timeoutPerAddress = perAddress;
        const long long start = qv::sys::SteadyMs();
        const ConnectResult r = ConnectTcp("127.0.0.1", port, options);
        const long long took = qv::sys::SteadyMs() - start;
        EXPECT_EQ(r.outcome, ConnectResult::TimedOut) << perAddress;
        EXPECT_FALSE(r.socket);
        EXPECT_GE(took, 300);
        EXPECT_LT(took, 3000);
    }
}

// Another thread abandons what a thread connects: an open connection is
// shut down under its owner's wait (the peer sees the end), a connect still
// waiting for the peer ends at once, and nothing is connected afterwards.
TEST(ConnectTcp, ACancellationEndsTheConnectionsOfItsThread)
{
    int port = 0;
    const UniqueFd listener = BoundSocket(4, port);
    auto cancellation = std::make_shared<qv::sys::Cancellation>();
    std::promise<void> connected;
    int waited = -2;
    ssize_t read = -2;
    ConnectResult after;
    std::thread owner([&] {
        qv::sys::CancellationScope scope(cancellation);
        ConnectOptions options;
        options.timeoutMs = 30000;
        const ConnectResult r = ConnectTcp("127.0.0.1", port, options);
        connected.set_value();
        if (r.outcome != ConnectResult::Connected) return;
        // The server never says a word: only the cancellation ends this.
        waited = qv::sys::WaitReady(r.socket.Get(), POLLIN, -1);
        char c;
        read = ::recv(r.socket.Get(), &c, 1, 0);
        after = ConnectTcp("127.0.0.1", port, options);
    });
    connected.get_future().wait();
    const UniqueFd peer(::accept4(listener.Get(), nullptr, nullptr, SOCK_CLOEXEC));
    ASSERT_TRUE(peer);
    cancellation->Cancel();
    owner.join();
    EXPECT_EQ(waited, 1);
    EXPECT_EQ(read, 0);
    EXPECT_EQ(after.outcome, ConnectResult::Failed);
    EXPECT_EQ(after.error, ECANCELED);
    char c;
    EXPECT_EQ(::recv(peer.Get(), &c, 1, 0), 0) << "the peer sees the connection end";
    EXPECT_FALSE(qv::sys::Cancellation().Cancelled());

    // A connect the peer does not take yet: a full queue.
    int silentPort = 0;
    const UniqueFd silent = BoundSocket(0, silentPort);
    std::vector<ConnectResult> fillers;
    ASSERT_TRUE(FillQueue(silentPort, fillers)) << "the queue never filled";
    auto second = std::make_shared<qv::sys::Cancellation>();
    std::promise<ConnectResult> result;
    std::thread waiting([&] {
        qv::sys::CancellationScope scope(second);
        ConnectOptions options;
        options.timeoutMs = 30000;
        result.set_value(ConnectTcp("127.0.0.1", silentPort, options));
    });
    // Cancelled while it waits, or before it began: either way it gives up.
    std::this_thread::yield();
    second->Cancel();
    const ConnectResult pending = result.get_future().get();
    waiting.join();
    EXPECT_EQ(pending.outcome, ConnectResult::Failed);
    EXPECT_EQ(pending.error, ECANCELED);
}

// Scopes nest: a connection made under an inner scope (a client's own) is
// reached by its own cancellation and by the one of the scope around it
// (its caller's) alike.
TEST(ConnectTcp, EveryCancellationInForceReachesTheConnection)
{
    int port = 0;
    const UniqueFd listener = BoundSocket(4, port);
    for (const bool cancelOuter : {true, false}) {
        SCOPED_TRACE(cancelOuter ? "the outer one" : "the inner one");
        auto outer = std::make_shared<qv::sys::Cancellation>();
        auto inner = std::make_shared<qv::sys::Cancellation>();
        std::promise<void> connected;
        ssize_t read = -2;
        std::thread owner([&] {
            qv::sys::CancellationScope around(outer);
            ConnectResult r;
            {
                qv::sys::CancellationScope own(inner);
                r = ConnectTcp("127.0.0.1", port, ConnectOptions{});
            }
            connected.set_value();
            if (r.outcome != ConnectResult::Connected) return;
            qv::sys::WaitReady(r.socket.Get(), POLLIN, -1);
            char c;
            read = ::recv(r.socket.Get(), &c, 1, 0);
        });
        connected.get_future().wait();
        const UniqueFd peer(::accept4(listener.Get(), nullptr, nullptr, SOCK_CLOEXEC));
        ASSERT_TRUE(peer);
        (cancelOuter ? outer : inner)->Cancel();
        owner.join();
        EXPECT_EQ(read, 0);
    }
}

}  // namespace
