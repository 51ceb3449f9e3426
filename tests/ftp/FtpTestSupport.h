// Helpers shared by the FTP tests.
#pragma once

#include "IdIOHandler.h"

#include <QByteArray>
#include <memory>

// A TLS handler that trusts the test certificate authority.
std::unique_ptr<TIdSSLIOHandlerSocketOpenSSL> TrustingHandler();

// The data as a zlib stream at level 7, as MODE Z carries it.
QByteArray Deflate(const QByteArray& data);
