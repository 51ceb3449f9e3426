/*
 * Turns the stored login options of a server into usable ones and back, enciphering and
 * deciphering chosen string fields in place by field number. The object keeps no mark of which
 * form its secrets are in, so callers must pair the calls: decipher once after loading, then take
 * the plain snapshot for a connection. The SFTP class extends each step by calling the inherited
 * one first. Named default files go through a narrower pair of virtual methods, and saving them
 * enciphers the live object only for the duration of the write.
 */
#include "TypyOpcjeLogowFTP.h"

#include "BlowFish.h"
#include "CrashReport.h"
#include "Exceptions.h"
#include "FormaXML.h"
#include "JadroKlas.h"
#include "QVFunIO.h"
#include "QVFunUTF8.h"
#include "QVFunUzytkowe.h"
#include "QVFunUzytkoweTekst.h"
#include "Streams.h"

#include <QScopeGuard>

// The SFTP table continues its base's numbering: 0 to 9 belong to TOpcjeLogowFTP, 10 to 14 are
// added, so one number means the same field in both classes. The proxy table counts from 0 on its
// own.
QV_DEFINICJA_KLASY(TOpcjeProxyFTP, "TypyOpcjeLogowFTP", QV_TABELA_POL(TOpcjeProxyFTP_POLA));
QV_DEFINICJA_KLASY(TOpcjeLogowFTP, "TypyOpcjeLogowFTP", QV_TABELA_POL(TOpcjeLogowFTP_POLA));
QV_DEFINICJA_KLASY(TOpcjeLogowSFTP, "TypyOpcjeLogowFTP", QV_TABELA_POL(TOpcjeLogowSFTP_POLA));

namespace {

// These numbers must match the field tables in the header. NrHasloProxy is valid only on the proxy
// object: number 4 of the login options is UzyjProxy.
constexpr int16_t NrLoginBazy = 1;
constexpr int16_t NrHasloBazy = 2;
constexpr int16_t NrProxy = 5;
constexpr int16_t NrTrybPasywny = 7;
constexpr int16_t NrHasloProxy = 4;
constexpr int16_t NrSshRsa = 10;
constexpr int16_t NrHasloKluczPrywatny = 14;

// The built-in key text; an installation replaces it in its INI file.
QString DomyslnyKodSzyfruHasel()
{
    static const char kawalekA[] = "Dq7#kWm2";
    static const char kawalekB[] = "Rz!v9Lp4";
    static const char kawalekC[] = "Tx@3Hn";
    // The pieces have 8, 8 and 6 characters: 22 together, the length KodSzyfruHasel also demands
    // of an INI value.
    return QString::fromLatin1(kawalekA) + QString::fromLatin1(kawalekB) + QString::fromLatin1(kawalekC);
}

// Both directions derive the key here, so any change to the steps makes already stored values
// undecipherable. A key character outside the code page becomes "?" instead of failing.
QByteArray KluczSzyfru(const QString& p_KodSzyfru)
{
    const QString kod = p_KodSzyfru.isEmpty() ? qv::KodSzyfruHasel() : p_KodSzyfru;
    bool zastapiono = false;
    return KonwertujNaPolskiAnsiZZamiennikiem(PrzesunZnakiWstecz(kod), u'?', zastapiono);
}

// One secret field enciphered or deciphered in place when it holds a value.
void SzyfrujPole(TObiekt& p_Obiekt, int16_t p_NrPola)
{
    // An empty field stays empty, so "no password" is still recognisable in the file. A second
    // call on a filled field would encipher the cipher text again.
    const QString wartosc = p_Obiekt.GetWartString(p_NrPola);
    if (!wartosc.isEmpty()) p_Obiekt.SetWartString(p_NrPola, TOpcjeLogowFTP::SzyfrujHaslo(wartosc));
}

void DeszyfrujPole(TObiekt& p_Obiekt, int16_t p_NrPola)
{
    const QString wartosc = p_Obiekt.GetWartString(p_NrPola);
    if (!wartosc.isEmpty()) p_Obiekt.SetWartString(p_NrPola, TOpcjeLogowFTP::DeszyfrujHaslo(wartosc));
}

// Deciphered when it is text of the cipher, else used as it stands (an
// unenciphered value of older files).
void DeszyfrujPoleGdyMozna(TObiekt& p_Obiekt, int16_t p_NrPola)
{
    // DeszyfrujPole sets the field only after deciphering has returned, so a throw leaves the
    // stored text as it was.
    try {
        DeszyfrujPole(p_Obiekt, p_NrPola);
    } catch (const std::exception&) {
    }
}

}  // namespace

