/*
 * Carries one connection's settings to an I/O handler, either the caller's or a plain one made
 * when first needed, and lets that handler do the socket work. UseHandler makes the handler
 * changes here under FCutLock, which is what lets CutConnection run from another thread. Nothing
 * here clears FCut once it is set. The TLS client reuses the plain Connect and adds the handshake
 * for implicit TLS alone.
 */
#include "IdTCPClient.h"

TIdTCPClient::TIdTCPClient() = default;

TIdTCPClient::~TIdTCPClient()
{
    if (FIOHandler) FIOHandler->Close();
}

void TIdTCPClient::SetConnectTimeout(int ms)
{
    FConnectTimeout = ms;
    if (FIOHandler) FIOHandler->SetConnectTimeout(ms);
}

void TIdTCPClient::SetReadTimeout(int ms)
{
    FReadTimeout = ms;
    if (FIOHandler) FIOHandler->SetReadTimeout(ms);
}

void TIdTCPClient::SetIOHandler(TIdIOHandlerSocket* handler)
{
    if (handler == FIOHandler) return;
    if (FIOHandler) FIOHandler->Close();
    UseHandler(handler);
    if (handler != FOwnIOHandler.get()) FOwnIOHandler.reset();
}

TIdIOHandlerSocket& TIdTCPClient::EnsureIOHandler()
{
    if (!FIOHandler) {
        auto own = std::make_unique<TIdIOHandlerSocket>();
        // The raw pointer stays valid when ownership moves to FOwnIOHandler on the next line.
        UseHandler(own.get());
        FOwnIOHandler = std::move(own);
    }
    return *FIOHandler;
}

void TIdTCPClient::UseHandler(TIdIOHandlerSocket* handler)
{
    // A handler that goes is freed only after this: a cut never meets it.
    std::lock_guard g(FCutLock);
    FIOHandler = handler;
    // A cut that came before this handler was set is applied now, so replacing the handler does
    // not undo it.
    if (FCut && handler) handler->Cut();
}

void TIdTCPClient::CutConnection()
{
    std::lock_guard g(FCutLock);
    FCut = true;
    if (FIOHandler) FIOHandler->Cut();
}

TIdIOHandlerSocket& TIdTCPClient::Socket() const
{
    if (!FIOHandler || !FIOHandler->Opened()) throw EIdNotConnected(QStringLiteral("Not Connected"));
    return *FIOHandler;
}

void TIdTCPClient::Connect()
{
    TIdIOHandlerSocket& h = EnsureIOHandler();
    // SetConnectTimeout and SetReadTimeout forward to an existing handler only, so a handler made
    // or set later gets the values here.
    h.SetConnectTimeout(FConnectTimeout);
    h.SetReadTimeout(FReadTimeout);
    h.Open(FHost, FPort, FIPVersion);
}

void TIdTCPClient::Disconnect(bool notifyPeer)
{
    if (!FIOHandler) return;
    if (notifyPeer && FIOHandler->Connected()) {
        try {
            DisconnectNotifyPeer();
        } catch (const std::exception&) {
        }
    }
    FIOHandler->Close();
}

// ---------------------------------------------------------------- explicit TLS

TIdSSLIOHandlerSocketOpenSSL& TIdExplicitTLSClient::TLSHandler() const
{
    auto* tls = dynamic_cast<TIdSSLIOHandlerSocketOpenSSL*>(FIOHandler);
    if (!tls) throw EIdException(QStringLiteral("SSL IOHandler is required for this setting"));
    return *tls;
}

void TIdExplicitTLSClient::Connect()
{
    if (FUseTLS != utNoTLSSupport) {
        EnsureIOHandler();
        TLSHandler();  // refuses a plain handler before anything is sent
    }
    TIdTCPClient::Connect();
    if (FUseTLS == utUseImplicitTLS) {
        try {
            TLSHandshake();
        } catch (...) {
            // After a failed handshake the TCP connection is still open and would pass the test in
            // Socket, so it is closed before the error goes on.
            FIOHandler->Close();
            throw;
        }
    }
}
