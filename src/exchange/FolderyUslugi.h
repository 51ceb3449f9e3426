// The folders of the service's installation, as INSTALL (run as root)
// checks and prepares them: what root runs must be changeable by root alone,
// and what the service writes must belong to the service's account.
// docs/service.md ("The program folder", "The service's account").
#pragma once

#include <QString>
#include <sys/types.h>
#include <vector>

namespace qv {

// An account of the system, as INSTALL needs it.
struct KontoUslugi {
    QString nazwa;
    uid_t uid = 0;
    gid_t gid = 0;
    QString dom;  // the home folder of the account's entry
};

// The account's entry; false when there is none.
bool ZnajdzKonto(const QString& p_Nazwa, KontoUslugi& p_Konto);

// Why the program folder is not safe to install as a service run by root;
// empty when it is. The program, its folder and every folder above it,
// "NET/" and "NET/QVSFTP 1.2/" with what they hold must belong to root and
// be writable by nobody else (a folder above the program folder that others
// may write is accepted with the sticky bit, as /tmp: then nobody but root
// can rename what root owns in it). The INI file and the certificate file
// ("DalkomCA.pem"), when there, may belong to root or to the service's
// account (p_Konto, nullptr: root's service), and are writable by nobody
// else either; a link is followed only when it is root's.
QString ProblemFolderuProgramu(const QString& p_Program, const QStringList& p_PlikiKonfiguracji,
                               const KontoUslugi* p_Konto);

// Everything root, or the service's account, trusts at the program's start,
// as INSTALL and every start of the service check it: the program folder
// (ProblemFolderuProgramu with the INI file and the certificate file) and
// the configuration "KonfigDalkom.xml" beside the program, which must belong
// to root and be writable by nobody else (any group may read it). p_Konto:
// the service's account (nullptr: root's service). Empty, or
// "niebezpieczny folder programu: …" / "niebezpieczny plik konfiguracji: …".
QString ProblemZaufanychPlikow(const QString& p_Program, const KontoUslugi* p_Konto);

// Why the log folder of the program folder cannot be used.
struct ProblemLogow {
    QString odmowa;        // it must not be: a link, another account's, others can change it
    QString nieUtworzony;  // the folder that could not be made
};
// The log folders "QVLog/" and "QVLog/Dalkom/" of the program folder (with
// its "/"), opened a name at a time without following a link: each must be
// a folder of one of p_Wlasciciele that nobody else can change. With
// p_Tworca a missing one is made (0700) as that account's; without it, a
// missing one is no problem.
ProblemLogow SprawdzFolderLogow(const QString& p_KatalogProgramu, const std::vector<uid_t>& p_Wlasciciele,
                                const KontoUslugi* p_Tworca);

// The account this process runs as; false when it has no entry.
bool KontoProcesu(KontoUslugi& p_Konto);

// Hands the log folders "QVLog/" and "QVLog/Dalkom/" of the program
// folder and the day logs in them to the account (mode 0700), made when
// missing; root's INSTALL takes them back from the account of the service
// installed before. Never follows a link. Empty, or why it could not.
QString PrzekazFolderyLogow(const QString& p_KatalogProgramu, const KontoUslugi& p_Konto);

// Makes the folders the service writes its account's (INSTALL with an
// account): the log folders "QVLog/" and "QVLog/Dalkom/" of the program
// folder (mode 0700, the day logs in it handed over too), the data folder the
// service will choose (made with the missing folders above it, each 0700;
// one that is there already must be writable by the account) and its "run/"
// (the lock folder where systemd's RuntimeDirectory= does not apply). Never
// follows a link. Empty, or why it could not.
QString PrzygotujFolderyKonta(const QString& p_KatalogProgramu, const KontoUslugi& p_Konto);

}  // namespace qv
