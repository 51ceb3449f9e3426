#include "StaleDalkom.h"

#include "DateTime.h"
#include "Exceptions.h"
#include "MenedzerUslug.h"
#include "QVFunIOLog.h"
#include "QVFunUzytkowe.h"
#include "QVFunUzytkoweTekst.h"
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

void UtworzKatalog(const QString& katalog)
{
    if (!QDir().mkpath(katalog) || !QFileInfo(katalog).isDir())
        throw Exception(QStringLiteral("nie można utworzyć katalogu logów") + QStringLiteral(": ") + katalog);
}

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
    if (stan == QLatin1String("activating")) return tppUsluga;
    if (stan == QLatin1String("deactivating")) return tppUslugaZatrzymana;
    return tppUslugaDziala;
}

// ---- log folder

void UtworzKatalogLogow()
{
    try {
        KatalogLogow = DajKatalogProgramu() + QStringLiteral("QVLog/");
        UtworzKatalog(KatalogLogow);
        KatalogLogow += QStringLiteral("Dalkom/");
        UtworzKatalog(KatalogLogow);
    } catch (const Exception& e) {
        KatalogLogow.clear();
        if (TrybPracy == tppAplikacja) PokazKomunikat(e.Message(), mtError);
    }
}

// ---- single instance

bool CzyProgramJuzPracuje(const QString& p_Nazwa, TUchwytMutexu& p_Uchwyt)
{
    // Opened for reading only: the file that the service (root) made can be
    // locked by every desktop user as well.
    const QByteArray plik = QFile::encodeName(qv::LockFileOf(p_Nazwa));
    p_Uchwyt = ::open(plik.constData(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (p_Uchwyt < 0) {
        p_Uchwyt = BrakUchwytuMutexu;
        return true;
    }
    int r;
    do r = ::flock(p_Uchwyt, LOCK_EX | LOCK_NB);
    while (r != 0 && errno == EINTR);
    return r != 0;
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

QString LockFolder()
{
    {
        std::lock_guard g(g_argumentyLock);
        if (!g_katalogBlokad.isEmpty())
            return g_katalogBlokad.endsWith(u'/') ? g_katalogBlokad : g_katalogBlokad + u'/';
    }
    if (::access("/run/lock", W_OK | X_OK) == 0) return QStringLiteral("/run/lock/");
    const QString tmp = QDir::tempPath();
    return tmp.endsWith(u'/') ? tmp : tmp + u'/';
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
