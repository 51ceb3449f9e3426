// The run-mode decision, the command-line switches and the single-instance
// lock.
#include "ExchangeTestEnv.h"
#include "KlientFTPService.h"
#include "StaleDalkom.h"

#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <functional>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace qv::test;

namespace {

class TrybPracyTest : public DalkomTest {};

TEST_F(TrybPracyTest, SwitchesNeedAPrefixAndIgnoreCase)
{
    struct Case {
        QStringList args;
        bool found;
    };
    const Case cases[] = {
        {{QStringLiteral("-INSTALL")}, true},
        {{QStringLiteral("/install")}, true},
        {{QStringLiteral("x"), QStringLiteral("-Install")}, true},
        {{QStringLiteral("INSTALL")}, false},
        {{QStringLiteral("--INSTALL")}, false},
        {{QStringLiteral("-INSTALLX")}, false},
        {{QStringLiteral("-"), QStringLiteral("")}, false},
    };
    for (const Case& c : cases) {
        qv::SetSwitchArguments(c.args);
        EXPECT_EQ(CzyJestPrzelacznik(QStringLiteral("INSTALL")), c.found) << c.args.join(u' ').toStdString();
    }
}

TEST_F(TrybPracyTest, ModeFollowsTheStateOfTheUnit)
{
    using S = std::optional<QString>;
    const S fails = std::nullopt;
    struct Case {
        const char* what;
        bool present;
        QString connectError;
        S load, active, file;
        TTrybPracy mode;
        QStringList log;
        bool service = false;  // the manager started this process (NOTIFY_SOCKET)
    };
    const QString installed = QStringLiteral("DalkomService zainstalowany w systemie");
    const Case cases[] = {
        {"no service manager", false, {}, u"loaded"_qs, u"active"_qs, u"enabled"_qs, tppAplikacja, {}},
        {"manager unreachable",
         true,
         u"Permission denied"_qs,
         u"loaded"_qs,
         u"active"_qs,
         u"enabled"_qs,
         tppAplikacja,
         {u"Nie można otworzyć Menedżera Usług: Permission denied"_qs}},
        {"not installed", true, {}, u"not-found"_qs, u"inactive"_qs, u"enabled"_qs, tppAplikacja, {}},
        {"unit query fails", true, {}, fails, u"active"_qs, u"enabled"_qs, tppAplikacja, {}},
        {"running", true, {}, u"loaded"_qs, u"active"_qs, u"enabled"_qs, tppUslugaDziala, {installed}},
        {"reloading", true, {}, u"loaded"_qs, u"reloading"_qs, u"enabled"_qs, tppUslugaDziala, {installed}},
        {"start pending: this process is the service",
         true,
         {},
         u"loaded"_qs,
         u"activating"_qs,
         u"enabled"_qs,
         tppUsluga,
         {installed},
         true},
        // A start in progress, or the pause before a failed service is
        // started again: another process is a viewer, never a second service.
        {"start pending, seen by another process",
         true,
         {},
         u"loaded"_qs,
         u"activating"_qs,
         u"enabled"_qs,
         tppUslugaDziala,
         {installed}},
        {"stop pending", true, {}, u"loaded"_qs, u"deactivating"_qs, u"enabled"_qs, tppUslugaZatrzymana, {installed}},
        {"stopped", true, {}, u"loaded"_qs, u"inactive"_qs, u"disabled"_qs, tppUslugaZatrzymana, {installed}},
        {"failed", true, {}, u"loaded"_qs, u"failed"_qs, u"enabled"_qs, tppUslugaZatrzymana, {installed}},
        {"stopped and masked", true, {}, u"masked"_qs, u"inactive"_qs, u"masked"_qs, tppUslugaZablokowana, {installed}},
        {"masked at run time",
         true,
         {},
         u"masked"_qs,
         u"inactive"_qs,
         u"masked-runtime"_qs,
         tppUslugaZablokowana,
         {installed}},
        {"stopped, file state unreadable",
         true,
         {},
         u"loaded"_qs,
         u"inactive"_qs,
         fails,
         tppUslugaZatrzymana,
         {installed}},
        {"status unreadable",
         true,
         {},
         u"loaded"_qs,
         fails,
         u"enabled"_qs,
         tppUslugaDziala,
         {installed, u"Błąd odczytu statusu usługi :Access denied"_qs}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(DajPlikLoguDnia(Date()));
        FakeServiceManager m;
        m.present = c.present;
        m.connectError = c.connectError;
        m.loadState = c.load;
        m.activeState = c.active;
        m.unitFileState = c.file;
        SetEnv("NOTIFY_SOCKET", c.service ? "/run/systemd/notify" : nullptr);
        ScopedServiceManager scoped(m);
        EXPECT_EQ(UstalTrybPracy(), c.mode);
        EXPECT_EQ(TodaysEntries(), c.log);
        for (const QString& unit : m.queriedUnits) EXPECT_EQ(unit, QStringLiteral("DalkomService.service"));
        // Every connection made is closed again.
        EXPECT_EQ(m.disconnects, c.connectError.isEmpty() ? m.connects : 0);
    }
}

TEST_F(TrybPracyTest, InstallAndUninstallMeanTheServiceWhateverTheState)
{
    FakeServiceManager m;
    m.present = false;
    ScopedServiceManager scoped(m);
    for (const QString& s : {QStringLiteral("/INSTALL"), QStringLiteral("-uninstall")}) {
        qv::SetSwitchArguments({s});
        EXPECT_EQ(UstalTrybPracy(), tppUsluga) << s.toStdString();
    }
    EXPECT_EQ(m.connects, 0);
}

TEST_F(TrybPracyTest, BeforeTheLogFolderExistsTheDecisionLogsNothing)
{
    KatalogLogow.clear();
    FakeServiceManager m;
    m.connectError = QStringLiteral("No such file or directory");
    ScopedServiceManager scoped(m);
    EXPECT_EQ(UstalTrybPracy(), tppAplikacja);
    qv::FlushExceptionLog();
    EXPECT_TRUE(QDir(Path(QStringLiteral("log"))).isEmpty());
    EXPECT_TRUE(QDir(Path(QStringLiteral("dane"))).entryList({QStringLiteral("QVLog*")}).isEmpty());
}

TEST_F(TrybPracyTest, OnlyOneHolderOfTheLock)
{
    TUchwytMutexu first = BrakUchwytuMutexu, second = BrakUchwytuMutexu;
    EXPECT_FALSE(CzyProgramJuzPracuje(QStringLiteral("Dalkom"), first));
    EXPECT_GE(first, 0);
    EXPECT_TRUE(QFile::exists(Path(QStringLiteral("lock/Dalkom.lock"))));
    // flock counts per open file, so a second open in this process meets
    // the lock as another process would; its handle is kept all the same.
    EXPECT_TRUE(CzyProgramJuzPracuje(QStringLiteral("Dalkom"), second));
    EXPECT_GE(second, 0);
    EXPECT_NE(second, first);
    qv::CloseMutexHandle(second);
    EXPECT_EQ(second, BrakUchwytuMutexu);
    // Another name is another lock.
    TUchwytMutexu other = BrakUchwytuMutexu;
    EXPECT_FALSE(CzyProgramJuzPracuje(QStringLiteral("Inny"), other));
    qv::CloseMutexHandle(other);
    // Closing the handle (as before installing the service) frees it.
    qv::CloseMutexHandle(first);
    EXPECT_FALSE(CzyProgramJuzPracuje(QStringLiteral("Dalkom"), second));
    qv::CloseMutexHandle(second);
}

TEST_F(TrybPracyTest, ALockFileThatCannotBeOpenedCountsAsRunning)
{
    qv::SetLockFolder(Path(QStringLiteral("brak/folderu")));
    TUchwytMutexu h = 42;
    EXPECT_TRUE(CzyProgramJuzPracuje(QStringLiteral("Dalkom"), h));
    EXPECT_EQ(h, BrakUchwytuMutexu);
}

TEST_F(TrybPracyTest, TheLockFileIsNotFollowedThroughASymlink)
{
    const QString target = Path(QStringLiteral("cel"));
    ASSERT_TRUE(QFile::link(target, Path(QStringLiteral("lock/Dalkom.lock"))));
    TUchwytMutexu h = BrakUchwytuMutexu;
    EXPECT_TRUE(CzyProgramJuzPracuje(QStringLiteral("Dalkom"), h));
    EXPECT_FALSE(QFile::exists(target));
}

// Any user who can open the service's lock file can hold it and keep the
// service from starting: the service keeps it in a folder of its own
// account (the unit's RuntimeDirectory=), and a refused start says which
// lock stood in the way.
TEST_F(TrybPracyTest, TheServiceLockLivesInAFolderOnlyItsAccountCanEnter)
{
    qv::SetLockFolder(QString());
    TrybPracy = tppUsluga;
    const QString run = Path(QStringLiteral("run/dalkom"));
    SetEnv("RUNTIME_DIRECTORY", run.toUtf8().constData());
    const QByteArray folder = QFile::encodeName(run);
    const auto mode = [](const QByteArray& path) {
        struct stat st {};
        return ::stat(path.constData(), &st) == 0 ? st.st_mode & 07777 : 0u;
    };

    // Missing: made, 0700; the lock file 0600.
    TUchwytMutexu first = BrakUchwytuMutexu, second = BrakUchwytuMutexu;
    EXPECT_FALSE(CzyProgramJuzPracuje(QStringLiteral("Dalkom"), first));
    EXPECT_EQ(qv::LockFileOf(QStringLiteral("Dalkom")), run + QStringLiteral("/Dalkom.lock"));
    EXPECT_EQ(mode(folder), 0700u);
    EXPECT_EQ(mode(folder + "/Dalkom.lock"), 0600u);
    // Held: the refusal names the lock file.
    EXPECT_TRUE(CzyProgramJuzPracuje(QStringLiteral("Dalkom"), second));
    EXPECT_EQ(qv::LockRefusal(), QStringLiteral("Blokadę %1/Dalkom.lock trzyma inny proces").arg(run));
    qv::CloseMutexHandle(second);
    qv::CloseMutexHandle(first);

    // A folder of ours made wider is narrowed again.
    ASSERT_EQ(::chmod(folder.constData(), 0755), 0);
    EXPECT_FALSE(CzyProgramJuzPracuje(QStringLiteral("Dalkom"), first));
    EXPECT_EQ(mode(folder), 0700u);
    qv::CloseMutexHandle(first);

    // Not a folder (a link planted in its place): refused, not followed.
    ASSERT_TRUE(QDir(run).removeRecursively());
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("lock")), run));
    EXPECT_TRUE(CzyProgramJuzPracuje(QStringLiteral("Dalkom"), first));
    EXPECT_EQ(first, BrakUchwytuMutexu);
    EXPECT_EQ(qv::LockRefusal(), QStringLiteral("Folder blokady %1 nie jest folderem").arg(run));
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("lock/Dalkom.lock"))));

    // The desktop keeps the shared lock of every desktop user.
    TrybPracy = tppAplikacja;
    EXPECT_FALSE(qv::LockFolderIsPrivate());
    EXPECT_NE(qv::LockFolder(), run + u'/');
}

