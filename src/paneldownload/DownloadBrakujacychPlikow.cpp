/*
 * Fetches a missing file as a package and unpacks it into its folder. PobierzBrakujacyPlik may ask
 * the user, downloads to a temporary file in the target folder, unpacks it and answers with a pbp
 * code, in at most two rounds. Questions, downloads, unpacking and the thread test go through a
 * table of functions that can be replaced. The table is copied at the start of each call, so a
 * replacement made during a download counts from the next call.
 */
#include "DownloadBrakujacychPlikow.h"

#include "DateTime.h"
#include "Exceptions.h"
#include "PrzesylaczPliku.h"
#include "QVFunGUI.h"
#include "QVFunIO.h"
#include "QVFunInternet.h"
#include "QVFunUzytkowe.h"
#include "Rozpakowarka.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <mutex>

const QString BrakZgodyUzytkownika = QStringLiteral("brak zgody użytkownika");

namespace {

const QString TekstPrzerwania = QStringLiteral("przerwano pobieranie");

std::mutex g_uslugiLock;
// The table is shared by all threads: g_uslugiLock must be held while it is read or written.
qv::TUslugiPobieraniaPliku& Zastepcze()
{
    static qv::TUslugiPobieraniaPliku u;
    return u;
}

// The services in force: each replacement, else the real routine.
qv::TUslugiPobieraniaPliku Uslugi()
{
    qv::TUslugiPobieraniaPliku u;
    {
        std::lock_guard<std::mutex> g(g_uslugiLock);
        // Only the copying happens under the lock. The defaults are added to the copy afterwards,
        // so no dialog or download runs while the lock is held.
        u = Zastepcze();
    }
    if (!u.Zapytaj)
        u.Zapytaj = [](const QString& pytanie) {
            return PokazKomunikatZPrzyciskami(pytanie, mtConfirmation, {mbYes, mbNo}) == mrYes;
        };
    if (!u.PobierzZPostepem)
        u.PobierzZPostepem = [](const QString& adres, const QString& cel) {
            QString blad;
            // The text in blad is the whole result: for the downloads and the unpacking, empty
            // means success.
            PobierzPlikZPostepem(adres, cel, QString(), QString(), QString(), true, true, 2000, QString(), blad);
            return blad;
        };
    if (!u.PobierzOknem)
        u.PobierzOknem = [](const QString& adres, const QString& cel) {
            // A failure that brings no text is given one here, since an empty answer would pass
            // for success.
            QString blad;
            if (!PobierzZInternetu(adres, cel, blad) && blad.isEmpty())
                blad = CzyTrybOffline(false) ? QStringLiteral("włączony tryb offline")
                                             : QStringLiteral("błąd pobierania");
            return blad;
        };
    if (!u.PobierzPrzezCache)
        u.PobierzPrzezCache = [](const QString& adres, const QString& cel) {
            QString blad;
            PobierzPlikPrzezCache(adres, cel, nullptr, blad);
            return blad;
        };
    if (!u.Rozpakuj)
        u.Rozpakuj = [](const QString& paczka, const QString& katalog) {
            // Exceptions end here and become text, with a stock message for an empty one, so the
            // caller has a single way to see an error.
            try {
                TRozpakowarka r;
                r.RozpakujPliki(paczka, katalog);
                return QString();
            } catch (const Exception& e) {
                return e.Message().isEmpty() ? QStringLiteral("błąd rozpakowania") : e.Message();
            } catch (const std::exception& e) {
                return QString::fromLocal8Bit(e.what());
            }
        };
    if (!u.WatekGlowny) u.WatekGlowny = CzyWatekGlowny;
    return u;
}

}  // namespace

QString PytanieOBrakujacyPlik(const QString& nazwa, const QString& katalog, const QString& powod)
{
    // "/opt/dalkom/" is shown as "/opt/dalkom", but the root folder "/" keeps its only character.
    QString k = katalog;
    while (k.size() > 1 && k.endsWith(u'/')) k.chop(1);
    QString pytanie = QStringLiteral("Brak pliku %1\rw katalogu %2.").arg(nazwa, k);
    if (!powod.isEmpty()) pytanie += QStringLiteral("\r\r") + powod + QStringLiteral("\r");
    return pytanie + QStringLiteral("\rCzy chcesz go pobrać z Tobra Software?");
}

bool ZapytajOBrakujacyPlik(const QString& pytanie) { return Uslugi().Zapytaj(pytanie); }

