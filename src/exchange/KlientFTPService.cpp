#include "KlientFTPService.h"

#include "Exceptions.h"
#include "FolderyUslugi.h"
#include "InterfejsQVFTP.h"
#include "MainThread.h"
#include "MenedzerUslug.h"
#include "QVFunIO.h"
#include "QVFunIOLog.h"
#include "StaleDalkom.h"
#include "Streams.h"
#include "Supervisor.h"
#include "UniqueFd.h"
#include "UslugiUI.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <systemd/sd-daemon.h>
#include <thread>
#include <unistd.h>

// ---- TDalkomService

namespace {

// Why the file cannot be read (a file saved by root for root alone, say);
// empty when it can.
QString PowodNieczytelnosci(const QString& p_Plik)
{
    const qv::sys::UniqueFd fd(::open(QFile::encodeName(p_Plik).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd) return QString::fromLocal8Bit(strerror(errno));
    char bajt;
    if (::read(fd.Get(), &bajt, 1) < 0) return QString::fromLocal8Bit(strerror(errno));
    return QString();
}

}  // namespace

QString TDalkomService::Name() const { return NazwaUslugi; }

QString TDalkomService::DisplayName() const { return NazwaWyswietlanaUslugi; }

bool TDalkomService::ZmienStatus(bool p_Pobieranie)
{
    FPobieranie = p_Pobieranie;
    if (p_Pobieranie) {
        FOdmowaStartu = false;
        const QString plik = DajKatalogProgramu() + QStringLiteral("KonfigDalkom.xml");
        // The engine only answers false; the operator must learn why the
        // service did not start (standard error is what the journal keeps).
        if (!QFileInfo(plik).isFile()) {
            const QString tekst = QStringLiteral("Brak pliku konfiguracji: ") + plik;
            DodajWpisDoLogu(tekst);
            qv::WriteStderrLine(tekst);
            // Starting again brings no file: only the operator can.
            FOdmowaStartu = !FObsluga.UruchomKomZFTP(plik);
            return !FOdmowaStartu;
        } else if (const QString powod = PowodNieczytelnosci(plik); !powod.isEmpty()) {
            // A service that moves nothing must not look as if it ran.
            const QString tekst = QStringLiteral("Nie można odczytać pliku konfiguracji %1: %2").arg(plik, powod);
            DodajWpisDoLogu(tekst);
            qv::WriteStderrLine(tekst);
            FOdmowaStartu = true;
            return false;
        }
        return FObsluga.UruchomKomZFTP(plik);
    }
    FObsluga.ZamknijKomZFTP();
    return true;
}

void TDalkomService::ServiceStart(bool& Started)
{
    DodajWpisDoLogu(QStringLiteral("Start usługi"));
    // An engine left from an earlier start of this process goes first.
    const TTrybPracy tryb = TrybPracy;
    if (tryb == tppUsluga || tryb == tppUslugaDziala) ZmienStatus(false);
    Started = ZmienStatus(true);
}

void TDalkomService::ServiceStop(bool& Stopped)
{
    // Every configuration hears of the stop at once, before its line: no
    // cycle starts after it, and a file in hand has its time from now on.
    FObsluga.ZatrzymajCykle();
    DodajWpisDoLogu(QStringLiteral("Stop usługi"));
    Stopped = ZmienStatus(false);
}

namespace qv {

namespace {

class SdNotifier : public IServiceNotifier {
public:
    void Notify(const QString& state) override { sd_notify(0, state.toUtf8().constData()); }
};

// systemd's unit-file quoting: specifiers and variables are doubled, the
// path is quoted so that blanks stay inside it.
QString EscapeUnitValue(QString text)
{
    text.replace(u'%', QStringLiteral("%%"));
    return text;
}

// systemd takes no variables in the program's path, and refuses one with a
// quote or a backslash however it is escaped.
QString QuoteExecPath(const QString& path) { return u'"' + EscapeUnitValue(path) + u'"'; }

QString ProgramPathProblem(const QString& path)
{
    if (std::any_of(path.begin(), path.end(), [](QChar c) { return c.category() == QChar::Other_Control; })) {
        // Shown with the control characters spelled out, so that the
        // message itself stays one line.
        QString shown;
        for (const QChar c : path)
            shown += c.category() == QChar::Other_Control ? QString::asprintf("\\x%02x", c.unicode()) : QString(c);
        return QStringLiteral("ścieżka programu zawiera znaki sterujące: ") + shown;
    }
    for (const QChar c : path) {
        if (c == u'"' || c == u'\'' || c == u'\\')
            return QStringLiteral("systemd nie uruchomi programu, którego ścieżka zawiera znak %1: %2")
                .arg(c)
                .arg(path);
    }
    if (!path.startsWith(u'/')) return QStringLiteral("ścieżka programu nie jest bezwzględna: ") + path;
    return QString();
}

// An account for User=: root stays the manager's default (no line); any
// other must exist and have a name that systemd takes as it is.
QString AccountProblem(const QString& account)
{
    static const QRegularExpression valid(QStringLiteral("^[a-z_][a-z0-9_-]{0,30}$"));
    if (!valid.match(account).hasMatch()) return QStringLiteral("niedozwolona nazwa konta: ") + account;
    if (!::getpwnam(account.toLocal8Bit().constData())) return QStringLiteral("nie ma konta ") + account;
    return QString();
}

// systemd's own check of the unit, where the tool is installed.
QString VerifyProblem(const QString& text, const QString& name)
{
    const QString analyze = QStandardPaths::findExecutable(QStringLiteral("systemd-analyze"));
    if (analyze.isEmpty()) return QString();
    QTemporaryDir dir;
    if (!dir.isValid()) return dir.errorString();
    const QString file = dir.filePath(name);
    try {
        SaveFileAtomically(file, text.toUtf8());
    } catch (const Exception& e) {
        return e.Message();
    }
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(analyze, {QStringLiteral("verify"), QStringLiteral("--man=no"), file});
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return QStringLiteral("systemd-analyze verify nie odpowiada");
    }
    if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) return QString();
    return QStringLiteral("systemd-analyze verify: ") +
           QString::fromLocal8Bit(p.readAll()).replace(file, name).trimmed().replace(u'\n', u' ');
}

// The log folder a service of the account (nullptr: root's) may write in:
// empty, or "niebezpieczny folder logów: …". p_Poprzednie: the account of
// the service installed before, whose folders INSTALL takes over.
QString ProblemFolderuLogowUslugi(const QString& program, const KontoUslugi* konto,
                                  const KontoUslugi* poprzednie = nullptr)
{
    std::vector<uid_t> wlasciciele{0};
    if (konto) wlasciciele.push_back(konto->uid);
    if (poprzednie) wlasciciele.push_back(poprzednie->uid);
    const ProblemLogow problem = SprawdzFolderLogow(QFileInfo(program).absolutePath() + u'/', wlasciciele, nullptr);
    return problem.odmowa.isEmpty() ? QString() : QStringLiteral("niebezpieczny folder logów: ") + problem.odmowa;
}

// Why this service must not start, for a reason that another start cannot
// mend: the log folder, the program folder or the configuration that
// another account can change. Empty when it may start.
QString StartRefusal(const QString& program)
{
    if (const QString odmowa = LogFolderRefusal(); !odmowa.isEmpty())
        return QStringLiteral("niebezpieczny folder logów: ") + odmowa;
    KontoUslugi konto;
    const bool zKontem = ::geteuid() != 0 && KontoProcesu(konto);
    return ProblemZaufanychPlikow(program, zKontem ? &konto : nullptr);
}

// Reports an outcome of INSTALL / UNINSTALL: the daily log and the
// terminal of whoever ran the command.
void Report(const QString& text, bool failure)
{
    DodajWpisDoLogu(text);
    if (failure)
        WriteStderrLine(text);
    else
        WriteStdoutLine(text);
}

bool ReloadManager(IServiceManager& manager, QString& error)
{
    // Without a running manager there is nothing to reload: our supervisor
    // reads the unit file when it starts.
    if (!manager.Present()) return true;
    if (!manager.Connect(error)) return false;
    const bool ok = manager.Reload(error);
    manager.Disconnect();
    return ok;
}

// SIGTERM, SIGINT and SIGHUP become a byte on a pipe; a watcher thread
// turns it into the stop request (nothing else is safe in a signal
// handler). A hang-up is a stop like any other: the file in hand is
// finished, not cut off.
int g_signalPipe[2] = {-1, -1};
std::atomic<int> g_signalWriteEnd{-1};  // lock-free: read in the handler

extern "C" void OnStopSignal(int)
{
    const int saved = errno;
    const int fd = g_signalWriteEnd.load();
    if (fd >= 0) {
        const char byte = 1;
        const ssize_t n = ::write(fd, &byte, 1);
        (void)n;  // a full pipe already holds a stop request
    }
    errno = saved;
}

class StopSignals {
public:
    explicit StopSignals(std::function<void()> onStop)
    {
        if (::pipe2(g_signalPipe, O_CLOEXEC) != 0) return;
        // The handler must never block on a full pipe.
        ::fcntl(g_signalPipe[1], F_SETFL, ::fcntl(g_signalPipe[1], F_GETFL) | O_NONBLOCK);
        FWatcher = std::thread([fd = g_signalPipe[0], onStop = std::move(onStop)] {
            char byte;
            for (;;) {
                const ssize_t n = ::read(fd, &byte, 1);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) break;
                onStop();
            }
        });
        g_signalWriteEnd = g_signalPipe[1];
        struct sigaction sa {};
        sa.sa_handler = OnStopSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        sigaction(SIGTERM, &sa, &FOldTerm);
        sigaction(SIGINT, &sa, &FOldInt);
        sigaction(SIGHUP, &sa, &FOldHup);
    }
    ~StopSignals()
    {
        if (!FWatcher.joinable()) return;
        sigaction(SIGTERM, &FOldTerm, nullptr);
        sigaction(SIGINT, &FOldInt, nullptr);
        sigaction(SIGHUP, &FOldHup, nullptr);
        g_signalWriteEnd = -1;
        ::close(g_signalPipe[1]);
        g_signalPipe[1] = -1;
        FWatcher.join();
        ::close(g_signalPipe[0]);
        g_signalPipe[0] = -1;
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    std::thread FWatcher;
    struct sigaction FOldTerm {};
    struct sigaction FOldInt {};
    struct sigaction FOldHup {};
};

}  // namespace

