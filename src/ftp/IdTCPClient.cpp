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
    FIOHandler = handler;
    if (handler != FOwnIOHandler.get()) FOwnIOHandler.reset();
}

TIdIOHandlerSocket& TIdTCPClient::EnsureIOHandler()
{
    if (!FIOHandler) {
        FOwnIOHandler = std::make_unique<TIdIOHandlerSocket>();
        FIOHandler = FOwnIOHandler.get();
    }
    return *FIOHandler;
}

TIdIOHandlerSocket& TIdTCPClient::Socket() const
{
    if (!FIOHandler || !FIOHandler->Opened()) throw EIdNotConnected(QStringLiteral("Not Connected"));
    return *FIOHandler;
}

void TIdTCPClient::Connect()
{
    TIdIOHandlerSocket& h = EnsureIOHandler();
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
            FIOHandler->Close();
            throw;
        }
    }
}
