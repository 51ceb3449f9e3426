#include "DziennikPlikowWTrakcie.h"

#include "AtomicFile.h"
#include "NoFollow.h"
#include "QVFunIO.h"
#include "UniqueFd.h"

#include <QByteArray>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace qv {

namespace {

std::string Sciezka8(const QString& p_Sciezka) { return QFile::encodeName(p_Sciezka).toStdString(); }

// The lines of a file, one after another, read in blocks: a journal of any
// length costs one block and one line. A line longer than a block holds no
// entry (a path is at most PATH_MAX bytes) and is passed over whole.
class TCzytnikWierszy {
public:
    explicit TCzytnikWierszy(int p_Fd) : FFd(p_Fd) {}

    bool Nastepny(QByteArray& p_Wiersz)
    {
        for (;;) {
            const qsizetype koniec = FBufor.indexOf('\n', FPoczatek);
            if (koniec >= 0) {
                const bool zaDlugi = FPomin;
                FPomin = false;
                p_Wiersz = FBufor.sliced(FPoczatek, koniec - FPoczatek);
                FPoczatek = koniec + 1;
                if (zaDlugi) continue;
                return true;
            }
            FBufor.remove(0, FPoczatek);
            FPoczatek = 0;
            if (FBufor.size() >= Blok) {  // no line break in a whole block
                FBufor.clear();
                if (!FPomin) ++FPominiete;
                FPomin = true;
            }
            if (!Doczytaj()) {
                // the last line, written without its break by a run cut short
                if (FBufor.isEmpty() || FPomin) return false;
                p_Wiersz = FBufor;
                FBufor.clear();
                return true;
            }
        }
    }

    // The lines passed over for their length.
    qint64 Pominiete() const { return FPominiete; }

private:
    static constexpr qsizetype Blok = 64 * 1024;

    bool Doczytaj()
    {
        const qsizetype bylo = FBufor.size();
        FBufor.resize(bylo + Blok);
        for (;;) {
            const ssize_t n = ::read(FFd, FBufor.data() + bylo, static_cast<size_t>(Blok));
            if (n < 0 && errno == EINTR) continue;
            FBufor.truncate(bylo + std::max<ssize_t>(n, 0));
            return n > 0;
        }
    }

    int FFd;
    QByteArray FBufor;
    qsizetype FPoczatek = 0;
    bool FPomin = false;
    qint64 FPominiete = 0;
};

struct TWpis {
    int Ile = 0;
    qint64 Nr = 0;  // the line that opened it: the rewrite keeps the order
    QString Nazwa;  // an upload's own path
};

// All of it written, short writes and interruptions included.
bool ZapiszWszystko(int p_Fd, const QByteArray& p_Tresc)
{
    const char* dane = p_Tresc.constData();
    qsizetype zostalo = p_Tresc.size();
    while (zostalo > 0) {
        const ssize_t n = ::write(p_Fd, dane, static_cast<size_t>(zostalo));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        dane += n;
        zostalo -= n;
    }
    return true;
}

}  // namespace

void TDziennikPlikowWTrakcie::Zacznij(const QString& p_Sciezka)
{
    std::lock_guard g(FBlokada);
    ++FWRece[p_Sciezka];
    Dopisz('+', p_Sciezka);
}

void TDziennikPlikowWTrakcie::Zakoncz(const QString& p_Sciezka, bool p_Zapisz)
{
    std::lock_guard g(FBlokada);
    Oddaj(p_Sciezka);
    if (p_Zapisz) Dopisz('-', p_Sciezka);
}

void TDziennikPlikowWTrakcie::Zakoncz(const QStringList& p_Sciezki)
{
    std::lock_guard g(FBlokada);
    for (const QString& sciezka : p_Sciezki) Oddaj(sciezka);
    Dopisz('-', p_Sciezki);
}

void TDziennikPlikowWTrakcie::ZacznijWysylke(const QString& p_Sciezka, const QString& p_Nazwa)
{
    std::lock_guard g(FBlokada);
    ++FWRece[p_Sciezka];
    if (!p_Nazwa.contains(u'\n')) Dopisz('>', p_Sciezka + QChar(u'\0') + p_Nazwa);
}

