// Drives the FTP client for the transfer benchmark: one session, then one
// file or every file of a folder, down or up, in binary type.
//   ftpbench --host H --port P --user U --password-file F [--tls --ca CA.pem] [--active]
//            get REMOTE LOCAL | put LOCAL REMOTE | get-dir REMOTEDIR LOCALDIR | put-dir LOCALDIR REMOTEDIR
// The ceiling of a plain download, without our client: the same login and
// RETR over a bare blocking socket, the data connection's bytes moved into
// the file and nothing else done (no checks, no progress, no parsing but the
// replies'): through a pipe of 1 MiB (splice), or with --copy read and
// written through a buffer of 1 MiB.
//   ftpbench --host H --port P --user U --password-file F [--copy] bare-get REMOTE LOCAL | bare-get-dir REMOTEDIR LOCALDIR
#include "IdFTP.h"

#include <QDir>
#include <QFile>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The time of the transfers alone (after the login), for the script: its
// line "transfer-seconds N" on stdout.
class TransferClock {
public:
    // Prints only after Done. When a transfer throws, the clock is destroyed without a line, so
    // the script gets no time for an unfinished run.
    ~TransferClock()
    {
        if (!FDone) return;
        std::printf("transfer-seconds %.3f\n", std::chrono::duration<double>(FEnd - FStart).count());
    }
    void Done()
    {
        // The end is taken here and not in the destructor, which keeps the QUIT that follows out
        // of the time.
        FEnd = std::chrono::steady_clock::now();
        FDone = true;
    }

private:
    // The clock starts when the object is made, so it has to be created after the login and right
    // before the first transfer.
    std::chrono::steady_clock::time_point FStart = std::chrono::steady_clock::now(), FEnd;
    bool FDone = false;
};

// The bare receiver: blocking sockets, errors as std::runtime_error.
class BareFtp {
public:
    // Reads the server's greeting as part of connecting. Left unread, it would be taken for the
    // answer to USER, and each later reply would be one command late.
    BareFtp(const std::string& host, int port, bool splice) : FHost(host), FSplice(splice)
    {
        FControl = Connect(port);
        Expect(Reply(), '2');
    }
    ~BareFtp()
    {
        if (FControl >= 0) ::close(FControl);
    }
    void Login(const std::string& user, const std::string& password)
    {
        // A 3xx answer to USER asks for the password. Otherwise the answer itself has to be 2xx,
        // which is a server that lets the user in without one.
        const std::string r = Command("USER " + user);
        Expect(r[0] == '3' ? Command("PASS " + password) : r, '2');
        // Binary type: the server sends the bytes as they are, with no change of line ends.
        Expect(Command("TYPE I"), '2');
    }
    void Cwd(const std::string& dir) { Expect(Command("CWD " + dir), '2'); }
    void Quit() { Command("QUIT"); }

