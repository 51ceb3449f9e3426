// Transfers against the scripted server, for what a real server does not do
// on demand: 450 and 550 answers to listings, refused transfer commands,
// odd completion replies, PASV and EPSV variants, MODE Z, MLSD and aborts.
#include "FtpTestSupport.h"
#include "ScriptedDataServer.h"
#include "TestSupport.h"

#include <QFile>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <zlib.h>

namespace {

// ---------------------------------------------------------------- listings

TEST(FTPTransferScript, NlstAnswered450Or550)
{
    // A 450 answer counts as "nothing matched" on the passive path only, where List returns
    // normally with no entries. The same 450 in active mode, and a 550 in either mode, raise the
    // server's code.
    struct Case {
        bool passive;
        const char* reply;
        int raised;  // 0: an empty list
    } cases[] = {
        {true, "450 No files found", 0},
        {true, "550 No such file", 550},
        {false, "450 No files found", 450},
        {false, "550 No such file", 550},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.passive ? "passive " : "active ") + c.reply);
        // The handler captures a byte array of its own, so what it sends does not hang on the loop
        // variable.
        const QByteArray answer = c.reply;
        auto server = DataServer({{"NLST", [answer](ScriptedSession& s, ScriptedData& d, const QByteArray&) {
                                       // The data endpoint goes away before the refusal is sent,
                                       // as the script has no listing to deliver.
                                       d.CloseListener();
                                       s.Send(answer);
                                   }}});
        auto f = ClientOf(*server, c.passive);
        QStringList statuses;
        f->SetOnStatus([&](TIdFTP&, const QString& text) { statuses << text; });
        TStringList names;
        // The leftover entry shows that an empty result also clears the caller's list: without
        // that, Count() would be 1 after the passive 450.
        names.Add(QStringLiteral("stale"));
        try {
            f->List(&names, QStringLiteral("*.txt"), false);
            // Reached when nothing was thrown. A row that expects 450 or 550 fails here, because
            // its raised value is not 0.
            EXPECT_EQ(c.raised, 0);
            EXPECT_EQ(names.Count(), 0);
            EXPECT_EQ(f->ListResult().Count(), 0);
        } catch (const EIdReplyRFCError& e) {
            // This also guards the quiet row: if the passive 450 were raised, 450 would be
            // compared with 0 and fail.
            EXPECT_EQ(e.ErrorCode(), c.raised);
        }
        // The last status is the same whether List returned an empty list or threw.
        EXPECT_EQ(statuses.last(), u"Transfer aborted"_qs);
        f->Noop();  // the control connection is still in step
        f->Quit();
        server->Join();
        EXPECT_TRUE(server->Received("NLST *.txt"));
    }
}

// A listing is fetched as raw lines by List and parsed only when DirectoryListing is called. The
// test walks both stages, first with plain names, then with a LIST line that nothing can parse.
TEST(FTPTransferScript, NlstAndListLinesAndTheirParsing)
{
    auto server = DataServer({
        {"NLST",
         [](ScriptedSession& s, ScriptedData& d, const QByteArray&) {
             s.Send("150 Here it comes");
             // The body holds an empty line and ends its last line with a bare LF, so line
             // splitting has to cope with both. The raw list keeps the empty line, and parsing
             // drops it.
             d.Send("a.txt\r\nB.TXT\r\n\r\nc d.txt\n");
             s.Send("226 Done");
         }},
        {"LIST",
         [](ScriptedSession& s, ScriptedData& d, const QByteArray&) {
             // LIST opens with 125 and closes with 250, where NLST used 150 and 226. The client
             // must take either pair as success.
             s.Send("125 Data connection already open");
             d.Send("-rw-r--r-- 1 u g 3 Jan 01 10:00 a.txt\r\n");
             s.Send("250 Listed");
         }},
    });
    auto f = ClientOf(*server);
    // Binary is chosen beforehand so that the switch to text for the listing, and the switch back,
    // show up in the command log checked at the end.
    f->SetTransferType(ftBinary);
    int retrieved = 0;
    f->SetOnRetrievedDir([&](TIdFTP&) { ++retrieved; });
    TStringList names;
    f->List(&names, QString(), false);
    // Four lines come back, all joined with CRLF, including the last one that arrived with LF
    // alone.
    EXPECT_EQ(names.GetText(), u"a.txt\r\nB.TXT\r\n\r\nc d.txt\r\n"_qs);
    TIdFTPListItems& items = f->DirectoryListing();
    ASSERT_EQ(items.Count(), 3);
    // The local name is the lower-case form of the remote "B.TXT". The blank line made no item,
    // which is why "c d.txt" follows directly as the third one, with its space intact.
    EXPECT_EQ(items[1]->GetLocalFileName(), u"b.txt"_qs);
    EXPECT_EQ(items[2]->GetFileName(), u"c d.txt"_qs);
    EXPECT_EQ(f->GetDirFormat(), u"NLST"_qs);
    EXPECT_EQ(&f->DirectoryListing(), &items);  // parsed once

    f->List(nullptr);  // details: LIST, no detailed parser registered
    // With a null target the lines can still be read from ListResult, which now holds the one LIST
    // line and nothing of the four earlier names.
    EXPECT_EQ(f->ListResult().Count(), 1);
    EXPECT_THROW(f->DirectoryListing(), EIdFTPListParseError);
    // The event came once for each List call. The repeated DirectoryListing calls and the failed
    // parse did not raise it.
    EXPECT_EQ(retrieved, 2);
    f->Quit();
    server->Join();
    // Listings go as text and the binary type comes back afterwards.
    const QList<QByteArray> commands = server->Commands();
    // indexOf matches whole commands, so NLST must have been sent without an argument. The slice
    // starts two entries earlier and takes four: the type change and the endpoint before NLST,
    // then the type restored after it.
    EXPECT_EQ(commands.mid(commands.indexOf("NLST") - 2, 4), (QList<QByteArray>{"TYPE A", "PASV", "NLST", "TYPE I"}));
}

