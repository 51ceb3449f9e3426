// The supervisor with a real service process: the run-mode decision asks
// the supervisor, the service reports READY=1 and STOPPING=1 through
// sd_notify, and the supervisor's SIGTERM stops it in order.
#include "ExchangeTestEnv.h"
#include "KlientFTPService.h"
#include "ProgramDalkom.h"
#include "ScriptedDataServer.h"
#include "StaleDalkom.h"
#include "TestAccount.h"
#include "TypyKonfigDalkom.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

using namespace qv::test;

namespace {

class NadzorcaTest : public TempDirTest {
protected:
    void SetUp() override
    {
        for (const char* d : {"prog", "home", "lock", "units", "tmp"}) QDir().mkpath(Path(QString::fromLatin1(d)));
        ASSERT_TRUE(QFile::copy(QStringLiteral(QV_SERVICE_PROBE), Program()));
        WriteFile(Path(u"units/DalkomService.service"_qs),
                  qv::ServiceUnitText(Program(), QStringLiteral("Dalkom - usługa")).toUtf8());
    }
    QString Program() const { return Path(u"prog/Dalkom"_qs); }
    void WithConfig() { WriteFile(Path(u"prog/KonfigDalkom.xml"_qs), "<OpcjeGlowneDalkom/>"); }

    // The service's or the supervisor's environment: a home of its own and
    // the test's lock folder.
    // `name` and `value`: one more variable a test needs, when not empty.
    void Prepare(QProcess& p, const QString& name = QString(), const QString& value = QString())
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"HOME"_qs, Path(u"home"_qs));
        for (const char* v : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR", "NOTIFY_SOCKET",
                              qv::SupervisorSocketVariable})
            env.remove(QString::fromLatin1(v));
        env.insert(u"QV_TEST_LOCK_FOLDER"_qs, Path(u"lock"_qs));
        // The supervisor's socket folder, left behind when a test kills it.
        env.insert(u"TMPDIR"_qs, Path(u"tmp"_qs));
        if (!name.isEmpty()) env.insert(name, value);
        p.setProcessEnvironment(env);
        p.setReadChannel(QProcess::StandardError);
    }

    void StartSupervisor(QProcess& p)
    {
        Prepare(p);
        p.start(QStringLiteral(QV_SUPERVISOR), {u"--unit-folder"_qs, Path(u"units"_qs), u"DalkomService.service"_qs});
        ASSERT_TRUE(p.waitForStarted());
    }

    // Reads the supervisor's messages until one holds the text (from the
    // position on).
    bool WaitFor(QProcess& p, const QString& text, qsizetype from = 0)
    {
        while (FMessages.indexOf(text, from) < 0) {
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

    // The service's process, from the supervisor's message (the latest,
    // when it was started again).
    pid_t ServicePid() const
    {
        pid_t pid = -1;
        auto all =
            QRegularExpression(u"DalkomService.service started (?:again )?as process (\\d+)"_qs).globalMatch(FMessages);
        while (all.hasNext()) pid = all.next().captured(1).toInt();
        return pid;
    }
    // A line of /proc/PID/status ("Umask", "SigIgn").
    static QString Status(pid_t pid, const QString& key)
    {
        QFile f(QStringLiteral("/proc/%1/status").arg(pid));
        if (!f.open(QIODevice::ReadOnly)) return QString();
        for (const QByteArray& line : f.readAll().split('\n'))
            if (line.startsWith(key.toLatin1() + ':')) return QString::fromLatin1(line.mid(key.size() + 1)).trimmed();
        return QString();
    }

    QString FMessages;
};

// SIGTERM (the stop), SIGINT (Ctrl+C) and SIGHUP (the terminal gone) of the
// supervisor all stop the service in order.
TEST_F(NadzorcaTest, RunsTheServiceUntilAStopSignal)
{
    WithConfig();
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(sig);
        QDir(Path(u"prog/QVLog"_qs)).removeRecursively();
        FMessages.clear();
        QProcess p;
        StartSupervisor(p);
        ASSERT_TRUE(WaitFor(p, u"state active"_qs)) << FMessages.toStdString();
        ::kill(static_cast<pid_t>(p.processId()), sig);
        const QString messages = Finish(p);
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0) << messages.toStdString();
        EXPECT_TRUE(messages.contains(u"status: Dalkom - usługa"_qs)) << messages.toStdString();
        EXPECT_TRUE(messages.contains(u"state deactivating"_qs)) << messages.toStdString();
        EXPECT_TRUE(messages.contains(u"the service ended (exit code 0)"_qs)) << messages.toStdString();
        EXPECT_EQ(Logged(),
                  (QStringList{u"Uruchamianie usługi"_qs, u"Start usługi"_qs, u"silnik: stop"_qs, u"silnik: start"_qs,
                               u"Stop usługi"_qs, u"silnik: stop"_qs, u"Koniec pracy usługi"_qs}));
    }
}

