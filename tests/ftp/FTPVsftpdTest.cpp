// The FTP session against a real vsftpd on 127.0.0.1: plain FTP, explicit
// and implicit TLS, commands on real files, site-to-site transfers.
#include "FtpTestSupport.h"
#include "IdFTP.h"
#include "TestServers.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using qv::test::MessageOf;

using qv::test::FtpTls;
using qv::test::VsftpdConfig;
using qv::test::VsftpdServer;

// Adds no behaviour. The using-declaration makes RequestPassiveEndpoint callable from a test, so
// that ExplicitTlsLogin can open a data connection by hand.
class PassiveClient : public TIdFTP {
public:
    using TIdFTP::RequestPassiveEndpoint;
};

// Hands back a client that is set up but not connected. The TLS tests still have to set the
// handler, the TLS mode and the protection level before they call Connect.
std::unique_ptr<PassiveClient> ClientFor(const VsftpdServer& server, const qv::test::TestAccount& account)
{
    auto f = std::make_unique<PassiveClient>();
    f->SetHost(QStringLiteral("127.0.0.1"));
    f->SetUsername(account.user);
    f->SetPassword(account.password);
    // A bounded wait makes a missing reply fail the test instead of hanging it.
    f->SetReadTimeout(10000);
    f->SetPort(server.Port());
    return f;
}

// A file in the server's folder, owned by the account.
void PutFile(const VsftpdServer& server, const qv::test::TestAccount& account, const QString& name,
             const QByteArray& content)
{
    const QString path = server.Root() + u'/' + name;
    qv::test::WriteFile(path, content);
    // The test process writes the file, so it has to be handed over to the account that logs in;
    // giving a file to another user needs the matching privilege. ASSERT_EQ leaves only this
    // helper: a failed chown marks the test as failed, but the calling test carries on.
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), account.uid, account.gid), 0);
}

// The steps build on one another: the file is moved into the new folder, then deleted there, and
// only then can the folder go, since RemoveDir needs it empty. The Polish names take the UTF-8
// path through commands and replies.
TEST(FTPVsftpd, PlainSessionWorksOnRealFiles)
{
    QV_REQUIRE_TEST_ACCOUNT(account);
    QV_START_VSFTPD(server, account, VsftpdConfig{});
    PutFile(server, account, QStringLiteral("zażółć.txt"), "gęślą jaźń\n");

    auto f = ClientFor(server, account);
    f->Connect();
    EXPECT_TRUE(f->GetServerDesc().contains(QStringLiteral("vsFTPd")));
    EXPECT_EQ(f->GetSystemDesc(), QStringLiteral("UNIX Type: L8"));
    EXPECT_EQ(f->GetStringEncoding(), TIdTextEncoding::Utf8);  // FEAT lists UTF8
    EXPECT_FALSE(f->GetUsingSFTP());
    // The session sees the real absolute path, which lets the test compare server paths with the
    // file system directly.
    EXPECT_EQ(f->RetrieveCurrentDir(), server.Root());

    f->MakeDir(QStringLiteral("przychodzące"));
    f->ChangeDir(QStringLiteral("przychodzące"));
    f->ChangeDirUp();
    // The size counts bytes, not characters: the text has 11 characters, five of them two bytes
    // long in UTF-8, which makes 16.
    EXPECT_EQ(f->Size(QStringLiteral("zażółć.txt")), QByteArray("gęślą jaźń\n").size());
    EXPECT_GT(f->FileDate(QStringLiteral("zażółć.txt"), true), 40000.0);
    // The new name carries a folder, so this one rename also moves the file.
    f->Rename(QStringLiteral("zażółć.txt"), QStringLiteral("przychodzące/gęś.txt"));
    EXPECT_TRUE(QFile::exists(server.Root() + QStringLiteral("/przychodzące/gęś.txt")));
    try {
        f->Delete(QStringLiteral("brak.txt"));
        // Reached only if Delete raised nothing. The refusal must leave the session usable,
        // because the next Delete runs on the same connection.
        FAIL();
    } catch (const EIdReplyRFCError& e) {
        EXPECT_EQ(e.ErrorCode(), 550);
    }
    f->Delete(QStringLiteral("przychodzące/gęś.txt"));
    f->RemoveDir(QStringLiteral("przychodzące"));
    EXPECT_FALSE(QDir(server.Root() + QStringLiteral("/przychodzące")).exists());
    f->SetTransferType(ftBinary);
    f->Noop();
    f->Quit();
    EXPECT_FALSE(f->Connected());
}

