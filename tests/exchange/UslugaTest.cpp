// The service: start and stop of the engine, the notify protocol, SIGTERM,
// INSTALL / UNINSTALL and the unit file.
#include "ExchangeTestEnv.h"
#include "InterfejsQVFTP.h"
#include "KlientFTPService.h"
#include "QVFunIO.h"
#include "StaleDalkom.h"
#include "Supervisor.h"
#include "TestAccount.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <csignal>
#include <cstdio>
#include <functional>
#include <pwd.h>
#include <sys/stat.h>

using namespace qv::test;

namespace {

struct RecordingNotifier : qv::IServiceNotifier {
    std::mutex lock;
    QStringList states;
    void Notify(const QString& state) override
    {
        std::lock_guard g(lock);
        states << state;
    }
};

class UslugaTest : public DalkomTest {
protected:
    QString Config() const { return DajKatalogProgramu() + QStringLiteral("KonfigDalkom.xml"); }
    // The program whose folder a start checks: one in the test's folder,
    // which only root (or the test's own account) can change, wherever the
    // build lies.
    QString TrustedProgram()
    {
        const QString program = Path(u"program/Dalkom"_qs);
        if (!QFile::exists(program)) {
            EXPECT_TRUE(QDir().mkpath(Path(u"program"_qs)));
            EXPECT_TRUE(QFile::copy(u"/bin/true"_qs, program));
        }
        return program;
    }
};

TEST_F(UslugaTest, StartStopsAnEarlierEngineOfThisProcessFirst)
{
    struct Case {
        TTrybPracy mode;
        bool stopFirst;
    };
    for (const Case c : {Case{tppUsluga, true}, Case{tppUslugaDziala, true}, Case{tppAplikacja, false},
                         Case{tppUslugaZatrzymana, false}}) {
        FakeEngine engine;
        TDalkomService service(engine);
        TrybPracy = c.mode;
        bool started = false;
        service.ServiceStart(started);
        EXPECT_TRUE(started);
        EXPECT_TRUE(service.GetPobieranie());
        QStringList expected{QStringLiteral("start ") + Config()};
        if (c.stopFirst) expected.prepend(QStringLiteral("stop"));
        EXPECT_EQ(engine.calls, expected) << int(c.mode);
    }
}

TEST_F(UslugaTest, FailedEngineStartIsAFailedServiceStart)
{
    FakeEngine engine;
    engine.startResult = false;
    TDalkomService service(engine);
    bool started = true;
    service.ServiceStart(started);
    EXPECT_FALSE(started);
}

// SIGTERM, and SIGHUP alike (a hang-up is no reason to cut a file off).
TEST_F(UslugaTest, SigtermStopsTheRunningServiceInOrder)
{
    for (const int sig : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(sig);
        QFile::remove(DajPlikLoguDnia(Date()));
        TrybPracy = tppUsluga;
        FakeEngine engine;
        engine.startViaMainThread = true;
        TDalkomService service(engine);
        RecordingNotifier notifier;
        qv::ServiceApplication app(service, notifier);
        app.SetProgramPath(TrustedProgram());
        QStringList seenWhenRunning;
        app.SetOnRunning([&] {
            {
                std::lock_guard g(notifier.lock);
                seenWhenRunning = notifier.states;
            }
            ::raise(sig);
        });
        EXPECT_EQ(app.Run(), qv::ServiceExitOk);

        EXPECT_EQ(seenWhenRunning, QStringList{QStringLiteral("READY=1\nSTATUS=Dalkom - usługa")});
        EXPECT_EQ(notifier.states,
                  (QStringList{QStringLiteral("READY=1\nSTATUS=Dalkom - usługa"), QStringLiteral("STOPPING=1")}));
        // "Stop usługi" comes before the engine's own end.
        // The stand-in engine starts without the file, which is named.
        EXPECT_EQ(TodaysEntries(),
                  (QStringList{u"Start usługi"_qs, u"silnik: stop"_qs, u"Brak pliku konfiguracji: "_qs + Config(),
                               u"silnik: start"_qs, u"Stop usługi"_qs, u"silnik: stop"_qs}));
        EXPECT_FALSE(service.GetPobieranie());
        EXPECT_TRUE(engine.ranOnMainThread);
        // The handlers are gone with the service: the defaults are back.
        for (const int s : {SIGTERM, SIGINT, SIGHUP}) {
            struct sigaction now {};
            sigaction(s, nullptr, &now);
            EXPECT_EQ(now.sa_handler, SIG_DFL) << s;
        }
    }
}

// No configuration: a start that no later start can mend either, so the
// exit code tells the unit not to start the service again.
TEST_F(UslugaTest, AFailedStartSendsNoReadyAndEndsWithFailure)
{
    TrybPracy = tppUsluga;
    FakeEngine engine;
    engine.startResult = false;
    TDalkomService service(engine);
    RecordingNotifier notifier;
    qv::ServiceApplication app(service, notifier);
    app.SetProgramPath(TrustedProgram());
    bool ran = false;
    app.SetOnRunning([&] { ran = true; });
    EXPECT_EQ(app.Run(), qv::ServiceExitRefused);
    EXPECT_TRUE(service.GetOdmowaStartu());
    EXPECT_FALSE(ran);
    EXPECT_TRUE(notifier.states.isEmpty());
    EXPECT_EQ(TodaysEntries(), (QStringList{u"Start usługi"_qs, u"silnik: stop"_qs,
                                            u"Brak pliku konfiguracji: "_qs + Config(), u"silnik: start"_qs}));
}

TEST_F(UslugaTest, AStopAskedForDuringTheStartComesOnceStarted)
{
    struct StoppedWhileStarting : qv::ITransferEngine {
        qv::ServiceApplication* app = nullptr;
        QStringList calls;
        bool UruchomKomZFTP(const QString&) override
        {
            calls << u"start"_qs;
            app->RequestStop();
            return true;
        }
        void ZamknijKomZFTP() override { calls << u"stop"_qs; }
    } engine;
    TDalkomService service(engine);
    RecordingNotifier notifier;
    qv::ServiceApplication app(service, notifier);
    app.SetProgramPath(TrustedProgram());
    engine.app = &app;
    EXPECT_EQ(app.Run(), qv::ServiceExitOk);
    EXPECT_EQ(notifier.states,
              (QStringList{QStringLiteral("READY=1\nSTATUS=Dalkom - usługa"), QStringLiteral("STOPPING=1")}));
    EXPECT_EQ(engine.calls, (QStringList{u"start"_qs, u"stop"_qs}));
}

// INSTALL runs as root; its program lies in a folder only root can change
// (the test's temporary folder, under /tmp with its sticky bit).
class InstallTest : public UslugaTest {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0) GTEST_SKIP() << "INSTALL runs as root";
        UslugaTest::SetUp();
        manager.folder = Path(QStringLiteral("units")) + u'/';
        scoped = std::make_unique<ScopedServiceManager>(manager);
        ASSERT_TRUE(QDir().mkpath(Path(u"opt"_qs)));
        ASSERT_TRUE(QFile::copy(u"/bin/true"_qs, Program()));
        // The data folder of a service account: the machine's record, in a
        // folder the account owns (tests hand it over).
        ASSERT_TRUE(QDir().mkpath(Path(u"konto"_qs)));
        ASSERT_TRUE(ZapiszWartosciRejestru(u"Katalog danych="_qs + Path(u"konto/dane/"_qs),
                                           u"Software\\TobraSoftware\\Dalkom"_qs, HKEY_LOCAL_MACHINE));
    }
    static void Chown(const QString& path, uid_t uid, gid_t gid)
    {
        ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), uid, gid), 0) << path.toStdString();
    }
    static void Chmod(const QString& path, mode_t mode)
    {
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
    }
    static struct stat Stat(const QString& path)
    {
        struct stat st {};
        EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
        return st;
    }
    QString Program() const { return Path(u"opt/Dalkom"_qs); }
    void TearDown() override
    {
        scoped.reset();
        UslugaTest::TearDown();
    }
    int Run(const QString& sw, const QString& program = QString(), const QStringList& more = {})
    {
        qv::SetSwitchArguments(QStringList{sw} + more);
        FakeEngine engine;
        TDalkomService service(engine);
        RecordingNotifier notifier;
        qv::ServiceApplication application(service, notifier);
        application.SetProgramPath(program.isEmpty() ? Program() : program);
        const int code = application.Run();
        EXPECT_TRUE(engine.calls.isEmpty());
        EXPECT_TRUE(notifier.states.isEmpty());
        return code;
    }
    QString UnitFile() const { return manager.folder + QStringLiteral("DalkomService.service"); }
    // A program folder of its own: the folder, with a program "Dalkom".
    static QString ProgramFolder(const QString& folder)
    {
        EXPECT_TRUE(QDir().mkpath(folder));
        EXPECT_TRUE(QFile::copy(u"/bin/true"_qs, folder + u"/Dalkom"_qs));
        return folder;
    }
    // INSTALL of the folder's program: installed when the refusal is empty,
    // else refused with it (after "Błąd instalacji usługi: "), no unit written.
    void ExpectInstall(const QString& folder, const QStringList& more, const QString& refusal)
    {
        QFile::remove(UnitFile());
        const int code = Run(u"-INSTALL"_qs, folder + u"/Dalkom"_qs, more);
        if (refusal.isEmpty()) {
            EXPECT_EQ(code, qv::ServiceExitOk) << TodaysEntries().last().toStdString();
            EXPECT_TRUE(QFile::exists(UnitFile()));
            return;
        }
        EXPECT_EQ(code, qv::ServiceExitFailed);
        EXPECT_FALSE(QFile::exists(UnitFile()));
        EXPECT_EQ(TodaysEntries().last(), u"Błąd instalacji usługi: "_qs + refusal);
    }
    FakeServiceManager manager;
    std::unique_ptr<ScopedServiceManager> scoped;
};

