/*
 * Moves bytes between files, memory and other streams. The base class builds whole transfers on
 * the Read, Write and Seek of its descendants: those may handle fewer bytes than asked, and the
 * buffer routines loop until the count is met or raise. TMemoryStream takes a capacity of 0 to
 * mean that the memory is not its own, and copies the content into its own buffer before it
 * writes. An atomic save hands the writer a stream over a temporary file and commits only after
 * the writer has returned.
 */
#include "Streams.h"
#include "Exceptions.h"

#include "AtomicFile.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// ---------------------------------------------------------------- TStream

TStream::~TStream() = default;

int64_t TStream::GetSize()
{
    // The size is measured by seeking to the end and back, so the stream must be seekable; the old
    // position is restored.
    const int64_t pos = Seek(0, soCurrent);
    const int64_t size = Seek(0, soEnd);
    Seek(pos, soBeginning);
    return size;
}

void TStream::SetSize(int64_t) {}

void TStream::ReadBuffer(void* buffer, int64_t count)
{
    char* p = static_cast<char*>(buffer);
    while (count > 0) {
        const int64_t n = Read(p, count);
        // A short read is normal and the loop asks for the rest, but an end reached too early
        // raises, with part of the buffer already filled.
        if (n <= 0) throw EReadError(QStringLiteral("Stream read error"));
        p += n;
        count -= n;
    }
}

void TStream::WriteBuffer(const void* buffer, int64_t count)
{
    const char* p = static_cast<const char*>(buffer);
    while (count > 0) {
        errno = 0;  // streams that fail without a system call set none
        const int64_t n = Write(p, count);
        if (n <= 0 && errno != 0)
            throw EWriteError(QStringLiteral("Stream write error: %1").arg(SysErrorMessage(errno)));
        if (n <= 0) throw EWriteError(QStringLiteral("Stream write error"));
        p += n;
        count -= n;
    }
}

QByteArray TStream::ReadBytes(int64_t maxCount)
{
    // A stream that ends before maxCount simply gives fewer bytes, unlike ReadBuffer, which
    // raises.
    QByteArray out;
    char buf[65536];
    while (maxCount > 0) {
        const int64_t n = Read(buf, std::min<int64_t>(maxCount, sizeof buf));
        if (n <= 0) break;
        out.append(buf, static_cast<qsizetype>(n));
        maxCount -= n;
    }
    return out;
}

int64_t TStream::CopyFrom(TStream& source, int64_t count)
{
    if (count == 0) {
        source.SetPosition(0);
        count = source.GetSize();
    }
    const int64_t total = count;
    // A chunk is at most 1 MiB plus one byte; the extra byte keeps the buffer from being empty
    // when the source is. 3 MiB travel as 1048577, 1048577 and 1048574 bytes.
    std::vector<char> buf(static_cast<size_t>(std::min<int64_t>(count, 1 << 20)) + 1);
    while (count > 0) {
        const int64_t n = std::min<int64_t>(count, static_cast<int64_t>(buf.size()));
        source.ReadBuffer(buf.data(), n);
        WriteBuffer(buf.data(), n);
        count -= n;
    }
    return total;
}

// ---------------------------------------------------------------- THandleStream

int64_t THandleStream::Read(void* buffer, int64_t count)
{
    if (count <= 0) return 0;
    ssize_t n;
    // A signal can interrupt the call before any byte has moved; EINTR then means try again.
    do n = ::read(FHandle, buffer, static_cast<size_t>(count));
    while (n < 0 && errno == EINTR);
    // A failed read must not look like the end of the file: a copy or an
    // upload would end early and report success.
    if (n < 0) throw EReadError(QStringLiteral("Stream read error: %1").arg(SysErrorMessage(errno)));
    return n;
}

int64_t THandleStream::Write(const void* buffer, int64_t count)
{
    if (count <= 0) return 0;
    ssize_t n;
    do n = ::write(FHandle, buffer, static_cast<size_t>(count));
    while (n < 0 && errno == EINTR);
    // Failure is answered as 0 with errno left set, which is where WriteBuffer finds the reason
    // for its message.
    return n < 0 ? 0 : n;
}

int64_t THandleStream::Seek(int64_t offset, TSeekOrigin origin)
{
    const int whence = origin == soBeginning ? SEEK_SET : (origin == soCurrent ? SEEK_CUR : SEEK_END);
    const off_t r = ::lseek(FHandle, offset, whence);
    // A failed seek is answered as -1, not raised.
    return r < 0 ? -1 : r;
}

