#include "SerwerHTTP.h"

#include "TestServers.h"

#include <QFile>

namespace qv::test {

SerwerHTTP::~SerwerHTTP() { Stop(); }

bool SerwerHTTP::Start(bool tls, QString* whyNot, const QString& bind, uint16_t plainPort)
{
    QStringList a{QStringLiteral(QV_PANEL_HTTP_SERVER), QStringLiteral("--root"), FRoot.path(),
                  QStringLiteral("--log"), FState.filePath(QStringLiteral("requests.log")), QStringLiteral("--bind"),
                  bind, QStringLiteral("--plain-port"), QString::number(plainPort)};
    if (tls) {
        const TestCertificates* certs = TestCertificatesOnce(whyNot);
        if (!certs) return false;
        a << QStringLiteral("--cert") << certs->serverCert << QStringLiteral("--key") << certs->serverKey;
    }
    FBind = bind;
    FTls = tls;
    FProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    FProcess.start(QStringLiteral("/usr/bin/python3"), a);
    if (!FProcess.waitForStarted(5000) || !FProcess.waitForReadyRead(10000)) {
        *whyNot = QStringLiteral("the test web server did not start: ") + FProcess.errorString();
        return false;
    }
    FPort = uint16_t(FProcess.readLine().trimmed().toUInt());
    if (FPort == 0) *whyNot = QStringLiteral("the test web server gave no port");
    return FPort != 0;
}

void SerwerHTTP::Stop()
{
    if (FProcess.state() != QProcess::NotRunning) {
        FProcess.kill();
        FProcess.waitForFinished(5000);
    }
}

QString SerwerHTTP::Url(const QString& path) const
{
    return QStringLiteral("%1://%2:%3/%4").arg(FTls ? QStringLiteral("https") : QStringLiteral("http"), FBind).arg(FPort).arg(path);
}

QStringList SerwerHTTP::Requests() const
{
    QFile f(FState.filePath(QStringLiteral("requests.log")));
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList l = QString::fromUtf8(f.readAll()).split(u'\n');
    l.removeAll(QString());
    return l;
}

void SerwerHTTP::ClearRequests() const { QFile::remove(FState.filePath(QStringLiteral("requests.log"))); }

}  // namespace qv::test
