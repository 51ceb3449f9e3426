/*
 * Helpers that the access layers share: the offline question, the repeating of failed tries, mask
 * matching, and the local files at both ends of a transfer. The offline check is program-wide
 * state behind a mutex. A download object creates its file on construction, is emptied before a
 * further try, and removes the file on destruction unless it was handed over first.
 */
#include "InterfejsQVFTP.h"

#include "Clock.h"
#include "Exceptions.h"
#include "NoFollow.h"

#include <QFile>

#include <cerrno>
#include <exception>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace qv {

namespace {

std::mutex g_blokadaOffline;
TSprawdzenieOffline g_sprawdzenieOffline;

}  // namespace

void UstawSprawdzenieOffline(TSprawdzenieOffline p_Sprawdzenie)
{
    const std::lock_guard<std::mutex> blokada(g_blokadaOffline);
    g_sprawdzenieOffline = std::move(p_Sprawdzenie);
}

bool CzyTrybOfflineDostepu(bool p_Komunikat)
{
    // The check is copied under the lock and called outside it, so a slow check, or one that
    // installs another, does not block on this mutex.
    TSprawdzenieOffline sprawdzenie;
    {
        const std::lock_guard<std::mutex> blokada(g_blokadaOffline);
        sprawdzenie = g_sprawdzenieOffline;
    }
    return sprawdzenie && sprawdzenie(p_Komunikat);
}

bool PowtarzajProby(const std::function<bool()>& p_Proba, const std::function<bool()>& p_Dalej)
{
    for (int proba = 1;; ++proba) {
        // The last try runs outside the try block: its answer or exception goes straight to the
        // caller, with no pause after it. Three failures therefore cost two pauses, 4000 ms.
        if (proba == LiczbaProb) return p_Proba();
        try {
            if (p_Proba()) return true;
        } catch (const EPrzerwanieSesji&) {
            throw;
        } catch (const std::exception&) {
            if (p_Dalej && !p_Dalej()) throw;
        }
        Clock().Sleep(PrzerwaMiedzyProbamiMs);
    }
}

bool PasujeDoMaski(const QString& p_Nazwa, const QString& p_Maska)
{
    // Backtracking over the last "*": linear enough for file names.
    const QString nazwa = p_Nazwa.toCaseFolded();
    const QString maska = p_Maska.toCaseFolded();
    qsizetype n = 0, m = 0, gwiazdka = -1, odNazwy = 0;
    while (n < nazwa.size()) {
        if (m < maska.size() && (maska[m] == u'?' || maska[m] == nazwa[n])) {
            ++n;
            ++m;
        } else if (m < maska.size() && maska[m] == u'*') {
            gwiazdka = m++;
            odNazwy = n;
        } else if (gwiazdka >= 0) {
            // The last "*" takes one more character and the rest of the mask starts again. With
            // "*.xml" and "a.x.xml", ".x" matches at 1, fails at 3, and the retries from 2 and 3
            // end in a full match.
            m = gwiazdka + 1;
            n = ++odNazwy;
        } else {
            return false;
        }
    }
    while (m < maska.size() && maska[m] == u'*') ++m;
    return m == maska.size();
}

void OtworzPlikDoWyslania(const QString& p_Sciezka, sys::UniqueFd& p_Fd)
{
    const int kod = sys::OpenRegularForReading(QFile::encodeName(p_Sciezka).toStdString(), p_Fd);
    if (kod == sys::NotRegular)
        throw EFOpenError(QStringLiteral("Plik %1 nie zostanie wysłany: nie jest zwykłym plikiem").arg(p_Sciezka));
    if (kod != 0) throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(p_Sciezka, SysErrorMessage(kod)));
}

// Only a reference to the target is kept, and the destructor reads it, so the caller's structure
// must outlive this object.
TPlikPobierany::TPlikPobierany(const TPlikWFolderze& p_Cel) : FCel(p_Cel)
{
    if (const int kod = sys::CreateNew(FCel.Folder, QFile::encodeName(FCel.Nazwa).toStdString(), 0666, FFd))
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(FCel.Sciezka, SysErrorMessage(kod)));
}

TPlikPobierany::~TPlikPobierany()
{
    if (!FFd) return;
    struct stat st {};
    if (::fstat(FFd.Get(), &st) == 0) sys::RemoveIfHolds(FCel.Folder, QFile::encodeName(FCel.Nazwa).toStdString(), st);
}

void TPlikPobierany::OdNowa()
{
    // Truncating does not move the write position: after 500 bytes of a failed try, the next would
    // start at 500 behind a gap of zeros.
    if (::ftruncate(FFd.Get(), 0) != 0 || ::lseek(FFd.Get(), 0, SEEK_SET) != 0)
        throw EWriteError(QStringLiteral("Stream write error: %1").arg(SysErrorMessage(errno)));
}

void TPlikPobierany::Oddaj(sys::UniqueFd& p_Plik) { p_Plik = std::move(FFd); }

bool CzyNazwaPlikuZListy(const QString& p_Nazwa)
{
    if (p_Nazwa.isEmpty() || p_Nazwa == u"." || p_Nazwa == u"..") return false;
    for (const QChar c : p_Nazwa)
        if (c == u'/' || c == u'\\' || c == QChar(0)) return false;
    return true;
}

}  // namespace qv
