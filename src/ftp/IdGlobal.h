// Shared pieces of the TCP/TLS connection layer under the FTP client: the
// exception family of connections, IP versions, the text encodings of a
// control connection and the FIPS-mode question.
#pragma once

#include "Exceptions.h"

#include <QByteArray>
#include <QString>

enum TIdIPVersion { Id_IPv4, Id_IPv6 };

// How a connection turns text into bytes and back: the 8-bit encoding (one
// byte is one character code 0 to 255) or UTF-8.
enum class TIdTextEncoding { EightBit, Utf8 };

QV_DECLARE_EXCEPTION(EIdException, Exception);
QV_DECLARE_EXCEPTION(EIdNotConnected, EIdException);          // "Not Connected"
QV_DECLARE_EXCEPTION(EIdConnClosedGracefully, EIdException);  // the peer closed the connection
QV_DECLARE_EXCEPTION(EIdReadTimeout, EIdException);           // "Read timed out."
QV_DECLARE_EXCEPTION(EIdTransferTooSlow, EIdReadTimeout);     // below the floor of the pace
QV_DECLARE_EXCEPTION(EIdConnectTimeout, EIdException);        // "Connect timed out."
QV_DECLARE_EXCEPTION(EIdReadLnMaxLineLengthExceeded, EIdException);
QV_DECLARE_EXCEPTION(EIdOSSLError, EIdException);         // TLS set-up and TLS I/O
QV_DECLARE_EXCEPTION(EIdOSSLConnectError, EIdOSSLError);  // handshake, certificate check included
QV_DECLARE_EXCEPTION(EIdFIPSAlgorithmNotAllowed, EIdException);

// An error of the socket layer, with its errno value.
class EIdSocketError : public EIdException {
public:
    EIdSocketError(int lastError, const QString& message) : EIdException(message), FLastError(lastError) {}
    const char* ClassName() const override { return "EIdSocketError"; }
    int LastError() const { return FLastError; }

private:
    int FLastError;
};

namespace qv {

// Raises EIdSocketError "Socket Error # N" with the system's text for errno.
[[noreturn]] void RaiseSocketError(int lastError);

// The errors that mean the peer dropped the connection (reset, aborted, pipe
// closed): with a graceful close, what the FTP client treats as "the server
// hung up".
bool IsConnectionLostError(int lastError);

// Text to bytes and back in the connection's encoding. The 8-bit encoding
// writes "?" for characters above 255.
QByteArray EncodeText(const QString& text, TIdTextEncoding encoding);
QString DecodeText(const QByteArray& bytes, TIdTextEncoding encoding);
// Text in 7-bit ASCII, "?" for anything above, as the one-time password and
// WS_FTP login hashes take it (the platform's default text encoding).
QByteArray AsciiBytes(const QString& text);

// The process runs OpenSSL in FIPS mode: MD4, MD5 and the WS_FTP login line
// are then refused.
bool IsFipsMode();
// Raises "Algorithm %s not permitted in FIPS mode" when in FIPS mode.
void CheckFipsAllows(const QString& algorithm);

}  // namespace qv
