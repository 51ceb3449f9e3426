// The settings of one connection as the access layers read them, apart from
// the file-access interface so that the configuration, which fills them,
// compiles without any access layer. See docs/access.md.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace qv {

// The proxy of a connection, as the configuration's proxy options hold it.
struct TUstawieniaProxyFTP {
    // FTP: 1 to 9 pick the FTP proxy login kinds (RodzajProxyFTP), anything
    // else none. SFTP: passed to the component unchanged (docs/sftp.md).
    int Typ = 0;
    QString Adres;
    uint16_t Port = 0;
    QString Uzytkownik;
    QString Haslo;  // in the clear
};

// What the access layers read of a connection's configuration. The
// configuration's login options fill it field for field (the names are their
// stored names); secrets are held deciphered, in memory only, and never go to
// the log. Port and PlikCA have no counterpart there: they are ours.
struct TUstawieniaPolaczenia {
    // FTP: the host alone. SFTP: the host, optionally ":" and the port.
    QString AdresBazy;
    // FTP only: 0 takes the protocol's port (21, or 990 with implicit TLS),
    // which is what the configuration gives; tests name their own server's.
    uint16_t Port = 0;
    QString LoginBazy;
    QString HasloBazy;
    bool UzyjProxy = false;
    TUstawieniaProxyFTP Proxy;
    // Announced for active-mode data connections (FTP).
    QString ZewnetrznyAdresIP;
    // No value: passive for FTP, "not set" for the SFTP component.
    std::optional<bool> TrybPasywny;
    // FTPS: explicit TLS (AUTH TLS on the normal port) or, when SSLExplicit
    // is false, implicit TLS.
    bool UzyjSSL = false;
    bool SSLExplicit = false;
    // An extra bundle of trusted authorities (PEM) beside the system's store;
    // empty: the program folder's NazwaPlikuZaufanychCA when it exists.
    QString PlikCA;
    // SFTP.
    bool Sftp = false;
    QString SshRsa;  // the server's host key fingerprint
    bool CzyKluczPrywatny = false;
    QString KluczPrywatny;  // path of the private key file
    QString HasloKluczPrywatny;
};

}  // namespace qv