QString TOpcjeProxyFTP::TKlasa::NazwaEdycjiPolaNr(int16_t NrPola) const
{
    switch (NrPola) {
    case -1: return QStringLiteral("Ustawienia Proxy");
    case 0: return QStringLiteral("Typ");
    case 1: return QStringLiteral("Adres");
    case 2: return QStringLiteral("Port");
    case 3: return QStringLiteral("Użytkownik");
    case 4: return QStringLiteral("Hasło");
    default: return TObiekt::TKlasa::NazwaEdycjiPolaNr(NrPola);
    }
}

// The position in the list is the stored Typ: 0 is "bez proxy", 9 is "FTP: własny". An entry
// inserted in the middle would rename the values of existing files.
QStringList TOpcjeProxyFTP::TKlasa::NazwyWartosciPolaNr(int16_t NrPola) const
{
    if (NrPola != 0) return TObiekt::TKlasa::NazwyWartosciPolaNr(NrPola);
    // FTP takes kinds 1 to 9 as its proxy logins; the SFTP library takes
    // 1 to 3 as SOCKS 4, SOCKS 5 and HTTP CONNECT.
    return {QStringLiteral("bez proxy"),
            QStringLiteral("FTP: USER użytkownik@serwer; SFTP: SOCKS 4"),
            QStringLiteral("FTP: SITE serwer; SFTP: SOCKS 5"),
            QStringLiteral("FTP: OPEN serwer; SFTP: HTTP CONNECT"),
            QStringLiteral("FTP: USER i PASS"),
            QStringLiteral("FTP: przezroczysty"),
            QStringLiteral("FTP: USER użytkownik@serwer z identyfikatorem zapory"),
            QStringLiteral("FTP: Novell BorderManager"),
            QStringLiteral("FTP: proxy HTTP"),
            QStringLiteral("FTP: własny")};
}

bool TOpcjeProxyFTP::TKlasa::PoleTajne(int16_t NrPola) const { return NrPola == NrHasloProxy; }

// ---- TOpcjeLogowFTP

bool TOpcjeLogowFTP::TKlasa::PoleTajne(int16_t NrPola) const { return NrPola == NrLoginBazy || NrPola == NrHasloBazy; }

// p_Bledy is not cleared first, so text already in it makes the result false even when both fields
// are filled.
bool TOpcjeLogowFTP::OpcjeLogowPoprawne(QString& p_Bledy)
{
    if (CzyPustyTekst(GetAdresBazy())) p_Bledy += QStringLiteral("\r- brak adresu serwera FTP");
    if (CzyPustyTekst(GetLoginBazy())) p_Bledy += QStringLiteral("\r- brak loginu do serwera FTP");
    return p_Bledy.isEmpty();
}

QString TOpcjeLogowFTP::SzyfrujHaslo(const QString& p_Haslo, const QString& p_KodSzyfru)
{
    // A character outside code page 1250 cannot be stored: the converter says so.
    return SzyfrujTekst(KonwertujNaPolskiAnsi(p_Haslo), KluczSzyfru(p_KodSzyfru));
}

QString TOpcjeLogowFTP::DeszyfrujHaslo(const QString& p_Haslo, const QString& p_KodSzyfru)
{
    return DeszyfrujTekst(p_Haslo, KluczSzyfru(p_KodSzyfru));
}

void TOpcjeLogowFTP::SzyfrujDaneOpcji()
{
    qv::Blokada blokada(this);
    SzyfrujPole(*this, NrLoginBazy);
    SzyfrujPole(*this, NrHasloBazy);
    SzyfrujPole(*GetProxy(), NrHasloProxy);
}

// Login and password are strict: a value that cannot be deciphered throws to the caller. Only the
// proxy password may stand unenciphered.
void TOpcjeLogowFTP::DeszyfrujDaneOpcji()
{
    qv::Blokada blokada(this);
    DeszyfrujPole(*this, NrLoginBazy);
    DeszyfrujPole(*this, NrHasloBazy);
    DeszyfrujPoleGdyMozna(*GetProxy(), NrHasloProxy);
}

