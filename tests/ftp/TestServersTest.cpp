// The servers a test program starts end with it, however it ends: a program
// that started vsftpd, sshd and Xvfb, each network server serving a session,
// is killed, and none of them is left running.
#include "TestServers.h"

#include <QFile>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <unistd.h>
#include <vector>

namespace {

using qv::test::ServerProcess;

QString Name(pid_t pid)
{
    QFile f(QStringLiteral("/proc/%1/comm").arg(pid));
    return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()).trimmed() : QString();
}

TEST(TestServers, EndWithTheirTestProgramWhenItIsKilled)
{
    int out[2];
    ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
    ServerProcess probe;
    QString why;
    const bool started = probe.Start({QStringLiteral(QV_SERVERS_PROBE), {}, QString(), out[1]}, why);
    ::close(out[1]);
    ASSERT_TRUE(started) << why.toStdString();
    QByteArray said;
    pollfd p{out[0], POLLIN, 0};
    char c = 0;
    while (!said.endsWith('\n') && ::poll(&p, 1, 60000) > 0 && ::read(out[0], &c, 1) == 1) said += c;
    ::close(out[0]);
    if (said.startsWith("skip: ")) GTEST_SKIP() << said.mid(6).trimmed().toStdString();
    ASSERT_EQ(said, "ready\n");

    // Every process under the probe, by name, each watched through a
    // descriptor that becomes readable when it ends.
    std::map<int, std::pair<pid_t, QString>> names;  // descriptor -> pid and name
    std::map<QString, int> count;
    for (const pid_t pid : qv::test::ProcessTree(probe.Pid())) {
        if (pid == probe.Pid()) continue;
        const int fd = qv::test::ProcessFd(pid);
        if (fd < 0) continue;  // ended already
        names[fd] = {pid, Name(pid)};
        ++count[Name(pid)];
    }
    // The listeners and the processes serving their sessions.
    EXPECT_GE(count[QStringLiteral("vsftpd")], 2);
    EXPECT_GE(count[QStringLiteral("sshd")], 2);
    EXPECT_GE(count[QStringLiteral("Xvfb")], 1);

    probe.Kill();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::vector<pollfd> left;
    for (const auto& [fd, name] : names) left.push_back({fd, POLLIN, 0});
    while (!left.empty() && std::chrono::steady_clock::now() < until) {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (::poll(left.data(), left.size(), int(ms.count()) + 1) <= 0) continue;
        std::erase_if(left, [](const pollfd& f) { return f.revents != 0; });
    }
    for (const pollfd& f : left) {
        const auto& [pid, name] = names[f.fd];
        ADD_FAILURE() << "still running: " << name.toStdString() << " (" << pid << ")";
        ::kill(pid, SIGKILL);
    }
    for (const auto& [fd, name] : names) ::close(fd);
}

}  // namespace
