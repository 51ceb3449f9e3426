#include "UslugiKlientaFTP.h"

#include "AtomicFile.h"
#include "Clock.h"
#include "CrashReport.h"
#include "DziennikPlikowWTrakcie.h"
#include "Exceptions.h"
#include "FunkcjeFTP.h"
#include "FunkcjeSFTP.h"
#include "NoFollow.h"
#include "QVFunIO.h"
#include "QVFunUzytkowe.h"
#include "QVFunUzytkoweTekst.h"
#include "StaleDalkom.h"
#include "UniqueFd.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <future>
#include <grp.h>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

TObslugaFTP* ObslugaFTP = nullptr;

namespace {

std::mutex GBlokadaObslugi;  // start and stop of the process's engine
std::mutex GBlokadaFabryki;
qv::TFabrykaSesji GFabryka;

QString ZFolderem(const QString& p_Katalog) { return p_Katalog.endsWith(u'/') ? p_Katalog : p_Katalog + u'/'; }

bool TekstPusty(const QString& p_Tekst) { return CzyPustyTekst(p_Tekst, 1, MaxInt); }

// A listed name that can be joined to the local folder: what the access
// layers let through, and no control character (a CR or LF would split the
// log line and makes no sensible local name).
bool CzyBezpiecznaNazwa(const QString& p_Nazwa)
{
    if (!qv::CzyNazwaPlikuZListy(p_Nazwa)) return false;
    for (const QChar znak : p_Nazwa)
        if (znak.unicode() < 32 || znak.unicode() == 127) return false;
    return true;
}

// The name as a log line may show it: control characters as "?".
QString NazwaDoLogu(const QString& p_Nazwa)
{
    QString wynik = p_Nazwa;
    for (QChar& znak : wynik)
        if (znak.unicode() < 32 || znak.unicode() == 127) znak = u'?';
    return wynik;
}

std::string Sciezka8(const QString& p_Sciezka) { return QFile::encodeName(p_Sciezka).toStdString(); }

// The compact GUID's text length, as the unique temporary names carry it.
qsizetype DlugoscZnacznika()
{
    static const qsizetype dlugosc = PoprawNazwePliku(DajKrotkiGUID()).size();
    return dlugosc;
}

// A download's temporary file name as the engine makes them: a unique text
// before the name and again after it, or (with a temporary extension) the
// name ending with that extension.
bool CzyNazwaTymczasowaPobierania(const QString& p_Nazwa, const QString& p_Rozszerzenie)
{
    const qsizetype n = DlugoscZnacznika();
    if (n > 0 && p_Nazwa.size() > 2 * n && p_Nazwa.left(n) == p_Nazwa.right(n)) return true;
    return !TekstPusty(p_Rozszerzenie) && p_Nazwa.size() > p_Rozszerzenie.size() && p_Nazwa.endsWith(p_Rozszerzenie);
}

// The path lies directly in the folder (ending with "/").
bool WKatalogu(const QString& p_Sciezka, const QString& p_Katalog)
{
    if (!p_Sciezka.startsWith(p_Katalog) || p_Sciezka.indexOf(u'/', p_Katalog.size()) >= 0) return false;
    const QString nazwa = p_Sciezka.mid(p_Katalog.size());
    return !nazwa.isEmpty() && nazwa != u"." && nazwa != u"..";
}

// A configured local folder, opened once for a part of a cycle (with links
// followed only where they are trusted: qv::sys::OpenTrustedFolder). Every
// operation of the part goes through its descriptor, the access layers'
// transfers too: a folder swapped for a link meanwhile changes nothing of
// what the part does.
struct TFolderLokalny {
    QString Sciezka;  // as configured, ending with "/": for the log and the journal
    qv::sys::UniqueFd Fd;
    qv::sys::UniqueFd DoZapisu;  // the same folder open for reading, which fsync needs

