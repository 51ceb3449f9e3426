#include "FolderyUslugi.h"

#include "InterfejsQVFTP.h"
#include "MayChange.h"
#include "QVFunIO.h"
#include "UniqueFd.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace qv {

namespace {

QString Blad(int kod) { return QString::fromLocal8Bit(strerror(kod)); }

QString NazwaWlasciciela(uid_t uid)
{
    std::vector<char> bufor(16384);
    passwd wpis;
    passwd* znaleziony = nullptr;
    if (getpwuid_r(uid, &wpis, bufor.data(), bufor.size(), &znaleziony) == 0 && znaleziony)
        return QString::fromLocal8Bit(znaleziony->pw_name);
    return QString::number(uid);
}

QString Prawa(mode_t tryb) { return QStringLiteral("%1").arg(tryb & 07777, 4, 8, QLatin1Char('0')); }

// The checks of one path of the installation.
class Sprawdzenie {
public:
    // p_FolderProgramu: the program's folder as it really is, with "/".
    Sprawdzenie(const KontoUslugi* p_Konto, const QString& p_FolderProgramu)
        : FKonto(p_Konto), FFolderProgramu(p_FolderProgramu)
    {
    }

    // A path root runs or reads: the link (when it is one) and the path it
    // leads to, each folder above that path included. p_Konta: the
    // service's account may own the file itself. A missing path is no
    // problem unless it must be there.
    QString Sciezka(const QString& p_Sciezka, bool p_Konta, bool p_Konieczna = false)
    {
        const QByteArray sciezka = QFile::encodeName(p_Sciezka);
        struct stat st;
        if (::lstat(sciezka.constData(), &st) != 0)
            return p_Konieczna || errno != ENOENT ? p_Sciezka + QStringLiteral(": ") + Blad(errno) : QString();
        if (S_ISLNK(st.st_mode) && st.st_uid != 0) return Wlasciciel(p_Sciezka, st.st_uid, false);
        char* rzeczywista = ::realpath(sciezka.constData(), nullptr);
        if (!rzeczywista) return p_Sciezka + QStringLiteral(": ") + Blad(errno);
        const QString cel = QFile::decodeName(rzeczywista);
        std::free(rzeczywista);
        // The folders above first: whoever may rename one of them may put
        // anything in the place of what lies below.
        const QStringList czesci = cel.split(u'/', Qt::SkipEmptyParts);
        QString folder = QStringLiteral("/");
        for (qsizetype i = 0; i < czesci.size(); ++i) {
            if (QString problem = Folder(folder); !problem.isEmpty()) return problem;
            folder += czesci[i] + u'/';
        }
        return Element(cel, p_Konta);
    }

    // A folder of the installation (the program folder, "NET/") and what
    // it holds, one level down.
    QString Zawartosc(const QString& p_Folder)
    {
        QString problem = Sciezka(p_Folder, false);
        if (!problem.isEmpty() || !QFileInfo::exists(p_Folder)) return problem;
        const QDir katalog(p_Folder);
        for (const QString& nazwa :
             katalog.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)) {
            problem = Sciezka(katalog.filePath(nazwa), false);
            if (!problem.isEmpty()) return problem;
        }
        return QString();
    }

private:
    // A folder above what is checked: root's. One above the program folder
    // may be writable by others with the sticky bit (as /tmp): nobody but
    // root can then rename what root owns in it. The program folder and
    // those below it may not.
    QString Folder(const QString& p_Folder)
    {
        const bool powyzej = FFolderProgramu.startsWith(p_Folder) && FFolderProgramu != p_Folder;
        return Kto(p_Folder, 0, powyzej, false);
    }

    QString Element(const QString& p_Sciezka, bool p_Konta)
    {
        return Kto(p_Sciezka, p_Konta && FKonto ? FKonto->uid : 0, false, p_Konta && FKonto);
    }

