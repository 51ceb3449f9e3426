// zlib streams in front of another stream: a write-only compressing one and
// a read-only decompressing one (zlib format, as the stored forms use it).
#pragma once

#include "Exceptions.h"
#include "Streams.h"

#include <memory>

QV_DECLARE_EXCEPTION(EZLibError, Exception);
QV_DECLARE_EXCEPTION(EZCompressionError, EZLibError);
QV_DECLARE_EXCEPTION(EZDecompressionError, EZLibError);

enum TZCompressionLevel { zcNone = 0, zcFastest = 1, zcDefault = 6, zcMax = 9 };

// Compresses what is written into the target; the stream ends when this
// object goes (or at Finish, which reports a failure the destructor cannot).
class TZCompressionStream : public TStream {
public:
    TZCompressionStream(TStream& p_Target, TZCompressionLevel p_Level = zcDefault);
    ~TZCompressionStream() override;
    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    // Only the position (bytes written so far) can be asked.
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    void Finish();
    QString ClassName() const override { return QStringLiteral("TZCompressionStream"); }

private:
    struct Stan;
    std::unique_ptr<Stan> F;
};

// Decompresses what the source holds from its current position. A damaged
// stream raises EZDecompressionError; the end of the compressed data is the
// end of this stream.
class TZDecompressionStream : public TStream {
public:
    explicit TZDecompressionStream(TStream& p_Source);
    ~TZDecompressionStream() override;
    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    // Forward seeks read and drop; the position can be asked.
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    QString ClassName() const override { return QStringLiteral("TZDecompressionStream"); }

private:
    struct Stan;
    std::unique_ptr<Stan> F;
};
