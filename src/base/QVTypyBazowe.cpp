/*
 * Moves bytes between memory, strings and the stream interface without an extra copy of the
 * source. The streams built on a caller's string or array keep only an address and a size, so that
 * source must outlive them. A text is turned into bytes only while Read runs, from a position that
 * Seek sets without checking it. Writing to or resizing a read-only stream ends in Refused, which
 * throws EStreamError.
 */
#include "QVTypyBazowe.h"
#include "QVFunUTF8.h"

#include "Exceptions.h"

namespace {
[[noreturn]] void Refused(const char* operation, const TObject& stream)
{
    throw EStreamError(QStringLiteral("niedozwolone użycie %1 w %2").arg(QLatin1String(operation), stream.ClassName()));
}
}  // namespace

void TQVMemoryStream::WriteInt(int32_t value)
{
    // The unsigned copy keeps the shifts well defined for negative values: -2 goes out as FE FF FF
    // FF.
    const uint32_t u = static_cast<uint32_t>(value);
    const unsigned char b[4] = {static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8),
                                static_cast<unsigned char>(u >> 16), static_cast<unsigned char>(u >> 24)};
    WriteBuffer(b, 4);
}

void TQVMemoryStream::WriteWord(uint16_t value)
{
    const unsigned char b[2] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8)};
    WriteBuffer(b, 2);
}

TQVReadOnlyRawByteStream::TQVReadOnlyRawByteStream(const QByteArray& content)
{
    SetPointer(const_cast<char*>(content.constData()), content.size());
}

TQVReadOnlyRawByteStream::TQVReadOnlyRawByteStream(const std::vector<uint8_t>& content)
{
    SetPointer(const_cast<uint8_t*>(content.data()), static_cast<int64_t>(content.size()));
}

void TQVReadOnlyRawByteStream::SetSize(int64_t) { Refused("SetSize", *this); }
int64_t TQVReadOnlyRawByteStream::Write(const void*, int64_t) { Refused("Write", *this); }

void TQVRawByteStringMaker::DajWynik(QByteArray& p_Wynik)
{
    // The bytes are taken before Clear empties the stream; the reverse order would hand over
    // nothing.
    p_Wynik = ToBytes();
    Clear();
}

TQVRawByteFromStringStream::TQVRawByteFromStringStream(const QString& p_Tresc)
    : FMemory(p_Tresc.constData()), FSize(p_Tresc.size())
{
}

int64_t TQVRawByteFromStringStream::Read(void* buffer, int64_t count)
{
    // Seek may leave the position outside the text, and such a position reads as the end.
    if (FPosition < 0 || count < 0 || FSize - FPosition <= 0) return 0;
    const int64_t n = std::min(count, FSize - FPosition);
    auto* out = static_cast<unsigned char*>(buffer);
    for (int64_t i = 0; i < n; ++i) {
        const QChar c = FMemory[FPosition + i];
        // For example ó (U+00F3) passes as F3, while Ł (U+0141) is converted to A3.
        if (c.unicode() < 256)
            out[i] = static_cast<unsigned char>(c.unicode());
        else
            out[i] = static_cast<unsigned char>(KonwertujNaPolskiAnsi(QString(c))[0]);
    }
    FPosition += n;
    return n;
}

int64_t TQVRawByteFromStringStream::Read(std::vector<uint8_t>& buffer, int64_t offset, int64_t count)
{
    if (offset < 0 || offset >= static_cast<int64_t>(buffer.size()))
        throw ERangeError(QStringLiteral("Range check error"));
    // With 10 elements, offset 8 and count 5, at most two bytes are read.
    count = std::min<int64_t>(count, static_cast<int64_t>(buffer.size()) - offset);
    return Read(buffer.data() + offset, count);
}

int64_t TQVRawByteFromStringStream::Write(const void*, int64_t) { Refused("Write", *this); }
void TQVRawByteFromStringStream::SetSize(int64_t) { Refused("SetSize", *this); }

int64_t TQVRawByteFromStringStream::Seek(int64_t offset, TSeekOrigin origin)
{
    switch (origin) {
    case soBeginning: FPosition = offset; break;
    case soCurrent: FPosition += offset; break;
    case soEnd: FPosition = FSize + offset; break;
    }
    return FPosition;
}
