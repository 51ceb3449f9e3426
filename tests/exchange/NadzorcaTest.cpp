// The supervisor with a real service process: the run-mode decision asks
// the supervisor, the service reports READY=1 and STOPPING=1 through
// sd_notify, and the supervisor's SIGTERM stops it in order.
#include "ExchangeTestEnv.h"
#include "KlientFTPService.h"
#include "ProgramDalkom.h"
#include "StaleDalkom.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

using namespace qv::test;

namespace {

class NadzorcaTest : public TempDirTest {
protected:
    void SetUp() override
    {
        for (const char* d : {"prog", "home", "lock", "units"}) QDir().mkpath(Path(QString::fromLatin1(d)));
        ASSERT_TRUE(QFile::copy(QStringLiteral(QV_SERVICE_PROBE), Program()));
        WriteFile(Path(u"units/DalkomService.service"_qs),
                  qv::ServiceUnitText(Program(), QStringLiteral("Dalkom - usługa")).toUtf8());
    }
    QString Program() const { return Path(u"prog/Dalkom"_qs); }
    void WithConfig() { WriteFile(Path(u"prog/KonfigDalkom.xml"_qs), "<OpcjeGlowneDalkom/>"); }

    // The service's or the supervisor's environment: a home of its own and
    // the test's lock folder.
    void Prepare(QProcess& p)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"HOME"_qs, Path(u"home"_qs));
        for (const char* v : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR",
                              "NOTIFY_SOCKET", qv::SupervisorSocketVariable})
            env.remove(QString::fromLatin1(v));
        env.insert(u"QV_TEST_LOCK_FOLDER"_qs, Path(u"lock"_qs));
        p.setProcessEnvironment(env);
        p.setReadChannel(QProcess::StandardError);
    }

    void StartSupervisor(QProcess& p)
    {
        Prepare(p);
        p.start(QStringLiteral(QV_SUPERVISOR), {u"--unit-folder"_qs, Path(u"units"_qs), u"DalkomService.service"_qs});
        ASSERT_TRUE(p.waitForStarted());
    }

    // Reads the supervisor's messages until one holds the text.
    bool WaitFor(QProcess& p, const QString& text)
    {
        while (!FMessages.contains(text)) {
            if (!p.waitForReadyRead(30000)) return false;
            FMessages += QString::fromLocal8Bit(p.readAllStandardError());
        }
        return true;
    }
    QString Finish(QProcess& p)
    {
        EXPECT_TRUE(p.waitForFinished(30000));
        FMessages += QString::fromLocal8Bit(p.readAllStandardError());
        return FMessages;
    }

    // Every entry of the program folder's day files.
    QStringList Logged()
    {
        QStringList all;
        const QDir dir(Path(u"prog/QVLog/Dalkom"_qs));
        for (const QString& f : dir.entryList({u"QVLogKlientFTP_*.txt"_qs}, QDir::Files, QDir::Name))
            all << LogEntries(ReadFile(dir.filePath(f)));
        return all;
    }

    QString FMessages;
};

TEST_F(NadzorcaTest, RunsTheServiceUntilSigterm)
{
    WithConfig();
    QProcess p;
    StartSupervisor(p);
    ASSERT_TRUE(WaitFor(p, u"state active"_qs)) << FMessages.toStdString();
    p.terminate();
    const QString messages = Finish(p);
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << messages.toStdString();
    EXPECT_TRUE(messages.contains(u"status: Dalkom - usługa"_qs)) << messages.toStdString();
    EXPECT_TRUE(messages.contains(u"state deactivating"_qs)) << messages.toStdString();
    EXPECT_TRUE(messages.contains(u"the service ended (exit code 0)"_qs)) << messages.toStdString();
    EXPECT_EQ(Logged(), (QStringList{u"Uruchamianie usługi"_qs, u"Start usługi"_qs, u"silnik: stop"_qs,
                                     u"silnik: start"_qs, u"Stop usługi"_qs, u"silnik: stop"_qs,
                                     u"Koniec pracy usługi"_qs}));
}

