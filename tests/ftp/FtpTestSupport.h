// Helpers shared by the FTP tests.
#pragma once

#include "IdIOHandler.h"
#include "Streams.h"

#include <QByteArray>
#include <cstring>
#include <memory>

// A TLS handler that trusts the test certificate authority.
std::unique_ptr<TIdSSLIOHandlerSocketOpenSSL> TrustingHandler();

// The data as a zlib stream at level 7, as MODE Z carries it.
QByteArray Deflate(const QByteArray& data);

// A long stream of bytes made up as they are read.
class TEndlessStream : public TStream {
public:
    int64_t Read(void* buffer, int64_t count) override
    {
        memset(buffer, 'y', size_t(count));
        FPosition += count;
        return count;
    }
    int64_t Write(const void*, int64_t) override { return 0; }
    int64_t Seek(int64_t offset, TSeekOrigin origin) override
    {
        if (origin == soBeginning) FPosition = offset;
        return FPosition;
    }
    int64_t GetSize() override { return INT64_MAX / 2; }

private:
    int64_t FPosition = 0;
};
