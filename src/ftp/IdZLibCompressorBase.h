// The compressor of MODE Z: deflates an upload onto a data connection and
// inflates a download from it, both streamed chunk by chunk.
#pragma once

#include "IdIOHandler.h"
#include "Streams.h"

QV_DECLARE_EXCEPTION(EIdCompressionError, EIdException);

class TIdZLibCompressorBase {
public:
    virtual ~TIdZLibCompressorBase() = default;
    virtual bool IsReady() const = 0;
    // Deflates the source from its position to its end onto the connection.
    virtual void CompressFTPToIO(TStream& source, TIdIOHandlerSocket& io, int level, int windowBits, int memLevel,
                                 int strategy) = 0;
    // Inflates what the connection sends, until the peer closes it, into
    // the destination.
    virtual void DecompressFTPFromIO(TIdIOHandlerSocket& io, TStream& destination, int windowBits) = 0;
};

// The compressor on zlib.
class TIdCompressorZLib : public TIdZLibCompressorBase {
public:
    bool IsReady() const override { return true; }
    void CompressFTPToIO(TStream& source, TIdIOHandlerSocket& io, int level, int windowBits, int memLevel,
                         int strategy) override;
    void DecompressFTPFromIO(TIdIOHandlerSocket& io, TStream& destination, int windowBits) override;
};
