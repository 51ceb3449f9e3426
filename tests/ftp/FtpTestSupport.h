// Helpers shared by the FTP tests.
#pragma once

#include "IdIOHandler.h"

#include <memory>

// A TLS handler that trusts the test certificate authority.
std::unique_ptr<TIdSSLIOHandlerSocketOpenSSL> TrustingHandler();
