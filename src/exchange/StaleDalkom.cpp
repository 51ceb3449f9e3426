#include "StaleDalkom.h"

#include "DateTime.h"
#include "Exceptions.h"
#include "FolderyUslugi.h"
#include "MenedzerUslug.h"
#include "QVFunIOLog.h"
#include "QVFunUzytkowe.h"
#include "QVFunUzytkoweTekst.h"
#include "Supervisor.h"
#include "UniqueFd.h"
#include "UslugiUI.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

std::atomic<TTrybPracy> TrybPracy{tppNieustalony};
QString NazwaKomputera;
QString NazwaUslugi;
QString NazwaWyswietlanaUslugi;
QString KatalogLogow;
TUchwytMutexu UchwytMutexu = BrakUchwytuMutexu;

namespace {

int g_licznikInicjacji = 0;
// The log lock: the day file's name and the hand-over to the writer never
// interleave between threads.
std::mutex g_blokadaLogu;

std::mutex g_argumentyLock;
std::optional<QStringList> g_argumenty;
QString g_katalogBlokad;
QString g_powodOdmowy;  // why the last single-instance test said "running"
bool g_odmowaTrwala = false;  // and that no later start will find it otherwise by itself

QStringList ArgumentyProcesu()
{
    QFile f(QStringLiteral("/proc/self/cmdline"));
    QStringList lista;
    if (!f.open(QIODevice::ReadOnly)) return lista;
    const QList<QByteArray> czesci = f.readAll().split('\0');
    for (qsizetype i = 1; i < czesci.size(); ++i)
        if (!czesci[i].isEmpty()) lista << QString::fromLocal8Bit(czesci[i]);
    return lista;
}

QString DataDnia(TDateTime data)
{
    int r, m, d;
    DecodeDate(data, r, m, d);
    return QString::asprintf("%04d%02d%02d", r, m, d);
}

QString g_odmowaLogow;  // why the log folder must not be used
}  // namespace

QString DajPlikLoguDnia(TDateTime p_Data)
{
    return KatalogLogow + QStringLiteral("QVLogKlientFTP_") + DataDnia(p_Data) + QStringLiteral(".txt");
}

void InicjujStaleDalkom()
{
    if (g_licznikInicjacji++ != 0) return;
    NazwaKomputera = DajNazweKomputera();
    NazwaUslugi = NazwaProduktu + QStringLiteral("Service");
    NazwaWyswietlanaUslugi = NazwaProduktu + QStringLiteral(" - usługa");
    KatalogLogow.clear();
    // Until the log folder exists this is the bare day-file name, which the
    // writer places in the data folder.
    SetDomyslnyPlikLogu(DajPlikLoguDnia(Date()));
    SetDomyslnyMaksRozmiarLogu(MaksRozmiarLoguDalkom);
    SetDomyslnyCelRozmiaruLogu(CelRozmiaruLoguDalkom);
}

void FinalizujStaleDalkom()
{
    if (g_licznikInicjacji == 0 || --g_licznikInicjacji != 0) return;
    NazwaKomputera.clear();
    NazwaUslugi.clear();
    NazwaWyswietlanaUslugi.clear();
    KatalogLogow.clear();
}

// ---- command line

bool CzyJestPrzelacznik(const QString& p_Przelacznik)
{
    std::lock_guard g(g_argumentyLock);
    if (!g_argumenty) g_argumenty = ArgumentyProcesu();
    for (const QString& arg : *g_argumenty)
        if (arg.size() > 1 && (arg[0] == u'-' || arg[0] == u'/') && qv::SameTextAscii(arg.mid(1), p_Przelacznik))
            return true;
    return false;
}

bool DajWartoscPrzelacznika(const QString& p_Nazwa, QString& p_Wartosc)
{
    std::lock_guard g(g_argumentyLock);
    if (!g_argumenty) g_argumenty = ArgumentyProcesu();
    const QString poczatek = QStringLiteral("-(") + p_Nazwa + u')';
    for (const QString& arg : *g_argumenty)
        if (arg.size() >= poczatek.size() && qv::SameTextAscii(arg.left(poczatek.size()), poczatek)) {
            p_Wartosc = arg.mid(poczatek.size());
            return true;
        }
    return false;
}

// ---- run mode

