/*
 * Runs a Python web server as a child process and gives tests its address and its request log.
 * Start builds the command line, forks, and reads the port from the child's standard output; Url
 * joins that port to the scheme and bind address which Start stored. Requests and ClearRequests
 * work on the log file named on the command line. Stop, which the destructor also calls, ends the
 * child and closes the pipe to its standard input.
 */
#include "SerwerHTTP.h"

#include "TestServers.h"

#include "UniqueFd.h"

#include <QFile>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace qv::test {

SerwerHTTP::~SerwerHTTP() { Stop(); }

bool SerwerHTTP::Start(bool tls, QString* whyNot, const QString& bind, uint16_t plainPort)
{
    QStringList a{QStringLiteral(QV_PANEL_HTTP_SERVER),
                  QStringLiteral("--root"),
                  FRoot.path(),
                  QStringLiteral("--log"),
                  FState.filePath(QStringLiteral("requests.log")),
                  QStringLiteral("--bind"),
                  bind,
                  QStringLiteral("--plain-port"),
                  QString::number(plainPort)};
    if (tls) {
        const TestCertificates* certs = TestCertificatesOnce(whyNot);
        if (!certs) return false;
        a << QStringLiteral("--cert") << certs->serverCert << QStringLiteral("--key") << certs->serverKey;
    }
    FBind = bind;
    FTls = tls;
    int out[2], in[2];
    // Close-on-exec keeps these descriptors out of the Python process; the copies dup2 makes in
    // the child lack the flag, so its standard input and output survive execv.
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(in, O_CLOEXEC) != 0) {
        *whyNot = QStringLiteral("the test web server did not start: no pipe");
        return false;
    }
    std::vector<QByteArray> bytes{QByteArrayLiteral("python3")};
    for (const QString& s : a) bytes.push_back(QFile::encodeName(s));
    std::vector<char*> argv;
    for (QByteArray& b : bytes) argv.push_back(b.data());
    argv.push_back(nullptr);
    FPid = ::fork();
    if (FPid == 0) {
        ::dup2(in[0], STDIN_FILENO);
        ::dup2(out[1], STDOUT_FILENO);
        ::execv("/usr/bin/python3", argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(in[0]);
    FStdin = in[1];
    qv::sys::UniqueFd reader(out[0]);
    if (FPid < 0) {
        *whyNot = QStringLiteral("the test web server did not start: fork failed");
        return false;
    }
    // The server prints its port first, then nothing more on standard output.
    QByteArray line;
    pollfd p{reader.Get(), POLLIN, 0};
    char c = 0;
    while (!line.endsWith('\n') && ::poll(&p, 1, 10000) > 0 && ::read(reader.Get(), &c, 1) == 1) line += c;
    // If execv fails or the child ends early, the pipe closes and the line stays empty, which
    // converts to 0 and counts as failure.
    FPort = uint16_t(line.trimmed().toUInt());
    if (FPort == 0) *whyNot = QStringLiteral("the test web server gave no port");
    return FPort != 0;
}

void SerwerHTTP::Stop()
{
    // After waitpid no zombie remains, and the -1 makes a second Stop do nothing here.
    if (FPid > 0) {
        ::kill(FPid, SIGKILL);
        ::waitpid(FPid, nullptr, 0);
        FPid = -1;
    }
    if (FStdin >= 0) ::close(FStdin);
    FStdin = -1;
}

QString SerwerHTTP::Url(const QString& path) const
{
    return QStringLiteral("%1://%2:%3/%4")
        .arg(FTls ? QStringLiteral("https") : QStringLiteral("http"), FBind)
        .arg(FPort)
        .arg(path);
}

QStringList SerwerHTTP::Requests() const
{
    QFile f(FState.filePath(QStringLiteral("requests.log")));
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList l = QString::fromUtf8(f.readAll()).split(u'\n');
    // Splitting "a\nb\n" gives "a", "b" and an empty last entry, which must not count as a
    // request.
    l.removeAll(QString());
    return l;
}

void SerwerHTTP::ClearRequests() const { QFile::remove(FState.filePath(QStringLiteral("requests.log"))); }

}  // namespace qv::test