TEST_F(NadzorcaTest, ADesktopStartedBesideTheRunningServiceIsAViewer)
{
    WithConfig();
    QProcess p;
    StartSupervisor(p);
    ASSERT_TRUE(WaitFor(p, u"state active"_qs)) << FMessages.toStdString();
    const QRegularExpressionMatch m =
        QRegularExpression(u"state queries: QV_SUPERVISOR_SOCKET=(\\S+)"_qs).match(FMessages);
    ASSERT_TRUE(m.hasMatch()) << FMessages.toStdString();

    // Viewers take no lock: two of them, while the service holds it.
    for (int i = 0; i < 2; ++i) {
        QProcess viewer;
        Prepare(viewer);
        QProcessEnvironment env = viewer.processEnvironment();
        env.insert(QString::fromLatin1(qv::SupervisorSocketVariable), m.captured(1));
        viewer.setProcessEnvironment(env);
        viewer.start(Program(), {});
        ASSERT_TRUE(viewer.waitForFinished(30000));
        EXPECT_EQ(viewer.exitCode(), 0);
        EXPECT_TRUE(viewer.readAllStandardError().contains(QByteArray(qv::DesktopPanelMissingText)));
    }
    p.terminate();
    Finish(p);
    EXPECT_EQ(p.exitCode(), 0);
    const QStringList logged = Logged();
    EXPECT_EQ(logged.count(u"Uruchamianie podglądu"_qs), 2) << logged.join(u'|').toStdString();
    EXPECT_EQ(logged.count(u"Koniec pracy podglądu"_qs), 2);
    // The decision runs before the log folder is known: its lines are lost.
    EXPECT_FALSE(logged.contains(u"DalkomService zainstalowany w systemie"_qs));
    EXPECT_FALSE(logged.contains(u"Dalkom już pracuje"_qs));
}

TEST_F(NadzorcaTest, ASecondDesktopApplicationEndsAtOnce)
{
    qv::SetLockFolder(Path(u"lock"_qs));
    TUchwytMutexu held = BrakUchwytuMutexu;
    ASSERT_FALSE(CzyProgramJuzPracuje(u"Dalkom"_qs, held));
    QProcess p;
    Prepare(p);
    p.start(Program(), {});
    const QString messages = Finish(p);
    qv::CloseMutexHandle(held);
    qv::SetLockFolder(QString());
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_TRUE(messages.contains(u"Dalkom już pracuje"_qs)) << messages.toStdString();
    EXPECT_FALSE(messages.contains(QString::fromUtf8(qv::DesktopPanelMissingText)));
    EXPECT_TRUE(Logged().isEmpty());
}

TEST_F(NadzorcaTest, AStopThatDoesNotEndIsKilledAfterTheTimeout)
{
    WithConfig();
    QProcess p;
    Prepare(p);
    QProcessEnvironment env = p.processEnvironment();
    env.insert(u"QV_TEST_STOP_HANGS"_qs, u"1"_qs);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(QV_SUPERVISOR),
            {u"--stop-timeout"_qs, u"1"_qs, u"--unit-folder"_qs, Path(u"units"_qs), u"DalkomService.service"_qs});
    ASSERT_TRUE(WaitFor(p, u"state active"_qs)) << FMessages.toStdString();
    p.terminate();
    const QString messages = Finish(p);
    EXPECT_EQ(p.exitCode(), 1) << messages.toStdString();
    EXPECT_TRUE(messages.contains(u"the service did not stop in 1 s, killing it"_qs)) << messages.toStdString();
    EXPECT_TRUE(messages.contains(u"the service failed: signal 9"_qs)) << messages.toStdString();
    EXPECT_EQ(Logged().last(), u"silnik: stop"_qs);
}