void THandleStream::SetSize(int64_t newSize)
{
    const int64_t pos = GetPosition();
    if (::ftruncate(FHandle, newSize) != 0)
        throw EStreamError(QStringLiteral("Stream write error: %1").arg(SysErrorMessage(errno)));
    // ftruncate does not move the file position; if it stayed past the new end, the next write
    // would leave a gap of zeros.
    if (pos > newSize) Seek(newSize, soBeginning);
}

// ---------------------------------------------------------------- TFileStream

namespace {
// Answers the descriptor, or the negated errno on failure. For fmOpenRead | fmShareDenyWrite,
// 0x0020, the low two bits are 0 and give O_RDONLY, and the share bits 0x20 give a shared lock.
int OpenFile(const QString& fileName, uint16_t mode)
{
    const QByteArray path = QFile::encodeName(fileName);
    int flags = O_CLOEXEC;
    if (mode == fmCreate || (mode & 0xFF00) == fmCreate)
        flags |= O_RDWR | O_CREAT | O_TRUNC;
    else if ((mode & 3) == fmOpenWrite)
        flags |= O_WRONLY;
    else if ((mode & 3) == fmOpenReadWrite)
        flags |= O_RDWR;
    else
        flags |= O_RDONLY;
    const int fd = ::open(path.constData(), flags, 0666);
    if (fd < 0) return -errno;
    const uint16_t share = mode & 0x00F0;
    int lock = 0;
    if (share == fmShareExclusive)
        lock = LOCK_EX;
    else if (share == fmShareDenyWrite)
        lock = LOCK_SH;
    qv::sys::UniqueFd guard(fd);
    // LOCK_NB makes a conflicting lock fail at once instead of waiting. The error number is taken
    // before the guard goes out of scope, so its clean-up cannot change the answer.
    if (lock && ::flock(fd, lock | LOCK_NB) != 0) return -errno;
    return guard.Release();
}
}  // namespace

// The base starts with -1 and receives the descriptor only on success. When this constructor
// throws, the destructor does not run, so OpenFile must not leave a descriptor behind on failure.
TFileStream::TFileStream(const QString& fileName, uint16_t mode) : THandleStream(-1), FFileName(fileName)
{
    const int r = OpenFile(fileName, mode);
    if (r < 0) {
        const QString reason = SysErrorMessage(-r);
        if ((mode & 0xFF00) == fmCreate)
            throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, reason));
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, reason));
    }
    FHandle = r;
}

TFileStream::~TFileStream()
{
    // The base class leaves its descriptor open, so the close belongs here.
    if (FHandle >= 0) ::close(FHandle);
}

// ---------------------------------------------------------------- memory streams

int64_t TCustomMemoryStream::Read(void* buffer, int64_t count)
{
    // Seek accepts positions before the start and past the end; reading at either answers 0, like
    // the end of the stream.
    if (FPosition < 0 || count <= 0) return 0;
    const int64_t n = std::min(count, FSize - FPosition);
    if (n <= 0) return 0;
    std::memcpy(buffer, FMemory + FPosition, static_cast<size_t>(n));
    FPosition += n;
    return n;
}

int64_t TCustomMemoryStream::Seek(int64_t offset, TSeekOrigin origin)
{
    switch (origin) {
    case soBeginning: FPosition = offset; break;
    case soCurrent: FPosition += offset; break;
    case soEnd: FPosition = FSize + offset; break;
    }
    return FPosition;
}

// Answering 0 makes WriteBuffer raise EWriteError on a stream that cannot be written.
int64_t TCustomMemoryStream::Write(const void*, int64_t) { return 0; }

void TCustomMemoryStream::SetPointer(void* ptr, int64_t size)
{
    FMemory = static_cast<char*>(ptr);
    FSize = size;
}

void TCustomMemoryStream::SaveToStream(TStream& stream)
{
    if (FSize > 0) stream.WriteBuffer(FMemory, FSize);
}

void TCustomMemoryStream::SaveToFile(const QString& fileName)
{
    TFileStream f(fileName, fmCreate);
    SaveToStream(f);
}

QByteArray TCustomMemoryStream::ToBytes() const
{
    return FSize > 0 ? QByteArray(FMemory, static_cast<qsizetype>(FSize)) : QByteArray();
}

TMemoryStream::~TMemoryStream() { FreeOwn(); }

// Frees only a buffer with a capacity, never foreign memory. The size is left alone, so a caller
// must follow with a size or a pointer that fits.
void TMemoryStream::FreeOwn()
{
    if (FCapacity > 0) std::free(FMemory);
    FMemory = nullptr;
    FCapacity = 0;
}

void TMemoryStream::SetPointer(void* ptr, int64_t size)
{
    FreeOwn();
    TCustomMemoryStream::SetPointer(ptr, size);
}

