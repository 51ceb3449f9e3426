/*
 * Builds the TLS handler and the zlib data that the FTP tests use.
 */
#include "FtpTestSupport.h"

#include "TestServers.h"

#include <gtest/gtest.h>
#include <zlib.h>

std::unique_ptr<TIdSSLIOHandlerSocketOpenSSL> TrustingHandler()
{
    auto h = std::make_unique<TIdSSLIOHandlerSocketOpenSSL>();
    // Without certificates the handler is returned with no root file set.
    if (const qv::test::TestCertificates* certs = qv::test::TestCertificatesOnce())
        h->SSLOptions().RootCertFile = certs->caCert;
    return h;
}

QByteArray Deflate(const QByteArray& data)
{
    uLongf length = compressBound(uLong(data.size()));
    QByteArray out(int(length), Qt::Uninitialized);
    EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(data.constData()),
                        uLong(data.size()), 7),
              Z_OK);
    // The buffer was sized for the worst case; compress2 has replaced length with the size really
    // used.
    out.truncate(int(length));
    return out;
}
