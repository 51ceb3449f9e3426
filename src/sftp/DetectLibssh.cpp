/*
 * Finds out which libssh the system loader provides by loading it briefly, asking for its version
 * and packing that into one number. The checks compare this number with a minimum and, on failure,
 * fill in the error text and optionally show a balloon. The library's file name is shared state
 * guarded by a mutex.
 */
#include "DetectLibssh.h"

#include "SysUtils.h"
#include "UslugiUI.h"

#include <QRegularExpression>
#include <climits>
#include <dlfcn.h>
#include <mutex>

namespace {

std::mutex GLock;
QString GPlikLibssh = QStringLiteral("libssh.so.4");

}  // namespace

namespace qv {

uint32_t WydanieLibssh()
{
    QByteArray plik;
    {
        // The lock covers only the copy of the name, so a slow dlopen does not block
        // UstawPlikLibssh.
        std::lock_guard<std::mutex> l(GLock);
        plik = GPlikLibssh.toLocal8Bit();
    }
    void* biblioteka = ::dlopen(plik.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!biblioteka) return 0;
    uint32_t wydanie = 0;
    // ssh_version(0) answers "0.10.6/openssl/zlib".
    if (auto wersja = reinterpret_cast<const char* (*)(int)>(::dlsym(biblioteka, "ssh_version"))) {
        // fromLatin1 copies the text, which belongs to the library and must not be used after
        // dlclose.
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("^(\\d+)\\.(\\d+)\\.(\\d+)")).match(QString::fromLatin1(wersja(0)));
        // Each part is capped at 255 to stay within its byte: 0.10.6 gives 0x000A06, and 0.300.1
        // gives 0x00FF01 rather than spilling into the major number.
        if (m.hasMatch())
            wydanie = std::min(m.captured(1).toUInt(), 255u) << 16 | std::min(m.captured(2).toUInt(), 255u) << 8 |
                      std::min(m.captured(3).toUInt(), 255u);
    }
    ::dlclose(biblioteka);
    return wydanie;
}

void UstawPlikLibssh(const QString& plik)
{
    std::lock_guard<std::mutex> l(GLock);
    GPlikLibssh = plik;
}

}  // namespace qv

bool JestLibssh(const QString& p_Wersja, uint32_t p_MinimalneWydanie, const QString& p_StronaPobierania,
                QString& p_Blad, bool p_Pokaz)
{
    // An unloadable library or unreadable version counts as 0 and fails any nonzero minimum. On
    // success p_Blad is left untouched.
    if (qv::WydanieLibssh() >= p_MinimalneWydanie) return true;
    p_Blad = Format(QStringLiteral("Brak biblioteki libssh w wersji %s lub nowszej."), {p_Wersja});
    if (p_Pokaz)
        PokazPodpowiedz(
            Format(QStringLiteral("W systemie nie znaleziono biblioteki\rlibssh %s\r\rKliknij {tutaj|%s} "
                                  "by przejść na stronę projektu libssh,\raby pobrać brakujące biblioteki."),
                   {p_Wersja, p_StronaPobierania}),
            400, QString(), nullptr, 0x11C00000u, INT_MAX, -2, -2);
    return false;
}

bool JestLibssh0100(QString& p_Blad, bool p_Pokaz)
{
    return JestLibssh(QStringLiteral("0.10.0"), 0x000A00, QString::fromLatin1(AdresStronyLibssh), p_Blad, p_Pokaz);
}

bool JestLibssh090(QString& p_Blad, bool p_Pokaz)
{
    return JestLibssh(QStringLiteral("0.9.0"), 0x000900, QString::fromLatin1(AdresStronyLibssh), p_Blad, p_Pokaz);
}
