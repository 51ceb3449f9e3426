/*
 * Runs a scripted FTP control connection on a background thread. ScriptedFtpServer accepts clients
 * one after another and hands each to the script as a ScriptedSession, which reads lines, sends
 * replies and can switch TLS on and off over the same socket. Serve is a ready-made script loop
 * driven by rules. Commands are recorded as they are read, under a lock, because the test's thread
 * may look at them while the script still runs.
 */
#include "ScriptedFtpServer.h"

#include "TestServers.h"

#include <gtest/gtest.h>
#include <openssl/err.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

ScriptedSession::ScriptedSession(int socket, std::function<void(const QByteArray&)> record)
    : FSocket(socket), FRecord(std::move(record))
{
    // A client that stalls for ten seconds makes the blocked call fail, and ReadCommand treats
    // that as the end of the connection.
    timeval tv{10, 0};
    setsockopt(FSocket, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    setsockopt(FSocket, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

ScriptedSession::~ScriptedSession() { Close(); }

void ScriptedSession::Close()
{
    // TLS goes first, as its closing message still needs the socket. Both members are reset, so
    // the destructor may follow an explicit Close.
    if (FSsl) {
        SSL_shutdown(FSsl);
        SSL_free(FSsl);
        FSsl = nullptr;
    }
    if (FSocket >= 0) ::close(FSocket);
    FSocket = -1;
}

void ScriptedSession::SendRaw(const QByteArray& bytes)
{
    if (FSocket < 0) return;
    if (FSsl)
        SSL_write(FSsl, bytes.constData(), int(bytes.size()));
    else
        ::send(FSocket, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL);
}

void ScriptedSession::Send(const QByteArray& lines)
{
    QByteArray out;
    // "a\nb" goes out as two lines; a newline at the end would add an empty third one.
    for (const QByteArray& line : lines.split('\n')) out += line + "\r\n";
    SendRaw(out);
}

QByteArray ScriptedSession::ReadCommand()
{
    for (;;) {
        // One read may bring several commands: the rest stays in FBuffer and is served by later
        // calls before the socket is read again.
        const qsizetype lf = FBuffer.indexOf('\n');
        if (lf >= 0) {
            QByteArray line = FBuffer.left(lf);
            FBuffer.remove(0, lf + 1);
            if (line.endsWith('\r')) line.chop(1);
            // Recorded before the script can answer, so a client that has the reply will find its
            // command in the list.
            FRecord(line);
            return line;
        }
        if (FSocket < 0 || FEnded) return QByteArray();
        char chunk[4096];
        const int n = FSsl ? SSL_read(FSsl, chunk, sizeof chunk) : int(::recv(FSocket, chunk, sizeof chunk, 0));
        if (n <= 0) {
            // Stays set from here on, for a timeout as well; an unfinished line in the buffer is
            // not delivered.
            FEnded = true;
            return QByteArray();
        }
        FBuffer.append(chunk, n);
    }
}

bool ScriptedSession::StartTls()
{
    QString why;
    const qv::test::TestCertificates* certs = qv::test::TestCertificatesOnce(&why);
    if (!certs) {
        ADD_FAILURE() << why.toStdString();
        return false;
    }
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate_chain_file(ctx, certs->serverCert.toLocal8Bit().constData());
    SSL_CTX_use_PrivateKey_file(ctx, certs->serverKey.toLocal8Bit().constData(), SSL_FILETYPE_PEM);
    FSsl = SSL_new(ctx);
    // FSsl holds its own reference to the context, so this one can go at once.
    SSL_CTX_free(ctx);
    SSL_set_fd(FSsl, FSocket);
    // Plain text received before the handshake must not pass for commands sent under TLS.
    FBuffer.clear();
    if (SSL_accept(FSsl) != 1) {
        ERR_clear_error();
        // After a failed handshake no shutdown may be tried on FSsl, so it is dropped here; the
        // socket stays open for the caller to close.
        SSL_free(FSsl);
        FSsl = nullptr;
        return false;
    }
    return true;
}

void ScriptedSession::StopTls()
{
    if (!FSsl) return;
    // A result of 0 means our close_notify is out but the client's has not come; the second call
    // waits for it, so that its bytes are not read as plain text afterwards.
    if (SSL_shutdown(FSsl) == 0) SSL_shutdown(FSsl);
    ERR_clear_error();
    SSL_free(FSsl);
    FSsl = nullptr;
}

void ScriptedSession::Serve(std::vector<ScriptRule> rules)
{
    const std::vector<ScriptRule> defaults = {
        {"FEAT", "500 FEAT not understood"},
        {"TYPE", "200 Type set"},
        {"SYST", "215 UNIX Type: L8"},
        {"NOOP", "200 NOOP ok"},
        {"QUIT", "221 Goodbye", ScriptRule::Close},
        {"", "502 Command not implemented"},
    };
    // Put at the end, so the caller's rules match first. The empty prefix fits every command, so
    // each gets some rule; an empty prefix among the caller's rules hides all the defaults.
    rules.insert(rules.end(), defaults.begin(), defaults.end());
    for (;;) {
        const QByteArray command = ReadCommand();
        // An empty line from a client still connected is not the end: it falls through to the
        // rules.
        if (FEnded && command.isEmpty()) return;
        for (auto it = rules.begin(); it != rules.end(); ++it) {
            if (!command.toUpper().startsWith(it->command.toUpper())) continue;
            // Copied because erasing a once rule destroys the original, and the reply and action
            // are still needed.
            const ScriptRule rule = *it;
            if (rule.once) rules.erase(it);
            if (rule.action == ScriptRule::DropWithoutReply) {
                Close();
                return;
            }
            if (!rule.reply.isEmpty()) Send(rule.reply);
            if (rule.action == ScriptRule::Close) {
                Close();
                return;
            }
            if (rule.action == ScriptRule::StopTls) StopTls();
            // The reply has gone out by now, so the client reads it in plain text and then begins
            // the handshake. With StopTls it is likewise sent while TLS is still on.
            if (rule.action == ScriptRule::StartTls && !StartTls()) {
                Close();
                return;
            }
            break;
        }
    }
}

ScriptedFtpServer::ScriptedFtpServer(Script script, int connections)
{
    // Listening starts before the thread does, so a client can connect as soon as the constructor
    // returns.
    FListener = qv::test::ListenOnLoopback(FPort, 4);
    FThread = std::thread([this, script = std::move(script), connections] {
        for (int i = 0; i < connections; ++i) {
            pollfd p{FListener, POLLIN, 0};
            // Gives up after ten seconds without a client, so Join does not wait forever for a
            // connection the test never made.
            if (::poll(&p, 1, 10000) <= 0) return;
            const int fd = ::accept4(FListener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) return;
            ScriptedSession session(fd, [this](const QByteArray& line) {
                std::lock_guard<std::mutex> guard(FLock);
                FCommands.append(line);
            });
            // An exception that left the thread would end the whole program; it becomes a test
            // failure instead.
            try {
                script(session, i);
            } catch (const std::exception& e) {
                ADD_FAILURE() << "script: " << e.what();
            }
        }
    });
}

ScriptedFtpServer::~ScriptedFtpServer()
{
    // The thread polls the listener, so it has to finish before the descriptor is closed.
    Join();
    if (FListener >= 0) ::close(FListener);
}

void ScriptedFtpServer::Join()
{
    if (FThread.joinable()) FThread.join();
}

QList<QByteArray> ScriptedFtpServer::Commands() const
{
    std::lock_guard<std::mutex> guard(FLock);
    return FCommands;
}

bool ScriptedFtpServer::Received(const QByteArray& prefix) const
{
    // Walks a copy taken under the lock. Case counts here, unlike in the rules.
    for (const QByteArray& c : Commands())
        if (c.startsWith(prefix)) return true;
    return false;
}

std::vector<ScriptRule> PlainLoginRules()
{
    return {{"HOST", "500 HOST not understood"}, {"USER", "331 Password required"}, {"PASS", "230 Logged in"}};
}