TEST_F(InstallTest, InstallWritesTheUnitAndReloads)
{
    EXPECT_EQ(Run(QStringLiteral("-INSTALL")), qv::ServiceExitOk);
    EXPECT_EQ(QString::fromUtf8(ReadFile(UnitFile())),
              qv::ServiceUnitText(Program(), QStringLiteral("Dalkom - usługa")));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(UnitFile()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    EXPECT_EQ(manager.reloads, 1);
    EXPECT_EQ(TodaysEntries(), QStringList{u"Zainstalowano usługę: "_qs + UnitFile()});

    EXPECT_EQ(Run(QStringLiteral("/uninstall")), qv::ServiceExitOk);
    EXPECT_FALSE(QFile::exists(UnitFile()));
    EXPECT_EQ(manager.reloads, 2);
    EXPECT_EQ(TodaysEntries().last(), u"Usunięto usługę"_qs);
}

TEST_F(InstallTest, FailuresAreReportedAndEndWithFailure)
{
    struct Case {
        const char* what;
        QString sw;
        std::function<void()> prepare;
        QString logged;  // the beginning of the last entry
    };
    const Case cases[] = {
        {"reload refused", u"-INSTALL"_qs, [this] { manager.reloadError = u"Access denied"_qs; },
         u"Błąd instalacji usługi: przeładowanie menedżera usług: Access denied"_qs},
        {"unit folder is a file", u"-INSTALL"_qs, [this] { WriteFile(Path(u"units"_qs), "x"); },
         u"Błąd instalacji usługi: "_qs},
        {"uninstall of nothing", u"-UNINSTALL"_qs, [] {}, u"Usługa nie jest zainstalowana."_qs},
        {"uninstall, reload refused", u"-UNINSTALL"_qs,
         [this] {
             QDir().mkpath(manager.folder);
             WriteFile(UnitFile(), "[Unit]\n");
             manager.reloadError = u"Access denied"_qs;
         },
         u"Błąd usunięcia usługi: przeładowanie menedżera usług: Access denied"_qs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(Path(u"units"_qs)).removeRecursively();
        QFile::remove(Path(u"units"_qs));
        manager.reloadError.clear();
        c.prepare();
        EXPECT_EQ(Run(c.sw), qv::ServiceExitFailed);
        const QStringList entries = TodaysEntries();
        ASSERT_FALSE(entries.isEmpty());
        EXPECT_TRUE(entries.last().startsWith(c.logged)) << entries.last().toStdString();
    }
}

TEST_F(InstallTest, WithoutAManagerTheUnitIsWrittenForTheSupervisor)
{
    manager.present = false;
    EXPECT_EQ(Run(QStringLiteral("-INSTALL")), qv::ServiceExitOk);
    EXPECT_EQ(manager.reloads, 0);
    QStringList command;
    QString error;
    ASSERT_TRUE(qv::ReadExecStart(QString::fromUtf8(ReadFile(UnitFile())), command, error)) << error.toStdString();
    EXPECT_EQ(command, QStringList{Program()});
}

// A program folder reaches the unit only as systemd reads it back whole:
// a control character (a newline would add a line of its own, another
// ExecStart=) and the characters systemd refuses in a program's path are
// refused; blanks, "%" and "$" are quoted; the written unit passes
// systemd's own check before INSTALL reports success.
TEST_F(InstallTest, TheProgramPathIsCheckedQuotedAndVerified)
{
    struct Case {
        const char* what;
        QString folder;
        QString refusal;  // empty: installed
    };
    const Case cases[] = {
        {"blanks, percent and dollar", u"my dalkom 100% $HOME"_qs, {}},
        {"Polish letters", u"zażółć"_qs, {}},
        {"newline", u"a\nExecStart=/bin/sh"_qs, u"ścieżka programu zawiera znaki sterujące: "_qs},
        {"tab", u"a\tb"_qs, u"ścieżka programu zawiera znaki sterujące: "_qs},
        {"double quote", u"a\"b"_qs, u"systemd nie uruchomi programu, którego ścieżka zawiera znak \""_qs},
        {"single quote", u"a'b"_qs, u"systemd nie uruchomi programu, którego ścieżka zawiera znak '"_qs},
        {"backslash", u"a\\b"_qs, u"systemd nie uruchomi programu, którego ścieżka zawiera znak \\"_qs},
    };
    const bool verify = !QStandardPaths::findExecutable(u"systemd-analyze"_qs).isEmpty();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(UnitFile());
        const QString folder = Path(u"prog/"_qs + c.folder);
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString program = folder + u"/Dalkom"_qs;
        QFile::remove(program);
        ASSERT_TRUE(QFile::copy(u"/bin/true"_qs, program));
        const int code = Run(u"-INSTALL"_qs, program);
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(code, qv::ServiceExitOk) << TodaysEntries().join(u'|').toStdString();
            QStringList command;
            QString error;
            ASSERT_TRUE(qv::ReadExecStart(QString::fromUtf8(ReadFile(UnitFile())), command, error));
            EXPECT_EQ(command, QStringList{program});
        } else {
            EXPECT_EQ(code, qv::ServiceExitFailed);
            EXPECT_FALSE(QFile::exists(UnitFile()));
            EXPECT_TRUE(TodaysEntries().last().startsWith(u"Błąd instalacji usługi: "_qs + c.refusal))
                << TodaysEntries().last().toStdString();
        }
    }
    // A program that is not there is not installed.
    EXPECT_EQ(Run(u"-INSTALL"_qs, Path(u"prog/brak/Dalkom"_qs)), qv::ServiceExitFailed);
    EXPECT_FALSE(QFile::exists(UnitFile()));
    // Nor what systemd would refuse: a program that cannot be run.
    if (!verify) GTEST_SKIP() << "systemd-analyze is not installed (package systemd)";
    ASSERT_EQ(::chmod(QFile::encodeName(Program()).constData(), 0644), 0);
    EXPECT_EQ(Run(u"-INSTALL"_qs), qv::ServiceExitFailed);
    EXPECT_TRUE(TodaysEntries().last().startsWith(u"Błąd instalacji usługi: systemd-analyze verify: "_qs))
        << TodaysEntries().last().toStdString();
    EXPECT_FALSE(QFile::exists(UnitFile()));
}