TEST_F(NadzorcaTest, AServiceThatEndsBeforeReadyIsAFailedStart)
{
    struct Case {
        const char* what;
        bool config;
        bool lockHeld;
        QStringList logged;
    };
    const Case cases[] = {
        {"no configuration file", false, false,
         {u"Uruchamianie usługi"_qs, u"Start usługi"_qs, u"silnik: stop"_qs, u"silnik: start"_qs,
          u"Koniec pracy usługi"_qs}},
        {"another instance runs", true, true, {u"Dalkom już pracuje"_qs}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(Path(u"prog/QVLog"_qs)).removeRecursively();
        QFile::remove(Path(u"prog/KonfigDalkom.xml"_qs));
        if (c.config) WithConfig();
        TUchwytMutexu held = BrakUchwytuMutexu;
        if (c.lockHeld) {
            qv::SetLockFolder(Path(u"lock"_qs));
            ASSERT_FALSE(CzyProgramJuzPracuje(u"Dalkom"_qs, held));
        }
        FMessages.clear();
        QProcess p;
        StartSupervisor(p);
        const QString messages = Finish(p);
        qv::CloseMutexHandle(held);
        qv::SetLockFolder(QString());
        EXPECT_EQ(p.exitCode(), 1) << messages.toStdString();
        EXPECT_TRUE(messages.contains(u"start failed: the service ended"_qs)) << messages.toStdString();
        EXPECT_FALSE(messages.contains(u"state active"_qs));
        EXPECT_EQ(Logged(), c.logged);
    }
}

TEST_F(NadzorcaTest, WithoutAServiceManagerTheProgramIsTheDesktopApplication)
{
    QProcess p;
    Prepare(p);
    p.start(Program(), {});
    const QString messages = Finish(p);
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_TRUE(messages.contains(QString::fromUtf8(qv::DesktopPanelMissingText))) << messages.toStdString();
    EXPECT_EQ(Logged(), (QStringList{u"Uruchamianie aplikacji"_qs, u"Koniec pracy aplikacji"_qs}));
}

TEST_F(NadzorcaTest, ALogFolderThatCannotBeMadeIsShownAndLoggingStaysOff)
{
    WriteFile(Path(u"prog/QVLog"_qs), "plik, nie folder");
    QProcess p;
    Prepare(p);
    p.start(Program(), {});
    const QString messages = Finish(p);
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_TRUE(messages.contains(u"nie można utworzyć katalogu logów: "_qs + Path(u"prog/QVLog/"_qs)))
        << messages.toStdString();
    // The application still runs.
    EXPECT_TRUE(messages.contains(QString::fromUtf8(qv::DesktopPanelMissingText)));
    EXPECT_EQ(ReadFile(Path(u"prog/QVLog"_qs)), QByteArray("plik, nie folder"));
    // Lines logged without a file until then (the message above) go to the
    // day file of the data folder, not to the current folder.
    const QDir data(Path(u"home/.local/share/TobraSoftware"_qs));
    const QStringList files = data.entryList({u"QVLogKlientFTP_*.txt"_qs});
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(QString::fromUtf8(ReadFile(data.filePath(files[0]))).contains(u"nie można utworzyć katalogu logów"_qs));
}

TEST_F(NadzorcaTest, AMissingUnitOrProgramEndsTheSupervisor)
{
    QProcess p;
    Prepare(p);
    p.start(QStringLiteral(QV_SUPERVISOR), {u"--unit-folder"_qs, Path(u"units"_qs), u"Inna.service"_qs});
    EXPECT_TRUE(Finish(p).contains(u"cannot read "_qs));
    EXPECT_EQ(p.exitCode(), 2);

    QFile::remove(Program());
    FMessages.clear();
    QProcess q;
    StartSupervisor(q);
    EXPECT_TRUE(Finish(q).contains(u"cannot start "_qs + Program()));
    EXPECT_EQ(q.exitCode(), 2);
}

}  // namespace