TEST(FTPVsftpd, ExplicitTlsLogin)
{
    QV_REQUIRE_TEST_ACCOUNT(account);
    QV_START_VSFTPD(server, account, (VsftpdConfig{FtpTls::Explicit, true, {}}));
    // Declared before the client, so the handler is destroyed after it. The client is given only a
    // raw pointer, and the test takes it back at the end.
    auto tls = TrustingHandler();
    auto f = ClientFor(server, account);
    f->SetIOHandler(tls.get());
    f->SetUseTLS(utUseExplicitTLS);
    f->SetDataPortProtection(ftpdpsPrivate);
    EXPECT_EQ(f->GetPort(), server.Port());
    f->Connect();
    // True stands for a control connection secured by TLS; the plain session above expects false
    // from the same getter.
    EXPECT_TRUE(f->GetUsingSFTP());
    EXPECT_TRUE(f->SupportsTLS() || f->Capabilities().Count() > 0);
    EXPECT_EQ(tls->TLSVersion(), QStringLiteral("TLSv1.2"));
    EXPECT_EQ(f->RetrieveCurrentDir(), server.Root());

    // A protected data connection by hand: a clone of the control handler
    // resumes its TLS session, which vsftpd insists on.
    PutFile(server, account, QStringLiteral("a.txt"), "abc");
    QString host;
    uint16_t port = 0;
    // The order matters from here: ask for the endpoint, connect to it, send the command, and only
    // then start TLS. The server begins its side of the handshake once a transfer command has
    // arrived, so an earlier StartSSL would wait for an answer that does not come.
    f->RequestPassiveEndpoint(host, port);
    EXPECT_EQ(host, QStringLiteral("127.0.0.1"));
    auto data = tls->Clone();
    data->Open(host, port, Id_IPv4);
    // Both preliminary replies are accepted: 125 for a data connection already open, 150 for one
    // about to be opened.
    f->SendCmd(QStringLiteral("NLST"), {125, 150});
    auto& dataTls = static_cast<TIdSSLIOHandlerSocketOpenSSL&>(*data);
    dataTls.StartSSL();
    EXPECT_TRUE(dataTls.SessionReused());
    QByteArray listing;
    // A read of 0 bytes marks the end of the listing and ends the loop.
    char buffer[4096];
    while (const int64_t n = data->ReadSome(buffer, sizeof buffer)) listing.append(buffer, int(n));
    data->Close();
    // The closing reply has to be taken off the control connection here, or Quit would read the
    // 226 as the answer to its own command.
    f->GetResponse({226});
    EXPECT_EQ(listing, QByteArray("a.txt\r\n"));
    EXPECT_TRUE(f->GetDataSettingsSent());
    f->Quit();
    f->SetIOHandler(nullptr);
}

TEST(FTPVsftpd, ImplicitTlsLogin)
{
    QV_REQUIRE_TEST_ACCOUNT(account);
    QV_START_VSFTPD(server, account, (VsftpdConfig{FtpTls::Implicit, true, {}}));
    auto tls = TrustingHandler();
    auto f = ClientFor(server, account);
    // Starts from the standard port to show that choosing implicit TLS moves 21 to 990. In the
    // explicit test a port of the server's own stays as it was set. The real port is put back
    // before Connect.
    f->SetPort(21);
    f->SetIOHandler(tls.get());
    f->SetUseTLS(utUseImplicitTLS);
    EXPECT_EQ(f->GetPort(), 990);
    f->SetPort(server.Port());
    f->Connect();
    EXPECT_TRUE(f->GetUsingSFTP());
    EXPECT_EQ(tls->TLSVersion(), QStringLiteral("TLSv1.2"));
    f->Noop();
    f->Quit();
    f->SetIOHandler(nullptr);
    // No AUTH on an implicit connection.
    EXPECT_FALSE(server.Log().contains(QStringLiteral("\"AUTH")));
}