    // RETR into the file; the data connection's bytes only.
    void Retr(const std::string& remote, const std::string& local)
    {
        // The data connection has to exist before RETR, and the local file is opened before it
        // too, so a bad path fails before the server starts to send.
        const int data = Pasv();
        const int file = ::open(local.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (file < 0) Fail("open " + local);
        // The 1xx reply only announces the data. The 2xx that confirms the transfer comes after it
        // and is read at the end.
        Expect(Command("RETR " + remote), '1');
        if (FSplice)
            SpliceAll(data, file);
        else
            CopyAll(data, file);
        ::close(data);
        // Some write errors are reported only at close, so its result counts as part of the
        // transfer.
        if (::close(file) != 0) Fail("close " + local);
        // This reply must be taken off the control connection even when the data looks complete,
        // or the next command would read it as its own.
        Expect(Reply(), '2');
    }
    std::vector<std::string> Nlst()
    {
        const int data = Pasv();
        Expect(Command("NLST"), '1');
        std::string all;
        char buffer[65536];
        // The server marks the end of the list by closing the data connection, seen as a read of
        // 0. A read may stop in the middle of a name, so the names are split only once everything
        // is in.
        for (ssize_t n; (n = ::read(data, buffer, sizeof buffer)) != 0;) {
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) Fail("read");
            all.append(buffer, size_t(n));
        }
        ::close(data);
        Expect(Reply(), '2');
        std::vector<std::string> names;
        // With "a.txt\r\nb.txt" the first name ends at 6 and loses its \r; the second has no line
        // end, so it runs to the size, 12, and at = 13 ends the loop. Empty lines give no name.
        for (size_t at = 0; at < all.size();) {
            size_t end = all.find('\n', at);
            if (end == std::string::npos) end = all.size();
            std::string name = all.substr(at, end - at);
            if (!name.empty() && name.back() == '\r') name.pop_back();
            if (!name.empty()) names.push_back(name);
            at = end + 1;
        }
        return names;
    }

private:
    // The message comes from errno, so this is for failed system calls; errors of the protocol are
    // thrown directly with the reply's text.
    [[noreturn]] static void Fail(const std::string& what)
    {
        throw std::runtime_error(what + ": " + std::strerror(errno));
    }
    // Only the first digit is compared: 1 for a transfer about to start, 2 for success.
    static void Expect(const std::string& reply, char first)
    {
        if (reply.empty() || reply[0] != first) throw std::runtime_error("unexpected reply: " + reply);
    }
    // Takes a dotted IPv4 address only; host names are not looked up. Used for the control
    // connection and for each data connection.
    int Connect(int port)
    {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(uint16_t(port));
        if (::inet_pton(AF_INET, FHost.c_str(), &a.sin_addr) != 1) throw std::runtime_error("not an IPv4 address");
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) Fail("connect");
        return fd;
    }
    // One command at a time: the next is not sent until a reply has been read. For RETR and NLST
    // that is the first of two, and the caller reads the second.
    std::string Command(const std::string& line)
    {
        const std::string out = line + "\r\n";
        if (::write(FControl, out.data(), out.size()) != ssize_t(out.size())) Fail("write");
        return Reply();
    }
    // The last line of a reply (multi-line replies end with "NNN ").
    std::string Reply()
    {
        // One read can bring two replies, such as 150 and 226 for a small file. The first call
        // returns the 150 line, and the 226 stays in FPending for the next call, which then needs
        // no read.
        for (;;) {
            const size_t end = FPending.find("\r\n");
            if (end != std::string::npos) {
                std::string line = FPending.substr(0, end);
                FPending.erase(0, end + 2);
                // "220-Welcome" has a dash at index 3 and is dropped; "220 Ready" has the space
                // and is returned.
                if (line.size() >= 4 && line[3] == ' ' && isdigit(line[0]) && isdigit(line[1]) && isdigit(line[2]))
                    return line;
                continue;
            }
            char buffer[4096];
            const ssize_t n = ::read(FControl, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) throw std::runtime_error("control connection closed");
            FPending.append(buffer, size_t(n));
        }
    }
    // The port comes as two bytes: (127,0,0,1,195,80) means 195 * 256 + 80 = 50000. The address in
    // the reply is parsed but not used; the connection goes to FHost.
    int Pasv()
    {
        const std::string r = Command("PASV");
        Expect(r, '2');
        unsigned h1, h2, h3, h4, p1, p2;
        const size_t open = r.find('(');
        if (open == std::string::npos ||
            std::sscanf(r.c_str() + open, "(%u,%u,%u,%u,%u,%u)", &h1, &h2, &h3, &h4, &p1, &p2) != 6)
            throw std::runtime_error("bad PASV reply: " + r);
        return Connect(int(p1 * 256 + p2));
    }
    static void CopyAll(int from, int to)
    {
        // Static, so the 1 MiB is allocated once and not again for every file of a folder.
        static std::vector<char> buffer(1 << 20);
        for (;;) {
            const ssize_t n = ::read(from, buffer.data(), buffer.size());
            if (n == 0) return;
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) Fail("read");
            // A write may take less than it was given: of 1,000 bytes with 600 written, the next
            // round starts at offset 600 with 400 left.
            for (ssize_t done = 0; done < n;) {
                const ssize_t w = ::write(to, buffer.data() + done, size_t(n - done));
                if (w < 0 && errno == EINTR) continue;
                if (w <= 0) Fail("write");
                done += w;
            }
        }
    }
    // splice needs a pipe at one end, so the bytes go from socket to pipe and from pipe to file
    // without passing through a buffer of this process.
    static void SpliceAll(int from, int to)
    {
        int pipe[2];
        if (::pipe2(pipe, O_CLOEXEC) != 0) Fail("pipe");
        ::fcntl(pipe[1], F_SETPIPE_SZ, 1 << 20);
        for (;;) {
            const ssize_t n = ::splice(from, nullptr, pipe[1], nullptr, 1 << 20, SPLICE_F_MOVE);
            if (n == 0) break;
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) Fail("splice");
            // The pipe is emptied before it is filled again. This one thread does both ends, so a
            // full pipe would block the first splice with nobody to drain it.
            for (ssize_t left = n; left > 0;) {
                const ssize_t w = ::splice(pipe[0], nullptr, to, nullptr, size_t(left), SPLICE_F_MOVE);
                if (w < 0 && errno == EINTR) continue;
                if (w <= 0) Fail("splice");
                left -= w;
            }
        }
        ::close(pipe[0]);
        ::close(pipe[1]);
    }

    std::string FHost;
    bool FSplice;
    // -1 means not connected; the destructor closes only a real descriptor.
    int FControl = -1;
    // Bytes received on the control connection that no call of Reply has consumed yet.
    std::string FPending;
};

