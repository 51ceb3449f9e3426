// The check of the runtime that the SFTP component needs: libssh of at least
// a given version, found where the system's loader finds it. It runs once per
// process before any SFTP library is loaded, so that a missing or too old
// libssh gives the user one clear message with a download link instead of a
// loader error on every transfer.
#pragma once

#include <QString>
#include <cstdint>

// The page where libssh can be had (a setting).
inline constexpr char AdresStronyLibssh[] = "https://www.libssh.org/get-it/";

// libssh of version p_Wersja (as text) or newer, p_MinimalneWydanie being the
// same version as a number (0x000A00 for 0.10.0). Otherwise False, the error
// text and, with p_Pokaz, a notification balloon with the download link.
bool JestLibssh(const QString& p_Wersja, uint32_t p_MinimalneWydanie, const QString& p_StronaPobierania,
                QString& p_Blad, bool p_Pokaz);
// The two entries: 0.10.0, the version the component is built and tested
// with, and 0.9.0, the oldest that has every call it makes (switch "NET462").
bool JestLibssh0100(QString& p_Blad, bool p_Pokaz);
bool JestLibssh090(QString& p_Blad, bool p_Pokaz);

namespace qv {

// The installed libssh's version as a number (major << 16 | minor << 8 |
// patch), 0 when the library cannot be loaded.
uint32_t WydanieLibssh();
// The file of the runtime ("libssh.so.4"); tests point it elsewhere.
void UstawPlikLibssh(const QString& plik);

}  // namespace qv