// When the feature answer offers MLSD, a detailed listing goes out as MLSD instead of LIST and is
// read by the facts parser. The script has no NLST handler, so the names-only request near the end
// is expected to fail with a reply error, which shows that it did not fall back on MLSD.
TEST(FTPTransferScript, MlsdListingIsParsedAsFacts)
{
    auto server = DataServer({{"MLSD",
                               [](ScriptedSession& s, ScriptedData& d, const QByteArray&) {
                                   s.Send("150 Listing");
                                   // The file name is sent as UTF-8 bytes. Its "a" is written as
                                   // \x61 because a plain letter a after \xbc would be read as one
                                   // more hex digit of that escape.
                                   d.Send(
                                       "type=cdir;modify=20260115100000; .\r\n"
                                       "type=file;size=12;modify=20260115100000; r\xc3\xb3\xc5\xbc\x61.txt\r\n");
                                   s.Send("226 Done");
                               }}},
                             "211-Features:\n MLSD\n MLST type*;size*;modify*;\n211 End");
    auto f = ClientOf(*server);
    // Fatal on failure, since without MLSD the List call below would take another command and the
    // later checks would say nothing.
    ASSERT_TRUE(f->GetCanUseMLS());
    f->List(nullptr, QStringLiteral("pub"));
    EXPECT_EQ(f->GetDirFormat(), u"MLST"_qs);
    TIdFTPListItems& items = f->DirectoryListing();
    // The cdir entry is kept as an item and reported as a directory, so the file comes second.
    ASSERT_EQ(items.Count(), 2);
    EXPECT_EQ(items[0]->GetItemType(), ditDirectory);
    EXPECT_EQ(items[1]->GetFileName(), QString::fromUtf8("róża.txt"));
    EXPECT_EQ(items[1]->GetSize(), 12);
    // A list parser is identified by the address of its single instance, so the pointers are
    // compared.
    EXPECT_EQ(f->GetListParserClass(), &TIdFTPLPMList::Instance());

    // Names only still use NLST.
    EXPECT_THROW(f->List(nullptr, QString(), false), EIdReplyRFCError);
    f->Quit();
    server->Join();
    EXPECT_TRUE(server->Received("MLSD pub"));
}

// ---------------------------------------------------------------- refusals and completions

TEST(FTPTransferScript, RefusedTransferCommandsLeaveTheSessionUsable)
{
    // A refusal has to raise the server's code in both directions and both connection modes.
    // Active mode matters here because the client is then the side that listens, and that must be
    // undone too.
    struct Case {
        bool passive;
        bool upload;
        const char* reply;
        int code;
    } cases[] = {
        {true, false, "550 No such file", 550},
        {false, false, "550 No such file", 550},
        {true, true, "553 Could not create file", 553},
        {false, true, "553 Could not create file", 553},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.passive ? "passive " : "active ") + (c.upload ? "STOR" : "RETR"));
        const QByteArray answer = c.reply;
        // One handler serves RETR and STOR: it drops the endpoint and answers at once, without a
        // 1xx reply, so no data phase begins.
        auto refuse = [answer](ScriptedSession& s, ScriptedData& d, const QByteArray&) {
            d.CloseListener();
            s.Send(answer);
        };
        auto server = DataServer({{"RETR", refuse}, {"STOR", refuse}});
        auto f = ClientOf(*server, c.passive);
        // The counters check that creation and destruction of the data channel stay paired when
        // the transfer never starts.
        int created = 0, destroyed = 0;
        f->SetOnDataChannelCreate([&](TIdFTP&, TIdIOHandlerSocket&) { ++created; });
        f->SetOnDataChannelDestroy([&](TIdFTP&, TIdIOHandlerSocket&) { ++destroyed; });
        TMemoryStream stream;
        stream.WriteBytes("data");
        // Writing left the position at 4. Rewinding gives the upload rows four bytes to send, and
        // the download rows use the same stream as their target.
        stream.SetPosition(0);
        try {
            if (c.upload)
                f->Put(stream, QStringLiteral("x.txt"));
            else
                f->Get(QStringLiteral("x.txt"), stream);
            // FAIL() returns from the test instead of throwing, so the catch below cannot swallow
            // it.
            FAIL();
        } catch (const EIdReplyRFCError& e) {
            EXPECT_EQ(e.ErrorCode(), c.code);
        }
        // The channel exists before the server refuses, hence one creation even though no byte
        // moved, and one matching destruction.
        EXPECT_EQ(created, 1);
        EXPECT_EQ(destroyed, 1);
        // If the refusal had been left unread, this command would take it as its own answer and
        // fail.
        f->Noop();
        f->Quit();
        server->Join();
    }
}