void TDziennikPlikowWTrakcie::ZakonczWysylke(const QString& p_Sciezka, bool p_Zapisz)
{
    std::lock_guard g(FBlokada);
    Oddaj(p_Sciezka);
    if (p_Zapisz) Dopisz('<', p_Sciezka);
}

void TDziennikPlikowWTrakcie::KoniecCyklu()
{
    std::lock_guard g(FBlokada);
    if (!FWRece.isEmpty()) return;
    Dziennik();  // another data folder: nothing is known of its journal
    if (!FZwarty) Przepisz(0, nullptr, nullptr);
}

void TDziennikPlikowWTrakcie::DodajFolderDoUtrwalenia(int p_Folder)
{
    std::lock_guard g(FBlokada);
    FDoUtrwalenia.push_back(p_Folder);
}

void TDziennikPlikowWTrakcie::UsunFolderDoUtrwalenia(int p_Folder)
{
    std::lock_guard g(FBlokada);
    const auto f = std::find(FDoUtrwalenia.begin(), FDoUtrwalenia.end(), p_Folder);
    if (f != FDoUtrwalenia.end()) FDoUtrwalenia.erase(f);
}

void TDziennikPlikowWTrakcie::Porzadkuj(char p_Rodzaj, const TWarunek& p_Nasz, const TWarunek& p_Zalatw)
{
    std::lock_guard g(FBlokada);
    Przepisz(p_Rodzaj, &p_Nasz, &p_Zalatw);
}

void TDziennikPlikowWTrakcie::Oddaj(const QString& p_Sciezka)
{
    if (--FWRece[p_Sciezka] <= 0) FWRece.remove(p_Sciezka);
}

QString TDziennikPlikowWTrakcie::Dziennik()
{
    const QString katalog = DajKatalogDanych();
    const QString dziennik = katalog.isEmpty() ? QString() : katalog + QStringLiteral("PlikiWTrakcie.txt");
    if (dziennik != FSciezka) {
        FSciezka = dziennik;
        FDopisywany.Reset();
        FWiersze = FZamkniete = 0;
        FZwarty = false;
    }
    return dziennik;
}

void TDziennikPlikowWTrakcie::Dopisz(char p_Znak, const QString& p_Sciezka) { Dopisz(p_Znak, QStringList{p_Sciezka}); }

// One write of the lines, appended: lines of two threads never mix. A path
// with a line break is not written (its leftover would only stay). Once the
// settled lines (the closing ones and the lines they close) outweigh the
// open ones, the journal is rewritten.
void TDziennikPlikowWTrakcie::Dopisz(char p_Znak, const QStringList& p_Sciezki)
{
    const QString dziennik = Dziennik();
    if (dziennik.isEmpty()) return;
    QByteArray wiersze;
    qint64 ile = 0;
    for (const QString& sciezka : p_Sciezki) {
        if (sciezka.contains(u'\n')) continue;
        wiersze += p_Znak + sciezka.toUtf8() + '\n';
        ++ile;
    }
    if (ile == 0) return;
    // Kept open between lines: the journal is this process's alone, and a
    // rewrite or another data folder closes it. Only a regular file of this
    // process's account takes the lines, judged by the descriptor opened.
    if (!FDopisywany) {
        const int flagi = O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
        qv::sys::UniqueFd fd(::open(QFile::encodeName(dziennik).constData(), flagi, 0600));
        struct stat st {};
        if (!fd || ::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) return;
        FDopisywany = std::move(fd);
    }
    if (::write(FDopisywany.Get(), wiersze.constData(), static_cast<size_t>(wiersze.size())) != wiersze.size()) {
        FDopisywany.Reset();
        return;
    }
    FWiersze += ile;
    FZwarty = false;
    if (p_Znak != '-' && p_Znak != '<') return;
    FZamkniete += ile;
    if (FWiersze >= MinWierszyDoPrzepisania && 4 * FZamkniete > FWiersze) Przepisz(0, nullptr, nullptr);
}

