#include "QVFunIOLog.h"

#include "AtomicFile.h"
#include "Clock.h"
#include "CodePages.h"
#include "Exceptions.h"
#include "MainThread.h"
#include "QVFunIO.h"
#include "QVFunStale.h"
#include "QVFunUzytkowe.h"
#include "StringList.h"
#include "SysUtils.h"
#include "UslugiUI.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray Bom("\xEF\xBB\xBF");

std::mutex g_domyslneLock;
QString g_domyslnyPlik;
std::atomic<int32_t> g_domyslnyMaks{DomyslnyMaksRozmiarLogu};
std::atomic<int32_t> g_domyslnyCel{DomyslnyCelRozmiaruLogu};
// A lost update only lets one more trim happen.
std::atomic<uint32_t> g_ostatniePrzyciecie{0};

// Serialises the writes that the worker runs.
std::mutex g_logLock;

// The one-worker pool: calls run one at a time, in the order they came.
class TPulaLogu {
public:
    TPulaLogu() : FWatek([this] { Petla(); }) {}

    void Dodaj(std::function<void()> zadanie)
    {
        {
            std::lock_guard g(FLock);
            FKolejka.push_back(std::move(zadanie));
        }
        FPraca.notify_one();
    }

    void CzekajNaPusta()
    {
        std::unique_lock g(FLock);
        FPusta.wait(g, [this] { return FKolejka.empty() && !FZajety; });
    }

    // Runs what is queued, then ends the thread.
    void Zakoncz()
    {
        {
            std::lock_guard g(FLock);
            FKoniec = true;
        }
        FPraca.notify_one();
        if (FWatek.joinable()) FWatek.join();
    }

private:
    void Petla()
    {
        std::unique_lock g(FLock);
        for (;;) {
            FPraca.wait(g, [this] { return FKoniec || !FKolejka.empty(); });
            if (FKolejka.empty()) break;
            std::function<void()> zadanie = std::move(FKolejka.front());
            FKolejka.pop_front();
            FZajety = true;
            g.unlock();
            zadanie();
            zadanie = nullptr;
            g.lock();
            FZajety = false;
            if (FKolejka.empty()) FPusta.notify_all();
        }
        FPusta.notify_all();
    }

    std::mutex FLock;
    std::condition_variable FPraca;
    std::condition_variable FPusta;
    std::deque<std::function<void()>> FKolejka;
    bool FZajety = false;
    bool FKoniec = false;
    std::thread FWatek;  // last: the thread starts once the rest exists
};

std::mutex g_pulaLock;
std::unique_ptr<TPulaLogu> g_pula;

QString CzasLogu(TDateTime czas)
{
    int r, m, d, g, n, s, ms;
    DecodeDateTime(czas, r, m, d, g, n, s, ms);
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d.%03d", r, m, d, g, n, s, ms);
}

QString CzasNazwyPliku(TDateTime czas)
{
    int r, m, d, g, n, s, ms;
    DecodeDateTime(czas, r, m, d, g, n, s, ms);
    return QString::asprintf("%04d%02d%02d%02d%02d%02d%03d", r, m, d, g, n, s, ms);
}

QString WersjaSystemu()
{
    TOSVer w;
    DajWersjeSystemu(w);
    return w.VersionAll;
}

class TPlik {
public:
    explicit TPlik(int fd) : FFd(fd) {}
    ~TPlik()
    {
        if (FFd >= 0) ::close(FFd);
    }
    TPlik(const TPlik&) = delete;
    TPlik& operator=(const TPlik&) = delete;
    int Fd() const { return FFd; }

private:
    int FFd;
};

bool ZapiszWszystko(int fd, const char* dane, qsizetype ile, off_t* pozycja)
{
    while (ile > 0) {
        const ssize_t n = pozycja ? ::pwrite(fd, dane, static_cast<size_t>(ile), *pozycja)
                                  : ::write(fd, dane, static_cast<size_t>(ile));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        dane += n;
        ile -= n;
        if (pozycja) *pozycja += n;
    }
    return true;
}

