// The program's constants and start-up services: the process's run mode,
// the names of the product, the service and the computer, the log folder,
// the single-instance lock and the daily log.
#pragma once

#include "QVFunIO.h"  // NazwaProduktu: read from the version block at start-up

#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>

namespace qv {
class IServiceManager;
}

enum TTrybPracy : uint8_t {
    tppNieustalony = 0,        // before the program body decides
    tppUsluga = 1,             // this process is the service, or INSTALL / UNINSTALL
    tppUslugaDziala = 2,       // the service is installed and running: the window is a viewer
    tppUslugaZatrzymana = 3,   // installed and stopped (or stopping)
    tppUslugaZablokowana = 4,  // installed and masked
    tppAplikacja = 5,          // no service manager, or the service is not installed
};

// Read by the log and the service from any thread; the main window changes
// it after its service commands.
extern std::atomic<TTrybPracy> TrybPracy;

// Set by the initialisation, cleared by the finalisation.
extern QString NazwaKomputera;
extern QString NazwaUslugi;             // NazwaProduktu + "Service"
extern QString NazwaWyswietlanaUslugi;  // NazwaProduktu + " - usługa"
// The log folder with a trailing "/"; empty until UtworzKatalogLogow has
// made it, and empty means that nothing is logged. Written only at start-up.
extern QString KatalogLogow;

// The descriptor of the single-instance lock file; -1 when none is held.
using TUchwytMutexu = int;
constexpr TUchwytMutexu BrakUchwytuMutexu = -1;
extern TUchwytMutexu UchwytMutexu;

// The unit's initialisation: runs after the environment's start-up
// (InicjujSrodowisko), once per process (a counter guards it): the names,
// the writer's default file (the day-file name in the data folder until the
// log folder exists) and its size limits 4,194,304 / 1,048,576 bytes.
void InicjujStaleDalkom();
// Clears the names; runs before the environment's end.
void FinalizujStaleDalkom();

constexpr int32_t MaksRozmiarLoguDalkom = 4194304;
constexpr int32_t CelRozmiaruLoguDalkom = 1048576;

// The run mode from the command line and the state of the program's own
// service in the service manager (qv::ServiceManager()).
TTrybPracy UstalTrybPracy();
// The switch after "-" or "/" on the command line, letters A-Z in any case.
bool CzyJestPrzelacznik(const QString& p_Przelacznik);
// The value of "-(Nazwa)wartość" among the same arguments (name in any case).
bool DajWartoscPrzelacznika(const QString& p_Nazwa, QString& p_Wartosc);
// The service's folder under /run: the unit's RuntimeDirectory=, where its
// single-instance lock lives.
inline constexpr char FolderUslugiWRun[] = "dalkom";
// Makes the program folder's "QVLog/Dalkom/" and sets KatalogLogow; on
// failure KatalogLogow stays empty and, in run mode 5, the reason is shown.
// The folders are opened a name at a time without following a link, and
// must belong to the service's own account (for the service itself), or
// else to root, this process's account or the installed unit's account
// (which gets the folders that root makes); nobody else may change them.
void UtworzKatalogLogow();
// The single-instance test: an exclusive flock on the lock file named after
// the mutex. The descriptor is stored in p_Uchwyt (also when another process
// holds the lock). True when the lock could not be taken.
bool CzyProgramJuzPracuje(const QString& p_Nazwa, TUchwytMutexu& p_Uchwyt);
// The notice to the running instance; no window of this system reacts to
// it, so there is nothing to send here.
void PowiadomInnaKopie();

// The program's log function: one line of the day file, "1.00 " + the text.
// The balloon flag shows the entry as a balloon outside the service.
void DodajWpisDoLogu(const QString& p_Tekst, bool p_Dymek = false);
// The day file of the date: KatalogLogow + "QVLogKlientFTP_YYYYMMDD.txt".
QString DajPlikLoguDnia(TDateTime p_Data);

namespace qv {

// The account the installed unit runs the service under (its User=);
// empty for root, or when no unit is installed.
QString KontoJednostki();

// The arguments that CzyJestPrzelacznik searches (without the program
// name). Until set, the process's own command line.
void SetSwitchArguments(const QStringList& arguments);
// The folder of the single-instance lock files. The service (run mode 1):
// $RUNTIME_DIRECTORY (the unit's RuntimeDirectory=), else "/run/dalkom/" for
// root, else the data folder's "run/": a folder only the service's account
// can enter. The desktop: /run/lock, or the system's temporary folder when
// that cannot be written. Tests set their own (empty restores the default).
void SetLockFolder(const QString& folder);
QString LockFolder();
// The service's lock folder is made 0700 and refused when others can enter.
bool LockFolderIsPrivate();
// Why the last UtworzKatalogLogow refused the log folder (another account's,
// a link, others can change it); empty when it did not.
QString LogFolderRefusal();
// Why the last CzyProgramJuzPracuje answered "running": which lock file is
// held, or why it could not be opened.
QString LockRefusal();
// That refusal stands until someone mends the lock's folder or file (of
// another account, not a regular file, not to be opened); false for a lock
// that another process holds, which is free once that process ends.
bool LockRefusalLasts();
// The lock file of a mutex name: the folder + the name + ".lock".
QString LockFileOf(const QString& name);
// Releases the lock held through the handle and sets it to -1.
void CloseMutexHandle(TUchwytMutexu& handle);

}  // namespace qv
