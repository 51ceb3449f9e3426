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

TEST_F(UslugaTest, SigtermStopsTheRunningServiceInOrder)
{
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
        ::raise(SIGTERM);
    });
    EXPECT_EQ(app.Run(), qv::ServiceExitOk);

    EXPECT_EQ(seenWhenRunning, QStringList{QStringLiteral("READY=1\nSTATUS=Dalkom - usługa")});
    EXPECT_EQ(notifier.states,
              (QStringList{QStringLiteral("READY=1\nSTATUS=Dalkom - usługa"), QStringLiteral("STOPPING=1")}));
    // "Stop usługi" comes before the engine's own end.
    EXPECT_EQ(TodaysEntries(), (QStringList{u"Start usługi"_qs, u"silnik: stop"_qs, u"silnik: start"_qs,
                                            u"Stop usługi"_qs, u"silnik: stop"_qs}));
    EXPECT_FALSE(service.GetPobieranie());
    EXPECT_TRUE(engine.ranOnMainThread);
    // The handler is gone with the service: SIGTERM is the default again.
    struct sigaction now {};
    sigaction(SIGTERM, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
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
    EXPECT_EQ(TodaysEntries(), (QStringList{u"Start usługi"_qs, u"silnik: stop"_qs, u"silnik: start"_qs}));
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
    int Run(const QString& sw)
    {
        qv::SetSwitchArguments({sw});
        FakeEngine engine;
        TDalkomService service(engine);
        RecordingNotifier notifier;
        const int code = qv::ServiceApplication(service, notifier).Run();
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

TEST(UnitText, IsANotifyUnitNamedAfterTheService)
{
    EXPECT_EQ(qv::ServiceUnitText(u"/opt/dalkom/Dalkom"_qs, u"Dalkom - usługa"_qs),
              u"[Unit]\n"
              "Description=Dalkom - usługa\n"
              "\n"
              "[Service]\n"
              "Type=notify\n"
              "NotifyAccess=main\n"
              "ExecStart=\"/opt/dalkom/Dalkom\"\n"
              "\n"
              "[Install]\n"
              "WantedBy=multi-user.target\n"_qs);
}

TEST(UnitText, ThePathReadsBackWhateverItHolds)
{
    for (const QString& path : {u"/opt/dalkom/Dalkom"_qs, u"/opt/my dalkom/Dalkom"_qs, u"/opt/100%/Dal$kom"_qs,
                                u"/opt/a\"b/c\\d"_qs, u"/opt/zażółć/Dalkom"_qs}) {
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