// Reads up to `ile` bytes at `poz`; fewer only at the end of the file; -1 on
// an error.
ssize_t CzytajOd(int fd, char* bufor, size_t ile, off_t poz)
{
    size_t mam = 0;
    while (mam < ile) {
        const ssize_t n = ::pread(fd, bufor + mam, ile - mam, poz + off_t(mam));
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (n == 0) break;
        mam += size_t(n);
    }
    return ssize_t(mam);
}

constexpr size_t BlokPrzycinania = 65536;

// A line is UTF-8 when it is well-formed, else code page 1250 (pure ASCII
// reads the same either way); it is written back as UTF-8 with CR LF.
void DodajLinieWUtf8(QByteArray& wyjscie, const QByteArray& linia)
{
    if (IsValidUtf8(linia))
        wyjscie += linia;
    else
        wyjscie += qv::DecodeCodePage(linia, qv::CP_POLISH).toUtf8();
    wyjscie += "\r\n";
}

// Lines end at CR; an LF right after the CR belongs to the break, a lone LF
// stays in its line; what follows the last CR is the last line. The first
// line that starts at or after `od` (a line starts at `poczatek` or right
// after a break); `rozmiar` when none does. Reads only from `od` on.
bool PoczatekLiniiOd(int fd, int64_t poczatek, int64_t od, int64_t rozmiar, std::vector<char>& bufor, int64_t& wynik)
{
    wynik = rozmiar;
    if (od <= poczatek) {
        wynik = poczatek;
        return true;
    }
    // Two bytes back: a CR LF or a CR right before `od` makes a start there.
    int64_t poz = std::max(poczatek, od - 2);
    bool poCR = false;
    while (poz < rozmiar) {
        const ssize_t n = CzytajOd(fd, bufor.data(), size_t(std::min<int64_t>(int64_t(bufor.size()), rozmiar - poz)),
                                   poz);
        if (n <= 0) return false;
        for (ssize_t i = 0; i < n; ++i) {
            const char b = bufor[size_t(i)];
            if (poCR) {
                poCR = false;
                const int64_t start = poz + i + (b == '\n' ? 1 : 0);
                if (start >= od) {
                    wynik = std::min(start, rozmiar);
                    return true;
                }
                if (b == '\n') continue;
            }
            if (b == '\r') poCR = true;
        }
        poz += n;
    }
    return true;
}

// Keeps the last whole lines that fit in `cel` bytes with the byte-order
// mark, in a new file that replaces the log in one rename. The cut is found
// from the end and only the tail is read, in blocks, so memory does not grow
// with the log's size (only with the longest line kept, which the target
// bounds). The caller holds the
// log's lock; a writer that waits for it on the old file finds it unlinked
// and opens the new one.
bool PrzytnijLog(int fd, const QByteArray& sciezka, int64_t rozmiar, int32_t cel)
{
    std::vector<char> bufor(BlokPrzycinania);
    const int64_t poczatek = rozmiar >= Bom.size() && CzytajOd(fd, bufor.data(), size_t(Bom.size()), 0) == Bom.size() &&
                                     QByteArray::fromRawData(bufor.data(), Bom.size()) == Bom
                                 ? Bom.size()
                                 : 0;
    const int64_t miejsce = std::max<int64_t>(0, int64_t(cel) - Bom.size());
    int64_t start = rozmiar;
    if (!PoczatekLiniiOd(fd, poczatek, rozmiar - miejsce, rozmiar, bufor, start)) return false;

    qv::sys::AtomicFile nowy;
    if (nowy.Create(sciezka.toStdString()) != 0) return false;
    // Both buffers keep their room from line to line.
    QByteArray wyjscie;
    wyjscie.reserve(2 * qsizetype(BlokPrzycinania));
    wyjscie += Bom;
    QByteArray linia;
    const auto oddaj = [&](bool wszystko) {
        if (wyjscie.size() < qsizetype(BlokPrzycinania) && !wszystko) return true;
        const bool ok = ZapiszWszystko(nowy.Fd(), wyjscie.constData(), wyjscie.size(), nullptr);
        wyjscie.resize(0);
        return ok;
    };
    bool poCR = false;
    for (int64_t poz = start; poz < rozmiar;) {
        const ssize_t n = CzytajOd(fd, bufor.data(), size_t(std::min<int64_t>(int64_t(bufor.size()), rozmiar - poz)),
                                   poz);
        if (n <= 0) return false;
        const char* dane = bufor.data();
        ssize_t i = 0;
        if (poCR && dane[0] == '\n') i = 1;  // the LF of a CR that ended the previous block
        poCR = false;
        while (i < n) {
            const char* cr = static_cast<const char*>(std::memchr(dane + i, '\r', size_t(n - i)));
            if (!cr) {
                linia.append(dane + i, n - i);
                break;
            }
            linia.append(dane + i, cr - (dane + i));
            DodajLinieWUtf8(wyjscie, linia);
            linia.resize(0);
            i = cr - dane + 1;
            if (i == n)
                poCR = true;
            else if (dane[i] == '\n')
                ++i;
            if (!oddaj(false)) return false;
        }
        poz += n;
    }
    if (!linia.isEmpty()) DodajLinieWUtf8(wyjscie, linia);
    // Root trimming another account's log leaves it that account's.
    struct stat st;
    if (::geteuid() == 0 && ::fstat(fd, &st) == 0 && st.st_uid != 0) (void)!::fchown(nowy.Fd(), st.st_uid, st.st_gid);
    return oddaj(true) && nowy.Commit() == 0;
}