void TDziennikPlikowWTrakcie::Przepisz(char p_Rodzaj, const TWarunek* p_Nasz, const TWarunek* p_Zalatw)
{
    const QString dziennik = Dziennik();
    if (dziennik.isEmpty()) return;
    qv::sys::UniqueFd fd;
    const int otwarcie = qv::sys::OpenRegularForReading(Sciezka8(dziennik), fd);
    if (otwarcie == ENOENT) {
        FDopisywany.Reset();
        FWiersze = FZamkniete = 0;
        FZwarty = true;
    }
    if (otwarcie != 0) return;  // not there, or not a regular file: not ours to read

    QHash<QString, TWpis> pobierane, wysylane;
    qint64 wiersze = 0;
    QByteArray wiersz;
    TCzytnikWierszy czytnik(fd.Get());
    while (czytnik.Nastepny(wiersz)) {
        ++wiersze;
        if (wiersz.size() < 2) continue;
        const char znak = wiersz[0];
        const bool wysylka = znak == '>' || znak == '<';
        QHash<QString, TWpis>& wpisy = wysylka ? wysylane : pobierane;
        QString sciezka = QString::fromUtf8(wiersz.constData() + 1, wiersz.size() - 1);
        if (znak == '+' || znak == '>') {
            QString nazwa;
            if (wysylka) {
                const qsizetype nul = sciezka.indexOf(QChar(u'\0'));
                if (nul <= 0) continue;
                nazwa = sciezka.mid(nul + 1);
                sciezka.truncate(nul);
            }
            TWpis& w = wpisy[sciezka];
            if (w.Ile++ == 0) w.Nr = wiersze;
            w.Nazwa = nazwa;
        } else if (znak == '-' || znak == '<') {
            const auto w = wpisy.find(sciezka);
            if (w != wpisy.end() && --w->Ile <= 0) wpisy.erase(w);
        }
    }
    wiersze += czytnik.Pominiete();
    fd = qv::sys::UniqueFd();

    struct TOtwarty {
        qint64 Nr;
        char Znak;
        QString Sciezka;
    };
    std::vector<TOtwarty> otwarte;
    otwarte.reserve(static_cast<size_t>(pobierane.size() + wysylane.size()));
    for (auto w = pobierane.cbegin(); w != pobierane.cend(); ++w) otwarte.push_back({w->Nr, '+', w.key()});
    for (auto w = wysylane.cbegin(); w != wysylane.cend(); ++w) otwarte.push_back({w->Nr, '>', w.key()});
    std::sort(otwarte.begin(), otwarte.end(), [](const TOtwarty& a, const TOtwarty& b) { return a.Nr < b.Nr; });

    QByteArray zostaje;
    qint64 zostajeWierszy = 0;
    bool zalatwiono = false;
    for (const TOtwarty& o : otwarte) {
        const TWpis& w = (o.Znak == '>' ? wysylane : pobierane)[o.Sciezka];
        const bool tutaj = p_Rodzaj != 0 && o.Znak == p_Rodzaj && !FWRece.contains(o.Sciezka) &&
                           (*p_Nasz)(o.Sciezka, w.Nazwa);
        if (tutaj && (*p_Zalatw)(o.Sciezka, w.Nazwa)) {
            zalatwiono = true;
            continue;
        }
        const QString tresc = o.Znak == '>' ? o.Sciezka + QChar(u'\0') + w.Nazwa : o.Sciezka;
        const QByteArray linia = o.Znak + tresc.toUtf8() + '\n';
        for (int i = 0; i < w.Ile; ++i) zostaje += linia;
        zostajeWierszy += w.Ile;
    }
    FZamkniete = 0;
    FWiersze = wiersze;
    if (!zalatwiono && zostajeWierszy == wiersze && wiersze > 0) {
        FZwarty = true;  // nothing to drop: left as it is
        return;
    }
    FDopisywany.Reset();  // the lines go to the new journal
    // What the entries to be forgotten rely on reaches the disk first.
    for (const int folder : FDoUtrwalenia) ::fsync(folder);
    // Replaced as a whole: a killed run never leaves half a journal. The new
    // one is a file of its own (no link followed), readable by the service's
    // account only.
    if (zostaje.isEmpty()) {
        if (::unlink(QFile::encodeName(dziennik).constData()) == 0 || errno == ENOENT) {
            FWiersze = 0;
            FZwarty = true;
        }
        return;
    }
    qv::sys::AtomicFile nowy;
    if (nowy.Create(Sciezka8(dziennik)) == 0 && ZapiszWszystko(nowy.Fd(), zostaje) && nowy.CommitWithMode(0600) == 0) {
        FWiersze = zostajeWierszy;
        FZwarty = true;
    }
}

}  // namespace qv
