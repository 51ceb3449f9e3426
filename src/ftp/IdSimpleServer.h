// A one-shot TCP listener: binds a port (or one of a range), waits for a
// single connection and hands the accepted socket to its I/O handler. The
// FTP client uses it for active-mode data connections, which the server
// opens towards the client.
#pragma once

#include "IdIOHandler.h"

#include <atomic>
#include <functional>
#include <memory>

QV_DECLARE_EXCEPTION(EIdAcceptTimeout, EIdException);  // "Accept timed out."

class TIdSimpleServer;
using TIdSimpleServerEvent = std::function<void(TIdSimpleServer& sender)>;

class TIdSimpleServer {
public:
    TIdSimpleServer();
    // Closes the listening socket, and the accepted connection when the
    // handler is the listener's own.
    ~TIdSimpleServer();
    TIdSimpleServer(const TIdSimpleServer&) = delete;
    TIdSimpleServer& operator=(const TIdSimpleServer&) = delete;

    // The local address to bind; empty: every address of the IP version.
    const QString& GetBoundIP() const { return FBoundIP; }
    void SetBoundIP(const QString& value) { FBoundIP = value; }
    // A fixed port; 0 takes one from BoundPortMin to BoundPortMax when both
    // are set, else any free port.
    uint16_t GetBoundPort() const { return FBoundPort; }
    void SetBoundPort(uint16_t value) { FBoundPort = value; }
    uint16_t GetBoundPortMin() const { return FBoundPortMin; }
    void SetBoundPortMin(uint16_t value) { FBoundPortMin = value; }
    uint16_t GetBoundPortMax() const { return FBoundPortMax; }
    void SetBoundPortMax(uint16_t value) { FBoundPortMax = value; }
    TIdIPVersion GetIPVersion() const { return FIPVersion; }
    void SetIPVersion(TIdIPVersion value) { FIPVersion = value; }
    // Only a connection from this address is taken; others are closed at
    // once and the wait goes on. Empty: any peer.
    const QString& GetAcceptFrom() const { return FAcceptFrom; }
    void SetAcceptFrom(const QString& ip) { FAcceptFrom = ip; }
    // The length of one wait slice in ms (1000); an abort ends the wait
    // after the current slice.
    int GetAcceptWait() const { return FAcceptWait; }
    void SetAcceptWait(int ms) { FAcceptWait = ms; }

    void SetOnBeforeBind(TIdSimpleServerEvent handler) { FOnBeforeBind = std::move(handler); }
    void SetOnAfterBind(TIdSimpleServerEvent handler) { FOnAfterBind = std::move(handler); }

    // The handler the accepted connection goes into; the caller keeps it
    // alive while it is set. Without one the listener makes a plain one.
    TIdIOHandlerSocket* GetIOHandler() const { return FIOHandler; }
    void SetIOHandler(TIdIOHandlerSocket* handler);

    // Binds and listens with a backlog of 1 (ends a previous listen first).
    // A failure leaves no listening socket and passes the error on.
    void BeginListen();
    // Closes the listening socket; clears the listening and abort flags.
    void EndListen();
    // Waits for the connection: without limit for -1 (until one arrives or
    // Abort), otherwise up to timeoutMs. The accepted socket becomes the
    // handler's connection and the listening socket is closed. No
    // connection: EIdAcceptTimeout "Accept timed out.".
    void Listen(int timeoutMs = -1);
    // Ends a wait after its current slice; safe from another thread.
    void Abort() { FAbortRequested = true; }

    bool GetListening() const { return FListenSocket >= 0; }
    // The address and port actually bound, known once listening.
    const QString& GetListenIP() const { return FListenIP; }
    uint16_t GetListenPort() const { return FListenPort; }

private:
    int BindSocket(uint16_t port) const;
    TIdIOHandlerSocket& EnsureIOHandler();

    QString FBoundIP;
    uint16_t FBoundPort = 0;
    uint16_t FBoundPortMin = 0;
    uint16_t FBoundPortMax = 0;
    TIdIPVersion FIPVersion = Id_IPv4;
    QString FAcceptFrom;
    int FAcceptWait = 1000;
    TIdSimpleServerEvent FOnBeforeBind;
    TIdSimpleServerEvent FOnAfterBind;
    TIdIOHandlerSocket* FIOHandler = nullptr;
    std::unique_ptr<TIdIOHandlerSocket> FOwnIOHandler;

    int FListenSocket = -1;
    QString FListenIP;
    uint16_t FListenPort = 0;
    std::atomic<bool> FAbortRequested{false};
};
