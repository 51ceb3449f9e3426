// The records the internet services share: the proxy settings and a letter
// for the user's e-mail program.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

struct TUstawieniaProxy {
    bool Proxy_Uzywaj = false;
    QString Proxy_Adres;
    QString Proxy_Port;
    bool Proxy_Autentykacja = false;  // basic, with user and password
    bool Proxy_NTLM = false;
    QString Proxy_Uzytkownik;
    QString Proxy_Haslo;
    uint16_t Proxy_Protokol = 0;    // 0 HTTP/1.1, 1 HTTP/1.0
    uint16_t Proxy_TypSerwera = 0;  // 0 HTTP proxy, 1 SOCKS 4, 2 SOCKS 5
};

struct TZalacznikListu {
    QString NazwaPlikuZalacznika;  // the name shown
    QString SciezkaDoZalacznika;   // full path
};

// Address fields may hold several addresses separated by ";".
struct TDaneListu {
    QString NazwaAdresata;
    QString AdresAdresata;
    QString NazwaAdresataDW;
    QString AdresAdresataDW;
    QString AdresAdresataUDW;
    QString TematListu;
    QString TrescListu;
    std::vector<TZalacznikListu> Zalaczniki;
};
