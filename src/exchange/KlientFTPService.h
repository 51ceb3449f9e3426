// The system service that the process becomes in run mode 1: it starts the
// transfer engine when the service manager starts the service and stops it
// when the manager stops it. Under systemd (or our supervisor) the service
// is the unit "DalkomService.service" of Type=notify: READY=1 after a
// successful start, STOPPING=1 when the stop begins, SIGTERM as the stop.
#pragma once

#include <QString>
#include <atomic>
#include <functional>
#include <memory>

namespace qv {

// What the service needs of the transfer engine (TObslugaFTP's start and
// stop); the engine implements it.
class ITransferEngine {
public:
    virtual ~ITransferEngine() = default;
    // Starts the engine with the configuration file; false when it cannot
    // (no such file).
    virtual bool UruchomKomZFTP(const QString& p_PlikKonfig) = 0;
    // Tells every cycle to stop, waiting for nothing: none starts from now
    // on, and those in progress end as ZamknijKomZFTP says. The service
    // calls it before its stop line, so that no cycle begins after it.
    virtual void ZatrzymajCykle() {}
    // Stops it: a cycle in progress may finish the file in hand within
    // CzasDokonczeniaPlikuMs; after that its transfer is abandoned, as after
    // a failure, and the cycle ends.
    virtual void ZamknijKomZFTP() = 0;
};

// How long a stop lets a cycle finish the file in hand.
constexpr int CzasDokonczeniaPlikuMs = 30000;

}  // namespace qv

class TDalkomService {
public:
    explicit TDalkomService(qv::ITransferEngine& obsluga) : FObsluga(obsluga) {}

    QString Name() const;         // NazwaUslugi
    QString DisplayName() const;  // NazwaWyswietlanaUslugi

    // True: starts the engine with the program folder's "KonfigDalkom.xml"
    // and answers its result. False: stops it and answers true.
    bool ZmienStatus(bool p_Pobieranie);
    void ServiceStart(bool& Started);
    void ServiceStop(bool& Stopped);
    bool GetPobieranie() const { return FPobieranie; }
    // The last start was refused for a reason another start cannot mend
    // (no configuration, or one the service cannot read): the process ends
    // with qv::ServiceExitRefused, and the unit does not restart.
    bool GetOdmowaStartu() const { return FOdmowaStartu; }

private:
    qv::ITransferEngine& FObsluga;
    std::atomic<bool> FPobieranie{false};
    std::atomic<bool> FOdmowaStartu{false};
};

namespace qv {

// The service manager's half of the notify protocol (sd_notify).
class IServiceNotifier {
public:
    virtual ~IServiceNotifier() = default;
    virtual void Notify(const QString& state) = 0;
};
// sd_notify through NOTIFY_SOCKET (nothing when the variable is not set).
IServiceNotifier& SystemdNotifier();

// The unit file's text for the program file: the service under the account
// (empty: root), umask 0077, its lock folder as RuntimeDirectory= and the
// system shut off from it as far as its configured folders allow.
QString ServiceUnitText(const QString& programPath, const QString& description, const QString& account = QString());

// The unit's TimeoutStopSec=: well above the time a cycle has to finish its
// file (its connections are then cut, no reply is waited for), with room for
// the log and the program's end.
constexpr int ServiceStopTimeoutSec = 90;
static_assert(ServiceStopTimeoutSec * 1000 > CzasDokonczeniaPlikuMs + 30000);
// The unit's pause before it starts a failed service again (Restart=on-failure).
constexpr int ServiceRestartSec = 10;

// Exit codes of the service process.
constexpr int ServiceExitOk = 0;
constexpr int ServiceExitFailed = 1;
// A start refused for a reason that another start cannot mend (the
// configuration or a folder the service must trust); the unit does not
// restart on it (sysexits' EX_CONFIG).
constexpr int ServiceExitRefused = 78;

// The service application: with "INSTALL" or "UNINSTALL" it writes or
// removes the unit file and reloads the manager; otherwise it runs the
// service: start on the service thread, READY=1, wait for SIGTERM (or
// SIGINT, or RequestStop), STOPPING=1, stop. The main thread drains the
// main-thread queue meanwhile. Answers the process's exit code: a failed
// start, install or uninstall is a failure.
class ServiceApplication {
public:
    explicit ServiceApplication(TDalkomService& service, IServiceNotifier& notifier = SystemdNotifier());
    int Run();
    // The stop, as SIGTERM asks for it; from any thread.
    void RequestStop();
    // Called on the service thread once the service has started (tests).
    void SetOnRunning(std::function<void()> call) { FOnRunning = std::move(call); }
    // The program that INSTALL writes into the unit, and whose folder every
    // start checks (tests; default: this process's own file).
    void SetProgramPath(const QString& path) { FProgramPath = path; }

private:
    int Install();
    int Uninstall();
    int RunService();

    TDalkomService& FService;
    IServiceNotifier& FNotifier;
    std::function<void()> FOnRunning;
    QString FProgramPath;
    struct Stop;
    std::shared_ptr<Stop> FStop;
};

}  // namespace qv
