// The client against servers that do not play fair: data addresses that
// point elsewhere, replies and transfers that stall, oversized listings,
// names that try to split a listing, refused downloads.
#include "Clock.h"
#include "FtpTestSupport.h"
#include "ScriptedDataServer.h"
#include "TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

namespace {

// Listens on the same port of 127.0.0.1 (the server) and 127.0.0.2 (another
// host), so that a data address can name either.
class TwoHosts {
public:
    TwoHosts()
    {
        for (int attempt = 0; attempt < 50 && FServer < 0; ++attempt) {
            CloseAll();
            FOther = Bind("127.0.0.2", 0);
            if (FOther < 0) continue;
            sockaddr_in a{};
            socklen_t len = sizeof a;
            getsockname(FOther, reinterpret_cast<sockaddr*>(&a), &len);
            FPort = ntohs(a.sin_port);
            FServer = Bind("127.0.0.1", FPort);
        }
    }
    ~TwoHosts() { CloseAll(); }
    bool Ready() const { return FServer >= 0 && FOther >= 0; }
    uint16_t Port() const { return FPort; }

    // The address the client connected to ("" when none came), and the
    // accepted socket.
    QByteArray Accept(int& fd)
    {
        pollfd p[2] = {{FServer, POLLIN, 0}, {FOther, POLLIN, 0}};
        fd = -1;
        if (::poll(p, 2, 5000) <= 0) return QByteArray();
        const int listener = (p[0].revents & POLLIN) ? FServer : FOther;
        fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        return listener == FServer ? "127.0.0.1" : "127.0.0.2";
    }

private:
    static int Bind(const char* address, uint16_t port)
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        inet_pton(AF_INET, address, &a.sin_addr);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 4) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    }
    void CloseAll()
    {
        if (FServer >= 0) ::close(FServer);
        if (FOther >= 0) ::close(FOther);
        FServer = FOther = -1;
    }

    int FServer = -1;
    int FOther = -1;
    uint16_t FPort = 0;
};

// ---------------------------------------------------------------- data addresses