// The 530 comes out of Connect itself, which also has to drop the connection. The log then shows
// that the login ended before PASS was sent.
TEST(FTPVsftpd, ServerRequiringTlsRefusesPlainLogin)
{
    QV_REQUIRE_TEST_ACCOUNT(account);
    QV_START_VSFTPD(server, account, (VsftpdConfig{FtpTls::Explicit, true, {}}));
    auto f = ClientFor(server, account);
    try {
        f->Connect();
        FAIL();
    } catch (const EIdReplyRFCError& e) {
        EXPECT_EQ(e.ErrorCode(), 530);
    }
    EXPECT_FALSE(f->Connected());
    // The password was never offered.
    EXPECT_FALSE(server.Log().contains(QStringLiteral("\"PASS")));
}

TEST(FTPVsftpd, SiteToSiteBetweenTwoServers)
{
    QV_REQUIRE_TEST_ACCOUNT(account);
    QV_START_VSFTPD(source, account, VsftpdConfig{});
    QV_START_VSFTPD(target, account, VsftpdConfig{});
    // Six bytes repeated 1000 times give 6000 bytes. Both sessions switch to binary, so the line
    // ends arrive unchanged and the copy can be compared byte for byte.
    PutFile(source, account, QStringLiteral("raport.csv"), QByteArray("1;2;3\n").repeated(1000));
    auto from = ClientFor(source, account);
    auto to = ClientFor(target, account);
    from->Connect();
    to->Connect();
    from->SetTransferType(ftBinary);
    to->SetTransferType(ftBinary);
    // The upload is started from the source's session and the download below from the target's,
    // yet both move data from source to target.
    from->SiteToSiteUpload(*to, QStringLiteral("raport.csv"), QStringLiteral("kopia.csv"));
    EXPECT_EQ(qv::test::ReadFile(target.Root() + QStringLiteral("/kopia.csv")), QByteArray("1;2;3\n").repeated(1000));
    // A missing source leaves both sessions usable and nothing on the target.
    EXPECT_THROW(to->SiteToSiteDownload(*from, QStringLiteral("brak.csv"), QStringLiteral("x.csv")), EIdReplyRFCError);
    EXPECT_FALSE(QFile::exists(target.Root() + QStringLiteral("/x.csv")));
    // A Noop on both sides shows that no late reply of the failed transfer is left waiting on a
    // control connection.
    from->Noop();
    to->Noop();
    from->Quit();
    to->Quit();
}

TEST(FTPVsftpd, SiteToSiteWithTlsNeedsServerSupport)
{
    QV_REQUIRE_TEST_ACCOUNT(account);
    QV_START_VSFTPD(a, account, (VsftpdConfig{FtpTls::Explicit, false, {}}));
    QV_START_VSFTPD(b, account, (VsftpdConfig{FtpTls::Explicit, false, {}}));
    auto ta = TrustingHandler(), tb = TrustingHandler();
    // Two clients share server b: fb will use TLS and fc stays plain. That gives one pair with
    // protection on both sides and one with it on a single side.
    auto fa = ClientFor(a, account), fb = ClientFor(b, account), fc = ClientFor(b, account);
    fa->SetIOHandler(ta.get());
    fb->SetIOHandler(tb.get());
    for (PassiveClient* f : {fa.get(), fb.get()}) {
        f->SetUseTLS(utUseExplicitTLS);
        f->SetDataPortProtection(ftpdpsPrivate);
        f->Connect();
    }
    fc->Connect();  // plain
    // Both calls must fail with the site-to-site error and not with a server reply, so the file x
    // does not need to exist.
    EXPECT_EQ(MessageOf<EIdFTPSiteToSiteTransfer>([&] { fa->SiteToSiteUpload(*fb, QStringLiteral("x")); }),
              QStringLiteral("SSCN is not supported on both servers."));
    EXPECT_EQ(MessageOf<EIdFTPSiteToSiteTransfer>([&] { fa->SiteToSiteUpload(*fc, QStringLiteral("x")); }),
              QStringLiteral("Can't use dataprotection on site to site transfer."));
    fa->Quit();
    fb->Quit();
    fc->Quit();
    fa->SetIOHandler(nullptr);
    fb->SetIOHandler(nullptr);
}

}  // namespace