IServiceNotifier& SystemdNotifier()
{
    static SdNotifier notifier;
    return notifier;
}

QString ServiceUnitText(const QString& programPath, const QString& description, const QString& account)
{
    // The manager's defaults stand for the rest: its own process, started at
    // boot once enabled, stopped with SIGTERM. The service reads and writes
    // only the folders of its configuration, so the system is shut off from
    // it as far as that allows; the system's own folders and the homes stay
    // visible, since a configuration may name any of them.
    QString text = QStringLiteral(
                       "[Unit]\n"
                       "Description=%1\n"
                       // the first cycle at boot needs the network
                       "Wants=network-online.target\n"
                       "After=network-online.target\n"
                       "\n"
                       "[Service]\n"
                       "Type=notify\n"
                       "NotifyAccess=main\n"
                       "ExecStart=%2\n")
                       .arg(EscapeUnitValue(description), QuoteExecPath(programPath));
    if (!account.isEmpty()) text += QStringLiteral("User=%1\n").arg(account);
    // An account of its own needs no capability; root keeps only what lets
    // it reach the folders of other accounts that a configuration names,
    // and give a new day log to the owner of the log folder.
    const QString capabilities = account.isEmpty()
                                     ? QStringLiteral("CAP_CHOWN CAP_DAC_OVERRIDE CAP_DAC_READ_SEARCH CAP_FOWNER")
                                     : QString();
    text += QStringLiteral(
                "TimeoutStopSec=%1\n"
                // A crash or a kill: started again after a pause, and the
                // next start recovers what the broken run left; a start
                // refused for a reason another start cannot mend is not.
                "Restart=on-failure\n"
                "RestartSec=%4\n"
                "RestartPreventExitStatus=%5\n"
                "UMask=0077\n"
                "RuntimeDirectory=%2\n"
                "RuntimeDirectoryMode=0700\n"
                "CapabilityBoundingSet=%3\n"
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
                "WantedBy=multi-user.target\n")
                .arg(ServiceStopTimeoutSec)
                .arg(QLatin1String(FolderUslugiWRun), capabilities)
                .arg(ServiceRestartSec)
                .arg(ServiceExitRefused);
    return text;
}