TEST(FTPTransferScript, CompletionReplies)
{
    // The completion code alone decides the outcome, after all the data has arrived. The codes
    // 226, 225 and 250 are accepted; 200 is raised like an error although it is a 2xx reply, so a
    // check of the first digit would not be enough.
    struct Case {
        const char* completion;
        int raised;
    } cases[] = {
        {"226 Transfer complete", 0},
        {"225 Data connection open", 0},
        {"250 Requested file action okay", 0},
        {"451 Local error in processing", 451},
        {"426 Connection closed; transfer aborted", 426},
        {"200 Odd", 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.completion);
        const QByteArray completion = c.completion;
        auto server = DataServer({{"RETR", [completion](ScriptedSession& s, ScriptedData& d, const QByteArray&) {
                                       s.Send("150 Opening");
                                       d.Send("payload");
                                       s.Send(completion);
                                   }}});
        auto f = ClientOf(*server);
        TMemoryStream stream;
        try {
            f->Get(QStringLiteral("x"), stream);
            // Rows that should raise fail here if Get returns, as their expected code is not 0.
            EXPECT_EQ(c.raised, 0);
        } catch (const EIdReplyRFCError& e) {
            EXPECT_EQ(e.ErrorCode(), c.raised);
        }
        // The payload is checked after both outcomes: a bad completion reply does not take back
        // bytes already written to the stream.
        EXPECT_EQ(stream.ToBytes(), QByteArray("payload"));  // what came stays
        f->Noop();
        f->Quit();
        server->Join();
    }
}

// ---------------------------------------------------------------- endpoints