// A log that root makes in a folder of another account (the service's
// account, whose log root's INSTALL writes to) is that account's: it must go
// on writing to it.
void OddajWlascicielowiFolderu(int fd, const QByteArray& sciezka)
{
    if (::geteuid() != 0) return;
    const qsizetype ukosnik = sciezka.lastIndexOf('/');
    const QByteArray folder = ukosnik > 0 ? sciezka.left(ukosnik) : QByteArray(ukosnik == 0 ? "/" : ".");
    struct stat st;
    if (::stat(folder.constData(), &st) == 0 && st.st_uid != 0) (void)!::fchown(fd, st.st_uid, st.st_gid);
}

// The outcome of one attempt. A disk without space (or a quota used up)
// will not take the line on the next attempt either, nor in a fallback
// file beside it: such a line is reported at once.
// A name held by a link or by anything but a regular file is not written
// through, and trying again will not change it: the fallback file then.
// A folder that is gone or refuses this account will not take the line on
// the next attempt either, nor a fallback file beside it: reported at once,
// so that a log that cannot be written never holds up its writer.
enum class TWynik { Zapisano, Ponow, BrakMiejsca, Przycieto, NieZwykly, Odmowa };

TWynik WynikBledu(int blad)
{
    switch (blad) {
    case ENOSPC:
    case EDQUOT: return TWynik::BrakMiejsca;
    case EACCES:
    case EPERM:
    case EROFS:
    case ENOENT:
    case ENOTDIR: return TWynik::Odmowa;
    default: return TWynik::Ponow;
    }
}

// The file ends at a whole line: it is empty, holds only the byte-order
// mark, or its last byte ends a line.
bool KonczySieWiersz(int fd, off_t rozmiar)
{
    if (rozmiar == 0) return true;
    char koniec[3];
    const off_t ile = std::min<off_t>(rozmiar, 3);
    if (::pread(fd, koniec, static_cast<size_t>(ile), rozmiar - ile) != ile) return true;
    if (rozmiar == 3 && QByteArray(koniec, 3) == Bom) return true;
    return koniec[ile - 1] == '\r' || koniec[ile - 1] == '\n';
}

// The text of an entry, cut so that its UTF-8 form, the mark included,
// stays within MaksDlugoscWpisuLogu bytes; a surrogate pair is never split.
QString PrzytnijWpis(const QString& tekst)
{
    if (tekst.size() <= MaksDlugoscWpisuLogu / 3) return tekst;  // fits whatever its characters
    const QString znak = QStringLiteral(" … [wpis obcięty, całość: %1 znaków]").arg(tekst.size());
    const qsizetype miejsce = MaksDlugoscWpisuLogu - znak.toUtf8().size();
    qsizetype bajty = 0, ciecie = 0;
    for (qsizetype i = 0; i < tekst.size();) {
        const char16_t c = tekst[i].unicode();
        qsizetype n = c < 0x80 ? 1 : c < 0x800 ? 2 : 3, znaki = 1;
        if (QChar::isHighSurrogate(c) && i + 1 < tekst.size() && QChar::isLowSurrogate(tekst[i + 1].unicode())) {
            n = 4;
            znaki = 2;
        }
        bajty += n;
        i += znaki;
        if (bajty > MaksDlugoscWpisuLogu) return tekst.left(ciecie) + znak;
        if (bajty <= miejsce) ciecie = i;
    }
    return tekst;
}

