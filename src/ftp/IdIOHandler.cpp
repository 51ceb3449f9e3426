/*
 * Carries a connection's bytes over a non-blocking socket, in plain text or through OpenSSL. The
 * TLS class replaces the raw read and write steps, while line reading, buffering, pacing and
 * time-outs are built once on top of them. Bytes received beyond a line wait in FInputBuffer,
 * which later reads drain before they turn to the socket. TLS starts on a socket that is already
 * open and can stop again without closing it. A cut may come from another thread, so the socket
 * number and the cut flag change under FCutLock.
 */
#include "IdIOHandler.h"

#include "Connect.h"

#include <QFileInfo>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <utility>

namespace {

// Waits for the events on the socket until the deadline (-1: no limit).
// Errors and hang-ups count as ready, so that the next call reports them.
bool WaitFd(int fd, short events, int64_t deadline)
{
    const int r = qv::sys::WaitReady(fd, events, deadline);
    if (r < 0) qv::RaiseSocketError(errno);
    return r > 0;
}

bool IsIPLiteral(const QByteArray& host)
{
    unsigned char buf[sizeof(in6_addr)];
    return inet_pton(AF_INET, host.constData(), buf) == 1 || inet_pton(AF_INET6, host.constData(), buf) == 1;
}

// "[::1]" becomes "::1". A bracket at one end alone is left in place.
QByteArray WithoutBrackets(const QString& host)
{
    QByteArray h = host.toUtf8();
    if (h.startsWith('[') && h.endsWith(']')) h = h.mid(1, h.size() - 2);
    return h;
}

// OpenSSL's own socket BIO writes with write(), which raises SIGPIPE on a
// closed connection; this one sends with MSG_NOSIGNAL.
int BioWrite(BIO* bio, const char* data, int size)
{
    BIO_clear_retry_flags(bio);
    // The BIO's data pointer carries the descriptor number itself, as StartSSL stored it; it is
    // not an address to follow.
    const int fd = int(reinterpret_cast<intptr_t>(BIO_get_data(bio)));
    const ssize_t n = ::send(fd, data, size_t(size), MSG_NOSIGNAL);
    // The retry flag makes SSL_get_error answer WANT_WRITE rather than a system error, so the
    // caller polls the socket and repeats the call.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) BIO_set_retry_write(bio);
    return int(n);
}

int BioRead(BIO* bio, char* data, int size)
{
    BIO_clear_retry_flags(bio);
    const int fd = int(reinterpret_cast<intptr_t>(BIO_get_data(bio)));
    const ssize_t n = ::recv(fd, data, size_t(size), 0);
    // A result of 0, the peer's end of stream, sets no retry flag and so is not waited on.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) BIO_set_retry_read(bio);
    return int(n);
}

// OpenSSL flushes the BIO during the handshake and needs success for it; nothing is buffered here,
// so there is nothing to do. Other requests get 0. No destroy callback is set either, so freeing
// the BIO leaves the socket open for its handler to close.
long BioCtrl(BIO*, int cmd, long, void*) { return cmd == BIO_CTRL_FLUSH ? 1 : 0; }

int BioCreate(BIO* bio)
{
    // BIO_read and BIO_write refuse a BIO that is not marked as initialised.
    BIO_set_init(bio, 1);
    return 1;
}

BIO_METHOD* SocketBioMethod()
{
    // Built once, on first use, and shared by the connections for the life of the process; C++
    // makes this initialisation thread-safe.
    static BIO_METHOD* const method = [] {
        BIO_METHOD* m = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "qv socket");
        BIO_meth_set_write(m, BioWrite);
        BIO_meth_set_read(m, BioRead);
        BIO_meth_set_ctrl(m, BioCtrl);
        BIO_meth_set_create(m, BioCreate);
        return m;
    }();
    return method;
}

// The queued OpenSSL errors as one line.
QString SslErrorText()
{
    QString out;
    // ERR_get_error removes each entry it returns, oldest first, so this also empties the thread's
    // queue and a second call in a row yields an empty text.
    while (const unsigned long e = ERR_get_error()) {
        char buf[256];
        ERR_error_string_n(e, buf, sizeof buf);
        if (!out.isEmpty()) out += QStringLiteral("; ");
        out += QString::fromLatin1(buf);
    }
    return out;
}

}  // namespace

