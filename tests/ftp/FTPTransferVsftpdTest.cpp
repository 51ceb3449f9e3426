// Transfers and listings against a real vsftpd on 127.0.0.1: passive and
// active data connections, plain and protected (explicit and implicit TLS),
// files of 0 bytes, a few bytes and several megabytes, and the memory a large
// transfer takes.
#include "FtpTestSupport.h"
#include "IdFTP.h"
#include "Streams.h"
#include "TestServers.h"
#include "TestSupport.h"
#include "UniqueFd.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

using qv::test::FtpTls;
using qv::test::VsftpdConfig;
using qv::test::VsftpdServer;

// The same size and seed give the same bytes, so contents can be compared without storing them.
// The arithmetic wraps in 32 bits by design, and the top byte is taken because the low bits of
// such a generator repeat quickly. Size 0 gives an empty array.
QByteArray Pattern(int size, int seed)
{
    QByteArray out(size, Qt::Uninitialized);
    uint32_t x = uint32_t(seed) * 2654435761u + 1;
    for (int i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        out[i] = char(x >> 24);
    }
    return out;
}

// Returns a client that is set up but not connected. The handler is borrowed and used only with
// TLS, so the caller must keep it alive longer than the client.
std::unique_ptr<TIdFTP> Client(const VsftpdServer& server, const qv::test::TestAccount& account, FtpTls tls,
                               bool passive, TIdSSLIOHandlerSocketOpenSSL& handler)
{
    auto f = std::make_unique<TIdFTP>();
    f->SetHost(QStringLiteral("127.0.0.1"));
    f->SetUsername(account.user);
    f->SetPassword(account.password);
    f->SetReadTimeout(10000);
    f->SetPassive(passive);
    if (tls != FtpTls::None) {
        f->SetIOHandler(&handler);
        f->SetUseTLS(tls == FtpTls::Implicit ? utUseImplicitTLS : utUseExplicitTLS);
        f->SetDataPortProtection(ftpdpsPrivate);
    }
    f->SetPort(server.Port());  // after UseTLS, which moves the port to 990
    return f;
}

class FTPVsftpdTransfer : public qv::test::TempDirTest {};

TEST_F(FTPVsftpdTransfer, EveryModeMovesFilesBothWays)
{
    QV_REQUIRE_TEST_ACCOUNT(account);
    // The sizes cover an empty file, one far below a buffer, and 3145745 bytes, which is no round
    // multiple of a block.
    const int sizes[] = {0, 5, 3 * 1024 * 1024 + 17};
    for (const FtpTls tls : {FtpTls::None, FtpTls::Explicit, FtpTls::Implicit}) {
        // Protected servers refuse data connections in plain text.
        QV_START_VSFTPD(server, account, (VsftpdConfig{tls, tls != FtpTls::None, {}}));
        // Counts the logins of this server, two per kind of protection. Its log must show PBSZ and
        // PROT that many times under TLS, and not at all for plain sessions.
        int sessions = 0;
        for (const bool passive : {true, false}) {
            const std::string what = std::string(tls == FtpTls::None       ? "plain"
                                                 : tls == FtpTls::Explicit ? "explicit TLS"
                                                                           : "implicit TLS") +
                                     (passive ? ", passive" : ", active");
            SCOPED_TRACE(what);
            const auto handler = TrustingHandler();
            auto f = Client(server, account, tls, passive, *handler);
            f->Connect();
            ++sessions;
            EXPECT_EQ(f->GetUsingSFTP(), tls != FtpTls::None);
            f->SetTransferType(ftBinary);
            // Both modes use the same server folder, so the prefix keeps the active files from
            // overwriting the passive ones.
            const QString prefix = passive ? QStringLiteral("p") : QStringLiteral("a");
            for (const int size : sizes) {
                const QString name = prefix + QString::number(size) + QStringLiteral(".bin");
                // The TLS kind goes into the seed, so files of equal name and size differ between
                // the rounds.
                const QByteArray content = Pattern(size, size + int(tls));
                const QString up = Path(u"up-"_qs + name);
                qv::test::WriteFile(up, content);
                f->Put(up, name);
                EXPECT_EQ(qv::test::ReadFile(server.Root() + u'/' + name), content) << size;
                const QString down = Path(u"down-"_qs + name);
                f->Get(name, down, true);
                EXPECT_EQ(qv::test::ReadFile(down), content) << size;
            }

            TStringList names;
            f->List(&names, prefix + u"*.bin"_qs, false);
            names.Sort();
            // Sorting goes by text and not by number, which puts 3145745 before 5.
            EXPECT_EQ(names.GetCommaText(), prefix + u"0.bin,"_qs + prefix + u"3145745.bin,"_qs + prefix + u"5.bin"_qs);
            f->List(&names, QString(), true);  // vsftpd has no MLSD: LIST lines, unparsed
            // The passive round comes first and sees its own three files. The active round finds
            // those as well as its own.
            EXPECT_EQ(names.Count(), passive ? 3 : 6);
            EXPECT_TRUE(names.GetText().contains(prefix + u"3145745.bin"_qs));
            f->Quit();
        }
        // The protection level went once per TLS session.
        EXPECT_EQ(server.Log().count(QStringLiteral("\"PBSZ 0\"")), tls == FtpTls::None ? 0 : sessions);
        EXPECT_EQ(server.Log().count(QStringLiteral("\"PROT P\"")), tls == FtpTls::None ? 0 : sessions);
    }
}