TEST(FTPHostileServer, PassiveDataGoesToTheControlPeerUnlessTurnedOff)
{
    EXPECT_TRUE(TIdFTP().GetPassiveUseControlHost());
    struct Case {
        const char* reply;  // %1: the port; %2, %3: its two bytes
        bool useControlHost;
        bool upload;
        const char* aimedAt;    // the address the client connected to
        const char* reachedAt;  // the host that took the connection
    } cases[] = {
        {"227 Entering Passive Mode (127,0,0,2,%2,%3)", true, false, "127.0.0.1", "127.0.0.1"},
        {"227 Entering Passive Mode (127,0,0,2,%2,%3)", true, true, "127.0.0.1", "127.0.0.1"},
        {"227 Entering Passive Mode (127,0,0,2,%2,%3)", false, false, "127.0.0.2", "127.0.0.2"},
        {"227 Entering Passive Mode (127,0,0,2,%2,%3)", false, true, "127.0.0.2", "127.0.0.2"},
        // "Any address" is no place to connect to: it means the server.
        {"227 Entering Passive Mode (0,0,0,0,%2,%3)", true, false, "127.0.0.1", "127.0.0.1"},
        {"227 Entering Passive Mode (0,0,0,0,%2,%3)", false, false, "127.0.0.1", "127.0.0.1"},
        {"229 Entering Extended Passive Mode (|||%1|)", true, false, "127.0.0.1", "127.0.0.1"},
        {"229 Entering Extended Passive Mode (|||%1|)", false, false, "127.0.0.1", "127.0.0.1"},
        // An EPSV reply carries a port only: an address in it is never
        // followed, whatever the setting.
        {"229 Entering Extended Passive Mode (|1|127.0.0.2|%1|)", true, false, "127.0.0.1", "127.0.0.1"},
        {"229 Entering Extended Passive Mode (|1|127.0.0.2|%1|)", false, false, "127.0.0.1", "127.0.0.1"},
        {"229 Entering Extended Passive Mode (|1|127.0.0.2|%1|)", false, true, "127.0.0.1", "127.0.0.1"},
        {"229 Entering Extended Passive Mode (|1|localhost|%1|)", true, false, "127.0.0.1", "127.0.0.1"},
        {"229 Entering Extended Passive Mode (|1|localhost|%1|)", false, false, "127.0.0.1", "127.0.0.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.reply) + (c.useControlHost ? " / control host" : " / as named") +
                     (c.upload ? " / upload" : " / download"));
        auto hosts = std::make_shared<TwoHosts>();
        ASSERT_TRUE(hosts->Ready());
        const QByteArray reply = QByteArray(c.reply)
                                     .replace("%1", QByteArray::number(hosts->Port()))
                                     .replace("%2", QByteArray::number(hosts->Port() / 256))
                                     .replace("%3", QByteArray::number(hosts->Port() % 256));
        auto endpoint = [reply](ScriptedSession& s, ScriptedData&, const QByteArray&) { s.Send(reply); };
        QByteArray uploadedTo;
        auto transfer = [hosts, &uploadedTo](ScriptedSession& s, ScriptedData&, const QByteArray& command) {
            s.Send("150 Opening");
            int fd = -1;
            const QByteArray where = hosts->Accept(fd);
            if (command.startsWith("STOR")) {
                char buffer[256];
                while (fd >= 0 && ::recv(fd, buffer, sizeof buffer, 0) > 0) {
                }
                uploadedTo = where;
            } else {
                ScriptedData::SendAll(fd, "bytes from " + where);
            }
            if (fd >= 0) ::close(fd);
            s.Send("226 Done");
        };
        auto server = DataServer({{"PASV", endpoint}, {"EPSV", endpoint}, {"RETR", transfer}, {"STOR", transfer}},
                                 "211-Features:\n EPRT\n EPSV\n211 End");
        TIdFTP f;
        f.SetHost(QStringLiteral("127.0.0.1"));
        f.SetPort(server->Port());
        f.SetReadTimeout(5000);
        f.SetPassive(true);
        f.SetUseExtensionDataPort(QByteArray(c.reply).startsWith("229"));
        f.SetPassiveUseControlHost(c.useControlHost);
        QString aimedAt;
        f.SetOnDataChannelDestroy([&](TIdFTP&, TIdIOHandlerSocket& channel) { aimedAt = channel.Host(); });
        f.Connect();
        TMemoryStream stream;
        if (c.upload) {
            stream.WriteBytes("local file");
            stream.SetPosition(0);
            f.Put(stream, QStringLiteral("x"));
        } else {
            f.Get(QStringLiteral("x"), stream);
            EXPECT_EQ(stream.ToBytes(), "bytes from " + QByteArray(c.reachedAt));
        }
        EXPECT_EQ(aimedAt, QLatin1String(c.aimedAt));
        f.Quit();
        server->Join();
        if (c.upload) {
            EXPECT_EQ(uploadedTo, QByteArray(c.reachedAt));
        }
    }
}

// ---------------------------------------------------------------- time limits

// A clock whose tick moves on by a step each time it is read: each line of
// a reply seems to come a step after the one before.
class SteppingClock : public qv::FakeClock {
public:
    explicit SteppingClock(uint64_t stepMs) : FStep(stepMs) {}
    uint64_t TickMs() override
    {
        Advance(FStep);
        return FakeClock::TickMs();
    }

private:
    uint64_t FStep;
};

TEST(FTPHostileServer, AReplyMustEndWithinTheReadTimeOutAfterItsFirstLine)
{
    struct Case {
        uint64_t stepMs;  // between lines of a four-line reply
        bool ends;
    } cases[] = {{9000, true}, {11000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stepMs);
        auto server = DataServer({{"STAT", [](ScriptedSession& s, ScriptedData&, const QByteArray&) {
                                       s.Send("211-Status\n one\n two\n211 End");
                                   }}});
        auto f = ClientOf(*server);
        f->SetReadTimeout(30000);
        SteppingClock clock(c.stepMs);
        qv::ScopedClock use(clock);
        TStringList status;
        if (c.ends) {
            f->Status(status);
            EXPECT_EQ(status.Count(), 4);
            f->Quit();
        } else {
            try {
                f->Status(status);
                FAIL();
            } catch (const EIdFTPReplyTimeout& e) {
                EXPECT_EQ(e.Message(), u"The server's reply did not end within 30000 ms."_qs);
            }
            EXPECT_FALSE(f->Connected());  // the rest of the reply is unread
        }
        server->Join();
    }
}