int64_t qv::SteadyMs() { return qv::sys::SteadyMs(); }

// Gives the port in host byte order. For a family other than IPv4 and IPv6 the text is empty and
// the port keeps its former value.
QString qv::AddressText(const sockaddr_storage& a, uint16_t& port)
{
    char text[INET6_ADDRSTRLEN] = {};
    if (a.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(a);
        inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        port = ntohs(v4.sin_port);
    } else if (a.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(a);
        inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        port = ntohs(v6.sin6_port);
    }
    return QString::fromLatin1(text);
}

// ---------------------------------------------------------------- plain socket

TIdIOHandlerSocket::TIdIOHandlerSocket() = default;

TIdIOHandlerSocket::~TIdIOHandlerSocket() { TIdIOHandlerSocket::Close(); }

void TIdIOHandlerSocket::Open(const QString& host, uint16_t port, TIdIPVersion ipVersion)
{
    Close();
    qv::sys::ConnectOptions options;
    options.family = ipVersion == Id_IPv6 ? AF_INET6 : AF_INET;
    options.timeoutMs = FConnectTimeout;
    // A cut while connecting ends the connect's wait too.
    const auto connecting = std::make_shared<qv::sys::Cancellation>();
    {
        // The lock leaves no gap for a cut: either FCut is already set and is passed on here, or
        // Cut finds FConnecting and cancels it.
        std::lock_guard g(FCutLock);
        if (FCut) connecting->Cancel();
        FConnecting = connecting;
    }
    qv::sys::ConnectResult r;
    {
        const qv::sys::CancellationScope scope(connecting);
        r = qv::sys::ConnectTcp(WithoutBrackets(host).toStdString(), port, options);
    }
    {
        std::lock_guard g(FCutLock);
        FConnecting.reset();
    }
    switch (r.outcome) {
    case qv::sys::ConnectResult::Connected: break;
    case qv::sys::ConnectResult::LookupFailed:
        throw EIdSocketError(0, QStringLiteral("Cannot resolve host %1: %2")
                                    .arg(host, QString::fromLocal8Bit(gai_strerror(r.lookupError))));
    case qv::sys::ConnectResult::TimedOut: throw EIdConnectTimeout(QStringLiteral("Connect timed out."));
    case qv::sys::ConnectResult::Failed: qv::RaiseSocketError(r.error);
    }
    // Release hands over the descriptor, which from here on belongs to this object and is closed
    // by Close.
    SetSocket(r.socket.Release());
    FHost = host;
    FIPVersion = ipVersion;
    ReadAddresses();
}

// Takes over a descriptor connected elsewhere, which Close will then close. It must be made
// non-blocking, because the raw reads and writes rely on EAGAIN to get to their wait with a
// deadline; a blocking recv would ignore the time-out.
void TIdIOHandlerSocket::OpenSocket(int socket, const QString& host)
{
    Close();
    const int flags = fcntl(socket, F_GETFL);
    fcntl(socket, F_SETFL, flags | O_NONBLOCK);
    fcntl(socket, F_SETFD, FD_CLOEXEC);
    SetSocket(socket);
    FHost = host;
    ReadAddresses();
}

// The socket's own address decides FIPVersion, replacing what Open was asked for. If a query
// fails, the fields it would have set keep their former values.
void TIdIOHandlerSocket::ReadAddresses()
{
    sockaddr_storage a{};
    socklen_t len = sizeof a;
    if (getsockname(FSocket, reinterpret_cast<sockaddr*>(&a), &len) == 0) {
        FLocalIP = qv::AddressText(a, FLocalPort);
        FIPVersion = a.ss_family == AF_INET6 ? Id_IPv6 : Id_IPv4;
    }
    len = sizeof a;
    if (getpeername(FSocket, reinterpret_cast<sockaddr*>(&a), &len) == 0) FPeerIP = qv::AddressText(a, FPeerPort);
}

