/*
 * Loads libcrypto and libssl on demand and answers whether HTTPS can be used. BrakBibliotekSSL
 * goes through ZaladujBibliotekiSSL, which tries both libraries under g_sekcja and remembers only
 * a success, so a failure is retried at the next call. Zaladuj examines a configured folder, opens
 * one library and reports what went wrong. A folder set with SetSslLibraryFolder counts only for a
 * load that still has to happen.
 */
#include "PlikiDLLWysylki.h"

#include "QVFunUzytkowe.h"
#include "QVFunUzytkoweTekst.h"
#include "UslugiUI.h"

#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <dlfcn.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

const char* const AdresInstalatoraBibliotek = "https://www.tobrasoftware.pl/index.php?x=dll_instalator";

namespace {

std::mutex g_sekcja;
bool g_zaladowane = false;
QString g_katalog;
std::atomic<int> g_proby{0};

// A folder whose libraries may be loaded: owned by root or by this user and
// writable by nobody else.
bool BezpiecznyKatalog(const QString& katalog, QString& powod)
{
    struct stat st {};
    if (::stat(QFile::encodeName(katalog).constData(), &st) != 0) {
        powod = QStringLiteral("brak katalogu");
        return false;
    }
    // Mode 0755 passes, since 0755 & 022 is 0; 0775 leaves 020 and is refused, whoever the group
    // is.
    if ((st.st_uid != 0 && st.st_uid != ::geteuid()) || (st.st_mode & (S_IWGRP | S_IWOTH))) {
        powod = QStringLiteral("katalog może zmieniać inny użytkownik");
        return false;
    }
    return true;
}

void ZglosBladLadowania(const QString& sciezka, const QString& blad)
{
    // A bare soname is searched by the loader: it has no file of its own.
    const bool istnieje = sciezka.contains(u'/') && QFileInfo::exists(sciezka);
    ZglosKomunikat(QStringLiteral("Błąd loadlibrary ") + sciezka + QStringLiteral(" błąd =") + blad +
                       QStringLiteral(" Plik ") + (istnieje ? QString() : QStringLiteral(" nie")) +
                       QStringLiteral(" istnieje"),
                   true, QString(), false);
}

void* Zaladuj(const QString& katalog, const char* nazwa)
{
    const QString sciezka = katalog + QLatin1String(nazwa);
    // Counted before the folder check, so a refused folder is an attempt too; a full load adds
    // two.
    ++g_proby;
    QString powod;
    if (!katalog.isEmpty() && !BezpiecznyKatalog(katalog, powod)) {
        ZglosBladLadowania(sciezka, powod);
        return nullptr;
    }
    void* uchwyt = ::dlopen(QFile::encodeName(sciezka).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!uchwyt) {
        const char* blad = ::dlerror();
        ZglosBladLadowania(sciezka, QString::fromLocal8Bit(blad ? blad : ""));
    }
    return uchwyt;
}

}  // namespace

bool ZaladujBibliotekiSSL()
{
    // Held during the loading and its error report, so two threads do not load at once. Nothing
    // called from here may come back to this function, as the mutex is not recursive.
    std::lock_guard<std::mutex> blokada(g_sekcja);
    try {
        if (g_zaladowane) return true;
        QString katalog = g_katalog;
        if (!katalog.isEmpty() && !katalog.endsWith(u'/')) katalog += u'/';
        // libssl depends on libcrypto, so that comes first and the loader reuses it. If libssl
        // fails, this handle is released and the next call starts over with both.
        void* crypto = Zaladuj(katalog, NazwaBibliotekiCrypto);
        if (!crypto) return false;
        if (!Zaladuj(katalog, NazwaBibliotekiSSL)) {
            ::dlclose(crypto);
            return false;
        }
        g_zaladowane = true;
    } catch (...) {
        // A failed report must not fail the caller: the flag is the answer.
    }
    return g_zaladowane;
}

QString TekstBrakuBibliotekSSL()
{
    return QStringLiteral(
               "Do przesyłania plików przez internet wymagane są dodatkowe\r"
               "komponenty w postaci plików DLL. Aby je pobrać, wejdź na stronę\r"
               "Tobra Software: ") +
           QLatin1String(AdresInstalatoraBibliotek);
}

bool BrakBibliotekSSL(bool p_Komunikat)
{
    const bool brak = !ZaladujBibliotekiSSL();
    if (brak && p_Komunikat && CzyWatekGlowny()) {
        const QString adres = QLatin1String(AdresInstalatoraBibliotek);
        PokazPodpowiedz(ZamienTekst(TekstBrakuBibliotekSSL(), adres, QStringLiteral("{%1|%1}").arg(adres)), 500,
                        QString(), nullptr, PP_OSTRZEZENIE, 30, PP_SRODEK, PP_SRODEK);
    }
    return brak;
}

namespace qv {

void SetSslLibraryFolder(const QString& folder)
{
    std::lock_guard<std::mutex> blokada(g_sekcja);
    g_katalog = folder;
}

void ResetSslLibraries()
{
    // Only the flag is cleared; the libraries stay in the process and g_proby keeps counting.
    std::lock_guard<std::mutex> blokada(g_sekcja);
    g_zaladowane = false;
}

int SslLoadAttempts() { return g_proby; }

}  // namespace qv