void TMemoryStream::SetCapacity(int64_t capacity)
{
    // The content is never cut. This also means that a capacity of 0 asked for over foreign memory
    // that holds bytes makes an own copy of them.
    if (capacity < FSize) capacity = FSize;
    if (capacity == FCapacity) return;
    if (capacity == 0) {
        FreeOwn();
        return;
    }
    char* p;
    if (FCapacity > 0) {
        p = static_cast<char*>(std::realloc(FMemory, static_cast<size_t>(capacity)));
        // A failed realloc keeps the old block, so FMemory is assigned only after this test and
        // the stream stays usable.
        if (!p) throw EOutOfMemory(QStringLiteral("Out of memory"));
    } else {
        // first own buffer: take over what foreign memory held
        p = static_cast<char*>(std::malloc(static_cast<size_t>(capacity)));
        if (!p) throw EOutOfMemory(QStringLiteral("Out of memory"));
        if (FSize > 0) std::memcpy(p, FMemory, static_cast<size_t>(FSize));
    }
    FMemory = p;
    FCapacity = capacity;
}

void TMemoryStream::Grow(int64_t needed)
{
    if (needed <= FCapacity) return;
    // Growing by half plus 256 spares repeated small writes a reallocation each time: for 1000
    // bytes, 256 becomes 640 and then 1216.
    int64_t cap = FCapacity > 0 ? FCapacity : 256;
    while (cap < needed) cap += cap / 2 + 256;
    SetCapacity(cap);
}

void TMemoryStream::SetSize(int64_t newSize)
{
    if (newSize < 0) newSize = 0;
    Grow(newSize);
    // Added bytes read as zeros, even where an earlier shrink left old content in the buffer.
    if (newSize > FSize) std::memset(FMemory + FSize, 0, static_cast<size_t>(newSize - FSize));
    FSize = newSize;
    if (FPosition > newSize) FPosition = newSize;
}

int64_t TMemoryStream::Write(const void* buffer, int64_t count)
{
    if (FPosition < 0 || count <= 0) return 0;
    const int64_t end = FPosition + count;
    if (end > FSize) {
        Grow(end);
        // A write past the end fills the gap with zeros: with size 4 and position 10, writing 2
        // bytes clears offsets 4 to 9 and makes the size 12.
        if (FPosition > FSize) std::memset(FMemory + FSize, 0, static_cast<size_t>(FPosition - FSize));
        FSize = end;
    } else if (FCapacity == 0) {
        Grow(FSize);  // never write into memory that is not ours
    }
    std::memcpy(FMemory + FPosition, buffer, static_cast<size_t>(count));
    FPosition = end;
    return count;
}

void TMemoryStream::Clear()
{
    FreeOwn();
    FSize = 0;
    FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream& stream)
{
    stream.SetPosition(0);
    const int64_t size = stream.GetSize();
    // Besides making room, this moves the stream off foreign memory, so the read below does not
    // overwrite the caller's block.
    SetSize(size);
    if (size > 0) stream.ReadBuffer(FMemory, size);
    FPosition = 0;
}

void TMemoryStream::LoadFromFile(const QString& fileName)
{
    TFileStream f(fileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(f);
}

// ---------------------------------------------------------------- atomic save

namespace qv {

void SaveFileAtomically(const QString& fileName, const std::function<void(TStream&)>& writer)
{
    SaveFileAtomically(fileName, writer, -1);
}

void SaveFileAtomically(const QString& fileName, const std::function<void(TStream&)>& writer, int mode, bool keepOwner)
{
    auto fail = [&](int err) {
        return EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, SysErrorMessage(err)));
    };
    qv::sys::AtomicFile file;
    if (const int err = file.Create(QFile::encodeName(QFileInfo(fileName).absoluteFilePath()).toStdString()))
        throw fail(err);
    {
        // The stream does not close the descriptor, which still belongs to the temporary file when
        // the commit comes.
        THandleStream stream(file.Fd());
        writer(stream);
    }
    // A negative mode selects the plain Commit, as the overload without a mode does; keepOwner
    // matters only when a mode is given.
    const int err = mode < 0    ? file.Commit()
                    : keepOwner ? file.CommitKeepingOwner(unsigned(mode))
                                : file.CommitWithMode(unsigned(mode));
    if (err) throw fail(err);
}

void SaveFileAtomically(const QString& fileName, const QByteArray& content)
{
    SaveFileAtomically(fileName, [&](TStream& s) { s.WriteBytes(content); });
}

QByteArray ReadFileBytes(const QString& fileName)
{
    TFileStream f(fileName, fmOpenRead | fmShareDenyWrite);
    return f.ReadBytes();
}

}  // namespace qv
