#include "FtpTestSupport.h"

#include "TestServers.h"

std::unique_ptr<TIdSSLIOHandlerSocketOpenSSL> TrustingHandler()
{
    auto h = std::make_unique<TIdSSLIOHandlerSocketOpenSSL>();
    if (const qv::test::TestCertificates* certs = qv::test::TestCertificatesOnce())
        h->SSLOptions().RootCertFile = certs->caCert;
    return h;
}