// systemd ends a whole unit; the supervisor's service must not outlive it
// either, holding the lock so that the next start says "already running".
TEST_F(NadzorcaTest, TheServiceDiesWithItsSupervisor)
{
    WithConfig();
    QProcess p;
    StartSupervisor(p);
    ASSERT_TRUE(WaitFor(p, u"state active"_qs)) << FMessages.toStdString();
    const pid_t service = ServicePid();
    ASSERT_GT(service, 0) << FMessages.toStdString();
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, service, 0));
    ASSERT_GE(pidfd, 0) << strerror(errno);
    ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
    Finish(p);
    // Readable once the service has ended.
    pollfd fd{pidfd, POLLIN, 0};
    const int ready = ::poll(&fd, 1, 30000);
    ::close(pidfd);
    ASSERT_EQ(ready, 1) << "the service outlived its supervisor";
    qv::SetLockFolder(Path(u"lock"_qs));
    TUchwytMutexu held = BrakUchwytuMutexu;
    EXPECT_FALSE(CzyProgramJuzPracuje(u"Dalkom"_qs, held)) << "the lock is free";
    qv::CloseMutexHandle(held);
    qv::SetLockFolder(QString());
    // It went by the clean stop.
    EXPECT_EQ(Logged().mid(4), (QStringList{u"Stop usługi"_qs, u"silnik: stop"_qs, u"Koniec pracy usługi"_qs}));
}

// A hang-up of the service itself is its clean stop: the file in hand is
// finished and the stop's lines are written. The unit's umask applies, and
// a peer that closes its end cannot end the process (SIGPIPE ignored).
TEST_F(NadzorcaTest, SighupStopsTheServiceCleanly)
{
    WithConfig();
    QProcess p;
    Prepare(p, u"QV_TEST_TRANSFER"_qs, u"1"_qs);
    p.start(QStringLiteral(QV_SUPERVISOR), {u"--unit-folder"_qs, Path(u"units"_qs), u"DalkomService.service"_qs});
    ASSERT_TRUE(WaitFor(p, u"state active"_qs)) << FMessages.toStdString();
    const pid_t service = ServicePid();
    ASSERT_GT(service, 0);
    EXPECT_EQ(Status(service, u"Umask"_qs), u"0077"_qs);
    bool ok = false;
    const qulonglong ignored = Status(service, u"SigIgn"_qs).toULongLong(&ok, 16);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(ignored & (1ull << (SIGPIPE - 1))) << "SIGPIPE is ignored";
    EXPECT_TRUE(QFile::exists(Path(u"prog/plik.txt.tmp"_qs)));

    ::kill(service, SIGHUP);
    const QString messages = Finish(p);
    EXPECT_EQ(p.exitCode(), 0) << messages.toStdString();
    EXPECT_TRUE(messages.contains(u"the service ended (exit code 0)"_qs)) << messages.toStdString();
    EXPECT_EQ(Logged().mid(4), (QStringList{u"Stop usługi"_qs, u"silnik: stop"_qs, u"silnik: plik dokończony"_qs,
                                            u"Koniec pracy usługi"_qs}));
    EXPECT_FALSE(QFile::exists(Path(u"prog/plik.txt.tmp"_qs))) << "no leftover";
    EXPECT_EQ(ReadFile(Path(u"prog/plik.txt"_qs)), QByteArray("pierwsza połowa i druga"));
}

