/*
 * Runs the memory, file and handle streams through normal use and then through failures, and
 * checks that a failure surfaces as an exception of the right type and not as shorter data. The
 * file tests work in a temporary folder, so they can count what is left in it after a save.
 * FailingStream plays a source or target that gives up after a set number of bytes;
 * SaveFileAtomically, CopyFrom and the string list writer are driven against it or against a
 * throwing writer. In the atomic save tests the old file has to survive each failed attempt
 * unchanged.
 */
#include "Exceptions.h"
#include "FailingStream.h"
#include "Streams.h"
#include "StringList.h"
#include "TestSupport.h"

#include <QFile>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using qv::test::FailingStream;
using qv::test::MessageOf;
using qv::test::ReadFile;
using qv::test::WriteFile;

TEST(MemoryStreamTest, ReadsWritesSeeksAndGrows)
{
    TMemoryStream s;
    s.WriteBytes("hello");
    EXPECT_EQ(s.GetSize(), 5);
    s.SetPosition(8);  // writing past the end fills the gap with zeros
    s.WriteBytes("!");
    EXPECT_EQ(s.ToBytes(), QByteArray("hello\0\0\0!", 9));
    // Position 3 of 9 bytes leaves 6, so a request for 16 returns 6 and the next one 0.
    s.SetPosition(3);
    char buf[16];
    EXPECT_EQ(s.Read(buf, 16), 6);  // a short read at the end
    EXPECT_EQ(s.Read(buf, 16), 0);
    // One byte back from the end is position 8, where the "!" stands.
    s.Seek(-1, soEnd);
    EXPECT_EQ(s.ReadBytes(), QByteArray("!"));
    s.SetPosition(-5);
    EXPECT_EQ(s.Read(buf, 1), 0);  // a position before the start reads nothing
    s.SetSize(2);
    EXPECT_EQ(s.ToBytes(), QByteArray("he"));
    EXPECT_GE(s.GetCapacity(), 2);
    s.Clear();
    EXPECT_EQ(s.GetSize(), 0);
}

TEST(MemoryStreamTest, ForeignMemoryIsNeverWrittenOrFreed)
{
    char foreign[] = "abcdef";
    {
        TMemoryStream s;
        s.SetPointer(foreign, 6);
        EXPECT_EQ(s.ReadBytes(3), QByteArray("abc"));
        s.SetPosition(0);
        // The write shows in the stream's own content but not in the caller's array, which is
        // compared once the stream is gone. The stream therefore has to move to memory of its own
        // before it changes a byte.
        s.WriteBytes("XY");
        EXPECT_EQ(s.ToBytes(), QByteArray("XYcdef"));
    }
    EXPECT_STREQ(foreign, "abcdef");
}

TEST(MemoryStreamTest, ReadBufferFailsOnShortData)
{
    TMemoryStream s;
    s.WriteBytes("ab");
    s.SetPosition(0);
    char buf[3];
    EXPECT_EQ(MessageOf<EReadError>([&] { s.ReadBuffer(buf, 3); }), u"Stream read error"_qs);
    TMemoryStream target;
    // Position 1 would leave a single byte to copy; the result of 2 shows that CopyFrom goes back
    // to the start when count is 0.
    s.SetPosition(1);
    EXPECT_EQ(target.CopyFrom(s, 0), 2);  // count 0: the whole source from its start
    EXPECT_EQ(target.ToBytes(), QByteArray("ab"));
}

class FileStreamTest : public qv::test::TempDirTest {};

TEST_F(FileStreamTest, CreateOpenAndErrors)
{
    {
        // The inner scope closes the file before it is read back by name. SetSize cuts the five
        // bytes written to three.
        TFileStream f(Path(u"a.bin"_qs), fmCreate);
        f.WriteBytes("12345");
        f.SetSize(3);
    }
    EXPECT_EQ(ReadFile(Path(u"a.bin"_qs)), QByteArray("123"));
    {
        TFileStream f(Path(u"a.bin"_qs), fmOpenRead);
        EXPECT_EQ(f.GetSize(), 3);
        EXPECT_EQ(f.ReadBytes(), QByteArray("123"));
    }
    try {
        TFileStream f(Path(u"missing/x"_qs), fmOpenRead);
        FAIL();
    } catch (const EFOpenError& e) {
        // Only the fixed part is compared, because the text after it varies.
        EXPECT_TRUE(e.Message().startsWith(u"Cannot open file \""_qs + Path(u"missing/x"_qs) + u"\". "_qs));
    }
    EXPECT_THROW(TFileStream(Path(u"missing/x"_qs), fmCreate), EFCreateError);
}