class FTPHostileServerFiles : public qv::test::TempDirTest {};

// The server's end of a stalled data connection: kept open without a word
// until the client gives up (a reset or close), at most a few seconds.
void HoldUntilClientLeaves(int fd)
{
    pollfd p{fd, POLLRDHUP, 0};
    ::poll(&p, 1, 5000);
    ::close(fd);
}

TEST_F(FTPHostileServerFiles, AStalledTransferEndsWithATimeOutError)
{
    struct Case {
        const char* name;
        bool upload;
        bool file;  // a local file (the kernel moves the bytes) or a stream
        int transferTimeout;
        int expected;  // ms after which the client gives up
    } cases[] = {
        {"download into a stream", false, false, 0, 300},  {"download into a file", false, true, 0, 300},
        {"upload from a stream", true, false, 0, 300},     {"upload from a file", true, true, 0, 300},
        {"own transfer time-out", false, false, 200, 200},
    };
    const QString local = Path(QStringLiteral("local.bin"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto download = [](ScriptedSession& s, ScriptedData& d, const QByteArray&) {
            s.Send("150 Opening");
            const int fd = d.Open();
            ScriptedData::SendAll(fd, QByteArray(1000, 'x'));
            HoldUntilClientLeaves(fd);
            s.Send("426 Connection closed; transfer aborted");
        };
        auto upload = [](ScriptedSession& s, ScriptedData& d, const QByteArray&) {
            s.Send("150 Go ahead");
            HoldUntilClientLeaves(d.Open());  // takes nothing
            s.Send("426 Connection closed; transfer aborted");
        };
        auto server = DataServer({{"RETR", download}, {"STOR", upload}});
        auto f = ClientOf(*server);
        f->SetReadTimeout(300);
        f->SetTransferTimeout(c.transferTimeout);
        if (c.upload && c.file) {
            QFile sparse(local);
            ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
            ASSERT_TRUE(sparse.resize(int64_t(1) << 30));
        }
        const auto start = std::chrono::steady_clock::now();
        try {
            TMemoryStream memory;
            TEndlessStream endless;
            if (c.upload && c.file)
                f->Put(local, QStringLiteral("r"));
            else if (c.upload)
                f->Put(endless, QStringLiteral("r"));
            else if (c.file)
                f->Get(QStringLiteral("r"), local, true);
            else
                f->Get(QStringLiteral("r"), memory);
            FAIL();
        } catch (const EIdFTPDataTimeout& e) {
            EXPECT_EQ(e.Message(),
                      QStringLiteral("The data connection timed out: nothing moved for %1 ms.").arg(c.expected));
        }
        const auto waited = std::chrono::steady_clock::now() - start;
        EXPECT_GE(waited, std::chrono::milliseconds(c.expected));
        EXPECT_LT(waited, std::chrono::seconds(3));
        if (c.file && !c.upload) {
            EXPECT_EQ(QFileInfo(local).size(), 1000);  // what came is kept
        }
        f->Noop();  // the 426 was read: the session is in step
        f->Quit();
        server->Join();
        QFile::remove(local);
    }
}

// Cut from another thread gives the session up at once, whatever the server
// does meanwhile: no ABOR is sent and no reply waited for (each wait would
// take the read time-out, 30 s here), and nothing works afterwards, a new
// Connect included.
TEST(FTPHostileServer, ACutEndsWhateverTheSessionWaitsForAtOnce)
{
    enum class Op { Connect, Get, Put };
    struct Case {
        const char* what;
        Op op;
        // Runs on the server's thread; calls reached() once the client waits.
        std::function<void(ScriptedSession&, ScriptedData&, const std::function<void()>&)> server;
    };
    // The data connection opened after the reply, then not a byte either
    // way (and no reply) until the client goes.
    const auto silentAfter = [](const char* reply) {
        return [reply](ScriptedSession& s, ScriptedData& d, const std::function<void()>& reached) {
            s.Send(reply);
            const int fd = d.Open();
            reached();
            pollfd p{fd, POLLRDHUP, 0};
            ::poll(&p, 1, 20000);
            ::close(fd);
        };
    };
    const Case cases[] = {
        {"a server that never greets", Op::Connect, {}},
        {"no reply to RETR", Op::Get,
         [](ScriptedSession&, ScriptedData&, const std::function<void()>& reached) { reached(); }},
        {"a silent download, deaf to ABOR", Op::Get, silentAfter("150 Opening")},
        {"a dripping download, deaf to ABOR", Op::Get,
         [](ScriptedSession& s, ScriptedData& d, const std::function<void()>& reached) {
             s.Send("150 Opening");
             const int fd = d.Open();
             reached();
             while (::send(fd, "x", 1, MSG_NOSIGNAL) == 1) std::this_thread::sleep_for(std::chrono::milliseconds(20));
             ::close(fd);
         }},
        {"an upload the server does not take, deaf to ABOR", Op::Put, silentAfter("150 Go ahead")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::promise<void> waiting;
        std::once_flag once;
        const std::function<void()> reached = [&] { std::call_once(once, [&] { waiting.set_value(); }); };
        std::unique_ptr<ScriptedFtpServer> server;
        if (c.op == Op::Connect) {
            server = std::make_unique<ScriptedFtpServer>([&](ScriptedSession& s, int) {
                reached();
                s.ReadCommand();  // not a word until the client goes
            });
        } else {
            const DataHandler handler = [&](ScriptedSession& s, ScriptedData& d, const QByteArray&) {
                c.server(s, d, reached);
            };
            server = DataServer({{"RETR", handler}, {"STOR", handler}});
        }
        TIdFTP f;
        f.SetHost(QStringLiteral("127.0.0.1"));
        f.SetPort(server->Port());
        f.SetUsername(QStringLiteral("user"));
        f.SetPassword(QStringLiteral("secret"));
        f.SetReadTimeout(30000);
        if (c.op != Op::Connect) f.Connect();
        std::thread client([&] {
            try {
                TMemoryStream memory;
                TEndlessStream endless;
                if (c.op == Op::Connect)
                    f.Connect();
                else if (c.op == Op::Get)
                    f.Get(QStringLiteral("r"), memory);
                else
                    f.Put(endless, QStringLiteral("r"));
            } catch (const std::exception&) {
                // how the cut shows depends on where it found the session
            }
        });
        ASSERT_EQ(waiting.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
        const auto start = std::chrono::steady_clock::now();
        f.Cut();
        client.join();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << "a reply was waited for";
        EXPECT_ANY_THROW(f.Noop());
        EXPECT_ANY_THROW(f.Connect()) << "a cut session stays cut";
        f.Disconnect(false);
        server->Join();
        EXPECT_FALSE(server->Received("ABOR"));
    }
}

// A transfer whose data connection stalled for its time-out, on a server
// that says nothing more: the reply to its end is not waited for longer
// than that time-out, and the control connection, out of step for good, is
// closed. (A server that answers keeps the session: the test above.)
TEST_F(FTPHostileServerFiles, AStalledTransferOfASilentServerClosesTheSession)
{
    auto server = DataServer({{"RETR", [](ScriptedSession& s, ScriptedData& d, const QByteArray&) {
                                   s.Send("150 Opening");
                                   HoldUntilClientLeaves(d.Open());  // no data, and no reply
                               }}});
    auto f = ClientOf(*server);
    f->SetReadTimeout(30000);
    f->SetTransferTimeout(300);
    const auto start = std::chrono::steady_clock::now();
    TMemoryStream memory;
    EXPECT_EQ(qv::test::MessageOf<EIdFTPDataTimeout>([&] { f->Get(QStringLiteral("r"), memory); }),
              QStringLiteral("The data connection timed out: nothing moved for 300 ms."));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << "the read time-out was waited";
    EXPECT_FALSE(f->Connected());
    server->Join();
}

// ---------------------------------------------------------------- listings

TEST(FTPHostileServer, ListingsBeyondTheLimitAreRefused)
{
    EXPECT_EQ(TIdFTP().GetMaxListingSize(), int64_t(64) << 20);
    // Lines cut where the client's buffer fills (256 KiB): a CR at its
    // last byte, the LF in the next write.
    const QByteArray longName(256 * 1024 - 1, 'n');
    QByteArray big = longName + "\r\n";
    for (int i = 0; big.size() < 600 * 1024; ++i) big += "file" + QByteArray::number(i) + ".txt\r\n";
    struct Case {
        const char* name;
        int64_t limit;
        bool refused;
    } cases[] = {
        {"far below", int64_t(64) << 20, false},
        {"exactly at", big.size(), false},
        {"one byte over", big.size() - 1, true},
        {"far over", 1000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto server = DataServer({{"NLST", [big](ScriptedSession& s, ScriptedData& d, const QByteArray& command) {
                                       s.Send("150 Here it comes");
                                       d.Send(command == "NLST old" ? QByteArray("old.txt\r\n") : big);
                                       s.Send("226 Done");
                                   }}});
        auto f = ClientOf(*server);
        f->List(nullptr, QStringLiteral("old"), false);
        f->SetMaxListingSize(c.limit);
        TStringList names;
        try {
            f->List(&names, QString(), false);
            EXPECT_FALSE(c.refused);
            ASSERT_EQ(f->ListResult().Count(), names.Count());
            EXPECT_EQ(names[0], QString::fromLatin1(longName));
            EXPECT_EQ(names.GetText().toLatin1(), big);
        } catch (const EIdFTPListingTooLarge& e) {
            EXPECT_TRUE(c.refused);
            EXPECT_EQ(e.Message(), QStringLiteral("The listing is larger than the limit of %1 bytes.").arg(c.limit));
            EXPECT_EQ(f->ListResult().GetText(), u"old.txt\r\n"_qs);  // the last good listing stays
        }
        f->Noop();  // in step after the refusal
        f->Quit();
        server->Join();
    }
}

TEST(FTPHostileServer, ListedNamesComeAsTheyAreAndNeverSplitAnEntry)
{
    // Each name with its size, so that an invented or lost item shows.
    const QList<QByteArray> names = {
        "plain.txt", "line\nbreak", "carriage\rreturn", "both\r\nends", "", "tab\there\x01", "a/b", "a\\b",
        ".",         "..",          " spaced ",         "end\r"};
    for (const QByteArray& lineEnd : {QByteArray("\r\n"), QByteArray("\n")}) {
        SCOPED_TRACE(lineEnd == "\n" ? "LF" : "CR LF");
        QByteArray mlsd;
        for (int i = 0; i < names.size(); ++i)
            mlsd += "type=file;size=" + QByteArray::number(i) + "; " + names[i] + lineEnd + (i == 3 ? lineEnd : "");
        auto server = DataServer({{"MLSD",
                                   [mlsd](ScriptedSession& s, ScriptedData& d, const QByteArray&) {
                                       s.Send("150 Listing");
                                       d.Send(mlsd);
                                       s.Send("226 Done");
                                   }}},
                                 "211-Features:\n MLSD\n211 End");
        auto f = ClientOf(*server);
        f->List();
        TIdFTPListItems& items = f->DirectoryListing();
        ASSERT_EQ(items.Count(), names.size());
        for (int i = 0; i < names.size(); ++i) {
            SCOPED_TRACE(i);
            // With LF line ends a CR before the LF is taken as part of the line end.
            const QByteArray name = lineEnd == "\n" && names[i].endsWith('\r') ? names[i].chopped(1) : names[i];
            EXPECT_EQ(items[i]->GetFileName(), QString::fromLatin1(name));
            EXPECT_EQ(items[i]->GetSize(), i);
        }
        f->Quit();
        server->Join();
    }

    // Names only: a line per name; with CR LF line ends a lone LF or CR
    // stays in its name.
    QByteArray nlst;
    QStringList expected;
    for (const QByteArray& name : names) {
        if (name.contains("\r\n") || name.isEmpty() || name.endsWith('\r')) continue;
        nlst += name + "\r\n";
        expected << QString::fromLatin1(name);
    }
    auto server = DataServer({{"NLST", [nlst](ScriptedSession& s, ScriptedData& d, const QByteArray&) {
                                   s.Send("150 Listing");
                                   d.Send(nlst);
                                   s.Send("226 Done");
                               }}});
    auto f = ClientOf(*server);
    TStringList listed;
    f->List(&listed, QString(), false);
    ASSERT_EQ(listed.Count(), expected.size());
    for (int i = 0; i < expected.size(); ++i) EXPECT_EQ(listed[i], expected[i]);
    f->Quit();
    server->Join();
}

// ---------------------------------------------------------------- a server gone

TEST_F(FTPHostileServerFiles, AnUploadToAServerGoneEndsWithTheSocketErrorNotSigpipe)
{
    const QString local = Path(QStringLiteral("big.bin"));
    {
        QFile sparse(local);
        ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
        ASSERT_TRUE(sparse.resize(int64_t(256) << 20));
    }
    for (const bool file : {true, false}) {
        SCOPED_TRACE(file ? "from a file" : "from a stream");
        auto server = DataServer({{"STOR", [](ScriptedSession& s, ScriptedData& d, const QByteArray&) {
                                       s.Send("150 Go ahead");
                                       // As a process that dies: its end closes, then
                                       // resets on the data that keeps coming.
                                       const int fd = d.Open();
                                       ::shutdown(fd, SHUT_WR);
                                       ::close(fd);
                                       s.Send("426 Connection reset");
                                   }}});
        auto f = ClientOf(*server);
        TEndlessStream endless;
        try {
            if (file)
                f->Put(local, QStringLiteral("r"));
            else
                f->Put(endless, QStringLiteral("r"));
            FAIL();
        } catch (const EIdSocketError& e) {
            EXPECT_TRUE(e.LastError() == EPIPE || e.LastError() == ECONNRESET) << e.LastError();
        }
        f->Noop();
        f->Quit();
        server->Join();
    }
}

// ---------------------------------------------------------------- refused downloads

TEST_F(FTPHostileServerFiles, ARefusedDownloadLeavesTheLocalFileAsItWas)
{
    struct Case {
        bool passive;
        const char* reply;
        int code;
        bool existing;
    } cases[] = {
        {true, "550 No such file", 550, true},  {true, "550 No such file", 550, false},
        {true, "450 File busy", 450, true},     {true, "450 File busy", 450, false},
        {false, "550 No such file", 550, true}, {false, "550 No such file", 550, false},
    };
    const QString local = Path(QStringLiteral("local.txt"));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.passive ? "passive " : "active ") + c.reply +
                     (c.existing ? " / old file" : " / no file"));
        QFile::remove(local);
        if (c.existing) qv::test::WriteFile(local, "old content");
        const QByteArray reply = c.reply;
        auto server = DataServer({{"RETR", [reply](ScriptedSession& s, ScriptedData& d, const QByteArray&) {
                                       d.CloseListener();
                                       s.Send(reply);
                                   }}});
        auto f = ClientOf(*server, c.passive);
        try {
            f->Get(QStringLiteral("r.txt"), local, true);
            FAIL();
        } catch (const EIdReplyRFCError& e) {
            EXPECT_EQ(e.ErrorCode(), c.code);
        }
        if (c.existing) {
            EXPECT_EQ(qv::test::ReadFile(local), QByteArray("old content"));
        } else {
            EXPECT_FALSE(QFileInfo::exists(local));
        }
        f->Noop();
        f->Quit();
        server->Join();
    }
}

}  // namespace