TWynik DopiszRaz(const QString& p_Plik, const QString& p_Tekst, int32_t p_Cel, TDateTime p_CzasLokalny,
                 TDateTime p_CzasUTC, int32_t p_Maks, bool p_ZapiszInfoOS, bool p_MoznaPrzycinac)
{
    const QByteArray sciezka = QFile::encodeName(p_Plik);
    bool utworzony = false;
    // The log folder may be another account's (the service's): no link is
    // followed, and a FIFO neither blocks the open nor takes the line.
    int fd = ::open(sciezka.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ELOOP || errno == EISDIR || errno == ENXIO) return TWynik::NieZwykly;
        if (errno != ENOENT) return WynikBledu(errno);
        // Two writers that both find no file meet here: one creates it, the
        // other fails this attempt and retries.
        // Logs name files, folders and servers: for the owner's eyes only,
        // whatever the umask.
        fd = ::open(sciezka.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) return WynikBledu(errno);
        ::fchmod(fd, 0600);
        OddajWlascicielowiFolderu(fd, sciezka);
        utworzony = true;
    }
    const TPlik plik(fd);
    struct stat rodzaj;
    if (::fstat(fd, &rodzaj) != 0) return TWynik::Ponow;
    if (!S_ISREG(rodzaj.st_mode)) return TWynik::NieZwykly;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return TWynik::Ponow;
    struct stat st;
    if (::fstat(fd, &st) != 0 || st.st_size >= (int64_t(1) << 31)) return TWynik::Ponow;
    // Removed by a writer that made it and could not write to it.
    if (st.st_nlink == 0) return TWynik::Ponow;

    if (p_MoznaPrzycinac && st.st_size != 0 && p_Maks != -1 && st.st_size > p_Maks) {
        const uint32_t teraz = static_cast<uint32_t>(qv::Clock().TickMs());
        if (static_cast<uint32_t>(teraz - g_ostatniePrzyciecie.load()) > OdstepPrzycinaniaLoguMs) {
            // Set before the file is read: a failed trim waits too.
            g_ostatniePrzyciecie.store(teraz);
            // The trimmed log is a new file: the line goes into it.
            return PrzytnijLog(fd, sciezka, st.st_size, p_Cel) ? TWynik::Przycieto : TWynik::Ponow;
        }
    }
    const off_t koniec = ::lseek(fd, 0, SEEK_END);
    if (koniec < 0) return TWynik::Ponow;
    QByteArray wpis;
    if (koniec == 0)
        wpis = Bom;
    else if (!KonczySieWiersz(fd, koniec))
        wpis = "\r\n";  // a line left without its end by someone else
    QString linia = u"-> "_qs + CzasLogu(p_CzasLokalny) + u"\tUTC: "_qs + CzasLogu(p_CzasUTC);
    if (p_ZapiszInfoOS) linia += u"\tV "_qs + WersjaSystemu();
    linia += u'\t' + PrzytnijWpis(p_Tekst) + u"\r\n"_qs;
    wpis += linia.toUtf8();
    // The whole entry in one write; a write that stops short is taken back,
    // so the file never ends inside an entry.
    if (ZapiszWszystko(fd, wpis.constData(), wpis.size(), nullptr)) return TWynik::Zapisano;
    const int blad = errno;
    if (utworzony) {
        ::unlink(sciezka.constData());  // nothing in it was there before
    } else if (::ftruncate(fd, koniec) != 0) {
        // Left as it is: the next entry starts on a new line.
    }
    return WynikBledu(blad);
}