// Root by default; a dedicated account by "-(KontoUslugi)name" when it
// exists.
TEST_F(InstallTest, TheServiceRunsUnderTheChosenAccount)
{
    struct Case {
        QString account;
        QString user;     // the User= line, empty: none
        QString refusal;  // empty: installed
    };
    const Case cases[] = {
        {{}, {}, {}},
        {u"root"_qs, {}, {}},
        {u"daemon"_qs, u"daemon"_qs, {}},
        {u"brak-takiego-konta"_qs, {}, u"nie ma konta brak-takiego-konta"_qs},
        {u"a b"_qs, {}, u"niedozwolona nazwa konta: a b"_qs},
        {u"a\nExecStart=/bin/sh"_qs, {}, u"niedozwolona nazwa konta: "_qs},
    };
    const passwd* daemon = ::getpwnam("daemon");
    ASSERT_NE(daemon, nullptr);
    Chown(Path(u"konto"_qs), daemon->pw_uid, daemon->pw_gid);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.account.toStdString());
        QFile::remove(UnitFile());
        const QStringList more = c.account.isNull() ? QStringList{} : QStringList{u"-(KontoUslugi)"_qs + c.account};
        const int code = Run(u"-INSTALL"_qs, QString(), more);
        if (!c.refusal.isEmpty()) {
            EXPECT_EQ(code, qv::ServiceExitFailed);
            EXPECT_TRUE(TodaysEntries().last().startsWith(u"Błąd instalacji usługi: "_qs + c.refusal))
                << TodaysEntries().last().toStdString();
            continue;
        }
        ASSERT_EQ(code, qv::ServiceExitOk) << TodaysEntries().last().toStdString();
        const QString text = QString::fromUtf8(ReadFile(UnitFile()));
        EXPECT_EQ(text, qv::ServiceUnitText(Program(), u"Dalkom - usługa"_qs, c.user));
        EXPECT_EQ(text.contains(u"\nUser="_qs), !c.user.isEmpty());
    }
}

