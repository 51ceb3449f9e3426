// The I/O handlers of a TCP connection: a plain socket handler with
// time-outs, a buffered line reader and line writer, and the OpenSSL handler
// that switches an open connection from plain text to TLS and back (CCC).
//
// One handler serves one connection and one thread at a time. The socket is
// non-blocking inside; every wait is a poll() bounded by the time-outs
// (0 or less: no limit).
#pragma once

#include "IdGlobal.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <mutex>

struct sockaddr_storage;

namespace qv {
namespace sys {
class Cancellation;
}

// The IP address of a socket address as text (empty for other families),
// and its port.
QString AddressText(const sockaddr_storage& address, uint16_t& port);
// Milliseconds of the monotonic clock, for time-outs. Not the injectable
// clock: a test clock that stands still would make them never run out.
int64_t SteadyMs();

}  // namespace qv

class TIdIOHandlerSocket {
public:
    TIdIOHandlerSocket();
    virtual ~TIdIOHandlerSocket();
    TIdIOHandlerSocket(const TIdIOHandlerSocket&) = delete;
    TIdIOHandlerSocket& operator=(const TIdIOHandlerSocket&) = delete;

    // Resolves the host for the IP version and connects to the first address
    // that answers within the connect time-out (EIdConnectTimeout, EIdSocketError).
    virtual void Open(const QString& host, uint16_t port, TIdIPVersion ipVersion);
    // Takes over a connected socket (an accepted data connection); host is
    // the name the peer stands for.
    virtual void OpenSocket(int socket, const QString& host);
    // Closes the socket; buffered input is dropped. Never raises.
    virtual void Close();
    bool Opened() const { return FSocket >= 0; }
    // Open and the peer has not been seen closing (buffered input counts).
    bool Connected() const { return FSocket >= 0 && (!FPeerClosed || !FInputBuffer.isEmpty()); }

    // Milliseconds; 0 or less waits without limit. The read time-out also
    // bounds the TLS handshake, and a write during which nothing can be sent.
    int GetReadTimeout() const { return FReadTimeout; }
    void SetReadTimeout(int ms) { FReadTimeout = ms; }
    int GetConnectTimeout() const { return FConnectTimeout; }
    void SetConnectTimeout(int ms) { FConnectTimeout = ms; }
    // A floor on the pace, in bytes a second (0 or less: none): each time a
    // read time-out has passed since the window began, fewer bytes moved in
    // it than the floor gives raise EIdTransferTooSlow, so that a peer that
    // drips a byte now and then cannot hold the connection for ever.
    // Reads and writes count, and so do Paced() calls of a caller that moves
    // the socket's data itself.
    void SetMinimumRate(int64_t bytesPerSecond);
    int64_t GetMinimumRate() const { return FMinimumRate; }
    void Paced(int64_t bytes);
    // Longest line ReadLn accepts, terminator excluded.
    int GetMaxLineLength() const { return FMaxLineLength; }
    void SetMaxLineLength(int bytes) { FMaxLineLength = bytes; }

    // Writes all bytes (EIdSocketError, EIdNotConnected).
    void Write(const QByteArray& bytes);
    void Write(const char* data, int64_t size);
    // The text in the encoding, then CR LF, in one write.
    void WriteLn(const QString& line, TIdTextEncoding encoding);
    // One line up to LF, CR LF removed. EIdReadTimeout "Read timed out.",
    // EIdConnClosedGracefully, EIdReadLnMaxLineLengthExceeded.
    QByteArray ReadLnBytes();
    QString ReadLn(TIdTextEncoding encoding) { return qv::DecodeText(ReadLnBytes(), encoding); }
    // Up to count bytes, waiting within the read time-out for the first;
    // 0 when the peer has closed.
    int64_t ReadSome(void* buffer, int64_t count);
    // Input is buffered or arrives within ms milliseconds (or the peer closed).
    bool Readable(int ms);
    // Drops buffered input.
    void DiscardInput() { FInputBuffer.clear(); }
    // The peer has closed the connection (looked at without waiting; input
    // that arrives meanwhile is kept).
    bool CheckForDisconnect();
    bool InputBufferIsEmpty() const { return FInputBuffer.isEmpty(); }

    // TCP keep-alive on the socket (idle time and interval in ms).
    void SetKeepAlive(bool on, int idleMs, int intervalMs);

    // The connection's ends, known once open.
    const QString& Host() const { return FHost; }
    QString PeerIP() const { return FPeerIP; }
    uint16_t PeerPort() const { return FPeerPort; }
    QString LocalIP() const { return FLocalIP; }
    uint16_t LocalPort() const { return FLocalPort; }
    TIdIPVersion IPVersion() const { return FIPVersion; }
    int Socket() const { return FSocket; }

    // A new, unconnected handler with the same settings, for a data
    // connection beside this one.
    virtual std::unique_ptr<TIdIOHandlerSocket> Clone() const;