struct ServiceApplication::Stop {
    std::mutex lock;
    std::condition_variable cond;
    bool requested = false;
};

ServiceApplication::ServiceApplication(TDalkomService& service, IServiceNotifier& notifier)
    : FService(service), FNotifier(notifier), FStop(std::make_shared<Stop>())
{
}

void ServiceApplication::RequestStop()
{
    {
        std::lock_guard g(FStop->lock);
        FStop->requested = true;
    }
    FStop->cond.notify_all();
}

int ServiceApplication::Run()
{
    if (CzyJestPrzelacznik(QStringLiteral("INSTALL"))) return Install();
    if (CzyJestPrzelacznik(QStringLiteral("UNINSTALL"))) return Uninstall();
    return RunService();
}

int ServiceApplication::Install()
{
    IServiceManager& manager = ServiceManager();
    const QString folder = manager.UnitFolder();
    const QString name = FService.Name() + QStringLiteral(".service");
    const QString file = folder + name;
    const QString program = FProgramPath.isEmpty() ? DajSciezkeModulu() : FProgramPath;
    QString error = ProgramPathProblem(program);
    // "-(KontoUslugi)name": the account the service runs under; root when
    // not given.
    QString account;
    if (error.isEmpty() && DajWartoscPrzelacznika(QStringLiteral("KontoUslugi"), account)) {
        account = account.trimmed();
        if (account == QLatin1String("root")) account.clear();
        if (!account.isEmpty()) error = AccountProblem(account);
    }
    KontoUslugi konto;
    const bool zKontem = error.isEmpty() && !account.isEmpty() && ZnajdzKonto(account, konto);
    // Root runs the program, through the unit and through pkexec: nobody
    // else may be able to change it, nor what it reads at its start.
    if (error.isEmpty()) error = ProblemZaufanychPlikow(program, zKontem ? &konto : nullptr);
    // The log folder is the service's: root's, or its account's (which
    // INSTALL hands over below), or the account's of the service installed
    // before (root chose it; the new service takes its folders over); no
    // other account's.
    KontoUslugi poprzednie;
    const QString poprzednia = error.isEmpty() ? KontoJednostki() : QString();
    const bool zPoprzednim = !poprzednia.isEmpty() && poprzednia != account && ZnajdzKonto(poprzednia, poprzednie);
    if (error.isEmpty())
        error = ProblemFolderuLogowUslugi(program, zKontem ? &konto : nullptr, zPoprzednim ? &poprzednie : nullptr);
    const QString text = ServiceUnitText(program, FService.DisplayName(), account);
    if (error.isEmpty()) {
        // What the supervisor would start must be the program itself.
        QStringList command;
        if (!ReadExecStart(text, command, error) || command != QStringList{program})
            error = QStringLiteral("ścieżka programu nie daje się zapisać w pliku usługi: ") + program;
    }
    if (error.isEmpty()) error = VerifyProblem(text, name);
    // The folders the service writes become its account's before it can
    // first start: made by root, they would stay root's.
    if (error.isEmpty() && zKontem) error = PrzygotujFolderyKonta(QFileInfo(program).absolutePath() + u'/', konto);
    if (error.isEmpty() && !zKontem && zPoprzednim) {
        KontoUslugi root;
        root.nazwa = QStringLiteral("root");
        error = PrzekazFolderyLogow(QFileInfo(program).absolutePath() + u'/', root);
    }
    if (error.isEmpty()) {
        try {
            if (!QDir().mkpath(folder))
                throw Exception(QString::fromLocal8Bit(strerror(errno)) + QStringLiteral(": ") + folder);
            SaveFileAtomically(
                file, [&](TStream& s) { s.WriteBytes(text.toUtf8()); }, 0644);
        } catch (const Exception& e) {
            error = e.Message();
        }
        if (error.isEmpty() && !ReloadManager(manager, error))
            error.prepend(QStringLiteral("przeładowanie menedżera usług: "));
    }
    if (!error.isEmpty()) {
        Report(QStringLiteral("Błąd instalacji usługi: ") + error, true);
        return ServiceExitFailed;
    }
    Report(QStringLiteral("Zainstalowano usługę: ") + file, false);
    return ServiceExitOk;
}