// The stop with a file in hand: three configurations, one receiving a file
// from a server that never finishes it, two idle and cycling every second.
// Every configuration hears of the stop at once, so that no cycle starts
// after "Stop usługi"; the file in hand has its time (here 1.5 s), then its
// connections are cut without waiting for any reply: the partial file
// removed, the server's copy kept, one line saying so. Whatever the server
// does, the service ends within that time and the log's, far below the read
// time-out (30 s) that a wait for the server's reply would take.
TEST_F(NadzorcaTest, AStopEndsEveryCycleAndAFileInHandWithinItsTime)
{
    // The server's end of the data connection while the file is "sent".
    enum class Serwer { Kapie, KapieGluchy, Milczy };
    struct Case {
        const char* what;
        Serwer serwer;
    };
    const Case cases[] = {
        {"a server that drips and answers the abort", Serwer::Kapie},
        {"a server that drips and never answers", Serwer::KapieGluchy},
        {"a server that falls silent", Serwer::Milczy},
    };
    qv::RejestrujTypyKonfigDalkom();
    {
        auto opcje = qv::Utworz<TOpcjeGlowneDalkom>();
        for (const char* nazwa : {"Pobieranie", "Pusta1", "Pusta2"}) {
            TKonfigDalkom* k = opcje->GetListaKonfDalkom()->Dodaj();
            k->SetNazwaKonf(QString::fromLatin1(nazwa));
            k->SetCoIlePolaczZFTP(1);
            k->SetPobUruchom(false);
            k->SetWysUruchom(false);
        }
        TKonfigDalkom* pobieranie = opcje->GetListaKonfDalkom()->GetKonfigDalkom(0);
        pobieranie->SetCoIlePolaczZFTP(60);
        pobieranie->SetPobUruchom(true);
        pobieranie->SetKatalogLokDoPob(Path(u"pob"_qs));
        pobieranie->GetMaskaPlikowDoPobr()->Add(u"*.xml"_qs);
        TOpcjeLogowSFTP* l = pobieranie->GetOpcjeLogowFTP();
        l->SetAdresBazy(u"127.0.0.1"_qs);
        l->SetLoginBazy(u"u"_qs);
        l->SetHasloBazy(u"p"_qs);
        l->SzyfrujDaneOpcji();
        qv::ZapiszPlikKonfigDalkom(*opcje, Path(u"prog/KonfigDalkom.xml"_qs));
    }
    QDir().mkpath(Path(u"pob"_qs));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(Path(u"prog/QVLog"_qs)).removeRecursively();
        FMessages.clear();
        std::atomic<bool> sending{false};
        auto server = DataServer({
            {"NLST",
             [](ScriptedSession& s, ScriptedData& d, const QByteArray&) {
                 s.Send("150 Here it comes");
                 d.Send("duzy.xml\r\n");
                 s.Send("226 Done");
             }},
            {"RETR",
             [&](ScriptedSession& s, ScriptedData& d, const QByteArray&) {
                 s.Send("150 Opening");
                 const int fd = d.Open();
                 sending = true;
                 if (c.serwer == Serwer::Milczy) {
                     // Not a byte, and no reply, until the client goes.
                     pollfd p{fd, POLLRDHUP, 0};
                     ::poll(&p, 1, 60000);
                 } else {
                     // 8 KiB every 40 ms: 200 kB/s, and no end.
                     const QByteArray chunk(8192, 'x');
                     while (::send(fd, chunk.constData(), size_t(chunk.size()), MSG_NOSIGNAL) > 0)
                         std::this_thread::sleep_for(std::chrono::milliseconds(40));
                 }
                 ::close(fd);
                 if (c.serwer == Serwer::Kapie) s.Send("426 Transfer aborted\n226 ABOR successful");
             }},
            {"ABOR", [](ScriptedSession&, ScriptedData&, const QByteArray&) {}},
            {"CWD", [](ScriptedSession& s, ScriptedData&, const QByteArray&) { s.Send("250 OK"); }},
        });
        QProcess p;
        Prepare(p, u"QV_TEST_REAL_ENGINE"_qs, u"1"_qs);
        QProcessEnvironment env = p.processEnvironment();
        env.insert(u"QV_TEST_STOP_BOUND_MS"_qs, u"1500"_qs);
        env.insert(u"QV_TEST_FTP_PORT"_qs, QString::number(server->Port()));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(QV_SUPERVISOR), {u"--unit-folder"_qs, Path(u"units"_qs), u"DalkomService.service"_qs});
        ASSERT_TRUE(WaitFor(p, u"state active"_qs)) << FMessages.toStdString();
        for (int i = 0; i < 3000 && !sending; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(sending) << FMessages.toStdString();
        // The idle ones have cycled meanwhile.
        for (int i = 0; i < 3000 && !Logged().contains(u"Pusta2: Koniec - Pobrano: 0 / Wysłano: 0"_qs); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));

        QElapsedTimer stop;
        stop.start();
        ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
        const QString messages = Finish(p);
        // 1.5 s for the file, then the cut: a wait for the server's reply
        // would take the read time-out, 30 s (here 10 s, when the scripted
        // server gives up).
        EXPECT_LT(stop.elapsed(), 1500 + 5000) << "the stop waited for the server";
        EXPECT_EQ(p.exitCode(), 0) << messages.toStdString();
        server->Join();

        const QStringList log = Logged();
        const qsizetype stopLine = log.indexOf(u"Stop usługi"_qs);
        ASSERT_GE(stopLine, 0) << log.join(u'\n').toStdString();
        EXPECT_EQ(log.last(), u"Koniec pracy usługi"_qs);
        const QStringList after = log.mid(stopLine);
        for (const QString& line : after) {
            EXPECT_FALSE(line.endsWith(u": Start"_qs)) << log.join(u'\n').toStdString();
            EXPECT_FALSE(line.contains(u"Błąd"_qs)) << "a stop is no failure: " << line.toStdString();
        }
        // One line: the file left for the next start, and where it waits.
        EXPECT_EQ(after.count(u"Pobieranie: Przerwano pobieranie pliku duzy.xml, bo usługa kończy pracę: plik "
                              "zostaje na serwerze do następnego startu"_qs),
                  1)
            << log.join(u'\n').toStdString();
        EXPECT_TRUE(after.contains(u"Pobieranie: Koniec - Pobrano: 0 / Wysłano: 0"_qs))
            << log.join(u'\n').toStdString();
        EXPECT_EQ(QDir(Path(u"pob"_qs)).entryList(QDir::Files | QDir::Hidden), QStringList()) << "no partial file";
        EXPECT_FALSE(server->Received("DELE")) << "the server keeps its copy";
        EXPECT_FALSE(server->Received("ABOR")) << "nothing more is said to the server";
    }
}