int BareGet(const QString& host, int port, const QString& user, const QString& password, bool splice,
            const QStringList& rest)
{
    try {
        BareFtp ftp(host.toStdString(), port, splice);
        ftp.Login(user.toStdString(), password.toStdString());
        TransferClock clock;
        if (rest[0] == u"bare-get") {
            ftp.Retr(rest[1].toStdString(), rest[2].toStdString());
        } else {
            ftp.Cwd(rest[1].toStdString());
            // Nlst returns the whole list before the first RETR, so its data connection and final
            // reply are finished by then. The names are relative to the folder entered by Cwd.
            for (const std::string& name : ftp.Nlst()) ftp.Retr(name, rest[2].toStdString() + '/' + name);
        }
        clock.Done();
        ftp.Quit();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ftpbench: %s\n", e.what());
        return 1;
    }
    return 0;
}

int Usage()
{
    std::fprintf(stderr,
                 "usage: ftpbench --host H --port P --user U --password-file F [--tls --ca CA.pem] [--active]\n"
                 "                get REMOTE LOCAL | put LOCAL REMOTE | get-dir REMOTEDIR LOCALDIR | "
                 "put-dir LOCALDIR REMOTEDIR\n"
                 "       ftpbench --host H --port P --user U --password-file F [--copy]\n"
                 "                bare-get REMOTE LOCAL | bare-get-dir REMOTEDIR LOCALDIR\n");
    // Wrong usage ends with 2, a failed transfer with 1, so a script can tell them apart.
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    QString host = QStringLiteral("127.0.0.1"), user, passwordFile, ca;
    int port = 21;
    bool tls = false, active = false, splice = true;
    QStringList rest;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        // Steps i past the value so that it is not read as an option or operand. An option at the
        // very end gets an empty string.
        auto next = [&]() { return i + 1 < argc ? QString::fromLocal8Bit(argv[++i]) : QString(); };
        if (a == u"--copy") {
            splice = false;
            continue;
        }
        if (a == u"--host")
            host = next();
        else if (a == u"--port")
            port = next().toInt();
        else if (a == u"--user")
            user = next();
        else if (a == u"--password-file")
            passwordFile = next();
        else if (a == u"--ca")
            ca = next();
        else if (a == u"--tls")
            tls = true;
        else if (a == u"--active")
            active = true;
        else
            rest << a;
    }
    // Each command is a word with two operands. An unknown option also lands in rest, so it upsets
    // the count and ends here.
    if (rest.size() != 3) return Usage();
    QFile pw(passwordFile);
    if (!pw.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "ftpbench: cannot read %s\n", qPrintable(passwordFile));
        return 1;
    }
    // Trimming drops the line end of the file, and with it any spaces around the password.
    const QString password = QString::fromUtf8(pw.readAll()).trimmed();
    if (rest[0] == u"bare-get" || rest[0] == u"bare-get-dir") {
        // The bare client speaks only plain FTP in passive mode, so these options are refused
        // rather than ignored.
        if (tls || active) return Usage();
        return BareGet(host, port, user, password, splice, rest);
    }

    try {
        // Declared before ftp, so it is destroyed after it: with TLS the client holds a pointer to
        // this handler.
        TIdSSLIOHandlerSocketOpenSSL handler;
        TIdFTP ftp;
        ftp.SetHost(host);
        ftp.SetPort(uint16_t(port));
        ftp.SetUsername(user);
        ftp.SetPassword(password);
        ftp.SetPassive(!active);
        ftp.SetReadTimeout(30000);
        // Set before Connect, since explicit TLS is negotiated while connecting. Private
        // protection encrypts the data connections as well as the control one.
        if (tls) {
            handler.SSLOptions().RootCertFile = ca;
            ftp.SetIOHandler(&handler);
            ftp.SetUseTLS(utUseExplicitTLS);
            ftp.SetDataPortProtection(ftpdpsPrivate);
        }
        ftp.Connect();
        ftp.SetTransferType(ftBinary);
        const QString& what = rest[0];
        TransferClock clock;
        if (what == u"get") {
            ftp.Get(rest[1], rest[2], true);
            clock.Done();
        } else if (what == u"put") {
            ftp.Put(rest[1], rest[2]);
            clock.Done();
        } else if (what == u"get-dir") {
            ftp.ChangeDir(rest[1]);
            TStringList names;
            // The false asks for names alone, without details, so each line can be passed to Get
            // as it is.
            ftp.List(&names, QString(), false);
            for (int i = 0; i < names.Count(); ++i) ftp.Get(names[i], rest[2] + u'/' + names[i], true);
            clock.Done();
        } else if (what == u"put-dir") {
            ftp.ChangeDir(rest[2]);
            // Regular files only, sorted by name, so each run sends them in the same order.
            const QStringList files = QDir(rest[1]).entryList(QDir::Files, QDir::Name);
            for (const QString& f : files) ftp.Put(rest[1] + u'/' + f, f);
            clock.Done();
        } else {
            // The command word is checked only here, after the login. The clock was not marked as
            // done, so it prints nothing.
            return Usage();
        }
        ftp.Quit();
    } catch (const Exception& e) {
        std::fprintf(stderr, "ftpbench: %s: %s\n", e.ClassName(), e.what());
        return 1;
    }
    return 0;
}
