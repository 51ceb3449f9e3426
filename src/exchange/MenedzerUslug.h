// The service manager as the program sees it: whether one runs, the state of
// a unit, the folder of unit files and the reload after a change. systemd
// over D-Bus (sd-bus) where it runs; our own supervisor (docs/service.md)
// where its socket is given; tests install a double.
#pragma once

#include <QString>
#include <memory>

namespace qv {

class IServiceManager {
public:
    virtual ~IServiceManager() = default;
    // Whether a service manager runs on this machine at all.
    virtual bool Present() = 0;
    // Opens the connection; false with the system's reason.
    virtual bool Connect(QString& error) = 0;
    virtual void Disconnect() = 0;
    // The unit's properties as systemd names them: LoadState ("loaded",
    // "not-found", "masked", ...), ActiveState ("active", "activating",
    // "deactivating", "inactive", "failed", "reloading"), UnitFileState
    // ("enabled", "disabled", "static", "masked", ...). False with the
    // reason when the manager does not answer.
    virtual bool LoadState(const QString& unit, QString& state, QString& error) = 0;
    virtual bool ActiveState(const QString& unit, QString& state, QString& error) = 0;
    virtual bool UnitFileState(const QString& unit, QString& state, QString& error) = 0;
    // Where the program's unit file is written, with a trailing "/".
    virtual QString UnitFolder() = 0;
    // Makes the manager read the unit files again.
    virtual bool Reload(QString& error) = 0;

    // ---- control of a unit (the control panel's commands). Each may ask
    // the user for the administrator's consent (polkit); a refusal is an
    // error like any other. A manager that only answers queries refuses
    // them all with NoControlText.
    // Whether the commands below can work at all: false for a manager that
    // only answers queries.
    virtual bool CanControl() { return false; }
    enum class StartOutcome {
        Started,      // the unit is running (also when it already was)
        Masked,       // the unit cannot be started at all
        LogonFailed,  // the unit's account does not exist
        Failed,       // anything else; the reason in the error
    };
    virtual StartOutcome StartUnit(const QString& unit, QString& error);
    // True once the unit has stopped.
    virtual bool StopUnit(const QString& unit, QString& error);
    // Started at boot, or no longer (the unit file itself stays).
    virtual bool EnableUnit(const QString& unit, QString& error);
    virtual bool DisableUnit(const QString& unit, QString& error);
};

// What a manager without control answers.
extern const char NoControlText[];

// The unit folder of locally installed units; a unit there can be masked
// (a unit file in /etc/systemd/system cannot).
constexpr char DomyslnyKatalogJednostek[] = "/usr/local/lib/systemd/system/";
// The variable through which our supervisor gives its child the socket of
// its state queries.
constexpr char SupervisorSocketVariable[] = "QV_SUPERVISOR_SOCKET";

// systemd over the system bus.
std::unique_ptr<IServiceManager> MakeSystemdServiceManager(const QString& unitFolder = DomyslnyKatalogJednostek);
// Our supervisor, asked over the socket.
std::unique_ptr<IServiceManager> MakeSupervisorServiceManager(const QString& socketPath,
                                                              const QString& unitFolder = DomyslnyKatalogJednostek);

// The manager in force: the one installed, else the supervisor when its
// socket variable is set, else systemd.
IServiceManager& ServiceManager();
// Installs a manager for the process (nullptr restores the default). The
// caller keeps the object alive while it is installed.
void SetServiceManager(IServiceManager* manager);

}  // namespace qv