    // Whoever but root (and p_Konto) can change the path, as the message
    // that names the first of them.
    QString Kto(const QString& p_Sciezka, uid_t p_Konto, bool p_Lepki, bool p_Konta) const
    {
        const sys::UniqueFd fd(::open(QFile::encodeName(p_Sciezka).constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        struct stat st;
        if (!fd || ::fstat(fd.Get(), &st) != 0) return p_Sciezka + QStringLiteral(": ") + Blad(errno);
        std::vector<sys::Changer> kto;
        if (const int blad = sys::OthersWhoMayChange(fd.Get(), p_Konto, p_Lepki, kto))
            return p_Sciezka + QStringLiteral(": ") + Blad(blad);
        if (kto.empty()) return QString();
        if (kto.front().kind == sys::Changer::Owner) return Wlasciciel(p_Sciezka, st.st_uid, p_Konta);
        return Zapisywalny(p_Sciezka, st.st_mode);
    }

    QString Wlasciciel(const QString& p_Sciezka, uid_t p_Uid, bool p_Konta) const
    {
        return p_Konta ? QStringLiteral("%1 należy do konta %2, a powinien do roota albo do konta usługi %3")
                             .arg(p_Sciezka, NazwaWlasciciela(p_Uid), FKonto->nazwa)
                       : QStringLiteral("%1 należy do konta %2, a powinien do roota")
                             .arg(p_Sciezka, NazwaWlasciciela(p_Uid));
    }

public:
    static QString Zapisywalny(const QString& p_Sciezka, mode_t p_Tryb)
    {
        return QStringLiteral("%1 mogą zmieniać inne konta (prawa %2)").arg(p_Sciezka, Prawa(p_Tryb));
    }

private:
    const KontoUslugi* FKonto;
    const QString FFolderProgramu;
};

// A folder the service owns: made when missing (0700), then the account's,
// 0700. Never through a link.
QString PrzekazFolder(const QString& p_Folder, const KontoUslugi& p_Konto)
{
    const QByteArray folder = QFile::encodeName(p_Folder);
    if (::mkdir(folder.constData(), 0700) != 0 && errno != EEXIST)
        return QStringLiteral("nie można utworzyć folderu %1: %2").arg(p_Folder, Blad(errno));
    const sys::UniqueFd fd(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd) return QStringLiteral("%1 nie jest folderem: %2").arg(p_Folder, Blad(errno));
    if (::fchown(fd.Get(), p_Konto.uid, p_Konto.gid) != 0 || ::fchmod(fd.Get(), 0700) != 0)
        return QStringLiteral("nie można przekazać folderu %1 kontu %2: %3").arg(p_Folder, p_Konto.nazwa, Blad(errno));
    return QString();
}

// The regular files of the folder that another account (root, whose
// INSTALL logged its start) made: the account's from now on. Links and
// anything else are left alone.
QString PrzekazPliki(const QString& p_Folder, const KontoUslugi& p_Konto)
{
    const sys::UniqueFd katalog(
        ::open(QFile::encodeName(p_Folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!katalog) return QStringLiteral("%1: %2").arg(p_Folder, Blad(errno));
    DIR* lista = ::fdopendir(::fcntl(katalog.Get(), F_DUPFD_CLOEXEC, 0));
    if (!lista) return QStringLiteral("%1: %2").arg(p_Folder, Blad(errno));
    QString problem;
    while (const dirent* wpis = ::readdir(lista)) {
        const sys::UniqueFd plik(
            ::openat(katalog.Get(), wpis->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
        struct stat st;
        if (!plik || ::fstat(plik.Get(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (st.st_uid == p_Konto.uid && st.st_gid == p_Konto.gid) continue;
        if (::fchown(plik.Get(), p_Konto.uid, p_Konto.gid) != 0 && problem.isEmpty())
            problem = QStringLiteral("nie można przekazać pliku %1 kontu %2: %3")
                          .arg(p_Folder + QFile::decodeName(wpis->d_name), p_Konto.nazwa, Blad(errno));
    }
    ::closedir(lista);
    return problem;
}

// The account may make and remove files in the folder.
bool MozePisac(const struct stat& p_St, const KontoUslugi& p_Konto)
{
    if (p_St.st_uid == p_Konto.uid) return (p_St.st_mode & 0300) == 0300;
    int ile = 64;
    std::vector<gid_t> grupy(static_cast<size_t>(ile));
    const QByteArray nazwa = p_Konto.nazwa.toLocal8Bit();
    if (::getgrouplist(nazwa.constData(), p_Konto.gid, grupy.data(), &ile) < 0) {
        grupy.resize(size_t(ile));
        ::getgrouplist(nazwa.constData(), p_Konto.gid, grupy.data(), &ile);
    }
    grupy.resize(size_t(std::max(ile, 0)));
    for (const gid_t g : grupy)
        if (g == p_St.st_gid) return (p_St.st_mode & 030) == 030;
    return (p_St.st_mode & 03) == 03;
}

// The data folder: the folders missing on its way are made the account's,
// but only inside a folder of the account (its home, say): never in a
// folder of the system, whatever home an account names. One that is there
// already is only checked.
QString PrzygotujFolderDanych(const QString& p_Folder, const KontoUslugi& p_Konto)
{
    const QStringList czesci = QDir::cleanPath(p_Folder).split(u'/', Qt::SkipEmptyParts);
    QString folder = QStringLiteral("/");
    uid_t wlascicielWyzej = 0;
    for (const QString& czesc : czesci) {
        folder += czesc;
        struct stat st;
        if (::lstat(QFile::encodeName(folder).constData(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) return QStringLiteral("%1 nie jest folderem").arg(folder);
            wlascicielWyzej = st.st_uid;
        } else if (errno != ENOENT) {
            return QStringLiteral("%1: %2").arg(folder, Blad(errno));
        } else if (wlascicielWyzej != p_Konto.uid) {
            return QStringLiteral(
                       "nie ma folderu danych %1 ani folderu konta %2, w którym można go utworzyć: utwórz "
                       "go dla konta (albo jego folder domowy) lub wskaż inny parametrem KatalogDanych")
                .arg(p_Folder, p_Konto.nazwa);
        } else if (QString problem = PrzekazFolder(folder, p_Konto); !problem.isEmpty()) {
            return problem;
        }
        folder += u'/';
    }
    struct stat st;
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0)
        return QStringLiteral("%1: %2").arg(folder, Blad(errno));
    if (!MozePisac(st, p_Konto))
        return QStringLiteral("konto %1 nie może pisać w folderze danych %2").arg(p_Konto.nazwa, folder);
    return PrzekazFolder(folder + QStringLiteral("run"), p_Konto);
}

}  // namespace

bool ZnajdzKonto(const QString& p_Nazwa, KontoUslugi& p_Konto)
{
    std::vector<char> bufor(16384);
    passwd wpis;
    passwd* znaleziony = nullptr;
    if (getpwnam_r(p_Nazwa.toLocal8Bit().constData(), &wpis, bufor.data(), bufor.size(), &znaleziony) != 0 ||
        !znaleziony)
        return false;
    p_Konto.nazwa = p_Nazwa;
    p_Konto.uid = znaleziony->pw_uid;
    p_Konto.gid = znaleziony->pw_gid;
    p_Konto.dom = QFile::decodeName(znaleziony->pw_dir ? znaleziony->pw_dir : "");
    return true;
}

QString ProblemFolderuProgramu(const QString& p_Program, const QStringList& p_PlikiKonfiguracji,
                               const KontoUslugi* p_Konto)
{
    const QString folder = QFileInfo(p_Program).absolutePath() + u'/';
    char* rzeczywisty = ::realpath(QFile::encodeName(folder).constData(), nullptr);
    const QString folderRzeczywisty = rzeczywisty ? QFile::decodeName(rzeczywisty) : folder;
    std::free(rzeczywisty);
    Sprawdzenie sprawdzenie(p_Konto, folderRzeczywisty.endsWith(u'/') ? folderRzeczywisty : folderRzeczywisty + u'/');
    QString problem = sprawdzenie.Sciezka(p_Program, false, true);
    if (problem.isEmpty()) problem = sprawdzenie.Zawartosc(folder + QStringLiteral("NET"));
    if (problem.isEmpty()) problem = sprawdzenie.Zawartosc(folder + QStringLiteral("NET/QVSFTP 1.2"));
    for (const QString& plik : p_PlikiKonfiguracji)
        if (problem.isEmpty()) problem = sprawdzenie.Sciezka(plik, true);
    return problem;
}

QString ProblemZaufanychPlikow(const QString& p_Program, const KontoUslugi* p_Konto)
{
    const QString obok = QFileInfo(p_Program).absolutePath() + u'/';
    QStringList pliki{DajPlikIni()};
    for (const QString& plik :
         {obok + NazwaProduktu + QStringLiteral(".ini"), obok + QLatin1String(NazwaPlikuZaufanychCA)})
        if (!pliki.contains(plik)) pliki << plik;
    if (const QString problem = ProblemFolderuProgramu(p_Program, pliki, p_Konto); !problem.isEmpty())
        return QStringLiteral("niebezpieczny folder programu: ") + problem;
    // What the service does is what the configuration says: root's alone
    // to change, whoever else may read it.
    char* rzeczywisty = ::realpath(QFile::encodeName(obok).constData(), nullptr);
    const QString folder = rzeczywisty ? QFile::decodeName(rzeczywisty) + u'/' : obok;
    std::free(rzeczywisty);
    Sprawdzenie sprawdzenie(p_Konto, folder);
    if (const QString problem = sprawdzenie.Sciezka(obok + QStringLiteral("KonfigDalkom.xml"), false);
        !problem.isEmpty())
        return QStringLiteral("niebezpieczny plik konfiguracji: ") + problem;
    return QString();
}

ProblemLogow SprawdzFolderLogow(const QString& p_KatalogProgramu, const std::vector<uid_t>& p_Wlasciciele,
                                const KontoUslugi* p_Tworca)
{
    ProblemLogow wynik;
    sys::UniqueFd folder(::open(QFile::encodeName(p_KatalogProgramu).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder) {
        wynik.nieUtworzony = p_KatalogProgramu + QStringLiteral("QVLog/");
        return wynik;
    }
    QString sciezka = p_KatalogProgramu;
    for (const char* nazwa : {"QVLog", "Dalkom"}) {
        sciezka += QLatin1String(nazwa) + u'/';
        bool nowy = false;
        if (p_Tworca) {
            if (::mkdirat(folder.Get(), nazwa, 0700) == 0)
                nowy = true;
            else if (errno != EEXIST) {
                wynik.nieUtworzony = sciezka;
                return wynik;
            }
        }
        // A name at a time, never through a link: whoever planted one would
        // have the log written where they chose.
        sys::UniqueFd nastepny(::openat(folder.Get(), nazwa, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!nastepny && errno == ENOENT && !p_Tworca) return wynik;
        struct stat st;
        if (!nastepny) {
            // A link is refused; anything else in the way (a file) only
            // keeps the folder from being made.
            if (::fstatat(folder.Get(), nazwa, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
                wynik.odmowa = QStringLiteral("%1 jest dowiązaniem").arg(sciezka.chopped(1));
            else
                wynik.nieUtworzony = sciezka;
            return wynik;
        }
        if (::fstat(nastepny.Get(), &st) != 0) {
            wynik.nieUtworzony = sciezka;
            return wynik;
        }
        if (nowy && p_Tworca &&
            (::fchown(nastepny.Get(), p_Tworca->uid, p_Tworca->gid) != 0 || ::fchmod(nastepny.Get(), 0700) != 0)) {
            wynik.nieUtworzony = sciezka;
            return wynik;
        }
        if (nowy && p_Tworca) st.st_uid = p_Tworca->uid;
        if (std::find(p_Wlasciciele.begin(), p_Wlasciciele.end(), st.st_uid) == p_Wlasciciele.end()) {
            QStringList kto;
            for (const uid_t uid : p_Wlasciciele)
                kto << (uid == 0 ? QStringLiteral("roota") : QStringLiteral("konta ") + NazwaWlasciciela(uid));
            kto.removeDuplicates();
            wynik.odmowa = QStringLiteral("%1 należy do konta %2, a powinien do %3")
                               .arg(sciezka, NazwaWlasciciela(st.st_uid), kto.join(QStringLiteral(" albo do ")));
            return wynik;
        }
        std::vector<sys::Changer> inni;
        if (const int blad = sys::OthersWhoMayChange(nastepny.Get(), st.st_uid, false, inni)) {
            wynik.odmowa = sciezka + QStringLiteral(": ") + Blad(blad);
            return wynik;
        }
        if (!inni.empty()) {
            wynik.odmowa = Sprawdzenie::Zapisywalny(sciezka, st.st_mode);
            return wynik;
        }
        folder = std::move(nastepny);
    }
    return wynik;
}

bool KontoProcesu(KontoUslugi& p_Konto)
{
    std::vector<char> bufor(16384);
    passwd wpis;
    passwd* znaleziony = nullptr;
    if (getpwuid_r(::geteuid(), &wpis, bufor.data(), bufor.size(), &znaleziony) != 0 || !znaleziony) return false;
    return ZnajdzKonto(QFile::decodeName(znaleziony->pw_name), p_Konto);
}

QString PrzekazFolderyLogow(const QString& p_KatalogProgramu, const KontoUslugi& p_Konto)
{
    const QString logi = p_KatalogProgramu + QStringLiteral("QVLog/");
    for (const QString& folder : {logi, logi + QStringLiteral("Dalkom/")})
        if (QString problem = PrzekazFolder(folder, p_Konto); !problem.isEmpty()) return problem;
    return PrzekazPliki(logi + QStringLiteral("Dalkom/"), p_Konto);
}

QString PrzygotujFolderyKonta(const QString& p_KatalogProgramu, const KontoUslugi& p_Konto)
{
    if (QString problem = PrzekazFolderyLogow(p_KatalogProgramu, p_Konto); !problem.isEmpty()) return problem;
    if (p_Konto.dom.isEmpty() || !p_Konto.dom.startsWith(u'/'))
        return QStringLiteral("konto %1 nie ma folderu domowego").arg(p_Konto.nazwa);
    return PrzygotujFolderDanych(DajKatalogDanychKonta(p_Konto.dom), p_Konto);
}

}  // namespace qv
