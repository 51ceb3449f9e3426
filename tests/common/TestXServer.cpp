/*
 * Runs Xvfb as a child of the test program and prepares the environment clients need to reach it.
 * Start puts a fresh cookie in the authority file, launches the server with a pipe as its standard
 * output, reads the display number from it and files the same cookie under that number. Apply
 * passes on that display and file, so it needs a Start that succeeded before it. The destructor
 * stops the server.
 */
#include "TestXServer.h"

#include <QByteArray>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

bool RunTool(const QString& program, const QStringList& args)
{
    QString error;
    return qv::test::RunProgram(program, args, error);
}

QString RandomCookie()
{
    QByteArray bytes(16, '\0');
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    return QString::fromLatin1(bytes.toHex());
}

}  // namespace

TestXServer::TestXServer(const QString& p_Folder) : FFolder(p_Folder), FAuth(p_Folder + QStringLiteral("/Xauthority"))
{
}

TestXServer::~TestXServer() { Stop(); }

QString TestXServer::Start()
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString xauth = QStandardPaths::findExecutable(QStringLiteral("xauth"));
    if (xvfb.isEmpty()) return QStringLiteral("Xvfb is missing (scripts/setup installs it)");
    if (xauth.isEmpty()) return QStringLiteral("xauth is missing (scripts/setup installs it)");
    const QString cookie = RandomCookie();
    // The server reads its cookie from the file; the display number is
    // known only once it runs, so the client's entry follows then.
    if (!RunTool(xauth, {QStringLiteral("-f"), FAuth, QStringLiteral("add"), QStringLiteral(":0"),
                         QStringLiteral("MIT-MAGIC-COOKIE-1"), cookie}))
        return QStringLiteral("xauth could not write the server's cookie");
    // It writes the display's number to its standard output once it runs.
    int displayFd[2];
    // Close-on-exec keeps both ends out of programs started meanwhile; a stray copy of the write
    // end would hide the end of the server's output from the read below.
    if (::pipe2(displayFd, O_CLOEXEC) != 0) return QStringLiteral("no pipe for Xvfb's display number");
    const QString log = FFolder + QStringLiteral("/Xvfb.log");
    QString why;
    const bool started = FServer.Start({xvfb,
                                        {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-auth"),
                                         FAuth, QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                         QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1024x768x24")},
                                        log,
                                        displayFd[1]},
                                       why);
    ::close(displayFd[1]);
    // Reads byte by byte up to the newline, as the number may arrive in pieces. A server that dies
    // ends the loop through read giving 0, since our write end is closed; the 20 seconds limit
    // each wait, not the whole.
    QByteArray line;
    pollfd p{displayFd[0], POLLIN, 0};
    char c = 0;
    while (started && !line.contains('\n') && ::poll(&p, 1, 20000) > 0 && ::read(displayFd[0], &c, 1) == 1) line += c;
    ::close(displayFd[0]);
    if (!started) return QStringLiteral("Xvfb did not start: ") + why;
    // No newline means a timeout or an early end; the server's log then serves as the reason.
    if (!line.contains('\n')) {
        QFile f(log);
        return QStringLiteral("Xvfb named no display: ") +
               (f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString());
    }
    // "99\n" from the pipe becomes ":99".
    FDisplay = u':' + QString::fromLatin1(line.trimmed());
    if (!RunTool(xauth, {QStringLiteral("-f"), FAuth, QStringLiteral("add"), FDisplay,
                         QStringLiteral("MIT-MAGIC-COOKIE-1"), cookie}))
        return QStringLiteral("xauth could not write the client's cookie");
    return QString();
}

// Forces xcb and drops WAYLAND_DISPLAY, so that a program started from a Wayland session still
// opens its windows on this server.
void TestXServer::Apply(QProcessEnvironment& p_Env) const
{
    p_Env.insert(QStringLiteral("DISPLAY"), FDisplay);
    p_Env.insert(QStringLiteral("XAUTHORITY"), FAuth);
    p_Env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    p_Env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    RelaxStringChecksForXcb(p_Env);
}

void TestXServer::Stop() { FServer.Stop(10000); }

void RelaxStringChecksForXcb(QProcessEnvironment& p_Env)
{
    // A later option overrides an earlier one, so appending is enough: "detect_leaks=0" becomes
    // "detect_leaks=0:strict_string_checks=0". Without the variable nothing is added, and a second
    // call changes nothing.
    const QString asan = p_Env.value(QStringLiteral("ASAN_OPTIONS"));
    if (p_Env.contains(QStringLiteral("ASAN_OPTIONS")) && !asan.contains(QStringLiteral("strict_string_checks=0")))
        p_Env.insert(QStringLiteral("ASAN_OPTIONS"), asan + QStringLiteral(":strict_string_checks=0"));
}
