/*
 * Turns errno values into exceptions, text into wire bytes and back, and asks OpenSSL whether FIPS
 * mode is on. The functions share no state of their own, so they can be called in any order.
 */
#include "IdGlobal.h"

#include <openssl/evp.h>

#include <cerrno>
#include <cstring>

namespace qv {

void RaiseSocketError(int lastError)
{
    throw EIdSocketError(
        lastError,
        QStringLiteral("Socket Error # %1\r\n%2").arg(lastError).arg(QString::fromLocal8Bit(std::strerror(lastError))));
}

bool IsConnectionLostError(int lastError)
{
    return lastError == ECONNRESET || lastError == ECONNABORTED || lastError == EPIPE || lastError == ENOTCONN;
}

QByteArray EncodeText(const QString& text, TIdTextEncoding encoding)
{
    if (encoding == TIdTextEncoding::Utf8) return text.toUtf8();
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text) out.append(c.unicode() < 256 ? char(c.unicode()) : '?');
    return out;
}

QString DecodeText(const QByteArray& bytes, TIdTextEncoding encoding)
{
    if (encoding == TIdTextEncoding::Utf8) return QString::fromUtf8(bytes);
    return QString::fromLatin1(bytes);
}

QByteArray AsciiBytes(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text) out.append(c.unicode() < 128 ? char(c.unicode()) : '?');
    return out;
}

bool IsFipsMode() { return EVP_default_properties_is_fips_enabled(nullptr) != 0; }

void CheckFipsAllows(const QString& algorithm)
{
    if (IsFipsMode())
        throw EIdFIPSAlgorithmNotAllowed(QStringLiteral("Algorithm %1 not permitted in FIPS mode").arg(algorithm));
}

}  // namespace qv
