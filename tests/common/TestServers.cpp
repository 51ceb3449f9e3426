/*
 * Runs real servers as child processes of a test program and gives them ports and certificates. A
 * start takes a port from FreeLocalPort, writes the configuration, has the Spawner thread fork and
 * exec the program, then tries to connect until the server accepts; StartOnFreePort repeats this
 * on another port when the address was taken. ServerProcess owns one child at a time and forgets
 * its pid once it is reaped. Reserved ports and certificates are shared by the whole program, each
 * behind a mutex.
 */
#include "TestServers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <deque>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace qv::test {

namespace {

// Runs openssl inside dir, so the bare file names in the arguments land there.
bool RunOpenssl(const QString& dir, const QStringList& args, QString* whyNot)
{
    QString error;
    if (RunProgram(QStringLiteral("openssl"), args, error, nullptr, dir)) return true;
    if (whyNot) *whyNot = error.left(500);
    return false;
}

// True once something listens on the port: the kernel completes the handshake by itself, so the
// server need not have accepted or greeted yet.
bool CanConnect(uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

const TestCertificates* TestCertificatesOnce(QString* whyNot)
{
    static std::mutex lock;
    static std::unique_ptr<QTemporaryDir> dir;
    static std::unique_ptr<TestCertificates> certs;
    static QString failure;
    std::lock_guard<std::mutex> guard(lock);
    if (certs) return certs.get();
    // A failure is remembered too: later callers get the same reason and openssl is not run again.
    if (!failure.isEmpty()) {
        if (whyNot) *whyNot = failure;
        return nullptr;
    }
    dir = std::make_unique<QTemporaryDir>();
    const QString d = dir->path();
    const QStringList ec = {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                            QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    QFile ext(d + QStringLiteral("/server.ext"));
    ext.open(QIODevice::WriteOnly);
    ext.write(
        "subjectAltName=DNS:localhost,IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
        "keyUsage=digitalSignature\nextendedKeyUsage=serverAuth\n");
    ext.close();
    // A self-signed authority, then a key and request for localhost, then the request signed by
    // that authority; the last step needs the files of the first two. The && stops at the first
    // failure, so its text stays in failure.
    const bool ok =
        RunOpenssl(d,
                   QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec +
                       QStringList{QStringLiteral("-keyout"), QStringLiteral("ca.key"), QStringLiteral("-out"),
                                   QStringLiteral("ca.pem"), QStringLiteral("-days"), QStringLiteral("3"),
                                   QStringLiteral("-subj"), QStringLiteral("/CN=Dalkom test CA"),
                                   QStringLiteral("-addext"), QStringLiteral("basicConstraints=critical,CA:TRUE"),
                                   QStringLiteral("-addext"), QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")},
                   &failure) &&
        RunOpenssl(
            d,
            QStringList{QStringLiteral("req")} + ec +
                QStringList{QStringLiteral("-keyout"), QStringLiteral("server.key"), QStringLiteral("-out"),
                            QStringLiteral("server.csr"), QStringLiteral("-subj"), QStringLiteral("/CN=localhost")},
            &failure) &&
        RunOpenssl(d,
                   QStringList{QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                               QStringLiteral("server.csr"), QStringLiteral("-CA"), QStringLiteral("ca.pem"),
                               QStringLiteral("-CAkey"), QStringLiteral("ca.key"), QStringLiteral("-CAcreateserial"),
                               QStringLiteral("-out"), QStringLiteral("server.pem"), QStringLiteral("-days"),
                               QStringLiteral("3"), QStringLiteral("-extfile"), QStringLiteral("server.ext")},
                   &failure);
    if (!ok) {
        if (whyNot) *whyNot = failure;
        return nullptr;
    }
    certs = std::make_unique<TestCertificates>();
    certs->caCert = d + QStringLiteral("/ca.pem");
    certs->serverCert = d + QStringLiteral("/server.pem");
    certs->serverKey = d + QStringLiteral("/server.key");
    return certs.get();
}

namespace {

// The ports below the system's range for outgoing connections (its local
// ports could take ours between the check and the server's bind).
std::pair<int, int> ReservablePorts()
{
    // Used when the file cannot be read or does not hold two fields; they give 10000 to 32767.
    int low = 32768, high = 60999;
    QFile f(QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range"));
    if (f.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> parts = f.readAll().simplified().split(' ');
        if (parts.size() == 2) {
            low = parts[0].toInt();
            high = parts[1].toInt();
        }
    }
    // Below is preferred when at least 2000 ports fit: a low of 12000 gives 10000 to 11999.
    // Otherwise above, when the range ends early enough: 1024 to 50000 gives 50001 to 65535.
    if (low >= 12000) return {10000, low - 1};
    if (high <= 55000) return {high + 1, 65535};
    return {20000, 30000};  // no room beside it: the retries must do
}

// A port is held by a socket bound to an abstract local name that carries
// the port number: the name is unique on the machine and goes with the
// process, however it ends.
int ReservePort(int port)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    // Writing from sun_path + 1 leaves the first byte zero, which makes the name abstract: no file
    // is created that could stay behind.
    const int n = std::snprintf(a.sun_path + 1, sizeof a.sun_path - 1, "dalkom-test-port-%d", port);
    // Every byte of an abstract name counts, so the length must stop at the text: port 10000 gives
    // n = 22, so 23 bytes with the leading zero. The size of the whole structure would make a
    // different name.
    const auto len = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + n);
    // Fails when this or another process already holds the name. On success the descriptor is the
    // reservation, and closing it gives the port up.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), len) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Nothing holds the port now; bound as the servers bind (reusing ports whose
// old connections wait out their time).
bool CanBind(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

// Runs a program to its end and collects standard output and standard error together. True only
// for exit code 0; otherwise error gets the command line and what was printed, and output is left
// alone.
bool RunProgram(const QString& program, const QStringList& args, QString& error, QString* output,
                const QString& workingDir)
{
    std::vector<QByteArray> arg8{QFile::encodeName(program)};
    for (const QString& a : args) arg8.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& a : arg8) argv.push_back(a.data());
    argv.push_back(nullptr);
    const QByteArray dir = QFile::encodeName(workingDir);
    int pipeFds[2];
    // Close-on-exec keeps both ends out of programs that other threads start meanwhile; a stray
    // write end would keep the read loop from ending.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        error = QStringLiteral("pipe: ") + QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeFds[1], 1);
        ::dup2(pipeFds[1], 2);
        if (!dir.isEmpty() && ::chdir(dir.constData()) != 0) ::_exit(126);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    QByteArray out;
    char buffer[4096];
    // Read to the end before waiting: a program that prints more than the pipe holds would block,
    // and waitpid would never return.
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, n);
    ::close(pipeFds[0]);
    int status = 0;
    if (pid > 0) ::waitpid(pid, &status, 0);
    if (pid < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = program + u' ' + args.join(u' ') + QStringLiteral(": ") + QString::fromLocal8Bit(out);
        return false;
    }
    if (output) *output = QString::fromLocal8Bit(out);
    return true;
}

// Picks a port and reserves it until the program ends. The random start keeps programs running in
// parallel from trying the same ports first. Returns 0, with a test failure, when none is left.
uint16_t FreeLocalPort()
{
    static std::mutex lock;
    static std::vector<int> held;  // kept for the life of the program
    static std::mt19937 random{std::random_device{}()};
    std::lock_guard<std::mutex> guard(lock);
    const auto [first, last] = ReservablePorts();
    const int count = last - first + 1;
    const int start = std::uniform_int_distribution<int>(0, count - 1)(random);
    for (int i = 0; i < count; ++i) {
        // Wraps round, so each port is tried at most once: with 10000 to 32767 (count 22768) and
        // start 22767, the first try is 32767 and the second 10000.
        const int port = first + (start + i) % count;
        const int fd = ReservePort(port);
        if (fd < 0) continue;
        if (CanBind(port)) {
            held.push_back(fd);
            return uint16_t(port);
        }
        ::close(fd);
    }
    ADD_FAILURE() << "no free port between " << first << " and " << last;
    return 0;
}

// The system picks the port, since sin_port stays 0 for the bind; getsockname then tells which one
// it was. The caller owns the returned descriptor.
int ListenOnLoopback(uint16_t& port, int backlog)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd, backlog);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
    return fd;
}

// Only AddressInUse leads to another port, with five tries in all; Failed ends the loop at once.
// port is set before start is called, so start may also read it through the caller's own variable,
// as VsftpdServer::Run does with FPort.
bool StartOnFreePort(uint16_t& port, const std::function<ServerStart(uint16_t port, QString& whyNot)>& start,
                     QString& whyNot)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        port = FreeLocalPort();
        switch (start(port, whyNot)) {
        case ServerStart::Started: return true;
        case ServerStart::Failed: return false;
        case ServerStart::AddressInUse: break;
        }
    }
    return false;
}

