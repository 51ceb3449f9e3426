// Makes sure a program file the panel needs is present in a folder: when it
// is missing the user is asked, its package is fetched from the maker's web
// server (the transfer with its progress window, then the download window or
// the cache download as a fall-back) and unpacked into the folder. The
// outcome is a small code; the error text says why.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

// Result codes of PobierzBrakujacyPlik.
enum : uint8_t {
    pbpPobrano = 0,          // fetched and unpacked; the file is present
    pbpJest = 1,             // present without a new fetch (dated today, or a copy outlived a failure)
    pbpOdmowa = 2,           // the user said no, or aborted the download
    pbpBrak = 3,             // not present after the attempt
    pbpBladRozpakowania = 4  // unpacking failed and there is no copy
};

extern const QString BrakZgodyUzytkownika;  // "brak zgody użytkownika"

// p_Plik may carry the folder when p_Katalog is empty; p_AdresBazowy ends
// with "/". p_Zawsze fetches even a present file and keeps no dates; p_ZUI
// allows the question and the windows (on the main thread only).
uint8_t PobierzBrakujacyPlik(const QString& p_Plik, QString& p_Blad, const QString& p_Katalog,
                             const QString& p_AdresBazowy, bool p_Zawsze, bool p_ZUI, bool p_Pytaj,
                             const QString& p_NazwaPaczki = QString(), const QString& p_Powod = QString());

// The question asked for a missing file: "Brak pliku <name>\rw katalogu
// <folder>." with the reason, then "Czy chcesz go pobrać z Tobra Software?".
QString PytanieOBrakujacyPlik(const QString& nazwa, const QString& katalog, const QString& powod);
// Asks it (Yes and No); true for Yes.
bool ZapytajOBrakujacyPlik(const QString& pytanie);

namespace qv {

// What the routine uses, replaceable in tests. Empty members are the real ones.
struct TUslugiPobieraniaPliku {
    std::function<bool(const QString& pytanie)> Zapytaj;
    // The transfer with its progress window (PobierzPlikZPostepem): the error text.
    std::function<QString(const QString& adres, const QString& cel)> PobierzZPostepem;
    // The download window (PobierzZInternetu) and the cache download.
    std::function<QString(const QString& adres, const QString& cel)> PobierzOknem;
    std::function<QString(const QString& adres, const QString& cel)> PobierzPrzezCache;
    // Unpacks the package into the folder; the error text.
    std::function<QString(const QString& paczka, const QString& katalog)> Rozpakuj;
    std::function<bool()> WatekGlowny;
};
// Installs replacements (an empty record: the real ones again).
void SetMissingFileServices(const TUslugiPobieraniaPliku& uslugi);

}  // namespace qv