// Root runs the program (through the unit and through pkexec): an account
// that can change the program, what it loads or reads at its start, or a
// folder above them, could run anything as root. Such a folder is refused,
// with what is wrong in it; the unit is not written.
TEST_F(InstallTest, AProgramFolderOthersCanChangeIsRefused)
{
    QV_REQUIRE_TEST_ACCOUNT(konto);
    const QStringList jakoKonto{u"-(KontoUslugi)"_qs + konto.user};
    struct Case {
        const char* what;
        QStringList more;  // switches beside -INSTALL
        // makes the folder c/ (its program in c/opt/Dalkom)
        std::function<void(const QString& c)> prepare;
        QString refusal;  // after "…folder programu: " and the case's folder; empty: installed
    };
    const QString net = u"/opt/NET/QVSFTP 1.2/"_qs;
    const Case cases[] = {
        {"all root's", {}, [](const QString&) {}, {}},
        {"the program folder the account's",
         {},
         [&](const QString& c) { Chown(c + u"/opt"_qs, konto.uid, konto.gid); },
         u"/opt/ należy do konta "_qs + konto.user + u", a powinien do roota"_qs},
        {"the program the service account's", jakoKonto,
         [&](const QString& c) { Chown(c + u"/opt/Dalkom"_qs, konto.uid, konto.gid); },
         u"/opt/Dalkom należy do konta "_qs + konto.user + u", a powinien do roota"_qs},
        {"the program folder writable by its group",
         {},
         [&](const QString& c) { Chmod(c + u"/opt"_qs, 0775); },
         u"/opt/ mogą zmieniać inne konta (prawa 0775)"_qs},
        {"a folder above writable by all",
         {},
         [&](const QString& c) { Chmod(c, 0777); },
         u"/ mogą zmieniać inne konta (prawa 0777)"_qs},
        {"a folder above writable by all, sticky", {}, [&](const QString& c) { Chmod(c, 01777); }, {}},
        {"a library writable by all",
         {},
         [&](const QString& c) {
             QDir().mkpath(c + net);
             WriteFile(c + net + u"QVSFTP.so"_qs, "so");
             Chmod(c + net + u"QVSFTP.so"_qs, 0666);
         },
         u"/opt/NET/QVSFTP 1.2/QVSFTP.so mogą zmieniać inne konta (prawa 0666)"_qs},
        {"NET the account's",
         {},
         [&](const QString& c) {
             QDir().mkpath(c + net);
             Chown(c + u"/opt/NET"_qs, konto.uid, konto.gid);
         },
         u"/opt/NET należy do konta "_qs + konto.user + u", a powinien do roota"_qs},
        {"a library linked from the account's folder",
         {},
         [&](const QString& c) {
             QDir().mkpath(c + net);
             QDir().mkpath(c + u"/jego"_qs);
             WriteFile(c + u"/jego/QVSFTP.so"_qs, "so");
             Chown(c + u"/jego"_qs, konto.uid, konto.gid);
             ASSERT_EQ(::symlink(QFile::encodeName(c + u"/jego/QVSFTP.so"_qs).constData(),
                                 QFile::encodeName(c + net + u"QVSFTP.so"_qs).constData()),
                       0);
         },
         u"/jego/ należy do konta "_qs + konto.user + u", a powinien do roota"_qs},
        {"the INI the service account's",
         jakoKonto,
         [&](const QString& c) {
             WriteFile(c + u"/opt/Dalkom.ini"_qs, "[Params]\n");
             Chmod(c + u"/opt/Dalkom.ini"_qs, 0600);
             Chown(c + u"/opt/Dalkom.ini"_qs, konto.uid, konto.gid);
         },
         {}},
        {"the INI another account's",
         {},
         [&](const QString& c) {
             WriteFile(c + u"/opt/Dalkom.ini"_qs, "[Params]\n");
             Chown(c + u"/opt/Dalkom.ini"_qs, konto.uid, konto.gid);
         },
         u"/opt/Dalkom.ini należy do konta "_qs + konto.user + u", a powinien do roota"_qs},
        {"the certificates writable by the group", jakoKonto,
         [&](const QString& c) {
             WriteFile(c + u"/opt/DalkomCA.pem"_qs, "pem");
             Chmod(c + u"/opt/DalkomCA.pem"_qs, 0664);
         },
         u"/opt/DalkomCA.pem mogą zmieniać inne konta (prawa 0664)"_qs},
    };
    Chown(Path(u"konto"_qs), konto.uid, konto.gid);
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = Path(QStringLiteral("c%1").arg(++n));
        const QString opt = ProgramFolder(folder + u"/opt"_qs);
        c.prepare(folder);
        ExpectInstall(opt, c.more,
                      c.refusal.isEmpty() ? QString() : u"niebezpieczny folder programu: "_qs + folder + c.refusal);
    }
}