// User= of the unit: the service runs under that account, reaches the
// supervisor's sockets (READY=1 arrives) and its files are that account's.
TEST_F(NadzorcaTest, TheServiceRunsUnderTheUnitsAccount)
{
    const passwd* pw = ::getpwnam("daemon");
    if (::geteuid() != 0 || !pw) GTEST_SKIP() << "needs root and the account daemon";
    const uid_t uid = pw->pw_uid;
    WithConfig();
    WriteFile(Path(u"units/DalkomService.service"_qs),
              qv::ServiceUnitText(Program(), QStringLiteral("Dalkom - usługa"), u"daemon"_qs).toUtf8());
    // The account may pass through the test's folder and write where the
    // service writes; the program folder and the configuration stay root's,
    // which the account may read, as INSTALL and the administrator leave them.
    ASSERT_EQ(::chmod(QFile::encodeName(FDir.path()).constData(), 0711), 0);
    for (const char* d : {"prog/QVLog/Dalkom", "prog/QVLog", "lock", "data"}) {
        QDir().mkpath(Path(QString::fromLatin1(d)));
        ASSERT_EQ(::chown(QFile::encodeName(Path(QString::fromLatin1(d))).constData(), uid, pw->pw_gid), 0);
    }
    ASSERT_EQ(::chown(QFile::encodeName(Path(u"prog/KonfigDalkom.xml"_qs)).constData(), 0, pw->pw_gid), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(Path(u"prog/KonfigDalkom.xml"_qs)).constData(), 0640), 0);
    QProcess p;
    Prepare(p, u"XDG_DATA_HOME"_qs, Path(u"data"_qs));
    p.start(QStringLiteral(QV_SUPERVISOR), {u"--unit-folder"_qs, Path(u"units"_qs), u"DalkomService.service"_qs});
    ASSERT_TRUE(WaitFor(p, u"state active"_qs)) << FMessages.toStdString();
    const pid_t service = ServicePid();
    EXPECT_TRUE(Status(service, u"Uid"_qs).startsWith(QString::number(uid) + u'\t'))
        << Status(service, u"Uid"_qs).toStdString();
    p.terminate();
    const QString messages = Finish(p);
    EXPECT_EQ(p.exitCode(), 0) << messages.toStdString();
    const QStringList days = QDir(Path(u"prog/QVLog/Dalkom"_qs)).entryList({u"QVLogKlientFTP_*.txt"_qs});
    ASSERT_EQ(days.size(), 1);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(Path(u"prog/QVLog/Dalkom/"_qs) + days[0]).constData(), &st), 0);
    EXPECT_EQ(st.st_uid, uid);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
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