TWynik Dopisz(const QString& p_Plik, const QString& p_Tekst, int32_t p_Cel, TDateTime p_CzasLokalny,
              TDateTime p_CzasUTC, int32_t p_Maks, bool p_ZapiszInfoOS)
{
    const TWynik wynik = DopiszRaz(p_Plik, p_Tekst, p_Cel, p_CzasLokalny, p_CzasUTC, p_Maks, p_ZapiszInfoOS, true);
    if (wynik != TWynik::Przycieto) return wynik;
    return DopiszRaz(p_Plik, p_Tekst, p_Cel, p_CzasLokalny, p_CzasUTC, p_Maks, p_ZapiszInfoOS, false);
}

struct TWywolanie {
    QString Tekst;
    QString Plik;
    TDateTime Czas = 0;
    int32_t Maks = 0;
    bool InfoOS = true;
    bool MoznaPokazac = false;
};

// The files whose failure standard error has told, until one of their
// writes succeeds again: a log that cannot be written is said once, not
// once per line.
std::mutex g_zgloszoneLock;
std::set<QString> g_zgloszone;

void ZglosBladZapisu(const TWywolanie& w, const QString& plik)
{
    static const QString Wzor = u"Błąd zapisu wyjątku w logu %1:\r%2"_qs;
    if (w.MoznaPokazac) {
        const QString tekst = Wzor.arg(plik, w.Tekst.left(1000));
        qv::PostToMainThread([tekst] { qv::UserInterface().PokazOknoKomunikatu(tekst, NazwaProduktu, mtError); });
    } else {
        {
            std::lock_guard g(g_zgloszoneLock);
            if (!g_zgloszone.insert(plik).second) return;
        }
        // Nothing may be shown here and the caller must not get the
        // writer's failure: standard error (the system journal of a service).
        qv::WriteStderrLine(Wzor.arg(plik, w.Tekst));
    }
}

void ZapisPowiodlSie(const QString& plik)
{
    std::lock_guard g(g_zgloszoneLock);
    if (!g_zgloszone.empty()) g_zgloszone.erase(plik);
}

void Wykonaj(const TWywolanie& w)
{
    const TDateTime utc = LocalToUTC(w.Czas);
    // A bare name, given or the default one, lives in the data folder.
    QString plik = w.Plik.isEmpty() ? GetDomyslnyPlikLogu() : w.Plik;
    if (!plik.contains(u'/')) plik = DajKatalogDanych() + plik;
    int32_t maks = w.Maks;
    int32_t cel = w.Maks / 2;
    if (w.Maks == 0) {
        maks = GetDomyslnyMaksRozmiarLogu();
        cel = GetDomyslnyCelRozmiaruLogu();
    } else if (w.Maks == -1) {
        cel = GetDomyslnyCelRozmiaruLogu();
    }
    TWynik wynik = TWynik::Ponow;
    for (int proba = 1; proba <= LiczbaProbZapisuLogu; ++proba) {
        wynik = Dopisz(plik, w.Tekst, cel, w.Czas, utc, maks, w.InfoOS);
        if (wynik == TWynik::Zapisano) {
            ZapisPowiodlSie(plik);
            return;
        }
        if (wynik == TWynik::BrakMiejsca || wynik == TWynik::NieZwykly || wynik == TWynik::Odmowa) break;
        if (proba < LiczbaProbZapisuLogu) qv::Clock().Sleep(50 + qv::Clock().Random(100));
    }
    if (wynik != TWynik::BrakMiejsca && wynik != TWynik::Odmowa) {
        const QFileInfo fi(plik);
        const QString zapasowy = fi.path() + u'/' + CzasNazwyPliku(w.Czas) + u'_' + DajKrotkiGUID() + u'_' +
                                 fi.fileName();
        if (Dopisz(zapasowy, w.Tekst, cel, w.Czas, utc, maks, w.InfoOS) == TWynik::Zapisano) return;
    }
    ZglosBladZapisu(w, plik);
}

void WykonajBezWyjatkow(const TWywolanie& w) noexcept
{
    try {
        Wykonaj(w);
    } catch (const std::exception& e) {
        qv::WriteStderrLine(QString::fromUtf8(e.what()) + u'\r' + w.Tekst);
    } catch (...) {
        qv::WriteStderrLine(w.Tekst);
    }
}

}  // namespace