uint8_t PobierzBrakujacyPlik(const QString& p_Plik, QString& p_Blad, const QString& p_Katalog,
                             const QString& p_AdresBazowy, bool p_Zawsze, bool p_ZUI, bool p_Pytaj,
                             const QString& p_NazwaPaczki, const QString& p_Powod)
{
    p_Blad.clear();
    const qv::TUslugiPobieraniaPliku u = Uslugi();
    // Without a folder the file's own path is used: "a.dll" gives ".", which becomes "./" once the
    // separator is added.
    QString katalog = p_Katalog.isEmpty() ? QFileInfo(p_Plik).path() : p_Katalog;
    if (!katalog.endsWith(u'/')) katalog += u'/';
    const QString nazwa = QFileInfo(p_Plik).fileName();
    const QString pelna = katalog + nazwa;
    const auto istnieje = [&] { return QFileInfo(pelna).isFile(); };
    // A file kept after a failure is not fetched again the same day.
    const auto oznaczDate = [&] {
        if (!p_Zawsze) UstawDatePliku(pelna, Now());
    };

    // Only the day counts: a file dated 00:05 today is enough at 23:50, while one from 23:59
    // yesterday is fetched again at 00:01. p_Zawsze skips this test.
    if (!p_Zawsze && istnieje() && DateOf(DajDatePliku(pelna)) == Date()) return pbpJest;

    // Off the main thread nothing is asked, and the second way of downloading is the one through
    // the cache instead of the window. Renewing a file that already exists is not asked about
    // either.
    const bool ui = p_ZUI && u.WatekGlowny();
    if (p_Pytaj && ui && !istnieje() && !u.Zapytaj(PytanieOBrakujacyPlik(nazwa, katalog, p_Powod))) {
        p_Blad = BrakZgodyUzytkownika;
        return pbpOdmowa;
    }

    const QString paczka = p_NazwaPaczki.isEmpty() ? qv::ZmienRozszerzenie(nazwa, QStringLiteral(".qvz")).toLower()
                                                   : p_NazwaPaczki;
    const QString tymczasowy = katalog + QStringLiteral("Download ") +
                               qv::ZmienRozszerzenie(nazwa, QStringLiteral(".tmp"));
    // A query no cache on the way has seen; encoded, since the identifier's
    // alphabet holds "#", which would start the address's fragment.
    const QString adres = p_AdresBazowy + paczka + QStringLiteral("?") +
                          QString::fromLatin1(QUrl::toPercentEncoding(DajKrotkiGUID()));

    uint8_t wynik = pbpBrak;
    for (int proba = 1; proba <= 2; ++proba) {
        p_Blad = u.PobierzZPostepem(adres, tymczasowy);
        // An abort is recognised by its exact text, so it must not fall through to the second way.
        // Any other error does, and p_Blad then holds that second result.
        if (!p_Blad.isEmpty() && p_Blad != TekstPrzerwania) {
            QFile::remove(tymczasowy);
            p_Blad = ui ? u.PobierzOknem(adres, tymczasowy) : u.PobierzPrzezCache(adres, tymczasowy);
        }
        if (!p_Blad.isEmpty()) {
            // An abort is the user's answer: the download never starts over.
            if (p_Blad == TekstPrzerwania) return pbpOdmowa;
            // An older copy still serves when the download fails: the answer is pbpJest, with
            // p_Blad keeping the reason. The next round may still replace both.
            if (istnieje()) {
                oznaczDate();
                wynik = pbpJest;
            } else {
                wynik = pbpBrak;
            }
            continue;
        }
        const QString bladRozpakowania = u.Rozpakuj(tymczasowy, katalog);
        if (bladRozpakowania.isEmpty()) {
            // A package can unpack without error and yet not contain the wanted file; a second
            // round is not tried then.
            if (!istnieje()) return pbpBrak;
            oznaczDate();
            return pbpPobrano;
        }
        // A package that would not unpack is deleted, and the first time it is downloaded anew.
        // Only a second failure puts the unpacking error in p_Blad.
        QFile::remove(tymczasowy);
        if (proba == 1) {
            wynik = pbpBladRozpakowania;
            continue;
        }
        p_Blad = bladRozpakowania;
        if (istnieje()) {
            oznaczDate();
            return pbpJest;
        }
        return pbpBladRozpakowania;
    }
    return wynik;
}

namespace qv {

void SetMissingFileServices(const TUslugiPobieraniaPliku& uslugi)
{
    // The whole table is replaced, and functions left empty fall back to the real routines, so an
    // empty table restores them all.
    std::lock_guard<std::mutex> g(g_uslugiLock);
    Zastepcze() = uslugi;
}

}  // namespace qv