// A root service is no exception: a lock folder or lock file of another
// account is refused as it would be for any account, and anything but a
// regular file under the lock's name (a FIFO would hold the start for good)
// is refused at once, with its reason; the desktop's shared lock too.
TEST_F(TrybPracyTest, TheLockIsARegularFileOfTheServicesOwnAccountInItsOwnFolder)
{
    const QString run = Path(QStringLiteral("run/dalkom"));
    const QString lock = run + QStringLiteral("/Dalkom.lock");
    const QByteArray folder = QFile::encodeName(run), file = QFile::encodeName(lock);
    const bool root = ::geteuid() == 0;
    const uid_t other = 65534;  // nobody
    struct Case {
        const char* what;
        bool service;
        bool needsRoot;
        std::function<void()> plant;
        QString refusal;
    };
    const Case cases[] = {
        {"a FIFO under the service's lock", true, false, [&] { ASSERT_EQ(0, ::mkfifo(file.constData(), 0600)); },
         QStringLiteral("Plik blokady %1 nie jest zwykłym plikiem").arg(lock)},
        {"a lock file of another account", true, true,
         [&] {
             WriteFile(lock, QByteArray());
             ASSERT_EQ(0, ::chown(file.constData(), other, other));
         },
         QStringLiteral("Plik blokady %1 należy do innego konta").arg(lock)},
        {"a lock folder of another account", true, true,
         [&] { ASSERT_EQ(0, ::chown(folder.constData(), other, other)); },
         QStringLiteral("Folder blokady %1 jest dostępny dla innych kont").arg(run)},
        {"a FIFO under the desktop's shared lock", false, false,
         [&] { ASSERT_EQ(0, ::mkfifo(QFile::encodeName(Path(QStringLiteral("lock/Dalkom.lock"))).constData(), 0644)); },
         QStringLiteral("Plik blokady %1 nie jest zwykłym plikiem").arg(Path(QStringLiteral("lock/Dalkom.lock")))},
    };
    SetEnv("RUNTIME_DIRECTORY", run.toUtf8().constData());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && !root) continue;
        QDir(Path(QStringLiteral("run"))).removeRecursively();
        QFile::remove(Path(QStringLiteral("lock/Dalkom.lock")));
        QDir().mkpath(run);
        ASSERT_EQ(0, ::chmod(folder.constData(), 0700));
        qv::SetLockFolder(c.service ? QString() : Path(QStringLiteral("lock")));
        TrybPracy = c.service ? tppUsluga : tppAplikacja;
        c.plant();
        StrazFIFO guard(c.service ? lock : Path(QStringLiteral("lock/Dalkom.lock")));
        TUchwytMutexu h = 42;
        EXPECT_TRUE(CzyProgramJuzPracuje(QStringLiteral("Dalkom"), h));
        EXPECT_EQ(h, BrakUchwytuMutexu);
        EXPECT_EQ(qv::LockRefusal(), c.refusal);
    }
    if (!root) GTEST_SKIP() << "another account's lock folder and file need root to make";
}