namespace {

// What the forked child needs, prepared before the fork: after it the child
// may only make system calls.
struct Spawn {
    const char* program = nullptr;
    char* const* argv = nullptr;
    int output = -1;          // standard error, and standard output unless ...
    int standardOutput = -1;  // ... this is given
    int execError = -1;       // the child writes errno here when exec fails
    bool ownGroup = false;
    pid_t parent = 0;
    pid_t pid = -1;
    int forkError = 0;
    bool done = false;
};

// Forks on a thread of its own, which lives as long as the program (it is
// never stopped or freed): a child's death signal is sent when the thread
// that forked it ends, not only when the process does.
class Spawner {
public:
    static Spawner& Get()
    {
        static Spawner* spawner = new Spawner;
        return *spawner;
    }

    // Blocks until the fork is done, so spawn and the memory it points to may live on the caller's
    // stack.
    void Run(Spawn& spawn)
    {
        std::unique_lock lock(FLock);
        FQueue.push_back(&spawn);
        // One condition serves the loop and the waiting callers, so notify_one could wake another
        // caller and leave the loop asleep.
        FChanged.notify_all();
        FChanged.wait(lock, [&] { return spawn.done; });
    }

private:
    Spawner()
    {
        std::thread([this] { Loop(); }).detach();
    }