TEST(FTPTransferScript, PassiveAndActiveEndpointForms)
{
    // Each row fixes the client's settings, the handlers that replace the server's usual answers,
    // and the commands expected over two transfers. The second transfer shows what the client
    // remembered from the first.
    struct Case {
        const char* name;
        bool passive;
        bool extended;
        Handlers handlers;
        QList<QByteArray> expected;  // commands of the first and second transfer
    };
    // The server offers both extended commands in all rows, so the rows that send PASV or PORT do
    // it because of the client's setting and not for lack of the feature.
    const QByteArray feat = "211-Features:\n EPRT\n EPSV\n211 End";
    auto pasvWithoutParentheses = [](ScriptedSession& s, ScriptedData& d, const QByteArray&) {
        // The address stands in the reply without the usual parentheses around it, so the client
        // has to find the numbers without relying on them.
        s.Send(d.Pasv("227 Entering Passive Mode %1"));
    };
    // A refused EPSV or EPRT makes the client fall back within the same transfer, and it is not
    // tried again. For EPSV the log reads EPSV, PASV, RETR, then PASV, RETR.
    auto refuse = [](ScriptedSession& s, ScriptedData&, const QByteArray&) { s.Send("500 Not understood"); };
    const Case cases[] = {
        {"PASV", true, false, {}, {"PASV", "RETR a", "PASV", "RETR a"}},
        {"PASV without parentheses",
         true,
         false,
         {{"PASV", pasvWithoutParentheses}},
         {"PASV", "RETR a", "PASV", "RETR a"}},
        {"EPSV", true, true, {}, {"EPSV", "RETR a", "EPSV", "RETR a"}},
        {"EPSV refused", true, true, {{"EPSV", refuse}}, {"EPSV", "PASV", "RETR a", "PASV", "RETR a"}},
        {"PORT", false, false, {}, {"PORT", "RETR a", "PORT", "RETR a"}},
        {"EPRT", false, true, {}, {"EPRT", "RETR a", "EPRT", "RETR a"}},
        {"EPRT refused", false, true, {{"EPRT", refuse}}, {"EPRT", "PORT", "RETR a", "PORT", "RETR a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The table is const, so each row's handlers are copied before RETR is added. Rows with an
        // empty set keep the server's own answers for the endpoint commands.
        Handlers handlers = c.handlers;
        handlers.emplace("RETR", [](ScriptedSession& s, ScriptedData& d, const QByteArray&) {
            s.Send("150 Opening");
            d.Send("abc");
            s.Send("226 Done");
        });
        auto server = DataServer(handlers, feat);
        // The client is built by hand here so that the mode and the extension switch are both set
        // before Connect.
        auto f = std::make_unique<TIdFTP>();
        f->SetHost(QStringLiteral("127.0.0.1"));
        f->SetPort(server->Port());
        f->SetReadTimeout(5000);
        f->SetPassive(c.passive);
        f->SetUseExtensionDataPort(c.extended);
        f->Connect();
        for (int i = 0; i < 2; ++i) {
            TMemoryStream stream;
            f->Get(QStringLiteral("a"), stream);
            EXPECT_EQ(stream.ToBytes(), QByteArray("abc"));
        }
        f->Quit();
        server->Join();
        // Only endpoint and RETR commands are kept, cut to a comparable length. The arguments of
        // PORT and EPRT hold a port that differs from run to run, so four letters are taken, while
        // "RETR a" keeps its six.
        QList<QByteArray> transfer;
        for (const QByteArray& command : server->Commands())
            for (const char* key : {"PASV", "EPSV", "PORT", "EPRT", "RETR"})
                if (command.startsWith(key)) transfer << command.left(command.startsWith("RETR") ? 6 : 4);
        EXPECT_EQ(transfer, c.expected);
    }
}

TEST(FTPTransferScript, ActiveModeAnnouncesTheExternalAddress)
{
    // The announced address is not ours: the server's connection never comes.
    auto server = DataServer({{"RETR", [](ScriptedSession& s, ScriptedData&, const QByteArray&) {
                                   // Both replies go out without any connection being opened. The
                                   // 425 therefore lies waiting on the control connection while
                                   // the client is still listening.
                                   s.Send("150 Opening");
                                   s.Send("425 Can't open data connection");
                               }}});
    auto f = ClientOf(*server, false);
    // This address comes from the range reserved for documentation, so it is not expected to
    // belong to any host.
    f->SetExternalIP(QStringLiteral("192.0.2.7"));
    // The wait for the server's connection is limited to 200 ms, which keeps the timeout path
    // short.
    f->SetListenTimeout(200);
    TMemoryStream stream;
    try {
        f->Get(QStringLiteral("a"), stream);
        FAIL();
    } catch (const EIdAcceptTimeout& e) {
        // The caller sees the local timeout, not the server's 425, although that reply has been
        // read as well.
        EXPECT_EQ(e.Message(), u"Accept timed out."_qs);
    }
    f->Noop();  // the 425 was taken, the session is in step
    f->Quit();
    server->Join();
    bool announced = false;
    // PORT carries four address numbers and two for the port. The prefix ends after the fourth
    // comma, so the varying port is left out of the comparison.
    for (const QByteArray& c : server->Commands()) announced |= c.startsWith("PORT 192,0,2,7,");
    EXPECT_TRUE(announced);
}

// When the server offers PRET, the client must name the coming command before it asks for the
// passive endpoint. REST belongs right before the transfer command, so PASV stands between PRET
// and REST.
TEST(FTPTransferScript, PretBeforeThePassiveEndpoint)
{
    auto server = DataServer(
        {{"STOR",
          [](ScriptedSession& s, ScriptedData& d, const QByteArray&) {
              s.Send("150 Go ahead");
              // Six bytes are in the stream and the upload starts at position 1, so "012345"
              // arrives as "12345".
              EXPECT_EQ(d.Receive(), QByteArray("12345"));
              s.Send("226 Stored");
          }},
         {"PRET", [](ScriptedSession& s, ScriptedData&, const QByteArray&) { s.Send("200 OK"); }},
         {"REST", [](ScriptedSession& s, ScriptedData&, const QByteArray&) { s.Send("350 Restarting"); }}},
        "211-Features:\n PRET\n211 End");
    auto f = ClientOf(*server);
    TMemoryStream stream;
    stream.WriteBytes("012345");
    f->Put(stream, QStringLiteral("n.txt"), false, 1);  // from position 1, announced with REST
    f->Quit();
    server->Join();
    const QList<QByteArray> commands = server->Commands();
    const qsizetype pret = commands.indexOf("PRET STOR n.txt");
    // Checked first, because a slice taken from index -1 would only give a confusing mismatch.
    ASSERT_GE(pret, 0);
    EXPECT_EQ(commands.mid(pret, 4), (QList<QByteArray>{"PRET STOR n.txt", "PASV", "REST 1", "STOR n.txt"}));
}

// ---------------------------------------------------------------- local files and names

class FTPTransferFiles : public qv::test::TempDirTest {};

// One local file goes through each way of downloading: refused because it exists, overwritten,
// then resumed. A second name covers the plain call for a file that is not there yet.
TEST_F(FTPTransferFiles, GetOverwriteResumeAndExistingFiles)
{
    auto server = DataServer({
        {"RETR",
         [](ScriptedSession& s, ScriptedData& d, const QByteArray&) {
             s.Send("150 Opening");
             // The script ignores the restart position and always sends the whole text. That makes
             // appending visible, as the resumed file holds the text twice.
             d.Send("new content");
             s.Send("226 Done");
         }},
        {"REST", [](ScriptedSession& s, ScriptedData&, const QByteArray&) { s.Send("350 Restarting"); }},
    });
    auto f = ClientOf(*server);
    const QString target = Path(QStringLiteral("local.txt"));
    qv::test::WriteFile(target, "old");
    // The number of commands so far, to be compared after the refusal: the check for an existing
    // file must come before any command.
    const int before = server->Commands().size();
    try {
        f->Get(QStringLiteral("r.txt"), target, false);
        FAIL();
    } catch (const EIdFTPFileAlreadyExists& e) {
        EXPECT_EQ(e.Message(), u"Destination file already exists."_qs);
    }
    EXPECT_EQ(server->Commands().size(), before);  // nothing was sent
    EXPECT_EQ(qv::test::ReadFile(target), QByteArray("old"));

    // The longer text replaces "old" completely, leaving 11 bytes. The resumed download that
    // follows therefore has to announce "REST 11".
    f->Get(QStringLiteral("r.txt"), target, true);
    EXPECT_EQ(qv::test::ReadFile(target), QByteArray("new content"));

    // Resume appends and tells the server where to start.
    f->Get(QStringLiteral("r.txt"), target, false, true);
    EXPECT_EQ(qv::test::ReadFile(target), QByteArray("new contentnew content"));

    const QString fresh = Path(QStringLiteral("fresh.txt"));
    f->Get(QStringLiteral("r.txt"), fresh);
    EXPECT_EQ(qv::test::ReadFile(fresh), QByteArray("new content"));
    f->Quit();
    server->Join();
    EXPECT_TRUE(server->Received("REST 11"));
}

// Overwriting replaces only a file or a link (the link itself, never what
// it points at). A FIFO, a device or a folder at the name is refused before
// anything is asked of the server, and stays as it was: as root, "/dev/null"
// must not become a file.
TEST_F(FTPTransferFiles, GetReplacesOnlyAFileOrALink)
{
    auto server = DataServer({{"RETR", [](ScriptedSession& s, ScriptedData& d, const QByteArray&) {
                                   s.Send("150 Opening");
                                   d.Send("new content");
                                   s.Send("226 Done");
                               }}});
    auto f = ClientOf(*server);
    const QString elsewhere = Path(QStringLiteral("elsewhere.txt"));
    // This file is what the link case points to. Its content is compared after all the cases, and
    // would change if a download wrote through the link.
    qv::test::WriteFile(elsewhere, "not ours");
    // The make function creates the object under the given name. The replaced flag chooses between
    // the two outcomes: a new regular file, or a refusal that leaves everything alone.
    struct Case {
        const char* what;
        std::function<bool(const QByteArray&)> make;  // false: cannot be made here
        bool replaced;
    };
    const Case cases[] = {
        {"a file",
         [](const QByteArray& n) {
             qv::test::WriteFile(QFile::decodeName(n), "old");
             return true;
         },
         true},
        {"a link",
         [&](const QByteArray& n) { return ::symlink(QFile::encodeName(elsewhere).constData(), n.constData()) == 0; },
         true},
        {"a FIFO", [](const QByteArray& n) { return ::mkfifo(n.constData(), 0600) == 0; }, false},
        {"a folder", [](const QByteArray& n) { return ::mkdir(n.constData(), 0700) == 0; }, false},
        {"a device", [](const QByteArray& n) { return ::mknod(n.constData(), S_IFCHR | 0666, makedev(1, 3)) == 0; },
         false},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString target = Path(QStringLiteral("target%1").arg(++i));
        const QByteArray name = QFile::encodeName(target);
        // Making a device node needs privileges the test may not have, so a failure here skips the
        // case and does not fail the test.
        if (!c.make(name)) {
            std::printf("%s cannot be made here (%s): case skipped\n", c.what, strerror(errno));
            continue;
        }
        struct stat before {};
        // lstat looks at the name itself. With stat, the link case would describe the file behind
        // the link.
        ASSERT_EQ(::lstat(name.constData(), &before), 0);
        const int commands = server->Commands().size();
        if (c.replaced) {
            f->Get(QStringLiteral("r.txt"), target, true);
            struct stat after {};
            ASSERT_EQ(::lstat(name.constData(), &after), 0);
            // For the link case this is the real proof: the name is now a regular file of its own,
            // no longer a link.
            EXPECT_TRUE(S_ISREG(after.st_mode));
            EXPECT_EQ(qv::test::ReadFile(target), QByteArray("new content"));
            continue;
        }
        try {
            f->Get(QStringLiteral("r.txt"), target, true);
            // ADD_FAILURE lets the loop go on, so the checks below and the remaining cases still
            // run.
            ADD_FAILURE() << "no refusal";
        } catch (const EFCreateError& e) {
            EXPECT_EQ(e.Message(), u"Cannot create file \"%1\". Not a regular file"_qs.arg(target));
        }
        EXPECT_EQ(server->Commands().size(), commands) << "nothing asked of the server";
        struct stat after {};
        ASSERT_EQ(::lstat(name.constData(), &after), 0);
        // The mode shows that the kind of object is unchanged, and the inode that it is the same
        // object, not one removed and made anew.
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_ino, before.st_ino);
    }
    EXPECT_EQ(qv::test::ReadFile(elsewhere), QByteArray("not ours"));
    f->Quit();
    server->Join();
}

// A transfer that ends with an error still leaves the received bytes in the local file. The
// overwrite mode does not remove the partial file when the completion reply is 426.
TEST_F(FTPTransferFiles, FailedDownloadKeepsWhatWasWritten)
{
    auto server = DataServer({{"RETR", [](ScriptedSession& s, ScriptedData& d, const QByteArray&) {
                                   s.Send("150 Opening");
                                   d.Send("first part");
                                   s.Send("426 Connection lost");
                               }}});
    auto f = ClientOf(*server);
    const QString target = Path(QStringLiteral("part.txt"));
    EXPECT_THROW(f->Get(QStringLiteral("r.txt"), target, true), EIdReplyRFCError);
    EXPECT_EQ(qv::test::ReadFile(target), QByteArray("first part"));
    f->Quit();
    server->Join();
}

TEST_F(FTPTransferFiles, PutNamesAndStoreUnique)
{
    // The three upload handlers append to one list, so it records contents in the order of the
    // calls. It is read only after Join, when the server has finished with it.
    QList<QByteArray> received;
    auto receive = [&received](ScriptedSession& s, ScriptedData& d, const QByteArray&) {
        s.Send("150 Go ahead");
        received << d.Receive();
        s.Send("226 Stored");
    };
    auto server = DataServer({{"STOR", receive}, {"APPE", receive}, {"STOU", receive}});
    auto f = ClientOf(*server);
    const QString local = Path(QStringLiteral("send.txt"));
    qv::test::WriteFile(local, "local bytes");
    f->Put(local);  // the remote name is the local file's
    f->Put(local, QStringLiteral("other.txt"), true);
    // The upload starts at byte 6, just past "local " with its space, so only "bytes" is stored.
    f->StoreUnique(local, 6);
    TMemoryStream empty;
    try {
        // A memory stream has no file name to fall back on, unlike the first Put, so an empty name
        // is an error. The list checked below stays at three uploads.
        f->Put(empty, QString());
        FAIL();
    } catch (const EIdFTPUploadFileNameCantBeEmpty& e) {
        EXPECT_EQ(e.Message(), u"The destination filename can not be empty"_qs);
    }
    f->Quit();
    server->Join();
    EXPECT_EQ(received, (QList<QByteArray>{"local bytes", "local bytes", "bytes"}));
    EXPECT_TRUE(server->Received("STOR send.txt"));
    EXPECT_TRUE(server->Received("APPE other.txt"));
    EXPECT_TRUE(server->Received("STOU"));
    EXPECT_FALSE(server->Received("REST"));  // appending and STOU never restart
}

// ---------------------------------------------------------------- MODE Z

QByteArray Inflate(const QByteArray& data, int expected)
{
    // The caller knows the plain size, so the buffer is made that large. The length goes in as the
    // capacity and comes back as the bytes produced; cutting the buffer to it makes a short result
    // differ from the expected text.
    QByteArray out(expected, Qt::Uninitialized);
    uLongf length = uLongf(expected);
    uncompress(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(data.constData()),
               uLong(data.size()));
    out.truncate(int(length));
    return out;
}

TEST(FTPTransferScript, ModeZInflatesDownloadsAndDeflatesUploads)
{
    QByteArray text;
    // The lines repeat after 97 values, which gives 157930 bytes that compress very well. The size
    // check on the upload relies on this.
    for (int i = 0; i < 20000; ++i) text += "line " + QByteArray::number(i % 97) + "\n";
    QByteArray uploaded;
    auto server = DataServer(
        {
            {"MODE", [](ScriptedSession& s, ScriptedData&, const QByteArray&) { s.Send("200 Mode set"); }},
            {"RETR",
             [text](ScriptedSession& s, ScriptedData& d, const QByteArray&) {
                 s.Send("150 Opening");
                 // The script sends compressed bytes, so a client that stored them as they came
                 // would fail the comparison with the plain text.
                 d.Send(Deflate(text));
                 s.Send("226 Done");
             }},
            {"STOR",
             [&uploaded](ScriptedSession& s, ScriptedData& d, const QByteArray&) {
                 s.Send("150 Go ahead");
                 uploaded = d.Receive();
                 s.Send("226 Stored");
             }},
        },
        "211-Features:\n MODE Z\n211 End");
    auto f = ClientOf(*server);
    TMemoryStream stream;
    EXPECT_THROW(f->TransferMode(dmDeflate), EIdFTPException);  // no compressor yet
    TIdCompressorZLib zlib;
    // Only the address is handed over, so the compressor has to outlive the transfers that use it.
    f->SetCompressor(&zlib);
    f->TransferMode(dmDeflate);
    f->Get(QStringLiteral("t.txt"), stream);
    EXPECT_EQ(stream.ToBytes(), text);
    // The download left the position at the end. Rewinding sends the same text back through the
    // compressor.
    stream.SetPosition(0);
    f->Put(stream, QStringLiteral("u.txt"));
    f->Quit();
    server->Join();
    // Less than a quarter of the plain size shows that the upload was really compressed. The next
    // check shows that it inflates to the same text.
    EXPECT_LT(uploaded.size(), text.size() / 4);
    EXPECT_EQ(Inflate(uploaded, int(text.size())), text);
}

// ---------------------------------------------------------------- the floor of the pace

// A server that drips a byte now and then keeps every single wait short: a
// floor on the pace ends such a transfer after one data time-out, whatever
// way the data takes (into a file, spliced; into memory, buffered).
// Without the floor the drip goes on to the end.
TEST_F(FTPTransferFiles, ATransferBelowTheFloorOfThePaceEnds)
{
    // 60 bytes, one every 25 ms: 1.5 s in all, 40 bytes a second.
    auto drip = [](ScriptedSession& s, ScriptedData& d, const QByteArray&) {
        s.Send("150 Opening");
        // Open hands over the bare descriptor so that the loop can pace the bytes itself. The
        // handler therefore also closes it.
        const int fd = d.Open();
        for (int i = 0; i < 60; ++i) {
            // When the client gives up, send fails and the loop ends. MSG_NOSIGNAL turns that into
            // an error return, as a SIGPIPE would end the whole test process.
            if (::send(fd, "x", 1, MSG_NOSIGNAL) != 1) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        ::close(fd);
        s.Send("226 Done");
    };
    // The two rows with a floor cover the file and the memory path. The third runs the same drip
    // with floor 0, which switches the check off.
    struct Case {
        const char* what;
        bool file;
        int floor;
    };
    for (const Case c : {Case{"file", true, 1024}, Case{"memory", false, 1024}, Case{"no floor", true, 0}}) {
        SCOPED_TRACE(c.what);
        auto server = DataServer({{"RETR", drip}});
        auto f = ClientOf(*server);
        // Each wait is about 25 ms, far below this timeout, so the timeout alone never fires.
        // After one second about 40 bytes have come where the floor asks for 1024, and that is
        // still before the drip's natural end at 1.5 s.
        f->SetReadTimeout(1000);
        f->SetMinimumDataRate(c.floor);
        const QString target = Path(QStringLiteral("drip.txt"));
        TMemoryStream memory;
        const auto get = [&] {
            if (c.file)
                f->Get(QStringLiteral("r.txt"), target, true);
            else
                f->Get(QStringLiteral("r.txt"), memory);
        };
        if (c.floor == 0) {
            get();
            EXPECT_EQ(qv::test::ReadFile(target), QByteArray(60, 'x'));
        } else {
            try {
                get();
                ADD_FAILURE() << "the drip was taken";
            } catch (const EIdTransferTooSlow& e) {
                // The measured figures in the middle of the message vary from run to run, so only
                // its start and end are compared.
                EXPECT_TRUE(e.Message().startsWith(u"The transfer is too slow: "_qs)) << e.Message().toStdString();
                EXPECT_TRUE(e.Message().endsWith(u" ms, less than 1024 bytes a second."_qs))
                    << e.Message().toStdString();
            }
        }
        // The session is dropped here after finished and broken-off transfers alike, and then the
        // server is joined.
        f->Disconnect(true);
        server->Join();
    }
}

// ---------------------------------------------------------------- abort

TEST(FTPTransferScript, AbortFromAnotherThreadEndsTheTransfer)
{
    // The server moves data until the client drops the connection (the
    // client's ABOR waits on the control connection meanwhile), then reports.
    auto send = [](ScriptedSession& s, ScriptedData& d, const QByteArray&) {
        s.Send("150 Opening");
        const int fd = d.Open();
        const QByteArray chunk(16384, 'x');
        for (;;) {
            // Waiting at most 50 ms for room keeps the loop turning while the client reads slowly.
            // It ends only when send reports that the connection is gone.
            pollfd p{fd, POLLOUT, 0};
            if (::poll(&p, 1, 50) > 0 && ::send(fd, chunk.constData(), size_t(chunk.size()), MSG_NOSIGNAL) < 0) break;
        }
        ::close(fd);
        // Two replies go out together: the first ends the transfer command, the second answers
        // ABOR. The client has to read both or be one reply behind.
        s.Send("426 Transfer aborted\n226 ABOR successful");
    };
    auto receive = [](ScriptedSession& s, ScriptedData& d, const QByteArray&) {
        s.Send("150 Go ahead");
        // Receive comes back once the client closes the data connection. What was uploaded is of
        // no interest here.
        d.Receive();
        s.Send("426 Transfer aborted\n226 ABOR successful");
    };
    for (const bool upload : {false, true}) {
        SCOPED_TRACE(upload ? "upload" : "download");
        // ABOR gets no answer of its own, because the transfer handler has already sent it.
        // Another reply here would put the session out of step.
        const DataHandler silent = [](ScriptedSession&, ScriptedData&, const QByteArray&) {};
        auto server = DataServer({{"RETR", send}, {"STOR", receive}, {"ABOR", silent}});
        auto f = ClientOf(*server);
        QStringList statuses;
        f->SetOnStatus([&](TIdFTP&, const QString& text) { statuses << text; });
        std::thread stopper;
        int64_t seen = 0;
        // The callback starts the abort from inside a running transfer, once more than 100000
        // bytes have moved. As soon as the thread is joinable no second one is started, so one
        // abort is sent however often the event comes.
        f->SetOnWork([&](TIdFTP& sender, TWorkMode mode, int64_t count) {
            EXPECT_EQ(mode, upload ? wmWrite : wmRead);
            seen = count;
            if (count > 100000 && !stopper.joinable()) stopper = std::thread([&sender] { sender.Abort(); });
        });
        TMemoryStream received;
        TEndlessStream endless;
        // Both return once the replies to ABOR are read.
        try {
            if (upload)
                f->Put(endless, QStringLiteral("endless"));
            else
                f->Get(QStringLiteral("endless"), received);
        } catch (const Exception& e) {
            ADD_FAILURE() << e.ClassName() << ": " << e.Message().toStdString();
        }
        // A thread still joinable when it is destroyed ends the program. Joining also makes sure
        // that Abort has returned before the next command is sent.
        if (stopper.joinable()) stopper.join();
        EXPECT_TRUE(f->GetAbortFlag());
        if (!upload) {
            // The stream holds exactly the bytes last reported to OnWork, so nothing was added
            // after the final event.
            EXPECT_EQ(received.GetSize(), seen);
        }
        EXPECT_EQ(statuses.last(), u"Transfer aborted"_qs);
        // Passes only if both replies to the abort were read.
        f->Noop();
        f->Quit();
        server->Join();
        EXPECT_TRUE(server->Received("ABOR"));
    }
}

TEST(FTPTransferScript, AbortWithNoTransferOnlyMarksAndEndsTheNextTransfer)
{
    // Another thread aborts while the owner waits for a control reply: the
    // owner's command goes on undisturbed and nothing is sent for the abort.
    std::promise<void> noopArrived, abortDone;
    // Handlers must be copyable, which an atomic is not, so the flag is shared through a pointer.
    // It lets only the first NOOP wait; a second one would set the promise again, which throws.
    auto arrived = std::make_shared<std::atomic<bool>>(false);
    // A shared future can be copied into the handler, unlike a plain one.
    std::shared_future<void> aborted = abortDone.get_future().share();
    auto server = DataServer({
        {"NOOP",
         [&noopArrived, arrived, aborted](ScriptedSession& s, ScriptedData&, const QByteArray&) {
             if (!arrived->exchange(true)) {
                 noopArrived.set_value();
                 aborted.wait();
             }
             s.Send("200 NOOP ok");
         }},
        {"RETR",
         [](ScriptedSession& s, ScriptedData& d, const QByteArray&) {
             s.Send("150 Opening");
             d.Send("data");
             s.Send("226 Done");
         }},
    });
    auto f = ClientOf(*server);
    std::thread owner([&] { EXPECT_NO_THROW(f->Noop()); });
    // Once the server has the NOOP and holds back its answer, the owner has sent its command and
    // has no reply yet. That is the moment the abort has to hit.
    noopArrived.get_future().wait();
    // Abort is joined while the reply is still held back. If it waited for the control connection
    // to become free, the test would hang here.
    std::thread([&] { f->Abort(); }).join();
    abortDone.set_value();
    owner.join();

    // The abort was kept: the next transfer ends at its start, quietly.
    QStringList statuses;
    f->SetOnStatus([&](TIdFTP&, const QString& text) { statuses << text; });
    TMemoryStream first;
    // The mark from the abort is used up by this call. It returns without an exception and without
    // asking the server for the file.
    f->Get(QStringLiteral("a"), first);
    EXPECT_TRUE(f->GetAbortFlag());
    EXPECT_EQ(first.GetSize(), 0);
    EXPECT_EQ(statuses.last(), u"Transfer aborted"_qs);
    // Acted on once: the transfer after it runs.
    TMemoryStream second;
    // The flag is cleared when this transfer runs, so one abort stops one transfer at most.
    f->Get(QStringLiteral("a"), second);
    EXPECT_FALSE(f->GetAbortFlag());
    EXPECT_EQ(second.ToBytes(), QByteArray("data"));
    f->Quit();
    server->Join();
    EXPECT_FALSE(server->Received("ABOR"));
    // Two Get calls but a single RETR: the first ended before its command was sent.
    EXPECT_EQ(server->Commands().count("RETR a"), 1);
}

TEST(FTPTransferScript, ConnectAgainStartsAFreshSession)
{
    // The first session learns features, resume support and a pending
    // abort; the second server offers nothing of it.
    const Handlers handlers = {
        {"REST", [](ScriptedSession& s, ScriptedData&, const QByteArray&) { s.Send("350 Restarting"); }},
        {"RETR",
         [](ScriptedSession& s, ScriptedData& d, const QByteArray&) {
             s.Send("150 Opening");
             d.Send("data");
             s.Send("226 Done");
         }},
    };
    ScriptedFtpServer server(
        [handlers](ScriptedSession& s, int connection) {
            s.Send("220 Ready");
            // Connections are numbered from 0. The first gets the rich feature list, the second a
            // server that refuses REST and is given no features.
            if (connection == 0) {
                ServeWithData(s, handlers, "211-Features:\n MLSD\n MODE Z\n LANG EN*;PL\n UTF8\n211 End");
            } else {
                Handlers refusing = handlers;
                // Assigning through the index replaces the copied REST answer, which emplace would
                // have left in place.
                refusing["REST"] = [](ScriptedSession& s, ScriptedData&, const QByteArray&) { s.Send("502 No"); };
                ServeWithData(s, refusing);
            }
        },
        2);
    TIdFTP f;
    f.SetHost(QStringLiteral("127.0.0.1"));
    f.SetPort(server.Port());
    f.SetReadTimeout(5000);
    f.SetPassive(true);
    f.Connect();
    EXPECT_TRUE(f.GetCanUseMLS());
    EXPECT_TRUE(f.GetIsCompressionSupported());
    // "EN*;PL" gives two languages; the star that marks the current one does not add an entry.
    EXPECT_EQ(f.LangsSupported().Count(), 2);
    EXPECT_TRUE(f.ResumeSupported());
    // No transfer is running, so the abort is only remembered. The reconnect has to forget it, or
    // the Get of the second session would end empty.
    f.Abort();
    f.Quit();

    f.Connect();
    EXPECT_EQ(f.Capabilities().Count(), 0);
    EXPECT_FALSE(f.GetCanUseMLS());
    EXPECT_FALSE(f.GetIsCompressionSupported());
    EXPECT_EQ(f.LangsSupported().Count(), 0);
    EXPECT_FALSE(f.ResumeSupported());  // asked again
    TMemoryStream stream;
    f.Get(QStringLiteral("a"), stream);  // the old session's abort is gone
    EXPECT_FALSE(f.GetAbortFlag());
    EXPECT_EQ(stream.ToBytes(), QByteArray("data"));
    f.Quit();
    server.Join();
    // One question per session: the answer is kept within a session but not carried over into the
    // next.
    EXPECT_EQ(server.Commands().count("REST 1"), 2);
}

}  // namespace