// Root's INSTALL and UNINSTALL beside the service of an account (the
// installed unit's User=): the lock folder and file of that account are the
// service's own, so a held lock says that the service runs; only a folder of
// any other account, or one others can enter, is refused as such. They look
// and change nothing: no folder or lock file is made (systemd makes the
// folder for the account), and what is there keeps its owner and mode.
TEST_F(TrybPracyTest, RootsInstallTakesTheLockOfTheUnitsAccountAsTheServices)
{
    const passwd* pw = ::getpwnam("daemon");
    if (::geteuid() != 0 || !pw) GTEST_SKIP() << "needs root and the account daemon";
    const uid_t konto = pw->pw_uid, inne = 65534;  // nobody
    FakeServiceManager m;
    m.folder = Path(u"units/"_qs);
    QDir().mkpath(m.folder);
    WriteFile(m.folder + u"DalkomService.service"_qs,
              qv::ServiceUnitText(u"/opt/dalkom/Dalkom"_qs, u"Dalkom - usługa"_qs, u"daemon"_qs).toUtf8());
    ScopedServiceManager scoped(m);
    const QString run = Path(u"run/dalkom"_qs), lock = run + u"/Dalkom.lock"_qs;
    const QByteArray folder = QFile::encodeName(run), file = QFile::encodeName(lock);
    SetEnv("RUNTIME_DIRECTORY", folder.constData());
    qv::SetLockFolder(QString());
    TrybPracy = tppUsluga;
    const QString innych = u"Folder blokady "_qs + run + u" jest dostępny dla innych kont"_qs;
    struct Case {
        const char* what;
        bool folder;  // the folder is there: the account's, 0700 ...
        uid_t folderOwner;
        mode_t folderMode;
        bool file;  // ... and the lock file: the account's, 0600 ...
        uid_t fileOwner;
        bool held;        // ... held by the service
        QString refusal;  // empty: nothing runs
    };
    const Case cases[] = {
        {"the account's lock, held", true, konto, 0700, true, konto, true,
         u"Blokadę "_qs + lock + u" trzyma inny proces"_qs},
        {"the account's lock, free", true, konto, 0700, true, konto, false, {}},
        {"the account's folder, no lock in it", true, konto, 0700, false, konto, false, {}},
        {"no folder", false, konto, 0700, false, konto, false, {}},
        {"another account's folder", true, inne, 0700, true, inne, true, innych},
        {"the account's folder, open to others", true, konto, 0755, true, konto, true, innych},
        {"another account's lock in the account's folder", true, konto, 0700, true, inne, true,
         u"Plik blokady "_qs + lock + u" należy do innego konta"_qs},
    };
    for (const QString& sw : {u"-INSTALL"_qs, u"-UNINSTALL"_qs}) {
        qv::SetSwitchArguments({sw});
        for (const Case& c : cases) {
            SCOPED_TRACE(sw.toStdString() + ": " + c.what);
            QDir(Path(u"run"_qs)).removeRecursively();
            QDir().mkpath(Path(u"run"_qs));
            int holder = -1;
            if (c.folder) {
                ASSERT_EQ(::mkdir(folder.constData(), c.folderMode), 0);
                ASSERT_EQ(::chmod(folder.constData(), c.folderMode), 0);
                ASSERT_EQ(::chown(folder.constData(), c.folderOwner, c.folderOwner), 0);
            }
            if (c.file) {
                WriteFile(lock, QByteArray());
                ASSERT_EQ(::chmod(file.constData(), 0600), 0);
                ASSERT_EQ(::chown(file.constData(), c.fileOwner, c.fileOwner), 0);
            }
            if (c.held) {
                holder = ::open(file.constData(), O_RDONLY | O_CLOEXEC);
                ASSERT_EQ(::flock(holder, LOCK_EX), 0);
            }
            TUchwytMutexu h = BrakUchwytuMutexu;
            EXPECT_EQ(CzyProgramJuzPracuje(QStringLiteral("Dalkom"), h), !c.refusal.isEmpty());
            if (!c.refusal.isEmpty()) {
                EXPECT_EQ(qv::LockRefusal(), c.refusal);
            }
            qv::CloseMutexHandle(h);
            if (holder >= 0) ::close(holder);
            struct stat st {};
            EXPECT_EQ(::lstat(folder.constData(), &st) == 0, c.folder) << "no folder is made";
            if (c.folder) {
                EXPECT_EQ(st.st_uid, c.folderOwner);
                EXPECT_EQ(st.st_mode & 07777, c.folderMode);
            }
            EXPECT_EQ(::lstat(file.constData(), &st) == 0, c.file) << "no lock file is made";
            if (c.file) {
                EXPECT_EQ(st.st_uid, c.fileOwner);
            }
        }
    }
}

}  // namespace
