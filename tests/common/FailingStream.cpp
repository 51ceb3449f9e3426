/*
 * Moves bytes between the caller and an array in memory until a byte budget shared by reads and
 * writes runs out. Read and Write ask Allowed how much may pass, copy that part, advance the
 * position and the count, and then return the short count or throw. Seek moves the position
 * without spending budget.
 */
#include "FailingStream.h"

#include "Exceptions.h"

#include <algorithm>
#include <cstring>

namespace qv::test {

FailingStream::FailingStream(QByteArray content, int64_t failAfter, Failure how)
    : FContent(std::move(content)), FLimit(failAfter), FHow(how)
{
}

int64_t FailingStream::Allowed(int64_t count)
{
    const int64_t n = std::min(count, FLimit - FMoved);
    // With a limit of 10 and 8 bytes moved, a request for 5 gets 2 and marks the failure.
    if (n < count) FFailed = true;
    return std::max<int64_t>(n, 0);
}

int64_t FailingStream::Read(void* buffer, int64_t count)
{
    if (count <= 0) return 0;
    // Cutting to the content left comes first, so a plain end of data is not taken for the
    // failure.
    count = std::min(count, std::max<int64_t>(FContent.size() - FPosition, 0));
    const int64_t n = Allowed(count);
    if (n > 0) std::memcpy(buffer, FContent.constData() + FPosition, size_t(n));
    FPosition += n;
    FMoved += n;
    if (n < count && FHow == Failure::Raise)
        throw EReadError(QStringLiteral("Stream read error after %1 bytes").arg(FMoved));
    return n;
}

int64_t FailingStream::Write(const void* buffer, int64_t count)
{
    if (count <= 0) return 0;
    const int64_t n = Allowed(count);
    if (n > 0) {
        if (FPosition + n > FContent.size()) FContent.resize(qsizetype(FPosition + n));
        std::memcpy(FContent.data() + FPosition, buffer, size_t(n));
    }
    FPosition += n;
    FMoved += n;
    if (n < count && FHow == Failure::Raise)
        throw EWriteError(QStringLiteral("Stream write error after %1 bytes").arg(FMoved));
    return n;
}

int64_t FailingStream::Seek(int64_t offset, TSeekOrigin origin)
{
    const int64_t base = origin == soBeginning ? 0 : origin == soCurrent ? FPosition : int64_t(FContent.size());
    if (base + offset < 0) return -1;
    FPosition = base + offset;
    return FPosition;
}

}  // namespace qv::test
