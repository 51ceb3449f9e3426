// Servers that tests start themselves on 127.0.0.1: a test certificate
// authority with a server certificate, and vsftpd (plain FTP, explicit and
// implicit TLS) logging in to the local test account.
#pragma once

#include "TestAccount.h"

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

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

enum class FtpTls { None, Explicit, Implicit };

struct VsftpdConfig {
    FtpTls tls = FtpTls::None;
    // Explicit TLS: refuse logins and data connections in plain text.
    bool requireTls = false;
    // More "name=value" lines for the configuration.
    QStringList extra;
};

// vsftpd as a child process in its own process group, standalone on a free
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
    TestAccount FAccount;
    std::unique_ptr<QTemporaryDir> FDir;
    QProcess FProcess;
    uint16_t FPort = 0;
};

}  // namespace qv::test

// Starts `name` with the config or skips the test with the reason.
#define QV_START_VSFTPD(name, account, config)                  \
    ::qv::test::VsftpdServer name(account);                     \
    do {                                                        \
        QString name##_why;                                     \
        if (!name.Start((config), &name##_why))                 \
            GTEST_SKIP() << name##_why.toStdString();           \
    } while (0)