TTrybPracy UstalTrybPracy()
{
    if (CzyJestPrzelacznik(QStringLiteral("INSTALL")) || CzyJestPrzelacznik(QStringLiteral("UNINSTALL")))
        return tppUsluga;
    qv::IServiceManager& menedzer = qv::ServiceManager();
    if (!menedzer.Present()) return tppAplikacja;
    QString blad;
    if (!menedzer.Connect(blad)) {
        DodajWpisDoLogu(QStringLiteral("Nie można otworzyć Menedżera Usług: ") + blad);
        return tppAplikacja;
    }
    struct Rozlacz {
        qv::IServiceManager& m;
        ~Rozlacz() { m.Disconnect(); }
    } rozlacz{menedzer};

    const QString jednostka = NazwaUslugi + QStringLiteral(".service");
    QString stan;
    if (!menedzer.LoadState(jednostka, stan, blad) || stan == QLatin1String("not-found") ||
        stan == QLatin1String("error") || stan == QLatin1String("bad-setting"))
        return tppAplikacja;
    DodajWpisDoLogu(QStringLiteral("DalkomService zainstalowany w systemie"));

    if (!menedzer.ActiveState(jednostka, stan, blad)) {
        DodajWpisDoLogu(QStringLiteral("Błąd odczytu statusu usługi :") + blad);
        return tppUslugaDziala;
    }
    if (stan == QLatin1String("inactive") || stan == QLatin1String("failed")) {
        QString plik;
        if (menedzer.UnitFileState(jednostka, plik, blad) && plik.startsWith(QLatin1String("masked")))
            return tppUslugaZablokowana;
        return tppUslugaZatrzymana;
    }
    // Only the process the manager starts as the service has its notify
    // socket; anyone else meets a start in progress, or a failed service
    // waiting to be started again (Restart=), and is a viewer beside it.
    if (stan == QLatin1String("activating"))
        return qEnvironmentVariableIsEmpty("NOTIFY_SOCKET") ? tppUslugaDziala : tppUsluga;
    if (stan == QLatin1String("deactivating")) return tppUslugaZatrzymana;
    return tppUslugaDziala;
}

// ---- log folder

void UtworzKatalogLogow()
{
    KatalogLogow.clear();
    {
        std::lock_guard g(g_argumentyLock);
        g_odmowaLogow.clear();
    }
    try {
        const QString program = DajKatalogProgramu();
        // The service writes only in a log folder of its own account. Any
        // other mode may write in root's, its own, or the service
        // account's; run as root, it makes the folders that account's, so
        // that the service can go on writing in them.
        qv::KontoUslugi tworca;
        if (!qv::KontoProcesu(tworca)) {
            tworca.uid = ::geteuid();
            tworca.gid = ::getegid();
        }
        std::vector<uid_t> wlasciciele{tworca.uid};
        const bool usluga = TrybPracy == tppUsluga && !CzyJestPrzelacznik(QStringLiteral("INSTALL")) &&
                            !CzyJestPrzelacznik(QStringLiteral("UNINSTALL"));
        if (!usluga) {
            wlasciciele.push_back(0);
            qv::KontoUslugi konto;
            if (const QString nazwa = qv::KontoJednostki(); !nazwa.isEmpty() && qv::ZnajdzKonto(nazwa, konto)) {
                wlasciciele.push_back(konto.uid);
                if (::geteuid() == 0) tworca = konto;
            }
            QString nowe;
            if (TrybPracy == tppUsluga && DajWartoscPrzelacznika(QStringLiteral("KontoUslugi"), nowe) &&
                qv::ZnajdzKonto(nowe.trimmed(), konto))
                wlasciciele.push_back(konto.uid);
        }
        const qv::ProblemLogow problem = qv::SprawdzFolderLogow(program, wlasciciele, &tworca);
        if (!problem.odmowa.isEmpty()) {
            {
                std::lock_guard g(g_argumentyLock);
                g_odmowaLogow = problem.odmowa;
            }
            throw Exception(QStringLiteral("niebezpieczny folder logów: ") + problem.odmowa);
        }
        if (!problem.nieUtworzony.isEmpty())
            throw Exception(QStringLiteral("nie można utworzyć katalogu logów") + QStringLiteral(": ") +
                            problem.nieUtworzony);
        KatalogLogow = program + QStringLiteral("QVLog/Dalkom/");
    } catch (const Exception& e) {
        KatalogLogow.clear();
        if (TrybPracy == tppAplikacja) PokazKomunikat(e.Message(), mtError);
    }
}

// ---- single instance

