// Login options of one server: address, user, password, passive mode, TLS,
// proxy and, for SFTP, the host key and the private key. Stored in
// "KonfigDalkom.xml" with the secrets enciphered (docs/config.md).
#pragma once

#include "TypyPolBazowe.h"
#include "UstawieniaPolaczenia.h"

#include <QByteArray>
#include <QString>

#define TOpcjeProxyFTP_POLA(P, O) \
    P(0, Typ, Smallint)           \
    P(1, Adres, String)           \
    P(2, Port, Word)              \
    P(3, Uzytkownik, String)      \
    P(4, Haslo, String)

class TOpcjeProxyFTP : public TObiekt {
public:
    struct TKlasa : TObiekt::TKlasa {
        using TObiekt::TKlasa::TKlasa;
        // -1: "Ustawienia Proxy", as the command that opens its window.
        QString NazwaEdycjiPolaNr(int16_t NrPola) const override;
        // Typ: the proxy kinds by name (FTP's login schemes, and what the
        // same number means over SFTP).
        QStringList NazwyWartosciPolaNr(int16_t NrPola) const override;
        bool PoleTajne(int16_t NrPola) const override;
    };
    QV_KLASA(TOpcjeProxyFTP, TObiekt)
public:
    QV_POLA(TOpcjeProxyFTP_POLA)
};

#define TOpcjeLogowFTP_POLA(P, O)   \
    P(0, AdresBazy, String)         \
    P(1, LoginBazy, String)         \
    P(2, HasloBazy, String)         \
    P(3, OpisBazy, String)          \
    P(4, UzyjProxy, Boolean)        \
    O(5, Proxy, TOpcjeProxyFTP)     \
    P(6, ZewnetrznyAdresIP, String) \
    P(7, TrybPasywny, Boolean)      \
    P(8, UzyjSSL, Boolean)          \
    P(9, SSLExplicit, Boolean)

class TOpcjeLogowFTP : public TObiekt {
public:
    struct TKlasa : TObiekt::TKlasa {
        using TObiekt::TKlasa::TKlasa;
        bool PoleTajne(int16_t NrPola) const override;
    };
    QV_KLASA(TOpcjeLogowFTP, TObiekt)
public:
    QV_POLA(TOpcjeLogowFTP_POLA)

    // Appends one line per problem; true only when p_Bledy is empty after.
    virtual bool OpcjeLogowPoprawne(QString& p_Bledy);
    // Every secret field with a value enciphered (deciphered) in place.
    virtual void SzyfrujDaneOpcji();
    virtual void DeszyfrujDaneOpcji();

    // The cipher of stored secrets: upper-case hexadecimal text. An empty
    // key text takes the installation's KodSzyfruHasel.
    static QString SzyfrujHaslo(const QString& p_Haslo, const QString& p_KodSzyfru = {});
    static QString DeszyfrujHaslo(const QString& p_Haslo, const QString& p_KodSzyfru = {});

    // Named default options: "<data folder>DefOpcjeLog<name>.xml".
    static QString DefNazwaPlikuOpcji(const QString& p_NazwaOpcji);
    void ZapiszOpcjeONazwie(const QString& p_NazwaOpcji);
    bool WczytajOpcjeONazwie(const QString& p_NazwaOpcji, QString& p_Blad);
    // Written with the passwords enciphered; the values in memory are
    // restored afterwards, also when writing fails.
    void ZapiszOpcjeWPliku(const QString& p_NazwaPliku);
    // Read, the passwords deciphered; on failure every field is cleared.
    bool WczytajOpcjeZPliku(const QString& p_NazwaPliku, QString& p_Blad);

protected:
    // The passwords of the default-options files, in and out.
    virtual void SzyfrujHaslaPliku();
    virtual void DeszyfrujHaslaPliku();
};

#define TOpcjeLogowSFTP_POLA(P, O)   \
    P(10, SshRsa, String)            \
    P(11, Sftp, Boolean)             \
    P(12, CzyKluczPrywatny, Boolean) \
    P(13, KluczPrywatny, String)     \
    P(14, HasloKluczPrywatny, String)

class TOpcjeLogowSFTP : public TOpcjeLogowFTP {
public:
    struct TKlasa : TOpcjeLogowFTP::TKlasa {
        using TOpcjeLogowFTP::TKlasa::TKlasa;
        bool PoleTajne(int16_t NrPola) const override;
    };
    QV_KLASA(TOpcjeLogowSFTP, TOpcjeLogowFTP)
public:
    QV_POLA(TOpcjeLogowSFTP_POLA)

    bool OpcjeLogowPoprawne(QString& p_Bledy) override;
    void SzyfrujDaneOpcji() override;
    void DeszyfrujDaneOpcji() override;

protected:
    void SzyfrujHaslaPliku() override;
    void DeszyfrujHaslaPliku() override;
};

namespace qv {

// The key text of the stored secrets: "KodSzyfruHasel" of section "Params"
// of the INI file (never a switch), else the built-in default. Exactly 22
// characters; another length fails with a message that never shows the value.
QString KodSzyfruHasel();

// Files that hold secrets (the configuration, the default login options)
// are made readable by their owner only, whatever the umask: 0600.
inline constexpr int TrybPlikuZSekretami = 0600;
// Writes the object's XML document into such a file, atomically. A file it
// replaces keeps its owner and group (root saving the configuration of a
// service account leaves it the account's) and their permissions; others
// lose any they had.
void ZapiszXMLZSekretami(const TObiektBazowy& p_Obiekt, const QString& p_Plik);
constexpr int DlugoscKoduSzyfruHasel = 22;

// What the access layers read of the (deciphered) login options.
TUstawieniaPolaczenia UstawieniaPolaczenia(const TOpcjeLogowFTP& p_Opcje);

// Registers the classes of the configuration file with the class kernel.
void RejestrujTypyOpcjeLogowFTP();

}  // namespace qv
