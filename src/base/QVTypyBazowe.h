// Small stream classes that let readers and writers work on strings without
// copying them.
#pragma once

#include "Streams.h"
#include "VarRec.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

// A memory stream with a few extra primitives.
class TQVMemoryStream : public TMemoryStream {
public:
    using TMemoryStream::SetPointer;
    // Little-endian primitives.
    void WriteInt(int32_t value);
    void WriteWord(uint16_t value);
    int64_t Capacity() const { return GetCapacity(); }
    QString ClassName() const override { return QStringLiteral("TQVMemoryStream"); }
};

// Reads the caller's bytes where they are; the caller keeps them alive and
// unchanged while the stream lives. Changes are refused.
class TQVReadOnlyRawByteStream : public TQVMemoryStream {
public:
    explicit TQVReadOnlyRawByteStream(const QByteArray& content);
    explicit TQVReadOnlyRawByteStream(const std::vector<uint8_t>& content);
    void SetSize(int64_t newSize) override;
    int64_t Write(const void* buffer, int64_t count) override;
    QString ClassName() const override { return QStringLiteral("TQVReadOnlyRawByteStream"); }
};

// Collects bytes written at its end and hands them over as an 8-bit string
// (code page 1250).
class TQVRawByteStringMaker : public TQVMemoryStream {
public:
    TQVRawByteStringMaker() { ZapiszNaglowek(); }
    // The bytes written so far; the stream is left empty.
    void DajWynik(QByteArray& p_Wynik);
    QString ClassName() const override { return QStringLiteral("TQVRawByteStringMaker"); }

private:
    void ZapiszNaglowek() {}
};

// A read-only byte view of a text: each character stands for one byte, a
// code below 256 for its low byte, any other character for its byte in code
// page 1250 (one the page lacks fails as the strict conversion does). The
// caller keeps the text alive.
class TQVRawByteFromStringStream : public TStream {
public:
    explicit TQVRawByteFromStringStream(const QString& p_Tresc);
    int64_t Read(void* buffer, int64_t count) override;
    // Reads into the array from the offset, which must lie inside it (ERangeError).
    int64_t Read(std::vector<uint8_t>& buffer, int64_t offset, int64_t count);
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t GetSize() override { return FSize; }
    void SetSize(int64_t newSize) override;
    QString ClassName() const override { return QStringLiteral("TQVRawByteFromStringStream"); }

private:
    const QChar* FMemory;
    int64_t FSize;
    int64_t FPosition = 0;
};
