// A memory stream that fails after a given number of bytes, as a full disk,
// a truncated file or a dropped connection does: it drives the paths that
// must cope with a transfer or a save that stops half way, without a server.
#pragma once

#include "Streams.h"

#include <QByteArray>

namespace qv::test {

class FailingStream : public TStream {
public:
    // How the failure shows: a short count (0 once the limit is reached), as
    // file streams report it, or an exception (EReadError / EWriteError
    // "Stream read error" / "Stream write error" with " after N bytes").
    enum class Failure { ShortCount, Raise };

    // Reads give `content` from the position on and writes store into it;
    // together they move at most `failAfter` bytes. The call that reaches the
    // limit moves the bytes up to it and then fails; every later one fails
    // at once. GetSize answers the content's full size, so readers expect
    // bytes that never come.
    FailingStream(QByteArray content, int64_t failAfter, Failure how = Failure::ShortCount);

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t GetSize() override { return FContent.size(); }

    // What the stream holds now (the content with the writes that got in).
    const QByteArray& Content() const { return FContent; }
    // Bytes moved so far, reads and writes together.
    int64_t Moved() const { return FMoved; }
    // Whether the failure came.
    bool Failed() const { return FFailed; }

private:
    // How many of `count` bytes may move; marks the failure when it cuts.
    int64_t Allowed(int64_t count);

    QByteArray FContent;
    int64_t FLimit;
    Failure FHow;
    int64_t FPosition = 0;
    int64_t FMoved = 0;
    bool FFailed = false;
};

}  // namespace qv::test