// What the service does is what its configuration says, and its log is
// written by root too: the configuration must be root's (any group may read
// it) and the log folders the service's (root's, or its account's), and
// nobody else may change either; a link in place of a log folder is
// refused. INSTALL refuses the rest with what is wrong, and writes no unit.
TEST_F(InstallTest, AConfigurationOrLogFolderOthersCanChangeIsRefused)
{
    QV_REQUIRE_TEST_ACCOUNT(konto);
    const QStringList jakoKonto{u"-(KontoUslugi)"_qs + konto.user};
    struct Case {
        const char* what;
        QStringList more;
        std::function<void(const QString& opt)> prepare;
        QString refusal;  // after "Błąd instalacji usługi: " and the case's folder; empty: installed
    };
    const QString config = u"/KonfigDalkom.xml"_qs;
    const auto withConfig = [&](const QString& opt, uid_t uid, gid_t gid, mode_t mode) {
        WriteFile(opt + config, "<OpcjeGlowneDalkom/>");
        Chown(opt + config, uid, gid);
        Chmod(opt + config, mode);
    };
    const auto logs = [&](const QString& opt, uid_t uid, mode_t mode) {
        ASSERT_TRUE(QDir().mkpath(opt + u"/QVLog/Dalkom"_qs));
        Chown(opt + u"/QVLog"_qs, uid, uid);
        Chmod(opt + u"/QVLog"_qs, mode);
    };
    const Case cases[] = {
        {"configuration root's", {}, [&](const QString& o) { withConfig(o, 0, 0, 0600); }, {}},
        {"configuration root's, the account's group reads it",
         jakoKonto,
         [&](const QString& o) { withConfig(o, 0, konto.gid, 0640); },
         {}},
        {"configuration another account's",
         {},
         [&](const QString& o) { withConfig(o, konto.uid, konto.gid, 0600); },
         u"niebezpieczny plik konfiguracji: %1/KonfigDalkom.xml należy do konta "_qs + konto.user +
             u", a powinien do roota"_qs},
        {"configuration the service account's", jakoKonto,
         [&](const QString& o) { withConfig(o, konto.uid, konto.gid, 0600); },
         u"niebezpieczny plik konfiguracji: %1/KonfigDalkom.xml należy do konta "_qs + konto.user +
             u", a powinien do roota"_qs},
        {"configuration everyone may write",
         {},
         [&](const QString& o) { withConfig(o, 0, 0, 0666); },
         u"niebezpieczny plik konfiguracji: %1/KonfigDalkom.xml mogą zmieniać inne konta (prawa 0666)"_qs},
        {"log folder another account's",
         {},
         [&](const QString& o) { logs(o, konto.uid, 0700); },
         u"niebezpieczny folder logów: %1/QVLog/ należy do konta "_qs + konto.user + u", a powinien do roota"_qs},
        {"log folder the service account's", jakoKonto, [&](const QString& o) { logs(o, konto.uid, 0700); }, {}},
        {"log folder its group may change",
         {},
         [&](const QString& o) { logs(o, 0, 0770); },
         u"niebezpieczny folder logów: %1/QVLog/ mogą zmieniać inne konta (prawa 0770)"_qs},
        {"a link in place of the log folder",
         {},
         [&](const QString& o) {
             ASSERT_TRUE(QDir().mkpath(o + u"/QVLog"_qs));
             ASSERT_TRUE(QDir().mkpath(o + u"/gdzie-indziej"_qs));
             ASSERT_TRUE(QFile::link(o + u"/gdzie-indziej"_qs, o + u"/QVLog/Dalkom"_qs));
         },
         u"niebezpieczny folder logów: %1/QVLog/Dalkom jest dowiązaniem"_qs},
    };
    Chown(Path(u"konto"_qs), konto.uid, konto.gid);
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString opt = ProgramFolder(Path(QStringLiteral("k%1/opt").arg(++n)));
        c.prepare(opt);
        ExpectInstall(opt, c.more, c.refusal.isEmpty() ? QString() : c.refusal.arg(opt));
    }
}