QString GetDomyslnyPlikLogu()
{
    std::lock_guard g(g_domyslneLock);
    return g_domyslnyPlik;
}

void SetDomyslnyPlikLogu(const QString& plik)
{
    std::lock_guard g(g_domyslneLock);
    g_domyslnyPlik = plik;
}

int32_t GetDomyslnyMaksRozmiarLogu() { return g_domyslnyMaks.load(); }
void SetDomyslnyMaksRozmiarLogu(int32_t rozmiar) { g_domyslnyMaks.store(rozmiar); }
int32_t GetDomyslnyCelRozmiaruLogu() { return g_domyslnyCel.load(); }
void SetDomyslnyCelRozmiaruLogu(int32_t rozmiar) { g_domyslnyCel.store(rozmiar); }

bool DopiszDoLogu(const QString& p_Plik, const QString& p_Tekst, int32_t p_Cel, TDateTime p_CzasLokalny,
                  TDateTime p_CzasUTC, int32_t p_Maks, bool p_ZapiszInfoOS)
{
    return Dopisz(p_Plik, p_Tekst, p_Cel, p_CzasLokalny, p_CzasUTC, p_Maks, p_ZapiszInfoOS) == TWynik::Zapisano;
}

void ZapiszWyjatekWLogu(const QString& p_Wyjatek, const QString& p_NazwaPliku, TDateTime p_DataCzas,
                        int32_t p_MaxRozmLogu, bool p_ZapiszInfoOS)
{
    try {
        TWywolanie w;
        w.Tekst = PrzytnijWpis(p_Wyjatek);
        w.Plik = p_NazwaPliku;
        w.Czas = p_DataCzas == 0 ? Now() : p_DataCzas;
        w.Maks = p_MaxRozmLogu;
        w.InfoOS = p_ZapiszInfoOS;
        const bool glowny = CzyWatekGlowny();
        // A process without windows (the program's service) has nobody to
        // show a failure to: standard error, once.
        w.MoznaPokazac = (glowny || !TrybUslugi) && !qv::NoUserInterface();
        if (glowny) {
            std::lock_guard g(g_pulaLock);
            if (g_pula) {
                g_pula->Dodaj([w] {
                    std::lock_guard lg(g_logLock);
                    WykonajBezWyjatkow(w);
                });
                return;
            }
        }
        WykonajBezWyjatkow(w);
    } catch (...) {
        qv::WriteStderrLine(p_Wyjatek);
    }
}

void ZapiszWyjatekWLoguFmt(const QString& p_Format, const TArrayOfConst& p_Argumenty, const QString& p_NazwaPliku,
                           TDateTime p_DataCzas, int32_t p_MaxRozmLogu, bool p_ZapiszInfoOS)
{
    QString tekst;
    try {
        tekst = Format(p_Format, p_Argumenty);
    } catch (const Exception& e) {
        // The line matters more than its shape.
        tekst = p_Format + u'\r' + e.Message();
    }
    ZapiszWyjatekWLogu(tekst, p_NazwaPliku, p_DataCzas, p_MaxRozmLogu, p_ZapiszInfoOS);
}

namespace qv {

void StartExceptionLog()
{
    static std::once_flag zarejestrowano;
    std::call_once(zarejestrowano, [] {
        // What the worker uses must outlive the exit handler below, so it is
        // made before the handler is registered.
        Clock();
        DefaultQueueDispatcher();
        HeadlessUserInterface();
        WersjaSystemu();
        std::atexit([] { StopExceptionLog(); });
    });
    std::lock_guard g(g_pulaLock);
    if (!g_pula) g_pula = std::make_unique<TPulaLogu>();
}

void StopExceptionLog()
{
    std::unique_ptr<TPulaLogu> pula;
    {
        std::lock_guard g(g_pulaLock);
        pula.swap(g_pula);
    }
    if (pula) pula->Zakoncz();
}

void FlushExceptionLog()
{
    std::lock_guard g(g_pulaLock);
    if (g_pula) g_pula->CzekajNaPusta();
}

void SetLastLogTrimCheck(uint32_t tick) { g_ostatniePrzyciecie.store(tick); }

}  // namespace qv