// INSTALL and UNINSTALL while the service runs change nothing: they say so
// on the terminal (the panel shows pkexec's last line of it) and end with
// exit code 1, and the log keeps the refusal with its reason.
TEST_F(NadzorcaTest, InstallOrUninstallBesideTheRunningServiceIsRefused)
{
    qv::SetLockFolder(Path(u"lock"_qs));
    TUchwytMutexu held = BrakUchwytuMutexu;
    ASSERT_FALSE(CzyProgramJuzPracuje(u"Dalkom"_qs, held));
    for (const QString& sw : {u"-INSTALL"_qs, u"-UNINSTALL"_qs}) {
        SCOPED_TRACE(sw.toStdString());
        QDir(Path(u"prog/QVLog"_qs)).removeRecursively();
        FMessages.clear();
        QProcess p;
        Prepare(p);
        p.start(Program(), {sw});
        const QString messages = Finish(p);
        EXPECT_EQ(p.exitCode(), 1);
        const QString refusal = u"Blokadę "_qs + Path(u"lock/Dalkom.lock"_qs) + u" trzyma inny proces"_qs;
        EXPECT_EQ(messages.trimmed(), u"Dalkom już pracuje: "_qs + refusal);
        EXPECT_EQ(Logged(), (QStringList{u"Dalkom już pracuje"_qs, refusal}));
    }
    qv::CloseMutexHandle(held);
    qv::SetLockFolder(QString());
}

// Root's INSTALL and UNINSTALL beside the running service of an account
// (the installed unit's User=): the lock folder systemd made for it is that
// account's, and the refusal is the lock's own, that the service runs.
// With the service stopped (systemd removes the folder), INSTALL makes no
// folder of root's in its place: systemd makes it for the account.
TEST_F(NadzorcaTest, RootsInstallBesideAnAccountsServiceSeesItRun)
{
    const passwd* pw = ::getpwnam("daemon");
    if (::geteuid() != 0 || !pw) GTEST_SKIP() << "needs root and the account daemon";
    WriteFile(Path(u"units/DalkomService.service"_qs),
              qv::ServiceUnitText(Program(), QStringLiteral("Dalkom - usługa"), u"daemon"_qs).toUtf8());
    // What systemd makes for the running service, and its lock.
    const QString run = Path(u"run/dalkom"_qs), lock = run + u"/Dalkom.lock"_qs;
    const QByteArray runPath = QFile::encodeName(run), lockPath = QFile::encodeName(lock);
    ASSERT_TRUE(QDir().mkpath(run));
    WriteFile(lock, QByteArray());
    for (const auto& [path, mode] : {std::pair{runPath, 0700}, std::pair{lockPath, 0600}}) {
        ASSERT_EQ(::chown(path.constData(), pw->pw_uid, pw->pw_gid), 0);
        ASSERT_EQ(::chmod(path.constData(), mode_t(mode)), 0);
    }
    const int held = ::open(lockPath.constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    const auto runProgram = [&](const QString& sw) {
        QProcess p;
        Prepare(p, u"QV_TEST_UNIT_FOLDER"_qs, Path(u"units"_qs));
        QProcessEnvironment env = p.processEnvironment();
        env.remove(u"QV_TEST_LOCK_FOLDER"_qs);
        env.insert(u"RUNTIME_DIRECTORY"_qs, run);
        p.setProcessEnvironment(env);
        FMessages.clear();
        p.start(Program(), {sw});
        const QString messages = Finish(p);
        return std::pair{p.exitCode(), messages.trimmed()};
    };
    for (const QString& sw : {u"-INSTALL"_qs, u"-UNINSTALL"_qs}) {
        SCOPED_TRACE(sw.toStdString());
        const auto [code, said] = runProgram(sw);
        EXPECT_EQ(code, 1);
        EXPECT_EQ(said, u"Dalkom już pracuje: Blokadę "_qs + lock + u" trzyma inny proces"_qs);
        struct stat st {};
        for (const QByteArray& path : {runPath, lockPath}) {
            ASSERT_EQ(::stat(path.constData(), &st), 0);
            EXPECT_EQ(st.st_uid, pw->pw_uid) << path.constData() << " stays the account's";
        }
    }
    ::close(held);
    ASSERT_TRUE(QDir(run).removeRecursively());
    const auto [code, said] = runProgram(u"-INSTALL"_qs);
    EXPECT_EQ(code, 0) << said.toStdString();
    EXPECT_FALSE(QFileInfo::exists(run)) << "the runtime folder is systemd's to make";
    EXPECT_FALSE(ReadFile(Path(u"units/DalkomService.service"_qs)).contains("User=")) << "installed for root";
    // The log folders of the account's service, made while its unit was
    // installed, are root's service's now.
    for (const char* folder : {"prog/QVLog", "prog/QVLog/Dalkom"}) {
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(Path(QString::fromLatin1(folder))).constData(), &st), 0);
        EXPECT_EQ(st.st_uid, 0u) << folder;
    }
}