// With an account, INSTALL (run as root) makes the folders the service
// writes its account's before the service first starts: the log folders
// and what root logged in them so far, the data folder and its lock folder.
// A link in the log folder is left alone; a data folder that would have to
// be made in a folder of the system, or that the account cannot write, is
// refused.
TEST_F(InstallTest, AnAccountGetsTheFoldersItWrites)
{
    QV_REQUIRE_TEST_ACCOUNT(konto);
    const QStringList jakoKonto{u"-(KontoUslugi)"_qs + konto.user};
    const QString logi = Path(u"opt/QVLog/Dalkom/"_qs);
    ASSERT_TRUE(QDir().mkpath(logi));
    WriteFile(logi + u"QVLogKlientFTP_20260115.txt"_qs, "-> Uruchamianie usługi\r\n");
    WriteFile(Path(u"cudzy"_qs), "root's");
    ASSERT_EQ(::symlink(QFile::encodeName(Path(u"cudzy"_qs)).constData(),
                        QFile::encodeName(logi + u"QVLogKlientFTP_20260116.txt"_qs).constData()),
              0);

    // Nowhere to make the data folder: the account owns no folder on its way.
    EXPECT_EQ(Run(u"-INSTALL"_qs, QString(), jakoKonto), qv::ServiceExitFailed);
    EXPECT_TRUE(TodaysEntries().last().startsWith(u"Błąd instalacji usługi: nie ma folderu danych "_qs +
                                                  Path(u"konto/dane/"_qs)))
        << TodaysEntries().last().toStdString();
    EXPECT_FALSE(QFile::exists(UnitFile()));

    Chown(Path(u"konto"_qs), konto.uid, konto.gid);
    ASSERT_EQ(Run(u"-INSTALL"_qs, QString(), jakoKonto), qv::ServiceExitOk) << TodaysEntries().last().toStdString();
    for (const QString& folder : {Path(u"opt/QVLog"_qs), logi, Path(u"konto/dane"_qs), Path(u"konto/dane/run"_qs)}) {
        SCOPED_TRACE(folder.toStdString());
        const struct stat st = Stat(folder);
        EXPECT_EQ(st.st_uid, konto.uid);
        EXPECT_EQ(st.st_mode & 07777, 0700u);
    }
    EXPECT_EQ(Stat(logi + u"QVLogKlientFTP_20260115.txt"_qs).st_uid, konto.uid);
    EXPECT_EQ(Stat(Path(u"cudzy"_qs)).st_uid, 0u) << "a link is not followed";
    EXPECT_EQ(Stat(Path(u"opt"_qs)).st_uid, 0u) << "the program folder stays root's";

    // A data folder that is there but not the account's to write.
    ASSERT_TRUE(QDir(Path(u"konto/dane"_qs)).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(Path(u"konto/dane"_qs)));
    Chmod(Path(u"konto/dane"_qs), 0755);
    EXPECT_EQ(Run(u"-INSTALL"_qs, QString(), jakoKonto), qv::ServiceExitFailed);
    EXPECT_EQ(TodaysEntries().last(), u"Błąd instalacji usługi: konto "_qs + konto.user +
                                          u" nie może pisać w folderze danych "_qs + Path(u"konto/dane/"_qs));
}