TEST_F(FileStreamTest, AFailedReadRaisesInsteadOfLookingLikeTheEnd)
{
    WriteFile(Path(u"w"_qs), "abc");
    // Reading from a descriptor opened write-only makes the system call fail, which gives a real
    // read error without any special device.
    const int fd = ::open(QFile::encodeName(Path(u"w"_qs)).constData(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    THandleStream s(fd);
    char buf[4];
    EXPECT_TRUE(MessageOf<EReadError>([&] { s.Read(buf, 3); }).startsWith(u"Stream read error: "_qs));
    // The same error has to come through a whole-source copy too; taken for an end of data, it
    // would pass as a successful copy of nothing.
    TMemoryStream target;
    EXPECT_THROW(target.CopyFrom(s, 0), EReadError);
    ::close(fd);
}

TEST_F(FileStreamTest, ExclusiveShareModeLocksOthersOut)
{
    WriteFile(Path(u"l"_qs), "x");
    TFileStream first(Path(u"l"_qs), fmOpenReadWrite | fmShareExclusive);
    // The exclusive holder shuts out an open that asks for a share mode of its own, while one with
    // fmShareDenyNone still gets in. The lock binds just those who ask for one.
    EXPECT_THROW(TFileStream(Path(u"l"_qs), fmOpenRead | fmShareDenyWrite), EFOpenError);
    EXPECT_NO_THROW(TFileStream(Path(u"l"_qs), fmOpenRead | fmShareDenyNone));
}

TEST_F(FileStreamTest, AtomicSaveKeepsTheOldFileWhenWritingFails)
{
    const QString target = Path(u"KonfigDalkom.xml"_qs);
    WriteFile(target, "old content");
    ::chmod(QFile::encodeName(target).constData(), 0640);
    // The writer fails after four bytes are already out, so the partial text must have gone
    // somewhere other than the target.
    EXPECT_THROW(qv::SaveFileAtomically(target,
                                        [](TStream& s) {
                                            s.WriteBytes("half");
                                            throw EWriteError(u"disk full"_qs);
                                        }),
                 EWriteError);
    EXPECT_EQ(ReadFile(target), QByteArray("old content"));
    // Hidden files are listed as well, so a temporary name starting with a dot would be counted.
    // One entry means the target alone.
    EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "temporary file left behind";

    qv::SaveFileAtomically(target, QByteArray("new content"));
    EXPECT_EQ(ReadFile(target), QByteArray("new content"));
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
    // The replacement has to take over the mode set on the old file above, not the default for new
    // files.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// The new content comes from a source that stops half way (a file cut short
// under us, a dropped connection): the save fails and the old file stays.
TEST_F(FileStreamTest, AtomicSaveOfASourceThatStopsHalfWayKeepsTheOldFile)
{
    // 13 bytes repeated 100000 times make 1300000, against 1048576 for a chunk. The cut at (1 <<
    // 20) + 7 thus falls in the second chunk, after a full one has been copied, and the one at
    // size - 1 loses just the last byte.
    const QByteArray content = QByteArray("new content, ").repeated(100000);  // more than one copy chunk (1 MiB)
    const QString target = Path(u"Dalkom.ini"_qs);
    struct Case {
        int64_t failAfter;
        FailingStream::Failure how;
    } cases[] = {
        {0, FailingStream::Failure::ShortCount},
        {1, FailingStream::Failure::ShortCount},
        {(1 << 20) + 7, FailingStream::Failure::ShortCount},
        {content.size() - 1, FailingStream::Failure::ShortCount},
        {content.size() / 2, FailingStream::Failure::Raise},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failAfter);
        WriteFile(target, "old content");
        FailingStream source(content, c.failAfter, c.how);
        EXPECT_THROW(qv::SaveFileAtomically(target, [&](TStream& s) { s.CopyFrom(source, 0); }), EReadError);
        // Proves that the error came from the planned stop and not from some earlier fault that
        // raises the same type.
        EXPECT_TRUE(source.Failed());
        EXPECT_EQ(ReadFile(target), QByteArray("old content"));
        EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "temporary file left behind";
    }
    // With the limit equal to the length the stop is never reached, so the same path must now
    // succeed.
    FailingStream whole(content, content.size());
    qv::SaveFileAtomically(target, [&](TStream& s) { s.CopyFrom(whole, 0); });
    EXPECT_FALSE(whole.Failed());
    EXPECT_EQ(ReadFile(target), content);
}

// A target that takes only part of the bytes (a full disk): the writers
// raise instead of leaving a silently shortened copy.
TEST(StreamFailureTest, WritersRaiseWhenTheTargetStopsTakingBytes)
{
    TMemoryStream source;
    source.WriteBytes(QByteArray(5000, 'x'));
    // Of 5000 bytes the target takes 4096 and keeps them, which lets the test see both the
    // exception and how far the copy got.
    FailingStream copyTarget({}, 4096);
    EXPECT_THROW(copyTarget.CopyFrom(source, 0), EWriteError);
    EXPECT_EQ(copyTarget.Content(), QByteArray(4096, 'x'));

    TStringList lines;
    lines.SetText(u"pierwsza\r\ndruga\r\n"_qs);
    // "pierwsza" with its line break is 10 characters. At one byte each the cut falls right after
    // a full line, where a shortened list would look complete.
    FailingStream listTarget({}, 10, FailingStream::Failure::ShortCount);
    EXPECT_THROW(lines.SaveToStream(listTarget), EWriteError);

    FailingStream raising({}, 3, FailingStream::Failure::Raise);
    EXPECT_EQ(MessageOf<EWriteError>([&] { raising.WriteBytes("abcdef"); }), u"Stream write error after 3 bytes"_qs);
    EXPECT_EQ(raising.Content(), QByteArray("abc"));
}

// A source that ends before its announced size: loading it fails rather
// than keeping what came.
TEST(StreamFailureTest, LoadingFromASourceThatStopsEarlyFails)
{
    // The stream announces ten bytes and delivers four.
    FailingStream source("0123456789", 4);
    TMemoryStream loaded;
    EXPECT_THROW(loaded.LoadFromStream(source), EReadError);
    char buffer[8];
    FailingStream exact("0123456789", 4);
    // Moved shows that the four bytes were consumed before the exception, so a caller that catches
    // it can't assume the position is unchanged.
    EXPECT_THROW(exact.ReadBuffer(buffer, 8), EReadError);
    EXPECT_EQ(exact.Moved(), 4);
}

TEST_F(FileStreamTest, AtomicSaveIntoMissingFolderFails)
{
    // The save does not create folders on the way; it fails as a create error, not as a write
    // error.
    EXPECT_THROW(qv::SaveFileAtomically(Path(u"no/such/file"_qs), QByteArray("x")), EFCreateError);
}

}  // namespace
