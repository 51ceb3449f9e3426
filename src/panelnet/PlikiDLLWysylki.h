// The gate in front of every HTTPS transfer: OpenSSL 3 (libcrypto, then
// libssl) must load. The libraries come by soname from the system's loader;
// a folder of their own may be set in their place, and it is used only when
// no other user can write to it, so that nobody plants a library in the
// process. A failure is reported to the log once per attempt and, when
// asked on the main thread, the user is told where to get the libraries.
#pragma once

#include <QString>

constexpr char NazwaBibliotekiCrypto[] = "libcrypto.so.3";
constexpr char NazwaBibliotekiSSL[] = "libssl.so.3";

// The maker's page from which the libraries can be installed (a setting).
extern const char* const AdresInstalatoraBibliotek;

// True when both libraries are loaded, now or earlier. Any thread.
bool ZaladujBibliotekiSSL();
// True when the libraries could NOT be loaded; with p_Komunikat, on the
// main thread, also the notification balloon with the installer page.
bool BrakBibliotekSSL(bool p_Komunikat);
// The text of the balloon, which is also the result of a transfer that
// found no libraries.
QString TekstBrakuBibliotekSSL();

namespace qv {
// The folder that replaces the system's loader path (empty: by soname).
void SetSslLibraryFolder(const QString& folder);
// Forgets a successful load, so that the next call loads again (tests).
void ResetSslLibraries();
// How many times a library load was attempted (tests).
int SslLoadAttempts();
}  // namespace qv