TEST(UnitText, IsAHardenedNotifyUnitNamedAfterTheService)
{
    const auto hardening = [](const QString& capabilities) {
        return u"TimeoutStopSec=90\n"
               "Restart=on-failure\n"
               "RestartSec=10\n"
               "RestartPreventExitStatus=78\n"
               "UMask=0077\n"
               "RuntimeDirectory=dalkom\n"
               "RuntimeDirectoryMode=0700\n"
               "CapabilityBoundingSet="_qs +
               capabilities +
               u"\n"
               "NoNewPrivileges=yes\n"
               "PrivateTmp=yes\n"
               "PrivateDevices=yes\n"
               "PrivateMounts=yes\n"
               "ProtectClock=yes\n"
               "ProtectKernelTunables=yes\n"
               "ProtectKernelModules=yes\n"
               "ProtectKernelLogs=yes\n"
               "ProtectControlGroups=yes\n"
               "ProtectHostname=yes\n"
               "ProtectProc=invisible\n"
               "RestrictSUIDSGID=yes\n"
               "RestrictRealtime=yes\n"
               "RestrictNamespaces=yes\n"
               "LockPersonality=yes\n"
               "MemoryDenyWriteExecute=yes\n"
               "SystemCallArchitectures=native\n"
               "SystemCallFilter=@system-service\n"
               "SystemCallErrorNumber=EPERM\n"
               "RestrictAddressFamilies=AF_UNIX AF_INET AF_INET6\n"
               "\n"
               "[Install]\n"
               "WantedBy=multi-user.target\n"_qs;
    };
    const QString head =
        u"[Unit]\n"
        "Description=Dalkom - usługa\n"
        "Wants=network-online.target\n"
        "After=network-online.target\n"
        "\n"
        "[Service]\n"
        "Type=notify\n"
        "NotifyAccess=main\n"
        "ExecStart=\"/opt/dalkom/Dalkom\"\n"_qs;
    // Root keeps only what reaches other accounts' folders; an account of
    // its own needs no capability.
    EXPECT_EQ(qv::ServiceUnitText(u"/opt/dalkom/Dalkom"_qs, u"Dalkom - usługa"_qs),
              head + hardening(u"CAP_CHOWN CAP_DAC_OVERRIDE CAP_DAC_READ_SEARCH CAP_FOWNER"_qs));
    EXPECT_EQ(qv::ServiceUnitText(u"/opt/dalkom/Dalkom"_qs, u"Dalkom - usługa"_qs, u"dalkom"_qs),
              head + u"User=dalkom\n"_qs + hardening(QString()));
    // The stop's time: a file in hand may finish, and systemd must not kill
    // the service meanwhile.
    EXPECT_GT(qv::ServiceStopTimeoutSec * 1000, qv::CzasDokonczeniaPlikuMs + qv::CzasOdczytuMs);
    // A refused start is not started again.
    EXPECT_EQ(qv::ServiceExitRefused, 78);
}

TEST(UnitText, ThePathReadsBackWhateverItHolds)
{
    for (const QString& path : {u"/opt/dalkom/Dalkom"_qs, u"/opt/my dalkom/Dalkom"_qs, u"/opt/100%/Dal$kom"_qs,
                                u"/opt/a$$b/%%c"_qs, u"/opt/zażółć/Dalkom"_qs}) {
        QStringList command;
        QString error;
        ASSERT_TRUE(qv::ReadExecStart(qv::ServiceUnitText(path, u"Dalkom - usługa"_qs), command, error))
            << error.toStdString();
        EXPECT_EQ(command, QStringList{path});
    }
}

