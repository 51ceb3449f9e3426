/*
 * Compresses on the way to a target stream and decompresses on the way from a source, passing data
 * through a 64 KiB buffer held in each stream's state. Written bytes go through deflate at once,
 * but zlib may hold output back until Finish, which the destructor also calls, so the target must
 * outlive the stream. Reading refills the buffer from the source when inflate runs out of input.
 * Both positions count uncompressed bytes.
 */
#include "ZLibStreams.h"

#include <zlib.h>

#include <vector>

namespace {
constexpr int RozmiarBufora = 65536;
}

struct TZCompressionStream::Stan {
    TStream* Cel;
    // zlib's internal state points back at this struct, so it must keep one address; the
    // heap-allocated Stan ensures that.
    z_stream Z{};
    std::vector<Bytef> Bufor = std::vector<Bytef>(RozmiarBufora);
    int64_t Zapisane = 0;
    bool Zakonczony = false;

    // Runs deflate with the flush mode and writes the output to the target.
    void Pompuj(int p_Tryb)
    {
        for (;;) {
            Z.next_out = Bufor.data();
            Z.avail_out = RozmiarBufora;
            const int r = deflate(&Z, p_Tryb);
            if (r == Z_STREAM_ERROR) throw EZCompressionError(QStringLiteral("zlib: błąd kompresji"));
            const int64_t ile = RozmiarBufora - Z.avail_out;
            if (ile) Cel->WriteBuffer(Bufor.data(), ile);
            // Without Z_FINISH, spare output room means that all input was consumed. If the output
            // fills exactly 65536 bytes, another round runs; it may produce nothing and get
            // Z_BUF_ERROR, which is harmless here.
            if (p_Tryb == Z_FINISH ? r == Z_STREAM_END : Z.avail_out != 0) return;
        }
    }
};

TZCompressionStream::TZCompressionStream(TStream& p_Target, TZCompressionLevel p_Level) : F(std::make_unique<Stan>())
{
    F->Cel = &p_Target;
    if (deflateInit(&F->Z, static_cast<int>(p_Level)) != Z_OK)
        throw EZCompressionError(QStringLiteral("zlib: błąd kompresji"));
}

TZCompressionStream::~TZCompressionStream()
{
    try {
        Finish();
    } catch (...) {
        // A destructor cannot report; callers that must know call Finish.
    }
    deflateEnd(&F->Z);
}

void TZCompressionStream::Finish()
{
    if (F->Zakonczony) return;
    // Set before the final deflate, so that after a failure the destructor does not try again; a
    // second Finish then returns silently.
    F->Zakonczony = true;
    F->Z.next_in = nullptr;
    F->Z.avail_in = 0;
    F->Pompuj(Z_FINISH);
}

int64_t TZCompressionStream::Read(void*, int64_t)
{
    throw EZCompressionError(QStringLiteral("Invalid stream operation"));
}

int64_t TZCompressionStream::Write(const void* buffer, int64_t count)
{
    if (F->Zakonczony) throw EZCompressionError(QStringLiteral("Invalid stream operation"));
    auto* p = static_cast<const Bytef*>(buffer);
    int64_t reszta = count;
    while (reszta > 0) {
        // avail_in is a 32-bit count, so large writes go in pieces: 2.5 GiB becomes 1, 1 and 0.5
        // GiB.
        const uInt kawalek = static_cast<uInt>(std::min<int64_t>(reszta, 1 << 30));
        F->Z.next_in = const_cast<Bytef*>(p);
        F->Z.avail_in = kawalek;
        F->Pompuj(Z_NO_FLUSH);
        p += kawalek;
        reszta -= kawalek;
    }
    // Reached only when every piece went through; after an exception the position stays at its old
    // value.
    F->Zapisane += count;
    return count;
}

int64_t TZCompressionStream::Seek(int64_t offset, TSeekOrigin origin)
{
    if (offset == 0 && origin == soCurrent) return F->Zapisane;
    throw EZCompressionError(QStringLiteral("Invalid stream operation"));
}

struct TZDecompressionStream::Stan {
    TStream* Zrodlo;
    z_stream Z{};
    std::vector<Bytef> Bufor = std::vector<Bytef>(RozmiarBufora);
    int64_t Odczytane = 0;
    bool Koniec = false;
};

TZDecompressionStream::TZDecompressionStream(TStream& p_Source) : F(std::make_unique<Stan>())
{
    F->Zrodlo = &p_Source;
    if (inflateInit(&F->Z) != Z_OK) throw EZDecompressionError(QStringLiteral("zlib: błąd dekompresji"));
}

TZDecompressionStream::~TZDecompressionStream() { inflateEnd(&F->Z); }

// Fills the buffer unless the compressed data end first, so a short count means the end, except
// that one call gives at most 1 GiB. Later calls return 0.
int64_t TZDecompressionStream::Read(void* buffer, int64_t count)
{
    if (count <= 0 || F->Koniec) return 0;
    F->Z.next_out = static_cast<Bytef*>(buffer);
    F->Z.avail_out = static_cast<uInt>(std::min<int64_t>(count, 1 << 30));
    const uInt chciano = F->Z.avail_out;
    while (F->Z.avail_out > 0) {
        if (F->Z.avail_in == 0) {
            const int64_t n = F->Zrodlo->Read(F->Bufor.data(), RozmiarBufora);
            F->Z.next_in = F->Bufor.data();
            F->Z.avail_in = static_cast<uInt>(n);
            // The source ran dry before zlib's end mark, so the data are truncated; this is an
            // error, not a normal end.
            if (n == 0) throw EZDecompressionError(QStringLiteral("zlib: niekompletne dane skompresowane"));
        }
        const int r = inflate(&F->Z, Z_NO_FLUSH);
        if (r == Z_STREAM_END) {
            F->Koniec = true;
            // Give back what the source read past the end of the compressed data.
            if (F->Z.avail_in > 0) F->Zrodlo->Seek(-static_cast<int64_t>(F->Z.avail_in), soCurrent);
            F->Z.avail_in = 0;
            break;
        }
        if (r != Z_OK && r != Z_BUF_ERROR)
            throw EZDecompressionError(QStringLiteral("zlib: uszkodzone dane skompresowane (%1)").arg(r));
    }
    const int64_t ile = chciano - F->Z.avail_out;
    F->Odczytane += ile;
    return ile;
}

int64_t TZDecompressionStream::Write(const void*, int64_t)
{
    throw EZDecompressionError(QStringLiteral("Invalid stream operation"));
}

int64_t TZDecompressionStream::Seek(int64_t offset, TSeekOrigin origin)
{
    int64_t cel = origin == soBeginning ? offset : origin == soCurrent ? F->Odczytane + offset : -1;
    // A target behind the position is refused, since inflate cannot go back; other origins give -1
    // and fail here too. At position 100, seeking to 150 drops 50 bytes, and offset 0 from
    // soCurrent just returns 100. Past the end, the seek stops at the last byte.
    if (cel < F->Odczytane) throw EZDecompressionError(QStringLiteral("Invalid stream operation"));
    char smietnik[4096];
    while (F->Odczytane < cel) {
        if (Read(smietnik, std::min<int64_t>(sizeof smietnik, cel - F->Odczytane)) == 0) break;
    }
    return F->Odczytane;
}
