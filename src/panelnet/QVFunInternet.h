// The small internet services the panel shares: the program-wide offline
// mode, the proxy settings of the system (the environment), a plain download
// into a target file through a cache file, the download window behind an
// interface, and sending a letter with its error shown.
#pragma once

#include "TypyUslugiInternetu.h"

#include <QString>
#include <cstdint>

// Reads the switch "offline"; the start-up calls it once.
void InicjujUslugiInternetu();

// The offline flag; with p_Komunikat, outside service mode and on the main
// thread, "Funkcja niedostępna w trybie offline." is shown first.
bool CzyTrybOffline(bool p_Komunikat);

// The proxy of the environment: https_proxy (HTTPS_PROXY), else http_proxy,
// else all_proxy (ALL_PROXY), each a URL ("socks5://user:pw@host:1080").
// No variable: no proxy, true. A value that is no URL: false, the record
// untouched.
bool DajUstawieniaProxyIE(TUstawieniaProxy& ustawienia);

// The address without its first "http://" and its first "https://" (case ignored).
QString UsunProtokolZAdresu(const QString& adres);

// Progress of a download; answering false aborts it.
class IStatusPobierania {
public:
    virtual ~IStatusPobierania() = default;
    virtual bool OnProgress(int64_t postep, int64_t maks) = 0;
};

// Downloads the address into the target file through a cache file that is
// removed in every case; the maker's host falls back to the download
// mirror (or the other way round with "korsak"). The error text is empty on
// success.
void PobierzPlikPrzezCache(const QString& adres, const QString& plikDocelowy, IStatusPobierania* status, QString& blad);

// The download window; the window framework installs it.
class IOknoPobierania {
public:
    virtual ~IOknoPobierania() = default;
    virtual bool PobierzZInternetu(const QString& adresPliku, const QString& gdzieZapisac, QString& blad,
                                   const QString& tytul) = 0;
};

// In offline mode false at once, without a message; otherwise the installed
// window, or without one the download through the cache without a window.
bool PobierzZInternetu(const QString& p_AdresPliku, const QString& p_GdzieZapisac, QString& blad,
                       const QString& tytul = QString());

// Sends the letter (WyslijListPrzezMAPI) and shows its error in a message
// window when the sending fails; the result of the send.
bool WyslijListZKomunikatem(const TDaneListu& list, void* oknoNadrzedne, bool dialog);

namespace qv {
void SetOfflineMode(bool offline);
// The window in force (nullptr: none). The caller keeps it alive.
void SetDownloadWindow(IOknoPobierania* okno);
// The file for a cache copy: a new name in the user's cache folder.
QString NewCacheFileName();
}  // namespace qv