namespace {

QString BladSystemu(int blad) { return QString::fromLocal8Bit(strerror(blad)); }

constexpr uid_t BrakKonta = uid_t(-1);

// Root's INSTALL and UNINSTALL beside the service: they look at its lock,
// which may be its account's, and make nothing (systemd's RuntimeDirectory=
// makes the folder for the service, as its account's).
bool PolecenieAdministratora()
{
    return CzyJestPrzelacznik(QStringLiteral("INSTALL")) || CzyJestPrzelacznik(QStringLiteral("UNINSTALL"));
}

// The uid of the installed unit's User= account, BrakKonta when none
// (or root) is named.
uid_t UidKontaJednostki()
{
    qv::KontoUslugi konto;
    const QString nazwa = qv::KontoJednostki();
    return !nazwa.isEmpty() && qv::ZnajdzKonto(nazwa, konto) ? konto.uid : BrakKonta;
}

// The service's lock lives in a folder that only the service's account can
// enter: a lock file that any user can open is a lock that any user can
// hold, and then the service would never start. The folder is made when
// missing; one that is not the account's own, or that others can enter, is
// refused, not used, whoever the account is (root included). p_Konto: the
// service's account beside our own (root's INSTALL beside an account's
// service), whose folder is taken as it is. p_TylkoObejrzyj: nothing is
// made, and a missing folder is -1 with no reason (nothing runs). The
// folder open, or -1 and the reason.
int PrzygotujFolderPrywatny(const QString& p_Folder, QString& p_Powod, bool p_TylkoObejrzyj, uid_t p_Konto)
{
    const QByteArray f = QFile::encodeName(p_Folder.endsWith(u'/') ? p_Folder.chopped(1) : p_Folder);
    const QString folder = QFile::decodeName(f);
    if (!p_TylkoObejrzyj) QDir().mkpath(QFileInfo(folder).path());
    if (!p_TylkoObejrzyj && ::mkdir(f.constData(), 0700) != 0 && errno != EEXIST) {
        const int blad = errno;
        p_Powod = QStringLiteral("Nie można utworzyć folderu blokady %1: %2").arg(folder, BladSystemu(blad));
        return -1;
    }
    // Judged by the folder opened (a link in its place is not followed), and
    // the lock file then opened in that very folder.
    qv::sys::UniqueFd fd(::open(f.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd && errno == ENOENT && p_TylkoObejrzyj) return -1;
    struct stat st;
    if (!fd || ::fstat(fd.Get(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        p_Powod = QStringLiteral("Folder blokady %1 nie jest folderem").arg(folder);
        return -1;
    }
    const uid_t ja = ::geteuid();
    const bool swoj = st.st_uid == ja || (p_Konto != BrakKonta && st.st_uid == p_Konto);
    if (st.st_uid == ja && (st.st_mode & 077) != 0)
        ::fchmod(fd.Get(), 0700);  // ours, made wider earlier
    else if (!swoj || (st.st_mode & 077) != 0) {
        p_Powod = QStringLiteral("Folder blokady %1 jest dostępny dla innych kont").arg(folder);
        return -1;
    }
    return fd.Release();
}

}  // namespace

bool CzyProgramJuzPracuje(const QString& p_Nazwa, TUchwytMutexu& p_Uchwyt)
{
    p_Uchwyt = BrakUchwytuMutexu;
    QString powod;
    bool trwala = true;
    const auto odmowa = [&] {
        std::lock_guard g(g_argumentyLock);
        g_powodOdmowy = powod;
        g_odmowaTrwala = trwala;
        return true;
    };
    const QString plikBlokady = qv::LockFileOf(p_Nazwa);
    const bool prywatny = qv::LockFolderIsPrivate();
    // Root's INSTALL and UNINSTALL only look: a lock folder or file that is
    // not there means that no service runs.
    const bool obejrzyj = prywatny && PolecenieAdministratora();
    const uid_t konto = obejrzyj && ::geteuid() == 0 ? UidKontaJednostki() : BrakKonta;
    qv::sys::UniqueFd folder;
    if (prywatny) {
        folder.Reset(PrzygotujFolderPrywatny(qv::LockFolder(), powod, obejrzyj, konto));
        if (!folder) return powod.isEmpty() ? false : odmowa();
    }
    // The desktop's shared lock is opened for reading only, so that every
    // desktop user can lock the same file; the service's is its own. No link
    // is followed, and a FIFO planted under the name does not hold the open.
    const QByteArray plik = QFile::encodeName(prywatny ? plikBlokady.mid(plikBlokady.lastIndexOf(u'/') + 1)
                                                       : plikBlokady);
    qv::sys::UniqueFd fd(::openat(prywatny ? folder.Get() : AT_FDCWD, plik.constData(),
                                  O_RDONLY | (obejrzyj ? 0 : O_CREAT) | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY,
                                  prywatny ? 0600 : 0644));
    if (!fd && obejrzyj && errno == ENOENT) return false;
    if (!fd) {
        const int blad = errno;
        powod = QStringLiteral("Nie można otworzyć pliku blokady %1: %2").arg(plikBlokady, BladSystemu(blad));
        return odmowa();
    }
    struct stat st;
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        powod = QStringLiteral("Plik blokady %1 nie jest zwykłym plikiem").arg(plikBlokady);
        return odmowa();
    }
    if (prywatny && st.st_uid != ::geteuid() && (konto == BrakKonta || st.st_uid != konto)) {
        powod = QStringLiteral("Plik blokady %1 należy do innego konta").arg(plikBlokady);
        return odmowa();
    }
    p_Uchwyt = fd.Release();
    int r;
    do r = ::flock(p_Uchwyt, LOCK_EX | LOCK_NB);
    while (r != 0 && errno == EINTR);
    if (r == 0) return false;
    powod = QStringLiteral("Blokadę %1 trzyma inny proces").arg(plikBlokady);
    trwala = false;  // it is free once that process ends
    return odmowa();
}

void PowiadomInnaKopie() {}

// ---- daily log

void DodajWpisDoLogu(const QString& p_Tekst, bool p_Dymek)
{
    if (CzyPustyTekst(KatalogLogow)) return;
    {
        std::lock_guard g(g_blokadaLogu);
        const QString plik = DajPlikLoguDnia(Date());
        SetDomyslnyPlikLogu(plik);
        // The file is named in the call as well: a line queued from the main
        // thread then lands in its own day's file even when another thread
        // re-points the default before the worker writes it. The writer gets
        // a text of its own, not one shared with the default (the sanitizer
        // cannot see the reference counts inside Qt's library).
        ZapiszWyjatekWLogu(WersjaProgramu + u' ' + p_Tekst, QString(plik.constData(), plik.size()), 0, 0, true);
    }
    if (p_Dymek && TrybPracy != tppUsluga)
        PokazPodpowiedz(p_Tekst, 600, QString(), nullptr, PP_BLAD, INT32_MAX, -2, -2);
}

namespace qv {

QString KontoJednostki()
{
    QFile plik(ServiceManager().UnitFolder() + NazwaUslugi + QStringLiteral(".service"));
    ServiceUnit jednostka;
    QString blad;
    if (!plik.open(QIODevice::ReadOnly) || !ReadServiceUnit(QString::fromUtf8(plik.read(1 << 20)), jednostka, blad) ||
        jednostka.user == QLatin1String("root"))
        return QString();
    return jednostka.user;
}

void SetSwitchArguments(const QStringList& arguments)
{
    std::lock_guard g(g_argumentyLock);
    g_argumenty = arguments;
}

void SetLockFolder(const QString& folder)
{
    std::lock_guard g(g_argumentyLock);
    g_katalogBlokad = folder;
}

bool LockFolderIsPrivate()
{
    {
        std::lock_guard g(g_argumentyLock);
        if (!g_katalogBlokad.isEmpty()) return false;
    }
    return TrybPracy == tppUsluga;
}

QString LockFolder()
{
    {
        std::lock_guard g(g_argumentyLock);
        if (!g_katalogBlokad.isEmpty())
            return g_katalogBlokad.endsWith(u'/') ? g_katalogBlokad : g_katalogBlokad + u'/';
    }
    if (TrybPracy == tppUsluga) {
        // systemd's RuntimeDirectory= of the unit (mode 0700, the service's
        // account); root without it gets the same folder; anyone else the
        // account's own data folder.
        const QByteArray runtime = qgetenv("RUNTIME_DIRECTORY");
        if (!runtime.isEmpty()) return QString::fromLocal8Bit(runtime.split(':').first()) + u'/';
        if (::geteuid() == 0) return QStringLiteral("/run/") + QLatin1String(FolderUslugiWRun) + u'/';
        return DajKatalogDanych() + QStringLiteral("run/");
    }
    if (::access("/run/lock", W_OK | X_OK) == 0) return QStringLiteral("/run/lock/");
    const QString tmp = QDir::tempPath();
    return tmp.endsWith(u'/') ? tmp : tmp + u'/';
}

QString LogFolderRefusal()
{
    std::lock_guard g(g_argumentyLock);
    return g_odmowaLogow;
}

QString LockRefusal()
{
    std::lock_guard g(g_argumentyLock);
    return g_powodOdmowy;
}

bool LockRefusalLasts()
{
    std::lock_guard g(g_argumentyLock);
    return g_odmowaTrwala;
}

QString LockFileOf(const QString& name)
{
    QString plik = name;
    plik.replace(u'/', u'_');
    return LockFolder() + plik + QStringLiteral(".lock");
}

void CloseMutexHandle(TUchwytMutexu& handle)
{
    if (handle >= 0) ::close(handle);
    handle = BrakUchwytuMutexu;
}

}  // namespace qv
