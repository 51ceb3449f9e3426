// The application environment: product name and version, program and data
// folders, the command-line switches with their fallback to section "Params"
// of the INI file, the registry record of the data folder, the start-up
// routine; and the small system services: temporary files, the write test,
// the system log, process launch, the desktop's opener and file dates.
#pragma once

#include "DateTime.h"
#include "QVFunIOLog.h"  // the exception log belongs to this unit
#include "Registry.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

// ---- start-up and end

// Establishes the environment; main() calls it first. Marks the calling
// thread as the main thread. Ends the process with exit code 102 (service
// mode without "KatalogDanych") or 101 (no writable data folder).
void InicjujSrodowisko(int argc, char** argv);
// The same for the arguments without the program name.
void InicjujSrodowisko(const QStringList& argumenty);
// Frees what the start-up made; the values return to their empty state.
void ZwolnijSrodowisko();

// ---- process-wide values, set by the start-up and read-only afterwards
extern bool TrybUslugi;                // switch -(Service)
extern QString NazwaProduktu;          // "ProductName" of the program's version block
extern int32_t NumerWersji;            // major * 100 + minor, 0 when unknown
extern int32_t NumerWydania;           // the third part of the file version
extern QString WersjaProgramu;         // "1.05.3", "?.??" when unknown
extern bool UruchomionyPrzezRundll32;  // the program file is named rundll32.exe
extern int32_t LiczbaProcesorow;
extern bool JestWow64;
extern bool CzyProgramKORVAN;
extern bool TrybDiagnostyczny;  // switch "diag"

// ---- switches and the INI file
// A switch is an argument beginning with "-" or "/". Case is ignored, when
// asked, for the letters A to Z only.

// The switch -name or /name, else a key of that name in section "Params"
// (never for "IniFile").
bool JestParametr(const QString& nazwa, bool wielkoscLiter = false);
// The long form -(name)value, or for a one-letter name -Xvalue, else a
// non-blank value of the key in section "Params" (never for "IniFile").
bool DajWartoscParametru(const QString& nazwa, QString& wartosc, bool wielkoscLiter = false);
// The key of section "Params"; true when its value is not blank. Without an
// INI file false, and the value is left as it was.
bool DajParametrZPlikuIni(const QString& nazwa, QString& wartosc);
// The value of -(IniFile), else the program folder + product name + ".ini".
QString DajPlikIni();
bool CzyTestowySerwerPobierania();  // switch "korsak", exact case

// ---- folders and identity (folders end with "/")
QString DajKatalogProgramu();
QString DajKatalogDanych();
// The maker's folder for the user's data: $XDG_DATA_HOME (default
// ~/.local/share) + "/TobraSoftware/"; the program folder without a home.
QString DajKatalogWspolnyFirmy();
QString DajSciezkeModulu();
// The folder chosen from the registry record (current user against the
// machine by "Data zapisu"), else DajKatalogWspolnyFirmy.
QString DajKatalogDanychZRejestru();
// The data folder that this program, started as a service under an account
// with the home folder given, will choose: the INI key "KatalogDanych", else
// the machine's registry record, else the home's ".local/share/TobraSoftware/"
// (a service has no XDG variables; the account's own registry record is not
// read here).
QString DajKatalogDanychKonta(const QString& p_Dom);

// The version block: a text section of our own executables and libraries
// with "ProductName" and "FileVersion" under "\StringFileInfo\<translation>"
// and the fixed file version; an empty file name means the program file.
// "%LANGID%" in the path stands for the first translation (041504E2).
QString OdczytajVersionInfo(const QString& sciezka, const QString& plik);
QString DajNazweProduktu(const QString& plik);
bool DajWersjePliku(const QString& plik, uint16_t& major, uint16_t& minor, uint16_t& wydanie, uint16_t& kompilacja);

// ---- registry
class TRegDefaults : public TRegistry {
public:
    using TRegistry::ReadBool;
    using TRegistry::ReadInteger;
    using TRegistry::ReadString;
    using TRegistry::TRegistry;
    bool ReadBool(const QString& nazwa, bool domyslna);
    // The default also for an empty value.
    QString ReadString(const QString& nazwa, const QString& domyslna);
    int32_t ReadInteger(const QString& nazwa, int32_t domyslna);
    // Raises the value (read as text; missing or non-numeric counts as the
    // smallest integer) to the minimum.
    void WriteStrMin(const QString& nazwa, int32_t minimum);
    void WriteIfNone(const QString& nazwa, const QString& wartosc);
    QString ClassName() const override { return QStringLiteral("TRegDefaults"); }
};

bool OdczytajWartoscRejestru(QString& wartosc, const QString& nazwa, const QString& klucz, HKEY korzen);
// Lines "name=value"; true when the key opened and every value was written.
bool ZapiszWartosciRejestru(const QString& linie, const QString& klucz, HKEY korzen);

// In service mode to the system log; else to the handler the window layer
// installed (on the main thread only); without one, one line to standard output.
void PokazBladKrytyczny(const QString& tekst);