// Also drops unread input and the end-of-stream mark, so that a new connection starts without
// remains of the old one. FCut is left as it is.
void TIdIOHandlerSocket::Close()
{
    {
        // Under the lock: a cut must never meet the number once it is free
        // for another connection.
        std::lock_guard g(FCutLock);
        if (FSocket >= 0) ::close(FSocket);
        FSocket = -1;
    }
    FPeerClosed = false;
    FLineSent = false;
    FInputBuffer.clear();
}

void TIdIOHandlerSocket::SetSocket(int socket)
{
    std::lock_guard g(FCutLock);
    FSocket = socket;
    // A cut that came after the connect but before this point found no socket to shut down, so it
    // is made good here.
    if (FCut) ::shutdown(FSocket, SHUT_RDWR);
}

void TIdIOHandlerSocket::Cut()
{
    std::lock_guard g(FCutLock);
    FCut = true;
    if (FConnecting) FConnecting->Cancel();
    // shutdown wakes a thread that is waiting on the socket but keeps the number reserved. Closing
    // is left to Close, so the waiting thread does not lose its descriptor midway.
    if (FSocket >= 0) ::shutdown(FSocket, SHUT_RDWR);
}

void TIdIOHandlerSocket::CheckOpen() const
{
    if (FSocket < 0) throw EIdNotConnected(QStringLiteral("Not Connected"));
}

// Turns a duration into a fixed point on the steady clock, so repeated waits share one limit: 5000
// gives now + 5000, while 0 or less gives -1, no limit.
int64_t TIdIOHandlerSocket::Deadline(int timeoutMs) const { return timeoutMs <= 0 ? -1 : qv::SteadyMs() + timeoutMs; }

bool TIdIOHandlerSocket::WaitSocket(short events, int64_t deadline) const { return WaitFd(FSocket, events, deadline); }

// Returns as soon as some bytes are there, perhaps fewer than count; 0 means that the peer has
// closed its side. The socket is tried before polling, except after a sent line.
int64_t TIdIOHandlerSocket::RawRead(char* buffer, int64_t count, int64_t deadline)
{
    // Right after a command its answer is not there yet: wait first rather
    // than find the socket empty.
    if (std::exchange(FLineSent, false) && !WaitSocket(POLLIN, deadline))
        throw EIdReadTimeout(QStringLiteral("Read timed out."));
    for (;;) {
        const ssize_t n = ::recv(FSocket, buffer, size_t(count), 0);
        if (n >= 0) return n;
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) qv::RaiseSocketError(errno);
        if (!WaitSocket(POLLIN, deadline)) throw EIdReadTimeout(QStringLiteral("Read timed out."));
    }
}

// May take only part of the data, which is why Write loops. A wait that runs out is raised as the
// socket error ETIMEDOUT, not as a read time-out.
int64_t TIdIOHandlerSocket::RawWrite(const char* data, int64_t size, int64_t deadline)
{
    for (;;) {
        const ssize_t n = ::send(FSocket, data, size_t(size), MSG_NOSIGNAL);
        if (n > 0) return n;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) qv::RaiseSocketError(errno);
        if (!WaitSocket(POLLOUT, deadline)) qv::RaiseSocketError(ETIMEDOUT);
    }
}

// Appends one chunk to FInputBuffer. False means end of stream, which is remembered in
// FPeerClosed; time-outs and errors come as exceptions.
bool TIdIOHandlerSocket::FillBuffer(int64_t deadline)
{
    char chunk[16384];
    // Starts the pace clock before the wait, so that the time until the first bytes counts as
    // well.
    Paced(0);
    const int64_t n = RawRead(chunk, sizeof chunk, deadline);
    if (n == 0) {
        FPeerClosed = true;
        return false;
    }
    FInputBuffer.append(chunk, qsizetype(n));
    Paced(n);
    return true;
}

// Restarts the measuring window, so bytes moved under an earlier rate do not count. A rate of 0 or
// less turns the check off.
void TIdIOHandlerSocket::SetMinimumRate(int64_t bytesPerSecond)
{
    FMinimumRate = bytesPerSecond;
    FPaceStart = -1;
    FPaceBytes = 0;
}

