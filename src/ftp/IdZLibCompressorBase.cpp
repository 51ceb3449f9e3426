/*
 * Streams data through zlib between a TStream and a data connection, with one input and one output
 * buffer of ChunkSize bytes, so memory use does not grow with the file. Both directions feed one
 * input chunk and then drain zlib until it leaves room in the output buffer. zlib failures become
 * EIdCompressionError.
 */
#include "IdZLibCompressorBase.h"

#include <zlib.h>

#include <memory>

namespace {

constexpr int ChunkSize = 128 * 1024;

[[noreturn]] void RaiseZLib(const z_stream& z, int code)
{
    throw EIdCompressionError(
        QStringLiteral("zlib error %1: %2").arg(code).arg(QString::fromLatin1(z.msg ? z.msg : "")));
}

}  // namespace

void TIdCompressorZLib::CompressFTPToIO(TStream& source, TIdIOHandlerSocket& io, int level, int windowBits,
                                        int memLevel, int strategy)
{
    z_stream z{};
    int r = deflateInit2(&z, level, Z_DEFLATED, windowBits, memLevel, strategy);
    if (r != Z_OK) RaiseZLib(z, r);
    // Set up only after a successful init, the guard frees zlib's state on every way out,
    // including an exception from the source or the connection.
    std::unique_ptr<z_stream, int (*)(z_stream*)> guard(&z, deflateEnd);
    const auto in = std::make_unique<char[]>(ChunkSize);
    const auto out = std::make_unique<char[]>(ChunkSize);
    int flush = Z_NO_FLUSH;
    do {
        const int64_t n = source.Read(in.get(), ChunkSize);
        // A read of 0 bytes is the end of the source and makes one last pass with Z_FINISH. An
        // empty source therefore still sends a valid, empty compressed stream.
        flush = n == 0 ? Z_FINISH : Z_NO_FLUSH;
        z.next_in = reinterpret_cast<Bytef*>(in.get());
        z.avail_in = uInt(n);
        do {
            z.next_out = reinterpret_cast<Bytef*>(out.get());
            z.avail_out = ChunkSize;
            r = deflate(&z, flush);
            if (r == Z_STREAM_ERROR) RaiseZLib(z, r);
            io.Write(out.get(), ChunkSize - z.avail_out);
        } while (z.avail_out == 0);
    } while (flush != Z_FINISH);
}

void TIdCompressorZLib::DecompressFTPFromIO(TIdIOHandlerSocket& io, TStream& destination, int windowBits)
{
    z_stream z{};
    int r = inflateInit2(&z, windowBits);
    if (r != Z_OK) RaiseZLib(z, r);
    std::unique_ptr<z_stream, int (*)(z_stream*)> guard(&z, inflateEnd);
    const auto in = std::make_unique<char[]>(ChunkSize);
    const auto out = std::make_unique<char[]>(ChunkSize);
    bool ended = false;
    bool any = false;
    for (;;) {
        const int64_t n = io.ReadSome(in.get(), ChunkSize);
        if (n == 0) break;
        any = true;
        // What follows the end of the compressed stream is not data.
        if (ended) continue;
        z.next_in = reinterpret_cast<Bytef*>(in.get());
        z.avail_in = uInt(n);
        do {
            z.next_out = reinterpret_cast<Bytef*>(out.get());
            z.avail_out = ChunkSize;
            r = inflate(&z, Z_NO_FLUSH);
            // Z_BUF_ERROR only means no progress was possible, as when the last pass filled the
            // output exactly and used up the input. The loop then writes 0 bytes and reads on.
            if (r != Z_OK && r != Z_STREAM_END && r != Z_BUF_ERROR) RaiseZLib(z, r);
            destination.WriteBuffer(out.get(), ChunkSize - z.avail_out);
            if (r == Z_STREAM_END) {
                ended = true;
                break;
            }
        } while (z.avail_out == 0);
    }
    // A stream cut short would pass for a complete file.
    if (any && !ended) throw EIdCompressionError(QStringLiteral("The compressed data ended early."));
}
