// The panel tests' web server (serwer_http.py) as a child process on a
// loopback address: HTTPS with the test certificate authority, or plain HTTP.
// Started with a plain fork, which ThreadSanitizer follows (QProcess's start
// hides the test thread's later locks from it).
#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdint>

namespace qv::test {

class SerwerHTTP {
public:
    SerwerHTTP() = default;
    ~SerwerHTTP();
    SerwerHTTP(const SerwerHTTP&) = delete;
    SerwerHTTP& operator=(const SerwerHTTP&) = delete;

    // False with the reason when it cannot start.
    bool Start(bool tls, QString* whyNot, const QString& bind = QStringLiteral("127.0.0.1"), uint16_t plainPort = 0);
    void Stop();

    uint16_t Port() const { return FPort; }
    QString Root() const { return FRoot.path(); }
    QString Url(const QString& path) const;
    // "METHOD PATH auth=..." per request so far.
    QStringList Requests() const;
    void ClearRequests() const;

private:
    QTemporaryDir FRoot;
    QTemporaryDir FState;
    int FPid = -1;
    int FStdin = -1;  // held open: the server ends when it closes
    QString FBind;
    bool FTls = false;
    uint16_t FPort = 0;
};

}  // namespace qv::test
