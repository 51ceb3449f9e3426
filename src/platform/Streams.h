// The stream family: an abstract byte stream, file streams on descriptors,
// memory streams (owning or over the caller's memory), and the save helper
// that replaces a file only once its new content is safely written.
#pragma once

#include "Object.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

enum TSeekOrigin { soBeginning = 0, soCurrent = 1, soEnd = 2 };

class TStream : public TObject {
public:
    ~TStream() override;

    // Reads up to count bytes; answers how many were read (0 at the end).
    virtual int64_t Read(void* buffer, int64_t count) = 0;
    // Writes up to count bytes; answers how many were written.
    virtual int64_t Write(const void* buffer, int64_t count) = 0;
    virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;
    virtual int64_t GetSize();
    virtual void SetSize(int64_t newSize);

    int64_t GetPosition() { return Seek(0, soCurrent); }
    void SetPosition(int64_t pos) { Seek(pos, soBeginning); }

    // All or nothing: EReadError "Stream read error" / EWriteError "Stream write error"
    // (+ ": " and the system's reason when a system call failed).
    void ReadBuffer(void* buffer, int64_t count);
    void WriteBuffer(const void* buffer, int64_t count);
    void WriteBytes(const QByteArray& bytes) { WriteBuffer(bytes.constData(), bytes.size()); }
    // Reads what is left, up to maxCount bytes.
    QByteArray ReadBytes(int64_t maxCount = INT64_MAX);
    // Copies count bytes from the source's position; count 0 copies the whole
    // source from its start. Answers the bytes copied.
    int64_t CopyFrom(TStream& source, int64_t count);

    QString ClassName() const override { return QStringLiteral("TStream"); }
};

// A stream over an open file descriptor, which it does not close.
class THandleStream : public TStream {
public:
    explicit THandleStream(int handle) : FHandle(handle) {}
    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    void SetSize(int64_t newSize) override;
    int Handle() const { return FHandle; }
    QString ClassName() const override { return QStringLiteral("THandleStream"); }

protected:
    int FHandle;
};

// Open modes, combined with one share mode.
constexpr uint16_t fmCreate = 0xFF00;  // create or truncate, read and write
constexpr uint16_t fmOpenRead = 0x0000;
constexpr uint16_t fmOpenWrite = 0x0001;
constexpr uint16_t fmOpenReadWrite = 0x0002;
// Share modes become advisory locks (flock) that cooperating processes honour:
// exclusive takes an exclusive lock, deny-write a shared one; the others none.
constexpr uint16_t fmShareCompat = 0x0000;
constexpr uint16_t fmShareExclusive = 0x0010;
constexpr uint16_t fmShareDenyWrite = 0x0020;
constexpr uint16_t fmShareDenyRead = 0x0030;
constexpr uint16_t fmShareDenyNone = 0x0040;

class TFileStream : public THandleStream {
public:
    // Raises EFCreateError / EFOpenError "Cannot create/open file "%s". <reason>".
    TFileStream(const QString& fileName, uint16_t mode);
    ~TFileStream() override;
    const QString& FileName() const { return FFileName; }
    QString ClassName() const override { return QStringLiteral("TFileStream"); }

private:
    QString FFileName;
};

// A stream over a block of memory that the stream does not own.
class TCustomMemoryStream : public TStream {
public:
    int64_t Read(void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    // Writes are refused unless a descendant allows them.
    int64_t Write(const void* buffer, int64_t count) override;
    void SetPointer(void* ptr, int64_t size);
    void* Memory() const { return FMemory; }
    int64_t GetSize() override { return FSize; }
    void SaveToStream(TStream& stream);
    void SaveToFile(const QString& fileName);
    QByteArray ToBytes() const;
    QString ClassName() const override { return QStringLiteral("TCustomMemoryStream"); }

protected:
    char* FMemory = nullptr;
    int64_t FSize = 0;
    int64_t FPosition = 0;
};

// A growing memory stream that owns its buffer.
class TMemoryStream : public TCustomMemoryStream {
public:
    TMemoryStream() = default;
    ~TMemoryStream() override;
    TMemoryStream(const TMemoryStream&) = delete;
    TMemoryStream& operator=(const TMemoryStream&) = delete;

    int64_t Write(const void* buffer, int64_t count) override;
    void SetSize(int64_t newSize) override;
    void Clear();
    int64_t GetCapacity() const { return FCapacity; }
    void SetCapacity(int64_t capacity);
    void LoadFromStream(TStream& stream);
    void LoadFromFile(const QString& fileName);
    QString ClassName() const override { return QStringLiteral("TMemoryStream"); }

    // Points the stream at memory it does not own (and will not free); a
    // later write that needs more room moves the content into a buffer of
    // the stream's own.
    void SetPointer(void* ptr, int64_t size);

private:
    void FreeOwn();
    void Grow(int64_t needed);
    int64_t FCapacity = 0;  // 0 while the memory is not our own
};

namespace qv {

// Writes a file through a temporary file in the same folder, flushed to
// disk and renamed over the target, so that a failure never leaves a
// truncated file: the old content stays until the new one is complete. An
// existing file's permissions are kept. Exceptions of the writer pass through
// after the temporary file is removed; creation fails with EFCreateError.
void SaveFileAtomically(const QString& fileName, const std::function<void(TStream&)>& writer);
// The same with the new file's permissions set to exactly `mode`, whatever
// the umask. With keepOwner (files that hold secrets, mode 0600) only a new
// file gets `mode`: one that replaces a regular file keeps that file's owner
// and group, and its permissions for them, never any for others
// (qv::sys::AtomicFile::CommitKeepingOwner).
void SaveFileAtomically(const QString& fileName, const std::function<void(TStream&)>& writer, int mode,
                        bool keepOwner = false);
void SaveFileAtomically(const QString& fileName, const QByteArray& content);

// Whole-file reads and writes (the write through SaveFileAtomically).
QByteArray ReadFileBytes(const QString& fileName);

}  // namespace qv