TEST_F(FTPVsftpdTransfer, AppendResumeAndStoreUnique)
{
    QV_REQUIRE_TEST_ACCOUNT(account);
    QV_START_VSFTPD(server, account, VsftpdConfig{});
    const auto handler = TrustingHandler();
    auto f = Client(server, account, FtpTls::None, true, *handler);
    f->Connect();
    f->SetTransferType(ftBinary);
    TMemoryStream stream;
    stream.WriteBytes("first,");
    stream.SetPosition(0);
    f->Put(stream, QStringLiteral("log.txt"));
    stream.Clear();
    stream.WriteBytes("second");
    // Clear and rewind leave the stream with only "second", so the append sends just that part.
    stream.SetPosition(0);
    f->Put(stream, QStringLiteral("log.txt"), true);
    EXPECT_EQ(qv::test::ReadFile(server.Root() + QStringLiteral("/log.txt")), QByteArray("first,second"));

    const QString local = Path(QStringLiteral("log.txt"));
    qv::test::WriteFile(local, "first,");
    // The local file already holds six bytes, so the download starts there and only "second" is
    // added.
    f->Get(QStringLiteral("log.txt"), local, false, true);
    EXPECT_EQ(qv::test::ReadFile(local), QByteArray("first,second"));

    stream.SetPosition(0);
    // The stream holds "second"; starting at position 3 stores "ond".
    f->StoreUnique(stream, 3);
    const QStringList stored = QDir(server.Root()).entryList(QDir::Files);
    // The server picks the name for the unique file, so it is found as the one entry that is not
    // log.txt.
    EXPECT_EQ(stored.size(), 2);
    for (const QString& name : stored) {
        if (name != u"log.txt"_qs) {
            EXPECT_EQ(qv::test::ReadFile(server.Root() + u'/' + name), QByteArray("ond"));
        }
    }
    f->Quit();
}

// ---------------------------------------------------------------- memory