    int Get() const { return Fd.Get(); }
    // The folder's descriptor for fsync (opened the first time); -1 and
    // errno when it cannot be had.
    int DlaZapisu()
    {
        if (!DoZapisu) DoZapisu.Reset(::openat(Fd.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        return DoZapisu.Get();
    }
    // Its entries (names given, renamed, removed) on the disk: 0 or the errno.
    int Utrwal()
    {
        const int fd = DlaZapisu();
        return fd >= 0 && ::fsync(fd) == 0 ? 0 : errno;
    }
};

// Removes a file of ours: false only when a regular file of ours stays.
// Anything else under the name (a link, another user's file) is not ours
// to remove, nor ours to wait for.
bool UsunSwoj(const TFolderLokalny& p_Folder, const QString& p_Nazwa)
{
    const int wynik = qv::sys::RemoveOwnRegular(p_Folder.Get(), Sciezka8(p_Nazwa));
    return wynik == 0 || wynik == ENOENT || wynik == qv::sys::NotRegular;
}

// The account's name for the log, else its number.
QString NazwaKonta(uid_t p_Uid)
{
    struct passwd konto {};
    struct passwd* wynik = nullptr;
    char bufor[4096];
    if (::getpwuid_r(p_Uid, &konto, bufor, sizeof bufor, &wynik) == 0 && wynik) return QFile::decodeName(konto.pw_name);
    return QString::number(p_Uid);
}

// A folder on the way that the changer can change, while the configured
// folder below it is not that account's.
QString OpisZmieniajacego(const QString& p_Folder, const qv::sys::Changer& p_Kto)
{
    switch (p_Kto.kind) {
    case qv::sys::Changer::Group: {
        struct group grupa {};
        struct group* wynik = nullptr;
        char bufor[4096];
        const bool jest = ::getgrgid_r(p_Kto.id, &grupa, bufor, sizeof bufor, &wynik) == 0 && wynik;
        return QStringLiteral("folder %1 może zmieniać grupa %2")
            .arg(p_Folder, jest ? QFile::decodeName(grupa.gr_name) : QString::number(p_Kto.id));
    }
    case qv::sys::Changer::Others: return QStringLiteral("folder %1 mogą zmieniać wszystkie konta").arg(p_Folder);
    default:
        return QStringLiteral("folder %1 może zmieniać konto %2, a ten folder do niego nie należy")
            .arg(p_Folder, NazwaKonta(p_Kto.id));
    }
}

// Opens the configured folder; empty when it opened, else why not.
QString OtworzFolderLokalny(const QString& p_Katalog, TFolderLokalny& p_Folder)
{
    p_Folder.Sciezka = ZFolderem(p_Katalog);
    qv::sys::UntrustedLink dowiazanie;
    const int wynik = qv::sys::OpenTrustedFolder(Sciezka8(p_Folder.Sciezka), p_Folder.Fd, dowiazanie);
    if (wynik == qv::sys::NotTrusted && dowiazanie.folderOnTheWay)
        return OpisZmieniajacego(QFile::decodeName(dowiazanie.path.c_str()), dowiazanie.changer);
    if (wynik == qv::sys::NotTrusted)
        return (dowiazanie.folderOwner ? QStringLiteral("dowiązanie %1 leży w folderze innego konta (%2)")
                                       : QStringLiteral("dowiązanie %1 należy do innego konta (%2)"))
            .arg(QFile::decodeName(dowiazanie.path.c_str()), NazwaKonta(dowiazanie.owner));
    if (wynik != 0) return SysErrorMessage(wynik);
    return QString();
}

// The longest start of the text whose file-name form has at most p_Bajty
// bytes; a character is never cut in two.
QString PoczatekWBajtach(const QString& p_Tekst, qsizetype p_Bajty)
{
    QString wynik = p_Tekst;
    while (!wynik.isEmpty() && QFile::encodeName(wynik).size() > p_Bajty) {
        const qsizetype n = wynik.size();
        wynik.chop(n >= 2 && wynik[n - 1].isLowSurrogate() && wynik[n - 2].isHighSurrogate() ? 2 : 1);
    }
    return wynik;
}

// A download's temporary file name: the name with its extension replaced by
// p_Rozszerzenie (when one is given), between two copies of a unique text
// (when p_Unikalna). The part taken from the name is cut short where the
// whole would have more than p_Maks bytes (the file system's limit): the
// unique text, or the temporary extension, stays whole.
QString NazwaTymczasowa(const QString& p_Nazwa, const QString& p_Rozszerzenie, bool p_Unikalna, size_t p_Maks)
{
    const bool zRozszerzeniem = !TekstPusty(p_Rozszerzenie);
    const QString nazwa = zRozszerzeniem ? qv::ZmienRozszerzenie(p_Nazwa, p_Rozszerzenie) : p_Nazwa;
    const QString u = p_Unikalna ? PoprawNazwePliku(DajKrotkiGUID()) : QString();
    if (size_t(QFile::encodeName(u + nazwa + u).size()) <= p_Maks) return u + nazwa + u;
    const QString koncowka = zRozszerzeniem ? p_Rozszerzenie : QString();
    const qsizetype stale = 2 * QFile::encodeName(u).size() + QFile::encodeName(koncowka).size();
    const QString poczatek = PoczatekWBajtach(nazwa.left(nazwa.size() - koncowka.size()),
                                              std::max<qsizetype>(1, qsizetype(p_Maks) - stale));
    return u + poczatek + koncowka + u;
}

// What stands under a name that is no regular file (nor a link, which a
// rename replaces without following), as a reason; empty when the name may
// be replaced, or is free.
QString CoInnegoPodNazwa(int p_Folder, const std::string& p_Nazwa)
{
    struct stat st {};
    if (::fstatat(p_Folder, p_Nazwa.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISREG(st.st_mode) ||
        S_ISLNK(st.st_mode))
        return QString();
    const QString co = S_ISDIR(st.st_mode)                          ? QStringLiteral("folder")
                       : S_ISFIFO(st.st_mode)                       ? QStringLiteral("kolejka FIFO")
                       : S_ISSOCK(st.st_mode)                       ? QStringLiteral("gniazdo")
                       : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? QStringLiteral("urządzenie")
                                                                    : QStringLiteral("plik specjalny");
    return QStringLiteral("pod tą nazwą jest %1, a zastąpić można tylko zwykły plik").arg(co);
}

// Moves the sent file into the archive folder under its own name, as a
// rename: an older file of that name gives way (a link there is replaced,
// never followed; anything else that is no regular file is never replaced:
// p_Powod says what it is), the file keeps its owner and mode. Across file
// systems it is copied (its mode kept) through a new file of its own in the
// archive folder, then removed. 0 or the errno (-1 with p_Powod).
int Archiwizuj(int p_Z, const QString& p_Nazwa, const TFolderLokalny& p_Archiwum, const QString& p_Cel,
               QString& p_Powod)
{
    const std::string z = Sciezka8(p_Nazwa), cel = Sciezka8(p_Cel);
    p_Powod = CoInnegoPodNazwa(p_Archiwum.Get(), cel);
    if (!p_Powod.isEmpty()) return -1;
    if (::renameat(p_Z, z.c_str(), p_Archiwum.Get(), cel.c_str()) == 0) return 0;
    if (errno != EXDEV) return errno;
    qv::sys::UniqueFd zrodlo;
    if (const int kod = qv::sys::OpenRegularForReading(p_Z, z, zrodlo))
        return kod == qv::sys::NotRegular ? EINVAL : kod;
    struct stat st {};
    if (::fstat(zrodlo.Get(), &st) != 0) return errno;
    qv::sys::AtomicFile kopia;
    if (const int kod = kopia.Create(p_Archiwum.Get(), cel, Sciezka8(p_Archiwum.Sciezka))) return kod;
    char bufor[65536];
    for (;;) {
        const ssize_t n = ::read(zrodlo.Get(), bufor, sizeof bufor);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) break;
        for (ssize_t zapisano = 0; zapisano < n;) {
            const ssize_t w = ::write(kopia.Fd(), bufor + zapisano, size_t(n - zapisano));
            if (w < 0 && errno == EINTR) continue;
            if (w < 0) return errno;
            zapisano += w;
        }
    }
    if (const int kod = kopia.CommitWithMode(st.st_mode & 0777)) return kod;
    ::unlinkat(p_Z, z.c_str(), 0);
    return 0;
}

// The files of the folder (open on a descriptor) whose names match the
// mask, one after another in the order the file system gives them, folders
// left out; empty when none is left. One reading of the folder serves many
// files (reading it whole again for every file made a cycle over many files
// quadratic); when the names run out the folder is read again, so that files
// that came meanwhile go in the same cycle, and a name that has left the
// folder since is passed over.
class TPlikiWgMaski {
public:
    TPlikiWgMaski(int p_Folder, const QString& p_Maska) : FFolder(p_Folder), FMaska(p_Maska) {}
    QString Nastepny()
    {
        for (bool przeczytany = false;; przeczytany = true) {
            while (FNr < FNazwy.size()) {
                const QString& nazwa = FNazwy[FNr++];
                if (FPominiete.contains(nazwa)) continue;
                struct stat st {};
                if (::fstatat(FFolder, QFile::encodeName(nazwa).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                    !S_ISDIR(st.st_mode))
                    return nazwa;
            }
            if (przeczytany) return {};
            Czytaj();
        }
    }
    // A name left where it is: never given again by this search.
    void Pomin(const QString& p_Nazwa) { FPominiete.insert(p_Nazwa); }

private:
    void Czytaj()
    {
        FNazwy.clear();
        FNr = 0;
        const int fd = ::openat(FFolder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return;
        DIR* katalog = ::fdopendir(fd);
        if (!katalog) {
            ::close(fd);
            return;
        }
        while (const dirent* wpis = ::readdir(katalog)) {
            const QString nazwa = QFile::decodeName(wpis->d_name);
            if (nazwa == u"." || nazwa == u"..") continue;
            if (!qv::PasujeDoMaski(nazwa, FMaska)) continue;
            struct stat st {};
            // A link is given as itself (the upload then refuses it), never
            // as what it points at.
            if (::fstatat(::dirfd(katalog), wpis->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(st.st_mode))
                continue;
            FNazwy << nazwa;
        }
        ::closedir(katalog);
    }

    int FFolder;
    QString FMaska;
    QStringList FNazwy;
    qsizetype FNr = 0;
    QSet<QString> FPominiete;
};

// The engine's side of the journal of files in transit: what the part does
// with an entry a killed run left in its folder. The next download part into
// that folder removes a part file, the next upload part gives an upload's
// file its own name back so that the masks find it again. The journal is not
// trusted further than that: an entry is acted on only when its paths lie in
// the part's own folder and have the shape of the temporary names the part
// makes, and only a regular file of ours is ever removed.
class TPlikiWTrakcie : public qv::TDziennikPlikowWTrakcie {
public:
    struct TPrzywrocony {
        QString Sciezka;  // the temporary path
        QString Nazwa;    // its own path
        bool Zajeta;      // its own name was taken: the file stays as it is
    };

    // Removes the download part files killed runs left in the folder (ending
    // with "/", open on p_Folder), p_Rozszerzenie being the part's temporary
    // extension; the paths removed.
    QStringList UsunPorzucone(const QString& p_Katalog, int p_Folder, const QString& p_Rozszerzenie)
    {
        QStringList usuniete;
        const auto nasz = [&](const QString& p_Sciezka, const QString&) {
            return WKatalogu(p_Sciezka, p_Katalog) &&
                   CzyNazwaTymczasowaPobierania(p_Sciezka.mid(p_Katalog.size()), p_Rozszerzenie);
        };
        Porzadkuj('+', nasz, [&](const QString& p_Sciezka, const QString&) {
            const int wynik = qv::sys::RemoveOwnRegular(p_Folder, Sciezka8(p_Sciezka.mid(p_Katalog.size())));
            if (wynik == 0) usuniete << p_Sciezka;
            return wynik == 0 || wynik == ENOENT || wynik == qv::sys::NotRegular;
        });
        return usuniete;
    }

    // Gives the upload files killed runs left in the folder their own names
    // back where those are free, p_Rozszerzenie being the part's temporary
    // extension: the own path must lie in the folder too, and the temporary
    // path be the own one with that extension. A taken name is never
    // overwritten: that file stays under its temporary name, reported once
    // and then left to the user.
    QList<TPrzywrocony> PrzywrocPorzucone(const QString& p_Katalog, int p_Folder, const QString& p_Rozszerzenie)
    {
        QList<TPrzywrocony> wynik;
        const auto nasz = [&](const QString& p_Sciezka, const QString& p_Nazwa) {
            return !TekstPusty(p_Rozszerzenie) && WKatalogu(p_Sciezka, p_Katalog) && WKatalogu(p_Nazwa, p_Katalog) &&
                   p_Nazwa != p_Sciezka && qv::ZmienRozszerzenie(p_Nazwa, p_Rozszerzenie) == p_Sciezka;
        };
        Porzadkuj('>', nasz, [&](const QString& p_Sciezka, const QString& p_Nazwa) {
            const int blad = qv::sys::RenameNoReplace(p_Folder, Sciezka8(p_Sciezka.mid(p_Katalog.size())), p_Folder,
                                                      Sciezka8(p_Nazwa.mid(p_Katalog.size())));
            if (blad == 0 || blad == EEXIST) {
                wynik << TPrzywrocony{p_Sciezka, p_Nazwa, blad == EEXIST};
                return true;
            }
            return blad == ENOENT;
        });
        return wynik;
    }
};

TPlikiWTrakcie GPlikiWTrakcie;

}  // namespace

// The names one part of one configuration leaves alone, so that each is
// logged once per run of the engine rather than every cycle, and again only
// when it comes back after a cycle that did not meet it.
class TObslugaFTP::TPominiete {
public:
    // Meets the name in this cycle; true when it is to be logged now.
    bool Nowa(const QString& p_Nazwa)
    {
        const bool nowa = !FPoprzednie.contains(p_Nazwa) && !FBiezace.contains(p_Nazwa);
        FBiezace.insert(p_Nazwa);
        return nowa;
    }
    // The end of the part. p_Calosc: it looked at everything, so a name it
    // did not meet is gone; otherwise the names met before are kept.
    void Zakoncz(bool p_Calosc)
    {
        if (p_Calosc)
            FPoprzednie = std::move(FBiezace);
        else
            FPoprzednie.unite(FBiezace);
        FBiezace.clear();
    }

private:
    QSet<QString> FPoprzednie, FBiezace;
};

TObslugaFTP::TPominiete& TObslugaFTP::Pominiete(const TKonfigDalkom* p_Konf, bool p_Wysylka)
{
    std::lock_guard g(FBlokadaPominietych);
    std::unique_ptr<TPominiete>& wpis = FPominiete[{p_Konf, p_Wysylka}];
    if (!wpis) wpis = std::make_unique<TPominiete>();
    return *wpis;
}

namespace {

QString TekstZmianyNazwy(const QString& p_Konf, const QString& p_Z, const QString& p_Na)
{
    return QStringLiteral("%1: Nie udało się zmienić nazwy pliku z %2 na %3").arg(p_Konf, p_Z, p_Na);
}

// Why a name could not be had: a name taken (by anything: a dangling link
// counts) said as such, anything else in the system's words.
QString Przyczyna(int p_Blad)
{
    return p_Blad == EEXIST || p_Blad == qv::sys::NotRegular ? QStringLiteral("nazwa jest zajęta")
                                                             : SysErrorMessage(p_Blad);
}

[[noreturn]] void BladUsuniecia(const QString& p_Konf, const QString& p_Plik)
{
    throw Exception(QStringLiteral("%1: Nie udało się usunąć pliku %2").arg(p_Konf, p_Plik));
}

// A blank local folder would stand for the root of the disk: the part does
// not run (validation of the configuration names the same problem).
void SprawdzKatalogLokalny(const QString& p_Konf, const QString& p_Katalog)
{
    if (TekstPusty(p_Katalog)) throw Exception(p_Konf + QStringLiteral(": brak ścieżki do katalogu lokalnego"));
}

// The error line of a part: the part's text, the server, the error and the
// call stack. A file the part cannot take is logged the same way, and the
// part goes on with the others.
void LogujBladCzesci(TKonfigDalkom& p_Konf, const QString& p_Tekst, const QString& p_Blad)
{
    DodajWpisDoLogu(p_Konf.GetNazwaKonf() + p_Tekst + p_Konf.GetOpcjeLogowFTP()->GetAdresBazy() + u'\r' +
                    QStringLiteral("Błąd: ") + p_Blad + u'\r' + qv::CurrentCallStackText());
}

const QString TekstBleduPobierania = QStringLiteral(": Błąd pobiernia plików z FTP: ");
const QString TekstBleduWysylania = QStringLiteral(": Błąd wysyłania plików na FTP: ");

// A part abandoned by the stop is no failure: one line says what waits for
// the next start (p_Plik: the file in hand, empty when none was).
void LogujPrzerwanie(const QString& p_Konf, bool p_Wysylka, const QString& p_Plik)
{
    const QString czesc = p_Wysylka ? QStringLiteral("wysyłanie") : QStringLiteral("pobieranie");
    const QString gdzie = p_Wysylka ? QStringLiteral("w folderze") : QStringLiteral("na serwerze");
    DodajWpisDoLogu(p_Plik.isEmpty()
                        ? QStringLiteral("%1: Przerwano %2, bo usługa kończy pracę: pliki zostają %3 do następnego "
                                         "startu")
                              .arg(p_Konf, czesc, gdzie)
                        : QStringLiteral("%1: Przerwano %2 pliku %3, bo usługa kończy pracę: plik zostaje %4 do "
                                         "następnego startu")
                              .arg(p_Konf, czesc, p_Plik, gdzie));
}

// The name no longer holds the file the layer wrote: what stands there now
// is not ours, and the server keeps its copy.
QString TekstPodmiany(const QString& p_Konf, const QString& p_Sciezka)
{
    return QStringLiteral("%1: Pod nazwą %2 nie ma już pobranego pliku: plik zostaje na serwerze")
        .arg(p_Konf, p_Sciezka);
}

}  // namespace

namespace qv {

void UstawFabrykeSesji(TFabrykaSesji p_Fabryka)
{
    std::lock_guard g(GBlokadaFabryki);
    GFabryka = std::move(p_Fabryka);
}

IQVFTPPtr UtworzSesje(bool p_Sftp)
{
    TFabrykaSesji fabryka;
    {
        std::lock_guard g(GBlokadaFabryki);
        fabryka = GFabryka;
    }
    if (fabryka) return fabryka(p_Sftp);
    if (p_Sftp) return std::make_shared<TQVSFTP>();
    return std::make_shared<TQVFTP>();
}
}  // namespace qv

namespace {

std::atomic<int> GCzasDokonczeniaPlikuMs{qv::CzasDokonczeniaPlikuMs};

}  // namespace

void qv::UstawCzasDokonczeniaPliku(int p_Ms) { GCzasDokonczeniaPlikuMs = p_Ms > 0 ? p_Ms : qv::CzasDokonczeniaPlikuMs; }

// ---- TObslugaFTP

// The sessions of the cycles in progress, so that a stop whose time is up
// can abandon their transfers; a session made after that is abandoned at
// once.
class TObslugaFTP::TSesjeWRece {
public:
    // The stop's time is up: what fails from now on fails because of it.
    bool Przerwane()
    {
        std::lock_guard g(FBlokada);
        return FPrzerwane;
    }
    void Dodaj(const IQVFTPPtr& p_Sesja)
    {
        bool przerwane = false;
        {
            std::lock_guard g(FBlokada);
            std::erase_if(FSesje, [](const std::weak_ptr<IQVFTP>& s) { return s.expired(); });
            FSesje.push_back(p_Sesja);
            przerwane = FPrzerwane;
        }
        if (przerwane) p_Sesja->Przerwij();
    }
    // The stop's time ran out: the sessions are abandoned.
    void Przerwij()
    {
        std::vector<IQVFTPPtr> zywe;
        {
            std::lock_guard g(FBlokada);
            FPrzerwane = true;
            for (const std::weak_ptr<IQVFTP>& s : FSesje)
                if (IQVFTPPtr sesja = s.lock()) zywe.push_back(std::move(sesja));
        }
        for (const IQVFTPPtr& sesja : zywe) sesja->Przerwij();
    }

private:
    std::mutex FBlokada;
    std::vector<std::weak_ptr<IQVFTP>> FSesje;
    bool FPrzerwane = false;
};

TObslugaFTP::TObslugaFTP(const QString& p_PlikKonfig)
    : FOpcje(qv::Utworz<TOpcjeGlowneDalkom>()), FPlikKonfig(p_PlikKonfig), FSesje(std::make_unique<TSesjeWRece>())
{
}

TObslugaFTP::~TObslugaFTP()
{
    ZatrzymajWatki();
    FWatki.clear();  // each remaining thread is woken and waited for
}

IQVFTPPtr TObslugaFTP::OtworzSesje(TKonfigDalkom& p_Konf)
{
    TOpcjeLogowSFTP* opcje = p_Konf.GetOpcjeLogowFTP();
    IQVFTPPtr sesja = qv::UtworzSesje(opcje->GetSftp());
    FSesje->Dodaj(sesja);
    QString blad;
    if (!sesja->OtwarcieSerweraFTP(qv::UstawieniaPolaczenia(*opcje), blad, false)) throw Exception(blad);
    return sesja;
}

std::unique_ptr<TObslugaFTP> TObslugaFTP::Utworz(const QString& p_PlikKonfig)
{
    std::unique_ptr<TObslugaFTP> obsluga(new TObslugaFTP(p_PlikKonfig));
    obsluga->WczytajKonfiguracje();
    return obsluga;
}

std::unique_ptr<TObslugaFTP> TObslugaFTP::Utworz(qv::Wlasny<TOpcjeGlowneDalkom> p_Opcje)
{
    std::unique_ptr<TObslugaFTP> obsluga(new TObslugaFTP(QString()));
    obsluga->FOpcje = std::move(p_Opcje);
    return obsluga;
}

qv::ITransferEngine& TObslugaFTP::Silnik()
{
    static TSilnik silnik;
    return silnik;
}

bool TObslugaFTP::UruchomKomZFTP(const QString& p_plikKonfig)
{
    if (TekstPusty(p_plikKonfig) || !QFileInfo(p_plikKonfig).isFile()) return false;
    std::lock_guard g(GBlokadaObslugi);
    // An engine already running is stopped first: reading the file again
    // under its threads would free the configurations they work on.
    std::unique_ptr<TObslugaFTP> stara(ObslugaFTP);
    ObslugaFTP = nullptr;
    stara.reset();
    std::unique_ptr<TObslugaFTP> obsluga = Utworz(p_plikKonfig);
    obsluga->UruchomWatki();
    ObslugaFTP = obsluga.release();
    return true;
}

void TObslugaFTP::ZamknijKomZFTP()
{
    std::lock_guard g(GBlokadaObslugi);
    std::unique_ptr<TObslugaFTP> obsluga(ObslugaFTP);
    ObslugaFTP = nullptr;
}

void TObslugaFTP::ZatrzymajCykle()
{
    std::lock_guard g(GBlokadaObslugi);
    if (ObslugaFTP) ObslugaFTP->PowiedzWatkomKoniec();
}

void TObslugaFTP::WczytajKonfiguracje()
{
    QString blad;
    if (!qv::WczytajPlikKonfigDalkom(*FOpcje, FPlikKonfig, blad))
        DodajWpisDoLogu(QStringLiteral("Błąd wczytania konfiguracji: \r") + blad);
    FOpcje->GetListaKonfDalkom()->DeszyfrujOpcje();
}

Variant TObslugaFTP::ParametrKonfiguracji(TKonfigDalkom* p_Konf)
{
    return Variant(static_cast<long long>(reinterpret_cast<intptr_t>(p_Konf)));
}

namespace {

// systemd gives the service /tmp and /var/tmp of its own (the unit's
// PrivateTmp=yes): a configured folder there is an empty private one, and
// the service would send nothing and receive where nobody looks, without an
// error. Said once, at the start, of every such folder.
void ZglosFolderyTymczasowe(TListaKonfigDalkom& p_Lista)
{
    if (qEnvironmentVariableIsEmpty("INVOCATION_ID")) return;  // not started by systemd
    for (TKonfigDalkom* konf : p_Lista)
        for (const QString& folder :
             {konf->GetKatalogLokDoPob(), konf->GetKatalogLokDoWys(), konf->GetKatalogArchWys()}) {
            if (TekstPusty(folder)) continue;
            const QString sciezka = QDir::cleanPath(folder);
            for (const QString& tmp : {QStringLiteral("/tmp"), QStringLiteral("/var/tmp")})
                if (sciezka == tmp || sciezka.startsWith(tmp + u'/'))
                    DodajWpisDoLogu(QStringLiteral("%1: folder %2 leży w %3, a systemd daje usłudze własny, pusty %3 "
                                                   "(PrivateTmp=yes): usługa nie widzi tam plików innych programów, "
                                                   "a one nie zobaczą jej plików. Wskaż folder poza /tmp i /var/tmp.")
                                        .arg(konf->GetNazwaKonf(), folder, tmp));
        }
}

}  // namespace

void TObslugaFTP::UruchomWatki()
{
    ZglosFolderyTymczasowe(*FOpcje->GetListaKonfDalkom());
    for (TKonfigDalkom* konf : *FOpcje->GetListaKonfDalkom()) {
        auto watek = std::make_unique<TWatekZadan>(tpNormal, QStringLiteral("plików FTP"), false);
        watek->PlanujMetode(Metoda<&TObslugaFTP::ZadanieWymiany>(this), ParametrKonfiguracji(konf), 1000, true);
        FWatki.push_back(std::move(watek));
    }
}

void TObslugaFTP::PowiedzWatkomKoniec()
{
    std::lock_guard g(FBlokadaCykli);
    FZatrzymane = true;
    for (const auto& watek : FWatki) watek->Terminate();
}

void TObslugaFTP::ZatrzymajWatki()
{
    // Every thread at once: one waiting for another's file would let its
    // own cycles go on meanwhile.
    PowiedzWatkomKoniec();
    bool przerwac = false;
    {
        // The injectable tick, so that tests need not wait the time out.
        std::unique_lock g(FBlokadaCykli);
        const uint64_t koniec = qv::Clock().TickMs() + uint64_t(GCzasDokonczeniaPlikuMs.load());
        while (FCykleWToku > 0) {
            const uint64_t teraz = qv::Clock().TickMs();
            if (teraz >= koniec) break;
            FKoniecCyklu.wait_for(g, std::chrono::milliseconds(std::min<uint64_t>(koniec - teraz, 100)));
        }
        przerwac = FCykleWToku > 0;
    }
    // Time is up: the transfers in hand are abandoned, each part ends as
    // after any failure (its temporary file removed, the server's copy kept).
    if (przerwac) FSesje->Przerwij();
    for (const auto& watek : FWatki)
        if (watek->TrwaWykonanieZadania()) watek->WaitFor();
}

void TObslugaFTP::ZadanieWymiany(IWatekZadan& p_Watek, const Variant& p_Parametr)
{
    WymienPliki(p_Watek, reinterpret_cast<TKonfigDalkom*>(static_cast<intptr_t>(p_Parametr.AsInt64())));
}

void TObslugaFTP::WymienPliki(IWatekZadan& p_Watek, TKonfigDalkom* p_Konf)
{
    int pobrano = 0;
    int wyslano = 0;
    const QString nazwa = p_Konf->GetNazwaKonf();
    {
        // The line under the lock the stop takes: no "Start" after the stop.
        std::lock_guard g(FBlokadaCykli);
        if (p_Watek.Terminated() || FZatrzymane) return;
        ++FCykleWToku;
        DodajWpisDoLogu(nazwa + QStringLiteral(": Start"));
    }
    struct TKoniecCyklu {
        TObslugaFTP& Obsluga;
        ~TKoniecCyklu()
        {
            std::lock_guard g(Obsluga.FBlokadaCykli);
            --Obsluga.FCykleWToku;
            Obsluga.FKoniecCyklu.notify_all();
        }
    } koniecCyklu{*this};
    try {
        if (p_Konf->GetPobUruchom() && !p_Watek.Terminated()) PobierzPliki(p_Watek, *p_Konf, pobrano);
        if (p_Konf->GetWysUruchom() && !p_Watek.Terminated()) WyslijPliki(p_Watek, *p_Konf, wyslano);
    } catch (...) {
        // each part logs its own errors; nothing else may stop the end line
    }
    GPlikiWTrakcie.KoniecCyklu();
    DodajWpisDoLogu(QStringLiteral("%1: Koniec - Pobrano: %2 / Wysłano: %3").arg(nazwa).arg(pobrano).arg(wyslano));
    if (!p_Watek.Terminated()) {
        const int64_t odstep = std::max<int64_t>(0, p_Konf->GetCoIlePolaczZFTP()) * 1000;
        p_Watek.PlanujMetode(Metoda<&TObslugaFTP::ZadanieWymiany>(this), ParametrKonfiguracji(p_Konf), odstep, true);
    }
}

bool TObslugaFTP::OdmowaFolderu(TKonfigDalkom& p_Konf, const QString& p_Katalog, const QString& p_Powod)
{
    bool nowa;
    {
        std::lock_guard g(FBlokadaPominietych);
        const std::pair<const TKonfigDalkom*, QString> klucz{&p_Konf, ZFolderem(p_Katalog)};
        if (p_Powod.isEmpty()) {
            FOdmowyFolderow.erase(klucz);
            return false;
        }
        const auto [miejsce, dodano] = FOdmowyFolderow.try_emplace(klucz, p_Powod);
        nowa = dodano || miejsce->second != p_Powod;
        miejsce->second = p_Powod;
    }
    if (nowa)
        DodajWpisDoLogu(QStringLiteral("%1: Nie można otworzyć folderu lokalnego %2: %3")
                            .arg(p_Konf.GetNazwaKonf(), p_Katalog, p_Powod));
    return true;
}

namespace {

// A file received and not yet named: held on the descriptor it was written
// through, from its creation to its end.
struct TOdebrany {
    QString Nazwa;       // on the server, and its final name
    QString Tymczasowa;  // its name in the folder until then
    QString Sciezka;     // the temporary path (the journal's, the log's)
    qv::sys::UniqueFd Fd;
    struct stat St {};  // what fstat said of it once it was written
};

}  // namespace

// What reaches the disk on a thread of its own: the folder (after the
// renames that gave a group its names) and the content of the next group.
// 0 or the errno, the folder's and each file's.
struct TUtrwalenie {
    int Folder = 0;
    std::vector<int> Pliki;
};

// One download part: what its groups go through.
struct TObslugaFTP::TPobieranie {
    TKonfigDalkom& Konf;
    TFolderLokalny& Folder;
    IQVFTPPtr Sesja;  // held here too: a failure's completion comes after the part's own
    bool Zastap;      // no temporary name configured: the final rename replaces an older file
    int& Pobrano;
    std::vector<TOdebrany> Grupa;  // received, in hand
    uint64_t PoczatekGrupy = 0;    // when its first file arrived
    // The group before it, its content on its way to the disk, and the one
    // before that, named, its names on their way to the disk (the folder's
    // sync); both on a thread of their own meanwhile, waited for when the
    // group in hand ends.
    std::vector<TOdebrany> Utrwalane;
    std::vector<TOdebrany> Nazwane;
    std::future<TUtrwalenie> Utrwalanie;
    // A deletion failed, or the session was abandoned, or the folder could
    // not be synced: later groups are taken back rather than named, and the
    // server keeps their copies.
    bool BezUsuwania = false;
    bool PrzerwanieZapisane = false;  // the stop's line is in the log
};

namespace {

// A group of received files ends after this many files, or once its first
// file is this old, or at a stop: its files are made durable in one go.
constexpr size_t PlikowWGrupie = 32;
constexpr uint64_t CzasGrupyMs = 1000;

std::mutex GBlokadaSladu;
std::shared_ptr<const qv::TSladKrokow> GSlad;  // under GBlokadaSladu; read through GJestSlad first
std::atomic<bool> GJestSlad{false};

void Slad(qv::TKrokPliku p_Krok, const QString& p_Sciezka)
{
    if (!GJestSlad.load(std::memory_order_relaxed)) return;
    std::shared_ptr<const qv::TSladKrokow> slad;
    {
        std::lock_guard g(GBlokadaSladu);
        slad = GSlad;
    }
    if (slad) (*slad)(p_Krok, p_Sciezka);
}

// The folder (-1: none) and the content of the files on the disk: the
// write-back of all the files started at once, then each waited for. The
// write-back starts before the folder's sync, so that a journalling file
// system can take both in one commit.
TUtrwalenie Utrwal(int p_Folder, const std::vector<int>& p_Pliki)
{
    TUtrwalenie wynik;
    for (const int fd : p_Pliki) ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    if (p_Folder >= 0 && ::fsync(p_Folder) != 0) wynik.Folder = errno;
    for (const int fd : p_Pliki) wynik.Pliki.push_back(::fdatasync(fd) == 0 ? 0 : errno);
    return wynik;
}

// A folder whose entries could not be made durable: its server copies stay.
QString TekstUtrwaleniaFolderu(const QString& p_Konf, const QString& p_Folder, int p_Blad)
{
    return QStringLiteral("%1: Nie udało się zapisać na dysku folderu %2: %3")
        .arg(p_Konf, p_Folder, SysErrorMessage(p_Blad));
}

// A received file taken back: removed (only while its name holds it), the
// journal lets it go, the server keeps its copy.
void Cofnij(const TFolderLokalny& p_Folder, TOdebrany& p_Plik, const QString& p_Nazwa)
{
    qv::sys::RemoveIfHolds(p_Folder.Get(), Sciezka8(p_Nazwa), p_Plik.St);
    GPlikiWTrakcie.Zakoncz(p_Plik.Sciezka);
    p_Plik.Fd.Reset();
}

}  // namespace

void TObslugaFTP::UstawSlad(qv::TSladKrokow p_Slad)
{
    std::lock_guard g(GBlokadaSladu);
    GSlad = p_Slad ? std::make_shared<const qv::TSladKrokow>(std::move(p_Slad)) : nullptr;
    GJestSlad = bool(GSlad);
}

// Moves every group one step on: the named group's names are on the disk by
// now (else it is taken back), so the journal lets it go and its server
// copies are deleted; the synced group takes its names; the group in hand
// goes to the disk, with the folder for those names, on a thread of its own
// while the server's copies are deleted and the next files received.
// Whatever happens, each file ends named with its server copy deleted, or
// taken back (or kept on purpose under its temporary name) with its server
// copy kept.
void TObslugaFTP::OddajGrupe(TPobieranie& p_Pob)
{
    TFolderLokalny& folder = p_Pob.Folder;
    const QString konf = p_Pob.Konf.GetNazwaKonf();
    std::vector<TOdebrany> nazwane = std::move(p_Pob.Nazwane);
    std::vector<TOdebrany> utrwalane = std::move(p_Pob.Utrwalane);
    p_Pob.Nazwane.clear();
    p_Pob.Utrwalane.clear();
    TUtrwalenie wynik;
    if (p_Pob.Utrwalanie.valid()) wynik = p_Pob.Utrwalanie.get();
    // An abandoned session deletes nothing any more.
    if (FSesje->Przerwane()) p_Pob.BezUsuwania = true;

    // The names given the last time, on the disk before any server copy
    // goes; otherwise taken back, and the server keeps every copy.
    QString bladFolderu;
    if (!nazwane.empty() && wynik.Folder != 0) {
        bladFolderu = TekstUtrwaleniaFolderu(konf, folder.Sciezka, wynik.Folder);
        p_Pob.BezUsuwania = true;
    }
    std::vector<TOdebrany*> doUsuniecia;
    if (!nazwane.empty() && !p_Pob.BezUsuwania) {
        Slad(qv::TKrokPliku::FolderUtrwalony, folder.Sciezka);
        QStringList rozliczone;
        for (TOdebrany& plik : nazwane) rozliczone << plik.Sciezka;
        GPlikiWTrakcie.Zakoncz(rozliczone);
        for (TOdebrany& plik : nazwane) {
            Slad(qv::TKrokPliku::Rozliczony, plik.Sciezka);
            doUsuniecia.push_back(&plik);
        }
    } else {
        for (TOdebrany& plik : nazwane) Cofnij(folder, plik, plik.Nazwa);
    }

    // The group whose content is on the disk by now takes its names: only
    // the very file written, and only a regular file (or a link, never
    // followed) is ever replaced at a name.
    if (!p_Pob.BezUsuwania)
        for (size_t i = 0; i < utrwalane.size(); ++i)
            if (wynik.Pliki[i] == 0) Slad(qv::TKrokPliku::Utrwalony, utrwalane[i].Sciezka);
    for (size_t i = 0; i < utrwalane.size(); ++i) {
        TOdebrany& plik = utrwalane[i];
        const std::string tymczasowa = Sciezka8(plik.Tymczasowa), koncowa = Sciezka8(plik.Nazwa);
        const QString docelowa = folder.Sciezka + plik.Nazwa;
        const auto odrzuc = [&](const QString& p_Blad) {
            GPlikiWTrakcie.Zakoncz(plik.Sciezka);
            plik.Fd.Reset();
            LogujBladCzesci(p_Pob.Konf, TekstBleduPobierania, p_Blad);
        };
        if (wynik.Pliki[i] != 0) {
            qv::sys::RemoveIfHolds(folder.Get(), tymczasowa, plik.St);
            odrzuc(QStringLiteral("%1: Nie udało się zapisać na dysku pliku %2: %3")
                       .arg(konf, plik.Sciezka, SysErrorMessage(wynik.Pliki[i])));
            continue;
        }
        if (p_Pob.BezUsuwania) {
            Cofnij(folder, plik, plik.Tymczasowa);
            continue;
        }
        if (qv::sys::HoldsFile(folder.Get(), tymczasowa, plik.St) != 0) {
            odrzuc(TekstPodmiany(konf, plik.Sciezka));
            continue;
        }
        int blad = 0;
        if (p_Pob.Zastap) {
            if (const QString co = CoInnegoPodNazwa(folder.Get(), koncowa); !co.isEmpty()) {
                qv::sys::RemoveIfHolds(folder.Get(), tymczasowa, plik.St);
                odrzuc(TekstZmianyNazwy(konf, plik.Sciezka, docelowa) + QStringLiteral(": ") + co +
                       QStringLiteral(": plik zostaje na serwerze"));
                continue;
            }
            blad = ::renameat(folder.Get(), tymczasowa.c_str(), folder.Get(), koncowa.c_str()) == 0 ? 0 : errno;
        } else {
            blad = qv::sys::RenameNoReplace(folder.Get(), tymczasowa, folder.Get(), koncowa);
        }
        // A file that cannot take its final name stays under the temporary
        // one, and the server keeps its copy.
        if (blad != 0) {
            odrzuc(TekstZmianyNazwy(konf, plik.Sciezka, docelowa) + QStringLiteral(": ") + Przyczyna(blad));
            continue;
        }
        Slad(qv::TKrokPliku::Nazwany, docelowa);
        p_Pob.Nazwane.push_back(std::move(plik));
    }

    // The folder for the names just given and the group in hand to the
    // disk: on a thread of its own, so that the deletions and the next
    // transfers go on meanwhile (without one, here and now).
    int doSynchronizacji = -1;
    if (!p_Pob.Nazwane.empty()) {
        doSynchronizacji = folder.DlaZapisu();
        if (doSynchronizacji < 0) {
            if (bladFolderu.isEmpty()) bladFolderu = TekstUtrwaleniaFolderu(konf, folder.Sciezka, errno);
            p_Pob.BezUsuwania = true;
            for (TOdebrany& plik : p_Pob.Nazwane) Cofnij(folder, plik, plik.Nazwa);
            p_Pob.Nazwane.clear();
        }
    }
    p_Pob.Utrwalane = std::move(p_Pob.Grupa);
    p_Pob.Grupa.clear();
    if (doSynchronizacji >= 0 || !p_Pob.Utrwalane.empty()) {
        std::vector<int> pliki;
        for (const TOdebrany& plik : p_Pob.Utrwalane) pliki.push_back(plik.Fd.Get());
        try {
            p_Pob.Utrwalanie = std::async(std::launch::async, Utrwal, doSynchronizacji, std::move(pliki));
        } catch (const std::system_error&) {
            p_Pob.Utrwalanie = std::async(std::launch::deferred, Utrwal, doSynchronizacji, std::move(pliki));
        }
    }

    // A file whose deletion was tried may be gone from the server: it keeps
    // its name. The others are taken back after a failure, and the server
    // keeps them for the next cycle: no file is left in both places.
    for (size_t i = 0; i < doUsuniecia.size(); ++i) {
        TOdebrany& plik = *doUsuniecia[i];
        const auto cofnijReszte = [&](size_t p_Od) {
            p_Pob.BezUsuwania = true;
            for (size_t j = p_Od; j < doUsuniecia.size(); ++j)
                qv::sys::RemoveIfHolds(folder.Get(), Sciezka8(doUsuniecia[j]->Nazwa), doUsuniecia[j]->St);
        };
        // A stop whose time ran out abandons the session: no deletion is
        // tried any more.
        if (FSesje->Przerwane()) {
            cofnijReszte(i);
            throw qv::EPrzerwanieSesji(qv::TekstPrzerwaniaSesji);
        }
        // The final name must still hold the file written: it may have
        // changed hands since the rename.
        if (qv::sys::HoldsFile(folder.Get(), Sciezka8(plik.Nazwa), plik.St) != 0) {
            LogujBladCzesci(p_Pob.Konf, TekstBleduPobierania, TekstPodmiany(konf, folder.Sciezka + plik.Nazwa));
            continue;
        }
        ++p_Pob.Pobrano;
        try {
            p_Pob.Sesja->UsunPlikNaFTP(plik.Nazwa);
        } catch (...) {
            cofnijReszte(i + 1);
            throw;
        }
        Slad(qv::TKrokPliku::UsunietyNaSerwerze, plik.Nazwa);
    }
    if (!bladFolderu.isEmpty()) throw Exception(bladFolderu);
}

void TObslugaFTP::DokonczGrupy(TPobieranie& p_Pob)
{
    while (!p_Pob.Grupa.empty() || !p_Pob.Utrwalane.empty() || !p_Pob.Nazwane.empty()) {
        try {
            OddajGrupe(p_Pob);
        } catch (const std::exception& e) {
            if (!FSesje->Przerwane()) {
                LogujBladCzesci(p_Pob.Konf, TekstBleduPobierania, qv::ExceptionMessage(e));
            } else if (!p_Pob.PrzerwanieZapisane) {
                LogujPrzerwanie(p_Pob.Konf.GetNazwaKonf(), false, QString());
                p_Pob.PrzerwanieZapisane = true;
            }
        }
    }
    if (p_Pob.Utrwalanie.valid()) p_Pob.Utrwalanie.get();
}

void TObslugaFTP::PobierzPliki(IWatekZadan& p_Watek, TKonfigDalkom& p_Konf, int& p_Pobrano)
{
    const QString konf = p_Konf.GetNazwaKonf();
    TFolderLokalny folder;
    QString tymczasowa, sciezkaL;  // the file being received, removed when that fails
    std::unique_ptr<TPobieranie> pob;
    QString pobierany;  // its name on the server
    try {
        SprawdzKatalogLokalny(konf, p_Konf.GetKatalogLokDoPob());
        if (OdmowaFolderu(p_Konf, p_Konf.GetKatalogLokDoPob(),
                          OtworzFolderLokalny(p_Konf.GetKatalogLokDoPob(), folder)))
            return;
        const QString& katalog = folder.Sciezka;
        const QString rozszerzenie = p_Konf.GetRozszPlikuTymczPob();
        for (const QString& porzucony : GPlikiWTrakcie.UsunPorzucone(katalog, folder.Get(), rozszerzenie))
            DodajWpisDoLogu(konf + QStringLiteral(": Usunięto plik przerwanego pobierania: ") + porzucony);
        IQVFTPPtr sesja = OtworzSesje(p_Konf);
        if (p_Watek.Terminated()) return;
        if (!TekstPusty(p_Konf.GetKatalogDoPobZFTP())) sesja->ZmienKatalogNaFTP(p_Konf.GetKatalogDoPobZFTP());
        TStringList nazwy;
        const TStringList& maski = *p_Konf.GetMaskaPlikowDoPobr();
        for (int i = 0; i < maski.Count(); ++i) sesja->DajListePlikowFTP(nazwy, maski[i], false);
        // Names that cannot be joined to the local folder, or are longer
        // than its file system allows, stay on the server, logged once while
        // the server keeps listing them.
        const size_t maks = qv::sys::NameMax(folder.Get());
        TPominiete& pominiete = Pominiete(&p_Konf, false);
        for (int i = nazwy.Count() - 1; i >= 0; --i) {
            const QString& nazwa = nazwy[i];
            QString tekst;
            if (!CzyBezpiecznaNazwa(nazwa))
                tekst = QStringLiteral(": Pominięto plik o niedozwolonej nazwie: ") + NazwaDoLogu(nazwa);
            else if (size_t(QFile::encodeName(nazwa).size()) > maks)
                tekst = QStringLiteral(": Nie można odebrać pliku %1: %2").arg(nazwa, SysErrorMessage(ENAMETOOLONG));
            else
                continue;
            if (pominiete.Nowa(nazwa)) DodajWpisDoLogu(konf + tekst);
            nazwy.Delete(i);
        }
        pominiete.Zakoncz(true);

        const bool zRozszerzeniem = !TekstPusty(rozszerzenie);
        const bool unikalna = p_Konf.GetZmienNazwePlikPrzyPobieraniu();
        // Received under a unique name even when none is configured, so that
        // a broken transfer never stands under the final name; the final
        // rename then replaces an older file, as the download did.
        const bool zastap = !zRozszerzeniem && !unikalna;
        pob.reset(new TPobieranie{p_Konf, folder, sesja, zastap, p_Pobrano, {}, 0, {}, {}, {}, false});
        const uid_t ja = ::geteuid();
        QSet<QString> odebrane;  // two masks may list one name twice
        for (int i = nazwy.Count() - 1; i >= 0; --i) {
            if (p_Watek.Terminated()) break;
            // A group full or old enough goes to the disk before the next
            // file, however long that one takes.
            if (!pob->Grupa.empty() &&
                (pob->Grupa.size() >= PlikowWGrupie || qv::Clock().TickMs() - pob->PoczatekGrupy >= CzasGrupyMs))
                OddajGrupe(*pob);
            const QString nazwa = nazwy[i];
            nazwy.Delete(i);
            if (odebrane.contains(nazwa)) continue;
            odebrane.insert(nazwa);
            const QString nazwaL = NazwaTymczasowa(nazwa, rozszerzenie, unikalna || zastap, maks);
            const QString lokalna = katalog + nazwaL;
            // A predictable temporary name may have been taken meanwhile: a
            // leftover of ours goes; anything else (a planted link, another
            // user's file) is left alone, and the file waits on the server.
            const int zajeta = qv::sys::RemoveOwnRegular(folder.Get(), Sciezka8(nazwaL));
            if (zajeta == qv::sys::NotRegular || zajeta == ENAMETOOLONG) {
                LogujBladCzesci(p_Konf, TekstBleduPobierania,
                                QStringLiteral("%1: Nie można utworzyć pliku tymczasowego %2: %3")
                                    .arg(konf, lokalna, Przyczyna(zajeta)));
                continue;
            }
            if (zajeta != 0 && zajeta != ENOENT)
                throw Exception(QStringLiteral("%1: Nie można utworzyć pliku tymczasowego %2: %3")
                                    .arg(konf, lokalna, Przyczyna(zajeta)));
            tymczasowa = nazwaL;
            sciezkaL = lokalna;
            pobierany = nazwa;
            GPlikiWTrakcie.Zacznij(lokalna);
            TOdebrany plik{nazwa, nazwaL, lokalna, {}, {}};
            sesja->PobierzZFTP(nazwa, qv::TPlikWFolderze{folder.Get(), nazwaL, lokalna}, ftASCII, plik.Fd);
            tymczasowa.clear();
            sciezkaL.clear();
            pobierany.clear();
            DodajWpisDoLogu(konf + QStringLiteral(": Pobrano plik: ") + nazwa);
            // From here on the file is the one open on this descriptor: one
            // look at it, and its name, the server's deletion and everything
            // else happen only while a name holds that very file.
            if (::fstat(plik.Fd.Get(), &plik.St) != 0 || !S_ISREG(plik.St.st_mode) || plik.St.st_uid != ja) {
                GPlikiWTrakcie.Zakoncz(lokalna);
                LogujBladCzesci(p_Konf, TekstBleduPobierania, TekstPodmiany(konf, lokalna));
                continue;
            }
            Slad(qv::TKrokPliku::Odebrany, lokalna);
            if (pob->Grupa.empty()) pob->PoczatekGrupy = qv::Clock().TickMs();
            pob->Grupa.push_back(std::move(plik));
        }
    } catch (const std::exception& e) {
        if (!tymczasowa.isEmpty()) GPlikiWTrakcie.Zakoncz(sciezkaL, UsunSwoj(folder, tymczasowa));
        if (FSesje->Przerwane()) {
            LogujPrzerwanie(konf, false, pobierany);
            if (pob) pob->PrzerwanieZapisane = true;
        } else
            LogujBladCzesci(p_Konf, TekstBleduPobierania, qv::ExceptionMessage(e));
    }
    // What arrived is completed, after a failure or a stop too.
    if (pob) DokonczGrupy(*pob);
}

namespace {

// The renames of an upload part (a file under its temporary name, moved to
// the archive, removed) reach the disk once for a group of files, and
// before any rewrite of the journal forgets an entry that relies on them.
class TUtrwalanieWysylki {
public:
    TUtrwalanieWysylki(const QString& p_Konf, TFolderLokalny& p_Folder, TFolderLokalny* p_Archiwum)
        : FKonf(p_Konf), FFoldery{&p_Folder, p_Archiwum}
    {
        for (TFolderLokalny* folder : FFoldery)
            if (folder && folder->DlaZapisu() >= 0) GPlikiWTrakcie.DodajFolderDoUtrwalenia(folder->DlaZapisu());
    }
    ~TUtrwalanieWysylki()
    {
        if (FPliki > 0)
            for (TFolderLokalny* folder : FFoldery)
                if (folder) folder->Utrwal();
        for (TFolderLokalny* folder : FFoldery)
            if (folder && folder->DoZapisu) GPlikiWTrakcie.UsunFolderDoUtrwalenia(folder->DoZapisu.Get());
    }
    TUtrwalanieWysylki(const TUtrwalanieWysylki&) = delete;
    TUtrwalanieWysylki& operator=(const TUtrwalanieWysylki&) = delete;

    // One more file done: a group that is full or old enough is synced.
    void Plik()
    {
        if (FPliki++ == 0) FPoczatek = qv::Clock().TickMs();
        if (FPliki >= PlikowWGrupie || qv::Clock().TickMs() - FPoczatek >= CzasGrupyMs) Utrwal();
    }
    void Utrwal()
    {
        if (FPliki == 0) return;
        FPliki = 0;
        for (TFolderLokalny* folder : FFoldery)
            if (folder)
                if (const int blad = folder->Utrwal())
                    throw Exception(TekstUtrwaleniaFolderu(FKonf, folder->Sciezka, blad));
        Slad(qv::TKrokPliku::FolderUtrwalony, FFoldery[0]->Sciezka);
    }

private:
    QString FKonf;
    TFolderLokalny* FFoldery[2];
    size_t FPliki = 0;
    uint64_t FPoczatek = 0;
};

}  // namespace

void TObslugaFTP::WyslijPliki(IWatekZadan& p_Watek, TKonfigDalkom& p_Konf, int& p_Wyslano)
{
    const QString konf = p_Konf.GetNazwaKonf();
    TFolderLokalny folder, archiwum;
    QString przywrocZ, przywrocNa;  // a file under its temporary name until it is sent (names in the folder)
    QString wysylany;               // the file in hand (its own path)
    try {
        SprawdzKatalogLokalny(konf, p_Konf.GetKatalogLokDoWys());
        if (OdmowaFolderu(p_Konf, p_Konf.GetKatalogLokDoWys(),
                          OtworzFolderLokalny(p_Konf.GetKatalogLokDoWys(), folder)))
            return;
        // A file sent must have its archive: without it, nothing is sent.
        const bool zArchiwum = !TekstPusty(p_Konf.GetKatalogArchWys());
        if (zArchiwum && OdmowaFolderu(p_Konf, p_Konf.GetKatalogArchWys(),
                                       OtworzFolderLokalny(p_Konf.GetKatalogArchWys(), archiwum)))
            return;
        const QString& katalog = folder.Sciezka;
        for (const auto& p : GPlikiWTrakcie.PrzywrocPorzucone(katalog, folder.Get(), p_Konf.GetRozszPlikuTymczWys())) {
            const QString tekst = p.Zajeta ? QStringLiteral(
                                                 ": Nie przywrócono nazwy pliku przerwanej wysyłki "
                                                 "z %1 na %2: nazwa jest zajęta")
                                           : QStringLiteral(": Przywrócono nazwę pliku przerwanej wysyłki z %1 na %2");
            DodajWpisDoLogu(konf + tekst.arg(p.Sciezka, p.Nazwa));
        }
        IQVFTPPtr sesja;
        TUtrwalanieWysylki utrwalanie(konf, folder, zArchiwum ? &archiwum : nullptr);
        // Only regular files go, never what a link points at, and a FIFO or a
        // device must not block the part: each is logged once while it stays.
        struct TKoniecPominietych {
            TPominiete& Pominiete;
            bool Calosc = false;
            ~TKoniecPominietych() { Pominiete.Zakoncz(Calosc); }
        } pominiete{Pominiete(&p_Konf, true)};
        const TStringList& maski = *p_Konf.GetMaskaPlikowDoWys();
        for (int i = 0; i < maski.Count(); ++i) {
            TPlikiWgMaski pliki(folder.Get(), maski[i]);
            for (;;) {
                const QString rozszerzenie = p_Konf.GetRozszPlikuTymczWys();
                const bool zRozszerzeniem = !TekstPusty(rozszerzenie);
                const QString nazwa = pliki.Nastepny();
                if (nazwa.isEmpty()) break;
                const QString sciezkaP = katalog + nazwa;
                // The file is judged, and sent, on this descriptor: a name
                // swapped meanwhile changes nothing of what goes.
                qv::sys::UniqueFd plik;
                const int otwarcie = qv::sys::OpenRegularForReading(folder.Get(), Sciezka8(nazwa), plik);
                if (otwarcie == qv::sys::NotRegular) {
                    pliki.Pomin(nazwa);
                    if (pominiete.Pominiete.Nowa(nazwa))
                        DodajWpisDoLogu(konf + QStringLiteral(": Pominięto plik, który nie jest zwykłym plikiem: ") +
                                        NazwaDoLogu(sciezkaP));
                    continue;
                }
                if (otwarcie == ENOENT) continue;  // gone meanwhile
                if (otwarcie != 0)
                    throw EFOpenError(
                        QStringLiteral("Cannot open file \"%1\". %2").arg(sciezkaP, SysErrorMessage(otwarcie)));
                if (!sesja) {
                    sesja = OtworzSesje(p_Konf);
                    if (!TekstPusty(p_Konf.GetKatalogDoWysNaFTP()))
                        sesja->ZmienKatalogNaFTP(p_Konf.GetKatalogDoWysNaFTP());
                }
                if (p_Watek.Terminated()) return;

                QString nazwaS = nazwa;
                if (zRozszerzeniem) {
                    nazwaS = qv::ZmienRozszerzenie(nazwa, rozszerzenie);
                    const QString sciezkaS = katalog + nazwaS;
                    // journaled before the rename: a kill right after it must
                    // not leave the file where no mask finds it
                    GPlikiWTrakcie.ZacznijWysylke(sciezkaS, sciezkaP);
                    const int blad = qv::sys::RenameNoReplace(folder.Get(), Sciezka8(nazwa), folder.Get(),
                                                              Sciezka8(nazwaS));
                    if (blad != 0) {
                        GPlikiWTrakcie.ZakonczWysylke(sciezkaS);
                        if (blad == ENOENT) continue;  // gone meanwhile
                        const QString tekst = TekstZmianyNazwy(konf, sciezkaP, sciezkaS);
                        if (blad != EEXIST && blad != ENAMETOOLONG) throw Exception(tekst);
                        // The temporary name is taken (by a link too) or too
                        // long: this file waits, the others go.
                        pliki.Pomin(nazwa);
                        LogujBladCzesci(p_Konf, TekstBleduWysylania, tekst + QStringLiteral(": ") + Przyczyna(blad));
                        continue;
                    }
                    przywrocZ = nazwaS;
                    przywrocNa = nazwa;
                }
                const QString sciezkaS = katalog + nazwaS;
                wysylany = sciezkaP;
                sesja->WyslijNaFTP(plik.Get(), sciezkaS, nazwaS, ftASCII);
                DodajWpisDoLogu(konf + QStringLiteral(": Wysłano plik: ") + sciezkaS);
                Slad(qv::TKrokPliku::Wyslany, sciezkaS);
                if (zRozszerzeniem) {
                    sesja->ZmienNazweNaFTP(nazwaS, nazwa);
                    Slad(qv::TKrokPliku::NazwanyNaSerwerze, sciezkaS);
                    // sent and in place on the server: the local file may go
                    // (a kill from here on must not send it a second time)
                    GPlikiWTrakcie.ZakonczWysylke(sciezkaS);
                    Slad(qv::TKrokPliku::Rozliczony, sciezkaS);
                }
                przywrocZ.clear();
                plik.Reset();
                if (zArchiwum) {
                    QString powod;
                    if (const int blad = Archiwizuj(folder.Get(), nazwaS, archiwum, nazwa, powod))
                        throw Exception(QStringLiteral("%1: Nie udało się przenieść pliku z %2 do %3%4")
                                            .arg(konf, sciezkaS, archiwum.Sciezka + nazwa,
                                                 blad == -1 ? QStringLiteral(": ") + powod : QString()));
                } else if (::unlinkat(folder.Get(), Sciezka8(nazwaS).c_str(), 0) != 0) {
                    BladUsuniecia(konf, sciezkaS);
                }
                Slad(qv::TKrokPliku::Zarchiwizowany, sciezkaS);
                wysylany.clear();
                ++p_Wyslano;
                utrwalanie.Plik();
            }
        }
        pominiete.Calosc = true;
        utrwalanie.Utrwal();
    } catch (const std::exception& e) {
        // Not sent: the file gets its name back, so the next cycle's masks
        // find it again.
        if (!przywrocZ.isEmpty()) {
            const std::string z = Sciezka8(przywrocZ);
            const bool przywrocono = qv::sys::RenameNoReplace(folder.Get(), z, folder.Get(), Sciezka8(przywrocNa)) == 0;
            struct stat st {};
            const bool zniknal = !przywrocono && ::fstatat(folder.Get(), z.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0;
            GPlikiWTrakcie.ZakonczWysylke(folder.Sciezka + przywrocZ, przywrocono || zniknal);
        }
        if (FSesje->Przerwane())
            LogujPrzerwanie(konf, true, wysylany);
        else
            LogujBladCzesci(p_Konf, TekstBleduWysylania, qv::ExceptionMessage(e));
    }
}

bool TObslugaFTP::TestujKonf(TKonfigDalkom* p_Konfig, QString& p_Bledy)
{
    p_Bledy.clear();
    try {
        qv::Wlasny<TOpcjeLogowSFTP> kopia(
            static_cast<TOpcjeLogowSFTP*>(p_Konfig->GetOpcjeLogowFTP()->KlonujObiekt(false)));
        kopia->DeszyfrujDaneOpcji();
        IQVFTPPtr sesja = qv::UtworzSesje(kopia->GetSftp());
        return sesja->OtwarcieSerweraFTP(qv::UstawieniaPolaczenia(*kopia), p_Bledy, true);
    } catch (const std::exception& e) {
        p_Bledy = qv::ExceptionMessage(e);
        return false;
    }
}