TEST(UnitText, ReadExecStartRefusesWhatItCannotRun)
{
    struct Case {
        QString text;
        QString error;
    };
    const Case cases[] = {
        {u"[Service]\nExecStart=/bin/x\n"_qs, u"the unit is not of Type=notify"_qs},
        {u"[Service]\nType=notify\n[Unit]\nExecStart=/bin/x\n"_qs, u"no ExecStart in [Service]"_qs},
        {u"[Service]\nType=notify\nExecStart=\"/bin/x\n"_qs, u"unterminated quote in ExecStart"_qs},
        {u"[Service]\nType=notify\nExecStart=/bin/x\nUMask=0999\n"_qs, u"UMask=0999 is no octal mode"_qs},
        {u"[Service]\nType=notify\nExecStart=/bin/x\nTimeoutStopSec=1min\n"_qs,
         u"TimeoutStopSec=1min is no number of seconds"_qs},
        {u"[Service]\nType=notify\nExecStart=/bin/x\nRestartSec=soon\n"_qs,
         u"RestartSec=soon is no number of seconds"_qs},
        {u"[Service]\nType=notify\nExecStart=/bin/x\nRestartPreventExitStatus=78 SIGKILL\n"_qs,
         u"RestartPreventExitStatus=78 SIGKILL is no list of exit codes"_qs},
    };
    for (const Case& c : cases) {
        QStringList command;
        QString error;
        EXPECT_FALSE(qv::ReadExecStart(c.text, command, error));
        EXPECT_EQ(error, c.error);
    }
    QStringList command;
    QString error;
    ASSERT_TRUE(qv::ReadExecStart(u"[Service]\nType=notify\nExecStart=/bin/x -a 'b c'\n"_qs, command, error));
    EXPECT_EQ(command, (QStringList{u"/bin/x"_qs, u"-a"_qs, u"b c"_qs}));
    // The account and the umask the supervisor gives the service; "$$" is
    // a dollar in arguments only, as systemd reads it.
    qv::ServiceUnit unit;
    ASSERT_TRUE(qv::ReadServiceUnit(
        u"[Service]\nType=notify\nExecStart=\"/a$$b\" x$$y\nUser=dalkom\nUMask=0077\nTimeoutStopSec=90s\n"_qs, unit,
        error));
    EXPECT_EQ(unit.command, (QStringList{u"/a$$b"_qs, u"x$y"_qs}));
    EXPECT_EQ(unit.user, u"dalkom"_qs);
    EXPECT_EQ(unit.umask, 077);
    EXPECT_EQ(unit.stopTimeoutSec, 90);
    EXPECT_FALSE(unit.restartOnFailure);
    // The unit's own text: its stop time is what the supervisor waits, and
    // it starts a failed service again after the pause, but not after a
    // refused start.
    ASSERT_TRUE(qv::ReadServiceUnit(qv::ServiceUnitText(u"/opt/dalkom/Dalkom"_qs, u"Dalkom - usługa"_qs), unit, error));
    EXPECT_EQ(unit.stopTimeoutSec, qv::ServiceStopTimeoutSec);
    EXPECT_TRUE(unit.restartOnFailure);
    EXPECT_EQ(unit.restartMs, qv::ServiceRestartSec * 1000);
    EXPECT_EQ(unit.restartPreventExitStatus, QList<int>{qv::ServiceExitRefused});
}

class VerifyTest : public TempDirTest {};

// systemd's own rating of the unit's exposure (0 to 10, lower is better):
// 4.0 at most with an account of its own. docs/service.md records both.
TEST_F(VerifyTest, SystemdRatesTheUnitsExposure)
{
    const QString analyze = QStandardPaths::findExecutable(u"systemd-analyze"_qs);
    if (analyze.isEmpty()) GTEST_SKIP() << "systemd-analyze is not installed (package systemd)";
    const QString program = Path(u"Dalkom"_qs);
    ASSERT_TRUE(QFile::copy(u"/bin/true"_qs, program));
    struct Case {
        QString account;
        double most;
    };
    for (const Case& c : {Case{u"root"_qs, 4.0}, Case{u"dalkom"_qs, 4.0}}) {
        SCOPED_TRACE(c.account.toStdString());
        const QString unit = Path(u"DalkomService.service"_qs);
        WriteFile(unit,
                  qv::ServiceUnitText(program, u"Dalkom - usługa"_qs, c.account == u"root"_qs ? QString() : c.account)
                      .toUtf8());
        QProcess p;
        p.start(analyze, {u"security"_qs, u"--offline=true"_qs, u"--no-pager"_qs, unit});
        ASSERT_TRUE(p.waitForFinished(60000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        const QRegularExpressionMatch m =
            QRegularExpression(u"Overall exposure level for DalkomService.service: ([0-9.]+)"_qs).match(out);
        ASSERT_TRUE(m.hasMatch()) << out.toStdString() << p.readAllStandardError().toStdString();
        std::printf("systemd-analyze security, %s: %s\n", qPrintable(c.account), qPrintable(m.captured(1)));
        EXPECT_LE(m.captured(1).toDouble(), c.most) << out.toStdString();
    }
}

TEST_F(VerifyTest, SystemdAcceptsTheUnit)
{
    const QString analyze = QStandardPaths::findExecutable(u"systemd-analyze"_qs);
    if (analyze.isEmpty()) GTEST_SKIP() << "systemd-analyze is not installed (package systemd)";
    // A program path with a blank and a percent sign, which must be quoted
    // and escaped to reach systemd whole.
    const QString folder = Path(u"my dalkom 100%"_qs);
    QDir().mkpath(folder);
    const QString program = folder + u"/Dalkom"_qs;
    ASSERT_TRUE(QFile::copy(u"/bin/true"_qs, program));
    const QString unit = Path(u"DalkomService.service"_qs);
    WriteFile(unit, qv::ServiceUnitText(program, u"Dalkom - usługa"_qs).toUtf8());
    QProcess p;
    p.start(analyze, {u"verify"_qs, unit});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_EQ(p.readAllStandardError(), QByteArray());
}

}  // namespace