// The process's resident set now and at its peak since the last reset, in KiB.
int64_t StatusKiB(const char* field)
{
    // The field is given with its colon. From a line such as "VmRSS:    5120 kB" the label is cut,
    // the blanks trimmed and the first word converted, giving 5120. The result is -1 if the file
    // or the field cannot be read.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field)) return line.mid(int(strlen(field))).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

bool ResetPeakMemory()
{
    // Writing 5 to this file makes Linux set the peak resident size back to the current one. False
    // means that the file could not be opened or written.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// Bytes made up as they are read, or counted and dropped as they are written.
class TPatternStream : public TStream {
public:
    // As a source it is given the size to produce; as a sink it starts at 0 and grows as it is
    // written. No content is held, so it adds nothing to the memory being measured.
    explicit TPatternStream(int64_t size) : FSize(size) {}
    int64_t Read(void* buffer, int64_t count) override
    {
        // The result is negative once the position lies past the end, for instance after a Seek.
        // It is then taken as 0, which reads as the end of the stream.
        const int64_t n = std::min(count, FSize - FPosition);
        memset(buffer, int('a' + FPosition % 26), size_t(std::max<int64_t>(n, 0)));
        FPosition += std::max<int64_t>(n, 0);
        return std::max<int64_t>(n, 0);
    }
    int64_t Write(const void*, int64_t count) override
    {
        FPosition += count;
        FSize = std::max(FSize, FPosition);
        return count;
    }
    int64_t Seek(int64_t offset, TSeekOrigin origin) override
    {
        FPosition = origin == soBeginning ? offset : origin == soCurrent ? FPosition + offset : FSize + offset;
        return FPosition;
    }

private:
    int64_t FSize;
    int64_t FPosition = 0;
};

// Plain downloads into files pass through one pipe kept from file to file:
// a download whose file cannot be written (here: open for reading only)
// leaves none of its bytes for the next one.
TEST_F(FTPVsftpdTransfer, AFailedWriteLeavesNothingForTheNextDownload)
{
    QV_REQUIRE_TEST_ACCOUNT(account);
    QV_START_VSFTPD(server, account, (VsftpdConfig{FtpTls::None, false, {}}));
    // The first file is much larger than the second, and the two patterns differ, so bytes left
    // over from the first would show at the head of the second.
    const QByteArray first = Pattern(200 * 1024, 1), second = Pattern(5000, 2);
    for (const auto& [name, content] : {std::pair{"first.bin", first}, std::pair{"second.bin", second}}) {
        const QString path = server.Root() + u'/' + QString::fromLatin1(name);
        qv::test::WriteFile(path, content);
        // The files were made by the user running the test, so they are handed to the account that
        // vsftpd serves them as.
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), account.uid, account.gid), 0);
    }
    const auto handler = TrustingHandler();
    auto f = Client(server, account, FtpTls::None, true, *handler);
    f->Connect();
    f->SetTransferType(ftBinary);
    qv::test::WriteFile(Path(u"readonly"_qs), QByteArray());
    // Writing to a descriptor opened for reading fails at once, after the server has begun to
    // send. The descriptor stays owned here, and the stream only uses its number.
    const qv::sys::UniqueFd readOnly(::open(QFile::encodeName(Path(u"readonly"_qs)).constData(), O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(readOnly);
    THandleStream cannotWrite(readOnly.Get());
    EXPECT_ANY_THROW(f->Get(QStringLiteral("first.bin"), cannotWrite));
    // The failed write may or may not have cost the connection, and the test accepts either. The
    // type is set again below because a new session starts without it.
    if (!f->Connected()) f->Connect();
    f->SetTransferType(ftBinary);
    for (int i = 0; i < 2; ++i) {  // and the pipe serves file after file
        const QString down = Path(QStringLiteral("second-%1.bin").arg(i));
        f->Get(QStringLiteral("second.bin"), down, true);
        const QByteArray got = qv::test::ReadFile(down);
        // The arrays are compared as a whole, but only the size and the first eight bytes are
        // printed, enough to tell leftover data from a damaged file.
        EXPECT_TRUE(got == second) << "file " << i << ": " << got.size() << " bytes, of which the first "
                                   << got.left(8).toHex().constData() << ", not " << second.left(8).toHex().constData();
    }
    f->Quit();
}

TEST_F(FTPVsftpdTransfer, LargeTransfersRunInConstantMemory)
{
    QV_REQUIRE_TEST_ACCOUNT(account);
    if (!ResetPeakMemory()) GTEST_SKIP() << "the peak resident set cannot be reset here";
    // TLS offered, not required: plain and protected sessions on one server.
    QV_START_VSFTPD(server, account, (VsftpdConfig{FtpTls::Explicit, false, {}}));
    constexpr int64_t size = 64LL * 1024 * 1024;
    const QString big = server.Root() + QStringLiteral("/big.bin");
    {
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(size));  // sparse: no disk to speak of
    }
    ASSERT_EQ(::chown(QFile::encodeName(big).constData(), account.uid, account.gid), 0);

    for (const FtpTls tls : {FtpTls::None, FtpTls::Explicit}) {
        SCOPED_TRACE(tls == FtpTls::None ? "plain" : "protected");
        const auto handler = TrustingHandler();
        auto f = Client(server, account, tls, true, *handler);
        f->Connect();
        f->SetTransferType(ftBinary);
        // The peak is reset for each session, so the protected round is not measured against what
        // the plain one used.
        ASSERT_TRUE(ResetPeakMemory());
        const int64_t before = StatusKiB("VmRSS:");
        TPatternStream sink(0);
        f->Get(QStringLiteral("big.bin"), sink);
        EXPECT_EQ(sink.GetSize(), size);
        TPatternStream source(size);
        f->Put(source, QStringLiteral("up.bin"));
        EXPECT_EQ(QFileInfo(server.Root() + QStringLiteral("/up.bin")).size(), size);
        // The peak during both transfers is set against the resident size just before them.
        const int64_t growth = StatusKiB("VmHWM:") - before;
        // The limit is 16 MiB while 131072 KiB, or 128 MiB, are moved. Holding even one of the two
        // files in memory would exceed it four times over.
        EXPECT_LT(growth, 16 * 1024) << "the peak grew by " << growth << " KiB while moving " << 2 * size / 1024
                                     << " KiB";
        f->Quit();
    }
}

}  // namespace