int ServiceApplication::Uninstall()
{
    IServiceManager& manager = ServiceManager();
    const QString file = manager.UnitFolder() + FService.Name() + QStringLiteral(".service");
    if (!QFileInfo::exists(file)) {
        Report(QStringLiteral("Usługa nie jest zainstalowana."), true);
        return ServiceExitFailed;
    }
    QString error;
    if (!QFile::remove(file))
        error = QString::fromLocal8Bit(strerror(errno)) + QStringLiteral(": ") + file;
    else if (!ReloadManager(manager, error))
        error.prepend(QStringLiteral("przeładowanie menedżera usług: "));
    if (!error.isEmpty()) {
        Report(QStringLiteral("Błąd usunięcia usługi: ") + error, true);
        return ServiceExitFailed;
    }
    // A running service keeps running until it is stopped.
    Report(QStringLiteral("Usunięto usługę"), false);
    return ServiceExitOk;
}

int ServiceApplication::RunService()
{
    std::atomic<bool> done{false};
    int result = ServiceExitFailed;
    std::shared_ptr<Stop> stop = FStop;
    {
        std::lock_guard g(stop->lock);
        stop->requested = false;
    }
    // Rights change after an installation: what the service trusts is
    // checked again at every start.
    if (const QString odmowa = StartRefusal(FProgramPath.isEmpty() ? DajSciezkeModulu() : FProgramPath);
        !odmowa.isEmpty()) {
        const QString tekst = QStringLiteral("Odmowa startu usługi: ") + odmowa;
        DodajWpisDoLogu(tekst);
        WriteStderrLine(tekst);
        return ServiceExitRefused;
    }
    StopSignals signals([this] { RequestStop(); });
    // The main thread's lines ("Uruchamianie usługi") go through the log's
    // worker; they reach the file before the service's own lines.
    FlushExceptionLog();

    std::thread serviceThread([&] {
        bool started = false;
        try {
            FService.ServiceStart(started);
        } catch (const Exception& e) {
            DodajWpisDoLogu(e.Message());
            started = false;
        }
        if (!started && FService.GetOdmowaStartu()) result = ServiceExitRefused;
        if (started) {
            FNotifier.Notify(QStringLiteral("READY=1\nSTATUS=") + FService.DisplayName());
            if (FOnRunning) FOnRunning();
            {
                std::unique_lock g(stop->lock);
                stop->cond.wait(g, [&] { return stop->requested; });
            }
            FNotifier.Notify(QStringLiteral("STOPPING=1"));
            bool stopped = true;
            try {
                FService.ServiceStop(stopped);
            } catch (const Exception& e) {
                DodajWpisDoLogu(e.Message());
                stopped = false;
            }
            result = stopped ? ServiceExitOk : ServiceExitFailed;
        }
        done = true;
        PostToMainThread([] {});
    });
    // The main thread serves the calls that the service's threads hand to it.
    while (!done) DefaultQueueDispatcher().WaitAndProcess(std::chrono::milliseconds(500));
    serviceThread.join();
    DefaultQueueDispatcher().ProcessPending();
    return result;
}

}  // namespace qv
