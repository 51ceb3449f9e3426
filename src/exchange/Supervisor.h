// The least service manager of our own, for machines where systemd does not
// run (containers, CI): it reads the program's unit file, starts ExecStart
// with NOTIFY_SOCKET, follows READY=1 and STOPPING=1 from the service,
// answers the service's state queries and turns its own SIGTERM, SIGINT or
// SIGHUP into the service's SIGTERM. The service runs under the unit's
// User= and UMask= and dies with the supervisor. See docs/service.md.
#pragma once

#include <QString>
#include <QStringList>

namespace qv {

struct SupervisorOptions {
    QString unitFolder;      // where the unit file lies
    QString unit;            // "DalkomService.service"
    int stopTimeoutSec = 0;  // then SIGKILL; 0: the unit's TimeoutStopSec=, else 90 (systemd's default)
};

// What the supervisor takes from a unit file's [Service]: the command of
// ExecStart (unquoted), the account of User= (empty: the supervisor's own),
// UMask= (-1: none), TimeoutStopSec= in seconds ("90" or "90s"; -1: none),
// Restart= (only "on-failure" starts the service again), RestartSec= in
// seconds (systemd's 100 ms when missing) and the exit codes of
// RestartPreventExitStatus=.
struct ServiceUnit {
    QStringList command;
    QString user;
    int umask = -1;
    int stopTimeoutSec = -1;
    bool restartOnFailure = false;
    int restartMs = 100;
    QList<int> restartPreventExitStatus;
};
// False with the reason when there is no ExecStart, the unit is not of
// Type=notify, UMask= is no octal mode, TimeoutStopSec= or RestartSec= no
// number of seconds, or RestartPreventExitStatus= no list of exit codes.
bool ReadServiceUnit(const QString& unitText, ServiceUnit& unit, QString& error);

// The program to start, from a unit file's text: ExecStart of [Service],
// unquoted; false with the reason when there is none or the unit is not of
// Type=notify.
bool ReadExecStart(const QString& unitText, QStringList& command, QString& error);

// Runs the service until it ends; with Restart=on-failure a service that
// failed (an exit code but 0 and those of RestartPreventExitStatus=, or a
// signal but SIGHUP, SIGINT, SIGTERM and SIGPIPE) and was not being stopped
// is started again after RestartSec=. Exit codes: 0 the service started and
// ended cleanly; 1 the start failed (it ended before READY=1) or the service
// ended with an error; 2 the supervisor itself could not run.
int RunSupervisor(const SupervisorOptions& options);

// The command line of the supervisor program.
int SupervisorMain(const QStringList& arguments);

}  // namespace qv
