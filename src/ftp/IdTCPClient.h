// The TCP client under the FTP client: host, port, time-outs and the I/O
// handler of one connection, and the explicit-TLS client that can start TLS
// on it. Transport proxies (SOCKS, HTTP) are not part of this layer.
#pragma once

#include "IdIOHandler.h"

#include <memory>
#include <mutex>

enum TIdUseTLS { utNoTLSSupport, utUseImplicitTLS, utUseRequireTLS, utUseExplicitTLS };

class TIdTCPClient {
public:
    TIdTCPClient();
    // Closes the connection without notifying the peer.
    virtual ~TIdTCPClient();
    TIdTCPClient(const TIdTCPClient&) = delete;
    TIdTCPClient& operator=(const TIdTCPClient&) = delete;

    const QString& GetHost() const { return FHost; }
    void SetHost(const QString& host) { FHost = host; }
    uint16_t GetPort() const { return FPort; }
    void SetPort(uint16_t port) { FPort = port; }
    // Milliseconds; 0 leaves the wait to the system (connect) or unbounded (read).
    int GetConnectTimeout() const { return FConnectTimeout; }
    void SetConnectTimeout(int ms);
    int GetReadTimeout() const { return FReadTimeout; }
    void SetReadTimeout(int ms);
    TIdIPVersion GetIPVersion() const { return FIPVersion; }
    virtual void SetIPVersion(TIdIPVersion value) { FIPVersion = value; }

    // The caller's handler, which the caller keeps alive while it is set;
    // without one the client makes a plain socket handler of its own.
    TIdIOHandlerSocket* GetIOHandler() const { return FIOHandler; }
    virtual void SetIOHandler(TIdIOHandlerSocket* handler);

    // Opens the TCP connection to Host and Port.
    virtual void Connect();
    // Closes the connection, telling the peer first when notifyPeer (errors
    // while notifying are ignored).
    virtual void Disconnect(bool notifyPeer = true);
    bool Connected() const { return FIOHandler && FIOHandler->Connected(); }

    // The encoding of the lines written and read.
    TIdTextEncoding GetStringEncoding() const { return FEncoding; }
    void SetStringEncoding(TIdTextEncoding encoding) { FEncoding = encoding; }

    // From any thread: the connection is cut for good
    // (TIdIOHandlerSocket::Cut), and so is that of any handler set later.
    void CutConnection();

protected:
    virtual void DisconnectNotifyPeer() {}
    // The handler, made when none is set; raises "Not Connected" when closed.
    TIdIOHandlerSocket& Socket() const;
    TIdIOHandlerSocket& EnsureIOHandler();

    QString FHost;
    uint16_t FPort = 0;
    int FConnectTimeout = 0;
    int FReadTimeout = 0;
    TIdIPVersion FIPVersion = Id_IPv4;
    TIdTextEncoding FEncoding = TIdTextEncoding::EightBit;
    TIdIOHandlerSocket* FIOHandler = nullptr;
    std::unique_ptr<TIdIOHandlerSocket> FOwnIOHandler;

private:
    // Sets the handler as CutConnection sees it.
    void UseHandler(TIdIOHandlerSocket* handler);
    std::mutex FCutLock;  // FIOHandler's changes and FCut, against CutConnection
    bool FCut = false;
};

class TIdExplicitTLSClient : public TIdTCPClient {
public:
    TIdUseTLS GetUseTLS() const { return FUseTLS; }
    virtual void SetUseTLS(TIdUseTLS value) { FUseTLS = value; }

    // TCP, then with implicit TLS the handshake at once.
    void Connect() override;

protected:
    // The TLS handler, or EIdException "SSL IOHandler is required for this
    // setting" when TLS is wanted of a plain handler.
    TIdSSLIOHandlerSocketOpenSSL& TLSHandler() const;
    // The client handshake on the open connection.
    void TLSHandshake() { TLSHandler().StartSSL(); }

    TIdUseTLS FUseTLS = utNoTLSSupport;
};