// A configuration the service's account cannot read (saved by root for
// root alone) is no configuration: the start fails with the reason, on
// standard error (the journal) and in the log, and READY=1 never comes.
TEST_F(NadzorcaTest, AConfigurationTheServiceCannotReadFailsTheStart)
{
    const passwd* pw = ::getpwnam("daemon");
    if (::geteuid() != 0 || !pw) GTEST_SKIP() << "needs root and the account daemon";
    WithConfig();
    ASSERT_EQ(::chmod(QFile::encodeName(Path(u"prog/KonfigDalkom.xml"_qs)).constData(), 0600), 0);
    WriteFile(Path(u"units/DalkomService.service"_qs),
              qv::ServiceUnitText(Program(), QStringLiteral("Dalkom - usługa"), u"daemon"_qs).toUtf8());
    ASSERT_EQ(::chmod(QFile::encodeName(FDir.path()).constData(), 0711), 0);
    for (const char* d : {"prog/QVLog/Dalkom", "prog/QVLog", "lock", "data"}) {
        QDir().mkpath(Path(QString::fromLatin1(d)));
        ASSERT_EQ(::chown(QFile::encodeName(Path(QString::fromLatin1(d))).constData(), pw->pw_uid, pw->pw_gid), 0);
    }
    QProcess p;
    Prepare(p, u"XDG_DATA_HOME"_qs, Path(u"data"_qs));
    p.start(QStringLiteral(QV_SUPERVISOR), {u"--unit-folder"_qs, Path(u"units"_qs), u"DalkomService.service"_qs});
    const QString messages = Finish(p);
    EXPECT_EQ(p.exitCode(), 1) << messages.toStdString();
    const QString reason = u"Nie można odczytać pliku konfiguracji "_qs + Path(u"prog/KonfigDalkom.xml"_qs) +
                           u": Permission denied"_qs;
    EXPECT_TRUE(messages.contains(reason)) << messages.toStdString();
    EXPECT_FALSE(messages.contains(u"state active"_qs)) << messages.toStdString();
    EXPECT_TRUE(Logged().contains(reason)) << Logged().join(u'\n').toStdString();
    // Refused for good: no start again, however often the unit would try.
    EXPECT_TRUE(messages.contains(u"(exit code 78) before READY=1"_qs)) << messages.toStdString();
    EXPECT_FALSE(messages.contains(u"starting the service again"_qs)) << messages.toStdString();
}