    void Loop()
    {
        std::unique_lock lock(FLock);
        for (;;) {
            FChanged.wait(lock, [this] { return !FQueue.empty(); });
            Spawn* spawn = FQueue.front();
            FQueue.pop_front();
            lock.unlock();
            Fork(*spawn);
            lock.lock();
            // Set under the lock and after the last use of spawn: once the caller sees it, it may
            // return and the object is gone.
            spawn->done = true;
            FChanged.notify_all();
        }
    }

    static void Fork(Spawn& s)
    {
        s.pid = ::fork();
        if (s.pid < 0) s.forkError = errno;
        if (s.pid != 0) return;
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The program ended between the fork and the line above.
        if (::getppid() != s.parent) ::_exit(127);
        // A signal mask survives exec: a signal blocked in this thread would stay blocked in the
        // server, and SIGTERM from Stop might have no effect.
        sigset_t all;
        ::sigfillset(&all);
        ::sigprocmask(SIG_UNBLOCK, &all, nullptr);
        // Makes the child leader of a new group whose number is its pid; ServerProcess::Signal
        // relies on that when it sends to -FPid.
        if (s.ownGroup) ::setsid();
        // This descriptor closes on exec, but copies made by dup2 do not inherit the flag, so the
        // standard ones stay open in the program.
        const int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
        ::dup2(devNull, STDIN_FILENO);
        const int output = s.output >= 0 ? s.output : devNull;
        ::dup2(s.standardOutput >= 0 ? s.standardOutput : output, STDOUT_FILENO);
        ::dup2(output, STDERR_FILENO);
        ::execv(s.program, s.argv);
        // Reached only when execv failed; saved before write can change errno.
        const int error = errno;
        [[maybe_unused]] const ssize_t n = ::write(s.execError, &error, sizeof error);
        ::_exit(127);
    }

    std::mutex FLock;
    std::condition_variable FChanged;
    std::deque<Spawn*> FQueue;
};

}  // namespace

