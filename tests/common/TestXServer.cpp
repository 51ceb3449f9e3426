#include "TestXServer.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QStandardPaths>

namespace {

bool RunTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QString RandomCookie()
{
    QByteArray bytes(16, '\0');
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    return QString::fromLatin1(bytes.toHex());
}

}  // namespace

TestXServer::TestXServer(const QString& p_Folder) : FAuth(p_Folder + QStringLiteral("/Xauthority")) {}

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
    FServer.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-auth"), FAuth,
                         QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-screen"),
                         QStringLiteral("0"), QStringLiteral("1024x768x24")});
    if (!FServer.waitForStarted()) return QStringLiteral("Xvfb did not start");
    QByteArray number;
    while (!number.contains('\n') && FServer.waitForReadyRead(20000)) number += FServer.readAllStandardOutput();
    if (!number.contains('\n')) return QStringLiteral("Xvfb named no display: ") + QString::fromLocal8Bit(FServer.readAllStandardError());
    FDisplay = u':' + QString::fromLatin1(number.trimmed());
    if (!RunTool(xauth, {QStringLiteral("-f"), FAuth, QStringLiteral("add"), FDisplay,
                         QStringLiteral("MIT-MAGIC-COOKIE-1"), cookie}))
        return QStringLiteral("xauth could not write the client's cookie");
    return QString();
}

void TestXServer::Apply(QProcessEnvironment& p_Env) const
{
    p_Env.insert(QStringLiteral("DISPLAY"), FDisplay);
    p_Env.insert(QStringLiteral("XAUTHORITY"), FAuth);
    p_Env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    p_Env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    RelaxStringChecksForXcb(p_Env);
}

void TestXServer::Stop()
{
    if (FServer.state() == QProcess::NotRunning) return;
    FServer.terminate();
    FServer.waitForFinished(10000);
}

void RelaxStringChecksForXcb(QProcessEnvironment& p_Env)
{
    const QString asan = p_Env.value(QStringLiteral("ASAN_OPTIONS"));
    if (p_Env.contains(QStringLiteral("ASAN_OPTIONS")) && !asan.contains(QStringLiteral("strict_string_checks=0")))
        p_Env.insert(QStringLiteral("ASAN_OPTIONS"), asan + QStringLiteral(":strict_string_checks=0"));
}