// ---- temporary files
// $XDG_RUNTIME_DIR, else $XDG_CACHE_HOME (~/.cache), + "/TobraSoftware/Proc_<pid>/",
// the folders made with mode 0700; empty when there is none.
QString DajKatalogTymczasowyProcesu();
// A new file (holding one empty line) named prefix_<counter in base 36> +
// extension (".tmp" when empty), or with zwyklaNazwaNajpierw first
// prefix + extension; empty when no name is free. An invalid prefix raises
// "nieprawidłowy prefiks pliku = %s".
QString UtworzPlikTymczasowy(const QString& prefiks, const QString& rozszerzenie, bool zwyklaNazwaNajpierw = false);
bool UsunStarePlikiTymczasowe(const QString& prefiks, const QString& rozszerzenie, TDateTime data);

// ---- write test: a file of the folder written, read back and deleted
bool SprawdzPrawoZapisuWKatalogu(const QString& katalog);

// ---- system
// Event types as the event log numbers them.
constexpr uint16_t EVENTLOG_ERROR_TYPE = 1;
constexpr uint16_t EVENTLOG_WARNING_TYPE = 2;
constexpr uint16_t EVENTLOG_INFORMATION_TYPE = 4;
// One entry of the system log (syslog); the source (empty: the program's
// path) names it. Another computer than this one cannot be reached: false.
bool ZapiszZdarzenieSystemowe(const QString& tekst, uint16_t typZdarzenia = EVENTLOG_ERROR_TYPE,
                              const QString& zrodlo = QString(), const QString& serwer = QString(),
                              uint16_t kategoria = 0, uint32_t identyfikator = 0);
// A session reached over SSH.
bool CzySesjaZdalna();
QString DajNazweKomputera();
// Processors among the first 32 of the process's affinity mask.
int32_t IleProcesorow();
bool SprawdzWow64();  // no 32-bit subsystem here: false

// ---- files
// The last-write time (local); for a missing file now or 0.
TDateTime DajDatePliku(const QString& plik, bool terazGdyBrak = false);
bool UstawDatePliku(const QString& plik, TDateTime data);
// None of \ / : * ? " < > | and not a reserved device name (Windows rules:
// the files travel to Windows servers).
bool CzyPoprawnaNazwaPliku(const QString& tekst);
inline bool CzyDobraNazwaPliku(const QString& tekst) { return CzyPoprawnaNazwaPliku(tekst); }

// ---- launching
// Window show modes (kept for the callers; a Linux program chooses its own window).
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_NORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_MAXIMIZE = 3;
constexpr int SW_SHOW = 5;

// The verb "open" (or "", "explore") hands the file to the desktop's opener;
// the result code is above 32 on success, else the error number (31 for
// a verb the desktop has no action for).
bool WykonajShellExecute(const QString& plik, int& kodWyniku, int trybOkna = SW_SHOWNORMAL,
                         const QString& czynnosc = QStringLiteral("open"));
bool OtworzPlik(const QString& plik, int trybOkna = SW_SHOWNORMAL);
// "http://" is put before an address that has no scheme.
bool OtworzAdresURL(const QString& adres);
// Runs the program (searched in PATH when it has no "/") with the
// parameters split at blanks (double quotes group, \" is a quote), without a
// shell, in a new process group. Time-out 0 starts it and does not wait;
// -1 waits without limit; otherwise seconds. The result text is the exit
// code, or the reason of the failure.
bool UruchomProgramICzekaj(const QString& program, const QString& parametry, QString& wynik,
                           int trybOkna = SW_SHOWNORMAL, int czasOczekiwania = -1, bool przetwarzajKomunikaty = false);

// Reports the text (when asked) and asks the program to end.
void ZakonczSesje(const QString& tekst, bool raportuj);

namespace qv {

// The window layer's message box for PokazBladKrytyczny (nullptr: none).
void SetFatalMessageHandler(std::function<void(const QString&)> handler);
// What ZakonczSesje asks for, run on the main thread; without one a Qt
// application is told to quit.
void SetEndSessionHandler(std::function<void()> handler);
// The desktop's opener ("xdg-open"); tests put a recorder in its place.
void SetDesktopOpener(const QString& program);
// The system log's socket ("/dev/log"); tests listen on one of their own.
void SetSystemLogSocket(const QString& path);
// Empties the temporary-name register (the environment's end).
void ClearTemporaryNameRegister();
// Parameters of UruchomProgramICzekaj split into arguments.
QStringList SplitCommandLine(const QString& text);
// Whether the text is one of the reserved device names, ignoring the case of
// the letters A to Z.
bool IsReservedDeviceName(const QString& text);
// The path with its extension replaced: from the last dot of its file name
// (after the last "/") on, a leading dot included; a file name without a dot
// gets the extension added.
QString ZmienRozszerzenie(const QString& sciezka, const QString& rozszerzenie);

}  // namespace qv