    // From any thread: the connection is cut for good. Its socket is shut
    // down, so that every wait on it ends at once with an error (no reply
    // is waited for), and so is every connection the handler opens later,
    // a connect in progress included. The owner thread still closes it.
    void Cut();

protected:
    // The byte transport under the buffer; the TLS handler replaces it.
    // RawRead answers >0 bytes, 0 at the peer's close, or raises; RawWrite
    // answers the bytes written (>0) or raises. Both wait until the deadline
    // (ms of the steady clock, -1 without limit).
    virtual int64_t RawRead(char* buffer, int64_t count, int64_t deadline);
    virtual int64_t RawWrite(const char* data, int64_t size, int64_t deadline);
    // Bytes already received by the transport but not yet handed over.
    virtual bool RawPending() const { return false; }
    // Waits until the socket is ready for the events; false at the deadline.
    bool WaitSocket(short events, int64_t deadline) const;
    int64_t Deadline(int timeoutMs) const;
    void CopySettingsTo(TIdIOHandlerSocket& other) const;
    void CheckOpen() const;
    void ReadAddresses();
    // Reads more into the input buffer; false at the peer's close.
    bool FillBuffer(int64_t deadline);

    // Sets or clears the socket, as Cut sees it.
    void SetSocket(int socket);

    int FSocket = -1;
    bool FPeerClosed = false;
    bool FLineSent = false;  // a line went since the last read: its answer is yet to come
    QByteArray FInputBuffer;
    QString FHost;
    QString FPeerIP;
    QString FLocalIP;
    uint16_t FPeerPort = 0;
    uint16_t FLocalPort = 0;
    TIdIPVersion FIPVersion = Id_IPv4;
    int FReadTimeout = 0;
    int FConnectTimeout = 0;
    int FMaxLineLength = 64 * 1024;
    int64_t FMinimumRate = 0;
    int64_t FPaceStart = -1;  // steady ms; the window begins with the first read or write
    int64_t FPaceBytes = 0;

private:
    // FSocket's changes, FCut and the connect in progress, against Cut.
    mutable std::mutex FCutLock;
    bool FCut = false;
    std::shared_ptr<qv::sys::Cancellation> FConnecting;
};

// What the TLS handler checks of the server. The protocol is TLS 1.2 only.
struct TIdSSLOptions {
    // Check the certificate chain and the server's name.
    bool VerifyPeer = true;
    // An extra bundle of trusted authorities (PEM), beside the system's store.
    QString RootCertFile;
};

struct TIdSSLContext;
struct ssl_st;
struct ssl_session_st;

class TIdSSLIOHandlerSocketOpenSSL : public TIdIOHandlerSocket {
public:
    TIdSSLIOHandlerSocketOpenSSL();
    ~TIdSSLIOHandlerSocketOpenSSL() override;

    void Close() override;

    TIdSSLOptions& SSLOptions() { return FOptions; }
    const TIdSSLOptions& SSLOptions() const { return FOptions; }
    // The name the certificate must carry; empty: the host given to Open.
    const QString& GetVerifyHostName() const { return FVerifyHostName; }
    void SetVerifyHostName(const QString& name) { FVerifyHostName = name; }

    // True while the connection is plain text. Setting false on an open
    // connection makes the client handshake; setting true ends TLS with the
    // close_notify exchange (CCC) and keeps the connection open.
    bool GetPassThrough() const { return FSsl == nullptr; }
    void SetPassThrough(bool value);
    // The client handshake within the read time-out. A failure leaves the
    // connection plain and raises EIdOSSLConnectError "SSL negotiation
    // failed." with the reason on the next line.
    void StartSSL();
    // Back to plain text: with notify the close_notify exchange (CCC),
    // without it TLS is dropped silently (the server reset the session).
    void StopSSL(bool notify);

    // A data connection resumes the TLS session of this handler's connection
    // (servers may insist on it); the source must outlive the handshake.
    void SetSessionSource(const TIdSSLIOHandlerSocketOpenSSL* source) { FSessionSource = source; }
    bool SessionReused() const;
    // "TLSv1.2" while TLS is on, else empty.
    QString TLSVersion() const;

    // Same options and trusted authorities, plain mode, the session of this
    // connection offered for resumption, and this connection's host as the
    // name to verify.
    std::unique_ptr<TIdIOHandlerSocket> Clone() const override;

protected:
    int64_t RawRead(char* buffer, int64_t count, int64_t deadline) override;
    int64_t RawWrite(const char* data, int64_t size, int64_t deadline) override;
    bool RawPending() const override;

private:
    std::shared_ptr<TIdSSLContext> Context();
    void FreeSsl();
    // The session of this connection (a new reference), also after TLS ended.
    ssl_session_st* CurrentSession() const;
    // Waits for what the last TLS call asked for; raises on other errors.
    void WaitForSsl(int result, int64_t deadline, const char* what);

    TIdSSLOptions FOptions;
    QString FVerifyHostName;
    std::shared_ptr<TIdSSLContext> FContext;
    ssl_st* FSsl = nullptr;
    const TIdSSLIOHandlerSocketOpenSSL* FSessionSource = nullptr;
    bool FReadAhead = false;
    ssl_session_st* FLastSession = nullptr;  // kept when TLS ends (CCC)
};