QString TOpcjeLogowFTP::DefNazwaPlikuOpcji(const QString& p_NazwaOpcji)
{
    // The folder text must end with its separator, since none is added. Both values go in by one
    // arg call, so a "%2" inside the folder path is not replaced.
    return QStringLiteral("%1DefOpcjeLog%2.xml").arg(DajKatalogDanych(), p_NazwaOpcji);
}

void TOpcjeLogowFTP::ZapiszOpcjeONazwie(const QString& p_NazwaOpcji)
{
    ZapiszOpcjeWPliku(DefNazwaPlikuOpcji(p_NazwaOpcji));
}

bool TOpcjeLogowFTP::WczytajOpcjeONazwie(const QString& p_NazwaOpcji, QString& p_Blad)
{
    return WczytajOpcjeZPliku(DefNazwaPlikuOpcji(p_NazwaOpcji), p_Blad);
}

void TOpcjeLogowFTP::SzyfrujHaslaPliku() { SzyfrujPole(*this, NrHasloBazy); }

void TOpcjeLogowFTP::DeszyfrujHaslaPliku() { DeszyfrujPole(*this, NrHasloBazy); }

void TOpcjeLogowFTP::ZapiszOpcjeWPliku(const QString& p_NazwaPliku)
{
    qv::Blokada blokada(this);
    const QString haslo = GetWartString(NrHasloBazy);
    // Field 14 exists only in the SFTP class. Asking the class for it lets this base method save
    // and restore either kind of object.
    const QString hasloKlucza = ClassType()->TypPolaNr(NrHasloKluczPrywatny) ? GetWartString(NrHasloKluczPrywatny)
                                                                             : QString();
    // Set up before anything is enciphered, so a throw from the cipher or the write still puts the
    // plain values back. Being declared after the lock, it runs before the lock is released.
    const auto przywroc = qScopeGuard([&] {
        SetWartString(NrHasloBazy, haslo);
        if (ClassType()->TypPolaNr(NrHasloKluczPrywatny)) SetWartString(NrHasloKluczPrywatny, hasloKlucza);
    });
    SzyfrujHaslaPliku();
    qv::ZapiszXMLZSekretami(*this, p_NazwaPliku);
}

bool TOpcjeLogowFTP::WczytajOpcjeZPliku(const QString& p_NazwaPliku, QString& p_Blad)
{
    qv::Blokada blokada(this);
    try {
        WczytajZPlikuXML(p_NazwaPliku);
        DeszyfrujHaslaPliku();
        p_Blad.clear();
        return true;
    } catch (const std::exception& e) {
        p_Blad = qv::ExceptionMessage(e);
        // Reading may have succeeded and deciphering failed; clearing keeps a half-converted
        // object, with cipher text as its password, from being used.
        ZerujDane();
        return false;
    }
}

// ---- TOpcjeLogowSFTP

bool TOpcjeLogowSFTP::TKlasa::PoleTajne(int16_t NrPola) const
{
    // With the inherited 1 and 2, the secret fields are 1, 2, 10 and 14. The proxy's password is
    // reported by the proxy's own class.
    return NrPola == NrSshRsa || NrPola == NrHasloKluczPrywatny || TOpcjeLogowFTP::TKlasa::PoleTajne(NrPola);
}

bool TOpcjeLogowSFTP::OpcjeLogowPoprawne(QString& p_Bledy)
{
    // The inherited result can be ignored: its problems are already in p_Bledy, which the return
    // tests.
    inherited::OpcjeLogowPoprawne(p_Bledy);
    if (GetCzyKluczPrywatny() && CzyPustyTekst(GetKluczPrywatny()))
        p_Bledy += QStringLiteral("\r- brak ścieżki do klucza prywatnego");
    return p_Bledy.isEmpty();
}

void TOpcjeLogowSFTP::SzyfrujDaneOpcji()
{
    // The inherited method locks the same object again, so this relies on a lock its holder can
    // take twice. Holding it here keeps other lock holders from seeing only the base fields
    // converted.
    qv::Blokada blokada(this);
    inherited::SzyfrujDaneOpcji();
    SzyfrujPole(*this, NrSshRsa);
    SzyfrujPole(*this, NrHasloKluczPrywatny);
}