// Measures in windows of at least FReadTimeout, each judged alone, so a fast start cannot make up
// for a later crawl. With a rate of 1000 and a time-out of 30000 ms, 20000 bytes after 30000 ms
// give 20,000,000 against 30,000,000 and raise the exception; 30000 bytes pass.
void TIdIOHandlerSocket::Paced(int64_t bytes)
{
    if (FMinimumRate <= 0 || FReadTimeout <= 0) return;
    const int64_t now = qv::SteadyMs();
    if (FPaceStart < 0) FPaceStart = now;
    FPaceBytes += bytes;
    const int64_t elapsed = now - FPaceStart;
    if (elapsed < FReadTimeout) return;
    if (FPaceBytes * 1000 < FMinimumRate * elapsed)
        throw EIdTransferTooSlow(QStringLiteral("The transfer is too slow: %1 bytes in %2 ms, less than %3 bytes a "
                                                "second.")
                                     .arg(FPaceBytes)
                                     .arg(elapsed)
                                     .arg(FMinimumRate));
    FPaceStart = now;
    FPaceBytes = 0;
}

void TIdIOHandlerSocket::Write(const QByteArray& bytes) { Write(bytes.constData(), bytes.size()); }

void TIdIOHandlerSocket::Write(const char* data, int64_t size)
{
    CheckOpen();
    // The time-out runs while nothing moves: a slow link that keeps taking
    // bytes is no stall.
    Paced(0);
    while (size > 0) {
        // Each piece gets a fresh deadline, so the total time of a large write is limited only by
        // the minimum rate, if one is set.
        const int64_t n = RawWrite(data, size, Deadline(FReadTimeout));
        data += n;
        size -= n;
        Paced(n);
    }
}

void TIdIOHandlerSocket::WriteLn(const QString& line, TIdTextEncoding encoding)
{
    Write(qv::EncodeText(line, encoding) + "\r\n");
    // Makes the next plain RawRead poll before it reads; that read clears the mark again.
    FLineSent = true;
}

// Returns the line without its LF or CR LF. One deadline covers the whole line, so a peer that
// trickles single bytes cannot extend it. With a limit of 100, a line of 100 bytes plus CR has its
// LF at index 101 and passes; an LF at index 102 raises the exception.
QByteArray TIdIOHandlerSocket::ReadLnBytes()
{
    CheckOpen();
    const int64_t deadline = Deadline(FReadTimeout);
    qsizetype from = 0;
    for (;;) {
        const qsizetype lf = FInputBuffer.indexOf('\n', from);
        // The terminator's CR may stand beyond the limit.
        if ((lf < 0 ? FInputBuffer.size() : lf) > qsizetype(FMaxLineLength) + 1)
            throw EIdReadLnMaxLineLengthExceeded(QStringLiteral("Max line length exceeded."));
        if (lf >= 0) {
            QByteArray line = FInputBuffer.left(lf);
            FInputBuffer.remove(0, lf + 1);
            if (line.endsWith('\r')) line.chop(1);
            return line;
        }
        // The next search starts at the new bytes, since those before are known to hold no LF.
        from = FInputBuffer.size();
        // An unfinished last line is not returned as a line; its bytes stay in FInputBuffer, where
        // ReadSome can still fetch them.
        if (FPeerClosed || !FillBuffer(deadline))
            throw EIdConnClosedGracefully(QStringLiteral("Connection Closed Gracefully."));
    }
}

// Hands out buffered bytes first and returns without topping them up from the socket, so a short
// result does not mean the end. For a positive count, 0 does mean it.
int64_t TIdIOHandlerSocket::ReadSome(void* buffer, int64_t count)
{
    CheckOpen();
    if (count <= 0) return 0;
    if (!FInputBuffer.isEmpty()) {
        const int64_t n = std::min<int64_t>(count, FInputBuffer.size());
        memcpy(buffer, FInputBuffer.constData(), size_t(n));
        FInputBuffer.remove(0, qsizetype(n));
        return n;
    }
    if (FPeerClosed) return 0;
    Paced(0);
    // Reads straight into the caller's memory, without a detour through FInputBuffer.
    const int64_t n = RawRead(static_cast<char*>(buffer), count, Deadline(FReadTimeout));
    if (n == 0) FPeerClosed = true;
    Paced(n);
    return n;
}