// Rights change after an installation: every start of the root service
// checks again what it trusts. A configuration another account can change,
// a program folder others may write and a log folder of another account
// (with a link in it) each refuse the start: no READY=1, the reason in the
// journal (standard error), the exit status that tells systemd a restart
// will not help, and nothing written through the link.
TEST_F(NadzorcaTest, TheServiceRefusesToStartFromWhatAnotherAccountCanChange)
{
    if (::geteuid() != 0) GTEST_SKIP() << "the root service's checks need root to run";
    QV_REQUIRE_TEST_ACCOUNT(konto);
    const QString prog = Path(u"prog"_qs);
    const QString tajne = Path(u"tajne"_qs);  // root's alone
    const struct {
        const char* what;
        std::function<void()> prepare;
        QString refusal;  // after "Odmowa startu usługi: "
    } cases[] = {
        {"the configuration another account's",
         [&] {
             ASSERT_EQ(::chown(QFile::encodeName(prog + u"/KonfigDalkom.xml"_qs).constData(), konto.uid, konto.gid), 0);
         },
         u"niebezpieczny plik konfiguracji: "_qs + prog + u"/KonfigDalkom.xml należy do konta "_qs + konto.user +
             u", a powinien do roota"_qs},
        {"the configuration everyone may write",
         [&] { ASSERT_EQ(::chmod(QFile::encodeName(prog + u"/KonfigDalkom.xml"_qs).constData(), 0666), 0); },
         u"niebezpieczny plik konfiguracji: "_qs + prog +
             u"/KonfigDalkom.xml mogą zmieniać inne konta (prawa 0666)"_qs},
        {"the program folder everyone may write",
         [&] { ASSERT_EQ(::chmod(QFile::encodeName(prog).constData(), 01777), 0); },
         u"niebezpieczny folder programu: "_qs + prog + u"/ mogą zmieniać inne konta (prawa 1777)"_qs},
        {"the log folder another account's, a link in it",
         [&] {
             QDir().mkpath(prog + u"/QVLog"_qs);
             ASSERT_EQ(::chown(QFile::encodeName(prog + u"/QVLog"_qs).constData(), konto.uid, konto.gid), 0);
             ASSERT_TRUE(QFile::link(tajne, prog + u"/QVLog/Dalkom"_qs));
         },
         u"niebezpieczny folder logów: "_qs + prog + u"/QVLog/ należy do konta "_qs + konto.user +
             u", a powinien do roota"_qs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(prog + u"/QVLog"_qs).removeRecursively();
        QFile::remove(prog + u"/QVLog/Dalkom"_qs);
        QDir(tajne).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(tajne));
        ASSERT_EQ(::chmod(QFile::encodeName(prog).constData(), 0755), 0);
        WithConfig();
        ASSERT_EQ(::chown(QFile::encodeName(prog + u"/KonfigDalkom.xml"_qs).constData(), 0, 0), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(prog + u"/KonfigDalkom.xml"_qs).constData(), 0600), 0);
        c.prepare();
        FMessages.clear();
        QProcess p;
        StartSupervisor(p);
        const QString messages = Finish(p);
        EXPECT_EQ(p.exitCode(), 1) << messages.toStdString();
        EXPECT_TRUE(messages.contains(QStringLiteral("start failed: the service ended (exit code %1) before READY=1")
                                          .arg(qv::ServiceExitRefused)))
            << messages.toStdString();
        EXPECT_FALSE(messages.contains(u"state active"_qs));
        EXPECT_TRUE(messages.contains(u"Odmowa startu usługi: "_qs + c.refusal)) << messages.toStdString();
        EXPECT_EQ(QDir(tajne).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList())
            << "nothing written through the link";
    }
}

// Root running the program outside the service (the panel, to edit the
// configuration) after the logs were cleared makes the log folders again:
// the installed unit's account's when it names one, so that the service
// can go on writing its log; root's for a root service.
TEST_F(NadzorcaTest, RootOutsideTheServiceMakesTheLogFoldersTheUnitsAccounts)
{
    if (::geteuid() != 0) GTEST_SKIP() << "only root runs the program beside an account's service";
    QV_REQUIRE_TEST_ACCOUNT(konto);
    for (const QString& account : {konto.user, QString()}) {
        SCOPED_TRACE(account.toStdString());
        const uid_t owner = account.isEmpty() ? 0 : konto.uid;
        QDir(Path(u"prog/QVLog"_qs)).removeRecursively();
        WriteFile(Path(u"units/DalkomService.service"_qs),
                  qv::ServiceUnitText(Program(), QStringLiteral("Dalkom - usługa"), account).toUtf8());
        QProcess p;
        Prepare(p, u"QV_TEST_UNIT_FOLDER"_qs, Path(u"units"_qs));
        p.start(Program(), {});
        const QString messages = Finish(p);
        EXPECT_EQ(p.exitCode(), 0) << messages.toStdString();
        EXPECT_EQ(Logged(), (QStringList{u"Uruchamianie aplikacji"_qs, u"Koniec pracy aplikacji"_qs}));
        const QString logi = Path(u"prog/QVLog/Dalkom/"_qs);
        const QStringList days = QDir(logi).entryList({u"QVLogKlientFTP_*.txt"_qs});
        ASSERT_EQ(days.size(), 1);
        for (const QString& path : {Path(u"prog/QVLog"_qs), logi, logi + days[0]}) {
            SCOPED_TRACE(path.toStdString());
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
            EXPECT_EQ(st.st_uid, owner);
            EXPECT_EQ(st.st_mode & 077, 0u);
        }
    }
}

