// Servers that tests start themselves on 127.0.0.1: a test certificate
// authority with a server certificate, and vsftpd (plain FTP, explicit and
// implicit TLS) logging in to the local test account.
#pragma once

#include "TestAccount.h"

#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <sys/types.h>
#include <vector>

namespace qv::test {

// A CA and a server certificate it signed, for "localhost" and 127.0.0.1,
// made once per test program with the openssl command (EC P-256 keys).
struct TestCertificates {
    QString caCert;      // PEM of the authority, the extra trust of clients
    QString serverCert;  // PEM
    QString serverKey;   // PEM, no password
};
// Nothing (and the reason) when the openssl command fails.
const TestCertificates* TestCertificatesOnce(QString* whyNot = nullptr);

// Runs a program and waits for it; false with the command and its output in
// `error` when it fails. A plain fork: the sanitizers follow it, not the
// vfork-like start of QProcess (which ThreadSanitizer takes for a fork of the
// test program itself, ending it at its next thread).
bool RunProgram(const QString& program, const QStringList& args, QString& error, QString* output = nullptr,
                const QString& workingDir = QString());

// A TCP port of 127.0.0.1 that nothing listens on, for a server the test
// starts (or for a connection that must be refused). The port lies outside
// the range the system hands out for outgoing connections and is reserved
// for this program until it ends, so that test programs running side by
// side never pick the same one. A server binds it afterwards; another
// program on the machine still can, so start servers through StartOnFreePort.
uint16_t FreeLocalPort();
// A socket listening on a free port of 127.0.0.1, the port given back:
// nothing can come between finding the port and listening on it.
int ListenOnLoopback(uint16_t& port, int backlog = 1);

// What one try to start a server on a given port gave.
enum class ServerStart { Started, AddressInUse, Failed };
// Starts a server that binds its port itself: `start` is called with a port
// from FreeLocalPort, and again with another while it answers AddressInUse
// (at most 5 tries). True with the port that worked; false with the reason
// `start` gave last.
bool StartOnFreePort(uint16_t& port, const std::function<ServerStart(uint16_t port, QString& whyNot)>& start,
                     QString& whyNot);

// A server process of the test program. It is started with a plain fork,
// which the sanitizers follow, on a thread that lasts as long as the
// program: the kernel kills the server (SIGKILL) when the test program ends,
// however it ends, since the death signal follows the thread that forked.
class ServerProcess {
public:
    struct Command {
        QString program;  // a full path
        QStringList arguments;
        // Standard output and error are appended to this file (none: they
        // are dropped) ...
        QString output;
        // ... unless this descriptor of ours is to be the standard output.
        int standardOutput = -1;
        // A process group of its own, so that Stop and Kill also reach the
        // processes it starts for its sessions.
        bool ownGroup = false;
    };

    ServerProcess() = default;
    // Stops it.
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // False with the reason when it could not be started (or its program
    // not run).
    bool Start(const Command& command, QString& whyNot);
    pid_t Pid() const { return FPid; }
    // False once it has ended.
    bool Running();
    // Waits up to `ms` for it to end; true when it has.
    bool WaitForEnd(int ms);
    // SIGTERM (to its group when it has one), and SIGKILL after `graceMs`.
    void Stop(int graceMs = 3000);
    // SIGKILL at once, as a crash would.
    void Kill();

private:
    void Signal(int signal);

    pid_t FPid = -1;
    bool FOwnGroup = false;
};

// A descriptor of the process that becomes readable when it ends (poll);
// -1 when it has ended already or the kernel has no such descriptors.
int ProcessFd(pid_t pid);

// The process and all its descendants, found through /proc (take it before
// any of them ends: an orphan's parent is no longer the one that started it).
std::vector<pid_t> ProcessTree(pid_t root);

enum class FtpTls { None, Explicit, Implicit };

struct VsftpdConfig {
    FtpTls tls = FtpTls::None;
    // Explicit TLS: refuse logins and data connections in plain text.
    bool requireTls = false;
    // More "name=value" lines for the configuration.
    QStringList extra;
};

// vsftpd as a server process in its own process group, standalone on a free
// port of 127.0.0.1, with a generated configuration in a temporary folder.
// The account's FTP folder is a temporary folder it owns. Needs root.
class VsftpdServer {
public:
    explicit VsftpdServer(const TestAccount& account);
    ~VsftpdServer();
    VsftpdServer(const VsftpdServer&) = delete;
    VsftpdServer& operator=(const VsftpdServer&) = delete;

    // Starts and waits until the port answers; false with the reason.
    bool Start(const VsftpdConfig& config, QString* whyNot);
    // Ends the server and its sessions (the whole process group).
    void Stop();
    // Kills the server and its sessions at once (SIGKILL), as a crash would.
    void Kill();
    // Starts the killed or stopped server again: same port, folder and
    // configuration; false with the reason.
    bool Restart(QString* whyNot);

    uint16_t Port() const { return FPort; }
    // The folder the account lands in after login.
    QString Root() const;
    // vsftpd's own log of the protocol.
    QString Log() const;

private:
    // Runs it on the configuration and waits until its port answers.
    ServerStart Run(QString& whyNot);

    TestAccount FAccount;
    std::unique_ptr<QTemporaryDir> FDir;
    ServerProcess FProcess;
    uint16_t FPort = 0;
};

}  // namespace qv::test

// Starts `name` with the config or skips the test with the reason.
#define QV_START_VSFTPD(name, account, config)                                            \
    ::qv::test::VsftpdServer name(account);                                               \
    do {                                                                                  \
        QString name##_why;                                                               \
        if (!name.Start((config), &name##_why)) GTEST_SKIP() << name##_why.toStdString(); \
    } while (0)
