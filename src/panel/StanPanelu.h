// What the main window decides without a display: the state of its service
// menu and the colours of its header by run mode, whether the configuration
// may be edited, and when the day's log is read again.
#pragma once

#include "MenedzerUslug.h"
#include "StaleDalkom.h"

#include <QString>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

namespace qv {

// What the service manager present can do: nothing (none runs here), only
// answer the service's state (our supervisor, which starts and stops the
// service itself), or also install, start and stop it.
enum class TMozliwosciMenedzera : uint8_t { Brak, TylkoStan, Pelne };
TMozliwosciMenedzera MozliwosciMenedzera(IServiceManager& p_Menedzer);

// The service's menu items as their menus open: the start item (which
// resumes a stopped service) and the stop item of "&Tryb pracy", by the
// mode the service manager reports now and by what that manager can do,
// and "Odinstaluj usługę" of "&Operacje", by the manager alone (without a
// service it says so when chosen). A closed item says why.
struct TStanMenuTrybu {
    bool UruchomDostepne = false;
    QString UruchomEtykieta;
    QString UruchomPowod;  // empty when open
    bool ZatrzymajDostepne = false;
    QString ZatrzymajPowod;
    bool OdinstalujDostepne = false;
    QString OdinstalujPowod;
};
TStanMenuTrybu StanMenuTrybu(TTrybPracy p_Tryb, TMozliwosciMenedzera p_Menedzer);

inline const QString PowodBrakMenedzera = QStringLiteral(
    "Na tym komputerze nie działa menedżer usług (systemd): usługi nie można tu zainstalować, uruchomić ani "
    "zatrzymać.");
inline const QString PowodMenedzerTylkoStan = QStringLiteral(
    "Usługą zarządza dalkom-supervise, który sam ją uruchamia i zatrzymuje: usługa kończy pracę razem z nim "
    "(Ctrl+C albo kill -TERM).");
inline const QString PowodUslugaPracuje = QStringLiteral("Usługa już pracuje.");
inline const QString PowodUslugaNiePracuje = QStringLiteral("Usługa nie pracuje.");
inline const QString PowodBrakUslugi = QStringLiteral("Usługa nie jest zainstalowana.");
inline const QString PowodProgramJestUsluga = QStringLiteral("Program pracuje jako usługa.");

inline const QString EtykietaUruchom = QStringLiteral("Uruchom jako usługę");
inline const QString EtykietaWznow = QStringLiteral("Wznów pracę usługi");

// The configuration is edited only while no service works from it: a
// stopped service (3) or none (5).
bool EdycjaKonfiguracjiDozwolona(TTrybPracy p_Tryb);
inline const QString TekstEdycjaTylkoPoWstrzymaniu = QStringLiteral(
    "Edycja konfiguracji jest możliwa tylko po wstrzymaniu działania usługi.");

// The header's gradient: black to grey while the service works (1, 2),
// navy to RGB(16, 132, 208) otherwise. Colours as 0x00BBGGRR.
struct TKoloryNaglowka {
    int32_t Kolor;
    int32_t KolorKoncowy;
};
TKoloryNaglowka KoloryNaglowka(TTrybPracy p_Tryb);

inline const QString TekstBrakPlikuLogow = QStringLiteral("nie można otworzyć pliku logów");

// The day's log in the window: read again when its file or its modification
// time differs from the last reading, or when the time cannot be read (a
// missing file is tried at every tick).
class TOdswiezanieLogu {
public:
    using TCzasPliku = std::optional<std::filesystem::file_time_type>;
    using TDajCzas = std::function<TCzasPliku(const QString& p_Plik)>;
    // The text, or nothing when the file cannot be read.
    using TWczytaj = std::function<std::optional<QString>(const QString& p_Plik)>;

    // Empty functions: the file system and WczytajTekstLogu.
    explicit TOdswiezanieLogu(TDajCzas p_DajCzas = {}, TWczytaj p_Wczytaj = {});
    // The text to show when it must change: the file's text, or
    // TekstBrakPlikuLogow when it cannot be read; nothing when unchanged.
    std::optional<QString> Odswiez(const QString& p_Plik);

private:
    TDajCzas FDajCzas;
    TWczytaj FWczytaj;
    QString FPlik;
    TCzasPliku FCzas;
    bool FWczytano = false;
};

// The log file's text as the memo shows it: UTF-8 without the byte-order
// mark, lines joined with "\n".
std::optional<QString> WczytajTekstLogu(const QString& p_Plik);

}  // namespace qv
