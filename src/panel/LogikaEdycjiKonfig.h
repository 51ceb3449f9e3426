// What the connection configuration window and its login-option frames
// decide, without a display: the click rules of the frames' check boxes and
// how each control looks for them, the values of the controls taken from a
// configuration and put back into one, and the OK check. The widgets
// (OknoEdycjiKonfigDalkom.h, RamkaEdycjiOpcLogFTP.h, RamkaOpcjiLogowSFTP.h)
// only copy these values to and from their controls.
#pragma once

#include "StringList.h"

#include <QString>

class TKonfigDalkom;
class TOpcjeLogowFTP;
class TOpcjeLogowSFTP;

namespace qv {

// ---- the SFTP frame's check boxes

enum class TPrzelacznikLogowania { Sftp, Ftps, KluczPrywatny };

struct TZaznaczeniaLogowania {
    bool Sftp = false;           // chbSFTP
    bool Ftps = false;           // chbFTPS
    bool KluczPrywatny = false;  // chbKluczPrywatny
    friend bool operator==(const TZaznaczeniaLogowania&, const TZaznaczeniaLogowania&) = default;
};

// The boxes after the user clicked p_Kto (p_Z already shows its new
// state), with every box the handlers uncheck in turn: SFTP and FTPS
// exclude each other, and SFTP off takes the private key off.
TZaznaczeniaLogowania PoKliknieciu(TZaznaczeniaLogowania p_Z, TPrzelacznikLogowania p_Kto);
// A box set from code: a changed state runs its click as above.
TZaznaczeniaLogowania UstawPrzelacznik(TZaznaczeniaLogowania p_Z, TPrzelacznikLogowania p_Kto, bool p_Wartosc);

enum class TStronaLogowania { Ftp, Sftp, Ftps };

// How the boxes show the frame: the page and, per SSH control, whether it
// is editable (else in preview) and whether the key path is required.
struct TWygladLogowania {
    TStronaLogowania Strona = TStronaLogowania::Ftp;
    bool SshRsaEdycja = false;
    bool KluczEdycja = false;
    bool KluczWymagany = false;
    bool HasloKluczaEdycja = false;
    friend bool operator==(const TWygladLogowania&, const TWygladLogowania&) = default;
};
TWygladLogowania WygladLogowania(const TZaznaczeniaLogowania& p_Z);

// ---- the login frames' values

struct TWartosciLogowania {
    QString Adres;
    QString ZewnetrznyAdresIP;
    QString Login;
    QString Haslo;
    bool TrybPasywny = false;
    // The SFTP frame's.
    TZaznaczeniaLogowania Zaznaczenia;
    bool SSLExplicit = true;  // rbFTPSExplicit; false: rbFTPSImplicit
    QString SshRsa;
    QString KluczPrywatny;
    QString HasloKlucza;
};

// The options as the frame shows them (deciphered options expected). A
// passive mode without a value shows checked.
void RozpakujOpcjeFTP(const TOpcjeLogowFTP& p_Opcje, TWartosciLogowania& p_W);
// Back; the passive mode always gets a value.
void SpakujOpcjeFTP(const TWartosciLogowania& p_W, TOpcjeLogowFTP& p_Opcje);
// The base's, then the TLS choice and the SSH fields; the boxes are set one
// by one from the state p_W already has, each running its click.
void RozpakujOpcjeSFTP(const TOpcjeLogowSFTP& p_Opcje, TWartosciLogowania& p_W);
void SpakujOpcjeSFTP(const TWartosciLogowania& p_W, TOpcjeLogowSFTP& p_Opcje);

// ---- the configuration window's own values

struct TWartosciKonfigu {
    QString NazwaKonf;
    QString CoIlePolaczZFTP;
    QString KatalogDoPobZFTP;
    QString KatalogLokDoPob;
    QString RozszPlikuTymczPob;
    bool ZmienNazwePlikPrzyPobieraniu = false;
    QString MaskaPlikowDoPobr;  // the memo's text
    bool PobUruchom = false;
    QString KatalogDoWysNaFTP;
    QString KatalogLokDoWys;
    QString RozszPlikuTymczWys;
    QString MaskaPlikowDoWys;
    bool WysUruchom = false;
    QString KatalogArchWys;
};

// The interval as typed: 30 when empty or not an integer.
inline constexpr int DomyslnyOdstepPolaczen = 30;
int OdstepZTekstu(const QString& p_Tekst);
// A mask list as the memo shows it, one per line; and back, with blanks and
// line breaks taken off the end of the text.
QString TekstMasek(const TStringList& p_Maski);
void MaskiZTekstu(const QString& p_Tekst, TStringList& p_Maski);

// The configuration's fields but its login options; an interval without a
// value gives an empty text.
void RozpakujKonfig(const TKonfigDalkom& p_Konf, TWartosciKonfigu& p_W);
void SpakujKonfig(const TWartosciKonfigu& p_W, TKonfigDalkom& p_Konf);

// The OK check of a packed configuration: a blank name, the login options' lines, an
// interval below one second (the engine would connect again at once,
// without a pause), then the download and upload parts under their
// headings. Empty when nothing is missing.
QString BledyKonfiguracji(TKonfigDalkom& p_Konf);
inline const QString BladBrakNazwy = QStringLiteral("\r- brak nazwy konfiguracji");
inline const QString BladOdstepuPolaczen = QStringLiteral(
    "\r- odstęp między połączeniami musi wynosić co najmniej 1 sekundę");
// The message shown for them.
QString KomunikatBledowKonfiguracji(const QString& p_Bledy);

}  // namespace qv