TEST_F(NadzorcaTest, AStopThatDoesNotEndIsKilledAfterTheTimeout)
{
    WithConfig();
    QProcess p;
    Prepare(p, u"QV_TEST_STOP_HANGS"_qs, u"1"_qs);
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

// A start that fails is started again after the unit's pause (the lock may
// be free by then), unless its exit code says that no start can mend it (no
// configuration).
TEST_F(NadzorcaTest, AServiceThatEndsBeforeReadyIsAFailedStart)
{
    struct Case {
        const char* what;
        bool config;
        bool lockHeld;
        QStringList logged;
        int exitCode;    // the service's
        bool restarted;  // the supervisor waits to start it again
    };
    const QString missing = u"Brak pliku konfiguracji: "_qs + Path(u"prog/KonfigDalkom.xml"_qs);
    const Case cases[] = {
        // Named in the day's log and on standard error (the journal's).
        {"no configuration file",
         false,
         false,
         {u"Uruchamianie usługi"_qs, u"Start usługi"_qs, u"silnik: stop"_qs, missing, u"silnik: start"_qs,
          u"Koniec pracy usługi"_qs},
         qv::ServiceExitRefused,
         false},
        // The log says which lock stands in the way.
        {"another instance runs",
         true,
         true,
         {u"Dalkom już pracuje"_qs, u"Blokadę "_qs + Path(u"lock/Dalkom.lock"_qs) + u" trzyma inny proces"_qs},
         qv::ServiceExitFailed,
         true},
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
        if (c.restarted) {
            // Stopped in the pause: nothing more is started.
            ASSERT_TRUE(WaitFor(p, u"starting the service again in 10 s"_qs)) << FMessages.toStdString();
            p.terminate();
        }
        const QString messages = Finish(p);
        qv::CloseMutexHandle(held);
        qv::SetLockFolder(QString());
        EXPECT_EQ(p.exitCode(), 1) << messages.toStdString();
        EXPECT_TRUE(messages.contains(QStringLiteral("start failed: the service ended (exit code %1)").arg(c.exitCode)))
            << messages.toStdString();
        EXPECT_EQ(messages.contains(u"starting the service again"_qs), c.restarted) << messages.toStdString();
        EXPECT_FALSE(messages.contains(u"started again as process"_qs)) << messages.toStdString();
        EXPECT_FALSE(messages.contains(u"state active"_qs));
        EXPECT_EQ(Logged(), c.logged);
        EXPECT_EQ(messages.contains(missing), !c.config) << messages.toStdString();
    }
}

// A crash (here SIGKILL) is not the end: the supervisor starts the service
// again after the unit's pause, as systemd does with Restart=on-failure, and
// the new process runs until the stop.
TEST_F(NadzorcaTest, AKilledServiceIsStartedAgainAfterItsPause)
{
    WithConfig();
    WriteFile(Path(u"units/DalkomService.service"_qs), qv::ServiceUnitText(Program(), QStringLiteral("Dalkom - usługa"))
                                                           .replace(u"RestartSec=10\n"_qs, u"RestartSec=1\n"_qs)
                                                           .toUtf8());
    QProcess p;
    StartSupervisor(p);
    ASSERT_TRUE(WaitFor(p, u"state active"_qs)) << FMessages.toStdString();
    const pid_t first = ServicePid();
    ASSERT_GT(first, 0) << FMessages.toStdString();
    ::kill(first, SIGKILL);
    ASSERT_TRUE(WaitFor(p, u"the service failed: signal 9"_qs)) << FMessages.toStdString();
    ASSERT_TRUE(WaitFor(p, u"starting the service again in 1 s (Restart=on-failure)"_qs)) << FMessages.toStdString();
    ASSERT_TRUE(WaitFor(p, u"started again as process"_qs)) << FMessages.toStdString();
    ASSERT_TRUE(WaitFor(p, u"state active"_qs, FMessages.indexOf(u"started again as process"_qs)))
        << FMessages.toStdString();
    EXPECT_NE(ServicePid(), first);
    ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
    const QString messages = Finish(p);
    EXPECT_EQ(p.exitCode(), 0) << messages.toStdString();
    EXPECT_TRUE(messages.contains(u"the service ended (exit code 0)"_qs)) << messages.toStdString();
    // The killed run wrote no end; the second ran to its stop.
    EXPECT_EQ(Logged().count(u"Start usługi"_qs), 2) << Logged().join(u'|').toStdString();
    EXPECT_EQ(Logged().count(u"Koniec pracy usługi"_qs), 1) << Logged().join(u'|').toStdString();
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
