// The FTP session against the scripted server: greetings, HOST, AUTH, the
// login kinds, features, replies and the single-reply commands.
#include "DalkomVersion.h"
#include "FtpTestSupport.h"
#include "IdFTP.h"
#include "ScriptedFtpServer.h"
#include "TestServers.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <optional>

namespace {

using qv::test::MessageOf;

using Rules = std::vector<ScriptRule>;

// A test client with its protected parts in reach.
class TestClient : public TIdFTP {
public:
    using TIdFTP::NegotiateDataProtection;
    using TIdFTP::RequestExtendedPassiveEndpoint;
    using TIdFTP::RequestPassiveEndpoint;
};

// Gives back a client that is set up but not connected, so that a test can add handlers, events
// and TLS settings before Connect. The 5 s read time-out makes a server that falls silent end the
// test with an error instead of holding it up.
std::unique_ptr<TestClient> ClientFor(const ScriptedFtpServer& server)
{
    auto f = std::make_unique<TestClient>();
    f->SetHost(QStringLiteral("127.0.0.1"));
    f->SetPort(server.Port());
    f->SetUsername(QStringLiteral("joe"));
    f->SetPassword(QStringLiteral("secret"));
    f->SetReadTimeout(5000);
    return f;
}

// The order counts: a test's own rules come before the general ones, so its answer to a command
// such as FEAT or PASS stands in for that of a plain login. The first list is taken by value and
// extended, so the caller's list stays as it was.
Rules With(Rules first, const Rules& then)
{
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

// A server that greets "220 ready", then answers by the rules and those of a plain login.
ScriptedFtpServer::Script Ready(const Rules& rules = {})
{
    // The joined list is captured by value: the script runs later, when the rules passed in may be
    // gone. The connection number is ignored, so a script of this kind answers alike on whichever
    // connection it serves.
    return [all = With(rules, PlainLoginRules())](ScriptedSession& s, int) {
        s.Send("220 ready");
        s.Serve(all);
    };
}

// The commands after the greeting, without the ones every login sends.
QList<QByteArray> LoginCommands(const ScriptedFtpServer& server)
{
    // Commands are dropped by prefix, so a test that cares about TYPE must look with
    // SentStartingWith instead. The tests call this after the server's Join, when no further
    // command can be added to the list.
    QList<QByteArray> out;
    for (const QByteArray& c : server.Commands())
        if (!c.startsWith("HOST") && !c.startsWith("FEAT") && !c.startsWith("TYPE") && !c.startsWith("SYST") &&
            !c.startsWith("QUIT"))
            out.append(c);
    return out;
}

QString Joined(const QList<QByteArray>& list) { return QString::fromUtf8(list.join(" | ")); }

// The commands the server received that start with the prefix, joined.
QString SentStartingWith(const ScriptedFtpServer& server, const char* prefix)
{
    // Order and repeats are kept, so comparing the joined text checks at once which commands were
    // sent, how often and in what sequence. With no match the result is empty, which is how a test
    // can ask for "nothing sent".
    QList<QByteArray> out;
    for (const QByteArray& c : server.Commands())
        if (c.startsWith(prefix)) out.append(c);
    return Joined(out);
}

// A 120 greeting is not the final one: the client hands it to the warning event and reads on until
// the 220, which goes to the other event. Both events get the whole reply with its codes and with
// CR LF after each line, while the server description is the first line's text without "220-".
TEST(FTPSession, GreetingWarningThenReady)
{
    ScriptedFtpServer server([](ScriptedSession& s, int) {
        s.Send("120 Wait a moment");
        s.Send("220-Welcome\n220 ready");
        s.Serve(PlainLoginRules());
    });
    auto f = ClientFor(server);
    QString warning, before;
    f->SetOnBannerWarning([&](TIdFTP&, const QString& m) { warning = m; });
    f->SetOnBannerBeforeLogin([&](TIdFTP&, const QString& m) { before = m; });
    QStringList status;
    f->SetOnStatus([&](TIdFTP&, const QString& m) { status << m; });
    f->Connect();
    EXPECT_TRUE(f->Connected());
    EXPECT_EQ(warning, QStringLiteral("120 Wait a moment\r\n"));
    EXPECT_EQ(before, QStringLiteral("220-Welcome\r\n220 ready\r\n"));
    EXPECT_EQ(f->GetServerDesc(), QStringLiteral("Welcome"));
    EXPECT_EQ(f->GetSystemDesc(), QStringLiteral("UNIX Type: L8"));
    // Compared as a whole list, so a second status message, or one for the 120, would fail the
    // test as much as a missing one.
    EXPECT_EQ(status, QStringList{QStringLiteral("Connection established")});
    f->Quit();
    server.Join();
    EXPECT_EQ(Joined(server.Commands()),
              QStringLiteral("HOST 127.0.0.1 | USER joe | PASS secret | FEAT | TYPE A | SYST | TYPE A | QUIT"));
}

TEST(FTPSession, Greeting421EndsTheSession)
{
    // The 421 comes in place of a greeting, so Connect must throw before any command is sent. The
    // exception carries the code and the text apart: 421 and "Too many users".
    ScriptedFtpServer server([](ScriptedSession& s, int) {
        s.Send("421 Too many users");
        // Keeps the server's end open and listening after the 421, so that the client is the one
        // to close, and a command sent in spite of the reply would be seen.
        s.ReadCommand();
    });
    auto f = ClientFor(server);
    try {
        f->Connect();
        FAIL();
    } catch (const EIdFTPServiceNotAvailable& e) {
        EXPECT_EQ(e.ErrorCode(), 421);
        EXPECT_EQ(e.Message(), QStringLiteral("Too many users"));
    }
    EXPECT_FALSE(f->Connected());
    server.Join();
    EXPECT_TRUE(server.Commands().isEmpty());  // not even QUIT
}

// Connection 0 is dropped at HOST without a reply; connection 1 serves a plain login. The client
// must take the drop as a server that cannot stand HOST and dial again by itself, within the same
// Connect call.
TEST(FTPSession, ServerDroppingHostIsReconnectedWithoutHost)
{
    ScriptedFtpServer server(
        [](ScriptedSession& s, int connection) {
            s.Send(connection == 0 ? "220 first" : "220 second");
            s.Serve(
                With(connection == 0 ? Rules{{"HOST", "", ScriptRule::DropWithoutReply}} : Rules{}, PlainLoginRules()));
        },
        2);
    auto f = ClientFor(server);
    f->Connect();
    EXPECT_EQ(f->GetServerDesc(), QStringLiteral("second"));
    // The retry leaves out HOST for that connection without changing the caller's setting, so a
    // later Connect starts from the same wish.
    EXPECT_TRUE(f->GetUseHOST());
    f->Quit();
    server.Join();
    // The list covers both connections. Its single HOST is the one that was dropped; the second
    // connection starts straight with USER.
    EXPECT_EQ(Joined(server.Commands()),
              QStringLiteral("HOST 127.0.0.1 | USER joe | PASS secret | FEAT | TYPE A | SYST | TYPE A | QUIT"));
}

// A 500 to HOST is an answer, not a broken connection, so the login goes on over the same one. The
// server here takes a single connection, unlike the test above.
TEST(FTPSession, HostRefusedKeepsTheConnection)
{
    ScriptedFtpServer server(Ready({{"HOST", "500 HOST not understood"}}));
    auto f = ClientFor(server);
    f->SetServerHOST(QStringLiteral("::1"));
    f->Connect();
    f->Quit();
    server.Join();
    // An IPv6 address goes into HOST within brackets, so "::1" is sent as "[::1]". Using value(0)
    // gives an empty entry instead of a crash when no command came.
    EXPECT_EQ(server.Commands().value(0), QByteArray("HOST [::1]"));
    EXPECT_TRUE(server.Received("PASS secret"));
}

// One way through the AUTH negotiation. The error text decides which branch the test takes;
// authSent lists the AUTH commands in the order tried, including the refused ones.
struct AuthCase {
    const char* name;
    Rules rules;
    TAuthCmd authCmd;
    const char* error;  // nullptr: a TLS session
    const char* authSent;
};

TEST(FTPSession, AuthNegotiation)
{
    // With tAuto a 500 or 504 moves on to the next argument, in the order TLS, SSL, TLS-C, TLS-P,
    // and the "not available" error comes when all four are used up. A 431 stops the search at
    // once. With a fixed argument that one alone is tried, and its refusal gives the other
    // message. Both 234 and 334 start the TLS handshake.
    const AuthCase cases[] = {
        {"TLS refused, SSL accepted",
         {{"AUTH TLS", "500 no"}, {"AUTH SSL", "234 go", ScriptRule::StartTls}},
         tAuto,
         nullptr,
         "AUTH TLS | AUTH SSL"},
        {"334 also starts TLS", {{"AUTH TLS", "334 go", ScriptRule::StartTls}}, tAuto, nullptr, "AUTH TLS"},
        {"431 fails at once",
         {{"AUTH TLS", "431 not now"}},
         tAuto,
         "Start SSL negotiation command failed.",
         "AUTH TLS"},
        {"all refused",
         {{"AUTH", "504 unknown"}},
         tAuto,
         "SSL is not available on this server.",
         "AUTH TLS | AUTH SSL | AUTH TLS-C | AUTH TLS-P"},
        {"one argument only",
         {{"AUTH", "504 unknown"}},
         tAuthTLSC,
         "Start SSL negotiation command failed.",
         "AUTH TLS-C"},
    };
    for (const AuthCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedFtpServer server(Ready(c.rules));
        auto f = ClientFor(server);
        auto tls = TrustingHandler();
        // The order of these three calls matters. SetUseTLS throws when the handler set is not a
        // TLS one, and SetAUTHCmd throws while TLS is off.
        f->SetIOHandler(tls.get());
        f->SetUseTLS(utUseExplicitTLS);
        f->SetAUTHCmd(c.authCmd);
        if (c.error) {
            EXPECT_EQ(MessageOf<EIdTLSClientError>([&] { f->Connect(); }), QString::fromLatin1(c.error));
        } else {
            f->Connect();
            EXPECT_TRUE(f->GetUsingSFTP());
            EXPECT_EQ(tls->TLSVersion(), QStringLiteral("TLSv1.2"));
            // A command after the login shows that the encrypted control connection is still in
            // step.
            f->Noop();
        }
        f->Disconnect();
        // The handler is declared after the client and so destroyed before it. Detaching it here
        // keeps the client's destructor from reaching a handler that no longer exists.
        f->SetIOHandler(nullptr);
        server.Join();
        EXPECT_EQ(SentStartingWith(server, "AUTH"), QString::fromLatin1(c.authSent));
        // The secrets never go in plain text: without TLS they are not sent at all.
        EXPECT_EQ(server.Received("USER"), c.error == nullptr);
        EXPECT_EQ(server.Received("PASS"), c.error == nullptr);
    }
}

// Both cases accept AUTH TLS and then fail in the handshake: one client does not know the
// authority that signed the certificate, the other knows it but expects another server name. In
// either case the session must be closed and the user name never sent.
TEST(FTPSession, CertificateChecks)
{
    struct Case {
        const char* name;
        bool trustTestCA;
        const char* verifyName;
        const char* reason;
    } cases[] = {
        {"unknown authority", false, "", "certificate verify failed"},
        {"wrong server name", true, "ftp.example.com", "certificate verify failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedFtpServer server(Ready({{"AUTH TLS", "234 go", ScriptRule::StartTls}}));
        auto f = ClientFor(server);
        auto tls = c.trustTestCA ? TrustingHandler() : std::make_unique<TIdSSLIOHandlerSocketOpenSSL>();
        tls->SetVerifyHostName(QString::fromLatin1(c.verifyName));
        f->SetIOHandler(tls.get());
        f->SetUseTLS(utUseExplicitTLS);
        try {
            f->Connect();
            ADD_FAILURE() << "connected";
        } catch (const EIdOSSLConnectError& e) {
            // Only the fixed first line and the reason are compared, because the rest of the
            // message comes from OpenSSL and may change with its version.
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("SSL negotiation failed.\r\n"))) << e.what();
            EXPECT_TRUE(e.Message().contains(QLatin1String(c.reason))) << e.what();
        }
        EXPECT_FALSE(f->Connected());
        f->SetIOHandler(nullptr);
        server.Join();
        EXPECT_FALSE(server.Received("USER"));
    }
}

// Sets an environment variable (or removes it, for nullptr) until the end of
// the scope.
class ScopedEnv {
public:
    // Whether the variable was set is recorded apart from its value, since qgetenv gives an empty
    // array both for an unset variable and for an empty one. The name is kept as a pointer and
    // must outlive the object; string literals do.
    ScopedEnv(const char* name, const QByteArray* value) : FName(name), FHad(qEnvironmentVariableIsSet(name))
    {
        FOld = qgetenv(name);
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    // Puts back a value that was there and removes a variable that was not, so later tests in the
    // same process find the environment they would have had.
    ~ScopedEnv()
    {
        if (FHad)
            qputenv(FName, FOld);
        else
            qunsetenv(FName);
    }
    // A copy would restore the old value a second time, perhaps in the middle of another scope's
    // change.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* FName;
    bool FHad;
    QByteArray FOld;
};

// With no extra bundle, the system's store is what is trusted: its hashed
// directory, or a bundle that SSL_CERT_FILE names.
TEST(FTPSession, SystemTrustedCertificates)
{
    // The certificates may not be available on the machine; the test is then skipped, not failed.
    const qv::test::TestCertificates* certs = qv::test::TestCertificatesOnce();
    if (!certs) GTEST_SKIP() << "no test certificates";
    QTemporaryDir hashed, empty;
    ASSERT_TRUE(QFile::copy(certs->caCert, hashed.filePath(QStringLiteral("test-ca.pem"))));
    QString error;
    // OpenSSL finds a certificate in a directory by a file name made from the hash of its subject.
    // The plain copy "test-ca.pem" would not be found, so rehash adds the link with that name.
    ASSERT_TRUE(qv::test::RunProgram(QStringLiteral("openssl"), {QStringLiteral("rehash"), hashed.path()}, error))
        << error.toStdString();
    struct Case {
        const char* name;
        QByteArray dir;
        std::optional<QByteArray> file;
    } cases[] = {
        {"the hashed directory", hashed.path().toLocal8Bit(), std::nullopt},
        {"a bundle named by SSL_CERT_FILE", empty.path().toLocal8Bit(), certs->caCert.toLocal8Bit()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both variables are set before the handler is made and stay until it is gone, as locals
        // are destroyed in reverse order. The first case removes SSL_CERT_FILE so that a value
        // from outside cannot supply the authority; the second points SSL_CERT_DIR at an empty
        // directory, so that trust must come from the bundle.
        const ScopedEnv dir("SSL_CERT_DIR", &c.dir);
        // The pointer leads to the value held inside the case itself, which lives as long as the
        // loop. A case without a file gives nullptr, which removes the variable.
        const ScopedEnv file("SSL_CERT_FILE", c.file ? &*c.file : nullptr);
        ScriptedFtpServer server(Ready({{"AUTH TLS", "234 go", ScriptRule::StartTls}}));
        auto f = ClientFor(server);
        TIdSSLIOHandlerSocketOpenSSL tls;
        f->SetIOHandler(&tls);
        f->SetUseTLS(utUseExplicitTLS);
        EXPECT_NO_THROW(f->Connect());
        EXPECT_TRUE(f->Connected());
        f->Disconnect();
        f->SetIOHandler(nullptr);
        server.Join();
    }
}

TEST(FTPSession, TlsWithoutTlsHandlerIsRefused)
{
    TIdIOHandlerSocket plain;  // outlives the client that uses it
    TIdFTP f;
    f.SetIOHandler(&plain);
    // With a plain handler already set, the mistake is known at once and the setter throws.
    EXPECT_EQ(MessageOf<EIdException>([&] { f.SetUseTLS(utUseExplicitTLS); }),
              QStringLiteral("SSL IOHandler is required for this setting"));
    TIdFTP g;
    g.SetHost(QStringLiteral("127.0.0.1"));
    // With no handler set, the setter lets the wish pass, since a handler may still follow, and
    // the refusal comes from Connect.
    g.SetUseTLS(utUseImplicitTLS);
    EXPECT_THROW(g.Connect(), EIdException);
}

// The reply to each step decides the next. A 230 to USER ends the login without PASS; a 332 to
// PASS asks for an account, which is sent as ACCT if the event supplies one and is otherwise
// thrown as an error with code 332.
TEST(FTPSession, LoginReplies)
{
    struct Case {
        const char* name;
        Rules rules;
        bool withAccountEvent;
        int errorCode;  // 0: logged in
        const char* commands;
    } cases[] = {
        {"USER 230 needs no PASS", {{"USER", "230 Welcome"}}, false, 0, "USER joe"},
        {"PASS 332 without an account", {{"PASS", "332 Need account"}}, false, 332, "USER joe | PASS secret"},
        {"PASS 332, account from the event",
         {{"PASS", "332 Need account"}, {"ACCT", "230 ok"}},
         true,
         0,
         "USER joe | PASS secret | ACCT acct-7"},
        {"PASS 530", {{"PASS", "530 Login incorrect"}}, false, 530, "USER joe | PASS secret"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedFtpServer server(Ready(c.rules));
        auto f = ClientFor(server);
        if (c.withAccountEvent)
            f->SetOnNeedAccount([](TIdFTP&, QString& account) { account = QStringLiteral("acct-7"); });
        if (c.errorCode == 0) {
            f->Connect();
            // Disconnect(false) closes without QUIT, which lets the last check tell the successful
            // logins from the failed ones, where the client sends QUIT by itself.
            f->Disconnect(false);
        } else {
            try {
                f->Connect();
                ADD_FAILURE() << "logged in";
            } catch (const EIdReplyRFCError& e) {
                EXPECT_EQ(e.ErrorCode(), c.errorCode);
            }
            EXPECT_FALSE(f->Connected());
        }
        server.Join();
        EXPECT_EQ(Joined(LoginCommands(server)), QString::fromLatin1(c.commands));
        // A failure after the greeting says goodbye.
        EXPECT_EQ(server.Received("QUIT"), c.errorCode != 0);
    }
}

// The reply to USER names a hash, a count (99) and a seed (TeSt). The client must see the
// challenge and answer PASS with the six words worked out from them and the password, so the
// password itself never crosses the line.
TEST(FTPSession, OneTimePasswordChallenge)
{
    ScriptedFtpServer server(Ready({{"USER", "331 Response to otp-md5 99 TeSt required"}}));
    auto f = ClientFor(server);
    f->SetPassword(QStringLiteral("This is a test."));
    f->Connect();
    f->Disconnect(false);
    server.Join();
    EXPECT_EQ(Joined(LoginCommands(server)), QStringLiteral("USER joe | PASS BAIL TUFT BITS GANG CHEF THY"));
}

// Each kind has its own way of passing the proxy's login and the target's through USER, PASS,
// SITE, OPEN or ACCT. The first two rows differ in the target's port alone: 2121 is appended to
// the host name, 21 is the default and is left out.
TEST(FTPSession, ProxyKinds)
{
    struct Case {
        TIdFtpProxyType kind;
        uint16_t targetPort;
        const char* commands;
    } cases[] = {
        {fpcmUserSite, 2121, "USER puser | PASS ppass | USER joe@ftp.example.com:2121 | PASS secret"},
        {fpcmUserSite, 21, "USER puser | PASS ppass | USER joe@ftp.example.com | PASS secret"},
        {fpcmSite, 2121, "USER puser | PASS ppass | SITE ftp.example.com:2121 | USER joe | PASS secret"},
        {fpcmOpen, 2121, "USER puser | PASS ppass | OPEN ftp.example.com:2121 | USER joe | PASS secret"},
        {fpcmUserPass, 2121, "USER joe@puser@ftp.example.com:2121 | PASS secret@ppass"},
        {fpcmUserHostFireWallID, 2121, "USER joe@ftp.example.com:2121 puser | PASS secret | ACCT ppass"},
        {fpcmNovellBorder, 2121, "USER puser$joe$ftp.example.com:2121 | PASS ppass$secret"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        const bool firewall = c.kind == fpcmUserHostFireWallID;
        ScriptedFtpServer server([firewall](ScriptedSession& s, int) {
            // The rule for "PASS secret" must stand before the one for "PASS": the proxy's own
            // "PASS ppass" falls through to the second, so that the account request can be given
            // to the target's password alone.
            s.Send("220 proxy ready");
            // The firewall kind answers the login's PASS with an account request.
            s.Serve(With({{"PASS secret", firewall ? "332 Firewall account" : "230 ok"},
                          {"PASS", "230 ok"},
                          {"ACCT", "230 ok"},
                          {"SITE", "200 ok"},
                          {"OPEN", "200 ok"}},
                         PlainLoginRules()));
        });
        auto f = ClientFor(server);
        // The target's name is never looked up here: the client connects to the proxy address set
        // below, and the name travels as text within the commands.
        f->SetHost(QStringLiteral("ftp.example.com"));
        f->SetPort(c.targetPort);
        f->ProxySettings().SetProxyType(c.kind);
        f->ProxySettings().SetHost(QStringLiteral("127.0.0.1"));
        f->ProxySettings().SetPort(server.Port());
        f->ProxySettings().SetUserName(QStringLiteral("puser"));
        f->ProxySettings().SetPassword(QStringLiteral("ppass"));
        f->Connect();
        // The login sees the target again.
        EXPECT_EQ(f->GetHost(), QStringLiteral("ftp.example.com"));
        EXPECT_EQ(f->GetPort(), c.targetPort);
        f->Disconnect(false);
        server.Join();
        EXPECT_EQ(Joined(LoginCommands(server)), QString::fromLatin1(c.commands));
    }
}

TEST(FTPSession, UnsupportedProxyKinds)
{
    // The HTTP kind is refused outright. The custom kind is refused for want of the event that
    // would do the login, as the second half of the test shows.
    for (const TIdFtpProxyType kind : {fpcmHttpProxyWithFtp, fpcmCustomProxy}) {
        ScriptedFtpServer server(Ready());
        auto f = ClientFor(server);
        f->ProxySettings().SetProxyType(kind);
        EXPECT_EQ(MessageOf<EIdFTPException>([&] { f->Connect(); }),
                  kind == fpcmHttpProxyWithFtp ? QStringLiteral("Command not supported.")
                                               : QStringLiteral("OnCustomFTPProxy required but not assigned"));
        server.Join();
    }
    ScriptedFtpServer server(Ready());
    auto f = ClientFor(server);
    f->ProxySettings().SetProxyType(fpcmCustomProxy);
    // The event does the whole login by itself. The client adds no USER or PASS of its own, so
    // "USER custom" is the one login command sent. Both 230 and 331 are named as good replies;
    // another code would make SendCmd throw.
    f->SetOnCustomFTPProxy([](TIdFTP& ftp) { ftp.SendCmd(QStringLiteral("USER custom"), {230, 331}); });
    f->Connect();
    f->Disconnect(false);
    server.Join();
    EXPECT_EQ(Joined(LoginCommands(server)), QStringLiteral("USER custom"));
}

TEST(FTPSession, FeaturesSwitchTheSession)
{
    ScriptedFtpServer server(Ready({{"FEAT",
                                     "211-Features:\n EPRT\n EPSV\n MLST type*;size*;\n UTF8\n CLNT\n LANG EN*; FR ;\n"
                                     " MODE Z\n SITE PSWD;ZONE;CHMOD\n AUTH TLS;SSL\n211 End"},
                                    {"CLNT", "200 Noted"},
                                    {"SITE ZONE", "210 UTC-300"}}));
    auto f = ClientFor(server);
    // This is a wish: extended data commands come into use if the server lists them, as here. The
    // next test sets the same wish against a server without them and gets false.
    f->SetUseExtensionDataPort(true);
    f->Connect();
    // Each feature line counts as one, whatever it holds: "SITE PSWD;ZONE;CHMOD" and "AUTH
    // TLS;SSL" are single entries, which makes nine.
    EXPECT_EQ(f->Capabilities().Count(), 9);
    // A feature is found by its whole first word and without regard to case: "mlst" matches "MLST
    // type*;size*;", but "MLS" is only the start of a word and does not.
    EXPECT_TRUE(f->IsExtSupported(QStringLiteral("mlst")));
    EXPECT_FALSE(f->IsExtSupported(QStringLiteral("MLS")));
    EXPECT_TRUE(f->GetCanUseMLS());
    EXPECT_TRUE(f->GetIsCompressionSupported());
    EXPECT_TRUE(f->GetUsingExtDataPort());
    EXPECT_TRUE(f->SupportsTLS());
    // The list "EN*; FR ;" is split at the semicolons, the blanks are trimmed and the empty piece
    // after the last one is dropped. The star stays.
    EXPECT_EQ(f->LangsSupported().GetCommaText(), QStringLiteral("EN*,FR"));
    EXPECT_EQ(f->GetStringEncoding(), TIdTextEncoding::Utf8);
    EXPECT_TRUE(f->TZInfo().GMTOffsetAvailable);
    // The reply "UTC-300" counts minutes and GMTOffset counts days: -300 minutes are -5 hours, or
    // -5/24 of a day. That fraction has no exact binary form, so the check allows a tiny
    // difference.
    EXPECT_NEAR(f->TZInfo().GMTOffset * 24, -5.0, 1e-9);
    f->Disconnect(false);
    server.Join();
    EXPECT_TRUE(server.Received("CLNT " QV_PRODUCT_NAME " " QV_VERSION_TEXT));
    EXPECT_TRUE(server.Received("SITE ZONE"));
}

// Refusals of FEAT and SYST do not end the login. The client falls back to no capabilities,
// eight-bit text and the description "Unknown", and sends neither CLNT nor SITE, as the server
// never listed them.
TEST(FTPSession, RefusedFeaturesAndSystem)
{
    ScriptedFtpServer server(Ready({{"SYST", "500 SYST not understood"}}));
    auto f = ClientFor(server);
    f->SetUseExtensionDataPort(true);
    // The blanks around the name are trimmed in ClientText. The name is ready for use but stays
    // unsent on this server.
    f->ClientInfo().SetClientName(QStringLiteral("  Mine  "));
    f->Connect();
    EXPECT_EQ(f->Capabilities().Count(), 0);
    EXPECT_FALSE(f->GetCanUseMLS());
    EXPECT_FALSE(f->GetUsingExtDataPort());
    EXPECT_EQ(f->GetStringEncoding(), TIdTextEncoding::EightBit);
    EXPECT_EQ(f->GetSystemDesc(), QStringLiteral("Unknown"));
    EXPECT_EQ(f->ClientInfo().ClientText(), QStringLiteral("Mine"));
    f->Disconnect(false);
    server.Join();
    EXPECT_FALSE(server.Received("CLNT"));
    EXPECT_FALSE(server.Received("SITE"));
}

TEST(FTPSession, Reply421EndsTheSessionAndOthersDoNot)
{
    // The longer rule comes first, so "CWD missing" gets the 550 and a CWD to another folder gets
    // the 421.
    ScriptedFtpServer server(Ready({{"CWD missing", "550 No such folder"}, {"CWD", "421 Timeout, closing"}}));
    auto f = ClientFor(server);
    f->Connect();
    try {
        f->ChangeDir(QStringLiteral("missing"));
        FAIL();
    } catch (const EIdReplyRFCError& e) {
        EXPECT_EQ(e.ErrorCode(), 550);
    }
    EXPECT_TRUE(f->Connected());
    // The session must still answer after the 550. After the 421 below, the same call fails on the
    // client's side with "Not Connected", before anything is sent.
    f->Noop();
    EXPECT_THROW(f->ChangeDir(QStringLiteral("x")), EIdFTPServiceNotAvailable);
    EXPECT_FALSE(f->Connected());
    EXPECT_EQ(MessageOf<EIdNotConnected>([&] { f->Noop(); }), QStringLiteral("Not Connected"));
    server.Join();
    EXPECT_FALSE(server.Received("QUIT"));
}

// The closing cases are replies given up half way: what is left unread would be taken for the
// answer to the next command. The other two are wrong but read to their end, so the session stays
// in step and open. The multi-line reply has MaxReplyLines + 1 lines between its first and last,
// so the limit is passed before "211 End" comes.
TEST(FTPSession, MalformedRepliesEndInErrors)
{
    struct Case {
        const char* name;
        QByteArray reply;
        bool closes;
    } cases[] = {
        {"line too long", "200 " + QByteArray(70000, 'x'), true},
        {"endless multi-line reply",
         "211-start\n" + QByteArray("211-more\n").repeated(qv::MaxReplyLines + 1) + "211 End", true},
        {"no code", "hello there", false},
        {"short line", "20", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedFtpServer server(Ready({{"NOOP", c.reply}}));
        auto f = ClientFor(server);
        f->Connect();
        EXPECT_THROW(f->Noop(), EIdException);
        EXPECT_EQ(f->Connected(), !c.closes);
        f->Disconnect(false);
        server.Join();
    }
}

TEST(FTPSession, ReadTimeoutLeavesTheConnectionOpen)
{
    ScriptedFtpServer server(Ready({{"CWD", ""}}));  // no answer
    auto f = ClientFor(server);
    f->Connect();
    // Lowered after Connect, so that the login keeps its 5 s and the wait for the missing answer
    // takes just 200 ms.
    f->SetReadTimeout(200);
    EXPECT_EQ(MessageOf<EIdReadTimeout>([&] { f->ChangeDir(QStringLiteral("slow")); }),
              QStringLiteral("Read timed out."));
    EXPECT_TRUE(f->Connected());
    f->Disconnect(false);
    server.Join();
}

// A line end inside an argument would split it: the server would see "CWD a" and then "DELE
// important" as a command of its own. The client refuses a lone LF as well as CR LF, and before a
// byte is sent, so Noop still works on the same session.
TEST(FTPSession, CommandsWithLineBreaksAreRefused)
{
    ScriptedFtpServer server(Ready());
    auto f = ClientFor(server);
    f->Connect();
    EXPECT_THROW(f->ChangeDir(QStringLiteral("a\r\nDELE important")), EIdFTPCommandError);
    EXPECT_THROW(f->Delete(QStringLiteral("a\nb")), EIdFTPCommandError);
    f->Noop();
    f->Disconnect(false);
    server.Join();
    EXPECT_FALSE(server.Received("CWD"));
    EXPECT_FALSE(server.Received("DELE"));
}

TEST(FTPSession, SingleReplyCommands)
{
    // Rules with an argument stand before the general rule for the same command: "SIZE big" has an
    // answer of its own, and another name gets the 550.
    ScriptedFtpServer server(Ready({{"FEAT", "211-Features:\n MFMT\n XCRC\n COMB\n MDTM\n211 End"},
                                    {"PWD", "257 \"/home/joe\" is the current folder"},
                                    {"SIZE big", "213 1234"},
                                    {"SIZE", "550 No such file"},
                                    {"MDTM", "213 20260309070503"},
                                    {"MFMT", "213 Modify=20260309070503; a.txt"},
                                    {"RNFR", "350 Ready"},
                                    {"RNTO", "250 Renamed"},
                                    {"STAT", "211-Status\n Logged in as joe\n211 End"},
                                    {"HELP", "214 Help"},
                                    {"REST 1", "350 Restarting"},
                                    {"REST 0", "350 Restarting"},
                                    {"MLST", "250-Listing\n type=file;size=4; a.txt\n250 End"},
                                    {"XCRC", "250 1A2B3C4D"},
                                    {"COMB", "250 Combined"},
                                    {"MKD", "257 \"new\" created"},
                                    {"DELE", "250 Deleted"},
                                    {"SITE", "200 ok"},
                                    {"XYZ", "599 odd"}}));
    auto f = ClientFor(server);
    f->Connect();
    EXPECT_EQ(f->RetrieveCurrentDir(), QStringLiteral("/home/joe"));
    EXPECT_EQ(f->Size(QStringLiteral("big")), 1234);
    // The 550 becomes -1, not an exception, so a caller must test the result before using it as a
    // size.
    EXPECT_EQ(f->Size(QStringLiteral("none")), -1);
    EXPECT_EQ(f->GetTransferType(), ftASCII);
    EXPECT_EQ(f->FileDate(QStringLiteral("a.txt"), true), EncodeDateTime(2026, 3, 9, 7, 5, 3, 0));
    // Without the second argument the time comes back as local time. The server's 07:05:03 GMT is
    // expected as 08:05:03, so the test must run in a time zone one hour ahead of GMT on that day.
    EXPECT_EQ(f->FileDate(QStringLiteral("a.txt")), EncodeDateTime(2026, 3, 9, 8, 5, 3, 0));
    f->SetModTimeGMT(QStringLiteral("a.txt"), EncodeDateTime(2026, 3, 9, 7, 5, 3, 0));
    f->Rename(QStringLiteral("a.txt"), QStringLiteral("b.txt"));
    TStringList lines;
    f->Status(lines);
    // The codes and the blank before the middle line are gone, but the first and last lines stay
    // in the list. CommaText puts quotes around the line that holds blanks.
    EXPECT_EQ(lines.GetCommaText(), QStringLiteral("Status,\"Logged in as joe\",End"));
    f->Help(lines);
    EXPECT_EQ(lines.GetCommaText(), QStringLiteral("Help"));
    // The question takes two commands: REST 1 to see whether the server accepts it, and REST 0 to
    // set the restart position back, so that the next transfer starts at the beginning.
    EXPECT_TRUE(f->ResumeSupported());
    EXPECT_TRUE(f->ResumeSupported());  // asked once per connection
    f->ExtListItem(lines, QStringLiteral("a.txt"));
    // Only the middle line of the reply is kept, without its leading blank; the opening and
    // closing 250 lines are not part of the entry.
    EXPECT_EQ(lines.GetText(), QStringLiteral("type=file;size=4; a.txt\r\n"));
    // The name is quoted because of its blank, so that the server can tell it from the two numbers
    // after it. The reply's digits are read as hexadecimal.
    EXPECT_EQ(f->CRC(QStringLiteral("my file"), 0, 10), 0x1A2B3C4D);
    TStringList parts;
    parts.Add(QStringLiteral("p1"));
    parts.Add(QStringLiteral("p2"));
    f->CombineFiles(QStringLiteral("all"), parts);
    f->MakeDir(QStringLiteral("new"));
    f->Delete(QStringLiteral("b.txt"));
    f->Site(QStringLiteral("CHMOD 644 b.txt"));
    // Quote gives back the code of whatever reply comes, so an odd 599 is a result here and not an
    // exception.
    EXPECT_EQ(f->Quote(QStringLiteral("XYZ")), 599);
    f->SetTransferType(ftBinary);
    f->SetTransferType(ftBinary);      // no change, no command
    f->SetLang(QStringLiteral("PL"));  // not listed, not sent
    f->Disconnect(false);
    server.Join();
    const QString sent = Joined(LoginCommands(server));
    EXPECT_EQ(sent,
              QStringLiteral("USER joe | PASS secret | PWD | SIZE big | SIZE none | MDTM a.txt | MDTM a.txt | "
                             "MFMT 20260309070503 a.txt | RNFR a.txt | RNTO b.txt | STAT | HELP | REST 1 | REST 0 | "
                             "MLST a.txt | XCRC \"my file\" 0 10 | COMB \"all\" p1 p2 | MKD new | DELE b.txt | "
                             "SITE CHMOD 644 b.txt | XYZ"));
    // SIZE runs under TYPE I and restores the type; one TYPE I for the switch.
    EXPECT_EQ(SentStartingWith(server, "TYPE"),
              QStringLiteral("TYPE A | TYPE A | TYPE I | TYPE A | TYPE I | TYPE A | TYPE I"));
}

// A local file whose reads fail, as on a failing disk.
class UnreadableStream : public TMemoryStream {
public:
    // Every read throws, so a caller that hashes the stream fails at its first step, while the
    // rest of the stream behaves as the base class does.
    int64_t Read(void*, int64_t) override { throw EReadError(QStringLiteral("Stream read error")); }
};

// Of the hash commands listed by the server, XSHA256 is taken before XCRC. A refused command, or a
// server without one, counts as "not the same" and gives false without an exception. Names with a
// blank are quoted, and a range is sent only when one is asked for.
TEST(FTPSession, VerifyFileComparesLocalAndServerHashes)
{
    const QByteArray sha256 = "B94D27B9934D3E08A52E52D7DA7DABFAC484EFE37A5380EE9088F7ACE2EFCDE9";  // "hello world"
    const QByteArray withSha = "211-Features:\n XSHA256\n XCRC\n211 End";
    struct Case {
        const char* name;
        QByteArray feat;
        QByteArray reply;  // to the hash command
        const char* remote;
        int64_t start, count;
        bool same;
        const char* sent;  // the hash command; empty: none
    } cases[] = {
        {"strongest hash, equal", withSha, "250 " + sha256.toLower(), "a.txt", 0, -1, true, "XSHA256 a.txt"},
        {"hash differs", withSha, "250 " + sha256.left(63) + "0", "my file", 0, -1, false, "XSHA256 \"my file\""},
        {"CRC of a range", "211-Features:\n XCRC\n211 End", "250 3A771143", "a.txt", 6, 5, true, "XCRC a.txt 6 5"},
        {"refused", withSha, "550 No such file", "a.txt", 0, -1, false, "XSHA256 a.txt"},
        {"no hash command", "500 FEAT not understood", "", "a.txt", 0, -1, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rule "X" catches both XSHA256 and XCRC, so the server gives the same reply whichever
        // the client picks, and the check of the sent command shows the choice.
        ScriptedFtpServer server(Ready({{"FEAT", c.feat}, {"X", c.reply}}));
        auto f = ClientFor(server);
        f->Connect();
        TMemoryStream local;
        // Writing leaves the stream at its end. VerifyFile goes to the start position it is given,
        // so no rewind is needed.
        local.WriteBytes("hello world");
        EXPECT_EQ(f->VerifyFile(local, QString::fromLatin1(c.remote), c.start, c.count), c.same);
        f->Disconnect(false);
        server.Join();
        EXPECT_EQ(SentStartingWith(server, "X"), QString::fromLatin1(c.sent));
    }

    // A local read error comes first: no command is left unanswered.
    ScriptedFtpServer server(Ready({{"FEAT", withSha}, {"X", "250 " + sha256}}));
    auto f = ClientFor(server);
    f->Connect();
    UnreadableStream unreadable;
    EXPECT_THROW(f->VerifyFile(unreadable, QStringLiteral("a.txt")), EReadError);
    f->Noop();
    f->Disconnect(false);
    server.Join();
    EXPECT_FALSE(server.Received("X"));
}

// No server is involved: these are rules between settings, enforced by the setters themselves. The
// four calls in the table are refused while TLS is off or the value is out of range.
TEST(FTPSession, SettersGuardTheirRules)
{
    TIdSSLIOHandlerSocketOpenSSL tls;
    TIdFTP f;
    EXPECT_EQ(f.GetPort(), 21);
    EXPECT_EQ(f.GetReadTimeout(), 60000);
    EXPECT_EQ(f.GetListenTimeout(), 10000);
    struct Case {
        std::function<void()> call;
        const char* message;
    } cases[] = {
        {[&] { f.SetDataPortProtection(ftpdpsPrivate); },
         "Can not set DataPortProtection with unencrypted connections."},
        {[&] { f.SetAUTHCmd(tAuthSSL); }, "Can not set AUTH without SSL."},
        {[&] { f.SetUseCCC(true); }, "Can not set CCC without encyption."},
        {[&] { f.SetTransferType(TIdFTPTransferType(7)); }, "Unsupported transfer type."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MessageOf<EIdException>(c.call), QString::fromLatin1(c.message));
    }
    // The handler must come first, then TLS, and then the settings that depend on it. Implicit TLS
    // also moves the port from its default 21 to 990.
    f.SetIOHandler(&tls);
    f.SetUseTLS(utUseImplicitTLS);
    EXPECT_EQ(f.GetPort(), 990);
    f.SetDataPortProtection(ftpdpsPrivate);
    f.SetUseCCC(true);
    f.SetAUTHCmd(tAuthTLS);
    // Turning TLS off takes the dependent settings with it, so none is left in a state that its
    // own setter would have refused.
    f.SetUseTLS(utNoTLSSupport);
    EXPECT_EQ(f.GetDataPortProtection(), ftpdpsClear);
    EXPECT_FALSE(f.GetUseCCC());
    EXPECT_EQ(f.GetAUTHCmd(), tAuto);

    // The fast track needs passive transfers and the extended commands, so this one setter
    // switches both on.
    f.SetTryNATFastTrack(true);
    EXPECT_TRUE(f.GetPassive());
    EXPECT_TRUE(f.GetUseExtensionDataPort());
    f.SetIPVersion(Id_IPv6);
    EXPECT_EQ(MessageOf<EIdFTPException>([&] { f.SetUseExtensionDataPort(false); }),
              QStringLiteral("UseExtensionDataPort must be true for IPv6 connections."));
    f.SetIOHandler(nullptr);
}

// A wish for the fast track becomes a fact once the server accepts EPSV ALL. From then on the
// settings it rests on are locked, and TLS cannot be switched within a running connection either.
// The refusals happen on the client's side.
TEST(FTPSession, NatFastTrackAndConnectedSetters)
{
    ScriptedFtpServer server(
        Ready({{"FEAT", "211-Features:\n EPSV\n EPRT\n211 End"}, {"EPSV ALL", "229 ok"}, {"ABOR", "225 ok"}}));
    auto f = ClientFor(server);
    f->SetTryNATFastTrack(true);
    f->Connect();
    EXPECT_TRUE(f->GetUsingNATFastTrack());
    const std::pair<std::function<void()>, const char*> cases[] = {
        {[&] { f->SetPassive(false); }, "Can not use active transfers with NAT fastracking."},
        {[&] { f->SetUseExtensionDataPort(false); }, "UseExtensionDataPort must be true for NAT fasttracking."},
        {[&] { f->SetUseTLS(utUseExplicitTLS); }, "This value can not be set while the client is connected."},
    };
    for (const auto& [call, message] : cases) {
        EXPECT_EQ(MessageOf<EIdException>(call), QString::fromLatin1(message));
    }
    f->Disconnect(false);
    server.Join();
    EXPECT_TRUE(server.Received("EPSV ALL"));
    EXPECT_TRUE(server.Received("ABOR"));
}

TEST(FTPSession, DataProtectionOnceAndCCC)
{
    ScriptedFtpServer server(Ready({{"AUTH TLS", "234 go", ScriptRule::StartTls},
                                    {"PBSZ", "200 PBSZ=0"},
                                    {"PROT", "200 Protection set"},
                                    {"CCC", "200 Clear from now on", ScriptRule::StopTls},
                                    {"PASV", "227 Entering Passive Mode (192,168,1,5,4,1)"}}));
    auto f = ClientFor(server);
    auto tls = TrustingHandler();
    f->SetIOHandler(tls.get());
    f->SetUseTLS(utUseExplicitTLS);
    f->SetDataPortProtection(ftpdpsPrivate);
    f->SetUseCCC(true);
    f->Connect();
    // Connect leaves data protection alone; it is settled here, when a data connection would first
    // need it. CCC has to come after PBSZ and PROT, because it ends encryption on the control
    // connection and what follows goes in plain text.
    f->NegotiateDataProtection();
    EXPECT_TRUE(f->GetUsingCCC());
    EXPECT_TRUE(tls->GetPassThrough());  // plain text on the control connection
    f->NegotiateDataProtection();        // once per TLS session
    f->Noop();
    QString host;
    uint16_t port = 0;
    f->RequestPassiveEndpoint(host, port);
    EXPECT_EQ(host, QStringLiteral("192.168.1.5"));  // the peer 127.0.0.1 is not public either
    // The last two numbers of the reply are the high and low byte of the port: 4 * 256 + 1 = 1025.
    EXPECT_EQ(port, 1025);
    EXPECT_EQ(MessageOf<EIdFTPException>([&] { f->SetDataPortProtection(ftpdpsClear); }),
              QStringLiteral("Can not set DataPortProtection after CCC issued."));
    f->Disconnect(false);
    f->SetIOHandler(nullptr);
    server.Join();
    EXPECT_EQ(Joined(LoginCommands(server)),
              QStringLiteral("AUTH TLS | USER joe | PASS secret | PBSZ 0 | PROT P | CCC | NOOP | PASV"));
}

// The three EPSV rules answer in turn, as the first two are used up after one match. They stand
// for a good port, a port above 65535 and a refusal.
TEST(FTPSession, ExtendedPassiveFallsBackAndChecksPorts)
{
    ScriptedFtpServer server(Ready({{"FEAT", "211-Features:\n EPSV\n EPRT\n211 End"},
                                    {"EPSV", "229 Entering Extended Passive Mode (|||6446|)", ScriptRule::None, true},
                                    {"EPSV", "229 Entering Extended Passive Mode (|||70000|)", ScriptRule::None, true},
                                    {"EPSV", "500 EPSV not understood"},
                                    {"ABOR", "225 ok"},
                                    {"PASV", "227 Entering Passive Mode (127,0,0,1,4,2)"}}));
    auto f = ClientFor(server);
    f->SetUseExtensionDataPort(true);
    f->Connect();
    QString host;
    uint16_t port = 0;
    f->RequestExtendedPassiveEndpoint(host, port);
    EXPECT_EQ(host, QStringLiteral("127.0.0.1"));  // the control connection's peer
    EXPECT_EQ(port, 6446);
    // The port is checked before it is narrowed to 16 bits, where 70000 would turn into 4464. The
    // client also sends ABOR, so that the server drops the data port it has opened.
    EXPECT_EQ(MessageOf<EIdFTPException>([&] { f->RequestExtendedPassiveEndpoint(host, port); }),
              QStringLiteral("Server sent invalid port number (70000)"));
    // The 500 makes the same call go on with PASV, and the caller gets a usable port all the same:
    // 4 * 256 + 2 = 1026. Extended commands are then off for this session, so the refusal is not
    // asked for again.
    f->RequestExtendedPassiveEndpoint(host, port);
    EXPECT_EQ(port, 1026);
    EXPECT_FALSE(f->GetUsingExtDataPort());
    f->Disconnect(false);
    server.Join();
    EXPECT_EQ(Joined(LoginCommands(server)),
              QStringLiteral("USER joe | PASS secret | EPSV | EPSV | ABOR | EPSV | PASV"));
}

// The inner block ends the client's life before Join, since the server serves until its client has
// gone. Without Quit, the destructor closes the connection and must not send QUIT.
TEST(FTPSession, QuitWithAndWithoutNotice)
{
    for (const bool quit : {true, false}) {
        ScriptedFtpServer server(Ready());
        {
            auto f = ClientFor(server);
            f->Connect();
            if (quit) f->Quit();
        }  // destroying the client closes without QUIT
        server.Join();
        EXPECT_EQ(server.Received("QUIT"), quit);
    }
}

// ---------------------------------------------------------------- site to site

TEST(FTPSession, SiteToSiteCommands)
{
    // The two servers only play the control side, and no data connection is made. What counts is
    // that the address from one server's PASV reply, port 39 * 256 + 16 = 10000, reaches the other
    // as PORT unchanged, and that each side gets its own file name.
    ScriptedFtpServer sending([](ScriptedSession& s, int) {
        s.Send("220 source");
        s.Serve(With({{"PORT", "200 PORT ok"}, {"RETR", "150 Opening\n226 Sent"}}, PlainLoginRules()));
    });
    ScriptedFtpServer receiving([](ScriptedSession& s, int) {
        s.Send("220 target");
        s.Serve(With({{"PASV", "227 Entering Passive Mode (127,0,0,1,39,16)"}, {"STOR", "150 Ok to send\n226 Stored"}},
                     PlainLoginRules()));
    });
    auto from = ClientFor(sending);
    auto to = ClientFor(receiving);
    from->Connect();
    to->Connect();
    from->SiteToSiteUpload(*to, QStringLiteral("a.txt"), QStringLiteral("b.txt"));
    from->Disconnect(false);
    to->Disconnect(false);
    sending.Join();
    receiving.Join();
    EXPECT_EQ(Joined(LoginCommands(sending)),
              QStringLiteral("USER joe | PASS secret | PORT 127,0,0,1,39,16 | RETR a.txt"));
    EXPECT_EQ(Joined(LoginCommands(receiving)), QStringLiteral("USER joe | PASS secret | PASV | STOR b.txt"));
}

// In a TLS data connection one end must act as the client, but two servers would both wait for the
// other to begin. SSCN ON turns one of them round. The first pair has no SSCN and is refused; in
// the second, one server with SSCN is enough.
TEST(FTPSession, SiteToSiteWithTlsNeedsSscnOrCpsv)
{
    auto script = [](const char* feat) {
        return Ready({{"AUTH TLS", "234 go", ScriptRule::StartTls},
                      {"FEAT", feat},
                      {"PBSZ", "200 ok"},
                      {"PROT", "200 ok"},
                      {"SSCN ON", "200 SSCN client"},
                      {"PORT", "200 ok"},
                      {"RETR", "150 Opening\n226 Sent"},
                      {"PASV", "227 Entering Passive Mode (127,0,0,1,39,16)"},
                      {"STOR", "150 Ok\n226 Stored"}});
    };
    // The handler belongs to the caller and is used by the client after this returns, so it must
    // live on until it is detached.
    auto connect = [](const ScriptedFtpServer& server, TIdSSLIOHandlerSocketOpenSSL& tls) {
        auto f = ClientFor(server);
        f->SetIOHandler(&tls);
        f->SetUseTLS(utUseExplicitTLS);
        f->SetDataPortProtection(ftpdpsPrivate);
        f->Connect();
        return f;
    };
    {
        ScriptedFtpServer a(script("211-Features:\n PBSZ\n211 End")), b(script("211-Features:\n PBSZ\n211 End"));
        auto ta = TrustingHandler(), tb = TrustingHandler();
        auto fa = connect(a, *ta), fb = connect(b, *tb);
        EXPECT_EQ(MessageOf<EIdFTPSiteToSiteTransfer>([&] { fa->SiteToSiteUpload(*fb, QStringLiteral("x")); }),
                  QStringLiteral("SSCN is not supported on both servers."));
        fa->Disconnect(false);
        fb->Disconnect(false);
        fa->SetIOHandler(nullptr);
        fb->SetIOHandler(nullptr);
    }
    ScriptedFtpServer a(script("211-Features:\n SSCN\n211 End")), b(script("211-Features:\n PBSZ\n211 End"));
    auto ta = TrustingHandler(), tb = TrustingHandler();
    auto fa = connect(a, *ta), fb = connect(b, *tb);
    fa->SiteToSiteUpload(*fb, QStringLiteral("x"));
    EXPECT_TRUE(fa->GetSSCNOn());
    fa->Disconnect(false);
    fb->Disconnect(false);
    fa->SetIOHandler(nullptr);
    fb->SetIOHandler(nullptr);
    a.Join();
    b.Join();
    // SSCN goes out after PROT P and before PORT, so the server knows its role by the time RETR
    // opens the data connection. The other server gets no SSCN at all.
    EXPECT_EQ(Joined(LoginCommands(a)),
              QStringLiteral(
                  "AUTH TLS | USER joe | PASS secret | PBSZ 0 | PROT P | SSCN ON | PORT 127,0,0,1,39,16 | RETR x"));
    EXPECT_EQ(Joined(LoginCommands(b)),
              QStringLiteral("AUTH TLS | USER joe | PASS secret | PBSZ 0 | PROT P | PASV | STOR x"));
}

// After EPSV ALL a server takes no other command for setting up data connections, so PORT and PASV
// are ruled out on that session. The refusal must come although the call is made on the plain
// client: the state of both sides is looked at.
TEST(FTPSession, SiteToSiteRefusals)
{
    ScriptedFtpServer a(Ready({{"FEAT", "211-Features:\n EPSV\n211 End"}, {"EPSV ALL", "200 ok"}}));
    ScriptedFtpServer b(Ready());
    auto fa = ClientFor(a), fb = ClientFor(b);
    fa->SetTryNATFastTrack(true);
    fa->Connect();
    fb->Connect();
    EXPECT_EQ(MessageOf<EIdFTPSiteToSiteTransfer>([&] { fb->SiteToSiteDownload(*fa, QStringLiteral("x")); }),
              QStringLiteral("No Site to Site transfers are permitted with a FTP NAT fastracked connection."));
    fa->Disconnect(false);
    fb->Disconnect(false);
}

}  // namespace