int ProcessFd(pid_t pid)
{
    // Through syscall: the C library's header of this release lacks C linkage.
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

ServerProcess::~ServerProcess() { Stop(); }

// Returns only after exec has succeeded or failed, so true means the program itself is running,
// though it may not serve yet. A process started earlier through this object is stopped first. The
// program needs its path, as execv does not search PATH; command.standardOutput stays the caller's
// to close.
bool ServerProcess::Start(const Command& command, QString& whyNot)
{
    Stop();
    std::vector<QByteArray> arg8{QFile::encodeName(command.program)};
    for (const QString& a : command.arguments) arg8.push_back(QFile::encodeName(a));
    std::vector<char*> argv;
    for (QByteArray& a : arg8) argv.push_back(a.data());
    argv.push_back(nullptr);
    int output = -1;
    if (!command.output.isEmpty()) {
        output = ::open(QFile::encodeName(command.output).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (output < 0) {
            whyNot = command.output + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
    }
    int execError[2];
    if (::pipe2(execError, O_CLOEXEC) != 0) {
        whyNot = QStringLiteral("pipe: ") + QString::fromLocal8Bit(std::strerror(errno));
        if (output >= 0) ::close(output);
        return false;
    }
    Spawn spawn;
    spawn.program = arg8[0].constData();
    spawn.argv = argv.data();
    spawn.output = output;
    spawn.standardOutput = command.standardOutput;
    spawn.execError = execError[1];
    spawn.ownGroup = command.ownGroup;
    // Taken before the fork, so the child can compare it with getppid and notice that its parent
    // is already gone.
    spawn.parent = ::getpid();
    Spawner::Get().Run(spawn);
    ::close(execError[1]);
    if (output >= 0) ::close(output);
    // The write end here had to be closed first, or the read below would never see the end of the
    // pipe. A missing program sends ENOENT as one int; a successful exec makes read return 0.
    int error = 0;
    // Nothing comes (the pipe closes on exec) unless exec failed.
    const bool execFailed = spawn.pid > 0 && ::read(execError[0], &error, sizeof error) == sizeof error;
    ::close(execError[0]);
    if (spawn.pid < 0 || execFailed) {
        if (execFailed) ::waitpid(spawn.pid, nullptr, 0);
        whyNot = command.program + QStringLiteral(": ") +
                 QString::fromLocal8Bit(std::strerror(execFailed ? error : spawn.forkError));
        return false;
    }
    FPid = spawn.pid;
    FOwnGroup = command.ownGroup;
    return true;
}

// Also reaps: a child that has ended is collected here and FPid becomes -1. Until then the system
// cannot give its pid to another process, so Signal does not hit a stranger.
bool ServerProcess::Running()
{
    if (FPid <= 0) return false;
    if (::waitpid(FPid, nullptr, WNOHANG) == 0) return true;
    FPid = -1;
    return false;
}

// Whatever poll returned, the last call of Running gives the answer and reaps the process if it
// has ended.
bool ServerProcess::WaitForEnd(int ms)
{
    if (!Running()) return true;
    // Its descriptor becomes readable when it ends.
    const int fd = ProcessFd(FPid);
    if (fd < 0) {
        // A kernel without process descriptors: look now and then.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (Running() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return !Running();
    }
    pollfd p{fd, POLLIN, 0};
    while (::poll(&p, 1, ms) < 0 && errno == EINTR) {
    }
    ::close(fd);
    return !Running();
}

void ServerProcess::Signal(int signal)
{
    // A negative pid addresses the whole group. Start returned only after exec, so the child has
    // already called setsid by now.
    if (FPid > 0) ::kill(FOwnGroup ? -FPid : FPid, signal);
}

// SIGTERM lets the program end in its own way; SIGKILL follows when it is still there after
// graceMs. Does nothing when no process runs, so calling it twice does no harm.
void ServerProcess::Stop(int graceMs)
{
    if (!Running()) return;
    Signal(SIGTERM);
    if (WaitForEnd(graceMs)) return;
    Kill();
}

void ServerProcess::Kill()
{
    if (!Running()) return;
    Signal(SIGKILL);
    WaitForEnd(10000);
}

VsftpdServer::VsftpdServer(const TestAccount& account) : FAccount(account) {}

VsftpdServer::~VsftpdServer() { Stop(); }

QString VsftpdServer::Root() const { return FDir ? FDir->filePath(QStringLiteral("root")) : QString(); }

QString VsftpdServer::Log() const
{
    QFile f(FDir ? FDir->filePath(QStringLiteral("vsftpd.log")) : QString());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

namespace {
const QString kVsftpd = QStringLiteral("/usr/sbin/vsftpd");
}  // namespace

// Checks the program, the rights and the certificates before it makes a folder. whyNot must not be
// null here. Folder, port and configuration file stay for Restart.
bool VsftpdServer::Start(const VsftpdConfig& config, QString* whyNot)
{
    if (!QFileInfo::exists(kVsftpd)) {
        *whyNot = QStringLiteral("vsftpd is not installed: run scripts/setup");
        return false;
    }
    if (::geteuid() != 0) {
        *whyNot = QStringLiteral("vsftpd tests run as root");
        return false;
    }
    const TestCertificates* certs = config.tls == FtpTls::None ? nullptr : TestCertificatesOnce(whyNot);
    if (config.tls != FtpTls::None && !certs) return false;

    // Replacing the pointer deletes the folder of an earlier start, with its log and the files in
    // it.
    FDir = std::make_unique<QTemporaryDir>();
    const QString d = FDir->path();
    // The account must pass through to its folder.
    QFile::setPermissions(d, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                 QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                 QFileDevice::ExeOther);
    QDir(d).mkdir(QStringLiteral("empty"));
    QDir(d).mkdir(QStringLiteral("root"));
    if (::chown(QFile::encodeName(Root()).constData(), FAccount.uid, FAccount.gid) != 0) {
        *whyNot = QStringLiteral("cannot hand the FTP folder to the test account");
        return false;
    }

    QStringList conf = {
        QStringLiteral("listen=YES"),
        QStringLiteral("listen_address=127.0.0.1"),
        QStringLiteral("listen_ipv6=NO"),
        QStringLiteral("background=NO"),
        QStringLiteral("anonymous_enable=NO"),
        QStringLiteral("local_enable=YES"),
        QStringLiteral("write_enable=YES"),
        QStringLiteral("local_umask=022"),
        QStringLiteral("local_root=") + Root(),
        QStringLiteral("pam_service_name=vsftpd"),
        QStringLiteral("userlist_enable=NO"),
        // Containers forbid the namespaces and system-call filter vsftpd
        // uses to confine itself; the tests run on loopback only.
        QStringLiteral("secure_chroot_dir=") + d + QStringLiteral("/empty"),
        QStringLiteral("seccomp_sandbox=NO"),
        QStringLiteral("isolate=NO"),
        QStringLiteral("isolate_network=NO"),
        QStringLiteral("utf8_filesystem=YES"),
        QStringLiteral("log_ftp_protocol=YES"),
        QStringLiteral("xferlog_enable=YES"),
        QStringLiteral("vsftpd_log_file=") + d + QStringLiteral("/vsftpd.log"),
        QStringLiteral("idle_session_timeout=60"),
        QStringLiteral("data_connection_timeout=30"),
    };
    if (certs) {
        conf << QStringLiteral("ssl_enable=YES") << QStringLiteral("rsa_cert_file=") + certs->serverCert
             << QStringLiteral("rsa_private_key_file=") + certs->serverKey << QStringLiteral("ssl_ciphers=HIGH")
             << QStringLiteral("ssl_tlsv1=YES") << QStringLiteral("ssl_sslv2=NO") << QStringLiteral("ssl_sslv3=NO")
             << QStringLiteral("ssl_request_cert=NO") << QStringLiteral("require_ssl_reuse=YES")
             << QStringLiteral("implicit_ssl=%1").arg(config.tls == FtpTls::Implicit ? "YES" : "NO");
        // Implicit TLS forces encryption whatever requireTls says; otherwise requireTls decides,
        // and with NO a client may also log in without TLS.
        const char* force = config.requireTls || config.tls == FtpTls::Implicit ? "YES" : "NO";
        conf << QStringLiteral("force_local_logins_ssl=%1").arg(force)
             << QStringLiteral("force_local_data_ssl=%1").arg(force);
    }
    conf << config.extra;
    const QString confFile = d + QStringLiteral("/vsftpd.conf");
    return StartOnFreePort(
        FPort,
        [&](uint16_t port, QString& why) {
            QFile f(confFile);
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                why = QStringLiteral("cannot write the vsftpd configuration");
                return ServerStart::Failed;
            }
            f.write((conf + QStringList{QStringLiteral("listen_port=%1").arg(port)}).join(u'\n').toUtf8() + '\n');
            f.close();
            return Run(why);
        },
        *whyNot);
}

// Starts vsftpd and waits up to 10 seconds until FPort accepts connections. The port comes from
// FPort, so that must agree with listen_port in the configuration file already written.
ServerStart VsftpdServer::Run(QString& whyNot)
{
    const QString output = FDir->filePath(QStringLiteral("vsftpd.out"));
    // ServerProcess::Start appends to this file: a "could not bind" left from an earlier try would
    // make a different failure look like a taken port.
    QFile::remove(output);
    if (!FProcess.Start({kVsftpd, {FDir->filePath(QStringLiteral("vsftpd.conf"))}, output, -1, true}, whyNot)) {
        whyNot = QStringLiteral("vsftpd did not start: ") + whyNot;
        return ServerStart::Failed;
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!CanConnect(FPort)) {
        if (!FProcess.Running() || std::chrono::steady_clock::now() > until) {
            FProcess.Stop();
            QFile f(output);
            const QString said = f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
            whyNot = QStringLiteral("vsftpd did not come up: ") + said;
            // Only this text lets StartOnFreePort go on to another port; other output, or none,
            // ends the tries.
            return said.contains(QLatin1String("could not bind")) ? ServerStart::AddressInUse : ServerStart::Failed;
        }
        QThread::msleep(5);
    }
    return ServerStart::Started;
}

void VsftpdServer::Stop() { FProcess.Stop(); }

std::vector<pid_t> ProcessTree(pid_t root)
{
    std::vector<std::pair<pid_t, pid_t>> parentOf;  // pid, parent
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const int pid = entry.toInt(&number);
        if (!number) continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        // A process can end between the listing and this open; it is then left out.
        if (!stat.open(QIODevice::ReadOnly)) continue;
        const QByteArray text = stat.readAll();
        // "pid (name) state ppid ...": the name may hold spaces and parentheses
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        // For "42 (a) b) S 7 ..." the cut after the last parenthesis leaves "S 7 ...", so
        // fields[1] is the parent, 7.
        if (fields.size() > 1) parentOf.emplace_back(pid_t(pid), pid_t(fields[1].toInt()));
    }
    std::vector<pid_t> tree{root};
    // The tree grows while it is walked, so the loop goes by index and reads the size each round;
    // children added now are searched for their own children later.
    for (std::size_t i = 0; i < tree.size(); ++i)
        for (const auto& [pid, parent] : parentOf)
            if (parent == tree[i]) tree.push_back(pid);
    return tree;
}

// Ends the server and its sessions with no chance to clean up. The tree is collected before the
// first kill, because children of a dead process get another parent and would no longer be found
// under it. FProcess.Kill then reaps the server.
void VsftpdServer::Kill()
{
    if (!FProcess.Running()) return;
    // The sessions may have left the server's process group.
    for (const pid_t p : ProcessTree(FProcess.Pid())) ::kill(p, SIGKILL);
    FProcess.Kill();
}

// Uses the folder, port and configuration file of the last Start, so the account's files are kept.
// The old server is stopped first, as it would still hold the port.
bool VsftpdServer::Restart(QString* whyNot)
{
    if (!FDir || FPort == 0) {
        *whyNot = QStringLiteral("vsftpd was never started");
        return false;
    }
    Stop();
    // The port stays reserved for this program, so only our server binds it.
    if (Run(*whyNot) == ServerStart::Started) return true;
    whyNot->prepend(QStringLiteral("after a restart: "));
    return false;
}

}  // namespace qv::test