// Answers without waiting. Unread input counts as still connected even when the peer has closed,
// so that it gets read first. Bytes found while probing go to FInputBuffer and are not lost.
bool TIdIOHandlerSocket::CheckForDisconnect()
{
    if (FSocket < 0) return true;
    if (!FInputBuffer.isEmpty()) return false;
    if (FPeerClosed) return true;
    try {
        if (!Readable(0)) return false;
        // The deadline is the present moment: under TLS the socket may be readable with only part
        // of a record there, and the time-out that follows means "still connected".
        return !FillBuffer(qv::SteadyMs());
    } catch (const EIdReadTimeout&) {
        return false;
    } catch (const EIdSocketError& e) {
        return qv::IsConnectionLostError(e.LastError());
    }
}

bool TIdIOHandlerSocket::Readable(int ms)
{
    // End of stream counts as readable, because the next read returns at once instead of waiting.
    if (!FInputBuffer.isEmpty() || RawPending() || FPeerClosed) return true;
    if (FSocket < 0) return false;
    // A negative ms is treated as 0, a single look at the socket.
    return WaitSocket(POLLIN, qv::SteadyMs() + std::max(ms, 0));
}

void TIdIOHandlerSocket::SetKeepAlive(bool on, int idleMs, int intervalMs)
{
    CheckOpen();
    const int flag = on ? 1 : 0;
    setsockopt(FSocket, SOL_SOCKET, SO_KEEPALIVE, &flag, sizeof flag);
    if (!on) return;
    // The socket options take whole seconds and no less than 1: 45000 ms gives 45, and 500 ms
    // would give 0 and is raised to 1.
    const int idle = std::max(1, idleMs / 1000);
    const int interval = std::max(1, intervalMs / 1000);
    setsockopt(FSocket, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
    setsockopt(FSocket, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
}

// Copies settings alone; the socket, the buffered input, the cut flag and the minimum rate stay
// with each handler.
void TIdIOHandlerSocket::CopySettingsTo(TIdIOHandlerSocket& other) const
{
    other.FReadTimeout = FReadTimeout;
    other.FConnectTimeout = FConnectTimeout;
    other.FMaxLineLength = FMaxLineLength;
}

std::unique_ptr<TIdIOHandlerSocket> TIdIOHandlerSocket::Clone() const
{
    auto c = std::make_unique<TIdIOHandlerSocket>();
    CopySettingsTo(*c);
    return c;
}

// ---------------------------------------------------------------- TLS

struct TIdSSLContext {
    // Owned by this struct, which handlers share through shared_ptr. Each SSL object holds its own
    // reference, so the context outlasts the connections made from it.
    SSL_CTX* ctx = nullptr;
    ~TIdSSLContext() { SSL_CTX_free(ctx); }
};

TIdSSLIOHandlerSocketOpenSSL::TIdSSLIOHandlerSocketOpenSSL() = default;

TIdSSLIOHandlerSocketOpenSSL::~TIdSSLIOHandlerSocketOpenSSL()
{
    // Has to come before the session is freed, because closing stores the live session in
    // FLastSession.
    TIdSSLIOHandlerSocketOpenSSL::Close();
    SSL_SESSION_free(FLastSession);
}

// The caller receives its own reference and must free it. The running connection's session comes
// first, then the one kept from the last; the result is null if there was neither.
SSL_SESSION* TIdSSLIOHandlerSocketOpenSSL::CurrentSession() const
{
    if (FSsl) return SSL_get1_session(FSsl);
    if (FLastSession) SSL_SESSION_up_ref(FLastSession);
    return FLastSession;
}

namespace {

// The system's trusted certificates. The hashed directory is searched by
// issuer when a chain needs it; the bundle file it mirrors is not read, as
// parsing all of it costs about 30 ms for every context. A bundle that
// SSL_CERT_FILE names elsewhere is still loaded as a whole.
void TrustSystemCertificates(SSL_CTX* ctx)
{
    SSL_CTX_set_default_verify_dir(ctx);
    const char* file = std::getenv(X509_get_default_cert_file_env());
    if (!file || !*file) return;
    const QString named = QFileInfo(QString::fromLocal8Bit(file)).canonicalFilePath();
    const QString standard = QFileInfo(QString::fromLocal8Bit(X509_get_default_cert_file())).canonicalFilePath();
    // Canonical paths are compared, so a link to the standard bundle counts as that bundle. A name
    // that cannot be resolved gives an empty path and is passed to OpenSSL's loader.
    if (named.isEmpty() || named != standard) SSL_CTX_set_default_verify_file(ctx);
}

}  // namespace

std::shared_ptr<TIdSSLContext> TIdSSLIOHandlerSocketOpenSSL::Context()
{
    // Built once per handler: changes to FOptions after the first call have no effect on it.
    if (FContext) return FContext;
    auto c = std::make_shared<TIdSSLContext>();
    c->ctx = SSL_CTX_new(TLS_client_method());
    if (!c->ctx) throw EIdOSSLError(QStringLiteral("Could not create the TLS context.\r\n") + SslErrorText());
    SSL_CTX_set_min_proto_version(c->ctx, TLS1_2_VERSION);
    // With both bounds at TLS 1.2, the session is complete when the handshake ends, so
    // CurrentSession can offer it to another connection at once. In TLS 1.3 the tickets for
    // resuming arrive later.
    SSL_CTX_set_max_proto_version(c->ctx, TLS1_2_VERSION);
    // Partial writes let SSL_write return after a record, so that Write can renew its deadline and
    // count the pace. The second mode allows a repeated write to pass the same data from another
    // address.
    SSL_CTX_set_mode(c->ctx, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    // The end of data is confirmed by the FTP completion reply; some servers
    // close data connections without close_notify.
    SSL_CTX_set_options(c->ctx, SSL_OP_IGNORE_UNEXPECTED_EOF);
    TrustSystemCertificates(c->ctx);
    if (!FOptions.RootCertFile.isEmpty() &&
        SSL_CTX_load_verify_locations(c->ctx, FOptions.RootCertFile.toLocal8Bit().constData(), nullptr) != 1)
        throw EIdOSSLError(QStringLiteral("Could not load root certificate file %1.\r\n%2")
                               .arg(FOptions.RootCertFile, SslErrorText()));
    SSL_CTX_set_verify(c->ctx, FOptions.VerifyPeer ? SSL_VERIFY_PEER : SSL_VERIFY_NONE, nullptr);
    // Stored only after the whole set-up has succeeded; an exception before this frees the
    // context, and the next call starts afresh.
    FContext = c;
    return c;
}

void TIdSSLIOHandlerSocketOpenSSL::FreeSsl()
{
    if (FSsl) {
        SSL_SESSION_free(FLastSession);
        // Takes a reference of its own, so the session survives SSL_free and can still be offered
        // to a cloned handler after this connection has closed.
        FLastSession = SSL_get1_session(FSsl);
        SSL_free(FSsl);
    }
    FSsl = nullptr;
}

void TIdSSLIOHandlerSocketOpenSSL::Close()
{
    if (FSsl && FSocket >= 0) {
        // A courtesy close_notify; the socket closes whatever the answer.
        ERR_clear_error();
        // Called once, without waiting for the peer's answer. It must precede the base Close,
        // since the BIO sends on the same socket.
        SSL_shutdown(FSsl);
        // The error queue belongs to the thread, and entries left here could distort SSL_get_error
        // for another connection.
        ERR_clear_error();
    }
    FreeSsl();
    TIdIOHandlerSocket::Close();
}

// True ends TLS with an exchange of close_notify and goes on in plain text; false runs the
// handshake on the open socket.
void TIdSSLIOHandlerSocketOpenSSL::SetPassThrough(bool value)
{
    if (value)
        StopSSL(true);
    else
        StartSSL();
}

// Returns when the failed call should be repeated and throws otherwise. It must directly follow
// that call, because SSL_get_error also looks at the thread's error queue, and errno is read here.
void TIdSSLIOHandlerSocketOpenSSL::WaitForSsl(int result, int64_t deadline, const char* what)
{
    const int err = SSL_get_error(FSsl, result);
    if (err == SSL_ERROR_WANT_READ || err == SSL_ERROR_WANT_WRITE) {
        // The event follows OpenSSL's wish, not the caller's direction: a read may have to send
        // first, and a write may have to receive.
        if (!WaitSocket(err == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, deadline))
            throw EIdReadTimeout(QStringLiteral("Read timed out."));
        return;
    }
    if (err == SSL_ERROR_SYSCALL && errno != 0) qv::RaiseSocketError(errno);
    // The stream ended without an errno. ECONNRESET makes IsConnectionLostError recognise it as a
    // dropped connection.
    if (err == SSL_ERROR_SYSCALL) qv::RaiseSocketError(ECONNRESET);
    throw EIdOSSLError(QStringLiteral("SSL %1 error.\r\n%2").arg(QLatin1String(what), SslErrorText()));
}

void TIdSSLIOHandlerSocketOpenSSL::StartSSL()
{
    CheckOpen();
    if (FSsl) return;
    // Nothing received in plain text may pass for protected data.
    FInputBuffer.clear();
    const auto context = Context();
    FSsl = SSL_new(context->ctx);
    BIO* bio = BIO_new(SocketBioMethod());
    BIO_set_data(bio, reinterpret_cast<void*>(intptr_t(FSocket)));
    // One BIO serves both directions; SSL_set_bio then takes over a single reference, and SSL_free
    // releases it.
    SSL_set_bio(FSsl, bio, bio);
    if (FReadAhead) {
        // Socket reads of several records instead of a header and a body
        // each: bulk data moves with a quarter of the system calls.
        SSL_set_read_ahead(FSsl, 1);
        SSL_set_default_read_buffer_len(FSsl, 64 * 1024);
    }

    const QByteArray name = WithoutBrackets(FVerifyHostName.isEmpty() ? FHost : FVerifyHostName);
    const bool ip = IsIPLiteral(name);
    // The server name extension carries host names only, so an address is not sent.
    if (!name.isEmpty() && !ip) SSL_set_tlsext_host_name(FSsl, name.constData());
    if (!name.isEmpty() && FOptions.VerifyPeer) {
        if (ip)
            X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(FSsl), name.constData());
        else
            SSL_set1_host(FSsl, name.constData());
    }
    // Offers the source's session for resumption. The server may decline, in which case a full
    // handshake follows; SessionReused tells which it was.
    if (FSessionSource) {
        if (SSL_SESSION* session = FSessionSource->CurrentSession()) {
            SSL_set_session(FSsl, session);
            // SSL_set_session took its own reference, so the one from CurrentSession is given
            // back.
            SSL_SESSION_free(session);
        }
    }

    // Without a read time-out the connect time-out limits the handshake; if neither is set, it may
    // wait without limit.
    const int64_t deadline = Deadline(FReadTimeout > 0 ? FReadTimeout : FConnectTimeout);
    QString reason;
    for (;;) {
        ERR_clear_error();
        errno = 0;
        const int r = SSL_connect(FSsl);
        if (r == 1) return;
        const int err = SSL_get_error(FSsl, r);
        if (err == SSL_ERROR_WANT_READ || err == SSL_ERROR_WANT_WRITE) {
            if (WaitSocket(err == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, deadline)) continue;
            reason = QStringLiteral("the handshake timed out");
        } else {
            // Looked at first, because a failed certificate check says more than the general error
            // that OpenSSL queues for it.
            const long verify = SSL_get_verify_result(FSsl);
            if (verify != X509_V_OK)
                reason = QStringLiteral("certificate verify failed: ") +
                         QString::fromLatin1(X509_verify_cert_error_string(verify));
            else if (err == SSL_ERROR_SYSCALL)
                reason = errno ? QString::fromLocal8Bit(strerror(errno)) : QStringLiteral("the connection was closed");
            else
                reason = SslErrorText();
        }
        break;
    }
    ERR_clear_error();
    // Only the TLS layer goes; the socket stays open until Close.
    FreeSsl();
    throw EIdOSSLConnectError(QStringLiteral("SSL negotiation failed.\r\n") + reason);
}

// With notify, one deadline covers both halves of the close_notify exchange; without it, TLS is
// dropped at once. On success and on failure alike FSsl ends up null, so later raw reads and
// writes use the plain socket.
void TIdSSLIOHandlerSocketOpenSSL::StopSSL(bool notify)
{
    if (!FSsl) return;
    if (notify && FSocket >= 0) {
        const int64_t deadline = Deadline(FReadTimeout);
        try {
            for (;;) {
                ERR_clear_error();
                errno = 0;
                const int r = SSL_shutdown(FSsl);
                if (r == 1) break;
                // 0: our close_notify went out; the next call waits for the peer's.
                if (r == 0) continue;
                WaitForSsl(r, deadline, "shutdown");
            }
        } catch (...) {
            FreeSsl();
            throw;
        }
    }
    FreeSsl();
}

// Returns 0 at the end of the data. The length is capped because SSL_read takes an int.
int64_t TIdSSLIOHandlerSocketOpenSSL::RawRead(char* buffer, int64_t count, int64_t deadline)
{
    if (!FSsl) return TIdIOHandlerSocket::RawRead(buffer, count, deadline);
    for (;;) {
        ERR_clear_error();
        // Cleared so that a leftover errno from an earlier call is not taken for this one's
        // failure; the test for errno 0 below depends on it.
        errno = 0;
        const int n = SSL_read(FSsl, buffer, int(std::min<int64_t>(count, INT_MAX)));
        if (n > 0) return n;
        const int err = SSL_get_error(FSsl, n);
        if (err == SSL_ERROR_ZERO_RETURN) return 0;
        // An end of stream without close_notify counts as the end of data too.
        if (err == SSL_ERROR_SYSCALL && errno == 0) return 0;
        WaitForSsl(n, deadline, "read");
    }
}

int64_t TIdSSLIOHandlerSocketOpenSSL::RawWrite(const char* data, int64_t size, int64_t deadline)
{
    if (!FSsl) return TIdIOHandlerSocket::RawWrite(data, size, deadline);
    for (;;) {
        ERR_clear_error();
        errno = 0;
        // Partial writes are on: a record at a time.
        const int n = SSL_write(FSsl, data, int(std::min<int64_t>(size, INT_MAX)));
        if (n > 0) return n;
        try {
            WaitForSsl(n, deadline, "write");
        } catch (const EIdReadTimeout&) {
            // Gives a stalled write the same exception as the plain RawWrite, so callers need not
            // know whether TLS is on.
            qv::RaiseSocketError(ETIMEDOUT);
        }
    }
}

// Read ahead, a record may wait undecrypted in OpenSSL's buffer.
bool TIdSSLIOHandlerSocketOpenSSL::RawPending() const { return FSsl && SSL_has_pending(FSsl) == 1; }

bool TIdSSLIOHandlerSocketOpenSSL::SessionReused() const { return FSsl && SSL_session_reused(FSsl) == 1; }

QString TIdSSLIOHandlerSocketOpenSSL::TLSVersion() const
{
    return FSsl ? QString::fromLatin1(SSL_get_version(FSsl)) : QString();
}

// The copy has settings but no socket yet; the caller opens it and starts TLS on it.
std::unique_ptr<TIdIOHandlerSocket> TIdSSLIOHandlerSocketOpenSSL::Clone() const
{
    auto c = std::make_unique<TIdSSLIOHandlerSocketOpenSSL>();
    CopySettingsTo(*c);
    c->FOptions = FOptions;
    // Sharing the context spares the copy from loading the certificates again. If none has been
    // built yet, the copy makes its own.
    c->FContext = FContext;
    // A plain pointer without ownership: this handler must stay alive until the copy has run
    // StartSSL.
    c->FSessionSource = this;
    // A data connection never goes back to plain text (as a control
    // connection may after CCC), so nothing plain can be read ahead.
    c->FReadAhead = true;
    // A data connection is often opened to a bare address, while the certificate names the control
    // connection's host, so that name is passed on for the check.
    c->FVerifyHostName = FVerifyHostName.isEmpty() ? FHost : FVerifyHostName;
    return c;
}
