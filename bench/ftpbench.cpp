// Drives the FTP client for the transfer benchmark: one session, then one
// file or every file of a folder, down or up, in binary type.
//   ftpbench --host H --port P --user U --password-file F [--tls --ca CA.pem] [--active]
//            get REMOTE LOCAL | put LOCAL REMOTE | get-dir REMOTEDIR LOCALDIR | put-dir LOCALDIR REMOTEDIR
#include "IdFTP.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstring>

namespace {

int Usage()
{
    std::fprintf(stderr,
                 "usage: ftpbench --host H --port P --user U --password-file F [--tls --ca CA.pem] [--active]\n"
                 "                get REMOTE LOCAL | put LOCAL REMOTE | get-dir REMOTEDIR LOCALDIR | "
                 "put-dir LOCALDIR REMOTEDIR\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    QString host = QStringLiteral("127.0.0.1"), user, passwordFile, ca;
    int port = 21;
    bool tls = false, active = false;
    QStringList rest;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        auto next = [&]() { return i + 1 < argc ? QString::fromLocal8Bit(argv[++i]) : QString(); };
        if (a == u"--host") host = next();
        else if (a == u"--port") port = next().toInt();
        else if (a == u"--user") user = next();
        else if (a == u"--password-file") passwordFile = next();
        else if (a == u"--ca") ca = next();
        else if (a == u"--tls") tls = true;
        else if (a == u"--active") active = true;
        else rest << a;
    }
    if (rest.size() != 3) return Usage();
    QFile pw(passwordFile);
    if (!pw.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "ftpbench: cannot read %s\n", qPrintable(passwordFile));
        return 1;
    }
    const QString password = QString::fromUtf8(pw.readAll()).trimmed();

    try {
        TIdSSLIOHandlerSocketOpenSSL handler;
        TIdFTP ftp;
        ftp.SetHost(host);
        ftp.SetPort(uint16_t(port));
        ftp.SetUsername(user);
        ftp.SetPassword(password);
        ftp.SetPassive(!active);
        ftp.SetReadTimeout(30000);
        if (tls) {
            handler.SSLOptions().RootCertFile = ca;
            ftp.SetIOHandler(&handler);
            ftp.SetUseTLS(utUseExplicitTLS);
            ftp.SetDataPortProtection(ftpdpsPrivate);
        }
        ftp.Connect();
        ftp.SetTransferType(ftBinary);
        const QString& what = rest[0];
        if (what == u"get") {
            ftp.Get(rest[1], rest[2], true);
        } else if (what == u"put") {
            ftp.Put(rest[1], rest[2]);
        } else if (what == u"get-dir") {
            ftp.ChangeDir(rest[1]);
            TStringList names;
            ftp.List(&names, QString(), false);
            for (int i = 0; i < names.Count(); ++i) ftp.Get(names[i], rest[2] + u'/' + names[i], true);
        } else if (what == u"put-dir") {
            ftp.ChangeDir(rest[2]);
            const QStringList files = QDir(rest[1]).entryList(QDir::Files, QDir::Name);
            for (const QString& f : files) ftp.Put(rest[1] + u'/' + f, f);
        } else {
            return Usage();
        }
        ftp.Quit();
    } catch (const Exception& e) {
        std::fprintf(stderr, "ftpbench: %s: %s\n", e.ClassName(), e.what());
        return 1;
    }
    return 0;
}
