// Remote help: the maker's remote-help program is fetched on demand, its
// detached signature is checked and it is started. The package is fetched
// and unpacked into a private folder of this user; only a program whose
// signature verifies is copied into the data folder and started, from the
// descriptor whose bytes were checked.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The settings (keys of section "Params" of the INI file), each with a
// default that refuses rather than trusts:
//   PomocZdalnaAdres        the package's base address, https, ends with "/"
//   PomocZdalnaProgram      the program's file name
//   PomocZdalnaPodpisujacy  the signer's subject (RFC 2253, as OpenSSL prints it)
//   PomocZdalnaCertyfikatCA the certificate authority (PEM file) that issued it
struct TUstawieniaPomocyZdalnej {
    QString Adres;
    QString Program;
    QString Podpisujacy;
    QString CertyfikatCA;
};
TUstawieniaPomocyZdalnej DajUstawieniaPomocyZdalnej();

// An empty folder becomes the data folder. Asks when the program is
// missing there, then fetches its package into the private folder. True
// when the program is there to be checked; false after a refusal or an
// abort; a failed download raises "Nie udało się pobrać pliku wymaganego do
// uruchomienia <purpose>:\r<error>".
bool ZapewnijProgramPomocyZdalnej(QString& p_Katalog, const QString& p_Plik, const QString& p_Cel);

// Whether the settings allow a check at all: a signer and a readable
// authority file. False with what is missing and where it belongs.
bool PomocZdalnaPrzygotowana(const TUstawieniaPomocyZdalnej& u, QString& powod);

// Refuses before anything is fetched when the settings do not allow the
// check; then makes sure the program is present, checks its signature and
// starts it without waiting; any error is shown as "Nie udało się uruchomić
// zdalnej pomocy:\r<reason>".
void UruchomPomocZdalna(const QString& p_Katalog = QString());

// The detached CMS signature (DER or PEM) of the bytes: it must verify
// against the authority of the PEM file and be made by a certificate of the
// given subject (RFC 2253). False with the reason.
bool SprawdzPodpisCMS(const QByteArray& dane, const QByteArray& podpis, const QString& plikCA,
                      const QString& podpisujacy, QString& powod);

namespace qv {
// Settings in place of the INI file's (tests); none: the INI file again.
void SetRemoteHelpSettings(const std::optional<TUstawieniaPomocyZdalnej>& ustawienia);
// The private folder the package is fetched into (created 0700, refused
// when it belongs to someone else or others may enter it).
QString RemoteHelpDownloadFolder(QString& blad);
}  // namespace qv