void TOpcjeLogowSFTP::DeszyfrujDaneOpcji()
{
    qv::Blokada blokada(this);
    inherited::DeszyfrujDaneOpcji();
    DeszyfrujPole(*this, NrSshRsa);
    DeszyfrujPole(*this, NrHasloKluczPrywatny);
}

void TOpcjeLogowSFTP::SzyfrujHaslaPliku()
{
    inherited::SzyfrujHaslaPliku();
    SzyfrujPole(*this, NrHasloKluczPrywatny);
}

void TOpcjeLogowSFTP::DeszyfrujHaslaPliku()
{
    inherited::DeszyfrujHaslaPliku();
    // Tolerant here, while DeszyfrujDaneOpcji deciphers the same field strictly.
    DeszyfrujPoleGdyMozna(*this, NrHasloKluczPrywatny);
}

namespace qv {

void ZapiszXMLZSekretami(const TObiektBazowy& p_Obiekt, const QString& p_Plik)
{
    qv::ZapiszPlikDokumentu(
        p_Plik, [&](TStream& s) { p_Obiekt.ZapiszWPlikuXML(QString(), QString(), tzxDomyslny, tkxDomyslny, &s); },
        TrybPlikuZSekretami, true);
}

QString KodSzyfruHasel()
{
    QString ustawienie;
    if (DajParametrZPlikuIni(QStringLiteral("KodSzyfruHasel"), ustawienie)) {
        // the message never shows the value
        if (ustawienie.size() != DlugoscKoduSzyfruHasel)
            throw Exception(QStringLiteral("Parametr KodSzyfruHasel: wymagane 22 znaki."));
        return ustawienie;
    }
    return DomyslnyKodSzyfruHasel();
}

TUstawieniaPolaczenia UstawieniaPolaczenia(const TOpcjeLogowFTP& p_Opcje)
{
    // The cast is there for the lock, which keeps the copied values consistent with each other.
    // Nothing is deciphered here: fields are copied in whatever form they have.
    auto& opcje = const_cast<TOpcjeLogowFTP&>(p_Opcje);
    qv::Blokada blokada(&opcje);
    TUstawieniaPolaczenia u;
    u.AdresBazy = opcje.GetAdresBazy();
    u.LoginBazy = opcje.GetLoginBazy();
    u.HasloBazy = opcje.GetHasloBazy();
    u.UzyjProxy = opcje.GetUzyjProxy();
    TOpcjeProxyFTP* proxy = opcje.GetProxy();
    u.Proxy.Typ = proxy->GetTyp();
    u.Proxy.Adres = proxy->GetAdres();
    u.Proxy.Port = proxy->GetPort();
    u.Proxy.Uzytkownik = proxy->GetUzytkownik();
    u.Proxy.Haslo = proxy->GetHaslo();
    u.ZewnetrznyAdresIP = opcje.GetZewnetrznyAdresIP();
    // An option never set leaves the structure's own default in place, which a plain read could
    // not tell from false.
    if (opcje.MaWartoscNr(NrTrybPasywny)) u.TrybPasywny = opcje.GetTrybPasywny();
    u.UzyjSSL = opcje.GetUzyjSSL();
    u.SSLExplicit = opcje.GetSSLExplicit();
    // For plain FTP options the cast gives null and the SFTP members keep their defaults.
    if (const auto* sftp = dynamic_cast<const TOpcjeLogowSFTP*>(&opcje)) {
        u.Sftp = sftp->GetSftp();
        u.SshRsa = sftp->GetSshRsa();
        u.CzyKluczPrywatny = sftp->GetCzyKluczPrywatny();
        u.KluczPrywatny = sftp->GetKluczPrywatny();
        u.HasloKluczPrywatny = sftp->GetHasloKluczPrywatny();
    }
    return u;
}

void RejestrujTypyOpcjeLogowFTP()
{
    DajJadroKlas()->RejestrujKlasy({&TOpcjeProxyFTP::Klasa, &TOpcjeLogowFTP::Klasa, &TOpcjeLogowSFTP::Klasa});
}

}  // namespace qv
