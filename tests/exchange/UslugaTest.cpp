// The service: start and stop of the engine, the notify protocol, SIGTERM,
// INSTALL / UNINSTALL and the unit file.
#include "ExchangeTestEnv.h"
#include "KlientFTPService.h"
#include "StaleDalkom.h"
#include "Supervisor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <csignal>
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
        EXPECT_EQ(TodaysEntries(), (QStringList{u"Start usługi"_qs, u"silnik: stop"_qs,
                                                u"Brak pliku konfiguracji: "_qs + Config(), u"silnik: start"_qs,
                                                u"Stop usługi"_qs, u"silnik: stop"_qs}));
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

TEST_F(UslugaTest, AFailedStartSendsNoReadyAndEndsWithFailure)
{
    TrybPracy = tppUsluga;
    FakeEngine engine;
    engine.startResult = false;
    TDalkomService service(engine);
    RecordingNotifier notifier;
    qv::ServiceApplication app(service, notifier);
    bool ran = false;
    app.SetOnRunning([&] { ran = true; });
    EXPECT_EQ(app.Run(), qv::ServiceExitFailed);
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
    engine.app = &app;
    EXPECT_EQ(app.Run(), qv::ServiceExitOk);
    EXPECT_EQ(notifier.states,
              (QStringList{QStringLiteral("READY=1\nSTATUS=Dalkom - usługa"), QStringLiteral("STOPPING=1")}));
    EXPECT_EQ(engine.calls, (QStringList{u"start"_qs, u"stop"_qs}));
}

class InstallTest : public UslugaTest {
protected:
    void SetUp() override
    {
        UslugaTest::SetUp();
        manager.folder = Path(QStringLiteral("units")) + u'/';
        scoped = std::make_unique<ScopedServiceManager>(manager);
    }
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
        application.SetProgramPath(program);
        const int code = application.Run();
        EXPECT_TRUE(engine.calls.isEmpty());
        EXPECT_TRUE(notifier.states.isEmpty());
        return code;
    }
    QString UnitFile() const { return manager.folder + QStringLiteral("DalkomService.service"); }
    FakeServiceManager manager;
    std::unique_ptr<ScopedServiceManager> scoped;
};

TEST_F(InstallTest, InstallWritesTheUnitAndReloads)
{
    EXPECT_EQ(Run(QStringLiteral("-INSTALL")), qv::ServiceExitOk);
    EXPECT_EQ(QString::fromUtf8(ReadFile(UnitFile())),
              qv::ServiceUnitText(DajSciezkeModulu(), QStringLiteral("Dalkom - usługa")));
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
        {"unit folder is a file", u"-INSTALL"_qs,
         [this] { WriteFile(Path(u"units"_qs), "x"); }, u"Błąd instalacji usługi: "_qs},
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
    EXPECT_EQ(command, QStringList{DajSciezkeModulu()});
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
    // What systemd would refuse is not installed either: a program that is
    // not there.
    if (!verify) GTEST_SKIP() << "systemd-analyze is not installed (package systemd)";
    EXPECT_EQ(Run(u"-INSTALL"_qs, Path(u"prog/brak/Dalkom"_qs)), qv::ServiceExitFailed);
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
        EXPECT_EQ(text, qv::ServiceUnitText(DajSciezkeModulu(), u"Dalkom - usługa"_qs, c.user));
        EXPECT_EQ(text.contains(u"\nUser="_qs), !c.user.isEmpty());
    }
}

TEST(UnitText, IsAHardenedNotifyUnitNamedAfterTheService)
{
    const QString hardening = u"UMask=0077\n"
                              "RuntimeDirectory=dalkom\n"
                              "RuntimeDirectoryMode=0700\n"
                              "NoNewPrivileges=yes\n"
                              "PrivateTmp=yes\n"
                              "ProtectKernelTunables=yes\n"
                              "ProtectKernelModules=yes\n"
                              "ProtectKernelLogs=yes\n"
                              "ProtectControlGroups=yes\n"
                              "ProtectHostname=yes\n"
                              "RestrictSUIDSGID=yes\n"
                              "RestrictRealtime=yes\n"
                              "RestrictNamespaces=yes\n"
                              "LockPersonality=yes\n"
                              "SystemCallArchitectures=native\n"
                              "RestrictAddressFamilies=AF_UNIX AF_INET AF_INET6 AF_NETLINK\n"
                              "\n"
                              "[Install]\n"
                              "WantedBy=multi-user.target\n"_qs;
    const QString head = u"[Unit]\n"
                         "Description=Dalkom - usługa\n"
                         "\n"
                         "[Service]\n"
                         "Type=notify\n"
                         "NotifyAccess=main\n"
                         "ExecStart=\"/opt/dalkom/Dalkom\"\n"_qs;
    EXPECT_EQ(qv::ServiceUnitText(u"/opt/dalkom/Dalkom"_qs, u"Dalkom - usługa"_qs), head + hardening);
    EXPECT_EQ(qv::ServiceUnitText(u"/opt/dalkom/Dalkom"_qs, u"Dalkom - usługa"_qs, u"dalkom"_qs),
              head + u"User=dalkom\n"_qs + hardening);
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
        u"[Service]\nType=notify\nExecStart=\"/a$$b\" x$$y\nUser=dalkom\nUMask=0077\n"_qs, unit, error));
    EXPECT_EQ(unit.command, (QStringList{u"/a$$b"_qs, u"x$y"_qs}));
    EXPECT_EQ(unit.user, u"dalkom"_qs);
    EXPECT_EQ(unit.umask, 077);
}

class VerifyTest : public TempDirTest {};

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
