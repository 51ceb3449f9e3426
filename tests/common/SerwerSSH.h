// A real OpenSSH server for the tests: `sshd -D` on 127.0.0.1 on a free port,
// with a generated configuration and host key, password and key logins for
// the local test account, and a folder of files the account owns.
#pragma once

#include "TestAccount.h"
#include "TestServers.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <sys/types.h>
#include <vector>

namespace qv::test {

class SerwerSSH {
public:
    SerwerSSH() = default;
    ~SerwerSSH();
    SerwerSSH(const SerwerSSH&) = delete;
    SerwerSSH& operator=(const SerwerSSH&) = delete;

    // Starts the server with host keys of the types ("ed25519", "rsa");
    // false and the reason when it cannot run here.
    bool Uruchom(const TestAccount& konto, QString& blad, const QStringList& typyKluczy = {QStringLiteral("ed25519")});

    int Port() const { return FPort; }
    // Fingerprints of the host key of the n-th type.
    QString OdciskSha256(int n = 0) const { return FOdciskiSha256.value(n); }  // "SHA256:..."
    QString OdciskMd5(int n = 0) const { return FOdciskiMd5.value(n); }        // "aa:bb:..."
    // A folder of the account for the files of a test; ends without "/".
    QString Folder() const;
    // The account's private key, enciphered with HasloKlucza.
    QString KluczPrywatny() const;
    static constexpr const char* HasloKlucza = "klucz-testowy";

    // A file in the account's folder (owned by the account).
    void UtworzPlik(const QString& nazwa, const QByteArray& tresc) const;

    // Freezes the server's processes that serve connections (the listener
    // goes on), so that they stop answering; Wznow thaws them.
    void ZatrzymajSesje();
    void WznowSesje();

private:
    std::vector<pid_t> Potomkowie() const;

    QTemporaryDir FDir;
    ServerProcess FSerwer;
    int FPort = 0;
    uid_t FUid = 0;
    gid_t FGid = 0;
    QStringList FOdciskiSha256;
    QStringList FOdciskiMd5;
};

// Macro for tests that need the server: skips with the reason when the
// account is not set up, fails when sshd does not start; declares `konto`
// and `serwer`.
#define QV_WYMAGA_SERWERA_SSH(serwer, ...)                                    \
    QV_REQUIRE_TEST_ACCOUNT(konto);                                           \
    ::qv::test::SerwerSSH serwer;                                             \
    {                                                                         \
        QString serwer##_blad;                                                \
        if (!serwer.Uruchom(konto, serwer##_blad __VA_OPT__(, ) __VA_ARGS__)) \
            GTEST_FAIL() << serwer##_blad.toStdString();                      \
    }

}  // namespace qv::test
